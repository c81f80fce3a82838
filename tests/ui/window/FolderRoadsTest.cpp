// Jobs under a folder in the host's real window: a new job made under the
// selected folder is a draft there, and one a script creates under a folder
// shows inside the folder's row. Each road reads what the server holds
// afterwards and what the window shows.
#include <optional>

#include "HostScripts.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class FolderRoadsTest : public RealWindowRoadTest {
 protected:
  static constexpr const char* kNewName = "Tide Tables";
  // A saved filter every user shares: the menus mark it so.
  static QString Drafts() { return QString::fromUtf8("\u2022 Drafts"); }

  // The top-level rows' texts, in the tree's order.
  std::vector<std::string> TopRows() const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (int n = 0; n < tree->model()->rowCount(); ++n)
      rows.push_back(tree->model()->index(n, 0).data().toString().toStdString());
    return rows;
  }
  // The rows shown inside the row that starts with `name` (its open
  // children, as the tree draws them).
  std::vector<std::string> ChildRows(const QString& name) const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.parent().isValid() && index.parent().data().toString().startsWith(name))
        rows.push_back(index.data().toString().toStdString());
    return rows;
  }
  // The live job of that name the server holds, if any.
  std::optional<qzserver::StoredJob> StoredNamed(const std::string& name) const {
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == name && !job.deleted) return job;
    return std::nullopt;
  }
  // The IDs of the live jobs the server keeps under `parentID`.
  std::vector<std::string> ChildrenOf(const std::string& parentID) const {
    std::vector<std::string> ids;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID == parentID && !job.deleted) ids.push_back(job.id);
    return ids;
  }
};

// In the Drafts filter the folder is selected and the panel's New Job...
// button clicked: the dialog names the folder, the job is named, given a
// profile and created. The server keeps it under the folder, in the world's
// Draft status (S1), assigned to whom the dialog showed; the folder's row,
// opened with its expander, shows it inside.
TEST_F(FolderRoadsTest, ANewJobUnderTheSelectedFolderIsADraftThereAndShowsInsideItsRow) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ChooseFilter(Drafts()));
  ASSERT_TRUE(RunUntil([this] {
    return PanelDock()->windowTitle().contains("Drafts") && RowStarting(kFolderName).isValid() && Pending().empty();
  })) << PanelDock()->windowTitle().toStdString() << ::testing::PrintToString(TopRows());
  ASSERT_TRUE(ClickRow(RowStarting(kFolderName)));
  ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kFolderName) != std::string::npos; }, 5000))
      << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
  Shot("1-folder-selected");

  auto shownAssignee = std::make_shared<std::string>();
  auto title = std::make_shared<std::string>();
  Chain({{"the new job's dialog", [] { return FrontDialogWith(kQZUIJobDlgJobNameWidgetID) != nullptr; },
          [this, shownAssignee, title] {
            QDialog* dialog = FrontDialogWith(kQZUIJobDlgJobNameWidgetID);
            *title = dialog->windowTitle().toStdString();
            TypeInto(kQZUIJobDlgJobNameWidgetID, kNewName);
            auto* profile = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgProfileWidgetID, dialog));
            ASSERT_TRUE(profile) << "the dialog offers profiles";
            ASSERT_TRUE(ChooseInList(profile, "Article"));
            auto* assignee = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgAssigneeWidgetID, dialog));
            ASSERT_TRUE(assignee) << "the dialog shows the assignee";
            *shownAssignee = assignee->currentText().toStdString();
            Shot("2-new-job");
            PressOK();
          }}});
  ASSERT_TRUE(Click(Shown(kQZUINewJobWidgetID, PanelDock()))) << "the panel's New Job... button";
  ASSERT_TRUE(RunUntil([this] { return StoredNamed(kNewName) && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_NE(title->find(kFolderName), std::string::npos) << "the dialog names the parent: " << *title;
  const qzserver::StoredJob created = *StoredNamed(kNewName);
  EXPECT_EQ(created.parentID, kFolderID);
  EXPECT_EQ(created.statusID, "S1") << created.statusName;
  EXPECT_EQ(created.statusName, "Draft");
  EXPECT_FALSE(shownAssignee->empty()) << "the dialog showed an assignee";
  EXPECT_EQ(created.assigneeName, *shownAssignee);
  EXPECT_NE(created.assigneeID, "") << "the server knows the assignee by ID";
  const std::vector<std::string> children = ChildrenOf(kFolderID);
  EXPECT_NE(std::find(children.begin(), children.end(), created.id), children.end())
      << ::testing::PrintToString(children);
  EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";

  // The folder's row opened: the new job shows inside it, beside its
  // siblings.
  if (!Tree()->isExpanded(RowStarting(kFolderName))) {
    ASSERT_TRUE(ClickExpander(kFolderName));
  }
  const bool shown = RunUntil([this] {
    const std::vector<std::string> rows = ChildRows(kFolderName);
    return std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(kNewName, 0) == 0; });
  });
  Shot("3-folder-open");
  EXPECT_TRUE(shown) << "the folder's row shows " << ::testing::PrintToString(ChildRows(kFolderName)) << "; all rows "
                     << ::testing::PrintToString(RowTexts());
  EXPECT_TRUE(RunUntil([this] { return ChildRows(kFolderName).size() == 5; }, 5000))
      << "the folder's four jobs and the new one: " << ::testing::PrintToString(ChildRows(kFolderName));
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A script run while the window is up creates a job under the folder by its
// path, with a working file or without: the server keeps it under the
// folder, and the folder's row shows it inside beside the others (opened
// beforehand, without a hand on the panel; closed, once its expander is
// clicked).
TEST_F(FolderRoadsTest, AJobAScriptCreatesUnderAFolderShowsInsideTheFoldersRow) {
  struct Case {
    const char* name;
    const char* job;
    bool openBefore;
    bool withFile;
  };
  const Case cases[] = {
      {"the folder open", "Tide Tables", true, false},
      {"the folder closed", "Ferry Notes", false, false},
      {"the folder open, with a file", "Pier Notes", true, true},
      {"the folder closed, with a file", "Gull Notes", false, true},
      {"the folder open, without a file again", "Buoy Notes", true, false},
  };
  const std::filesystem::path file = documents_.path() / "notes.txt";
  qztest::WriteFile(file, "Notes for the desk.\n");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openBefore != Tree()->isExpanded(RowStarting(kFolderName))) {
      ASSERT_TRUE(ClickExpander(kFolderName));
      ASSERT_TRUE(RunUntil([this, c] { return Tree()->isExpanded(RowStarting(kFolderName)) == c.openBefore && Pending().empty(); }));
    }
    const std::vector<std::string> before = ChildRows(kFolderName);
    const std::filesystem::path script = documents_.path() / "create.js";
    qztest::WriteFile(script, std::string("var job = app.CreateJob('/") + kFolderName + "', encodeURIComponent('" + c.job +
                                  "')" + (c.withFile ? ", 'Article', '" + file.string() + "'" : std::string()) +
                                  ");\nprint(job.GetParentJob().jobName);\n");
    std::vector<std::string> printed;
    const HostScripts::Result result =
        HostScripts::RunScriptFile(script.string(), [&printed](const std::string& line) { printed.push_back(line); });
    ASSERT_EQ(result.error, kSuccess) << result.value.GetUTF8String() << " at " << result.line;
    EXPECT_EQ(printed, std::vector<std::string>{kFolderName});
    std::optional<qzserver::StoredJob> created;
    ASSERT_TRUE(RunUntil([this, c, &created] {
      for (const qzserver::StoredJob& job : server_->Jobs().All())
        if (job.name == c.job && !job.deleted) created = job;
      return created.has_value() && Pending().empty();
    })) << "the server keeps the job";
    EXPECT_EQ(created->parentID, kFolderID);
    if (!c.openBefore) {
      ASSERT_TRUE(ClickExpander(kFolderName));
    }
    const auto inside = [this, c] {
      const std::vector<std::string> rows = ChildRows(kFolderName);
      return std::any_of(rows.begin(), rows.end(), [c](const std::string& row) { return row.rfind(std::string(c.job) + "  ", 0) == 0; });
    };
    const bool shown = RunUntil(inside, 5000);
    Shot(std::string("created-") + c.name);
    EXPECT_TRUE(shown) << "the folder's row shows " << ::testing::PrintToString(ChildRows(kFolderName)) << "; before "
                       << ::testing::PrintToString(before) << "; all rows " << ::testing::PrintToString(RowTexts());
    // Each of the folder's jobs once, the new one among them.
    size_t kept = 0;
    for (const qzserver::StoredJob& job : server_->Jobs().All()) kept += job.parentID == kFolderID && !job.deleted ? 1 : 0;
    EXPECT_EQ(ChildRows(kFolderName).size(), kept) << ::testing::PrintToString(ChildRows(kFolderName));
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
