// Turns a frame into a managed frame of a job: an empty frame gets the job
// placed into it; a frame showing a file gives that file to the job (copied
// to the job's local file) and is relinked to the job's working file.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMLinkCommandIDs.h"

class CQZMConvertToManagedFrameCmd : public Command {
 public:
  explicit CQZMConvertToManagedFrameCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(ClassName(), "Do", PMString());
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    try {
      const UIDList* items = GetItemList();
      InterfacePtr<IStringData> jobData(this, IID_ISTRINGDATA);
      InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
      if (!items || items->Length() == 0 || !jobData || !documents || !utils) return;
      const UIDRef frame = items->GetRef(0);
      const PMString jobID = jobData->Get();
      InterfacePtr<IQZJobsModel> model = qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
      if (!model) return;
      const UIDList links = documents->GetItemLinks(frame);
      if (links.Length() == 0) {
        K2Vector<PMString> jobIDs;
        jobIDs.push_back(jobID);
        UIDList frames(frame);
        model->Place(jobIDs, frames, 0, kTrue, kFalse);
        return;
      }
      const UIDRef link = links.GetRef(0);
      // The frame's own document, which need not be the front one.
      const UIDRef document = documents->GetDocRefOfItem(frame);
      const PMString linkPath = documents->GetLinkPath(document, link.GetUID());
      const PMString workFile = model->GetWorkFile(jobID);
      const PMString localFile = model->GetLocalFile(jobID);
      // The job's file is the frame's file from now on: without a good copy
      // the frame keeps its link.
      if (linkPath.IsEmpty() || localFile.IsEmpty() ||
          !FileUtils::CopyFile(IDFile(linkPath), IDFile(localFile)) ||
          FileUtils::GetFileSize(IDFile(localFile)) != FileUtils::GetFileSize(IDFile(linkPath))) {
        ModelLogError(ClassName(), "Do", PMString("The frame's file could not be copied to ") + localFile);
        return;
      }
      documents->RelinkResource(link, workFile);
      const PMString workingName = utils->GetWorkingFileName(jobID);
      if (utils->IsWordFile(PMString(workingName)) || utils->IsTextJob(jobID))
        utils->MoveLinkToJob(jobID, workingName, document.GetDataBase(), document.GetUID());
    } catch (const std::exception& e) {
      if (utils) utils->HandleException(e);
    }
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }
};
CREATE_PMINTERFACE(CQZMConvertToManagedFrameCmd, kQZMConvertToManagedFrameCmdImpl)

namespace {
const bool gConvertBossRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{QZMLinkCommands::kConvertToManagedFrameCmdBoss,
                                                        "kQZMConvertToManagedFrameCmdBoss",
                                                        {{IID_ICOMMAND, kQZMConvertToManagedFrameCmdImpl},
                                                         {IID_ISTRINGDATA, kStringDataImpl}}}});
  return true;
}();
}  // namespace
