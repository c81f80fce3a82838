// The route-articles menu items added for one document: the action of each
// item and the article job it routes. Lives with the open document only.
#include <map>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IActionManager.h"
#include "IQZUIRouteArticlesMenuData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
const PMString kCQZUIRouteArticlesMenuDataShortcutArea("KBSCE Other");

class CQZUIRouteArticlesMenuData : public CPMUnknown<IQZUIRouteArticlesMenuData> {
 public:
  using CPMUnknown::CPMUnknown;

  // An item without an action (kInvalidActionID) records its article job
  // only: it is one the menu had no action ID left for, and route-all still
  // routes it.
  void AddMenuItem(ActionID actionID, const PMString& jobID, const PMString& itemName, PMReal position,
                   const PMString& menuPath) override {
    if (actionID == kInvalidActionID) {
      fUnlisted.push_back(jobID);
      return;
    }
    AddMenu(actionID, itemName, position, menuPath);
    fJobs.emplace(actionID, jobID);  // a job recorded under the action stays
  }

  void Clear() override {
    RemoveMenus();
    fJobs.clear();
    fUnlisted.clear();
  }

  K2Vector<PMString> GetArticleJobs() override {
    K2Vector<PMString> jobs;
    for (const auto& [action, jobID] : fJobs) jobs.push_back(jobID);
    for (const PMString& jobID : fUnlisted) jobs.push_back(jobID);
    return jobs;
  }

  PMString GetJobIDForActionID(ActionID actionID) override {
    const auto found = fJobs.find(actionID);
    return found == fJobs.end() ? PMString() : found->second;
  }

 private:
  void AddMenu(ActionID actionID, PMString itemName, PMReal position, const PMString& menuPath) {
    InterfacePtr<IActionManager> actions = QuerySessionInterface<IActionManager>();
    InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
    if (!actions || !menus) return;
    itemName.SetTranslatable(kFalse);
    actions->AddAction(kQZUIActionComponentBoss, actionID, itemName, kCQZUIRouteArticlesMenuDataShortcutArea, 0, 2, 0, 0);
    menus->AddMenuItem(actionID, menuPath, position);
  }

  // Only the route-all item and the article items of the sub-menu: the
  // single item's action is removed by the menu's rebuild itself.
  void RemoveMenus() {
    InterfacePtr<IActionManager> actions = QuerySessionInterface<IActionManager>();
    InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
    if (!actions || !menus) return;
    const PMString path = QZUIUtils::GetRouteArtcileMenuPath();
    for (const auto& [action, jobID] : fJobs) {
      if (action < kQZUIRouteAllArticlesActionID || action > kQZUILastRouteArticleItemActionID) continue;
      menus->RemoveMenuItem(path, action);
      if (actions->IsValidAction(action)) actions->RemoveAction(action);
    }
  }

  std::map<ActionID, PMString> fJobs;
  std::vector<PMString> fUnlisted;
};
}  // namespace

CREATE_PMINTERFACE(CQZUIRouteArticlesMenuData, kQZUIRouteArticlesMenuDataImpl)
