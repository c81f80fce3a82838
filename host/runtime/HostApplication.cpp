// The running application's state on the session: active or in the
// background, modal dialogs, and the palette and dock layout it writes.
#include <string>

#include "AtomicWrite.h"

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IHostApplication.h"

namespace {

class HostApplication : public CPMUnknown<IHostApplication> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 IsApplicationActive() const override { return active_; }
  void SetApplicationActive(bool16 active) override { active_ = active ? kTrue : kFalse; }

 private:
  bool16 active_ = kTrue;
};
CREATE_PMINTERFACE(HostApplication, kHostApplicationImpl)

class WorkspaceWriter : public CPMUnknown<IWorkspaceWriter> {
 public:
  using CPMUnknown::CPMUnknown;
  // Through a temporary renamed into place: a write cut short (a full disk,
  // a crash) leaves the previous workspace file whole.
  ErrorCode WriteWorkspace(const IDFile& file, bool16, bool16) override {
    HostRuntime::AtomicFileWriter out(file.GetPath());
    const std::string bytes = layout_.GetUTF8String();
    return out.Write(bytes.data(), bytes.size()) && out.Commit() ? kSuccess : kFailure;
  }
  void SetLayoutText(const PMString& text) override { layout_ = text; }
  PMString GetLayoutText() const override { return layout_; }

 private:
  PMString layout_;
};
CREATE_PMINTERFACE(WorkspaceWriter, kWorkspaceWriterImpl)

const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss,
                "kSessionBoss",
                {{PMIID(IHostApplication::kDefaultIID), kHostApplicationImpl},
                 {PMIID(IWorkspaceWriter::kDefaultIID), kWorkspaceWriterImpl}}}});
  return true;
}();

}  // namespace
