#pragma once
// The row a drag is over in a tree view whose rows are text cells (the
// Links panel's): such a tree is itself the drop target, and reads here which
// of its rows the drag is over. The UI back end sets it as the drag moves
// over the tree; a test or script sets it before it drags onto the tree.
#include "IControlView.h"
#include "NodeID.h"

namespace HostTreeDropRow {
// `node` of `tree` is under the drag from now on (an empty node: none).
void Set(const IControlView* tree, const NodeID& node);
// The row of `tree` under the drag; an empty node when the drag is over
// none of its rows (or over another tree).
NodeID Get(const IControlView* tree);
void Clear();
}  // namespace HostTreeDropRow
