// Drops on the Qt layout view as a person makes them: files from the desktop
// let go over the view go into the place gun, the first placed where they
// were let go; a drag that carries no files and no host drag is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>

#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPlaceGun.h"
#include "QtBackend.h"
#include "QtLayoutView.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_layout_drop_test {

class QtLayoutDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostUIQt::EnsureApplication();
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    doc_ = docs->NewDoc("Drops.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    page_ = UIDRef(doc_.GetDataBase(), pages->GetNthPageUID(0));
    for (const char* name : {"one.png", "two.png"}) {
      qztest::WriteFile(files_ / name, "not really an image");
      urls_.push_back(QUrl::fromLocalFile(QString::fromStdString((files_ / name).string())));
    }
  }
  void TearDown() override {
    HostDragDrop::CancelDrag();
    HostUIUser::Reset();
  }
  // Drags the mime data over the view at the pasteboard point and lets go:
  // whether the view took the drop.
  bool DropAt(HostUIQt::LayoutView& view, QMimeData& mime, const PMPoint& pasteboard) {
    const PMPoint at = HostLayoutView::PasteboardToView(doc_, pasteboard);
    const QPointF where(at.X().GetValue(), at.Y().GetValue());
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    return drop.isAccepted();
  }

  ScopedHostSession session_;
  qztest::TempDir files_;
  QList<QUrl> urls_;
  UIDRef doc_, page_;
};

TEST_F(QtLayoutDropTest, DesktopFilesLetGoOverTheViewArePlacedThereAndTheRestWaitInThePlaceGun) {
  HostUIQt::LayoutView view(doc_);
  view.resize(700, 560);
  QMimeData mime;
  mime.setUrls(urls_);
  const PMPoint at(200, 300);
  ASSERT_TRUE(DropAt(view, mime, at));
  const UIDList frames = HostLayout::GetFramesOnPage(page_);
  ASSERT_EQ(frames.Length(), 1);
  const PMRect placed = HostLayoutView::GetPasteboardBounds(frames.GetRef(0));
  EXPECT_NEAR(placed.Left().GetValue(), at.X().GetValue(), 1.0) << "placed where it was let go";
  EXPECT_NEAR(placed.Top().GetValue(), at.Y().GetValue(), 1.0);
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  EXPECT_EQ(gun->GetItemCount(), 1);
  EXPECT_FALSE(HostDragDrop::IsDragging()) << "the drag ended with the drop";
}

TEST_F(QtLayoutDropTest, ADragOfNoFilesIsRefusedAndStartsNoHostDrag) {
  HostUIQt::LayoutView view(doc_);
  view.resize(700, 560);
  QMimeData mime;
  mime.setText("just words");
  EXPECT_FALSE(DropAt(view, mime, PMPoint(200, 300)));
  EXPECT_FALSE(HostDragDrop::IsDragging());
  EXPECT_EQ(HostLayout::GetFramesOnPage(page_).Length(), 0);
}

}  // namespace qt_layout_drop_test
