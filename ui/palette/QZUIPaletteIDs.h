#pragma once
// IDs of the jobs palette: the panels' controller, their widgets and the
// panels themselves.
#include "PMTypes.h"
#include "WidgetIDs.h"


// Widgets every jobs panel carries.
constexpr int32 kQZUIJobsTreeWidgetID = 0x1AA129;
constexpr int32 kQZUISearchTextWidgetID = 0x1AA153;
constexpr int32 kQZUIDetailSplitterWidgetID = 0x1AA141;
constexpr int32 kQZUIDetailPaneWidgetID = 0x1AA151;
constexpr int32 kQZUIDetailPaneScrollWidgetID = 0x1AA191;

// The jobs panels and the remarks panel.
constexpr WidgetID kQZUIActiveDocumentPanelWidgetID = 0x1B551A;
constexpr WidgetID kQZUIFilterPanel1WidgetID = 0x1B551B;
constexpr WidgetID kQZUIFilterPanel5WidgetID = 0x1B551F;
constexpr WidgetID kQZUIRemarksPanelWidgetID = 0x1B55CB;
constexpr WidgetID kQZUIDefaultJobsPanelWidgetID = 0x1AA128;
constexpr ActionID kQZUIFilterPanel1ActionID = 0x1AA11F;
constexpr ActionID kQZUIActiveDocumentPanelActionID = 0x1AA11E;
constexpr ActionID kQZUIRemarksPanelActionID = 0x1AA1B3;
constexpr int32 kQZUIJobsPanelRsrcID = 301;
constexpr int32 kQZUIActiveDocumentPanelRsrcID = 401;
constexpr int32 kQZUIRemarksPanelRsrcID = 63395;


// The search box of a jobs panel: its control and the clear-search button.
constexpr int32 kQZUIClearSearchWidgetID = 0x1AA157;
constexpr int32 kQZUISearchBoxWidgetID = 0x1AA16F;
