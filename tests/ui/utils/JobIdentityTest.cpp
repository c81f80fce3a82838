// The job behind what the user points at, read from real documents: ICML
// files in their job folders, stories placed in layouts with their job
// labels, the text cursor and the selected frames. The job of an item comes
// from the item's own document, whichever document is in front.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostWidgets.h"
#include "HostSelection.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IInCopyWorkflowUtils.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace job_identity_test {

namespace fs = std::filesystem;
using qztest::JobXml;

std::vector<std::string> Strings(const K2Vector<PMString>& list) { return qztest::ToStrings(list); }

// The workspace's model knows 301 (an ICML story), 302 (a layout) and 12345
// (an ICML story); stories are placed in layouts with their job labels.
class JobIdentityTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(model_);
    model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + JobXml("301", "", "S1", "a.icml") +
                            JobXml("302", "", "S1", "b.indd") + JobXml("12345", "", "S1", "c.icml") +
                            "</resultList></ServerResponse>"));
  }
  void TearDown() override {
    HostSelection::DeselectAll();
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    while (list && list->GetDocCount() > 0) list->CloseDoc(list->GetNthDoc(0));
  }

  // A layout with one story per job ID ("" unlabelled); the stories in
  // `stories`, their frames in `frames`.
  UIDRef Layout(const char* name, const std::vector<const char*>& jobIDs) {
    const UIDRef doc = QueryDocumentList()->NewDoc(name);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    stories_.clear();
    frames_.clear();
    PMReal top = 0;
    for (const char* jobID : jobIDs) {
      UID frame = kInvalidUID, link = kInvalidUID;
      stories_.push_back(UIDRef(doc.GetDataBase(),
                                HostLayout::PlaceStory(page, PMRect(0, top, 100, top + 50), PMString("Text"),
                                                       URI("file:///tmp/s.icml"), &frame, &link)));
      frames_.push_back(UIDRef(doc.GetDataBase(), frame));
      if (*jobID)
        InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))
            ->SetTag(PMString(QZLabelKeys::kJobID), PMString(jobID));
      top += 60;
    }
    return doc;
  }

  // Writes a story document at `path` and opens it; the open document.
  UIDRef OpenAt(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const UIDRef draft = QueryDocumentList()->NewDoc(IDFile(path).GetFileName());
    EXPECT_EQ(HostDocumentFile::Write(draft, IDFile(path)), kSuccess);
    QueryDocumentList()->CloseDoc(draft);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(path), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess) << path;
    return doc;
  }

  static std::string WorkPath() { return CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String(); }

  InterfacePtr<IQZJobsModel> model_;
  std::vector<UIDRef> stories_;
  std::vector<UIDRef> frames_;
};

TEST_F(JobIdentityTest, AnICMLFileIsTheJobOfItsNumberedFolderUnderTheWorkFolder) {
  const struct {
    const char* what;
    std::string path;
    const char* job;
  } cases[] = {
      {"a numbered job folder", WorkPath() + "12345/Story.icml", "12345"},
      {"an upper-case extension", WorkPath() + "12346/Story.ICML", "12346"},
      {"a folder name with a letter", WorkPath() + "12a/Story.icml", ""},
      {"a saved copy", WorkPath() + "QuzaraSavedJobs/12347/Story.icml", ""},
      {"outside the work folder", (documents_.path() / "elsewhere/12348/Story.icml").string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef doc = OpenAt(c.path);
    ASSERT_TRUE(doc.GetDataBase());
    EXPECT_EQ(QZUIUtils::GetJobIDFromIcmlPath(doc).GetUTF8String(), c.job);
    EXPECT_EQ(QZUIUtils::GetJobIDFromIcmlPath(kInvalidUIDRef).GetUTF8String(), c.job) << "the front document";
    QueryDocumentList()->CloseDoc(doc);
  }
  EXPECT_TRUE(QZUIUtils::GetJobIDFromIcmlPath(kInvalidUIDRef).IsEmpty()) << "no document open";
}

// The item's own document answers, not the one in front: a story document
// of job 12345 behind a layout whose text cursor sits in job 301's story.
TEST_F(JobIdentityTest, TheJobOfAnItemComesFromItsOwnDocumentNotTheFrontOne) {
  const UIDRef storyDoc = OpenAt(WorkPath() + "12345/Story.icml");
  const UIDRef layout = Layout("Front.indd", {"301", ""});
  ASSERT_EQ(QueryDocumentList()->SetFrontDoc(layout), kSuccess);
  HostSelection::SelectText(stories_[0], RangeData(1, 1));

  const UIDRef storyDocRoot(storyDoc.GetDataBase(), storyDoc.GetDataBase()->GetRootUID());
  EXPECT_EQ(Strings(QZUIUtils::GetActiveIncopyJobID(storyDocRoot)), std::vector<std::string>({"12345"}));
  EXPECT_EQ(QZUIUtils::GetIncopyJobID(storyDocRoot).GetUTF8String(), "12345");
  // An unlabelled story of the front layout: the cursor in its own
  // document speaks for it.
  const UIDRef unlabelled = stories_[1];
  EXPECT_EQ(QZUIUtils::GetIncopyJobID(unlabelled).GetUTF8String(), "301") << "the cursor's story in its document";

  // A layout in the back with an unlabelled story: the cursor of the front
  // layout names another document's job, so it is no job.
  Layout("Back.indd", {""});
  const UIDRef backStory = stories_[0];
  ASSERT_EQ(QueryDocumentList()->SetFrontDoc(layout), kSuccess);
  EXPECT_TRUE(QZUIUtils::GetActiveIncopyJobID(backStory).empty());
  EXPECT_TRUE(QZUIUtils::GetIncopyJobID(backStory).IsEmpty());
}

TEST_F(JobIdentityTest, TheCursorAndTheSelectedFramesNameTheirICMLJobs) {
  const UIDRef layout = Layout("Cursor.indd", {"301", "302", "301"});
  (void)layout;
  const struct {
    const char* what;
    std::function<void()> select;
    std::vector<std::string> active;
  } cases[] = {
      {"a cursor in an ICML job's story", [&] { HostSelection::SelectText(stories_[0], RangeData(0, 0)); }, {"301"}},
      {"a cursor in a layout job's story", [&] { HostSelection::SelectText(stories_[1], RangeData(0, 0)); }, {}},
      {"two frames of one ICML job and a layout's",
       [&] {
         UIDList items(frames_[0]);
         items.Append(frames_[1].GetUID());
         items.Append(frames_[2].GetUID());
         HostSelection::Select(items);
       },
       {"301", "301"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.select();
    EXPECT_EQ(Strings(QZUIUtils::GetActiveIncopyJobID(kInvalidUIDRef)), c.active);
  }
}

TEST_F(JobIdentityTest, WithATextCursorTheSelectedItemIsTheFrameWhereItsStoryBegins) {
  Layout("Threaded.indd", {"301"});
  // A second frame showing the same story, after the first.
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(
      UIDRef(stories_[0].GetDataBase(), stories_[0].GetDataBase()->GetRootUID()));
  const UIDRef page(stories_[0].GetDataBase(), pages->GetNthPageUID(0));
  HostLayout::CreateFrame(page, PMRect(200, 0, 300, 50), stories_[0].GetUID());
  HostSelection::SelectText(stories_[0], RangeData(2, 2));
  EXPECT_TRUE(QZUIUtils::IsTextToolActive());
  const UIDList selected = QZUIUtils::GetSelectedItems();
  ASSERT_EQ(selected.Length(), 1);
  EXPECT_EQ(selected[0], frames_[0].GetUID());
  HostSelection::DeselectAll();
  EXPECT_FALSE(QZUIUtils::IsTextToolActive());
}

TEST_F(JobIdentityTest, ANodesJobIDWidgetAndTheLinkedTextFramesSelected) {
  WidgetSpec node = HostWidgets::Widget(WidgetKind::kPanel, kInvalidWidgetID);
  WidgetSpec inner = HostWidgets::Widget(WidgetKind::kPanel, kInvalidWidgetID);
  inner.children.push_back(HostWidgets::Widget(WidgetKind::kStaticText, kQZUIJobRowIDWidgetID, "12345"));
  node.children.push_back(inner);
  InterfacePtr<IControlView> row(HostWidgets::CreateWidget(node));
  EXPECT_EQ(QZUIUtils::GetJobID(row.get()).GetUTF8String(), "12345") << "found at any depth";
  InterfacePtr<IControlView> bare(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, kInvalidWidgetID)));
  EXPECT_TRUE(QZUIUtils::GetJobID(bare.get()).IsEmpty());
  EXPECT_TRUE(QZUIUtils::GetJobID(nullptr).IsEmpty());

  EXPECT_EQ(QZUIUtils::GetSelectedTextFramesWithLinks().Length(), 0) << "no document";
  const UIDRef layout = Layout("Links.indd", {"301"});
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UID empty = HostLayout::CreateFrame(UIDRef(layout.GetDataBase(), pages->GetNthPageUID(0)),
                                            PMRect(300, 0, 400, 100));
  UIDList items(frames_[0]);
  items.Append(empty);
  HostSelection::Select(items);
  const UIDList linked = QZUIUtils::GetSelectedTextFramesWithLinks();
  ASSERT_EQ(linked.Length(), 1);
  EXPECT_EQ(linked[0], frames_[0].GetUID());
  EXPECT_TRUE(QZUIUtils::IsICMLJob("301"));
  EXPECT_FALSE(QZUIUtils::IsICMLJob("302")) << "a layout";
  EXPECT_FALSE(QZUIUtils::IsICMLJob("399")) << "unknown";
}

// The host's check-in and check-out of a story go by the text editor's
// workflow: a story it presents and holds can be checked in, one it presents
// without holding it can be checked out; the user's own check-out of a
// managed story is cancelled with the values the host expects.
TEST_F(JobIdentityTest, StoryCheckInAndCheckOutFollowTheWorkflowAndAManagedStorysCheckOutIsCancelled) {
  const UIDRef layout = Layout("Stories.indd", {"301", ""});
  InterfacePtr<IInCopyStoryList> listed = InstantiateInterface<IInCopyStoryList>(layout);
  ASSERT_TRUE(listed);
  for (const UIDRef& story : stories_) ASSERT_EQ(listed->AddUID(story.GetUID()), kSuccess);
  const UIDRef managed = stories_[0];
  const UIDRef unmanaged = stories_[1];
  const UIDRef notListed = Layout("Other.indd", {"301"}).GetDataBase() ? stories_[0] : UIDRef();
  ASSERT_EQ(QueryDocumentList()->SetFrontDoc(layout), kSuccess);

  InstantiateInterface<IStoryState>(managed)->SetCheckedOut(kTrue);
  const struct {
    const char* what;
    UIDRef story;
    bool canCheckIn;
    bool canCheckOut;
  } cases[] = {
      {"held by this host", managed, true, false},
      {"presented, not held", unmanaged, false, true},
      {"not presented by the workflow", notListed, false, false},
      {"no story", UIDRef(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QZUIUtils::CanCheckinStory(c.story) != kFalse, c.canCheckIn);
    EXPECT_EQ(QZUIUtils::CanCheckoutStory(c.story) != kFalse, c.canCheckOut);
  }

  HostStoryWorkflow::Reset();
  EXPECT_FALSE(QZUIUtils::CanCheckinSelectedStory()) << "no text selection";
  QZUIUtils::AbortCheckoutForSelectedQuzaraManagedStory();
  HostSelection::SelectText(unmanaged, RangeData(0, 0));
  QZUIUtils::AbortCheckoutForSelectedQuzaraManagedStory();
  EXPECT_TRUE(HostStoryWorkflow::Calls().empty()) << "nothing selected, then an unmanaged story";
  HostSelection::SelectText(managed, RangeData(0, 0));
  EXPECT_TRUE(QZUIUtils::CanCheckinSelectedStory());
  QZUIUtils::AbortCheckoutForSelectedQuzaraManagedStory();
  const auto calls = HostStoryWorkflow::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, HostStoryWorkflow::Op::kCancelCheckOut);
  EXPECT_EQ(calls[0].stories, std::vector<UID>({managed.GetUID()}));
  EXPECT_EQ(calls[0].args, std::vector<int32>({1, 1, 0, 2}));
  EXPECT_FALSE(QZUIUtils::CanCheckinStory(managed)) << "the host no longer holds it";
}

// What Instantiate hands back already carries its reference: querying it
// once more took a second one, and the story and its document outlived the
// close. The pointer refuses that at compile time.
static_assert(!std::is_constructible_v<InterfacePtr<IStoryState>, IPMUnknown*>);
static_assert(std::is_constructible_v<InterfacePtr<IStoryState>, const IPMUnknown*>);

TEST_F(JobIdentityTest, AskingAboutStoriesKeepsNoneOfThemAliveOnceTheirDocumentCloses) {
  // A layout with a held and a free story, asked about and closed.
  const auto askAndClose = [this](const char* name) {
    const UIDRef layout = Layout(name, {"301", ""});
    InterfacePtr<IInCopyStoryList> listed = InstantiateInterface<IInCopyStoryList>(layout);
    ASSERT_TRUE(listed);
    for (const UIDRef& story : stories_) ASSERT_EQ(listed->AddUID(story.GetUID()), kSuccess);
    listed.reset();
    InstantiateInterface<IStoryState>(stories_[0])->SetCheckedOut(kTrue);
    ASSERT_EQ(QueryDocumentList()->SetFrontDoc(layout), kSuccess);
    for (const UIDRef& story : stories_) {
      QZUIUtils::CanCheckinStory(story);
      QZUIUtils::CanCheckoutStory(story);
    }
    QZUIUtils::GetJobIDFromIncopySelection();
    ASSERT_EQ(QueryDocumentList()->CloseDoc(layout), kSuccess);
    // The model's broadcasts about the closed document run and go.
    CmdUtils::ProcessScheduledCmds();
  };
  // The plug-ins' own services are made on first use and stay: counted after one round.
  askAndClose("First.indd");
  const int before = HostDiagnostics::LiveBossCount();
  askAndClose("Second.indd");
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

}  // namespace job_identity_test
