// The end of a session in the host's real window: by Log Out or by a server
// that stopped answering, nothing of its jobs stays on show.
#include <QToolTip>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class SessionEndRoadsTest : public RealWindowRoadTest {
 protected:
  // Every text the panel's dock shows a person: its labels, boxes and the
  // tree's rows.
  std::vector<std::string> TextsOnShow(QWidget* dock) const {
    std::vector<std::string> texts;
    if (!dock) return texts;
    for (QLabel* label : dock->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) texts.push_back(label->text().toStdString());
    for (QLineEdit* box : dock->findChildren<QLineEdit*>())
      if (box->isVisible() && !box->text().isEmpty()) texts.push_back(box->text().toStdString());
    for (QPlainTextEdit* box : dock->findChildren<QPlainTextEdit*>())
      if (box->isVisible() && !box->toPlainText().isEmpty()) texts.push_back(box->toPlainText().toStdString());
    for (QTreeView* tree : dock->findChildren<QTreeView*>())
      if (tree->isVisible() && tree->model())
        for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
          texts.push_back(index.data().toString().toStdString());
    return texts;
  }
  // The texts on show that name the job, by its name or its ID.
  std::vector<std::string> NamingTheJob(QWidget* dock, const std::string& name, const std::string& id) const {
    std::vector<std::string> naming;
    for (const std::string& text : TextsOnShow(dock))
      if (text.find(name) != std::string::npos || text == id) naming.push_back(text);
    return naming;
  }
  // The tooltip the widget shows when the mouse rests on it: the toolkit's
  // own question to it, as its hover timer asks.
  static QString TipOf(QWidget* widget) {
    const QPoint centre = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
};

// After the session ends, by Log Out or by a server that stopped answering,
// nothing of its jobs stays on show in the jobs panel: its tree is empty,
// its detail pane names no job, and the panel's Refresh, which needs a
// session, is greyed with a tooltip saying so.
TEST_F(SessionEndRoadsTest, NothingOfTheLastSessionsJobsStaysOnShowOnceItEnds) {
  struct Road {
    const char* name;
    bool serverStops;
  } const roads[] = {{"log-out", false}, {"server-stopped", true}};
  ASSERT_NO_FATAL_FAILURE(StartHost());
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    TallPanel();
    ASSERT_NO_FATAL_FAILURE(ShowTheJobsDetails(kJobName));
    ASSERT_NO_FATAL_FAILURE(OpenTheSections());
    ASSERT_FALSE(NamingTheJob(PanelDock(), kJobName, kJobID).empty()) << "the pane shows the job";
    QWidget* refresh = Shown(kRefreshButtonWidgetID, PanelDock());
    ASSERT_TRUE(refresh && refresh->isEnabled());
    Shot(std::string(road.name) + "-1-logged-in");
    if (road.serverStops) {
      // The server goes away; the person's next step to it finds the
      // session gone.
      server_->Stop();
      Chain({{"the message that the server is out of reach", [] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
              [this, road] {
                Shot(std::string(road.name) + "-2-told");
                std::vector<QDialog*> open = ShownWindows<QDialog>();
                ASSERT_FALSE(open.empty());
                QWidget* ok = Shown(kOKButtonWidgetID, open.front());
                if (ok) {
                  EXPECT_TRUE(Click(ok));
                } else {
                  EXPECT_TRUE(Key(Qt::Key_Return));
                }
              }}});
      ASSERT_TRUE(RefreshThePanel());
      ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); }))
          << "the session is lost; waiting for " << Pending();
    } else {
      ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
      ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
    }
    // The line above the tree says to log in, where it counted the jobs.
    const auto cleared = [this] {
      return RowTexts().empty() && NamingTheJob(PanelDock(), kJobName, kJobID).empty() &&
             ShownText(qzpalette::kJobsCountWidgetID).find("Log in") == 0;
    };
    const bool gone = RunUntil(cleared, 5000);
    Shot(std::string(road.name) + "-3-ended");
    EXPECT_TRUE(gone) << "still on show: " << ::testing::PrintToString(NamingTheJob(PanelDock(), kJobName, kJobID))
                      << "; rows " << ::testing::PrintToString(RowTexts()) << "; the line reads \""
                      << ShownText(qzpalette::kJobsCountWidgetID) << "\"";
    // Nothing in the pane offers to edit the job that went.
    for (int edit : {qzdetail::kEditMetaDataWidgetID, qzdetail::kEditNameWidgetID})
      EXPECT_EQ(Shown(edit, PanelDock()), nullptr) << std::hex << edit << " still offered";
    refresh = Shown(kRefreshButtonWidgetID, PanelDock());
    ASSERT_TRUE(refresh) << "the Refresh button stays in its place";
    EXPECT_TRUE(RunUntil([refresh] { return !refresh->isEnabled(); }, 5000)) << "Refresh needs a session";
    const QString tip = TipOf(refresh);
    EXPECT_TRUE(tip.contains("log in", Qt::CaseInsensitive)) << "its tooltip says why: \"" << tip.toStdString() << "\"";
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
