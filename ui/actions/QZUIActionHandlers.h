#pragma once
// The plug-in's action handlers by name, one table: the dispatch table
// (QZUIActionDispatch) names the handler an action reaches, and the component
// runs the one this table holds under that name. Each group of actions
// (session, panel, front document, stories, jobs, the component's own) adds
// its handlers to it, so a name the dispatch knows and no group handles is
// found by looking, not by a chain of comparisons falling through.
#include <map>
#include <string>

#include "PMTypes.h"
#include "WidgetIDs.h"

class IControlView;
class IPMUnknown;

// What a handler is run with: the action, the jobs panel it is for (or
// none) and the widget that sent it (or none).
struct QZUIActionCall {
  ActionID actionID = 0;
  IControlView* panelView = nullptr;
  IPMUnknown* widget = nullptr;
};
using QZUIActionHandler = void (*)(const QZUIActionCall& call);
using QZUIActionHandlers = std::map<std::string, QZUIActionHandler>;

// Each group's handlers (defined beside the group's host side).
const QZUIActionHandlers& QZSessionActionHandlers();
const QZUIActionHandlers& QZPanelActionHandlers();
const QZUIActionHandlers& QZActiveDocumentActionHandlers();
const QZUIActionHandlers& QZStoryActionHandlers();
const QZUIActionHandlers& QZJobActionHandlers();
// The component's own: documentation, the about, password and send-log
// dialogs, renaming the working file, filters, the active-document panel,
// routing articles, copying without a link.
const QZUIActionHandlers& QZComponentActionHandlers();

// Every group's handlers together. A name two groups both gave would leave
// one of them unreachable; it is logged when the table is made, and the
// first group's handler kept.
const QZUIActionHandlers& QZUIAllActionHandlers();
// The names given by more than one group (empty when each has one home).
const std::map<std::string, int>& QZUIActionHandlerRepeats();

// Runs the handler of that name from a table; false when the table has none.
bool QZUIRunActionHandler(const QZUIActionHandlers& table, const char* handler, const QZUIActionCall& call);
