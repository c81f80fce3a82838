// What a jobs panel hands to job operations and shows above its tree, over
// plain lists: the selection narrowed by workflow rights or to its top-level
// jobs, and the breadcrumb of several selected jobs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "QZPanelSelections.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_selections_test {

namespace {

using QZPanelSelections::FilterByStatus;
using QZPanelSelections::GetBreadcrumbForSameAncestry;
using QZPanelSelections::IsAncestorSameAtPosition;
using QZPanelSelections::IsSameAncestry;
using QZPanelSelections::TopLevel;

K2Vector<PMString> IDs(std::initializer_list<const char*> items) {
  K2Vector<PMString> ids;
  for (const char* item : items) ids.push_back(PMString(item));
  return ids;
}

// A job record named after its ID, under the ancestors given root first
// (each named after its ID too).
std::unique_ptr<CQZJobTO> Job(const std::string& id, const std::vector<std::string>& ancestors) {
  std::string xml = "<r><job><name>" + id + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier><jobPath>";
  for (const std::string& a : ancestors)
    xml += "<ReferenceTO><name>" + a + "</name><uniqueIdentifier>" + a + "</uniqueIdentifier></ReferenceTO>";
  xml += "</jobPath></job></r>";
  std::unique_ptr<IIDXMLDOMDocument> document(CQZMXmlUtils::ParseXML(PMString(xml)));
  return std::make_unique<CQZJobTO>(CQZMXmlUtils::GetNodeByName(PMString("job"), document.get()));
}

std::string U8(const PMString& text) { return text.GetUTF8String(); }

std::string Joined(const K2Vector<PMString>& ids) {
  std::string out;
  for (const PMString& id : ids) out += (out.empty() ? "" : ",") + U8(id);
  return out;
}

class PanelSelectionsTest : public qzuitest::UISessionTest {};

TEST_F(PanelSelectionsTest, StatusFiltersKeepTheAllowedJobsInSelectionOrder) {
  // Status of each job ("" for none) and the statuses that allow the operation.
  const std::map<std::string, std::string> status = {{"J1", "open"}, {"J2", "locked"}, {"J3", "open"}, {"J4", ""}};
  const auto statusOf = [&status](const PMString& id) { return PMString(status.at(U8(id)).c_str()); };
  const auto openOnly = [](const PMString& s) { return s == PMString("open"); };
  struct Case {
    K2Vector<PMString> selected;
    const char* kept;
  };
  const Case cases[] = {
      {IDs({"J1", "J2", "J3"}), "J1,J3"},  // only the middle one forbidden
      {IDs({"J3", "J1"}), "J3,J1"},        // the selection's order stays
      {IDs({"J2"}), ""},
      {IDs({"J4", "J2"}), "J4"},  // a job without a status passes
      {IDs({}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.selected));
    EXPECT_EQ(Joined(FilterByStatus(c.selected, statusOf, openOnly)), c.kept);
  }
}

TEST_F(PanelSelectionsTest, TopLevelJobsAreThoseWithoutASelectedAncestor) {
  // P under R, C under R and P, G under R, P and C; U and V are roots.
  const std::map<std::string, std::vector<std::string>> paths = {
      {"R", {}}, {"P", {"R"}}, {"C", {"R", "P"}}, {"G", {"R", "P", "C"}}, {"U", {}}, {"V", {}}};
  const auto fetch = [&paths](const PMString& id) -> std::unique_ptr<CQZJobTO> {
    const auto found = paths.find(U8(id));
    return found == paths.end() ? nullptr : Job(found->first, found->second);
  };
  struct Case {
    K2Vector<PMString> selected;
    const char* kept;
  };
  const Case cases[] = {
      {IDs({"U", "V"}), "U,V"},           // two unrelated roots
      {IDs({"P", "C"}), "P"},             // parent first
      {IDs({"C", "P"}), "P"},             // child first
      {IDs({"R", "P", "C"}), "R"},        // a chain: the grandparent
      {IDs({"P", "G"}), "P"},             // the child between them not selected
      {IDs({"C", "X", "U"}), "C,X,U"},    // a job that cannot be fetched stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.selected));
    EXPECT_EQ(Joined(TopLevel(c.selected, fetch)), c.kept);
  }
}

TEST_F(PanelSelectionsTest, BreadcrumbOfSeveralJobsShowsTheAncestorsTheyShare) {
  const PMString multiple("<many>");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> jobs;
    bool sameAncestry;
    const char* breadcrumb;  // when the ancestry is the same
  };
  const Case cases[] = {
      {"two siblings", {{"J1", {"A", "B"}}, {"J2", {"A", "B"}}}, true, "A \u203A B"},
      {"parting below the root", {{"J1", {"A", "B"}}, {"J2", {"A", "C"}}}, true, "A \u203A <many>"},
      {"different depths", {{"J2", {"A", "B"}}, {"J1", {"A", "B", "C"}}}, true, "A \u203A B \u203A <many>"},
      {"different roots", {{"J1", {"A"}}, {"J2", {"X"}}}, false, ""},
      {"a root job first", {{"J1", {}}, {"J2", {"A"}}}, false, ""},
      {"a root job later", {{"J1", {"A"}}, {"J2", {}}}, false, ""},
      {"one job", {{"J1", {"A"}}}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CQZJobTO>> owned;
    K2Vector<CQZJobTO*> jobs;
    for (const auto& [id, path] : c.jobs) {
      owned.push_back(Job(id, path));
      jobs.push_back(owned.back().get());
    }
    EXPECT_EQ(IsSameAncestry(jobs) != kFalse, c.sameAncestry);
    if (c.sameAncestry) {
      EXPECT_EQ(U8(GetBreadcrumbForSameAncestry(jobs, multiple)), c.breadcrumb);
    }
  }
  EXPECT_EQ(U8(GetBreadcrumbForSameAncestry(K2Vector<CQZJobTO*>(), multiple)), "");
  EXPECT_FALSE(IsSameAncestry(K2Vector<CQZJobTO*>()));
  // A missing job fails the walk.
  const auto a = Job("J1", {"A"});
  EXPECT_FALSE(IsSameAncestry(K2Vector<CQZJobTO*>{a.get(), nullptr}));
}

TEST_F(PanelSelectionsTest, AncestorAtAPositionIsCheckedOnEveryJobButTheFirst) {
  const auto deep = Job("J1", {"A", "B", "C"});
  const auto shallow = Job("J2", {"A", "B"});
  const K2Vector<CQZJobTO*> jobs{deep.get(), shallow.get()};
  EXPECT_TRUE(IsAncestorSameAtPosition(jobs, PMString("A"), 0));
  EXPECT_TRUE(IsAncestorSameAtPosition(jobs, PMString("B"), 1));
  EXPECT_FALSE(IsAncestorSameAtPosition(jobs, PMString("C"), 2)) << "the second job's path is too short";
  EXPECT_FALSE(IsAncestorSameAtPosition(jobs, PMString("a"), 0)) << "IDs compare with case";
  EXPECT_FALSE(IsAncestorSameAtPosition(K2Vector<CQZJobTO*>{deep.get()}, PMString("A"), 0));
}

}  // namespace

}  // namespace panel_selections_test
