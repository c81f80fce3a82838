// Whether a job places other jobs: read from the job's link list as the
// session's jobs model holds it.
#include <gtest/gtest.h>

#include <string>

#include "IQZJobsModel.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace placed_jobs_query_test {

class ModelUtilsPlacedJobsTest : public qztest::JobStateTest {};

TEST_F(ModelUtilsPlacedJobsTest, OnlyAJobWhoseLinkListPlacesAJobHasPlacedJobs) {
  Seed("201", "", "page.xml");
  Seed("202", "", "picture.png");
  Seed("203", "", "empty.xml");
  qzserver::StoredJob layout = *Store().Get("201");
  qzserver::StoredLink link;
  link.linkToID = "L-1";
  link.serverLinkID = "S-1";
  link.jobID = "202";
  link.jobName = "Job 202";
  layout.links.push_back(link);
  Store().Put(layout);
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  qztest::HoldJobs(model.get(), Records({"201", "202", "203"}));

  const struct {
    const char* jobID;
    bool placesJobs;
  } cases[] = {{"201", true}, {"202", false}, {"203", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(utils_->HasPlacedJobs(c.jobID) != kFalse, c.placesJobs) << c.jobID;
}

}  // namespace placed_jobs_query_test
