// The job-details dialog's media types, front-document button, OK tip, the
// hand-over of the working file's links and the panel list's titles, worked
// by the scripted user against the stand-in server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsUIUtils.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostSelection.h"
#include "IActionComponent.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "IBoolData.h"
#include "ITextDataValidation.h"
#include "IWidgetParent.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "CJobsPanelUtils.h"
#include "HostAlerts.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "HostLayout.h"
#include "IDocumentCommands.h"
#include "IPageList.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "IPanelControlData.h"
#include "IQZConfigurationData.h"
#include "IScriptLabel.h"
#include "ISession.h"
#include "IStringData.h"
#include "ITreeNodeIDData.h"
#include "IViewListBoxControlData.h"
#include "JobCreateRoutes.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZLabelKeys.h"
#include "QZSessionActions.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_details_media_and_front_doc_test {

namespace {

using Data = IQZUIJobDetailsDlgData;

// "Story" may have "image" children; "image" may have none; "Box" holds
// other jobs only, never a file.
class JobDlgMediaFrontDocTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobDlgMediaFrontDocTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostSession::SetApplicationName("Adobe InDesign");
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.Data().profiles = {{"P-STORY", "Story", {"P-IMG"}, false, true},
                                {"P-IMG", "image", {}, false, true},
                                {"P-BOX", "Box", {}, false, true, true}};
    });
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    server_->ClearRequests();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostUIUser::Reset();
    HostSession::SetApplicationName("Adobe InDesign");
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
  }
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }
  static IControlView* W(WidgetID id) { return qzuitest::Find(id); }
  static bool Enabled(WidgetID id) { return W(id) && W(id)->IsEnabled(); }
  // The media-type rows' names and ticks, in order.
  static std::string MediaRows() {
    InterfacePtr<IViewListBoxControlData> rows(W(kQZUIJobDlgMediaTypeListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    std::string text;
    for (int32 i = 0; rows && i < rows->Length(); ++i) {
      InterfacePtr<IPanelControlData> cells(rows->Get(i), IID_IPANELCONTROLDATA);
      text += qzuitest::TextOf(kQZUIRowTextWidgetID, rows->Get(i));
      text += QZUIUtils::GetCheckBoxValue(cells, kQZUIRowCheckBoxWidgetID) ? "[x] " : "[ ] ";
    }
    return text;
  }
  static IControlView* MediaRow(int32 index) {
    InterfacePtr<IViewListBoxControlData> rows(W(kQZUIJobDlgMediaTypeListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    return rows && index < rows->Length() ? rows->Get(index) : nullptr;
  }
  static std::string OKTip() {
    InterfacePtr<IStringData> tip(W(kOKButtonWidgetID), IID_IQZUIBUTTONTOOLTIPTEXT);
    return tip ? tip->Get().GetUTF8String() : "(no tip text)";
  }
  // The metadata panel's name as the dialog's panel list shows it, and
  // whether the list's links row can be chosen.
  static std::string MetaDataRowName() {
    IControlView* row = HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(0));
    return row ? qzuitest::TextOf(kQZUIJobDetailsListRowNameWidgetID, row) : "(no row)";
  }
  static bool LinksRowEnabled() {
    IControlView* row = HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(1));
    return row && row->IsEnabled();
  }
  // The server's media types, as the configuration reply would bring them.
  void UseMediaTypes() {
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
    ASSERT_TRUE(configuration);
    configuration->ParseConfigurationData(
        PMString("<ConfigurationDataTO><tmList>"
                 "<TargetMediaTO><name>Print</name><uniqueIdentifier>TM-PRINT</uniqueIdentifier></TargetMediaTO>"
                 "<TargetMediaTO><name>Web &amp; App</name><uniqueIdentifier>TM-WEB</uniqueIdentifier></TargetMediaTO>"
                 "</tmList></ConfigurationDataTO>"));
  }
  std::string CreatedJobXML() const {
    for (const auto& request : server_->Requests())
      for (const auto& part : request.parts)
        if (request.path == qzserver::kAddWithDetailsPath && part.name == "jobXML") return part.content;
    return std::string();
  }
  // A layout open in front, saved to a file; with a job ID label when given.
  UIDRef FrontLayout(const char* name, const char* jobID = nullptr) {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef layout = documents->NewDoc(PMString(name));
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    EXPECT_EQ(files->SaveAs(layout, IDFile((folder_.path() / name).string()), 0), kSuccess);
    if (jobID) InstantiateInterface<IScriptLabel>(layout)->SetTag(QZLabelKeys::kJobID, jobID);
    documents->SetFrontDoc(layout);
    return layout;
  }

  qztest::TempDir folder_;
};

TEST_F(JobDlgMediaFrontDocTest, TheMediaTypesAreListedAndOnlyTheTickedOnesAreSent) {
  UseMediaTypes();
  const PMString file = UserFile("ferry.txt", "timetable\n");
  std::string shown;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           shown = MediaRows();
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           ASSERT_TRUE(MediaRow(1));
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIRowCheckBoxWidgetID, kTrue, MediaRow(1)));
                         }});
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFromDocumentFunction, nullptr, PMString(), PMString(),
                                              UIDRef(), file));
  qztest::PumpIdleTasks();
  EXPECT_EQ(shown, "Print[ ] Web & App[ ] ") << "a new job has none of them";
  const std::string xml = CreatedJobXML();
  EXPECT_NE(xml.find("TM-WEB"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("TM-PRINT"), std::string::npos) << xml;
}

TEST_F(JobDlgMediaFrontDocTest, TheFrontDocumentBecomesTheWorkingFileOnlyWhenSavedAndNoJobs) {
  struct Case {
    const char* name;
    bool layout, managed;
    bool enabled;
  } const cases[] = {
      {"no front document", false, false, false},
      {"a managed layout", true, true, false},
      {"a saved layout of no job", true, false, true},
  };
  for (const Case& c : cases) {
    if (c.layout) FrontLayout("harbour.indd", c.managed ? "777" : nullptr);
    bool enabled = !c.enabled;
    std::string fileShown, nameShown;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             enabled = Enabled(kQZUIJobDlgAddActiveDocWidgetID);
                             if (!enabled) return;
                             EXPECT_TRUE(HostUIUser::Press(kQZUIJobDlgAddActiveDocWidgetID));
                             fileShown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                             nameShown = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
    EXPECT_EQ(enabled, c.enabled) << c.name;
    if (c.enabled) {
      EXPECT_EQ(fileShown, "harbour.indd") << c.name;
      EXPECT_EQ(nameShown, "harbour") << c.name;
    }
    TearDown();
    HostUIUser::Reset();
  }
}

TEST_F(JobDlgMediaFrontDocTest, OKsTipSaysWhenALayoutCannotBeTheWorkingFile) {
  HostSession::SetApplicationName("Adobe InCopy");
  const PMString layout = UserFile("page.indd", "layout");
  HostUIUser::QueueFileChoice(qztest::U8(UserFile("story.txt", "text")));
  std::string tipWithLayout, tipWithoutFile;
  PMString hoveredWithLayout, hoveredWithoutFile;
  bool okWithLayout = true;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           okWithLayout = Enabled(kOKButtonWidgetID);
                           tipWithLayout = OKTip();
                           // The mouse resting on the disabled OK shows why.
                           EXPECT_TRUE(HostUIUser::Hover(kOKButtonWidgetID, nullptr, &hoveredWithLayout));
                           // The given file already took the profiles that hold no
                           // file off the list; picking a story file clears the tip.
                           EXPECT_FALSE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Box")));
                           EXPECT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                           tipWithoutFile = OKTip();
                           EXPECT_TRUE(HostUIUser::Hover(kOKButtonWidgetID, nullptr, &hoveredWithoutFile));
                           HostUIUser::Unhover();
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFromDocumentFunction, nullptr, PMString(), PMString(), UIDRef(),
                                  layout);
  EXPECT_FALSE(okWithLayout);
  EXPECT_EQ(tipWithLayout, "0x1aa100kQZUIInvalidWorkfileToolTipKey");
  EXPECT_EQ(tipWithoutFile, "");
  EXPECT_EQ(hoveredWithLayout.GetUTF8String(), "A layout cannot be the working file of a job made here.");
  EXPECT_EQ(hoveredWithoutFile.GetUTF8String(), "");
}

TEST_F(JobDlgMediaFrontDocTest, AProfileWithoutChildrenTakesNoLinksAndTheListShowsTheRequiredTitle) {
  // Two links handed over from an earlier attempt.
  InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                            UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  Data* data = QZUIJobDetailsDialog::GetData(dialog.get());
  CQZMCreateOrUpdateJobData attempt;
  K2Vector<CUnmanagedLinkInfo> links(2);
  for (int32 i = 0; i < 2; ++i) {
    links[i].SetLinkName(PMString("photo.jpg"));
    links[i].SetUnmanagedLinkUID(UIDRef(nullptr, UID(100 + i)));
  }
  attempt.SetAllUnManagedLinks(links);
  data->ResetJobDetails(attempt);
  // "Story" has one required field.
  {
    std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(
        "<f><name>Issue</name><uniqueIdentifier>F1</uniqueIdentifier><uiDataType>2</uiDataType><dataType>0</dataType>"
        "<multiple>false</multiple><nullable>false</nullable><visible>true</visible><defaultValue>7</defaultValue>"
        "<valueList/><DNARef><r><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier></r></DNARef></f>")));
    K2Vector<CQZCustomMetaDataFieldTO> fields;
    fields.push_back(CQZCustomMetaDataFieldTO(doc->GetDocumentElement()));
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
    configuration->SetCustomMetaDataFields(fields);
  }
  size_t withStory = 9, withImage = 9;
  std::string nameWithStory, nameWithImage;
  bool linksRowWithStory = false, linksRowWithImage = true;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           withStory = data->GetUnManagedLinks().size();
                           nameWithStory = MetaDataRowName();
                           linksRowWithStory = LinksRowEnabled();
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("image")));
                           withImage = data->GetUnManagedLinks().size();
                           nameWithImage = MetaDataRowName();
                           linksRowWithImage = LinksRowEnabled();
                         },
                         kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
  EXPECT_EQ(withStory, 2u) << "a profile with children keeps the links";
  EXPECT_TRUE(linksRowWithStory);
  EXPECT_EQ(withImage, 0u) << "one without children takes none";
  EXPECT_FALSE(linksRowWithImage) << "the panel list follows at once";
  EXPECT_EQ(nameWithStory, "Job *") << "a required field: the required title, shown at once";
  EXPECT_EQ(nameWithImage, "Job");
}

// The dialog starts from the file its kind names: the menu's "new job from
// document" takes the saved front layout, a given file wins over it, and
// either runs as a picked file does (the name before the first dot, the
// profiles that take no file dropped); a plain new job starts empty.
TEST_F(JobDlgMediaFrontDocTest, TheDialogStartsWithTheFileItsKindNames) {
  const struct {
    const char* name;
    bool byMenu;
    Data::FunctionType type;
    const char* given;  // a file the caller hands over ("" for none)
    const char* shown;  // the working file's text
    const char* jobName;
    bool boxOffered;  // the container profile can be chosen
  } cases[] = {
      {"the menu with a front layout", true, Data::kNewJobFromDocumentFunction, "", "harbour.indd", "harbour", false},
      {"a given file", false, Data::kNewJobFromDocumentFunction, "ferry.txt", "ferry.txt", "ferry", false},
      {"a plain new job", false, Data::kNewJobFunction, "", "", "", true},
  };
  for (const auto& c : cases) {
    FrontLayout("harbour.indd");
    const PMString given = *c.given ? UserFile(c.given, "text") : PMString();
    std::string shown = "(not opened)", jobName, file;
    bool boxOffered = !c.boxOffered;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             shown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                             jobName = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                             InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                             Data* data = QZUIJobDetailsDialog::GetData(mgr->GetFrontmostDialog());
                             file = data ? data->GetWorkingFile().GetUTF8String() : "";
                             boxOffered = HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Box"));
                           },
                           kCancelButtonWidgetID});
    if (c.byMenu)
      EXPECT_TRUE(QZRunSessionActionHandler("OpenNewJobFromDocumentDialog"));
    else
      CJobsUIUtils::OpenJobDetailsDlg(c.type, nullptr, PMString(), PMString(), UIDRef(), given);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(jobName, c.jobName) << c.name;
    EXPECT_EQ(std::filesystem::path(file).filename().string(), c.shown) << c.name;
    EXPECT_EQ(boxOffered, c.boxOffered) << c.name;
    TearDown();
    HostUIUser::Reset();
  }
}

// Editing a job keeps its file: the text names it, and the chooser is gone
// where the file goes back by check-in instead.
TEST_F(JobDlgMediaFrontDocTest, EditingAJobShowsItsOwnFile) {
  const struct {
    const char* name;
    const char* jobID;
    bool held;  // checked out by the user: its file goes back by check-in
    const char* fileName;
    const char* shown;
    bool chooser;
  } cases[] = {
      {"a story", "940", false, "ferry.txt", "ferry.txt", true},
      {"a story the user holds", "941", true, "ferry.txt", "ferry.txt", false},
  };
  for (const auto& c : cases) {
    qzserver::StoredJob job;
    job.id = c.jobID;
    job.name = "Ferry story";
    job.profileID = "P-STORY";
    job.profileName = "Story";
    if (c.held) {
      job.checkedOutByID = "1";
      job.checkedOutByName = "Demo User";
    }
    if (*c.fileName) {
      qzserver::StoredRevision revision;
      revision.number = 1;
      revision.fileID = "FS-1";
      revision.fileName = c.fileName;
      revision.bytes = "text";
      job.revisions.push_back(revision);
    }
    server_->Jobs().Put(job);
    std::string shown = "(not opened)";
    bool chooser = !c.chooser;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             shown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                             IControlView* view = W(kQZUIJobDlgWorkingFileChooserWidgetID);
                             chooser = view && view->IsVisible();
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kEditJobFunction, nullptr, PMString(c.jobID), PMString(), UIDRef(),
                                    PMString());
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(chooser, c.chooser) << c.name;
  }
}

// The "Use Front Document" button tells what it takes while the front
// document is of no job and can be saved; a job's layout gives no tip.
TEST_F(JobDlgMediaFrontDocTest, TheUseFrontDocumentTipNamesWhatItTakes) {
  for (bool managed : {false, true}) {
    // Either layout has changes since it was saved: it can be saved.
    const UIDRef layout = FrontLayout("harbour.indd", managed ? "777" : nullptr);
    InstantiateInterface<IScriptLabel>(layout)->SetTag(PMString("note"), PMString("changed"));
    PMString hovered("(not hovered)");
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             EXPECT_TRUE(HostUIUser::Hover(kQZUIJobDlgAddActiveDocWidgetID, nullptr, &hovered));
                             HostUIUser::Unhover();
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
    EXPECT_EQ(hovered.GetUTF8String(),
              managed ? "" : "Use the front document as the working file of the new job") << managed;
    TearDown();
    HostUIUser::Reset();
  }
}

// A name taken from a picked file that a root job of an open jobs panel
// already has: the user is warned at once and the name box takes the
// focus; a free name passes without a word.
TEST_F(JobDlgMediaFrontDocTest, ANameTakenFromTheFileIsCheckedAtOnce) {
  CJobsPanelUtils::CreateFilterPanels();
  InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(kQZUIFilterPanel1WidgetID));
  ASSERT_TRUE(controller);
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  qztest::HoldJobs(model.get(), utils_->BuildJobTOArray(PMString(
                                    "<ServerResponse><success>true</success><resultList>" +
                                    qztest::JobXml("501", "", "S-draft") + "</resultList></ServerResponse>")));
  for (const char* fileName : {"Job 501.txt", "Job 777.txt"}) {
    const bool taken = std::string(fileName) == "Job 501.txt";
    HostAlerts::ClearRecord();
    WidgetID focused = kInvalidWidgetID;
    HostUIUser::QueueFileChoice(qztest::U8(UserFile(fileName, "text")));
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             ASSERT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                             focused = HostUIUser::FocusedWidgetID();
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
    std::vector<std::string> warnings;
    for (const HostAlerts::Record& record : HostAlerts::GetRecord()) warnings.push_back(record.message.GetUTF8String());
    if (taken) {
      EXPECT_EQ(warnings, std::vector<std::string>{"0x1aa100kQZUIJobNameExistMessageKey"}) << fileName;
      EXPECT_EQ(focused, kQZUIJobDlgJobNameWidgetID) << fileName;
    } else {
      EXPECT_TRUE(warnings.empty()) << fileName << ": " << (warnings.empty() ? "" : warnings[0]);
    }
  }
}

// The name box carries the name validator: a name a root job of a panel
// already has is refused as it is typed (OK disabled, the name message as
// its words, the refused text left in the box), a free one is accepted and
// OK follows the panel's rule again, and a cancelled dialog is never held up
// by its name. OK with a taken name is refused by the host before any
// controller is asked.
TEST_F(JobDlgMediaFrontDocTest, TheNameBoxsValidatorRefusesATakenNameUnlessTheDialogIsCancelled) {
  CJobsPanelUtils::CreateFilterPanels();
  InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(kQZUIFilterPanel1WidgetID));
  ASSERT_TRUE(controller);
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  qztest::HoldJobs(model.get(), utils_->BuildJobTOArray(PMString(
                                    "<ServerResponse><success>true</success><resultList>" +
                                    qztest::JobXml("501", "", "S-draft") + "</resultList></ServerResponse>")));
  bool found = false, takenLegal = true, okAfterTaken = true, freeLegal = false, okAfterFree = false,
       cancelledLegal = false, restores = true;
  std::string shown, words;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           IControlView* box = W(kQZUIJobDlgJobNameWidgetID);
                           InterfacePtr<ITextDataValidation> validator(box, IID_ITEXTDATAVALIDATION);
                           found = validator != nullptr;
                           ASSERT_TRUE(validator);
                           words = validator->GetErrorString().GetUTF8String();
                           restores = validator->GetRestoreLastValueOnError();
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString(" Job 501 ")));
                           takenLegal = validator->IsEntryLegal();
                           okAfterTaken = Enabled(kOKButtonWidgetID);
                           shown = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Job 777")));
                           freeLegal = validator->IsEntryLegal();
                           okAfterFree = Enabled(kOKButtonWidgetID);
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Job 501")));
                           InterfacePtr<IBoolData> cancelled(
                               HostWidgets::QueryParentFor<IBoolData>(box, IID_IQZUIDIALOGCANCELLEDDATA));
                           ASSERT_TRUE(cancelled);
                           cancelled->Set(kTrue);
                           cancelledLegal = validator->IsEntryLegal();
                           cancelled->Set(kFalse);
                         },
                         kCancelButtonWidgetID});
  HostAlerts::ClearRecord();
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  ASSERT_TRUE(found);
  EXPECT_FALSE(takenLegal) << "stripped as where it is applied";
  EXPECT_FALSE(okAfterTaken);
  EXPECT_EQ(shown, " Job 501 ") << "the refused text stays";
  EXPECT_FALSE(restores);
  EXPECT_EQ(words, "0x1aa100kQZUIJobNameExistMessageKey");
  EXPECT_TRUE(freeLegal);
  EXPECT_TRUE(okAfterFree);
  EXPECT_TRUE(cancelledLegal);
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "typing is never interrupted by a message";
}

// A child job for a page item starts from the file the item's link places.
TEST_F(JobDlgMediaFrontDocTest, AChildJobForAPageItemTakesTheFileItsLinkPlaces) {
  const UIDRef layout = FrontLayout("spread.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->InsertPage(0, 600, 800));
  const PMString photo = UserFile("harbour.photo.jpg", "jpeg");
  const UID frame = HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI("file://" + qztest::U8(photo)));
  std::string shown = "(not opened)", jobName;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           shown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                           jobName = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewChildJobForPageItemFunction, nullptr, PMString(), PMString("900"),
                                  UIDRef(layout.GetDataBase(), frame), PMString());
  EXPECT_EQ(shown, "harbour.photo.jpg");
  EXPECT_EQ(jobName, "harbour");
}

// The plug-in's "new child job for the selected frame" item, as a person
// chooses it: with a frame of the front layout selected, the dialog opens as
// a child job of the layout's job for that frame, on the file its link
// places; OK makes the child under the layout's job on the server, with that
// file, and the frame becomes the new job's.
TEST_F(JobDlgMediaFrontDocTest, TheChildJobForTheSelectedFrameItemMakesTheFramesJobUnderTheLayoutsJob) {
  constexpr ActionID kNewChildJobForPageItemActionID = kQZUINewChildJobForPageItemActionID;
  qzserver::StoredJob parent;
  parent.id = "900";
  parent.name = "Harbour issue";
  parent.profileID = "P-STORY";
  parent.profileName = "Story";
  server_->Jobs().Put(parent);
  const UIDRef layout = FrontLayout("issue.indd", "900");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->InsertPage(0, 600, 800));
  const PMString photo = UserFile("harbour.photo.jpg", "jpeg bytes");
  const UIDRef frame(layout.GetDataBase(),
                     HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI("file://" + qztest::U8(photo))));
  HostSelection::Select(UIDList(frame));
  int32 function = -1;
  std::string shown, name;
  bool okEnabled = false;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                           function = QZUIJobDetailsDialog::GetData(mgr->GetFrontmostDialog())->GetFunctionType();
                           shown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                           name = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("image")));
                           okEnabled = Enabled(kOKButtonWidgetID);
                         }});
  InterfacePtr<IActionComponent> actions(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(actions);
  actions->DoAction(nullptr, kNewChildJobForPageItemActionID, GSysPoint(), nullptr);
  qztest::PumpIdleTasks();
  EXPECT_EQ(function, Data::kNewChildJobForPageItemFunction);
  EXPECT_EQ(shown, "harbour.photo.jpg");
  EXPECT_EQ(name, "harbour");
  EXPECT_TRUE(okEnabled);
  std::optional<qzserver::StoredJob> child;
  for (const qzserver::StoredJob& job : server_->Jobs().All())
    if (job.name == "harbour") child = job;
  ASSERT_TRUE(child) << "no child job made";
  EXPECT_EQ(child->parentID, "900");
  ASSERT_TRUE(child->Current());
  EXPECT_EQ(child->Current()->bytes, "jpeg bytes");
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  ASSERT_TRUE(documents);
  EXPECT_EQ(qztest::U8(documents->GetFrameJobID(frame)), child->id) << "the frame is the new job's";
}

}  // namespace

}  // namespace job_details_media_and_front_doc_test
