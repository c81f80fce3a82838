#pragma once
// IDs of a jobs panel's previews: the strip in the detail pane with its
// scroll bar, the preview widget made per selected job, its parts, the job
// drag sources and the large preview dialog.
#include "PMTypes.h"
#include "WidgetIDs.h"

// The strip and its scroll bar.
constexpr WidgetID kQZUIPreviewStripWidgetID = 0x1AA160;
constexpr WidgetID kQZUIPreviewScrollBarWidgetID = 0x1AA163;
// One preview widget (view resource kQZUIPreviewWidgetRsrcID) and its parts.
constexpr RsrcID kQZUIPreviewWidgetRsrcID = 40700;
constexpr WidgetID kQZUIPreviewImageWidgetID = 0x1AA166;
constexpr WidgetID kQZUITextPreviewPanelWidgetID = 0x1B5557;
constexpr WidgetID kQZUITextPreviewWidgetID = 0x1B5556;
constexpr WidgetID kQZUITextPreviewCharactersWidgetID = 0x1B555B;
constexpr WidgetID kQZUITextPreviewWordsWidgetID = 0x1B555D;
constexpr WidgetID kQZUIPreviewPagesBadgeWidgetID = 0x1B55E2;
constexpr WidgetID kQZUIPreviewPagesCountWidgetID = 0x1B55A0;
// The picture shown where no preview can be: the plug-in's PNG resource.
constexpr RsrcID kQZUIPreviewPlaceholderRsrcID = 1560;

// Changes told on the strip's subject under the panorama protocol, and on
// the panel's subject under the control-view protocol.
constexpr uint32 kQZUIPreviewStripChangedMsg = 0x1AA114;
constexpr uint32 kQZUIRefreshPreviewsMsg = 0x1AA10A;
constexpr PMIID kQZUIControlViewProtocol{0x601};

// The strip's views and handlers, the preview widget's, the refresh command.
constexpr ImplementationID kQZUIPreviewCustomViewImpl{0x1AA121};
constexpr ImplementationID kJobsPreviewPanelControlViewImpl{0x1AA122};
constexpr ImplementationID kJobsPreviewPanelObserverImpl{0x1AA123};
constexpr ImplementationID kJobsPreviewPanelPanoramaImpl{0x1AA124};
constexpr ImplementationID kJobsPreviewPanelEHImpl{0x1AA125};
constexpr ImplementationID kQZUIPreviewWidgetEHImpl{0x1AA126};
constexpr ImplementationID kQZUIRefreshPreviewCmdImpl{0x1AA145};
constexpr ClassID kQZUIRefreshPreviewCmdBoss{0x1AA12B};
// The job drag sources.
constexpr ImplementationID kQZUIJobNodeDragDropSourceImpl{0x1AA176};
constexpr ImplementationID kQZUIPreviewIconDragDropSourceImpl{0x1AA197};

// Bosses without a fixed number elsewhere: the strip, a preview widget, its
// image view, and the data of a job drag.
constexpr ClassID kQZUIPreviewStripBoss{0x1AA2F0};
constexpr ClassID kQZUIPreviewWidgetBoss{0x1AA2F1};
constexpr ClassID kQZUIPreviewImageViewBoss{0x1AA2F2};
constexpr ClassID kQZUIJobNodeDEHandlerBoss{0x1AA2F3};
constexpr ImplementationID kQZUIJobNodeDEHandlerImpl{0x1AA2F0};

// The large preview dialog.
constexpr RsrcID kQZUIPreviewDialogRsrcID = 63390;
constexpr ClassID kQZUIPreviewDialogBoss{0x1AA2F4};
constexpr ClassID kQZUILargePreviewViewBoss{0x1AA2F5};
constexpr ImplementationID kQZUIPreviewDialogControllerImpl{0x1AA198};
constexpr ImplementationID kQZUIPreviewDialogObserverImpl{0x1AA1B2};
constexpr ImplementationID kQZUILargePreviewCustomViewImpl{0x1AA199};
constexpr ImplementationID kQZUIButtonToolTipImpl{0x1AA192};
constexpr WidgetID kQZUILargePreviewWidgetID = kQZUIPreviewImageWidgetID;
constexpr WidgetID kQZUIPreviewNavigationWidgetID = 0x1B55E0;
constexpr WidgetID kQZUIPreviewFirstButtonWidgetID = 0x1B55DC;
constexpr WidgetID kQZUIPreviewPreviousButtonWidgetID = 0x1B55DD;
constexpr WidgetID kQZUIPreviewNextButtonWidgetID = 0x1B55DE;
constexpr WidgetID kQZUIPreviewLastButtonWidgetID = 0x1B55DF;
