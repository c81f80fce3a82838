// The remarks panel against the stand-in server: the front document's remarks
// listed oldest first and stepped through, the widgets of each mode, a new
// remark placed with the tool and saved, a reply, a status change, a delete,
// cancelling, and where each change goes: at once to the server in a
// read-only copy, else onto the page for the next check-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CQZRemarksTO.h"
#include "CmdUtils.h"
#include "DVControlView.h"
#include "ComponentModel.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IDropDownListController.h"
#include "IInterfaceFonts.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZRemarksPalette.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIRemarksIDs.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"
#include "RemarkRoutes.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace remarks_palette_test {

// Builds a remark as if the server had stored it: by "Ann", with the creation time used as the
// modified time too. Times are strings of milliseconds, so "1000" sorts before "2000". An empty id
// stands for a remark the server has not numbered yet. The page index is written into the remark
// itself, so it must match the page the caller stores it on.
CQZRemarksTO Remark(const char* id, const char* text, const char* created, int32 page = 0, double x = 100,
                    double y = 100) {
  CQZRemarksTO remark;
  remark.SetUniqueIdentifier(id);
  remark.SetRemarks(text);
  remark.SetUserName("Ann");
  remark.SetPageNumber(page);
  remark.SetXCoordinate(x);
  remark.SetYCoordinate(y);
  remark.SetCreated(created);
  remark.SetModified(created);
  return remark;
}

class RemarksPaletteTest : public qztest::LoggedInTest {
 protected:
  // The order matters: the strings are registered before the panel is built from its resource, and
  // the panel exists before the palette, which is given a plain pointer to it.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // Starts the record of dialogs afresh, since a test may count them exactly.
    HostUIUser::Reset();
    LogInToNewServer();
    documents_ = QueryDocumentList();
    remarks_ = UtilsBoss::Query<IQZRemarksUtil>();
    ASSERT_TRUE(documents_ && remarks_);
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIRemarksPanelRsrcID));
    ASSERT_TRUE(panel_);
    palette_ = std::make_unique<QZRemarksPalette>(panel_.get());
  }
  // Undoes SetUp in reverse: the palette goes before the panel it was built on, and both before
  // the documents whose remarks they show.
  void TearDown() override {
    palette_.reset();
    panel_.reset();
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    // Runs the commands still scheduled now, so that they do not run in the middle of the next
    // test.
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  // Opens a document that carries the script labels of a checked-out layout. An empty jobID leaves
  // the job label off, so the document belongs to no job; the pointer itself must not be null, as
  // its first character is read. With readOnly the document counts as a read-only copy, whose
  // remarks are posted at once instead of waiting for the check-in.
  UIDRef Open(const char* name, const char* jobID, int32 pages, bool readOnly = false) {
    const UIDRef doc = documents_->NewDoc(name);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    if (*jobID) label->SetTag("com.corvash.quzara.jobid", jobID);
    if (readOnly) label->SetTag("com.corvash.quzara.readOnly", "true");
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    while (list->GetPageCount() < pages) list->InsertPage(list->GetPageCount(), 612, 792);
    // Remembered so that TearDown closes it; a test need not close its documents itself.
    opened_.push_back(doc);
    return doc;
  }
  // The index counts from 0, as the page numbers in the remarks do.
  UIDRef PageRef(const UIDRef& doc, int32 index) {
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    return UIDRef(doc.GetDataBase(), list->GetNthPageUID(index));
  }
  // The remark data kept on one page: its stored remarks and the point where the tool was last
  // pressed. Tests fill it before a reload and look at it afterwards.
  InterfacePtr<IQZPageRemarksData> Page(const UIDRef& doc, int32 index) {
    return InstantiateInterface<IQZPageRemarksData>(PageRef(doc, index));
  }
  // A point of a page (its own coordinates) on the pasteboard.
  PMPoint OnPasteboard(const UIDRef& page, double x, double y) {
    IDataBase* db = page.GetDataBase();
    // The spread is asked for at the root of the document's database. All pages a test opens are
    // looked up through it.
    InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, db->GetRootUID()));
    PMRect bounds;
    EXPECT_TRUE(spread && spread->GetPagePasteboardBounds(page.GetUID(), bounds));
    // Adds the page's top left corner: were the page at (10, 20) on the pasteboard, its point (40,
    // 70) would be (50, 90).
    return PMPoint(bounds.Left() + x, bounds.Top() + y);
  }
  // The remarks tool pressed at a point of a page.
  void PressTool(const UIDRef& doc, int32 pageIndex, double x, double y) {
    const UIDRef page = PageRef(doc, pageIndex);
    // The handler is told the page but not the point, so the point has to be on the page before
    // the call. It is in pasteboard coordinates, while the saved remark holds page coordinates
    // again.
    Page(doc, pageIndex)->SetPosition(OnPasteboard(page, x, y));
    palette_->HandleUpdateRemarksPanel(page);
  }

  // The plain palette's panel is not on screen: its entry and status are
  // set as the widgets would set them when the user edits them.
  void Type(const PMString& text) {
    // Changes the text without telling the palette; the palette reads the entry when a later Save,
    // Send or ProcessNewRemarks needs it.
    InterfacePtr<ITextControlData> data(W(kQZUIRemarkEntryWidgetID), IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(data);
    data->SetString(text, kTrue, kTrue);
  }
  void Choose(int32 index) {
    // Selects the status but does not call the palette. A test that needs the palette to react
    // calls HandleWidget for the status widget afterwards.
    InterfacePtr<IDropDownListController> list(W(kQZUIRemarkStatusWidgetID), IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_TRUE(list);
    list->Select(index, kTrue, kTrue);
  }
  // Finds a widget at any practical depth of the fixture's own panel, or null. In the derived
  // fixture this is still panel_, not the panel shown by the panel manager. The pointer is plain
  // and lasts no longer than the panel.
  IControlView* W(WidgetID id) {
    InterfacePtr<IPanelControlData> data(panel_.get(), IID_IPANELCONTROLDATA);
    return data->FindWidget(id, 9999);
  }
  // A widget that is not in the panel counts as disabled, and in Shown as hidden.
  bool Enabled(WidgetID id) { return W(id) && W(id)->IsEnabled(); }
  bool Shown(WidgetID id) { return W(id) && W(id)->IsVisible(); }
  std::string Text(WidgetID id) { return qzuitest::TextOf(id, panel_.get()); }
  int32 Status() {
    InterfacePtr<IDropDownListController> list(W(kQZUIRemarkStatusWidgetID), IID_IDROPDOWNLISTCONTROLLER);
    // -2 is no list index, so a missing status list cannot be mistaken for a selected status.
    return list ? list->GetSelected() : -2;
  }
  // Which of the buttons are enabled, in a fixed order, as letters:
  // R(eply) S(ave) C(ancel) D(elete) N(ext) P(revious) E(ntry) s(end reply) c(ancel reply).
  std::string EnabledButtons() {
    // The order of this table is the order of the letters in every expected string, so moving a
    // row changes them: "RDN" is Reply, Delete and Next. The lower-case letters are the two
    // buttons of reply mode. Whether a widget is visible plays no part here; Shown tells that.
    const std::pair<WidgetID, char> buttons[] = {
        {kQZUIRemarkReplyButtonWidgetID, 'R'},       {kQZUIRemarkSaveButtonWidgetID, 'S'},
        {kQZUIRemarkCancelButtonWidgetID, 'C'},      {kQZUIRemarkDeleteButtonWidgetID, 'D'},
        {kQZUIRemarkNextButtonWidgetID, 'N'},        {kQZUIRemarkPreviousButtonWidgetID, 'P'},
        {kQZUIRemarkEntryWidgetID, 'E'},             {kQZUIRemarkSendReplyButtonWidgetID, 's'},
        {kQZUIRemarkCancelReplyButtonWidgetID, 'c'}};
    std::string letters;
    for (const auto& [id, letter] : buttons)
      if (Enabled(id)) letters += letter;
    return letters;
  }
  // Reads the reply nodes from top to bottom as "author: text", for example "Ann: earlier reply".
  // A missing list gives an empty result, like a remark without replies.
  std::vector<std::string> ReplyTexts() {
    std::vector<std::string> texts;
    InterfacePtr<IPanelControlData> list(W(kQZUIRemarkReplyListWidgetID), IID_IPANELCONTROLDATA);
    for (int32 i = 0; list && i < list->Length(); ++i)
      texts.push_back(qzuitest::TextOf(kQZUIReplyAuthorWidgetID, list->GetWidget(i)) + ": " +
                      qzuitest::TextOf(kQZUIReplyTextWidgetID, list->GetWidget(i)));
    return texts;
  }
  // The texts of what is stored on the document's pages, whatever the palette lists. With kFalse
  // the result still holds deleted remarks, marked here by a suffix, and replies stand among the
  // others.
  std::vector<std::string> AllTexts(const UIDRef& doc) {
    std::vector<std::string> texts;
    for (const CQZRemarksTO& remark : remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse))
      texts.push_back(remark.GetRemarks().GetUTF8String() + (remark.IsDeleted() ? "(deleted)" : ""));
    return texts;
  }
  // Counts the remarks sent to the server, not the requests that fetch them from the same path. A
  // post the server answered with an error counts too, because the request was made.
  int RemarkPosts() const {
    int posts = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kRemarksPath && request.method == "POST") ++posts;
    return posts;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZRemarksUtil> remarks_;
  InterfacePtr<IControlView> panel_;
  // Declared after panel_, so that even without TearDown it would be destroyed first.
  std::unique_ptr<QZRemarksPalette> palette_;
  // The documents made by Open, in the order they were opened.
  std::vector<UIDRef> opened_;
};

// --- the list and stepping through it ---

TEST_F(RemarksPaletteTest, TheListIsOldestFirstAndNextAndPreviousStepThroughIt) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  // The oldest remark is put on the second page, so the expected order can come from the creation
  // times but not from the order of the pages.
  Page(doc, 0)->SetRemarks({Remark("B", "second", "2000"), Remark("C", "third", "3000")});
  Page(doc, 1)->SetRemarks({Remark("A", "first", "1000", 1)});
  // A remark without ID, UUID or a matching place asks for nothing in particular, so the reload
  // shows the oldest one. Many tests start this way.
  palette_->ReloadRemarks(CQZRemarksTO());

  ASSERT_EQ(palette_->GetList().size(), 3u);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "first");
  EXPECT_EQ(Text(kQZUIRemarkAuthorWidgetID), "Ann");
  EXPECT_EQ(EnabledButtons(), "RDN") << "stored: Reply; Save and Cancel wait for a change; no Previous at the start";
  EXPECT_TRUE(Shown(kQZUIRemarkSaveButtonWidgetID));
  EXPECT_FALSE(Shown(kQZUIRemarkSendReplyButtonWidgetID));

  palette_->HandleWidget(kQZUIRemarkNextButtonWidgetID);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "second");
  EXPECT_EQ(EnabledButtons(), "RSDNP") << "navigation leaves Save enabled";
  palette_->HandleWidget(kQZUIRemarkNextButtonWidgetID);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "third");
  EXPECT_EQ(EnabledButtons(), "RSDP") << "no Next at the end";
  // From the third of three back to the second: a step changes the index by one and does not jump
  // to an end.
  palette_->HandleWidget(kQZUIRemarkPreviousButtonWidgetID);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "second");
}

TEST_F(RemarksPaletteTest, WithoutRemarksOrWithoutALoginEverythingIsDisabled) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  // The document has a job and the user is logged in, so the missing remarks alone are what
  // disables the panel.
  palette_->ReloadRemarks(CQZRemarksTO());
  EXPECT_EQ(EnabledButtons(), "");
  EXPECT_FALSE(Enabled(kQZUIRemarkStatusWidgetID));

  Page(doc, 0)->SetRemarks({Remark("A", "only", "1000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  EXPECT_EQ(EnabledButtons(), "RD") << "one remark: no Previous, no Next, Delete";
  // The remark stays on its page; without a login the reload leaves the list empty all the same.
  utils_->Logout();
  palette_->ReloadRemarks(CQZRemarksTO());
  EXPECT_EQ(EnabledButtons(), "");
  EXPECT_TRUE(palette_->GetList().empty());
}

// One list serves all rows: A at 0, B at 1 and the unsaved remark at 2. Each row offers a remark
// to keep and names the index the reload should choose.
TEST_F(RemarksPaletteTest, AReloadFindsTheKeptRemarkByIDThenUUIDThenPageAndWholePosition) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  // Has no server ID, so it can be found again by its client UUID or by its place.
  CQZRemarksTO unsaved = Remark("", "unsaved", "3000", 1, 50.25, 60.75);
  unsaved.SetClientGeneratedUUID("u-3");
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000"), Remark("B", "second", "2000")});
  Page(doc, 1)->SetRemarks({unsaved});
  palette_->ReloadRemarks(CQZRemarksTO());

  CQZRemarksTO byUUID;
  byUUID.SetClientGeneratedUUID("u-3");
  // Its ID is in no listed remark and it has no UUID, which leaves the place. The whole parts of
  // (50.9, 60.1) and (50.25, 60.75) are both (50, 60), so they match; rounding would give (51, 60)
  // and (50, 61).
  CQZRemarksTO byPlace = Remark("gone", "", "0", 1, 50.9, 60.1);  // deleted elsewhere
  const struct {
    const char* name;
    CQZRemarksTO keep;
    int32 index;
  } cases[] = {{"by ID", Remark("B", "", "0"), 1},
               {"by client UUID", byUUID, 2},
               {"by page and whole position", byPlace, 2},
               {"nothing matches", Remark("Z", "", "0", 1, 7, 7), 0},
               {"no IDs at all: the oldest", CQZRemarksTO(), 0}};
  // The rows run on the same palette, one after another. The last two come after index 2 was
  // shown, so their 0 proves that a failed search goes to the oldest remark and does not stay
  // where it was.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    palette_->ReloadRemarks(row.keep);
    EXPECT_EQ(palette_->GetCurrentIndex(), row.index);
  }
}

TEST_F(RemarksPaletteTest, TheRepliesOfTheShownRemarkAreListedOldestFirst) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  CQZRemarksTO later = Remark("R2", "later reply", "3000");
  later.SetReplyToID("A");
  later.SetUserName("Bob");
  CQZRemarksTO earlier = Remark("R1", "earlier reply", "2000");
  earlier.SetReplyToID("A");
  // The later reply is stored before the earlier one, so the order shown must come from their
  // times. B, created between the root and the replies, is a remark of its own and must not end up
  // among them.
  Page(doc, 0)->SetRemarks({Remark("A", "root", "1000"), later, earlier, Remark("B", "other", "1500")});
  palette_->ReloadRemarks(CQZRemarksTO());
  EXPECT_EQ(palette_->GetList().size(), 2u) << "replies are not listed as remarks";
  EXPECT_EQ(ReplyTexts(), (std::vector<std::string>{"Ann: earlier reply", "Bob: later reply"}));
  // B has no replies; the nodes of the remark shown before must be gone.
  palette_->HandleWidget(kQZUIRemarkNextButtonWidgetID);
  EXPECT_TRUE(ReplyTexts().empty());
}

// A reply's text is as high as its lines in the text widget's interface
// font (ascent + descent + leading + 1 each), wrapped as the widget wraps
// it; the reply node grows by what its text grew.
TEST_F(RemarksPaletteTest, EachReplyIsAsHighAsItsLinesInTheInterfaceFont) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  // One word without a space, far wider than the widget, so its lines have to break inside the
  // word.
  const std::string longText(400, 'm');
  const std::vector<std::string> texts = {"short", "one\ntwo\nthree", longText};
  K2Vector<CQZRemarksTO> remarks;
  remarks.push_back(Remark("A", "root", "1000"));
  for (size_t i = 0; i < texts.size(); ++i) {
    // Creation times rising by one keep the replies in the order of texts, so node i of the list
    // shows texts[i].
    CQZRemarksTO reply = Remark(("R" + std::to_string(i)).c_str(), texts[i].c_str(), std::to_string(2000 + i).c_str());
    reply.SetReplyToID("A");
    remarks.push_back(reply);
  }
  Page(doc, 0)->SetRemarks(remarks);
  palette_->ReloadRemarks(CQZRemarksTO());
  InterfacePtr<IPanelControlData> list(W(kQZUIRemarkReplyListWidgetID), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Length(), 3);
  for (int32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    IControlView* node = list->GetWidget(i);
    InterfacePtr<IPanelControlData> nodePanel(node, IID_IPANELCONTROLDATA);
    IControlView* text = nodePanel->FindWidget(kQZUIReplyTextWidgetID, 9999);
    ASSERT_TRUE(text);
    InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), IID_IINTERFACEFONTS);
    const InterfaceFontInfo font = fonts->GetFontInfo(text->GetFontID());
    int16 ascent = 0, descent = 0, leading = 0;
    font.GetMetrics(&ascent, &descent, &leading);
    // With an ascent of 10, a descent of 3 and a leading of 1, a line would take 15. Three lines
    // are then 45 high, and the node around them 50 - 14 + 45 = 81.
    const int32 line = ascent + descent + leading + 1;
    InterfacePtr<ITextMeasure> measure(text, IID_ITEXTMEASURE);
    ASSERT_TRUE(measure);
    // Counts with the widget's own measure, font and present width, so that the test wraps the
    // text just where the widget does. The width is taken after the reload and cut to a whole
    // number.
    const int32 lines = measure->CountLines(PMString(texts[i].c_str()), font, int32(text->GetFrame().Width().GetValue()));
    if (i < 2) {
      EXPECT_EQ(lines, i == 0 ? 1 : 3);
    } else {
      EXPECT_GT(lines, 3) << "the long text wraps";
    }
    EXPECT_EQ(text->GetFrame().Height().GetValue(), double(line * lines));
    // The node resource is 50 high around a text 14 high.
    EXPECT_EQ(node->GetFrame().Height().GetValue(), 50.0 - 14.0 + line * lines);
  }
}

// --- the remarks tool's target ---

TEST_F(RemarksPaletteTest, APressOnFreeSpaceOffersANewRemarkAndOneOnARemarkShowsIt) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  // The two remarks lie far apart, so a press can hit one of them at most.
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000", 0, 100, 100), Remark("B", "second", "2000", 0, 300, 300)});
  palette_->ReloadRemarks(CQZRemarksTO());

  // Five points right of and below B's position still counts as a press on B, not as free space.
  PressTool(doc, 0, 305, 305);
  EXPECT_EQ(palette_->GetCurrentIndex(), 1);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "second");
  EXPECT_EQ(EnabledButtons(), "RSDP") << "a stored remark: its text cannot change, only its status";

  // On the 612 by 792 page but away from both remarks, so the palette switches to a new remark.
  PressTool(doc, 0, 500, 600);
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "");
  EXPECT_EQ(Text(kQZUIRemarkAuthorWidgetID), utils_->GetUsername().GetUTF8String()) << "the logged-in user";
  // A new remark starts with the first status, whatever the remark shown before had.
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(EnabledButtons(), "SCE") << "a new remark: typed, saved or cancelled; no stepping";

  palette_->HandleRefreshRemarksPanel();
  // The target page is set while a new remark is pending; a null database means that there is
  // none.
  EXPECT_FALSE(palette_->GetTargetPage().GetDataBase()) << "a refresh drops the new remark without saving it";
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"first", "second"}));
}

TEST_F(RemarksPaletteTest, ANewRemarkIsSavedWhereTheToolWasPressedWithoutItsOuterSpaces) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  // Pressed on the second page while the list shows a remark of the first: the new remark must go
  // to the page pressed, not to the page of the shown one.
  PressTool(doc, 1, 40, 70);
  Type(PMString("  look here  "));
  palette_->HandleWidget(kQZUIRemarkSaveButtonWidgetID);

  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 2u);
  const CQZRemarksTO& made = all[1];
  EXPECT_EQ(made.GetRemarks().GetUTF8String(), "look here");
  EXPECT_EQ(made.GetPageNumber(), 1);
  // The point went to the pasteboard in PressTool and came back to page coordinates on saving, so
  // it is compared with a small tolerance.
  EXPECT_NEAR(static_cast<double>(made.GetXCoordinate()), 40, 1e-6);
  EXPECT_NEAR(static_cast<double>(made.GetYCoordinate()), 70, 1e-6);
  // Until the check-in brings an ID, the UUID is what a reload can recognise the remark by.
  EXPECT_FALSE(made.GetClientGeneratedUUID().IsEmpty());
  EXPECT_TRUE(made.GetUniqueIdentifier().IsEmpty()) << "the server gives the ID at the check-in";
  EXPECT_EQ(made.GetCreated(), made.GetModified());
  EXPECT_EQ(made.GetUserName(), utils_->GetUsername());
  EXPECT_EQ(RemarkPosts(), 0) << "a writable layout keeps it for the check-in";
  // The XML built for the job must carry the remark as well, since a writable layout has sent
  // nothing to the server by now.
  EXPECT_NE(remarks_->GetRemarksXML("L1").GetUTF8String().find("look here"), std::string::npos);
  // The new remark's creation time sorts after A's "1000", which puts it second.
  EXPECT_EQ(palette_->GetCurrentIndex(), 1) << "the saved remark is shown";
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "look here");
  EXPECT_EQ(EnabledButtons(), "DP") << "list mode; not stored yet: no reply";
}

TEST_F(RemarksPaletteTest, AnEmptyNewRemarkOrReplyIsRefusedWithAMessage) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  PressTool(doc, 0, 400, 400);
  // Nothing is left once the outer spaces are cut, so this counts as empty.
  Type(PMString("   "));
  palette_->HandleWidget(kQZUIRemarkSaveButtonWidgetID);
  // Leaves the refused new remark and returns to the list, because Reply is not enabled while a
  // new remark is pending.
  palette_->ReloadRemarks(CQZRemarksTO());
  palette_->HandleWidget(kQZUIRemarkReplyButtonWidgetID);
  palette_->HandleWidget(kQZUIRemarkSendReplyButtonWidgetID);

  // One dialog for the refused remark and one for the refused reply, both with the same text.
  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  for (const auto& dialog : record) {
    EXPECT_EQ(dialog.rsrcID, kQZUIMessageDialogRsrcID);
    EXPECT_EQ(qzuitest::MessageOf(dialog), "Type the remark's text first.");
  }
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"first"}));
}

TEST_F(RemarksPaletteTest, AReplyTakesThePlaceOfTheRemarkItAnswersAndShowsUnderIt) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  // The remark sits on the second page at a place of its own, so a reply that fell back to page 0
  // or point (0, 0) would show.
  Page(doc, 1)->SetRemarks({Remark("A", "root", "1000", 1, 33, 44)});
  palette_->ReloadRemarks(CQZRemarksTO());
  palette_->HandleWidget(kQZUIRemarkReplyButtonWidgetID);
  EXPECT_EQ(EnabledButtons(), "DEsc") << "reply mode";
  EXPECT_TRUE(Shown(kQZUIRemarkSendReplyButtonWidgetID));
  EXPECT_FALSE(Shown(kQZUIRemarkSaveButtonWidgetID));
  EXPECT_FALSE(Enabled(kQZUIRemarkStatusWidgetID));
  Type(PMString("agreed"));
  palette_->HandleWidget(kQZUIRemarkSendReplyButtonWidgetID);

  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 2u);
  // The link to the answered remark is its server ID. That is why a remark not stored yet cannot
  // be answered.
  EXPECT_EQ(all[1].GetReplyToID().GetUTF8String(), "A");
  EXPECT_EQ(all[1].GetPageNumber(), 1);
  EXPECT_NEAR(static_cast<double>(all[1].GetXCoordinate()), 33, 1e-6);
  EXPECT_TRUE(all[1].GetModified().IsEmpty()) << "a reply has no modified time";
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "root") << "the answered remark is shown";
  // The list is built again with the new reply, without a reload by the test. Its text is searched
  // for, not compared, as the author's name stands before it.
  ASSERT_EQ(ReplyTexts().size(), 1u);
  EXPECT_NE(ReplyTexts()[0].find("agreed"), std::string::npos);
  EXPECT_TRUE(Shown(kQZUIRemarkSaveButtonWidgetID)) << "out of reply mode";
}

TEST_F(RemarksPaletteTest, AStatusChangeOfAStoredRemarkKeepsItsText) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "keep me", "1000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  Choose(2);
  // Tells the palette about the choice made in the line above. Save was disabled after the reload
  // and is enabled by this call.
  palette_->HandleWidget(kQZUIRemarkStatusWidgetID);
  EXPECT_TRUE(Enabled(kQZUIRemarkSaveButtonWidgetID));
  palette_->HandleWidget(kQZUIRemarkSaveButtonWidgetID);
  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 1u);
  // The status is stored on the page and the text is left alone, although the entry field was not
  // filled in.
  EXPECT_EQ(all[0].GetStatus(), 2);
  EXPECT_EQ(all[0].GetRemarks().GetUTF8String(), "keep me");
  EXPECT_EQ(Status(), 2);
}

TEST_F(RemarksPaletteTest, DeletingAsksFirstAndThenShowsTheRemarkBefore) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000"), Remark("B", "second", "2000"), Remark("C", "third", "3000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  // Two steps bring the list to C, the last remark, so that the one before it is what should
  // follow the delete.
  palette_->HandleWidget(kQZUIRemarkNextButtonWidgetID);
  palette_->HandleWidget(kQZUIRemarkNextButtonWidgetID);

  // The answer is queued before Delete is pressed, because the confirmation is asked and answered
  // inside the HandleWidget call.
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kCancelButtonWidgetID});
  palette_->HandleWidget(kQZUIRemarkDeleteButtonWidgetID);
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"first", "second", "third"})) << "not confirmed";

  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  palette_->HandleWidget(kQZUIRemarkDeleteButtonWidgetID);
  // A deleted remark stays on the page with a mark and leaves the palette's list; this list of
  // texts shows the mark as a suffix.
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"first", "second", "third(deleted)"}));
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "second");

  // Goes back to A at index 0. C is no longer listed, so B is the only other remark.
  palette_->ReloadRemarks(CQZRemarksTO());
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  palette_->HandleWidget(kQZUIRemarkDeleteButtonWidgetID);
  // There is no index before 0, so the palette stays at 0, which is B once A has gone.
  EXPECT_EQ(palette_->GetCurrentIndex(), 0) << "deleting the first shows the first of the rest";
  EXPECT_EQ(Text(kQZUIRemarkTextWidgetID), "second");
}

TEST_F(RemarksPaletteTest, CancelDropsAPendingNewRemarkAndCancelReplyStoresNothing) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000")});
  palette_->ReloadRemarks(CQZRemarksTO());
  PressTool(doc, 0, 400, 400);
  Type(PMString("never mind"));
  palette_->HandleWidget(kQZUIRemarkCancelButtonWidgetID);
  // After Cancel nothing is enabled until the list is loaded again, even though A is still on the
  // page.
  EXPECT_EQ(EnabledButtons(), "");
  // Either sign is enough: the page no longer counts as holding a new remark, or its point has a
  // negative X.
  EXPECT_FALSE(Page(doc, 0)->IsNewRemark() && Page(doc, 0)->GetPosition().X() >= 0) << "the pressed point is gone";

  palette_->ReloadRemarks(CQZRemarksTO());
  palette_->HandleWidget(kQZUIRemarkReplyButtonWidgetID);
  Type(PMString("unsent"));
  palette_->HandleWidget(kQZUIRemarkCancelReplyButtonWidgetID);
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"first"}));
  EXPECT_TRUE(Shown(kQZUIRemarkSaveButtonWidgetID));
  EXPECT_TRUE(Enabled(kQZUIRemarkStatusWidgetID));
}

TEST_F(RemarksPaletteTest, APendingRemarkWithTextIsKeptWhenTheUserGoesElsewhere) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  palette_->ReloadRemarks(CQZRemarksTO());
  PressTool(doc, 0, 400, 400);
  // Stores nothing without text, but does not drop the new remark either: the second call below
  // saves it, with no new press of the tool in between.
  palette_->ProcessNewRemarks();
  EXPECT_TRUE(AllTexts(doc).empty()) << "without text it stays pending";
  Type(PMString("typed"));
  palette_->ProcessNewRemarks();
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"typed"}));
}

TEST_F(RemarksPaletteTest, TheReplyPanelScrollsOnlyDownToItsLastReplyTwentyPointsAStep) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  K2Vector<CQZRemarksTO> remarks;
  remarks.push_back(Remark("A", "root", "1000"));
  for (int i = 0; i < 6; ++i) {
    // Six short replies make the list taller than the panel, which the assertion on the bottom and
    // the height checks before any scrolling.
    CQZRemarksTO reply = Remark(("R" + std::to_string(i)).c_str(), "a reply", std::to_string(2000 + i).c_str());
    reply.SetReplyToID("A");
    remarks.push_back(reply);
  }
  Page(doc, 0)->SetRemarks(remarks);
  palette_->ReloadRemarks(CQZRemarksTO());
  ASSERT_EQ(ReplyTexts().size(), 6u);
  InterfacePtr<IPanorama> panorama(W(kQZUIRemarkReplyPanelWidgetID), IID_IPANORAMA);
  ASSERT_TRUE(panorama);
  // The scroll step, horizontal and vertical.
  EXPECT_EQ(panorama->GetPanoramaDelta(), PMPoint(1.0, 20.0));
  // Six nodes, each 10 points below the one before: the list's bottom.
  const double bottom = panorama->GetBounds().Bottom().GetValue();
  const double height = W(kQZUIRemarkReplyPanelWidgetID)->GetFrame().Height().GetValue();
  ASSERT_GT(bottom, height) << "more replies than the panel shows";
  // The furthest the panel can scroll: a list 300 high in a panel 200 high would allow 100.
  const double most = bottom - height;
  const struct {
    double dy, expected;
  } steps[] = {{20, 20}, {-40, 0}, {most + 100, most}};
  // Each row asks for a step from the top. 20 fits and stays 20, -40 would go above the first
  // reply and becomes 0, and 100 too many is cut to the furthest allowed.
  for (const auto& step : steps) {
    PMPoint delta(7, step.dy);
    // Back to the top first, since what is left to scroll depends on where the panel stands.
    panorama->ScrollTo(PMPoint(0, 0), kFalse);
    // Corrects the step in place and does not scroll. The 7 sideways is there to be taken out.
    panorama->ConstrainBy(delta);
    EXPECT_EQ(delta.X().GetValue(), 0) << "never sideways";
    EXPECT_NEAR(delta.Y().GetValue(), step.expected, 1e-6) << step.dy;
  }
  PMPoint to(30, 40);
  // The same for a target position instead of a step: the sideways 30 becomes 0, while 40 is
  // within reach and stays.
  panorama->ConstrainTo(to);
  EXPECT_EQ(to, PMPoint(0, 40));
}

// --- the panel as the user sees it, against the server ---

class RemarksPanelRoadTest : public RemarksPaletteTest {
 protected:
  // Adds the real panel to the base fixture: it is registered with the panel manager, shown and
  // hidden by the tests, and worked through HostUIUser as a person would. The palette and panel of
  // the base exist beside it, so Text, W and EnabledButtons still read those; use ShownText and
  // shown_ for the panel on screen.
  void SetUp() override {
    RemarksPaletteTest::SetUp();
    panels_ = InterfacePtr<IPanelMgr>(QueryPanelMgr());
    ASSERT_TRUE(panels_);
    CJobsPanelUtils::CreateRemarksPanel(PMString("Remarks"), kQZUIRemarksPanelActionID, kQZUIRemarksPanelWidget,
                                        PMString("Main:Window:Quzara"), 20);
    // A plain pointer, to be used while the panel is registered.
    shown_ = panels_->GetPanelFromWidgetID(kQZUIRemarksPanelWidget);
    ASSERT_TRUE(shown_);
  }
  // Hides and unregisters the panel while the documents are still open; the base then closes them
  // and drops its own palette and panel.
  void TearDown() override {
    panels_->HidePanel(kQZUIRemarksPanelWidget);
    panels_->UnregisterPanel(kQZUIRemarksPanelWidget);
    RemarksPaletteTest::TearDown();
  }
  std::string ShownText(WidgetID id) { return qzuitest::TextOf(id, shown_); }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* shown_ = nullptr;
};

// A remark item on a page, clicked alone, opens the remarks panel through the
// UI's selection observer; a frame, or two remark items together, do not.
TEST_F(RemarksPanelRoadTest, ARemarkItemSelectedAloneOpensTheRemarksPanel) {
  InterfacePtr<IObserver> observer(CreateObject2<IObserver>(kQZUIPanelsObserverBoss, IID_IOBSERVER));
  ASSERT_TRUE(observer);
  // From here the observer hears selection changes; the test attaches it itself and detaches it at
  // the end.
  observer->AutoAttach();
  // Without a job ID: opening the panel depends on what is selected, not on the layout belonging
  // to a job.
  const UIDRef doc = Open("Remarks.indd", "", 1);
  const UIDRef page = PageRef(doc, 0);
  IDataBase* db = doc.GetDataBase();
  const UID first = HostLayout::CreatePageItem(page, PMRect(100, 100, 120, 120), kQZUIRemarksItemBoss);
  const UID second = HostLayout::CreatePageItem(page, PMRect(200, 100, 220, 120), kQZUIRemarksItemBoss);
  const UID frame = HostLayout::CreateFrame(page, PMRect(300, 300, 400, 400));
  ASSERT_NE(first, kInvalidUID) << "the plug-in's remark items are page items";
  ASSERT_NE(second, kInvalidUID);
  // Only the last case opens the panel. A remark item selected together with anything else is not
  // enough.
  const struct {
    const char* what;
    std::vector<UID> items;
    bool opens;
  } cases[] = {
      {"a frame", {frame}, false},
      {"two remark items", {first, second}, false},
      {"a remark item and a frame", {first, frame}, false},
      {"one remark item", {second}, true},
  };
  for (const auto& c : cases) {
    // Hidden before each case, so that a shown panel can only be the work of this case's
    // selection.
    panels_->HidePanel(kQZUIRemarksPanelWidget);
    HostSelection::DeselectAll();
    // One item is clicked, as the user does; several are selected together.
    if (c.items.size() == 1) {
      ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db, c.items[0]))) << c.what;
    } else {
      UIDList items(db);
      for (UID item : c.items) items.Append(item);
      HostSelection::Select(items);
    }
    // Makes sure that the selection took place, so that a panel which stays closed is not just the
    // result of an empty selection.
    EXPECT_EQ(HostSelection::GetSelectedItems().Length(), int32(c.items.size())) << c.what;
    EXPECT_EQ(QZUIUtils::IsRemarksItemSelected() != 0, c.opens) << c.what;
    EXPECT_EQ(panels_->IsPanelShown(kQZUIRemarksPanelWidget) != 0, c.opens) << c.what;
  }
  HostSelection::DeselectAll();
  observer->AutoDetach();
}

TEST_F(RemarksPanelRoadTest, APersonCannotMakeTheShownPanelSmallerThanItsLimits) {
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  EXPECT_GE(shown_->GetFrame().Width().GetValue(), 345) << "it opens within its limits";
  EXPECT_GE(shown_->GetFrame().Height().GetValue(), 520);
  // Width and height are limited separately: 200 by 900 becomes 345 by 900, 400 by 100 becomes 400
  // by 520, and a size above both limits is taken as asked.
  const struct {
    double w, h, expectedW, expectedH;
  } cases[] = {{200, 900, 345, 900}, {400, 100, 400, 520}, {500, 600, 500, 600}};
  for (const auto& c : cases) {
    PMPoint took;
    ASSERT_TRUE(HostUIUser::ResizeWidget(kQZUIRemarksPanelWidget, PMPoint(c.w, c.h), shown_, &took));
    // The size reported to the person and the panel's frame below must agree.
    EXPECT_EQ(took, PMPoint(c.expectedW, c.expectedH)) << c.w << "x" << c.h;
    EXPECT_EQ(shown_->GetFrame().Width().GetValue(), c.expectedW);
    EXPECT_EQ(shown_->GetFrame().Height().GetValue(), c.expectedH);
  }
  // The replies scroll inside the host's panel view.
  EXPECT_NE(dynamic_cast<DVPanelView*>(W(kQZUIRemarkReplyPanelWidgetID)), nullptr);
}

TEST_F(RemarksPanelRoadTest, ARemarkTypedInAReadOnlyCopyReachesTheServerWithItsTextIntact) {
  const UIDRef doc = Open("Copy.indd", "L1", 1, true);
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  const UIDRef page = PageRef(doc, 0);
  // As in PressTool the point comes first, but here the page is told by a message that the shown
  // panel listens to, not by a direct call.
  Page(doc, 0)->SetPosition(OnPasteboard(page, 120, 80));
  QZUIUtils::NotifyUpdateRemarksPanel(page);
  // Holds what is easily damaged on the way: a letter of two bytes in UTF-8, the characters & < >,
  // which have a meaning in XML, and a line break.
  const std::string typed = "Caf\xC3\xA9 & <b>bold</b>\nsecond line";
  ASSERT_TRUE(HostUIUser::SetText(kQZUIRemarkEntryWidgetID, PMString(typed.c_str()), shown_));
  ASSERT_TRUE(HostUIUser::Press(kQZUIRemarkSaveButtonWidgetID, shown_));

  EXPECT_EQ(RemarkPosts(), 1) << "a read-only copy posts at once";
  // Asks the server itself, so the text compared has made the whole way there and back.
  const K2Vector<CQZRemarksTO> stored = utils_->GetRemarks("L1", PMString()).GetRemarks();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].GetRemarks().GetUTF8String(), typed);
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), typed);
  // Reply needs the server's ID, so the press also shows that the ID from the post reached the
  // panel.
  EXPECT_TRUE(HostUIUser::Press(kQZUIRemarkReplyButtonWidgetID, shown_)) << "stored by the server: it can be answered";
}

// The page told to the panel (a click of the Remarks Tool) stays the
// sender's: a second watcher of the message, told after the panel, reads the
// same page, and told with the panel hidden it is left to no one.
TEST_F(RemarksPanelRoadTest, ThePageToldToThePanelStaysTheSendersForEveryWatcher) {
  // Copies each page at the moment of the message, because the pointer belongs to the sender. A
  // message without a page is kept as kInvalidUIDRef, so it would show in the comparison.
  struct PageWatch : CObserver {
    void Update(ClassID, ISubject*, PMIID, void* changedBy) override {
      seen.push_back(changedBy ? *static_cast<const UIDRef*>(changedBy) : kInvalidUIDRef);
    }
    std::vector<UIDRef> seen;
  } watch;
  const UIDRef doc = Open("Copy.indd", "L1", 1, true);
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  InterfacePtr<ISubject> workspace(qztest::WorkspaceData<ISubject>(IID_ISUBJECT));
  // Attached after the panel was shown, and so told after it.
  workspace->AttachObserver(&watch, kQZUIUpdateRemarksPanelMsg);
  const UIDRef page = PageRef(doc, 0);
  Page(doc, 0)->SetPosition(OnPasteboard(page, 120, 80));
  QZUIUtils::NotifyUpdateRemarksPanel(page);
  panels_->HidePanel(kQZUIRemarksPanelWidget);
  QZUIUtils::NotifyUpdateRemarksPanel(page);
  // The watcher lives on this function's stack, so it must be detached before the function ends.
  workspace->DetachObserver(&watch, kQZUIUpdateRemarksPanelMsg);
  // One entry for each message. Had the panel changed the page it was told, the first entry would
  // differ from the second.
  EXPECT_EQ(watch.seen, (std::vector<UIDRef>{page, page}));
}

TEST_F(RemarksPanelRoadTest, ARemarkThePostFailedForStaysShownAndOnThePage) {
  const UIDRef doc = Open("Copy.indd", "L1", 1, true);
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  qzserver::Fault fault;
  fault.status = 500;
  // From here the server answers requests for remarks with status 500; the panel was shown before
  // that.
  server_->SetFault(qzserver::kRemarksPath, fault);
  const UIDRef page = PageRef(doc, 0);
  Page(doc, 0)->SetPosition(OnPasteboard(page, 120, 80));
  QZUIUtils::NotifyUpdateRemarksPanel(page);
  ASSERT_TRUE(HostUIUser::SetText(kQZUIRemarkEntryWidgetID, PMString("not lost"), shown_));
  ASSERT_TRUE(HostUIUser::Press(kQZUIRemarkSaveButtonWidgetID, shown_));
  // The post was tried once and not repeated.
  EXPECT_EQ(RemarkPosts(), 1);
  // The page still holds the remark, so the failed post does not cost the user the text.
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"not lost"}));
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), "not lost");
}

TEST_F(RemarksPanelRoadTest, TheShownPanelFollowsTheRefreshAndTheButtons) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000"), Remark("B", "second", "2000")});
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), "first") << "attaching loads the list";
  ASSERT_TRUE(HostUIUser::Press(kQZUIRemarkNextButtonWidgetID, shown_));
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), "second");
  // Rewords A while B is shown. The refresh must keep B on screen by its ID and still bring in A's
  // new text, which the step back then shows.
  Page(doc, 0)->SetRemarks({Remark("A", "first, reworded", "1000"), Remark("B", "second", "2000")});
  QZUIUtils::NotifyRefreshRemarksPanel();
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), "second") << "the refresh keeps the shown remark";
  ASSERT_TRUE(HostUIUser::Press(kQZUIRemarkPreviousButtonWidgetID, shown_));
  EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), "first, reworded");
  panels_->HidePanel(kQZUIRemarksPanelWidget);
  QZUIUtils::NotifyRefreshRemarksPanel();  // heard by nobody once hidden
}

TEST_F(RemarksPanelRoadTest, AShownRemarkListsItsRepliesAndSaveWaitsForAChange) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  // Dated as the server dates remarks, in milliseconds since 1970: a morning
  // and the next day of March 2026, as the picture shows them.
  CQZRemarksTO first = Remark("R1", "I agree, but the second line\nshould go.", "1772448000000");
  first.SetReplyToID("A");
  first.SetUserName("Bob");
  CQZRemarksTO second = Remark("R2", "Done.", "1772449500000");
  second.SetReplyToID("A");
  // The times are 2 March, 09:15 UTC for A, 10:40 and 11:05 for its replies, 14:30 for B, and 3
  // March, 08:50 for C. The later reply is stored first, so the panel has to sort them.
  Page(doc, 0)->SetRemarks({Remark("A", "The headline is too long.", "1772442900000", 0, 2, 3), second, first,
                            Remark("B", "Crop the picture tighter.", "1772461800000", 0, 200, 300),
                            Remark("C", "Check the caption's spelling.", "1772527800000", 0, 200, 400)});
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  const std::string dump = HostWidgets::Dump(shown_);
  // The place of a text in the dump stands for its place in the panel.
  EXPECT_LT(dump.find("I agree"), dump.find("Done.")) << "replies oldest first";
  InterfacePtr<IPanelControlData> data(shown_, IID_IPANELCONTROLDATA);
  EXPECT_FALSE(data->FindWidget(kQZUIRemarkSaveButtonWidgetID, 9999)->IsEnabled())
      << "showing a remark's status is no change of it";
  EXPECT_TRUE(data->FindWidget(kQZUIRemarkReplyButtonWidgetID, 9999)->IsEnabled());
  ASSERT_TRUE(HostUIUser::Choose(kQZUIRemarkStatusWidgetID, 3, shown_));
  EXPECT_TRUE(data->FindWidget(kQZUIRemarkSaveButtonWidgetID, 9999)->IsEnabled()) << "the user's choice is";
  // Back to the first status, so that the picture shows the remark as it was loaded.
  ASSERT_TRUE(HostUIUser::Choose(kQZUIRemarkStatusWidgetID, 0, shown_));
  // With QZ_SCREENS_DIR set (scripts/screens), the panel as the user sees
  // it is written beside the other pictures.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-63395-remarks.png", shown_));
  }
  // And the first reply by itself, as the panel shows it.
  InterfacePtr<IPanelControlData> replies(data->FindWidget(kQZUIRemarkReplyListWidgetID, 9999), IID_IPANELCONTROLDATA);
  // Hands over the topmost reply node, or null if the list is missing or empty.
  qzuitest::PicturePart(replies && replies->Length() > 0 ? replies->GetWidget(0) : nullptr,
                        kQZUIRemarkReplyNodeRsrcID, "reply");
}

}  // namespace remarks_palette_test

namespace remarks_palette_test {

// The panel as a person reads it: headed by where the shown remark stands
// among the document's remarks, the replies under their heading with their
// scroll bar at the right.
TEST_F(RemarksPanelRoadTest, ThePanelSaysWhichRemarkItShowsAndScrollsTheRepliesFromTheRight) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  Page(doc, 0)->SetRemarks({Remark("A", "first", "1000"), Remark("B", "second", "2000"), Remark("C", "third", "3000")});
  panels_->ShowPanel(kQZUIRemarksPanelWidget);
  // Each row goes on from where the row before left the panel, so their order matters. The
  // position counts from 1: index 0 of three reads "Remark 1 of 3".
  const struct {
    const char* step;
    WidgetID press;  // kInvalidWidgetID: none
    const char* text;
    const char* position;
  } steps[] = {
      {"as it opens", kInvalidWidgetID, "first", "Remark 1 of 3"},
      {"Next", kQZUIRemarkNextButtonWidgetID, "second", "Remark 2 of 3"},
      {"Next again", kQZUIRemarkNextButtonWidgetID, "third", "Remark 3 of 3"},
      {"Previous", kQZUIRemarkPreviousButtonWidgetID, "second", "Remark 2 of 3"},
  };
  for (const auto& s : steps) {
    // The first row presses nothing and checks the panel as it opened.
    if (s.press != kInvalidWidgetID) {
      ASSERT_TRUE(HostUIUser::Press(s.press, shown_)) << s.step;
    }
    EXPECT_EQ(ShownText(kQZUIRemarkTextWidgetID), s.text) << s.step;
    EXPECT_EQ(ShownText(kQZUIRemarkPositionWidgetID), s.position) << s.step;
  }
  // A new remark placed with the tool stands nowhere in the list yet.
  const UIDRef page = PageRef(doc, 0);
  Page(doc, 0)->SetPosition(OnPasteboard(page, 400, 400));
  QZUIUtils::NotifyUpdateRemarksPanel(page);
  EXPECT_EQ(ShownText(kQZUIRemarkPositionWidgetID), "") << "a new remark";
  // A refresh drops the new remark and goes back to the one shown before.
  QZUIUtils::NotifyRefreshRemarksPanel();
  // The second remark was shown when the tool was pressed; its place is remembered while the new
  // remark is pending.
  EXPECT_EQ(ShownText(kQZUIRemarkPositionWidgetID), "Remark 2 of 3") << "back to the list";

  const std::string dump = HostWidgets::Dump(shown_);
  EXPECT_NE(dump.find("Replies"), std::string::npos) << dump;
  InterfacePtr<IPanelControlData> data(shown_, IID_IPANELCONTROLDATA);
  // Both frames are taken in the coordinates of the root, so they can be compared even if the
  // widgets have different parents.
  const PMRect replies = HostWidgets::GetFrameInRoot(data->FindWidget(kQZUIRemarkReplyPanelWidgetID, 9999));
  const PMRect bar = HostWidgets::GetFrameInRoot(data->FindWidget(kQZUIRemarkReplyScrollBarWidgetID, 9999));
  // With the next check this allows a gap of 0 to less than 8 points: for replies ending at 320,
  // the bar starts at 320 or later but before 328.
  EXPECT_GE(bar.Left(), replies.Right()) << "the scroll bar at the replies' right";
  EXPECT_LT(bar.Left() - replies.Right(), 8) << "beside them";
  EXPECT_EQ(bar.Top(), replies.Top());
}

}  // namespace remarks_palette_test
