// The desktop's openers and the running application, as the model sees them.
#include <gtest/gtest.h>

#include "FileUtils.h"
#include "HostDesktop.h"
#include "HostDragDrop.h"
#include "HostSession.h"
#include "TestSupport.h"

namespace {

// Sends open, reveal and drop requests through HostDesktop, FileUtils and HostDragDrop, then reads
// back the lists HostDesktop keeps of them. Those lists and the preset answer for openings are
// shared static state, so the tests count on a new session or Reset to empty them. The fixture
// supplies a session and the documents_ folder; the two plain TEST cases manage session or
// application state themselves.
class DesktopTest : public qztest::SessionTest {};

TEST_F(DesktopTest, OpeningsAreRecordedInOrderWithTheirAnswers) {
  const std::string pdf = (documents_.path() / "proof.pdf").string();
  qztest::WriteFile(pdf, "%PDF");
  EXPECT_EQ(HostDesktop::OpenWithDefaultApplication(IDFile(pdf)), kSuccess);
  EXPECT_EQ(HostDesktop::OpenWithDefaultApplication(IDFile(pdf + ".gone")), kFailure) << "no such file";
  HostDesktop::SetDefaultApplicationResult(kFailure);
  EXPECT_FALSE(FileUtils::OpenFileInEditor(IDFile(pdf))) << "the desktop refused";
  HostDesktop::SetDefaultApplicationResult(kSuccess);
  EXPECT_TRUE(FileUtils::OpenFileInEditor(IDFile(pdf), "SomeEditor"));
  // Four requests make four entries: the missing file and the refused opening are listed too, and
  // FileUtils feeds the same list as the direct calls.
  EXPECT_EQ(HostDesktop::OpenedFiles(), (std::vector<std::string>{pdf, pdf + ".gone", pdf, pdf}));

  HostDesktop::OpenURL("https://example.test/authoring?job=1&x=%20");
  HostDesktop::OpenURL(PMString("https://example.test/b"));
  EXPECT_EQ(HostDesktop::OpenedURLs(),
            (std::vector<std::string>{"https://example.test/authoring?job=1&x=%20", "https://example.test/b"}));
}

TEST_F(DesktopTest, TheFileBrowserShowsAFileOrItsOwnDefault) {
  const std::string log = (documents_.path() / "a.log").string();
  qztest::WriteFile(log, "x");
  EXPECT_EQ(FileUtils::ShowFile(IDFile(log)), kSuccess);
  EXPECT_EQ(FileUtils::ShowFile(IDFile()), kSuccess) << "nothing named: the browser's own choice";
  EXPECT_EQ(FileUtils::ShowFile(IDFile(log + ".gone")), kFailure);
  EXPECT_EQ(HostDesktop::RevealedFiles(), (std::vector<std::string>{log, "", log + ".gone"}));
  HostDesktop::Reset();
  EXPECT_TRUE(HostDesktop::RevealedFiles().empty());
}

// Only data that offers the desktop something is taken there: files of the
// desktop dragged back out, or no drag at all, leave nothing.
TEST_F(DesktopTest, ADropOnTheDesktopTakesOnlyWhatTheDragOffersIt) {
  EXPECT_FALSE(HostDragDrop::DropOnDesktop()) << "no drag";
  const std::string file = (documents_.path() / "photo.jpg").string();
  qztest::WriteFile(file, "jpeg");
  // Fatal if it fails, because without a running drag the checks below would only repeat the
  // no-drag case above.
  ASSERT_TRUE(HostDragDrop::BeginDesktopDrag({IDFile(file)}));
  EXPECT_TRUE(HostDragDrop::GetExternalFlavors().empty());
  std::string bytes = "untouched";
  EXPECT_FALSE(HostDragDrop::Externalize(kDesktopExternalFlavor, &bytes));
  EXPECT_EQ(bytes, "untouched");
  EXPECT_FALSE(HostDragDrop::DropOnDesktop());
  EXPECT_FALSE(HostDragDrop::IsDragging()) << "the drag ended all the same";
  EXPECT_TRUE(HostDesktop::DroppedOnDesktop().empty());
  // The refused drop left the list empty, so one is put in directly to give Reset something to
  // clear.
  HostDesktop::ReceiveDrop("x");
  HostDesktop::Reset();
  EXPECT_TRUE(HostDesktop::DroppedOnDesktop().empty());
}

TEST(DesktopSessionTest, ANewSessionForgetsEarlierOpenings) {
  {
    // The inner scope ends this session before the next one starts, leaving a recorded URL and a
    // refusing answer that must not carry over.
    ScopedHostSession session;
    HostDesktop::OpenURL("https://example.test/");
    HostDesktop::SetDefaultApplicationResult(kFailure);
  }
  ScopedHostSession session;
  EXPECT_TRUE(HostDesktop::OpenedURLs().empty());
  EXPECT_TRUE(HostDesktop::OpenedFiles().empty());
  qztest::TempDir dir;
  qztest::WriteFile(dir / "a.txt", "x");
  // The file has to exist, as a missing one fails whatever answer is set; success then shows that
  // the earlier refusal is gone.
  EXPECT_EQ(HostDesktop::OpenWithDefaultApplication(IDFile((dir / "a.txt").string())), kSuccess);
}

TEST(HostApplicationTest, TheRunningApplicationIsASettingOfTheHost) {
  const std::string before = HostSession::GetApplicationName();
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  EXPECT_EQ(HostSession::GetApplication(), HostSession::Application::kTextEditor);
  EXPECT_EQ(HostSession::GetApplicationName(), "incopy");
  HostSession::SetApplication(HostSession::Application::kLayout);
  EXPECT_EQ(HostSession::GetApplicationName(), "indesign");
  // Matching ignores case: "InCopy" selects the same application that reported itself as "incopy"
  // above.
  HostSession::SetApplicationName("InCopy");
  EXPECT_EQ(HostSession::GetApplication(), HostSession::Application::kTextEditor) << "the name decides";
  HostSession::SetApplicationName(before);
}

}  // namespace
