// Placed jobs changed on the server while their layout is open in the real
// window: a person asks for their updates from the plug-in's menu, reads the
// question while scrolling through the names of a list too long for one
// message, and answers it with the keyboard; the layout's links then feed
// on the files of the new versions.
#include <QTextCursor>
#include <QTextDocument>
#include <map>

#include "ILink.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class PlacedUpdatesRoadsTest : public RealWindowRoadTest {
 protected:
  // More placed jobs than the plain question lists: the long list's dialog
  // scrolls their names.
  static constexpr int kPlaced = 30;
  static std::string PlacedID(int i) { return std::to_string(7501 + i); }
  static std::string PlacedName(int i) { return "Harbour Brief " + std::to_string(101 + i); }
  static std::string PlacedFile(int i) { return "brief " + std::to_string(101 + i) + ".txt"; }

  // The road's layout with a frame for each placed job, each fed by a link
  // that names its job, and the server's record of those placements.
  void PutTheLayoutPlacingThem() {
    std::string items, links;
    for (int i = 0; i < kPlaced; ++i) {
      const std::string frame = std::to_string(10 + i), link = std::to_string(10 + kPlaced + i);
      const int top = 20 + (i % 10) * 75, left = 20 + (i / 10) * 200;
      items += "  <item uid=\"" + frame + "\" page=\"3\" layer=\"Layer 1\" left=\"" + std::to_string(left) +
               "\" top=\"" + std::to_string(top) + "\" right=\"" + std::to_string(left + 180) + "\" bottom=\"" +
               std::to_string(top + 60) + "\" content=\"0\" grey=\"200\"><labels/></item>\n";
      links += "<link uid=\"" + link + "\" class=\"file\" uri=\"" + PlacedFile(i) + "\" object=\"" + frame +
               "\" state=\"0\" modtime=\"1\"><labels><label key=\"com.corvash.quzara.jobid\" value=\"" + PlacedID(i) +
               "\"/><label key=\"com.corvash.quzara.linktoid\" value=\"lt-" + PlacedID(i) + "\"/></labels></link>";
    }
    std::string layout = kLayout;
    layout.replace(layout.find(" </items>"), 0, items);
    layout.replace(layout.find(" <links/>"), std::string(" <links/>").size(), " <links>" + links + "</links>");
    layout.replace(layout.find("nextuid=\"7\""), 11, "nextuid=\"" + std::to_string(10 + 2 * kPlaced) + "\"");
    for (int i = 0; i < kPlaced; ++i)
      PutUsersDraft(PlacedID(i).c_str(), PlacedName(i).c_str(), "P-ART", "Article", PlacedFile(i).c_str(),
                    "first edition " + std::to_string(i) + "\n");
    PutUsersDraft(kJobID, kJobName, "P-LAY", "Layout", kFileName, layout);
    server_->Jobs().UpdateLayout(kJobID, [](qzserver::StoredJob& job) {
      for (int i = 0; i < kPlaced; ++i) {
        qzserver::StoredLink link;
        link.linkToID = "lt-" + PlacedID(i);
        link.serverLinkID = "sl-" + PlacedID(i);
        link.jobID = PlacedID(i);
        link.jobName = PlacedName(i);
        link.targetFileID = qzserver::JobStore::FileIDFor(PlacedID(i), 1);
        job.links.push_back(link);
      }
    });
  }
  // Another person's check-in of each placed job: a second version with a
  // file of its own.
  void TheyAreCheckedInElsewhere() {
    for (int i = 0; i < kPlaced; ++i)
      server_->Jobs().AddRevision(PlacedID(i), PlacedFile(i), "second edition " + std::to_string(i) + "\n",
                                  qzserver::JobStore::NowMs(), "from the desk", "3");
  }
  // What each link of the front layout's feeds on: the file's bytes, by the
  // link's job.
  static std::map<std::string, std::string> LinkedFiles() {
    std::map<std::string, std::string> files;
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const UIDRef doc = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
    IDataBase* db = doc.GetDataBase();
    if (!db) return files;
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    if (!manager) return files;
    for (int i = 0; i < kPlaced; ++i) {
      const UIDList links = manager->GetLinksOfObject(UID(10 + i));
      InterfacePtr<ILink> link = links.Length() > 0 ? InstantiateInterface<ILink>(links.GetRef(0)) : InterfacePtr<ILink>();
      const std::string path = link ? link->GetResourcePath().GetUTF8String() : std::string();
      files[PlacedID(i)] = path.empty() || !std::filesystem::exists(path) ? "(" + path + ")" : qztest::ReadFile(path);
    }
    return files;
  }
};

// The layout, checked out, places thirty jobs that another person then
// checks in anew. Quzara > Check Placed Jobs for Updates asks, in the long
// list's dialog, whether to update the placements: the question stands
// above the box of the jobs' names, and while the wheel and the keyboard
// scroll the names to their end the question stays where it stood, in
// view, outside the box. Return answers yes: the new versions come, the
// dialog that lists them is closed with Return too, and every link of the
// layout feeds on its job's new file.
TEST_F(PlacedUpdatesRoadsTest, TheQuestionStaysInViewWhileItsLongListScrolls) {
  constexpr const char* kQuestion = "Update the placements now?";
  ASSERT_NO_FATAL_FAILURE(PutTheLayoutPlacingThem());
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kJobName).isValid(); })) << ::testing::PrintToString(RowTexts());
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(RunUntil([] { return LinkedFiles().size() == size_t(kPlaced); }, 5000));
  ASSERT_NO_FATAL_FAILURE(TheyAreCheckedInElsewhere());

  // Where the question and the box stand in the dialog, on the screen, as
  // the list is scrolled; the box's scroll at each look.
  struct Look {
    QRect question, box, dialog;
    bool inView = false;
    int scrolled = -1;
  };
  std::vector<Look> looks;
  int scrollEnd = -1;
  std::string firstShown, questionText = "(no label holds the question)";
  bool questionInBox = true;
  const auto question = [kQuestion](QDialog* dialog) -> QLabel* {
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible() && label->text().contains(kQuestion)) return label;
    return nullptr;
  };
  const auto box = [](QDialog* dialog) {
    return qobject_cast<QPlainTextEdit*>(Shown(kQZUIMessageTextWidgetID, dialog));
  };
  const auto onScreen = [](QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
  const auto look = [&](QDialog* dialog) {
    Look seen;
    seen.dialog = onScreen(dialog);
    if (QPlainTextEdit* names = box(dialog)) {
      // What the box shows of itself: its viewport, inside the frame.
      seen.box = onScreen(names->viewport());
      seen.scrolled = names->verticalScrollBar()->value();
      scrollEnd = names->verticalScrollBar()->maximum();
      if (firstShown.empty()) firstShown = names->toPlainText().section('\n', 0, 0).toStdString();
    }
    if (QLabel* label = question(dialog)) {
      seen.question = onScreen(label);
      seen.inView = label->isVisible() && seen.dialog.contains(seen.question);
      questionText = label->text().toStdString();
      questionInBox = box(dialog) && box(dialog)->isAncestorOf(label);
    } else if (QPlainTextEdit* names = box(dialog); names && names->toPlainText().contains(kQuestion)) {
      // Where the box draws the question's first letters: in view only
      // while its viewport shows them.
      QTextCursor at(names->document());
      at.setPosition(names->document()->find(kQuestion).selectionStart());
      const QRect drawn = names->cursorRect(at);
      seen.question = QRect(names->viewport()->mapToGlobal(drawn.topLeft()), drawn.size());
      seen.inView = names->viewport()->rect().contains(drawn);
      questionText = names->toPlainText().toStdString();
    }
    looks.push_back(seen);
  };
  const auto theQuestion = [] {
    const std::vector<QDialog*> dialogs = Dialogs();
    return !dialogs.empty() && dialogs.front()->isActiveWindow() &&
                   dialogs.front()->windowTitle() == "Placed jobs changed"
               ? dialogs.front()
               : nullptr;
  };
  Chain({{"the question with the long list", [&] { return theQuestion() && Shown(kQZUIMessageTextWidgetID, theQuestion()); },
          [&] {
            const QPointer<QDialog> dialog = theQuestion();
            look(dialog);
            Shot("1-asked");
            // The wheel over the names, three notches, then the keyboard in
            // the box to the end of the list.
            ASSERT_TRUE(Wheel(box(dialog)->viewport(), 3));
            ASSERT_TRUE(dialog);
            look(dialog);
            Shot("2-wheeled");
            ASSERT_TRUE(Click(box(dialog)->viewport()));
            ASSERT_TRUE(RunUntil([&] { return !dialog || box(dialog)->hasFocus(); }, kKeyboardMs));
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(Key(Qt::Key_End));
            ASSERT_TRUE(RunUntil([&] { return !dialog || box(dialog)->verticalScrollBar()->value() == scrollEnd; }, 3000));
            ASSERT_TRUE(dialog);
            look(dialog);
            Shot("3-at-the-end");
            // The answer: Tab leaves the box for the buttons, Return presses
            // the focused one, as a person would without the mouse.
            ASSERT_TRUE(Key(Qt::Key_Tab));
            ASSERT_TRUE(RunUntil([&] { return !dialog || !box(dialog)->hasFocus(); }, 3000));
            ASSERT_TRUE(Key(Qt::Key_Return));
          }},
         {"the list of what was updated",
          [] {
            const std::vector<QDialog*> dialogs = Dialogs();
            return !dialogs.empty() && dialogs.front()->isActiveWindow() &&
                   dialogs.front()->windowTitle() != "Placed jobs changed";
          },
          [this] {
            Shot("4-updated");
            ASSERT_TRUE(Key(Qt::Key_Return));
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check Placed Jobs for Updates"));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }, kServerWorkMs))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());

  ASSERT_EQ(looks.size(), 3u) << "the dialog was looked at while scrolled";
  EXPECT_NE(questionText.find(kQuestion), std::string::npos) << questionText;
  EXPECT_FALSE(questionInBox) << "the question scrolls with the names";
  EXPECT_EQ(firstShown, PlacedName(0)) << "the box holds the names alone";
  EXPECT_GT(scrollEnd, 0) << "the names are more than the box shows";
  EXPECT_GT(looks[1].scrolled, looks[0].scrolled) << "the wheel scrolls the names";
  EXPECT_EQ(looks[2].scrolled, scrollEnd) << "the keyboard takes them to their end";
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE("look " + std::to_string(i));
    const Look& seen = looks[i];
    EXPECT_TRUE(seen.inView) << "the question is in view, at " << ::testing::PrintToString(seen.question)
                             << " in the dialog at " << ::testing::PrintToString(seen.dialog) << ", the names scrolled "
                             << seen.scrolled << " of " << scrollEnd;
    EXPECT_LE(seen.question.bottom(), seen.box.top()) << "the question stands above the names";
    EXPECT_EQ(seen.question, looks[0].question) << "the question stays where it stood";
  }
  std::map<std::string, std::string> expected;
  for (int i = 0; i < kPlaced; ++i) expected[PlacedID(i)] = "second edition " + std::to_string(i) + "\n";
  EXPECT_TRUE(RunUntil([&] { return LinkedFiles() == expected; }, kServerWorkMs))
      << "every link feeds on its job's new file: " << ::testing::PrintToString(LinkedFiles());
  Shot("5-done");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
