// The jobs panels shown, hidden, titled and reset; their menu items placed by
// whether they show a filter; the active-document panel opened and told to
// reload; and the helpers for a panel's widgets.
#include <gtest/gtest.h>

#include <vector>

#include "CJobsPanelUtils.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "QZUIID.h"
#include "QZPaletteObserverLogic.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_panel_helpers_test {

namespace {

constexpr WidgetID kPanel2 = kQZUIFilterPanel2WidgetID;
constexpr WidgetID kPanel3 = kQZUIFilterPanel3WidgetID;

InterfacePtr<IQZJobsModel> ModelOf(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

void Retitle(WidgetID widgetID, const char* title) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  CJobsPanelUtils::SetPanelTitleAndMenuName(InterfacePtr<IControlView>(view, IID_ICONTROLVIEW), PMString(title));
}

// What an observer of a subject heard: the protocols, in order.
class Heard : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID protocol, void*) override { protocols.push_back(protocol.Get()); }
  std::vector<uint32> protocols;
};

class JobsPanelHelpersTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { CJobsPanelUtils::CreateFilterPanels(); }
  InterfacePtr<IPanelMgr> panels_ = QueryPanelMgr();
};

TEST_F(JobsPanelHelpersTest, ClosingHidesOnlyTheFilterPanelsAndVisibilityNeedsAFilter) {
  ASSERT_TRUE(panels_);
  for (WidgetID widgetID : {kQZUIFilterPanel1WidgetID, kPanel3, kQZUIActiveDocumentPanelWidgetID})
    panels_->ShowPanel(widgetID);
  Retitle(kPanel3, "Quzara: Sport");
  EXPECT_EQ(CJobsPanelUtils::GetVisiblePanelIDs(), (K2Vector<WidgetID>{kQZUIFilterPanel1WidgetID, kPanel3}));
  struct Case {
    WidgetID panel;
    bool visible;
  } const cases[] = {
      {kPanel3, true},
      {kQZUIFilterPanel1WidgetID, false},  // shown, but with the placeholder title
      {kPanel2, false},                    // hidden
      {0x7F0000, false},                   // no such panel
  };
  for (const Case& c : cases)
    EXPECT_EQ(CJobsPanelUtils::IsPanelWithWidgetIDVisible(c.panel) != kFalse, c.visible) << std::hex << c.panel;

  CJobsPanelUtils::CloseAllPanels();
  EXPECT_TRUE(CJobsPanelUtils::GetVisiblePanelIDs().empty());
  EXPECT_TRUE(panels_->IsPanelShown(kQZUIActiveDocumentPanelWidgetID)) << "the document panel is not a filter panel";
  EXPECT_TRUE(CJobsPanelUtils::IsActiveDocumentPanelOpen());
}

TEST_F(JobsPanelHelpersTest, APanelShowingAFilterIsListedFirstInBothMenus) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  const ActionID action = kQZUIFilterPanel2ActionID;
  // The first panel shows a filter: the second is the one empty panel the
  // menus list while it shows none.
  ModelOf(kQZUIFilterPanel1WidgetID)->SetFilterID(PMString("F-0"));
  struct Case {
    const char* filterID;
    double position;
  } const cases[] = {{"F-1", 1.0}, {"", 11.0}, {"F-2", 1.0}};
  for (const Case& c : cases) {
    ModelOf(kPanel2)->SetFilterID(PMString(c.filterID));
    CJobsPanelUtils::RepositionMenuItem(kPanel2);
    std::vector<std::string> paths;
    for (const auto& item : menus->GetMenuItems(PMString())) {
      if (item.actionID != action) continue;
      paths.push_back(item.path.GetUTF8String());
      EXPECT_EQ(item.position, PMReal(c.position)) << c.filterID;
    }
    // Moved, not added: one item in each menu however often it is asked.
    EXPECT_EQ(paths.size(), 2u) << c.filterID;
  }
  CJobsPanelUtils::RepositionMenuItem(0, ModelOf(kPanel2));  // no action: nothing happens
}

TEST_F(JobsPanelHelpersTest, ResetPanelNamesEmptiesEveryFilterPanel) {
  for (WidgetID widgetID : {kQZUIFilterPanel1WidgetID, kPanel2}) {
    ModelOf(widgetID)->SetFilterID(PMString("F-9"));
    Retitle(widgetID, "Quzara: Nine");
  }
  CJobsPanelUtils::ResetPanelNames();
  for (WidgetID widgetID : CJobsPanelUtils::GetPanelIDs()) {
    if (widgetID == kQZUIActiveDocumentPanelWidgetID) continue;
    EXPECT_TRUE(ModelOf(widgetID)->GetFilterID().IsEmpty()) << std::hex << widgetID;
    PMString placeholder("0x1aa100kFilterMenuKey");
    placeholder.Translate();
    // Nobody is logged in: the first panel is titled after the jobs a login
    // gives it, its menu entry keeps the placeholder like the others'.
    PMString title = placeholder;
    if (widgetID == kQZUIFilterPanel1WidgetID) {
      title = PMString("0x1aa100kQuzaraPanelNamekey");
      title.Translate();
      PMString myJobs("0x1a4f00kQZMyJobsFilterKey");
      myJobs.Translate();
      title.Append(myJobs);
    }
    EXPECT_EQ(panels_->GetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle).GetUTF8String(), title.GetUTF8String())
        << std::hex << widgetID;
    EXPECT_FALSE(CJobsPanelUtils::CanAddPanel(widgetID)) << std::hex << widgetID;
  }
  EXPECT_TRUE(CJobsPanelUtils::GetActivePanels().empty());
}

TEST_F(JobsPanelHelpersTest, TheDocumentPanelOpensTitledAndIsToldToReload) {
  InterfacePtr<ISubject> subject(ModelOf(kQZUIActiveDocumentPanelWidgetID).get(), IID_ISUBJECT);
  ASSERT_TRUE(subject);
  Heard heard;
  subject->AttachObserver(&heard, PMIID(QZPaletteObserverLogic::kRefreshDocumentPanelProtocol));
  subject->AttachObserver(&heard, PMIID(IQZJobsModel::kJobsModelChangedMsg));

  EXPECT_FALSE(CJobsPanelUtils::IsActiveDocumentPanelOpen());
  CJobsPanelUtils::OpenActiveDocumentPanel();
  EXPECT_TRUE(CJobsPanelUtils::IsActiveDocumentPanelOpen());
  EXPECT_EQ(CJobsPanelUtils::GetActiveDocumentPaletteName(), CJobsPanelUtils::GetActiveDocumentFilterPanelName());
  CJobsPanelUtils::NotifyActiveDocPanelObserver();
  EXPECT_EQ(heard.protocols, (std::vector<uint32>{QZPaletteObserverLogic::kRefreshDocumentPanelProtocol,
                                                  IQZJobsModel::kJobsModelChangedMsg}));

  subject->DetachObserver(&heard, PMIID(QZPaletteObserverLogic::kRefreshDocumentPanelProtocol));
  subject->DetachObserver(&heard, PMIID(IQZJobsModel::kJobsModelChangedMsg));
}

TEST_F(JobsPanelHelpersTest, WidgetsOfAPanel) {
  WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, 0x7F0001);
  for (int i = 0; i < 3; ++i) {
    WidgetSpec child = HostWidgets::Widget(WidgetKind::kStaticText, 0x7F0010 + i);
    child.frame = PMRect(10 * i, 5, 10 * i + 30, 25 + 10 * i);
    child.visible = i != 2 ? kTrue : kFalse;
    spec.children.push_back(child);
  }
  InterfacePtr<IControlView> view(HostWidgets::CreateWidget(spec));
  InterfacePtr<IPanelControlData> panel(view.get(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panel);
  // The visible children only: the hidden third reaches further.
  EXPECT_EQ(CJobsPanelUtils::GetEnclosingRect(panel), PMRect(0, 5, 40, 35));

  CJobsPanelUtils::ShowOrHideWidget(panel, 0x7F0012, kTrue);
  EXPECT_EQ(CJobsPanelUtils::GetEnclosingRect(panel), PMRect(0, 5, 50, 45));
  CJobsPanelUtils::EnableOrDisableWidget(panel, 0x7F0011, kFalse);
  EXPECT_FALSE(panel->FindWidget(0x7F0011)->IsEnabled());
  CJobsPanelUtils::ShowOrHideWidget(panel, 0x7F00FF, kTrue);  // no such widget: nothing happens

  CJobsPanelUtils::ClearPanelWidgets(panel);
  EXPECT_EQ(panel->Length(), 0);
  EXPECT_EQ(CJobsPanelUtils::GetEnclosingRect(panel), PMRect(0, 0, 0, 0));
}

}  // namespace

}  // namespace jobs_panel_helpers_test
