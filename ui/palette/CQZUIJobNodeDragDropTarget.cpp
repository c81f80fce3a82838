// The drop target of a job row: the decisions are QZJobNodeDrop's; this
// answers its hooks through the row's panel, its jobs model and controller,
// the drag in progress and the plug-in's dialogs. A drag resting on a row
// for just over a second opens it.
#include <memory>

#include "CQZMXmlUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "CursorSpec.h"
#include "FileUtils.h"
#include "HostDragDrop.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDTime.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZJobNodeDrop.h"
#include "QZJobsTONodeID.h"
#include "QZUIJobRowIDs.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIUtils.h"

namespace {

const char* const kClassName = "CQZUIJobNodeDragDropTarget";
constexpr WidgetID kHiliteWidgetID = 0x1B559C;
// A drag resting this long on a row opens it (IDTime ticks of 100 ns).
constexpr uint64 kExpandAfterTicks = 10010000ULL;

PMString CutJobID(const PMString& nodePath) {
  return static_cast<const QZJobsTONodeID*>(QZJobsTONodeID::Create(nodePath).Get())->GetJobID(kTrue);
}

class HostJobNodeDrop : public QZJobNodeDrop {
 public:
  explicit HostJobNodeDrop(IPMUnknown* row)
      : row_(row),
        model_(static_cast<IQZJobsModel*>(HostWidgets::QueryParentFor(row, IID_IQZJOBSMODEL))),
        utils_(QZServices::Utils()) {
    if (model_) controller_ = InterfacePtr<IQZJobsController>(model_.get(), IID_IQZJOBSCONTROLLER);
    IDragDropController* drag = HostDragDrop::GetController();
    if (drag && drag->IsDragInProgress()) {
      drag_ = drag;
      handler_ = InterfacePtr<IDataExchangeHandler>(drag->QueryTargetHandler());
    }
  }

 protected:
  PMString RowJobID() override { return CutJobID(QZUIUtils::GetJobID(row_)); }
  Job FindJob(const PMString& jobID) override {
    Job job;
    std::unique_ptr<CQZJobTO> found(Copy(jobID));
    if (!found) return job;
    job.found = true;
    job.profileID = found->GetDNARefID();
    job.canHaveNewChildren = found->CanHaveNewChildren(PMString()) != kFalse;
    job.canHaveAssets = found->CanHaveAssets() != kFalse;
    job.canCheckout = found->CanCheckout() != kFalse;
    job.canCheckIn = found->CanCheckIn() != kFalse;
    job.hasAssets = found->HasAssets() != kFalse;
    return job;
  }
  bool RowCanHaveChild(const PMString& profileID) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    return row && row->CanHaveNewChildren(profileID);
  }
  bool IsRowJobInEditMode(const PMString& rowJobID) override {
    InterfacePtr<IJobsPanelController> panel(
        static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(row_, IID_IJOBSPANELCONTROLLER)));
    return panel && panel->IsJobInEditMode(rowJobID);
  }
  bool RowIsBelowAny(const K2Vector<PMString>& ids) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    return row && row->IsParentFound(ids);
  }
  bool RowHasChildAmong(const K2Vector<PMString>& ids) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    if (!row) return false;
    row->ProcessSubJobs();
    return row->DoesChildJobExists(ids);
  }
  bool RowHasChildNamed(const PMString& name) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    return row && row->IsNameExist(name);
  }
  bool HasController() override { return drag_ != nullptr; }
  bool IsJobNodeDrag() override { return handler_ && GetBossClass(handler_.get()) == kQZUIJobNodeDEHandlerBoss; }
  bool IsFileDrag() override { return handler_ && GetBossClass(handler_.get()) == kSysFileDEHandlerBoss; }
  bool DraggedJobIDs(K2Vector<PMString>& ids) override {
    InterfacePtr<IQZUIJobIDListData> list(handler_.get(), IID_IQZUIJOBIDLIST);
    if (!list) return false;
    ids = list->Get();
    return true;
  }
  PMString SourceJobID() override {
    if (!drag_) return PMString();
    InterfacePtr<IDragDropSource> source(drag_->QueryDragSource());
    InterfacePtr<IPanelControlData> cells(source.get(), IID_IPANELCONTROLDATA);
    if (!cells || !cells->FindWidget(kQZUIJobRowIDWidgetID)) return PMString();
    const PMString id = CutJobID(QZUIUtils::GetJobID(source.get()));
    std::unique_ptr<CQZJobTO> job(Copy(id));
    return job ? id : PMString();
  }
  bool LayoutSelectionMixed() override {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    const UIDList items = QZUIUtils::GetSelectedItems();
    bool managed = false, unmanaged = false;
    for (int32 i = 0; docs && i < items.Length(); ++i)
      (docs->GetFrameJobID(items.GetRef(i)).IsEmpty() ? unmanaged : managed) = true;
    return managed && unmanaged;
  }
  void InternalizeDrag() override {
    InterfacePtr<ISysFileListData> files(handler_.get(), IID_ISYSFILELISTDATA);
    if (drag_ && files && files->Length() == 0) drag_->InternalizeDrag(kNoFlavor, kNoFlavor);
  }
  bool AnyDroppedFileIsDirectory() override {
    InterfacePtr<ISysFileListData> files(handler_.get(), IID_ISYSFILELISTDATA);
    for (int32 i = 0; files && i < files->Length(); ++i)
      if (FileUtils::IsDirectory(files->GetSysFile(i))) return true;
    return false;
  }
  void SetCursor(int32 cursorID) override {
    CursorSpec cursor;
    cursor.cursorID = cursorID;
    if (drag_) drag_->SetTrackingCursorFeedback(cursor);
  }
  // Frames dragged from a layout do not reach a row yet: the host's layout
  // offers no page-item flavor to drag.
  bool DraggedFrame(PMString&, bool&) override { return false; }
  void HandleExternalFile() override {
    QZUIUtils::LogInfo(PMString(kClassName), PMString("HandleExternalFile"), PMString("not built"));
  }
  void HandleUnmanagedFrame() override {
    QZUIUtils::LogInfo(PMString(kClassName), PMString("HandleUnmanagedFrame"), PMString("not built"));
  }
  bool CanMove(const PMString& jobID) override { return utils_ && utils_->CanMove(utils_->GetStatusTORefID(jobID)); }
  bool CanDuplicate(const PMString& jobID) override {
    return utils_ && utils_->CanDuplicate(utils_->GetStatusTORefID(jobID));
  }
  WidgetID ShowChoice(int32 dialogRsrcID) override {
    return QZUIUtils::ShowCustomMessageDialog(dialogRsrcID, PMString(), PMString());
  }
  void ShowMessage(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID);
  }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    PMString text = message;
    text.SetTranslatable(kFalse);
    return utils_ && utils_->ShowAlert(title, text, dialogRsrcID);
  }
  PMString JobName(const PMString& jobID) override { return utils_ ? utils_->GetJobName(jobID) : PMString(); }
  bool HasJobsController() override { return controller_ != nullptr; }
  void MoveJobs(const PMString& jobID, const PMString& newParentID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    if (controller_) controller_->MoveJobs(one, newParentID);
  }
  bool HasChildren(const PMString& jobID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    return CJobsUIUtils::IsHavingChildren(one, controller_) != kFalse;
  }
  PMString DuplicateJobs(const PMString& jobID, bool withChildren, const PMString& newParentID, bool assert) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    return controller_ ? controller_->DuplicateJobs(one, withChildren ? 1 : 0, newParentID, assert ? 1 : 0)
                       : PMString();
  }
  bool IsSuccess(const PMString& reply) override { return CQZMXmlUtils::IsSuccess(reply) != kFalse; }
  bool IsWarningWithPrompt(const PMString& reply) override { return CQZMXmlUtils::IsWarningWithPromt(reply) != kFalse; }
  PMString ReplyMessage(const PMString& reply) override { return CQZMXmlUtils::GetMessage(reply); }

 private:
  CQZJobTO* Copy(const PMString& jobID) const { return model_ && !jobID.IsEmpty() ? model_->FindJob(jobID) : nullptr; }

  IPMUnknown* row_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZUtils> utils_;
  IDragDropController* drag_ = nullptr;
  InterfacePtr<IDataExchangeHandler> handler_;
};

class CQZUIJobNodeDragDropTarget : public CDragDropTarget {
 public:
  using CDragDropTarget::CDragDropTarget;

  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>&) override {
    bool accept = false;
    QZUIUtils::RunWithRetry([&] { accept = HostJobNodeDrop(this).CouldAcceptTypes(); });
    DragDrop::TargetResponse response;
    response.response = response.feedback = accept ? 1 : 0;
    return response;
  }
  void DoDragEnter() override {
    entered_ = IDTime::Now();
    Hilite(true);
  }
  void DoDragWithin() override {
    const IDTime now = IDTime::Now();
    if (now.GetRawTime() >= entered_.GetRawTime() + kExpandAfterTicks) {
      ExpandRow();
      entered_ = now;
    }
    Hilite(true);
  }
  void DoDragLeave() override { Hilite(false); }
  ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType) override {
    Hilite(false);
    if (controller && controller->IsDropCancelled()) return kSuccess;
    QZUIUtils::RunWithRetry([&] { HostJobNodeDrop(this).ProcessDrop(); });
    return kSuccess;
  }

 private:
  void Hilite(bool shown) {
    InterfacePtr<IPanelControlData> cells(this, IID_IPANELCONTROLDATA);
    if (IControlView* hilite = cells ? cells->FindWidget(kHiliteWidgetID) : nullptr) hilite->Show(shown);
  }
  // The row's node, by its whole path, opened without its children.
  void ExpandRow() {
    InterfacePtr<ITreeViewMgr> tree(static_cast<ITreeViewMgr*>(HostWidgets::QueryParentFor(this, IID_ITREEVIEWMGR)));
    if (tree) tree->ExpandNode(QZJobsTONodeID::Create(QZUIUtils::GetJobID(this)), kTrue);
  }

  IDTime entered_;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIJobNodeDragDropTarget, kQZUIJobNodeDragDropTargetImpl)
