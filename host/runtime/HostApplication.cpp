// The running application's state on the session: active or in the
// background, modal dialogs, and the palette and dock layout it writes.
#include <fstream>
#include <string>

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
  ErrorCode WriteWorkspace(const IDFile& file, bool16, bool16) override {
    std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
    if (!out) return kFailure;
    const std::string bytes = layout_.GetUTF8String();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? kSuccess : kFailure;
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
