// A layout document from the desktop dropped on a job row of a real jobs
// panel and made the job's working file: the layout is opened for its
// preview and closed again, and the server receives the layout as the job's
// revision with a JPEG preview of each of its pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "PreviewRoutes.h"
#include "QZJobNodeDrop.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "ToolRun.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_file_drop_road_test {

namespace fs = std::filesystem;
using qztest::RunTool;
using qztest::ToolRun;

// Two US Letter pages with one empty frame, in the host's document format,
// as the host saves a layout.
constexpr const char* kTwoPageLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"spread.indd\" nextuid=\"8\" workspaceflag=\"0\">\n"
    " <labels/>\n"
    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
    " <pages><page uid=\"3\" width=\"612\" height=\"792\"/><page uid=\"4\" width=\"612\" height=\"792\"/></pages>\n"
    " <stories/>\n"
    " <items>\n"
    "  <item uid=\"7\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" bottom=\"272\" content=\"0\" "
    "grey=\"200\"><labels/></item>\n"
    " </items>\n"
    " <links/>\n"
    " <storylist/>\n"
    "</hostdocument>\n";

constexpr const char* kJobID = "705";

class LayoutFileDropRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Spread";
    job.statusID = job.statusName = "S1";
    job.profileID = "P-LAY";
    job.profileName = "Layout";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(kJobID, "notes.txt", "a first draft", 1767225600000LL);
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(qzuitest::JobListReply(server_->Jobs(), {kJobID}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    server_->ClearRequests();
  }
  void TearDown() override {
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    HostUIUser::Reset();
  }

  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  std::vector<std::string> ModelLogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
  static int32 OpenDocuments() {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    return documents ? documents->GetDocCount() : -1;
  }

  InterfacePtr<IControlView> panel_;
};

TEST_F(LayoutFileDropRoadTest, ALayoutMadeTheWorkingFileGoesUpWithAPreviewOfEachPageAndIsClosedAgain) {
  const fs::path desktop = fs::path(documents_.path()) / "desktop";
  fs::create_directories(desktop);
  const fs::path layout = desktop / "spread.indd";
  qztest::WriteFile(layout.string(), kTwoPageLayout);
  ASSERT_EQ(OpenDocuments(), 0);

  HostUIUser::Turn choice;
  choice.end = QZJobNodeDrop::kReplaceWorkingFileButton;  // replace the working file
  HostUIUser::QueueTurn(choice);
  ASSERT_TRUE(Row(kJobID));
  EXPECT_TRUE(HostUIUser::DropFiles({IDFile(layout.string())}, Row(kJobID)));
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);

  // The preview step ran on the layout and made the job's preview from it.
  const std::vector<std::string> log = ModelLogLines();
  const auto step = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find("ProcessInDesignDocument") != std::string::npos;
  });
  ASSERT_NE(step, log.end()) << "the drop never ran the layout preview step";
  EXPECT_NE(std::find_if(step, log.end(),
                         [](const std::string& line) {
                           return line.find("CQZMLayoutJobProcessor") != std::string::npos &&
                                  line.find("CreatePreview") != std::string::npos;
                         }),
            log.end())
      << "the preview step did not make the job's preview from the layout";
  // What the step opened it closed again.
  EXPECT_EQ(OpenDocuments(), 0);

  // The server keeps the layout as the job's new revision...
  const std::optional<qzserver::StoredJob> job = server_->Jobs().Get(kJobID);
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->fileName, "spread.indd");
  EXPECT_EQ(job->Current()->bytes, qztest::ReadFile(layout));
  EXPECT_EQ(job->revisions.size(), 2u);

  // ...and one JPEG per page, each one an image viewers open.
  std::vector<qzserver::FormPart> jpegs;
  for (const qzserver::StoredUpload& upload : server_->Jobs().Uploads())
    if (upload.path == qzserver::kAddPreviewsPath && upload.jobID == kJobID && upload.accepted)
      for (const qzserver::FormPart& part : upload.parts)
        if (!part.filename.empty()) jpegs.push_back(part);
  ASSERT_EQ(jpegs.size(), 2u) << "one preview per page";
  if (!qztest::HasProgram("djpeg")) GTEST_SKIP() << "djpeg is not installed";
  for (size_t i = 0; i < jpegs.size(); ++i) {
    const fs::path saved = fs::path(documents_.path()) / ("page" + std::to_string(i + 1) + ".jpg");
    qztest::WriteFile(saved.string(), jpegs[i].content);
    const ToolRun run = RunTool("djpeg -pnm -outfile /dev/null " + qztest::Quoted(saved.string()));
    EXPECT_EQ(run.status, 0) << jpegs[i].filename << ": " << run.output;
  }
}

}  // namespace layout_file_drop_road_test
