// What removing jobs leaves in a jobs model's list, by the model's filter:
// the workspace list and My Jobs lose every root that is the job; a panel
// with a saved filter loses, per removal of an ID, only the last such root,
// and a copy of the job below an earlier root than that stays.
#include <gtest/gtest.h>

#include <string>

#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "ModelTestSupport.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace remove_jobs_test {

namespace {

// "P[X,Y],Z": jobs by ID, children in brackets.
K2Vector<CQZJobTO> Parse(const std::string& text, size_t& at) {
  K2Vector<CQZJobTO> jobs;
  while (at < text.size() && text[at] != ']') {
    const size_t end = text.find_first_of(",[]", at);
    CQZJobTO job;
    job.SetJobID(PMString(text.substr(at, end - at)));
    at = end == std::string::npos ? text.size() : end;
    if (at < text.size() && text[at] == '[') {
      ++at;
      for (const CQZJobTO& child : Parse(text, at)) job.AddChildJob(child);
      ++at;  // the "]"
    }
    jobs.push_back(job);
    if (at < text.size() && text[at] == ',') ++at;
  }
  return jobs;
}

K2Vector<CQZJobTO> Tree(const std::string& text) {
  size_t at = 0;
  return Parse(text, at);
}

// The jobs as a list reply holds them: each root where the text puts it,
// even a job that stands elsewhere in the tree too (a merge would replace
// that copy instead); names in the text's order, so the sort keeps it.
std::string ReplyItems(const K2Vector<CQZJobTO>& jobs, int& made) {
  std::string xml;
  for (const CQZJobTO& job : jobs) {
    const std::string name = std::to_string(1000 + made++);
    xml += "<modelObjectTO class=\"JobTO\"><name>" + name + "</name><uniqueIdentifier>" +
           job.GetJobID().GetUTF8String() + "</uniqueIdentifier>";
    if (!job.GetChildJobs().empty())
      xml += "<details><hasSubJobs>true</hasSubJobs></details><children>" + ReplyItems(job.GetChildJobs(), made) +
             "</children>";
    xml += "</modelObjectTO>";
  }
  return xml;
}

void Hold(IQZJobsModel* model, const std::string& text) {
  int made = 0;
  model->CreateFromHierarchy(PMString("<ServerResponse><success>true</success><resultList><modelObjectTO>"
                                      "<name>View</name><uniqueIdentifier>V</uniqueIdentifier><children>" +
                                      ReplyItems(Tree(text), made) + "</children></modelObjectTO></resultList></ServerResponse>"),
                             kFalse, kFalse);
}

std::string Shape(const K2Vector<CQZJobTO>& jobs) {
  std::string out;
  for (const CQZJobTO& job : jobs) {
    if (!out.empty()) out += ",";
    out += job.GetJobID().GetUTF8String();
    if (!job.GetChildJobs().empty()) out += "[" + Shape(job.GetChildJobs()) + "]";
  }
  return out;
}

struct Case {
  const char* filter;
  const char* tree;
  std::vector<const char*> removed;
  const char* left;
};

class RemoveJobsTest : public qztest::SessionTest {};

TEST_F(RemoveJobsTest, TheListLeftFollowsTheFilterRule) {
  const Case cases[] = {
      {"", "P[X],X,Q[X]", {"X"}, "P,Q"},
      {"MyJobsFilterID", "P[X],X,Q[X]", {"X"}, "P,Q"},
      {"Q-1", "P[X],X,Q[X]", {"X"}, "P[X],Q"},
      {"", "X,Y,X~1", {"X"}, "Y"},
      {"Q-1", "X,Y,X~1", {"X"}, "X,Y"},
      {"Q-1", "X,Y,X~1", {"X", "X"}, "Y"},
      // A descendant of a removed job goes wherever the list holds it.
      {"Q-1", "R[C[G],D],S,G", {"C"}, "R[D],S"},
      {"Q-1", "R[C[G],D],S", {"G", "R"}, "S"},
      {"", "R[C],S", {"Z"}, "R[C],S"},
  };
  for (const Case& c : cases) {
    InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    ASSERT_TRUE(model);
    model->SetFilterID(c.filter);
    Hold(model.get(), c.tree);
    K2Vector<PMString> ids;
    for (const char* id : c.removed) ids.push_back(id);
    model->RemoveJobs(ids);
    EXPECT_EQ(Shape(model->GetJobList()), c.left) << "filter \"" << c.filter << "\", tree " << c.tree;
  }
}

TEST_F(RemoveJobsTest, AParentLeftWithoutChildrenHasNoSubJobs) {
  InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  ASSERT_TRUE(model);
  Hold(model.get(), "R[C[G]],S[T]");
  K2Vector<PMString> ids;
  ids.push_back("C");
  model->RemoveJobs(ids);
  const K2Vector<CQZJobTO> left = model->GetJobList();
  ASSERT_EQ(Shape(left), "R,S[T]");
  EXPECT_FALSE(left[0].HasSubJobs());
  EXPECT_TRUE(left[1].HasSubJobs());
}

}  // namespace

}  // namespace remove_jobs_test
