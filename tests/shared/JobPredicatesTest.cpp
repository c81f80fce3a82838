// The job record's permission and state predicates, one table per family,
// against a logged-in session with real status rights and profiles.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "IQZUtils.h"
#include "JobTestSupport.h"
#include "QZServices.h"
#include "SessionUserSupport.h"

namespace qztest {
namespace {

// Builds one entry for the configuration's profile list. Callers give the numeric types directly,
// and containerOnly defaults to false, so "folder" in the fixture is the one entry that sets it.
CQZDNATO Profile(const char* id, int32 primary, int32 sub, bool containerOnly = false) {
  CQZDNATO p;
  p.SetDNA_ID(id);
  p.SetPrimaryType(primary);
  p.SetSubType(sub);
  p.SetContainerOnly(containerOnly ? kTrue : kFalse);
  return p;
}

// A check-out holder is an ID plus a name, and the two are set independently. Two empty strings
// stand for nobody, while an empty ID with a name is still a holder, as the expected state 1 for
// "someone" shows.
CQZCheckOutBy Holder(const char* id, const char* name) {
  CQZCheckOutBy holder;
  holder.SetCheckOutByID(id);
  holder.SetCheckOutByName(name);
  return holder;
}

// Carries the ID only. The rights belong to the session's status list, so a test can name a status
// that the session does not know, such as "GONE", without further setup.
CQZWorkflowStatusRef Status(const char* id) {
  CQZWorkflowStatusRef status;
  status.SetID(id);
  return status;
}

// User U-1 ("me"); status OPEN grants every right, LOCKED none.
class JobPredicatesTest : public SessionTest {
 protected:
  // Logs in before it asks the session workspace for the configuration, then gives that
  // configuration four profiles. SetDNAList replaces the list rather than adding to it, so a test
  // that sets its own list no longer has these four.
  void SetUp() override {
    LogIn("");
    InterfacePtr<IQZConfigurationData> configuration = SessionWorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("vdoc", 2, -1), Profile("vvideo", 2, 2),
                                                 Profile("article", 3, -1), Profile("folder", 0, -1, true)});
  }
  // The application name is set through a static call and belongs to no single test. Several tests
  // switch to "incopy", so the name is put back here, even after a failed expectation. The
  // application version is not covered: a test that changes it must restore it itself.
  void TearDown() override { HostSession::SetApplicationName("indesign"); }

  // The roles string is role markup and may be empty. Rights are attached to a status at log-in
  // rather than to a job, so a job gains or loses them through its status ID alone.
  static void LogIn(const std::string& roles) {
    LogInAs("U-1", "me", roles,
            StatusRights("OPEN", {"canCheckOut", "canAccessReadOnly", "canChangeAssignment", "canChangeProfile",
                                  "canMarkForDeletion", "canMove", "canRestoreVersion"}) +
                StatusRights("LOCKED", {}));
  }

  // The holder ID doubles as the holder name, and an empty one gives a job that nobody holds. File
  // name and status stay unset, which matters: a job without a file counts as a promise in the
  // placement and icon tests, and a job without a status is not restricted. The fixed ID "J1" is
  // what the check-in list test refers to.
  static CQZJobTO JobHeldBy(const char* holderID, const char* profile = "") {
    CQZJobTO job;
    job.SetJobID("J1");
    job.SetCheckOutBy(Holder(holderID, holderID));
    job.GetDnaRefTo()->SetDnaRefID(profile);
    return job;
  }
};

// The rows follow the order in which the conditions win. Each of the first three still has the
// weaker conditions set, so its code proves precedence: the deleted, locked job of another user
// gives 4 while being checked in, 5 while queued for check-out, and 3 once neither list holds it.
// Without the deletion the lock decides and gives 0, although the holder is U-2.
TEST_F(JobPredicatesTest, CheckoutStateCodes) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  utils->AddJobToCheckinProcess("CHECKIN");
  // The same ID goes into both lists, so that the first row shows check-in winning over check-out.
  utils->AddJobToCheckoutProcess("CHECKIN");
  utils->AddJobToCheckoutProcess("QUEUED");
  const struct {
    const char* id;
    bool deleted, locked;
    const char* holderID;
    const char* holderName;
    const char* status;
    // A nonzero value brings the status rights and the story context into the answer. A free job
    // in status LOCKED gives 2 with 0 but 6 with 1, and a story held by the user gives 0 with 0
    // but 1 with 1.
    int16 contextTest;
    const char* file;
    const char* context;
    int32 code;
  } cases[] = {
      {"CHECKIN", true, true, "U-2", "other", "OPEN", 1, "a.indd", "", 4},  // being checked in beats all
      {"QUEUED", true, true, "U-2", "other", "OPEN", 1, "a.indd", "", 5},
      {"J1", true, true, "U-2", "other", "OPEN", 1, "a.indd", "", 3},
      {"J1", false, true, "U-2", "other", "OPEN", 1, "a.indd", "", 0},  // this client's lock
      {"J1", false, false, "", "", "LOCKED", 0, "a.indd", "", 2},
      {"J1", false, false, "", "", "OPEN", 1, "a.indd", "", 2},
      {"J1", false, false, "", "", "LOCKED", 1, "a.indd", "", 6},
      {"J1", false, false, "", "", "GONE", 1, "a.indd", "", 6},  // a status the session does not list
      {"J1", false, false, "", "", "", 1, "a.indd", "", 2},      // no status refuses a job without one
      {"J1", false, false, "U-2", "other", "OPEN", 1, "a.indd", "", 1},
      {"J1", false, false, "u-1", "me", "OPEN", 0, "a.indd", "", 1},  // case counts here
      {"J1", false, false, "U-1", "me", "OPEN", 1, "a.indd", "", 0},
      {"J1", false, false, "U-1", "me", "OPEN", 0, "story.icml", "", 0},
      {"J1", false, false, "U-1", "me", "OPEN", 1, "story.icml", "", 1},  // a story held without a context
      {"J1", false, false, "U-1", "me", "OPEN", 1, "story.icml", "LNK-9", 1},  // not the item's placement
  };
  for (const auto& c : cases) {
    CQZJobTO job;
    job.SetJobID(c.id);
    job.SetTrueFileName(c.file);
    if (c.deleted) job.SetDeletedOn("2026-01-01");
    job.SetCheckOutBy(Holder(c.holderID, c.holderName));
    job.SetWorkflowStatusRef(Status(c.status));
    job.SetJobLock(c.locked ? 1 : 0);
    job.SetCheckoutContext(c.context);
    // The invalid reference means that no placed item is given, so the context "LNK-9" has nothing
    // it could match.
    EXPECT_EQ(job.GetJobCheckedoutState(c.contextTest, kInvalidUIDRef), c.code)
        << c.id << " deleted=" << c.deleted << " locked=" << c.locked << " holder=" << c.holderID
        << " status=" << c.status << " context test=" << c.contextTest << " " << c.file << " '" << c.context << "'";
  }
}

// The state is worked out anew on each call from the shared check-in list, so the same record
// changes its answer as the list changes. Once the list no longer names J1, the state falls back
// to 0 because the session user holds the job.
TEST_F(JobPredicatesTest, ACheckinLeavingItsListEndsState4) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  CQZJobTO job = JobHeldBy("U-1");
  utils->AddJobToCheckinProcess("J1");
  // The second, duplicate entry is deliberate: one removal has to drop both, or the state would
  // stay at 4.
  utils->AddJobToCheckinProcess("J1");
  EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), 4);
  utils->RemoveFromCheckinProcess("j1");
  EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), 4) << "IDs compare with case";
  utils->RemoveFromCheckinProcess("J1");
  EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), 0) << "every entry of the job goes";
  utils->AddJobToCheckinProcess("J1");
  utils->ClearCheckinJobs();
  EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), 0);
}

// Each answer string has one digit per predicate, in the order given inside the struct. For holder
// "u-1" the string 1100010 means that check-in, cancelling and assigning ignore the case of the
// ID, while editing, the current-user test and the My Jobs test compare it exactly. The "vdoc" row
// turns this round for its holder: no check-in and no cancelling, but everything else.
TEST_F(JobPredicatesTest, WhoMayCheckInAbortEditAndAssign) {
  const struct {
    const char* holder;
    const char* profile;
    bool overrideRole;
    // CanCheckIn, CanAbortCheckout, CanEdit, IsJobCheckedOutBycurrentUser,
    // CanBeInMyJobs, CanAssign, CanCheckoutForEdit
    const char* answers;
  } cases[] = {
      {"U-1", "", false, "1111110"},
      {"u-1", "", false, "1100010"},  // the holder differs in case only
      {"U-2", "", false, "0000000"},
      {"U-2", "", true, "0100000"},  // the override role cancels others' check-outs
      {"", "", false, "0010011"},
      {"U-1", "vdoc", false, "0011111"},  // a Vornith job its holder assigns and edits
  };
  for (const auto& c : cases) {
    // The role is part of the session and not of the job, so each row logs in again. The empty
    // string also removes the override role that the row before may have granted.
    LogIn(c.overrideRole ? "<role>ROLE_JOB_OVERRIDE</role>" : "");
    const CQZJobTO job = JobHeldBy(c.holder, c.profile);
    // Adding the result to '0' gives a readable digit only because the predicates return 0 or 1.
    // The order here must match the column order in the table, or a mismatch would be blamed on
    // the wrong predicate.
    const std::string answers{
        char('0' + job.CanCheckIn()),        char('0' + job.CanAbortCheckout()),
        char('0' + job.CanEdit()),           char('0' + job.IsJobCheckedOutBycurrentUser()),
        char('0' + job.CanBeInMyJobs()),     char('0' + job.CanAssign()),
        char('0' + job.CanCheckoutForEdit()),
    };
    EXPECT_EQ(answers, c.answers) << c.holder << " " << c.profile << " override=" << c.overrideRole;
  }
}

// User ID and holder ID are both empty here, so a bare comparison would call them equal and make
// the user the holder of every free job. The predicates have to refuse an empty ID before they
// compare.
TEST_F(JobPredicatesTest, NobodyIsTheHolderOfAJobNobodyHolds) {
  LogInAs("", "");  // before the session info names the user
  CQZJobTO job = JobHeldBy("");
  EXPECT_FALSE(job.CanCheckIn());
  EXPECT_FALSE(job.IsJobCheckedOutBycurrentUser());
  EXPECT_FALSE(job.CanBeInMyJobs());
  EXPECT_FALSE(job.CanSaveVersion());
  // The name alone makes this a held job, even though the ID still equals the empty user ID.
  job.SetCheckOutBy(Holder("", "someone"));
  EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), 1) << "a holder without ID is somebody else";
}

// A version can be saved when the session user holds the job and the local file is newer than the
// recorded date. Unlike CanEdit, the holder test here accepts "u-1" for "U-1".
TEST_F(JobPredicatesTest, SavingAVersionNeedsTheHolderAndAChangedFile) {
  const std::filesystem::path file = documents_ / "work" / "page.txt";
  std::filesystem::create_directories(file.parent_path());
  // A real file is written because the comparison needs a modification time from the disk.
  std::ofstream(file) << "changed";
  const struct {
    const char* application;
    const char* holder;
    const char* name;
    // Milliseconds. With 0 the file just written counts as changed; 1 << 62 is about 4.6
    // quintillion, later than any time the disk can report now, so the file counts as unchanged.
    uint64 recordedMs;
    bool canSave;
  } cases[] = {
      {"indesign", "u-1", "page.txt", 0, true},  // the user test ignores case
      {"indesign", "U-2", "page.txt", 0, false},
      {"indesign", "U-1", "page.txt", uint64(1) << 62, false},  // not newer on disk than recorded
      {"incopy", "U-1", "page.txt", 0, true},
  };
  for (const auto& c : cases) {
    HostSession::SetApplicationName(c.application);
    CQZJobTO job = JobHeldBy(c.holder);
    job.SetLocalFile(PMString(file.string()));
    job.SetTrueFileModifiedDate(c.recordedMs);
    EXPECT_EQ(job.CanSaveVersion(), c.canSave ? kTrue : kFalse) << c.application << " " << c.holder;
  }
  HostSession::SetApplicationName("incopy");
  CQZJobTO layout = JobHeldBy("U-1");
  layout.SetTrueFileName("layout.indd");
  EXPECT_FALSE(layout.CanSaveVersion()) << "the text editor saves no layout";
}

// In the layout application a free job must be checked out before it opens, and one the user
// already holds opens but cannot be checked out again. The text editor turns the free layout
// round: it opens without a check-out and cannot be checked out. A status without rights refuses
// both.
TEST_F(JobPredicatesTest, OpeningAndCheckingOutDependOnTheApplication) {
  const struct {
    const char* application;
    const char* holder;
    const char* status;
    const char* file;
    bool canOpen, canCheckout;
  } cases[] = {
      {"indesign", "", "OPEN", "layout.indd", false, true},
      {"incopy", "", "OPEN", "layout.indd", true, false},
      {"indesign", "U-1", "OPEN", "layout.indd", true, false},
      {"indesign", "", "LOCKED", "layout.indd", false, false},
      {"indesign", "", "OPEN", "photo.psd", false, true},
      {"indesign", "U-1", "OPEN", "photo.psd", true, false},
  };
  for (const auto& c : cases) {
    HostSession::SetApplicationName(c.application);
    CQZJobTO job = JobHeldBy(c.holder);
    job.SetTrueFileName(c.file);
    job.SetWorkflowStatusRef(Status(c.status));
    EXPECT_EQ(job.CanOpenWorkingFile(), c.canOpen ? kTrue : kFalse) << c.application << " " << c.holder << " " << c.file;
    EXPECT_EQ(job.CanCheckout(), c.canCheckout ? kTrue : kFalse) << c.application << " " << c.holder << " " << c.file;
  }
}

TEST_F(JobPredicatesTest, CheckingOutWeighsTheCreatingApplication) {
  // Kept for the end of the test, since TearDown restores the application name but not the
  // version.
  const std::string version = HostSession::GetApplicationVersion();
  HostSession::SetApplicationVersion("18.5.0");
  CQZJobTO job = JobHeldBy("");
  job.SetTrueFileName("layout.indd");
  const struct {
    const char* creator;
    bool canCheckout;
  } cases[] = {{"", true},
               {"InDesign 18.0.0", true},
               {"indesign 1.0.0", true},
               {"InDesign 19.0.1", false},  // made by a newer major version
               {"InCopy 17.0.0", false}};
  for (const auto& c : cases) {
    // One record serves all rows, so the answer must follow the creator set last and not an
    // earlier result.
    job.SetCreatorVersion(c.creator);
    EXPECT_EQ(job.CanCheckout(), c.canCheckout ? kTrue : kFalse) << c.creator;
  }
  HostSession::SetApplicationVersion(version);
}

// Status and holder limit the job separately. LOCKED takes away all five abilities even from a
// free job, while a job in status OPEN held by U-2 keeps just the last one, opening read-only.
TEST_F(JobPredicatesTest, RightsOfTheJobsStatus) {
  const struct {
    const char* status;
    const char* holder;
    // CanDeleteJob, CanSetProfile, CanRestoreVersion, CanAssign, CanOpenReadOnly
    const char* answers;
  } cases[] = {
      {"OPEN", "", "11111"},
      {"LOCKED", "", "00000"},
      {"", "", "11111"},  // a job without a status is not restricted
      {"OPEN", "U-2", "00001"},
  };
  for (const auto& c : cases) {
    CQZJobTO job = JobHeldBy(c.holder);
    job.SetTrueFileName("photo.psd");
    job.SetWorkflowStatusRef(Status(c.status));
    const std::string answers{char('0' + job.CanDeleteJob()), char('0' + job.CanSetProfile()),
                              char('0' + job.CanRestoreVersion()), char('0' + job.CanAssign()),
                              char('0' + job.CanOpenReadOnly())};
    EXPECT_EQ(answers, c.answers) << c.status << " " << c.holder;
  }
}

// The two "article" rows differ only in the child job: without one the answers are 0101, with one
// 0111, so placing such a job depends on its having sub-jobs. The container-only "folder" can
// neither have assets nor be placed, yet still shows its work file and opens read-only.
TEST_F(JobPredicatesTest, KindsOfProfile) {
  const struct {
    const char* profile;
    bool hasSubJobs;
    // CanShowWorkFile, CanHaveAssets, CanPlace, CanOpenReadOnly
    const char* answers;
  } cases[] = {
      {"", false, "1111"},        {"vdoc", false, "0000"},   {"vvideo", false, "1000"},
      {"article", false, "0101"}, {"article", true, "0111"}, {"folder", false, "1001"},
  };
  for (const auto& c : cases) {
    CQZJobTO job = JobHeldBy("", c.profile);
    job.SetTrueFileName("photo.psd");
    if (c.hasSubJobs) job.AddChildJob(Job("C", "child"));
    const std::string answers{char('0' + job.CanShowWorkFile()), char('0' + job.CanHaveAssets()),
                              char('0' + job.CanPlace(IDFile(std::string("/elsewhere/layout.indd")))),
                              char('0' + job.CanOpenReadOnly())};
    EXPECT_EQ(answers, c.answers) << c.profile << " children=" << c.hasSubJobs;
  }
}

// A listed profile allows just the child profiles it names: "parent" accepts c1 and refuses c9,
// and "nested", which names none, refuses both. A profile ID the configuration does not know
// leaves children unrestricted but is not shown on top. Moving to the root needs a profile shown
// on top, a status that grants the move, and no other holder.
TEST_F(JobPredicatesTest, RulesOfTheJobsProfile) {
  CQZDNATO parent = Profile("parent", 0, -1);
  CQZReferenceTO child;
  child.SetReferenceID("c1");
  CQZChildDNARefTOs children;
  children.SetReferenceTOs(K2Vector<CQZReferenceTO>{child});
  parent.SetChildDNARefTOs(children);
  parent.SetShowProfileOnTop(kTrue);
  InterfacePtr<IQZConfigurationData> configuration = SessionWorkspaceData<IQZConfigurationData>();
  // Replaces the fixture's list, so "parent" and "nested" are the only known profiles in this
  // test.
  configuration->SetDNAList(K2Vector<CQZDNATO>{parent, Profile("nested", 0, -1)});
  const struct {
    const char* profile;
    const char* holder;
    const char* status;
    // CanHaveNewChildren c1, CanHaveNewChildren c9, DoesChildProfileExists c9,
    // IsShowProfileOnTop, CanMoveToRoot
    const char* answers;
  } cases[] = {
      {"", "", "OPEN", "11111"},         // no profile: nothing restricts it
      {"unknown", "", "OPEN", "11100"},  // unknown to the configuration: not on top
      {"parent", "", "OPEN", "10011"},
      {"parent", "", "LOCKED", "10010"},
      {"parent", "U-2", "OPEN", "10010"},
      {"nested", "", "OPEN", "00000"},
  };
  for (const auto& c : cases) {
    CQZJobTO job = JobHeldBy(c.holder, c.profile);
    job.SetWorkflowStatusRef(Status(c.status));
    const std::string answers{char('0' + job.CanHaveNewChildren("c1")), char('0' + job.CanHaveNewChildren("c9")),
                              char('0' + job.DoesChildProfileExists("c9")), char('0' + job.IsShowProfileOnTop()),
                              char('0' + job.CanMoveToRoot())};
    EXPECT_EQ(answers, c.answers) << c.profile << " " << c.holder << " " << c.status;
  }
}

// The record keeps the profile it first found, while the choice between the two images still
// follows whether the job has a file. A later change to the configuration therefore reaches new
// records but not those that have already read their profile.
TEST_F(JobPredicatesTest, TheIconComesFromTheProfileReadOnce) {
  CQZDNATO profile = Profile("pic", 0, -1);
  profile.SetAssetImageFileName("with-file.png");
  profile.SetNoAssetImageFileName("without-file.png");
  InterfacePtr<IQZConfigurationData> configuration = SessionWorkspaceData<IQZConfigurationData>();
  configuration->SetDNAList(K2Vector<CQZDNATO>{profile});
  // Ends in a slash because the expected path is simply the folder followed by the image name. A
  // profile without an image name gives the folder alone.
  const std::string folder = (documents_ / "icons").string() + "/";
  CQZJobTO promise = JobHeldBy("", "pic");
  EXPECT_EQ(U8(promise.GetJobIcon(PMString(folder))), folder + "without-file.png");
  CQZJobTO withFile = promise;
  withFile.SetTrueFileName("a.psd");
  EXPECT_EQ(U8(withFile.GetJobIcon(PMString(folder))), folder + "with-file.png");

  // Same profile ID, now without image names: the old record must still answer from the profile it
  // read, and a fresh one must not.
  configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("pic", 0, -1)});
  EXPECT_EQ(U8(promise.GetJobIcon(PMString(folder))), folder + "without-file.png") << "the record keeps its profile";
  EXPECT_EQ(U8(JobHeldBy("", "pic").GetJobIcon(PMString(folder))), folder) << "a new record reads it anew";
}

// A profile the configuration does not list yet gives no icon, and is asked
// for again: once listed, the same record shows the listed profile's icon.
TEST_F(JobPredicatesTest, AnUnlistedProfileIsAskedForAgainUntilListed) {
  InterfacePtr<IQZConfigurationData> configuration = SessionWorkspaceData<IQZConfigurationData>();
  // The list is filled but lacks "later", so the lookup runs against real entries and misses.
  configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("other", 0, -1)});
  const std::string folder = (documents_ / "icons").string() + "/";
  CQZJobTO job = JobHeldBy("", "later");
  EXPECT_EQ(U8(job.GetJobIcon(PMString(folder))), folder);
  // Asked twice on purpose: the first miss must not be kept as an answer, or the listing below
  // would never show on this record.
  EXPECT_EQ(U8(job.GetJobIcon(PMString(folder))), folder);

  CQZDNATO listed = Profile("later", 0, -1);
  listed.SetNoAssetImageFileName("listed.png");
  configuration->SetDNAList(K2Vector<CQZDNATO>{listed});
  EXPECT_EQ(U8(job.GetJobIcon(PMString(folder))), folder + "listed.png");
}

// Permission needs a complete reply that reports success and does not name the user in its deny
// list. The last two rows differ in that list: "other" alone leaves the user "me" permitted, while
// "other" followed by "me" refuses, so the whole list has to be searched. An empty, foreign or
// truncated reply means no.
TEST_F(JobPredicatesTest, EditPermissionOnlyFromAReadableSuccess) {
  const struct {
    const char* reply;
    bool permitted;
  } cases[] = {
      {"", false},
      {"<html><body>Service unavailable</body></html>", false},
      {"<ServerResponse><success>true</success>", false},  // cut off
      {"<ServerResponse><success>false</success><deny/></ServerResponse>", false},
      {"<ServerResponse><success>true</success></ServerResponse>", true},
      {"<ServerResponse><success>true</success><deny><ReferenceTO><name>other</name></ReferenceTO></deny>"
       "</ServerResponse>",
       true},
      {"<ServerResponse><success>true</success><deny><ReferenceTO><name>other</name></ReferenceTO>"
       "<ReferenceTO><name>me</name></ReferenceTO></deny></ServerResponse>",
       false},
  };
  const CQZJobTO job = JobHeldBy("");
  for (const auto& c : cases) {
    // The declaration is put in front of each reply except the empty one, which must stay empty to
    // test that case.
    const std::string reply = std::string(*c.reply ? "<?xml version=\"1.0\"?>" : "") + c.reply;
    EXPECT_EQ(job.IsUserHasEditPermission(PMString(reply)), c.permitted ? kTrue : kFalse) << reply;
  }
  EXPECT_FALSE(job.IsUserHasEditPermission("<ServerResponse><success>true</success></ServerResponse>"))
      << "a reply without its XML declaration is not one";
}

// "12" is the start of "1234", and "123" and "234" both lie inside it, so a search by substring
// would find them wrongly. One matching ID among several is enough, and an empty list matches
// nothing.
TEST_F(JobPredicatesTest, AncestorsAreMatchedByWholeIDs) {
  CQZJobTO job = Job("J9", "leaf");
  CQZReferenceTO ancestor;
  ancestor.SetReferenceID("1234");
  // The path is filled directly through the test access, so the job has an ancestor without any
  // parent record being built.
  CQZJobTOTestAccess::JobPath(job).push_back(ancestor);
  const struct {
    K2Vector<PMString> ids;
    bool found;
  } cases[] = {{{"12"}, false}, {{"1234"}, true}, {{"9", "1234"}, true}, {{"123", "234"}, false}, {{}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(job.IsParentFound(c.ids), c.found ? 1 : 0) << c.ids.size();
    EXPECT_EQ(job.IsAChild(c.ids), c.found ? kTrue : kFalse) << c.ids.size();
  }
}

TEST_F(JobPredicatesTest, PlacementInTheOpenLayouts) {
  // L-1 is held by the user, L-2 by nobody; the front document is the last opened.
  InterfacePtr<IQZJobsModel> jobsModel = SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(jobsModel);
  // Only L-1 is given to the jobs model, with the session user as its holder. That is what
  // separates the rows for L-1 from the last row, where the open layout L-2 has no known holder.
  jobsModel->UpdateJobs(K2Vector<CQZJobTO>{[] {
    CQZJobTO layout;
    layout.SetJobID("L-1");
    layout.SetCheckOutBy(Holder("U-1", "me"));
    return layout;
  }()});
  // The key depends on three things: whether the job has a file, how many layouts it is placed in,
  // and which of those are open. In the row with both layouts open, L-2 is in front and not held,
  // yet the checked-out answer is true: the held L-1 behind it is enough.
  const struct {
    std::vector<const char*> placedIn;
    const char* file;
    std::vector<const char*> open;  // "R:" opens read-only
    const char* key;
    bool inCheckedOutLayout;
  } cases[] = {
      {{}, "a.psd", {"L-1"}, "0x1a4f00kQZMUnplacedJobKey", false},
      {{}, "", {"L-1"}, "0x1a4f00kQZMUnplacedPromiseKey", false},
      {{"L-1"}, "a.psd", {"L-1"}, "0x1a4f00kQZMPlacedJobInActiveLayoutKey", true},
      {{"L-1"}, "", {"L-2", "L-1"}, "0x1a4f00kQZMPlacedPromiseInActiveLayoutKey", true},
      {{"L-1", "L-2"}, "a.psd", {"L-1", "L-2"}, "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey", true},
      {{"L-1"}, "a.psd", {"L-2"}, "0x1a4f00kQZMPlacedJobInSingleLayoutKey", false},
      {{"L-1", "L-2"}, "a.psd", {}, "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey", false},
      {{"L-1"}, "a.psd", {"R:L-1"}, "0x1a4f00kQZMPlacedJobInActiveLayoutKey", false},  // a read-only copy
      {{"L-2"}, "a.psd", {"L-2"}, "0x1a4f00kQZMPlacedJobInActiveLayoutKey", false},    // L-2 is not held
  };
  for (const auto& c : cases) {
    // Layouts left from the row before would change the placement, so they are closed first. The
    // list shrinks with each close, which is why the loop takes index 0 every time.
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
    for (const char* open : c.open) {
      const std::string name(open);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // "R:L-1" is read-only and its job ID is "L-1".
      const bool readOnly = name.rfind("R:", 0) == 0;
      const std::string jobID = readOnly ? name.substr(2) : name;
      const UIDRef doc = documents->NewDoc(PMString(jobID));
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
      // The label ties the document to its job. The read-only mark is set only for "R:" rows, and
      // it alone turns the checked-out answer from true to false for the same layout L-1.
      label->SetTag(QZLabelKeys::kJobID, PMString(jobID));
      if (readOnly) label->SetTag(QZLabelKeys::kReadOnly, "true");
      // Called for each document, so the last one in the row ends up in front.
      documents->SetFrontDoc(doc);
    }
    CQZJobTO job = JobHeldBy("");
    CQZListOfJobsLinkedToThis layouts;
    for (const char* id : c.placedIn) layouts.AddLinkedJob(id, id);
    job.SetJobsLinkedToThis(layouts);
    // With an empty name the file stays unset and the job remains a promise, which selects the
    // promise keys.
    if (*c.file) job.SetTrueFileName(c.file);
    const std::string where = std::to_string(c.placedIn.size()) + " placements, " + c.file;
    EXPECT_EQ(U8(job.GetPlacementState()), c.key) << where;
    // The expected value is read from the key itself: the keys containing "Active" are those for
    // which the job counts as active. Renaming a key would therefore change this expectation too.
    EXPECT_EQ(job.IsJobActive(), std::string(c.key).find("Active") != std::string::npos ? kTrue : kFalse) << where;
    EXPECT_EQ(job.IsJobPlacedInActiveCheckedoutDocument(), c.inCheckedOutLayout ? kTrue : kFalse) << where;
  }
}

// The same open document is asked before and after it gets its read-only mark, so the answer must
// come from the label at the time of the call.
TEST_F(JobPredicatesTest, AStoryOnAReadOnlyLayoutIsNotCheckedOutThere) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc("L-1");
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
  label->SetTag(QZLabelKeys::kJobID, "L-1");
  CQZJobTO story = JobHeldBy("");
  story.SetTrueFileName("story.icml");
  CQZListOfJobsLinkedToThis layouts;
  layouts.AddLinkedJob("L-1", "Layout");
  story.SetJobsLinkedToThis(layouts);
  EXPECT_FALSE(story.IsPlacedOnReadOnlyLayout());
  label->SetTag(QZLabelKeys::kReadOnly, "true");
  EXPECT_TRUE(story.IsPlacedOnReadOnlyLayout());
  EXPECT_FALSE(story.CanCheckout()) << "not from the read-only copy";
  // Layout, label and link stay as they were; only the application changes, and with it the
  // answer.
  HostSession::SetApplicationName("incopy");
  EXPECT_FALSE(story.IsPlacedOnReadOnlyLayout()) << "only the layout application places stories";
}

// The number of notes alone selects the key: none gives an empty string, one the single key, two
// the multiple key. Blank notes are enough, since their content plays no part.
TEST_F(JobPredicatesTest, NotesStateKeys) {
  CQZJobTO job = Job("J1", "noted");
  EXPECT_EQ(U8(job.GetNotesState()), "");
  CQZJobTOTestAccess::Notes(job).push_back(CQZNoteTO());
  EXPECT_EQ(U8(job.GetNotesState()), "0x1a4f00kQZMJobHasSingleNoteKey");
  CQZJobTOTestAccess::Notes(job).push_back(CQZNoteTO());
  EXPECT_EQ(U8(job.GetNotesState()), "0x1a4f00kQZMJobHasMultipleNotesKey");
}

}  // namespace
}  // namespace qztest
