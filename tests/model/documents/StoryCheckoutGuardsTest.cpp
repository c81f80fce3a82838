// The guards asked before a story placed in a layout is checked out, and the
// upkeep of placed stories' check-out state: which layout a story's
// check-out belongs to, when a layout the user no longer holds is withdrawn,
// when the layout must be versioned or its placements updated first, a story
// whose check-out the host and the server see differently, and the holder
// written into every jobs model. Real documents on real temporary folders,
// the stand-in server over HTTP.
#include <algorithm>
#include <map>
#include <set>

#include "BroadcastRecorder.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IPanelMgr.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsController.h"
#include "IQZMLayoutJobProcessor.h"
#include "NumberedStorySupport.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "UtilsBoss.h"

namespace {

using namespace storytest;

constexpr ClassID kStoryPanelBoss{0x7F51D3};
constexpr ClassID kControllerOnlyPanelBoss{0x7F51D4};
// A widget ID the facade still lists although its panel is gone.
constexpr int32 kClosedPanel = 90;

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "StoryCheckoutGuardsTest",
      {{kStoryPanelBoss,
        "kStoryPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}},
       {kControllerOnlyPanelBoss,
        "kControllerOnlyPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

std::vector<std::string> Dialogs() {
  std::vector<std::string> shown;
  for (const HostAlerts::Record& record : HostAlerts::GetRecord())
    shown.push_back(std::to_string(record.dialogID) + ":" + U8(record.title));
  return shown;
}

class StoryGuardsTest : public NumberedStoryTest {
 protected:
  // Switches the running application and lays its work tree anew.
  void Run(App app) {
    CloseAll();
    HostSession::SetApplication(app);
    WriteFiles();
  }

  UIDRef OpenLayout(const std::string& id) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(LayoutFile(id)), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess) << id;
    return doc;
  }

  // The workspace model's record of `job`: placed in `layouts`, checked out
  // through `context`, held by `holderID` ("" for nobody).
  void Record(const char* job, const std::vector<std::string>& layouts, const char* context = "",
              const char* holderID = "") {
    std::unique_ptr<CQZJobTO> record(Model()->FindJob(PMString(job)));
    ASSERT_TRUE(record) << job;
    CQZListOfJobsLinkedToThis list;
    for (const std::string& id : layouts) list.AddLinkedJob(PMString(id), PMString("Job " + id));
    record->SetJobsLinkedToThis(list);
    record->SetCheckoutContext(PMString(context));
    CQZCheckOutBy holder;
    holder.SetCheckOutByID(PMString(holderID));
    if (*holderID) holder.SetCheckOutByName(PMString(std::string("User ") + holderID));
    record->SetCheckOutBy(holder);
    qztest::HoldJobs(Model().get(), K2Vector<CQZJobTO>{*record});
  }

  // The layout's record links one placed job under the server link ID `serverLinkID`.
  void LinkLayout(const char* layout, const char* serverLinkID) {
    const std::string xml = std::string("<r><linkListTO><linkTOs><linkTO><uniqueIdentifier>") + serverLinkID +
                            "</uniqueIdentifier><jobRefTO><uniqueIdentifier>ST1</uniqueIdentifier></jobRefTO>"
                            "</linkTO></linkTOs></linkListTO></r>";
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
    std::unique_ptr<CQZJobTO> record(Model()->FindJob(PMString(layout)));
    ASSERT_TRUE(record);
    record->SetLinkListTO(CQZLinkListTO(CQZMXmlUtils::GetNodeByName("linkListTO", document.get())));
    qztest::HoldJobs(Model().get(), K2Vector<CQZJobTO>{*record});
  }

  void HoldLayout(const char* layout, const char* holderID) { Record(layout, {}, "", holderID); }
};

TEST_F(StoryGuardsTest, AStorysCheckOutBelongsToItsContextLayoutElseToAnOpenLayoutPlacingIt) {
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(controller);
  LinkLayout("L3", "CTX");
  const struct {
    const char* what;
    std::vector<std::string> placedIn;
    const char* context;
    const char* open;
    const char* layout;
  } cases[] = {
      {"no context, placed in three, the second open", {"L1", "L2", "L3"}, "", "L2", "L2"},
      {"no context, none of its layouts open", {"L1", "L2"}, "", "L3", ""},
      {"a context one layout links, open or not", {"L1", "L2", "L3"}, "CTX", "L1", "L3"},
      {"a context none of its layouts links", {"L1", "L2"}, "CTX", "L1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    Record(kStory, c.placedIn, c.context);
    OpenLayout(c.open);
    EXPECT_EQ(U8(utils_->GetLinkedJobForCheckoutContext(PMString(kStory), controller.get())), c.layout);
  }
  EXPECT_EQ(U8(utils_->GetLinkedJobForCheckoutContext(PMString(kStory), nullptr)), "");
  // A boss without a jobs model of its own has no story records to ask.
  InterfacePtr<IControlView> bare(CreateObject2<IControlView>(kControllerOnlyPanelBoss));
  EXPECT_EQ(U8(utils_->GetLinkedJobForCheckoutContext(PMString(kStory), bare.get())), "");
}

TEST_F(StoryGuardsTest, AnOpenLayoutTheUserDoesNotHoldIsWithdrawnOncePerRequest) {
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  const struct {
    const char* what;
    App app;
    const char* layoutHolder;
    const char* open;
    K2Vector<PMString> jobs;
    int16 answer;
    size_t alerts;
  } cases[] = {
      {"two stories of a layout held by nobody", App::kLayout, "", "L1", qztest::IDList({kStory, kOtherStory, kStory}), 2,
       1},
      {"a layout held by someone else", App::kLayout, "4", "L1", qztest::IDList({kStory}), 2, 1},
      {"a layout the user holds", App::kLayout, "1", "L1", qztest::IDList({kStory, kOtherStory}), 0, 0},
      {"its layout closed, another open", App::kLayout, "", "L2", qztest::IDList({kStory}), 0, 0},
      {"a layout job is no story", App::kLayout, "", "L1", qztest::IDList({"L1"}), 0, 0},
      {"in the text editor", App::kTextEditor, "", "L1", qztest::IDList({kStory}), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.app);
    HostAlerts::ClearRecord();
    Record(kStory, {"L1"});
    Record(kOtherStory, {"L1"});
    HoldLayout("L1", c.layoutHolder);
    OpenLayout(c.open);
    // A document without job ID stays out of it.
    documents_list_->NewDoc("Untitled");
    const int32 open = documents_list_->GetDocCount();

    EXPECT_EQ(utils_->VerifyInCopyCheckout(c.jobs, controller.get()), c.answer);
    const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
      // The string table is the loaded plug-in's: here the key stands for its text.
      EXPECT_EQ(U8(alerts[0].message), "0x1a4f00kQZMJobNotCheckedOutAlertMsgKey");
    }
    EXPECT_EQ(documents_list_->GetDocCount(), open) << "no document is closed by the guard itself";
  }
}

TEST_F(StoryGuardsTest, ANewStoryLinkOfTheFrontLayoutIsVersionedOrUpdatedBeforeItsCheckOut) {
  enum Front { kNoDocument, kUnmanaged, kLayout101, kReadOnly101 };
  const struct {
    const char* what;
    App app;
    Front front;
    K2Vector<PMString> jobs;
    int16 promptOnly;
    int32 answer;  // scripted answer of a confirmation, -1 for none
    bool16 updated;
    int16 result;
    std::vector<std::string> dialogs;
    bool updateAsked;
  } cases[] = {
      {"no document open", App::kLayout, kNoDocument, qztest::IDList({"201"}), 0, -1, kTrue, 0, {}, false},
      {"front document without job", App::kLayout, kUnmanaged, qztest::IDList({"201"}), 0, -1, kTrue, 0, {}, false},
      {"no job placed in the front layout", App::kLayout, kLayout101, qztest::IDList({"101", kStory}), 0, -1, kTrue, 0, {},
       false},
      {"layout, user confirms the version", App::kLayout, kLayout101, qztest::IDList({"101", "201"}), 0, HostAlerts::kYes,
       kTrue, 2, {"64180:"}, false},
      {"layout, user declines", App::kLayout, kLayout101, qztest::IDList({"201"}), 0, HostAlerts::kNo, kTrue, 2,
       {"64180:"}, false},
      {"layout, a read-only copy with job ID", App::kLayout, kReadOnly101, qztest::IDList({"201"}), 0, HostAlerts::kNo,
       kTrue, 2, {"64180:"}, false},
      {"text editor, prompt only", App::kTextEditor, kLayout101, qztest::IDList({"201"}), 1, -1, kTrue, 2,
       {"40400:0x1aa100kQZUIUpdatePlacementPromptTitleKey"}, false},
      {"text editor, update confirmed and done", App::kTextEditor, kLayout101, qztest::IDList({"201"}), 0,
       HostAlerts::kYes, kTrue, 0, {"64210:"}, true},
      {"text editor, update confirmed but failed", App::kTextEditor, kLayout101, qztest::IDList({"201"}), 0,
       HostAlerts::kYes, kFalse, 2, {"64210:"}, true},
      {"text editor, update declined", App::kTextEditor, kLayout101, qztest::IDList({"201"}), 0, HostAlerts::kNo, kTrue,
       2, {"64210:"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.app);
    HostAlerts::Reset();
    qztest::TestUI().calls.clear();
    qztest::TestUI().updatePlacementsAnswer = c.updated;
    if (c.front == kUnmanaged) documents_list_->NewDoc("Untitled");
    if (c.front == kLayout101 || c.front == kReadOnly101) {
      const UIDRef layout = OpenNumberedLayout();
      if (c.front == kReadOnly101)
        InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))
            ->SetTag("com.corvash.quzara.readOnly", "true");
    }
    if (c.answer >= 0) HostAlerts::QueueAnswer({c.answer, std::nullopt});

    EXPECT_EQ(utils_->HandleInCopyCheckout(c.jobs, c.promptOnly), c.result);
    EXPECT_EQ(Dialogs(), c.dialogs);
    const auto& calls = qztest::TestUI().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdatePlacements"), c.updateAsked ? 1 : 0);
  }
}

// Every story job placed in the layout is new while the server's record of
// the layout links none of them, whatever link-to ID the document gave it.
TEST_F(StoryGuardsTest, NewStoryLinksAreThoseTheLayoutsServerRecordDoesNotLink) {
  const UIDRef layout = OpenNumberedLayout();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  const UIDList links = documentUtils->GetLinksOfJob(layout, PMString("201"));
  ASSERT_EQ(links.Length(), 1);
  documentUtils->UpdateScriptTagValue(links.GetRef(0), "com.corvash.quzara.linktoid", "LT-1");
  const std::map<std::string, UIDRef> fresh = documentUtils->GetUnregisteredTextJobLinks(layout);
  ASSERT_EQ(fresh.size(), 2u);
  ASSERT_EQ(fresh.count("201"), 1u);
  EXPECT_TRUE(fresh.at("201") == links.GetRef(0));
  EXPECT_EQ(fresh.count("202"), 1u);
  // A document that is no job's has no server record to compare with.
  EXPECT_TRUE(documentUtils->GetUnregisteredTextJobLinks(documents_list_->NewDoc("Untitled")).empty());
}

// Only stories the user checked out through this layout go in with it; a
// withdrawn layout's alert names them.
TEST_F(StoryGuardsTest, StoriesCheckedOutThroughTheLayoutGoInWithIt) {
  LinkLayout("L1", "CTX");
  const UIDRef layout = OpenLayout("L1");
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  for (const char* job : {kStory, kOtherStory}) {
    const UIDList links = documentUtils->GetLinksOfJob(layout, PMString(job));
    ASSERT_EQ(links.Length(), 1);
    documentUtils->UpdateScriptTagValue(links.GetRef(0), "com.corvash.quzara.linktoid", PMString("LT-") + job);
  }
  const struct {
    const char* what;
    const char* storyHolder;
    const char* storyContext;
    const char* otherHolder;
    const char* otherContext;
    std::vector<std::string> placed;
  } cases[] = {
      {"both held through the layout, in job-ID order", "1", "CTX", "1", "CTX", {kStory, kOtherStory}},
      {"one checked out on its own", "1", "CTX", "1", "", {kStory}},
      {"one held by someone else", "4", "CTX", "1", "CTX", {kOtherStory}},
      {"one checked out through another layout", "1", "ELSEWHERE", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record(kStory, {"L1"}, c.storyContext, c.storyHolder);
    Record(kOtherStory, {"L1"}, c.otherContext, c.otherHolder);
    EXPECT_EQ(qztest::ToStrings(documentUtils->GetPlacedICMLJobsForCheckIn(layout)), c.placed);
  }
  EXPECT_TRUE(documentUtils->GetPlacedICMLJobsForCheckIn(documents_list_->NewDoc("Untitled")).empty());

  // The layout itself is held by nobody: it is withdrawn, and the alert says
  // which stories go in with it.
  Record(kStory, {"L1"}, "CTX", "1");
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  HostAlerts::ClearRecord();
  EXPECT_EQ(utils_->VerifyInCopyCheckout(qztest::IDList({kStory}), controller.get()), 2);
  const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].message).rfind("0x1a4f00kQZMJobNotCheckedOutAlertMsgKey\n\n0x1a4f00kQZMPlacedICMLJobsCheckinMessageKey", 0),
            0u);
}

TEST_F(StoryGuardsTest, TheHolderIsWrittenIntoEveryJobsModelPassingOverMissingPanels) {
  auto addPanel = [&](ClassID boss, int32 widgetID, bool holdsStory) {
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(boss));
    ASSERT_TRUE(panel);
    panel->SetWidgetID(widgetID);
    InterfacePtr<IPanelMgr>(QueryPanelMgr())->RegisterPanel(panel.get());
    InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
    if (model && holdsStory) qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{*story_});
  };
  addPanel(kStoryPanelBoss, 1, true);
  addPanel(kControllerOnlyPanelBoss, 2, false);
  addPanel(kStoryPanelBoss, 3, true);
  addPanel(kStoryPanelBoss, 4, false);
  qztest::TestUI().panelIDs = {1, kClosedPanel, 2, 3, 4};

  CQZCheckOutBy holder;
  holder.SetCheckOutByID("7");
  holder.SetCheckOutByName("Other User");
  server_->ClearRequests();
  utils_->ResetCheckOutBy(PMString(kStory), holder);

  auto holderIn = [](const InterfacePtr<IQZJobsModel>& model) {
    for (const CQZJobTO& job : model->GetJobList())
      if (U8(job.GetJobID()) == kStory) return U8(job.GetCheckedOutBy().GetCheckOutByID());
    return std::string("(not held)");
  };
  auto panelModel = [&](int32 widgetID) {
    return InterfacePtr<IQZJobsModel>(utils_->GetPanelByWidgetID(widgetID), IID_IQZJOBSMODEL);
  };
  EXPECT_EQ(holderIn(Model()), "7");
  EXPECT_EQ(holderIn(panelModel(1)), "7");
  EXPECT_EQ(holderIn(panelModel(3)), "7") << "a closed panel or one without a model stops nobody";
  EXPECT_EQ(holderIn(panelModel(4)), "(not held)") << "a model without the job is not given one";
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(StoryGuardsTest, AStoryTheHostAndTheServerSeeDifferentlyIsSavedAsideAndTheUserTold) {
  const struct {
    const char* what;
    const char* storyHolder;
    bool readOnly;
    bool rescued;
  } cases[] = {
      {"held by the user on the server, not in the layout", "1", false, true},
      {"held by nobody on either side", "", false, false},
      {"the layout open only as a read-only copy", "1", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostAlerts::ClearRecord();
    const fs::path saved(U8(story_->GetSavedJobsPath()));
    fs::remove(saved);
    const UIDRef layout = OpenLayout("L1");
    if (c.readOnly)
      InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag("com.corvash.quzara.readOnly", "true");
    // The user typed into the story placed there.
    InterfacePtr<IStoryState>(InstantiateInterface<IStoryState>(UIDRef(layout.GetDataBase(), PlacedStory(layout, kStory))))
        ->SetEdited(kTrue);
    CQZJobTO story(*story_);
    CQZCheckOutBy holder;
    holder.SetCheckOutByID(c.storyHolder);
    if (*c.storyHolder) holder.SetCheckOutByName("Demo User");
    story.SetCheckOutBy(holder);
    qztest::BroadcastRecorder broadcasts;

    utils_->CheckICMLCheckoutConflict(PMString("L1"), K2Vector<CQZJobTO>{}, K2Vector<CQZJobTO>{story});
    qztest::BroadcastRecorder::Drain();

    EXPECT_EQ(fs::exists(saved), c.rescued);
    if (c.rescued) {
      EXPECT_EQ(qztest::ReadFile(saved), StoryFile("local"));
    }
    EXPECT_EQ(Dialogs(), c.rescued ? std::vector<std::string>{"40400:0x1a4f00kQZMICMLCheckoutConflictMsgTitle"}
                                   : std::vector<std::string>{});
    std::set<int32> messages;
    for (const auto& delivery : broadcasts.Delivered()) messages.insert(delivery.messageID);
    EXPECT_EQ(messages.count(IQZJobsController::kJobsUpdatedMsg), c.rescued ? 1u : 0u);
  }
}

// The story check-out command brings each placed story's host state in line
// with its job's check-out state in the layout, and then up to date with its
// file: the workflow calls it makes, by the state of the story's job.
TEST_F(StoryGuardsTest, TheStoryCheckOutCommandFollowsTheJobsCheckOutState) {
  using HostStoryWorkflow::Op;
  LinkLayout("L1", "CTX1");
  LinkLayout("L2", "CTX2");
  InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  ASSERT_TRUE(processor && documents);
  const auto describe = [] {
    static const std::map<Op, const char*> names = {{Op::kSave, "save"},          {Op::kCheckIn, "check-in"},
                                                    {Op::kRelease, "release"},    {Op::kCancelCheckOut, "cancel"},
                                                    {Op::kCheckOut, "check-out"}, {Op::kUpdate, "update"}};
    std::string text;
    for (const HostStoryWorkflow::Call& call : HostStoryWorkflow::Calls()) {
      text += std::string(text.empty() ? "" : " ") + names.at(call.op) + "(";
      for (size_t i = 0; i < call.args.size(); ++i) text += (i ? "," : "") + std::to_string(call.args[i]);
      text += ")";
    }
    return text;
  };
  const struct {
    const char* what;
    const char* holder;
    const char* context;
    bool locked;  // the user's record is locked for editing here
    bool outHere;
    int32 state;
    const char* calls;
  } cases[] = {
      {"nobody holds it, not out here", "", "", false, false, 2, ""},
      {"nobody holds it, still out here", "", "", false, true, 2, "cancel(1,1,0,0)"},
      {"another user holds it", "4", "CTX1", false, false, 1, "update(1,0,0)"},
      {"the user holds it for another layout", "1", "CTX2", false, false, 1, "update(0,0,0)"},
      // Editable here: the story is checked out in the host, then brought
      // up to date with its file.
      {"the user holds it, editable here", "1", "CTX1", true, false, 0, "check-out(1) update(0,0,0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    Record(kStory, {"L1", "L2"}, c.context, c.holder);
    if (c.locked) {
      std::unique_ptr<CQZJobTO> record(Model()->FindJob(PMString(kStory)));
      record->SetJobLock(kTrue);
      qztest::HoldJobs(Model().get(), K2Vector<CQZJobTO>{*record});
    }
    const UIDRef layout = OpenLayout("L1");
    const UIDList links = documents->GetLinksOfJob(layout, PMString(kStory));
    ASSERT_GT(links.Length(), 0);
    const UIDRef frame = documents->GetFrameUIDRefFromLinkID(links.GetRef(0));
    const UIDRef story(layout.GetDataBase(), PlacedStory(layout, kStory));
    InstantiateInterface<IStoryState>(story)->SetCheckedOut(c.outHere ? kTrue : kFalse);
    qztest::TestUI().storiesCheckedOut.clear();
    if (c.outHere) qztest::TestUI().storiesCheckedOut.push_back(story);
    ASSERT_EQ(Model()->GetJobCheckedoutState(PMString(kStory), kTrue, frame), c.state);
    HostStoryWorkflow::Reset();

    UIDList items(frame);
    processor->ProcessInCopyCheckOut(&items);

    EXPECT_EQ(describe(), c.calls);
  }
}

// A story the user checked out through its placement in a layout is the
// user's to edit there: its frame, its story and its link all read as held
// here (0), whichever of them the mark, the lock or the check-out asks
// about. Which placement the check-out went through is written on the link
// that places the story, not on the frame or the story it feeds; the
// layout's record turns it into the server's link ID the check-out names.
// Checked out through another placement, every one of them reads as held
// elsewhere (1).
TEST_F(StoryGuardsTest, APlacedStoryReadsAsHeldHereThroughTheLinkItWasCheckedOutBy) {
  const std::string xml =
      "<r><linkListTO><linkTOs><linkTO><uniqueIdentifier>SL-1</uniqueIdentifier><jobRefTO><uniqueIdentifier>ST1"
      "</uniqueIdentifier></jobRefTO><clientData>linktoid:UUID-1</clientData></linkTO></linkTOs></linkListTO></r>";
  std::unique_ptr<IIDXMLDOMDocument> parsed = CQZMXmlUtils::ParseXML(PMString(xml));
  std::unique_ptr<CQZJobTO> layoutRecord(Model()->FindJob(PMString("L1")));
  ASSERT_TRUE(layoutRecord);
  layoutRecord->SetLinkListTO(CQZLinkListTO(CQZMXmlUtils::GetNodeByName("linkListTO", parsed.get())));
  qztest::HoldJobs(Model().get(), K2Vector<CQZJobTO>{*layoutRecord});
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  ASSERT_TRUE(documents);
  const struct {
    const char* context;
    int32 state;
  } cases[] = {{"SL-1", 0}, {"SL-2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    CloseAll();
    Record(kStory, {"L1"}, c.context, "1");
    const UIDRef layout = OpenLayout("L1");
    const UIDList links = documents->GetLinksOfJob(layout, PMString(kStory));
    ASSERT_EQ(links.Length(), 1);
    const UIDRef link = links.GetRef(0);
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(link))->SetTag("com.corvash.quzara.linktoid", "UUID-1");
    const std::map<std::string, UIDRef> items = {{"the frame", documents->GetFrameUIDRefFromLinkID(link)},
                                                 {"the story", UIDRef(layout.GetDataBase(), PlacedStory(layout, kStory))},
                                                 {"the link", link}};
    for (const auto& [what, item] : items) {
      ASSERT_TRUE(item.GetDataBase() && item.GetUID() != kInvalidUID) << what;
      EXPECT_EQ(Model()->GetJobCheckedoutState(PMString(kStory), kTrue, item), c.state) << what;
    }
  }
}

TEST_F(StoryGuardsTest, WithoutAManagedDocumentOpenNothingIsAskedOfTheServer) {
  documents_list_->NewDoc("Untitled");
  server_->ClearRequests();
  utils_->UpdatePlacedICMLJobs();
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
