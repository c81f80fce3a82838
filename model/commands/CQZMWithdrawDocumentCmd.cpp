// Withdraw a job's document: a copy beside the working file, named with the
// withdrawn suffix, opens as an unmanaged document; the job's own file is
// left as it is.
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "Command.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMWithdrawIDs.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWithdrawnCopies.h"

namespace {
constexpr int32 kWithdrawFailedDialogID = kQZUIMessageDialogRsrcID;

PMString Text(IPMUnknown* boss, PMIID iid) {
  InterfacePtr<IStringData> data(boss, iid);
  return data ? data->Get() : PMString();
}
}  // namespace

class CQZMWithdrawDocumentCmd : public Command {
 public:
  explicit CQZMWithdrawDocumentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      Withdraw();
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }

 private:
  void Withdraw() {
    InterfacePtr<IQZJobsModel> model(qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!model || !utils || !docs) return;
    const PMString docPath = Text(this, IID_IQZMWITHDRAWDOCPATHDATA);
    const PMString workPath = Text(this, IID_IQZMWITHDRAWWORKFILEDATA);
    PMString suffix("0x1a4f00kWithdrawnSuffix");
    suffix.Translate();
    // A withdrawal asked for without a job (the check on open knows only the
    // document) names its copy after the document's own file: a name built
    // from an empty path would put the copy in the current folder.
    const PMString base = workPath.IsEmpty() ? docPath : workPath;
    if (base.IsEmpty()) {
      Fail(*utils);
      return;
    }
    const PMString withdrawn = QZWithdrawnCopies::WithdrawnPath(
        base, suffix, [](const PMString& path) { return CJobFileManager::DoesFileExist(path) != kFalse; });
    // A copy that failed leaves nothing to open: the user is told, and no
    // stale file of that name is opened in its place.
    if (!FileUtils::CopyFile(IDFile(docPath), IDFile(withdrawn))) {
      Fail(*utils);
      return;
    }
    docs->SetWithdrawnDocumentPath(withdrawn);
    UIDRef doc = kInvalidUIDRef;
    if (utils->OpenFile(&doc, withdrawn) != 0) {
      Fail(*utils);
      return;
    }
    // Opening succeeds without a document while the application quits.
    IDataBase* db = doc.GetDataBase();
    if (!db) return;
    db->BeginTransaction();
    docs->CleanDocument(doc);
    db->EndTransaction();
    docs->SetWithdrawnDocumentPath(PMString());
    CJobFileManager::SaveDocument(doc);
    utils->Broadcast(kQZMDocumentWithdrawnMsg, PMString());
    utils->InvalidateOpenDocs();
  }

  static void Fail(IQZUtils& utils) {
    PMString message("0x1a4f00kQZMWithdrawFailedAlertMsgKey");
    message.Translate();
    utils.ShowBackgroundMessage(message, PMString("0x1a4f00kQZMOperationFailedKey"), kWithdrawFailedDialogID);
  }
};

CREATE_PMINTERFACE(CQZMWithdrawDocumentCmd, kQZMWithdrawDocumentCmdImpl)
