// The job-details dialog's custom metadata: the value rules of the edit
// controls and of the metadata panel as tables, then the real controls in
// the real dialog, driven by the scripted user against the stand-in server:
// every kind filled from the default or from the job, read back, checked
// for OK and sent with the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ServerEnvelope.h"
#include "CIdleTaskThread.h"
#include "IDocumentCommands.h"
#include "URI.h"
#include "IDFile.h"
#include "UtilsBoss.h"
#include "QZUIJobDlgLinksPanel.h"
#include "IViewListBoxControlData.h"
#include "IPageList.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "HostLayout.h"
#include "BroadcastRecorder.h"
#include "CJobsUIUtils.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "CustomMetaDataValues.h"
#include "CmdUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IIDXMLDOMNode.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IQZConfigurationData.h"
#include "IQZUI_CMD_EditControl.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "JobCreateRoutes.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZCMDValueRules.h"
#include "QZJobDetailsConfirmation.h"
#include "QZJobMetaDataPanelRules.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace job_details_cmd_controls_test {

using Data = IQZUIJobDetailsDlgData;
using QZCMDValueRules::DateFields;
using qztest::U8;

// The period is held as a string key, and the same key goes into DateFields, comes back from
// FieldsOf and is what the scripted user picks in the period list.
const char* const kAM = QZCMDValueRules::kPeriodAMKey;
const char* const kPM = QZCMDValueRules::kPeriodPMKey;

// Builds the fields by position, month before day before year. In the tables below -1 stands for a
// number left empty and "" for a period not chosen.
DateFields Fields(int32 month, int32 day, int32 year, int32 hour, int32 minute, int32 second, const char* period) {
  DateFields f;
  f.month = month;
  f.day = day;
  f.year = year;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  f.period = PMString(period);
  return f;
}

// Looks inside one control instead of the whole dialog, because the generated controls share their
// inner widget IDs: two text fields both hold a kQZUICMD_TextEditBoxWidgetID. The result is null
// when the widget is no panel or does not hold the ID.
IControlView* FindIn(WidgetID id, IControlView* where) {
  InterfacePtr<IPanelControlData> panel(where, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}

// --- the value rules ------------------------------------------------------------

class JobDetailsCMDRulesTest : public qzuitest::UISessionTest {};

// BuildValueText turns the fields into milliseconds since the start of 1970, read as UTC, and
// returns an empty text when they make no date. Example: 31 Feb 2024, 12:30:15 AM becomes 29 Feb
// 2024, 00:30:15. That midnight is 1709164800 seconds, and 30 * 60 + 15 = 1815 more give
// 1709166615, hence "1709166615000".
TEST_F(JobDetailsCMDRulesTest, DateFieldsBecomeMillisecondsWithTheDayCorrectedAndTheHourOnTheDayClock) {
  // The last column matters for the refused rows too: a value that cannot be built leaves the day
  // as it was given, 4 or -1. Just the two February rows change it.
  const struct {
    const char* label;
    DateFields fields;
    std::string value;
    int32 day;  // the day field afterwards
  } cases[] = {
      {"31 Feb of a leap year is the 29th", Fields(2, 31, 2024, 12, 30, 15, kAM), "1709166615000", 29},
      {"31 Feb of another year is the 28th", Fields(2, 31, 2023, 12, 5, 0, kPM), "1677585900000", 28},
      {"7 PM is 19 o'clock", Fields(7, 4, 2025, 7, 0, 59, kPM), "1751655659000", 4},
      {"12 AM is midnight", Fields(7, 4, 2025, 12, 10, 0, kAM), "1751587800000", 4},
      {"no period: no value", Fields(7, 4, 2025, 7, 0, 59, ""), "", 4},
      {"year 2600: no day makes a date", Fields(7, 4, 2600, 7, 0, 59, kPM), "", 4},
      {"no day", Fields(7, -1, 2025, 7, 0, 59, kPM), "", -1},
      {"a minute past 59", Fields(7, 4, 2025, 7, 60, 0, kPM), "", 4},
      {"hour 24 is no time", Fields(7, 4, 2025, 24, 0, 0, kAM), "", 4},
  };
  for (const auto& c : cases) {
    // A copy, since BuildValueText writes the corrected day back into its argument and the given
    // day is still needed for the comparison below.
    DateFields fields = c.fields;
    bool16 corrected = kFalse;
    EXPECT_EQ(U8(QZCMDValueRules::BuildValueText(fields, kFalse, &corrected)), c.value) << c.label;
    EXPECT_EQ(fields.day, c.day) << c.label;
    // The flag has to agree with the field: it is set exactly when the day was changed, so a
    // caller can use it to decide whether the day box needs new text.
    EXPECT_EQ(corrected != 0, c.day != c.fields.day) << c.label;
  }
  // An empty year is judged as 1601, so a required field counts as filled.
  DateFields noYear = Fields(3, 1, -1, 1, 0, 0, kAM);
  // The second argument is kFalse, so nothing is filled in from the current time here; the value
  // rests on the fields alone with the year left at -1.
  EXPECT_FALSE(QZCMDValueRules::BuildValueText(noYear, kFalse).IsEmpty());
}

// With kTrue as second argument BuildValueText completes a partly filled date from the current
// time and writes the completed fields back into its argument. Since the result depends on the day
// the test runs, the checks ask for a valid date and a period, not for a fixed number.
TEST_F(JobDetailsCMDRulesTest, ApplyingFillsEmptyDateFieldsFromNowUnlessAllAreEmpty) {
  DateFields none;
  EXPECT_EQ(U8(QZCMDValueRules::BuildValueText(none, kTrue)), "") << "nothing chosen stays no date";
  // Day 31 is the awkward choice: in a month of 30 days or fewer the current month cannot hold it,
  // so filling in has to be followed by the same day correction as above. IsValidDate sees the day
  // after that.
  DateFields dayOnly;
  dayOnly.day = 31;
  const PMString value = QZCMDValueRules::BuildValueText(dayOnly, kTrue);
  EXPECT_FALSE(value.IsEmpty());
  // IsValidDate takes year, month, day, while the Fields helper takes month, day, year; swapping
  // them would compile unnoticed because they are plain integers.
  EXPECT_TRUE(QZUIUtils::IsValidDate(dayOnly.year, dayOnly.month, dayOnly.day)) << dayOnly.day;
  EXPECT_FALSE(dayOnly.period.IsEmpty()) << "the period comes from the current hour";
  // A stored time shows again as it was.
  const DateFields shown = QZCMDValueRules::FieldsOf(1751655659000LL);
  // FieldsOf is the way back: 19:00:59 is split into hour 7 and the PM key, the form the boxes
  // show. Feeding the result to BuildValueText must give the same milliseconds.
  EXPECT_EQ(shown.hour, 7);
  EXPECT_EQ(U8(shown.period), kPM);
  // A changeable copy, because BuildValueText may write to the fields it is given and the shown
  // ones are const.
  DateFields again = shown;
  EXPECT_EQ(U8(QZCMDValueRules::BuildValueText(again, kFalse)), "1751655659000");
  // The value is ten minutes past midnight, hour 0 on the day clock. The twelve-hour clock has no
  // hour 0, so the field must read 12.
  EXPECT_EQ(QZCMDValueRules::FieldsOf(1751587800000LL).hour, 12) << "midnight shows 12 AM";
}

// A stored text is split at its commas and the items are compared whole, without surrounding
// blanks and with case respected. So " Quay" matches in "Harbour,Quay" and "Quay" in "Harbour,
// Quay", while "quay" and the mere beginning "Har" do not match.
TEST_F(JobDetailsCMDRulesTest, ListedValuesAreChosenByTrimmedItemsAndJoinedPerKind) {
  const struct {
    const char* listed;
    const char* stored;
    bool selected;
  } cases[] = {
      {"Harbour", "Harbour, Quay", true}, {"Quay", "Harbour, Quay", true},   {" Quay", "Harbour,Quay", true},
      {"quay", "Harbour,Quay", false},    {"Har", "Harbour", false},         {"Harbour", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QZCMDValueRules::IsListedValueSelected(PMString(c.listed), PMString(c.stored)) != 0, c.selected)
        << c.listed << " in " << c.stored;
  // Join puts the given separator between the items and adds nothing of its own. The two forms are
  // both in use: check-box blocks read back with ",", list boxes with ", ".
  const K2Vector<PMString> two{PMString("b"), PMString("c")};
  EXPECT_EQ(U8(QZCMDValueRules::Join(two, ",")), "b,c");
  EXPECT_EQ(U8(QZCMDValueRules::Join(two, ", ")), "b, c");
  // The first argument says whether the field may stay empty. If it may, an empty value passes; if
  // not, there must be something besides blanks, so three spaces fail as an empty text would.
  EXPECT_TRUE(QZCMDValueRules::IsValid(kTrue, PMString()));
  EXPECT_FALSE(QZCMDValueRules::IsValid(kFalse, PMString("   ")));
  EXPECT_TRUE(QZCMDValueRules::IsValid(kFalse, PMString("x")));
}

// CheckOutBoxFor decides four things from the inputs: whether the box is shown, can be ticked, is
// ticked, and whether the file forbids checking out. The table shows these are separate: a file
// without a profile gives a box that is ticked yet disabled.
TEST_F(JobDetailsCMDRulesTest, TheCheckOutBoxFollowsTheFileTheHostAndTheProfile) {
  using QZJobMetaDataPanelRules::CheckOutBox;
  using QZJobMetaDataPanelRules::CheckOutInputs;
  // Nine flags in a row are easy to misplace in the rows below; the order is new job, file, layout
  // file, story file, host is the story application, host is the layout application, profile
  // named, managed-document profile, data checks out.
  auto in = [](bool newJob, bool file, bool idFile, bool icFile, bool hostInCopy, bool appInDesign, bool profile,
               bool vornith, bool checks) {
    CheckOutInputs i;
    i.newJob = newJob;
    i.workingFile = file;
    i.inDesignFile = idFile;
    i.inCopyFile = icFile;
    i.hostIsInCopy = hostInCopy;
    i.appIsInDesign = appInDesign;
    i.profileNamed = profile;
    i.vornithProfile = vornith;
    i.dataChecksOut = checks;
    return i;
  };
  // Two rows carry dataChecksOut as true and still expect an unticked box: the file belongs to the
  // other application, and that outweighs the wish stored in the data. With a fitting file the
  // tick follows dataChecksOut, with or without a profile.
  const struct {
    const char* label;
    CheckOutInputs in;
    CheckOutBox box;  // shown, enabled, selected, forbidden
  } cases[] = {
      {"an edit shows none", in(false, true, false, false, false, true, true, false, true), {false, false, false, false}},
      {"a layout in the other application", in(true, true, true, false, true, false, true, false, true),
       {true, false, false, true}},
      {"a story file in the layout application", in(true, true, false, true, false, true, true, false, true),
       {true, false, false, true}},
      {"a plain file and a profile", in(true, true, false, false, false, true, true, false, true),
       {true, true, true, false}},
      {"no file yet", in(true, false, false, false, false, true, true, false, false), {true, false, false, false}},
      {"a file, no profile", in(true, true, false, false, false, true, false, false, true), {true, false, true, false}},
      {"a managed-document profile", in(true, true, false, false, false, true, true, true, false),
       {true, false, false, false}},
  };
  // The four results are compared as one value, so a row fails when a single one of them is off,
  // and the label tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(QZJobMetaDataPanelRules::CheckOutBoxFor(c.in), c.box) << c.label;
}

// The standard fields' part of OK; the custom fields are judged by their
// controls (OKFollowsTheRequiredFieldsAsTheUserFillsThem).
TEST_F(JobDetailsCMDRulesTest, OKFollowsNameProfileAndWorkingFile) {
  using QZJobMetaDataPanelRules::ValidityInputs;
  // The arguments are the name, the profile's name, whether a layout file was chosen in the story
  // application, and whether the name is already taken.
  auto in = [](const char* name, const char* profile, bool badFile, bool taken) {
    ValidityInputs i;
    i.name = PMString(name);
    i.profile = PMString(profile);
    i.inDesignFileInInCopy = badFile;
    i.nameTaken = taken;
    return i;
  };
  // Each refusing row breaks one condition and leaves the other three in order, so a failure
  // points to the rule at fault. The wrong kind of file is the one refusal here that also explains
  // itself through a tooltip; the others expect an empty text.
  const struct {
    const char* label;
    ValidityInputs in;
    bool enabled;
    const char* tooltip;
  } cases[] = {
      {"all given", in("Ferry", "Story", false, false), true, ""},
      {"blanks only", in("   ", "Story", false, false), false, ""},
      {"no profile", in("Ferry", "", false, false), false, ""},
      {"a layout in the story application", in("Ferry", "Story", true, false), false,
       "0x1aa100kQZUIInvalidWorkfileToolTipKey"},
      {"a name taken", in("Ferry", "Story", false, true), false, ""},
  };
  for (const auto& c : cases) {
    const QZJobMetaDataPanelRules::OKState state = QZJobMetaDataPanelRules::StandardFieldsState(c.in);
    EXPECT_EQ(state.enabled, c.enabled) << c.label;
    EXPECT_EQ(U8(state.tooltip), c.tooltip) << c.label;
  }
  // The name ends at the first dot, not at the extension: "a.b.indd" gives "a" and not "a.b". A
  // name without a dot is kept whole, and "." leaves nothing.
  EXPECT_EQ(U8(QZJobMetaDataPanelRules::NameFromFile(PMString("a.b.indd"))), "a");
  EXPECT_EQ(U8(QZJobMetaDataPanelRules::NameFromFile(PMString("plain"))), "plain");
  EXPECT_EQ(U8(QZJobMetaDataPanelRules::NameFromFile(PMString("."))), "");
}

// The control's resource is picked by the field's control code, and for code 0 also by the
// multiple flag: a drop-down for one value, a list box for several. Code 99 gives a list box even
// with the flag off. A result of -1 means the field gets no control, as for codes 6 and -1.
TEST_F(JobDetailsCMDRulesTest, EachEditControlCodeHasItsResource) {
  const struct {
    int32 uiType;
    bool multiple;
    int32 rsrcID;
  } cases[] = {{0, false, kQZUI_CMD_DropDownRsrcID},       {0, true, kQZUI_CMD_ListBoxRsrcID},
               {1, false, kQZUI_CMD_CheckBoxBlockRsrcID},  {2, false, kQZUI_CMD_TextEditBoxRsrcID},
               {3, false, kQZUI_CMD_RadioBlockRsrcID},     {4, false, kQZUI_CMD_DateTimePickerRsrcID},
               {5, false, kQZUI_CMD_FileChooserRsrcID},    {99, false, kQZUI_CMD_ListBoxRsrcID},
               {6, false, -1},                             {-1, false, -1}};
  for (const auto& c : cases) {
    // A new field for each row, so that no flag of the row before can carry over.
    CQZCustomMetaDataFieldTO field;
    field.SetUIType(c.uiType);
    field.SetIsMultipleFlag(c.multiple ? kTrue : kFalse);
    EXPECT_EQ(GetCMDEditControlRsrcID(field), c.rsrcID) << c.uiType << " " << c.multiple;
  }
}

// ConstrainBy returns the distance that may be moved, not the new position. From 40 with an end at
// 100 a request for 500 is cut to 60, and from 10 a request for -20 is cut to -10. An end at 0 or
// below means the content fits, so the move is 0.
TEST_F(JobDetailsCMDRulesTest, AScrollStopsExactlyAtEitherEnd) {
  const struct {
    double requested, position, max, allowed;
  } cases[] = {
      {20, 0, 100, 20},   {20, 90, 100, 10},  {500, 40, 100, 60}, {-20, 10, 100, -10},
      {-20, 0, 100, 0},   {0, 50, 100, 0},    {20, 0, 0, 0},      {20, 0, -30, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(QZJobMetaDataScrollRules::ConstrainBy(c.requested, c.position, c.max), c.allowed)
        << c.requested << " from " << c.position << " of " << c.max;
  // A positive wheel step goes towards the top and so gives a negative move. One step is 20 units,
  // or 100 when the second argument is true: -2 steps then make 200 downwards.
  EXPECT_DOUBLE_EQ(QZJobMetaDataScrollRules::WheelMove(1, false), -20);
  EXPECT_DOUBLE_EQ(QZJobMetaDataScrollRules::WheelMove(-2, true), 200);
}

// --- the real controls in the real dialog -----------------------------------------

struct FieldSpec {
  // Becomes the control's label and decides its place, as the dialog orders the controls by
  // lower-cased name.
  const char* name;
  // The field's unique identifier, the key under which a job stores its value. MakeField writes it
  // into the XML without escaping, so it must hold no markup characters.
  const char* id;
  // The control code that the rule table above maps to a resource, such as 2 for a text box or 4
  // for a date picker.
  int32 uiType;
  int32 dataType;  // the server's code: 1 text, 3 long, 4 double
  // Whether the field may hold several values; with control code 0 this decides between drop-down
  // and list box.
  bool multiple;
  // False makes the field required: it gets the mark beside its label and holds OK back while it
  // is empty.
  bool nullable;
  // The choices in the order in which a block or list shows them. Read-back values come in this
  // order too, whatever order the stored text has.
  std::vector<std::string> values;
  // Given as plain text and escaped by MakeField. It must not be null, since it is turned into a
  // std::string; use "" for no default.
  const char* defaultValue;
  bool visible = true;  // the server may keep a field from the user's sight
};

// Escapes "&" and "<", which is enough for text between tags but not for attribute values. The
// text is walked once, character by character, so the "&" of an entity just written is not escaped
// again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

// Makes the field by way of XML, so that the constructor which reads a DOM node is exercised along
// with the dialog. The field is tied to one profile through the DNARef list; that entry's name is
// fixed to "Story" whatever ID is passed.
CQZCustomMetaDataFieldTO MakeField(const FieldSpec& spec, const char* profileID) {
  std::string xml = "<f><name>" + Escaped(spec.name) + "</name><uniqueIdentifier>" + spec.id +
                    "</uniqueIdentifier><uiDataType>" + std::to_string(spec.uiType) + "</uiDataType><dataType>" +
                    std::to_string(spec.dataType) + "</dataType><multiple>" + (spec.multiple ? "true" : "false") +
                    "</multiple><nullable>" + (spec.nullable ? "true" : "false") +
                    "</nullable><visible>" + (spec.visible ? "true" : "false") + "</visible><defaultValue>" + Escaped(spec.defaultValue) +
                    "</defaultValue><valueList>";
  // Each choice gets an element of its own, so "Sport & Leisure" stays one item.
  for (const std::string& value : spec.values) xml += "<v>" + Escaped(value) + "</v>";
  xml += std::string("</valueList><DNARef><r><name>Story</name><uniqueIdentifier>") + profileID +
         "</uniqueIdentifier></r></DNARef></f>";
  // The document is owned here and freed on return, after the field has been built from its root
  // element. A text that does not parse gives no document, and the field is then built from a null
  // node.
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(xml)));
  return CQZCustomMetaDataFieldTO(doc ? doc->GetDocumentElement() : nullptr);
}

// Fixture for the tests that open the real dialog. A test sets up fields, queues a turn for the
// scripted user and then calls OpenJobDetailsDlg; the turn runs while that call is under way, and
// what it noted is checked once the call is back. A turn that names a button at its end closes the
// dialog with it, and the tests that name none expect the job to be applied.
class JobDetailsCMDDialogTest : public qztest::LoggedInTest {
 protected:
  // Logs in to a new server with two profiles, "Story" and "image". The requests are cleared as
  // the last step, so that the tests which search the server's requests do not find those of the
  // login.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostSession::SetApplicationName("Adobe InDesign");
    LogInToNewServer([](qzserver::StandInServer& server) {
      // "Story" lists P-IMG, the profile which the links test later gives to the child jobs.
      // UseFields attaches its fields to P-STORY, which leaves "image" as the profile without
      // custom fields.
      server.Data().profiles = {{"P-STORY", "Story", {"P-IMG"}, false, true}, {"P-IMG", "image", {}, false, true}};
    });
    utils_->PostLoginProcess();
    // Runs the commands still scheduled after the login before a dialog is opened, so that their
    // effects do not fall into the middle of a test.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    server_->ClearRequests();
  }
  // Scheduled commands run first, while the server and the session of the test still exist; the
  // scripted user's state is dropped after that.
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    // A test can end with unused turns or file choices, as the one about the colliding button ID
    // does on purpose. Resetting keeps them from answering a dialog of the next test.
    HostUIUser::Reset();
  }
  // Puts the fields into the workspace's configuration, all for the profile P-STORY. Call it
  // before the dialog opens, and after UpdateConfigurationData in the tests that load a
  // configuration of their own. A failing assertion in here ends this helper, not the test that
  // called it.
  void UseFields(const std::vector<FieldSpec>& specs) {
    K2Vector<CQZCustomMetaDataFieldTO> fields;
    for (const FieldSpec& spec : specs) fields.push_back(MakeField(spec, "P-STORY"));
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
    ASSERT_TRUE(configuration);
    configuration->SetCustomMetaDataFields(fields);
  }
  // Writes a file into the test's own temporary folder and returns its full path. The upload tests
  // recognise a file by its bytes, so give files different contents when they must be told apart.
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }
  // The controls of the custom-metadata container, in order.
  static std::vector<IControlView*> Controls() {
    std::vector<IControlView*> controls;
    // A container that is not there gives an empty list, the same as one without controls. The
    // pointers are not owned: use them inside the turn, while the dialog and the chosen profile
    // stay as they are.
    InterfacePtr<IPanelControlData> fields(qzuitest::Find(kQZUIJobDlgCMDFieldsWidgetID), IID_IPANELCONTROLDATA);
    for (int32 i = 0; fields && i < fields->Length(); ++i) controls.push_back(fields->GetWidget(i));
    return controls;
  }
  // A widget without the edit interface yields a marker text, so that it cannot be taken for a
  // control whose value is empty.
  static std::string Value(IControlView* control) {
    InterfacePtr<IQZUI_CMD_EditControl> edit(control, IID_IQZUI_CMD_EDITCONTROL);
    return edit ? U8(edit->GetFieldValue()) : "<no control>";
  }
  static std::string Label(IControlView* control) { return qzuitest::TextOf(kQZUICMD_LabelWidgetID, control); }
  // A missing button counts as disabled, so a test that expects OK to be enabled also proves that
  // the button exists.
  static bool OKEnabled() {
    IControlView* ok = qzuitest::Find(kOKButtonWidgetID);
    return ok && ok->IsEnabled();
  }
  static std::string PanelTitle() {
    InterfacePtr<ITextControlData> title(qzuitest::Find(kQZUIJobDlgMetaDataPanelWidgetID), IID_ITEXTCONTROLDATA);
    return title ? U8(title->GetString()) : "";
  }
  // The job XML of the last create request.
  std::string SentJobXML() {
    std::string jobXML;
    for (const auto& request : server_->Requests())
      for (const auto& part : request.parts)
        if (request.path == qzserver::kAddWithDetailsPath && part.name == "jobXML") jobXML = part.content;
    return jobXML;
  }
  qzserver::JobStore& Store() { return server_->Jobs(); }
  qztest::TempDir folder_;
};

// The names stand out of order and mix upper and lower case, so that the sorting shows. The
// defaults are untidy on purpose: "South, East" has a blank that the block's own form lacks,
// "Air,Sea" runs against the list's order, and the headline has blanks around it and characters
// that XML and URLs treat specially. "Shift" is the one required field.
const std::vector<FieldSpec> kEveryKind = {
    {"zone", "F-ZONE", 1, 1, false, true, {"North", "South", "East"}, "South, East"},
    {"Shift", "F-SHIFT", 3, 1, false, false, {"Early", "Late"}, "Late"},
    {"Topics", "F-TOPICS", 99, 1, true, true, {"Sea", "Rail", "Air"}, "Air,Sea"},
    {"desk", "F-DESK", 0, 1, false, true, {"City", "Sport & Leisure"}, "Sport & Leisure"},
    {"Headline", "F-HEAD", 2, 1, false, true, {}, "  Ferry +50% & #1  "},
    {"Pages", "F-PAGES", 2, 3, false, true, {}, "12"},
    {"Deadline", "F-DUE", 4, 3, false, true, {}, "1751655659000"},
    {"Contract", "F-CONTRACT", 5, 10, false, true, {}, "/stored/contract.pdf"},
    {"Colour", "F-COLOUR", 6, 1, false, true, {}, ""},  // an unknown control code: no control
};

// A new job: one control per field by lower-cased name, each filled from
// the default; the value texts are the control kind's own.
TEST_F(JobDetailsCMDDialogTest, EveryKindFillsFromTheDefaultInNameOrderAndReadsBackItsValueText) {
  UseFields(kEveryKind);
  std::vector<std::string> labels, values;
  // Both flags start at the opposite of what is expected, so the test fails if the turn never runs
  // or finds no "Pages" control.
  bool numberBoxShown = false, textBoxShown = true;
  std::string required;
  // The turn is bound to the dialog by its resource number and has to be queued before the dialog
  // opens. Its lambda captures locals by reference, which works because it runs before
  // OpenJobDetailsDlg returns.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(Controls().empty()) << "no profile, no fields";
                           EXPECT_EQ(PanelTitle(), "0x1aa100kQZUIJobDlgMetaDataPanelTitleKey");
                           // Choosing the profile is what creates the controls. A failing ASSERT
                           // inside the lambda leaves the lambda alone; the dialog is still
                           // cancelled and the checks after it still run.
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           for (IControlView* control : Controls()) {
                             labels.push_back(Label(control));
                             values.push_back(Value(control));
                             // The text kind holds two boxes, one for text and one for numbers,
                             // and shows one of them. "Pages" has data type 3, so it must show the
                             // number box and hide the other.
                             if (Label(control) == "Pages") {
                               IControlView* number = FindIn(kQZUICMD_RealTextEditBoxWidgetID, control);
                               IControlView* text = FindIn(kQZUICMD_TextEditBoxWidgetID, control);
                               numberBoxShown = number && number->IsVisible();
                               textBoxShown = text && text->IsVisible();
                             }
                             if (Label(control) == "Shift")
                               required = qzuitest::TextOf(kQZUICMD_RequiredMarkWidgetID, control);
                           }
                           // The panel's title changes with the profile: "Shift" is required, so
                           // the title that speaks of required fields replaces the plain one
                           // checked above.
                           EXPECT_EQ(PanelTitle(), "0x1aa100kQZUIJobDlgRequiredMetaDataPanelTitleKey");
                           // With QZ_SCREENS_DIR set (scripts/screens): one control of each kind.
                           const char* screens = std::getenv("QZ_SCREENS_DIR");
                           // With the variable unset or empty this whole block is skipped, its
                           // wheel check included. It stands at the end of the turn because
                           // scrolling changes what the panel shows.
                           if (screens && *screens) {
                             HostUIUser::Screenshot(std::string(screens) + "/1AA100-62000-custom.png");
                             // And the fields of the kinds no other picture
                             // shows by themselves, each with its value.
                             for (IControlView* control : Controls()) {
                               const std::string label = Label(control);
                               if (label == "Headline")
                                 qzuitest::PicturePart(control, kQZUI_CMD_TextEditBoxRsrcID, "headline");
                               else if (label == "Topics")
                                 qzuitest::PicturePart(control, kQZUI_CMD_ListBoxRsrcID, "topics");
                               else if (label == "Shift")
                                 qzuitest::PicturePart(control, kQZUI_CMD_RadioBlockRsrcID, "shift");
                               else if (label == "zone")
                                 qzuitest::PicturePart(control, kQZUI_CMD_CheckBoxBlockRsrcID, "zone");
                             }
                             // The other kinds lie below the panel's end:
                             // scrolled to the end for a second picture.
                             EXPECT_TRUE(HostUIUser::Wheel(kQZUIJobDlgMetaDataScrollPanelWidgetID, -1000));
                             HostUIUser::Screenshot(std::string(screens) + "/1AA100-62000-custom-end.png");
                           }
                         },
                         kCancelButtonWidgetID});
  // A new job without a file or a given job. The call comes back after Cancel has closed the
  // dialog, so the lists filled by the turn are complete on the next line.
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  // Eight labels for nine fields, as "Colour" gets no control. Comparing lower-cased names puts
  // "desk" between "Deadline" and "Headline"; a plain character comparison would move "desk" and
  // "zone" behind "Topics".
  EXPECT_EQ(labels, (std::vector<std::string>{"Contract", "Deadline", "desk", "Headline", "Pages", "Shift", "Topics",
                                               "zone"}));
  // The read-back texts are tidied versions of the defaults: "South, East" loses its blank,
  // "Air,Sea" becomes "Sea, Air" in the order of the list, and the headline loses its outer blanks
  // but keeps "+", "%", "&" and "#".
  EXPECT_EQ(values, (std::vector<std::string>{"", "1751655659000", "Sport & Leisure", "Ferry +50% & #1", "12", "Late",
                                               "Sea, Air", "South,East"}))
      << "the file chooser ignores a default; lists join with \", \", blocks with \",\"";
  EXPECT_TRUE(numberBoxShown) << "numbers get the number box";
  EXPECT_FALSE(textBoxShown);
  EXPECT_FALSE(required.empty()) << "the required field is marked";
}

// The custom-metadata section shows only while the chosen profile has
// fields: hidden with no profile, shown for one with fields, hidden again
// for one without.
TEST_F(JobDetailsCMDDialogTest, TheCustomSectionShowsOnlyForAProfileWithFields) {
  // One optional field without a default is enough: the section depends on whether there are
  // fields, not on their values.
  UseFields({{"Headline", "F-HEAD", 2, 1, false, true, {}, ""}});
  std::vector<std::string> seen;
  // Tells a section that does not exist from one that is hidden; otherwise a renamed widget would
  // pass as "hidden" in two of the three looks.
  const auto look = [&] {
    IControlView* section = qzuitest::Find(kQZUIJobDlgCMDSectionWidgetID);
    seen.push_back(!section ? "missing" : section->IsVisible() ? "shown" : "hidden");
  };
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           look();
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           look();
                           // "image" has no fields, so this choice must also remove the control
                           // that "Story" brought, not just hide the section around it.
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("image")));
                           look();
                           EXPECT_TRUE(Controls().empty());
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "shown", "hidden"}));
}

// A field the server keeps from the user's sight gets no control, even when
// it is required and has a default; the model's visible selector leaves it
// out while the all-fields selector keeps it.
TEST_F(JobDetailsCMDDialogTest, AnInvisibleFieldGetsNoControlAndTheModelLeavesItOut) {
  // "Hidden" is required and has no default, so it would hold OK back if it were judged. "Also
  // hidden" has a default and another control kind, so neither of these brings a control back.
  UseFields({{"Shown", "F-SHOWN", 2, 1, false, true, {}, "seen"},
             {"Hidden", "F-HIDDEN", 2, 1, false, false, {}, "", false},
             {"Also hidden", "F-HIDDEN2", 0, 1, false, true, {"A", "B"}, "A", false}});
  // Keeps the model's order. The expected lists have "Shown" before "Hidden", the order of
  // UseFields: sorting by name is the dialog's doing, not the model's.
  const auto names = [](const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
    std::vector<std::string> out;
    for (const CQZCustomMetaDataFieldTO& field : fields) out.push_back(U8(field.GetName()));
    return out;
  };
  EXPECT_EQ(names(utils_->GetCMDFieldsForProfile(PMString("P-STORY"), IQZConfigurationData::kVisibleFields)),
            (std::vector<std::string>{"Shown"}));
  EXPECT_EQ(names(utils_->GetCMDFieldsForProfile(PMString("P-STORY"), IQZConfigurationData::kAllFields)),
            (std::vector<std::string>{"Shown", "Hidden", "Also hidden"}));
  std::vector<std::string> labels;
  bool okWithName = false;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           // With name and profile both given the standard fields pass, which
                           // leaves the unseen required field as the one thing that could disable
                           // OK.
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Ferry")));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           for (IControlView* control : Controls()) labels.push_back(Label(control));
                           okWithName = OKEnabled();
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  EXPECT_EQ(labels, (std::vector<std::string>{"Shown"}));
  EXPECT_TRUE(okWithName) << "a required field the user cannot see does not hold OK back";
}

// OK follows the required fields: a required block with nothing chosen
// disables it until a box is chosen; a required date without a period too.
TEST_F(JobDetailsCMDDialogTest, OKFollowsTheRequiredFieldsAsTheUserFillsThem) {
  // Both fields are required and neither has a default, so OK starts disabled for two reasons
  // which the turn removes one after the other.
  UseFields({{"Shift", "F-SHIFT", 3, 1, false, false, {"Early", "Late"}, ""},
             {"Due", "F-DUE", 4, 3, false, false, {}, ""}});
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Ferry")));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           const std::vector<IControlView*> controls = Controls();
                           // Checked before the two elements are read. "Due" sorts before "Shift",
                           // so the date is the first control although it was given second.
                           ASSERT_EQ(controls.size(), 2u);
                           IControlView* due = controls[0];
                           IControlView* shift = controls[1];
                           EXPECT_FALSE(OKEnabled()) << "both required fields empty";
                           // The buttons of a block take consecutive IDs from the first one on, so
                           // first + 1 is the second choice, "Late".
                           ASSERT_TRUE(HostUIUser::ChooseRadio(kQZUICMD_RadioButtonFirstWidgetID + 1, shift));
                           EXPECT_EQ(Value(shift), "Late");
                           EXPECT_FALSE(OKEnabled()) << "the date still empty";
                           // The parts are typed one by one into the date control, 31 February
                           // 2024 at 12:30:15. The period is left for last, so the check that
                           // follows proves that it alone still keeps OK disabled.
                           for (auto [id, text] : std::vector<std::pair<WidgetID, const char*>>{
                                    {kQZUICMD_YearWidgetID, "2024"},
                                    {kQZUICMD_MonthWidgetID, "2"},
                                    {kQZUICMD_DayWidgetID, "31"},
                                    {kQZUICMD_HourWidgetID, "12"},
                                    {kQZUICMD_MinuteWidgetID, "30"},
                                    {kQZUICMD_SecondWidgetID, "15"}})
                             ASSERT_TRUE(HostUIUser::SetText(id, PMString(text), due)) << id;
                           EXPECT_FALSE(OKEnabled()) << "no period chosen";
                           ASSERT_TRUE(HostUIUser::Choose(kQZUICMD_PeriodWidgetID, PMString(kAM), due));
                           // Now the date is 12:30:15 AM on a day that was moved from 31 to 29,
                           // the same case as the first row of the rule table, and so it has the
                           // same value, 1709166615000.
                           EXPECT_TRUE(OKEnabled());
                           EXPECT_EQ(qzuitest::TextOf(kQZUICMD_DayWidgetID, due), "29") << "corrected as typed";
                           EXPECT_EQ(Value(due), "1709166615000");
                           // Both custom fields are filled at this point, so it must be the name
                           // that disables OK again.
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("  ")));
                           EXPECT_FALSE(OKEnabled()) << "a name of blanks";
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
}

// A text control that counts how often it is asked whether it is valid and
// always says it is not: it stands in for a required field left empty.
int gAskedValid = 0;
// Takes the place of the text control's implementation behind the same interface, so the dialog
// treats it as an ordinary edit control. The methods that fill, send or enable it do nothing,
// since the test needs just the answer and count of IsValid.
class CountingCMDControl : public CPMUnknown<IQZUI_CMD_EditControl> {
 public:
  using CPMUnknown::CPMUnknown;
  void Populate(CQZCustomMetaDataFieldTO, CQZJobTO*, IObserver*) override {}
  void SetFieldValue(PMString) override {}
  PMString GetFieldValue() override { return PMString(); }
  // The count is a global because the component registry creates the object: the test holds no
  // pointer to it and reads the number from outside.
  bool16 IsValid() override {
    ++gAskedValid;
    return kFalse;
  }
  int16 SetCMDValue(CQZJobTO&) override { return kFalse; }
  void AttachToObserver(IObserver*) override {}
  void EnableOrDisable(bool16) override {}
};
// A plain function in the shape the factory override takes; the boss is handed on to the new
// implementation so that it belongs to that widget.
IPMUnknown* MakeCountingCMDControl(IPMUnknown* boss) { return new CountingCMDControl(boss); }

// The custom fields are asked only once the name, profile and working file
// pass: while the name is missing no control is asked; with a name they
// are, and the one that is not valid keeps OK disabled.
TEST_F(JobDetailsCMDDialogTest, TheCustomFieldsAreAskedOnlyWhenTheStandardOnesPass) {
  UseFields({{"Headline", "F-HEAD", 2, 1, false, false, {}, ""}});
  // Must be in place before the profile is chosen, as that is when the control is created. The
  // override ends with this variable's scope, so later tests get the real text control back.
  ComponentRegistry::ScopedFactoryOverride counting(kQZUI_CMD_TextEditBoxEditControlImpl, "CountingCMDControl",
                                                    MakeCountingCMDControl);
  // The counter is shared by the whole program run, so it starts anew here.
  gAskedValid = 0;
  // -1 cannot come from the counter, so it shows that the turn never reached the reading. The flag
  // below starts at true for the same reason: the test expects false.
  int askedWithoutName = -1, askedWithName = -1;
  bool okWithName = true;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           // The profile is chosen while the name is still empty. The control
                           // exists from here on, so a count of 0 means that it was passed over
                           // and not that it was missing.
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           ASSERT_EQ(Controls().size(), 1u);
                           askedWithoutName = gAskedValid;
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Ferry")));
                           askedWithName = gAskedValid;
                           okWithName = OKEnabled();
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  EXPECT_EQ(askedWithoutName, 0) << "no name: the custom fields are not asked";
  // Asks for more than before, not for a fixed number: how often OK is judged again while a name
  // is set is left open.
  EXPECT_GT(askedWithName, askedWithoutName) << "with a name they are";
  EXPECT_FALSE(okWithName) << "the field that is not valid keeps OK disabled";
}

// End to end: a job created with a value in every kind; the values reach the
// server intact, the picked file is attached, the stored path is not.
TEST_F(JobDetailsCMDDialogTest, ACreatedJobCarriesEveryKindsValueToTheServer) {
  UseFields(kEveryKind);
  const PMString contract = UserFile("contract.pdf", "%PDF-1.4\n");
  // Queued ahead of the turn because the next file dialog takes it, here the one that the
  // "Contract" button opens.
  HostUIUser::QueueFileChoice(U8(contract));
  // No closing button is named, so this dialog ends in OK and the job is sent.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Fähre")));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           for (IControlView* control : Controls()) {
                             const std::string label = Label(control);
                             // The typed text has a blank at either end, characters with a meaning
                             // in XML and URLs, and a letter outside ASCII. What is looked for at
                             // the server is the same text without the outer blanks.
                             if (label == "Headline") {
                               EXPECT_TRUE(HostUIUser::SetText(kQZUICMD_TextEditBoxWidgetID,
                                                               PMString(" Überfahrt & +5% #2 "), control));
                             }
                             if (label == "Contract") {
                               EXPECT_TRUE(HostUIUser::Press(kQZUICMD_FileChooseButtonWidgetID, control));
                             }
                             // The block already has "South" and "East" ticked from the default;
                             // ticking its first box adds "North", which makes "North,South,East"
                             // at the server.
                             if (label == "zone") {
                               EXPECT_TRUE(HostUIUser::Tick(kQZUICMD_CheckBoxFirstWidgetID, kTrue, control));
                             }
                           }
                           EXPECT_TRUE(OKEnabled());
                         }});
  const bool applied =
      CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  // The server is looked at after the idle tasks have run, so that work which the dialog left to
  // them is done.
  qztest::PumpIdleTasks();
  EXPECT_TRUE(applied);
  const std::string xml = SentJobXML();
  // These are pieces of the job's XML, so "&" appears as "&amp;", and the list's values come as
  // one string element each, in the list's order. "F-PAGES" proves that the field was sent, not
  // which number it holds.
  for (const char* expected : {"Überfahrt &amp; +5% #2", "North,South,East", "<string>Sea</string><string>Air</string>",
                               "Sport &amp; Leisure",
                               "1751655659000", "Late", "F-PAGES"})
    EXPECT_NE(xml.find(expected), std::string::npos) << expected << " in " << xml;
  // The picked file is uploaded with the job.
  bool uploaded = false;
  // Looks through the parts of all requests for the file's exact bytes, so the test does not
  // depend on which request carries the upload.
  for (const auto& request : server_->Requests())
    for (const auto& part : request.parts) uploaded = uploaded || part.content == "%PDF-1.4\n";
  std::string paths;
  for (const auto& request : server_->Requests()) paths += request.path + "?" + request.query + "\n";
  EXPECT_TRUE(uploaded) << "the contract's bytes reach the server\n" << paths;
  bool created = false;
  // The name has a letter outside ASCII; finding the job under it shows that the text survived
  // both encoding and decoding.
  for (const qzserver::StoredJob& job : Store().All()) created = created || job.name == "Fähre";
  EXPECT_TRUE(created) << "the name arrives intact";
}

// A retried creation shows the path the attempt stored; a file that happens
// to exist there is not uploaded unless the user picks it in this dialog.
TEST_F(JobDetailsCMDDialogTest, OnlyAFilePickedInTheDialogIsUploaded) {
  UseFields({{"Contract", "F-CONTRACT", 5, 1, false, true, {}, ""}});
  const PMString stored = UserFile("stored.pdf", "%PDF-stored\n");
  const PMString picked = UserFile("picked.pdf", "%PDF-picked\n");
  // Both rounds start from the same stored path, and that file does exist. Without a pick nothing
  // may be uploaded; with a pick just the picked file may be, and the stored one must still stay
  // behind.
  for (bool pick : {false, true}) {
    // The first round's requests must not be counted in the second.
    server_->ClearRequests();
    // Builds the failed attempt by hand: the profile first, then the default entries for its
    // custom fields, then the value. The assertion on UpdateCustomMetaData stops the test if the
    // path did not get into the job, since the rest would then prove nothing.
    CQZJobTO job;
    job.SetJobName(PMString(pick ? "Picked" : "Stored"));
    job.GetDnaRefTo()->SetDnaRefID(PMString("P-STORY"));
    job.GetDnaRefTo()->SetDnaRefName(PMString("Story"));
    job.CreateDefaultCustomMetaData();
    ASSERT_TRUE(job.UpdateCustomMetaData(PMString("F-CONTRACT"), stored));
    CQZMCreateOrUpdateJobData attempt;
    attempt.AddJobTO(job);
    // The answer is queued just when the button will be pressed; otherwise it would lie unused
    // until the reset.
    if (pick) HostUIUser::QueueFileChoice(U8(picked));
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                             const std::vector<IControlView*> controls = Controls();
                             ASSERT_EQ(controls.size(), 1u);
                             EXPECT_EQ(Value(controls[0]), U8(stored)) << "the attempt's path is shown";
                             if (pick) {
                               EXPECT_TRUE(HostUIUser::Press(kQZUICMD_FileChooseButtonWidgetID, controls[0]));
                             }
                           }});
    // This form of the call takes the attempt's data, and the function code makes the dialog show
    // them. No closing button is named in the turn, so the creation is sent again.
    EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(attempt, Data::kCreateJobFailedFunction));
    qztest::PumpIdleTasks();
    std::vector<std::string> uploads;
    // Both files begin with "%PDF", so the test for that beginning catches either one; the full
    // contents then tell which was sent.
    for (const auto& request : server_->Requests())
      for (const auto& part : request.parts)
        if (part.content.rfind("%PDF", 0) == 0) uploads.push_back(part.content);
    EXPECT_EQ(uploads, pick ? std::vector<std::string>{"%PDF-picked\n"} : std::vector<std::string>{}) << pick;
  }
}

// A retried creation shows the attempt's own values, not the defaults: each
// kind fills itself from the job and reads back the same value text.
TEST_F(JobDetailsCMDDialogTest, EveryKindFillsFromTheFailedAttemptsValues) {
  UseFields(kEveryKind);
  const PMString contract = UserFile("attempt.pdf", "%PDF-attempt\n");
  // Each value differs from its field's default, so a control that filled itself from the default
  // would be noticed. 1767225600000 is midnight at the start of 2026 in UTC, which also takes the
  // date control through its 12 AM case.
  const struct {
    const char* fieldID;
    std::string value;  // stored in the attempt
  } stored[] = {
      {"F-ZONE", "North"},         {"F-SHIFT", "Early"},        {"F-TOPICS", "Rail"},
      {"F-DESK", "City"},          {"F-HEAD", "Quay & Co #2"},  {"F-PAGES", "7"},
      {"F-DUE", "1767225600000"},  {"F-CONTRACT", U8(contract)},
  };
  CQZJobTO job;
  job.SetJobName(PMString("Retried"));
  job.GetDnaRefTo()->SetDnaRefID(PMString("P-STORY"));
  job.GetDnaRefTo()->SetDnaRefName(PMString("Story"));
  job.CreateDefaultCustomMetaData();
  // The update is checked for each field, so a wrong field ID fails here and not later as a
  // puzzling value in the dialog.
  for (const auto& field : stored) ASSERT_TRUE(job.UpdateCustomMetaData(PMString(field.fieldID), PMString(field.value)));
  CQZMCreateOrUpdateJobData attempt;
  attempt.AddJobTO(job);
  std::vector<std::string> values;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           // Label and value are joined, so a failure names the field and also
                           // shows a control in the wrong place.
                           for (IControlView* control : Controls()) values.push_back(Label(control) + "=" + Value(control));
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(attempt, Data::kCreateJobFailedFunction);
  // The contract's path is shown here although the file chooser ignores a default: a value that
  // comes from the job counts.
  EXPECT_EQ(values, (std::vector<std::string>{"Contract=" + U8(contract), "Deadline=1767225600000", "desk=City",
                                               "Headline=Quay & Co #2", "Pages=7", "Shift=Early", "Topics=Rail",
                                               "zone=North"}));
}

// Generated radio buttons and check boxes take IDs by their index, which a
// long list carries into the IDs of the panel's own widgets: choosing such a
// button is a choice in its block, never a press of the panel's button.
TEST_F(JobDetailsCMDDialogTest, AGeneratedButtonWithAFixedWidgetsIDIsOnlyAChoiceInItsBlock) {
  std::vector<std::string> values;
  // 80 choices, "v0" to "v79". The list must be long enough for its button IDs to reach the ID of
  // the working-file button; with too few the index computed below would lie outside the list.
  for (int i = 0; i < 0x50; ++i) values.push_back("v" + std::to_string(i));
  UseFields({{"Many", "F-MANY", 3, 1, false, false, values, ""}});
  const PMString file = UserFile("unwanted.txt", "x");
  // A trap: if the panel took the choice for its own button, the file dialog would take this file
  // and its name would appear as the working file.
  HostUIUser::QueueFileChoice(U8(file));
  // The index at which a generated button gets the same ID as the working-file button, as button i
  // has the first ID plus i.
  const WidgetID collides = kQZUIJobDlgChooseWorkingFileWidgetID - kQZUICMD_RadioButtonFirstWidgetID;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Ferry")));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           const std::vector<IControlView*> controls = Controls();
                           ASSERT_EQ(controls.size(), 1u);
                           EXPECT_FALSE(OKEnabled());
                           // The search is limited to the block, so the number means the generated
                           // button and not the panel's. The block must then hold the value at
                           // that index, which also fills the required field and enables OK.
                           ASSERT_TRUE(HostUIUser::ChooseRadio(kQZUIJobDlgChooseWorkingFileWidgetID, controls[0]));
                           EXPECT_EQ(Value(controls[0]), values[collides]);
                           EXPECT_TRUE(OKEnabled());
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID), "")
                               << "no file dialog opened";
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
}

// The name is judged and kept stripped alike: blanks around a name neither
// pass the check as another name nor reach the server.
TEST_F(JobDetailsCMDDialogTest, TheNameIsKeptAsItWasChecked) {
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           // Blanks in front, a blank and a tab behind: all of them must go, while
                           // the blank between the two words stays.
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("  Ferry Times \t")));
                           EXPECT_TRUE(OKEnabled());
                         }});
  EXPECT_TRUE(
      CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString()));
  qztest::PumpIdleTasks();
  // Checked before back() is called, which has no defined result on an empty list.
  ASSERT_FALSE(Store().All().empty());
  EXPECT_EQ(Store().All().back().name, "Ferry Times");
}

// Choosing a working file: the name before the first dot when none was
// typed, the file kept, and the check-out box offered once a profile is
// chosen; a layout in the story application is refused with a message and
// changes nothing; a story file in the layout application is never checked
// out.
TEST_F(JobDetailsCMDDialogTest, AChosenWorkingFileNamesTheJobAndDecidesTheCheckOutBox) {
  // The files all hold the same text, so the different outcomes come from the file's extension
  // together with the running application.
  const struct {
    const char* application;
    const char* file;
    const char* typed;     // the name box before choosing
    const char* name;      // the name box after
    const char* shown;     // the working file's name shown
    bool refused;          // a message instead
    bool checkOutEnabled;  // once a profile is chosen
  } cases[] = {
      {"Adobe InDesign", "a.b.txt", "", "a", "a.b.txt", false, true},
      {"Adobe InDesign", "ferry.txt", "Typed before", "Typed before", "ferry.txt", false, true},
      {"Adobe InDesign", "story.icml", "", "story", "story.icml", false, false},
      {"Adobe InCopy", "layout.indd", "", "", "", true, false},
  };
  for (const auto& c : cases) {
    // Set before the dialog opens, since the same extension is treated differently in the two
    // applications. The name set at the end of the test undoes the last row.
    HostSession::SetApplicationName(c.application);
    const PMString file = UserFile(c.file, "text");
    HostUIUser::QueueFileChoice(U8(file));
    std::string message;
    bool checkOutEnabled = false, dataChecksOut = true;
    std::string name, shown;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             // Typed before the file is chosen: the rule under test is that a name
                             // already there is kept.
                             if (*c.typed) HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString(c.typed));
                             // The refusal is a second dialog that opens while the button press is
                             // still running, so its turn has to be queued before the press. It
                             // notes the message and closes with OK.
                             if (c.refused)
                               HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID,
                                                      [&] { message = qzuitest::TextOf(kQZUIMessageTextWidgetID); },
                                                      kOKButtonWidgetID});
                             ASSERT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                             ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                             name = qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID);
                             shown = qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID);
                             IControlView* box = qzuitest::Find(kQZUIJobDlgCheckOutWidgetID);
                             checkOutEnabled = box && box->IsEnabled();
                             // The result is ignored on purpose. Where the box is disabled the
                             // tick must have no effect, and that is checked through the dialog's
                             // data below.
                             HostUIUser::Tick(kQZUIJobDlgCheckOutWidgetID, kTrue);
                             InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                             IDialog* front = mgr ? mgr->GetFrontmostDialog() : nullptr;
                             // Reads the open dialog's data directly, as the look of the box alone
                             // would not show what would be sent. A missing dialog or missing data
                             // counts as no check-out.
                             Data* data = front ? QZUIJobDetailsDialog::GetData(front) : nullptr;
                             dataChecksOut = data && data->CanCheckOutJob();
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
    EXPECT_EQ(name, c.name) << c.file;
    EXPECT_EQ(shown, c.shown) << c.file;
    // A message must appear in the refused row and in no other, so an unexpected one fails as well
    // as a missing one.
    EXPECT_EQ(!message.empty(), c.refused) << c.file << " " << message;
    EXPECT_EQ(checkOutEnabled, c.checkOutEnabled) << c.file;
    EXPECT_EQ(dataChecksOut, c.checkOutEnabled) << c.file << ": ticking a disabled box checks nothing out";
  }
  HostSession::SetApplicationName("Adobe InDesign");
}

// Many fields scroll: the wheel stops at the last position and at the top;
// without fields the content fits, the bar is off and the wheel is only
// consumed.
TEST_F(JobDetailsCMDDialogTest, TheMetadataPanelScrollsItsContentBetweenItsEnds) {
  std::vector<FieldSpec> many;
  // FieldSpec keeps plain pointers to name and ID, so the texts must outlive the list; literals
  // do.
  static const char* const kNames[] = {"f01", "f02", "f03", "f04", "f05", "f06", "f07", "f08", "f09", "f10",
                                       "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20"};
  for (const char* name : kNames) many.push_back({name, name, 2, 1, false, true, {}, ""});
  UseFields(many);
  // The first round leaves the profile unchosen, so the content is short; the second brings twenty
  // text fields, more than the panel can show.
  for (bool withFields : {false, true}) {
    // -1 marks a number that was never read: the positions that are checked are 0 or more, and the
    // heights must match real ones.
    double position = -1, last = -1, top = -1, scrollHeight = -1, contentHeight = -1;
    // Starts at the opposite of the expected state, so a turn that stops early fails.
    bool barEnabled = !withFields;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             if (withFields) {
                               ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                             }
                             IControlView* scroll = qzuitest::Find(kQZUIJobDlgMetaDataScrollPanelWidgetID);
                             IControlView* bar = qzuitest::Find(kQZUIJobDlgScrollBarWidgetID);
                             InterfacePtr<IPanorama> panorama(scroll, IID_IPANORAMA);
                             ASSERT_TRUE(panorama && bar);
                             barEnabled = bar->IsEnabled();
                             // The bar stands beside the panel, not over its
                             // labels, and the content is as wide as the panel.
                             EXPECT_GE(bar->GetFrame().Left().GetValue(), scroll->GetFrame().Right().GetValue());
                             IControlView* content = qzuitest::Find(kQZUIJobDlgMetaDataContentWidgetID);
                             ASSERT_TRUE(content);
                             EXPECT_EQ(content->GetFrame().Width().GetValue(), scroll->GetFrame().Width().GetValue());
                             scrollHeight = scroll->GetFrame().Height().GetValue();
                             contentHeight = QZUIJobDlgMeasuredHeight(content);
                             EXPECT_NE(HostUIUser::Dump(scroll).find("ScrollPanel"), std::string::npos);
                             EXPECT_NE(HostUIUser::Dump(scroll).find(" clipped "), std::string::npos)
                                 << "what is scrolled out is not drawn";
                             // The farthest scroll position is the content's height minus the
                             // height of the visible part. Without fields this is not positive,
                             // which is why the end position is checked just for the round with
                             // fields.
                             const double max = panorama->GetBounds().Height().GetValue() -
                                                scroll->GetFrame().Height().GetValue();
                             // One step down. The wheel must report the event as handled even when
                             // nothing can move, so this is expected in both rounds.
                             EXPECT_TRUE(HostUIUser::Wheel(kQZUIJobDlgMetaDataScrollPanelWidgetID, -1));
                             position = panorama->GetScrollPosition().Y().GetValue();
                             // Far more steps than the content needs. What is kept is the distance
                             // from the computed end, which has to be exactly 0.
                             EXPECT_TRUE(HostUIUser::Wheel(kQZUIJobDlgMetaDataScrollPanelWidgetID, -1000));
                             last = panorama->GetScrollPosition().Y().GetValue() - max;
                             // Back up with the faster step of 100; the move is cut at the top, so
                             // the position must be 0 and not negative.
                             EXPECT_TRUE(HostUIUser::Wheel(kQZUIJobDlgMetaDataScrollPanelWidgetID, 1000, nullptr, kTrue));
                             top = panorama->GetScrollPosition().Y().GetValue();
                             EXPECT_EQ(panorama->GetScrollPosition().X().GetValue(), 0);
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
    EXPECT_EQ(barEnabled, withFields) << withFields;
    // The scroll panel keeps the metadata panel's room: a shorter content
    // shows whole in it, a taller one scrolls.
    EXPECT_EQ(scrollHeight, kQZUIJobDlgMetaDataScrollPanelHeight) << withFields;
    if (!withFields) {
      EXPECT_LT(contentHeight, scrollHeight);
    }
    EXPECT_EQ(position, withFields ? 20 : 0) << "a line is 20";
    if (withFields) {
      EXPECT_EQ(last, 0) << "exactly at the end";
    }
    EXPECT_EQ(top, 0);
  }
}

// A profile whose jobs take no file drops the working file and hides the
// chooser; going back to an ordinary profile shows it again, empty; once a
// file is chosen such profiles are no longer offered.
TEST_F(JobDetailsCMDDialogTest, AContainerProfileDropsTheWorkingFile) {
  // A profile for jobs that only hold other jobs: the containerOnly flag set below is what makes
  // the dialog treat it differently from "Story".
  qzserver::ProfileRecord folder{"P-FOLDER", "Folder", {}, false, true};
  folder.containerOnly = true;
  server_->Edit([&](qzserver::ServerData& data) { data.profiles.push_back(folder); });
  const PMString file = UserFile("ferry.txt", "text");
  HostUIUser::QueueFileChoice(U8(file));
  std::vector<std::string> steps;
  bool folderOffered = true;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                           Data* data = QZUIJobDetailsDialog::GetData(mgr->GetFrontmostDialog());
                           // Notes the chooser's visibility, the file name shown and whether the
                           // data hold a file. The last two are noted apart, because a cleared
                           // text box with the file still in the data would send a file the user
                           // no longer sees.
                           auto note = [&](const char* step) {
                             IControlView* chooser = qzuitest::Find(kQZUIJobDlgWorkingFileChooserWidgetID);
                             steps.push_back(std::string(step) + ": " +
                                             (chooser && chooser->IsVisible() ? "chooser " : "no chooser ") + "'" +
                                             qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID) + "' " +
                                             (data->GetWorkingFile().IsEmpty() ? "no file" : "file"));
                           };
                           note("given");
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Folder")));
                           note("folder");
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           note("story");
                           // The queued file is used here, after the container profile was left.
                           // From now on the job has a file, which changes the list of profiles on
                           // offer.
                           ASSERT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                           note("picked");
                           // Taking the container profile off the list must not disturb the
                           // present choice.
                           EXPECT_EQ(QZUIUtils::GetDDSelectedName(qzuitest::Find(kQZUIJobDlgProfileWidgetID)),
                                     PMString("Story"));
                           // Choose reports false for an item that the list lacks. The flag starts
                           // at true, so the test fails if the turn does not get this far.
                           folderOffered = HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Folder"));
                         },
                         kCancelButtonWidgetID});
  // A new job without a file: a given file would already have taken the
  // container profile off the list.
  CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  EXPECT_EQ(steps, (std::vector<std::string>{"given: chooser '' no file", "folder: no chooser '' no file",
                                              "story: chooser '' no file", "picked: chooser 'ferry.txt' file"}));
  EXPECT_FALSE(folderOffered) << "a container takes no file";
}

// Editing a job whose status forbids editing metadata: every custom field's
// control is disabled, as the media list is; a status that allows it leaves
// them enabled.
TEST_F(JobDetailsCMDDialogTest, AStatusThatForbidsEditingMetadataDisablesEveryCustomField) {
  // A job keeps its own profile: the configuration names it.
  server_->AddGet("/home/rest/updatedConfigurationData.xml", [](const qzserver::Request&, qzserver::Response& out) {
    out.SetText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConfigurationDataTO><latestUpdated>7</latestUpdated><dnaList>"
        "<DNATO><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier><childDNARefTOs/></DNATO>"
        "</dnaList></ConfigurationDataTO>");
  });
  // Drops the configuration loaded at login and fetches the one served above. This must come
  // before UseFields, whose fields are put into the configuration that is then in place.
  utils_->ResetConfigurationData();
  utils_->UpdateConfigurationData();
  // The job's transitions, its current status among them (no ID).
  auto current = std::make_shared<std::string>();
  // The handler holds its own share of the status text, so the text lives as long as the handler
  // does. Each round changes the text, and the handler then answers with the new status without
  // being replaced.
  server_->AddGet("/home/rest/job/transitions.xml", [current](const qzserver::Request&, qzserver::Response& out) {
    qzserver::Envelope envelope;
    envelope.resultList = "<TransitionTO><name>now</name><statusTORef><name>" + *current +
                          "</name><uniqueIdentifier>" + *current + "</uniqueIdentifier></statusTORef></TransitionTO>";
    out.SetEnvelope(envelope);
  });
  UseFields({{"Headline", "F-HEAD", 2, 1, false, true, {}, ""}, {"Byline", "F-BY", 2, 1, false, true, {}, ""}});
  const struct {
    const char* status;
    bool editable;
  } cases[] = {{"S1", true}, {"S2", false}};
  // Both rounds store the job under the same ID and change nothing but its status, so a different
  // result can come from the status alone.
  for (const auto& c : cases) {
    qzserver::StoredJob job;
    job.id = "940";
    job.name = "Ferry story";
    job.profileID = "P-STORY";
    job.profileName = "Story";
    job.statusID = c.status;
    job.statusName = c.status;
    Store().Put(job);
    // Under the server's data lock: its transitions handler reads it.
    server_->Edit([&](qzserver::ServerData&) { *current = c.status; });
    std::vector<std::string> states;
    std::string status;
    // Begins at the opposite of what the round expects, so a turn that did not run is noticed.
    bool mediaEnabled = !c.editable;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             for (IControlView* control : Controls()) {
                               // Both fields are of the text kind, so each control has this box; a
                               // box that is missing would be noted as "off".
                               IControlView* box = FindIn(kQZUICMD_TextEditBoxWidgetID, control);
                               states.push_back(Label(control) + (box && box->IsEnabled() ? " on" : " off"));
                             }
                             IControlView* media = qzuitest::Find(kQZUIJobDlgMediaTypeListWidgetID);
                             mediaEnabled = media && media->IsEnabled();
                             InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                             Data* data = QZUIJobDetailsDialog::GetData(mgr->GetFrontmostDialog());
                             // The status the dialog itself works with is noted too. It shows that
                             // the round really ran with the status it claims to test.
                             status = U8(data->GetJobTransistionTO().GetStatusTORef().GetID());
                           },
                           kCancelButtonWidgetID});
    // An edit names the job by its ID and the dialog gets the job from the server; no job object
    // is handed in.
    CJobsUIUtils::OpenJobDetailsDlg(Data::kEditJobFunction, nullptr, PMString("940"), PMString(), UIDRef(),
                                    PMString());
    const std::string on = c.editable ? " on" : " off";
    // "Byline" comes first although it was given second, as the controls are ordered by name.
    EXPECT_EQ(states, (std::vector<std::string>{"Byline" + on, "Headline" + on})) << c.status;
    EXPECT_EQ(mediaEnabled, c.editable) << c.status;
    EXPECT_EQ(status, c.status);
  }
}
// A job's values as the server stores them fill every kind in an edit and in
// a check-in, each reading back the value text it was stored with; a value
// changed in the edit is kept by the server and shown by the check-in.
TEST_F(JobDetailsCMDDialogTest, EveryKindFillsFromTheJobsStoredValuesInEditAndCheckIn) {
  // A job keeps its own profile: the configuration names it; its status is
  // among its transitions, so its metadata may be edited.
  server_->AddGet("/home/rest/updatedConfigurationData.xml", [](const qzserver::Request&, qzserver::Response& out) {
    out.SetText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConfigurationDataTO><latestUpdated>7</latestUpdated><dnaList>"
        "<DNATO><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier><childDNARefTOs/></DNATO>"
        "</dnaList></ConfigurationDataTO>");
  });
  utils_->ResetConfigurationData();
  utils_->UpdateConfigurationData();
  server_->AddGet("/home/rest/job/transitions.xml", [](const qzserver::Request&, qzserver::Response& out) {
    qzserver::Envelope envelope;
    envelope.resultList = "<TransitionTO><name>now</name><statusTORef><name>S1</name><uniqueIdentifier>S1"
                          "</uniqueIdentifier></statusTORef></TransitionTO>";
    out.SetEnvelope(envelope);
  });
  UseFields(kEveryKind);
  // The texts are in the form in which each kind reads back, "," for the block and ", " for the
  // list, so they can be compared without change. "F-CONTRACT" is left out, and both dialogs are
  // expected to show it empty.
  const struct {
    const char* fieldID;
    const char* value;
  } stored[] = {
      {"F-ZONE", "North,East"}, {"F-SHIFT", "Early"},         {"F-TOPICS", "Rail, Air"},
      {"F-DESK", "City"},       {"F-HEAD", "Kai & Co #2 ü"},  {"F-PAGES", "7"},
      {"F-DUE", "1767225600000"},
  };
  // The values as the client writes them, stored as the server keeps them.
  CQZJobTO values;
  values.SetJobName(PMString("Ferry story"));
  values.GetDnaRefTo()->SetDnaRefID(PMString("P-STORY"));
  values.GetDnaRefTo()->SetDnaRefName(PMString("Story"));
  values.CreateDefaultCustomMetaData();
  for (const auto& field : stored) ASSERT_TRUE(values.UpdateCustomMetaData(PMString(field.fieldID), PMString(field.value)));
  // The values go through the client's own XML and the server's own reader, so the stored job has
  // the form a real request would leave. Text written by hand into the store could differ from it.
  const auto customValues = qzserver::ReadCustomValues(U8(values.GenerateXML()));
  ASSERT_TRUE(customValues);
  qzserver::StoredJob job;
  job.id = "950";
  job.name = "Ferry story";
  job.profileID = "P-STORY";
  job.profileName = "Story";
  // The job is stored as checked out so that it can be checked in later; the last check of the
  // test expects this mark to be gone.
  job.checkedOutByID = "1";
  job.checkedOutByName = "demo";
  job.statusID = "S1";
  job.statusName = "S1";
  qzserver::MergeCustomValues(job, *customValues);
  Store().Put(job);

  // In the order of the controls, by lower-cased name. Edit and check-in are compared with the
  // same list.
  const std::vector<std::string> expected = {"Contract=",          "Deadline=1767225600000", "desk=City",
                                             "Headline=Kai & Co #2 ü", "Pages=7",           "Shift=Early",
                                             "Topics=Rail, Air",   "zone=North,East"};
  std::vector<std::string> inEdit;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           for (IControlView* control : Controls()) {
                             inEdit.push_back(Label(control) + "=" + Value(control));
                             // The value is noted before it is changed, so the first list still
                             // shows what was stored. This turn names no closing button, so the
                             // edit is saved.
                             if (Label(control) == "Headline") {
                               EXPECT_TRUE(HostUIUser::SetText(kQZUICMD_TextEditBoxWidgetID,
                                                               PMString("Quay + 5% & more"), control));
                             }
                           }
                         }});
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kEditJobFunction, nullptr, PMString("950"), PMString(), UIDRef(),
                                              PMString()));
  qztest::PumpIdleTasks();
  EXPECT_EQ(inEdit, expected);
  // Looks at the server's own record of the job, so that a value kept just in the client would not
  // pass.
  const std::string kept = qzserver::JobStore::JobXml(*Store().Get("950"));
  EXPECT_NE(kept.find("Quay + 5% &amp; more"), std::string::npos) << kept;

  std::vector<std::string> inCheckIn;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           for (IControlView* control : Controls()) inCheckIn.push_back(Label(control) + "=" + Value(control));
                         }});
  // The path of the edited file is the last argument. The dialog is opened by job ID again, so its
  // values have to come from what the edit left behind.
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kCheckInJobFunction, nullptr, PMString("950"), PMString(),
                                              UIDRef(), UserFile("ferry.txt", "edited\n")));
  qztest::PumpIdleTasks();
  std::vector<std::string> changed = expected;
  // Index 3 is "Headline" in the sorted list; apart from it the check-in must show the same values
  // as the edit.
  changed[3] = "Headline=Quay + 5% & more";
  EXPECT_EQ(inCheckIn, changed);
  EXPECT_TRUE(Store().Get("950")->checkedOutByID.empty()) << "checked in";
}
// End to end, as a person creates a layout's job: its working file chosen,
// a value in every kind of custom field (the text with "&", "+", "%", "#"
// and non-ASCII text), both links of the layout made child jobs of the
// "image" profile on the links panel. The server keeps the layout job with
// each field's value intact and a child job for each link with the link's
// file, and the panels hear of it.
TEST_F(JobDetailsCMDDialogTest, ALayoutJobIsCreatedWithItsCustomValuesAndItsTwoLinksAsChildJobs) {
  UseFields(kEveryKind);
  const PMString contract = UserFile("contract.pdf", "%PDF-1.4\n");
  // Builds a real layout with two placed pictures, saves it and closes it again. The dialog is
  // later given just the file's path, so the links it offers must come from that file.
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc(PMString("harbour.indd"));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
  const PMString quay = UserFile("quay.jpg", "quay photo");
  const PMString mayor = UserFile("mayor.jpg", "mayor photo");
  HostLayout::PlaceFile(page, PMRect(0, 0, 40, 40), URI::FromFile(IDFile(quay)));
  HostLayout::PlaceFile(page, PMRect(0, 50, 40, 90), URI::FromFile(IDFile(mayor)));
  const std::string layoutPath = (folder_.path() / "harbour.indd").string();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
  // The links are read from the saved file, so a failed save ends the test here.
  ASSERT_EQ(files->SaveAs(doc, IDFile(layoutPath), 0), kSuccess);
  documents->CloseDoc(doc);

  // Created before the dialog opens, so that what is broadcast during the creation is recorded.
  qztest::BroadcastRecorder recorder;
  // File dialogs take the queued answers in order: the layout for the working file, then the
  // contract. The turn has to press the two buttons in the same order, and it does, since the
  // "Contract" control appears after the profile is chosen.
  HostUIUser::QueueFileChoice(layoutPath);
  HostUIUser::QueueFileChoice(U8(contract));
  bool linksOffered = false;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Fähre & Co")));
                           // The name was typed before this press, so choosing "harbour.indd" does
                           // not replace it with "harbour".
                           ASSERT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           for (IControlView* control : Controls()) {
                             const std::string label = Label(control);
                             if (label == "Headline") {
                               EXPECT_TRUE(HostUIUser::SetText(kQZUICMD_TextEditBoxWidgetID,
                                                               PMString(" Überfahrt & +5% #2 "), control));
                             }
                             if (label == "Contract") {
                               EXPECT_TRUE(HostUIUser::Press(kQZUICMD_FileChooseButtonWidgetID, control));
                             }
                             if (label == "zone") {
                               EXPECT_TRUE(HostUIUser::Tick(kQZUICMD_CheckBoxFirstWidgetID, kTrue, control));
                             }
                           }
                           // The links have a panel of their own; it is opened after the custom
                           // fields are filled, and OK then has to send what both panels hold.
                           ASSERT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
                           InterfacePtr<IViewListBoxControlData> rows(qzuitest::Find(kQZUIJobDlgLinksListWidgetID),
                                                                      IID_IVIEWLISTBOXCONTROLDATA);
                           linksOffered = rows && rows->Length() == 2;
                           // The two controls for all rows set both links at once: a child job for
                           // each, with the profile "image".
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIJobDlgLinksCreateForAllWidgetID, kTrue));
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgLinksProfileForAllWidgetID, PMString("image")));
                         }});
  const bool applied =
      CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(), PMString());
  qztest::PumpIdleTasks();
  // Delivers the recorded broadcasts that are still waiting; the recorder is read at the end of
  // the test.
  qztest::BroadcastRecorder::Drain();
  EXPECT_TRUE(applied);
  EXPECT_TRUE(linksOffered) << "both links are offered";

  std::optional<qzserver::StoredJob> layout;
  for (const qzserver::StoredJob& job : Store().All())
    if (job.name == "Fähre & Co") layout = job;
  std::string paths;
  for (const auto& request : server_->Requests()) paths += request.path + "\n";
  // Checked before the layout job's ID and values are used. The request paths are shown on
  // failure, to tell a job never sent from one stored under another name.
  ASSERT_TRUE(layout) << paths;
  // Each kind's value as the server keeps it for its field.
  struct Kept {
    const char* fieldID;
    const char* value;
  } const kept[] = {
      {"F-ZONE", "North,South,East"},                            // check-box block, all ticked
      {"F-SHIFT", "Late"},                                       // radio buttons
      {"F-TOPICS", "<string>Sea</string><string>Air</string>"},  // list
      {"F-DESK", "Sport &amp; Leisure"},                         // drop-down
      {"F-HEAD", "Überfahrt &amp; +5% #2"},                      // text, stripped
      {"F-PAGES", "12"},                                         // number
      {"F-DUE", "1751655659000"},                                // date
      {"F-CONTRACT", "<name>contract</name>"},                   // the file picked in the dialog
  };
  // The stored value is searched for a piece of text, since it is kept as XML. A field without a
  // stored value keeps the marker text, which then appears in the failure message.
  for (const Kept& k : kept) {
    std::string xml = "(no value)";
    for (const qzserver::StoredCustomValue& value : layout->customValues)
      if (value.fieldID == k.fieldID) xml = value.xml;
    EXPECT_NE(xml.find(k.value), std::string::npos) << k.fieldID << ": " << xml;
  }
  bool uploaded = false;
  for (const auto& request : server_->Requests())
    for (const auto& part : request.parts) uploaded = uploaded || part.content == "%PDF-1.4\n";
  EXPECT_TRUE(uploaded) << "the contract's bytes reach the server\n" << paths;
  std::vector<std::string> children;
  // A child is recognised by its parent's ID and told apart by the bytes of its current file, so
  // this also proves that each picture went to a job of its own.
  for (const qzserver::StoredJob& job : Store().All())
    if (job.parentID == layout->id && job.Current()) children.push_back(job.Current()->bytes);
  // Sorted because the order in which the two child jobs are created is not part of what is
  // tested.
  std::sort(children.begin(), children.end());
  EXPECT_EQ(children, (std::vector<std::string>{"mayor photo", "quay photo"})) << paths;
  EXPECT_FALSE(recorder.Delivered().empty()) << "the panels hear of the new jobs";
}
}  // namespace job_details_cmd_controls_test
