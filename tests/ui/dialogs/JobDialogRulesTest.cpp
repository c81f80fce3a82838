// The job dialogs' decisions that need no widget: the assignee a picked row
// stands for, the profile sent, the buttons of the versions list, the name
// a working file is renamed to, and the duplicate dialog's label.
#include <gtest/gtest.h>

#include <string>

#include "QZJobDialogRules.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_dialog_rules_test {

namespace {

// Takes the name first and the ID second, the way the tables below read.
CQZReferenceTO Ref(const char* name, const char* id) {
  CQZReferenceTO ref;
  ref.SetReferenceName(name);
  ref.SetReferenceID(id);
  return ref;
}

// The assignment data parses the server's reply, which needs the host's XML.
class JobDialogRulesAssigneeTest : public qzuitest::UISessionTest {};

// A group and a user are both called anna, so a lookup by name could not tell them apart; the row
// has to decide.
TEST_F(JobDialogRulesAssigneeTest, ThePickedRowGivesTheAssigneeEvenWhenAGroupIsNamedLikeAUser) {
  // The reply lists Desk before anna, while the rows are sorted, so row 3 must give G-anna and not
  // the group that was sent first.
  const CQZAssignmentDataTO data(PMString(
      "<reply><assignment><groupNames><ReferenceTO><name>Desk</name><uniqueIdentifier>G-desk</uniqueIdentifier></ReferenceTO>"
      "<ReferenceTO><name>anna</name><uniqueIdentifier>G-anna</uniqueIdentifier></ReferenceTO></groupNames>"
      "<userNames><ReferenceTO><name>anna</name><uniqueIdentifier>U-anna</uniqueIdentifier></ReferenceTO>"
      "<ReferenceTO><name>ben</name><uniqueIdentifier>U-ben</uniqueIdentifier></ReferenceTO></userNames>"
      "</assignment></reply>"));
  ASSERT_EQ(data.GetGroupsCount(), 2);
  ASSERT_EQ(data.GetUsersCount(), 2);
  // Groups and users are listed by name, ignoring case.
  // Rows: "", unassigned, "-", anna (group), Desk, "-", anna (user), ben.
  const struct {
    // Three fixed rows come first, then the groups, a separator and the users. With two groups,
    // the first user is at row 3 + 2 + 1 = 6. Fixed rows, separators and rows outside the list,
    // here 8 and -1, give an empty ID.
    int32 row;
    const char* id;
  } cases[] = {{0, ""}, {1, ""}, {2, ""}, {3, "G-anna"}, {4, "G-desk"}, {5, ""}, {6, "U-anna"}, {7, "U-ben"},
               {8, ""}, {-1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(QZJobDialogRules::AssigneeIDAt(data, c.row).GetUTF8String(), c.id) << "row " << c.row;
}

TEST(JobDialogRulesTest, AProfileIsSentOnlyWhenOneIsChosenAndItDiffersFromTheJobs) {
  // Two profiles share the name Article, which shows that the search stops at the first match and
  // gives P-1, not P-3.
  const K2Vector<CQZReferenceTO> offered = {Ref("Article", "P-1"), Ref("Image", "P-2"), Ref("Article", "P-3")};
  EXPECT_EQ(QZJobDialogRules::ProfileIDNamed(offered, "Article"), PMString("P-1")) << "the first of the name";
  EXPECT_EQ(QZJobDialogRules::ProfileIDNamed(offered, "article"), PMString()) << "names compare case-sensitively";
  // The key of the "none" entry matches no offered profile and gives an empty ID, which
  // ShouldSendProfile() then treats as nothing chosen.
  EXPECT_EQ(QZJobDialogRules::ProfileIDNamed(offered, "0x1aa100kQZUINoneStringKey"), PMString());
  EXPECT_FALSE(QZJobDialogRules::ShouldSendProfile(PMString(), PMString("P-1"))) << "none chosen";
  EXPECT_FALSE(QZJobDialogRules::ShouldSendProfile(PMString("P-1"), PMString("P-1"))) << "unchanged";
  EXPECT_TRUE(QZJobDialogRules::ShouldSendProfile(PMString("P-2"), PMString("P-1")));
  // A job without a profile counts as different from the chosen one, so the choice is sent.
  EXPECT_TRUE(QZJobDialogRules::ShouldSendProfile(PMString("P-2"), PMString()));
}

TEST(JobDialogRulesTest, RestoreNeedsARowAfterTheCurrentVersionAPermittingPanelAndNoEdit) {
  // Row -1 means no selection and row 0 is the current version, so restoring starts at row 1. The
  // last two rows take the accepted row 1 and change one condition each.
  const struct {
    int32 row;
    bool allowed, editing, ok;
  } cases[] = {{-1, true, false, false}, {0, true, false, false}, {1, true, false, true},
               {2, true, false, true},   {1, false, false, false}, {1, true, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(QZJobDialogRules::CanRestoreRow(c.row, c.allowed, c.editing), c.ok)
        << "row " << c.row << " allowed " << c.allowed << " editing " << c.editing;

  using Facts = QZJobDialogRules::ViewVersionFacts;
  // The facts are positional: assets present, read-only right, story in the layout program,
  // already open. This is the one accepted combination, and each check below changes a single fact
  // of it.
  EXPECT_TRUE(QZJobDialogRules::CanViewVersion(Facts{true, true, false, false}));
  EXPECT_FALSE(QZJobDialogRules::CanViewVersion(Facts{false, true, false, false})) << "no assets";
  EXPECT_FALSE(QZJobDialogRules::CanViewVersion(Facts{true, false, false, false})) << "no read-only right";
  EXPECT_FALSE(QZJobDialogRules::CanViewVersion(Facts{true, true, true, false})) << "a story in the layout program";
  EXPECT_FALSE(QZJobDialogRules::CanViewVersion(Facts{true, true, false, true})) << "already open";
}

// Each greyed button of the versions dialog has its reason, the first
// that holds; a button that may run has none.
TEST(JobDialogRulesTest, AGreyedVersionButtonSaysWhyAndAnEnabledOneDoesNot) {
  using Facts = QZJobDialogRules::ViewVersionFacts;
  // Most of the refused rows have more than one obstacle, which fixes the order of the reasons:
  // missing file, status, story, already open. The second row fails on all four and must name the
  // file.
  const struct {
    Facts facts;
    const char* key;
  } views[] = {{Facts{true, true, false, false}, nullptr},
               {Facts{false, false, true, true}, "0x1aa100kQZUIWhyNotViewNoFileKey"},
               {Facts{true, false, true, true}, "0x1aa100kQZUIWhyNotViewStatusKey"},
               {Facts{true, true, true, false}, "0x1aa100kQZUIWhyNotViewStoryKey"},
               {Facts{true, true, false, true}, "0x1aa100kQZUIWhyNotViewOpenKey"}};
  for (const auto& c : views) {
    // A null key means that the button may run. It is turned into "none" before the comparison,
    // since a std::string must not be built from a null pointer.
    const char* key = QZJobDialogRules::WhyNotViewKey(c.facts);
    EXPECT_EQ(key ? std::string(key) : "none", c.key ? std::string(c.key) : "none");
    // Ties the two functions together: a new condition added to only one of them would leave a
    // greyed button without a reason, or an enabled one with a reason.
    EXPECT_EQ(key == nullptr, QZJobDialogRules::CanViewVersion(c.facts)) << "a reason exactly when View is greyed";
  }
  using Restore = QZJobDialogRules::RestoreFacts;
  // Only the second row sets the seventh fact; the others leave it at its default. With row -1
  // selected in both, that fact changes the reason from "pick a version" to "no versions".
  const struct {
    Restore facts;
    const char* key;
  } restores[] = {{Restore{-1, true, false, false, false, true}, "0x1aa100kQZUIWhyNotVersionPickedKey"},
                  {Restore{-1, false, false, false, false, true, true}, "0x1aa100kQZUIWhyNotNoVersionsKey"},
                  {Restore{0, true, false, false, false, true}, "0x1aa100kQZUIWhyNotRestoreCurrentKey"},
                  {Restore{1, true, false, false, false, true}, nullptr},
                  {Restore{1, true, true, false, false, true}, "0x1aa100kQZUIWhyNotRestoreEditingKey"},
                  {Restore{2, false, false, true, false, false}, "0x1aa100kQZUIWhyNotRestoreHeldByYouKey"},
                  {Restore{2, false, false, false, true, false}, "0x1aa100kQZUIWhyNotRestoreHeldByKey"},
                  {Restore{2, false, false, false, false, false}, "0x1aa100kQZUIWhyNotRestoreStatusKey"},
                  {Restore{2, false, false, false, false, true}, "0x1aa100kQZUIWhyNotRestoreKey"}};
  // In the rows with version 2 the panel forbids restoring, and the remaining facts only choose
  // the wording. Being held comes before the status: both held rows have the sixth fact false,
  // which alone would give the status reason.
  for (const auto& c : restores) {
    const char* key = QZJobDialogRules::WhyNotRestoreKey(c.facts);
    EXPECT_EQ(key ? std::string(key) : "none", c.key ? std::string(c.key) : "none") << "row " << c.facts.selectedRow;
    // CanRestoreRow() is given just three of the facts, so the others must not produce a reason
    // when these three permit the restore.
    EXPECT_EQ(key == nullptr,
              QZJobDialogRules::CanRestoreRow(c.facts.selectedRow, c.facts.panelAllowsRestore, c.facts.jobInEditMode))
        << "a reason exactly when Restore is greyed, row " << c.facts.selectedRow;
  }
}

TEST(JobDialogRulesTest, AVersionsNumberAndNameAreShownApart) {
  // A number is split off only if blanks and further text follow the digits. "12  Two spaces"
  // loses both blanks, while "3" and "3rd draft" stay whole as names with an empty number.
  const struct {
    const char* versionName;
    const char* number;
    const char* name;
  } cases[] = {{"2 Homepage Banner", "2", "Homepage Banner"},
               {"12  Two spaces", "12", "Two spaces"},
               {"2024 Budget", "2024", "Budget"},
               {"Final", "", "Final"},
               {"3", "", "3"},
               {"3rd draft", "", "3rd draft"},
               {"", "", ""}};
  for (const auto& c : cases) {
    const QZJobDialogRules::VersionLabels labels = QZJobDialogRules::SplitVersionName(PMString(c.versionName));
    EXPECT_EQ(labels.number.GetUTF8String(), c.number) << c.versionName;
    EXPECT_EQ(labels.name.GetUTF8String(), c.name) << c.versionName;
  }
}

TEST(JobDialogRulesTest, ARenamedWorkingFileKeepsItsExtensionAndAtMost256Characters) {
  const std::string longBase(296, 'x');  // with ".indd" 300 characters
  const std::string exact(251, 'y');     // with ".indd" 256 characters
  // The current extension is appended unless the typed name already ends in it, compared
  // case-sensitively: "new.ICML" becomes "new.ICML.icml". Blanks around the name go first. A name
  // that is too long loses characters from its base and not from its extension: 256 - 5 for
  // ".indd" leaves 251.
  const struct {
    const char* current;
    std::string typed;
    std::string sent;
  } cases[] = {
      {"story.icml", "new", "new.icml"},
      {"story.icml", "new.icml", "new.icml"},
      {"story.icml", "new.ICML", "new.ICML.icml"},
      {"old.indd", "report", "report.indd"},
      {"old.indd", "report.txt", "report.txt.indd"},
      {"old.indd", "  spaced  ", "spaced.indd"},
      {"old.indd", longBase + ".indd", std::string(251, 'x') + ".indd"},
      {"old.indd", exact + ".indd", exact + ".indd"},
  };
  for (const auto& c : cases) {
    const PMString sent = QZJobDialogRules::RenamedFileName(PMString(c.current), PMString(c.typed.c_str()));
    // Only the first 20 typed characters go into the message, as two of the names are hundreds of
    // characters long.
    EXPECT_EQ(sent.GetUTF8String(), c.sent) << c.current << " <- " << c.typed.substr(0, 20);
    EXPECT_LE(sent.CharCount(), 256);
  }
  // The base name ends at the last dot, so earlier dots stay part of it.
  EXPECT_EQ(QZJobDialogRules::GetBaseName(PMString("report.v2.indd")), PMString("report.v2"));
  EXPECT_EQ(QZJobDialogRules::GetFileExtension(PMString("noext")), PMString());
}

TEST(JobDialogRulesTest, NamesWithCharactersNoFileSystemTakesAreRefused) {
  // One name for each refused character, so a failure shows which one slipped through.
  for (const char* bad : {"a*b", "a|b", "a:b", "a/b", "a<b", "a>b", "a?b", "a\"b", "a\\b"})
    EXPECT_TRUE(QZJobDialogRules::HasInvalidFileNameChars(PMString(bad))) << bad;
  // Blanks, dots, brackets and letters outside ASCII must stay allowed.
  for (const char* good : {"report", "report v2.indd", "Übersicht-1_(final)"})
    EXPECT_FALSE(QZJobDialogRules::HasInvalidFileNameChars(PMString(good))) << good;
  // A lone "[" opens a set that never closes. The matcher must answer false here and not let an
  // exception out, so a caller cannot tell a broken pattern from one that does not match.
  EXPECT_FALSE(QZJobDialogRules::IsRegexPatternMatched("abc", "[")) << "an expression that does not compile";
}

TEST(JobDialogRulesTest, TheDuplicateLabelSaysWhatWillBeCopied) {
  // Must come before the labels are built, because the expected texts come from the registered
  // strings.
  qzuitest::RegisterUIStrings();
  EXPECT_EQ(QZJobDialogRules::DuplicateLabel(1, false, PMString("Cover")).GetUTF8String(),
            "Duplicate the job \"Cover\"?");
  EXPECT_EQ(QZJobDialogRules::DuplicateLabel(3, false, PMString()).GetUTF8String(), "Duplicate the 3 jobs?");
  // For a job with children the key itself comes back, even though the strings are registered, and
  // the name "Cover" does not appear in it. The translatable flag is therefore essential: without
  // it the key would be shown as it stands.
  const PMString children = QZJobDialogRules::DuplicateLabel(1, true, PMString("Cover"));
  EXPECT_EQ(children.GetUTF8String(), "0x1aa100kQZUIDuplicateJobLabelKeyForJobsWithChildren");
  EXPECT_TRUE(children.GetTranslatable()) << "left for the host to translate";
}

}  // namespace

}  // namespace job_dialog_rules_test
