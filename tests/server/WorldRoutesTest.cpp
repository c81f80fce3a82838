// One world for the stand-in server, over real HTTP: the jobs it lists are
// the jobs of its store, so a job taken from the list can be checked out, a
// job created under a listed folder is listed there, and the saved filters
// and profiles of its configuration answer from the same jobs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "CheckinRoutes.h"
#include "CurlClient.h"
#include "FilterRoutes.h"
#include "JobCreateRoutes.h"
#include "JobRoutes.h"
#include "JobStore.h"
#include "JobStateRoutes.h"
#include "PreferenceRoutes.h"
#include "QueryRoutes.h"
#include "ServerFixture.h"
#include "TransportRoutes.h"
#include "WorldRoutes.h"

namespace qztest {
namespace {

using qzserver::StandInServer;

const char kWorldForm[] = "application/x-www-form-urlencoded";
// The client's stamp, which the list routes ask for.
const char kStamp[] = "correlationId=0000000002_0000000011_1";

class WorldRoutesTest : public ServerTest {
 protected:
  void SetUp() override {
    StandInServer::Options options;
    options.requireSession = true;
    // Every server starts with the world of its data folder.
    StartServer(options);
    // A session works in one tenant: the editor at the harbour desk, the
    // demo user at the web desk of "Default".
    for (auto [client, form] : {std::pair{&editor_, "j_password=editor-Pass1&j_username=editor"
                                                    "&tenantName=Tenant%20B%20%26%20Co"},
                                std::pair{&demo_, "j_password=demo&j_username=demo"}}) {
      client->EnableCookies();
      const CurlReply reply = client->Post(Url(StandInServer::kLoginPath),
                                           std::string("clientType=ROLE_INDESIGN_PI_USER&") + form, kWorldForm);
      ASSERT_EQ(reply.status, 200);
      ASSERT_NE(reply.body.find("<success>true</success>"), std::string::npos) << reply.body;
    }
  }
  std::string Get(const std::string& path, const std::string& query = "") { return GetAs(editor_, path, query); }
  std::string GetAs(CurlClient& client, const std::string& path, const std::string& query = "") {
    return client.Get(Url(path) + "?" + kStamp + (query.empty() ? "" : "&" + query)).body;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  CurlClient editor_;  // user ID "2"
  CurlClient demo_;    // user ID "1"
};

TEST_F(WorldRoutesTest, TheListedJobsAreTheJobsTheServerWorksOn) {
  const std::string all = Get(qzserver::kJobViewRootPath);
  const std::string web = GetAs(demo_, qzserver::kJobViewRootPath);
  // The world's jobs, nested under their folders, each in its tenant's
  // list; none of the fixtures'.
  for (const char* id : {"7000", "7001", "7002", "7003", "7050", "7051"}) {
    const bool harbour = id[1] == '0' && id[2] == '0';
    const std::string job = std::string("<uniqueIdentifier>") + id + "</uniqueIdentifier><details>";
    EXPECT_EQ(Count(all, job), harbour ? 1 : 0) << id << "\n" << all;
    EXPECT_EQ(Count(web, job), harbour ? 0 : 1) << id << "\n" << web;
  }
  EXPECT_EQ(all.find("Magazine 2027"), std::string::npos);
  EXPECT_NE(all.find("<name>Harbour Issue</name><uniqueIdentifier>7000</uniqueIdentifier>"), std::string::npos);
  EXPECT_LT(all.find("7000"), all.find("<uniqueIdentifier>7001<")) << "the story sits in its folder";

  // A listed job is checked out; the list then names its holder.
  ASSERT_NE(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7003", kWorldForm)
                .body.find("<success>true</success>"),
            std::string::npos);
  const std::string after = Get(qzserver::kJobViewRootPath);
  EXPECT_NE(after.find("<checkOutBy><name>Erin Editor</name><uniqueIdentifier>2</uniqueIdentifier>"),
            std::string::npos)
      << after;

  // A job created under a listed folder is listed there, and its children
  // answer from the same store.
  const std::string made =
      demo_.Post(Url(qzserver::kAddBasicPath), "jobName=Late%20News&jobParentID=7050", kWorldForm).body;
  ASSERT_NE(made.find("<success>true</success>"), std::string::npos) << made;
  const std::string children = demo_.Get(Url(qzserver::kJobChildrenPath) + "?parentID=7050").body;
  EXPECT_NE(children.find("Late News"), std::string::npos) << children;
  EXPECT_NE(children.find("Ferry Timetable"), std::string::npos) << children;
  EXPECT_EQ(Count(GetAs(demo_, qzserver::kJobViewRootPath), "Late News"), 1);
  EXPECT_EQ(Count(Get(qzserver::kJobViewRootPath), "Late News"), 0) << "another tenant's";

  // The path of names finds the same job.
  const std::string byPath = Get(qzserver::kJobPathPath, "jobName=Harbour%20Issue,Harbour%20Spread");
  EXPECT_NE(byPath.find("<uniqueIdentifier>7002</uniqueIdentifier>"), std::string::npos) << byPath;
}

// A world layout opens with a frame on its first page, for a person on the
// road to move: the host offers no tool that adds one, so an empty layout
// left nothing to edit. The document's next UID lies past the frame's.
TEST_F(WorldRoutesTest, AWorldLayoutHoldsAFrameAPersonCanMove) {
  const auto layout = Server().Jobs().Get("7002");
  ASSERT_TRUE(layout);
  ASSERT_FALSE(layout->revisions.empty());
  const std::string& bytes = layout->revisions.back().bytes;
  EXPECT_NE(bytes.find("<item uid=\"4\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" "
                       "bottom=\"272\""),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("nextuid=\"5\""), std::string::npos) << bytes;
  EXPECT_EQ(Count(bytes, "<item "), 1) << bytes;
}

TEST_F(WorldRoutesTest, TheUsersJobsFiltersAndProfilesAnswerFromTheSameJobs) {
  // The editor's jobs: the two assigned to them, under their folder.
  const std::string mine = Get(qzserver::kJobsForUserPath);
  EXPECT_NE(mine.find("<uniqueIdentifier>7001</uniqueIdentifier>"), std::string::npos) << mine;
  EXPECT_NE(mine.find("<uniqueIdentifier>7002</uniqueIdentifier>"), std::string::npos) << mine;
  EXPECT_NE(mine.find("<uniqueIdentifier>7000</uniqueIdentifier>"), std::string::npos) << mine;
  EXPECT_EQ(mine.find("<uniqueIdentifier>7051</uniqueIdentifier>"), std::string::npos) << "the demo user's job";

  // The saved filters every user sees, each run on the store as it is now.
  const std::string filters = editor_.Get(Url(qzserver::kSavedQueriesPath)).body;
  EXPECT_NE(filters.find("<name>Checked out by me</name><uniqueIdentifier>Q-MINE</uniqueIdentifier>"),
            std::string::npos)
      << filters;
  EXPECT_EQ(Count(Get(qzserver::kRunQueryPath, "queryIdentifier=Q-MINE"), "<modelObjectTO class=\"JobTO\">"), 1)
      << "only the view record while the editor holds nothing";
  ASSERT_NE(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7001", kWorldForm)
                .body.find("<success>true</success>"),
            std::string::npos);
  const std::string held = Get(qzserver::kRunQueryPath, "queryIdentifier=Q-MINE");
  EXPECT_NE(held.find("<uniqueIdentifier>7001</uniqueIdentifier>"), std::string::npos) << held;
  EXPECT_EQ(Count(held, "<modelObjectTO class=\"JobTO\">"), 2) << held;
  const std::string free = Get(qzserver::kRunQueryPath, "queryIdentifier=Q-FREE");
  EXPECT_EQ(free.find("<uniqueIdentifier>7001</uniqueIdentifier>"), std::string::npos) << free;
  EXPECT_NE(free.find("<uniqueIdentifier>7002</uniqueIdentifier>"), std::string::npos) << free;
  EXPECT_NE(editor_.Get(Url(qzserver::kRunQueryPath) + "?" + kStamp + "&queryIdentifier=Q-NONE")
                .body.find("<success>false</success>"),
            std::string::npos);

  // The search runs on the same jobs.
  const std::string found = Get(qzserver::kJobSearchPath, "searchquery=harbour&wantsHierarchy=false");
  // The folder, the text, the spread and the column of the harbour desk.
  EXPECT_EQ(Count(found, "<modelObjectTO class=\"JobTO\">"), 4) << found;

  // The profiles of the configuration.
  const std::string profiles = editor_.Get(Url(qzserver::kAllProfilesPath)).body;
  for (const char* name : {"Folder", "Article", "Layout", "Image"})
    EXPECT_NE(profiles.find(std::string("<name>") + name + "</name>"), std::string::npos) << profiles;
}

// A check-in moves the job to the status its transition names, by that
// status's ID, and without a transition leaves the status alone: a job checked
// in untouched is free to check out again under the filter that found it.
TEST_F(WorldRoutesTest, ACheckInKeepsTheStatusOrMovesItToTheStatusTheTransitionNames) {
  const auto transitions = [&] { return Get(qzserver::kJobTransitionsPath, "jobIdentifier=7001&inclCurrent=true"); };
  // The current status is offered with no transition ID, each other one by
  // the transition that leads to it, all naming their status.
  const std::string offered = transitions();
  EXPECT_NE(offered.find("<name>Draft</name><uniqueIdentifier></uniqueIdentifier><statusTORef><name>Draft</name>"
                         "<uniqueIdentifier>S1</uniqueIdentifier></statusTORef>"),
            std::string::npos)
      << offered;
  EXPECT_NE(offered.find("<name>Approved</name><uniqueIdentifier>to-Approved</uniqueIdentifier><statusTORef><name>"
                         "Approved</name><uniqueIdentifier>S3</uniqueIdentifier>"),
            std::string::npos)
      << offered;
  EXPECT_EQ(offered.find("to-Draft"), std::string::npos) << offered;

  const std::string boundary = "qzworldboundary";
  const auto field = [&](const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  const struct {
    const char* what;
    const char* transition;  // "" sends none
    const char* statusID;
    const char* statusName;
  } steps[] = {
      {"unchanged", "", "S1", "Draft"},
      {"to Approved", "to-Approved", "S3", "Approved"},
      {"unchanged in Approved", "", "S3", "Approved"},
      {"back to Draft", "to-Draft", "S1", "Draft"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_NE(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7001", kWorldForm)
                  .body.find("<success>true</success>"),
              std::string::npos);
    std::string form = field("jobIdentifier", "7001") + field("jobXML", "<JobTO/>");
    if (*step.transition) form += field("transitionIdentifier", step.transition);
    form += "--" + boundary + "--\r\n";
    const std::string reply =
        editor_.Post(Url(qzserver::kUnifiedCheckinPath), form, "multipart/form-data; boundary=" + boundary).body;
    ASSERT_NE(reply.find("<success>true</success>"), std::string::npos) << reply;
    const auto stored = Server().Jobs().Get("7001");
    EXPECT_EQ(stored->statusID, step.statusID);
    EXPECT_EQ(stored->statusName, step.statusName);
    EXPECT_EQ(stored->checkedOutByID, "");
    const bool free = Get(qzserver::kRunQueryPath, "queryIdentifier=Q-FREE").find("<uniqueIdentifier>7001<") !=
                      std::string::npos;
    EXPECT_EQ(free, std::string(step.statusID) == "S1") << "the filter of Draft jobs nobody holds";
  }
}

// A layout checked in keeps the links its job XML lists (the jobs placed in
// it), each given a server link ID and the placed job's current file; a
// check-in whose XML carries no link list leaves them, an empty list clears
// them. Each placed job's record says it is placed in the layout (under the
// name the layout has now) for as long as a link places it, and only then:
// a story placed in no layout cannot be checked out from its own row.
TEST_F(WorldRoutesTest, ALayoutsCheckInKeepsTheLinksItsJobXmlLists) {
  const std::string boundary = "qzlinkboundary";
  const auto field = [&](const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  const auto link = [](const char* linkToID, const char* jobName, const char* jobID) {
    return std::string("<LinkTO><name>") + linkToID + "</name><uniqueIdentifier></uniqueIdentifier><originalIdentifier>" +
           linkToID + "</originalIdentifier><linkKind>4</linkKind><jobRefTO><name>" + jobName +
           "</name><uniqueIdentifier>" + jobID + "</uniqueIdentifier></jobRefTO><clientData>linktoid:" + linkToID +
           "</clientData></LinkTO>";
  };
  const auto list = [](const std::string& links) {
    return "<linkListTO><name></name><uniqueIdentifier></uniqueIdentifier><linkTOs>" + links + "</linkTOs></linkListTO>";
  };
  const std::string mayor = link("lt-1", "Harbour &amp; Mayor", "7001");
  const std::string column = link("lt-2", "Harbour Column", "7040");
  const std::string current = Server().Jobs().Get("7001")->revisions.back().fileID;
  // Where the job's record, as the client reads it, says it is placed.
  const auto placedIn = [&](const char* jobID) {
    const std::string record = Get(qzserver::kJobDetailsPath, std::string("jobIdentifier=") + jobID);
    const size_t begin = record.find("<jobsLinkedToThis>");
    if (begin == std::string::npos) return std::string();
    return record.substr(begin, record.find("</jobsLinkedToThis>", begin) - begin);
  };
  const auto layoutIn = [](const char* name) {
    return std::string("<jobsLinkedToThis><ReferenceTO><name>") + name +
           "</name><uniqueIdentifier>7002</uniqueIdentifier></ReferenceTO>";
  };
  const struct {
    const char* what;
    std::string links;  // inside the job XML
    const char* name;   // the layout's name sent
    const char* kept;   // "job ID / server link ID / target file" of each link kept
    std::string mayorIn, columnIn;  // where each job's record says it is placed
  } steps[] = {
      {"a job placed", list(mayor), "Harbour Spread", "7001 / SL-7002-1 / current", layoutIn("Harbour Spread"), ""},
      {"no link list sent", "", "Harbour Spread", "7001 / SL-7002-1 / current", layoutIn("Harbour Spread"), ""},
      {"placed twice, another job beside it, the layout renamed", list(mayor + mayor + column), "Harbour Pages",
       "7001 / SL-7002-2 / current7001 / SL-7002-3 / current7040 / SL-7002-4 / jf-7040-1", layoutIn("Harbour Pages"),
       layoutIn("Harbour Pages")},
      {"one job taken out", list(column), "Harbour Pages", "7040 / SL-7002-4 / jf-7040-1", "",
       layoutIn("Harbour Pages")},
      {"every placement taken out", list(""), "Harbour Pages", "", "", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_NE(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7002", kWorldForm)
                  .body.find("<success>true</success>"),
              std::string::npos);
    const std::string form =
        field("jobIdentifier", "7002") +
        field("jobXML", std::string("<JobTO><name>") + step.name + "</name>" + step.links + "</JobTO>") + "--" +
        boundary + "--\r\n";
    const std::string reply =
        editor_.Post(Url(qzserver::kUnifiedCheckinPath), form, "multipart/form-data; boundary=" + boundary).body;
    ASSERT_NE(reply.find("<success>true</success>"), std::string::npos) << reply;
    std::string kept;
    const qzserver::StoredJob layout = *Server().Jobs().Get("7002");
    for (const qzserver::StoredLink& link : layout.links)
      kept += link.jobID + " / " + link.serverLinkID + " / " + (link.targetFileID == current ? "current" : link.targetFileID);
    EXPECT_EQ(kept, step.kept);
    EXPECT_EQ(layout.checkedOutByID, "");
    EXPECT_EQ(placedIn("7001"), step.mayorIn);
    EXPECT_EQ(placedIn("7040"), step.columnIn);
  }
}

// A world's file is someone's work: its version names its assignee, or the
// user the world says saved it where nobody is assigned the job.
TEST_F(WorldRoutesTest, EachSeededVersionNamesWhoSavedIt) {
  const struct {
    const char* jobID;
    const char* createdBy;
    CurlClient* reader;  // a session of the job's tenant
  } cases[] = {
      {"7001", "Erin Editor", &editor_},
      {"7051", "Demo User", &demo_},
      {"7003", "Chris Chief", &editor_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobID);
    const std::string versions = GetAs(*c.reader, qzserver::kJobVersionsPath, std::string("jobIdentifier=") + c.jobID);
    EXPECT_EQ(Count(versions, "<createdBy>"), 1) << versions;
    EXPECT_NE(versions.find(std::string("<createdBy>") + c.createdBy + "</createdBy>"), std::string::npos) << versions;
  }
}

// A version is of use only with its own file: each entry carries the job
// as it was then, and the file it names is that revision's, still served.
TEST_F(WorldRoutesTest, EachVersionCarriesTheJobWithTheFileOfItsRevision) {
  const int64_t before = qzserver::JobStore::NowMs();
  ASSERT_FALSE(Server().Jobs().AddRevision("7051", "ferry timetable.txt", "Ferries leave every half hour.\n",
                                           1'800'000'000'000, "faster", "2").empty());
  const std::string versions = GetAs(demo_, qzserver::kJobVersionsPath, "jobIdentifier=7051");
  const size_t second = versions.find("<uniqueIdentifier>V-7051-2</uniqueIdentifier>");
  const size_t first = versions.find("<uniqueIdentifier>V-7051-1</uniqueIdentifier>");
  ASSERT_NE(second, std::string::npos) << versions;
  ASSERT_NE(first, std::string::npos) << versions;
  EXPECT_LT(second, first) << "newest first";
  const std::string newer = versions.substr(second, first - second);
  const std::string older = versions.substr(first);
  const size_t createdAt = newer.find("<createdBy>Erin Editor</createdBy><createdAt>");
  ASSERT_NE(createdAt, std::string::npos) << newer;
  EXPECT_GE(std::stoll(newer.substr(newer.find("<createdAt>", createdAt) + 11)), before)
      << "dated when it was saved, not by its file's time: " << newer;
  EXPECT_NE(newer.find("<lastModifiedMillisUTC>1800000000000</lastModifiedMillisUTC>"), std::string::npos)
      << "its file keeps its own time: " << newer;
  EXPECT_NE(newer.find("<versionName>2 Ferry Timetable</versionName><modelObjectTO class=\"JobTO\">"),
            std::string::npos)
      << newer;
  for (const auto& [entry, number, bytes] :
       {std::tuple{newer, "2", "Ferries leave every half hour.\n"},
        std::tuple{older, "1", "Ferries leave the harbour every hour.\n"}}) {
    const std::string fileID = "jf-7051-" + std::string(number);
    EXPECT_NE(entry.find("<revisionNumber>" + std::string(number) + "</revisionNumber>"), std::string::npos) << entry;
    EXPECT_NE(entry.find("<uniqueIdentifier>" + fileID + "</uniqueIdentifier>"), std::string::npos) << entry;
    EXPECT_EQ(Count(entry, "<FileInfoTO>"), 1) << entry;
    EXPECT_EQ(demo_.Get(Url(qzserver::kFileStreamPath) + fileID).body, bytes) << fileID;
  }
}

TEST_F(WorldRoutesTest, AWorldThatCannotBeReadIsRefused) {
  for (const char* xml : {"<notaworld/>", "<world><jobs><job name='no id'/></jobs></world>", "<world"}) {
    StandInServer::Options options;
    StandInServer server(options);
    EXPECT_THROW(qzserver::InstallWorld(server, xml), std::runtime_error) << xml;
  }
}

// What a server lists unless a test says otherwise is its data folder's
// world; a test asks for an empty store or the fixtures' world file, or
// installs a world of its own, which takes the place of the one before.
class StandInWorldsTest : public ServerTest {
 protected:
  void SetUp() override {}
};

TEST_F(StandInWorldsTest, AServerListsItsDataFoldersWorldUnlessTheTestSaysWhichOther) {
  using Lists = StandInServer::Options::JobLists;
  const char kOwnWorld[] = "<world><jobs><job id=\"9100\" name=\"Own Folder\"/></jobs></world>";
  struct Case {
    const char* name;
    Lists lists;
    bool ownWorld;
    std::vector<std::string> listed, notListed;
    bool fixtureWorldFile = false;
  } cases[] = {
      {"by default", Lists::kWorld, false, {"Harbour Issue", "Put Job"}, {"Magazine 2027", "Own Folder"}},
      {"an empty store", Lists::kOwnJobs, false, {"Put Job"}, {"Harbour Issue", "Magazine 2027"}},
      {"a world of the test's own", Lists::kWorld, true, {"Own Folder", "Put Job"}, {"Harbour Issue", "Magazine 2027"}},
      {"the fixtures' world file", Lists::kWorld, false, {"Magazine 2027", "Put Job"}, {"Harbour Issue"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInServer::Options options;
    options.jobLists = c.lists;
    if (c.fixtureWorldFile) options.worldFile = qzserver::FixtureWorldFile();
    StartServer(options);
    Server().Stop();
    if (c.ownWorld) qzserver::InstallWorld(Server(), kOwnWorld);
    qzserver::StoredJob put;
    put.id = "9200";
    put.name = "Put Job";
    Server().Jobs().Put(put);
    Server().Start();
    CurlClient client;
    const std::string all = client.Get(Url(qzserver::kJobViewRootPath) + "?" + kStamp).body;
    for (const std::string& name : c.listed) EXPECT_NE(all.find("<name>" + name + "</name>"), std::string::npos) << name;
    for (const std::string& name : c.notListed) EXPECT_EQ(all.find("<name>" + name + "</name>"), std::string::npos) << name;
    // The world's jobs are the store's: the replaced world left none behind.
    EXPECT_EQ(Server().Jobs().Get("7000").has_value(), c.lists == Lists::kWorld && !c.ownWorld && !c.fixtureWorldFile);
    // Details answer the jobs the server lists, and no job it does not.
    const bool listsH21 = c.fixtureWorldFile;
    const std::string details =
        client.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=H21,9200&" + kStamp).body;
    EXPECT_EQ(details.find("<uniqueIdentifier>H21</uniqueIdentifier>") != std::string::npos, listsH21) << details;
    EXPECT_NE(details.find("<uniqueIdentifier>9200</uniqueIdentifier>"), std::string::npos) << details;
  }
}

// The fixtures' world file: the H jobs with what their records carried in
// the fixed replies (original IDs, the file's ID, size and time on record,
// revision 2, text counts), the transitions and profiles every job offers and
// the versions of its revisions, and Carol, who may sign in.
TEST_F(StandInWorldsTest, TheFixturesWorldServesWhatItsJobRecordsCarry) {
  StandInServer::Options options;
  options.worldFile = qzserver::FixtureWorldFile();
  options.requireSession = true;
  StartServer(options);
  CurlClient carol;
  carol.EnableCookies();
  ASSERT_EQ(carol.Post(Url(StandInServer::kLoginPath),
                       "clientType=ROLE_INDESIGN_PI_USER&j_password=carol&j_username=carol", "application/x-www-form-urlencoded")
                .status,
            200);
  const auto get = [&](const char* path, const std::string& query) {
    return carol.Get(Url(path) + "?" + query + "&" + kStamp).body;
  };
  struct Case {
    const char* path;
    std::string query;
    std::vector<std::string> holds, lacks;
  } cases[] = {
      {qzserver::kJobDetailsPath, "jobIdentifier=H21",
       {"<originalIdentifier>orig-h21</originalIdentifier>", "<revisionNumber>2</revisionNumber>",
        "<uniqueIdentifier>F-H21-2</uniqueIdentifier>", "<size>18874368</size>",
        "<lastModifiedMillisUTC>1767400000000</lastModifiedMillisUTC>", "<lastModified>1767400000000</lastModified>",
        "<assignedTo><name>Carol Diaz</name><uniqueIdentifier>U-carol</uniqueIdentifier>",
        "<textFileWordCount>0</textFileWordCount>", "<ReferenceTO><name>Web Desk</name><uniqueIdentifier>H2<"},
       {}},
      {qzserver::kJobDetailsPath, "jobIdentifier=H1211",
       {"<textFileCharacterCount>5210</textFileCharacterCount>", "<textFileWordCount>912</textFileWordCount>",
        "<name>\xc3\x89mile Roux</name>"},
       {}},
      {qzserver::kJobTransitionsPath, "jobIdentifier=H21&inclCurrent=false",
       {"<name>To Proof</name><uniqueIdentifier>T-1<", "<name>To Done</name><uniqueIdentifier>T-2<"},
       {"Stay in Draft", "Approved"}},
      {qzserver::kJobTransitionsPath, "jobIdentifier=H21&inclCurrent=true",
       {"<name>Stay in Draft</name><uniqueIdentifier>T-0<", "To Proof", "To Done"},
       {}},
      {qzserver::kJobProfilesPath, "jobIdentifier=H1211",
       {"<name>Article</name><uniqueIdentifier>P-ART<", "<name>Image</name><uniqueIdentifier>P-IMG<"},
       {}},
      {qzserver::kJobVersionsPath, "jobIdentifier=H21",
       {"<uniqueIdentifier>V-H21-2</uniqueIdentifier>", "<versionName>2 Homepage Banner</versionName>",
        "<uniqueIdentifier>V-H21-1</uniqueIdentifier>", "<versionName>1 Homepage Banner</versionName>"},
       {}},
      {qzserver::kJobsForUserPath, "",
       {"<uniqueIdentifier>H21<", "<uniqueIdentifier>H1112<", "<uniqueIdentifier>H111<"},
       {"<uniqueIdentifier>H1211<"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "?" + c.query);
    const std::string reply = get(c.path, c.query);
    for (const std::string& part : c.holds) EXPECT_NE(reply.find(part), std::string::npos) << part << "\n" << reply;
    for (const std::string& part : c.lacks) EXPECT_EQ(reply.find(part), std::string::npos) << part << "\n" << reply;
  }
  // The file on record is the one the server sends.
  const auto file = carol.Get(Url(qzserver::kFileStreamPath) + "F-H21-2");
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, "Homepage Banner, revision 2.\n");
}

}  // namespace
}  // namespace qztest
