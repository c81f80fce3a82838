#pragma once
// The job-details dialog's own IDs: its bosses (from the dialog's block of
// class IDs), implementations, resources and widgets.
#include "PMTypes.h"
#include "QZUIJobDetailsDialog.h"
#include "SelectableDialogs.h"

// Bosses
constexpr ClassID kQZUIJobDetailsDialogBoss{0x1AA261};
constexpr ClassID kQZUIJobDlgMetaDataPanelCreatorBoss{0x1AA262};
constexpr ClassID kQZUIJobDlgLinksPanelCreatorBoss{0x1AA263};
constexpr ClassID kQZUIJobDetailsSwitcherBoss{0x1AA264};
constexpr ClassID kQZUIJobDetailsPanelListBoss{0x1AA265};
constexpr ClassID kQZUIJobDlgMetaDataPanelBoss{0x1AA266};
constexpr ClassID kQZUIJobDlgLinksPanelBoss{0x1AA267};
// The job dialogs' common controller on a dialog of its own.
constexpr ClassID kQZUIGenericJobDialogBoss{0x1AA269};

// Implementations
constexpr ImplementationID kQZUIGenericJobDialogControllerImpl{0x1AA14C};
constexpr ImplementationID kQZUIJobDetailsDialogObserverImpl{0x1AA153};
constexpr ImplementationID kQZUIJobDetailsDialogSwitcherImpl{0x1AA154};
constexpr ImplementationID kQZUIJobDetailsDlgTreeViewAdapterImpl{0x1AA155};
constexpr ImplementationID kQZUIJobDetailsDlgTreeViewWidgetMgrImpl{0x1AA156};
constexpr ImplementationID kQZUIJobDlgMetaDataPanelCreatorImpl{0x1AA157};
constexpr ImplementationID kQZUIJobDlgLinksPanelCreatorImpl{0x1AA158};
constexpr ImplementationID kQZUIJobDetailsDialogControllerImpl{0x1AA159};
constexpr ImplementationID kQZUIJobDlgMetaDataPanelControllerImpl{0x1AA15C};
// No fixed numbers elsewhere: the service providers of the creators.
constexpr ImplementationID kQZUIJobDetailsDialogServiceImpl{0x1AA260};
constexpr ImplementationID kQZUIJobDlgPanelServiceImpl{0x1AA261};
constexpr ImplementationID kQZUIJobDlgMetaDataPanelObserverImpl{0x1AA262};
// The metadata panel's scroll panel.
constexpr ClassID kQZUIJobDlgMetaDataScrollPanelBoss{0x1AA28F};
constexpr ImplementationID kQZUIJobDlgMetaDataScrollPanelObserverImpl{0x1AA16B};
constexpr ImplementationID kQZUIJobDlgMetaDataScrollPanelPanoramaImpl{0x1AA16C};
constexpr ImplementationID kQZUIJobDlgMetaDataScrollPanelEHImpl{0x1AA16D};
constexpr ImplementationID kQZUIJobDlgMetaDataScrollPanelCtrlViewImpl{0x1AA16F};
// The job name box, with its validator.
constexpr ClassID kQZUIJobDlgNameEditBoxBoss{0x1AA4E0};
constexpr ImplementationID kQZUIJobDlgNameEditBoxValidatorImpl{0x1AA17D};

// The service the dialog's panel creators provide (the switcher's).
constexpr ServiceID kQZUIJobDetailsPanelService = 0x1AA100;

// Resources
constexpr RsrcID kQZUIJobDetailsPanelOrderRsrcID = 62200;
constexpr RsrcID kQZUIJobDlgMetaDataPanelRsrcID = 62400;
constexpr RsrcID kQZUIJobDlgLinksPanelRsrcID = 62600;
constexpr RsrcID kQZUIJobDetailsListRowRsrcID = 62300;
constexpr int32 kQZUIJobDetailsListRowStyle = 62100;

// Widgets
constexpr int32 kQZUIJobDetailsListRowNameWidgetID = 0x1B553C;
constexpr int32 kQZUIJobDlgStatusWidgetID = 0x1B5542;
constexpr int32 kQZUIJobDlgAssigneeWidgetID = 0x1B5543;
constexpr int32 kQZUIJobDlgNotifyAssigneeWidgetID = 0x1B5544;
constexpr int32 kQZUIJobDlgWorkingFileTextWidgetID = 0x1B5545;
constexpr int32 kQZUIJobDlgAddActiveDocWidgetID = 0x1B5547;
constexpr int32 kQZUIJobDlgMediaTypeListWidgetID = 0x1B5548;
constexpr int32 kQZUIJobDlgCheckOutWidgetID = 0x1B5549;
constexpr int32 kQZUIJobDlgNoteWidgetID = 0x1B554A;
constexpr int32 kQZUIJobDlgCheckOutGroupWidgetID = 0x1B554B;
constexpr int32 kQZUIJobDlgCMDFieldsWidgetID = 0x1B554C;
// The custom-metadata section around the fields container: shown only when
// the chosen profile has fields.
constexpr int32 kQZUIJobDlgCMDSectionWidgetID = 0x1B5586;
constexpr int32 kQZUIJobDlgWorkingFileChooserWidgetID = 0x1B559A;
constexpr int32 kQZUIJobDlgScrollBarWidgetID = 0x1B5581;
constexpr int32 kQZUIJobDlgMetaDataScrollPanelWidgetID = 0x1B5582;
constexpr int32 kQZUIJobDlgMetaDataContentWidgetID = 0x1B558A;
// The tallest the scroll panel grows before its content scrolls: the rows
// every job has (a new job's, its file's name on two lines included) show
// whole, a profile's custom fields scroll below them. Taller, it left an
// empty band under the note of about 170 pixels, and a dialog too tall for
// a small screen.
constexpr int32 kQZUIJobDlgMetaDataScrollPanelHeight = 330;
// The height a widget of the metadata panel takes (its declared height, or
// its visible children's).
class IControlView;
double QZUIJobDlgMeasuredHeight(IControlView* view);

// The "Use Front Document" button: its boss carries the tip saying what the
// button does while the front document could become the working file.
constexpr ClassID kQZUIJobDlgAddActiveButtonBoss{0x1AA490};
constexpr ImplementationID kQZUIJobDlgAddActiveButtonTipImpl{0x1AA175};
