// Opening a job of the authoring tool: the tool's page opens in the browser
// for the right layout (and component) and nothing is opened in the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "HostDesktop.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"

namespace {

CQZDNATO Profile(const char* id, int32 primary, int32 sub) {
  CQZDNATO p;
  p.SetDNA_ID(id);
  p.SetPrimaryType(primary);
  p.SetSubType(sub);
  return p;
}

class JobVornithTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    HostDesktop::Reset();
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("layout", 2, -1), Profile("text", 2, 0),
                                                 Profile("video", 2, 2), Profile("plain", 0, -1)});
    page_ = utils_->CreateSecureURL(utils_->GetBaseURL()).GetUTF8String() +
            "/home/redirectToVornith.html?clientType=" + utils_->GetClientType().GetUTF8String();
  }
  void TearDown() override { HostDesktop::Reset(); }

  // A layout of the tool the workspace jobs model holds, with one placement
  // link whose server ID is `linkID`.
  void HoldLayout(const char* id, const char* linkID) {
    CQZJobTO layout;
    layout.SetJobID(id);
    layout.GetDnaRefTo()->SetDnaRefID("layout");
    CQZLinkTO link;
    link.SetServerLinkToID(linkID);
    CQZLinkListTO links;
    links.SetLinkTOs(K2Vector<CQZLinkTO>{link});
    layout.SetLinkListTO(links);
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->UpdateJobs(K2Vector<CQZJobTO>{layout});
  }

  std::string page_;
};

TEST_F(JobVornithTest, OpeningAnAuthoringToolJobOpensItsPageInsteadOfAFile) {
  HoldLayout("LA", "K1");
  HoldLayout("LB", "K2");
  HoldLayout("LX", "K3");
  {
    // A layout of no tool is no place to edit a component in.
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    CQZJobTO plain;
    plain.SetJobID("LP");
    model->UpdateJobs(K2Vector<CQZJobTO>{plain});
  }
  const struct {
    const char* what;
    const char* profile;
    std::vector<const char*> layouts;  // the layouts that place the job
    const char* context;               // the check-out context (a link ID)
    int32 result;
    const char* opened;  // the page's values after the client type; "" for no page
  } cases[] = {
      {"a layout of the tool, by its ID without the version", "layout", {"LA"}, "", 0, "&layout=C7"},
      {"a component placed once", "text", {"LA", "LA"}, "", 0, "&layout=LA&component=C7"},
      {"a component placed once in a layout of the tool", "text", {"LP", "LA"}, "", 0, "&layout=LA&component=C7"},
      {"a component placed twice, in the layout of its context", "text", {"LA", "LB"}, "K2", 0,
       "&layout=LB&component=C7"},
      // Nothing to choose from: the job goes on to be opened as a file, and
      // it has none.
      {"a component placed twice, no context", "text", {"LA", "LB"}, "", 1, ""},
      {"a component placed twice, its context in neither", "text", {"LA", "LB"}, "K3", 1, ""},
      {"a component placed nowhere", "text", {}, "", 1, ""},
      {"another kind of the tool's profiles", "video", {"LA"}, "", 1, ""},
      {"a profile of no tool", "plain", {"LA"}, "", 1, ""},
  };
  for (const auto& c : cases) {
    HostDesktop::Reset();
    CQZJobTO job;
    job.SetJobID("C7~3");
    job.GetDnaRefTo()->SetDnaRefID(c.profile);
    for (const char* layout : c.layouts) job.AddLinkedJob(layout, layout);
    job.SetCheckoutContext(c.context);

    EXPECT_EQ(job.OpenFile(1, K2::kFullUI, 0), c.result) << c.what;
    const std::vector<std::string> opened = HostDesktop::OpenedURLs();
    if (*c.opened) {
      EXPECT_EQ(opened, std::vector<std::string>{page_ + c.opened}) << c.what;
    } else {
      EXPECT_TRUE(opened.empty()) << c.what;
    }
    EXPECT_TRUE(HostDesktop::OpenedFiles().empty()) << c.what;
  }
}

}  // namespace
