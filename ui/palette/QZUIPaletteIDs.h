#pragma once
// IDs of the jobs palette: the panels' controller, their widgets and the
// panels themselves.
#include "PMTypes.h"
#include "IQZUICMDValidation.h"
#include "QZUIID.h"
#include "QZUIRemarksIDs.h"
#include "WidgetIDs.h"


// Widgets every jobs panel carries.
constexpr int32 kQZUIJobsTreeWidgetID = 0x1AA129;
constexpr int32 kQZUISearchTextWidgetID = 0x1AA153;
constexpr int32 kQZUIDetailSplitterWidgetID = 0x1AA141;
constexpr int32 kQZUIDetailPaneScrollWidgetID = 0x1AA191;

// The jobs panels and the remarks panel.
constexpr WidgetID kQZUIRemarksPanelWidgetID{kQZUIRemarksPanelWidget};
// The default jobs panel: the one the whole plug-in knows as the jobs panel.
constexpr WidgetID kQZUIDefaultJobsPanelWidgetID{kQZUIJobsPanelWidgetID};
constexpr ActionID kQZUIFilterPanel1ActionID = 0x1AA11F;
constexpr ActionID kQZUIFilterPanel2ActionID = 0x1AA120;
constexpr ActionID kQZUIFilterPanel3ActionID = 0x1AA121;
constexpr ActionID kQZUIFilterPanel4ActionID = 0x1AA122;
constexpr ActionID kQZUIFilterPanel5ActionID = 0x1AA123;
constexpr ActionID kQZUIRemarksPanelActionID = 0x1AA1B3;
constexpr RsrcID kQZUIJobsPanelRsrcID = 301;
constexpr RsrcID kQZUIActiveDocumentPanelRsrcID = 401;
constexpr RsrcID kQZUIRemarksPanelRsrcID = 63395;


// Buttons of a jobs panel the palette observer is attached to that have no
// reaction of their own: their notifications only re-evaluate the metadata
// Save button.
constexpr WidgetID kQZUIPanelQuietButton1WidgetID = 0x1AA155;
constexpr WidgetID kQZUIPanelQuietButton2WidgetID = 0x1AA156;
constexpr WidgetID kQZUIPanelQuietButton3WidgetID = 0x1AA15B;
constexpr WidgetID kQZUIPanelQuietButton4WidgetID = 0x1AA186;
constexpr WidgetID kQZUIPanelQuietButton5WidgetID = 0x1AA15D;

// The search box of a jobs panel: its control and the clear-search button.
constexpr int32 kQZUIClearSearchWidgetID = 0x1AA157;
constexpr int32 kQZUISearchBoxWidgetID = 0x1AA16F;

// The detail pane's sections: metadata (standard fields, then the custom
// metadata rows) above the notes.
constexpr WidgetID kQZUIMetaDataSectionWidgetID = 0x1AA18B;
constexpr WidgetID kQZUIExpandMetaDataWidgetID = 0x1AA18C;
constexpr WidgetID kQZUICollapseMetaDataWidgetID = 0x1AA18D;
constexpr WidgetID kQZUIStdMetaDataFieldsWidgetID = 0x1AA142;
constexpr WidgetID kQZUICustomMetaDataRowsWidgetID = 0x1AA16B;
constexpr WidgetID kQZUINoteSectionBoxWidgetID = 0x1AA192;
constexpr WidgetID kQZUIExpandNotesWidgetID = 0x1AA193;
constexpr WidgetID kQZUICollapseNotesWidgetID = 0x1AA194;
constexpr WidgetID kQZUINotesHeaderWidgetID = 0x1AA195;
constexpr WidgetID kQZUINewNoteWidgetID = 0x1AA19B;
// Hidden: the job whose notes the list shows.
constexpr WidgetID kQZUINoteJobIDWidgetID = 0x1AA1A2;

// One note of the notes list (view resource kQZUINoteRsrcID).
constexpr RsrcID kQZUINoteRsrcID = 40900;
constexpr WidgetID kQZUINoteAuthorWidgetID = kQZUIReplyAuthorWidgetID;
constexpr WidgetID kQZUINoteDateWidgetID = kQZUIReplyDateWidgetID;
constexpr WidgetID kQZUINoteTextWidgetID = kQZUIReplyTextWidgetID;
constexpr WidgetID kQZUINoteIDWidgetID = 0x1AA1A0;
constexpr WidgetID kQZUINoteDeleteIconWidgetID = 0x1AA1A1;
constexpr WidgetID kQZUINoteHeaderRightWidgetID = 0x1AA1CB;

// One custom metadata row (view resource kQZUICustomMetaDataRowRsrcID).
constexpr RsrcID kQZUICustomMetaDataRowRsrcID = 40800;
constexpr WidgetID kQZUICMDLabelWidgetID = 0x1AA16D;
constexpr WidgetID kQZUICMDValueWidgetID = 0x1AA16E;
constexpr WidgetID kQZUICMDMultipleValuesWidgetID = 0x1AA165;
constexpr WidgetID kQZUICMDNameWidgetID = 0x1AA1C9;
constexpr WidgetID kQZUICMDTypeWidgetID = 0x1AA1CA;
constexpr WidgetID kQZUICMDMandatoryWidgetID = kQZUICMDRowRequiredWidgetID;
constexpr WidgetID kQZUICMDAsteriskWidgetID = 0x1B55A2;
constexpr WidgetID kQZUICMDValueTypeWidgetID = 0x1B5534;
// Its edit widgets, one per display type.
constexpr WidgetID kQZUIMetaDataChoiceWidgetID = kQZUICMDRowDropDownWidgetID;
constexpr WidgetID kQZUICMDCheckBoxesWidgetID = kQZUICMDRowCheckBoxBlockWidgetID;
constexpr WidgetID kQZUICMDTextWidgetID = kQZUICMDRowTextEditBoxWidgetID;
constexpr WidgetID kQZUICMDNumberWidgetID = kQZUICMDRowRealEditBoxWidgetID;
constexpr WidgetID kQZUICMDRadioButtonsWidgetID = kQZUICMDRowRadioBlockWidgetID;
constexpr WidgetID kQZUICMDDateTimeWidgetID = kQZUICMDRowDateBlockWidgetID;
constexpr WidgetID kQZUICMDFileWidgetID = kQZUICMDRowFileValueWidgetID;
constexpr WidgetID kQZUICMDListWidgetID = kQZUICMDRowListWidgetID;
// A check box of a check-box field (view resource).
constexpr RsrcID kQZUICMDCheckBoxRsrcID = kQZUI_CMD_CheckBoxRsrcID;
// A radio button of a radio-button field (view resource).
constexpr RsrcID kQZUICMDRadioButtonRsrcID = kQZUI_CMD_RadioButtonRsrcID;

// The edit widgets' parts: the file's path and choose button, the date's
// parts (the seconds under the ID the required-field check reads) and the
// list's rows (view resource, with a check box and a name).
constexpr WidgetID kQZUICMDFilePathWidgetID = kQZUICMDRowFileNameWidgetID;
constexpr WidgetID kQZUICMDChooseFileWidgetID = 0x1AA1C4;
constexpr WidgetID kQZUICMDDayWidgetID = kQZUICMDRowDayWidgetID;
constexpr WidgetID kQZUICMDMonthWidgetID = kQZUICMDRowMonthWidgetID;
constexpr WidgetID kQZUICMDYearWidgetID = kQZUICMDRowYearWidgetID;
constexpr WidgetID kQZUICMDHourWidgetID = kQZUICMDRowHourWidgetID;
constexpr WidgetID kQZUICMDMinuteWidgetID = kQZUICMDRowMinuteWidgetID;
constexpr WidgetID kQZUICMDSecondWidgetID = kQZUICMDRowSecondWidgetID;
constexpr WidgetID kQZUICMDPeriodWidgetID = kQZUICMDRowPeriodWidgetID;
constexpr const char* kQZUIPeriodAMKey = "0x1aa100kQZUIPeriodAM_Key";
constexpr const char* kQZUIPeriodPMKey = "0x1aa100kQZUIPeriodPM_Key";
constexpr RsrcID kQZUICMDListRowRsrcID = kQZUI_CMD_ListRowRsrcID;
constexpr WidgetID kQZUIMediaTypeCheckWidgetID = kQZUIRowCheckBoxWidgetID;
constexpr WidgetID kQZUIListRowNameWidgetID = kQZUIRowTextWidgetID;

// The preview section of the detail pane: its container, its expand and
// collapse buttons (the panel's observer hears them) and its content.
constexpr WidgetID kQZUIPreviewSectionWidgetID = 0x1AA187;
constexpr WidgetID kQZUIExpandPreviewsWidgetID = 0x1AA188;
constexpr WidgetID kQZUICollapsePreviewsWidgetID = 0x1AA189;
constexpr WidgetID kQZUIPreviewAreaWidgetID = 0x1AA162;

// The notes section of the detail pane: the list of notes, the box a new
// note is written in and its buttons.
constexpr WidgetID kQZUINotesContentWidgetID = 0x1AA196;
constexpr WidgetID kQZUICancelNoteWidgetID = 0x1AA198;
constexpr WidgetID kQZUIAddNoteWidgetID = 0x1AA199;
constexpr WidgetID kQZUINoteEditWidgetID = 0x1AA19A;

// A jobs panel's new-job button.
constexpr WidgetID kQZUINewJobWidgetID = 0x1AA15A;
// Hidden: the node IDs of the rows selected in a jobs tree.
constexpr WidgetID kQZUISelectedNodeIDsWidgetID = 0x1B55A5;
// The protocol on which a jobs panel tells its own changes (the count of its
// hierarchy done).
constexpr PMIID kQZUIJobsPanelProtocol{0x1001};
// The toggles of the detail pane's sections, beside each section's caption:
// a disclosure triangle pointing right while the section is folded, down
// while it shows (the host draws a button of one of these as a flat toggle).
constexpr const char* kQZUISectionFoldedGlyph = "\u25B8";
constexpr const char* kQZUISectionOpenGlyph = "\u25BE";
