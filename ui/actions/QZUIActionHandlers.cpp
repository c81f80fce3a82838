/*
 * Merges the handler tables of six groups into one map on first use, and runs a handler from a
 * table by name. The merged table and the record of clashing names are built together, so asking
 * for either builds both.
 */
#include "QZUIActionHandlers.h"

#include "QZUIUtils.h"

namespace {

struct AllHandlers {
  QZUIActionHandlers table;
  std::map<std::string, int> repeats;
};

const AllHandlers& All() {
  static const AllHandlers all = [] {
    AllHandlers made;
    for (const QZUIActionHandlers* group :
         {&QZComponentActionHandlers(), &QZSessionActionHandlers(), &QZPanelActionHandlers(),
          &QZActiveDocumentActionHandlers(), &QZStoryActionHandlers(), &QZJobActionHandlers()})
      for (const auto& [name, handler] : *group)
        if (!made.table.emplace(name, handler).second) {
          // emplace leaves the earlier entry in place, so the order of the groups decides who
          // keeps a name. Three groups giving one name count 2.
          made.repeats[name] += 1;
          QZUIUtils::LogError(PMString("QZUIActionHandlers"), PMString(name.c_str()),
                              PMString("handled by two groups"));
        }
    return made;
  }();
  return all;
}

}  // namespace

const QZUIActionHandlers& QZUIAllActionHandlers() { return All().table; }

const std::map<std::string, int>& QZUIActionHandlerRepeats() { return All().repeats; }

bool QZUIRunActionHandler(const QZUIActionHandlers& table, const char* handler, const QZUIActionCall& call) {
  const auto found = table.find(handler);
  if (found == table.end()) return false;
  found->second(call);
  return true;
}
