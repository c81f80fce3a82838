// The new-assignments dialog's steps as a table over a dialog kept in
// memory: rows in the jobs' order, twins kept, and the panels' time and the
// pending flag moved on even when there is nothing to list or no list to
// list it in; nothing at all without the dialog's job data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZNewAssignmentsLogic.h"

// Compiled in one batch with other test files: its names stay its own.
namespace new_assignments_logic_test {

namespace {

CQZJobTO Job(const char* name) {
  CQZJobTO job;
  job.SetJobName(PMString(name));
  return job;
}

class FakeAssignmentsDialog : public QZNewAssignmentsLogic {
 public:
  bool hasData = true, hasList = true;
  K2Vector<CQZJobTO> jobs;
  std::vector<std::string> rows;
  std::vector<std::string> steps;

  using QZNewAssignmentsLogic::InitializeDialogFields;

 protected:
  bool GetJobs(K2Vector<CQZJobTO>& out) override {
    out = jobs;
    return hasData;
  }
  bool ClearRows() override {
    if (hasList) steps.push_back("clear");
    return hasList;
  }
  void AddRow(const PMString& name, const PMString&, const PMString&) override {
    EXPECT_FALSE(name.GetTranslatable()) << "a server's name is never looked up as a key";
    rows.push_back(name.GetUTF8String());
  }
  void RedrawList() override { steps.push_back("redraw"); }
  void SetPanelsLastResultTime() override { steps.push_back("panels"); }
  void ClearPendingFlag() override { steps.push_back("flag"); }
};

TEST(NewAssignmentsLogicTest, RowsFollowTheJobsAndTheAnnouncementIsMarkedDone) {
  const struct {
    const char* what;
    bool hasData, hasList;
    K2Vector<CQZJobTO> jobs;
    std::vector<std::string> rows, steps;
  } cases[] = {
      {"three jobs, two of one name", true, true, {Job("B"), Job("A"), Job("B")}, {"B", "A", "B"},
       {"clear", "redraw", "panels", "flag"}},
      {"no jobs", true, true, {}, {}, {"clear", "redraw", "panels", "flag"}},
      {"no list", true, false, {Job("A")}, {}, {"panels", "flag"}},
      {"no job data", false, true, {Job("A")}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAssignmentsDialog dialog;
    dialog.hasData = c.hasData;
    dialog.hasList = c.hasList;
    dialog.jobs = c.jobs;
    dialog.InitializeDialogFields();
    EXPECT_EQ(dialog.rows, c.rows);
    EXPECT_EQ(dialog.steps, c.steps);
  }
}

}  // namespace

}  // namespace new_assignments_logic_test
