/*
 * Answers whether an upload may be aborted by asking the session's utilities if the job's check-in
 * can continue, and says no when there are none.
 */
#include "TestProcessTask.h"

#include "CPMUnknown.h"
#include "IQZMProcessTask.h"
#include "IQZUtils.h"
#include "QZServices.h"

namespace {
class TestCheckInTask : public CPMUnknown<IQZMProcessTask> {
 public:
  explicit TestCheckInTask(IPMUnknown* boss) : CPMUnknown<IQZMProcessTask>(boss) {}
  bool16 CanAbortUpload(const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    return utils ? utils->CanContinueCheckIn(jobID) : kFalse;
  }
};
}  // namespace

CREATE_PMINTERFACE(TestCheckInTask, qztest::kTestCheckInTaskImpl)
