// The Type Tool in a frame that shows a placed file, with the plug-in
// listening as its start-up has it listen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostLayout.h"
#include "HostTools.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "QZUIStartupShutdown.h"
#include "URI.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace placed_file_typing_test {

class PlacedFileTypingTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    JobStateTest::SetUp();
    HostUIUser::Reset();
    Seed("101", "", "101.png");
    InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
    ASSERT_TRUE(commands);
    layout_ = commands->New(PMString("Layout"));
    const std::filesystem::path other = documents_.path() / "elsewhere" / "notes.txt";
    qztest::WriteFile(other, "not a job's");
    other_ = URI::FromFile(IDFile(PMString(std::filesystem::absolute(other).string().c_str())));
    ASSERT_FALSE(other_.IsEmpty());
  }
  void TearDown() override {
    QZUIStartupShutdown::ListenToLinkedFramePresses(0);
    HostUIUser::Reset();
  }

  // The job's working file, as placing the job links it.
  URI JobFile(const std::string& id) {
    const URI uri = utils_->GetFileURI(Record(id).GetWorkFile());
    EXPECT_FALSE(uri.IsEmpty());
    return uri;
  }

  UIDRef layout_;
  URI other_;
};

// The Type Tool pressed in a frame that shows a placed file types nothing:
// the status bar says why, in the plug-in's words for a placed story (its
// text comes in with a check-out) and in the host's for anything else.
TEST_F(PlacedFileTypingTest, TheTypeToolInAFrameShowingAPlacedFileSaysWhyNothingIsTyped) {
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  for (const char* id : {"106", "107"}) Seed(id, "", std::string(id) + (id[2] == '6' ? ".txt" : ".icml"));
  qztest::HoldJobs(model.get(), Records({"101", "106", "107"}));
  QZUIStartupShutdown::ListenToLinkedFramePresses(1);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  ASSERT_TRUE(pages);
  const UIDRef page(layout_.GetDataBase(), pages->GetNthPageUID(0));
  const std::string story = "This story is placed from Quzara: check it out to edit its text.";
  const std::string host = "This frame shows a placed file: its text cannot be edited here.";
  const struct Case {
    const char* name;
    URI placed;
    std::string line;
  } cases[] = {
      {"a placed text job", JobFile("106"), story},
      {"a placed story job", JobFile("107"), story},
      {"a placed picture job", JobFile("101"), host},
      {"a file from elsewhere", other_, host},
  };
  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  PMReal top = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID frame = HostLayout::PlaceFile(page, PMRect(10, top, 200, top + 50), c.placed);
    top += 60;
    ASSERT_NE(frame, kInvalidUID);
    uint32 before = 0, after = 0;
    HostUI::GetStatusMessage(&before);
    ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frame)));
    EXPECT_EQ(HostUI::GetStatusMessage(&after).GetUTF8String(), c.line);
    EXPECT_EQ(after, before + 1);
  }
  // Once the plug-in stops listening, the host's words stand for all.
  QZUIStartupShutdown::ListenToLinkedFramePresses(0);
  const UID frame = HostLayout::PlaceFile(page, PMRect(10, top, 200, top + 50), JobFile("106"));
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frame)));
  EXPECT_EQ(HostUI::GetStatusMessage().GetUTF8String(), host);
  HostUIUser::ChooseTool(kPointerToolBoss);
}

}  // namespace placed_file_typing_test
