// Check-ins through the host's real window: to each of the world's statuses
// (and a check-out after, where the world allows it), the details dialog
// answering Escape, and a server lost while a check-in sends.
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cctype>

#include "CheckinRoutes.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class CheckInRoadsTest : public RealWindowRoadTest {
 protected:
  // From the row's menu: Check In..., the status `status` chosen in the
  // details dialog by its name. The server then holds the job free, with a
  // new revision, in that status; the layout closes.
  void CheckInTo(const std::string& status, const std::string& step) {
    const size_t revisions = Stored().revisions.size();
    auto offered = std::make_shared<std::string>();
    ChooseFromRowMenu("Check In...",
                      {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                        [this, status, step, offered] {
                          auto* box = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgStatusWidgetID, DetailsDialog()));
                          ASSERT_TRUE(box);
                          for (int n = 0; n < box->count(); ++n) *offered += "[" + box->itemText(n).toStdString() + "] ";
                          if (box->currentText().toStdString() != status) {
                            EXPECT_TRUE(ChooseInList(box, QString::fromStdString(status))) << *offered;
                          }
                          Shot(step + "-details");
                          PressOK();
                        }}});
    EXPECT_TRUE(RunUntil([this] { return Stored().checkedOutByName.empty() && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs()) << "; statuses offered " << *offered;
    EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !RowMarked(RowTexts()); }))
        << "the layout closes and the row loses its mark: " << RowOfTheJob();
    EXPECT_EQ(Stored().revisions.size(), revisions + 1);
    EXPECT_EQ(Stored().statusName, status) << "statuses offered " << *offered;
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    Shot(step);
  }
  // The row menu's item as a person finds it: greyed or not, and the reason
  // its tooltip gives (an item with no tooltip of its own answers its
  // words, without the dots: it carries no reason).
  std::string ItemAsShown(const QString& name) {
    return ReadRowMenu([name](QMenu* menu) {
      QAction* action = MenuItem(menu, name);
      if (!action) return std::string("missing");
      const QString tip = action->toolTip();
      const bool reason = !name.startsWith(tip);
      return std::string(action->isEnabled() ? "enabled" : "greyed") + (reason ? ": " + tip.toStdString() : std::string());
    });
  }

  // The tooltip that shows while the mouse rests on the row menu's item.
  std::string TipShownOver(const QString& name) {
    return ReadRowMenu([this, name](QMenu* menu) {
      QAction* action = MenuItem(menu, name);
      if (!action) return std::string("missing");
      // The tip's own window, shown on the screen (mapped and drawn).
      const auto tipWindow = []() -> QWidget* {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->objectName() == "qtooltip_label" && top->isVisible() && top->windowHandle() &&
              top->windowHandle()->isExposed())
            return top;
        return nullptr;
      };
      const auto shown = [tipWindow] { return QToolTip::isVisible() && !QToolTip::text().isEmpty() && tipWindow(); };
      // Qt shows a tip once the pointer has rested on the item for a
      // moment with nothing in between that it takes for the person's doing:
      // a window activated, the keyboard or the pointer moving to another
      // window or widget, a button or a key. Each of those starts the rest
      // over (and takes away a tip shown), and only a move of the mouse
      // starts it again. The menu takes the keyboard and the pointer from
      // the window as it opens, and on a loaded machine the X server's word
      // of that (or the window manager's late word on the window under the
      // menu) comes in after the hand came to rest: the rest was broken
      // and the hand, still, waited for a tip that could not come. So the
      // hand moves a pixel as soon as its rest was broken, as a person's
      // would be moving anyway, and now and then besides.
      struct RestBreaks : QObject {
        std::string seen;
        bool broken = false;
        bool eventFilter(QObject* object, QEvent* event) override {
          switch (event->type()) {
            case QEvent::Leave:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ActivationChange:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
              broken = true;
              if (seen.size() < 2000)
                seen += "[" + std::to_string(static_cast<int>(event->type())) + " on " +
                        object->metaObject()->className() + "] ";
              break;
            default:
              break;
          }
          return false;
        }
      } breaks;
      qApp->installEventFilter(&breaks);
      const QPoint at = menu->actionGeometry(action).center();
      QElapsedTimer resting;
      resting.start();
      bool tip = false;
      for (int nudge = 0; !tip && resting.elapsed() < 20000; ++nudge) {
        Trace::Get().Note("the hand rests on " + name.toStdString());
        QTest::mouseMove(menu->windowHandle(), at + QPoint(nudge % 2, 0));
        // What the move itself set off came before its rest began.
        breaks.broken = false;
        RunUntil([&] { return shown() || breaks.broken; }, 3000);
        tip = shown();
      }
      qApp->removeEventFilter(&breaks);
      if (!tip) return "no tip shows; its rest was broken by " + breaks.seen;
      tipWindow()->repaint();
      Shot("tip-over-" + name.toStdString());
      return QToolTip::text().toStdString();
    });
  }
};

// The job checked in to each status of the world in turn, choosing it by
// name in the check-in's dialog: the server holds the status's ID. Where the
// world lets the user take the job again (Draft, Approved) Check Out is
// offered and checks it out; in Final it is greyed and its tooltip says why.
TEST_F(CheckInRoadsTest, ACheckInToEachStatusThenCheckOutWhereTheWorldAllowsIt) {
  struct Case {
    const char* status;
    const char* statusID;
    // How the row menu's Check Out shows afterwards.
    const char* checkOut;
  };
  const Case cases[] = {
      {"Draft", "S1", "enabled"},
      {"Approved", "S3", "enabled"},
      {"Final", "S2", "greyed: The job's status \"Final\" gives you no right to check it out."},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string step = std::string("1-") + c.status;
    ASSERT_NO_FATAL_FAILURE(CheckInTo(c.status, step + "-checked-in"));
    EXPECT_EQ(Stored().statusID, c.statusID);
    EXPECT_TRUE(RunUntil([this, c] { return RowOfTheJob().find(std::string("  ") + c.status + "  ") != std::string::npos; }, 5000))
        << "the row shows the status: " << RowOfTheJob();
    EXPECT_EQ(ItemAsShown("Check Out"), c.checkOut);
    if (std::string(c.checkOut) == "enabled") {
      ASSERT_NO_FATAL_FAILURE(CheckOut(step + "-checked-out-again"));
    } else {
      EXPECT_EQ(Stored().checkedOutByName, "") << "nothing was checked out";
      EXPECT_EQ("greyed: " + TipShownOver("Check Out"), c.checkOut) << "the reason shows where the mouse rests";
    }
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The check-in's details dialog opens with a visible focus and closes on
// Escape, checking nothing in.
TEST_F(CheckInRoadsTest, EscapeClosesTheCheckInDialog) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  auto focus = std::make_shared<std::string>();
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this, focus] {
            QDialog* dialog = DetailsDialog();
            QWidget* focused = dialog->focusWidget();
            *focus = focused ? focused->metaObject()->className() + std::string(" ") +
                                   focused->objectName().toStdString() + (focused->hasFocus() ? "" : " (not focused)")
                             : "none";
            Shot("2-details");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check In..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }, 5000))
      << "Escape closes it: " << Titles(Dialogs());
  EXPECT_NE(*focus, "none") << "a control of the dialog has the keyboard as it opens";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "Escape checks nothing in";
  EXPECT_EQ(DocCount(), 1);
  CloseEverythingOpen();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The server goes away while Quzara > Check In Front Document... sends: the
// person is told, in a message in front that has the keyboard (Return
// closes it), that the check-in was not sent and the document is kept, and
// that they were logged out. The layout stays open, the server still holds
// the job for the user and has no new revision.
TEST_F(CheckInRoadsTest, AServerLostDuringACheckInSaysTheCheckInWasNotSentAndKeepsTheDocument) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  const size_t revisions = Stored().revisions.size();
  auto told = std::make_shared<std::string>();
  const auto message = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("logged out") != std::string::npos) return dialog;
    return nullptr;
  };
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            server_->Stop();
            Shot("2-details");
            PressOK();
          }},
         {"the person is told, in front and with the keyboard", [message] { return message() && message()->isActiveWindow(); },
          [this, told, message] {
            *told = message()->windowTitle().toStdString() + " " + DialogText(message());
            Shot("3-told");
            Key(Qt::Key_Return);
          }}},
        30000);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find("was not sent"), std::string::npos) << *told;
  EXPECT_NE(told->find(kJobName), std::string::npos) << *told;
  EXPECT_NE(told->find("logged out"), std::string::npos) << *told;
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(DocCount(), 1) << "the document is kept open";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the job stays checked out to the user";
  EXPECT_EQ(Stored().revisions.size(), revisions) << "nothing reached the server";
  Shot("4-after");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The person types into the checked-out layout and saves it with Ctrl+S;
// the server goes away; then Quzara > Check In Front Document... is chosen.
// The questions put to the server before the check-in's dialog fail: the
// person is told, in a message in front that has the keyboard, that the
// check-in of the job was not made, that the job is still checked out to
// them and that the edit is kept on this computer, as well as that they
// were logged out. The server still holds the job for the user with no new
// revision; the working file holds the edit, and the layout stays open.
TEST_F(CheckInRoadsTest, ACheckInWithTheServerGoneSaysItWasNotMadeAndTheEditIsKept) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000)) << "the check-out's work is done";
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Type("Ferry"));
  ASSERT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
  ASSERT_TRUE(RunUntil([this] { return WorkingFile().find("Ferry") != std::string::npos; }, 5000))
      << "the save writes the edit";
  const std::string edited = WorkingFile();
  const size_t revisions = Stored().revisions.size();
  server_->Stop();
  auto told = std::make_shared<std::string>();
  const auto message = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->isActiveWindow()) return dialog;
    return nullptr;
  };
  Chain({{"the person is told, in front and with the keyboard", [message] { return message() != nullptr; },
          [this, told, message] {
            *told = message()->windowTitle().toStdString() + " " + DialogText(message());
            Shot("2-told");
            Key(Qt::Key_Return);
          }}},
        30000);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find(std::string("The check-in of \"") + kJobName + "\" was not made"), std::string::npos) << *told;
  EXPECT_NE(told->find("still checked out to you"), std::string::npos) << *told;
  EXPECT_NE(told->find("your edits are kept on this computer"), std::string::npos) << *told;
  EXPECT_NE(told->find("logged out"), std::string::npos) << *told;
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the job stays checked out to the user";
  EXPECT_EQ(Stored().revisions.size(), revisions) << "nothing reached the server";
  EXPECT_EQ(WorkingFile(), edited) << "the edit is kept on disk";
  EXPECT_EQ(DocCount(), 1) << "the layout stays open";
  Shot("3-after");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The person checks the layout in from its details dialog; the server
// carries the check-in out and goes away before its answer leaves, so the
// job cannot be read back either. The person is told, in a message in front
// that has the keyboard, that whether the job was checked in is not known,
// that the edits are kept, what to do, and that they were logged out; never
// that the job was not checked in. The server holds the new revision and
// the job is free; the working file is kept as the file the server took.
TEST_F(CheckInRoadsTest, ACheckInMadeAsTheServerWentAwayIsToldAsNotKnown) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000)) << "the check-out's work is done";
  const size_t revisions = Stored().revisions.size();
  auto told = std::make_shared<std::string>();
  const auto message = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->isActiveWindow() && dialog != DetailsDialog()) return dialog;
    return nullptr;
  };
  const auto read = [this, told, message](const std::string& step) {
    *told += message()->windowTitle().toStdString() + " " + DialogText(message()) + "\n";
    Shot(step);
    Key(Qt::Key_Return);
  };
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            qzserver::Fault gone;
            gone.goAway = true;
            gone.acted = true;
            gone.times = 1;
            server_->SetFault(qzserver::kUnifiedCheckinPath, gone);
            Shot("2-details");
            PressOK();
          }},
         {"the person is told, in front and with the keyboard", [message] { return message() != nullptr; },
          [read] { read("3-told"); }}},
        30000);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>()) << "; told " << *told;
  EXPECT_NE(told->find("is not known"), std::string::npos) << *told;
  EXPECT_NE(told->find(kJobName), std::string::npos) << *told;
  // What to do and that the edits are kept, however the sentences begin.
  std::string lower = *told;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(lower.find("your edits are kept"), std::string::npos) << *told;
  EXPECT_NE(lower.find("look again"), std::string::npos) << *told;
  EXPECT_NE(lower.find("log in again"), std::string::npos) << *told;
  EXPECT_NE(told->find("logged out"), std::string::npos) << *told;
  EXPECT_EQ(told->find("not checked in"), std::string::npos) << *told;
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(Stored().checkedOutByName, "") << "the server checked the job in";
  EXPECT_EQ(Stored().revisions.size(), revisions + 1);
  ASSERT_FALSE(Stored().revisions.empty());
  EXPECT_EQ(WorkingFile(), Stored().revisions.back().bytes) << "the working file is kept";
  Shot("4-after");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
