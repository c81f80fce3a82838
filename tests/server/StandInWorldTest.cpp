// The stand-in server's world as a person meets it, over real HTTP: one set
// of users for the assignment list, the assignment and the job records, each
// tenant's own; new jobs in the world's Draft status under the parent named
// by ID or by path, dated when they are made; notes dated and kept in the
// state file; versions dated in the order they were made; another tenant's
// jobs out of a session's reach; status rights that let every status of the
// workflow be left again by someone, the chief's right to take a job back,
// and the server's own refusal of what the rights do not allow; notes
// removed by their authors only; files dated when the form gives no date;
// the session record's names.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssignmentQueryRoutes.h"
#include "CheckinRoutes.h"
#include "CurlClient.h"
#include "JobCreateRoutes.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "JobStoreFile.h"
#include "JobTreeRoutes.h"
#include "NoteRoutes.h"
#include "PreviewRoutes.h"
#include "ProfileRoutes.h"
#include "RemarkRoutes.h"
#include "ServerFixture.h"
#include "TestSupport.h"
#include "TransportRoutes.h"
#include "WorldRoutes.h"
#include "FilterRoutes.h"
#include "JobRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qztest {
namespace stand_in_world_test {
namespace {

using qzserver::StandInServer;

const char kForm[] = "application/x-www-form-urlencoded";
const char kStamp[] = "correlationId=0000000002_0000000011_1";
const char kBoundary[] = "qzboundary";

std::string Multipart(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields)
    body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            value + "\r\n";
  return body + "--" + kBoundary + "--\r\n";
}

// The text of the first element `name` in `xml` after `from`, or "".
std::string ElementText(const std::string& xml, const std::string& name, size_t from = 0) {
  const size_t begin = xml.find("<" + name + ">", from);
  if (begin == std::string::npos) return std::string();
  const size_t start = begin + name.size() + 2;
  return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

class StandInWorldTest : public ServerTest {
 protected:
  void SetUp() override {
    StandInServer::Options options;
    options.requireSession = true;
    StartServer(options);
    // The tenant of the harbour desk, whose jobs these cases work on.
    ASSERT_NO_FATAL_FAILURE(SignIn(editor_, "editor", "editor-Pass1", "Tenant B & Co"));
  }
  void SignIn(CurlClient& client, const std::string& user, const std::string& password,
              const std::string& tenant = std::string()) {
    client.EnableCookies();
    std::string encodedTenant;
    for (char c : tenant) encodedTenant += c == '&' ? std::string("%26") : c == ' ' ? std::string("%20") : std::string(1, c);
    const CurlReply reply =
        client.Post(Url(StandInServer::kLoginPath),
                    "clientType=ROLE_INDESIGN_PI_USER&j_password=" + password + "&j_username=" + user +
                        (tenant.empty() ? "" : "&tenantName=" + encodedTenant),
                    kForm);
    ASSERT_EQ(reply.status, 200);
    ASSERT_NE(reply.body.find("<success>true</success>"), std::string::npos) << reply.body;
  }
  static bool Succeeded(const CurlReply& reply) {
    return reply.status == 200 && reply.body.find("<success>true</success>") != std::string::npos;
  }
  CurlReply Create(const std::vector<std::pair<std::string, std::string>>& fields) {
    return PostMultipart(editor_, qzserver::kAddWithDetailsPath, fields);
  }
  CurlReply PostMultipart(CurlClient& client, const std::string& path,
                          const std::vector<std::pair<std::string, std::string>>& fields) {
    return client.Post(Url(path), Multipart(fields), std::string("multipart/form-data; boundary=") + kBoundary);
  }
  static std::string ErrCode(const CurlReply& reply) { return ElementText(reply.body, "errCode"); }
  qzserver::StoredJob Stored(const std::string& id) { return *Server().Jobs().Get(id); }
  qzserver::StoredJob Newest() { return Server().Jobs().All().back(); }

  CurlClient editor_;  // user ID "2"
};

// A folder holds jobs, never a file: the configuration says so of the
// Folder profile, a job with a file is not offered it, and a folder is.
TEST_F(StandInWorldTest, AFolderHoldsJobsAndAJobWithAFileIsNotOfferedToBeOne) {
  const std::string configuration = editor_.Get(Url("/home/rest/updatedConfigurationData.xml")).body;
  const size_t folder = configuration.find("<name>Folder</name>");
  ASSERT_NE(folder, std::string::npos) << configuration;
  EXPECT_NE(configuration.substr(folder, configuration.find("</DNATO>", folder) - folder)
                .find("<container__only>true</container__only>"),
            std::string::npos)
      << configuration;
  const struct {
    const char* job;
    bool offered;
  } jobs[] = {{"7000", true}, {"7001", false}, {"7002", false}, {"7003", false}, {"7040", false}};
  for (const auto& job : jobs) {
    const std::string offered =
        editor_.Get(Url(qzserver::kJobProfilesPath) + "?jobIdentifier=" + job.job + "&" + kStamp).body;
    EXPECT_EQ(offered.find("<name>Folder</name>") != std::string::npos, job.offered) << job.job << ": " << offered;
    EXPECT_NE(offered.find("<name>Article</name>"), std::string::npos) << job.job << ": " << offered;
  }
}

// The harbour desk's picture is a picture: its working file, fetched as the
// client fetches it, is a whole PNG of the size the world gives it (every
// chunk's check sum right, the pixels all there), of the image profile.
TEST_F(StandInWorldTest, ThePictureJobsFileIsARealPicture) {
  const std::string details = editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=7003&" + kStamp).body;
  const size_t file = details.find("<revisionFiles>");
  ASSERT_NE(file, std::string::npos) << details;
  EXPECT_EQ(ElementText(details, "name", details.find("<FileInfoTO>", file)), "quay at dusk.png");
  EXPECT_EQ(ElementText(details, "name", details.find("<dnaRefTO>")), "Image");
  const std::string fileID = ElementText(details, "uniqueIdentifier", details.find("<FileInfoTO>", file));
  const std::string png = editor_.Get(Url(qzserver::kFileStreamPath) + fileID + "?" + kStamp).body;

  ASSERT_GT(png.size(), 8u);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const auto number = [&png](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  std::vector<std::string> chunks;
  std::string header, pixels;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = number(at);
    ASSERT_LE(at + 12 + length, png.size()) << "a chunk runs past the end";
    const std::string typed = png.substr(at + 4, 4 + length);
    EXPECT_EQ(number(at + 8 + length),
              crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())))
        << typed.substr(0, 4);
    chunks.push_back(typed.substr(0, 4));
    if (chunks.back() == "IHDR") header = typed.substr(4);
    if (chunks.back() == "IDAT") pixels += typed.substr(4);
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(header.substr(0, 8), std::string("\0\0\x01\xe0\0\0\x01\x40", 8)) << "480 x 320";
  EXPECT_EQ(header.substr(8, 2), std::string("\x08\x02", 2)) << "8-bit RGB";
  // Every row: its filter byte and 480 RGB pixels.
  std::vector<Bytef> rows(320 * (1 + 480 * 3) + 1);
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(pixels.data()), pixels.size()), Z_OK);
  EXPECT_EQ(size, 320u * (1 + 480 * 3));
}

// The assignment list names the users and the groups of the session's
// tenant by their IDs and names; the ID taken from it assigns the job to
// that user or group, whose name the job then carries; an ID of nobody, and
// a person or group of another tenant, is refused and changes nothing.
TEST_F(StandInWorldTest, TheAssignmentListsUsersTheAssignmentAndTheRecordsAgreeOn) {
  const auto listOf = [this](CurlClient& client, const char* job) {
    return client.Get(Url(qzserver::kAssignmentDataPath) + "?jobIdentifierList=" + job + "&" + kStamp).body;
  };
  const auto lists = [](const std::string& list, const char* wrapper, const char* name, const char* id) {
    const size_t from = list.find(std::string("<") + wrapper + ">");
    const size_t to = list.find(std::string("</") + wrapper + ">");
    const size_t at = list.find(std::string("<ReferenceTO><name>") + name + "</name><uniqueIdentifier>" + id +
                                "</uniqueIdentifier></ReferenceTO>",
                                from);
    return from != std::string::npos && at != std::string::npos && at < to;
  };
  CurlClient city;  // the editor again, at the city desk of "Tenant A"
  ASSERT_NO_FATAL_FAILURE(SignIn(city, "editor", "editor-Pass1", "Tenant A"));
  CurlClient demo;
  ASSERT_NO_FATAL_FAILURE(SignIn(demo, "demo", "demo"));
  const std::string harbour = listOf(editor_, "7003");
  const std::string cityList = listOf(city, "7401");
  const std::string web = listOf(demo, "7051");
  const struct {
    const char* wrapper;
    const char* id;
    const char* name;
    bool harbour;  // listed to a session of "Tenant B & Co"
    bool city;     // of "Tenant A"
    bool web;      // of "Default"
  } entries[] = {
      {"userNames", "1", "Demo User", false, false, true},
      {"userNames", "2", "Erin Editor", true, true, false},
      {"userNames", "3", "Chris Chief", true, false, false},
      {"userNames", "4", "Carol Diaz", true, false, false},
      {"groupNames", "G-1", "Editors", false, false, true},
      {"groupNames", "G-2", "Designers", false, false, true},
      {"groupNames", "G-11", "City Editors", false, true, false},
      {"groupNames", "G-21", "Harbour Editors", true, false, false},
      {"groupNames", "G-22", "Harbour Designers", true, false, false},
  };
  for (const auto& entry : entries) {
    EXPECT_EQ(lists(harbour, entry.wrapper, entry.name, entry.id), entry.harbour) << entry.name << " in " << harbour;
    EXPECT_EQ(lists(cityList, entry.wrapper, entry.name, entry.id), entry.city) << entry.name << " in " << cityList;
    EXPECT_EQ(lists(web, entry.wrapper, entry.name, entry.id), entry.web) << entry.name << " in " << web;
  }
  EXPECT_EQ(harbour.find("U-"), std::string::npos) << "no ID of nobody: " << harbour;

  const struct {
    const char* assignee;
    bool succeeds;
    const char* idAfter;
    const char* nameAfter;
  } steps[] = {
      {"4", true, "4", "Carol Diaz"},
      {"G-22", true, "G-22", "Harbour Designers"},
      {"Carol Diaz", false, "G-22", "Harbour Designers"},  // a name is no ID
      {"U-4", false, "G-22", "Harbour Designers"},
      {"1", false, "G-22", "Harbour Designers"},  // the demo user works in "Default"
      {"G-2", false, "G-22", "Harbour Designers"},   // a group of "Default"
      {"G-11", false, "G-22", "Harbour Designers"},  // the city desk's, of "Tenant A"
      {"3", true, "3", "Chris Chief"},
  };
  for (const auto& step : steps) {
    const CurlReply reply = editor_.Post(Url(qzserver::kAssignPath),
                                         std::string("jobIdentifier=7003,7001&assignee=") + step.assignee +
                                             "&notifyAssignee=false&filterLinks=false",
                                         kForm);
    EXPECT_EQ(Succeeded(reply), step.succeeds) << step.assignee << ": " << reply.body;
    for (const char* id : {"7003", "7001"}) {
      EXPECT_EQ(Stored(id).assigneeID, step.idAfter) << step.assignee << " " << id;
      EXPECT_EQ(Stored(id).assigneeName, step.nameAfter) << step.assignee << " " << id;
    }
  }
  const std::string details = editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=7003&" + kStamp).body;
  EXPECT_NE(details.find("<assignedTo><name>Chris Chief</name><uniqueIdentifier>3</uniqueIdentifier></assignedTo>"),
            std::string::npos)
      << details;
}

// A job given to a user is news to them: the jobs assigned to them after a
// time list it, though nothing else of the job changed.
TEST_F(StandInWorldTest, AJobGivenToAUserIsListedAsAssignedToThemSinceThen) {
  CurlClient carol;
  ASSERT_NO_FATAL_FAILURE(SignIn(carol, "carol", "carol-Pass1"));
  const int64_t before = qzserver::JobStore::NowMs() - 1;
  const auto news = [this, &carol, before] {
    return carol.Post(Url(qzserver::kAssignedAfterPath), "assignedAfter=" + std::to_string(before) + "&filterLinks=false",
                      kForm)
        .body;
  };
  EXPECT_EQ(news().find("<uniqueIdentifier>7003</uniqueIdentifier>"), std::string::npos) << "nothing yet";
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kAssignPath), "jobIdentifier=7003&assignee=4", kForm)));
  const std::string after = news();
  EXPECT_NE(after.find("<uniqueIdentifier>7003</uniqueIdentifier>"), std::string::npos) << after;
  EXPECT_EQ(after.find("<uniqueIdentifier>7001</uniqueIdentifier>"), std::string::npos) << "not hers: " << after;
}

// A new job lands in the world's Draft ("S1", which the Drafts filter and
// the Draft rights go by), under the parent named by ID or, as a script
// names it, by path; its assignee keeps the ID with the world's name for it.
TEST_F(StandInWorldTest, ANewJobIsADraftUnderTheParentNamedByIDOrPath) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> parent;
    bool succeeds;
    const char* parentAfter;
  } cases[] = {
      {"by ID", {{"jobParentID", "7002"}}, true, "7002"},
      {"by path", {{"jobParentPath", "/Harbour Issue"}}, true, "7000"},
      {"by a path two deep", {{"jobParentPath", "Harbour Issue/Quay at Dusk"}}, true, "7003"},
      {"at the top", {{"jobParentPath", "/"}}, true, ""},
      {"by both", {{"jobParentID", "7000"}, {"jobParentPath", "/Harbour Issue"}}, true, "7000"},
      {"by a path to nothing", {{"jobParentPath", "/Harbour Issue/Nothing Here"}}, false, ""},
  };
  for (const auto& c : cases) {
    const size_t before = Server().Jobs().All().size();
    std::vector<std::pair<std::string, std::string>> fields = {
        {"jobXML", std::string("<JobTO><name>Late News ") + c.what +
                       "</name><assignedTo><name>whatever</name><uniqueIdentifier>4</uniqueIdentifier></assignedTo>"
                       "</JobTO>"},
        {"checkOutJob", "false"},
        {"incrementName", "true"}};
    fields.insert(fields.end(), c.parent.begin(), c.parent.end());
    const CurlReply reply = Create(fields);
    ASSERT_EQ(Succeeded(reply), c.succeeds) << c.what << ": " << reply.body;
    if (!c.succeeds) {
      EXPECT_EQ(Server().Jobs().All().size(), before) << c.what << ": nothing is made";
      EXPECT_NE(reply.body.find("<errCode>1001</errCode>"), std::string::npos) << reply.body;
      continue;
    }
    const qzserver::StoredJob made = Newest();
    EXPECT_EQ(made.parentID, c.parentAfter) << c.what;
    EXPECT_EQ(made.statusID, "S1") << c.what;
    EXPECT_EQ(made.statusName, "Draft") << c.what;
    EXPECT_EQ(made.assigneeID, "4") << c.what;
    EXPECT_EQ(made.assigneeName, "Carol Diaz") << c.what;
    if (*c.parentAfter) {
      const std::string children = editor_.Get(Url(qzserver::kJobChildrenPath) + "?parentID=" + c.parentAfter + "&" +
                                                kStamp).body;
      EXPECT_NE(children.find("<uniqueIdentifier>" + made.id + "</uniqueIdentifier>"), std::string::npos)
          << c.what << ": the parent lists it: " << children;
    }
  }
  const std::string drafts = editor_.Get(Url(qzserver::kRunQueryPath) + "?queryIdentifier=Q-DRAFT&" + kStamp).body;
  EXPECT_NE(drafts.find("Late News by ID"), std::string::npos) << "the Drafts filter lists it: " << drafts;
}

// A note is dated when it is written, carried in the job's record, and kept
// in the state file the program reads back at its next start.
TEST_F(StandInWorldTest, ANoteIsDatedCarriedByItsJobAndKeptInTheStateFile) {
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  const CurlReply added =
      editor_.Post(Url(qzserver::kAddNotePath), "jobIdentifier=7003&noteContents=Crop%20the%20left", kForm);
  ASSERT_TRUE(Succeeded(added)) << added.body;
  const int64_t dated = std::stoll("0" + ElementText(added.body, "modifiedDate"));
  EXPECT_GE(dated, before) << added.body;
  EXPECT_LT(dated, before + 60000) << added.body;
  EXPECT_EQ(ElementText(added.body, "authorUsername"), "editor");
  EXPECT_EQ(ElementText(added.body, "authorId"), "2");
  EXPECT_NE(added.body.find("<name>Quay at Dusk</name>"), std::string::npos) << "the job's whole record";
  const std::string details = editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=7003&" + kStamp).body;
  EXPECT_EQ(ElementText(details, "content", details.find("<noteList>")), "Crop the left") << details;
  EXPECT_FALSE(Succeeded(editor_.Post(Url(qzserver::kAddNotePath), "jobIdentifier=nope&noteContents=x", kForm)))
      << "a note on no job";

  TempDir dir;
  const std::string state = (dir / "state").string();
  std::string error;
  ASSERT_TRUE(qzserver::SaveJobs(Server().Jobs(), state, &error)) << error;
  qzserver::JobStore again;
  ASSERT_TRUE(qzserver::LoadJobs(state, &again, &error)) << error;
  const qzserver::StoredJob kept = *again.Get("7003");
  ASSERT_EQ(kept.notes.size(), 1u);
  EXPECT_EQ(kept.notes[0].content, "Crop the left");
  EXPECT_EQ(kept.notes[0].modifiedMs, dated);
  EXPECT_EQ(kept.notes[0].authorName, "editor");
  EXPECT_EQ(kept.notes[0].id, Stored("7003").notes[0].id);
  EXPECT_EQ(again.Get("7001")->parentID, "7000") << "a job keeps its place in the tree";
}

// A note typed with an assignment joins the job's notes as one added by
// itself does: by the assigning user, dated, carried by the record and kept
// in the state file.
TEST_F(StandInWorldTest, ANoteTypedWithAnAssignmentIsKeptWithItsJobLikeAnyNote) {
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  const CurlReply assigned = editor_.Post(Url(qzserver::kAssignPath),
                                          "jobIdentifier=7003,7001&assignee=4&notifyAssignee=true&note=Shoot%20at%20six",
                                          kForm);
  ASSERT_TRUE(Succeeded(assigned)) << assigned.body;
  for (const char* id : {"7003", "7001"}) {
    const std::string details =
        editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=" + id + "&" + kStamp).body;
    const size_t notes = details.find("<noteList>");
    ASSERT_NE(notes, std::string::npos) << id << ": " << details;
    EXPECT_EQ(ElementText(details, "content", notes), "Shoot at six") << id;
    EXPECT_EQ(ElementText(details, "authorUsername", notes), "editor") << id;
    const int64_t dated = std::stoll("0" + ElementText(details, "modifiedDate", notes));
    EXPECT_GE(dated, before) << id << ": " << details;
    EXPECT_LT(dated, before + 60000) << id << ": " << details;
  }
  EXPECT_TRUE(Succeeded(editor_.Post(Url(qzserver::kAssignPath), "jobIdentifier=7002&assignee=4", kForm)));
  EXPECT_TRUE(Stored("7002").notes.empty()) << "an assignment without a note adds none";

  TempDir dir;
  const std::string state = (dir / "state").string();
  std::string error;
  ASSERT_TRUE(qzserver::SaveJobs(Server().Jobs(), state, &error)) << error;
  qzserver::JobStore again;
  ASSERT_TRUE(qzserver::LoadJobs(state, &again, &error)) << error;
  for (const char* id : {"7003", "7001"}) {
    const qzserver::StoredJob kept = *again.Get(id);
    ASSERT_EQ(kept.notes.size(), 1u) << id;
    EXPECT_EQ(kept.notes[0].content, "Shoot at six") << id;
    EXPECT_EQ(kept.notes[0].authorID, "2") << id;
    EXPECT_EQ(kept.notes[0].modifiedMs, Stored(id).notes[0].modifiedMs) << id;
  }
}

// Each tenant lists its own jobs: the lists, the search, the filters, a
// path and the details answer a session only with its tenant's; a job made
// under a parent is of the parent's tenant and the state file keeps it so.
TEST_F(StandInWorldTest, EachTenantListsItsOwnJobs) {
  CurlClient cityDesk, webDesk, chief;
  ASSERT_NO_FATAL_FAILURE(SignIn(cityDesk, "editor", "editor-Pass1", "Tenant A"));
  ASSERT_NO_FATAL_FAILURE(SignIn(webDesk, "demo", "demo"));
  ASSERT_NO_FATAL_FAILURE(SignIn(chief, "chief", "chief-Pass1"));
  const auto listed = [this](CurlClient& client, const std::string& path, const std::string& query) {
    std::vector<std::string> ids;
    const std::string reply = client.Get(Url(path) + "?" + kStamp + (query.empty() ? "" : "&" + query)).body;
    for (const char* id : {"7000", "7001", "7002", "7003", "7040", "7050", "7051", "7400", "7401", "7402", "7403"})
      if (reply.find(std::string("<uniqueIdentifier>") + id + "</uniqueIdentifier><details>") != std::string::npos)
        ids.push_back(id);
    return ids;
  };
  using Ids = std::vector<std::string>;
  const Ids harbour = {"7000", "7001", "7002", "7003", "7040"};
  const Ids city = {"7400", "7401", "7402", "7403"};
  const struct {
    const char* who;
    CurlClient* client;
    Ids all;   // every job of the tenant
    Ids mine;  // the user's, under their folders
  } sessions[] = {
      {"the editor in Tenant B & Co", &editor_, harbour, {"7000", "7001", "7002", "7040"}},
      {"the editor in Tenant A", &cityDesk, city, city},
      {"the demo user", &webDesk, {"7050", "7051"}, {"7050", "7051"}},
      {"the chief", &chief, harbour, {}},
  };
  for (const auto& s : sessions) {
    SCOPED_TRACE(s.who);
    EXPECT_EQ(listed(*s.client, qzserver::kJobViewRootPath, ""), s.all);
    EXPECT_EQ(listed(*s.client, qzserver::kJobSearchPath, "searchquery=&wantsHierarchy=false"), s.all);
    EXPECT_EQ(listed(*s.client, qzserver::kRunQueryPath, "queryIdentifier=Q-DRAFT"), s.all);
    EXPECT_EQ(listed(*s.client, qzserver::kJobsForUserPath, ""), s.mine);
    EXPECT_EQ(listed(*s.client, qzserver::kJobDetailsPath, "jobIdentifier=7001,7401,7051").size(), 1u);
  }
  EXPECT_NE(cityDesk.Get(Url(qzserver::kJobPathPath) + "?jobName=Harbour%20Issue&" + kStamp)
                .body.find("<success>false</success>"),
            std::string::npos)
      << "another tenant's folder is no path here";

  const CurlReply made = cityDesk.Post(
      Url(qzserver::kAddWithDetailsPath),
      Multipart({{"jobXML", "<JobTO><name>Bridge Photos</name></JobTO>"}, {"jobParentPath", "/City Desk"}}),
      std::string("multipart/form-data; boundary=") + kBoundary);
  ASSERT_TRUE(Succeeded(made)) << made.body;
  const qzserver::StoredJob photos = Newest();
  EXPECT_EQ(photos.parentID, "7400");
  EXPECT_EQ(photos.tenantID, "11");
  const std::string asCity = cityDesk.Get(Url(qzserver::kJobChildrenPath) + "?parentID=7400&" + kStamp).body;
  EXPECT_NE(asCity.find("Bridge Photos"), std::string::npos) << asCity;
  const std::string asHarbour = editor_.Get(Url(qzserver::kJobSearchPath) + "?searchquery=bridge&" + kStamp).body;
  EXPECT_EQ(asHarbour.find("Bridge"), std::string::npos) << asHarbour;

  TempDir dir;
  std::string error;
  ASSERT_TRUE(qzserver::SaveJobs(Server().Jobs(), (dir / "state").string(), &error)) << error;
  qzserver::JobStore again;
  ASSERT_TRUE(qzserver::LoadJobs((dir / "state").string(), &again, &error)) << error;
  EXPECT_EQ(again.Get(photos.id)->tenantID, "11");
  EXPECT_EQ(again.Get("7001")->tenantID, "22");
}

// Every status of the world can be left by somebody: Approved by its
// editor, Final by the chief; every status lets a job be read, placed and
// its preview seen.
TEST_F(StandInWorldTest, EveryStatusCanBeLeftBySomebodyAndEveryJobPlacedAndSeen) {
  CurlClient chief;
  ASSERT_NO_FATAL_FAILURE(SignIn(chief, "chief", "chief-Pass1"));
  const auto record = [this](CurlClient& client, const std::string& status) {
    const std::string info = client.Get(Url("/home/user/rest/sessionInfo.xml")).body;
    const size_t id = info.find("<uniqueIdentifier>" + status + "</uniqueIdentifier></statusTORef>");
    if (id == std::string::npos) return std::string();
    return info.substr(id, info.find("</StatusRightsTO>", id) - id);
  };
  const struct {
    const char* status;
    bool editorChecksOut;
    bool chiefChecksOut;
  } statuses[] = {{"S1", true, true}, {"S3", true, true}, {"S2", false, true}};
  for (const auto& s : statuses) {
    const std::string editor = record(editor_, s.status);
    const std::string boss = record(chief, s.status);
    EXPECT_NE(editor.find("<canAccessReadOnly>true</canAccessReadOnly>"), std::string::npos) << s.status << editor;
    // A job's pages are seen in every status, a finished one's above all.
    EXPECT_NE(editor.find("<canViewPreview>true</canViewPreview>"), std::string::npos) << s.status << editor;
    EXPECT_EQ(editor.find("<canCheckOut>true</canCheckOut>") != std::string::npos, s.editorChecksOut)
        << s.status << editor;
    EXPECT_EQ(boss.find("<canCheckOut>true</canCheckOut>") != std::string::npos, s.chiefChecksOut) << s.status << boss;
    if (s.chiefChecksOut) {
      EXPECT_NE(boss.find("<canChangeStatus>true</canChangeStatus>"), std::string::npos) << s.status << boss;
    }
  }
  const std::string info = editor_.Get(Url("/home/user/rest/sessionInfo.xml")).body;
  // The rights go by the IDs the configuration gives the world's statuses.
  const std::string configuration = editor_.Get(Url("/home/rest/updatedConfigurationData.xml")).body;
  for (const char* status : {"<name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier>",
                             "<name>Approved</name><uniqueIdentifier>S3</uniqueIdentifier>",
                             "<name>Final</name><uniqueIdentifier>S2</uniqueIdentifier>"}) {
    EXPECT_NE(configuration.find(status), std::string::npos) << status << " in " << configuration;
    EXPECT_NE(info.find(status), std::string::npos) << status << " in " << info;
  }
}

// A session sees its own tenant's jobs only: to it another tenant's job is
// no job at all, whatever it asks of it, and the job stays as it was.
TEST_F(StandInWorldTest, ASessionOfAnotherTenantFindsNoneOfItsJobs) {
  CurlClient cityDesk, webDesk;
  ASSERT_NO_FATAL_FAILURE(SignIn(cityDesk, "editor", "editor-Pass1", "Tenant A"));
  ASSERT_NO_FATAL_FAILURE(SignIn(webDesk, "demo", "demo"));
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7002", kForm)));
  const struct {
    const char* what;
    bool post;
    const char* path;
    const char* query;
  } asks[] = {
      {"check out", true, qzserver::kCheckOutJobsPath, "jobIdentifiers=7001"},
      {"cancel a check-out", true, qzserver::kCancelCheckoutPath, "jobIdentifier=7002"},
      {"add a note", true, qzserver::kAddNotePath, "jobIdentifier=7001&noteContents=Mine%20now"},
      {"assign", true, qzserver::kAssignPath, "jobIdentifier=7001&assignee=G-1"},
      {"its versions", false, qzserver::kJobVersionsPath, "jobIdentifier=7001"},
      {"its statuses", false, qzserver::kJobTransitionsPath, "jobIdentifier=7001"},
      {"its remarks", false, qzserver::kRemarksPath, "jobIdentifier=7002"},
  };
  for (CurlClient* other : {&cityDesk, &webDesk}) {
    for (const auto& ask : asks) {
      SCOPED_TRACE(ask.what);
      const CurlReply reply = ask.post ? other->Post(Url(ask.path), ask.query, kForm)
                                       : other->Get(Url(ask.path) + "?" + ask.query + "&" + kStamp);
      EXPECT_FALSE(Succeeded(reply)) << reply.body;
      EXPECT_NE(reply.body.find("<errCode>404</errCode>"), std::string::npos) << "as a job it does not know: " << reply.body;
    }
  }
  EXPECT_TRUE(Stored("7001").checkedOutByID.empty());
  EXPECT_EQ(Stored("7002").checkedOutByID, "2");
  EXPECT_TRUE(Stored("7001").notes.empty());
  EXPECT_EQ(Stored("7001").assigneeID, "2");

  // A job made in one tenant takes an ID no job of another has.
  const auto make = [this](CurlClient& client, const char* name) {
    const CurlReply reply = client.Post(Url(qzserver::kAddWithDetailsPath),
                                        Multipart({{"jobXML", std::string("<JobTO><name>") + name + "</name></JobTO>"}}),
                                        std::string("multipart/form-data; boundary=") + kBoundary);
    EXPECT_TRUE(Succeeded(reply)) << reply.body;
    return ElementText(reply.body, "uniqueIdentifier");
  };
  const std::string harbourID = make(editor_, "Harbour Late");
  const std::string cityID = make(cityDesk, "City Late");
  EXPECT_NE(harbourID, cityID);
  EXPECT_EQ(Stored(harbourID).name, "Harbour Late");
  EXPECT_EQ(Stored(cityID).name, "City Late");
}

// The chief, who may override check-outs, takes back a job another user
// holds, and may delete a Draft job; a user of the common rights may do
// neither, and the job stays as it was.
TEST_F(StandInWorldTest, OnlyTheChiefTakesBackAJobAnotherUserHoldsOrDeletesADraft) {
  CurlClient carol, chief;
  ASSERT_NO_FATAL_FAILURE(SignIn(carol, "carol", "carol-Pass1"));
  ASSERT_NO_FATAL_FAILURE(SignIn(chief, "chief", "chief-Pass1"));
  const struct {
    const char* who;
    CurlClient* client;
    bool takesBack;
  } cases[] = {{"carol", &carol, false}, {"the chief", &chief, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7002", kForm)));
    const CurlReply reply = c.client->Post(Url(qzserver::kCancelCheckoutPath), "jobIdentifier=7002", kForm);
    EXPECT_EQ(Succeeded(reply), c.takesBack) << reply.body;
    if (!c.takesBack) {
      EXPECT_NE(reply.body.find("<errCode>4003</errCode>"), std::string::npos) << reply.body;
    }
    EXPECT_EQ(Stored("7002").checkedOutByID.empty(), c.takesBack);
  }

  const int64_t before = qzserver::JobStore::NowMs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const CurlReply reply = c.client->Delete(Url(qzserver::kRemoveJobPath) + "?jobIdentifier=7001&" + kStamp);
    EXPECT_EQ(Succeeded(reply), c.takesBack) << reply.body;
    EXPECT_EQ(Stored("7001").deleted, c.takesBack);
    if (!c.takesBack) {
      EXPECT_EQ(reply.status, 403) << "refused as the server refuses access";
      EXPECT_NE(reply.body.find("<errCode>4002</errCode>"), std::string::npos) << reply.body;
    } else {
      EXPECT_GE(std::stoll("0" + ElementText(reply.body, "deletedOn")), before) << "dated when deleted: " << reply.body;
    }
  }
}

// Dates rise as things happen: a job made now is dated now, however old its
// file; each version saved is later than the one before.
TEST_F(StandInWorldTest, NewJobsAreDatedWhenMadeAndVersionsInTheOrderSaved) {
  const int64_t before = qzserver::JobStore::NowMs();
  const CurlReply made = Create({{"jobXML", "<JobTO><name>Old Photo</name></JobTO>"},
                                 {"file\"; filename=\"old photo.txt", "an old file"},
                                 {"utcDateString", "946684800000"}});
  ASSERT_TRUE(Succeeded(made)) << made.body;
  const qzserver::StoredJob photo = Newest();
  EXPECT_GE(photo.lastModifiedMs, before) << made.body;
  const CurlReply bare = editor_.Post(Url(qzserver::kAddBasicPath), "jobName=Bare%20Folder&dnaID=P-FOLD", kForm);
  ASSERT_TRUE(Succeeded(bare)) << bare.body;
  EXPECT_GE(Newest().lastModifiedMs, before) << bare.body;
  EXPECT_EQ(Newest().profileName, "Folder") << "named as the configuration names it";

  for (int save = 0; save < 2; ++save)
    ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kSaveRevisionPath), "jobIdentifier=7001", kForm)));
  const std::string versions = editor_.Get(Url(qzserver::kJobVersionsPath) + "?jobIdentifier=7001&" + kStamp).body;
  std::vector<int64_t> dates;  // newest first
  for (size_t at = versions.find("<createdAt>"); at != std::string::npos; at = versions.find("<createdAt>", at + 1))
    dates.push_back(std::stoll("0" + ElementText(versions, "createdAt", at)));
  ASSERT_EQ(dates.size(), 3u) << versions;
  EXPECT_GT(dates[0], dates[1]) << versions;
  EXPECT_GT(dates[1], dates[2]) << versions;
  EXPECT_GE(dates[1], before) << "saved now: " << versions;
}

// A remark names its author as the server knows them, by name and ID: the
// one who saved it first, whoever changes it later and whatever the client
// sends. The server dates it by its own clock: made when first saved,
// changed when last saved; a client whose clock says 1970 changes neither.
TEST_F(StandInWorldTest, ARemarkNamesItsAuthorAndIsDatedByTheServer) {
  CurlClient carol;
  ASSERT_NO_FATAL_FAILURE(SignIn(carol, "carol", "carol-Pass1"));
  const int64_t before = qzserver::JobStore::NowMs();
  const CurlReply saved = carol.Post(
      Url(qzserver::kRemarksPath) + "?jobIdentifier=7002",
      "<remarkList><remarks><modified>1</modified><created>1</created><status>0</status><text>Too tight</text>"
      "<userID>2</userID><xCoordinate>1.0</xCoordinate><yCoordinate>2.0</yCoordinate><pageNumber>1</pageNumber>"
      "</remarks></remarkList>",
      "application/xml");
  ASSERT_TRUE(Succeeded(saved)) << saved.body;
  const std::string id = ElementText(saved.body, "uniqueIdentifier");
  const int64_t made = std::stoll("0" + ElementText(saved.body, "created"));
  EXPECT_GE(made, before) << saved.body;
  EXPECT_EQ(ElementText(saved.body, "modified"), ElementText(saved.body, "created")) << saved.body;
  ASSERT_TRUE(Succeeded(editor_.Post(
      Url(qzserver::kRemarksPath) + "?jobIdentifier=7002",
      "<remarkList><remarks><modified>2</modified><created>1</created><status>1</status><text>Fixed</text>"
      "<userID>2</userID><xCoordinate>1.0</xCoordinate><yCoordinate>2.0</yCoordinate><pageNumber>1</pageNumber>"
      "<uniqueIdentifier>" + id + "</uniqueIdentifier></remarks></remarkList>",
      "application/xml")));
  const std::string kept = editor_.Get(Url(qzserver::kRemarksPath) + "?jobIdentifier=7002&" + kStamp).body;
  EXPECT_EQ(ElementText(kept, "text"), "Fixed") << kept;
  EXPECT_EQ(ElementText(kept, "userName"), "carol") << kept;
  EXPECT_EQ(ElementText(kept, "userID"), "4") << "carol's, not the ID the client sent: " << kept;
  EXPECT_EQ(ElementText(kept, "created"), std::to_string(made)) << kept;
  EXPECT_GE(std::stoll("0" + ElementText(kept, "modified")), made) << kept;
}

// A layout's page previews go up after its file and are the job's while
// that file is: listed by page in its record and sent by their file IDs. A
// version of the same file keeps them; another file (a new one, a restored
// version) drops them until its own come.
TEST_F(StandInWorldTest, APagePreviewShowsTheFileItWasMadeOf) {
  const auto fileOf = [](const char* name, const std::string& bytes) {
    return std::pair<std::string, std::string>{std::string("file\"; filename=\"") + name, bytes};
  };
  const auto previewsOf = [this] {
    const std::string details = editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=7002&" + kStamp).body;
    std::vector<std::string> listed;  // "page:fileID"
    for (size_t at = details.find("<previewKind>"); at != std::string::npos; at = details.find("<previewKind>", at + 1))
      listed.push_back(ElementText(details, "pageNum", at) + ":" +
                       ElementText(details.substr(0, at), "uniqueIdentifier", details.rfind("<FileInfoTO>", at)));
    return listed;
  };
  ASSERT_TRUE(Succeeded(PostMultipart(editor_, qzserver::kSetRevisionPath,
                                      {{"jobIdentifier", "7002"}, fileOf("harbour spread.indd", "spread, take two")})));
  const std::string manifest =
      "<PreviewManifest><entries>"
      "<PreviewEntry><pageNumber>1</pageNumber><fileParameterName>page1</fileParameterName></PreviewEntry>"
      "<PreviewEntry><pageNumber>2</pageNumber><fileParameterName>page2</fileParameterName></PreviewEntry>"
      "</entries></PreviewManifest>";
  const CurlReply added = PostMultipart(
      editor_, qzserver::kAddPreviewsPath,
      {{"page1\"; filename=\"spread_1.jpg", "first page"}, {"page2\"; filename=\"spread_2.jpg", "second page"},
       {"jobIdentifier", "7002"}, {"manifest", manifest}});
  ASSERT_TRUE(Succeeded(added)) << added.body;
  EXPECT_NE(added.body.find("<previews>"), std::string::npos) << "the reply is the job with its previews: " << added.body;
  const std::vector<std::string> listed = previewsOf();
  ASSERT_EQ(listed.size(), 2u) << ::testing::PrintToString(listed);
  EXPECT_EQ(listed[0].substr(0, 2), "1:");
  EXPECT_EQ(listed[1].substr(0, 2), "2:");
  EXPECT_EQ(editor_.Get(Url(qzserver::kFileStreamPath) + listed[1].substr(2) + "?" + kStamp).body, "second page");

  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kSaveRevisionPath), "jobIdentifier=7002", kForm)));
  EXPECT_EQ(previewsOf(), listed) << "a version of the same file";
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kRestoreVersionPath), "jobIdentifier=7002&versionName=1", kForm)));
  EXPECT_EQ(previewsOf(), std::vector<std::string>{}) << "the restored file's pages are not those";
  const CurlReply gone = editor_.Get(Url(qzserver::kFileStreamPath) + listed[1].substr(2) + "?" + kStamp);
  EXPECT_NE(gone.body, "second page") << "a preview no longer listed is no longer sent";
}

// An assignment is dated in the job's record ("assigneeLastModified"): a
// world's job by when it last changed, a job given to somebody now by now;
// a job of nobody carries no such date.
TEST_F(StandInWorldTest, AnAssignmentIsDatedInTheJobsRecord) {
  const int64_t before = qzserver::JobStore::NowMs();
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kAssignPath), "jobIdentifier=7003&assignee=4", kForm)));
  const auto dated = [this](const char* id) {
    const std::string details =
        editor_.Get(Url(qzserver::kJobDetailsPath) + "?jobIdentifier=" + id + "&" + kStamp).body;
    return ElementText(details, "assigneeLastModified");
  };
  EXPECT_EQ(dated("7002"), std::to_string(Stored("7002").lastModifiedMs)) << "a world's assigned job";
  EXPECT_EQ(dated("7000"), "") << "a folder of nobody";
  const int64_t assigned = std::stoll("0" + dated("7003"));
  EXPECT_GE(assigned, before);
  EXPECT_LT(assigned, before + 60000);
}

// What the session's rights in a job's status do not allow, the server
// refuses as it refuses access (HTTP 403, errCode 4002), whatever the client
// offered, and the job stays as it was; somebody whose rights allow it gets
// it done. The harbour article is Final and the editor holds it; the harbour
// column is Final and the chief holds it; the spread is Final and nobody
// holds it; the picture is a Draft.
TEST_F(StandInWorldTest, WhatTheStatusRightsDenyTheServerRefusesAsAccess) {
  CurlClient chief;
  ASSERT_NO_FATAL_FAILURE(SignIn(chief, "chief", "chief-Pass1"));
  const auto finalHeldBy = [this](const char* id, const char* holder, const char* holderName) {
    Server().Jobs().Update(id, [holder, holderName](qzserver::StoredJob& job) {
      job.statusID = "S2";
      job.statusName = "Final";
      job.checkedOutByID = holder;
      job.checkedOutByName = holderName;
    });
  };
  finalHeldBy("7001", "2", "Erin Editor");
  finalHeldBy("7040", "3", "Chris Chief");
  finalHeldBy("7002", "", "");
  // A file part: the field's name carries the part's file name.
  const std::pair<std::string, std::string> newFile{"file\"; filename=\"harbour spread.indd", "a new spread"};
  const auto checkIn = [](const char* id, const char* name, const std::string& extra, const std::string& value) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"jobIdentifier", id}, {"jobXML", std::string("<JobTO><name>") + name + "</name></JobTO>"}};
    if (!extra.empty()) fields.emplace_back(extra, value);
    return fields;
  };
  // A save that sets the custom field "Desk" to `desk`.
  const auto deskSaved = [](const char* id, const char* name, const char* desk) {
    return std::vector<std::pair<std::string, std::string>>{
        {"jobIdentifier", id},
        {"jobXML", std::string("<JobTO><name>") + name +
                       "</name><customMetaDataValueListTO><customMetaDataListTO><CustomMetaDataValueTO><name>Desk</name>"
                       "<value>" + desk + "</value><customMetaDataFieldRef><name>Desk</name><uniqueIdentifier>F-DESK"
                       "</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO></customMetaDataListTO>"
                       "</customMetaDataValueListTO></JobTO>"}};
  };
  const auto desk = [this](const char* id) {
    return [this, id] {
      const auto& values = Stored(id).customValues;
      if (values.empty()) return std::string("none");
      const std::string& xml = values[0].xml;
      const size_t start = xml.find("<value>") + 7;
      return xml.substr(start, xml.find("</value>") - start);
    };
  };
  const auto assignee = [this](const char* id) { return [this, id] { return Stored(id).assigneeID; }; };
  const auto versions = [this](const char* id) {
    return [this, id] { return std::to_string(Stored(id).revisions.size()); };
  };
  const auto status = [this](const char* id) {
    return [this, id] { return Stored(id).statusName + " held by " + Stored(id).checkedOutByID; };
  };
  const auto copies = [this](const char* id) {
    return [this, id] {
      int n = 0;
      for (const qzserver::StoredJob& job : Server().Jobs().All()) n += job.name == "Copy of " + Stored(id).name;
      return std::to_string(n);
    };
  };
  const struct {
    const char* what;
    CurlClient* client;
    const char* path;
    std::string form;  // a form's fields, else
    std::vector<std::pair<std::string, std::string>> multipart;
    bool allowed;
    std::function<std::string()> state;
    const char* stateAfter;
  } cases[] = {
      {"the editor gives a Draft and a Final job to Carol", &editor_, qzserver::kAssignPath,
       "jobIdentifier=7003,7001&assignee=4", {}, false,
       [this] { return Stored("7003").assigneeID + "," + Stored("7001").assigneeID; }, ",2"},
      {"the editor notes a Final job without a new assignee", &editor_, qzserver::kAssignPath,
       "jobIdentifier=7001&note=Seen", {}, true, [this] { return std::to_string(Stored("7001").notes.size()); }, "1"},
      {"the editor changes a Draft's profile", &editor_, qzserver::kSetProfilePath,
       "jobIdentifier=7003&dnaIdentifier=P-ART", {}, false, [this] { return Stored("7003").profileID; }, "P-IMG"},
      {"the chief changes a Draft's profile", &chief, qzserver::kSetProfilePath,
       "jobIdentifier=7003&dnaIdentifier=P-ART", {}, true, [this] { return Stored("7003").profileID; }, "P-ART"},
      {"the editor restores a Final job", &editor_, qzserver::kRestoreVersionPath,
       "jobIdentifier=7001&versionName=1", {}, false, versions("7001"), "1"},
      {"the chief restores a Final job", &chief, qzserver::kRestoreVersionPath, "jobIdentifier=7040&versionName=1",
       {}, true, versions("7040"), "2"},
      {"the editor moves a Final job", &editor_, qzserver::kMoveJobPath,
       "assertMove=true&jobIdentifier=7001&newParentJobIdentifier=", {}, false,
       [this] { return Stored("7001").parentID; }, "7000"},
      {"the editor moves a Draft", &editor_, qzserver::kMoveJobPath,
       "assertMove=true&jobIdentifier=7003&newParentJobIdentifier=7002", {}, true,
       [this] { return Stored("7003").parentID; }, "7002"},
      {"the editor duplicates a Final job", &editor_, qzserver::kDuplicateJobPath,
       "jobIdentifier=7001&children=false&assertDuplicate=false&filterLinks=false", {}, false, copies("7001"), "0"},
      {"the editor duplicates a Draft", &editor_, qzserver::kDuplicateJobPath,
       "jobIdentifier=7003&children=false&assertDuplicate=false&filterLinks=false", {}, true, copies("7003"), "1"},
      {"the editor files a Draft under a desk", &editor_, qzserver::kUnifiedSavePath, "",
       deskSaved("7003", "Quay at Dusk", "Harbour"), true, desk("7003"), "Harbour"},
      {"the editor sends the Draft's desk back as it is", &editor_, qzserver::kUnifiedSavePath, "",
       deskSaved("7003", "Quay at Dusk", "Harbour"), true, desk("7003"), "Harbour"},
      {"the editor files a Final job she holds under a desk", &editor_, qzserver::kUnifiedSavePath, "",
       deskSaved("7001", "Harbour &amp; Mayor", "City"), false, desk("7001"), "none"},
      {"the editor checks a Final job in as a Draft", &editor_, qzserver::kUnifiedCheckinPath, "",
       checkIn("7001", "Harbour &amp; Mayor", "transitionIdentifier", "to-Draft"), false, status("7001"),
       "Final held by 2"},
      {"the editor checks a Final job in given to Carol", &editor_, qzserver::kUnifiedCheckinPath, "",
       checkIn("7001", "Harbour &amp; Mayor", "assignee", "4"), false, assignee("7001"), "2"},
      {"the chief checks a Final job in as a Draft", &chief, qzserver::kUnifiedCheckinPath, "",
       checkIn("7040", "Harbour Column", "transitionIdentifier", "to-Draft"), true, status("7040"),
       "Draft held by "},
      {"the editor checks a Final job in as it is", &editor_, qzserver::kUnifiedCheckinPath, "",
       checkIn("7001", "Harbour &amp; Mayor", "transitionIdentifier", "to-Final"), true, status("7001"),
       "Final held by "},
      {"the editor sends a new file of a Final job nobody holds", &editor_, qzserver::kSetRevisionPath, "",
       {{"jobIdentifier", "7002"}, newFile}, false, versions("7002"), "1"},
      {"the editor saves a Final job nobody holds with a new file", &editor_, qzserver::kUnifiedSavePath, "",
       {{"jobIdentifier", "7002"}, {"jobXML", "<JobTO><name>Harbour Spread</name></JobTO>"}, newFile}, false,
       versions("7002"), "1"},
      {"the editor saves a version of a Final job nobody holds", &editor_, qzserver::kSaveRevisionPath,
       "jobIdentifier=7002", {}, false, versions("7002"), "1"},
      {"the chief saves a version of a Final job nobody holds", &chief, qzserver::kSaveRevisionPath,
       "jobIdentifier=7002", {}, true, versions("7002"), "2"},
      {"the editor saves a version of a Draft nobody holds", &editor_, qzserver::kSaveRevisionPath,
       "jobIdentifier=7003", {}, true, versions("7003"), "2"},
  };
  for (const auto& c : cases) {
    const CurlReply reply = c.multipart.empty() ? c.client->Post(Url(c.path), c.form, kForm)
                                                : PostMultipart(*c.client, c.path, c.multipart);
    SCOPED_TRACE(std::string(c.what) + ": " + reply.body);
    EXPECT_EQ(Succeeded(reply), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(reply.status, 403);
      EXPECT_EQ(ErrCode(reply), "4002");
    }
    EXPECT_EQ(c.state(), c.stateAfter);
  }
}

// A check-in or a save gives a job only to a person or group of the
// session's tenant, as an assignment does: one of another tenant is refused and the job keeps
// its assignee, its file and its holder.
TEST_F(StandInWorldTest, ACheckInGivesAJobOnlyToAPersonOrGroupOfTheSessionsTenant) {
  const struct {
    const char* what;
    const char* path;
    const char* assignee;
    bool succeeds;
    const char* assigneeAfter;
  } cases[] = {
      {"a check-in to the demo user, of \"Default\"", qzserver::kUnifiedCheckinPath, "1", false, "2"},
      {"a save to the demo user", qzserver::kUnifiedSavePath, "1", false, "2"},
      {"a check-in to the city desk's group, of \"Tenant A\"", qzserver::kUnifiedCheckinPath, "G-11", false, "2"},
      {"a check-in to Carol, of the harbour desk", qzserver::kUnifiedCheckinPath, "4", true, "4"},
  };
  for (const auto& c : cases) {
    Server().Jobs().Update("7003", [](qzserver::StoredJob& job) {
      job.assigneeID = "2";
      job.assigneeName = "Erin Editor";
      job.checkedOutByID = "2";
      job.checkedOutByName = "Erin Editor";
    });
    const size_t versions = Stored("7003").revisions.size();
    const CurlReply reply = PostMultipart(editor_, c.path,
                                          {{"jobIdentifier", "7003"},
                                           {"jobXML", "<JobTO><name>Quay at Dusk</name></JobTO>"},
                                           {"assignee", c.assignee},
                                           {"doCheckIn", "true"},
                                           {"file\"; filename=\"quay.jpg", "new picture"}});
    SCOPED_TRACE(std::string(c.what) + ": " + reply.body);
    EXPECT_EQ(Succeeded(reply), c.succeeds);
    EXPECT_EQ(Stored("7003").assigneeID, c.assigneeAfter);
    EXPECT_EQ(Stored("7003").revisions.size(), versions + (c.succeeds ? 1 : 0));
    EXPECT_EQ(Stored("7003").checkedOutByID, c.succeeds ? "" : "2");
  }
}

// A layout duplicated with its children places the children's copies: its
// link to a child goes to the child's copy and keeps the document's link-to
// ID, a placed job that is no child stays, one the server deleted is left
// out; the copy is marked to have its document relinked, until a check-in
// says it was. Each copy is listed as placed in the layout copy only; the
// originals stay placed in the original alone. Without children, the copy
// places the same jobs and is not marked.
TEST_F(StandInWorldTest, ALayoutDuplicatedWithItsChildrenPlacesTheirCopies) {
  const auto put = [this](const char* id, const char* name, const char* parent) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    job.parentID = parent;
    job.tenantID = "22";
    job.statusID = "S1";
    job.statusName = "Draft";
    Server().Jobs().Put(job);
    Server().Jobs().AddRevision(id, std::string(name) + ".bin", "bytes", 1767225600000LL, "", "2");
  };
  put("L1", "Dock Page", "");
  put("L1-story", "Dock Story", "L1");
  put("L1-gone", "Dock Photo", "L1");
  put("Elsewhere", "Tide Table", "");
  const auto link = [this](const char* linkToID, const char* jobID, const char* jobName) {
    qzserver::StoredLink placed;
    placed.targetFileID = Stored(jobID).revisions.back().fileID;
    placed.linkToID = linkToID;
    placed.serverLinkID = std::string("SL-L1-") + linkToID;
    placed.jobID = jobID;
    placed.jobName = jobName;
    placed.clientData = std::string("linktoid:") + linkToID + ",assetid:" + jobID + "/" + jobName + ".bin";
    return placed;
  };
  const std::vector<qzserver::StoredLink> placements = {
      link("LT-1", "L1-story", "Dock Story"), link("LT-2", "L1-gone", "Dock Photo"), link("LT-3", "Elsewhere", "Tide Table")};
  Server().Jobs().UpdateLayout("L1", [&placements](qzserver::StoredJob& layout) { layout.links = placements; });
  Server().Jobs().Update("L1-gone", [](qzserver::StoredJob& job) { job.deleted = true; });
  // The reply to a duplication, and the jobs it made by name.
  struct Duplicated {
    std::string reply;
    std::map<std::string, std::string> copies;
  };
  const auto duplicate = [this](bool children) {
    std::set<std::string> before;
    for (const qzserver::StoredJob& job : Server().Jobs().All()) before.insert(job.id);
    Duplicated made;
    made.reply = editor_.Post(Url(qzserver::kDuplicateJobPath),
                              std::string("jobIdentifier=L1&children=") + (children ? "true" : "false") +
                                  "&assertDuplicate=false&filterLinks=false",
                              kForm)
                     .body;
    EXPECT_NE(made.reply.find("<success>true</success>"), std::string::npos) << made.reply;
    for (const qzserver::StoredJob& job : Server().Jobs().All())
      if (!before.count(job.id)) made.copies[job.name] = job.id;
    return made;
  };
  const auto links = [this](const std::string& id) {
    std::string out;
    for (const qzserver::StoredLink& placed : Stored(id).links)
      out += placed.linkToID + ">" + placed.jobID +
             (placed.targetFileID == Stored(placed.jobID).revisions.back().fileID ? "" : "(not its file)") + " ";
    return out;
  };
  const auto placedIn = [this](const std::string& id) {
    std::string out;
    for (const auto& [layoutID, layoutName] : Stored(id).placedIn) out += layoutID + " ";
    return out;
  };

  const Duplicated withChildren = duplicate(true);
  ASSERT_EQ(withChildren.copies.size(), 2u) << "the layout and its live child: " << withChildren.reply;
  const std::string layoutCopy = withChildren.copies.at("Copy of Dock Page");
  const std::string storyCopy = withChildren.copies.at("Dock Story");
  for (const std::string& id : {layoutCopy, storyCopy})
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << "a server's ID is a number: " << id;
  EXPECT_EQ(ElementText(withChildren.reply, "relinkChildren"), "true") << withChildren.reply;
  EXPECT_NE(withChildren.reply.find("<clientData>linktoid:LT-1,assetid:L1-story/Dock Story.bin</clientData>"),
            std::string::npos)
      << "the document's link is found by its own link-to ID: " << withChildren.reply;
  EXPECT_EQ(links(layoutCopy), "LT-1>" + storyCopy + " LT-3>Elsewhere ");
  EXPECT_TRUE(Stored(layoutCopy).relinkChildren);
  EXPECT_EQ(Stored(storyCopy).parentID, layoutCopy);
  EXPECT_EQ(placedIn(storyCopy), layoutCopy + " ");
  EXPECT_EQ(placedIn("L1-story"), "L1 ");
  EXPECT_EQ(placedIn("Elsewhere"), "L1 " + layoutCopy + " ");
  EXPECT_EQ(links("L1"), "LT-1>L1-story LT-2>L1-gone LT-3>Elsewhere ") << "the original is untouched";

  const Duplicated without = duplicate(false);
  ASSERT_EQ(without.copies.size(), 1u) << without.reply;
  const std::string plainCopy = without.copies.begin()->second;
  EXPECT_EQ(ElementText(without.reply, "relinkChildren"), "") << without.reply;
  EXPECT_EQ(links(plainCopy), "LT-1>L1-story LT-3>Elsewhere ");
  EXPECT_EQ(placedIn("L1-story"), "L1 " + plainCopy + " ");

  // The person opens the copy, its links are moved, and its check-in says so.
  Server().Jobs().Update(layoutCopy, [](qzserver::StoredJob& job) {
    job.checkedOutByID = "2";
    job.checkedOutByName = "Erin Editor";
  });
  for (const char* clear : {"false", "true"}) {
    const CurlReply reply = PostMultipart(editor_, qzserver::kUnifiedSavePath,
                                          {{"jobIdentifier", layoutCopy},
                                           {"jobXML", "<JobTO><name>Copy of Dock Page</name></JobTO>"},
                                           {"clearRelinkChildrenFlag", clear},
                                           {"doCheckIn", "false"}});
    EXPECT_TRUE(Succeeded(reply)) << reply.body;
    EXPECT_EQ(Stored(layoutCopy).relinkChildren, std::string(clear) == "false") << clear;
  }
}

// A note is its author's to remove, as the client offers: by the author's
// ID, or for a note that names none by the user name, whatever its letter
// case. Another user, the chief too, is refused as the server refuses
// access, and the note stays.
TEST_F(StandInWorldTest, ANoteIsRemovedOnlyByWhoWroteIt) {
  CurlClient carol, chief;
  ASSERT_NO_FATAL_FAILURE(SignIn(carol, "carol", "carol-Pass1"));
  ASSERT_NO_FATAL_FAILURE(SignIn(chief, "chief", "chief-Pass1"));
  ASSERT_TRUE(Succeeded(carol.Post(Url(qzserver::kAddNotePath), "jobIdentifier=7003&noteContents=Mine", kForm)));
  const std::string carols = Stored("7003").notes.back().id;
  Server().Jobs().Update("7003", [](qzserver::StoredJob& job) {
    job.notes.push_back(qzserver::StoredNote{"N-old", "Editor", "", "From before IDs", 1767225600000LL});
  });
  const auto kept = [this](const std::string& id) {
    for (const qzserver::StoredNote& note : Stored("7003").notes)
      if (note.id == id) return true;
    return false;
  };
  const struct {
    const char* what;
    CurlClient* client;
    std::string noteID;
    bool removed;
  } cases[] = {
      {"the editor removes Carol's", &editor_, carols, false},
      {"the chief removes Carol's", &chief, carols, false},
      {"Carol removes the editor's by name", &carol, "N-old", false},
      {"the editor removes hers by name", &editor_, "N-old", true},
      {"Carol removes hers", &carol, carols, true},
  };
  for (const auto& c : cases) {
    const CurlReply reply = c.client->Post(Url(qzserver::kRemoveNotePath), "noteIdentifier=" + c.noteID, kForm);
    SCOPED_TRACE(std::string(c.what) + ": " + reply.body);
    EXPECT_EQ(Succeeded(reply), c.removed);
    EXPECT_EQ(kept(c.noteID), !c.removed);
    if (!c.removed) {
      EXPECT_EQ(reply.status, 403);
      EXPECT_EQ(ErrCode(reply), "4002");
    }
  }
}

// A file whose form gives no time is dated when the server receives it, as
// a new job's, a revision's and a check-in's; a time given is kept.
TEST_F(StandInWorldTest, AFileSentWithoutADateIsDatedWhenReceived) {
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=7001", kForm)));
  const int64_t before = qzserver::JobStore::NowMs();
  const std::pair<std::string, std::string> file = {"file\"; filename=\"late.txt", "late words"};
  const struct {
    const char* what;
    const char* path;
    std::vector<std::pair<std::string, std::string>> fields;
    bool now;  // else dated 2000-01-01
  } cases[] = {
      {"a new job's file", qzserver::kAddWithDetailsPath, {{"jobXML", "<JobTO><name>Late</name></JobTO>"}, file}, true},
      {"a revision", qzserver::kSetRevisionPath, {{"jobIdentifier", "7003"}, file}, true},
      {"a revision of an empty time", qzserver::kSetRevisionPath,
       {{"jobIdentifier", "7003"}, {"modDateUTCString", ""}, file}, true},
      {"a revision dated", qzserver::kSetRevisionPath,
       {{"jobIdentifier", "7003"}, {"modDateUTCString", "946684800000"}, file}, false},
      {"a check-in's file", qzserver::kUnifiedCheckinPath,
       {{"jobIdentifier", "7001"}, {"jobXML", "<JobTO><name>Harbour &amp; Mayor</name></JobTO>"}, file}, true},
  };
  for (const auto& c : cases) {
    const CurlReply reply = PostMultipart(editor_, c.path, c.fields);
    SCOPED_TRACE(std::string(c.what) + ": " + reply.body);
    ASSERT_TRUE(Succeeded(reply));
    const int64_t dated = std::stoll("0" + ElementText(reply.body, "lastModifiedMillisUTC"));
    if (c.now) {
      EXPECT_GE(dated, before);
      EXPECT_LT(dated, before + 60000);
    } else {
      EXPECT_EQ(dated, 946684800000LL);
    }
  }
}

// The session record names the user as the server knows them and the
// client type the session signed in with.
// A user of several tenants who names none at login works in the first of
// theirs, as on a server, until choosing another: the session record names
// it, the lists hold its jobs only, and another tenant's job (the "Default"
// tenant's among them) is no job to it, to check out or to log an action on.
// A cookie naming another tenant moves no session; the server's choice does.
TEST_F(StandInWorldTest, ASessionThatNamedNoTenantWorksInItsUsersFirstOnly) {
  CurlClient unnamed;
  ASSERT_NO_FATAL_FAILURE(SignIn(unnamed, "editor", "editor-Pass1"));
  const auto tenantOf = [this](CurlClient& client) {
    const std::string info = client.Get(Url("/home/user/rest/sessionInfo.xml")).body;
    return ElementText(info, "tenantName") + " (" + ElementText(info, "tenantID") + ")";
  };
  const auto listed = [this](CurlClient& client, const std::vector<std::string>& headers = {}) {
    std::string ids;
    const std::string reply = client.Get(Url(qzserver::kJobSearchPath) + "?searchquery=&wantsHierarchy=false&" + kStamp,
                                         headers).body;
    for (const char* id : {"7000", "7001", "7002", "7003", "7040", "7050", "7051", "7400", "7401", "7402", "7403"})
      if (reply.find(std::string("<uniqueIdentifier>") + id + "</uniqueIdentifier><details>") != std::string::npos)
        ids += std::string(ids.empty() ? "" : " ") + id;
    return ids;
  };
  const auto logEntry = [this](CurlClient& client, const std::string& jobID) {
    const std::string xml = "<jobLogList><jobRef><name></name></jobRef><jobLog><name></name><userID>2</userID><jobID>" +
                            jobID + "</jobID><action>open</action><params></params></jobLog></jobLogList>";
    std::string form = "jobLogListTO=";
    for (const char c : xml) {
      static const char kHex[] = "0123456789ABCDEF";
      if (std::isalnum(static_cast<unsigned char>(c))) {
        form += c;
      } else {
        form += '%';
        form += kHex[static_cast<unsigned char>(c) >> 4];
        form += kHex[static_cast<unsigned char>(c) & 15];
      }
    }
    return client.Post(Url(qzserver::kJobLogPath), form, kForm);
  };
  const std::string city = "7400 7401 7402 7403";
  EXPECT_EQ(tenantOf(unnamed), "Tenant A (11)");
  EXPECT_EQ(listed(unnamed), city);
  const struct {
    const char* job;
    const char* tenant;
    bool reached;
  } jobs[] = {{"7001", "Tenant B & Co", false}, {"7051", "Default", false}, {"7401", "Tenant A", true}};
  for (const auto& j : jobs) {
    SCOPED_TRACE(std::string(j.job) + " of " + j.tenant);
    const CurlReply log = logEntry(unnamed, j.job);
    EXPECT_EQ(Succeeded(log), j.reached) << log.body;
    const CurlReply out = unnamed.Post(Url(qzserver::kCheckOutJobsPath), std::string("jobIdentifiers=") + j.job, kForm);
    EXPECT_EQ(Succeeded(out), j.reached) << out.body;
    if (!j.reached) {
      EXPECT_EQ(ErrCode(log), "404") << log.body;
      EXPECT_EQ(ErrCode(out), "404") << out.body;
    }
    EXPECT_EQ(Stored(j.job).checkedOutByID, j.reached ? "2" : "") << "only the tenant's job is checked out";
  }

  // The session's cookie with another tenant's beside it: still Tenant A.
  CurlClient opener;  // a second such session, its cookie read by hand
  const CurlReply login = opener.Post(Url(StandInServer::kLoginPath),
                                       "clientType=ROLE_INDESIGN_PI_USER&j_password=editor-Pass1&j_username=editor", kForm);
  const std::string setCookie = login.Header("Set-Cookie");
  const std::string session = setCookie.substr(0, setCookie.find(';'));
  ASSERT_EQ(session.rfind(std::string(StandInServer::kSessionCookie) + "=", 0), 0u) << setCookie;
  CurlClient forger;
  EXPECT_EQ(listed(forger, {"Cookie: " + session + "; Tenant=22"}), city) << "a cookie moves no session";
  EXPECT_EQ(ElementText(forger.Get(Url("/home/user/rest/sessionInfo.xml"), {"Cookie: " + session + "; Tenant=22"}).body,
                        "tenantID"),
            "11");

  // Chosen, the other tenant is the session's, and only it.
  ASSERT_TRUE(Succeeded(unnamed.Get(Url("/home/tenant/rest/set.xml") + "?tenantID=22&" + kStamp)));
  EXPECT_EQ(tenantOf(unnamed), "Tenant B &amp; Co (22)");
  EXPECT_EQ(listed(unnamed), "7000 7001 7002 7003 7040");
  EXPECT_FALSE(Succeeded(logEntry(unnamed, "7401")));
}

TEST_F(StandInWorldTest, TheSessionRecordNamesTheUserAndTheirClient) {
  const std::string info = editor_.Get(Url("/home/user/rest/sessionInfo.xml")).body;
  EXPECT_EQ(ElementText(info, "userName"), "editor") << info;
  EXPECT_EQ(ElementText(info, "canonicalUserName"), "editor") << info;
  EXPECT_EQ(ElementText(info, "clientType"), "ROLE_INDESIGN_PI_USER") << info;
}

}  // namespace
}  // namespace stand_in_world_test
}  // namespace qztest
