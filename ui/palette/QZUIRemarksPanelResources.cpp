// The remarks panel: its bosses (the panel with its observer, the reply
// panel that scrolls the replies) and its view resources (the panel, and the
// node that shows one reply).
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IInterfaceFonts.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIRemarksIDs.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::Panel;
using QZUIResources::Row;

const bool gQZUIRemarksPanelResourcesBosses = [] {
  // Each panel's own view: the remarks panel keeps its size limits when a
  // person resizes it; the reply panel is the host's panel view.
  const BossInterfaceEntry panelView{IID_ICONTROLVIEW, kQZUIRemarksPanelControlViewImpl};
  const BossInterfaceEntry replyView{IID_ICONTROLVIEW, kQZUIRemarksReplyPanelCtrlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI remarks panel",
      {{kQZUIRemarksPanelBoss,
        "kQZUIRemarksPanelBoss",
        {panelView, subject, panel, parent, text, {IID_IOBSERVER, kQZUIRemarksPaletteObserverImpl}}},
       {kQZUIRemarksReplyPanelBoss,
        "kQZUIRemarksReplyPanelBoss",
        {replyView, subject, panel, parent, {IID_IPANORAMA, kRemarksReplyPanelPanoramaImpl},
         {IID_IOBSERVER, kRemarksReplyPanelObserverImpl}}}});
  return true;
}();

WidgetSpec QZUIRemarksPanelResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

// A section's heading, in the bold face of the interface.
WidgetSpec QZUIRemarksPanelResourcesHeading(WidgetID id, const char* key) {
  WidgetSpec heading = Widget(WidgetKind::kStaticText, id, key);
  heading.fontID = IInterfaceFonts::kBoldDialogFont;
  return heading;
}

WidgetSpec QZUIRemarksPanelResourcesButton(WidgetID id, const char* key) { return Widget(WidgetKind::kButton, id, key); }

WidgetSpec RemarksPanel() {
  WidgetSpec root = Widget(WidgetKind::kPanel, kQZUIRemarksPanelWidget);
  root.boss = kQZUIRemarksPanelBoss;
  // Its view's smallest size: the panel opens within its own limits.
  root.frame = PMRect(0, 0, 345, 520);
  // The remark in a frame of its own: headed by where it stands in the
  // list, then its author and date, its text and its status.
  WidgetSpec remark = Widget(WidgetKind::kGroupBox, kInvalidWidgetID, "0x1aa100kQZUIRemarkGroupKey");
  remark.children.push_back(QZUIRemarksPanelResourcesHeading(kQZUIRemarkPositionWidgetID, ""));
  remark.children.push_back(Row({Widget(WidgetKind::kStaticText, kQZUIRemarkAuthorWidgetID),
                                 Widget(WidgetKind::kStaticText, kQZUIRemarkDateWidgetID)}));
  remark.children.push_back(QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kMultiLineEdit, kQZUIRemarkTextWidgetID), 0, 0, 300, 60));
  remark.children.back().enabled = kFalse;
  WidgetSpec status = Widget(WidgetKind::kDropDown, kQZUIRemarkStatusWidgetID);
  status.strings = {PMString("0x1aa100kQZUIRemarkStatusOpenKey"), PMString("0x1aa100kQZUIRemarkStatusAcceptedKey"),
                    PMString("0x1aa100kQZUIRemarkStatusRejectedKey"), PMString("0x1aa100kQZUIRemarkStatusDoneKey")};
  remark.children.push_back(
      Row({Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIRemarkStatusLabelKey"), status}));
  root.children.push_back(remark);
  // The replies of the shown remark in a frame titled by them, in a panel
  // that scrolls them by the scroll bar at its right, where a person looks
  // for it; what a person writes (a reply, a new remark's text) under them.
  WidgetSpec thread = Widget(WidgetKind::kGroupBox, kInvalidWidgetID, "0x1aa100kQZUIRemarkRepliesKey");
  WidgetSpec replies = QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kScrollPanel, kQZUIRemarkReplyPanelWidgetID), 0, 0, 280, 120);
  replies.boss = kQZUIRemarksReplyPanelBoss;
  replies.children.push_back(QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUIRemarkReplyListWidgetID), 0, 0, 280, 0));
  // The replies are the part of the panel that grows: they and their
  // scroll bar take the height the panel gains, the other parts keep the
  // height their content needs; the bar keeps to the frame's right edge.
  replies.binding = kBindAll;
  WidgetSpec bar = QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kScrollBar, kQZUIRemarkReplyScrollBarWidgetID), 282, 0, 298, 120);
  bar.binding = kBindTop | kBindBottom | kBindRight;
  thread.children.push_back(Row({replies, bar}));
  root.children.push_back(thread);
  root.children.push_back(QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kMultiLineEdit, kQZUIRemarkEntryWidgetID), 0, 0, 300, 60));
  WidgetSpec sendReply = QZUIRemarksPanelResourcesButton(kQZUIRemarkSendReplyButtonWidgetID, "0x1aa100kQZUIRemarkSendReplyKey");
  sendReply.visible = kFalse;
  WidgetSpec cancelReply = QZUIRemarksPanelResourcesButton(kQZUIRemarkCancelReplyButtonWidgetID, "0x1aa100kQZUIRemarkCancelReplyKey");
  cancelReply.visible = kFalse;
  root.children.push_back(Row({QZUIRemarksPanelResourcesButton(kQZUIRemarkReplyButtonWidgetID, "0x1aa100kQZUIRemarkReplyKey"),
                               QZUIRemarksPanelResourcesButton(kQZUIRemarkCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"), cancelReply,
                               QZUIRemarksPanelResourcesButton(kQZUIRemarkSaveButtonWidgetID, "0x1aa100kQZUIRemarkSaveKey"), sendReply}));
  root.children.push_back(Row({QZUIRemarksPanelResourcesButton(kQZUIRemarkPreviousButtonWidgetID, "0x1aa100kQZUIRemarkPreviousKey"),
                               QZUIRemarksPanelResourcesButton(kQZUIRemarkNextButtonWidgetID, "0x1aa100kQZUIRemarkNextKey"),
                               QZUIRemarksPanelResourcesButton(kQZUIRemarkDeleteButtonWidgetID, "0x1aa100kQZUIRemarkDeleteKey")}));
  return root;
}

WidgetSpec ReplyNode() {
  WidgetSpec node = QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, 280, 50);
  node.children.push_back(Row({Widget(WidgetKind::kStaticText, kQZUIReplyAuthorWidgetID),
                               Widget(WidgetKind::kStaticText, kQZUIReplyDateWidgetID)}));
  WidgetSpec text = QZUIRemarksPanelResourcesAt(Widget(WidgetKind::kMultiLineEdit, kQZUIReplyTextWidgetID), 0, 0, 280, 14);
  text.enabled = kFalse;
  node.children.push_back(text);
  return node;
}

void QZUIRemarksPanelResourcesDeclare(int32 rsrcID, const char* title, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.title = PMString(title);
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

const bool gQZUIRemarksPanelResourcesDeclared = [] {
  QZUIRemarksPanelResourcesDeclare(kQZUIRemarksPanelRsrcID, "0x1aa100kRemarksPanelTitleKey", RemarksPanel());
  QZUIRemarksPanelResourcesDeclare(kQZUIRemarkReplyNodeRsrcID, "0x1aa100kRemarksPanelTitleKey", ReplyNode());
  return true;
}();
}  // namespace
