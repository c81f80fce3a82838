// The saved filters of the jobs panels: the fixed entries, the server's saved
// queries, local entries, and which panel shows which filter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostSession.h"
#include "IQZMPrefData.h"
#include "IQuzaraFilterData.h"
#include "ModelTestSupport.h"
#include "PreferenceRoutes.h"

namespace {

const std::string kClear = "0x1a4f00kQZClearFilterKey";
const std::string kMyJobs = "0x1a4f00kQZMyJobsFilterKey";
const std::string kAllJobs = "0x1a4f00kQZAllJobsFilterKey";
// These bytes are the UTF-8 form of the bullet character, followed by a space. Global queries
// carry this prefix in their display names.
const std::string kBullet = "\xE2\x80\xA2 ";

// The queries are inserted as raw XML, so names passed in must already be valid as element text.
std::string Reply(const std::string& queries) {
  return "<ServerResponse><success>true</success><resultList>" + queries + "</resultList></ServerResponse>";
}

// The global flag is passed as text rather than as a bool so that a test can send a spelling such
// as "True".
std::string Query(const std::string& name, const std::string& id, const std::string& global) {
  return "<QueryTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier><isGlobal>" + global +
         "</isGlobal><owner>x</owner></QueryTO>";
}

// A comparable copy of the four fields the list tests look at. Action and widget IDs are left out,
// so they do not affect equality.
struct Entry {
  std::string name, id;
  bool local, global;
  bool operator==(const Entry& o) const {
    return name == o.name && id == o.id && local == o.local && global == o.global;
  }
};

// GoogleTest uses this operator to print entries when a comparison fails. It must stay in the same
// namespace as Entry to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.name << "," << e.id << (e.local ? ",local" : "") << (e.global ? ",global" : "") << "}";
}

class FilterDataTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(filters_ && prefs_); }

  // Replaces the session info with a reply that carries the given role elements. Call it before
  // SetFilterList, since the fixed entries are built during that load.
  void SetRoles(const std::string& roles) {
    prefs_->SetSessionInfo(PMString("<ServerResponse><success>true</success><resultList><SessionInfoTO>"
                                    "<userName>me</userName><roles>" + roles + "</roles></SessionInfoTO>"
                                    "</resultList></ServerResponse>"));
  }

  std::vector<Entry> Entries() const {
    std::vector<Entry> out;
    for (const CQZFilterEntry& e : filters_->GetFilterList())
      out.push_back({e.fName.GetUTF8String(), e.fUniqueIdentifier.GetUTF8String(), e.fLocal != 0, e.fGlobal != 0});
    return out;
  }

  InterfacePtr<IQuzaraFilterData> filters_ = qztest::WorkspaceData<IQuzaraFilterData>();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(FilterDataTest, ListIsRebuiltWithFixedEntriesAfterLocalOnes) {
  filters_->AddLocalFilter("Search: cover", "L-1", 7, kTrue);
  // The third query has neither a name nor a global flag. It must still be listed, with an empty
  // name and not global.
  const std::string saved = Reply(Query("Mine", "Q-1", "true") + Query("Team", "Q-2", "True") +
                                  "<QueryTO><uniqueIdentifier>Q-3</uniqueIdentifier></QueryTO>");
  // A separator carries the identifier of the entry before it. That is why the last "-" has the
  // my-jobs identifier without the role and the all-jobs identifier with it.
  const struct {
    const char* roles;
    std::vector<Entry> fixed;
  } cases[] = {
      {"", {{kClear, "0", false, false}, {"-", "0", false, false}, {kMyJobs, "MyJobsFilterID", false, false},
            {"-", "MyJobsFilterID", false, false}}},
      {"<role>ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS</role>",
       {{kClear, "0", false, false}, {"-", "0", false, false}, {kMyJobs, "MyJobsFilterID", false, false},
        {kAllJobs, "AllJobsFilterID", false, false}, {"-", "AllJobsFilterID", false, false}}},
  };
  for (const auto& c : cases) {
    SetRoles(c.roles);
    // Twice: a reload replaces the server's and the fixed entries, never the local one.
    for (int load = 0; load < 2; ++load) {
      filters_->SetFilterList(PMString(saved));
      std::vector<Entry> expected{{"Search: cover", "L-1", true, false}};
      expected.insert(expected.end(), c.fixed.begin(), c.fixed.end());
      // "isGlobal" must be exactly "true"; a query without a name still counts.
      expected.push_back({"Mine", "Q-1", false, true});
      expected.push_back({"Team", "Q-2", false, false});
      expected.push_back({"", "Q-3", false, false});
      EXPECT_EQ(Entries(), expected) << c.roles;
    }
    // A reply that does not parse leaves the local and the fixed entries.
    filters_->SetFilterList("not xml");
    std::vector<Entry> expected{{"Search: cover", "L-1", true, false}};
    expected.insert(expected.end(), c.fixed.begin(), c.fixed.end());
    EXPECT_EQ(Entries(), expected) << c.roles;
  }
  // The fixed entries go together with the server's queries here, so just the local entry is left.
  filters_->RemoveServerFilters();
  EXPECT_EQ(Entries(), (std::vector<Entry>{{"Search: cover", "L-1", true, false}}));
}

TEST_F(FilterDataTest, NamesIdentifiersAndActions) {
  filters_->SetFilterList(PMString(Reply(Query("Mine", "Q-1", "true") + Query("Team", "Q-2", "false"))));
  filters_->AddLocalFilter("Local", "L-1", 0, kTrue);
  // The argument chooses display names, which put the bullet before global queries. "Local"
  // appears in neither result, because local entries have their own list.
  EXPECT_EQ(qztest::ToStrings(filters_->GetFilterNames(kTrue)),
            (std::vector<std::string>{kClear, "-", kMyJobs, "-", kBullet + "Mine", "Team"}));
  EXPECT_EQ(qztest::ToStrings(filters_->GetFilterNames(kFalse)),
            (std::vector<std::string>{kClear, "-", kMyJobs, "-", "Mine", "Team"}));
  EXPECT_EQ(qztest::ToStrings(filters_->GetLocalFilterNames()), std::vector<std::string>{"Local"});

  // A global query answers to its display name too; the argument loses
  // trailing white space first.
  EXPECT_EQ(filters_->GetIdentifierByName(PMString(kBullet + "Mine")).GetUTF8String(), "Q-1");
  EXPECT_EQ(filters_->GetIdentifierByName("Team  ").GetUTF8String(), "Q-2");
  // Names compare with case. In the next check the bulleted "Team" finds nothing either, because
  // that query is not global and so has no bulleted name.
  EXPECT_EQ(filters_->GetIdentifierByName("team").GetUTF8String(), "");
  EXPECT_EQ(filters_->GetIdentifierByName(PMString(kBullet + "Team")).GetUTF8String(), "");

  // The action is set through the display name and read back below through the plain name, so both
  // must reach the same entry.
  filters_->SetActionIDByName(PMString(kBullet + "Mine"), 501);
  filters_->SetActionIDByName("Team", 502);
  EXPECT_EQ(filters_->GetActionIDByName("Mine"), 501);
  EXPECT_EQ(filters_->GetIdentifierByActionID(502).GetUTF8String(), "Q-2");
  EXPECT_EQ(filters_->GetNameByActionID(501).GetUTF8String(), "Mine");
  EXPECT_EQ(filters_->GetNameByActionID(999).GetUTF8String(), "");
  filters_->ClearActionIDs();
  EXPECT_EQ(filters_->GetActionIDByName("Mine"), 0);

  // An identifier already present adds nothing; RemoveFilter takes every entry of it.
  filters_->AddLocalFilter("Other", "Q-2", 0, kTrue);
  // Q-2 already belongs to the server's "Team", so the attempt to add it as a local filter must
  // not turn it into one.
  EXPECT_FALSE(filters_->IsLocalFilter("Q-2"));
  EXPECT_TRUE(filters_->IsLocalFilter("L-1"));
  // Both the clear entry and the separator after it have identifier "0", so both go. The second
  // separator has the my-jobs identifier and stays.
  filters_->RemoveFilter("0");
  EXPECT_EQ(qztest::ToStrings(filters_->GetFilterNames(kFalse)),
            (std::vector<std::string>{kMyJobs, "-", "Mine", "Team"}));
  filters_->RemoveLocalFilters();
  EXPECT_TRUE(filters_->GetLocalFilterNames().empty());
}

TEST_F(FilterDataTest, APanelShowsOneFilterAndAFilterOnePanel) {
  filters_->SetFilterList(PMString(Reply(Query("A", "Q-A", "false") + Query("B", "Q-B", "false"))));
  // The panel checks below identify filters by action ID, so the actions must be assigned before
  // them.
  filters_->SetActionIDByName(PMString(kClear), 100);
  filters_->SetActionIDByName("A", 101);
  filters_->SetActionIDByName("B", 102);

  // The clear-filter item is checked in a panel that shows no filter.
  EXPECT_TRUE(filters_->IsFilterSet(100, 7));
  filters_->SetWidgetID("A", 7);
  EXPECT_EQ(filters_->GetWidgetIDForActionID(101), 7);
  EXPECT_FALSE(filters_->IsFilterSet(100, 7));
  EXPECT_TRUE(filters_->IsFilterSet(101, 7));
  EXPECT_FALSE(filters_->IsFilterSet(102, 7));
  EXPECT_FALSE(filters_->IsFilterSet(555, 7)) << "no entry has the action";

  // Giving panel 7 to B leaves A without a panel.
  filters_->SetWidgetIDForActionID(102, 7);
  EXPECT_EQ(filters_->GetWidgetIDForActionID(101), 0);
  EXPECT_EQ(filters_->GetWidgetIDForActionID(102), 7);

  // The clear entry now holds panel 9 and the separator panel 8. The table can then show that
  // identifier "0" stays available even for a panel other than its own.
  filters_->SetWidgetID(PMString(kClear), 9);
  filters_->SetWidgetID("-", 8);  // the first separator, identifier "0"
  // An entry is available if it has identifier "0", is shown nowhere or is shown in the panel
  // asked about. A name that matches no entry is available too.
  const struct {
    const char* name;
    int32 widget;
    bool available;
  } cases[] = {
      {"B", 7, true},         // its own panel
      {"B", 8, false},        // shown in panel 7 already
      {"A", 8, true},         // shown nowhere
      {"0x1a4f00kQZClearFilterKey", 8, true},  // identifier "0": always
      {"-", 9, true},
      {"Unknown", 8, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(filters_->IsFilterAvailableForPanel(c.name, c.widget), c.available ? kTrue : kFalse)
        << c.name << " in " << c.widget;

  // A closing panel frees its entry's panel and action.
  filters_->ClearPanelName("Q-B");
  // Action 102 no longer leads to an entry, so the checks that follow look B up by name.
  EXPECT_EQ(filters_->GetWidgetIDForActionID(102), 0);
  EXPECT_EQ(filters_->GetActionIDByName("B"), 0);
  EXPECT_TRUE(filters_->IsFilterAvailableForPanel("B", 8));
}

TEST_F(FilterDataTest, WithoutTheWorkspaceTheServiceAnswersFalse) {
  InterfacePtr<IQZUtils> utils = qztest::Utils();
  // The workspace is hidden for the whole process, so it must be made available again at the end.
  // The check in between is an EXPECT, which lets that last step run even if it fails.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(utils->IsFilterAvailable("Mine"));
  // These two calls return nothing to compare. The test requires that they come back without a
  // workspace to work on.
  utils->ClearFilterData();
  utils->LoadFilters();
  HostSession::SetWorkspaceAvailable(true);
}

class SavedFiltersServerTest : public qztest::LoggedInTest {};

TEST_F(SavedFiltersServerTest, SavedQueriesLoadAfterLoginAndLeaveAtLogout) {
  auto store = std::make_shared<qzserver::PreferenceStore>();
  // The second name contains markup characters, so it also checks that names survive being escaped
  // into XML and parsed back.
  store->SetSavedQueries("demo", {{"All Jobs", "Q-1", false}, {"Cover <&> stories", "Q-2", true}});
  LogInToNewServer([&](qzserver::StandInServer& server) { qzserver::InstallPreferenceRoutes(server, store); });
  InterfacePtr<IQuzaraFilterData> filters = qztest::WorkspaceData<IQuzaraFilterData>();
  ASSERT_TRUE(filters);
  filters->AddLocalFilter("Local", "L-1", 0, kTrue);

  utils_->LoadFilters();
  const auto requests = server_->Requests();
  // One load must send exactly one request. The ASSERT also protects the indexing of the first
  // request below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, qzserver::kSavedQueriesPath);
  EXPECT_EQ(qztest::ToStrings(filters->GetFilterNames(kTrue)),
            (std::vector<std::string>{kClear, "-", kMyJobs, "-", "All Jobs", kBullet + "Cover <&> stories"}));

  // "All Jobs" is never offered, whatever the server calls its queries; other
  // names compare with case and without the bullet.
  const struct {
    const char* name;
    bool available;
  } cases[] = {{"All Jobs", false}, {"all jobs", false}, {"Cover <&> stories", true},
               {"\xE2\x80\xA2 Cover <&> stories", false}, {"Local", false}, {"0x1a4f00kQZMyJobsFilterKey", true}};
  for (const auto& c : cases) EXPECT_EQ(utils_->IsFilterAvailable(c.name), c.available ? kTrue : kFalse) << c.name;

  // Clearing through the service removes the fixed entries and the server's queries but spares the
  // local one.
  utils_->ClearFilterData();
  EXPECT_EQ(qztest::ToStrings(filters->GetFilterNames(kFalse)), std::vector<std::string>{});
  EXPECT_EQ(qztest::ToStrings(filters->GetLocalFilterNames()), std::vector<std::string>{"Local"});
}

}  // namespace
