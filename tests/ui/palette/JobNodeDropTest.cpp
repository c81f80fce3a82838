// Jobs dragged onto a job row, over a panel, model, drag and user that a
// table sets: which drags the row takes, which dialog the drop offers for
// the rights of every dragged job, and the move or duplicate that follows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZJobNodeDrop.h"
#include "QZUIDialogRsrcIDs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_node_drop_test {

namespace {

using Calls = std::vector<std::string>;

// Stands in for the row, panel, model and user by overriding the hooks that QZJobNodeDrop calls. A
// test sets the public fields, starts one of the inherited entry points such as CouldAcceptTypes,
// ProcessDrop or HandleExternalFile, and then compares the cursor or the call log. Hooks that ask
// a question answer from the fields, while hooks that act mostly append one line of text to calls,
// so a single comparison checks what happened and in which order. Scripted answers are used up as
// they are given, so a fake carries state from one drop to the next.
class FakeJobNodeDrop : public QZJobNodeDrop {
 public:
  PMString row{"R"};
  std::map<std::string, Job> jobs;
  // Each set holds job ids, except refusedProfiles, which holds profile ids, and named, which
  // holds job names such as "Job A". An empty set means that nothing is refused or, for the
  // others, that nothing has the property.
  std::set<std::string> refusedProfiles, movable, duplicable, below, children, named, withChildren;
  bool editing = false, mixed = false, controller = true, jobNodeDrag = true, fileDrag = false, directory = false;
  bool hasList = true;
  K2Vector<PMString> dragged;
  PMString source;
  // ShowChoice takes these from the front, one per dialog. Once the list is empty it returns
  // kInvalidWidgetID, which is how a test plays a user who cancels.
  std::vector<WidgetID> buttons;  // the buttons the user presses, in turn
  // DuplicateJobs uses up one reply per call and answers "success" when none are left, so a test
  // lists replies only up to the last one that matters.
  std::vector<std::string> replies{"success"};
  bool confirm = true;
  // Stays 0 until SetCursor is called, which lets a test tell a refusal without feedback from one
  // that sets a cursor.
  int32 cursor = 0;
  Calls calls;

  // The starting point is a drop that nothing forbids: row R takes new children, and A, B and C
  // exist with the profiles P-A, P-B and P-C and with both rights. Each test then takes away only
  // what it is about.
  FakeJobNodeDrop() {
    Job rowJob;
    rowJob.found = true;
    rowJob.canHaveNewChildren = true;
    jobs["R"] = rowJob;
    for (const char* id : {"A", "B", "C"}) {
      Job job;
      job.found = true;
      job.profileID = PMString((std::string("P-") + id).c_str());
      jobs[id] = job;
      movable.insert(id);
      duplicable.insert(id);
    }
  }
  // The source is independent of the ids: Drag({}) empties the list but still leaves "A" as the
  // source job. A test that needs no source has to clear it itself.
  void Drag(std::initializer_list<const char*> ids, const char* from = "A") {
    dragged.clear();
    for (const char* id : ids) dragged.push_back(PMString(id));
    source = PMString(from);
  }

 protected:
  PMString RowJobID() override { return row; }
  // An id that is not in the map yields a default Job, so erasing an entry is how a test makes a
  // job unknown.
  Job FindJob(const PMString& id) override {
    const auto found = jobs.find(id.GetUTF8String());
    return found == jobs.end() ? Job() : found->second;
  }
  // The profile is written even for an unknown job, where it is the default Job's; only the return
  // value tells the two apart.
  bool DraggedJobProfile(const PMString& id, PMString& profile) override {
    const Job job = FindJob(id);
    profile = job.profileID;
    return job.found;
  }
  bool RowCanHaveChild(const PMString& profile) override { return !refusedProfiles.count(profile.GetUTF8String()); }
  bool IsRowJobInEditMode(const PMString&) override { return editing; }
  // The set names the dragged jobs that have the row somewhere beneath them, not the row itself.
  // One such job in the selection is enough for true.
  bool RowIsBelowAny(const K2Vector<PMString>& ids) override {
    for (const PMString& id : ids)
      if (below.count(id.GetUTF8String())) return true;
    return false;
  }
  bool RowHasChildAmong(const K2Vector<PMString>& ids) override {
    for (const PMString& id : ids)
      if (children.count(id.GetUTF8String())) return true;
    return false;
  }
  // Compares names, not ids, so entries must have the form that JobName builds: job A clashes
  // through "Job A".
  bool RowHasChildNamed(const PMString& name) override { return named.count(name.GetUTF8String()) != 0; }
  bool HasController() override { return controller; }
  bool IsJobNodeDrag() override { return jobNodeDrag; }
  bool IsFileDrag() override { return fileDrag; }
  bool DraggedJobIDs(K2Vector<PMString>& ids) override {
    ids = dragged;
    return hasList;
  }
  PMString SourceJobID() override { return source; }
  bool LayoutSelectionMixed() override { return mixed; }
  // No expected list contains this entry, so a call to it makes any test that compares the log
  // fail.
  void InternalizeDrag() override { calls.push_back("Internalize"); }
  bool AnyDroppedFileIsDirectory() override { return directory; }
  void SetCursor(int32 id) override { cursor = id; }
  // Without a frame drag both outputs are left untouched. Otherwise a non-empty frames list alone
  // makes the drag unmanaged, and frameJob is handed over in either case.
  bool DraggedFrame(PMString& job, bool& isUnmanaged) override {
    if (!frameDrag) return false;
    job = frameJob;
    isUnmanaged = !frames.empty();
    return true;
  }
  K2Vector<PMString> DroppedFiles() override { return files; }
  K2Vector<PMString> UnmanagedFrameFiles() override { return frames; }
  bool CanMove(const PMString& id) override { return movable.count(id.GetUTF8String()) != 0; }
  bool CanDuplicate(const PMString& id) override { return duplicable.count(id.GetUTF8String()) != 0; }
  // The log entry is written before the button is picked, so a cancelled dialog shows up too. The
  // fake does not check that the dialog really has the scripted button; the dialog number in the
  // log is what proves the right one was offered.
  WidgetID ShowChoice(int32 dialog) override {
    calls.push_back("Dialog " + std::to_string(dialog));
    if (buttons.empty()) return kInvalidWidgetID;
    const WidgetID pressed = buttons.front();
    buttons.erase(buttons.begin());
    return pressed;
  }
  // The title is left out of the log, so the tests pin only the dialog number and the message.
  void ShowMessage(const PMString&, const PMString& message, int32 dialog) override {
    calls.push_back("Message " + std::to_string(dialog) + " " + message.GetUTF8String());
  }
  bool Confirm(const PMString&, const PMString& message, int32 dialog) override {
    calls.push_back("Confirm " + std::to_string(dialog) + " " + message.GetUTF8String());
    return confirm;
  }
  PMString JobName(const PMString& id) override { return PMString(("Job " + id.GetUTF8String()).c_str()); }
  bool HasJobsController() override { return true; }
  void MoveJobs(const PMString& id, const PMString& parent) override {
    calls.push_back("Move " + id.GetUTF8String() + " under " + parent.GetUTF8String());
  }
  bool HasChildren(const PMString& id) override { return withChildren.count(id.GetUTF8String()) != 0; }
  // Logs the attempt before choosing the reply, so refused copies appear as well. The " asserted"
  // ending marks the second request, sent after the user has accepted a warning.
  PMString DuplicateJobs(const PMString& id, bool kids, const PMString& parent, bool assert) override {
    calls.push_back("Duplicate " + id.GetUTF8String() + (kids ? " with" : " without") + " under " +
                    parent.GetUTF8String() + (assert ? " asserted" : ""));
    const std::string reply = replies.empty() ? "success" : replies.front();
    if (!replies.empty()) replies.erase(replies.begin());
    return PMString(reply.c_str());
  }
  // A reply that is neither "success" nor "prompt", such as "refused", counts as a plain failure.
  bool IsSuccess(const PMString& reply) override { return reply == PMString("success"); }
  bool IsWarningWithPrompt(const PMString& reply) override { return reply == PMString("prompt"); }
  // Cuts out the text between the message tags; 9 is the length of "<message>". For
  // "<errorCode>7</errorCode><message>No room</message>" the tag is at 24, so the text starts at
  // 33. A missing closing tag makes the count huge, and substr then stops at the end of the
  // string. Replies without the tag, such as "prompt", give "Already there", the text the
  // duplicate tests expect in the confirmation.
  PMString ReplyMessage(const PMString& reply) override {
    const std::string t = reply.GetUTF8String();
    const size_t at = t.find("<message>");
    if (at == std::string::npos) return PMString("Already there");
    return PMString(t.substr(at + 9, t.find("</message>") - at - 9).c_str());
  }
  bool IsInCopy() override { return inCopy; }
  // Looks for ".indd" anywhere in the path, and case matters.
  bool IsInDesignFile(const PMString& path) override { return path.GetUTF8String().find(".indd") != std::string::npos; }
  RowFacts RowFactsOf(const PMString&) override { return facts; }
  void OpenNewChildJobDialog(const PMString& parent, const PMString& path, bool fromFrame) override {
    calls.push_back("ChildJobDialog under " + parent.GetUTF8String() + " " + path.GetUTF8String() +
                    (fromFrame ? " in the frame" : ""));
  }
  bool CanUpload(const PMString&, const PMString&) override { return uploadAllowed; }
  // Logged, unlike CanUpload for a single file, so the tests can check that several files are
  // asked about once and before the first job is added.
  bool CanUploadFiles(const K2Vector<PMString>&) override {
    calls.push_back("CanUploadFiles");
    return uploadAllowed;
  }
  void ShowModelError() override { calls.push_back("ModelError"); }
  void SetWorkFileOfRow(const PMString& path) override { calls.push_back("WorkFile " + path.GetUTF8String()); }
  void ProcessInDesignDocument() override { calls.push_back("Preview"); }
  void PlaceRowJobIntoFrame() override { calls.push_back("Place into the frame"); }
  // The order of the steps matters. The attempt is logged first, then a one-time failure may be
  // thrown, then a refusal by path, and only a frame that passes both is logged as relinked. The
  // refusal carries code 7 and a message, which the drop collects and shows at the end; the
  // one-time failure carries 412, which leaves the drop as an exception.
  PMString AddChildJobForFrame(int32 index, const PMString& path, const PMString& parent,
                               const PMString& profile) override {
    calls.push_back("AddBasic frame " + std::to_string(index) + " " + path.GetUTF8String() + " under " +
                    parent.GetUTF8String() + " " + profile.GetUTF8String());
    Fail("AddBasic frame " + std::to_string(index));
    if (serverRefuses.count(path.GetUTF8String()))
      throw std::runtime_error("<errorCode>7</errorCode><message>No room for " + path.GetUTF8String() + "</message>");
    calls.push_back("Relinked and tagged frame " + std::to_string(index));
    return PMString(("J-" + path.GetUTF8String()).c_str());
  }
  PMString WordsOf(const std::exception& failure) override { return ReplyMessage(PMString(failure.what())); }
  // Skips the 11 characters of "<errorCode>" and lets stoi stop at the first character that is no
  // digit, so "<errorCode>412</errorCode>" gives 412. Text without the tag gives 0.
  int32 ErrorCodeOf(const std::exception& failure) override {
    const std::string t = failure.what();
    const size_t at = t.find("<errorCode>");
    return at == std::string::npos ? 0 : std::stoi(t.substr(at + 11));
  }
  // Ids and paths are paired by index, so paths must be at least as long as ids. The log shows
  // each pair as id=path, which reveals a list that has slipped by one.
  void SetRevisions(const K2Vector<PMString>& ids, const K2Vector<PMString>& paths) override {
    std::string text = "Revisions";
    for (size_t i = 0; i < ids.size(); ++i) text += " " + ids[i].GetUTF8String() + "=" + paths[i].GetUTF8String();
    calls.push_back(text);
  }
  // Hands out P-X even when the dialog is not confirmed; only the return value tells the caller
  // whether to use it.
  bool ChooseProfile(const PMString&, PMString& profile) override {
    calls.push_back("ProfileDialog");
    profile = PMString("P-X");
    return profileConfirmed;
  }
  // A refused file gives an empty id here, whereas AddChildJobForFrame throws. The one-time
  // failure still throws in both.
  PMString AddChildJob(const PMString& path, const PMString& parent, const PMString& profile) override {
    calls.push_back("AddBasic " + path.GetUTF8String() + " under " + parent.GetUTF8String() + " " +
                    profile.GetUTF8String());
    Fail("AddBasic " + path.GetUTF8String());
    if (serverRefuses.count(path.GetUTF8String())) return PMString();
    return PMString(("J-" + path.GetUTF8String()).c_str());
  }
  void Broadcast(int32 id) override { calls.push_back("Broadcast " + std::to_string(id)); }
  // The entry is erased before the throw, so the same step succeeds when the drop is run again.
  // The key must match the text passed in exactly, for example "AddBasic /b.txt" without the
  // parent and profile that the log line adds.
  void Fail(const std::string& what) {
    if (!failOnce.count(what)) return;
    failOnce.erase(what);
    calls.push_back("Throws");
    throw std::runtime_error("<errorCode>412</errorCode>");
  }

 public:
  K2Vector<PMString> files;
  // A frame drag: the first frame's job, and the unmanaged frames' files.
  bool frameDrag = false;
  PMString frameJob;
  K2Vector<PMString> frames;
  bool inCopy = false, uploadAllowed = true, profileConfirmed = true;
  RowFacts facts;
  // serverRefuses holds file paths and refuses them on every attempt; failOnce holds step names
  // for Fail and works once per entry.
  std::set<std::string> serverRefuses, failOnce;
};

TEST(JobNodeDropTest, AcceptanceByRowRightsEditModeSelectionAndDraggedProfiles) {
  struct Case {
    const char* name;
    void (*set)(FakeJobNodeDrop&);
    bool accepted;
    // In this table -1 goes with acceptance and 372 with a refusal the user can see; 0 means that
    // the cursor was left alone.
    int32 cursor;
  } const cases[] = {
      {"jobs the row can take", [](FakeJobNodeDrop&) {}, true, -1},
      {"no row job", [](FakeJobNodeDrop& d) { d.jobs.erase("R"); }, false, 0},
      {"row being edited: no feedback", [](FakeJobNodeDrop& d) { d.editing = true; }, false, 0},
      {"mixed layout selection", [](FakeJobNodeDrop& d) { d.mixed = true; }, false, 372},
      {"a preview icon's drag", [](FakeJobNodeDrop& d) { d.source = PMString(); }, false, 372},
      {"a second job's profile refused",
       [](FakeJobNodeDrop& d) { d.refusedProfiles.insert("P-B"); }, false, 372},
      {"a dragged job unknown", [](FakeJobNodeDrop& d) { d.jobs.erase("C"); }, false, 372},
      {"a row that takes neither children nor files",
       [](FakeJobNodeDrop& d) { d.jobs["R"].canHaveNewChildren = false; }, false, 372},
      {"a row that takes a file it may check out",
       [](FakeJobNodeDrop& d) {
         // Children stay forbidden, so only the two file rights can make the row accept. The case
         // before this one shows that without them the same drag is refused.
         d.jobs["R"].canHaveNewChildren = false;
         d.jobs["R"].canHaveAssets = true;
         d.jobs["R"].canCheckout = true;
       },
       true, -1},
      {"a folder dropped from the desktop",
       [](FakeJobNodeDrop& d) {
         d.source = PMString();
         d.dragged.clear();
         d.fileDrag = true;
         d.directory = true;
       },
       false, 372},
  };
  for (const Case& c : cases) {
    FakeJobNodeDrop drop;
    drop.Drag({"A", "B", "C"});
    // Runs after Drag, so a case can replace the dragged list and the source and not only the job
    // data.
    c.set(drop);
    EXPECT_EQ(drop.CouldAcceptTypes(), c.accepted) << c.name;
    EXPECT_EQ(drop.cursor, c.cursor) << c.name;
  }
}

// Moving is offered only if every dragged job may move and the row is below none of them;
// duplicating only if every job may be duplicated. Both give dialog 63580, duplicating alone
// 63585, moving alone 63625, and neither gives a message in place of a dialog.
TEST(JobNodeDropTest, TheDialogFollowsTheRightsOfEveryDraggedJob) {
  using K = QZJobNodeDrop;
  struct Case {
    const char* name;
    void (*set)(FakeJobNodeDrop&);
    Calls expected;
  } const cases[] = {
      {"both rights", [](FakeJobNodeDrop&) {}, {"Dialog 63580", "Move A under R", "Move B under R"}},
      // The first job may move, the second may not: only duplicating is
      // offered (the first job's rights alone would offer moving too).
      {"second job may only be duplicated",
       [](FakeJobNodeDrop& d) { d.movable.erase("B"); },
       {"Dialog 63585", "Move A under R", "Move B under R"}},
      {"second job may only move",
       [](FakeJobNodeDrop& d) { d.duplicable.erase("B"); },
       {"Dialog 63625", "Move A under R", "Move B under R"}},
      {"second job has neither right",
       [](FakeJobNodeDrop& d) {
         // A keeps both rights, yet nothing is done for it either: one job without rights stops
         // the whole selection.
         d.movable.erase("B");
         d.duplicable.erase("B");
       },
       {"Message 40400 0x1aa100kQZUIDeniedAccessForMoveAndDuplicateJobKey"}},
      {"row below a dragged job", [](FakeJobNodeDrop& d) { d.below.insert("B"); },
       {"Dialog 63585", "Move A under R", "Move B under R"}},
      {"row below, without the duplicate right",
       [](FakeJobNodeDrop& d) {
         // The two obstacles come from different jobs: B rules out moving because the row is below
         // it, and A rules out duplicating. Each job alone would still leave one choice, but
         // together none is left.
         d.below.insert("B");
         d.duplicable.erase("A");
       },
       {"Message 40400 0x1aa100kQZUIDeniedAccessForMoveAndDuplicateJobKey"}},
  };
  for (const Case& c : cases) {
    FakeJobNodeDrop drop;
    drop.Drag({"A", "B"});
    // One button serves both jobs, because the dialog is shown once per drop and not once per job.
    // It is the move button in every case, so "Move" also follows the duplicate-only dialog 63585;
    // what those cases check is the dialog number.
    drop.buttons = {K::kMoveButton};
    c.set(drop);
    drop.HandleJobDrop();
    EXPECT_EQ(drop.calls, c.expected) << c.name;
  }
}

TEST(JobNodeDropTest, TheRowsOwnJobIsLeftWhereItIs) {
  FakeJobNodeDrop first;
  // With R in front the whole drop is ignored, and A is not moved although it could be.
  first.Drag({"R", "A"});
  first.ProcessDrop();
  EXPECT_TRUE(first.calls.empty()) << "a selection led by the row's job stays put";

  FakeJobNodeDrop middle;
  middle.jobs["R"].found = true;
  // With R further back only R itself is skipped. A and C are still duplicated, in the order they
  // were dragged.
  middle.Drag({"A", "R", "C"});
  middle.buttons = {QZJobNodeDrop::kDuplicateButton};
  middle.ProcessDrop();
  EXPECT_EQ(middle.calls, (Calls{"Dialog 63580", "Duplicate A without under R", "Duplicate C without under R"}));
}

TEST(JobNodeDropTest, MoveRefusesANameClashAndDuplicateAsksAboutChildrenAndWarnings) {
  FakeJobNodeDrop clash;
  // The clash is found by name and before the move, so the log holds the message and no "Move"
  // line.
  clash.named.insert("Job A");
  clash.HandleMoveJob(PMString("A"));
  EXPECT_EQ(clash.calls, Calls{"Message 40400 0x1aa100kQZUIJobNameExistMessageKey"});

  FakeJobNodeDrop kids;
  kids.withChildren.insert("A");
  kids.buttons = {QZJobNodeDrop::kWithChildrenButton};
  kids.HandleDuplicateJob(PMString("A"));
  EXPECT_EQ(kids.calls, (Calls{"Dialog 63620", "Duplicate A with under R"}));

  FakeJobNodeDrop cancelled;
  cancelled.withChildren.insert("A");
  // No button is scripted, so the question about children is cancelled, and that cancels the copy
  // rather than making one without children.
  cancelled.HandleDuplicateJob(PMString("A"));
  EXPECT_EQ(cancelled.calls, Calls{"Dialog 63620"});

  FakeJobNodeDrop warned;
  // The first reply asks for confirmation. After the user agrees, the same request is sent again
  // with the assert flag set, and that one uses up "success".
  warned.replies = {"prompt", "success"};
  warned.HandleDuplicateJob(PMString("A"));
  EXPECT_EQ(warned.calls, (Calls{"Duplicate A without under R", "Confirm 40600 Already there",
                                 "Duplicate A without under R asserted"}));

  FakeJobNodeDrop declined;
  declined.replies = {"prompt"};
  declined.confirm = false;
  declined.HandleDuplicateJob(PMString("A"));
  EXPECT_EQ(declined.calls, (Calls{"Duplicate A without under R", "Confirm 40600 Already there"}));

  FakeJobNodeDrop refused;
  // Neither success nor a warning: the copy is tried once, with no question and no second request.
  refused.replies = {"refused"};
  refused.HandleDuplicateJob(PMString("A"));
  EXPECT_EQ(refused.calls, Calls{"Duplicate A without under R"});
}

K2Vector<PMString> Paths(std::initializer_list<const char*> items) {
  K2Vector<PMString> paths;
  for (const char* item : items) paths.push_back(PMString(item));
  return paths;
}

// SingleFileDialog is static and depends on the facts alone, so no fake is needed. The assets row
// without check-out has the check-in right set and still gets 63610, so check-in does not make up
// for a missing check-out.
TEST(JobNodeDropTest, OneFilesDialogFollowsWhatTheRowJobAllows) {
  using Facts = QZJobNodeDrop::RowFacts;
  struct Case {
    const char* name;
    Facts facts;  // hasAssets, special, canCheckout, canCheckIn, newChildren
    int32 dialog;
  } const cases[] = {
      {"no assets, may check out, no children", {false, false, true, false, false}, 63560},
      {"no assets, may check out, children", {false, false, true, false, true}, 63590},
      {"article that may get children", {false, true, false, false, true}, 63610},
      {"article that may not", {false, true, false, false, false}, kQZUIMessageDialogRsrcID},
      {"assets, no check-out", {true, false, false, true, true}, 63610},
      {"assets, children", {true, false, true, false, true}, 63600},
      {"assets, no children", {true, false, true, false, false}, 63570},
      {"no assets, no rights, children", {false, false, false, false, true}, 63610},
  };
  for (const Case& c : cases) EXPECT_EQ(QZJobNodeDrop::SingleFileDialog(c.facts), c.dialog) << c.name;
  // Setting and replacing the working file share option 1, so the code after the dialog need not
  // know which of the two was shown. Cancel gives 0, the option that does nothing to the row.
  EXPECT_EQ(QZJobNodeDrop::OptionOf(QZJobNodeDrop::kSetWorkingFileButton), 1);
  EXPECT_EQ(QZJobNodeDrop::OptionOf(QZJobNodeDrop::kReplaceWorkingFileButton), 1);
  EXPECT_EQ(QZJobNodeDrop::OptionOf(QZJobNodeDrop::kChildJobButton), 2);
  EXPECT_EQ(QZJobNodeDrop::OptionOf(kCancelButtonWidgetID), 0);
}

TEST(JobNodeDropTest, OneFileBecomesTheWorkingFileOrAChildJob) {
  FakeJobNodeDrop working;
  // The facts keep their defaults, which lead to dialog 40400. The scripted button is returned
  // whatever that dialog offers, so the test is about what follows the choice.
  working.buttons = {QZJobNodeDrop::kReplaceWorkingFileButton};
  working.HandleExternalFile(Paths({"/in/photo.jpg"}));
  // No place: a file from the desktop has no frame.
  EXPECT_EQ(working.calls,
            (Calls{"Dialog 40400", "WorkFile /in/photo.jpg", "Preview", "Revisions R=/in/photo.jpg"}));

  FakeJobNodeDrop child;
  child.buttons = {QZJobNodeDrop::kChildJobButton};
  child.HandleExternalFile(Paths({"/in/photo.jpg"}));
  EXPECT_EQ(child.calls, (Calls{"Dialog 40400", "ChildJobDialog under R /in/photo.jpg"}));

  FakeJobNodeDrop refused;
  refused.buttons = {QZJobNodeDrop::kSetWorkingFileButton};
  // The upload check comes after the choice but before the row is touched: the log ends with the
  // error and has no "WorkFile" line.
  refused.uploadAllowed = false;
  refused.HandleExternalFile(Paths({"/in/photo.jpg"}));
  EXPECT_EQ(refused.calls, (Calls{"Dialog 40400", "ModelError"}));

  FakeJobNodeDrop layoutInCopy;
  // A layout file is turned away before any dialog. With several files the same check comes only
  // after the profile has been chosen.
  layoutInCopy.inCopy = true;
  layoutInCopy.HandleExternalFile(Paths({"/in/page.indd"}));
  EXPECT_EQ(layoutInCopy.calls, Calls{"Message 40400 0x1aa100kQZUIInDesignFileErrorKey"});

  FakeJobNodeDrop none;
  none.HandleExternalFile(K2Vector<PMString>());
  EXPECT_TRUE(none.calls.empty()) << "an empty file list does nothing";
}

TEST(JobNodeDropTest, SeveralFilesMakeOneChildJobEachThenUploadThenBroadcast) {
  FakeJobNodeDrop drop;
  // The refused file gets an empty id and is left out of the revisions, while /c.txt is still
  // added. The ids and paths therefore stay paired: J-/a.txt with /a.txt, J-/c.txt with /c.txt.
  drop.serverRefuses.insert("/b.txt");
  drop.HandleExternalFile(Paths({"/a.txt", "/b.txt", "/c.txt"}));
  EXPECT_EQ(drop.calls, (Calls{"ProfileDialog", "CanUploadFiles", "AddBasic /a.txt under R P-X",
                               "AddBasic /b.txt under R P-X", "AddBasic /c.txt under R P-X",
                               "Revisions J-/a.txt=/a.txt J-/c.txt=/c.txt", "Broadcast 1745153"}));

  FakeJobNodeDrop noChildren;
  // The refusal comes before the profile dialog, so the user is not asked for a choice that could
  // not be used.
  noChildren.jobs["R"].canHaveNewChildren = false;
  noChildren.HandleExternalFile(Paths({"/a.txt", "/b.txt"}));
  EXPECT_EQ(noChildren.calls, Calls{"Message 40400 0x1aa100kQZUIMultipleDropMessageKey"});

  FakeJobNodeDrop layoutInCopy;
  layoutInCopy.inCopy = true;
  // One layout among the files stops the whole drop; /a.txt is not added either.
  layoutInCopy.HandleExternalFile(Paths({"/a.txt", "/page.indd"}));
  EXPECT_EQ(layoutInCopy.calls, (Calls{"ProfileDialog", "Message 40400 0x1aa100kQZUIInDesignFileErrorKey"}));
}

// The retry must use the same drop object, because that is where the progress is kept. The second
// run asks for no profile, skips /a.txt and starts again at /b.txt, yet the final revisions list
// holds all three jobs, including the one made before the failure.
TEST(JobNodeDropTest, ADropRunAgainAfterALoginGoesOnFromTheFileThatFailed) {
  FakeJobNodeDrop drop;
  drop.failOnce.insert("AddBasic /b.txt");
  const K2Vector<PMString> files = Paths({"/a.txt", "/b.txt", "/c.txt"});
  EXPECT_THROW(drop.HandleExternalFile(files), std::runtime_error);
  drop.HandleExternalFile(files);  // as the retry after the new login runs it
  EXPECT_EQ(drop.calls, (Calls{"ProfileDialog", "CanUploadFiles", "AddBasic /a.txt under R P-X",
                               "AddBasic /b.txt under R P-X", "Throws", "AddBasic /b.txt under R P-X",
                               "AddBasic /c.txt under R P-X",
                               "Revisions J-/a.txt=/a.txt J-/b.txt=/b.txt J-/c.txt=/c.txt", "Broadcast 1745153"}));
}

// Frames dragged from a layout onto the row: routed by the layout selection.
TEST(JobNodeDropTest, FramesFromALayoutFollowTheirOwnRoads) {
  const std::string duplicated = "Broadcast " + std::to_string(QZJobNodeDrop::kJobsDuplicatedMsg);
  const std::string dropped = "Broadcast " + std::to_string(QZJobNodeDrop::kFilesDroppedMsg);
  struct Case {
    const char* name;
    // A single empty path still counts as an unmanaged frame, but the drop then does nothing at
    // all, without even the broadcast that follows a cancelled dialog.
    std::vector<const char*> frames;  // the unmanaged frames' files; none: a managed frame
    std::vector<WidgetID> buttons;
    std::set<std::string> refused;
    // A refused frame does not stop the ones after it. Its error text is kept, each followed by a
    // line break, and shown in one message after the revisions. If every frame is refused, the
    // revisions and the files-dropped broadcast are left out, but the jobs-duplicated one is still
    // sent.
    Calls expected;
  } const cases[] = {
      {"one frame's file becomes the working file and the job goes back into the frame",
       {"/l/a.jpg"},
       {QZJobNodeDrop::kSetWorkingFileButton},
       {},
       {"Dialog 40400", "WorkFile /l/a.jpg", "Preview", "Revisions R=/l/a.jpg", "Place into the frame", duplicated}},
      {"one frame's file for a new child job in that frame",
       {"/l/a.jpg"},
       {QZJobNodeDrop::kChildJobButton},
       {},
       {"Dialog 40400", "ChildJobDialog under R /l/a.jpg in the frame", duplicated}},
      {"one frame, cancelled: the panels still hear", {"/l/a.jpg"}, {}, {}, {"Dialog 40400", duplicated}},
      {"one frame whose link names no file", {""}, {}, {}, {}},
      {"three frames, the second refused by the server",
       {"/l/a.jpg", "/l/b.jpg", "/l/c.jpg"},
       {},
       {"/l/b.jpg"},
       {"ProfileDialog", "CanUploadFiles", "AddBasic frame 0 /l/a.jpg under R P-X", "Relinked and tagged frame 0",
        "AddBasic frame 1 /l/b.jpg under R P-X", "AddBasic frame 2 /l/c.jpg under R P-X",
        "Relinked and tagged frame 2", "Revisions J-/l/a.jpg=/l/a.jpg J-/l/c.jpg=/l/c.jpg",
        "Message 40400 No room for /l/b.jpg\n", dropped, duplicated}},
      {"two frames, both refused: the errors are shown and nothing is uploaded",
       {"/l/a.jpg", "/l/b.jpg"},
       {},
       {"/l/a.jpg", "/l/b.jpg"},
       {"ProfileDialog", "CanUploadFiles", "AddBasic frame 0 /l/a.jpg under R P-X",
        "AddBasic frame 1 /l/b.jpg under R P-X", "Message 40400 No room for /l/a.jpg\nNo room for /l/b.jpg\n",
        duplicated}},
      {"a managed frame's job is moved under the row",
       {},
       {QZJobNodeDrop::kMoveButton},
       {},
       {"Dialog 63580", "Move F under R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeJobNodeDrop drop;
    // Turns off the default job drag; otherwise the fake would report a drag from the jobs tree
    // and a frame drag at once.
    drop.jobNodeDrag = false;
    drop.Drag({});
    drop.frameDrag = true;
    // Set for all cases, but it shows only in the last one, where no unmanaged files are given and
    // F itself is moved.
    drop.frameJob = PMString("F");
    for (const char* file : c.frames) drop.frames.push_back(PMString(file));
    drop.buttons = c.buttons;
    drop.serverRefuses = c.refused;
    drop.ProcessDrop();
    EXPECT_EQ(drop.calls, c.expected);
  }
}

TEST(JobNodeDropTest, AFrameDropRunAgainAfterALoginGoesOnFromTheFrameThatFailed) {
  FakeJobNodeDrop drop;
  drop.jobNodeDrag = false;
  drop.Drag({});
  drop.frameDrag = true;
  drop.frames = Paths({"/l/a.jpg", "/l/b.jpg"});
  // Frames are named by index, not by path, so this hits the second frame. On the retry that frame
  // keeps its index 1, and frame 0 is neither added nor relinked again, which would have made a
  // second job for it.
  drop.failOnce.insert("AddBasic frame 1");
  EXPECT_THROW(drop.ProcessDrop(), std::runtime_error) << "a lost session goes to the drop's retry";
  drop.ProcessDrop();  // as the retry after the new login runs it
  EXPECT_EQ(drop.calls,
            (Calls{"ProfileDialog", "CanUploadFiles", "AddBasic frame 0 /l/a.jpg under R P-X",
                   "Relinked and tagged frame 0", "AddBasic frame 1 /l/b.jpg under R P-X", "Throws",
                   "AddBasic frame 1 /l/b.jpg under R P-X", "Relinked and tagged frame 1",
                   "Revisions J-/l/a.jpg=/l/a.jpg J-/l/b.jpg=/l/b.jpg", "Broadcast 1745153", "Broadcast 1724164"}));
}

}  // namespace

}  // namespace job_node_drop_test
