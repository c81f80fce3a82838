// A jobs panel's filters against the stand-in server over loopback HTTP: the
// saved query's request and the list it gives, the document filter, the
// script's query, what a failed request leaves, and the sort the grid asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FilterRoutes.h"
#include "HostLayout.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQuzaraFilterData.h"
#include "IScriptLabel.h"
#include "ISubject.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "QuzaraException.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "TestUIFacade.h"
#include "URI.h"

// Compiled in one batch with other test files: its names stay its own.
namespace filters_test {

namespace {

using qztest::U8;

constexpr int32 kChanged = IQZJobsModel::kJobsModelChangedMsg;
// A jobs model's boss without a panel layout.
constexpr ClassID kBareModelBoss{0x7F5081};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "FiltersTest", {{kBareModelBoss,
                       "kBareModelBoss",
                       {{IID_IQZJOBSMODEL, kQZMJobsModelImpl}, {IID_ISUBJECT, kSubjectImpl}}}});
  return true;
}();

class ChangeCounter : public CObserver {
 public:
  void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
    // The change is the class of the model's boss; the protocol says what changed.
    if (protocol.Get() != static_cast<uint32>(kChanged)) return;
    ++seen;
    lastChange = change;
  }
  int seen = 0;
  ClassID lastChange{0};
};

std::string Job(const std::string& id, const std::string& name, const std::string& children = "") {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + name + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier>";
  if (!children.empty()) xml += "<details><hasSubJobs>true</hasSubJobs></details><children>" + children + "</children>";
  return xml + "</modelObjectTO>";
}

// "Mango" holds "Apple" and "Zebra", "Zebra" holds "Fig"; "Kiwi" stands alone.
std::string NestedQuery() {
  return qzserver::SavedQueryReply(
      Job("R1", "Mango", Job("C1", "Apple") + Job("C2", "Zebra", Job("G1", "Fig"))) + Job("R2", "Kiwi"));
}

const char kSavedQuery[] = "Q 7&a=b";

class FiltersTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer([this](qzserver::StandInServer& server) {
      qzserver::InstallFilterRoutes(server, queries_);
    });
    queries_->Put(kSavedQuery, NestedQuery());
    queries_->Put("Q-2", qzserver::SavedQueryReply(Job("S1", "Solo")));
    CmdUtils::ProcessScheduledCmds();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  InterfacePtr<IQZJobsModel> NewModel(ClassID boss = kQZMJobsModelBoss) {
    return InterfacePtr<IQZJobsModel>(static_cast<IQZJobsModel*>(::CreateObject(boss, IID_IQZJOBSMODEL)));
  }

  static std::vector<std::string> RootIDs(IQZJobsModel* model) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : model->GetJobList()) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  std::vector<qzserver::RecordedRequest> RequestsTo(const char* path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& request : server_->Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }

  std::vector<std::string> ReportedFailures() const {
    std::vector<std::string> reported;
    for (const std::string& call : qztest::TestUI().calls)
      if (call.rfind("HandleException", 0) == 0) reported.push_back(call);
    return reported;
  }

  // An open layout of job "60" (stored as "Magazine") placing "61" twice and
  // "62" once, and the document filter its opening adds.
  UIDRef OpenLayoutPlacingTwoJobs() {
    const char kJobIDKey[] = "com.corvash.quzara.jobid";
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
    InterfacePtr<IQuzaraFilterData> filters(qztest::WorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    EXPECT_TRUE(documents && documentUtils && filters);
    if (!documents || !documentUtils || !filters) return kInvalidUIDRef;
    const UIDRef layout = documents->NewDoc("Layout.indd");
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(kJobIDKey, "60");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
    EXPECT_TRUE(pages);
    if (!pages) return layout;
    const UIDRef page(layout.GetDataBase(), pages->GetNthPageUID(0));
    // The server knows the jobs by their numeric IDs.
    for (const auto& job : {std::make_pair("60", "Magazine"), std::make_pair("61", "Summer Issue"),
                            std::make_pair("62", "Homepage Banner")}) {
      qzserver::StoredJob stored;
      stored.id = job.first;
      stored.name = job.second;
      server_->Jobs().Put(stored);
    }
    const char* placed[] = {"61", "62", "61"};
    for (size_t i = 0; i < 3; ++i) {
      UID link = kInvalidUID;
      HostLayout::PlaceFile(page, PMRect(0, 20.0 * i, 10, 20.0 * i + 10),
                            URI::FromFile(IDFile(PMString("/work/x/" + std::to_string(i) + ".jpg"))), &link);
      documentUtils->UpdateScriptTagValue(UIDRef(layout.GetDataBase(), link), kJobIDKey, placed[i]);
    }
    filters->AddLocalFilter("Document: Magazine", "60", 0, kTrue);
    return layout;
  }

  std::shared_ptr<qzserver::SavedQueryReplies> queries_ = std::make_shared<qzserver::SavedQueryReplies>();
};

TEST_F(FiltersTest, ASavedQuerySendsItsRequestListsNestedMatchesAtTheTopSortedAndTellsThePanelOnce) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  InterfacePtr<ISubject> subject(model.get(), IID_ISUBJECT);
  ChangeCounter observer;
  subject->AttachObserver(&observer, PMIID(kChanged));
  const int32 queuedBefore = CmdUtils::CountScheduledCmds();

  model->RunFilter(kSavedQuery);

  const auto requests = RequestsTo(qzserver::kRunQueryPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  const std::string query = requests[0].query;
  EXPECT_EQ(query.substr(0, query.find("&correlationId=")),
            "queryIdentifier=Q%207%26a%3Db&wantsHierarchy=true&includeAncestors=false&includeDescendants=false"
            "&filterLinks=false");
  EXPECT_EQ(requests[0].QueryValue("queryIdentifier"), kSavedQuery) << "the identifier arrives whole";
  EXPECT_EQ(U8(model->GetFilterID()), kSavedQuery);
  // Descendants are numbered depth first below the sorted roots: Kiwi has
  // none, Mango holds Apple, Zebra and below it Fig.
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"C1~0", "G1~2", "R2", "R1", "C2~1"}));
  const K2Vector<CQZJobTO> roots = model->GetJobList();
  EXPECT_EQ(roots.back().GetChildCount(), 1) << "a raised copy keeps its own subtree";
  EXPECT_EQ(roots[3].GetChildCount(), 2) << "the match stays whole where it stands";
  EXPECT_GT(model->GetLastResultTime(), 0);

  EXPECT_EQ(observer.seen, 0) << "no observer hears of it inside the operation";
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore + 1);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 1);
  subject->DetachObserver(&observer, PMIID(kChanged));
}

// Each refresh takes the road of its view, in the order: search text, my
// jobs, all jobs, document filter, saved query ("0" included); a panel's
// ListJobs on a saved query loads it too.
TEST_F(FiltersTest, EachViewTakesItsRoadAndTheStoredFilterServesAnEmptyArgument) {
  const struct Case {
    const char* stored;
    const char* search;
    const char* argument;
    bool throughListJobs;
    const char* path;  // "" when nothing is sent
    const char* filterAfter;
    std::vector<std::string> roots;  // unread for a search, all jobs and my jobs
  } cases[] = {
      {"AllJobsFilterID", "", "", false, qzserver::kJobViewRootPath, "AllJobsFilterID", {}},
      {"Q-2", "x", "AllJobsFilterID", false, qzserver::kJobSearchPath, "AllJobsFilterID", {}},
      {"", "", "0", false, qzserver::kRunQueryPath, "0", {}},
      {"Q-2", "", "", false, qzserver::kRunQueryPath, "Q-2", {"S1"}},
      {"Q-2", "", "", true, qzserver::kRunQueryPath, "Q-2", {"S1"}},
      {"", "", "MyJobsFilterID", false, "", "MyJobsFilterID", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " | " + c.search + " | " + c.argument);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->SetFilterID(c.stored);
    model->SetSearchString(c.search);
    server_->ClearRequests();
    if (c.throughListJobs)
      model->ListJobs(1, kFalse);
    else
      model->RunFilter(c.argument);
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests())
      if (request.path.rfind("/home/rest/", 0) == 0) paths.push_back(request.path);
    EXPECT_EQ(paths, *c.path ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    EXPECT_EQ(U8(model->GetFilterID()), c.filterAfter);
    const std::string filter = c.filterAfter;
    if (filter == "AllJobsFilterID" && std::string(c.search).empty()) {
      EXPECT_FALSE(model->GetJobList().empty());
    } else if (filter == "MyJobsFilterID") {
      InterfacePtr<IQZJobsModel> workspace = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
      EXPECT_EQ(RootIDs(model.get()), RootIDs(workspace.get())) << "the workspace's list, copied";
    } else if (std::string(c.search).empty()) {
      EXPECT_EQ(RootIDs(model.get()), c.roots);
    } else {
      const auto search = RequestsTo(qzserver::kJobSearchPath);
      ASSERT_EQ(search.size(), 1u);
      EXPECT_EQ(search[0].QueryValue("myJobs"), "false") << "searched within all jobs";
    }
  }
  EXPECT_TRUE(ReportedFailures().empty());
}

// Matches one level down are raised too, each once, however shallow the tree
// (numbered in the order of the sorted tree).
TEST_F(FiltersTest, MatchesRightBelowARootAreRaisedToTheTop) {
  queries_->Put("Q-1", qzserver::SavedQueryReply(Job("R1", "Mango", Job("C1", "Apple") + Job("C2", "Zebra")) +
                                                 Job("R2", "Kiwi", Job("C3", "Fig"))));
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->RunFilter("Q-1");
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"C1~1", "C3~0", "R2", "R1", "C2~2"}));
}

// A failed request leaves the panel's list, its times and its reply as they
// were, tells the user once and the panel nothing.
TEST_F(FiltersTest, AFailedSavedQueryKeepsTheListAndReportsTheFailure) {
  const struct Case {
    const char* name;
    qzserver::Fault fault;
    const char* filter;
    const char* told;  // in the report ("" not checked)
  } cases[] = {
      {"connection cut", [] { qzserver::Fault f; f.closeConnection = true; return f; }(), kSavedQuery, ""},
      {"server error", [] { qzserver::Fault f; f.status = 500; return f; }(), kSavedQuery, ""},
      {"no such query", qzserver::Fault(), "Q-gone", "No such saved query."},
      {"refused in a whole reply",
       [] {
         qzserver::Fault f;
         f.status = 200;
         f.body = qzserver::ErrorEnvelopeXml(5013, "Refused by the server");
         return f;
       }(),
       kSavedQuery, "Refused by the server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->RunFilter("Q-2");
    CmdUtils::ProcessScheduledCmds();
    const int64 stamp = model->GetLastResultTime();
    const std::string reply = U8(model->GetJobListXML());
    qztest::TestUI().calls.clear();
    server_->SetFault(qzserver::kRunQueryPath, c.fault);

    EXPECT_NO_THROW(model->RunFilter(c.filter));

    EXPECT_EQ(RootIDs(model.get()), std::vector<std::string>{"S1"});
    EXPECT_EQ(model->GetLastResultTime(), stamp);
    EXPECT_EQ(U8(model->GetJobListXML()), reply);
    EXPECT_EQ(U8(model->GetFilterID()), c.filter) << "the filter chosen stays for the next refresh";
    CmdUtils::ProcessScheduledCmds();
    const std::vector<std::string> reported = ReportedFailures();
    ASSERT_EQ(reported.size(), 1u);
    if (*c.told) {
      EXPECT_NE(reported[0].find(c.told), std::string::npos) << reported[0];
    }
    server_->ClearFaults();
  }
}

// A list whose jobs nest `levels` deep. Every child element of a list is a
// job, whatever its name: short names keep the reply small for its depth.
std::string DeepChain(int levels) {
  std::string chain;
  for (int i = 0; i < levels; ++i) chain += "<j><children>";
  for (int i = 0; i < levels; ++i) chain += "</children></j>";
  return chain;
}

// What the user reads of a list nested too deeply to read, and of any other
// failed exchange.
constexpr const char kTooDeepWords[] = "0x1aac00kQZMJobListTooDeepErrorKey";
constexpr const char kCommunicatingWords[] = "0x1a4f00kCommunicatingErrorKey";

// The words the user reads of a failure the model reports in the server's
// envelope: its message, through the string table (which, in a test that
// links the model without loading it as a plug-in, leaves keys as they are).
std::string ShownMessage(const std::string& text) {
  const size_t from = text.find("<message>");
  const size_t to = text.find("</message>");
  if (from == std::string::npos || to == std::string::npos || to < from) return text;
  const std::string message = text.substr(from + 9, to - from - 9);
  return U8(HostStrings::Translate(PMString(message.c_str())));
}

// A saved query whose reply nests jobs a hundred thousand levels deep is
// refused as a failed request, reported once in words that say why, and no
// part of its tree is listed; the client lives on to list the next query.
TEST_F(FiltersTest, AListNestedAHundredThousandLevelsDeepIsReportedAndNothingOfItIsListed) {
  queries_->Put("Q-deep", qzserver::SavedQueryReply(DeepChain(100000)));
  InterfacePtr<IQZJobsModel> model = NewModel();
  qztest::TestUI().calls.clear();

  EXPECT_NO_THROW(model->RunFilter("Q-deep"));

  EXPECT_EQ(RequestsTo(qzserver::kRunQueryPath).size(), 1u);
  EXPECT_TRUE(RootIDs(model.get()).empty());
  CmdUtils::ProcessScheduledCmds();
  const std::vector<std::string> reported = ReportedFailures();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(ShownMessage(reported[0]), U8(HostStrings::Translate(kTooDeepWords))) << reported[0];

  model->RunFilter("Q-2");
  EXPECT_EQ(RootIDs(model.get()), std::vector<std::string>{"S1"});
}

// The plain listings (the user's jobs, flat or as a tree, and a search) read
// a reply nested too deeply the same way: the failure says why, nothing of it
// is listed. A reply broken in another way still reads as a failed exchange.
TEST_F(FiltersTest, APlainListingNestedTooDeeplySaysSoAndListsNothing) {
  const struct Case {
    const char* name;
    const char* path;
    int32 mode;
    const char* search;
    std::string body;
    const char* told;
  } cases[] = {
      {"user's jobs, flat", qzserver::kJobsForUserPath, 0, "",
       qzserver::SavedQueryReply(DeepChain(100000)), kTooDeepWords},
      {"user's jobs, tree", qzserver::kJobsForUserPath, 1, "",
       qzserver::SavedQueryReply("<v><children>" + DeepChain(300) + "</children></v>"), kTooDeepWords},
      {"search", qzserver::kJobSearchPath, 0, "Solo", qzserver::SavedQueryReply(DeepChain(300)), kTooDeepWords},
      {"shallow but cut off", qzserver::kJobsForUserPath, 0, "",
       qzserver::SavedQueryReply(DeepChain(3)).substr(0, 60), kCommunicatingWords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->SetSearchString(PMString::Verbatim(c.search));
    qzserver::Fault deep;
    deep.status = 200;
    deep.body = c.body;
    server_->SetFault(c.path, deep);
    std::string told = "<nothing thrown>";
    try {
      model->ListJobs(c.mode, kTrue);
    } catch (const QuzaraException& failure) {
      told = failure.what();
    }
    EXPECT_EQ(ShownMessage(told), U8(HostStrings::Translate(c.told))) << told;
    EXPECT_TRUE(RootIDs(model.get()).empty());
    EXPECT_EQ(RequestsTo(c.path).size(), 1u);
    server_->ClearFaults();
    server_->ClearRequests();
  }
}

TEST_F(FiltersTest, AScriptsQueryAsksForDescendantsRaisesNothingTellsNoPanelAndThrowsItsFailure) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID(kSavedQuery);
  const int32 queuedBefore = CmdUtils::CountScheduledCmds();

  model->RunScriptFilter();

  const auto requests = RequestsTo(qzserver::kRunQueryPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].QueryValue("includeDescendants"), "true");
  EXPECT_EQ(requests[0].QueryValue("queryIdentifier"), kSavedQuery);
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"R2", "R1"}));
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore);

  for (int status : {500, 200}) {
    SCOPED_TRACE(status);
    qzserver::Fault fault;
    fault.status = status;
    if (status == 200) fault.body = qzserver::ErrorEnvelopeXml(5013, "Refused by the server");
    server_->SetFault(qzserver::kRunQueryPath, fault);
    EXPECT_THROW(model->RunScriptFilter(), QuzaraException);
    EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"R2", "R1"}));
    server_->ClearFaults();
  }
}

// A document's filter lists the jobs placed in its open document; a search
// within it names the document's job.
TEST_F(FiltersTest, ADocumentFilterListsTheJobsPlacedInItsDocumentAndASearchNamesTheDocument) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef layout = OpenLayoutPlacingTwoJobs();
  ASSERT_NE(layout, kInvalidUIDRef);

  InterfacePtr<IQZJobsModel> model = NewModel();
  model->RunFilter("60");
  EXPECT_TRUE(model->IsDocumentFilter());
  EXPECT_TRUE(RequestsTo(qzserver::kRunQueryPath).empty());
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"62", "61"})) << "by name: Homepage, Summer";

  model->SetSearchString("Banner");
  model->RunFilter("");
  const auto search = RequestsTo(qzserver::kJobSearchPath);
  ASSERT_EQ(search.size(), 1u);
  EXPECT_EQ(search[0].QueryValue("documentJobIdentifier"), "60");
  for (const auto& item : search[0].queryItems) EXPECT_NE(item.first, "queryIdentifier");

  documents->CloseDoc(layout);
  model->SetSearchString("");
  model->RunFilter("");
  EXPECT_TRUE(model->GetJobList().empty()) << "a closed document places nothing";
  model->SetFilterID(kSavedQuery);
  EXPECT_FALSE(model->IsDocumentFilter());
}

// The active-document panel's list, made again by any refresh, holds the
// front document's own job (fetched from the server when no list has it)
// beside what the document places; a closed document leaves it empty.
TEST_F(FiltersTest, TheActiveDocumentPanelsRefreshListsItsDocumentsJobWithWhatItPlaces) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef layout = OpenLayoutPlacingTwoJobs();
  ASSERT_NE(layout, kInvalidUIDRef);
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetActiveDocFilterID("60");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    model->ListJobs(1, kFalse);
    EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"62", "60", "61"}))
        << "by name: Homepage, Magazine, Summer";
  }
  EXPECT_TRUE(RequestsTo(qzserver::kRunQueryPath).empty());

  documents->CloseDoc(layout);
  model->ListJobs(1, kFalse);
  EXPECT_TRUE(model->GetJobList().empty()) << "the front document is gone";
}

// Sorting by a column is kept in the panel's layout and redraws the panel;
// a model without a layout only remembers it.
TEST_F(FiltersTest, ASortOrderIsKeptInThePanelLayoutAndRedrawsThePanel) {
  for (const bool withLayout : {true, false}) {
    SCOPED_TRACE(withLayout);
    InterfacePtr<IQZJobsModel> model = NewModel(withLayout ? kQZMJobsModelBoss : kBareModelBoss);
    model->RunFilter("Q-2");
    queries_->Put("Q-3", qzserver::SavedQueryReply(Job("B", "Bravo") + Job("A", "Alpha") + Job("C", "Charlie")));
    model->RunFilter("Q-3");
    CmdUtils::ProcessScheduledCmds();
    const std::vector<std::string> before = RootIDs(model.get());
    const int32 queuedBefore = CmdUtils::CountScheduledCmds();

    model->SetSortDirection("0x1a4f00kQZMColumnHeaderNameKey", IQZJobsModel::kSortDescending);

    EXPECT_EQ(U8(model->GetSortColumn()), "0x1a4f00kQZMColumnHeaderNameKey");
    EXPECT_EQ(model->GetSortDirection(), IQZJobsModel::kSortDescending);
    InterfacePtr<IQZJobGridColumnInfo> grid(model.get(), IID_IQZGRIDCOLUMNINFO);
    if (withLayout) {
      ASSERT_TRUE(grid);
      EXPECT_EQ(grid->GetSortedColumnDirection(), IQZJobsModel::kSortDescending);
      EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"C", "B", "A"}));
      EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore + 1);
    } else {
      EXPECT_FALSE(grid);
      EXPECT_EQ(RootIDs(model.get()), before);
      EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore);
    }
  }
}

// Children fetched for a panel follow that panel's sort order, not the
// workspace's.
TEST_F(FiltersTest, ChildrenFetchedLaterFollowThePanelsOwnSortOrder) {
  server_->AddGet(qzserver::kJobChildrenPath, [](const qzserver::Request&, qzserver::Response& response) {
    qzserver::Envelope envelope;
    envelope.resultList = Job("K1", "Apple") + Job("K2", "Mango") + Job("K3", "Zebra");
    response.SetEnvelope(envelope);
  });
  queries_->Put("Q-P", qzserver::SavedQueryReply(
                           "<modelObjectTO class=\"JobTO\"><name>Parent</name><uniqueIdentifier>P1</uniqueIdentifier>"
                           "<details><hasSubJobs>true</hasSubJobs></details></modelObjectTO>"));
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->RunFilter("Q-P");
  model->SetSortDirection("0x1a4f00kQZMColumnHeaderNameKey", IQZJobsModel::kSortDescending);
  CmdUtils::ProcessScheduledCmds();

  model->FetchSubJobs("P1");

  const CQZJobTO* parent = model->PeekJob("P1");
  ASSERT_TRUE(parent);
  std::vector<std::string> children;
  for (const CQZJobTO& child : parent->GetChildJobs()) children.push_back(U8(child.GetJobName()));
  EXPECT_EQ(children, (std::vector<std::string>{"Zebra", "Mango", "Apple"}));
}

// A search lists its hits under the jobs above them: opening such a parent
// shows the hits it holds, not the siblings that did not match (nothing is
// fetched for it).
TEST_F(FiltersTest, ASearchsParentsKeepTheirHitsAndFetchNoSiblings) {
  server_->AddGet(qzserver::kJobChildrenPath, [](const qzserver::Request&, qzserver::Response& response) {
    qzserver::Envelope envelope;
    envelope.resultList = Job("K1", "Apple") + Job("K2", "Quay") + Job("K3", "Zebra");
    response.SetEnvelope(envelope);
  });
  qzserver::Fault hits;
  hits.status = 200;
  hits.body = qzserver::SavedQueryReply(Job("P1", "Parent", Job("K2", "Quay")));
  server_->SetFault(qzserver::kJobSearchPath, hits);
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetSearchString("Quay");
  model->RunFilter(kSavedQuery);
  CmdUtils::ProcessScheduledCmds();
  ASSERT_EQ(RootIDs(model.get()), std::vector<std::string>{"P1"});
  EXPECT_EQ(model->GetJobCount("P1", kTrue), 1) << "the hit alone";
  EXPECT_TRUE(RequestsTo(qzserver::kJobChildrenPath).empty());
  server_->ClearFaults();
}

// Saved filters are chosen by the panel they are bound to or by name (as a
// script names them); an unknown one leaves no filter.
TEST_F(FiltersTest, AFilterIsChosenByItsPanelOrItsNameAndNamesThePanelLayout) {
  InterfacePtr<IQuzaraFilterData> filters(qztest::WorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
  ASSERT_TRUE(filters);
  filters->SetFilterList(PMString(
      "<ServerResponse><success>true</success><resultList>"
      "<QueryTO><name>Due today</name><uniqueIdentifier>Q-DUE</uniqueIdentifier><isGlobal>false</isGlobal></QueryTO>"
      "<QueryTO><name>Sports</name><uniqueIdentifier>Q-SPORT</uniqueIdentifier><isGlobal>true</isGlobal></QueryTO>"
      "</resultList></ServerResponse>"));
  filters->SetWidgetID("Sports", 1791260);
  InterfacePtr<IQZJobsModel> model = NewModel();
  InterfacePtr<IQZJobGridColumnInfo> grid(model.get(), IID_IQZGRIDCOLUMNINFO);
  ASSERT_TRUE(grid);

  model->SelectFilter(1791260);
  EXPECT_EQ(U8(model->GetFilterID()), "Q-SPORT");
  EXPECT_EQ(U8(grid->GetPanelName()), "Sports");
  const struct {
    const char* name;
    const char* id;
  } names[] = {{"Due today", "Q-DUE"}, {"  Due today ", "Q-DUE"}, {"\xE2\x80\xA2 Sports", "Q-SPORT"}, {"Nope", ""}};
  for (const auto& c : names) {
    model->SetFilter(c.name);
    EXPECT_EQ(U8(model->GetFilterID()), c.id) << c.name;
  }
  model->SelectFilter(4711);
  EXPECT_EQ(U8(model->GetFilterID()), "");
  EXPECT_FALSE(model->IsMyJobFilter());
  model->SetFilterID("MyJobsFilterID");
  EXPECT_TRUE(model->IsMyJobFilter());
}

}  // namespace

}  // namespace filters_test
