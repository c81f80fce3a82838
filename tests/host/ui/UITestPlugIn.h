#pragma once
// A small plug-in of the UI tests: a dialog resource with one widget of each
// kind, a controller and an observer that log what the host calls, a tree
// adapter over a generated hierarchy, and an action component.
#include <string>
#include <vector>

#include "IControlView.h"
#include "NodeID.h"
#include "WidgetIDs.h"

namespace UITest {

constexpr PluginID kPlugIn = 0x7E0000;
constexpr int32 kDialogRsrc = 9000;        // the widget dialog
constexpr int32 kMessageRsrc = 40400;      // a message and OK
constexpr int32 kTreePanelRsrc = 301;      // a panel with a tree view
constexpr WidgetID kMessageText = 0x1B5500;
constexpr WidgetID kName = 0x1B5502;
constexpr WidgetID kRemember = 0x1B5503;
constexpr WidgetID kStatus = 0x1B5504;
constexpr WidgetID kRefresh = 0x1B5505;
constexpr WidgetID kHint = 0x1B5506;       // hidden
constexpr WidgetID kLocked = 0x1B5507;     // disabled edit box
constexpr int32 kFieldsRsrc = 40401;       // labelled fields in rows, as a login dialog's
constexpr WidgetID kAddress = 0x1B5508;    // a server's address shown beside its label
constexpr WidgetID kAddressRow = 0x1B5509; // its row, hidden at first
constexpr WidgetID kTree = 0x1B5510;
constexpr WidgetID kTreePanel = 0x1B5511;

// What the controller and observer were called with, in order.
std::vector<std::string>& Log();
// Where the controller throws ("init", "apply") or "" for nowhere.
std::string& ThrowIn();
// The hook a test runs inside ApplyDialogFields (a nested dialog).
extern void (*gOnApply)();

// Declares the resources (again after a test cleared them).
void DeclareResources();

// The tree: `roots` roots, each with `childrenPerRoot` children.
void SetTreeShape(int32 roots, int32 childrenPerRoot);
NodeID Node(int32 root, int32 child = -1);
// How often the adapter was asked for a child (rows made lazily).
int64& NthChildCalls();
// Whether the tree's nodes hash themselves (a coarse hash: a root row and its
// children hash alike) or leave the tree to keep them in order.
bool& TestNodesHash();
// How often a cell's text was asked for (rows drawn).
int64& CellTextCalls();
std::string Hex(int32 v);

}  // namespace UITest
