#pragma once
// A story job "ST1", the layouts L1..L3 that may place it (each also placing
// a story of job "ST9") and the stand-in server and jobs model that know
// them; the files are written into the running application's work tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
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
#include "NoDocResponder.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace storytest {

namespace fs = std::filesystem;
using qzserver::StoredJob;
using App = HostSession::Application;

using qztest::U8;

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
constexpr int64 kServerFileTimeMs = 1767225600000LL;

inline std::string StoryFile(const std::string& text) {
  return "<storyfile version=\"1\"><story uid=\"1\" name=\"Story\"><content>" + text +
         "</content></story></storyfile>";
}

class StoryJobTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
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

  // The story job, the layouts L1..L3 that may place it, the other story
  // (held by the user) and the jobs model that knows them all; the story is
  // held by nobody.
  void SeedJobs() { SeedJobList({"L1", "L2", "L3"}, {kStory, kOtherStory}, kOtherStory); }

  // Layouts and stories put on the server and into the workspace's jobs
  // model; the first story becomes `story_`, the layouts `layouts_`; the
  // job `held` is held by the user.
  void SeedJobList(const std::vector<std::string>& layouts, const std::vector<std::string>& stories,
                   const std::string& held = std::string()) {
    std::string results;
    auto add = [&](const std::string& id, const std::string& file, const std::string& bytes) {
      StoredJob job;
      job.id = id;
      job.name = "Job " + id;
      job.statusID = job.statusName = "OPEN";
      if (id == held) job.checkedOutByID = "1", job.checkedOutByName = "Demo User";
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, file, bytes, kServerFileTimeMs);
      results += qzserver::JobStore::JobXml(*server_->Jobs().Get(id));
    };
    // The server keeps real documents: a story opens inside a layout that
    // is fetched from it.
    for (const std::string& id : layouts) add(id, id + ".indd", LayoutBytes(id));
    for (const std::string& id : stories) add(id, "Story.icml", StoryFile("server"));
    const std::string reply = "<ServerResponse><success>true</success><resultList>" + results +
                              "</resultList></ServerResponse>";
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->Create(PMString(reply));
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(reply));
    IIDXMLDOMNode* root = CQZMXmlUtils::GetNodeByName("resultList", document.get());
    ASSERT_NE(root, nullptr);
    for (int32 i = 0; i < root->GetChildCount(); ++i) {
      CQZJobTO job(root->GetChildNode(i));
      const std::string id = U8(job.GetJobID());
      if (!stories.empty() && id == stories.front()) story_ = std::make_unique<CQZJobTO>(job);
      else if (std::find(layouts.begin(), layouts.end(), id) != layouts.end()) layouts_.emplace(id, job);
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

  // A layout placing the story and another story job, its story list empty,
  // as the host writes it.
  void WriteLayout(const std::string& id, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    qztest::WriteFile(path, LayoutBytes(id));
  }

  std::string LayoutBytes(const std::string& id) {
    const fs::path path = fs::path(documents_.path()) / "made" / (id + ".indd");
    const UIDRef doc = documents_list_->NewDoc(IDFile(path.string()).GetFileName());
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
    fs::create_directories(path.parent_path());
    EXPECT_EQ(HostDocumentFile::Write(doc, IDFile(path.string()), HostDocumentFile::kCurrentFormat), kSuccess);
    documents_list_->CloseDoc(doc);
    return qztest::ReadFile(path.string());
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
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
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
  // Job IDs like "L1" get no details from the server: the documents these
  // tests open are not verified (a fixture that wants it lifts this first).
  qztest::ScopedNoDocResponder noDocResponder_;
};

}  // namespace storytest
