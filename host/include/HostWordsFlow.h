#pragma once
// A stand-in for the Word-document plug-in that another vendor adds to the
// host: the plug-in itself is not there. While a test or the driver has it
// installed, scripts see its two scripting methods, link.updateLinkedDocument()
// and story.exportWithWordsFlow(format, file); each call is recorded and
// answered by the responder, or else performed the plain way: the story's
// text is written to the link's file, or to the file exported to.
// Uninstalled (the default), the methods do not exist and a script that
// calls them fails as it would on a host without the plug-in.
#include <functional>
#include <string>
#include <vector>

#include "PMTypes.h"

namespace HostWordsFlow {

struct Call {
  std::string method;  // "updateLinkedDocument" or "exportWithWordsFlow"
  int32 object = 0;    // the link's UID, or the exported story's
  std::string format;  // the export's format; empty for an update
  std::string path;    // the file written: the link's, or the export's
  std::string text;    // the story's text
};

// Empty when the call went through; else the error text the script sees.
using Responder = std::function<std::string(const Call&)>;

void SetInstalled(bool installed);
bool IsInstalled();
// Answers later calls; an empty responder restores the plain way.
void SetResponder(Responder responder);
// The calls made, oldest first.
std::vector<Call> RecordedCalls();
// Uninstalls it, forgets the calls and the responder (a new session does too).
void Reset();

// For the script engine: records the call and answers it.
std::string Perform(const Call& call);

}  // namespace HostWordsFlow
