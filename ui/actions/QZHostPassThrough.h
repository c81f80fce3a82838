#pragma once
// The host's export-with-PDF-style actions performed through the host's own
// component once the plug-in has prepared the document.
#include <vector>

#include "PMString.h"
#include "PMTypes.h"
#include "WidgetIDs.h"

class IActiveContext;

// The style of the list whose name is the action's menu name, with the
// ellipsis of a menu item that opens a dialog left off; -1 when none is.
// Names are compared whole: a style named inside another style's name, or
// inside an unrelated action's name, is not that action's style.
int32 QZFindPDFStyleForAction(const PMString& actionName, const std::vector<PMString>& styleNames);

// Performs the action through a component of `classID`, with the style its
// name names. Without such a style the host performs it as it would without
// the plug-in: the component's style map is left as it was.
void QZPerformWithPDFStyle(ClassID classID, IActiveContext* context, ActionID actionID);
