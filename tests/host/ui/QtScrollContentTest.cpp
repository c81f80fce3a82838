// A scroll panel's content that the model gives no size of its own (its
// rows lay it out) grows under Qt as rows are added to it, so rows added
// after the dialog opened lie inside it and can be scrolled to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"

namespace qt_scroll_content_test {

using HostWidgets::Widget;

constexpr PluginID kScrollContentPlugIn = 0x7E0A10;
constexpr int32 kScrollContentRsrc = 9310;
constexpr ClassID kScrollContentDialogBoss{0x7E0A11};
constexpr WidgetID kScrollContentScroller = 0x1B5A11;
constexpr WidgetID kScrollContentRows = 0x1B5A12;
constexpr WidgetID kScrollContentLastRow = 0x1B5A1F;

const bool gBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "QtScrollContentTest",
      {{kScrollContentDialogBoss,
        "kScrollContentDialogBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl}}}});
  return true;
}();

QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

TEST(QtScrollContentTest, RowsAddedToAScrollPanelsUnsizedContentLieInsideIt) {
  ScopedHostSession session;
  HostUIUser::Reset();
  ViewResource dialog;
  dialog.plugInID = kScrollContentPlugIn;
  dialog.rsrcID = kScrollContentRsrc;
  dialog.title = PMString::Verbatim("Scrolled rows");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5A10);
  dialog.root.boss = kScrollContentDialogBoss;
  WidgetSpec scroller = Widget(WidgetKind::kScrollPanel, kScrollContentScroller);
  scroller.frame = PMRect(0, 0, 200, 100);
  WidgetSpec rows = Widget(WidgetKind::kPanel, kScrollContentRows);
  rows.children = {Widget(WidgetKind::kStaticText, 0x1B5A13, "first row")};
  scroller.children = {rows};
  dialog.root.children = {scroller, Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(dialog);

  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> shown(mgr->CreateNewDialog(RsrcSpec{0, kScrollContentPlugIn, 0x56494557, kScrollContentRsrc}));
  ASSERT_TRUE(shown);
  bool ran = false;
  HostUIUser::QueueTurn({kScrollContentRsrc,
                         [&] {
                           ran = true;
                           InterfacePtr<IPanelControlData> root(shown->GetDialogPanel(), IID_IPANELCONTROLDATA);
                           InterfacePtr<IPanelControlData> content(root->FindWidget(kScrollContentRows),
                                                                   IID_IPANELCONTROLDATA);
                           ASSERT_TRUE(content);
                           for (WidgetID id = 0x1B5A14; id <= kScrollContentLastRow; ++id) {
                             InterfacePtr<IControlView> row(
                                 HostWidgets::CreateWidget(Widget(WidgetKind::kStaticText, id, "a row added later")));
                             content->AddWidget(row.get());
                           }
                           HostUI::GetBackend()->ProcessEvents();
                           QWidget* holder = ShownWidget(kScrollContentRows);
                           QWidget* last = ShownWidget(kScrollContentLastRow);
                           ASSERT_TRUE(holder && last);
                           EXPECT_TRUE(holder->rect().contains(last->geometry()))
                               << "content " << holder->height() << " px tall, last row at "
                               << last->geometry().bottom();
                         },
                         kCancelButtonWidgetID});
  shown->Open();
  EXPECT_TRUE(ran);
  HostUIUser::Reset();
}

}  // namespace qt_scroll_content_test
