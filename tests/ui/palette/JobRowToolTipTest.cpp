// A job row's tooltip, line by line, over job records whose answers the test
// sets.
#include <gtest/gtest.h>

#include <string>

#include "QZJobRowToolTip.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_row_tool_tip_test {

using FakeJob = QZJobRowToolTip::JobValues;

// Each case starts from this job: a name, a file and a state, and the other fields at their
// defaults. A value changed here changes the expected text of the cases that don't set it
// themselves.
FakeJob AJob() {
  FakeJob job;
  job.name = PMString("Front page");
  job.fileName = PMString("front.indd");
  job.placementState = PMString("0x1a4f00kQZMNotPlacedKey");
  return job;
}

std::string TipOf(const FakeJob& job) {
  const PMString tip = QZJobRowToolTip::Build(job, [](const char* key) {
    const std::string k(key);
    if (k == "0x1aa100kQZUIToolTipNameKey") return PMString("Name:");
    if (k == "0x1aa100kQZUIToolTipCheckOutToKey") return PMString("Checked out to:");
    if (k == "0x1aa100kQZUIToolTipRevesionFileKey") return PMString("File:");
    if (k == "0x1aa100kQZUIToolTipPlaceStatusKey") return PMString("Placed:");
    if (k == "0x1aa100kQZUIToolTipPlaceInThisJobKey") return PMString("Places:");
    if (k == "0x1aa100kHtmlEditFileMessageKey") return PMString("(edited in the browser)");
    // A key without a label above comes back wrapped, so the expected text shows which key was
    // asked for, such as T(0x1a4f00kQZMNotPlacedKey).
    return PMString(("T(" + k + ")").c_str());
  });
  // EXPECT, not ASSERT: a fatal check returns without a value, which doesn't compile in a function
  // returning a string.
  EXPECT_FALSE(tip.GetTranslatable()) << "shown as it stands";
  return tip.GetUTF8String();
}

TEST(JobRowToolTipTest, FourOrFiveLinesWithDashesForWhatIsEmpty) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*setUp)(FakeJob&);
    std::string expected;
  } const cases[] = {
      {"layout job, not checked out, placed in others",
       [](FakeJob& j) {
         j.placementState = PMString("0x1a4f00kQZMPlacedJobKey");
         j.placedIn = PMString("Issue 12, Issue 13");
         j.placesHere = PMString("Story A");
         // This flag brings the fifth line, not the text in placesHere: the last case has the line
         // with an empty list.
         j.placesJobs = true;
       },
       "Name: Front page\nChecked out to: --\nFile: front.indd\nPlaced: T(0x1a4f00kQZMPlacedJobKey) Issue 12, Issue 13\n"
       "Places: Story A"},
      {"text job without a file, checked out: four lines, the placed-in list closing the last",
       [](FakeJob& j) {
         j.fileName = PMString();
         j.checkedOutBy = PMString("Ann");
       },
       "Name: Front page\nChecked out to: Ann\nFile: --\nPlaced: T(0x1a4f00kQZMNotPlacedKey) \n"},
      {"placed in the active layout only: no list",
       [](FakeJob& j) {
         j.fileName = PMString("story.txt");
         j.placementState = PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey");
         // Set although it must not show: in this state the list is left out, along with the space
         // and line break that end the case before.
         j.placedIn = PMString("Issue 12");
       },
       "Name: Front page\nChecked out to: --\nFile: story.txt\nPlaced: T(0x1a4f00kQZMPlacedJobInActiveLayoutKey)"},
      {"placed in the active layout only, a layout job: the break still comes before line 5",
       [](FakeJob& j) {
         j.placementState = PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey");
         j.placesHere = PMString("Story A");
         j.placesJobs = true;
       },
       "Name: Front page\nChecked out to: --\nFile: front.indd\nPlaced: T(0x1a4f00kQZMPlacedJobInActiveLayoutKey)\n"
       "Places: Story A"},
      {"container only, Vornith profile, file edited elsewhere",
       [](FakeJob& j) {
         j.name = PMString();
         // Takes precedence over the placement state from AJob, which is still the not-placed key.
         j.containerOnly = true;
         // With placesHere empty the line ends after its label; the dashes stand only for an empty
         // name, user or file.
         j.placesJobs = true;
         // The message replaces the file name, though fileName still holds front.indd.
         j.canShowWorkFile = false;
       },
       "Name: --\nChecked out to: --\nFile: (edited in the browser)\nPlaced: T(0x1aa100kQZUIJobCannotBePlacedKey) \n"
       "Places: "},
  };
  for (const Case& c : cases) {
    // A fresh job each time, so one case's settings don't reach the next.
    FakeJob job = AJob();
    c.setUp(job);
    EXPECT_EQ(TipOf(job), c.expected) << c.name;
  }
}

}  // namespace job_row_tool_tip_test
