#pragma once
// The widgets of the detail pane's standard metadata and its edit modes:
// each field's value text, its multiple-values text and its editor, the
// edit, save and cancel buttons of the name and of the metadata, and the
// hidden texts the save reads back.
#include "PMTypes.h"
#include "QZUIID.h"
#include "WidgetIDs.h"

namespace qzdetail {
// The standard fields: value text, multiple-values text, editor. The job
// name, assignee and working file texts carry the numbers of the
// new-assignments rows' texts.
constexpr WidgetID kJobNameWidgetID = kQZUIAssignmentRowJobNameWidgetID;
constexpr WidgetID kJobNameMultipleWidgetID = 0x1AA1E8;
constexpr WidgetID kJobNameEditWidgetID = 0x1AA1AE;
constexpr WidgetID kProfileWidgetID = 0x1AA146;
constexpr WidgetID kProfileMultipleWidgetID = 0x1AA1E9;
constexpr WidgetID kAssignedToWidgetID = kQZUIAssignmentRowAssigneeWidgetID;
constexpr WidgetID kAssignedToMultipleWidgetID = 0x1AA1EA;
constexpr WidgetID kAssigneeWidgetID = 0x1AA1A3;
constexpr WidgetID kNotifyAssigneeWidgetID = 0x1AA1F8;
constexpr WidgetID kJobStatusWidgetID = 0x1AA14A;
constexpr WidgetID kJobStatusMultipleWidgetID = 0x1AA1EB;
constexpr WidgetID kStatusWidgetID = 0x1AA1A4;
constexpr WidgetID kWorkingFileWidgetID = kQZUIAssignmentRowFileNameWidgetID;
constexpr WidgetID kWorkingFileMultipleWidgetID = 0x1AA1EC;
constexpr WidgetID kWorkingFilePathWidgetID = 0x1AA1A8;
constexpr WidgetID kChooseWorkingFileWidgetID = 0x1AA1AF;
constexpr WidgetID kFileSizeWidgetID = 0x1AA1AB;
constexpr WidgetID kFileSizeMultipleWidgetID = 0x1AA1E3;
constexpr WidgetID kMediaTypeWidgetID = 0x1AA14E;
constexpr WidgetID kMediaTypeMultipleWidgetID = 0x1AA18F;
constexpr WidgetID kMediaTypeListWidgetID = 0x1AA1B9;
constexpr WidgetID kCheckedOutByWidgetID = 0x1AA1AD;
constexpr WidgetID kCheckedOutByMultipleWidgetID = 0x1AA190;
// Hidden: the selected jobs' IDs joined by ",".
constexpr WidgetID kSelectedJobIDsWidgetID = 0x1AA1B0;
// The buttons.
constexpr WidgetID kEditMetaDataWidgetID = 0x1AA1A5;
constexpr WidgetID kSaveMetaDataWidgetID = 0x1AA1A6;
constexpr WidgetID kCancelMetaDataWidgetID = 0x1AA1A7;
constexpr WidgetID kEditNameWidgetID = 0x1B5538;
constexpr WidgetID kSaveNameWidgetID = 0x1B5539;
constexpr WidgetID kCancelNameWidgetID = 0x1B553A;
// A media type row's check state when the editor was filled (hidden).
constexpr WidgetID kMediaTypeStateWidgetID = kQZUIRowInitialStateWidgetID;
constexpr RsrcID kMediaTypeRowRsrcID = 61310;
// A custom metadata row's read-back when its editor was filled (hidden):
// the save sends only the rows whose read-back changed.
constexpr WidgetID kCMDEditStartWidgetID = 0x1AA2C0;
// The rows of the standard fields, top to bottom.
constexpr WidgetID kNameRowWidgetID = 0x1AA2C1;
constexpr WidgetID kProfileRowWidgetID = 0x1AA2C2;
constexpr WidgetID kAssigneeRowWidgetID = 0x1AA2C3;
constexpr WidgetID kStatusRowWidgetID = 0x1AA2C4;
constexpr WidgetID kWorkingFileRowWidgetID = 0x1AA2C5;
constexpr WidgetID kFileSizeRowWidgetID = 0x1AA2C6;
constexpr WidgetID kMediaTypeRowWidgetID = 0x1AA2C7;
constexpr WidgetID kCheckedOutByRowWidgetID = 0x1AA2C8;
}  // namespace qzdetail

#include <vector>

struct WidgetSpec;
namespace qzdetail {
// The standard fields' rows and the metadata section's edit buttons, for
// the jobs panel's resource.
WidgetSpec StandardMetaDataFields(int32 width);
// The pane's Edit buttons (the name's and the metadata's): buttons whose tip
// says which of the job's details each edits (their boss and tip have no
// fixed numbers elsewhere).
constexpr ClassID kEditButtonBoss{0x1AA4B0};
constexpr ImplementationID kEditButtonTipImpl{0x1AA3B0};
// The metadata section's Edit, Save and Cancel: a row this wide at the
// section header's right end.
constexpr int32 kMetaDataButtonsWidth = 160;
WidgetSpec MetaDataEditButtons(int32 width);
// The new note's text and its cancel and add buttons (shown while it has text).
std::vector<WidgetSpec> NewNoteEditor(int32 width);
}  // namespace qzdetail
