// Saving the detail pane's metadata edit, over the save logic with the
// panel's widgets and the server answered by a table: what is sent for one
// and several jobs, when the user is warned, and what stays open when the
// save is declined, cannot read the job or fails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "QZDetailSave.h"
#include "UITestSupport.h"

namespace detail_save_test {

// Builds one job record from plain texts. IDs are derived from the names: status "Draft" gets
// "st-Draft", medium "Print" gets "m-Print", and a custom field uses its name as its ID too. Only
// the assignee gets a name without an ID, so a test that compares assignees by ID has to set one
// itself.
CQZJobTO MakeJob(const char* id, const char* assignee, const char* status, std::vector<const char*> media,
                 std::map<std::string, std::string> fields = {}) {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  CQZAssignedTo assignedTo;
  assignedTo.SetAssignedToName(PMString(assignee));
  job.SetAssignedTo(assignedTo);
  CQZWorkflowStatusRef statusRef;
  statusRef.SetName(PMString(status));
  statusRef.SetID(PMString("st-") + PMString(status));
  job.SetWorkflowStatusRef(statusRef);
  K2Vector<CQZReferenceTO> refs;
  for (const char* name : media) {
    CQZReferenceTO ref;
    ref.SetReferenceName(PMString(name));
    // The same "m-" prefix as in FakeSave::MediaTypeID, so a medium a job already has and one the
    // save adds carry IDs of one form.
    ref.SetReferenceID(PMString("m-") + PMString(name));
    refs.push_back(ref);
  }
  job.GetTargetMediaRefTOs()->SetReferenceTOs(refs);
  CQZCustomMetaDataValueListTO list;
  // A std::map runs in key order, so the values are added sorted by field name, whatever order the
  // test wrote them in.
  for (const auto& [field, value] : fields) {
    CQZCustomMetaDataValueTO cmd;
    CQZCustomMetaDataFieldRef ref;
    ref.SetID(PMString(field.c_str()));
    ref.SetName(PMString(field.c_str()));
    cmd.SetCustomMetaDataFieldRef(ref);
    cmd.SetValueType(CQZCustomMetaDataValueTO::kCMDString);
    cmd.SetValueAsString(PMString(value.c_str()));
    list.Add(cmd);
  }
  job.SetCustomMetaDataValue(list);
  return job;
}

// Keeps the order of the job's list, so comparing the result also checks where an added medium was
// put.
std::vector<std::string> MediaOf(CQZJobTO job) {
  std::vector<std::string> names;
  for (const CQZReferenceTO& ref : job.GetTargetMediaRefTOs()->GetReferenceTOs())
    names.push_back(ref.GetReferenceName().GetUTF8String());
  return names;
}

// The text given may be taken as field name or ID alike, since MakeJob uses one text for both.
std::string Field(const CQZJobTO& job, const char* field) {
  return job.GetCustomMetaDataValue().GetCMDValueTOFromFieldRef(PMString(field)).GetValueAsString().GetUTF8String();
}

// The panel as a table: what the editors show and what the server holds.
class FakeSave : public QZDetailSave {
 public:
  // Returned by both EditedJobs and SelectedJobs: in this fake the selection never moves away from
  // the edited jobs.
  std::vector<CQZJobTO> edited;                 // when the edit began
  // Keyed by job ID. A job erased from here makes LatestJob return nullopt, which is how a test
  // plays a job that cannot be read.
  std::map<std::string, CQZJobTO> server;       // what the server holds now
  bool nameEditing = false, metadataEditing = true;
  // An empty assignee stands for no choice made: the jobs then keep the assignees they have.
  std::string chosenAssignee, chosenStatus;
  bool statusShown = true;
  bool answerWarning = true;
  int asked = 0;
  // State 2 is checked, 0 unchecked and 1 mixed, meaning that only some of the edited jobs have
  // the medium.
  std::vector<std::pair<std::string, int16>> media;  // name, state now
  std::map<std::string, int16> mediaBefore;
  std::vector<Row> rows;
  std::vector<std::string> existingFiles;
  bool saveSucceeds = true;
  // The answer SaveJobName gives; false plays a refused name.
  bool nameTaken = true;
  // What happened.
  std::vector<CQZMCreateOrUpdateJobData> sent;
  // One entry for each Save call, at the same index as its data in sent.
  std::vector<int32> states;
  // Holds just the last value set. A false after a save therefore does not tell whether it was
  // true in between.
  bool pending = false;
  int errorsShown = 0, notReadShown = 0, jobsToEditSet = 0, metadataClosed = 0, nameClosed = 0;
  // The argument of each SaveJobName call, so its size is also the number of calls.
  std::vector<bool> nameSaves;

 protected:
  int32 SelectedJobCount() override { return int32(edited.size()); }
  bool IsNameInEditMode() override { return nameEditing; }
  bool IsMetaDataInEditMode() override { return metadataEditing; }
  bool AskMultipleValuesWarning() override {
    ++asked;
    return answerWarning;
  }
  K2Vector<CQZJobTO> EditedJobs() override { return K2Vector<CQZJobTO>(edited.begin(), edited.end()); }
  K2Vector<CQZJobTO> SelectedJobs() override { return EditedJobs(); }
  std::optional<CQZJobTO> LatestJob(const PMString& jobID) override {
    auto found = server.find(jobID.GetUTF8String());
    if (found == server.end()) return std::nullopt;
    return found->second;
  }
  bool HasAssigneeEditor() override { return true; }
  PMString ChosenAssignee() override { return PMString(chosenAssignee.c_str()); }
  // The ID follows from the name: "ann" gives "u-ann". A test makes a job's own assignee match a
  // choice by giving the job that ID.
  PMString AssigneeID(const PMString& name) override { return PMString("u-") + name; }
  bool IsStatusEditorShown() override { return statusShown; }
  PMString ChosenStatus() override { return PMString(chosenStatus.c_str()); }
  PMString TransitionID(const PMString& statusName) override { return PMString("tr-") + statusName; }
  bool NotifyAssignee() override { return false; }
  PMString WorkingFile() override { return PMString(); }
  // Compares each medium's state with its state before the edit. The map's operator[] adds an
  // absent medium with state 0, so one listed only in media counts as modified unless its state is
  // 0.
  bool IsMediaTypeModified() override {
    for (const auto& [name, state] : media)
      if (mediaBefore[name] != state) return true;
    return false;
  }
  // A mixed medium, state 1, goes into neither list, so the save gets no order to add or remove it
  // and each job keeps what it has.
  void MediaTypesWithState(K2Vector<PMString>& checked, K2Vector<PMString>& unchecked) override {
    for (const auto& [name, state] : media) {
      if (state == 2) checked.push_back(PMString(name.c_str()));
      if (state == 0) unchecked.push_back(PMString(name.c_str()));
    }
  }
  PMString MediaTypeID(const PMString& name) override { return PMString("m-") + name; }
  std::vector<Row> CustomMetaDataRows() override { return rows; }
  bool AnyCustomMetaDataModified() override {
    for (const Row& row : rows)
      if (row.modified) return true;
    return false;
  }
  bool FileExists(const PMString& path) override {
    for (const std::string& file : existingFiles)
      if (file == path.GetUTF8String()) return true;
    return false;
  }
  void SetSavePending(bool on) override { pending = on; }
  // Records the call before answering, so a refused save is in sent too: sent counts attempts, not
  // successes.
  bool Save(const CQZMCreateOrUpdateJobData& data, int32 state) override {
    sent.push_back(data);
    states.push_back(state);
    return saveSucceeds;
  }
  void ShowErrorMessage() override { ++errorsShown; }
  void ShowNotReadMessage() override { ++notReadShown; }
  void SetJobsToEdit() override { ++jobsToEditSet; }
  bool SaveJobName(bool requested) override {
    nameSaves.push_back(requested);
    return nameTaken;
  }
  void CloseMetaDataEditor() override { ++metadataClosed; }
  void CloseNameEditor() override { ++nameClosed; }
};

// Two jobs as the user saw them when the edit began.
void TwoJobs(FakeSave& save) {
  save.edited = {MakeJob("J1", "ann", "Draft", {"Print"}, {{"Region", "North"}, {"Topic", "Sea"}}),
                 MakeJob("J2", "bob", "Draft", {"Print", "Web"}, {{"Region", "South"}, {"Topic", "Sea"}})};
  for (const CQZJobTO& job : save.edited) save.server[job.GetJobID().GetUTF8String()] = job;
  // Print is on both jobs (2), Web on J2 alone (1), App on neither (0). The states before are
  // equal, so media count as unmodified until a test changes one.
  save.media = {{"Print", 2}, {"Web", 1}, {"App", 0}};
  save.mediaBefore = {{"Print", 2}, {"Web", 1}, {"App", 0}};
}

// The save has to merge two sets of changes: this user's Region and App go into both jobs, while
// J2's new name, assignee and Topic on the server must survive. Writing the edited records back
// whole would undo the other user's work.
TEST(DetailSaveTest, SeveralJobsAreSavedFieldByFieldOverEachJobsLatestRecord) {
  FakeSave save;
  TwoJobs(save);
  // Meanwhile another user changed J2's topic and assignee on the server.
  save.server["J2"] = MakeJob("J2", "carl", "Draft", {"Print", "Web"}, {{"Region", "South"}, {"Topic", "Rail"}});
  save.server["J2"].SetJobName(PMString("Renamed elsewhere"));
  // This user sets the region of both and adds the App medium.
  save.rows = {{PMString("Region"), 0, true, PMString("East")}, {PMString("Topic"), 0, false, PMString()}};
  // App goes from 0 to 2, which makes it the one medium to add; Web stays at 1.
  save.media[2].second = 2;
  EXPECT_EQ(save.SaveJobDetails(false), QZDetailSave::Outcome::kSaved);
  ASSERT_EQ(save.sent.size(), 1u);
  const K2Vector<CQZJobTO> jobs = save.sent[0].GetJobTOs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Field(jobs[0], "Region"), "East");
  EXPECT_EQ(Field(jobs[1], "Region"), "East");
  EXPECT_EQ(Field(jobs[1], "Topic"), "Rail") << "a field this user left alone keeps the other user's value";
  EXPECT_EQ(jobs[1].GetJobName().GetUTF8String(), "Renamed elsewhere");
  EXPECT_EQ(CQZJobTO(jobs[1]).GetAssigneeName().GetUTF8String(), "carl") << "the assignee was not edited";
  // J1 never had Web, and the mixed state must not give it one; App is appended after Print.
  EXPECT_EQ(MediaOf(jobs[0]), (std::vector<std::string>{"Print", "App"}));
  EXPECT_EQ(MediaOf(jobs[1]), (std::vector<std::string>{"Print", "Web", "App"})) << "a mixed medium stays as it was";
  EXPECT_EQ(save.asked, 1) << "several jobs' custom metadata changed: the user was warned";
  EXPECT_TRUE(save.pending);
}

// The record saved is the server's latest, but the edit lock and the holder
// are the edited record's: the server's copy may predate this user's lock.
TEST(DetailSaveTest, TheSavedRecordKeepsTheEditsLockAndHolder) {
  FakeSave save;
  save.edited = {MakeJob("J1", "ann", "Draft", {"Print"}, {{"Region", "North"}})};
  CQZCheckOutBy holder;
  holder.SetCheckOutByName(PMString("Me"));
  save.edited[0].SetJobLock(kTrue);
  save.edited[0].SetCheckedOutBy(holder);
  // The server's copy has neither lock nor holder, so both can reach the saved record only from
  // the edited one.
  save.server["J1"] = MakeJob("J1", "ann", "Draft", {"Print"}, {{"Region", "North"}});
  save.media = {{"Print", 2}};
  save.mediaBefore = {{"Print", 2}};
  save.rows = {{PMString("Region"), 0, true, PMString("East")}};
  ASSERT_EQ(save.SaveJobDetails(false), QZDetailSave::Outcome::kSaved);
  ASSERT_EQ(save.sent.size(), 1u);
  const CQZJobTO saved = save.sent[0].GetJobTOs()[0];
  EXPECT_TRUE(saved.IsJobLocked());
  EXPECT_EQ(saved.GetCheckedOutByUserName().GetUTF8String(), "Me");
}

// Each case changes one thing from the same start and counts the warnings. A status alone asks
// nothing, an assignee, a medium or a custom field asks once, and a single job is saved without a
// question even if everything changed.
TEST(DetailSaveTest, TheWarningComesOnlyForChangesThatApplyToEveryJob) {
  struct Case {
    const char* what;
    int jobs;
    std::string assignee, status;
    bool mediaChanged, rowChanged;
    int asked;
  } const cases[] = {
      {"nothing changed", 2, "", "Draft", false, false, 0},
      {"a status alone", 2, "", "Review", false, false, 0},
      {"an assignee", 2, "dan", "Draft", false, false, 1},
      {"a medium", 2, "", "Draft", true, false, 1},
      {"a custom field", 2, "", "Draft", false, true, 1},
      {"one job, anything", 1, "dan", "Review", true, true, 0},
  };
  for (const Case& c : cases) {
    FakeSave save;
    TwoJobs(save);
    // Leaves J1 alone in the edit. J2 stays on the server, where it does no harm because records
    // are looked up by the edited jobs' IDs.
    if (c.jobs == 1) save.edited.pop_back();
    save.chosenAssignee = c.assignee;
    save.chosenStatus = c.status;
    // Web goes from mixed to checked, so it now applies to both jobs.
    if (c.mediaChanged) save.media[1].second = 2;
    save.rows = {{PMString("Region"), 0, c.rowChanged, PMString("East")}};
    save.SaveJobDetails(false);
    EXPECT_EQ(save.asked, c.asked) << c.what;
  }
}

// The editor lists people as the server's assignment list names them,
// which may differ from the name the job carries: the same ID is no new
// assignment, another is.
TEST(DetailSaveTest, AnAssigneeOfTheJobsOwnIDUnderAnotherNameIsNoEdit) {
  // Choosing "ann" gives "u-ann", the ID both jobs already carry, so there is no warning and the
  // sent name stays "Ann Lee". Choosing "dan" gives "u-dan", which differs: one warning, and "dan"
  // is sent.
  struct Case {
    const char* chosen;
    int asked;
    const char* sentName;
  } const cases[] = {{"ann", 0, "Ann Lee"}, {"dan", 1, "dan"}};
  for (const Case& c : cases) {
    FakeSave save;
    TwoJobs(save);
    for (CQZJobTO& job : save.edited) {
      job.GetAssignedTo()->SetAssignedToName(PMString("Ann Lee"));
      job.GetAssignedTo()->SetAssignedToID(PMString("u-ann"));
      // The server needs the same assignee, because the record sent is built from its copy;
      // otherwise "Ann Lee" would not be in it.
      save.server[job.GetJobID().GetUTF8String()] = job;
    }
    save.chosenAssignee = c.chosen;
    save.chosenStatus = "Draft";
    save.SaveJobDetails(false);
    EXPECT_EQ(save.asked, c.asked) << c.chosen;
    ASSERT_EQ(save.sent.size(), 1u) << c.chosen;
    EXPECT_EQ(CQZJobTO(save.sent[0].GetJobTOs()[0]).GetAssigneeName().GetUTF8String(), c.sentName) << c.chosen;
  }
}

TEST(DetailSaveTest, StatusChangesOnlyForJobsOfOneStatusAndAssigneesOfMixedJobsCountAsEdits) {
  FakeSave save;
  TwoJobs(save);
  save.chosenStatus = "Review";
  save.SaveJobDetails(false);
  ASSERT_EQ(save.sent.size(), 1u);
  // Both jobs are Draft, so the chosen Review becomes one transition for the whole save, held by
  // the save data and not by each job.
  EXPECT_EQ(save.sent[0].GetTransitionID().GetUTF8String(), "tr-Review");

  FakeSave mixed;
  TwoJobs(mixed);
  // Only the edited J2 is Final; the server still holds it as Draft. The mix that rules out a
  // transition is thus seen in the edited records.
  mixed.edited[1] = MakeJob("J2", "bob", "Final", {"Print"});
  mixed.chosenStatus = "Review";
  mixed.chosenAssignee = "ann";  // the first job's own: still an edit, the jobs differ
  mixed.SaveJobDetails(false);
  ASSERT_EQ(mixed.sent.size(), 1u);
  EXPECT_EQ(mixed.sent[0].GetTransitionID().GetUTF8String(), "") << "a mixed selection never changes status";
  const K2Vector<CQZJobTO> jobs = mixed.sent[0].GetJobTOs();
  // J2 had "bob", so the first job's assignee really is carried over, together with the ID looked
  // up for it.
  EXPECT_EQ(CQZJobTO(jobs[1]).GetAssigneeName().GetUTF8String(), "ann");
  EXPECT_EQ(CQZJobTO(jobs[1]).GetAssignedTo()->GetAssignedToID().GetUTF8String(), "u-ann");
  EXPECT_EQ(mixed.asked, 1);
}

// A requested save has state 0, whether or not the name is being edited. Otherwise an open name
// editor gives state 1 and sets the jobs to edit again, and with no name edit the state is 2.
TEST(DetailSaveTest, TheCheckInStateSaysWhoAskedAndWhatStaysOpen) {
  struct Case {
    bool requested, nameEditing;
    int32 state;
    int jobsToEditSet;
  } const cases[] = {{true, false, 0, 0}, {true, true, 0, 0}, {false, true, 1, 1}, {false, false, 2, 0}};
  for (const Case& c : cases) {
    FakeSave save;
    TwoJobs(save);
    save.edited.pop_back();
    save.nameEditing = c.nameEditing;
    EXPECT_EQ(save.SaveJobDetails(c.requested), QZDetailSave::Outcome::kSaved);
    ASSERT_EQ(save.states.size(), 1u);
    EXPECT_EQ(save.states[0], c.state) << c.requested << c.nameEditing;
    EXPECT_EQ(save.jobsToEditSet, c.jobsToEditSet) << c.requested << c.nameEditing;
  }
}

TEST(DetailSaveTest, ADeclinedUnreadableOrFailedSaveKeepsTheEditorAndLeavesNothingPending) {
  {
    FakeSave save;  // the user declines the warning
    TwoJobs(save);
    save.chosenAssignee = "dan";
    save.answerWarning = false;
    EXPECT_EQ(save.SaveJobDetails(false), QZDetailSave::Outcome::kDeclined);
    EXPECT_TRUE(save.sent.empty());
    EXPECT_FALSE(save.pending);
    // SaveEdit runs the save again and is declined again; it may close the metadata editor only
    // after a save that went through.
    save.SaveEdit();
    EXPECT_EQ(save.metadataClosed, 0) << "the save-edits message keeps a declined edit open";
  }
  {
    FakeSave save;  // one job is gone from the server
    TwoJobs(save);
    // J1 could still be read, yet nothing is sent: one unreadable job stops the save for all of
    // them.
    save.server.erase("J2");
    EXPECT_EQ(save.SaveJobDetails(false), QZDetailSave::Outcome::kNotRead);
    EXPECT_TRUE(save.sent.empty());
    EXPECT_EQ(save.notReadShown, 1) << "the user is told why nothing was saved";
    EXPECT_FALSE(save.pending);
  }
  {
    FakeSave save;  // the server refuses the save
    TwoJobs(save);
    save.saveSucceeds = false;
    EXPECT_EQ(save.SaveJobDetails(false), QZDetailSave::Outcome::kFailed);
    EXPECT_EQ(save.errorsShown, 1);
    EXPECT_FALSE(save.pending) << "a failed save is not pending: another save's broadcast cannot close this editor";
    // A second attempt through SaveEdit, refused as well, so the editor with the user's changes
    // stays open.
    save.SaveEdit();
    EXPECT_EQ(save.metadataClosed, 0);
  }
  {
    FakeSave save;  // a save that goes through closes both editors
    TwoJobs(save);
    save.nameEditing = true;
    save.SaveEdit();
    EXPECT_EQ(save.nameSaves, std::vector<bool>{false}) << "the metadata is saved too: the name save is not the last";
    EXPECT_EQ(save.metadataClosed, 1);
    EXPECT_EQ(save.nameClosed, 1);
    EXPECT_EQ(save.states, std::vector<int32>{0});
  }
  {
    FakeSave save;  // only the name is edited, and the name is refused
    TwoJobs(save);
    save.nameEditing = true;
    // With no metadata edit the name save is the last one, so SaveJobName is called with true,
    // where the case above got false.
    save.metadataEditing = false;
    save.nameTaken = false;
    save.SaveEdit();
    EXPECT_EQ(save.nameSaves, std::vector<bool>{true});
    EXPECT_FALSE(save.pending) << "a refused name sends nothing: no later broadcast may close an editor for it";
  }
}

// Calls SetMediaType directly on one job. Print is removed, Web is checked but already there and
// is not doubled, App is in neither list and stays, and Tablet is appended at the end.
TEST(DetailSaveTest, MediaTypesAreAddedOnceRemovedAndKeptInOrder) {
  FakeSave save;
  CQZJobTO job = MakeJob("J1", "ann", "Draft", {"Print", "Web", "App"});
  K2Vector<PMString> checked, unchecked;
  checked.push_back(PMString("Web"));
  checked.push_back(PMString("Tablet"));
  unchecked.push_back(PMString("Print"));
  save.SetMediaType(job, checked, unchecked);
  EXPECT_EQ(MediaOf(job), (std::vector<std::string>{"Web", "App", "Tablet"}));
  // Index 2 is the appended Tablet; its ID comes from MediaTypeID, since the job had no reference
  // to take it from.
  EXPECT_EQ(job.GetTargetMediaRefTOs()->GetReferenceTOs()[2].GetReferenceID().GetUTF8String(), "m-Tablet");
}

TEST(DetailSaveTest, AFileFieldIsUploadedOnlyWhenItsFileExists) {
  for (bool exists : {true, false}) {
    FakeSave save;
    save.edited = {MakeJob("J1", "ann", "Draft", {}, {{"Contract", ""}})};
    save.server["J1"] = save.edited[0];
    save.rows = {{PMString("Contract"), 5, true, PMString("/tmp/contract.pdf")}};
    // FileExists looks only in this list, so the test needs no real file on disk.
    if (exists) save.existingFiles = {"/tmp/contract.pdf"};
    save.SaveJobDetails(false);
    ASSERT_EQ(save.sent.size(), 1u);
    EXPECT_EQ(Field(save.sent[0].GetJobTOs()[0], "Contract"), "/tmp/contract.pdf") << "the path is saved either way";
    // The upload list holds one value if the file exists and none if not, while the field's text
    // is the path in both runs.
    EXPECT_EQ(save.sent[0].GetCMDValueTOs().size(), exists ? 1u : 0u) << exists;
  }
}

}  // namespace detail_save_test
