// The notes list of a real jobs panel's detail pane: notes stacked one below
// the other, each text as high as its lines, delete icons on the user's own
// and new notes only, and the list emptied again; the pane's layout
// operations on its sections; and how far the pane scrolls to show a note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CQZJobTO.h"
#include "CQZNoteTO.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "JobStore.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZDetailPaneNotes.h"
#include "QZPaletteObserverLogic.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace detail_pane_notes_test {

namespace {

std::string Text(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID, 9999) : nullptr,
                                      IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no text)";
}

IControlView* Find(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID, 9999) : nullptr;
}

CQZNoteTO Note(const char* id, const char* author, const char* text) {
  CQZNoteTO note;
  note.SetNoteID(PMString(id));
  note.SetNoteAuthorUsername(PMString(author));
  note.SetNoteContent(PMString(text));
  return note;
}

// Logged in as "demo", so that a note can be the user's own.
class DetailPaneNotesTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    ASSERT_TRUE(controller_);
    list_ = InterfacePtr<IPanelControlData>(controller_->GetWidgetControlView(kQZUINewNoteWidgetID),
                                            IID_IPANELCONTROLDATA);
    ASSERT_TRUE(list_);
  }
  IControlView* NoteAt(int32 i) { return list_->GetWidget(i); }

  InterfacePtr<IControlView> panel_;
  CJobsPanelController* controller_ = nullptr;
  InterfacePtr<IPanelControlData> list_;
};

TEST_F(DetailPaneNotesTest, NotesStackTenApartEachTextAsHighAsItsLines) {
  CQZJobTO job;
  EXPECT_EQ((controller_->BuildNotes(job), list_->Length()), 0) << "a job without notes leaves the list empty";

  // The session knows its user by name; the user's own note carries it.
  prefs_->SetSessionUserName(PMString("demo"));
  const CQZNoteTO mine = Note("n2", "demo", "one\ntwo\nthree\nfour\nfive");
  struct Case {
    CQZNoteTO note;
    int32 textHeight;  // a line of the dialog font: ascent 10 + descent 3 + leading 1 + 1 = 15
    bool deleteIcon;
    std::string author;
  } const cases[] = {
      {Note("n1", "someone", "one line"), 20, false, "someone"},  // 15 is raised to 20
      {mine, 75, true, "demo"},
      {Note("", "", "new, not saved yet"), 20, true, ""},
  };
  for (const Case& c : cases) controller_->AddNoteNodeWidget(c.note);
  ASSERT_EQ(list_->Length(), 3);

  const PMReal listWidth = controller_->GetWidgetControlView(kQZUINewNoteWidgetID)->GetFrame().Width();
  for (int32 i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    IControlView* note = NoteAt(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(note->GetFrame().Top(), i == 0 ? PMReal(0) : PMReal(NoteAt(i - 1)->GetFrame().Bottom() + 10));
    EXPECT_EQ(note->GetFrame().Left(), 0);
    EXPECT_EQ(note->GetFrame().Width(), listWidth);
    EXPECT_TRUE(note->IsVisible());
    IControlView* text = Find(note, kQZUINoteTextWidgetID);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetFrame().Height(), c.textHeight);
    // The resource's text is 20 high: the note grows by what its text grew.
    EXPECT_EQ(note->GetFrame().Height(), 40 - 20 + c.textHeight);
    EXPECT_EQ(Find(note, kQZUINoteDeleteIconWidgetID)->IsVisible(), c.deleteIcon);
    EXPECT_EQ(Text(note, kQZUINoteAuthorWidgetID), c.author);
    EXPECT_EQ(Text(note, kQZUINoteTextWidgetID), c.note.GetNoteContent().GetUTF8String());
    EXPECT_EQ(Text(note, kQZUINoteIDWidgetID), c.note.GetNoteID().GetUTF8String());
    // The header's right-hand part follows the author, which takes the rest.
    IControlView* author = Find(note, kQZUINoteAuthorWidgetID);
    IControlView* right = Find(note, kQZUINoteHeaderRightWidgetID);
    EXPECT_EQ(right->GetFrame().Left(), author->GetFrame().Right());
    EXPECT_EQ(author->GetFrame().Width() + right->GetFrame().Width(), listWidth);
  }

  controller_->ResizeNoteSection();
  IControlView* list = controller_->GetWidgetControlView(kQZUINewNoteWidgetID);
  EXPECT_EQ(list->GetFrame().Height(), NoteAt(2)->GetFrame().Bottom()) << "the list holds all its notes";

  controller_->ClearNotes();
  EXPECT_EQ(list_->Length(), 0);
}

// A note's author is shown by the name every other place gives that person
// (the display name): the user's own from the session, the assignee's and
// the holder's from the job's record; an author the panel knows no name for
// keeps the user name the note carries. The user's own note stays
// removable.
TEST_F(DetailPaneNotesTest, ANotesAuthorIsShownByTheirDisplayName) {
  prefs_->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>editor</userName>"
      "<displayUserName>Erin Editor</displayUserName><userID>2</userID></SessionInfoTO></resultList>"
      "</ServerResponse>"));
  qzserver::StoredJob stored;
  stored.id = "J1";
  stored.name = "Council Vote";
  stored.assigneeID = "4";
  stored.assigneeName = "Carol Diaz";
  stored.checkedOutByID = "5";
  stored.checkedOutByName = "Chris Chief";
  const struct {
    const char* id;
    const char* userName;
    const char* authorID;
    const char* shown;
    bool deleteIcon;
  } cases[] = {
      {"N1", "editor", "2", "Erin Editor", true},
      {"N2", "carol", "4", "Carol Diaz", false},
      {"N3", "chief", "5", "Chris Chief", false},
      {"N4", "someone", "9", "someone", false},
  };
  for (const auto& c : cases) stored.notes.push_back({c.id, c.userName, c.authorID, "text", 0});
  const std::string xml = "<r>" + qzserver::JobStore::JobXml(stored) + "</r>";
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
  const CQZJobTO job(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
  controller_->BuildNotes(job);
  ASSERT_EQ(list_->Length(), 4);
  for (int32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(Text(NoteAt(i), kQZUINoteAuthorWidgetID), cases[i].shown);
    EXPECT_EQ(Find(NoteAt(i), kQZUINoteDeleteIconWidgetID)->IsVisible(), cases[i].deleteIcon);
  }
}

TEST_F(DetailPaneNotesTest, ANoteNarrowerThanItsHeaderKeepsItsHeaderWhereItWas) {
  IControlView* list = controller_->GetWidgetControlView(kQZUINewNoteWidgetID);
  controller_->SetWidgetWidth(list, 50);  // the header's right-hand part is 100 wide
  CQZNoteTO dated = Note("n1", "someone", "text");
  dated.SetNoteModifiedDate(1767225600000ULL);  // a date as long as any
  controller_->AddNoteNodeWidget(dated);
  IControlView* note = NoteAt(0);
  EXPECT_EQ(Find(note, kQZUINoteAuthorWidgetID)->GetFrame(), PMRect(0, 0, 200, 18));
  EXPECT_EQ(Find(note, kQZUINoteHeaderRightWidgetID)->GetFrame(), PMRect(200, 0, 300, 18));
}

TEST_F(DetailPaneNotesTest, LayoutOperationsKeepWhatTheyDoNotSet) {
  IControlView* notes = controller_->GetWidgetControlView(kQZUINoteSectionBoxWidgetID);
  notes->SetFrame(PMRect(5, 40, 305, 80));
  controller_->ResizePanel(kQZUINoteSectionBoxWidgetID, PMRect(100, 7, 120, 57));
  EXPECT_EQ(notes->GetFrame(), PMRect(5, 40, 305, 90)) << "top-left and width kept, height 50";
  controller_->MovePanel(kQZUINoteSectionBoxWidgetID, PMPoint(3, 4), 1);
  EXPECT_EQ(notes->GetFrame(), PMRect(8, 44, 308, 94));
  controller_->MovePanel(kQZUINoteSectionBoxWidgetID, PMPoint(0, 10), 0);
  EXPECT_EQ(notes->GetFrame(), PMRect(0, 10, 300, 60));
  controller_->MoveWidgetToX(kQZUINoteSectionBoxWidgetID, 30);
  EXPECT_EQ(notes->GetFrame(), PMRect(30, 10, 330, 60));
  controller_->SetWidgetHeight(nullptr, 5);  // ignored
  controller_->ShowOrHideWidget(static_cast<IControlView*>(nullptr), 1);

  // The notes section follows the metadata section, whose height is that of
  // its content, while the metadata section is expanded.
  IControlView* metadata = controller_->GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  // The rows (from 20 down) reach below the standard fields.
  controller_->SetWidgetHeight(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID), 200);
  controller_->MoveNotePanel();
  EXPECT_EQ(metadata->GetFrame().Height(), 220);
  EXPECT_EQ(notes->GetFrame().Left(), metadata->GetFrame().Left());
  EXPECT_EQ(notes->GetFrame().Top(), metadata->GetFrame().Bottom());
  controller_->ShowOrHideWidget(kQZUICollapseMetaDataWidgetID, 0);
  controller_->MovePanel(kQZUINoteSectionBoxWidgetID, PMPoint(0, 500), 0);
  controller_->MoveNotePanel();
  EXPECT_EQ(notes->GetFrame().Top(), 500) << "a collapsed metadata section leaves the notes where they are";

  InterfacePtr<IPanelControlData> section(notes, IID_IPANELCONTROLDATA);
  controller_->ClearPanelWidgets(section.get());
  EXPECT_EQ(section->Length(), 0);
}

// Hears the panel's and a panorama's changes.
class DetailPaneNotesListener : public CObserver {
 public:
  void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
    heard.push_back({change, protocol, changedBy});
  }
  struct Heard {
    ClassID change;
    PMIID protocol;
    void* changedBy;
  };
  std::vector<Heard> heard;
};

TEST_F(DetailPaneNotesTest, CollapsingTheNotesAndScrollingAreToldToTheirListeners) {
  InterfacePtr<ISubject> panelSubject(panel_.get(), IID_ISUBJECT);
  ASSERT_TRUE(panelSubject);
  DetailPaneNotesListener listener;
  panelSubject->AttachObserver(&listener, PMIID{0x101});
  controller_->CollapseAndDisableNoteSection();
  panelSubject->DetachObserver(&listener, PMIID{0x101});
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].change, ClassID(QZPaletteObserverLogic::kCollapseNotesChange));

  InterfacePtr<IControlView> scroll(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kScrollPanel, 0x7F0001)));
  InterfacePtr<ISubject> panorama(InterfacePtr<IPanorama>(scroll.get(), IID_IPANORAMA).get(), IID_ISUBJECT);
  ASSERT_TRUE(panorama);
  listener.heard.clear();
  panorama->AttachObserver(&listener, IID_IPANORAMA);
  controller_->NotifyDetailPaneScrollEvent(scroll.get());
  controller_->NotifyDetailPaneScrollEvent(nullptr);
  panorama->DetachObserver(&listener, IID_IPANORAMA);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].change, ClassID(0x79F));
  EXPECT_EQ(listener.heard[0].changedBy, scroll.get());
}

TEST_F(DetailPaneNotesTest, TheShownPaneListsTheNotesOfOneSelectedJobOnly) {
  CQZJobTO job;
  job.CreateNewNote(PMString("first"));
  job.CreateNewNote(PMString("second"));
  K2Vector<CQZJobTO*> one;
  one.push_back(&job);
  controller_->SetNotes(one);
  EXPECT_EQ(list_->Length(), 0) << "a hidden pane is not filled";

  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 1);
  controller_->EnableOrDisableWidget(kQZUINotesHeaderWidgetID, 0);
  controller_->SetNotes(one);
  ASSERT_EQ(list_->Length(), 2);
  EXPECT_EQ(Text(NoteAt(1), kQZUINoteTextWidgetID), "second");
  EXPECT_TRUE(controller_->GetWidgetControlView(kQZUINotesHeaderWidgetID)->IsEnabled());
  controller_->SetNotes(one);
  EXPECT_EQ(list_->Length(), 2) << "listed afresh, not appended";

  // Two jobs: no notes, and the panel asks for the section to be collapsed.
  InterfacePtr<ISubject> panelSubject(panel_.get(), IID_ISUBJECT);
  DetailPaneNotesListener listener;
  panelSubject->AttachObserver(&listener, PMIID{0x101});
  K2Vector<CQZJobTO*> two = one;
  two.push_back(&job);
  controller_->SetNotes(two);
  panelSubject->DetachObserver(&listener, PMIID{0x101});
  EXPECT_EQ(list_->Length(), 0);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].change, ClassID(QZPaletteObserverLogic::kCollapseNotesChange));
}

// A note shows the date the server gave it; one sent without a date shows
// none, not the start of 1970.
TEST_F(DetailPaneNotesTest, ANoteShowsItsDateAndNoneWhenTheServerSentNone) {
  const struct {
    uint64 modifiedMs;
    const char* year;  // what the date shows; "" for no date at all
  } cases[] = {{0, ""}, {1767225600000ULL + 3600000ULL * 12, "2026"}};
  for (const auto& c : cases) {
    CQZNoteTO note = Note("N1", "demo", "dated");
    note.SetNoteModifiedDate(c.modifiedMs);
    controller_->AddNoteNodeWidget(note);
    const std::string date = Text(NoteAt(list_->Length() - 1), kQZUINoteDateWidgetID);
    if (*c.year == 0) {
      EXPECT_EQ(date, "") << "no date was sent";
    } else {
      EXPECT_NE(date.find(c.year), std::string::npos) << date;
      EXPECT_EQ(date.find("1970"), std::string::npos) << date;
    }
  }
}

TEST_F(DetailPaneNotesTest, ClearingThePaneRemovesNotesRowsAndTheNotesJob) {
  CQZJobTO job;
  job.CreateNewNote(PMString("first"));
  K2Vector<CQZJobTO*> one;
  one.push_back(&job);
  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 1);
  controller_->SetNotes(one);
  InterfacePtr<IPanelControlData> rows(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                       IID_IPANELCONTROLDATA);
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
  rows->AddWidget(row.get());
  QZUIUtils::SetText(panel_.get(), kQZUINoteJobIDWidgetID, PMString("101"));
  ASSERT_EQ(list_->Length(), 1);

  controller_->ClearJobsDetailPanel();
  EXPECT_EQ(list_->Length(), 0);
  EXPECT_EQ(rows->Length(), 0);
  EXPECT_EQ(Text(panel_.get(), kQZUINoteJobIDWidgetID), "");
}

TEST(DetailPaneNotesArithmeticTest, TextHeightHasAFloorOfTwenty) {
  struct Case {
    int32 lineHeight, lines, height;
  } const cases[] = {{12, 1, 20}, {19, 1, 20}, {20, 1, 20}, {21, 1, 21}, {12, 5, 60}, {9, 2, 20}};
  for (const Case& c : cases)
    EXPECT_EQ(QZDetailPaneNotes::TextHeight(c.lineHeight, c.lines), c.height) << c.lineHeight << "x" << c.lines;
}

// A pane 200 high shown from 100: a note is brought into view by the least
// move, and one taller than the pane shows from its top.
TEST(DetailPaneNotesArithmeticTest, ANoteIsScrolledIntoViewByTheLeastMove) {
  struct Case {
    const char* what;
    int32 top, bottom, position;
  } const cases[] = {{"shown whole already", 150, 250, 100},   {"at the shown part's very end", 280, 300, 100},
                     {"below the shown part", 400, 450, 250},  {"cut by the bottom edge", 280, 320, 120},
                     {"above the shown part", 20, 60, 20},     {"cut by the top edge", 80, 120, 80},
                     {"taller than the pane, below", 350, 700, 350}};
  for (const Case& c : cases)
    EXPECT_EQ(QZDetailPaneNotes::ScrollToShow(100, 200, c.top, c.bottom), PMReal(c.position)) << c.what;
}

}  // namespace

}  // namespace detail_pane_notes_test
