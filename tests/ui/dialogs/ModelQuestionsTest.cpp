// The questions the model asks through its alerts (IQZUtils::ShowAlert, on
// to the UI's facade): a document of another tenant in front, links left
// unmatched by a relinking, and a story checked out while the layout placing
// it is behind. Each opens as a dialog of the UI plug-in with words a person
// can read and buttons that say what they do, and the person's answer
// reaches the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDataBase.h"
#include "IDialogMgr.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHostApplication.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace model_questions_test {

namespace {

// What a widget of the front dialog shows, as a person reads it.
std::string Shown(WidgetID id) {
  InterfacePtr<IPanelControlData> panel(qzuitest::FrontPanel(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(id) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetShownString().GetUTF8String() : "(no widget)";
}

// The save-a-copy command as it is run: the file it was given, kept.
std::vector<std::string> gCopied;
class RecordingSaveACopyCmd : public Command {
 public:
  explicit RecordingSaveACopyCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IStringData> path(this, IID_IQZMSAVEACOPYDATA);
    gCopied.push_back(path ? path->Get().GetUTF8String() : "(no file)");
  }
};

struct Seen {
  std::string message, ok, cancel;
  WidgetID defaultButton = kInvalidWidgetID;
};

class ModelQuestionsTest : public qzuitest::UISessionTest {
 protected:
  ModelQuestionsTest() {
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
  }
  ~ModelQuestionsTest() override {
    HostSession::SetApplicationName("indesign");
    HostUIUser::Reset();
  }

  // One turn for the question `rsrcID`: what it shows is kept in `seen`,
  // then `end` is pressed.
  void Answer(int32 rsrcID, WidgetID end, Seen& seen) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = [&seen] {
      seen.message = Shown(kQZUIMessageTextWidgetID);
      seen.ok = Shown(kOKButtonWidgetID);
      seen.cancel = Shown(kCancelButtonWidgetID);
      seen.defaultButton = HostWidgets::DefaultButtonFor(qzuitest::FrontPanel());
    };
    HostUIUser::QueueTurn(turn);
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(ModelQuestionsTest, EachQuestionShowsItsWordsAndButtonsAndTheAnswerReachesTheModel) {
  const std::string relinkMessage = "These linked files could not be matched to their jobs:\nphoto.jpg\n\nCut these "
                                    "links loose from their jobs? They stay in the layout as plain links.";
  const struct {
    const char* name;
    int32 rsrcID;
    // What the model passes: the two check-out questions pass neither.
    const char* title;
    std::string message;
    // What a person reads.
    const char* shownTitle;
    std::string shownMessage;
    const char* ok;
    const char* cancel;
    WidgetID defaultButton;
  } cases[] = {
      {"another tenant's document in the text editor", kQZUIDocTenantMismatchInCopyDialogRsrcID,
       "Document of another tenant", "The document \"Tide.indd\" belongs to another tenant.",
       "Document of another tenant", "The document \"Tide.indd\" belongs to another tenant.", "OK", "(no widget)",
       kOKButtonWidgetID},
      {"the layout of another tenant", kQZUIDocTenantMismatchDialogRsrcID, "Document of another tenant",
       "The document \"Cover.indd\" belongs to another tenant.", "Document of another tenant",
       "The document \"Cover.indd\" belongs to another tenant.", "Keep as New Job", "Just Close", kOKButtonWidgetID},
      {"links not matched", kQZUIRelinkFailureDialogRsrcID, "0x1a4f00kQZMRelinkFailureTitleKey", relinkMessage,
       "Links not matched", relinkMessage, "Cut Loose", "Keep Links", kCancelButtonWidgetID},
      {"version the layout first", kQZUISaveLayoutVersionDialogRsrcID, "", "", "Save a version of the layout first",
       "The story is placed in this layout, but the server does not know yet: it learns of the stories a layout "
       "places from the layout's versions. The story is not checked out now.\n\nSave a version of the layout? Then "
       "check the story out again.",
       "Save Version", "Don't Save", kOKButtonWidgetID},
      {"update the placements first", kQZUIUpdatePlacementsDialogRsrcID, "", "",
       "Update the layout's placements first",
       "The story is placed in this layout, but the layout's placements are not up to date.\n\nUpdate the "
       "placements now and check the story out?",
       "Update and Check Out", "Don't Check Out", kOKButtonWidgetID},
  };
  for (const auto& c : cases) {
    for (const WidgetID end : {kOKButtonWidgetID, kCancelButtonWidgetID}) {
      SCOPED_TRACE(std::string(c.name) + (end == kOKButtonWidgetID ? ", confirmed" : ", declined"));
      HostUIUser::Reset();
      Seen seen;
      Answer(c.rsrcID, end, seen);
      PMString message(c.message.c_str());
      message.SetTranslatable(kFalse);
      const bool16 answer = utils_->ShowAlert(PMString(c.title), message, c.rsrcID);
      const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
      ASSERT_EQ(record.size(), 1u) << "the question opens in the window";
      EXPECT_EQ(record[0].rsrcID, c.rsrcID);
      EXPECT_TRUE(record[0].answered);
      EXPECT_EQ(record[0].title.GetUTF8String(), c.shownTitle);
      EXPECT_EQ(seen.message, c.shownMessage);
      EXPECT_EQ(seen.ok, c.ok);
      EXPECT_EQ(seen.cancel, c.cancel);
      EXPECT_EQ(seen.defaultButton, c.defaultButton);
      // A message without a way out (the text editor's) is acknowledged
      // either way: its Cancel is the window's close box.
      EXPECT_EQ(bool(answer), end == kOKButtonWidgetID) << "the model reads whether the person confirmed";
    }
  }
}

// The whole way in the layout editor: a managed document of another tenant
// in front is asked about; kept as a new job, the save-a-copy command is
// scheduled for its file; either way it is saved and closed.
TEST_F(ModelQuestionsTest, ALayoutOfAnotherTenantIsAskedAboutThenClosedAndCopiedOnlyWhenKept) {
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  ASSERT_TRUE(prefs && documents && files);
  prefs->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Seven</tenantName>"
      "<tenantID>7</tenantID><oldTenantID>5</oldTenantID></SessionInfoTO></resultList></ServerResponse>");
  prefs->SetTenantID("7");
  utils_->SetSessionID("S-1");
  qztest::TempDir folder;
  const std::string file = (folder.path() / "Cover.indd").string();
  ComponentRegistry::ScopedFactoryOverride copying(kQZMSaveACopyCmdImpl, "RecordingSaveACopyCmd",
                                                   [](IPMUnknown* boss) -> IPMUnknown* {
                                                     return new RecordingSaveACopyCmd(boss);
                                                   });
  for (const WidgetID end : {kCancelButtonWidgetID, kOKButtonWidgetID}) {
    SCOPED_TRACE(end == kOKButtonWidgetID ? "kept as a new job" : "just closed");
    HostUIUser::Reset();
    const UIDRef doc = documents->NewDoc("Cover.indd");
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag("com.corvash.quzara.jobid", "J1");
    ASSERT_EQ(files->SaveAs(doc, IDFile(PMString(file.c_str())), 0), kSuccess);
    labels->SetTag("com.corvash.quzara.tenantid", "9");
    Seen seen;
    Answer(kQZUIDocTenantMismatchDialogRsrcID, end, seen);
    gCopied.clear();
    utils_->CheckFrontDocumentTenant();
    CmdUtils::ProcessScheduledCmds();
    // (No server answers here: the close's own look at the job may add its
    // message after the question.)
    const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[0].rsrcID, kQZUIDocTenantMismatchDialogRsrcID) << "asked first";
    EXPECT_TRUE(record[0].answered);
    EXPECT_NE(seen.message.find("\"Cover.indd\" belongs to another tenant"), std::string::npos) << seen.message;
    EXPECT_NE(seen.message.find("(Seven)"), std::string::npos) << seen.message;
    EXPECT_EQ(documents->GetDocCount(), 0) << "closed either way";
    EXPECT_EQ(gCopied, end == kOKButtonWidgetID ? std::vector<std::string>{file} : std::vector<std::string>{})
        << "a copy is made only when kept";
  }
}

}  // namespace

}  // namespace model_questions_test
