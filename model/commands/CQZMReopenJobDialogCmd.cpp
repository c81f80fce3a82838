// The job-details dialog comes back with the user's entries after the server
// refused a creation or a check-in. The model may be on a process's thread
// when it learns of the refusal; the dialog opens from the command queue.
#include <exception>
#include <typeinfo>

#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IQZMJobDetailData.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZServices.h"

class CQZMJobDetailData : public CPMUnknown<IQZMJobDetailData> {
 public:
  explicit CQZMJobDetailData(IPMUnknown* boss) : CPMUnknown<IQZMJobDetailData>(boss) {}
  int32 GetFunctionType() const override { return fFunctionType; }
  CQZMCreateOrUpdateJobData GetJobData() const override { return fData; }
  void SetFunctionType(int32 functionType) override { fFunctionType = functionType; }
  void SetJobData(const CQZMCreateOrUpdateJobData& data) override { fData = data; }

 private:
  CQZMCreateOrUpdateJobData fData;
  int32 fFunctionType = 0;
};
CREATE_PMINTERFACE(CQZMJobDetailData, kQZMJobDetailDataImpl)

class CQZMReopenJobDialogCmd : public Command {
 public:
  explicit CQZMReopenJobDialogCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZMJobDetailData> data(this, IID_IQZMJOBDETAILDATA);
    if (!data) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    try {
      InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
      if (ui) ui->OpenJobDetailsDlg(data->GetJobData(), data->GetFunctionType());
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }
};
CREATE_PMINTERFACE(CQZMReopenJobDialogCmd, kQZMReopenJobDialogCmdImpl)
