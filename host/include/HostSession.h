#pragma once
// Lifetime of the host session: qzhost and test fixtures start one, the
// plug-ins find it through GetExecutionContextSession().
#include <string>

#include "IPMUnknown.h"

class ISession;
class IWorkspace;

namespace HostSession {
// Creates the session, its workspace and the utilities boss. A second call
// while one runs does nothing.
void Start();
// Ends the installed idle tasks (see CIdleTaskThread.h), then releases the
// utilities boss, the workspace and the session, in that order, so that
// services which own threads stop before the data they use goes; last resets
// the main loop (HostMainLoop::Reset).
void Stop();
bool IsRunning();
// Whether the session has a workspace; tests switch it off to check the
// "no workspace" paths.
void SetWorkspaceAvailable(bool available);

// The running host application's name, lower-cased ("indesign" or "incopy").
void SetApplicationName(const std::string& name);
std::string GetApplicationName();
// The running application's version text, as in "18.5.1".
void SetApplicationVersion(const std::string& version);
std::string GetApplicationVersion();

// Which of the two host applications runs: the layout application (name
// "indesign") or the text editor (name "incopy"). Setting one sets the name;
// the answer follows the name set either way.
enum class Application { kLayout, kTextEditor };
void SetApplication(Application app);
Application GetApplication();
}  // namespace HostSession

// Starts a session for the scope of a test or a tool.
class ScopedHostSession {
 public:
  ScopedHostSession() { HostSession::Start(); }
  ~ScopedHostSession() { HostSession::Stop(); }
  ScopedHostSession(const ScopedHostSession&) = delete;
  ScopedHostSession& operator=(const ScopedHostSession&) = delete;
};
