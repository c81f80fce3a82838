// Tells the workspace's observers, job by job, that a checked-out job's
// working file is on disk, once the download process that fetched it has
// moved on. The record lives on the command's stack for the length of the
// change: receivers copy what they keep.
#include <exception>
#include <memory>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"

class CQZMNotifyDocumentDownloadedCmd : public Command {
 public:
  explicit CQZMNotifyDocumentDownloadedCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      Notify();
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleException(e);
    }
  }

 private:
  void Notify() {
    InterfacePtr<IWorkspace> workspace(qzcommands::Workspace());
    InterfacePtr<IStringData> ids(this, IID_IQZMDOWNLOADEDJOBIDSDATA);
    if (!workspace || !ids) return;
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    InterfacePtr<IQZJobsModel> model(workspace.get(), IID_IQZJOBSMODEL);
    if (!subject || !model) return;
    const std::u16string joined = ids->Get().GetUTF16();
    size_t at = 0;
    while (at <= joined.size()) {
      size_t end = joined.find(u',', at);
      if (end == std::u16string::npos) end = joined.size();
      const PMString id(joined.substr(at, end - at));
      at = end + 1;
      if (id.IsEmpty()) continue;
      std::unique_ptr<CQZJobTO> job(model->FindJob(id));
      if (!job || job->GetJobID().IsEmpty()) continue;
      subject->Change(kQZMNotifyDocumentDownloadedCmdBoss, PMIID(kQZMDocumentDownloadedMsg), job.get());
    }
  }
};

CREATE_PMINTERFACE(CQZMNotifyDocumentDownloadedCmd, kQZMNotifyDocumentDownloadedCmdImpl)
