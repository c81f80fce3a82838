// The question before placed jobs are updated, as a person reads it on the Qt
// back end, offscreen: with a list too long for one message, the question
// stands above the box that scrolls the jobs' names, outside it, and the box
// holds the names alone, so that scrolling the list never takes the question
// away.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "HostUIUser.h"
#include "QZUIID.h"
#include "UITestSupport.h"

namespace placed_updates_qt_test {

namespace {

constexpr const char* kQuestion = "Update the placements now?";

class PlacedUpdatesQtTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    HostUIUser::Reset();
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    ASSERT_TRUE(controller_);
  }
  void TearDown() override { HostUIUser::Reset(); }

  // `count` records of placed jobs with newer versions on the server.
  K2Vector<CQZJobTO> Newer(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += qztest::JobXml(std::to_string(601 + i).c_str(), "", "S1", "pic.jpg");
    return utils_->BuildJobTOArray(
        PMString("<ServerResponse><success>true</success><resultList>" + list + "</resultList></ServerResponse>"));
  }

  InterfacePtr<IQZJobsController> controller_;
};

QDialog* ShownDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

TEST_F(PlacedUpdatesQtTest, TheQuestionStandsAboveTheScrolledListOfALongUpdate) {
  std::string question = "(no label holds the question)", list = "(no scrolling list)";
  QRect questionAt, listAt;
  bool questionInList = true;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUIUpdatePlacedJobsLongDialogRsrcID;
  turn.actions = [&] {
    QDialog* dialog = ShownDialog();
    ASSERT_TRUE(dialog) << "the question shows";
    auto* box = dialog->findChild<QPlainTextEdit*>(QString::number(kQZUIMessageTextWidgetID, 16));
    ASSERT_TRUE(box && box->isVisibleTo(dialog)) << "the list is in a box of its own";
    list = box->toPlainText().toStdString();
    listAt = QRect(box->mapTo(dialog, QPoint(0, 0)), box->size());
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisibleTo(dialog) && label->text().contains(kQuestion)) {
        question = label->text().toStdString();
        questionAt = QRect(label->mapTo(dialog, QPoint(0, 0)), label->size());
        questionInList = box->isAncestorOf(label);
      }
  };
  turn.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(turn);
  EXPECT_FALSE(CJobsUIUtils::HandleModifiedJobs(PMString("L1"), Newer(21), controller_, kTrue));
  EXPECT_NE(question.find(kQuestion), std::string::npos) << question;
  EXPECT_FALSE(questionInList) << "the question scrolls with the list";
  EXPECT_LE(questionAt.bottom(), listAt.top()) << "the question stands above the list";
  EXPECT_FALSE(questionAt.intersects(listAt));
  EXPECT_EQ(list.find(kQuestion), std::string::npos) << "the box holds the names alone: " << list;
  EXPECT_EQ(list.rfind("Job 601", 0), 0u) << list;
}

}  // namespace

}  // namespace placed_updates_qt_test
