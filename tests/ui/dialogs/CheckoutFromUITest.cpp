// Check-out from the UI: the select-layout dialog of a story placed in several
// layouts, the preparation checks over a jobs model, and the layout choice's
// alerts and windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "ComponentModel.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "ICommandInterceptor.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IEvent.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IQZConfigurationData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUIFacade.h"
#include "ITriStateControlData.h"
#include "ModelTestSupport.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUILayoutChoice.h"
#include "UITestSupport.h"
#include "URI.h"

namespace checkout_from_ui_test {

using qztest::IDList;
using qztest::ToStrings;

// A job as the server lists it: its working file, its status, who holds it,
// and the layouts it is placed in (ID and name).
std::string Job(const std::string& id, const std::string& file, const std::string& status,
                const std::string& holder = "",
                const std::vector<std::pair<std::string, std::string>>& layouts = {}) {
  // The status name doubles as the status ID, so Job("L-1", "front.indd", "OPEN") yields revision
  // R-L-1 and status OPEN. That ID has to match one in the status rights that SetUp stores. The
  // arguments go into the XML unescaped, so they must hold no ampersands or angle brackets.
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id +
                    "</uniqueIdentifier><fileInfos><FileInfoTO><name>" + file +
                    "</name></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>" + status +
                    "</name><uniqueIdentifier>" + status + "</uniqueIdentifier></workflowStatusRef>";
  // A free job has no checkOutBy element at all, rather than one with an empty user ID.
  if (!holder.empty())
    xml += "<checkOutBy><name>" + holder + "</name><uniqueIdentifier>" + holder + "</uniqueIdentifier></checkOutBy>";
  if (!layouts.empty()) {
    xml += "<jobsLinkedToThis>";
    // Each pair is ID first, name second, while the XML wants the name first, hence second before
    // first here.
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
  // The application name belongs to the session and the tests change it, so it is saved before a
  // test body runs and put back in the destructor, which runs even when an ASSERT ends the test
  // early. Resetting the scripted user at both ends keeps unused turns and old records from
  // reaching the next test.
  CheckoutFromUITest() : application_(HostSession::GetApplicationName()) { HostUIUser::Reset(); }
  ~CheckoutFromUITest() override {
    HostUIUser::Reset();
    HostSession::SetApplicationName(application_);
  }
  // A failed ASSERT in here keeps the test body from running, so the tests use model_ and
  // controller_ without checking them again.
  void SetUp() override {
    InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetUsername("me");
    // The LOCKED entry is listed but holds no right, so a job in that status is a known case of
    // "nothing granted" rather than an unknown status. The user ID U-1 differs from U-2, the
    // holder of L-9.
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
    // Job() writes no type, so within this fixture only the file extension sets layouts (.indd),
    // stories (.icml) and the picture apart. S-THREE is placed in two layouts both named "Front",
    // which only the ID or the row can tell apart. There are two stories placed nowhere so that a
    // test can show that both share a single warning.
    model_->Create(PMString(
        "<ServerResponse><success>true</success><resultList>" + Job("L-1", "front.indd", "OPEN") +
        Job("L-2", "front2.indd", "OPEN") + Job("L-3", "back.indd", "OPEN") + Job("L-9", "shut.indd", "LOCKED", "U-2") +
        Job("S-FREE", "free.icml", "OPEN", "", {{"L-1", "Front"}}) +
        Job("S-NOWHERE", "nowhere.icml", "OPEN") + Job("S-NOWHERE2", "nowhere2.icml", "OPEN") +
        Job("S-THREE", "three.icml", "OPEN", "", {{"L-1", "Front"}, {"L-2", "Front"}, {"L-3", "Back"}}) +
        Job("S-SHUT", "shut.icml", "LOCKED") + Job("I-1", "picture.jpg", "OPEN") +
        "</resultList></ServerResponse>"));
  }

  // Scripts the user's reply to the next dialog, so it has to be called before the code that opens
  // that dialog. The actions run while the dialog is open, and the turn then ends it with the
  // given widget. Lambdas passed here capture locals by reference, so the dialog must open while
  // those locals are still alive.
  static void Answer(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }
  // Turns the record into strings in the order shown: a message dialog becomes its text, another
  // dialog becomes "dialog " and its resource ID. Comparing the whole vector therefore also proves
  // that nothing else appeared.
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

// The rows of S-THREE follow the order of its layouts: row 0 is L-1, row 1 is L-2, row 2 is L-3.
// Picking row 1 must answer L-2 although row 0 bears the same name, so an answer looked up by name
// would fail the first case.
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
    const char* picture;  // written with QZ_SCREENS_DIR set (scripts/screens)
  } cases[] = {
      {"the second of two of one name", "InDesign", kOKButtonWidgetID, 1, -1, "L-2", false, false, nullptr},
      {"as it opens", "InDesign", kOKButtonWidgetID, -1, -1, "L-1", false, false, nullptr},
      {"cancelled", "InDesign", kCancelButtonWidgetID, 2, -1, "", false, false, nullptr},
      {"text editor: the others too, as the box opens", "InCopy", kOKButtonWidgetID, 2, -1, "L-3", true, true,
       "1AA100-63800-layouts.png"},
      {"text editor: the box cleared", "InCopy", kOKButtonWidgetID, 0, 0, "L-1", false, true, nullptr},
      {"text editor: cancelled with the box ticked", "InCopy", kCancelButtonWidgetID, 0, -1, "", false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty record, since the checks at the end of the loop expect exactly one
    // dialog.
    HostUIUser::Reset();
    HostSession::SetApplicationName(c.application);
    bool boxShown = false;
    int16 boxState = -1;
    // An ASSERT that fails inside this lambda returns from the lambda only; the rest of the case
    // still runs and reports its own failures.
    Answer(kQZUISelectLayoutDialogRsrcID, c.end, [&] {
      // The box is part of the dialog in the layout program too, merely hidden there. That is why
      // finding it is asserted for every case, while its state is compared only where it is shown.
      IControlView* box = qzuitest::Find(kQZUIOpenOtherLayoutsCheckBoxWidgetID);
      ASSERT_TRUE(box);
      boxShown = box->IsVisible();
      // The state is read before any tick below, so boxState is what the dialog opened with and
      // not what the case made of it.
      InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
      boxState = state ? state->GetState() : -1;
      if (c.row >= 0) {
        ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, c.row));
      }
      if (c.tickOthers >= 0) {
        ASSERT_TRUE(HostUIUser::Tick(kQZUIOpenOtherLayoutsCheckBoxWidgetID, c.tickOthers != 0));
      }
      // The picture is taken after the row and the box are set, so it shows the case's choices.
      // Without the environment variable nothing is written and the case checks the same things.
      const char* screens = std::getenv("QZ_SCREENS_DIR");
      if (screens && c.picture) {
        EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/" + c.picture));
      }
    });
    // Neither 0 nor 1, and true as a bool, so a call that leaves the value untouched fails each
    // case that expects false. The case cancelled with the box ticked relies on this: cancelling
    // must write 0, not just return an empty ID.
    int16 openOthers = 7;
    EXPECT_EQ(QZUILayoutChoice::SelectLayout(PMString::Verbatim("Story"), "S-THREE", openOthers).GetUTF8String(),
              c.chosen);
    EXPECT_EQ(bool(openOthers), c.openOthers);
    EXPECT_EQ(boxShown, c.boxShown);
    if (c.boxShown) {
      EXPECT_EQ(boxState, ITriStateControlData::kSelected);
    }
    // Fatal on purpose: the next line indexes the first record.
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "Select layout - Story");
  }
}

// The dialog opens on row 0, so one press of the down arrow followed by Return answers L-2, and
// Return alone answers L-1. Escape answers an empty ID even after the row has moved.
TEST_F(CheckoutFromUITest, TheLayoutIsChosenWithTheKeyboardAlone) {
  HostSession::SetApplicationName("InDesign");
  const struct {
    const char* name;
    std::vector<VirtualKey> keys;
    const char* chosen;
  } cases[] = {
      {"down to the second, Return", {kVirtualDownArrowKey, kVirtualReturnKey}, "L-2"},
      {"Return at once", {kVirtualReturnKey}, "L-1"},
      {"down, then Escape", {kVirtualDownArrowKey, kVirtualEscapeKey}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    // The turn names no widget to end with, so the dialog can only be closed by the keys
    // themselves. All of them go to the drop-down, which shows that Return and Escape work while
    // it receives the keys.
    Answer(kQZUISelectLayoutDialogRsrcID, kInvalidWidgetID, [&] {
      for (VirtualKey key : c.keys) HostUIUser::PressKey(kQZUISelectLayoutDropDownWidgetID, key);
    });
    int16 openOthers = 7;
    EXPECT_EQ(QZUILayoutChoice::SelectLayout(PMString::Verbatim("Story"), "S-THREE", openOthers).GetUTF8String(),
              c.chosen);
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_NE(HostUIUser::GetRecord()[0].result, IDialog::kNotClosed) << "the keys closed it";
  }
}

// The model reaches the layout choice and the layout windows through the UI
// facade on the workspace.
TEST_F(CheckoutFromUITest, TheFacadeHandsTheLayoutChoiceWindowsAndDocumentHelpersToTheUI) {
  // The text editor is needed here: in the layout program the box stays hidden and openOthers
  // comes back false, as the cases of the first test show.
  HostSession::SetApplicationName("InCopy");
  InterfacePtr<IQZUIFacade> facade = QZServices::UIFacade();
  ASSERT_TRUE(facade);
  Answer(kQZUISelectLayoutDialogRsrcID, kOKButtonWidgetID,
         [] { ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, 2)); });
  // Starts as the opposite of the expected answer, so true can only come from the call.
  int16 openOthers = 0;
  EXPECT_EQ(facade->SelectLayout(PMString::Verbatim("Story"), "S-THREE", openOthers).GetUTF8String(), "L-3");
  EXPECT_TRUE(openOthers) << "the text editor's box opens ticked";

  const UIDRef layout = QueryDocumentList()->NewDoc("Front.indd");
  // The label is what ties a document to a job, not its name: this document is called Front.indd
  // but stands for L-3, whose file in the model is back.indd.
  InstantiateInterface<IScriptLabel>(layout)->SetTag(PMString(QZLabelKeys::kJobID), PMString("L-3"));
  // A document opened later takes the front, so without this one the check after
  // BringLayoutToFront would hold even if the call did nothing.
  QueryDocumentList()->NewDoc("Other.indd");
  facade->BringLayoutToFront("L-3");
  EXPECT_EQ(QueryDocumentList()->GetFrontDoc(), layout);
  EXPECT_TRUE(facade->IsDocumentVisible(layout));
  EXPECT_FALSE(facade->IsDocumentVisible(UIDRef()));

  // The document helpers too: a document's undo history, the views redrawn.
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  ASSERT_TRUE(processor);
  // Makes sure there is something to clear; otherwise the zero below would prove nothing.
  ASSERT_GT(processor->CountUndoSteps(layout.GetDataBase()), 0);
  facade->ClearUndoStack(layout);
  EXPECT_EQ(processor->CountUndoSteps(layout.GetDataBase()), 0);
  // Earlier steps may have invalidated the view already, so only the difference counts: one call,
  // one invalidation.
  const int32 before = HostLayoutView::CountInvalidations(layout);
  facade->InvalidateOpenDocs();
  EXPECT_EQ(HostLayoutView::CountInvalidations(layout), before + 1);
}

// The helpers change the list in place and decide by the application name, so the same calls are
// made once as the layout program and once as the text editor.
TEST_F(CheckoutFromUITest, EachPreparationCheckDropsWhatItMustAndTellsItOnce) {
  HostSession::SetApplicationName("InDesign");
  // In the layout program: stories placed nowhere go with one warning, the
  // rest keep their order.
  K2Vector<PMString> list = IDList({"S-NOWHERE", "L-1", "S-FREE", "S-NOWHERE2", "I-1"});
  // The two unplaced stories stand apart in the list, at the first and fourth place, and both must
  // go. I-1 is placed nowhere either but stays, because it is a picture and not a story.
  CJobsUIUtils::FilterUnplacedICMLJobs(list, controller_.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"L-1", "S-FREE", "I-1"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Stories that are placed in no layout cannot be checked out here. They were left out of the "
                         "check-out."}));
  EXPECT_EQ(CJobsUIUtils::RemoveIDJobInInCopy(list, controller_.get()), 0) << "layouts stay in the layout program";

  // Denied in their status: dropped silently, counted.
  HostUIUser::Reset();
  list = IDList({"S-SHUT", "L-1", "L-9", "S-FREE"});
  // S-SHUT is held by nobody and still goes, so the status alone is enough to drop a job. The
  // return value is the number removed, here S-SHUT and L-9.
  EXPECT_EQ(CJobsUIUtils::RemoveCheckoutDeniedJobs(list, controller_.get()), 2);
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"L-1", "S-FREE"}));
  EXPECT_TRUE(Shown().empty());

  // The first occurrence of an ID keeps its place and later ones go: 7, 3, 7, 5, 3 becomes 7, 3,
  // 5.
  EXPECT_EQ(ToStrings(CJobsUIUtils::RemoveDuplicate(IDList({"7", "3", "7", "5", "3"}))),
            (std::vector<std::string>{"7", "3", "5"}));

  // In the text editor: layouts go with one message; stories placed nowhere stay.
  HostSession::SetApplicationName("InCopy");
  // Drops the earlier records, so that the last check of this test sees only what the text editor
  // shows.
  HostUIUser::Reset();
  list = IDList({"L-1", "S-FREE", "L-2", "S-NOWHERE"});
  EXPECT_EQ(CJobsUIUtils::RemoveIDJobInInCopy(list, controller_.get()), 2);
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"S-FREE", "S-NOWHERE"}));
  // In the text editor this leaves the list as it is, S-NOWHERE included, and adds no message; the
  // single text expected below covers both calls.
  CJobsUIUtils::FilterUnplacedICMLJobs(list, controller_.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"S-FREE", "S-NOWHERE"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Layouts cannot be checked out here. They were left out of the "
                                               "check-out."}));
}

// No layout is open in this test, so the choice falls to the user. The story leaves the list
// either way; what differs is that a confirmed choice puts it into moved, while a cancelled one
// leaves moved empty. I-1 is never touched.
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
      // The box opens ticked in the text editor, so it is cleared to ask for the picked layout
      // alone.
      ASSERT_TRUE(HostUIUser::Tick(kQZUIOpenOtherLayoutsCheckBoxWidgetID, kFalse));
      ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, c.row));
    });
    // The caller owns the job that FetchJobDetails returns, hence the unique_ptr.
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

// One job element with its profile, file and place in the tree, as the
// server writes a job tree; `children` are job elements.
std::string TreeJob(const std::string& id, const std::string& profile, const std::string& file,
                    const std::string& parent = "", const std::string& linkedTo = "",
                    const std::string& children = "") {
  std::string xml = "<modelObjectTO><name>Job " + id + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier>";
  // Children show up twice, as nested elements here and as the hasSubJobs flag inside the details.
  // Both hang on the same string, so they cannot disagree.
  if (!children.empty()) xml += "<children>" + children + "</children>";
  xml += "<details><dnaRefTO><name>" + profile + "</name><uniqueIdentifier>" + profile +
         "</uniqueIdentifier></dnaRefTO>";
  if (!children.empty()) xml += "<hasSubJobs>true</hasSubJobs>";
  // A job without a file gets no revision at all, as for the articles A and E below.
  if (!file.empty())
    xml += "<revisionFiles><name>R</name><uniqueIdentifier>R-" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>" +
           file + "</name><uniqueIdentifier>F-" + id + "</uniqueIdentifier><size>10</size></FileInfoTO></fileInfos>"
           "</revisionFiles>";
  // Takes finished ReferenceTO elements, such as Layout() returns; two layouts are simply two such
  // strings joined.
  if (!linkedTo.empty()) xml += "<jobsLinkedToThis>" + linkedTo + "</jobsLinkedToThis>";
  xml += "<jobPath>";
  // Only the direct parent is written. S2 names B but not A, although B itself lies in A.
  if (!parent.empty())
    xml += "<ReferenceTO><name>Job " + parent + "</name><uniqueIdentifier>" + parent + "</uniqueIdentifier></ReferenceTO>";
  return xml + "</jobPath></details></modelObjectTO>";
}

std::string Layout(const std::string& id, const std::string& name) {
  return "<ReferenceTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier></ReferenceTO>";
}

CQZDNATO DNA(const char* id, int32 primary, int32 sub) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetPrimaryType(primary);
  profile.SetSubType(sub);
  return profile;
}

// A panel's own controller and model: the article A holds the story S1 and
// the article B, which holds S2; the article E holds nothing to check out.
// V1 and V2 are text components of the sibling authoring tool placed only in
// L-1, V3 in L-1 and L-2.
TEST_F(CheckoutFromUITest, ArticlesBringTheirStoriesAndAuthoringToolComponentsGetOneLayoutEach) {
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  // The IDs have to equal the profile names passed to TreeJob, which is how a job finds its types.
  // The profiles vornith and vornithdoc share the primary type 2 and differ only in the subtype, 0
  // against -1.
  configuration->SetDNAList(
      K2Vector<CQZDNATO>{DNA("article", 3, -1), DNA("story", 1, -1), DNA("vornith", 2, 0), DNA("vornithdoc", 2, -1)});
  // The layouts the components may go to, as the session's jobs model knows them.
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                          TreeJob("L-1", "vornithdoc", "front.indd") + TreeJob("L-2", "vornithdoc", "back.indd") +
                          "</resultList></ServerResponse>"));
  InterfacePtr<IQZJobsController> panel(
      static_cast<IQZJobsController*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSCONTROLLER)));
  // Queried from the panel's own object, so the jobs created through it are the ones the panel
  // controller sees, apart from those in the session's model_.
  InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  const std::string b = TreeJob("B", "article", "b.icml", "A", "", TreeJob("S2", "story", "s2.icml", "B"));
  model->Create(PMString(
      "<ServerResponse><success>true</success><resultList>" +
      TreeJob("A", "article", "", "", "", TreeJob("S1", "story", "s1.icml", "A") + b) +
      TreeJob("E", "article", "", "", "", TreeJob("T", "story", "t.txt", "E")) +
      TreeJob("V1", "vornith", "v1.txt", "", Layout("L-1", "Front")) +
      TreeJob("V2", "vornith", "v2.txt", "", Layout("L-1", "Front")) +
      TreeJob("V3", "vornith", "v3.txt", "", Layout("L-1", "Front") + Layout("L-2", "Back")) +
      "</resultList></ServerResponse>"));

  // An article's stories come along, and the stories of an article among them.
  K2Vector<PMString> list = IDList({"A", "E"});
  // The added jobs follow the selected ones. A brings B and S1, and B in turn brings S2. E stays
  // in the list at this step but brings nothing, since its only child T has a text file.
  CJobsUIUtils::PrepareForArticleTypeCheckOut(list, panel.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"A", "E", "B", "S1", "S2"}));

  // An article none of whose stories is checked out stays out.
  const struct {
    std::vector<const char*> in;
    std::vector<std::string> out;
  } articles[] = {
      {{"A", "S1"}, {"A", "S1"}},
      {{"A", "S2"}, {"S2"}},
      {{"E", "S1"}, {"S1"}},
  };
  for (const auto& c : articles) {
    K2Vector<PMString> kept;
    for (const char* id : c.in) kept.push_back(id);
    // Only stories directly in the article count: A stays with S1, but goes when just S2 is there,
    // because S2 belongs to B. E goes as S1 is not its story.
    CJobsUIUtils::RemoveUnplacedArticle(kept, panel.get());
    EXPECT_EQ(ToStrings(kept), c.out);
  }

  // The component nearer the end keeps the layout both are bound for; the
  // other goes silently, as does the one whose layout choice is cancelled.
  Answer(kQZUISelectVornithLayoutDialogRsrcID, kCancelButtonWidgetID);
  list = IDList({"V3", "V1", "A", "V2"});
  // V3 is placed in two layouts, so it alone raises the dialog, and the cancel drops it. V1 and V2
  // are both bound for L-1 without asking; V2 stands later and stays. A is no component and passes
  // through, leaving A, V2.
  CJobsUIUtils::PrepareForVornithCheckOut(list, panel.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"A", "V2"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"dialog " + std::to_string(kQZUISelectVornithLayoutDialogRsrcID)}));
}

// A story whose layouts are open: an open layout that does not place it is
// no layout of it; with exactly one open layout placing it, the story is
// checked out for that one, keeps its place, and nobody is asked.
TEST_F(CheckoutFromUITest, AStoryInExactlyOneOpenLayoutIsCheckedOutForItWithoutAsking) {
  HostSession::SetApplicationName("InDesign");
  // Opens a layout with one placed story and sets two labels: the document carries the layout's
  // job ID, the link carries the story's. PlaceStory hands back the link's UID through its last
  // argument, which the second label needs.
  auto openLayout = [](const char* layoutID, const char* placedStoryID) {
    const UIDRef doc = QueryDocumentList()->NewDoc(std::string(layoutID) + ".indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag(PMString(QZLabelKeys::kJobID), PMString(layoutID));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    UID link = kInvalidUID;
    HostLayout::PlaceStory(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 100, 100),
                           PMString("Story"), URI("file:///tmp/s.icml"), nullptr, &link);
    InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))
        ->SetTag(PMString(QZLabelKeys::kJobID), PMString(placedStoryID));
    return doc;
  };
  const UIDRef front = openLayout("L-1", "S-THREE");
  // The jobs model lists S-THREE in L-2 as well, but the open document shows otherwise, and the
  // open document wins.
  openLayout("L-2", "S-FREE");  // open, but the story is not in it

  std::unique_ptr<CQZJobTO> story(CJobsUIUtils::FetchJobDetails("S-THREE", controller_.get()));
  ASSERT_TRUE(story);
  std::vector<std::string> placed;
  for (const CQZReferenceTO& layout : CJobsUIUtils::GetJobPlacedLayouts(story.get()))
    placed.push_back(layout.GetReferenceID().GetUTF8String());
  EXPECT_EQ(placed, (std::vector<std::string>{"L-1", "L-3"})) << "L-3 is closed, so it may place the story";
  // Of the two layouts left, L-1 and L-3, only L-1 is open, so exactly one document comes back.
  const K2Vector<UIDRef> open = CJobsUIUtils::GetAllOpenJobRef(CJobsUIUtils::GetJobPlacedLayouts(story.get()));
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0], front);

  K2Vector<PMString> list = IDList({"S-THREE", "I-1"});
  K2Vector<PMString> moved;
  // No turn is queued, as no dialog is expected. Unlike a story whose layout the user picks, this
  // one stays in the list and is not put into moved.
  CJobsUIUtils::AddLinkedLayoutToCheckOut(story.get(), list, moved, controller_.get());
  EXPECT_EQ(ToStrings(list), (std::vector<std::string>{"S-THREE", "I-1"}));
  EXPECT_TRUE(moved.empty());
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "no alert, no layout choice";
}

TEST_F(CheckoutFromUITest, AnEmptySelectionAsksNothingAndTellsNothing) {
  // An empty list returns 0 before any dialog could open.
  EXPECT_EQ(CJobsUIUtils::Checkout(K2Vector<PMString>(), kQZUIJobsPanelWidgetID, controller_.get()), 0);
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
}

TEST_F(CheckoutFromUITest, LayoutWindowsAreFoundOnlyForOpenLayouts) {
  EXPECT_FALSE(QZUILayoutChoice::IsDocumentVisible(UIDRef()));
  const UIDRef layout = QueryDocumentList()->NewDoc("Front.indd");
  EXPECT_TRUE(QZUILayoutChoice::IsDocumentVisible(layout));
  const UIDRef other = QueryDocumentList()->NewDoc("Other.indd");
  // Front.indd is open at this point but has no job ID label yet, so no document stands for L-1
  // and Other.indd keeps the front.
  QZUILayoutChoice::BringLayoutToFront("L-1");  // not open: nothing happens
  EXPECT_EQ(QueryDocumentList()->GetFrontDoc(), other);
  // The label alone makes the document findable: the same call now brings it forward.
  InstantiateInterface<IScriptLabel>(layout)->SetTag(PMString(QZLabelKeys::kJobID), PMString("L-1"));
  QZUILayoutChoice::BringLayoutToFront("L-1");
  EXPECT_EQ(QueryDocumentList()->GetFrontDoc(), layout);
  // With no turn queued nobody presses OK, so the alert answers false, yet it is still recorded
  // and its title can be checked.
  EXPECT_FALSE(QZUILayoutChoice::ShowAlert("", "0x1aa100kQZUICheckoutDeniedMultipleJobskey", kQZUIMessageDialogRsrcID))
      << "nobody confirmed";
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_EQ(HostUIUser::GetRecord()[0].title, HostStrings::Translate(PMString("0x1aa100kQZUIMessageDialogTitleKey")))
      << "an empty title keeps the resource's own";
}

}  // namespace checkout_from_ui_test
