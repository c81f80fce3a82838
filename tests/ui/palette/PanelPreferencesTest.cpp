// What a jobs panel does with its stored preferences, on the panel as its
// resource makes it: after they load, the stored sort (column and direction)
// is applied, the sections are collapsed, the pane shown as stored and the
// panel set to its default size; the pane put back after a filter change;
// the sort indicator and the header-row notification.
#include <gtest/gtest.h>

#include "CJobsPanelController.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_preferences_test {

namespace {

// Runs the panel's controller on a panel built from its resource and checks the outcome on its
// neighbours: the jobs model, the column info, the splitter and the column header. The fixture
// takes controller, column info and model from one panel view, so a preference set through one
// interface is what the others act on. A test stores its preferences first, then calls the
// controller, then reads back what changed. The observer counts header-row changes sent under the
// column info's protocol and ignores other notices.
class HeaderRowProbe : public CPMUnknown<IObserver> {
 public:
  HeaderRowProbe() : CPMUnknown<IObserver>(nullptr) {}
  void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
    if (change == kQZUIHeaderRowChange && protocol == IID_IQZJOBGRIDCOLUMNINFO) ++told;
  }
  int told = 0;
};

class PanelPreferencesTest : public qzuitest::UISessionTest {
 protected:
  PanelPreferencesTest() : panel_(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID)) {
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    info_ = InterfacePtr<IQZJobGridColumnInfo>(panel_.get(), IID_IQZJOBGRIDCOLUMNINFO);
    model_ = InterfacePtr<IQZJobsModel>(panel_.get(), IID_IQZJOBSMODEL);
  }
  // HandleAfterLoad is called on the implementation class, so the interface is cast down to it.
  // The cast is unchecked: it holds only while the panel's resource binds this implementation, and
  // controller_ must not be null.
  CJobsPanelController& Concrete() { return *static_cast<CJobsPanelController*>(controller_.get()); }
  int32 SplitterPosition() {
    InterfacePtr<ISplitterPanelControlData> data(controller_->GetWidgetControlView(kQZUIDetailSplitterWidgetID),
                                                 IID_ISPLITTERPANELCONTROLDATA);
    // Missing splitter data gives -1, which the position of 89 worked out below cannot match, so
    // that check fails instead of crashing.
    return data ? data->GetSplitterPosition() : -1;
  }
  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobGridColumnInfo> info_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(PanelPreferencesTest, AfterLoadingTheStoredSortIsKeptAndThePanelTakesItsDefaultSize) {
  ASSERT_TRUE(controller_ && info_ && model_);
  info_->SetSortOrderColumnID(PMString("name"));
  info_->SetSortedColumnDirection(1);
  HeaderRowProbe probe;
  InterfacePtr<ISubject> subject(info_.get(), IID_ISUBJECT);
  // The probe lives on the stack, so it has to be detached before the test returns. Attached ahead
  // of the load, it counts the header-row notices the load sends.
  subject->AttachObserver(&probe, IID_IQZJOBGRIDCOLUMNINFO);
  // A size unlike the default and a corner away from the origin, so that both the resize and the
  // kept corner show: 10 + 485 = 495 and 20 + 293 = 313.
  panel_->SetFrame(PMRect(10, 20, 700, 500));

  Concrete().HandleAfterLoad();

  EXPECT_EQ(model_->GetSortDirection(), 1) << "a descending panel stays descending";
  EXPECT_EQ(info_->GetSortedColumnDirection(), 1);
  EXPECT_EQ(info_->GetSortOrderColumnID(), PMString("name"));
  EXPECT_EQ(panel_->GetFrame(), PMRect(10, 20, 495, 313)) << "485 by 293, the corner kept";
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUICollapseMetaDataWidgetID)) << "sections collapsed";
  EXPECT_EQ(probe.told, 1) << "the header row is built again";
  subject->DetachObserver(&probe, IID_IQZJOBGRIDCOLUMNINFO);
}

TEST_F(PanelPreferencesTest, ThePaneComesBackAtItsShareOfThePanelOnlyWhenStoredShown) {
  controller_->SetDetailPanelState(0);
  // With 0 stored, restoring must leave the splitter alone, so its position is read first and
  // compared afterwards.
  const int32 before = SplitterPosition();
  controller_->RestoreDetailPanelState();
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  EXPECT_EQ(SplitterPosition(), before);

  controller_->SetDetailPanelOrientation(0);
  controller_->SetDetailPanelState(1);
  // The splitter position expected below is worked out from this height, so another default size
  // stops the test here: 293 - 54 leaves a splitter 239 high, and 239 - 150 = 89.
  ASSERT_EQ(panel_->GetFrame().Height(), PMReal(293));
  controller_->RestoreDetailPanelState();
  EXPECT_TRUE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  EXPECT_EQ(panel_->GetFrame(), PMRect(0, 0, 485, 293)) << "the panel keeps its size";
  EXPECT_EQ(SplitterPosition(), 89) << "150 from the bottom of the splitter, which begins 54 down the panel";

  // Hidden before an export, the stored state stays.
  controller_->HideJobsDetailPanel();
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  EXPECT_EQ(controller_->GetDetailPanelState(), 1);
}

TEST_F(PanelPreferencesTest, TheSortIndicatorShowsTheVisibleSortColumnAndItsDirection) {
  // The panel's own column header, given three columns.
  IControlView* header = controller_->GetWidgetControlView(kQZUIColumnHeaderWidgetID);
  InterfacePtr<IPanelControlData> columns(header, IID_IPANELCONTROLDATA);
  ASSERT_TRUE(columns);
  // Plain static texts serve as the columns; their IDs run from 0x7F0100 to 0x7F0102, so each is a
  // widget of its own.
  for (int i = 0; i < 3; ++i) {
    InterfacePtr<IControlView> column(
        HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kStaticText, 0x7F0100 + i)));
    columns->AddWidget(column.get());
  }
  InterfacePtr<IColumnHeaderData> indicator(header, IID_ICOLUMNHEADERDATA);
  ASSERT_TRUE(indicator);

  info_->SetSortedColumnDirection(1);
  // An ID that no column carries has no visible position, hence -1 for the indicator. The
  // direction is passed on all the same.
  info_->SetSortOrderColumnID(PMString("no such column"));
  controller_->SetSortOrder();
  EXPECT_EQ(indicator->GetSortColumn(), -1) << "a sort column that is not shown";
  EXPECT_TRUE(indicator->IsSortDescending());

  // Looked up from the column ID before it becomes the sort column, so the checks below hold the
  // indicator against two separate lookups.
  const int32 visible = info_->GetVisibleColumnIndex(info_->GetColumnID(0));
  info_->SetSortOrderColumnID(info_->GetColumnID(0));
  info_->SetSortedColumnDirection(0);
  controller_->SetSortOrder();
  EXPECT_EQ(indicator->GetSortColumn(), info_->GetVisibleSortColumnIndex());
  EXPECT_EQ(indicator->GetSortColumn(), visible);
  EXPECT_FALSE(indicator->IsSortDescending());
}

TEST_F(PanelPreferencesTest, WithoutColumnInfoTheHeaderDataIsAnEmptyColumn) {
  // A boss with the controller alone.
  ComponentRegistry::ScopedBossOverride bare(ClassID(0x7F0001), {{IID_IJOBSPANELCONTROLLER, kQZUIJobsPanelControllerImpl}});
  // The override above has to stay in scope while the object is made. Its controller finds no
  // column info beside it and must hand back a default-constructed column.
  InterfacePtr<IJobsPanelController> controller(CreateObject2<IJobsPanelController>(ClassID(0x7F0001), IID_IJOBSPANELCONTROLLER));
  ASSERT_TRUE(controller);
  const CQZColumnInfo empty = controller->GetNthVisibleColumnHeaderData(0);
  const CQZColumnInfo fresh;
  EXPECT_EQ(empty.GetID(), fresh.GetID());
  EXPECT_EQ(empty.GetWidth(), fresh.GetWidth());
  // With the column info, a copy of its n-th visible column.
  EXPECT_EQ(controller_->GetNthVisibleColumnHeaderData(0).GetID(), info_->GetNthVisibleColumnHeaderData(0).GetID());
  // Two empty IDs would also pass the comparison above; this shows that a real column came back.
  EXPECT_NE(controller_->GetNthVisibleColumnHeaderData(0).GetID(), PMString());
}

}  // namespace

}  // namespace panel_preferences_test
