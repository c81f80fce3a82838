#pragma once
// The job-details dialog. The job operations open it
// (CJobsUIUtils::OpenJobDetailsDlg: a new job, a new child job, an edit, a
// check-in, and an attempt the server refused, reopened by the model through
// the UI facade) and hand it its data through the writer the dialog installs.
// The helpers below make and run one directly: made through its dialog
// creator with its data set and the metadata panel chosen, run modally over
// `parentView` (a jobs panel, so the dialog works on its list; nil: the
// workspace's), answering the dialog-applied flag.
#include "IControlView.h"
#include "IDialog.h"
#include "IQZUIJobDetailsDlgData.h"
#include "QZUIID.h"
#include "PMString.h"
#include "UIDRef.h"

// Interfaces and IDs of the dialog that others reach.
// The dialog boss's flags (boolean data): applied, cancelled by the user.
// Applied is the dialogs' outcome flag, the same boolean data interface.
constexpr PMIID IID_IQZUIDIALOGAPPLIEDDATA = IID_IQZUIDIALOGRESULT;
constexpr PMIID IID_IQZUIDIALOGCANCELLEDDATA{0x1AA135};
// The dialog creator, a provider of the host's dialog-creator service, and
// its boss.
constexpr ImplementationID kQZUIJobDetailsDialogCreatorImpl{0x1AA152};
constexpr ClassID kQZUIJobDetailsDialogCreatorBoss{0x1AA260};
constexpr RsrcID kQZUIJobDetailsDialogRsrcID = 62000;
// Its panels: the metadata panel (shown first) and the links panel.
constexpr int32 kQZUIJobDlgMetaDataPanelWidgetID = 0x1B553E;
constexpr int32 kQZUIJobDlgLinksPanelWidgetID = 0x1B553F;
// The metadata panel's job name box (selected when a confirmation failed)
// and profile list, which the roads of other areas fill in.
constexpr int32 kQZUIJobDlgJobNameWidgetID = 0x1B5540;
constexpr int32 kQZUIJobDlgProfileWidgetID = 0x1B554D;
// The switcher that shows one panel at a time.
constexpr int32 kQZUIJobDetailsSwitcherWidgetID = 0x1B553B;

namespace QZUIJobDetailsDialog {

// A new closed dialog with its data set up and the metadata panel chosen, the
// caller's reference; nil when it cannot be made. For those who open it
// themselves (and for the screens).
IDialog* Create(IQZUIJobDetailsDlgData::FunctionType type, const PMString& jobID, const PMString& parentJobID,
                const UIDRef& frame, const PMString& workingFile);
// The data of a dialog made by Create (borrowed), nil for another.
IQZUIJobDetailsDlgData* GetData(IDialog* dialog);
// Runs a dialog made by Create modally; the dialog-applied flag.
bool16 Run(IDialog* dialog, IControlView* parentView, const PMString& title);

}  // namespace QZUIJobDetailsDialog
