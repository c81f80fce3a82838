// The jobs model's lookups in its tree and its per-job answers by ID, on one
// small tree: a root R (100) with a child C (110) with a grandchild G (111),
// a root copy of G ("111~0", as a saved query's flattened list holds one),
// and a job X (700) that no list holds but the stand-in server does, so that
// a lookup fetches it into the model's extra list. D (701) the server holds
// deleted; 777 nobody has. (The server takes only numeric IDs.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CQZDNATO.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "PMString.h"
#include "IQZConfigurationData.h"
#include "IQZJobTreePlaces.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerResponseData.h"
#include "JobRoutes.h"
#include "JobStateTestSupport.h"
#include "QZMID.h"
#include "TestUIFacade.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_tree_lookups_test {

namespace {

using qztest::U8;

constexpr ClassID kLookupPanelBoss{0x7F5086};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "JobTreeLookupsTest", {{kLookupPanelBoss,
                              "kLookupPanelBoss",
                              {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

struct Ancestor {
  const char* id;
  const char* name;
};

// One job element as the server writes it; `children` are job elements.
std::string JobXml(const char* id, const char* name, std::vector<Ancestor> path, const std::string& details = "",
                   const std::string& children = "") {
  std::string xml = std::string("<modelObjectTO><name>") + name + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier>";
  if (!children.empty()) xml += "<children>" + children + "</children>";
  xml += "<details>" + details + "<jobPath>";
  for (const Ancestor& a : path)
    xml += std::string("<ReferenceTO><name>") + a.name + "</name><uniqueIdentifier>" + a.id +
           "</uniqueIdentifier></ReferenceTO>";
  xml += "</jobPath></details></modelObjectTO>";
  return xml;
}

std::string Revision(const char* file) {
  return std::string("<revisionFiles><name>R</name><uniqueIdentifier>RF</uniqueIdentifier><fileInfos><FileInfoTO>"
                     "<name>") +
         file + "</name><uniqueIdentifier>F</uniqueIdentifier><size>10</size></FileInfoTO></fileInfos>"
                "</revisionFiles>";
}

std::string Profile(const char* id) {
  return std::string("<dnaRefTO><name>") + id + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier></dnaRefTO>";
}

CQZDNATO DNA(const char* id, int32 primary, int32 sub) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetPrimaryType(primary);
  profile.SetSubType(sub);
  return profile;
}

std::string IDOf(const CQZJobTO* job) { return job ? U8(job->GetJobID()) : "<none>"; }

std::string IDs(const K2Vector<CQZJobTO>& jobs) {
  std::string out;
  for (const CQZJobTO& job : jobs) out += (out.empty() ? "" : ",") + U8(job.GetJobID());
  return out;
}

std::string Joined(const K2Vector<PMString>& items) {
  std::string out;
  for (const PMString& item : items) out += (out.empty() ? "" : ",") + U8(item);
  return out;
}

K2Vector<PMString> List(std::initializer_list<const char*> ids) {
  K2Vector<PMString> out;
  for (const char* id : ids) out.push_back(id);
  return out;
}

class JobTreeLookupsTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    // X is known to the server only; D the server holds deleted.
    Seed("700", "");
    Seed("701", "");
    Store().Update("701", [](qzserver::StoredJob& job) { job.deleted = true; });
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetDNAList(K2Vector<CQZDNATO>{DNA("article", 3, -1), DNA("story", 1, -1)});
    model_.reset(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    ASSERT_TRUE(model_);
    const Ancestor r{"100", "Root"}, c{"110", "Child"};
    const std::string grandchild = JobXml("111", "Grandchild", {r, c}, Revision("g.txt"));
    const std::string child = JobXml("110", "Child", {r}, "<hasSubJobs>true</hasSubJobs>", grandchild);
    model_->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                            JobXml("100", "Root", {}, "<hasSubJobs>true</hasSubJobs>", child) +
                            JobXml("111~0", "Grandchild", {r, c}, Revision("g.txt")) +
                            "</resultList></ServerResponse>"));
    ASSERT_EQ(RootIDs(), "111~0,100") << "sorted by name";
    server_->ClearRequests();
  }

  std::string RootIDs() { return IDs(model_->GetJobList()); }

  int32 ErrorCode() { return utils_->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA); }

  InterfacePtr<IQZJobsModel> model_;
};

// Each lookup of the tree, on the fixture; a row's `call` answers a text.
TEST_F(JobTreeLookupsTest, LookupsOfTheTree) {
  const struct {
    const char* what;
    std::function<std::string(IQZJobsModel&)> call;
    std::string expected;
  } cases[] = {
      {"a node ID of a grandchild names the true ID and its ancestors up to the root",
       [](IQZJobsModel& m) { return U8(m.GenerateTreeNodeID("111")); }, "111@110@100"},
      {"the root copy has the same node ID", [](IQZJobsModel& m) { return U8(m.GenerateTreeNodeID("111~0")); },
       "111@110@100"},
      {"the node ID finds the job itself",
       [](IQZJobsModel& m) { return U8(m.GetJobName(m.GenerateTreeNodeID("111"))) + "/" +
                                    U8(m.GetParentJobID(m.GenerateTreeNodeID("111"))); },
       "Grandchild/110"},
      {"a root job has no node ID beyond its own", [](IQZJobsModel& m) { return U8(m.GenerateTreeNodeID("100")); },
       "100"},
      {"no node ID for a job nobody has", [](IQZJobsModel& m) { return U8(m.GenerateTreeNodeID("777")); }, ""},
      {"the parent of a nested job", [](IQZJobsModel& m) { return U8(m.GetParentJobID("111")); }, "110"},
      {"no parent for a root job", [](IQZJobsModel& m) { return U8(m.GetParentJobID("100")); }, ""},
      {"the first job of a name, however deep, by the ID the server knows: not its copy's at the top",
       [](IQZJobsModel& m) { return U8(m.GetJobIDByName("Child")) + "," + U8(m.GetJobIDByName("Grandchild")); },
       "110,111"},
      {"a copy of a nested job, found in the tree before the root copy",
       [](IQZJobsModel& m) { return IDOf(std::unique_ptr<CQZJobTO>(m.FindJob("111")).get()); }, "111"},
      {"an empty record, not null, for a job nobody has",
       [](IQZJobsModel& m) { return IDOf(std::unique_ptr<CQZJobTO>(m.FindJob("777")).get()); }, ""},
      {"callers that ask found-or-not get null for it",
       [](IQZJobsModel& m) { return IDOf(IQZJobsModel::Known(m.FindJob("777"))); }, "<none>"},
      {"one entry per root for a job and its root copy",
       [](IQZJobsModel& m) {
         std::string out;
         for (CQZJobTO* job : m.GetMatchedJobs("111")) out += (out.empty() ? "" : ",") + IDOf(job);
         return out;
       },
       "111~0,111"},
      {"the matched entries are the model's own records",
       [](IQZJobsModel& m) {
         const K2Vector<CQZJobTO*> matched = m.GetMatchedJobs("111");
         return std::string(matched.size() == 2 && matched[1] == m.PeekJob("111") ? "same" : "copies");
       },
       "same"},
      {"no match for a job below no root", [](IQZJobsModel& m) { return std::to_string(m.GetMatchedJobs("700").size()); },
       "0"},
      {"a job is in a list by its exact ID",
       [](IQZJobsModel& m) {
         CQZJobTO copy;
         copy.SetJobID("111~0");
         const K2Vector<CQZJobTO> onlyCopy{copy};
         return std::to_string(m.IsJobInList("111", onlyCopy)) + std::to_string(m.IsJobInList("111~0", onlyCopy)) +
                std::to_string(m.IsJobInList("111", K2Vector<CQZJobTO>()));
       },
       "010"},
      {"each job once, whichever ID leads to it; unknown IDs left out",
       [](IQZJobsModel& m) { return IDs(m.BuildJobList(List({"111", "111@110@100", "777", "700", "700", "100"}))); },
       "111,700,100"},
      {"the model's current records of the given jobs",
       [](IQZJobsModel& m) {
         CQZJobTO stale, unknown;
         stale.SetJobID("111");
         stale.SetJobName("Old name");
         unknown.SetJobID("777");
         const K2Vector<CQZJobTO> current = m.GetCurrentJobs(K2Vector<CQZJobTO>{unknown, stale});
         return IDs(current) + (current.empty() ? "" : ":" + U8(current[0].GetJobName()));
       },
       "111:Grandchild"},
      {"names in order, duplicates kept",
       [](IQZJobsModel& m) {
         CQZJobTO a, b;
         a.SetJobName("A");
         b.SetJobName("B");
         return Joined(m.BuildJobNames(K2Vector<CQZJobTO>{a, b, a}));
       },
       "A,B,A"},
      {"deleted jobs: those nothing finds and those the server holds deleted, IDs unchanged",
       [](IQZJobsModel& m) { return Joined(m.GetDeletedJobs(List({"111", "777", "701@110", "700"}))); }, "777,701@110"},
      {"the deleted-job message names the job",
       [](IQZJobsModel& m) { return U8(m.GetDeletedJobMessage("111")); },
       U8(HostStrings::Translate("0x1a4f00kQZMJobDeletedMsgKey")) + "(Grandchild)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(*model_), c.expected);
  }
  EXPECT_EQ(RootIDs(), "111~0,100") << "no lookup changes the roots";
}

// The node the model makes for a job, with its place: only a top-level job
// whose node path is the ID asked comes with its position among the roots
// and the list's version; any other path is the model's own node ID and
// comes with no position. A change of the list gives it a new version, under
// which a job that stayed has its new position.
TEST_F(JobTreeLookupsTest, NodesOfTopLevelJobsComeWithTheirPlace) {
  const Ancestor r{"100", "Root"};
  const std::string tree = JobXml("100", "Root", {}, "<hasSubJobs>true</hasSubJobs>",
                                  JobXml("110", "Child", {r}, "", JobXml("111", "Grandchild", {r, {"110", "Child"}})));
  // L keeps an ancestor at the top (as a lifted child does); "100~1" is a
  // root's copy with nothing above it.
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + tree +
                          JobXml("111~0", "Grandchild", {r, {"110", "Child"}}) + JobXml("120", "Lifted", {r}) +
                          JobXml("100~1", "Root copy", {}) + "</resultList></ServerResponse>"));
  ASSERT_EQ(RootIDs(), "111~0,120,100,100~1");
  InterfacePtr<IQZJobTreePlaces> places(model_.get(), IID_IQZJOBTREEPLACES);
  ASSERT_TRUE(places);
  const struct {
    const char* id;
    std::string path;
    int32 index;  // -1: no place given
  } cases[] = {
      {"100", "100", 2},
      {"120", "120@100", -1},           // ancestors, no suffix
      {"100~1", "100", -1},             // a suffix, no ancestors
      {"111~0", "111@110@100", -1},     // both
      {"110", "110@100", -1},           // a child
      {"111", "111@110@100", -1},       // found below a root before its copy at the top
      {"110@100", U8(model_->GenerateTreeNodeID("110@100")), -1},
      {"777", "", -1},
      {"", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int32 index = 7;
    uint64 version = 7;
    EXPECT_EQ(U8(places->GenerateTreeNodeID(c.id, index, version)), c.path);
    EXPECT_EQ(c.path, U8(model_->GenerateTreeNodeID(c.id))) << "the model's own node ID";
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(version, c.index < 0 ? 0u : places->GetListVersion());
  }
  const uint64 listVersion = places->GetListVersion();
  EXPECT_NE(listVersion, 0u);

  model_->RemoveJobFromRoot("120");
  EXPECT_EQ(places->GetListVersion(), 0u) << "no position is current until the list is read again";
  int32 index = -1;
  uint64 version = 0;
  EXPECT_EQ(U8(places->GenerateTreeNodeID("100", index, version)), "100");
  EXPECT_EQ(index, 1);
  EXPECT_NE(version, 0u);
  EXPECT_NE(version, listVersion);
  EXPECT_EQ(version, places->GetListVersion());
}

// The job a path names, the error 1001 scripts get for a path that names
// none, and none without an error under a parent nobody has.
TEST_F(JobTreeLookupsTest, PathsAndChildrenByName) {
  const struct {
    const char* what;
    std::function<CQZJobTO*(IQZJobsModel&)> call;
    std::string expected;
    int32 error;
  } cases[] = {
      {"a path of names", [](IQZJobsModel& m) { return m.GetJobByPath("/Root/Child/Grandchild"); }, "111", 0},
      {"a first part matched anywhere: the job itself, not its copy at the top",
       [](IQZJobsModel& m) { return m.GetJobByPath("/Grandchild"); }, "111", 0},
      {"an unknown path", [](IQZJobsModel& m) { return m.GetJobByPath("/Root/Nowhere"); }, "<none>", 1001},
      {"a child by name", [](IQZJobsModel& m) { return m.GetChildJobByName("Grandchild", "110"); }, "111", 0},
      {"no such child", [](IQZJobsModel& m) { return m.GetChildJobByName("Nobody", "110"); }, "<none>", 1001},
      {"under a parent nobody has", [](IQZJobsModel& m) { return m.GetChildJobByName("Grandchild", "777"); },
       "<none>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    utils_->SetErrorCode(0);
    CQZJobTO* job = c.call(*model_);
    EXPECT_EQ(IDOf(job), c.expected);
    if (job) {
      EXPECT_EQ(job, model_->PeekJob(job->GetJobID())) << "a pointer into the model's tree";
    }
    EXPECT_EQ(ErrorCode(), c.error);
  }
}

// Every root entry of the job goes, its "~" copies with it; the job deeper in
// the tree and jobs of the extra list stay.
TEST_F(JobTreeLookupsTest, RemovingAJobFromTheRoots) {
  ASSERT_EQ(IDOf(model_->PeekJob("700")), "700") << "fetched into the extra list";
  const struct {
    const char* id;
    std::string roots;
  } steps[] = {
      {"110", "111~0,100"},   // nested only: nothing at the top is C
      {"111~0", "111~0,100"}, // the true ID is compared: no root's true ID is "111~0"
      {"111", "100"},
      {"700", "100"},
      {"100", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.id);
    model_->RemoveJobFromRoot(step.id);
    EXPECT_EQ(RootIDs(), step.roots);
  }
  server_->ClearRequests();
  EXPECT_EQ(IDOf(model_->PeekJob("700")), "700");
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0u) << "the extra list kept its job";
}

// Jobs held outside the list (the extra list: what lookups fetch and merges
// bring that the list does not take) are found through an index of their
// own. After each change of that list every ID must find its own record
// without asking the server, and an ID the list lost must be fetched anew:
// an entry left at an old place would hand out another job, or read past
// the list. Y (702) the server holds checked out by the user.
TEST_F(JobTreeLookupsTest, JobsHeldOutsideTheListAreFoundAfterEachChange) {
  Seed("702", "1");
  const auto job = [](const std::string& id) {
    CQZJobTO record;
    record.SetJobID(PMString(id));
    record.SetJobName(PMString("Job " + id));
    return record;
  };
  const struct {
    const char* what;
    std::function<void(IQZJobsModel&)> change;
    std::vector<const char*> held;  // each finds itself, no request
    std::vector<const char*> fetched;  // each found again through the server
  } steps[] = {
      {"two jobs fetched into the extra list", [](IQZJobsModel&) {}, {}, {"700", "702"}},
      {"the first removed: the second moved up one place, the first is fetched again",
       [](IQZJobsModel& m) { m.RemoveJobs(List({"700"})); }, {"702"}, {"700"}},
      {"one renamed by a merge: the new ID finds it, the old one is fetched again",
       [&](IQZJobsModel& m) {
         CQZJobTO renamed = Record("702");
         renamed.SetJobID("702~5");
         m.UpdateJob(renamed);
       },
       {"702~5", "700"}, {"702"}},
      {"a merge filled the extra list: the oldest went",
       [&](IQZJobsModel& m) {
         K2Vector<CQZJobTO> many;
         for (int n = 0; n < 256; ++n) many.push_back(job(std::to_string(9000 + n)));
         m.UpdateJobs(many);
       },
       {"9000", "9255"}, {"700"}},
      {"a fetch into the full list dropped its first root: the others moved up one place",
       [](IQZJobsModel&) {}, {"9001", "9100", "9255", "700"}, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*model_);
    server_->ClearRequests();
    for (const char* id : step.held) EXPECT_EQ(IDOf(model_->PeekJob(id)), id);
    EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0u);
    for (const char* id : step.fetched) EXPECT_EQ(IDOf(model_->PeekJob(id)), id);
    EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), step.fetched.size());
  }
  EXPECT_EQ(IDOf(model_->PeekJob("9000")), "<none>") << "the dropped root is no longer held, and the server has none";
  EXPECT_TRUE(model_->IsJobCheckedOut("702")) << "the fetched record answers";
  model_->SetJobCheckedOutBy("702", CQZCheckOutBy());
  EXPECT_FALSE(model_->IsJobCheckedOut("702")) << "a change reaches the held record the lookups find";
  EXPECT_EQ(RootIDs(), "111~0,100") << "the list itself never changed";
}

TEST_F(JobTreeLookupsTest, RemovingTheRootWithTheNestedJobLeavesTheCopy) {
  model_->RemoveJobFromRoot("100");
  EXPECT_EQ(RootIDs(), "111~0");
  const K2Vector<CQZJobTO*> matched = model_->GetMatchedJobs("111");
  ASSERT_EQ(matched.size(), 1u);
  EXPECT_EQ(IDOf(matched[0]), "111~0");
  EXPECT_EQ(U8(model_->GetJobIDByName("Grandchild")), "111") << "the job only its copy holds, by its true ID";
}

// The per-job answers by ID: the model's record answers for a job it finds,
// the neutral value for an ID nothing finds (true for accepting files, 3 for
// the check-out state). A is an article with the story S and the layout L.
TEST_F(JobTreeLookupsTest, PerJobAnswersForFoundAndUnknownIDs) {
  const Ancestor a{"A", "Article"};
  model_->Create(PMString(
      "<ServerResponse><success>true</success><resultList>" +
      JobXml("A", "Article", {}, "<hasSubJobs>true</hasSubJobs>" + Profile("article"),
             JobXml("S", "Story", {a}, Revision("s.icml") + Profile("story") +
                                           "<checkOutBy><name>User 1</name><uniqueIdentifier>1</uniqueIdentifier>"
                                           "</checkOutBy>") +
                 JobXml("L", "Layout", {a}, Revision("l.indd") + Profile("story")) +
                 JobXml("T", "Text", {a}, Revision("t.txt") + Profile("story"))) +
      "</resultList></ServerResponse>"));
  const struct {
    const char* what;
    std::function<std::string(IQZJobsModel&, const PMString&)> call;
    std::string forS, forL, forA, forUnknown;
  } cases[] = {
      {"article type", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsArticleTypeJob(id)); },
       "0", "0", "1", "0"},
      {"article component",
       [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsArticleComponentJob(id)); }, "1", "1",
       "0", "0"},
      {"article component story",
       [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsArticleComponentICMLJob(id)); }, "1",
       "0", "0", "0"},
      {"layout", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsLayoutJob(id)); }, "0", "1",
       "0", "0"},
      {"story", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsInCopyJob(id)); }, "1", "0",
       "0", "0"},
      {"checked out", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsJobCheckedOut(id)); },
       "1", "0", "0", "0"},
      {"checked out by me",
       [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.IsJobCheckedOutByCurrentUser(id)); }, "1",
       "0", "0", "0"},
      {"has sub-jobs", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.HasSubJobs(id)); }, "0",
       "0", "1", "0"},
      {"has assets", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.HasAssets(id)); }, "1", "1",
       "0", "0"},
      {"accepts files", [](IQZJobsModel& m, const PMString& id) { return std::to_string(m.DoesJobAcceptsFiles(id)); },
       "1", "1", "1", "1"},
      {"file name", [](IQZJobsModel& m, const PMString& id) { return U8(m.GetTrueFileName(id)); }, "s.icml",
       "l.indd", "", ""},
      {"file name shown", [](IQZJobsModel& m, const PMString& id) { return U8(m.GetUITrueFileName(id)); }, "s.icml",
       "l.indd", "", ""},
      {"file identifier", [](IQZJobsModel& m, const PMString& id) { return U8(m.GetJobFileIdentifier(id)); }, "F",
       "F", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(*model_, "S"), c.forS);
    EXPECT_EQ(c.call(*model_, "L@A"), c.forL);
    EXPECT_EQ(c.call(*model_, "A"), c.forA);
    EXPECT_EQ(c.call(*model_, "777"), c.forUnknown);
  }

  EXPECT_EQ(model_->GetJobCheckedoutState("777", 0, UIDRef()), 3) << "the state of a job nobody finds";

  // The setters change the model's own record; an unknown ID changes nothing.
  model_->SetTrueFileName("T", "renamed.txt");
  model_->SetTrueFileName("777", "x.txt");
  EXPECT_EQ(U8(model_->GetTrueFileName("T")), "renamed.txt");
  EXPECT_EQ(U8(model_->PeekJob("T")->GetTrueFileName()), "renamed.txt");
  model_->SetUpdateDesignFlag("T", 1);
  model_->SetUpdateDesignFlag("777", 1);
  EXPECT_TRUE(model_->IsUpdateDesignFlagSet("T"));
  EXPECT_TRUE(model_->PeekJob("T")->IsUpdateDesignFlagSet());
  EXPECT_FALSE(model_->IsUpdateDesignFlagSet("777"));
}

// The list questions: moving to the top and deleting stop at the first job
// that refuses; an ID nothing finds counts differently in each. M may move
// and be deleted (its status grants both, its profile shows at the top); N,
// in a status the session has no rights for, may neither.
TEST_F(JobTreeLookupsTest, ListQuestionsWithUnknownIDs) {
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  ASSERT_TRUE(prefs);
  prefs->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userID>1</userID><statusRights>"
      "<StatusRightsTO><statusTORef><name>Open</name><uniqueIdentifier>OPEN</uniqueIdentifier></statusTORef>"
      "<canMove>true</canMove><canMarkForDeletion>true</canMarkForDeletion></StatusRightsTO></statusRights>"
      "</SessionInfoTO></resultList></ServerResponse>"));
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  CQZDNATO top = DNA("top", 1, -1);
  top.SetShowProfileOnTop(kTrue);
  configuration->SetDNAList(K2Vector<CQZDNATO>{top});
  CQZJobTO movable;
  movable.SetJobID("M");
  movable.GetDnaRefTo()->SetDnaRefID("top");
  CQZWorkflowStatusRef open;
  open.SetID("OPEN");
  movable.SetWorkflowStatusRef(open);
  CQZJobTO refusing = movable;
  refusing.SetJobID("N");
  CQZWorkflowStatusRef shut;
  shut.SetID("SHUT");
  refusing.SetWorkflowStatusRef(shut);
  model_->UpdateJobs(K2Vector<CQZJobTO>{movable, refusing});
  ASSERT_TRUE(model_->PeekJob("M") && model_->PeekJob("N"));
  const struct {
    const char* what;
    K2Vector<PMString> ids;
    bool16 moves, deletes;
  } cases[] = {
      {"nothing listed", List({}), kFalse, kFalse},
      {"only unknown IDs", List({"777", "778"}), kFalse, kFalse},
      {"an unknown ID before a job", List({"777", "M"}), kTrue, kFalse},
      {"a job before an unknown ID", List({"M", "777"}), kTrue, kTrue},
      {"a job that refuses after one that may", List({"M", "N"}), kFalse, kFalse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(model_->CanMoveToRoot(c.ids), c.moves);
    EXPECT_EQ(model_->CanDeleteJobs(c.ids), c.deletes);
  }
}

// Busy means a check-in or a check-out process holds the job now: not its
// holder, not a lock, and nothing for a job nobody finds.
TEST_F(JobTreeLookupsTest, BusyOnlyWhileOnARunningCheckInOrCheckOutList) {
  utils_->AddJobToCheckinProcess("111");
  utils_->AddJobToCheckoutProcess("100");
  const struct {
    const char* id;
    bool busy;
  } cases[] = {{"111", true}, {"111@110@100", true}, {"100", true}, {"110", false}, {"700", false}, {"777", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(model_->IsJobBusy(c.id) != kFalse, c.busy);
    if (c.busy) {
      EXPECT_FALSE(model_->CanManageVersions(c.id)) << "a busy job's versions wait";
    }
  }
  utils_->RemoveFromCheckinProcess("111");
  utils_->RemoveFromCheckoutProcess("100");
  EXPECT_FALSE(model_->IsJobBusy("111"));
  EXPECT_FALSE(model_->IsJobBusy("100"));
  EXPECT_TRUE(model_->CanManageVersions("111"));
}

TEST_F(JobTreeLookupsTest, APanelsModelNamesItsPanelAndOthersNone) {
  IQZJobsModel* panel = qztest::OpenJobsPanel(kLookupPanelBoss, 41, "Q-1");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->GetPanelID(), 41);
  EXPECT_EQ(model_->GetPanelID(), -1) << "a boss without a panel";
  InterfacePtr<IQZJobsModel> workspace = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  EXPECT_EQ(workspace->GetPanelID(), -1);
}

}  // namespace

}  // namespace job_tree_lookups_test
