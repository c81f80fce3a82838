// Every dialog the UI plug-in declares with a choice of buttons, read from
// its declarations (not from a list of its own): which answers lose work or
// replace what a person has, and which button Return presses. A stray
// Return must keep the work, so a dialog whose default loses work fails
// here, and so does a dialog not in the table below: whoever adds a question
// says which of its answers lose work.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDialogController.h"
#include "QZJobDetailsConfirmation.h"
#include "QZJobNodeDrop.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIPreviewIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace question_defaults_test {

namespace {

struct Question {
  const char* name;
  // The answers that lose work or replace what a person has (none: every
  // answer keeps the work).
  std::set<WidgetID> losing;
  // A panel whose buttons act inside it (a dialog's page) answers nothing.
  bool answers = true;
};

// The dialog resources of the plug-in with two or more buttons, by ID.
const std::map<int32, Question>& Questions() {
  static const std::map<int32, Question> questions = {
      // --- questions whose answer loses work or replaces content ---
      {kQZUICancelCheckOutPromptRsrcID, {"cancel the check-out: the edits since it go", {kOKButtonWidgetID}}},
      {kQZUIRevertJobPromptRsrcID, {"revert a job document: its unsaved edits go", {kOKButtonWidgetID}}},
      {kQZUICloseModifiedJobPromptRsrcID,
       {"close an edited job document: Don't Save drops the edits", {kQZUICloseWithoutSavingButtonWidgetID}}},
      {kQZUIDeletePageItemsPromptRsrcID,
       {"delete frames of checked-out stories: cancelling their check-out drops the edits",
        {kQZUIDeleteCancelCheckoutButtonWidgetID}}},
      {kQZUIConfirmationDialogRsrcID,
       {"confirm a loss: an edit, a note or remark, a frame's content, a document given back", {kOKButtonWidgetID}}},
      {kQZUIDeleteJobDialogRsrcID, {"delete jobs and their files on this computer", {kOKButtonWidgetID}}},
      {kQZUIRefreshWarningDialogRsrcID, {"refresh while job details are edited", {kOKButtonWidgetID}}},
      {kQZUISaveNoteWarningDialogRsrcID, {"leave a note not added", {kOKButtonWidgetID}}},
      {kQZUIRelinkFailureDialogRsrcID, {"cut unmatched links loose from their jobs", {kOKButtonWidgetID}}},
      {kQZUIVerifyCheckoutStateDialogRsrcID,
       {"a layout whose job changed: close it, or open the server's in its place",
        {kQZUIVerifyCheckoutStateCloseWidgetID, kQZUIVerifyCheckoutStateButton2WidgetID}}},
      {kQZUIVerifyCheckoutStateInCopyDialogRsrcID,
       {"a story whose job changed: close it, or open the server's in its place",
        {kQZUIVerifyCheckoutStateCloseWidgetID, kQZUIVerifyCheckoutStateButton2WidgetID}}},
      {kQZUIDocTenantMismatchDialogRsrcID, {"a layout of another tenant: just close it", {kCancelButtonWidgetID}}},
      {kQZUISaveLayoutVersionDialogRsrcID, {"version the layout first, or not", {}}},
      {kQZUIUpdatePlacementsDialogRsrcID, {"update the placements first, or not", {}}},
      // --- questions whose every answer keeps the work ---
      {kQZUIQuestionDialogRsrcID, {"a question no answer of which loses work", {}}},
      {kQZUIDocumentCloseConfirmDialogRsrcID, {"close a layout: check its stories in or keep them", {}}},
      {kQZUILogInForCheckoutPromptRsrcID, {"log in for a story's check-out", {}}},
      {kQZUIUpdatePlacedJobsLongDialogRsrcID, {"update placed jobs (a long list)", {}}},
      {kQZUIDownloadPlacedAssetsDialogRsrcID, {"download placed jobs", {}}},
      {kQZUIUpgradeRequiredDialogRsrcID, {"an update of the plug-in is needed", {}}},
      {kQZUIUpgradeRecommendedDialogRsrcID, {"an update of the plug-in is recommended", {}}},
      {kQZUIServerAPIOlderDialogRsrcID, {"the server is older than the plug-in needs", {}}},
      {kQZUIServerAPINewerDialogRsrcID, {"the server is newer than the plug-in knows", {}}},
      {kQZUIOutputPlacementWarningDialogRsrcID, {"a warning with don't-show-again", {}}},
      {kQZUIAlertWithDoNotShowAgainDialogRsrcID, {"a warning with don't-show-again", {}}},
      {kQZUISaveOnExitDialogRsrcID, {"check in, save a version or keep checked out", {}}},
      {kQZUIDuplicateJobWithChildrenDialogRsrcID, {"duplicate a job with or without its children", {}}},
      {kQZUILogInPromptDialogRsrcID, {"log in first", {}}},
      {kQZUIJobDlgLinksWarningRsrcID, {"check in without making jobs of the links", {}}},
      // A file or jobs dropped on a job row: what becomes of them.
      {QZJobNodeDrop::kMoveOrDuplicateDialog, {"move or duplicate the jobs dropped", {}}},
      {QZJobNodeDrop::kDuplicateOnlyDialog, {"duplicate the jobs dropped", {}}},
      {QZJobNodeDrop::kMoveOnlyDialog, {"move the jobs dropped", {}}},
      {QZJobNodeDrop::kChildrenDialog, {"duplicate with or without the children", {}}},
      {63560, {"a file dropped on a job without one: its working file", {}}},
      {63590, {"a file dropped on a job without one: its working file or a child job", {}}},
      {63570, {"a file dropped on a job: it replaces the working file", {QZJobNodeDrop::kReplaceWorkingFileButton}}},
      {63600,
       {"a file dropped on a job: it replaces the working file, or makes a child job",
        {QZJobNodeDrop::kReplaceWorkingFileButton}}},
      {63610, {"a file dropped on a job: a child job", {}}},
      // --- forms: OK applies what the person filled in, Cancel leaves it ---
      {kQZUILoginDialogRsrcID, {"log in", {}}},
      {kQZUIChangePasswordDialogRsrcID, {"change the password", {}}},
      {kQZUISendLogDialogRsrcID, {"send the log", {}}},
      {kQZUISwitchTenantDialogRsrcID, {"switch tenant", {}}},
      {kQZUIRenewLoginDialogRsrcID, {"log in again", {}}},
      {kQZUIAssignJobDialogRsrcID, {"assign jobs", {}}},
      {kQZUIDuplicateJobDialogRsrcID, {"duplicate a job", {}}},
      {kQZUISetProfileDialogRsrcID, {"the profile of a new child job", {}}},
      {kQZUISetProfileForJobDialogRsrcID, {"the profile of a job", {}}},
      // The server keeps every version: a restore makes a new one.
      {kQZUIManageVersionsDialogRsrcID, {"view or restore a version", {}}},
      {kQZUIJobDetailsDialogRsrcID, {"a job's details", {}}},
      {kQZUISelectLayoutDialogRsrcID, {"the layout to open a story in", {}}},
      {kQZUISelectVornithLayoutDialogRsrcID, {"the layout to open a story in (text editor)", {}}},
      {kQZUIRenameWorkingFileDialogRsrcID, {"rename the working file", {}}},
      {kQZUIPreviewDialogRsrcID, {"a job's preview, page by page", {}}},
      // --- panels whose buttons act inside them ---
      {kQZUIPrefPanelRsrcID, {"the preferences page", {}, false}},
      {kQZUIJobDlgMetaDataPanelRsrcID, {"the job details' fields page", {}, false}},
  };
  return questions;
}

void CollectButtons(const WidgetSpec& spec, std::vector<WidgetID>& buttons, std::string& words) {
  if (spec.kind == WidgetKind::kButton) {
    buttons.push_back(spec.widgetID);
    words += " [" + spec.text.GetUTF8String() + "]";
  }
  for (const WidgetSpec& child : spec.children) CollectButtons(child, buttons, words);
}

bool IsDialogBoss(ClassID boss) {
  for (const ComponentRegistry::ListedBoss& listed : ComponentRegistry::ListBosses()) {
    if (listed.classID != boss) continue;
    for (const BossInterfaceEntry& entry : listed.interfaces)
      if (entry.iid == IID_IDIALOGCONTROLLER) return true;
  }
  return false;
}

struct Declared {
  int32 rsrcID;
  std::vector<WidgetID> buttons;
  WidgetID defaultButton;
  std::string words;  // its title and its buttons' words, for a failure
};

// The plug-in's dialogs, as declared, with their buttons.
std::vector<Declared> DeclaredDialogs() {
  std::vector<Declared> dialogs;
  for (const auto& [plugIn, rsrcID] : HostWidgets::ListViewResources()) {
    if (plugIn != kQZUIPluginID) continue;
    const ViewResource* resource = HostWidgets::FindViewResource(plugIn, rsrcID);
    if (!resource || !IsDialogBoss(resource->root.boss)) continue;
    Declared dialog{rsrcID, {}, resource->defaultButton, resource->title.GetUTF8String()};
    CollectButtons(resource->root, dialog.buttons, dialog.words);
    dialogs.push_back(dialog);
  }
  return dialogs;
}

// The declarations as the plug-in made them, taken before any case runs
// (cases may declare dialogs of their own).
std::vector<Declared>& DeclaredAtStart() {
  static std::vector<Declared> dialogs;
  return dialogs;
}
class DeclaredAtStartEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { DeclaredAtStart() = DeclaredDialogs(); }
};
::testing::Environment* const gDeclaredAtStart = ::testing::AddGlobalTestEnvironment(new DeclaredAtStartEnvironment);

TEST(QuestionDefaultsTest, ReturnInEveryDeclaredQuestionKeepsTheWork) {
  const std::vector<Declared>& dialogs = DeclaredAtStart();
  ASSERT_FALSE(dialogs.empty()) << "the plug-in's dialogs are declared";
  std::set<int32> seen;
  for (const Declared& dialog : dialogs) {
    SCOPED_TRACE("dialog " + std::to_string(dialog.rsrcID) + " " + dialog.words);
    // A dialog of one button asks nothing: Return only acknowledges.
    if (dialog.buttons.size() < 2) continue;
    seen.insert(dialog.rsrcID);
    const auto known = Questions().find(dialog.rsrcID);
    if (known == Questions().end()) {
      ADD_FAILURE() << "a question not in the table: say which of its answers lose work";
      continue;
    }
    if (!known->second.answers) continue;
    EXPECT_NE(std::find(dialog.buttons.begin(), dialog.buttons.end(), dialog.defaultButton), dialog.buttons.end())
        << "Return presses a button the dialog shows";
    EXPECT_EQ(known->second.losing.count(dialog.defaultButton), 0u)
        << "\"" << known->second.name << "\": Return takes an answer that loses work";
    for (WidgetID losing : known->second.losing)
      EXPECT_NE(std::find(dialog.buttons.begin(), dialog.buttons.end(), losing), dialog.buttons.end())
          << "\"" << known->second.name << "\": the table names a button the dialog lacks";
  }
  for (const auto& [rsrcID, question] : Questions())
    EXPECT_EQ(seen.count(rsrcID), 1u) << "\"" << question.name << "\" (" << rsrcID << ") is declared with its buttons";
}

}  // namespace

}  // namespace question_defaults_test
