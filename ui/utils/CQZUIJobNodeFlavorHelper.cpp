// Jobs dragged from a jobs panel onto an open layout: the helper the UI
// plug-in adds to the layout view's drop target. It takes drags that carry
// job IDs and, on the drop, places the jobs that may be placed into the
// frame under the pointer (or loads the place gun with them) and names the
// others. Jobs are never placed into a layout of another tenant or another
// server than the user's session: the user is told and nothing is placed.
#include <string>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostLayoutDragDrop.h"
#include "HostLayoutView.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "IResponder.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "QZLabelKeys.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

const char* const kCQZUIJobNodeFlavorHelperClassName = "CQZUIJobNodeFlavorHelper";

// The layout's tenant and server against the session's: a document records
// its tenant in its label, and a working file lies in the work tree below
// its server's folder and its tenant's.
bool IsOfOtherTenantOrServer(IQZUtils& utils, IQZMDocumentUtils& docs, const UIDRef& doc) {
  const IDFile file = docs.GetDocFile(doc);
  PMString tenant = docs.GetLabel(doc, QZLabelKeys::kTenantID);
  const PMString fileTenant = CJobFileManager::GetTenantIDFromFile(file);
  if (!fileTenant.IsEmpty()) {
    const PMString server = file.GetParent().GetParent().GetParent().GetFileName();
    if (!server.IsEqual(CJobFileManager::GetServerDomainFolder())) return true;
    if (tenant.IsEmpty()) tenant = fileTenant;
  }
  return !tenant.IsEmpty() && !tenant.IsEqual(utils.GetTenantID());
}

class CQZUIJobNodeFlavorHelper : public CDragDropTargetFlavorHelper {
 public:
  using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

  // Any drag whose data carries a job-ID list; its content is looked at
  // only on the drop.
  DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, const std::vector<PMFlavor>&, IDragDropSource*,
                                            IDragDropController* controller) override {
    DragDrop::TargetResponse answer;
    InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryTargetHandler() : nullptr);
    InterfacePtr<IQZUIJobIDListData> jobs(handler.get(), IID_IQZUIJOBIDLIST);
    if (jobs) answer.response = answer.feedback = DragDrop::kWillAcceptTargetResponse;
    return answer;
  }

  ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                   DragDrop::eCommandType type) override {
    if (type != DragDrop::kDropCommand) return kSuccess;
    QZUIUtils::RunWithRetry([&] { Drop(target, controller); });
    return kSuccess;
  }

  // The jobs model of the panel the drag came from, else the workspace's.
  static InterfacePtr<IQZJobsModel> GetJobsModel(IDataExchangeHandler* handler) {
    InterfacePtr<IIntData> panelID(handler, IID_IQZUIPANELIDDATA);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    IControlView* panel = panelID && utils ? utils->GetPanelByWidgetID(panelID->Get()) : nullptr;
    InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
    if (model) return model;
    return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  }

  static void GetPlaceableJobs(IQZJobsModel* model, const K2Vector<PMString>& jobIDs,
                               K2Vector<PMString>& placeable, K2Vector<PMString>& notPlaceable) {
    if (!model) return;
    for (const PMString& id : jobIDs) {
      K2Vector<PMString> one;
      one.push_back(id);
      (model->CanPlace(one) != 0 ? placeable : notPlaceable).push_back(id);
    }
  }

  // Why the job cannot be placed into the front layout, in a person's
  // words: the record's placing rule (CQZJobTO::WhyNotPlaceable, which its
  // CanPlace is) says which of its clauses the job fails.
  static PMString WhyNotPlaceable(IQZJobsModel* model, const PMString& jobID) {
    const auto text = [](const char* key) { return PMString(key, PMString::kTranslateDuringCall); };
    const CQZJobTO* job = model ? model->PeekJob(jobID) : nullptr;
    if (!job) return text("0x1aa100kQZUINotPlaceableUnknownKey");
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDRef front = docs ? docs->GetFrontDocRef() : kInvalidUIDRef;
    if (docs && front.GetDataBase() && docs->HasReadOnlyTag(front)) return text("0x1aa100kQZUINotPlaceableReadOnlyLayoutKey");
    // A job with no local file is never the layout itself: the rule is asked
    // about a file it cannot be, so that it names the clause that refuses it.
    const IDFile frontFile = docs && front.GetDataBase() && !job->GetLocalFile().IsEmpty()
                                 ? docs->GetDocFile(front)
                                 : IDFile(std::string("(no layout file)"));
    switch (job->WhyNotPlaceable(frontFile)) {
      case CQZJobTO::kPlaceIntoItself:
        return text("0x1aa100kQZUINotPlaceableItselfKey");
      case CQZJobTO::kPlaceContainerOnly:
        return text("0x1aa100kQZUINotPlaceableContainerKey");
      case CQZJobTO::kPlaceKindOfContent:
        return text("0x1aa100kQZUINotPlaceableKindKey");
      case CQZJobTO::kPlaceWithoutReadRight: {
        const PMString status = job->GetStatusTORefID();
        const std::string message = text("0x1aa100kQZUINotPlaceableStatusKey").GetUTF8String();
        const std::string name = job->GetStatusName().IsEmpty() ? status.GetUTF8String() : job->GetStatusName().GetUTF8String();
        const size_t at = message.find("%status%");
        return PMString(at == std::string::npos ? message : message.substr(0, at) + name + message.substr(at + 8));
      }
      case CQZJobTO::kPlaceEmptyArticle:
        return text("0x1aa100kQZUINotPlaceableArticleKey");
      case CQZJobTO::kPlaceable:
        break;
    }
    return PMString();
  }

  // The jobs that are not placed, one a line: "1. name: why".
  static PMString BuildInvalidToPlaceMessage(IQZJobsModel* model, const K2Vector<PMString>& jobIDs) {
    PMString message("0x1aa100kInvalidJobPlacementsMsgkey", PMString::kTranslateDuringCall);
    const K2Vector<PMString> names = model ? model->GetJobNames(jobIDs) : K2Vector<PMString>();
    PMString list;
    for (size_t i = 0; i < names.size(); ++i) {
      PMString line;
      line.AppendNumber(static_cast<int32>(i + 1));
      line.Append(". ");
      line.Append(names[i]);
      const PMString why = i < jobIDs.size() ? WhyNotPlaceable(model, jobIDs[i]) : PMString();
      if (!why.IsEmpty()) {
        line.Append(": ");
        line.Append(why);
      }
      qzmessage::AppendLine(list, line);
    }
    qzmessage::AppendParagraph(message, list);
    message.SetTranslatable(kFalse);
    return message;
  }

 private:
  static void Drop(IDragDropTarget* target, IDragDropController* controller) {
    PMString application = CJobFileManager::GetApplicationName();
    application.ToLower();
    if (!application.Contains("indesign") || !target || !controller) return;
    // The layout view the drop target stands for.
    InterfacePtr<IUIDData> view(target, IID_IUIDDATA);
    const UIDRef doc = view ? view->GetRef() : kInvalidUIDRef;
    if (!doc.GetDataBase()) return;
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!docs || !utils || !docs->HasJobIDTag(doc)) return;
    QZUIUtils::LogInfo(PMString(kCQZUIJobNodeFlavorHelperClassName), PMString("ProcessDragDropCommand"), PMString());

    // The frame under the pointer, on the pasteboard of the view.
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::Query<ILayoutUIUtils>());
    const UIDRef hit =
        layout ? layout->HitTest(HostLayoutView::ViewToPasteboard(doc, controller->GetDragMouseLocation()))
               : kInvalidUIDRef;

    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    InterfacePtr<IQZUIJobIDListData> list(handler.get(), IID_IQZUIJOBIDLIST);
    if (!list) return;
    UIDList targets(doc.GetDataBase());
    if (hit.GetDataBase() == doc.GetDataBase() && hit.GetUID() != kInvalidUID) targets.Append(hit.GetUID());

    // Jobs of the session's tenant and server only.
    if (IsOfOtherTenantOrServer(*utils, *docs, doc)) {
      CAlert::InformationAlert(PMString("0x1aa100kQZUIDropOtherTenantMsgKey", PMString::kTranslateDuringCall));
      return;
    }

    const K2Vector<PMString> dragged = list->Get();
    InterfacePtr<IQZJobsModel> model = GetJobsModel(handler.get());
    K2Vector<PMString> placeable, notPlaceable;
    GetPlaceableJobs(model.get(), dragged, placeable, notPlaceable);
    if (!placeable.empty()) model->Place(placeable, targets, 0, kTrue, kFalse);
    if (!notPlaceable.empty()) CAlert::InformationAlert(BuildInvalidToPlaceMessage(model.get(), notPlaceable));
  }
};

class CQZUIJobNodeFlavorHelperProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown<CServiceProvider>::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara job node flavor helper"); }
  ServiceID GetServiceID() const override { return ServiceID(kDragDropTargetFlavorHelperService); }
};

const bool gBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI job drops on layouts",
      {{kQZUIJobNodeFlavorHelperBoss,
        "kQZUIJobNodeFlavorHelperBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIJobNodeFlavorHelperProviderImpl},
         {IID_IDRAGDROPTARGETFLAVORHELPER, kQZJobNodeFlavorHelperImpl}}}});
  return true;
}();

}  // namespace

CREATE_PMINTERFACE(CQZUIJobNodeFlavorHelper, kQZJobNodeFlavorHelperImpl)
CREATE_PMINTERFACE(CQZUIJobNodeFlavorHelperProvider, kQZUIJobNodeFlavorHelperProviderImpl)
