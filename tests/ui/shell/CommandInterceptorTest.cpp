// The host's own commands on documents, page items and quit, run through the
// plug-in's interceptor installed on the session's command processor, with
// the scripted user answering its prompts, a logged-in session on the
// stand-in server and documents saved in a real folder: each host command ×
// document state is passed on, handled or refused, and what the user saw and
// what is on disk afterwards is what the table says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "CheckOutRoutes.h"
#include "CIdleTaskThread.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostCommands.h"
#include "HostLayout.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IStory.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "ISession.h"
#include "MainLoop.h"
#include "TestSupport.h"
#include "ModelTestSupport.h"
#include "QZMID.h"
#include "QZUICommandInterception.h"
#include "QZUIID.h"
#include "QZWorkspaceData.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace command_interceptor_test {

constexpr const char* kEditKey = "test.edit";
constexpr int32 kNoDialog = 0;
// How the scripted user answers a prompt: a button, or closing it unanswered.
constexpr WidgetID kCloseUnanswered = kCancelButtonWidgetID;

UIDList Items(const UIDRef& doc, std::initializer_list<UID> uids) {
  UIDList list(doc.GetDataBase());
  for (UID uid : uids) list.Append(uid);
  return list;
}

class InterceptorCommandTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    LogInToNewServer();
    QZUICommandInterceptorInstall::Install();
    ASSERT_TRUE(QZUICommandInterceptorInstall::IsInstalled());
  }
  void TearDown() override {
    QZUICommandInterceptorInstall::Remove();
    HostUIUser::Reset();
  }

  // A saved layout in the folder, labelled with the job when given; with
  // `edited` it then has a change that is not saved.
  UIDRef SavedDoc(const std::string& name, const char* jobID, bool edited) {
    const UIDRef doc = docs_->NewDoc(PMString(name.c_str()));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    page_ = UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0));
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    if (jobID) labels->SetTag("com.corvash.quzara.jobid", jobID);
    EXPECT_EQ(files_->SaveAs(doc, IDFile(PMString(Path(name).c_str())), 0), kSuccess);
    if (edited) labels->SetTag(kEditKey, "edited");
    EXPECT_EQ(doc.GetDataBase()->IsModified(), edited ? kTrue : kFalse);
    return doc;
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The open document of that file, or invalid.
  UIDRef OpenDocOf(const std::string& name) const { return docs_->FindDoc(IDFile(PMString(Path(name).c_str()))); }

  // Whether the edit is in the file on disk (the file is opened and closed
  // again when no document holds it).
  bool EditOnDisk(const std::string& name) {
    if (OpenDocOf(name).GetDataBase()) return false;  // asked only of closed files
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
    UIDRef doc;
    EXPECT_EQ(commands->Open(&doc, IDFile(PMString(Path(name).c_str())), 0, IDocumentCommands::kOpenDefault,
                             IDocumentCommands::kDontLock, kFalse, 0),
              kSuccess);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    const bool edited = labels && labels->GetTag(kEditKey) == PMString("edited");
    commands->Close(doc, 0);
    return edited;
  }
  static bool EditInMemory(const UIDRef& doc) {
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    return labels && labels->GetTag(kEditKey) == PMString("edited");
  }

  // The next prompt is answered by pressing `button` (or closed unanswered).
  // With QZ_SCREENS_DIR set (scripts/screens), a prompt given a picture's
  // name is written as it shows before the button is pressed.
  static void Answer(int32 rsrcID, WidgetID button, const char* picture = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    if (button == kCloseUnanswered) {
      turn.end = kCancelButtonWidgetID;
    } else {
      turn.actions = [button, picture] {
        const char* screens = std::getenv("QZ_SCREENS_DIR");
        if (screens && picture) {
          EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/" + picture));
        }
        HostUIUser::Press(button);
      };
      turn.end = kInvalidWidgetID;
    }
    HostUIUser::QueueTurn(turn);
  }
  static std::vector<int32> Dialogs() {
    std::vector<int32> ids;
    for (const auto& record : HostUIUser::GetRecord()) ids.push_back(record.rsrcID);
    return ids;
  }

  qztest::TempDir folder_;
  UIDRef page_;
  InterfacePtr<IDocumentList> docs_ = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
};

// --- close and revert × the document's state ---

enum class Command { kClose, kRevert };

struct DocumentCase {
  const char* name;
  Command command;
  const char* jobID;  // nullptr: a document of no job
  bool edited;        // a change not saved
  bool jobBeingEdited;
  int32 prompt;       // the prompt the user sees, kNoDialog for none
  WidgetID answer;
  ErrorCode result;
  bool open;          // the document is open afterwards
  bool editKept;      // the change is still there: in the open document, or saved in the file
};

TEST_F(InterceptorCommandTest, CloseAndRevertOfEachDocumentStateAreDecidedAsTheTableSays) {
  const DocumentCase cases[] = {
      {"close of a document of no job is passed on, unsaved changes and all", Command::kClose, nullptr, true, false,
       kNoDialog, 0, kSuccess, false, false},
      {"close of a saved job document is passed on without a question", Command::kClose, "J1", false, false,
       kNoDialog, 0, kSuccess, false, false},
      {"close of an edited job document: Save keeps the change in the working file", Command::kClose, "J1", true,
       false, kQZUICloseModifiedJobPromptRsrcID, kOKButtonWidgetID, kSuccess, false, true},
      {"close of an edited job document: Don't save drops the change as asked", Command::kClose, "J1", true, false,
       kQZUICloseModifiedJobPromptRsrcID, kQZUICloseWithoutSavingButtonWidgetID, kSuccess, false, false},
      {"close of an edited job document: Cancel refuses the close and keeps the change", Command::kClose, "J1", true,
       false, kQZUICloseModifiedJobPromptRsrcID, kCloseUnanswered, kFailure, true, true},
      {"close while a job is edited in a jobs panel is refused with a warning", Command::kClose, nullptr, false, true,
       kQZUIMessageDialogRsrcID, kOKButtonWidgetID, kFailure, true, false},
      {"revert of an edited job document: Cancel keeps the change", Command::kRevert, "J1", true, false,
       kQZUIRevertJobPromptRsrcID, kCloseUnanswered, kFailure, true, true},
      {"revert of an edited job document: Revert drops it as asked", Command::kRevert, "J1", true, false,
       kQZUIRevertJobPromptRsrcID, kOKButtonWidgetID, kSuccess, true, false},
      {"revert of a document of no job is passed on without a question", Command::kRevert, nullptr, true, false,
       kNoDialog, 0, kSuccess, true, false},
      {"revert of a saved job document is passed on without a question", Command::kRevert, "J1", false, false,
       kNoDialog, 0, kSuccess, true, false},
  };
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    const std::string file = std::string("Case") + std::to_string(&c - cases) + ".indd";
    const UIDRef doc = SavedDoc(file, c.jobID, c.edited);
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.IsAnyJobBeingEdited = [&c] { return c.jobBeingEdited ? kTrue : kFalse; };
    QZUIInterceptorSeamScope scope(seam);
    const char* picture = c.answer != kOKButtonWidgetID                    ? nullptr
                          : c.prompt == kQZUICloseModifiedJobPromptRsrcID ? "1AA100-62952-close.png"
                          : c.prompt == kQZUIRevertJobPromptRsrcID        ? "1AA100-62954-revert.png"
                                                                          : nullptr;
    if (c.prompt != kNoDialog) Answer(c.prompt, c.answer, picture);

    const ErrorCode result = c.command == Command::kClose ? HostCommands::CloseDocument(doc) : HostCommands::Revert(doc);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Dialogs(), c.prompt == kNoDialog ? std::vector<int32>() : std::vector<int32>{c.prompt});
    const UIDRef after = OpenDocOf(file);
    EXPECT_EQ(after.GetDataBase() != nullptr, c.open);
    EXPECT_EQ(after.GetDataBase() ? EditInMemory(after) : EditOnDisk(file), c.editKept);
    if (after.GetDataBase()) docs_->CloseDoc(after);
  }
}

// --- delete of frames that show checked-out stories ---

struct DeleteCase {
  const char* name;
  WidgetID answer;
  ErrorCode result;
  bool frameKept;
};

TEST_F(InterceptorCommandTest, DeletingAFrameOfAHeldStoryAsksAndKeepsItUnlessTheUserSaysWhatBecomesOfTheStory) {
  // The story job "S1" is locked by the user: held by this user wherever it
  // is placed.
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  CQZJobTO story;
  story.SetJobID("S1");
  story.SetTrueFileName("Story.icml");
  story.SetJobLock(1);
  qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{story});

  const DeleteCase cases[] = {
      {"keep the frames", kQZUIDeleteKeepItemsButtonWidgetID, kFailure, true},
      {"the prompt closed without an answer keeps them", kCloseUnanswered, kFailure, true},
      {"cancel the check-out deletes them", kQZUIDeleteCancelCheckoutButtonWidgetID, kSuccess, false},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    const UIDRef doc = SavedDoc(std::string("Delete") + std::to_string(&c - cases) + ".indd", "L1", false);
    const UID frame = HostLayout::CreateFrame(page_, PMRect(10, 10, 100, 100));
    const UID plain = HostLayout::CreateFrame(page_, PMRect(200, 10, 300, 100));
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.GetIncopyJobID = [&](const UIDRef& item) { return item.GetUID() == frame ? PMString("S1") : PMString(); };
    QZUIInterceptorSeamScope scope(seam);
    Answer(kQZUIDeletePageItemsPromptRsrcID, c.answer);

    EXPECT_EQ(HostCommands::DeletePageItems(Items(doc, {frame, plain})), c.result);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    EXPECT_EQ(Dialogs(), std::vector<int32>{kQZUIDeletePageItemsPromptRsrcID});
    EXPECT_EQ(doc.GetDataBase()->IsValidUID(frame) != kFalse, c.frameKept);
    EXPECT_EQ(doc.GetDataBase()->IsValidUID(plain) != kFalse, c.frameKept) << "the whole command is one answer";
    docs_->CloseDoc(doc);
  }
}

TEST_F(InterceptorCommandTest, DeletingFramesOfNoHeldStoryAsksNothing) {
  const UIDRef doc = SavedDoc("Plain.indd", "L1", false);
  const UID frame = HostLayout::CreateFrame(page_, PMRect(10, 10, 100, 100));
  EXPECT_EQ(HostCommands::DeletePageItems(Items(doc, {frame})), kSuccess);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(doc.GetDataBase()->IsValidUID(frame));
}

// --- quit ---

// A quit with an edited job document asks about it as its close does, before
// anything is written and before the check-in box: a cancel leaves the file
// as it was (its bytes and its time), Don't Save leaves it as last saved, and
// only Save writes the edit.
TEST_F(InterceptorCommandTest, AQuitAsksAboutAnEditedJobDocumentBeforeWritingIt) {
  const struct {
    const char* name;
    WidgetID answer;
    bool quits;
    bool editOnDisk;
  } cases[] = {
      // The cancel first: a quit once done is not undone for the next case.
      {"cancelled", kCancelButtonWidgetID, false, false},
      {"not saved", kQZUICloseWithoutSavingButtonWidgetID, true, false},
      {"saved", kOKButtonWidgetID, true, true},
  };
  const auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    utils_->SetQuitting(0);
    const std::string name = std::string("Quit") + std::to_string(&c - cases) + ".indd";
    const UIDRef doc = SavedDoc(name, "J1", true);
    // An old time on the saved file: a write at the quit would change it.
    const auto saved = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Path(name), saved);
    const std::string bytes = bytesOf(Path(name));
    std::vector<int32> askedBeforeTheBox;
    bool boxGathered = false;
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.GetOpenQuzaraDocJobs = [&] {
      boxGathered = true;
      askedBeforeTheBox = Dialogs();
      return K2Vector<PMString>{PMString("J1")};
    };
    seam.ShowSaveDocPrompt = [](const K2Vector<PMString>&, bool16) { return kTrue; };
    QZUIInterceptorSeamScope scope(seam);
    Answer(kQZUICloseModifiedJobPromptRsrcID, c.answer);

    EXPECT_EQ(HostCommands::Quit(), kSuccess);
    CmdUtils::ProcessScheduledCmds();

    EXPECT_EQ(Dialogs(), std::vector<int32>{kQZUICloseModifiedJobPromptRsrcID}) << "asked once, as a close asks";
    EXPECT_EQ(bool(HostCommands::HasQuit()), c.quits);
    EXPECT_EQ(boxGathered, c.quits) << "a cancelled quit offers no check-in";
    if (boxGathered) {
      EXPECT_EQ(askedBeforeTheBox, std::vector<int32>{kQZUICloseModifiedJobPromptRsrcID});
    }
    if (!c.quits) {
      EXPECT_FALSE(utils_->IsQuitting()) << "the session goes on";
      EXPECT_TRUE(OpenDocOf(name).GetDataBase()) << "the document stays open";
      EXPECT_TRUE(doc.GetDataBase()->IsModified()) << "with its edit";
      EXPECT_EQ(bytesOf(Path(name)), bytes);
      EXPECT_EQ(std::filesystem::last_write_time(Path(name)), saved) << "nothing written";
      docs_->CloseDoc(doc);
      continue;
    }
    EXPECT_FALSE(OpenDocOf(name).GetDataBase());
    EXPECT_EQ(EditOnDisk(name), c.editOnDisk);
    if (!c.editOnDisk) {
      EXPECT_EQ(bytesOf(Path(name)), bytes) << "the file as last saved";
    }
  }
  utils_->SetQuitting(0);
}

}  // namespace command_interceptor_test

// --- the other host commands × the state they meet ---

namespace command_interceptor_test {

enum class Other { kPrint, kEmbed, kCheckOutStory, kCheckInStory, kCheckInNothing };

struct OtherCase {
  const char* name;
  Other command;
  bool managed;             // the document (print) or story (check-out/in) belongs to a job
  bool loggedIn;
  bool jobAllowsCheckout;   // the seam's answer for the story's job
  int32 downloadAnswer;     // the placed-assets prompt's answer (print): 0 declined
  const char* intent;       // the story's check-out intent label
  ErrorCode result;
  bool hostDidIt;           // printed, embedded, checked out, checked in
};

TEST_F(InterceptorCommandTest, TheOtherHostCommandsArePassedOnHandledOrRefusedByTheStateTheyMeet) {
  const OtherCase cases[] = {
      {"print of a document of no job goes on", Other::kPrint, false, true, true, 1, "", kSuccess, true},
      {"print of a job document whose placed jobs are fetched goes on", Other::kPrint, true, true, true, 1, "",
       kSuccess, true},
      {"print of a job document whose placed jobs the user declined to fetch is refused", Other::kPrint, true, true,
       true, 0, "", kFailure, false},
      {"print while logged out is never held up", Other::kPrint, true, false, true, 0, "", kSuccess, true},
      {"embedding a link of no job goes on", Other::kEmbed, false, true, true, 1, "", kSuccess, true},
      {"the host's check-out of a story of no job goes on untouched", Other::kCheckOutStory, false, true, true, 1, "",
       kSuccess, true},
      {"the host's check-out of a job's story the job refuses is refused", Other::kCheckOutStory, true, true, false, 1,
       "", kFailure, false},
      {"the system's own check-out of a placed story goes on without the server", Other::kCheckOutStory, true, true,
       false, 1, "UpdateICMLState", kSuccess, true},
      {"the host's check-in while logged out goes on", Other::kCheckInStory, false, false, true, 1, "", kSuccess,
       true},
      {"the host's check-in of stories of no job goes on to the host, which checks them in", Other::kCheckInStory,
       false, true, true, 1, "", kSuccess, true},
      {"the host's check-in of no stories goes on to the host, which refuses it itself", Other::kCheckInNothing,
       false, true, true, 1, "", kFailure, true},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    HostCommands::ClearRecord();
    if (!c.loggedIn) utils_->Logout();
    const UIDRef doc = SavedDoc(std::string("Other") + std::to_string(&c - cases) + ".indd", c.managed ? "L1" : nullptr,
                                false);
    IDataBase* db = doc.GetDataBase();
    UID storyFrame = kInvalidUID, link = kInvalidUID;
    const UID story = HostLayout::PlaceStory(page_, PMRect(10, 10, 200, 200), PMString("Text"),
                                             URI("file:///tmp/story.icml"), &storyFrame, &link);
    InterfacePtr<IStoryState> state(static_cast<IStoryState*>(db->Instantiate(story, IID_ISTORYSTATE)));
    ASSERT_TRUE(state);
    if (c.command == Other::kCheckInStory) state->SetCheckedOut(kTrue);
    if (*c.intent) {
      InterfacePtr<IScriptLabel> labels(static_cast<IScriptLabel*>(db->Instantiate(story, IID_ISCRIPTLABEL)));
      ASSERT_TRUE(labels);
      labels->SetTag("CheckoutIntent", c.intent);
    }
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.GetIncopyJobID = [&](const UIDRef& item) {
      return c.managed && item.GetUID() == story ? PMString("S1") : PMString();
    };
    seam.CanProcessCheckout = [&](const PMString&) { return c.jobAllowsCheckout ? kTrue : kFalse; };
    int32 downloadsAsked = 0;
    seam.DownloadPlacedAssets = [&](const PMString& jobID, int32 option) {
      ++downloadsAsked;
      EXPECT_EQ(jobID.GetUTF8String(), "L1");
      EXPECT_EQ(option, 4);
      return c.downloadAnswer;
    };
    QZUIInterceptorSeamScope scope(seam);

    ErrorCode result = kSuccess;
    bool did = false;
    switch (c.command) {
      case Other::kPrint:
        result = HostCommands::Print(doc);
        did = !HostCommands::GetRecord().empty();
        break;
      case Other::kEmbed: {
        InterfacePtr<ILink> placed(static_cast<ILink*>(db->Instantiate(link, IID_ILINK)));
        result = HostCommands::EmbedLink(UIDRef(db, link));
        did = placed && placed->GetStoredState() == ILink::kEmbedded;
        break;
      }
      case Other::kCheckOutStory:
        result = HostCommands::CheckOutStories(UIDList(UIDRef(db, story)));
        did = state->IsCheckedOut();
        break;
      case Other::kCheckInStory:
        result = HostCommands::CheckInStories(UIDList(UIDRef(db, story)));
        did = !state->IsCheckedOut();
        break;
      case Other::kCheckInNothing:
        result = HostCommands::CheckInStories(UIDList(db));
        did = true;
        break;
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(did, c.hostDidIt);
    EXPECT_EQ(downloadsAsked, c.command == Other::kPrint && c.managed && c.loggedIn ? 1 : 0);
    EXPECT_TRUE(Dialogs().empty()) << "none of these asks the user anything";
    docs_->CloseDoc(doc);
    if (!c.loggedIn) LogInToNewServer();
  }
}

// The host's own check-out and check-in of a job's story, decided by what
// the stand-in server answers: a story whose job the server would not check
// out to the user is not checked out by the host, and the interceptor hands
// to the server's check-in the stories the user may check in here, and only
// those.
struct StoryRoadCase {
  const char* name;
  bool checkIn;            // the host's check-in (else its check-out)
  bool serverRefuses;      // the server's check-out answers with a refusal
  const char* heldInHostBy;  // check-in: the story's holder as the host shows it ("" the user here)
  bool hostHoldsAfter;     // check-out: the story checked out in the host afterwards
  const char* serverHolderAfter;
  const char* serverFileAfter;  // the story's current file on the server afterwards
};

TEST_F(InterceptorCommandTest, AStorysCheckOutAndCheckInFollowWhatTheServerAnswers) {
  const StoryRoadCase cases[] = {
      {"a story job the server refuses stays checked in", false, true, "", false, "", "<story/>"},
      {"a story job the server gives the user is checked out by the host", false, false, "", true, "1", "<story/>"},
      {"the user's story job is checked in on the server with its edits", true, false, "", false, "",
       "<story edited/>"},
      {"a story held by another user in the host is left out of the check-in", true, false, "Someone Else", false,
       "1", "<story/>"},
  };
  // What the UI runs once the login is through: the user's status rights.
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  for (const StoryRoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    const std::string jobID = std::to_string(7101 + (&c - cases));
    qzserver::StoredJob stored;
    stored.id = jobID;
    stored.name = "Story " + jobID;
    stored.statusID = "S1";  // a status the user may check jobs out in
    if (c.checkIn) {
      stored.checkedOutByID = "1";
      stored.checkedOutByName = "demo";
    }
    server_->Jobs().Put(stored);
    server_->Jobs().AddRevision(jobID, "story.icml", "<story/>", 1767225600000LL);
    const UIDRef doc = SavedDoc("Road" + jobID + ".indd", "L1", false);
    IDataBase* db = doc.GetDataBase();
    const UID story = HostLayout::PlaceStory(page_, PMRect(10, 10, 200, 200), PMString("Text"),
                                             URI("file:///tmp/story.icml"));
    InterfacePtr<IStoryState> state(static_cast<IStoryState*>(db->Instantiate(story, IID_ISTORYSTATE)));
    ASSERT_TRUE(state);
    // A story of the companion editor's workflow in this layout.
    InterfacePtr<IInCopyStoryList> workflowStories = InstantiateInterface<IInCopyStoryList>(doc);
    ASSERT_TRUE(workflowStories);
    ASSERT_EQ(workflowStories->AddUID(story), kSuccess);
    if (c.checkIn) {
      state->SetCheckedOut(kTrue);
      state->SetCheckedOutBy(PMString(c.heldInHostBy));
      // The model knows the job as the user's, with its edited file.
      InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
      ASSERT_TRUE(model);
      std::unique_ptr<CQZJobTO> job(model->FindJob(PMString(jobID.c_str())));
      ASSERT_TRUE(job);
      const std::filesystem::path local(job->GetLocalFile().GetUTF8String());
      std::filesystem::create_directories(local.parent_path());
      qztest::WriteFile(local, "<story edited/>");
    }
    if (c.serverRefuses) {
      qzserver::Fault refused;
      refused.status = 200;
      refused.body =
          "<ServerResponse><success>false</success><errorCode>17</errorCode><message>The job is held elsewhere."
          "</message></ServerResponse>";
      server_->SetFault(qzserver::kCheckOutPairsPath, refused);
    }
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.GetIncopyJobID = [&](const UIDRef& item) {
      return item.GetUID() == story ? PMString(jobID.c_str()) : PMString();
    };
    QZUIInterceptorSeamScope scope(seam);
    // Whatever the user is told on the way is answered.
    for (int i = 0; i < 4; ++i) HostUIUser::QueueTurn({0, nullptr, kOKButtonWidgetID});

    const ErrorCode result = c.checkIn ? HostCommands::CheckInStories(UIDList(UIDRef(db, story)))
                                       : HostCommands::CheckOutStories(UIDList(UIDRef(db, story)));
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The model's check-out and check-in run on as its processes: done once
    // the server holds what it answered and no process or command is left.
    ASSERT_TRUE(HostMainLoop::RunUntil(
        [&] {
          return server_->Jobs().Get(jobID)->checkedOutByID == c.serverHolderAfter &&
                 CmdUtils::CountScheduledCmds() == 0 && qztest::LiveTasks() == 0;
        },
        5000))
        << "the server's holder: " << server_->Jobs().Get(jobID)->checkedOutByID;
    server_->ClearFaults();
    EXPECT_EQ(server_->Jobs().Get(jobID)->Current()->bytes, c.serverFileAfter);
    if (!c.checkIn) {
      EXPECT_EQ(state->IsCheckedOut() ? true : false, c.hostHoldsAfter);
      EXPECT_EQ(result, c.hostHoldsAfter ? kSuccess : kFailure) << "the host's command ends as it went";
    } else {
      EXPECT_EQ(result, kSuccess) << "the check-in was taken over: the host's own does not run";
    }
    docs_->CloseDoc(doc);
  }
}

// The text frame behind an item, and whether it is threaded on to another
// frame: only then does deleting the item keep its story.
TEST_F(InterceptorCommandTest, AnItemIsChainedOnlyWhenItsTextFrameIsThreadedToAnother) {
  const UIDRef doc = SavedDoc("Threads.indd", "L1", false);
  IDataBase* db = doc.GetDataBase();
  UID lone = kInvalidUID;
  HostLayout::PlaceStory(page_, PMRect(10, 10, 100, 100), "Alone", URI("file:///tmp/lone.icml"), &lone);
  UID first = kInvalidUID;
  const UID story =
      HostLayout::PlaceStory(page_, PMRect(10, 200, 100, 300), "Runs on", URI("file:///tmp/run.icml"), &first);
  const UID second = HostLayout::CreateFrame(page_, PMRect(200, 200, 300, 300));
  InstantiateInterface<IPageItem>(UIDRef(db, second))->SetContentUID(story);
  const UID empty = HostLayout::CreateFrame(page_, PMRect(400, 10, 500, 100));
  const UID photo = HostLayout::PlaceFile(page_, PMRect(400, 200, 500, 300), URI("file:///tmp/photo.jpg"));
  const UID threadedGroup = HostLayout::GroupItems(Items(doc, {empty, first}));
  UID lone2 = kInvalidUID;
  HostLayout::PlaceStory(page_, PMRect(10, 400, 100, 500), "Alone too", URI("file:///tmp/lone2.icml"), &lone2);
  const UID loneGroup = HostLayout::GroupItems(Items(doc, {photo, lone2}));
  ASSERT_NE(threadedGroup, kInvalidUID);
  ASSERT_NE(loneGroup, kInvalidUID);

  const struct {
    const char* name;
    UID item;
    UID frame;
    bool chained;
  } cases[] = {
      {"a frame of a story shown nowhere else", lone, lone, false},
      {"the first frame of a threaded story", first, first, true},
      {"the frame it is threaded on to", second, second, true},
      {"an empty frame has no text frame", empty, kInvalidUID, false},
      {"a photo frame has no text frame", photo, kInvalidUID, false},
      {"a group leads to its threaded member", threadedGroup, first, true},
      {"a group leads to its lone text member", loneGroup, lone2, false},
      {"no item at all", kInvalidUID, kInvalidUID, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef frame = QZUICommandInterception::GetTextFrameMultiColumnUIDRef(UIDRef(db, c.item));
    EXPECT_EQ(frame.GetDataBase() ? frame.GetUID() : kInvalidUID, c.frame);
    EXPECT_EQ(QZUICommandInterception::IsChained(UIDRef(db, c.item)) != kFalse, c.chained);
  }
  docs_->CloseDoc(doc);
}

// --- embedding a placed job's link ---

// The user embeds the link of a story job placed in an open layout, logged
// in on the server: the placement is let go (its labels cleared, the
// layout's panels told its jobs changed) and the host embeds the link. A placement of the job a replacement is running for
// is let go all the same, but the panels are not told: the replacement
// refreshes them itself.
TEST_F(InterceptorCommandTest, EmbeddingAPlacedJobsLinkLetsThePlacementGoAndTellsThePanels) {
  constexpr int32 kDocumentJobsChangedMsg = kQZMDocumentJobsChangedMsg;
  qzserver::StoredJob story;
  story.id = "210";
  story.name = "Harbour story";
  server_->Jobs().Put(story);
  server_->Jobs().AddRevision("210", "story.icml", "<story/>", 1767225600000LL);
  const struct {
    const char* name;
    const char* replacing;
    bool told;
  } cases[] = {
      {"a placed job", "", true},
      {"the job a replacement runs for", "210", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef doc = SavedDoc(std::string("Embed") + std::to_string(&c - cases) + ".indd", "L1", false);
    IDataBase* db = doc.GetDataBase();
    UID link = kInvalidUID;
    HostLayout::PlaceStory(page_, PMRect(10, 10, 200, 200), PMString("Text"), URI("weblink://210/story.icml"),
                           nullptr, &link);
    InterfacePtr<IScriptLabel> labels(static_cast<IScriptLabel*>(db->Instantiate(link, IID_ISCRIPTLABEL)));
    ASSERT_TRUE(labels);
    labels->SetTag("com.corvash.quzara.jobid", "210");
    labels->SetTag("com.corvash.quzara.linktoid", "lt-210");
    utils_->SetReplacingJobID(c.replacing);
    server_->ClearRequests();
    qztest::BroadcastRecorder recorder;

    EXPECT_EQ(HostCommands::EmbedLink(UIDRef(db, link)), kSuccess);
    qztest::BroadcastRecorder::Drain();
    utils_->SetReplacingJobID(PMString());

    const auto delivered = recorder.Take();
    EXPECT_EQ(std::count_if(delivered.begin(), delivered.end(),
                            [&](const auto& d) { return d.messageID == kDocumentJobsChangedMsg; }) > 0,
              c.told);
    EXPECT_EQ(labels->GetTag("com.corvash.quzara.jobid").GetUTF8String(), "");
    EXPECT_EQ(labels->GetTag("com.corvash.quzara.linktoid").GetUTF8String(), "");
    InterfacePtr<ILink> embedded(static_cast<ILink*>(db->Instantiate(link, IID_ILINK)));
    EXPECT_TRUE(embedded && embedded->GetStoredState() == ILink::kEmbedded);
    EXPECT_TRUE(Dialogs().empty());
    docs_->CloseDoc(doc);
  }
}

// A person's close or quit asks about each modified document once: the
// plug-in about a job document (its close prompt, at a quit too), the host
// about every other one.
TEST_F(InterceptorCommandTest, APersonsCloseAndQuitAskAboutEachModifiedDocumentOnce) {
  const struct Case {
    const char* name;
    bool quit;      // else File > Close of the job document, then of the other
    bool loggedIn;
    std::vector<int32> plugInPrompts;
    bool jobEditOnDisk;
  } cases[] = {
      // The logged-in cases first: the session is not logged in again.
      {"close, logged in", false, true, {kQZUICloseModifiedJobPromptRsrcID}, false},
      {"quit, logged in", true, true, {kQZUICloseModifiedJobPromptRsrcID}, false},
      {"close, logged out", false, false, {kQZUICloseModifiedJobPromptRsrcID}, false},
      {"quit, logged out", true, false, {kQZUICloseModifiedJobPromptRsrcID}, false},
  };
  HostShell::InstallFileMenu();
  QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
  seam.ShowSaveDocPrompt = [](const K2Vector<PMString>&, bool16) { return kTrue; };
  QZUIInterceptorSeamScope scope(seam);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    HostAlerts::Reset();
    if (!c.loggedIn && utils_->IsLoggedIn()) utils_->Logout();
    const std::string index = std::to_string(&c - cases);
    const UIDRef other = SavedDoc("Other" + index + ".indd", nullptr, true);
    const UIDRef job = SavedDoc("Job" + index + ".indd", "J1", true);
    if (!c.plugInPrompts.empty()) Answer(kQZUICloseModifiedJobPromptRsrcID, kQZUICloseWithoutSavingButtonWidgetID);
    HostAlerts::QueueAnswer({HostShell::kSaveChangesDontSave, {}});
    if (c.quit) {
      ASSERT_TRUE(HostUIUser::Quit());
      CmdUtils::ProcessScheduledCmds();
      EXPECT_TRUE(HostCommands::HasQuit());
    } else {
      docs_->SetFrontDoc(job);
      ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
      docs_->SetFrontDoc(other);
      ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
    }
    EXPECT_EQ(Dialogs(), c.plugInPrompts);
    const std::vector<HostAlerts::Record> hostAsked = HostAlerts::GetRecord();
    ASSERT_EQ(hostAsked.size(), 1u) << "the host asks about the document of no job only";
    EXPECT_NE(hostAsked[0].message.GetUTF8String().find("Other" + index + ".indd"), std::string::npos);
    EXPECT_EQ(docs_->GetDocCount(), 0);
    EXPECT_EQ(EditOnDisk("Job" + index + ".indd"), c.jobEditOnDisk);
    EXPECT_FALSE(EditOnDisk("Other" + index + ".indd"));
    (void)job;
    (void)other;
    utils_->SetQuitting(0);
  }
  HostAlerts::Reset();
}

// A quit the person cancels at the host's question about a document of no
// job: the session goes on, no longer quitting, so the plug-in's own
// save-on-close questions come back for the next close.
TEST_F(InterceptorCommandTest, AQuitCancelledAtTheHostsQuestionLeavesTheSessionAsItWas) {
  HostShell::InstallFileMenu();
  QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
  seam.ShowSaveDocPrompt = [](const K2Vector<PMString>&, bool16) { return kTrue; };
  QZUIInterceptorSeamScope scope(seam);
  HostAlerts::Reset();
  InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
  ASSERT_TRUE(tasks);
  const IIdleTaskMgr::EventsPendingProc before = tasks->GetEventsPendingFunction();
  const UIDRef other = SavedDoc("Cancelled.indd", nullptr, true);
  HostAlerts::QueueAnswer({HostShell::kSaveChangesCancel, {}});
  ASSERT_TRUE(HostUIUser::Quit());
  CmdUtils::ProcessScheduledCmds();
  EXPECT_FALSE(HostCommands::HasQuit());
  EXPECT_EQ(docs_->GetDocCount(), 1) << "the document stays open";
  EXPECT_FALSE(utils_->IsQuitting()) << "the session goes on";
  EXPECT_EQ(tasks->GetEventsPendingFunction(), before) << "the user's events count again";
  HostAlerts::Reset();
  docs_->CloseDoc(other);
}

TEST_F(InterceptorCommandTest, QuittingWhileLoggedOutOnlyMarksTheQuit) {
  utils_->Logout();
  int32 prompts = 0;
  QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
  seam.ShowSaveDocPrompt = [&](const K2Vector<PMString>&, bool16) {
    ++prompts;
    return kTrue;
  };
  QZUIInterceptorSeamScope scope(seam);
  EXPECT_EQ(HostCommands::Quit(), kSuccess);
  EXPECT_TRUE(utils_->IsQuitting());
  EXPECT_EQ(prompts, 0);
}

}  // namespace command_interceptor_test
