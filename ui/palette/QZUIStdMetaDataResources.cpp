// The standard metadata of the detail pane as the jobs panel's resource
// declares it: one row per field (a label, the value text, the
// multiple-values text and, hidden until edited, the editor), the name's
// edit buttons in its row, the metadata's edit buttons in the section's
// header, and the media type rows' resource.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "ITip.h"
#include "InterfacePtr.h"
#include "QZDetailPaneIDs.h"
#include "QZUIDetailPaneEventHandlers.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;

WidgetSpec QZUIStdMetaDataResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}
WidgetSpec QZUIStdMetaDataResourcesHidden(WidgetSpec spec) {
  spec.visible = kFalse;
  return spec;
}
// The rows follow the width of the pane they are shown in: values and
// editors stretch, buttons at the right keep to the right edge.
WidgetSpec Stretched(WidgetSpec spec) {
  spec.binding = kBindLeft | kBindRight;
  return spec;
}
WidgetSpec AtRight(WidgetSpec spec) {
  spec.binding = kBindRight;
  return spec;
}

// As wide as the longest row name, "Checked out by", in the panel's font.
constexpr int32 kLabelWidth = 110;
constexpr int32 kQZUIStdMetaDataResourcesRowHeight = 18;

struct Field {
  WidgetID row;
  const char* label;
  WidgetID value;
  WidgetID multiple;
};

// A double click on a shown value edits it.
WidgetSpec FieldRow(const Field& field, int32 width, ClassID valueBoss = kQZUIStdMetaDataStaticTextBoss) {
  WidgetSpec row = Stretched(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kPanel, field.row), 0, 0, width, kQZUIStdMetaDataResourcesRowHeight));
  row.children.push_back(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, kInvalidWidgetID, field.label), 0, 0, kLabelWidth - 4, kQZUIStdMetaDataResourcesRowHeight));
  WidgetSpec value = Stretched(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, field.value), kLabelWidth, 0, width, kQZUIStdMetaDataResourcesRowHeight));
  value.boss = valueBoss;
  row.children.push_back(value);
  row.children.push_back(Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, field.multiple), kLabelWidth, 0, width, kQZUIStdMetaDataResourcesRowHeight))));
  return row;
}

const bool gQZUIStdMetaDataResourcesDeclared = [] {
  // A media type: its check box and name, and the state it was filled with.
  WidgetSpec media = QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, 200, kQZUIStdMetaDataResourcesRowHeight);
  media.horizontal = kTrue;
  media.children.push_back(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kCheckBox, kQZUIMediaTypeCheckWidgetID), 0, 0, 18, kQZUIStdMetaDataResourcesRowHeight));
  media.children.push_back(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, kQZUIListRowNameWidgetID), 20, 0, 200, kQZUIStdMetaDataResourcesRowHeight));
  media.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, qzdetail::kMediaTypeStateWidgetID), 0, 0, 1, 1)));
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = qzdetail::kMediaTypeRowRsrcID;
  resource.root = media;
  HostWidgets::RegisterViewResource(resource);
  return true;
}();
}  // namespace

namespace {
// The name's button reads "Rename", the metadata's "Edit": two buttons
// stacked both reading "Edit" did not say which did what. The tip says
// which of the job's details each one edits.
class QZUIStdMetaDataResourcesEditTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) return PMString();
    if (view->GetWidgetID() == qzdetail::kEditNameWidgetID) return HostStrings::Translate(PMString("0x1aa100kQZUIEditNameTipKey"));
    if (view->GetWidgetID() == qzdetail::kEditMetaDataWidgetID) return HostStrings::Translate(PMString("0x1aa100kQZUIEditMetaDataTipKey"));
    return PMString();
  }
};

const bool gQZUIStdMetaDataResourcesEditBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI detail pane edit buttons",
      {{qzdetail::kEditButtonBoss,
        "kQZUIDetailPaneEditButtonBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_ITIP, qzdetail::kEditButtonTipImpl}}}});
  return true;
}();
}  // namespace

CREATE_PMINTERFACE(QZUIStdMetaDataResourcesEditTip, qzdetail::kEditButtonTipImpl)

namespace {
WidgetSpec QZUIStdMetaDataResourcesEditButton(WidgetID id, const char* text) {
  WidgetSpec button = HostWidgets::Widget(WidgetKind::kButton, id, text);
  button.boss = qzdetail::kEditButtonBoss;
  return button;
}
}  // namespace

namespace qzdetail {

WidgetSpec StandardMetaDataFields(int32 width) {
  using namespace qzdetail;
  WidgetSpec fields = QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kPanel, kQZUIStdMetaDataFieldsWidgetID), 0, 20, width, 20 + 8 * kQZUIStdMetaDataResourcesRowHeight);
  const int32 editorRight = width - 60;

  WidgetSpec name =
      FieldRow({kNameRowWidgetID, "Name", kJobNameWidgetID, kJobNameMultipleWidgetID}, width, kQZUINameValueStaticTextBoss);
  name.children[1].frame = PMRect(kLabelWidth, 0, editorRight, kQZUIStdMetaDataResourcesRowHeight);
  WidgetSpec nameBox = Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kEditBox, kJobNameEditWidgetID), kLabelWidth, 0, editorRight, kQZUIStdMetaDataResourcesRowHeight)));
  nameBox.boss = kQZUIJobNameEditBoxBoss;
  name.children.push_back(nameBox);
  name.children.push_back(AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(QZUIStdMetaDataResourcesEditButton(kEditNameWidgetID, "0x1aa100kQZUIRenameButtonKey"), editorRight + 2, 0, width, kQZUIStdMetaDataResourcesRowHeight))));
  // Save and x share Rename's place: Save as wide as its word needs (at 28
  // pixels it cut its word and ran into the name's box), x the narrow rest.
  name.children.push_back(AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kSaveNameWidgetID, "Save"), editorRight + 2, 0, editorRight + 40, kQZUIStdMetaDataResourcesRowHeight))));
  name.children.push_back(AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kCancelNameWidgetID, "x"), editorRight + 43, 0, width, kQZUIStdMetaDataResourcesRowHeight))));
  // The selected jobs' IDs, which the tree observer writes.
  name.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, kSelectedJobIDsWidgetID), 0, 0, 1, 1)));
  fields.children.push_back(name);

  fields.children.push_back(FieldRow({kProfileRowWidgetID, "Profile", kProfileWidgetID, kProfileMultipleWidgetID}, width));

  WidgetSpec assignee = FieldRow({kAssigneeRowWidgetID, "Assigned to", kAssignedToWidgetID, kAssignedToMultipleWidgetID}, width);
  assignee.children.push_back(Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kDropDown, kAssigneeWidgetID), kLabelWidth, 0, editorRight, kQZUIStdMetaDataResourcesRowHeight))));
  assignee.children.push_back(AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kCheckBox, kNotifyAssigneeWidgetID, "Notify"), editorRight + 2, 0, width, kQZUIStdMetaDataResourcesRowHeight))));
  fields.children.push_back(assignee);

  WidgetSpec status = FieldRow({kStatusRowWidgetID, "Status", kJobStatusWidgetID, kJobStatusMultipleWidgetID}, width);
  status.children.push_back(Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kDropDown, kStatusWidgetID), kLabelWidth, 0, width, kQZUIStdMetaDataResourcesRowHeight))));
  fields.children.push_back(status);

  WidgetSpec file = FieldRow({kWorkingFileRowWidgetID, "Working file", kWorkingFileWidgetID, kWorkingFileMultipleWidgetID}, width);
  file.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kChooseWorkingFileWidgetID, "..."), kLabelWidth, 0, kLabelWidth + 24, kQZUIStdMetaDataResourcesRowHeight)));
  file.children.push_back(Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kStaticText, kWorkingFilePathWidgetID), kLabelWidth, 0, width - 24, kQZUIStdMetaDataResourcesRowHeight))));
  fields.children.push_back(file);

  fields.children.push_back(FieldRow({kFileSizeRowWidgetID, "File size", kFileSizeWidgetID, kFileSizeMultipleWidgetID}, width));

  WidgetSpec media = FieldRow({kMediaTypeRowWidgetID, "Media type", kMediaTypeWidgetID, kMediaTypeMultipleWidgetID}, width);
  media.children.push_back(Stretched(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kListBox, kMediaTypeListWidgetID), kLabelWidth, 0, width, 4 * kQZUIStdMetaDataResourcesRowHeight))));
  fields.children.push_back(media);

  fields.children.push_back(
      FieldRow({kCheckedOutByRowWidgetID, "Checked out by", kCheckedOutByWidgetID, kCheckedOutByMultipleWidgetID}, width));
  // Stacked as the resource is read; the controller restacks them.
  for (size_t i = 0; i < fields.children.size(); ++i)
    fields.children[i].frame = PMRect(0, int32(i) * kQZUIStdMetaDataResourcesRowHeight, width, int32(i + 1) * kQZUIStdMetaDataResourcesRowHeight);
  return fields;
}

WidgetSpec MetaDataEditButtons(int32 width) {
  // Save and Cancel apart, each wide enough for its word; Edit at the right
  // edge, under the name's own Edit, beside the section's caption.
  WidgetSpec buttons = QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), width - qzdetail::kMetaDataButtonsWidth, 0, width, 18);
  buttons.horizontal = kTrue;
  buttons.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(QZUIStdMetaDataResourcesEditButton(kEditMetaDataWidgetID, "Edit"), 102, 0, 160, 18)));
  buttons.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kSaveMetaDataWidgetID, "Save"), 40, 0, 98, 18)));
  buttons.children.push_back(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kCancelMetaDataWidgetID, "Cancel"), 102, 0, 160, 18)));
  return buttons;
}

std::vector<WidgetSpec> NewNoteEditor(int32 width) {
  WidgetSpec text = Stretched(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kMultiLineEdit, kQZUINoteEditWidgetID), 0, 20, width, 60));
  text.boss = kQZUIJobNoteEditBoxBoss;
  // Under its section's caption alone, an empty box did not say it is where
  // a new note is written.
  text.placeholder = PMString("0x1aa100kQZUINewNoteHintKey");
  return {text, AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kQZUICancelNoteWidgetID, "Cancel"), width - 120, 62, width - 62, 80))),
          AtRight(QZUIStdMetaDataResourcesHidden(QZUIStdMetaDataResourcesAt(Widget(WidgetKind::kButton, kQZUIAddNoteWidgetID, "Add"), width - 58, 62, width, 80)))};
}

}  // namespace qzdetail
