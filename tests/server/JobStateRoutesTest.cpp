// The jobs with state of the stand-in server, over real HTTP: who may check
// a job out, give it up and check it in, what the store records, and the
// working files the file stream serves from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckOutRoutes.h"
#include "CheckinRoutes.h"
#include "CurlClient.h"
#include "HierarchyRoutes.h"
#include "JobCreateRoutes.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerFixture.h"
#include "TransportRoutes.h"

namespace qztest {
namespace {

using qzserver::JobStore;
using qzserver::StandInServer;
using qzserver::StoredJob;

// Content type of the URL-encoded posts, the sign-in included. Check-ins and creations with
// details send multipart bodies and state their own type with its boundary.
const char kJobStateForm[] = "application/x-www-form-urlencoded";

// Each test starts from one free job, J1, with a single revision, and from two clients signed in
// as different users. Requests go out through the clients, while the state they leave is mostly
// read straight from the store, so a reply that claims success without changing anything is
// caught.
class JobStateRoutesTest : public ServerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the next lines already use Server() and Url().
    ServerTest::SetUp();
    StoredJob job;
    job.id = "J1";
    job.name = "Cover Story";
    Server().Jobs().Put(job);
    // This becomes revision 1 of J1. The number is the file's modified time in UTC milliseconds,
    // and later tests add revisions one and two days after it.
    Server().Jobs().AddRevision("J1", "cover.indd", "layout bytes", 1767225600000LL);
    // Cookies have to be on before the sign-in, since the session it opens is what identifies the
    // client in later requests.
    demo_.EnableCookies();
    editor_.EnableCookies();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a client
    // that has no session.
    ASSERT_EQ(SignIn(demo_, "demo", "demo"), 200);
    ASSERT_EQ(SignIn(editor_, "editor", "editor-Pass1"), 200);
  }

  // Returns just the HTTP status, so that the caller can assert on it. User and password go into
  // the body without URL encoding, so they must not contain characters such as '&', '+' or '%'.
  long SignIn(CurlClient& client, const std::string& user, const std::string& password) {
    return client
        .Post(Url(StandInServer::kLoginPath), "clientType=ROLE_INDESIGN_PI_USER&j_password=" + password +
                                                  "&j_username=" + user, kJobStateForm)
        .status;
  }

  // Both the HTTP status and the success element in the body have to agree. Either one alone does
  // not count as success.
  static bool Succeeded(const CurlReply& reply) {
    return reply.status == 200 && reply.body.find("<success>true</success>") != std::string::npos;
  }
  // Cuts out the text between the tags, where 9 is the length of "<errCode>". With the opening tag
  // at 0 and the closing one at 13, substr(9, 4) gives "4003". A reply without the opening tag
  // gives "", which differs from "0", the code of a success.
  static std::string ErrCode(const CurlReply& reply) {
    const size_t begin = reply.body.find("<errCode>");
    const size_t end = reply.body.find("</errCode>");
    return begin == std::string::npos ? "" : reply.body.substr(begin + 9, end - begin - 9);
  }
  // User ID of J1's holder as the store has it, "" when the job is free. The result of Get is
  // dereferenced unchecked, which relies on SetUp having stored J1, so other jobs need their own
  // lookup.
  std::string Holder() { return Server().Jobs().Get("J1")->checkedOutByID; }

  CurlClient demo_;    // user ID "1"
  CurlClient editor_;  // user ID "2"
};

// The steps are one sequence on the same job, not independent cases: each starts from the holder
// the step before left. Moving or removing a step changes what the later ones should expect.
TEST_F(JobStateRoutesTest, OnlyTheHolderGivesAJobUpAndNobodyTakesAHeldJob) {
  struct Step {
    CurlClient* client;
    const char* path;
    bool succeeds;
    const char* errCode;
    // User ID expected in the store after the step, "" for a free job. For a refused step it
    // equals the value before, which shows that the refusal changed nothing.
    const char* holderAfter;
  };
  const Step steps[] = {
      {&editor_, qzserver::kCancelCheckoutPath, false, "4003", ""},   // not checked out at all
      {&demo_, qzserver::kCheckOutJobsPath, true, "0", "1"},
      {&demo_, qzserver::kCheckOutJobsPath, true, "0", "1"},          // the holder again
      {&editor_, qzserver::kCheckOutJobsPath, false, "4001", "1"},   // held by another
      {&editor_, qzserver::kCancelCheckoutPath, false, "4003", "1"},  // not the holder
      {&demo_, qzserver::kCancelCheckoutPath, true, "0", ""},
      {&editor_, qzserver::kCheckOutJobsPath, true, "0", "2"},
  };
  for (const Step& step : steps) {
    // Check-out takes the plural field name and cancelling the singular one. One side is made a
    // std::string because comparing two char pointers would compare addresses, not text.
    const std::string field = step.path == std::string(qzserver::kCheckOutJobsPath) ? "jobIdentifiers" : "jobIdentifier";
    const CurlReply reply = step.client->Post(Url(step.path), field + "=J1&filterLinks=false", kJobStateForm);
    // Adds the path and the reply to any failure in this round, as the line number alone would not
    // tell which step failed.
    SCOPED_TRACE(std::string(step.path) + " " + reply.body);
    EXPECT_EQ(Succeeded(reply), step.succeeds);
    EXPECT_EQ(ErrCode(reply), step.errCode);
    EXPECT_EQ(Holder(), step.holderAfter);
    // A successful reply carries the record of the job it acted on.
    if (step.succeeds) {
      EXPECT_NE(reply.body.find("<uniqueIdentifier>J1</uniqueIdentifier>"), std::string::npos);
    }
  }
}

// A check-out asks the session's rights in the job's status: a user whose
// rights there are read-only is refused as the server refuses access (HTTP
// 403, errCode 4002) by either check-out request, and the job stays free;
// the rights users.xml adds let the chief take it. A status the rights do
// not name restricts nothing.
TEST_F(JobStateRoutesTest, ACheckOutTheStatusRightsDoNotAllowIsRefusedAsAccessIs) {
  // A third user, needed only here. Its user ID is "3", as the last case expects.
  CurlClient chief;
  chief.EnableCookies();
  ASSERT_EQ(SignIn(chief, "chief", "chief-Pass1"), 200);
  const struct {
    const char* status;
    const char* statusName;
  } statuses[] = {{"S2", "Final"}, {"S3", "Approved"}, {"S-other", "Other"}};
  // Stores one free job per status, with its ID and name built from the status name: "Final" gives
  // job "J-Final" named "Page Final".
  for (const auto& status : statuses) {
    StoredJob job;
    job.id = std::string("J-") + status.statusName;
    job.name = std::string("Page ") + status.statusName;
    job.statusID = status.status;
    job.statusName = status.statusName;
    Server().Jobs().Put(job);
  }
  struct Case {
    const char* name;
    CurlClient* client;
    const char* jobID;
    bool pairs;  // by the request of job and context pairs
    long httpStatus;
    const char* errCode;
    const char* holderAfter;
  };
  // The order matters for J-Final: both refusals run while it is free and must leave it free, and
  // only then does the chief take it. With the chief first, the job would already have a holder
  // when the other user asks.
  const Case cases[] = {
      {"a user's Final job", &demo_, "J-Final", false, 403, "4002", ""},
      {"a user's Final job, by pairs", &demo_, "J-Final", true, 403, "4002", ""},
      {"a user's Approved job", &editor_, "J-Approved", false, 200, "0", "2"},
      {"a job of a status without rights", &demo_, "J-Other", true, 200, "0", "1"},
      {"the chief's Final job", &chief, "J-Final", false, 200, "0", "3"},
  };
  for (const Case& c : cases) {
    // The two requests name the job differently: a pair is the job ID, a colon and a context, and
    // the context is left empty here, as in "J-Final:".
    const CurlReply reply =
        c.pairs ? c.client->Post(Url(qzserver::kCheckOutPairsPath), std::string("jobContextPair=") + c.jobID + ":",
                                 kJobStateForm)
                : c.client->Post(Url(qzserver::kCheckOutJobsPath), std::string("jobIdentifiers=") + c.jobID,
                                 kJobStateForm);
    SCOPED_TRACE(std::string(c.name) + ": " + reply.body);
    EXPECT_EQ(reply.status, c.httpStatus);
    EXPECT_EQ(ErrCode(reply), c.errCode);
    // Read by the case's own job ID, because Holder() looks at J1 only.
    EXPECT_EQ(Server().Jobs().Get(c.jobID)->checkedOutByID, c.holderAfter);
    // Both refused cases concern J-Final, so its name can be written out here.
    if (c.httpStatus == 403) {
      EXPECT_NE(reply.body.find("Page Final"), std::string::npos) << "the message names the job";
    }
  }
}

TEST_F(JobStateRoutesTest, CheckInWithoutAFileReleasesForTheHolderOnlyAndRecordsEveryForm) {
  const std::string boundary = "qzboundary";
  // A multipart body built by hand: "--" and the boundary open each part, an empty line ends the
  // part's headers, and the closing delimiter has "--" after the boundary as well. It holds the
  // parts jobIdentifier and submit and no file.
  const std::string form = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"jobIdentifier\"\r\n\r\nJ1\r\n--" +
                           boundary + "\r\nContent-Disposition: form-data; name=\"submit\"\r\n\r\nsend\r\n--" +
                           boundary + "--\r\n";
  const std::string type = "multipart/form-data; boundary=" + boundary;
  ASSERT_TRUE(Succeeded(demo_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=J1", kJobStateForm)));

  // The other user tries first, while the job is still held. After the holder's check-in the job
  // would be free, and a refusal would no longer show that it protects a holder.
  const CurlReply refused = editor_.Post(Url(qzserver::kCheckInJobPath), form, type);
  EXPECT_FALSE(Succeeded(refused));
  EXPECT_EQ(ErrCode(refused), "4003");
  EXPECT_EQ(Holder(), "1");
  EXPECT_TRUE(Succeeded(demo_.Post(Url(qzserver::kCheckInJobPath), form, type)));
  EXPECT_EQ(Holder(), "");

  // The refused form is recorded too, in order of arrival. Three posts were made in this test, but
  // the check-out does not count as an upload, hence two entries.
  const auto uploads = Server().Jobs().Uploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].userID, "2");
  EXPECT_FALSE(uploads[0].accepted);
  EXPECT_EQ(uploads[1].userID, "1");
  EXPECT_TRUE(uploads[1].accepted);
  EXPECT_EQ(uploads[1].jobID, "J1");
  // The size is asserted before the parts are indexed, and the parts keep the order they had in
  // the body.
  ASSERT_EQ(uploads[1].parts.size(), 2u);
  EXPECT_EQ(uploads[1].parts[0].name, "jobIdentifier");
  EXPECT_EQ(uploads[1].parts[1].name, "submit");
}

// A check-in that carries a note but no file (a layout's file went up as a
// revision just before): the note becomes that revision's note, never the
// note of a revision someone else made, and never replaces a note.
TEST_F(JobStateRoutesTest, ACheckInNoteWithoutAFileGoesToTheUsersOwnRevision) {
  struct Case {
    const char* name;
    const char* uploader;  // who made the current revision ("" seeded)
    const char* noteBefore;
    const char* noteAfter;
  };
  // Only the first case meets both conditions, a revision uploaded by user "1" and an empty note.
  // Each of the others breaks one of them and must keep its note as it was.
  const Case cases[] = {
      {"the user's fresh revision", "1", "", "Cropped the photo"},
      {"a seeded revision", "", "", ""},
      {"another user's revision", "2", "", ""},
      {"a revision with a note", "1", "First draft", "First draft"},
  };
  const std::string boundary = "qzboundary";
  // Each part ends with a line break, so parts can simply be joined and the next delimiter still
  // starts on its own line.
  const auto field = [&](const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh job for each case, N0 to N3, so that no revision or note carries over from the case
    // before.
    const std::string id = "N" + std::to_string(n++);
    StoredJob job;
    job.id = id;
    job.name = "Layout " + id;
    // The job is stored as already held by demo, user ID "1", which spares a check-out request
    // before the check-in.
    job.checkedOutByID = "1";
    job.checkedOutByName = "demo";
    Server().Jobs().Put(job);
    // The note comes before the uploader in this call, the reverse of their order in Case. Both
    // are strings, so swapping them would still compile.
    Server().Jobs().AddRevision(id, "page.indd", "layout bytes", 1767225600000LL, c.noteBefore, c.uploader);
    const std::string form = field("jobIdentifier", id) + field("jobXML", "<JobTO/>") +
                             field("note", "Cropped the photo") + "--" + boundary + "--\r\n";

    ASSERT_TRUE(Succeeded(demo_.Post(Url(qzserver::kUnifiedCheckinPath), form,
                                     "multipart/form-data; boundary=" + boundary)));

    const auto stored = Server().Jobs().Get(id);
    // Asserted before Current() is dereferenced below, so there is a revision to read.
    ASSERT_EQ(stored->revisions.size(), 1u) << "no new revision without a file";
    EXPECT_EQ(stored->Current()->note, c.noteAfter);
    // The check-in releases the job in every case, also where the note was not taken over.
    EXPECT_EQ(stored->checkedOutByID, "");
  }
}

TEST_F(JobStateRoutesTest, RequestsWithoutASessionAreRefused) {
  // This client never signs in. The sessions opened in SetUp belong to the other two clients and
  // do not help it.
  CurlClient anonymous;
  EXPECT_EQ(anonymous.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=J1", kJobStateForm).status, 401);
  EXPECT_EQ(anonymous.Get(Url(qzserver::kCheckedOutJobsPath)).status, 401);
  // The refused check-out must not have reached the store.
  EXPECT_EQ(Holder(), "");
}

// Each user holds one job, so a list of everything checked out would contain J2 as well and fail
// the last check.
TEST_F(JobStateRoutesTest, TheCheckedOutListHoldsTheUsersJobsOnly) {
  StoredJob other;
  other.id = "J2";
  other.name = "Other";
  Server().Jobs().Put(other);
  ASSERT_TRUE(Succeeded(demo_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=J1", kJobStateForm)));
  ASSERT_TRUE(Succeeded(editor_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=J2", kJobStateForm)));
  const CurlReply mine = demo_.Get(Url(qzserver::kCheckedOutJobsPath));
  EXPECT_NE(mine.body.find("<uniqueIdentifier>J1</uniqueIdentifier>"), std::string::npos);
  EXPECT_EQ(mine.body.find("<uniqueIdentifier>J2</uniqueIdentifier>"), std::string::npos);
}

TEST_F(JobStateRoutesTest, TheFileStreamServesEachRevisionUntilItIsDropped) {
  // The seeded revision's file ID is computed from job ID and revision number, since SetUp did not
  // keep the one AddRevision returned.
  const std::string first = JobStore::FileIDFor("J1", 1);
  const std::string second = Server().Jobs().AddRevision("J1", "cover.indd", "second bytes", 1767312000000LL);
  // The first file is fetched after the second was added: a new revision does not by itself end
  // the serving of the older one.
  const CurlReply old = demo_.Get(Url(std::string(qzserver::kFileStreamPath) + first));
  EXPECT_EQ(old.status, 200);
  EXPECT_EQ(old.body, "layout bytes");
  const CurlReply current = demo_.Get(Url(std::string(qzserver::kFileStreamPath) + second));
  EXPECT_EQ(current.body, "second bytes");
  // The header gives back the modified time passed to AddRevision, in milliseconds.
  EXPECT_EQ(current.Header("X-File-Modified"), "1767312000000");

  // The two empty strings are note and uploader. The final true makes the store drop the file of
  // the revision before, so the ID that was served a moment ago now gives 404, the same as an ID
  // that was never given out.
  Server().Jobs().AddRevision("J1", "cover.indd", "third bytes", 1767398400000LL, "", "", true);
  EXPECT_EQ(demo_.Get(Url(std::string(qzserver::kFileStreamPath) + second)).status, 404);
  EXPECT_EQ(demo_.Get(Url(std::string(qzserver::kFileStreamPath) + "jf-none-1")).status, 404);
}

TEST_F(JobStateRoutesTest, DetailsOfAStoredJobAreItsStateNow) {
  ASSERT_TRUE(Succeeded(demo_.Post(Url(qzserver::kCheckOutJobsPath), "jobIdentifiers=J1", kJobStateForm)));
  // The new revision has another file name and content than the seeded one, so details still taken
  // from revision 1 would not match the pieces below.
  const std::string second = Server().Jobs().AddRevision("J1", "cover v2.indd", "second", 1767312000000LL);
  const CurlReply details = demo_.Get(
      Url(std::string(qzserver::kJobDetailsPath) + "?jobIdentifier=J1&correlationId=0000000001_0000000007_1"));
  ASSERT_TRUE(Succeeded(details)) << details.body;
  // The size 6 is the length of "second", and the revision number is 2 because SetUp added the
  // first. Tags joined in one piece must also follow each other directly in the reply.
  const std::vector<std::string> pieces = {
      "<checkOutBy><name>Demo User</name><uniqueIdentifier>1</uniqueIdentifier></checkOutBy>",
      "<uniqueIdentifier>" + second + "</uniqueIdentifier>", "<name>cover v2.indd</name>",
      "<lastModifiedMillisUTC>1767312000000</lastModifiedMillisUTC><size>6</size>",
      "<revisionNumber>2</revisionNumber>"};
  for (const std::string& piece : pieces)
    EXPECT_NE(details.body.find(piece), std::string::npos) << piece;
}

// A job's record lists its ancestors, outermost first, as the server's job
// path, in every reply that carries the record. A parent the store does not
// hold, or one that would come again (a job moved under its own
// descendant), ends the path; a path handed to the store is not kept.
TEST_F(JobStateRoutesTest, AJobsRecordCarriesItsAncestorsAsItsPath) {
  const auto put = [this](const std::string& id, const std::string& name, const std::string& parentID) {
    StoredJob job;
    job.id = id;
    job.name = name;
    job.parentID = parentID;
    // A path that matches no stored job, to show that the record's path is worked out from the
    // parent IDs and not taken from here.
    job.path = {{"stale", "Stale"}};
    Server().Jobs().Put(job);
  };
  const auto ref = [](const std::string& name, const std::string& id) {
    return "<ReferenceTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier></ReferenceTO>";
  };
  put("A", "Issue & Co", "");
  put("B", "Section", "A");
  Server().Jobs().Update("J1", [](StoredJob& job) { job.parentID = "B"; });
  // A is the parent of B and B of J1, so A comes first. The '&' in A's name has to arrive escaped
  // in the XML.
  const std::string underB = "<jobPath>" + ref("Issue &amp; Co", "A") + ref("Section", "B") + "</jobPath>";

  // Check-out must come first, as cancelling succeeds only for a job's holder.
  for (const char* path : {qzserver::kCheckOutJobsPath, qzserver::kCancelCheckoutPath}) {
    const std::string field = path == std::string(qzserver::kCheckOutJobsPath) ? "jobIdentifiers" : "jobIdentifier";
    const CurlReply reply = demo_.Post(Url(path), field + "=J1", kJobStateForm);
    ASSERT_TRUE(Succeeded(reply)) << reply.body;
    EXPECT_NE(reply.body.find(underB), std::string::npos) << path << ": " << reply.body;
  }

  // A has no parent, so its path is an empty element, not a missing one.
  EXPECT_NE(JobStore::JobXml(*Server().Jobs().Get("A")).find("<jobPath/>"), std::string::npos);
  EXPECT_EQ(JobStore::JobXml(*Server().Jobs().Get("A")).find("Stale"), std::string::npos);
  // The top's parent unknown, then the bottom job itself: the same path, once.
  for (const char* parentOfA : {"gone", "J1"}) {
    // With "J1" as A's parent the chain is a loop: going up from J1 gives B, A and then J1 again,
    // where the path has to stop. With "gone" it stops because no such job is stored.
    Server().Jobs().Update("A", [parentOfA](StoredJob& job) { job.parentID = parentOfA; });
    const std::string xml = JobStore::JobXml(*Server().Jobs().Get("J1"));
    EXPECT_NE(xml.find(underB), std::string::npos) << parentOfA << ": " << xml;
  }
}

// A job created below a parent, by either creation route, is stored under it:
// its record carries the parent in its path, the parent's record says it has
// sub-jobs and the hierarchy lists it among the parent's children. A parent
// whose only child went to the trash has none any more.
TEST_F(JobStateRoutesTest, ACreatedJobSitsUnderItsParentWhichThenHasSubJobs) {
  const std::string boundary = "qzboundary";
  // Builds a multipart body from name and value pairs, keeping their order, with the closing
  // delimiter at the end.
  const auto multipart = [&boundary](const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields)
      body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return body + "--" + boundary + "--\r\n";
  };
  struct Creation {
    const char* route;
    std::string parentID;
    std::string body;
    std::string contentType;
  };
  // The basic route takes a URL-encoded form, hence "Child%201", and the detailed one a multipart
  // form with the name inside the job XML. The last entry names no parent and must create a job at
  // the top level.
  const std::vector<Creation> creations = {
      {qzserver::kAddBasicPath, "P1", "jobName=Child%201&jobParentID=P1&checkOutJob=false&incrementName=false", kJobStateForm},
      {qzserver::kAddWithDetailsPath, "P2",
       multipart({{"jobXML", "<JobTO><name>Child 2</name></JobTO>"}, {"jobParentID", "P2"},
                  {"jobParentPath", "/Parent P2"}, {"checkOutJob", "false"}, {"incrementName", "false"}}),
       "multipart/form-data; boundary=" + boundary},
      {qzserver::kAddBasicPath, "", "jobName=Top&checkOutJob=false&incrementName=false", kJobStateForm},
  };
  // Asks over HTTP, so it tests the record a client sees. It uses EXPECT because the ASSERT macros
  // return without a value and cannot stand in a lambda that returns bool.
  const auto hasSubJobs = [this](const std::string& id) {
    const CurlReply details = demo_.Get(
        Url(std::string(qzserver::kJobDetailsPath) + "?jobIdentifier=" + id + "&correlationId=0000000001_0000000007_1"));
    EXPECT_TRUE(Succeeded(details)) << details.body;
    return details.body.find("<hasSubJobs>true</hasSubJobs>") != std::string::npos;
  };
  for (const Creation& creation : creations) {
    // The parentheses matter: the right side becomes a std::string first, as two C strings cannot
    // be added.
    SCOPED_TRACE(creation.route + (" under '" + creation.parentID + "'"));
    if (!creation.parentID.empty()) {
      StoredJob parent;
      parent.id = creation.parentID;
      parent.name = "Parent " + creation.parentID;
      Server().Jobs().Put(parent);
      // Checked before the creation, so that the true expected later can only come from the new
      // child.
      EXPECT_FALSE(hasSubJobs(creation.parentID));
    }
    // Counted after the parent was stored, so the difference of one is the created job alone.
    const size_t before = Server().Jobs().All().size();
    const CurlReply created = demo_.Post(Url(creation.route), creation.body, creation.contentType);
    ASSERT_TRUE(Succeeded(created)) << created.body;
    const std::vector<StoredJob> all = Server().Jobs().All();
    ASSERT_EQ(all.size(), before + 1);
    // Relies on All() listing the newest job last. The parent ID checked next would expose a wrong
    // pick for the jobs created under a parent.
    const StoredJob child = all.back();
    EXPECT_EQ(child.parentID, creation.parentID);
    EXPECT_FALSE(hasSubJobs(child.id));
    if (creation.parentID.empty()) {
      EXPECT_NE(created.body.find("<jobPath/>"), std::string::npos) << created.body;
      continue;
    }
    const std::string path = "<jobPath><ReferenceTO><name>Parent " + creation.parentID + "</name><uniqueIdentifier>" +
                             creation.parentID + "</uniqueIdentifier></ReferenceTO></jobPath>";
    EXPECT_NE(created.body.find(path), std::string::npos) << created.body;
    EXPECT_TRUE(hasSubJobs(creation.parentID));
    const CurlReply tree = demo_.Post(Url(qzserver::kHierarchyPath),
                                      "jobIdentifiersList=" + creation.parentID + "&includeDescendants=true", kJobStateForm);
    // The child must directly follow the opening of the children element, so it is the first entry
    // there.
    EXPECT_NE(tree.body.find("<children><modelObjectTO class=\"JobTO\"><name>" + child.name), std::string::npos)
        << tree.body;

    // The child stays in the store and is only marked as deleted, so the parent's answer has to
    // take the mark into account and not just look for jobs with its ID as parent.
    Server().Jobs().Update(child.id, [](StoredJob& job) { job.deleted = true; });
    EXPECT_FALSE(hasSubJobs(creation.parentID));
  }
}

// The custom-metadata values a job XML carries are kept per field: a created
// job's record sends them back as they came (escapes and non-ASCII text
// intact), a save replaces the fields it names and keeps the others, a save
// whose XML has no value list (the status forbids metadata edits) keeps
// them all, and a file field's job reference stays with the parent.
TEST_F(JobStateRoutesTest, CustomMetadataValuesAreKeptPerFieldAndSentBackInTheRecord) {
  const std::string boundary = "qzcmd";
  const auto multipart = [&boundary](const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields)
      body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return body + "--" + boundary + "--\r\n";
  };
  const std::string type = "multipart/form-data; boundary=" + boundary;
  // One value element as it stands in a job XML. The field's ID doubles as its name, and the value
  // has its own ID with "V-" in front, so F-PAGES gets V-F-PAGES.
  const auto value = [](const std::string& field, const std::string& valueXml) {
    return "<CustomMetaDataValueTO><name>" + field + "</name><uniqueIdentifier>V-" + field + "</uniqueIdentifier>" + valueXml +
           "<customMetaDataFieldRef><name>" + field + "</name><uniqueIdentifier>" + field +
           "</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>";
  };
  const auto list = [](const std::string& values) {
    return "<customMetaDataValueListTO><name></name><uniqueIdentifier></uniqueIdentifier><customMetaDataListTO>" +
           values + "</customMetaDataListTO></customMetaDataValueListTO>";
  };
  // The characters '&', '+', '%' and '#' and the umlaut would each show a wrong decoding or a
  // second escaping on the way in or out.
  const std::string head = value("F-HEAD", "<value class=\"string\">Fähre &amp; +5% #2</value>");
  const std::string topics = value("F-TOPICS", "<value class=\"list\"><string>Sea</string><string>Air</string></value>");
  const std::string pages = value("F-PAGES", "<value class=\"long\">12</value>");
  const CurlReply created = demo_.Post(
      Url(qzserver::kAddWithDetailsPath),
      multipart({{"jobXML", "<JobTO><name>Ferry</name>" + list(head + topics + pages) + "</JobTO>"},
                 {"checkOutJob", "true"}, {"incrementName", "false"}}),
      type);
  ASSERT_TRUE(Succeeded(created)) << created.body;
  const std::string id = Server().Jobs().All().back().id;
  const auto details = [&] {
    const CurlReply reply = demo_.Get(
        Url(std::string(qzserver::kJobDetailsPath) + "?jobIdentifier=" + id + "&correlationId=0000000001_0000000007_1"));
    EXPECT_TRUE(Succeeded(reply)) << reply.body;
    return reply.body;
  };
  const auto listed = [](const std::string& body) {
    const size_t begin = body.find("<customMetaDataListTO>");
    const size_t end = body.find("</customMetaDataListTO>");
    return begin == std::string::npos || end == std::string::npos ? std::string("<none>")
                                                                   : body.substr(begin + 22, end - begin - 22);
  };
  // Compared as whole strings, so order and bytes must match, first in the creation's reply and
  // then in a separate request for the stored record.
  EXPECT_EQ(listed(created.body), head + topics + pages);
  EXPECT_EQ(listed(details()), head + topics + pages);

  const std::string pagesNow = value("F-PAGES", "<value class=\"long\">16</value>");
  const std::string zone = value("F-ZONE", "<value class=\"string\">North,South</value>");
  // The saves build on each other. The first replaces F-PAGES where it stood and adds F-ZONE at
  // the end, and the second, without a list, must leave exactly that result.
  const struct {
    const char* name;
    std::string jobXML;
    std::string expected;
  } saves[] = {
      {"one field changed, one added", "<JobTO><name>Ferry</name>" + list(pagesNow + zone) + "</JobTO>",
       head + topics + pagesNow + zone},
      {"no value list", "<JobTO><name>Ferry</name></JobTO>", head + topics + pagesNow + zone},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    const CurlReply saved = demo_.Post(
        Url(qzserver::kUnifiedSavePath),
        multipart({{"jobIdentifier", id}, {"jobXML", save.jobXML}, {"doCheckIn", "false"}}), type);
    ASSERT_TRUE(Succeeded(saved)) << saved.body;
    EXPECT_EQ(listed(saved.body), save.expected);
    EXPECT_EQ(listed(details()), save.expected);
  }

  // Sets a job reference as the value of F-HEAD, which held text until now.
  const CurlReply reference =
      demo_.Post(Url(qzserver::kFindJobForCMDPath), "jobIdentifier=" + id + "&cmdIdentifier=F-HEAD&cmdJobName=Head",
                 kJobStateForm);
  ASSERT_TRUE(Succeeded(reference)) << reference.body;
  const std::string now = listed(details());
  EXPECT_EQ(now.find("Fähre"), std::string::npos) << "the reference replaced the text: " << now;
  EXPECT_NE(now.find("<value class=\"ReferenceTO\"><name>Head</name>"), std::string::npos) << now;
  // The other three fields must still stand together, unchanged and in the same order.
  EXPECT_NE(now.find(topics + pagesNow + zone), std::string::npos) << now;
}

}  // namespace
}  // namespace qztest
