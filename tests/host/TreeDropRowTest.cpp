// The row a drag is over in a text-cell tree: told per tree, forgotten when
// the drag leaves every row.
#include <gtest/gtest.h>

#include "HostLinksPanel.h"
#include "HostTreeDropRow.h"
#include "HostWidgets.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace tree_drop_row_test {

TEST(TreeDropRowTest, TheRowIsTheOneToldForThatTreeOnly) {
  InterfacePtr<IControlView> tree(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kTreeView, 1)));
  InterfacePtr<IControlView> other(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kTreeView, 2)));
  ASSERT_TRUE(tree && other);
  HostTreeDropRow::Set(tree.get(), LinksTreeUIDNodeID::Create(UID(7)));
  const NodeID row = HostTreeDropRow::Get(tree.get());
  ASSERT_TRUE(row.IsValid());
  EXPECT_EQ(static_cast<const LinksTreeUIDNodeID*>(row.Get())->GetUID(), UID(7));
  EXPECT_FALSE(HostTreeDropRow::Get(other.get()).IsValid()) << "another tree's drag is over none of its rows";
  HostTreeDropRow::Set(tree.get(), NodeID());
  EXPECT_FALSE(HostTreeDropRow::Get(tree.get()).IsValid()) << "the drag left the rows";
  HostTreeDropRow::Set(tree.get(), LinksTreeUIDNodeID::Create(UID(8)));
  HostTreeDropRow::Clear();
  EXPECT_FALSE(HostTreeDropRow::Get(tree.get()).IsValid());
}

}  // namespace tree_drop_row_test
