/*
 * Gives each job to the server first, reads it back as XML and puts that record into the model, so
 * both sides agree on it. The files are written after that. OpenNumberedLayout then builds the
 * layout in memory, saves it under the path the model gives, closes it and opens it again from
 * disk. SetUp does not call it, so a test can change its state first.
 */
#pragma once
// Beside the story fixture's jobs, jobs with the numeric IDs the server's job
// details take: the layout 101 placing the stories 202 and 201, known to the
// server and to the workspace's jobs model, the layout's file written into
// the running application's work tree.
#include <string>
#include <vector>

#include "HostAlerts.h"
#include "IDocumentCommands.h"
#include "StoryJobSupport.h"

namespace storytest {

class NumberedStoryTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
    SeedNumbered();
    WriteFiles();
    HostAlerts::Reset();
  }
  void TearDown() override {
    HostAlerts::Reset();
    StoryJobTest::TearDown();
  }

  InterfacePtr<IQZJobsModel> Model() { return qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

  void SeedNumbered() {
    for (const auto& [id, file] : {std::pair<const char*, const char*>{"101", "Layout.indd"},
                                   {"201", "Story.icml"},
                                   {"202", "Other.icml"}}) {
      StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = job.statusName = "OPEN";
      server_->Jobs().Put(job);
      // The revision is added before ServerRecord reads the job, so the model's record is made
      // from a job that already has its file.
      server_->Jobs().AddRevision(id, file, "x", 1767225600000LL);
      Model()->UpdateJobs(K2Vector<CQZJobTO>{ServerRecord(id)});
    }
  }

  // The job must already be stored, as the result of Get is dereferenced unchecked. The extra root
  // element gives the parser one enclosing node to search for modelObjectTO.
  CQZJobTO ServerRecord(const std::string& id) {
    const std::string xml = "<r>" + qzserver::JobStore::JobXml(*server_->Jobs().Get(id)) + "</r>";
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
    return CQZJobTO(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
  }

  // Writes the numbered layout (after the application changed too) and opens it.
  UIDRef OpenNumberedLayout() {
    // The path is asked for at call time, so it follows an application change made after SetUp.
    std::unique_ptr<CQZJobTO> layout(Model()->FindJob("101"));
    const std::string path = U8(layout->GetLocalFile());
    const UIDRef doc = documents_list_->NewDoc(IDFile(path).GetFileName());
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("com.corvash.quzara.jobid", "101");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    // Story 202 is placed before 201, against both their numeric order and the order they were
    // seeded in.
    for (const char* job : {"202", "201"}) {
      UID link = kInvalidUID;
      HostLayout::PlaceStory(page, PMRect(0, 0, 200, 100), PMString("Text"),
                             URI(std::string("weblink://") + job + "/s.icml"), nullptr, &link);
      InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link)))
          ->SetTag("com.corvash.quzara.jobid", job);
    }
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_EQ(HostDocumentFile::Write(doc, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    // Closed before the file is opened, so that the returned document is the one read from disk.
    documents_list_->CloseDoc(doc);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef opened = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&opened, IDFile(path), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    return opened;
  }
};

}  // namespace storytest
