// Job hierarchy replies nested far deeper than any real tree: the jobs model
// reads them without running out of stack, keeping a bounded part of a
// deep but well-formed tree.
#include <gtest/gtest.h>

#include <string>

#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "QZMID.h"

namespace {

class DeepJsonReplyTest : public qztest::SessionTest {};

int Depth(const CQZJobTO& job) {
  int depth = 1;
  for (const CQZJobTO* level = &job; !level->GetChildJobs().empty(); level = &level->GetChildJobs()[0]) ++depth;
  return depth;
}

TEST_F(DeepJsonReplyTest, ADeepHierarchyIsReadWithoutExhaustingTheStack) {
  InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  ASSERT_TRUE(model);

  // 150 KB of "[" where the children belong: no job at all.
  model->CreateFromHierarchy_JSON(
      PMString("{\"serverResponse\":{\"resultList\":[{\"children\":" + std::string(150 * 1024, '[')));
  EXPECT_TRUE(model->GetJobList().empty());

  // 20 000 jobs, each the only child of the one before.
  constexpr int kLevels = 20000;
  std::string reply = "{\"serverResponse\":{\"resultList\":[{\"name\":\"All\",\"children\":[";
  for (int i = 0; i < kLevels; ++i) reply += "{\"uniqueIdentifier\":\"J" + std::to_string(i) + "\",\"children\":[";
  for (int i = 0; i < kLevels; ++i) reply += "]}";
  reply += "]}]}}";
  model->CreateFromHierarchy_JSON(PMString(reply));
  const K2Vector<CQZJobTO> jobs = model->GetJobList();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].GetJobID().GetUTF8String(), "J0");
  EXPECT_GE(Depth(jobs[0]), 100);
  EXPECT_LE(Depth(jobs[0]), 256);
}

}  // namespace
