// Check-out from the UI: the select-layout dialog of a story placed in several
// layouts, the preparation checks over a jobs model, and the layout choice's
// alerts and windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ITriStateControlData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUILayoutChoice.h"
#include "UITestSupport.h"

namespace checkout_from_ui_test {

using qztest::IDList;
using qztest::ToStrings;

// A job as the server lists it: its working file, its status, who holds it,
// and the layouts it is placed in (ID and name).
std::string Job(const std::string& id, const std::string& file, const std::string& status,
                const std::string& holder = "",
                const std::vector<std::pair<std::string, std::string>>& layouts = {}) {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id +
                    "</uniqueIdentifier><fileInfos><FileInfoTO><name>" + file +
                    "</name></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>" + status +
                    "</name><uniqueIdentifier>" + status + "</uniqueIdentifier></workflowStatusRef>";
  if (!holder.empty())
    xml += "<checkOutBy><name>" + holder + "</name><uniqueIdentifier>" + holder + "</uniqueIdentifier></checkOutBy>";
  if (!layouts.empty()) {
    xml += "<jobsLinkedToThis>";
    for (const auto& layout : layouts)
      xml += "<ReferenceTO><name>" + layout.second + "</name><uniqueIdentifier>" + layout.first +
             "</uniqueIdentifier></ReferenceTO>";
    xml += "</jobsLinkedToThis>";
  }
  return xml + "</modelObjectTO>";
}

// User U-1; OPEN grants every right, LOCKED none. Layouts L-1 to L-3 are
// free, L-9 is another user's in a status that grants nothing.
class CheckoutFromUITest : public qzuitest::UISessionTest {
 protected:
  CheckoutFromUITest() : application_(HostSession::GetApplicationName()) { HostUIUser::Reset(); }
  ~CheckoutFromUITest() override {
    HostUIUser::Reset();
    HostSession::SetApplicationName(application_);
  }
  void SetUp() override {
    InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetUsername("me");
    prefs->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
        "<tenantID>7</tenantID><userName>me</userName><userID>U-1</userID><roles></roles><statusRights>"
        "<StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier></statusTORef>"
        "<canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly></StatusRightsTO>"
        "<StatusRightsTO><statusTORef><name>LOCKED</name><uniqueIdentifier>LOCKED</uniqueIdentifier>"
        "</statusTORef></StatusRightsTO></statusRights></SessionInfoTO></resultList></ServerResponse>");
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    controller_ = qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    ASSERT_TRUE(model_ && controller_);
    model_->Create(PMString(
        "<ServerResponse><success>true</success><resultList>" + Job("L-1", "front.indd", "OPEN") +
        Job("L-2", "front2.indd", "OPEN") + Job("L-3", "back.indd", "OPEN") + Job("L-9", "shut.indd", "LOCKED", "U-2") +
        Job("S-FREE", "free.icml", "OPEN", "", {{"L-1", "Front"}}) +
        Job("S-NOWHERE", "nowhere.icml", "OPEN") + Job("S-NOWHERE2", "nowhere2.icml", "OPEN") +
        Job("S-THREE", "three.icml", "OPEN", "", {{"L-1", "Front"}, {"L-2", "Front"}, {"L-3", "Back"}}) +
        Job("S-SHUT", "shut.icml", "LOCKED") + Job("I-1", "picture.jpg", "OPEN") +
        "</resultList></ServerResponse>"));
  }

  static void Answer(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const auto& record : HostUIUser::GetRecord())
      shown.push_back(record.rsrcID == kQZUIMessageDialogRsrcID ? qzuitest::MessageOf(record)
                                                                : "dialog " + std::to_string(record.rsrcID));
    return shown;
  }

  std::string application_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
};

TEST_F(CheckoutFromUITest, TheChosenLayoutIsTheRowPickedAndTheTextEditorOffersTheOtherLayouts) {
  const struct {
    const char* name;
    const char* application;
    WidgetID end;
    int32 row;      // -1 as the dialog opens
    int tickOthers;  // -1 leave the box as it is
    const char* chosen;
    bool openOthers;
    bool boxShown;
  } cases[] = {
      {"the second of two of one name", "InDesign", kOKButtonWidgetID, 1, -1, "L-2", false, false},
      {"as it opens", "InDesign", kOKButtonWidgetID, -1, -1, "L-1", false, false},
      {"cancelled", "InDesign", kCancelButtonWidgetID, 2, -1, "", false, false},
      {"text editor: the others too, as the box opens", "InCopy", kOKButtonWidgetID, 2, -1, "L-3", true, true},
      {"text editor: the box cleared", "InCopy", kOKButtonWidgetID, 0, 0, "L-1", false, true},
      {"text editor: cancelled with the box ticked", "InCopy", kCancelButtonWidgetID, 0, -1, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    HostSession::SetApplicationName(c.application);
    bool boxShown = false;
    int16 boxState = -1;
    Answer(kQZUISelectLayoutDialogRsrcID, c.end, [&] {
      IControlView* box = qzuitest::Find(kQZUIOpenOtherLayoutsCheckBoxWidgetID);
      ASSERT_TRUE(box);
      boxShown = box->IsVisible();
      InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
      boxState = state ? state->GetState() : -1;
      if (c.row >= 0) {
        ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, c.row));
      }
      if (c.tickOthers >= 0) {
        ASSERT_TRUE(HostUIUser::Tick(kQZUIOpenOtherLayoutsCheckBoxWidgetID, c.tickOthers != 0));
      }
    });
    int16 openOthers = 7;
    EXPECT_EQ(QZUILayoutChoice::SelectLayout(PMString::Verbatim("Story"), "S-THREE", openOthers).GetUTF8String(),
              c.chosen);
    EXPECT_EQ(bool(openOthers), c.openOthers);
    EXPECT_EQ(boxShown, c.boxShown);
    if (c.boxShown) {
      EXPECT_EQ(boxState, ITriStateControlData::kSelected);
    }
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "Select layout - Story");
  }
}

TEST_F(CheckoutFromUITest, EachPreparationCheckDropsWhatItMustAndTellsItOnce) {
  HostSession::SetApplicationName("InDesign");
  // In the layout program: stories placed nowhere go with one warning, the
  // rest keep their order.
  K2Vector<PMString> list = IDList({"S-NOWHERE", "L-1", "S-FREE", "S-NOWHERE2", "I-1"});
  CJobsUIUtils::FilterUnplacedICMLJobs(list, controller_.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"L-1", "S-FREE", "I-1"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Stories that are placed in no layout cannot be checked out here. They were left out of the "
                         "check-out."}));
  EXPECT_EQ(CJobsUIUtils::RemoveIDJobInInCopy(list, controller_.get()), 0) << "layouts stay in the layout program";

  // Denied in their status: dropped silently, counted.
  HostUIUser::Reset();
  list = IDList({"S-SHUT", "L-1", "L-9", "S-FREE"});
  EXPECT_EQ(CJobsUIUtils::RemoveCheckoutDeniedJobs(list, controller_.get()), 2);
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"L-1", "S-FREE"}));
  EXPECT_TRUE(Shown().empty());

  EXPECT_EQ(ToStrings(CJobsUIUtils::RemoveDuplicate(IDList({"7", "3", "7", "5", "3"}))),
            (std::vector<std::string>{"7", "3", "5"}));

  // In the text editor: layouts go with one message; stories placed nowhere stay.
  HostSession::SetApplicationName("InCopy");
  HostUIUser::Reset();
  list = IDList({"L-1", "S-FREE", "L-2", "S-NOWHERE"});
  EXPECT_EQ(CJobsUIUtils::RemoveIDJobInInCopy(list, controller_.get()), 2);
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"S-FREE", "S-NOWHERE"}));
  CJobsUIUtils::FilterUnplacedICMLJobs(list, controller_.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"S-FREE", "S-NOWHERE"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Layouts cannot be checked out here. They were left out of the "
                                               "check-out."}));
}

TEST_F(CheckoutFromUITest, AStoryOfSeveralClosedLayoutsIsCheckedOutForTheOneTheUserPicks) {
  HostSession::SetApplicationName("InCopy");
  const struct {
    const char* name;
    WidgetID end;
    int32 row;
    std::vector<std::string> list;
    std::vector<std::string> moved;
  } cases[] = {
      {"the second layout", kOKButtonWidgetID, 1, {"I-1"}, {"S-THREE"}},
      {"cancelled: the story stays out, nothing said", kCancelButtonWidgetID, 1, {"I-1"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    Answer(kQZUISelectLayoutDialogRsrcID, c.end, [&] {
      ASSERT_TRUE(HostUIUser::Tick(kQZUIOpenOtherLayoutsCheckBoxWidgetID, kFalse));
      ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, c.row));
    });
    std::unique_ptr<CQZJobTO> story(CJobsUIUtils::FetchJobDetails("S-THREE", controller_.get()));
    ASSERT_TRUE(story);
    K2Vector<PMString> list = IDList({"S-THREE", "I-1"});
    K2Vector<PMString> moved;
    CJobsUIUtils::AddLinkedLayoutToCheckOut(story.get(), list, moved, controller_.get());
    EXPECT_EQ(ToStrings(list), c.list);
    EXPECT_EQ(ToStrings(moved), c.moved);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"dialog " + std::to_string(kQZUISelectLayoutDialogRsrcID)}));
  }
}

TEST_F(CheckoutFromUITest, AnEmptySelectionAsksNothingAndTellsNothing) {
  EXPECT_EQ(CJobsUIUtils::Checkout(K2Vector<PMString>(), kQZUIJobsPanelWidgetID, controller_.get()), 0);
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
}

TEST_F(CheckoutFromUITest, LayoutWindowsAreFoundOnlyForOpenLayouts) {
  EXPECT_FALSE(QZUILayoutChoice::IsDocumentVisible(UIDRef()));
  const UIDRef layout = QueryDocumentList()->NewDoc("Front.indd");
  EXPECT_TRUE(QZUILayoutChoice::IsDocumentVisible(layout));
  const UIDRef other = QueryDocumentList()->NewDoc("Other.indd");
  QZUILayoutChoice::BringLayoutToFront("L-404");  // not open: nothing happens
  EXPECT_EQ(QueryDocumentList()->GetFrontDoc(), other);
  EXPECT_FALSE(QZUILayoutChoice::ShowAlert("", "0x1aa100kQZUICheckoutDeniedMultipleJobskey", kQZUIMessageDialogRsrcID))
      << "nobody confirmed";
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
}

}  // namespace checkout_from_ui_test
