#pragma once
// The links panel of the job-details dialog: its IDs and the interface of
// one of its rows (one unmanaged link of the working file).
#include "CQZDNATO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "IPMUnknown.h"
#include "K2Vector.h"

constexpr PMIID IID_IQZUIJOBDLGLINKSNODECONTROLLER{0x1AA112};

class IQZUIJobDlgLinksNodeController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIJOBDLGLINKSNODECONTROLLER.Get() };
  // Shows the link's choices in the row.
  virtual void BuildLinkNode(CUnmanagedLinkInfo link, K2Vector<CQZDNATO> profiles) = 0;
  // Writes the row's choices into the dialog's data.
  virtual void UpdateLinkNode() = 0;
};

constexpr ImplementationID kQZUIJobDlgLinkPanelControllerImpl{0x1AA160};
constexpr ImplementationID kQZUIJobDlgLinkPanelObserverImpl{0x1AA161};
constexpr ImplementationID kQZUILinksNodePanelImpl{0x1AA148};
constexpr ImplementationID kQZUILinksNodePanelObserverImpl{0x1AA164};
// A row's boss (from the dialog's block of class IDs) and resource.
constexpr ClassID kQZUIJobDlgLinkRowBoss{0x1AA268};
constexpr RsrcID kQZUIJobDlgLinkRowRsrcID = 63100;

// The panel's widgets.
constexpr int32 kQZUIJobDlgLinksAddNowWidgetID = 0x1B555F;
constexpr int32 kQZUIJobDlgLinksAskLaterWidgetID = 0x1B5560;
constexpr int32 kQZUIJobDlgLinksCreateForAllWidgetID = 0x1B5561;
constexpr int32 kQZUIJobDlgLinksCheckOutForAllWidgetID = 0x1B5562;
constexpr int32 kQZUIJobDlgLinksProfileForAllWidgetID = 0x1B5563;
constexpr int32 kQZUIJobDlgLinksListGroupWidgetID = 0x1B5569;
constexpr int32 kQZUIJobDlgLinksListWidgetID = 0x1B556A;
// A row's widgets.
constexpr int32 kQZUIJobDlgLinkCreateJobWidgetID = 0x1B5566;
constexpr int32 kQZUIJobDlgLinkNameWidgetID = 0x1AA1F4;
constexpr int32 kQZUIJobDlgLinkProfileWidgetID = 0x1B5567;
constexpr int32 kQZUIJobDlgLinkCheckOutWidgetID = 0x1B5568;
