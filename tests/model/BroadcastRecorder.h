#pragma once
// Records the broadcasts delivered on the session workspace's subject, the way
// a jobs panel's observer receives them: the message ID as the change and the
// workspace's broadcast text as it stood at that moment.
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ModelTestSupport.h"

namespace qztest {

class BroadcastRecorder : public CObserver {
 public:
  struct Delivery {
    int32 messageID = 0;
    std::string workspaceText;  // the workspace's broadcast text when delivered
  };

  BroadcastRecorder() : subject_(WorkspaceData<ISubject>(IID_ISUBJECT)) {
    if (subject_) subject_->AttachObserver(this, kQZMLazyBroadcastMsg);
  }
  ~BroadcastRecorder() override {
    if (subject_) subject_->DetachObserver(this, kQZMLazyBroadcastMsg);
  }
  BroadcastRecorder(const BroadcastRecorder&) = delete;
  BroadcastRecorder& operator=(const BroadcastRecorder&) = delete;

  void Update(ClassID theChange, ISubject*, PMIID protocol, void*) override {
    if (protocol != kQZMLazyBroadcastMsg) return;
    Delivery d;
    d.messageID = static_cast<int32>(theChange.Get());
    InterfacePtr<IStringData> stored(WorkspaceData<IStringData>(IID_IQZMBROADCASTTEXT));
    if (stored) d.workspaceText = stored->Get().GetUTF8String();
    delivered_.push_back(d);
  }

  // Runs every queued command, as the host's main loop would.
  static int32 Drain() { return CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority); }
  const std::vector<Delivery>& Delivered() const { return delivered_; }
  std::vector<Delivery> Take() {
    std::vector<Delivery> taken;
    taken.swap(delivered_);
    return taken;
  }

 private:
  InterfacePtr<ISubject> subject_;
  std::vector<Delivery> delivered_;
};

}  // namespace qztest
