// The media types of the selected jobs as a list of boxes: selected where
// every job has the type, mixed where some have, unselected otherwise, each
// row keeping its first state in a hidden text; and the small helpers of
// profiles, statuses and the date fields' 12-hour clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace media_type_rows_test {

namespace {
using qzuitest::TextOf;

// Each reference gets an ID built from its name, so "Web" carries the ID "id-Web". ID and name
// therefore differ in each case, and a row can only match a job when the code under test compares
// names.
CQZJobTO JobWithMediaTypes(const std::vector<const char*>& names) {
  K2Vector<CQZReferenceTO> references;
  for (const char* name : names) {
    CQZReferenceTO reference;
    reference.SetReferenceID(PMString("id-") + PMString(name));
    reference.SetReferenceName(PMString(name));
    references.push_back(reference);
  }
  CQZJobTO job;
  job.GetTargetMediaRefTOs()->SetReferenceTOs(references);
  return job;
}

// Sets the name alone and leaves the rest of each type at its defaults, so the expected rows can
// depend on nothing but the names and their order.
K2Vector<CQZTargetMediaTO> SessionMediaTypes(const std::vector<const char*>& names) {
  K2Vector<CQZTargetMediaTO> types;
  for (const char* name : names) {
    CQZTargetMediaTO type;
    type.SetName(PMString(name));
    types.push_back(type);
  }
  return types;
}

// One list row as read back from its widgets. The equality covers the hidden text as well as the
// box, so a row whose box is right but whose stored first state is wrong still fails the
// comparison of the vectors.
struct ShownRow {
  std::string name;
  int16 state;
  std::string initialState;
  bool operator==(const ShownRow& o) const {
    return name == o.name && state == o.state && initialState == o.initialState;
  }
};

// Walks the list box row by row and finds the cells by widget ID inside each row, since the same
// IDs recur in each one. A row without a check box reads as -1 instead of being skipped, which
// keeps the positions in step with the expected rows. A view that is no list box gives an empty
// result.
std::vector<ShownRow> Rows(IControlView* listBox) {
  std::vector<ShownRow> rows;
  InterfacePtr<IViewListBoxControlData> list(listBox, IID_IVIEWLISTBOXCONTROLDATA);
  for (int32 i = 0; list && i < list->Length(); ++i) {
    IControlView* row = list->Get(i);
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> box(cells ? cells->FindWidget(kQZUIRowCheckBoxWidgetID) : nullptr,
                                           IID_ITRISTATECONTROLDATA);
    rows.push_back({TextOf(kQZUIRowTextWidgetID, row), box ? box->GetState() : int16(-1),
                    TextOf(kQZUIRowInitialStateWidgetID, row)});
  }
  return rows;
}

class MediaTypeRowsTest : public qzuitest::UISessionTest {};

constexpr int16 kOn = ITriStateControlData::kSelected;
constexpr int16 kMixed = ITriStateControlData::kMixed;
constexpr int16 kOff = ITriStateControlData::kUnselected;

TEST_F(MediaTypeRowsTest, EachSessionMediaTypeIsARowStatedByTheSelectedJobs) {
  // "Print" and "print" are two session types on purpose: jobs that have "Print" must leave the
  // "print" row unselected, so the match is case-sensitive.
  const K2Vector<CQZTargetMediaTO> session = SessionMediaTypes({"Print", "Web", "Tablet", "Mobile", "print"});
  CQZJobTO printWeb = JobWithMediaTypes({"Print", "Web"});
  CQZJobTO webTablet = JobWithMediaTypes({"Web", "Tablet"});
  // The hidden text is "2" for selected, "1" for mixed and "0" for unselected. With two jobs, Web
  // is in both and reads "2", Print is in one of them and reads "1", Mobile is in neither and
  // reads "0". With no job, a plain "every job has it" test would hold for each type, yet all rows
  // must be unselected.
  const struct {
    const char* what;
    K2Vector<CQZJobTO*> jobs;
    std::vector<ShownRow> rows;
  } cases[] = {
      {"two jobs",
       {&printWeb, &webTablet},
       {{"Print", kMixed, "1"}, {"Web", kOn, "2"}, {"Tablet", kMixed, "1"}, {"Mobile", kOff, "0"}, {"print", kOff, "0"}}},
      {"one job",
       {&printWeb},
       {{"Print", kOn, "2"}, {"Web", kOn, "2"}, {"Tablet", kOff, "0"}, {"Mobile", kOff, "0"}, {"print", kOff, "0"}}},
      {"no job",
       {},
       {{"Print", kOff, "0"}, {"Web", kOff, "0"}, {"Tablet", kOff, "0"}, {"Mobile", kOff, "0"}, {"print", kOff, "0"}}},
  };
  // One list box serves all the cases, so rows left over from an earlier selection would show up
  // in the next case too.
  InterfacePtr<IControlView> listBox(
      HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kListBox, kInvalidWidgetID)));
  ASSERT_TRUE(listBox);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built twice: the second build replaces the first's rows.
    CJobsUIUtils::BuildMediaTypeListBox(listBox.get(), session, c.jobs);
    CJobsUIUtils::BuildMediaTypeListBox(listBox.get(), session, c.jobs);
    EXPECT_EQ(Rows(listBox.get()), c.rows);
  }
}

TEST_F(MediaTypeRowsTest, CommonAndPartialNamesKeepTheJobsOrder) {
  CQZJobTO a = JobWithMediaTypes({"Web", "Print", "Radio"});
  CQZJobTO b = JobWithMediaTypes({"Print", "Tablet", "Web"});
  CQZJobTO c = JobWithMediaTypes({"Web", "Tablet"});
  K2Vector<PMString> common, partial;
  // Only Web is in all three jobs, so it alone is common. It is expected among the partial names
  // as well: the two lists may overlap, and a caller that wants the mixed types must check the
  // common list first.
  CJobsUIUtils::BuildSelectedJobsMediaTypes(common, partial, {&a, &b, &c});
  EXPECT_EQ(common, (K2Vector<PMString>{PMString("Web")}));
  EXPECT_EQ(partial, (K2Vector<PMString>{PMString("Print"), PMString("Radio"), PMString("Tablet"), PMString("Web")}));
}

TEST_F(MediaTypeRowsTest, SmallHelpersOfProfilesClocksAndLists) {
  // The period is recognised by its string key, not by the word a user sees. 12 AM becomes 0, 12
  // PM stays 12, and 11 PM becomes 11 + 12 = 23. The plain text "PM" is no known period, so 7
  // stays 7.
  const struct {
    int32 hour;
    const char* period;
    int32 expected;
  } clock[] = {{12, "0x1aa100kQZUIPeriodAM_Key", 0}, {12, "0x1aa100kQZUIPeriodPM_Key", 12},
               {11, "0x1aa100kQZUIPeriodPM_Key", 23}, {7, "0x1aa100kQZUIPeriodAM_Key", 7},
               {7, "PM", 7}};
  for (const auto& c : clock) EXPECT_EQ(CJobsUIUtils::ConvertTo24Hour(c.hour, PMString(c.period)), c.expected) << c.hour;

  CQZDNATO article;
  article.SetDNA_ID(PMString("P-ART"));
  article.SetDNA_name(PMString("Article"));
  const K2Vector<CQZDNATO> profiles = {article};
  EXPECT_EQ(CJobsUIUtils::GetDNATOForProfile(PMString("P-ART"), profiles).GetDNA_name(), PMString("Article"));
  // A failed lookup answers with a profile whose ID is empty, so that is what a caller has to test
  // for.
  EXPECT_TRUE(CJobsUIUtils::GetDNATOForProfile(PMString("Article"), profiles).GetDNA_ID().IsEmpty())
      << "a name is no ID";

  EXPECT_TRUE(CJobsUIUtils::DoesExistInSelectedLayouts({PMString("L1"), PMString("L2")}, PMString("L2")));
  // Layout IDs are compared with their case: "l1" does not find "L1".
  EXPECT_FALSE(CJobsUIUtils::DoesExistInSelectedLayouts({PMString("L1")}, PMString("l1")));
  // No job, or one: nothing to compare against.
  EXPECT_FALSE(CJobsUIUtils::IsSameMediaType({}, PMString("Web")));
  // The two short lists differ in their answer: an empty one gives false, a single entry gives
  // true.
  EXPECT_TRUE(CJobsUIUtils::IsSameMediaType({PMString("7001")}, PMString("Web")));
}

}  // namespace

}  // namespace media_type_rows_test
