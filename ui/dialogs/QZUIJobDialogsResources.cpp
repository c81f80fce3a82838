// The view resources of the job dialogs opened over a jobs panel: assign,
// delete, duplicate (with and without the children choice), set profile
// (for a new child job and for a job), manage versions with its version
// row, and rename working file.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IEventHandler.h"
#include "WidgetIDs.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

// A column's title over a list whose rows place their cells by frame.
WidgetSpec QZUIJobDialogsResourcesColumnTitle(const char* key, PMReal left, PMReal width) {
  WidgetSpec title = Widget(WidgetKind::kStaticText, kInvalidWidgetID, key);
  title.frame = PMRect(left, 0, left + width, 20);
  return title;
}

// The manage-versions list's columns: each title over its rows' cells. The
// date is as wide as the whole dates the product writes (a weekday, a
// month's name, the time to the second), as the detail pane's notes show
// them.
const struct {
  WidgetID cell;
  const char* title;
  double left, width;
} kQZUIJobDialogsResourcesVersionColumns[] = {
    {kQZUIVersionNumberWidgetID, "0x1aa100kQZUIVersionNumberColumnKey", 0, 50},
    {kQZUIVersionNameWidgetID, "0x1aa100kQZUIVersionNameColumnKey", 56, 184},
    {kQZUIVersionLastModifiedWidgetID, "0x1aa100kQZUIVersionLastModifiedColumnKey", 246, 260},
    {kQZUIVersionCreatedByWidgetID, "0x1aa100kQZUIVersionCreatedByColumnKey", 512, 86},
    {kQZUIVersionWorkingFileWidgetID, "0x1aa100kQZUIVersionWorkingFileColumnKey", 604, 166},
};
constexpr double kQZUIJobDialogsResourcesVersionsWidth = 770;

// A header of such titles. Its columns keep their places: the rows' cells
// sit at fixed frames and would not follow a column moved or resized.
WidgetSpec QZUIJobDialogsResourcesHeader(WidgetID id, PMReal width, std::vector<WidgetSpec> titles) {
  WidgetSpec header = Widget(WidgetKind::kColumnHeader, id);
  header.boss = kQZUIFixedColumnHeaderBoss;
  header.frame = PMRect(0, 0, width, 20);
  header.children = std::move(titles);
  return header;
}

// The manage-versions list's titles.
std::vector<WidgetSpec> QZUIJobDialogsResourcesVersionTitles() {
  std::vector<WidgetSpec> titles;
  for (const auto& column : kQZUIJobDialogsResourcesVersionColumns)
    titles.push_back(QZUIJobDialogsResourcesColumnTitle(column.title, column.left, column.width));
  return titles;
}

// The handler of such a header: a press, drag or click on it does nothing.
class CQZUIFixedColumnHeaderEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 LButtonDn(IEvent*) override { return kTrue; }
  bool16 LButtonUp(IEvent*) override { return kTrue; }
  bool16 ButtonDblClk(IEvent*) override { return kTrue; }
  bool16 MouseDrag(IEvent*) override { return kTrue; }
  bool16 WantsTabKeyFocus() override { return kFalse; }
};

const bool gQZUIJobDialogsResourcesBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI fixed column header",
      {{kQZUIFixedColumnHeaderBoss,
        "kQZUIFixedColumnHeaderBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_ICOLUMNHEADERDATA, kColumnHeaderDataImpl},
         {IID_IEVENTHANDLER, kQZUIFixedColumnHeaderEventHandlerImpl}}}});
  return true;
}();

WidgetSpec QZUIJobDialogsResourcesSized(WidgetSpec spec, PMReal width, PMReal height) {
  spec.frame = PMRect(0, 0, width, height);
  return spec;
}

// A list with its header right on top of it, as one box.
WidgetSpec QZUIJobDialogsResourcesHeaded(WidgetSpec header, WidgetSpec list) {
  const PMReal top = header.frame.Bottom();
  list.frame = PMRect(list.frame.Left(), top, list.frame.Right(), top + list.frame.Height());
  WidgetSpec both = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  both.frame = PMRect(0, 0, list.frame.Right(), list.frame.Bottom());
  both.children = {std::move(header), std::move(list)};
  return both;
}

const bool gQZUIJobDialogsResourcesDeclared = [] {
  DeclareDialog(kQZUIAssignJobDialogRsrcID, kQZUIAssignJobDialogBoss, "0x1aa100kQZUIAssignJobDialogTitleKey",
                {Labelled("0x1aa100kQZUIAssignToLabelKey",
                          QZUIJobDialogsResourcesSized(Widget(WidgetKind::kDropDown, kQZUIAssignToDropDownWidgetID), 220, 20)),
                 Widget(WidgetKind::kCheckBox, kQZUINotifyAssigneeCheckBoxWidgetID, "0x1aa100kQZUINotifyAssigneeKey"),
                 Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIAssignNoteLabelKey"),
                 QZUIJobDialogsResourcesSized(Widget(WidgetKind::kMultiLineEdit, kQZUIAssignNoteWidgetID), 320, 80),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIAssignButtonKey")});

  // A stray Return keeps the jobs: Delete loses them and any edits of
  // theirs not checked in.
  DeclareDialog(kQZUIDeleteJobDialogRsrcID, kQZUIDeleteJobDialogBoss, "0x1aa100kQZUIDeleteJobDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIDeleteJobsListLabelKey"),
                 Widget(WidgetKind::kStaticText, kQZUIDeleteJobNamesWidgetID),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIDeleteJobsButtonKey")},
                kCancelButtonWidgetID);

  // With children: OK copies them along, the second button leaves them.
  DeclareDialog(kQZUIDuplicateJobWithChildrenDialogRsrcID, kQZUIDuplicateJobDialogBoss,
                "0x1aa100kQZUIDuplicateJobDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIDuplicateJobLabelWidgetID),
                 Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Widget(WidgetKind::kButton, kQZUIDuplicateWithoutChildrenButtonWidgetID,
                             "0x1aa100kQZUIDuplicateWithoutChildrenButtonKey"),
                      Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIDuplicateWithChildrenButtonKey")})});
  DeclareDialog(kQZUIDuplicateJobDialogRsrcID, kQZUIDuplicateJobDialogBoss, "0x1aa100kQZUIDuplicateJobDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIDuplicateJobLabelWidgetID),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIDuplicateJobButtonKey")});

  DeclareDialog(kQZUISetProfileDialogRsrcID, kQZUISetProfileDialogBoss, "0x1aa100kQZUISetProfileDialogTitleKey",
                {Labelled("0x1aa100kQZUIProfileLabelKey",
                          QZUIJobDialogsResourcesSized(Widget(WidgetKind::kDropDown, kQZUIProfileDropDownWidgetID), 220, 20)),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUISetProfileButtonKey")});
  DeclareDialog(kQZUISetProfileForJobDialogRsrcID, kQZUISetProfileForJobDialogBoss,
                "0x1aa100kQZUISetProfileDialogTitleKey",
                {Labelled("0x1aa100kQZUIProfileLabelKey",
                          QZUIJobDialogsResourcesSized(Widget(WidgetKind::kDropDown, kQZUIProfileDropDownWidgetID), 220, 20)),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUISetProfileButtonKey")});

  DeclareDialog(kQZUIManageVersionsDialogRsrcID, kQZUIManageVersionsDialogBoss,
                "0x1aa100kQZUIManageVersionsDialogTitleKey",
                // A header on top of the list, each column's title at its
                // column's place in the rows below.
                {QZUIJobDialogsResourcesHeaded(
                     QZUIJobDialogsResourcesHeader(kQZUIVersionsHeaderWidgetID, kQZUIJobDialogsResourcesVersionsWidth,
                                                   QZUIJobDialogsResourcesVersionTitles()),
                     QZUIJobDialogsResourcesSized(Widget(WidgetKind::kListBox, kQZUIVersionsListBoxWidgetID),
                                                  kQZUIJobDialogsResourcesVersionsWidth, 160)),
                 // Why View or Restore is greyed for the row picked (two
                 // lines' room: both may be).
                 QZUIJobDialogsResourcesSized(Widget(WidgetKind::kStaticText, kQZUIVersionsReasonWidgetID),
                                              kQZUIJobDialogsResourcesVersionsWidth, 36),
                 Row({Widget(WidgetKind::kButton, kQZUIViewVersionButtonWidgetID, "0x1aa100kQZUIViewVersionButtonKey"),
                      Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIRestoreVersionButtonKey")})});
  ViewResource row;
  row.plugInID = kQZUIPluginID;
  row.rsrcID = kQZUIVersionRowRsrcID;
  // The columns sit under the dialog's column titles. A version's name,
  // which its writer chose, has the widest column.
  const auto cell = [](WidgetID id, PMReal left, PMReal width) {
    WidgetSpec text = Widget(WidgetKind::kStaticText, id);
    text.frame = PMRect(left, 1, left + width, 19);
    return text;
  };
  std::vector<WidgetSpec> cells;
  for (const auto& column : kQZUIJobDialogsResourcesVersionColumns)
    cells.push_back(cell(column.cell, column.left, column.width));
  row.root = Row(std::move(cells));
  HostWidgets::RegisterViewResource(row);

  DeclareDialog(kQZUIRenameWorkingFileDialogRsrcID, kQZUIRenameWorkingFileDialogBoss,
                "0x1aa100kQZUIRenameWorkingFileDialogTitleKey",
                {Labelled("0x1aa100kQZUIRenameWorkingFileLabelKey",
                          QZUIJobDialogsResourcesSized(Widget(WidgetKind::kEditBox, kQZUIRenameWorkingFileNameWidgetID), 260, 20)),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIRenameButtonKey")});
  return true;
}();
}  // namespace

CREATE_PMINTERFACE(CQZUIFixedColumnHeaderEventHandler, kQZUIFixedColumnHeaderEventHandlerImpl)
