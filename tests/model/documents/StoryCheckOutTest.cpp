// Checking a story job out: where it opens (by itself, inside the layouts
// that place it, or not at all) in each of the two applications, what the
// layouts' story lists then hold, whether the server is asked to check the
// job out, and which placements the UI is told to mark. Real documents on
// real temporary folders, the stand-in server over HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "CQZMXmlUtils.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"

namespace {

namespace fs = std::filesystem;
using qzserver::StoredJob;
using App = HostSession::Application;

std::string U8(const PMString& text) { return text.GetUTF8String(); }

constexpr const char* kSessionInfo =
    "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
    "<tenantID>7</tenantID><userName>demo</userName><userID>1</userID><roles><role>ROLE_INDESIGN_PI_USER</role>"
    "</roles><statusRights><StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier>"
    "</statusTORef><canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly>"
    "<canEditMetadata>true</canEditMetadata>"
    "<canChangeStatus>true</canChangeStatus><canChangeAssignment>true</canChangeAssignment></StatusRightsTO>"
    "</statusRights></SessionInfoTO></resultList></ServerResponse>";

constexpr const char* kStory = "ST1";
constexpr const char* kOtherStory = "ST9";
constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobs.xml";

std::string StoryFile(const std::string& text) {
  return "<storyfile version=\"1\"><story uid=\"1\" name=\"Story\"><content>" + text +
         "</content></story></storyfile>";
}

class StoryCheckOutTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    prefs_->SetSessionInfo(PMString(kSessionInfo));
    documents_list_ = QueryDocumentList();
    ASSERT_TRUE(documents_list_);
  }
  void TearDown() override {
    CloseAll();
    HostSession::SetApplication(App::kLayout);
  }

  void CloseAll() {
    while (documents_list_ && documents_list_->GetDocCount() > 0) documents_list_->CloseDoc(documents_list_->GetNthDoc(0));
  }

  // The story job, the layouts L1..L3 that may place it and the jobs model
  // that knows them all; the story is held by nobody.
  void SeedJobs() {
    std::string results;
    for (const char* id : {"L1", "L2", "L3", kStory}) {
      StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = job.statusName = "OPEN";
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, id == std::string(kStory) ? "Story.icml" : std::string(id) + ".indd", "x",
                                  1767225600000LL);
      results += qzserver::JobStore::JobXml(*server_->Jobs().Get(id));
    }
    const std::string reply = "<ServerResponse><success>true</success><resultList>" + results +
                              "</resultList></ServerResponse>";
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->Create(PMString(reply));
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(reply));
    IIDXMLDOMNode* root = CQZMXmlUtils::GetNodeByName("resultList", document.get());
    ASSERT_NE(root, nullptr);
    for (int32 i = 0; i < root->GetChildCount(); ++i) {
      CQZJobTO job(root->GetChildNode(i));
      if (U8(job.GetJobID()) == kStory) story_ = std::make_unique<CQZJobTO>(job);
      else layouts_.emplace(U8(job.GetJobID()), job);
    }
    ASSERT_TRUE(story_);
  }

  // The work tree is the running application's own: the files are written
  // into it whenever the application changes.
  void WriteFiles() {
    for (const auto& [path, text] : {std::pair<PMString, const char*>{story_->GetLocalFile(), "local"},
                                     {story_->GetReadOnlyFilePath(), "read-only"},
                                     {story_->GetReadOnlyPrevVersionFilePath(), "previous"}}) {
      fs::create_directories(fs::path(U8(path)).parent_path());
      qztest::WriteFile(U8(path), StoryFile(text));
    }
    for (const auto& [id, job] : layouts_) WriteLayout(id, U8(job.GetLocalFile()));
  }

  // A layout placing the story and another story job, its story list empty.
  void WriteLayout(const std::string& id, const std::string& path) {
    const UIDRef doc = documents_list_->NewDoc(IDFile(path).GetFileName());
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("com.corvash.quzara.jobid", id);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    for (const char* job : {kOtherStory, kStory}) {
      UID link = kInvalidUID;
      HostLayout::PlaceStory(page, PMRect(0, 0, 200, 100), PMString("Text"), URI(std::string("weblink://") + job + "/s.icml"),
                             nullptr, &link);
      InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link)))
          ->SetTag("com.corvash.quzara.jobid", job);
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    documents_list_->CloseDoc(doc);
  }

  void PlaceIn(const std::vector<std::string>& layouts) {
    CQZListOfJobsLinkedToThis list;
    for (const std::string& id : layouts) list.AddLinkedJob(PMString(id), PMString("Job " + id));
    story_->SetJobsLinkedToThis(list);
  }

  std::string LayoutFile(const std::string& id) const { return U8(layouts_.at(id).GetLocalFile()); }
  UIDRef Layout(const std::string& id) { return documents_list_->FindDoc(IDFile(LayoutFile(id))); }

  // The story placed in a layout by `job`, through its first link there.
  UID PlacedStory(const UIDRef& layout, const char* job) {
    InterfacePtr<IQZMDocumentUtils> documentUtils(UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS));
    const UIDList links = documentUtils->GetLinksOfJob(layout, PMString(job));
    if (links.Length() == 0) return kInvalidUID;
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(links.GetRef(0));
    return link ? link->GetObject() : kInvalidUID;
  }

  // The stories of the layout's story list, by the job that places each.
  std::string ListedJobs(const std::string& id) {
    const UIDRef layout = Layout(id);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
    if (!stories) return "(closed)";
    std::string jobs;
    for (const char* job : {kOtherStory, kStory})
      if (stories->Contains(PlacedStory(layout, job))) jobs += std::string(jobs.empty() ? "" : ",") + job;
    return jobs;
  }

  bool CheckOutAsked() const {
    for (const qzserver::RecordedRequest& request : server_->Requests())
      if (request.path == kCheckOutPath) return true;
    return false;
  }

  std::unique_ptr<CQZJobTO> story_;
  std::map<std::string, CQZJobTO> layouts_;
  InterfacePtr<IDocumentList> documents_list_;
};

TEST_F(StoryCheckOutTest, AStoryOpensWhereItsApplicationAndPlacementSayAndIsCheckedOutOnlyWhenEditable) {
  SeedJobs();
  enum Flags { kNone, kReadOnly, kPrevious };
  const struct {
    const char* what;
    App app;
    std::vector<std::string> placedIn;
    const char* openBefore;  // a layout open before, its list holding the other story
    Flags flags;
    const char* chosen;      // the layout selection dialog's answer
    int16 openAll;
    const char* storyDoc;    // which of the story's own files opened: "", local, read-only, previous
    std::string lists;       // "L1=..;L2=.." the open layouts' story lists
    bool checkOut;
    size_t marks;
    bool asked;              // whether the user was asked for a layout
  } cases[] = {
      {"text editor, placed nowhere", App::kTextEditor, {}, "", kNone, "", 0, "local", "", true, 1, false},
      {"text editor, in one layout", App::kTextEditor, {"L1"}, "", kNone, "", 0, "", "L1=ST1", true, 2, false},
      {"text editor, in one layout already open", App::kTextEditor, {"L1"}, "L1", kNone, "", 0, "", "L1=ST9,ST1", true,
       2, false},
      {"text editor, in three layouts, one chosen", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "L2", 0, "",
       "L2=ST1", true, 2, true},
      {"text editor, in three layouts, all opened", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "L2", 1, "",
       "L1=ST1;L2=ST1;L3=ST1", true, 6, true},
      {"text editor, in three layouts, none chosen", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "", 0, "", "",
       false, 0, true},
      {"text editor, in three layouts, one of them open", App::kTextEditor, {"L1", "L2", "L3"}, "L3", kNone, "", 0, "",
       "L3=ST9,ST1", true, 2, false},
      {"text editor, read-only, in one layout", App::kTextEditor, {"L1"}, "", kReadOnly, "", 0, "read-only", "", false,
       1, false},
      {"text editor, previous version, placed nowhere", App::kTextEditor, {}, "", kPrevious, "", 0, "previous", "",
       false, 1, false},
      {"layout, placed nowhere", App::kLayout, {}, "", kNone, "", 0, "", "", false, 0, false},
      {"layout, in one layout not open", App::kLayout, {"L1"}, "", kNone, "", 0, "", "", false, 0, false},
      {"layout, in one layout already open", App::kLayout, {"L1"}, "L1", kNone, "", 0, "", "L1=ST9", true, 2, false},
      {"layout, read-only, in one open layout", App::kLayout, {"L1"}, "L1", kReadOnly, "", 0, "read-only", "L1=ST9",
       false, 2, false},
      {"layout, previous version, in one layout", App::kLayout, {"L1"}, "", kPrevious, "", 0, "previous", "", false, 1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostSession::SetApplication(c.app);
    WriteFiles();
    qztest::TestUI() = qztest::TestUIState();
    qztest::TestUI().selectedLayout = PMString(c.chosen);
    qztest::TestUI().selectOpenAll = c.openAll;
    server_->Jobs().Update(kStory, [](StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
    PlaceIn(c.placedIn);
    if (*c.openBefore) {
      UIDRef layout;
      ASSERT_EQ(story_->Open(layout, PMString(LayoutFile(c.openBefore)), 1, K2::kSuppressUI), 0);
      InterfacePtr<IInCopyStoryList>(InstantiateInterface<IInCopyStoryList>(layout))
          ->AddUID(PlacedStory(layout, kOtherStory));
    }
    // Without a version number both copies have one place: the row's own is written last.
    if (c.flags == kReadOnly) {
      qztest::WriteFile(U8(story_->GetReadOnlyFilePath()), StoryFile("read-only"));
      utils_->AddToOpenReadOnlyJobs(PMString(kStory));
    }
    if (c.flags == kPrevious) {
      qztest::WriteFile(U8(story_->GetReadOnlyPrevVersionFilePath()), StoryFile("previous"));
      utils_->AddToOpenReadOnlyVersionJobs(PMString(kStory));
    }
    server_->ClearRequests();

    EXPECT_EQ(story_->OpenFile(1, K2::kSuppressUI, 0), 0) << "a story job is always taken over";

    // The story's own files differ by their words.
    std::string storyDoc;
    for (const PMString& path : {story_->GetLocalFile(), story_->GetReadOnlyFilePath(),
                                 story_->GetReadOnlyPrevVersionFilePath()}) {
      const UIDRef doc = documents_list_->FindDoc(IDFile(U8(path)));
      InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
      if (!doc.GetDataBase() || !stories) continue;
      InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0));
      storyDoc = text ? U8(text->GetText()) : "(no story)";
      break;
    }
    EXPECT_EQ(storyDoc, c.storyDoc);
    std::string lists;
    for (const char* id : {"L1", "L2", "L3"})
      if (Layout(id).GetDataBase()) lists += std::string(lists.empty() ? "" : ";") + id + "=" + ListedJobs(id);
    EXPECT_EQ(lists, c.lists);
    EXPECT_EQ(CheckOutAsked(), c.checkOut);
    EXPECT_EQ(server_->Jobs().Get(kStory)->checkedOutByID == "1", c.checkOut);
    EXPECT_EQ(qztest::TestUI().placedStates.size(), c.marks);
    for (const auto& mark : qztest::TestUI().placedStates)
      EXPECT_NE(mark.item.GetUID(), kInvalidUID) << "every mark names a placed story or frame";
    EXPECT_EQ(!qztest::TestUI().layoutSelectionsAsked.empty(), c.asked);
    if (c.openAll) {
      EXPECT_EQ(documents_list_->GetFrontDoc(), Layout(c.chosen)) << "the chosen layout comes to front";
    }
  }
}

}  // namespace
