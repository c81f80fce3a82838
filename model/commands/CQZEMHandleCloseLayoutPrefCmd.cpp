// A story left a layout's story list: the user's preference says whether the
// layouts that place the story close at once, after asking, or stay. While
// the model waited for this, the layouts' checks for updated placed jobs were
// held back; they are released here whatever the answer.
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZReferenceTO.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZMDocumentUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMReportCommandIDs.h"
#include "QZUIDialogRsrcIDs.h"

namespace {
constexpr ImplementationID kQZEMHandleCloseLayoutPrefCmdImpl{0x1A4F57};
constexpr int32 kCloseConfirmationDialogID = kQZUIDocumentCloseConfirmDialogRsrcID;
// What the user's preference says to do with the layouts.
constexpr int32 kAskBeforeClosing = 0;
constexpr int32 kCloseWithoutAsking = 1;
}  // namespace

class CQZEMHandleCloseLayoutPrefCmd : public Command {
 public:
  explicit CQZEMHandleCloseLayoutPrefCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(ClassName(), "Do", PMString());
    const UIDList* items = GetItemList();
    InterfacePtr<IStringData> jobData(this, IID_IQZMCLOSELAYOUTJOBIDDATA);
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!items || items->Length() == 0 || !jobData || !utils || !documents) return;
    const PMString jobID = jobData->Get();
    const int32 preference = utils->GetHandleLayoutClosingPreference();
    if (preference == kCloseWithoutAsking) {
      CJobFileManager::CloseDocument(items->GetRef(0), kFalse, 0);
      return;
    }
    if (preference != kAskBeforeClosing) return;
    if (IsDocumentCloseConfirmDialogOpen()) {
      ReleaseUpdateChecks(*utils, *documents, jobID);
      return;
    }
    const bool16 close = utils->ShowDialog(kCloseConfirmationDialogID);
    ReleaseUpdateChecks(*utils, *documents, jobID);
    if (close) CloseLayouts(*utils, *documents, jobID);
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }

  // One confirmation at a time: a story leaving a second layout while the
  // user is still asked about the first asks nothing more.
  bool IsDocumentCloseConfirmDialogOpen() const {
    ModelLogInfo(ClassName(), "IsDocumentCloseConfirmDialogOpen", PMString());
    InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
    if (!dialogs) return false;
    PMString title("0x1aa100kQZUIDocumentCloseConfirmationTitle");
    title.Translate();
    for (IDialog* dialog : dialogs->GetOpenDialogs())
      if (dialog && dialog->GetTitle() == title) return true;
    return false;
  }

  static void ReleaseUpdateChecks(IQZUtils& utils, IQZMDocumentUtils& documents, const PMString& jobID) {
    for (const CQZReferenceTO& layout : utils.GetValidLayouts(jobID)) {
      const UIDRef doc = documents.GetJobDocRef(layout.GetReferenceID(), kTrue);
      if (doc.GetDataBase()) documents.SetUpdateCheckSuppressed(doc, kFalse);
    }
  }

  static void CloseLayouts(IQZUtils& utils, IQZMDocumentUtils& documents, const PMString& jobID) {
    for (const CQZReferenceTO& layout : utils.GetValidLayouts(jobID)) {
      const UIDRef doc = documents.GetJobDocRef(layout.GetReferenceID(), kTrue);
      if (doc.GetDataBase() && utils.CanCheckForUpdates(jobID, doc)) CJobFileManager::CloseDocument(doc, kFalse, 0);
    }
  }
};
CREATE_PMINTERFACE(CQZEMHandleCloseLayoutPrefCmd, kQZEMHandleCloseLayoutPrefCmdImpl)

namespace {
const bool gCloseLayoutPrefBossRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{kQZMHandleCloseLayoutPrefCmdBoss,
                                                        "kQZMHandleCloseLayoutPrefCmdBoss",
                                                        {{IID_ICOMMAND, kQZEMHandleCloseLayoutPrefCmdImpl},
                                                         {IID_IQZMCLOSELAYOUTJOBIDDATA, kStringDataImpl}}}});
  return true;
}();
}  // namespace
