#pragma once
// The host's Links panel: a palette (kLinksPanelWidgetID) whose tree view
// (kLinksTreeWidgetID) lists the front document's links, one row a link in
// the order the links were made, named by the resource's file name and its
// state. A row's node is a LinksTreeUIDNodeID of type kLinksTreeUIDNodeType
// holding the link's UID (this host keeps no link resource apart from its
// link); the root's node has UID 0. Plug-ins find the tree through the
// panel manager, and may make its rows drop targets.
#include "HostIDs.h"
#include "NodeID.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

constexpr WidgetID kLinksPanelWidgetID = 0x20600;
constexpr WidgetID kLinksTreeWidgetID = 0x20603;
constexpr int32 kLinksTreeUIDNodeType = 0x20601;
constexpr ClassID kLinksTreeViewBoss{0x0D50};

class LinksTreeUIDNodeID : public NodeIDClass {
 public:
  explicit LinksTreeUIDNodeID(UID uid) : uid_(uid) {}
  static NodeID Create(UID uid) { return NodeID(new LinksTreeUIDNodeID(uid)); }
  UID GetUID() const { return uid_; }
  int32 GetNodeType() const override { return kLinksTreeUIDNodeType; }
  int32 Compare(const NodeIDClass* other) const override {
    const UID o = static_cast<const LinksTreeUIDNodeID*>(other)->uid_;
    return uid_ == o ? 0 : (uid_ < o ? -1 : 1);
  }
  NodeIDClass* Clone() const override { return new LinksTreeUIDNodeID(uid_); }
  PMString GetDescription() const override;

 private:
  UID uid_;
};

namespace HostLinksPanel {
// Registers the panel with the panel manager (hidden, titled "Links"),
// once per session.
void Install();
// Lists the front document's links again when they or the front document
// changed since the last time.
void Refresh();
}  // namespace HostLinksPanel
