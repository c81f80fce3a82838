/*
 * Finds the PDF style an action is named after, enters it in the style map of a newly created
 * component and lets that component perform the action. If a needed interface is missing, nothing
 * is performed at all.
 */
#include "QZHostPassThrough.h"

#include <string>

#include "ComponentModel.h"
#include "HostShell.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "InterfacePtr.h"
#include "QZWorkspaceData.h"

namespace {

// Takes off one ending at most, three dots or the single ellipsis character in UTF-8: "Print..."
// becomes "Print". A name that consists of the ending alone is kept, because it must be longer
// than the ending.
std::string WithoutEllipsis(std::string name) {
  for (const char* ending : {"...", "\xE2\x80\xA6"}) {
    const std::string tail(ending);
    if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
      name.erase(name.size() - tail.size());
      break;
    }
  }
  return name;
}

}  // namespace

// Of two styles with the same name the first one wins.
int32 QZFindPDFStyleForAction(const PMString& actionName, const std::vector<PMString>& styleNames) {
  const std::string name = WithoutEllipsis(actionName.GetUTF8String());
  if (name.empty()) return -1;
  for (size_t i = 0; i < styleNames.size(); ++i)
    if (styleNames[i].GetUTF8String() == name) return static_cast<int32>(i);
  return -1;
}

void QZPerformWithPDFStyle(ClassID classID, IActiveContext* context, ActionID actionID) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IPDFExportStyleList> styles(QueryWorkspaceData<IPDFExportStyleList>());
  if (!actions || !styles) return;
  InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(classID, IID_IACTIONCOMPONENT));
  if (!component) return;
  InterfacePtr<IActionToStyleMap> map(component.get(), PMIID(IActionToStyleMap::kDefaultIID));
  if (!map) return;
  std::vector<PMString> names;
  for (int32 i = 0; i < styles->GetNumStyles(); ++i) names.push_back(styles->GetNthStyleName(i));
  const int32 found = QZFindPDFStyleForAction(actions->GetActionName(actionID), names);
  if (found < 0) {
    component->DoAction(context, actionID, GSysPoint(), nullptr);
    return;
  }
  // The entry stands for this export only: a later export of the same action
  // whose style is gone must not find it.
  const UID before = map->GetStyle(actionID);
  map->SetStyle(actionID, styles->GetNthStyleUID(found));
  // Being a destructor, this also puts the old style back when DoAction throws. It is declared
  // after the map and the component, so it runs before they are released.
  struct Restore {
    IActionToStyleMap* map;
    ActionID action;
    UID style;
    ~Restore() { map->SetStyle(action, style); }
  } restore{map.get(), actionID, before};
  component->DoAction(context, actionID, GSysPoint(), nullptr);
}
