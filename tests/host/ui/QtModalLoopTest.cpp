// The application window's event pump with modal dialogs opened from the
// host's timers: a dialog opened by a timer while another timer's dialog is
// open runs inside the first one's turn (the main loop entered again from
// within one of its own callbacks) and is answered first; both close, the
// loop goes on and the window closes as a person would close it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>

#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_modal_loop_test {

namespace {

constexpr PluginID kPlugIn = 0x7F2000;
constexpr int32 kFirstRsrc = 40400;
constexpr int32 kSecondRsrc = 40600;

void Declare(int32 rsrc, const char* title) {
  ViewResource resource;
  resource.plugInID = kPlugIn;
  resource.rsrcID = rsrc;
  resource.title = PMString(title);
  resource.title.SetTranslatable(kFalse);
  resource.root = HostWidgets::Widget(WidgetKind::kPanel, 0x7F2001);
  resource.root.children = {HostWidgets::Widget(WidgetKind::kStaticText, 0x7F2002, title),
                            HostWidgets::Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
  HostWidgets::RegisterViewResource(resource);
}

void OpenModal(int32 rsrc) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, rsrc}));
  dialog->Open();
}

// Pumps the window's events (and with them the host's loop) until `done`,
// or until a generous deadline that only a hang reaches.
bool PumpUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done();
}

TEST(QtModalLoopTest, ADialogATimerOpensWhileAnotherIsOpenStacksUnderTheWindowsEventPump) {
  ScopedHostSession session;
  HostUIUser::Reset();
  Declare(kFirstRsrc, "First");
  Declare(kSecondRsrc, "Second");
  std::vector<std::string> steps;
  bool secondSawFirstOpen = false;

  HostUIUser::QueueTurn({kFirstRsrc, [&] {
    steps.push_back("first open");
    // While the first is open, the window's pump turns the host's loop
    // again: the second timer's dialog comes up on top.
    HostMainLoop::StartTimer(0, 0, [&] {
      OpenModal(kSecondRsrc);
      steps.push_back("second closed");
    });
    EXPECT_TRUE(PumpUntil([&] { return steps.size() >= 3; })) << "the second dialog never came";
  }});
  HostUIUser::QueueTurn({kSecondRsrc, [&] {
    steps.push_back("second open");
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    secondSawFirstOpen = mgr->GetOpenDialogs().size() == 2;
  }});
  HostMainLoop::StartTimer(0, 0, [&] {
    OpenModal(kFirstRsrc);
    steps.push_back("first closed");
    // The person closes the application's window.
    HostMainLoop::StartTimer(0, 0, [] { QApplication::closeAllWindows(); });
  });

  const int32 status = HostUI::GetBackend()->RunApplication(PMString("Quzara"), PMString("jobs"), std::string());
  QApplication::setQuitOnLastWindowClosed(false);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"first open", "second open", "second closed", "first closed"}));
  EXPECT_TRUE(secondSawFirstOpen);
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].rsrcID, kFirstRsrc);
  EXPECT_EQ(record[0].depth, 0);
  EXPECT_EQ(record[0].result, IDialog::kClosedOK);
  EXPECT_EQ(record[1].rsrcID, kSecondRsrc);
  EXPECT_EQ(record[1].depth, 1) << "opened over the first";
  EXPECT_EQ(record[1].result, IDialog::kClosedOK);
  EXPECT_EQ(HostUI::GetModalDepth(), 0);
  HostUIUser::Reset();
  HostMainLoop::Reset();
}

}  // namespace

}  // namespace qt_modal_loop_test
