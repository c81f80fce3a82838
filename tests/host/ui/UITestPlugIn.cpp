/*
 * Supplies the dialogs and the tree that the host's UI tests open, and records what the host does
 * with them. Two boss tables are registered during static initialisation, and DeclareResources
 * then registers view resources whose widgets name those bosses. The dialogs' controller and
 * observer append a line to one shared log for the calls they receive, while the tree's adapter
 * and cells count requests. Tests steer all this through references and globals: where to throw, a
 * hook to run on apply, the tree's shape and whether its nodes hash. That state lasts for the
 * whole process, so a test must set or clear what it relies on.
 */
#include "UITestPlugIn.h"

#include <cstdio>
#include <stdexcept>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "ITreeViewHierarchyAdapter.h"

namespace UITest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
std::string& ThrowIn() {
  static std::string where;
  return where;
}
void (*gOnApply)() = nullptr;

// Prints upper case without padding. A negative value shows its 32-bit pattern, so -1 gives
// 0xFFFFFFFF; that longest form takes 11 bytes with its terminator, within the 16 of the buffer.
std::string Hex(int32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", static_cast<uint32>(v));
  return buf;
}

namespace {

constexpr ClassID kTestDialogBoss{0x7E0001};
constexpr ClassID kTestTreeBoss{0x7E0002};
constexpr ImplementationID kTestControllerImpl{0x7E0010};
constexpr ImplementationID kTestObserverImpl{0x7E0011};
constexpr ImplementationID kTestAdapterImpl{0x7E0012};
constexpr ImplementationID kTestCellsImpl{0x7E0013};

class TestController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // The call is logged before the throw, so a failed opening still leaves "init" in the log, but
  // the dropdown selection is then never reached.
  void InitializeDialogFields(IActiveContext*) override {
    Log().push_back("init");
    if (ThrowIn() == "init") throw std::runtime_error("server refused the profile list");
    SelectDropDownListElement(kStatus, 0);
  }
  // An empty name box is answered with its own id, naming the field that failed. The FindWidget
  // test comes first because this controller also serves dialogs that have no name box, and those
  // must pass.
  WidgetID ValidateDialogFields(IActiveContext*) override {
    Log().push_back("validate");
    return FindWidget(kName) && GetTextControlData(kName).IsEmpty() ? kName : kInvalidWidgetID;
  }
  // The text is logged first, so it is recorded even when the apply fails. A throw skips the hook,
  // and a null hook is simply passed over.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    Log().push_back("apply " + GetTextControlData(kName).GetUTF8String());
    if (ThrowIn() == "apply") throw std::runtime_error("check-in failed");
    if (gOnApply) gOnApply();
  }
  void UserCancelled() override { Log().push_back("cancel"); }
  void ResetDialogFields(IActiveContext*) override {
    Log().push_back("reset");
    SetTextControlData(kName, PMString());
  }
  void ClosingDialog() override { Log().push_back("closing"); }
};
CREATE_PMINTERFACE(TestController, kTestControllerImpl)

class TestObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kName, IID_ITEXTCONTROLDATA);
    AttachToWidget(kRemember, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kStatus, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(kRefresh, IID_IBOOLEANCONTROLDATA);
  }
  // A line reads "<what> <widget> <protocol>", for example "text 0x1B5502" and then the protocol's
  // hex value. A change outside the four known ones is logged as "?" and not dropped, so an
  // unexpected notice shows up in a test's comparison.
  void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
    const char* what = change == kTrueStateMessage          ? "pressed"
                       : change == kTextChangeStateMessage  ? "text"
                       : change == kTriStateChangeMessage   ? "tristate"
                       : change == kPopupChangeStateMessage ? "dropdown"
                                                            : "?";
    Log().push_back(std::string(what) + " " + Hex(WidgetOf(subject)) + " " + Hex(static_cast<int32>(protocol.Get())));
  }
};
CREATE_PMINTERFACE(TestObserver, kTestObserverImpl)

// --- the tree ---

}  // namespace
// These stand outside the unnamed namespace because a declaration inside it would name a separate
// function and not the one defined further down.
int64& NthChildCalls();
int64& CellTextCalls();
bool& TestNodesHash();
namespace {
// Both counts are zero until SetTreeShape is called, so the tree starts with a root and no rows.
int32 gRoots = 0;
int32 gChildren = 0;

// Root: (-1,-1); a root row: (r,-1); a child row: (r,c).
class TestNode : public NodeIDClass {
 public:
  TestNode(int32 root, int32 child) : root_(root), child_(child) {}
  int32 GetNodeType() const override { return 0x7E; }
  // Orders by root row, then by child. The -1 of a root row puts it just before its children:
  // (2,-1), (2,0), (2,1), (3,-1). The cast is unchecked, so the other node must be a TestNode too.
  int32 Compare(const NodeIDClass* other) const override {
    const auto* o = static_cast<const TestNode*>(other);
    if (root_ != o->root_) return root_ < o->root_ ? -1 : 1;
    return child_ == o->child_ ? 0 : child_ < o->child_ ? -1 : 1;
  }
  NodeIDClass* Clone() const override { return new TestNode(root_, child_); }
  // Leaves out the child index, so (2,-1), (2,0) and (2,5) all give 3 and the tree has to tell
  // them apart by Compare. The hidden root gives 0. When hashing is off, the output is left
  // untouched.
  bool16 GetHash(uint64* hash) const override {
    if (!TestNodesHash()) return kFalse;
    *hash = static_cast<uint64>(root_ + 1);
    return kTrue;
  }
  // Gives "job2" for a root row and "job2.0" for its first child.
  PMString GetDescription() const override {
    return PMString(child_ < 0 ? "job" + std::to_string(root_) : "job" + std::to_string(root_) + "." + std::to_string(child_));
  }
  int32 root_, child_;
};

class TestAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID GetRootNode() const override { return NodeID(new TestNode(-1, -1)); }
  // Steps up one level: (2,5) gives (2,-1), (2,-1) gives the root (-1,-1), and the root gives the
  // invalid node.
  NodeID GetParentNode(const NodeID& node) const override {
    const auto* n = NodeIDCast<TestNode>(node);
    if (!n || n->root_ < 0) return kInvalidNodeID;
    return n->child_ < 0 ? GetRootNode() : NodeID(new TestNode(n->root_, -1));
  }
  int32 GetNumChildren(const NodeID& node) const override {
    const auto* n = NodeIDCast<TestNode>(node);
    if (!n) return 0;
    if (n->root_ < 0) return gRoots;
    return n->child_ < 0 ? gChildren : 0;
  }
  // Counts every request, even one refused for a bad node or index. Child 2 of the root is (2,-1),
  // and child 1 of that row is (2,1).
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    ++NthChildCalls();
    const auto* n = NodeIDCast<TestNode>(node);
    if (!n || nth < 0 || nth >= GetNumChildren(node)) return kInvalidNodeID;
    return n->root_ < 0 ? NodeID(new TestNode(nth, -1)) : NodeID(new TestNode(n->root_, nth));
  }
  // The inverse of GetNthChild: (2,-1) under the root gives 2, and (2,1) under (2,-1) gives 1. A
  // node left over from a larger shape gives -1, because its index is checked against the present
  // counts.
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    const auto* p = NodeIDCast<TestNode>(parent);
    const auto* c = NodeIDCast<TestNode>(child);
    if (!p || !c || GetParentNode(child) != parent) return -1;
    const int32 index = c->child_ < 0 ? c->root_ : c->child_;
    return index < GetNumChildren(parent) ? index : -1;
  }
  NodeID GetGenericNodeID() const override { return NodeID(new TestNode(-1, -1)); }
};
CREATE_PMINTERFACE(TestAdapter, kTestAdapterImpl)

class TestCells : public CPMUnknown<ITreeViewWidgetMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetColumnCount() const override { return 2; }
  PMString GetColumnTitle(int32 column) const override { return PMString(column ? "Status" : "Name"); }
  PMString GetCellText(const NodeID& node, int32 column) const override {
    ++CellTextCalls();
    return PMString::Verbatim(column ? "Draft" : node.GetDescription().GetUTF8String());
  }
};
CREATE_PMINTERFACE(TestCells, kTestCellsImpl)

const bool gTable = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  // The dialog boss is shared by the widget dialog, the message and the labelled fields, so a
  // change to its controller or observer affects all three.
  ComponentRegistry::RegisterBossTable(
      "UITest", {{kTestDialogBoss,
                  "kTestDialogBoss",
                  {view, subject, {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                   {IID_IDIALOGCONTROLLER, kTestControllerImpl}, {IID_IOBSERVER, kTestObserverImpl}}},
                 {kTestTreeBoss,
                  "kTestTreeBoss",
                  {view, subject, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
                   {IID_ITREEVIEWMGR, kTreeViewMgrImpl}, {IID_ITREEVIEWHIERARCHYADAPTER, kTestAdapterImpl},
                   {IID_ITREEVIEWWIDGETMGR, kTestCellsImpl}}}});
  return true;
}();

using HostWidgets::Widget;

WidgetSpec Buttons() {
  WidgetSpec row = Widget(WidgetKind::kPanel, 0x1B55F0);
  row.horizontal = kTrue;
  row.children = {Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kOKKey"),
                  Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kCancelKey"),
                  Widget(WidgetKind::kButton, kResetButtonWidgetID, "Reset")};
  return row;
}

}  // namespace

void DeclareResources() {
  ViewResource dialog;
  dialog.plugInID = kPlugIn;
  dialog.rsrcID = kDialogRsrc;
  dialog.title = PMString("0x1aa100kJobDetailsKey");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5501);
  dialog.root.boss = kTestDialogBoss;
  WidgetSpec status = Widget(WidgetKind::kDropDown, kStatus);
  status.strings = {PMString("Draft"), PMString("Proof"), PMString("Final")};
  WidgetSpec hint = Widget(WidgetKind::kStaticText, kHint, "hidden hint");
  hint.visible = kFalse;
  WidgetSpec locked = Widget(WidgetKind::kEditBox, kLocked, "locked");
  locked.enabled = kFalse;
  WidgetSpec fields = Widget(WidgetKind::kPanel, 0x1B55F1);  // nested: found at depth 2
  fields.children = {Widget(WidgetKind::kEditBox, kName), Widget(WidgetKind::kCheckBox, kRemember, "Remember"), status};
  // The list copies each spec, so the hint's visibility and the locked box's enabled state must be
  // set before this line.
  dialog.root.children = {fields, Widget(WidgetKind::kButton, kRefresh, "Refresh"), hint, locked, Buttons()};
  HostWidgets::RegisterViewResource(dialog);

  ViewResource message;
  message.plugInID = kPlugIn;
  message.rsrcID = kMessageRsrc;
  message.title = PMString("0x1aa100kMessageKey");
  message.root = Widget(WidgetKind::kPanel, 0x1B55F2);
  message.root.boss = kTestDialogBoss;
  WidgetSpec text = Widget(WidgetKind::kStaticText, kMessageText);
  text.frame = PMRect(0, 0, 320, 0);
  WidgetSpec ok = Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK");
  message.root.children = {text, ok};
  HostWidgets::RegisterViewResource(message);

  ViewResource labelledFields;
  labelledFields.plugInID = kPlugIn;
  labelledFields.rsrcID = kFieldsRsrc;
  labelledFields.title = PMString("0x1aa100kMessageKey");
  labelledFields.root = Widget(WidgetKind::kPanel, 0x1B55F3);
  labelledFields.root.boss = kTestDialogBoss;
  // Puts a label and a field side by side. The row and the label carry the invalid widget id, so
  // neither can be looked up unless the caller gives the row an id afterwards.
  const auto labelled = [](const char* label, WidgetSpec field) {
    WidgetSpec row = Widget(WidgetKind::kPanel, kInvalidWidgetID);
    row.horizontal = kTrue;
    row.children = {Widget(WidgetKind::kStaticText, kInvalidWidgetID, label), std::move(field)};
    return row;
  };
  // The server's row shows once the dialog knows the server.
  WidgetSpec server = labelled("Server:", Widget(WidgetKind::kStaticText, kAddress));
  // With its own id the whole row can be found and shown, label and address together.
  server.widgetID = kAddressRow;
  server.visible = kFalse;
  // The user name box has no id of its own, so the controller finds no kName here and validation
  // lets the dialog through.
  labelledFields.root.children = {labelled("User name:", Widget(WidgetKind::kEditBox, kInvalidWidgetID)), server,
                                  Buttons()};
  HostWidgets::RegisterViewResource(labelledFields);

  ViewResource tree;
  tree.plugInID = kPlugIn;
  tree.rsrcID = kTreePanelRsrc;
  tree.root = Widget(WidgetKind::kPanel, kTreePanel);
  WidgetSpec treeView = Widget(WidgetKind::kTreeView, kTree);
  treeView.boss = kTestTreeBoss;
  treeView.frame = PMRect(0, 0, 480, 360);
  tree.root.children = {treeView};
  HostWidgets::RegisterViewResource(tree);
}

// Only stores the counts; nodes are made when asked for, so a huge tree costs nothing here. No
// tree view is told of the change.
void SetTreeShape(int32 roots, int32 childrenPerRoot) {
  gRoots = roots;
  gChildren = childrenPerRoot;
}

int64& CellTextCalls() {
  static int64 calls = 0;
  return calls;
}

int64& NthChildCalls() {
  static int64 calls = 0;
  return calls;
}
// Off by default. A node's GetHash answer changes with this switch, so set it before a tree starts
// keeping nodes.
bool& TestNodesHash() {
  static bool hash = false;
  return hash;
}

// The indexes are not checked against the shape, so a test can name a row that does not exist.
NodeID Node(int32 root, int32 child) { return NodeID(new TestNode(root, child)); }

}  // namespace UITest
