// Switching a job's open layout between local files and weblinks: the job's
// own record walks the layout's links, and only a missing job is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IDataBase.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"

namespace {

class LinkConversionTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    documents_list_ = QueryDocumentList();
    ASSERT_TRUE(documents_list_);
    CQZJobTO held;
    held.SetJobID("L1");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->UpdateJobs(K2Vector<CQZJobTO>{held});
  }
  void TearDown() override {
    for (const UIDRef& doc : opened_) documents_list_->CloseDoc(doc);
  }
  void OpenLayoutOf(const char* jobID) {
    const UIDRef doc = documents_list_->NewDoc("Layout.indd");
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag("com.corvash.quzara.jobid", jobID);
    opened_.push_back(doc);
  }
  // How often the job's record was asked to walk its layout's links.
  size_t Walks() const {
    const auto lines =
        qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("8CQZJobTO - InterrogateLinks") != std::string::npos;
    }));
  }

  InterfacePtr<IDocumentList> documents_list_;
  std::vector<UIDRef> opened_;
};

TEST_F(LinkConversionTest, TheOpenLayoutsLinksAreWalkedAndAMissingJobIsTheOnlyFailure) {
  OpenLayoutOf("L1");
  OpenLayoutOf("GONE");  // open, but no model and no server knows the job
  const struct {
    const char* what;
    bool16 (IQZUtils::*convert)(const PMString&);
    const char* jobID;
    bool16 result;
    size_t walks;
  } cases[] = {
      {"to local files", &IQZUtils::ConvertToLocalLinks, "L1", kTrue, 1},
      {"to weblinks", &IQZUtils::ConvertToWebLinks, "L1", kTrue, 1},
      {"a job without an open layout counts as done", &IQZUtils::ConvertToWebLinks, "L2", kTrue, 0},
      {"a job nobody knows", &IQZUtils::ConvertToLocalLinks, "GONE", kFalse, 0},
      {"a job nobody knows, back to weblinks", &IQZUtils::ConvertToWebLinks, "GONE", kFalse, 0},
  };
  for (const auto& c : cases) {
    const size_t before = Walks();
    EXPECT_EQ((utils_.get()->*c.convert)(PMString(c.jobID)), c.result) << c.what;
    EXPECT_EQ(Walks() - before, c.walks) << c.what;
  }
}

}  // namespace
