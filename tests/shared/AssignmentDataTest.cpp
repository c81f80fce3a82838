/*
 * Checks how an assignment-data object turns a server reply into a group list and a user list, and
 * what its lookups by name, ID and index give. The tests on a full reply build the object from
 * Reply, whose entries come from Entry, and Names flattens a list into one string so that order
 * and content are compared together. The last test feeds in replies that hold no entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "CQZAssignmentDataTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::U8;

class AssignmentDataTest : public qztest::SessionTest {};

// The arguments go into the markup unescaped, so they must hold no XML special characters.
std::string Entry(const char* name, const char* id) {
  return std::string("<ReferenceTO><name>") + name + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier></ReferenceTO>";
}

// The assignment-data reply: users b, A, c; a user and a group both named
// "Layout"; two users named "sam"; a second "userNames" wrapper.
std::string Reply() {
  return "<ServerResponse><success>true</success><message></message><details></details><resultList><assignment>"
         "<groupNames>" + Entry("Layout", "g-2") + Entry("Editors", "g-1") + Entry("design", "g-3") +
         "</groupNames><userNames>" + Entry("b", "u-2") + Entry("A", "u-1") + Entry("c", "u-3") +
         Entry("sam", "u-8") + "</userNames><other>" + Entry("x", "u-0") + "</other>"
         "<userNames>" + Entry("Layout", "u-9") + Entry("sam", "u-7") + Entry("Sam", "u-6") +
         "</userNames></assignment></resultList><errCode>0</errCode></ServerResponse>";
}

std::string Names(const K2Vector<CQZReferenceTO>& list) {
  std::string out;
  // Each entry leaves a trailing space, so the expected strings end in one too.
  for (const CQZReferenceTO& r : list) out += U8(r.GetReferenceName()) + ":" + U8(r.GetReferenceID()) + " ";
  return out;
}

TEST_F(AssignmentDataTest, ListsAreSortedByNameIgnoringCase) {
  CQZAssignmentDataTO data{PMString(Reply())};
  EXPECT_EQ(Names(data.GetGroups()), "design:g-3 Editors:g-1 Layout:g-2 ");
  // Four users in the first wrapper and three in the second make seven; "x" under "other" must not
  // be counted. It is an ASSERT because the index checks below rely on a filled list.
  ASSERT_EQ(data.GetUsersCount(), 7);
  EXPECT_EQ(data.GetGroupsCount(), 3);
  const std::string users = Names(data.GetUsers());
  // Only the part before "Layout" is compared: "sam", "sam" and "Sam" are equal when case is
  // ignored, so their order is left open.
  EXPECT_EQ(users.substr(0, users.find("Layout")), "A:u-1 b:u-2 c:u-3 ") << users;
  EXPECT_EQ(U8(data.GetNthUserName(3)), "Layout");
  EXPECT_EQ(U8(data.GetNthUserID(0)), "u-1");
  EXPECT_EQ(U8(data.GetNthGroupName(1)), "Editors");
  EXPECT_EQ(U8(data.GetNthGroupID(2)), "g-2");
}

TEST_F(AssignmentDataTest, LookupsCompareWithCase) {
  CQZAssignmentDataTO data{PMString(Reply())};
  // The "sam"s sort together in some order; whichever is last wins.
  const K2Vector<CQZReferenceTO> users = data.GetUsers();
  PMString lastSam;
  for (const CQZReferenceTO& u : users)
    if (u.GetReferenceName() == PMString("sam")) lastSam = u.GetReferenceID();

  // GetUserID falls back to the groups when no user has the name, as "Editors" shows; GetUserName
  // has no such fallback.
  const struct {
    const char* what;
    PMString got;
    std::string expected;
  } cases[] = {
      {"user and group of one name: the user", data.GetUserID("Layout"), "u-9"},
      {"only a group of that name", data.GetUserID("Editors"), "g-1"},
      {"two users of one name: the later", data.GetUserID("sam"), U8(lastSam)},
      {"user name differs in case", data.GetUserID("a"), ""},
      {"group by name", data.GetGroupID("design"), "g-3"},
      {"group name differs in case", data.GetGroupID("Design"), ""},
      {"group by ID", data.GetGroupName("g-1"), "Editors"},
      {"user by ID", data.GetUserName("u-6"), "Sam"},
      {"user ID differs in case", data.GetUserName("U-6"), ""},
      {"a group ID is no user", data.GetUserName("g-1"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(c.got), c.expected) << c.what;
  // Guards the loop above: u-6 would mean that "Sam" had passed for "sam".
  EXPECT_TRUE(lastSam == PMString("u-7") || lastSam == PMString("u-8"));
}

TEST_F(AssignmentDataTest, IndexOutsideTheListGivesEmptyText) {
  CQZAssignmentDataTO data{PMString(Reply())};
  using Getter = PMString (CQZAssignmentDataTO::*)(int32) const;
  // The counts are those of Reply, so a changed reply needs them changed too: index 2 is the last
  // group, 6 the last user.
  const struct {
    Getter get;
    int32 count;
  } lists[] = {{&CQZAssignmentDataTO::GetNthGroupName, 3}, {&CQZAssignmentDataTO::GetNthGroupID, 3},
               {&CQZAssignmentDataTO::GetNthUserName, 7}, {&CQZAssignmentDataTO::GetNthUserID, 7}};
  for (const auto& list : lists) {
    EXPECT_FALSE((data.*list.get)(list.count - 1).IsEmpty());
    for (int32 index : {-1, list.count, list.count + 1000, INT32_MIN, INT32_MAX})
      EXPECT_EQ(U8((data.*list.get)(index)), "") << index;
  }
}

TEST_F(AssignmentDataTest, ReplyWithoutAssignmentGivesEmptyLists) {
  const char* const replies[] = {
      "",
      "not xml",
      "<ServerResponse><success>false</success><message>Session expired</message></ServerResponse>",
      "<ServerResponse><resultList><assignment/></resultList></ServerResponse>",
      "<ServerResponse><resultList><assignment>",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    CQZAssignmentDataTO data{PMString(reply)};
    EXPECT_EQ(data.GetGroupsCount(), 0);
    EXPECT_EQ(data.GetUsersCount(), 0);
    EXPECT_EQ(U8(data.GetUserID("A")), "");
    EXPECT_EQ(U8(data.GetNthUserName(0)), "");
  }
}

}  // namespace
