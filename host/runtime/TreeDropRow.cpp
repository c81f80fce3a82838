// The row a drag is over in a text-cell tree view (HostTreeDropRow.h).
#include "HostTreeDropRow.h"

namespace {
struct DropRow {
  const IControlView* tree = nullptr;
  NodeID node;
};
DropRow& Row() {
  static auto* row = new DropRow;
  return *row;
}
}  // namespace

namespace HostTreeDropRow {
void Set(const IControlView* tree, const NodeID& node) {
  Row().tree = node.IsValid() ? tree : nullptr;
  Row().node = node;
}
NodeID Get(const IControlView* tree) { return tree && Row().tree == tree ? Row().node : NodeID(); }
void Clear() { Row() = DropRow(); }
}  // namespace HostTreeDropRow
