// The view resource of the plug-in's panel in the host's preferences dialog:
// the client preferences, the groups shown only in the layout program or
// only in the text editor, the fields that need a session, and the panel's
// three buttons.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIPrefPanelValues.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

WidgetSpec Radios(std::vector<WidgetSpec> buttons) {
  WidgetSpec cluster = Widget(WidgetKind::kRadioCluster, kInvalidWidgetID);
  cluster.children = std::move(buttons);
  return cluster;
}

// The drop-downs start on their first entry (off, unlinked): the
// preferences' defaults, shown as they are while nobody is logged in.
WidgetSpec DropDown(WidgetID id, std::vector<PMString> keys) {
  WidgetSpec dropDown = Widget(WidgetKind::kDropDown, id);
  dropDown.strings = std::move(keys);
  dropDown.chosenIndex = 0;
  return dropDown;
}

// A check box or radio button that starts selected: its preference's
// default is on.
WidgetSpec Selected(WidgetSpec widget) {
  widget.selected = kTrue;
  return widget;
}

// A label and its control in a row of its own ID: disabling the row greys
// the label with the control.
WidgetSpec QZUIPrefPanelResourcesLabelledRow(WidgetID rowID, const char* label, WidgetSpec field) {
  WidgetSpec row = Labelled(label, std::move(field));
  row.widgetID = rowID;
  return row;
}

WidgetSpec TextBox(WidgetID id) {
  WidgetSpec box = Widget(WidgetKind::kEditBox, id);
  box.frame = PMRect(0, 0, 240, 22);
  return box;
}

// A panel of the host's preferences dialog, which lists and titles each
// panel by the panel's own text: its name is that text, not only the
// resource's title (a panel without one shows a nameless row in the list).
void DeclarePanel(int32 rsrcID, ClassID boss, const char* name, std::vector<WidgetSpec> children) {
  DeclareDialog(rsrcID, boss, name, std::move(children));
  ViewResource named = *HostWidgets::FindViewResource(kQZUIPluginID, rsrcID);
  named.root.text = named.title;
  HostWidgets::RegisterViewResource(named);
}

const bool gQZUIPrefPanelResourcesDeclared = [] {
  namespace values = QZUIPrefPanelValues;
  DeclarePanel(
      kQZUIPrefPanelRsrcID, kQZUIPrefPanelBoss, "0x1aa100kQZUIPreferencesPanelTitleKey",
      {Widget(WidgetKind::kStaticText, kQZUIPrefLogInToChangeWidgetID, "0x1aa100kQZUIPrefLogInToChangeKey"),
       Selected(Widget(WidgetKind::kCheckBox, kQZUIPrefShowJobToolTipsWidgetID, "0x1aa100kQZUIPrefShowJobToolTipsKey")),
       Widget(WidgetKind::kCheckBox, kQZUIPrefLaunchDocumentPanelWidgetID, "0x1aa100kQZUIPrefLaunchDocumentPanelKey"),
       Panel(kQZUIPrefInDesignOnlyWidgetID,
             {QZUIPrefPanelResourcesLabelledRow(kQZUIPrefPlacedAssetsRowWidgetID, "0x1aa100kQZUIPrefPlacedAssetsLabelKey",
                       Radios({Selected(Widget(WidgetKind::kRadioButton, kQZUIPrefPlacedAssetsOption0WidgetID,
                                               "0x1aa100kQZUIPrefPlacedAssetsOption0Key")),
                               Widget(WidgetKind::kRadioButton, kQZUIPrefPlacedAssetsOption1WidgetID,
                                      "0x1aa100kQZUIPrefPlacedAssetsOption1Key")}))}),
       QZUIPrefPanelResourcesLabelledRow(kQZUIPrefRefreshIntervalRowWidgetID, "0x1aa100kQZUIPrefRefreshIntervalLabelKey",
                DropDown(kQZUIPrefRefreshIntervalWidgetID,
                         {PMString(values::kRefreshOffKey), PMString(values::kRefreshFiveMinutesKey),
                          PMString(values::kRefreshTenMinutesKey), PMString(values::kRefreshThirtyMinutesKey)})),
       QZUIPrefPanelResourcesLabelledRow(kQZUIPrefPasteBehaviourRowWidgetID, "0x1aa100kQZUIPrefPasteBehaviourLabelKey",
                DropDown(kQZUIPrefPasteBehaviourWidgetID, {PMString(values::kUnlinkedKey), PMString(values::kLinkedKey)})),
       Selected(Widget(WidgetKind::kCheckBox, kQZUIPrefNewAssignmentNotificationWidgetID,
                       "0x1aa100kQZUIPrefNewAssignmentNotificationKey")),
       Widget(WidgetKind::kCheckBox, kQZUIPrefVerboseLoggingWidgetID, "0x1aa100kQZUIPrefVerboseLoggingKey"),
       Panel(kQZUIPrefInCopyOnly1WidgetID,
             {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIPrefLayoutClosingLabelKey")}),
       Panel(kQZUIPrefInCopyOnly2WidgetID,
             {Radios({Selected(Widget(WidgetKind::kRadioButton, kQZUIPrefLayoutClosingOption0WidgetID,
                                      "0x1aa100kQZUIPrefLayoutClosingOption0Key")),
                      Widget(WidgetKind::kRadioButton, kQZUIPrefLayoutClosingOption1WidgetID,
                             "0x1aa100kQZUIPrefLayoutClosingOption1Key"),
                      Widget(WidgetKind::kRadioButton, kQZUIPrefLayoutClosingOption2WidgetID,
                             "0x1aa100kQZUIPrefLayoutClosingOption2Key")})}),
       Panel(kQZUIPrefLoggedInOnlyWidgetID,
             {Labelled("0x1aa100kQZUIPrefExcludeFileExtensionsLabelKey", TextBox(kQZUIPrefExcludeFileExtensionsWidgetID)),
              Labelled("0x1aa100kQZUIPrefFileLocationsLabelKey", TextBox(kQZUIPrefFileLocationsWidgetID))}),
       Row({Widget(WidgetKind::kButton, kQZUIPrefResetPrefsButtonWidgetID, "0x1aa100kQZUIResetPreferencesKey"),
            Widget(WidgetKind::kButton, kQZUIPrefUserProfileButtonWidgetID, "0x1aa100kQZUIUserProfileKey"),
            Widget(WidgetKind::kButton, kQZUIPrefResetServerButtonWidgetID, "0x1aa100kQZUIResetServerKey")})});
  return true;
}();
}  // namespace
