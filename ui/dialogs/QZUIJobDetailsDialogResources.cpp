// The job-details dialog's bosses and view resources: the dialog with its
// panel list and switcher, its metadata and links panels, the list's row,
// and the links warning.
#include "ComponentModel.h"
#include "CQZUIJobDetailsDlgData.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IResponder.h"
#include "ITextDataValidation.h"
#include "ITreeNodeIDData.h"
#include "QZJobDetailsConfirmation.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIJobDlgLinksPanel.h"
#include "QZUIResourceBuilders.h"
#include "SelectableDialogs.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::Labelled;
using QZUIResources::OKCancel;
using QZUIResources::Panel;
using QZUIResources::Row;

const bool gQZUIJobDetailsDialogResourcesBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI job details",
      {{kQZUIJobDetailsDialogCreatorBoss,
        "kQZUIJobDetailsDialogCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIJobDetailsDialogServiceImpl},
         {IID_IDIALOGCREATOR, kQZUIJobDetailsDialogCreatorImpl}}},
       {kQZUIJobDlgMetaDataPanelCreatorBoss,
        "kQZUIJobDlgMetaDataPanelCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIJobDlgPanelServiceImpl},
         {IID_IPANELCREATOR, kQZUIJobDlgMetaDataPanelCreatorImpl}}},
       {kQZUIJobDlgLinksPanelCreatorBoss,
        "kQZUIJobDlgLinksPanelCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIJobDlgPanelServiceImpl}, {IID_IPANELCREATOR, kQZUIJobDlgLinksPanelCreatorImpl}}},
       {kQZUIJobDetailsDialogBoss,
        "kQZUIJobDetailsDialogBoss",
        {view, subject, panel, parent, text,
         {IID_IDIALOGCONTROLLER, kQZUIJobDetailsDialogControllerImpl},
         {IID_IOBSERVER, kQZUIJobDetailsDialogObserverImpl},
         {IID_IQZUIJOBDETAILSDLGDATA, kQZUIJobDetailsDlgDataImpl},
         {IID_IQZUIDIALOGAPPLIEDDATA, kBoolDataImpl},
         {IID_IQZUIDIALOGCANCELLEDDATA, kBoolDataImpl}}},
       {kQZUIJobDetailsSwitcherBoss,
        "kQZUIJobDetailsSwitcherBoss",
        {view, subject, parent, {IID_ISELECTABLEDIALOGSWITCHER, kQZUIJobDetailsDialogSwitcherImpl}}},
       {kQZUIJobDetailsPanelListBoss,
        "kQZUIJobDetailsPanelListBoss",
        {view, subject, panel, parent, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
         {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
         {IID_ITREEVIEWHIERARCHYADAPTER, kQZUIJobDetailsDlgTreeViewAdapterImpl},
         {IID_ITREEVIEWWIDGETMGR, kQZUIJobDetailsDlgTreeViewWidgetMgrImpl}}},
       {kQZUIJobDlgMetaDataPanelBoss,
        "kQZUIJobDlgMetaDataPanelBoss",
        {view, subject, panel, parent, text,
         {IID_IDIALOGCONTROLLER, kQZUIJobDlgMetaDataPanelControllerImpl},
         {IID_IOBSERVER, kQZUIJobDlgMetaDataPanelObserverImpl}}},
       {kQZUIJobDlgMetaDataScrollPanelBoss,
        "kQZUIJobDlgMetaDataScrollPanelBoss",
        {{IID_ICONTROLVIEW, kQZUIJobDlgMetaDataScrollPanelCtrlViewImpl}, subject, panel, parent, {IID_IPANORAMA, kQZUIJobDlgMetaDataScrollPanelPanoramaImpl},
         {IID_IOBSERVER, kQZUIJobDlgMetaDataScrollPanelObserverImpl},
         {IID_IEVENTHANDLER, kQZUIJobDlgMetaDataScrollPanelEHImpl}}},
       {kQZUIJobDlgLinksPanelBoss,
        "kQZUIJobDlgLinksPanelBoss",
        {view, subject, panel, parent, text, {IID_IDIALOGCONTROLLER, kQZUIJobDlgLinkPanelControllerImpl},
         {IID_IOBSERVER, kQZUIJobDlgLinkPanelObserverImpl}}},
       {kQZUIJobDlgLinkRowBoss,
        "kQZUIJobDlgLinkRowBoss",
        {view, subject, panel, parent, {IID_IQZUIJOBDLGLINKSNODECONTROLLER, kQZUILinksNodePanelImpl},
         {IID_IOBSERVER, kQZUILinksNodePanelObserverImpl}}},
       // The OK button of the job-details dialog: it says on its tip why it
       // cannot be pressed.
       {kQZUIJobDlgOKButtonBoss,
        "kQZUIJobDlgOKButtonBoss",
        {view, subject, parent, text, {IID_IQZUIBUTTONTOOLTIPTEXT, kStringDataImpl},
         {IID_ITIP, kQZUIButtonToolTipImpl}}},
       // The "Use Front Document" button, with its tip.
       {kQZUIJobDlgAddActiveButtonBoss,
        "kQZUIJobDlgAddActiveButtonBoss",
        {view, subject, parent, text, {IID_ITIP, kQZUIJobDlgAddActiveButtonTipImpl}}},
       // The job name box: its validator keeps OK in step with the name.
       {kQZUIJobDlgNameEditBoxBoss,
        "kQZUIJobDlgNameEditBoxBoss",
        {view, subject, parent, text, {IID_ITEXTMEASURE, kTextMeasureImpl},
         {IID_ITEXTDATAVALIDATION, kQZUIJobDlgNameEditBoxValidatorImpl}}},
       // The job dialogs' common controller, by itself.
       {kQZUIGenericJobDialogBoss,
        "kQZUIGenericJobDialogBoss",
        {view, subject, panel, parent, {IID_IDIALOGCONTROLLER, kQZUIGenericJobDialogControllerImpl}}}});
  return true;
}();

void QZUIJobDetailsDialogResourcesDeclare(int32 rsrcID, WidgetSpec root, const char* title = "",
                                          WidgetID defaultButton = kOKButtonWidgetID) {
  ViewResource resource;
  resource.defaultButton = defaultButton;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.title = PMString(title);
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

WidgetSpec WithBoss(WidgetSpec spec, ClassID boss) {
  spec.boss = boss;
  return spec;
}

// The working file's chooser: pick a file, or take the front document.
WidgetSpec QZUIJobDetailsDialogResourcesChooser() {
  WidgetSpec chooser =
      Row({Widget(WidgetKind::kButton, kQZUIJobDlgChooseWorkingFileWidgetID, "0x1aa100kQZUIChooseFileKey"),
           WithBoss(Widget(WidgetKind::kButton, kQZUIJobDlgAddActiveDocWidgetID, "0x1aa100kQZUIJobDlgAddActiveDocKey"),
                    kQZUIJobDlgAddActiveButtonBoss)});
  chooser.widgetID = kQZUIJobDlgWorkingFileChooserWidgetID;
  return chooser;
}

// The target media: one check-box row per media type.
WidgetSpec MediaTypeList() {
  WidgetSpec list = Widget(WidgetKind::kListBox, kQZUIJobDlgMediaTypeListWidgetID);
  list.frame = PMRect(0, 0, 240, 80);
  return list;
}

const bool gQZUIJobDetailsDialogResourcesResources = [] {
  WidgetSpec list = WithBoss(Widget(WidgetKind::kTreeView, kSelectableDialogListWidgetID), kQZUIJobDetailsPanelListBoss);
  list.frame = PMRect(0, 0, 140, 320);
  WidgetSpec switcher = WithBoss(Widget(WidgetKind::kPanel, kQZUIJobDetailsSwitcherWidgetID), kQZUIJobDetailsSwitcherBoss);
  WidgetSpec dialog = WithBoss(Widget(WidgetKind::kPanel, kQZUIJobDetailsDialogRsrcID), kQZUIJobDetailsDialogBoss);
  dialog.children = {Row({list, Panel(kInvalidWidgetID, {Widget(WidgetKind::kStaticText, kSelectableDialogTitleWidgetID),
                                                          switcher,
                                                          Widget(WidgetKind::kPanel, kSelectableDialogGroupWidgetID)})}),
                     Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                          WithBoss(Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIOKButtonKey"),
                                   kQZUIJobDlgOKButtonBoss)})};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDetailsDialogRsrcID, dialog, "0x1aa100kQZUIJobDetailsDialogTitleKey");
  // A row of the panel list: the panel's name.
  WidgetSpec row = WithBoss(Widget(WidgetKind::kPanel, kInvalidWidgetID), kTreeNodeWidgetBoss);
  row.frame = PMRect(0, 0, 140, 20);
  // The name has the row's frame: a row is drawn part by part where its
  // parts lie, and a name of no size would show an empty row.
  WidgetSpec name = Widget(WidgetKind::kStaticText, kQZUIJobDetailsListRowNameWidgetID);
  name.frame = PMRect(4, 0, 140, 20);
  row.children = {name};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDetailsListRowRsrcID, row);

  WidgetSpec meta = WithBoss(Widget(WidgetKind::kPanel, kQZUIJobDlgMetaDataPanelWidgetID,
                                    "0x1aa100kQZUIJobDlgMetaDataPanelNameKey"),
                             kQZUIJobDlgMetaDataPanelBoss);
  WidgetSpec content = Widget(WidgetKind::kPanel, kQZUIJobDlgMetaDataContentWidgetID);
  content.children = {
      Labelled("0x1aa100kQZUIJobDlgNameLabelKey",
               WithBoss(Widget(WidgetKind::kEditBox, kQZUIJobDlgJobNameWidgetID), kQZUIJobDlgNameEditBoxBoss)),
      Labelled("0x1aa100kQZUIJobDlgProfileLabelKey", Widget(WidgetKind::kDropDown, kQZUIJobDlgProfileWidgetID)),
      Labelled("0x1aa100kQZUIJobDlgStatusLabelKey", Widget(WidgetKind::kDropDown, kQZUIJobDlgStatusWidgetID)),
      Labelled("0x1aa100kQZUIJobDlgAssigneeLabelKey", Widget(WidgetKind::kDropDown, kQZUIJobDlgAssigneeWidgetID)),
      Widget(WidgetKind::kCheckBox, kQZUIJobDlgNotifyAssigneeWidgetID, "0x1aa100kQZUIJobDlgNotifyAssigneeKey"),
      // The working file's name stays in view where its chooser goes (a job
      // whose file goes back by check-in, a profile whose jobs take none):
      // the chooser is the buttons beside it.
      Row({Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIJobDlgWorkingFileLabelKey"),
           Widget(WidgetKind::kStaticText, kQZUIJobDlgWorkingFileTextWidgetID),
           QZUIJobDetailsDialogResourcesChooser()}),
      Panel(kQZUIJobDlgCheckOutGroupWidgetID,
            {Widget(WidgetKind::kCheckBox, kQZUIJobDlgCheckOutWidgetID, "0x1aa100kQZUIJobDlgCheckOutKey")}),
      Labelled("0x1aa100kQZUIJobDlgMediaTypesLabelKey", MediaTypeList()),
      Labelled("0x1aa100kQZUIJobDlgNoteLabelKey", Widget(WidgetKind::kEditBox, kQZUIJobDlgNoteWidgetID)),
      Panel(kQZUIJobDlgCMDSectionWidgetID, {Panel(kQZUIJobDlgCMDFieldsWidgetID, {})}),
  };
  // The content scrolls when a profile has many fields.
  WidgetSpec scroll = WithBoss(Widget(WidgetKind::kScrollPanel, kQZUIJobDlgMetaDataScrollPanelWidgetID),
                               kQZUIJobDlgMetaDataScrollPanelBoss);
  scroll.frame = PMRect(0, 0, 400, kQZUIJobDlgMetaDataScrollPanelHeight);
  scroll.children = {content};
  WidgetSpec bar = Widget(WidgetKind::kScrollBar, kQZUIJobDlgScrollBarWidgetID);
  // Beside the panel, not over it: the row places its children by their
  // frames.
  bar.frame = PMRect(400, 0, 414, kQZUIJobDlgMetaDataScrollPanelHeight);
  meta.children = {Row({scroll, bar})};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDlgMetaDataPanelRsrcID, meta);

  WidgetSpec links = WithBoss(Widget(WidgetKind::kPanel, kQZUIJobDlgLinksPanelWidgetID,
                                     "0x1aa100kQZUIJobDlgLinksPanelNameKey"),
                              kQZUIJobDlgLinksPanelBoss);
  WidgetSpec choice = Widget(WidgetKind::kRadioCluster, kInvalidWidgetID);
  choice.horizontal = kTrue;
  choice.children = {Widget(WidgetKind::kRadioButton, kQZUIJobDlgLinksAddNowWidgetID, "0x1aa100kQZUIJobDlgAddNowKey"),
                     Widget(WidgetKind::kRadioButton, kQZUIJobDlgLinksAskLaterWidgetID, "0x1aa100kQZUIJobDlgAskLaterKey")};
  // The links panel takes the metadata panel's room, no more and no less:
  // the dialog keeps its size (and its buttons their places) as the pages
  // switch, and its parts are placed from the top, not spread over the
  // room.
  constexpr double kLinksWidth = 414;
  links.frame = PMRect(0, 0, kLinksWidth, kQZUIJobDlgMetaDataScrollPanelHeight);
  WidgetSpec text = Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIJobDlgLinksPanelTextKey");
  text.frame = PMRect(0, 0, kLinksWidth, 20);
  choice.frame = PMRect(0, 24, kLinksWidth, 46);
  WidgetSpec allRow = Row({Widget(WidgetKind::kCheckBox, kQZUIJobDlgLinksCreateForAllWidgetID, "0x1aa100kQZUIJobDlgCreateAllKey"),
                           Widget(WidgetKind::kDropDown, kQZUIJobDlgLinksProfileForAllWidgetID),
                           Widget(WidgetKind::kCheckBox, kQZUIJobDlgLinksCheckOutForAllWidgetID,
                                  "0x1aa100kQZUIJobDlgCheckOutAllKey")});
  allRow.frame = PMRect(0, 0, kLinksWidth, 24);
  WidgetSpec linkList = Widget(WidgetKind::kListBox, kQZUIJobDlgLinksListWidgetID);
  linkList.frame = PMRect(0, 30, kLinksWidth, kQZUIJobDlgMetaDataScrollPanelHeight - 52);
  WidgetSpec group = Panel(kQZUIJobDlgLinksListGroupWidgetID, {allRow, linkList});
  group.frame = PMRect(0, 52, kLinksWidth, kQZUIJobDlgMetaDataScrollPanelHeight);
  links.children = {text, choice, group};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDlgLinksPanelRsrcID, links);
  // One link: make a job of it, its name, the job's profile, check it out.
  WidgetSpec linkRow = WithBoss(Widget(WidgetKind::kPanel, kInvalidWidgetID), kQZUIJobDlgLinkRowBoss);
  linkRow.horizontal = kTrue;
  linkRow.children = {Widget(WidgetKind::kCheckBox, kQZUIJobDlgLinkCreateJobWidgetID),
                      Widget(WidgetKind::kStaticText, kQZUIJobDlgLinkNameWidgetID),
                      Widget(WidgetKind::kDropDown, kQZUIJobDlgLinkProfileWidgetID),
                      Widget(WidgetKind::kCheckBox, kQZUIJobDlgLinkCheckOutWidgetID, "0x1aa100kQZUIJobDlgCheckOutLinkKey")};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDlgLinkRowRsrcID, linkRow);
  HostSelectableDialogs::RegisterOrderedPanels(kQZUIPluginID, kQZUIJobDetailsPanelOrderRsrcID,
                                               {kQZUIJobDlgMetaDataPanelCreatorBoss, kQZUIJobDlgLinksPanelCreatorBoss});

  // The links warning: go to the links panel (the default: the person
  // looks before going on), or continue without link jobs.
  WidgetSpec warning = WithBoss(Widget(WidgetKind::kPanel, kQZUIJobDlgLinksWarningRsrcID), kQZUICustomMessageDialogBoss);
  warning.children = {
      Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
      Widget(WidgetKind::kCheckBox, kQZUILinkWarningCheckBoxWidgetID, "0x1aa100kQZUIDoNotShowAgainKey"),
      Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
           Widget(WidgetKind::kButton, kQZUIJobDlgLinksWarningShowLinksWidgetID, "0x1aa100kQZUIJobDlgShowLinksKey"),
           Widget(WidgetKind::kButton, kQZUIJobDlgLinksWarningContinueWidgetID, "0x1aa100kQZUIJobDlgContinueKey")})};
  QZUIJobDetailsDialogResourcesDeclare(kQZUIJobDlgLinksWarningRsrcID, warning, "0x1aa100kQZUIWarningStringKey",
                                       kQZUIJobDlgLinksWarningShowLinksWidgetID);
  return true;
}();
}  // namespace
