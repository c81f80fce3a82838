// Documents labelled under the old identifier scheme: opened through the
// host, their labels are brought to the current format (the job of their
// folder, the current tenant in place of the old one, each link matched to
// its job and server link through the server's source identifiers and
// relinked), saved, and left alone when opened again. Links are never
// stripped when there is nothing to match them against.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IDocumentCommands.h"
#include "ILink.h"
#include "IQZMDocumentMigrationUtil.h"
#include "IQZUtils.h"
#include "JobStateRoutes.h"
#include "StoryJobSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace label_migration_test {

namespace {

using namespace storytest;

constexpr const char* kVersion = "com.corvash.quzara.version";
constexpr const char* kJobID = "com.corvash.quzara.jobid";
constexpr const char* kTenantID = "com.corvash.quzara.tenantid";
constexpr const char* kLinkToID = "com.corvash.quzara.linktoid";
constexpr const char* kOriginalLinkPath = "com.corvash.quzara.originalLinkPath";
constexpr const char* kOldTenant = "3";

// The session of StoryJobSupport, from a tenant the user had before.
std::string SessionWithOldTenant() {
  std::string info = kSessionInfo;
  const std::string at = "<tenantID>7</tenantID>";
  info.insert(info.find(at) + at.size(), std::string("<oldTenantID>") + kOldTenant + "</oldTenantID>");
  return info;
}

// One link of the old document: the old labels it carries.
struct OldLink {
  const char* jobID;
  const char* linkToID;
};

// The migration called directly runs without the document responder, as the
// open's verification runs it: with the responder's link signals held off.
class LabelMigrationTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    prefs_->SetSessionInfo(PMString(SessionWithOldTenant().c_str()));
    Seed(false);
    HostStrings::AddTranslation("0x1a4f00kDocumentMenuPrefixKey", "Document: ");
    HostStrings::AddTranslation("0x1a4f00kWithdrawnSuffix", "_withdrawn");
  }

  // The layout 501 placing the pictures of 601, 602 and 603; the first two
  // and the first link knew other identifiers before.
  void Seed(bool relinkChildren) {
    auto add = [&](const std::string& id, const std::string& file, const std::string& sourceID) {
      StoredJob job;
      job.id = id;
      job.name = "Job " + id;
      job.statusID = job.statusName = "OPEN";
      job.sourceID = sourceID;
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, file, "bytes of " + file, 1767225600000LL);
    };
    add("601", "pic601.jpg", "OLD-601");
    add("602", "pic602.jpg", "OLD-602");
    add("603", "pic603.jpg", "");
    add("501", "501.indd", "OLD-501");
    server_->Jobs().Update("501", [&](StoredJob& layout) {
      layout.relinkChildren = relinkChildren;
      for (const char* id : {"601", "602", "603"}) {
        const std::string linkToID = std::string("LT-") + char('A' + (id[2] - '1'));
        const std::string fileID = qzserver::JobStore::FileIDFor(id, 1);
        layout.links.push_back({linkToID, "S" + linkToID, id, std::string("Job ") + id, fileID,
                                "link:1,linktoid:" + linkToID + ",fileid:" + fileID});
      }
      layout.linkSourceIDs = {{"LT-A", "OLD-LT-A"}, {"LT-C", "OLD-LT-C"}};
    });
    std::string results;
    for (const char* id : {"501", "601", "602", "603"}) results += qzserver::JobStore::JobXml(*server_->Jobs().Get(id));
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model_->Create(PMString(("<ServerResponse><success>true</success><resultList>" + results +
                             "</resultList></ServerResponse>").c_str()));
    for (const char* id : {"601", "602", "603"}) {
      const std::unique_ptr<CQZJobTO> job(model_->FindJob(id));
      const fs::path local(U8(job->GetLocalFile()));
      fs::create_directories(local.parent_path());
      qztest::WriteFile(local.string(), std::string("picture ") + id);
    }
    layoutFile_ = U8(std::unique_ptr<CQZJobTO>(model_->FindJob("501"))->GetLocalFile());
  }

  // Where the old release kept a job's picture.
  std::string OldPath(const std::string& oldJobID) const {
    return (documents_.path() / "Quzara" / "work" / oldJobID / ("pic-" + oldJobID + ".jpg")).string();
  }

  // A layout as the old release saved it: version "4", the layout's old ID,
  // the old tenant and one picture per link, each labelled with old IDs.
  UIDRef NewOldLayout(const std::vector<OldLink>& links, const char* version = "4",
                      const char* tenant = kOldTenant) {
    const UIDRef doc = documents_list_->NewDoc(IDFile(layoutFile_).GetFileName());
    SetLabel(doc, kVersion, version);
    SetLabel(doc, kJobID, "OLD-501");
    SetLabel(doc, kTenantID, tenant);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    double top = 0;
    for (const OldLink& old : links) {
      UID link = kInvalidUID;
      HostLayout::PlaceFile(page, PMRect(0, top, 100, top + 80), utils_->GetFileURI(PMString(OldPath(old.jobID).c_str())),
                            &link);
      top += 100;
      SetLabel(UIDRef(doc.GetDataBase(), link), kJobID, old.jobID);
      SetLabel(UIDRef(doc.GetDataBase(), link), kLinkToID, old.linkToID);
      links_.push_back(link);
    }
    return doc;
  }

  void WriteOldLayout(const std::vector<OldLink>& links) {
    const UIDRef doc = NewOldLayout(links);
    fs::create_directories(fs::path(layoutFile_).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(layoutFile_)), kSuccess);
    documents_list_->CloseDoc(doc);
  }

  void Migrate(const UIDRef& doc) {
    InterfacePtr<IQZMDocumentMigrationUtil> migration = UtilsBoss::Query<IQZMDocumentMigrationUtil>();
    ASSERT_TRUE(migration) << "the label migration is on the utilities boss";
    migration->MigrateDocument(doc.GetDataBase(), doc.GetUID(), IDFile(layoutFile_));
  }

  ErrorCode OpenFile(UIDRef* doc) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    *doc = kInvalidUIDRef;
    return commands->Open(doc, IDFile(PMString(layoutFile_.c_str())), K2::kFullUI, IDocumentCommands::kOpenDefault,
                          IDocumentCommands::kDontLock, kTrue, 0);
  }

  static void SetLabel(const UIDRef& item, const char* key, const char* value) {
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->SetTag(key, value);
  }
  static std::string Label(const UIDRef& item, const char* key) {
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(item);
    return labels ? U8(labels->GetTag(key)) : std::string("(no labels)");
  }
  // The document's links in link order, as "job ID/link-to ID".
  std::vector<std::string> LinkLabels(const UIDRef& doc) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDList links = docs->GetDocLinkUIDList(doc);
    std::vector<std::string> labels;
    for (int32 i = 0; i < links.Length(); ++i)
      labels.push_back(Label(links.GetRef(i), kJobID) + "/" + Label(links.GetRef(i), kLinkToID));
    return labels;
  }
  std::string LinkPath(const UIDRef& doc, int32 index) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDList links = docs->GetDocLinkUIDList(doc);
    return U8(docs->GetLinkPath(doc, links[index]));
  }
  UIDRef LinkAt(const UIDRef& doc, int32 index) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs->GetDocLinkUIDList(doc).GetRef(index);
  }

  InterfacePtr<IQZJobsModel> model_;
  std::string layoutFile_;
  std::vector<UID> links_;
};

TEST_F(LabelMigrationTest, AVersion4LayoutOpenedThroughTheHostIsMigratedSavedAndLeftAloneWhenReopened) {
  noDocResponder_.Lift();
  WriteOldLayout({{"OLD-601", "OLD-LT-A"}, {"OLD-999", "OLD-LT-Z"}});
  UIDRef doc;
  ASSERT_EQ(OpenFile(&doc), kSuccess);

  EXPECT_EQ(Label(doc, kVersion), "5");
  EXPECT_EQ(Label(doc, kJobID), "501") << "the job of the folder the file lies in";
  EXPECT_EQ(Label(doc, kTenantID), U8(utils_->GetTenantID()));
  EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"601/LT-A", "/"}))
      << "the first link now names its job and server link; a link of no linked job is cleared";
  EXPECT_NE(Label(LinkAt(doc, 0), kOriginalLinkPath).find("OLD-601"), std::string::npos)
      << "the link keeps the path it had before";
  EXPECT_EQ(LinkPath(doc, 0).rfind("weblink://601/", 0), 0u) << LinkPath(doc, 0);
  EXPECT_FALSE(doc.GetDataBase()->IsModified()) << "the open's save kept the new labels";

  documents_list_->CloseDoc(doc);
  ASSERT_EQ(OpenFile(&doc), kSuccess);
  EXPECT_EQ(Label(doc, kVersion), "5");
  EXPECT_EQ(Label(doc, kJobID), "501");
  EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"601/LT-A", "/"}));
  EXPECT_NE(Label(LinkAt(doc, 0), kOriginalLinkPath).find("OLD-601"), std::string::npos)
      << "a second open does not migrate again";
}

TEST_F(LabelMigrationTest, EachLinkIsMatchedThroughTheSourceIdentifiers) {
  const UIDRef doc = NewOldLayout({{"OLD-601", "OLD-LT-A"},
                                   {"OLD-602", "OLD-LT-Q"},  // no server link knew that link-to ID
                                   {"OLD-999", "OLD-LT-Z"},  // no linked job knew that job ID
                                   {"603", "LT-C"},          // placed under the current scheme
                                   {"", ""}});               // unmanaged
  Migrate(doc);
  EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"601/LT-A", "602/OLD-LT-Q", "/", "603/LT-C", "/"}));
  EXPECT_EQ(LinkPath(doc, 1).rfind("weblink://602/", 0), 0u) << "relinked to its job's file";
  EXPECT_NE(Label(LinkAt(doc, 1), kOriginalLinkPath).find("OLD-602"), std::string::npos);
  EXPECT_EQ(Label(LinkAt(doc, 2), kOriginalLinkPath), "");
  EXPECT_NE(LinkPath(doc, 3).find("/603/pic-603.jpg"), std::string::npos) << "a current link is not relinked";
}

TEST_F(LabelMigrationTest, OnlyOlderVersionsAreMigratedAndOnlyTheOldTenantIsReplaced) {
  struct Row {
    const char* version;
    const char* tenant;
    bool migrated;
    const char* tenantAfter;  // "" : the current tenant
  };
  const std::string current = U8(utils_->GetTenantID());
  const Row rows[] = {
      {"4", kOldTenant, true, nullptr}, {"", kOldTenant, true, nullptr}, {"0", "9", true, "9"},
      {"4", "", true, ""},              {"5", kOldTenant, false, kOldTenant},
      {"12", kOldTenant, false, kOldTenant},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("version '") + row.version + "', tenant '" + row.tenant + "'");
    const UIDRef doc = NewOldLayout({{"OLD-601", "OLD-LT-A"}}, row.version, row.tenant);
    Migrate(doc);
    EXPECT_EQ(Label(doc, kVersion), row.migrated ? "5" : row.version);
    EXPECT_EQ(Label(doc, kJobID), row.migrated ? "501" : "OLD-501");
    EXPECT_EQ(Label(doc, kTenantID), row.tenantAfter ? row.tenantAfter : current);
    EXPECT_EQ(LinkLabels(doc).front(), row.migrated ? "601/LT-A" : "OLD-601/OLD-LT-A");
    documents_list_->CloseDoc(doc);
  }
}

TEST_F(LabelMigrationTest, ARelinkChildrenLayoutKeepsTheLinksItCannotMatch) {
  Seed(true);
  const UIDRef doc = NewOldLayout({{"OLD-601", "OLD-LT-A"}, {"OLD-999", "OLD-LT-Z"}});
  Migrate(doc);
  EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"601/LT-A", "OLD-999/OLD-LT-Z"}));
}

// With nothing to match the links against, clearing them would strip the
// document of its placed jobs for good: the links stay, and so does the old
// version, so the next open tries again.
TEST_F(LabelMigrationTest, LinksStayAndTheVersionWaitsWhenThereIsNothingToMatchThemAgainst) {
  struct Row {
    const char* what;
    std::function<void(qzserver::StandInServer&)> arrange;
  };
  const Row rows[] = {
      {"the linked jobs cannot be fetched",
       [](qzserver::StandInServer& server) {
         qzserver::Fault fault;
         fault.status = 500;
         server.SetFault(qzserver::kLinkedJobsPath, fault);
       }},
      {"the server refuses the request",
       [](qzserver::StandInServer& server) {
         qzserver::Fault fault;
         fault.status = 200;
         fault.body = "<ServerResponse><success>false</success><errCode>1</errCode></ServerResponse>";
         server.SetFault(qzserver::kLinkedJobsPath, fault);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    server_->ClearFaults();
    row.arrange(*server_);
    const UIDRef doc = NewOldLayout({{"OLD-601", "OLD-LT-A"}, {"OLD-999", "OLD-LT-Z"}});
    Migrate(doc);
    EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"OLD-601/OLD-LT-A", "OLD-999/OLD-LT-Z"}));
    EXPECT_EQ(Label(doc, kVersion), "4");
    EXPECT_EQ(Label(doc, kJobID), "501") << "the document's own labels are brought up to date";
    server_->ClearFaults();
    Migrate(doc);
    EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"601/LT-A", "/"})) << "the next open migrates the links";
    EXPECT_EQ(Label(doc, kVersion), "5");
    documents_list_->CloseDoc(doc);
  }
}

TEST_F(LabelMigrationTest, ADocumentOfAJobNobodyKnowsKeepsItsLinks) {
  const fs::path elsewhere = fs::path(layoutFile_).parent_path().parent_path() / "GONE" / "gone.indd";
  const UIDRef doc = NewOldLayout({{"OLD-601", "OLD-LT-A"}});
  InterfacePtr<IQZMDocumentMigrationUtil> migration = UtilsBoss::Query<IQZMDocumentMigrationUtil>();
  migration->MigrateDocument(doc.GetDataBase(), doc.GetUID(), IDFile(PMString(elsewhere.string().c_str())));
  EXPECT_EQ(Label(doc, kJobID), "GONE");
  EXPECT_EQ(LinkLabels(doc), (std::vector<std::string>{"OLD-601/OLD-LT-A"}));
  EXPECT_EQ(Label(doc, kVersion), "4");
}

}  // namespace

}  // namespace label_migration_test
