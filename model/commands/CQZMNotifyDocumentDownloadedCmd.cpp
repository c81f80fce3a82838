// Tells the UI, job by job, that the working files of a download arrived, so
// that it opens them: from the command queue, after the download process's
// idle task has finished with them.
#include <exception>
#include <memory>
#include <typeinfo>

#include "CQZJobTO.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMNotificationIDs.h"

class CQZMNotifyDocumentDownloadedCmd : public Command {
 public:
  explicit CQZMNotifyDocumentDownloadedCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      InterfacePtr<IStringData> joined(this, IID_IQZMDOWNLOADEDJOBIDSDATA);
      if (!joined) return;
      InterfacePtr<IQZJobsModel> model(qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
      InterfacePtr<IQZUtils> utils = qzcommands::Utils();
      if (!model || !utils) return;
      for (const PMString& jobID : utils->BuildStringList(joined->Get(), ",")) {
        // Each record is this command's: freed here after the observers
        // returned, whether they were none, one or several.
        std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(jobID)));
        if (!job) continue;
        if (!qzcommands::NotifyWorkspace(kQZMDocumentDownloadedMsg, job.get())) break;
      }
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMNotifyDocumentDownloadedCmd, kQZMNotifyDocumentDownloadedCmdImpl)
