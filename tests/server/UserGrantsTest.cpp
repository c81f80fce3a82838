// The roles and status rights users.xml grants a user, as the session
// record the stand-in server answers over real HTTP carries them: added to
// every user's, a status of their own given a record of its own, and other
// users untouched.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CurlClient.h"
#include "ServerData.h"
#include "ServerFixture.h"
#include "TestSupport.h"

namespace user_grants_test {

using qzserver::StandInServer;
using qztest::CurlClient;

constexpr const char* kSessionInfoPath = "/home/user/rest/sessionInfo.xml";

// Each test gets a fixture of its own, so a new data folder and a new server started on it. The
// two users differ in what they are granted: "plain" has nothing and is the control for "lead".
class ServerUserGrantsTest : public qztest::ServerTest {
 protected:
  void SetUp() override {
    // Written before StartServer, which is handed this folder. The S1 grants mix a right the
    // others lack, one they already have (canMove) and one set to "false".
    qztest::WriteFile(data_ / "users.xml",
                      "<users><user userName=\"plain\" password=\"p\" userID=\"1\" displayName=\"Plain\"/>"
                      "<user userName=\"lead\" password=\"l\" userID=\"2\" displayName=\"Lead\">"
                      "<role name=\"ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS\"/>"
                      "<statusRights status=\"S1\" canMarkForDeletion=\"true\" canMove=\"true\" canChangeProfile=\"false\"/>"
                      "<statusRights status=\"S9\" canRestoreVersion=\"true\"/>"
                      "</user></users>");
    StandInServer::Options options;
    options.dataDir = data_.str();
    StartServer(options);
  }
  // Signs in and returns the body of the session record. The client is local, so each call has its
  // own cookies and one user's session can't leak into the next. Both arguments go into the form
  // unescaped, so they must hold no characters such as & or %.
  std::string SessionInfoOf(const std::string& user, const std::string& password) {
    CurlClient client;
    client.EnableCookies();
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value;
    // after a failed login the request below still runs.
    EXPECT_EQ(client
                  .Post(Url(StandInServer::kLoginPath),
                        "clientType=ROLE_INDESIGN_PI_USER&j_password=" + password + "&j_username=" + user,
                        "application/x-www-form-urlencoded")
                  .status,
              200);
    return client.Get(Url(kSessionInfoPath)).body;
  }
  // The text of the status record whose ID is `status`, or "".
  static std::string StatusRecord(const std::string& info, const std::string& status) {
    // The closing statusTORef is part of the search text, so the same ID elsewhere in the record
    // doesn't match.
    const size_t id = info.find("<uniqueIdentifier>" + status + "</uniqueIdentifier></statusTORef>");
    if (id == std::string::npos) return std::string();
    const size_t begin = info.rfind("<StatusRightsTO>", id);
    // The closing tag of the record is left out of the result, so exact comparisons must leave it
    // out too.
    return info.substr(begin, info.find("</StatusRightsTO>", id) - begin);
  }

  qztest::TempDir data_;
};

TEST_F(ServerUserGrantsTest, TheSessionRecordAddsTheUsersGrantsToEveryUsersRights) {
  const std::string lead = SessionInfoOf("lead", "l");
  // The text spans the whole roles element: the role sent as clientType comes first, the granted
  // one follows, and nothing else may be there.
  EXPECT_NE(lead.find("<roles><role>ROLE_INDESIGN_PI_USER</role>"
                      "<role>ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS</role></roles>"),
            std::string::npos)
      << lead;
  const std::string draft = StatusRecord(lead, "S1");
  // Every user's Draft rights, then the granted one the others lack; a
  // right granted twice or set "false" is not written again.
  EXPECT_NE(draft.find("<canCheckOut>true</canCheckOut>"), std::string::npos) << draft;
  EXPECT_NE(draft.find("<canAccessReadOnly>true</canAccessReadOnly><canMarkForDeletion>true</canMarkForDeletion>"),
            std::string::npos)
      << draft;
  EXPECT_EQ(draft.find("canChangeProfile"), std::string::npos) << draft;
  // The second search starts one past the first hit. With no hit, npos + 1 wraps to 0 and again
  // finds nothing, so this rules out a repeat but doesn't prove the right is there.
  EXPECT_EQ(draft.find("<canMove>", draft.find("<canMove>") + 1), std::string::npos) << draft;
  // S2 has no grants in users.xml, so its record is compared whole.
  EXPECT_EQ(StatusRecord(lead, "S2"), "<StatusRightsTO><statusTORef><name>Final</name><uniqueIdentifier>S2"
                                      "</uniqueIdentifier></statusTORef><canViewPreview>true</canViewPreview>"
                                      "<canAccessReadOnly>true</canAccessReadOnly>");
  // S9 is given no name in users.xml; its ID is expected in the name's place.
  EXPECT_NE(StatusRecord(lead, "S9").find("<name>S9</name>"), std::string::npos) << lead;
  EXPECT_NE(StatusRecord(lead, "S9").find("<canRestoreVersion>true</canRestoreVersion>"), std::string::npos) << lead;

  const std::string plain = SessionInfoOf("plain", "p");
  EXPECT_EQ(plain.find("ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("ROLE_JOB_OVERRIDE"), std::string::npos) << "cancelling others' check-outs is granted, not common";
  EXPECT_EQ(plain.find("canMarkForDeletion"), std::string::npos) << plain;
  EXPECT_TRUE(StatusRecord(plain, "S9").empty()) << plain;
}

TEST_F(ServerUserGrantsTest, StatusRightsWithoutAStatusAreRefusedWhenTheFolderIsRead) {
  qztest::TempDir bad;
  qztest::WriteFile(bad / "users.xml",
                    "<users><user userName=\"x\" password=\"x\" userID=\"9\"><statusRights canMove=\"true\"/>"
                    "</user></users>");
  EXPECT_THROW(qzserver::ServerData::Load(bad.str()), std::runtime_error);
}

// A tenant's groups hold its own people: a group the server could not keep
// is refused when the folder is read, a sound one read with its members.
TEST_F(ServerUserGrantsTest, AGroupIsOfOneTenantWithMembersOfThatTenantOnly) {
  // One user in each of two tenants, and one with none, who can be a member of a group without a
  // tenant.
  const std::string users =
      "<user userName=\"a\" password=\"a\" userID=\"1\"><tenant name=\"A\" id=\"11\"/></user>"
      "<user userName=\"b\" password=\"b\" userID=\"2\"><tenant name=\"B\" id=\"22\"/></user>"
      "<user userName=\"d\" password=\"d\" userID=\"3\"/>";
  // The repeated ID sits in two different tenants, so IDs must be unique across the folder, not
  // just within a tenant.
  const struct {
    const char* what;
    std::string groups;
    bool read;
  } cases[] = {
      {"members of the group's tenant", "<group id=\"G-A\" name=\"Desk\" tenant=\"11\"><member userID=\"1\"/></group>",
       true},
      {"a group of no tenant is of Default", "<group id=\"G-D\" name=\"Web\"><member userID=\"3\"/></group>", true},
      {"a member of another tenant",
       "<group id=\"G-A\" name=\"Desk\" tenant=\"11\"><member userID=\"1\"/><member userID=\"2\"/></group>", false},
      {"a member nobody is", "<group id=\"G-A\" name=\"Desk\" tenant=\"11\"><member userID=\"9\"/></group>", false},
      {"no ID", "<group name=\"Desk\" tenant=\"11\"/>", false},
      {"an ID given twice", "<group id=\"G-A\" name=\"Desk\" tenant=\"11\"/><group id=\"G-A\" name=\"Pages\" tenant=\"22\"/>",
       false},
  };
  for (const auto& c : cases) {
    qztest::TempDir folder;
    qztest::WriteFile(folder / "users.xml", "<users>" + users + c.groups + "</users>");
    if (!c.read) {
      EXPECT_THROW(qzserver::ServerData::Load(folder.str()), std::runtime_error) << c.what;
      continue;
    }
    const qzserver::ServerData data = qzserver::ServerData::Load(folder.str());
    // ASSERT, since the lines below index the first group.
    ASSERT_EQ(data.groups.size(), 1u) << c.what;
    // The expected tenant comes from the case's own text: without "tenant=" the group must land in
    // "7", otherwise in "11".
    EXPECT_EQ(data.groups[0].tenantID, c.groups.find("tenant=") == std::string::npos ? "7" : "11") << c.what;
    EXPECT_EQ(data.groups[0].memberIDs.size(), 1u) << c.what;
  }
}

}  // namespace user_grants_test
