// The route-articles menu of a document: one item when the user holds one
// article of the layout, a sub-menu with an item for all and one per article
// when several. The items' records live in the document's menu data.
#include <algorithm>
#include <exception>

#include "CJobsUIUtils.h"
#include "HostLayoutView.h"
#include "IDataBase.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIRouteArticlesMenuData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"
#include "QZUIWorkspaceObjects.h"

namespace {
const PMString kQZUIUtilsRouteArticlesClassName("QZUIUtils");
const PMString kPluginMenuPath("Main:0x1aa100kQZUIMenuStringKey");
const PMString kShortcutArea("KBSCE Other");
// The single item and the sub-menu share position 95, since a document gets one or the other.
// Route-all follows at 96 and the articles at 97 + n, so the third article (n = 2) sits at 99.
constexpr double kRouteMenuPosition = 95.0;
constexpr double kRouteAllPosition = 96.0;
constexpr double kFirstArticlePosition = 97.0;

template <class T>
InterfacePtr<T> WorkspaceInterface() {
  return QZUIWorkspaceObjects::Query<T>();
}

// Gives an empty pointer when the document has no database, so callers must test the result before
// using it.
InterfacePtr<IQZUIRouteArticlesMenuData> MenuDataOf(const UIDRef& document) {
  if (!document.GetDataBase()) return InterfacePtr<IQZUIRouteArticlesMenuData>();
  return InstantiateInterface<IQZUIRouteArticlesMenuData>(document);
}

// First occurrence kept, order kept.
K2Vector<PMString> WithoutRepeats(const K2Vector<PMString>& ids) {
  // The search through the kept list preserves the order of the input: B, A, B gives B, A. That
  // order later decides the action ID and position of each article item.
  K2Vector<PMString> kept;
  for (const PMString& id : ids)
    if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
  return kept;
}

// Removal comes before every check, so each early return below leaves the document without route
// items. A logged-out user, another tenant's document or a read-only one therefore loses items
// built earlier.
void RebuildOnce(UIDRef document) {
  if (!document.GetDataBase()) {
    // Only the local copy of the reference changes. If there is no front document either, the
    // removal still runs on the session's menus and the next check then ends the rebuild.
    if (InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>()) document = layout->GetFrontDocument();
  }
  QZUIUtils::RemoveRouteAtricleDynamicMenu(document);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils || !utils->IsLoggedIn() || !document.GetDataBase()) return;
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  if (!docs) return;
  // A document with a job ID tag must belong to the current tenant. One without the tag qualifies
  // only in InCopy and only as a managed ICML. GetCheckedOutArticleJobs makes the same split to
  // choose where its candidates come from.
  if (docs->HasJobIDTag(document)) {
    if (!utils->DoesDocumentMatchTenant(document)) return;
  } else if (!QZUIUtils::IsIncopyApplication() || !docs->IsQuzaraManagedICML(document)) {
    return;
  }
  if (docs->HasReadOnlyTag(document) || docs->HasReadOnlyPrevVersionTag(document)) return;
  const K2Vector<PMString> articles = QZUIUtils::GetCheckedOutArticleJobs(document);
  if (!articles.empty()) QZUIUtils::AddRouteArticleMenu(document, articles);
}
}  // namespace

void QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef document) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "AddRouteArticlesDynamicMenu", "");
  // Another pass happens only when HandleExceptionOnce returns true for this attempt. Repeating is
  // possible because RebuildOnce starts by removing what a failed pass may have left half built.
  for (int32 attempt = 0;; ++attempt) {
    try {
      RebuildOnce(document);
      return;
    } catch (const std::exception& failure) {
      if (!HandleExceptionOnce(failure, attempt)) return;
    }
  }
}

void QZUIUtils::RemoveRouteAtricleDynamicMenu(UIDRef document) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "RemoveRouteAtricleDynamicMenu", "");
  // The records are cleared before the managers are checked, so they go even when no menu can be
  // reached.
  if (InterfacePtr<IQZUIRouteArticlesMenuData> data = MenuDataOf(document)) data->Clear();
  InterfacePtr<IActionManager> actions = QuerySessionInterface<IActionManager>();
  InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
  if (!actions || !menus) return;
  // This must be the same string AddRouteArticleSubMenu registered, trailing colon included, which
  // is why both take it from GetRouteArtcileMenuPath.
  menus->RemoveMenuItem(GetRouteArtcileMenuPath() + ":", kInvalidActionID);
  // The single item uses the first ID and the sub-menu the second, so usually at most one is
  // registered; IsValidAction skips the other.
  for (ActionID id : {kQZUIRouteArticleActionID, kQZUIRouteAllArticlesActionID}) {
    if (actions->IsValidAction(id)) {
      menus->RemoveActionMenuItems(id);
      actions->RemoveAction(id);
    }
  }
}

// Turns the document's component jobs into the articles they belong to, keeping those the user can
// check in. Two components of article A and one of B collect A, A, B and return A, B, which leads
// to the sub-menu. Without the repeat filter, two components of A alone would count as several
// articles and miss the single-item menu.
K2Vector<PMString> QZUIUtils::GetCheckedOutArticleJobs(UIDRef document) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "GetCheckedOutArticleJobs", "");
  K2Vector<PMString> articles;
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  if (!document.GetDataBase() || !docs) return articles;
  K2Vector<PMString> candidates;
  if (docs->HasJobIDTag(document)) {
    candidates = docs->GetPlacedQZJobs(document);
  } else if (IsIncopyApplication() && docs->IsQuzaraManagedICML(document)) {
    candidates = GetActiveIncopyJobID(UIDRef());
  }
  // Requests all parents in one call before the loop examines the jobs one by one.
  PrefetchArticleJobs(candidates);
  for (const PMString& jobID : candidates) {
    if (!IsArticleComponentICMLJob(jobID)) continue;
    const PMString parent = CJobsUIUtils::GetParentJobID(jobID);
    // The check-in right is asked of the parent article, not of the component; a component without
    // a parent is dropped.
    if (!parent.IsEmpty() && CJobsUIUtils::CanCheckIn(parent)) articles.push_back(parent);
  }
  return WithoutRepeats(articles);
}

void QZUIUtils::AddRouteArticleMenu(UIDRef document, K2Vector<PMString> articleJobIDs) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "AddRouteArticleMenu", "");
  InterfacePtr<IActionManager> actions = QuerySessionInterface<IActionManager>();
  InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
  if (!actions || !menus || articleJobIDs.empty()) return;
  if (articleJobIDs.size() == 1)
    AddRouteArticleMainMenu(document, articleJobIDs);
  else
    AddRouteArticleSubMenu(document, actions, menus, articleJobIDs);
}

void QZUIUtils::AddRouteArticleMainMenu(UIDRef document, K2Vector<PMString> articleJobIDs) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "AddRouteArticleMainMenu", "");
  InterfacePtr<IQZUIRouteArticlesMenuData> data = MenuDataOf(document);
  if (!data || articleJobIDs.empty()) return;
  data->AddMenuItem(kQZUIRouteArticleActionID, articleJobIDs[0], HostStrings::Translate(PMString("0x1aa100kQZUIRouteArticleMenuKey")),
                    PMReal(kRouteMenuPosition), kPluginMenuPath);
}

// Builds from the outside in: the sub-menu entry, the route-all action and its item, then the
// articles. The colon after the path marks the sub-menu itself, while its items are given the path
// without it.
void QZUIUtils::AddRouteArticleSubMenu(UIDRef document, InterfacePtr<IActionManager>& actions,
                                       InterfacePtr<IMenuManager>& menus, K2Vector<PMString> articleJobIDs) {
  LogInfo(kQZUIUtilsRouteArticlesClassName, "AddRouteArticleSubMenu", "");
  InterfacePtr<IQZUIRouteArticlesMenuData> data = MenuDataOf(document);
  if (!data || !actions || !menus) return;
  const PMString path = GetRouteArtcileMenuPath();
  menus->AddMenuItem(kInvalidActionID, path + ":", PMReal(kRouteMenuPosition));
  actions->AddAction(kQZUIActionComponentBoss, kQZUIRouteAllArticlesActionID,
                     PMString("0x1aa100kQZUIRouteAllArticlesMenuKey"), kShortcutArea, 0, 2, 0, 0);
  menus->AddMenuItem(kQZUIRouteAllArticlesActionID, path, PMReal(kRouteAllPosition));
  InterfacePtr<IQZJobsModel> model;
  // The article items own a fixed range of action IDs; an item past it would
  // take the ID of another plug-in action (and survive every rebuild). The
  // articles past the range get no item of their own, but are recorded all
  // the same, so that route-all still routes every one of them.
  const int32 listed = std::min<int32>(articleJobIDs.Length(),
                                       kQZUILastRouteArticleItemActionID - kQZUIFirstRouteArticleItemActionID + 1);
  // If the range held 10 IDs, 12 articles would give items for n = 0 to 9 and two records with
  // kInvalidActionID, and the log would report 10 of 12 with 2 not listed.
  for (int32 n = 0; n < articleJobIDs.Length(); ++n) {
    const PMString& jobID = articleJobIDs[static_cast<size_t>(n)];
    if (n < listed)
      data->AddMenuItem(kQZUIFirstRouteArticleItemActionID + n, jobID, CJobsUIUtils::GetJobName(model, jobID),
                        PMReal(kFirstArticlePosition + n), path);
    else
      data->AddMenuItem(kInvalidActionID, jobID, PMString(), PMReal(0), PMString());
  }
  if (listed < articleJobIDs.Length()) {
    PMString text("Route-articles menu lists ");
    text.AppendNumber(listed);
    text.Append(" of ");
    text.AppendNumber(articleJobIDs.Length());
    text.Append(" articles; Route All routes the ");
    text.AppendNumber(articleJobIDs.Length() - listed);
    text.Append(" not listed as well");
    LogInfo(kQZUIUtilsRouteArticlesClassName, "AddRouteArticleSubMenu", text);
  }
}

// The item name is already translated here, so the finished path is marked as not translatable to
// keep it from being treated as a key again.
PMString QZUIUtils::GetRouteArtcileMenuPath() {
  PMString path = kPluginMenuPath + ":" + HostStrings::Translate(PMString("0x1aa100kQZUIRouteArticleMenuKey"));
  path.SetTranslatable(kFalse);
  return path;
}

// Each parent is requested once however many components share it, and no request is made when none
// is found. The filter here is IsICMLJob, not the article component test the caller applies
// afterwards.
void QZUIUtils::PrefetchArticleJobs(K2Vector<PMString> jobIDs) {
  K2Vector<PMString> parents;
  for (const PMString& jobID : jobIDs) {
    if (!IsICMLJob(jobID)) continue;
    const PMString parent = CJobsUIUtils::GetParentJobID(jobID);
    if (!parent.IsEmpty() && std::find(parents.begin(), parents.end(), parent) == parents.end())
      parents.push_back(parent);
  }
  if (parents.empty()) return;
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->FetchJobsAndUpdate(parents, kFalse);
}

// Without a jobs model the answer is no, so GetCheckedOutArticleJobs drops every candidate and no
// route menu is built.
bool16 QZUIUtils::IsArticleComponentICMLJob(PMString jobID) {
  InterfacePtr<IQZJobsModel> model = WorkspaceInterface<IQZJobsModel>();
  return model ? model->IsArticleComponentICMLJob(jobID) : kFalse;
}
