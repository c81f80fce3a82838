// The host's Links panel (HostLinksPanel.h).
#include "HostLinksPanel.h"

#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "URI.h"

PMString LinksTreeUIDNodeID::GetDescription() const { return PMString("link ") += PMString(std::to_string(uid_.Get())); }

namespace {

constexpr int32 kLinksPanelRsrc = 0x20600;

UIDRef LinksPanelFrontDoc() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetFrontDoc() : kInvalidUIDRef;
}

// Reads the front document's links afresh on each call, in the link manager's order, which becomes
// the row order. Without a link manager the loop never starts and the list is empty.
std::vector<UID> FrontLinks() {
  std::vector<UID> uids;
  const UIDRef front = LinksPanelFrontDoc();
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(front);
  for (int32 i = 0; links && i < links->GetLinkCount(); ++i) uids.push_back(links->GetNthLinkUID(i));
  return uids;
}

// Gives kInvalidUID for a node of another type as well as for the root, so the adapter treats both
// alike.
UID UIDOf(const NodeID& node) {
  const auto* row = NodeIDCast<LinksTreeUIDNodeID>(node);
  return row ? row->GetUID() : kInvalidUID;
}

// A tree two levels deep: the root is the node holding kInvalidUID, and each link of the front
// document is a leaf right below it. No rows are kept here, so an index holds only while the
// document's links stay as they are.
class LinksAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID GetRootNode() const override { return LinksTreeUIDNodeID::Create(kInvalidUID); }
  NodeID GetParentNode(const NodeID& node) const override {
    return UIDOf(node) == kInvalidUID ? NodeID() : GetRootNode();
  }
  int32 GetNumChildren(const NodeID& node) const override {
    return UIDOf(node) == kInvalidUID ? static_cast<int32>(FrontLinks().size()) : 0;
  }
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    const std::vector<UID> links = FrontLinks();
    // Only the root has children. With three links, nth 0 to 2 give a node, while 3 or -1 gives an
    // empty NodeID.
    if (UIDOf(node) != kInvalidUID || nth < 0 || nth >= static_cast<int32>(links.size())) return NodeID();
    return LinksTreeUIDNodeID::Create(links[static_cast<size_t>(nth)]);
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    const std::vector<UID> links = FrontLinks();
    // The parent test sits in the loop condition, so a parent that is itself a link ends the
    // search at once with -1, the same answer as for a child not in the list.
    for (size_t i = 0; UIDOf(parent) == kInvalidUID && i < links.size(); ++i)
      if (links[i] == UIDOf(child)) return static_cast<int32>(i);
    return -1;
  }
  NodeID GetGenericNodeID() const override { return LinksTreeUIDNodeID::Create(kInvalidUID); }
};
CREATE_PMINTERFACE(LinksAdapter, kLinksTreeAdapterImpl)

class LinksWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetColumnCount() const override { return 1; }
  PMString GetColumnTitle(int32) const override { return PMString("Name"); }
  PMString GetCellText(const NodeID& node, int32) const override {
    const UIDRef front = LinksPanelFrontDoc();
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(front.GetDataBase(), UIDOf(node)));
    if (!front.GetDataBase() || !link) return PMString();
    // The file's name as a person wrote it: the address's path is
    // percent-encoded ("harbour%20story.txt").
    const URI resource = link->GetResourceURI();
    const std::string path = resource.GetPath().empty() ? resource.GetURI() : resource.GetPath();
    // Keeps what follows the last slash: "/stories/harbour.txt" gives "harbour.txt", and a path
    // without a slash stays whole.
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // This is the same stored state that Refresh compares, so a change of suffix is noticed there.
    // States not listed add nothing to the name.
    switch (link->GetStoredState()) {
      case ILink::kMissing: name += "  (missing)"; break;
      case ILink::kOutOfDate: name += "  (modified)"; break;
      case ILink::kEmbedded: name += "  (embedded)"; break;
      default: break;
    }
    PMString text(name);
    // A file name is data and must not be looked up as a translatable string.
    text.SetTranslatable(kFalse);
    return text;
  }
};
CREATE_PMINTERFACE(LinksWidgetMgr, kLinksTreeWidgetMgrImpl)

const bool gLinksPanelBosses = [] {
  // Runs during static initialisation. The boss joins the tree view's general implementations with
  // the adapter and widget manager above, which supply its rows and their text.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kLinksTreeViewBoss,
                "kLinksTreeViewBoss",
                {{IID_ICONTROLVIEW, kControlViewImpl},
                 {IID_ISUBJECT, kSubjectImpl},
                 {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
                 {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
                 {IID_ITREEVIEWHIERARCHYADAPTER, kLinksTreeAdapterImpl},
                 {PMIID(ITreeViewWidgetMgr::kDefaultIID), kLinksTreeWidgetMgrImpl}}}});
  return true;
}();

// What the panel shows now, to list again only on a change.
struct Shown {
  // Kept only to compare addresses; it is not followed and owns nothing.
  const IDataBase* db = nullptr;
  std::vector<UID> links;
  // One entry per link, at the same index as in links; -1 stands for a link whose ILink could not
  // be had.
  std::vector<int32> states;
  bool installed = false;
};
Shown& LinksPanelState() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static auto* shown = new Shown;
  return *shown;
}

IControlView* Tree() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  IControlView* panel = panels ? panels->GetPanelFromWidgetID(kLinksPanelWidgetID) : nullptr;
  InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
  return data ? data->FindWidget(kLinksTreeWidgetID) : nullptr;
}

}  // namespace

namespace HostLinksPanel {

void Install() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || panels->IsPanelRegistered(kLinksPanelWidgetID)) return;
  ViewResource resource;
  resource.plugInID = 0;
  resource.rsrcID = kLinksPanelRsrc;
  resource.title = PMString("Links");
  resource.root = HostWidgets::Widget(WidgetKind::kPanel, kLinksPanelWidgetID);
  // The list fills the panel, as large as its dock makes it: it has no
  // frame of its own, the panel has the size it opens at.
  resource.root.frame = PMRect(0, 0, 240, 300);
  WidgetSpec tree = HostWidgets::Widget(WidgetKind::kTreeView, kLinksTreeWidgetID);
  // This boss carries the adapter and widget manager registered above; it has to be set before
  // push_back copies the spec.
  tree.boss = kLinksTreeViewBoss;
  resource.root.children.push_back(tree);
  // The view is created next by plug-in ID 0 and kLinksPanelRsrc, the pair set above, so the
  // resource has to be registered first.
  HostWidgets::RegisterViewResource(resource);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(0, kLinksPanelRsrc));
  if (!panel) return;
  panels->RegisterPanel(panel.get());
  PMString title("Links");
  title.SetTranslatable(kFalse);
  panels->SetPaletteLabel(kLinksPanelWidgetID, IPanelMgr::kPaletteTitle, title);
  // Forgets what an earlier tree showed; otherwise Refresh could find the same links and leave the
  // new tree unlisted.
  LinksPanelState() = Shown();
  LinksPanelState().installed = true;
}

void Refresh() {
  IControlView* tree = Tree();
  if (!tree) return;
  const UIDRef front = LinksPanelFrontDoc();
  std::vector<int32> states;
  const std::vector<UID> links = FrontLinks();
  for (UID uid : links) {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(front.GetDataBase(), uid));
    states.push_back(link ? link->GetStoredState() : -1);
  }
  Shown& shown = LinksPanelState();
  // All three must match to skip the work. A link whose file goes missing changes only its state,
  // yet its row needs the new suffix.
  if (shown.db == front.GetDataBase() && shown.links == links && shown.states == states) return;
  // Recorded before ClearTree, so a Refresh reached from inside that call would find nothing
  // changed and return.
  shown.db = front.GetDataBase();
  shown.links = links;
  shown.states = states;
  if (InterfacePtr<ITreeViewMgr> mgr = InterfacePtr<ITreeViewMgr>(tree, IID_ITREEVIEWMGR)) mgr->ClearTree(kTrue);
}

}  // namespace HostLinksPanel

namespace HostRuntime {
// Clears only the record of what was listed; the panel stays registered, and the next Refresh that
// finds a document lists it again.
void ResetLinksPanel() { LinksPanelState() = Shown(); }
}  // namespace HostRuntime
