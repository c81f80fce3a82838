// Remarks on pages: the local list a check-in carries, the remark tool's
// position, the server's remarks spread over a document's pages, and a
// read-only copy's changes that go to the server at once and stay with the
// copy even when another document is in front.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "CQZMXmlUtils.h"
#include "CQZRemarksTO.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "RemarkRoutes.h"
#include "TestUIFacade.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace page_remarks_test {

namespace {

// Open writes both tags on new documents. The first ties a document to a job, and a document
// without it is passed over when remarks are refreshed from the server.
const char kJobIDKey[] = "com.corvash.quzara.jobid";
const char kReadOnlyKey[] = "com.corvash.quzara.readOnly";

// An empty id stands for a remark the server has not stored yet, which is then told apart by its
// client UUID. The deleted, moving and reply settings are left alone, so a test that needs them
// sets them on the result.
CQZRemarksTO Remark(const char* id, const char* uuid, const char* text, int32 page = 0, double x = 100,
                    double y = 100) {
  CQZRemarksTO remark;
  remark.SetUniqueIdentifier(id);
  remark.SetClientGeneratedUUID(uuid);
  remark.SetRemarks(text);
  remark.SetPageNumber(page);
  remark.SetXCoordinate(x);
  remark.SetYCoordinate(y);
  // Both stamps are the same fixed text, so the byte-exact tests can spell them out in the XML
  // they expect.
  remark.SetCreated("1720000000000");
  remark.SetModified("1720000000000");
  return remark;
}

// Makes remarks comparable as short texts: one saying "saved", flagged as deleted, on page 0
// becomes "saved(deleted)@0". The number is the one the remark carries, so remarks read from a
// page's own data show their stored number and those collected by the utility show the page's
// present place.
std::vector<std::string> Texts(const K2Vector<CQZRemarksTO>& remarks) {
  std::vector<std::string> texts;
  for (const CQZRemarksTO& remark : remarks)
    texts.push_back(remark.GetRemarks().GetUTF8String() + (remark.IsDeleted() ? "(deleted)" : "") + "@" +
                    std::to_string(remark.GetPageNumber()));
  return texts;
}

// The story editor for one test: remarks are posted at once there.
struct StoryEditorScope {
  StoryEditorScope() { HostSession::SetApplicationName("incopy"); }
  // Runs on an early return from a fatal check too, so the application name does not leak into the
  // next test. It sets a fixed name, not the one found before, so the scope suits tests that start
  // in the layout application.
  ~StoryEditorScope() { HostSession::SetApplicationName("indesign"); }
};

// A text as XML carries it.
std::string Escaped(const std::string& text) {
  // The result is built apart from the input, so the "&" of an entity just written is not escaped
  // again: "& <b>" becomes "&amp; &lt;b&gt;". Quotes stay as they are although the list writes
  // them as entities, so texts with quotes cannot be looked up this way.
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// A test opens labelled documents with Open, changes remarks through the data object Page returns,
// and reads the outcome through the utility with AllTexts or GetRemarksXML. The UI plug-in base
// comes first, so it is constructed before the login base and destroyed after it.
class PageRemarksTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    // Every test starts on a server of its own, so remarks and recorded requests do not carry over
    // from one test to the next.
    LogInToNewServer();
    documents_ = QueryDocumentList();
    remarks_ = UtilsBoss::Query<IQZRemarksUtil>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use both pointers
    // without checking them again.
    ASSERT_TRUE(documents_);
    ASSERT_TRUE(remarks_) << "the remarks utility is on the utilities boss";
  }

  // A document of `pages` pages labelled with the job (and read-only when asked).
  UIDRef Open(const char* name, const char* jobID, int32 pages, bool readOnly = false) {
    // The document opened last is the front one, which the tests with a copy behind another
    // document depend on.
    const UIDRef doc = documents_->NewDoc(name);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    // An empty job ID leaves the tag off altogether, which is how a test gets an unmanaged
    // document.
    if (*jobID) label->SetTag(kJobIDKey, jobID);
    if (readOnly) label->SetTag(kReadOnlyKey, "true");
    // Inserting at the index equal to the page count appends, so earlier pages keep their indexes.
    // Nothing is added when the new document already has enough pages.
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    while (list->GetPageCount() < pages) list->InsertPage(list->GetPageCount(), 612, 792);
    return doc;
  }

  // The index counts from 0 and is resolved at each call. After a page is removed the same index
  // means another page, while data fetched earlier still belongs to the page it was fetched for.
  InterfacePtr<IQZPageRemarksData> Page(const UIDRef& doc, int32 index) {
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    return InstantiateInterface<IQZPageRemarksData>(UIDRef(doc.GetDataBase(), list->GetNthPageUID(index)));
  }

  // With kFalse the list includes replies and remarks flagged as deleted; kTrue would ask for the
  // top-level view.
  std::vector<std::string> AllTexts(const UIDRef& doc) {
    return Texts(remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse));
  }

  // Counts from the requests the current server has recorded, so a new login or ClearRequests
  // starts again at 0. Other methods on the same path are not counted.
  int RemarkPosts() const {
    int posts = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kRemarksPath && request.method == "POST") ++posts;
    return posts;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZRemarksUtil> remarks_;
};

TEST_F(PageRemarksTest, LocalChangesStayOnThePageAndGoOutAsTheUpdatedListLeavingOutRemarksNeverSent) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  auto page0 = Page(doc, 0);
  auto page1 = Page(doc, 1);
  ASSERT_TRUE(page0 && page1) << "every page carries remark data";
  page0->SetRemarks({Remark("S1", "", "saved"), Remark("S2", "", "reply to saved")});
  {
    // Remark() cannot set a reply link, so the list is read, changed and put back. S2 then hangs
    // on S1 and must share its fate when S1 is deleted below.
    K2Vector<CQZRemarksTO> list = page0->GetRemarks(kFalse);
    list[1].SetReplyToID("S1");
    page0->SetRemarks(list);
  }
  page1->SetRemarks({Remark("S3", "", "kept")});
  // All three remarks have a server identifier and no deleted flag, so nothing is due. The result
  // is then an empty string, without even the wrapper element.
  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(), "") << "nothing changed locally";

  page1->AddRemark(Remark("", "u-new", "new"));
  page1->AddRemark(Remark("", "u-gone", "made and dropped"));
  // Both added remarks have an empty server identifier, so the client UUID has to pick the right
  // one; matching on the identifier alone would hit "u-new" as well.
  page1->DeleteRemark(Remark("", "u-gone", "made and dropped"));
  // Page 1 held S3, u-new, u-gone. The deletion leaves S3, u-new, and this update turns that into
  // u-new, S3, the order expected below.
  page1->UpdateRemark(Remark("S3", "", "kept, reworded"));
  page0->DeleteRemark(Remark("S1", "", "saved"));

  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"saved(deleted)@0", "reply to saved(deleted)@0",
                                                     "new@1", "kept, reworded@1"}))
      << "a saved remark stays flagged with its replies; an unsaved one goes; an update moves to the end";

  // The expected text comes from GenerateXML itself, so this part checks which remarks go out, in
  // what order and with which flags. The element layout is pinned by the byte-exact test.
  CQZRemarksTO deleted = Remark("S1", "", "saved");
  deleted.SetDeletedFlag(kTrue);
  CQZRemarksTO reply = Remark("S2", "", "reply to saved");
  reply.SetReplyToID("S1");
  reply.SetDeletedFlag(kTrue);
  const std::string expected = "<updatedRemarksList>" + deleted.GenerateXML().GetUTF8String() +
                               reply.GenerateXML().GetUTF8String() +
                               Remark("", "u-new", "new", 1).GenerateXML().GetUTF8String() + "</updatedRemarksList>";
  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(), expected);
  EXPECT_EQ(utils_->GetRemarksXML("L1").GetUTF8String(), qztest::TestUI().remarksXML.GetUTF8String())
      << "with the UI loaded the utility service asks the UI";
}

TEST_F(PageRemarksTest, OnlyALocallyMadeAndDeletedRemarkStillWritesTheWrapper) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  // DeleteRemark would take an unsent remark off the page, so this state is set directly. The
  // flagged remark makes the list count as changed, yet the server never knew it and there is
  // nothing to write inside the wrapper.
  CQZRemarksTO gone = Remark("", "u1", "gone");
  gone.SetDeletedFlag(kTrue);
  Page(doc, 0)->SetRemarks({gone});
  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(), "<updatedRemarksList></updatedRemarksList>");
  EXPECT_EQ(remarks_->GetRemarksXML("L2").GetUTF8String(), "") << "no open document of the job";
}

// The document has one page while the stored numbers run from 0 to 3, so the work goes by the
// number in each remark and not by the page that holds the data.
TEST_F(PageRemarksTest, DeletingAPageFlagsItsRemarksAndRenumbersTheLaterOnes) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  auto data = Page(doc, 0);
  data->SetRemarks({Remark("A", "", "a", 0), Remark("B", "", "b", 1), Remark("C", "", "c", 2),
                    Remark("D", "", "d", 3)});
  // C is flagged and keeps its number 2, while D moves from 3 to 2. Both end on 2, and only the
  // flag tells the deleted page's remark from the one that moved up.
  data->DeletePageRemarks(2);
  EXPECT_EQ(Texts(data->GetRemarks(kFalse)),
            (std::vector<std::string>{"a@0", "b@1", "c(deleted)@2", "d@2"}));
}

TEST_F(PageRemarksTest, APositionSquareThatAbutsAMarkerIsAtThatRemark) {
  const UIDRef doc = Open("Layout.indd", "L1", 1);
  auto data = Page(doc, 0);
  // The three remarks that must be ignored lie 100 or more away from each other and from A, so
  // each position below can meet one remark at most.
  CQZRemarksTO moving = Remark("M", "", "moving", 0, 300, 300);
  moving.SetIsMovingFlag(kTrue);
  CQZRemarksTO deleted = Remark("D", "", "deleted", 0, 400, 400);
  deleted.SetDeletedFlag(kTrue);
  CQZRemarksTO reply = Remark("R", "", "reply", 0, 500, 500);
  reply.SetReplyToID("A");
  data->SetRemarks({Remark("A", "", "a", 0, 100, 100), moving, deleted, reply});

  // A position counts as being at the remark when neither coordinate differs by more than 20. With
  // the marker at 100,100, x = 120 differs by 20 and still touches, while 120.5 differs by 20.5
  // and does not.
  struct Case {
    double x, y;
    bool atRemark;
  } cases[] = {
      {120, 100, true},     // left edge on the marker's right edge
      {80, 80, true},       // corners touch
      {110, 110, true},     // overlap
      {120.5, 100, false},  // half a point apart
      {300, 300, false},    // a remark being moved is never at the position
      {400, 400, false},    // nor a deleted remark
      {500, 500, false},    // nor a reply
  };
  for (const Case& c : cases) {
    // A new position replaces the former one, so the cases need no reset between them.
    data->SetPosition(PMPoint(c.x, c.y));
    EXPECT_EQ(data->IsExistingRemark() != kFalse, c.atRemark) << c.x << "," << c.y;
    EXPECT_EQ(data->IsNewRemark() != kFalse, !c.atRemark) << c.x << "," << c.y;
    // At a free position GetRemark gives the new remark, which has no identifier yet.
    EXPECT_EQ(data->GetRemark().GetUniqueIdentifier().GetUTF8String(), c.atRemark ? "A" : "");
    // The top-level list: the plain remark, and a new one at a free position.
    const K2Vector<CQZRemarksTO> shown = data->GetRemarks(kTrue);
    // Of the four stored remarks only A passes as top level; the moving one, the deleted one and
    // the reply are left out. A free position adds the new remark behind it, which makes two.
    ASSERT_EQ(shown.size(), c.atRemark ? 1u : 2u) << c.x << "," << c.y;
    if (!c.atRemark) {
      EXPECT_TRUE(shown[1].GetUniqueIdentifier().IsEmpty());
      EXPECT_DOUBLE_EQ(shown[1].GetXCoordinate(), c.x);
      EXPECT_DOUBLE_EQ(shown[1].GetYCoordinate(), c.y);
    }
  }
  data->ResetPosition();
  EXPECT_EQ(data->GetRemarks(kTrue).size(), 1u) << "without a position only the stored top-level remarks";
}

TEST_F(PageRemarksTest, TheUpdatedRemarksXmlOfLocalChangesIsByteExact) {
  const UIDRef doc = Open("Layout.indd", "L1", 2);
  Page(doc, 0)->SetRemarks({Remark("S1", "", "saved"), Remark("S2", "", "untouched")});
  Page(doc, 0)->DeleteRemark(Remark("S1", "", "saved"));
  Page(doc, 1)->AddRemark(Remark("", "u-new", "new & <odd>", 1, 12.5, 40));
  Page(doc, 1)->AddRemark(Remark("", "u-gone", "never sent", 1));
  Page(doc, 1)->DeleteRemark(Remark("", "u-gone", "never sent", 1));

  // Spells out what the other tests build with GenerateXML: whole coordinates get one decimal (100
  // becomes 100.0), the identifier and the deleted element appear only where they are set, and the
  // client UUID is not written. The untouched S2 and the dropped u-gone do not appear.
  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(),
            "<updatedRemarksList>"
            "<remarks><modified>1720000000000</modified><created>1720000000000</created><status>0</status>"
            "<text>saved</text><userID></userID><xCoordinate>100.0</xCoordinate><yCoordinate>100.0</yCoordinate>"
            "<pageNumber>0</pageNumber><uniqueIdentifier>S1</uniqueIdentifier><deleted>true</deleted></remarks>"
            "<remarks><modified>1720000000000</modified><created>1720000000000</created><status>0</status>"
            "<text>new &amp; &lt;odd&gt;</text><userID></userID><xCoordinate>12.5</xCoordinate>"
            "<yCoordinate>40.0</yCoordinate><pageNumber>1</pageNumber></remarks>"
            "</updatedRemarksList>");
}

// The list is written from the pages' own remarks: each numbered with the
// page that holds it now, whatever number it was stored with, and the stored
// remark left as it was; text outside ASCII goes out as its UTF-8 bytes.
TEST_F(PageRemarksTest, TheUpdatedRemarksXmlNumbersEachRemarkWithItsPageAndKeepsItsText) {
  const UIDRef doc = Open("Layout.indd", "L1", 3);
  // The clef lies outside the Basic Multilingual Plane: four bytes in UTF-8 and a surrogate pair
  // in UTF-16. A conversion that handles UTF-16 units one at a time would damage it, though the
  // umlaut and the sharp s would survive.
  const char text[] = "Grüße 𝄞 \"quoted\" it's";
  // The stored number 7 is beyond this three-page document, and the list must write 2, the page's
  // real index. Page 2 is also filled before page 1, so the expected order cannot come from the
  // order of the edits.
  Page(doc, 2)->AddRemark(Remark("", "u-1", text, 7, 1.25, 2));
  Page(doc, 1)->SetRemarks({Remark("S9", "", "saved", 0)});
  Page(doc, 1)->DeleteRemark(Remark("S9", "", "saved", 0));

  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(),
            "<updatedRemarksList>"
            "<remarks><modified>1720000000000</modified><created>1720000000000</created><status>0</status>"
            "<text>saved</text><userID></userID><xCoordinate>100.0</xCoordinate><yCoordinate>100.0</yCoordinate>"
            "<pageNumber>1</pageNumber><uniqueIdentifier>S9</uniqueIdentifier><deleted>true</deleted></remarks>"
            "<remarks><modified>1720000000000</modified><created>1720000000000</created><status>0</status>"
            "<text>Grüße 𝄞 &quot;quoted&quot; it&apos;s</text><userID></userID>"
            "<xCoordinate>1.25</xCoordinate><yCoordinate>2.0</yCoordinate><pageNumber>2</pageNumber></remarks>"
            "</updatedRemarksList>");
  EXPECT_EQ(Texts(Page(doc, 2)->GetRemarks(kFalse)), (std::vector<std::string>{std::string(text) + "@7"}))
      << "writing the list leaves the stored remark as it was";
}

// Several spreads and a page removed from the front: the pages come in
// spread order and each remark is numbered with its page's place in the
// document now, in the XML as in the collected list.
TEST_F(PageRemarksTest, RemarksOfALayoutOfSeveralSpreadsFollowItsPagesAsTheyStandNow) {
  const UIDRef doc = Open("Layout.indd", "L1", 5);
  InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc);
  // The spread for page 4 is added before the one for page 2, and the remarks are not added in
  // page order either, so neither order of creation can produce the expected result by chance.
  ASSERT_NE(spreads->AddSpread(list->GetNthPageUID(4)), kInvalidUID);
  ASSERT_NE(spreads->AddSpread(list->GetNthPageUID(2)), kInvalidUID);
  Page(doc, 4)->AddRemark(Remark("", "u-e", "e", 4));
  Page(doc, 1)->AddRemark(Remark("", "u-b", "b", 1));
  Page(doc, 3)->SetRemarks({Remark("S4", "", "d", 3)});
  Page(doc, 3)->DeleteRemark(Remark("S4", "", "d", 3));
  // Pages 1, 3 and 4 become 0, 2 and 3, while the remarks were made with the old numbers. The
  // removed page held no remark, so this checks renumbering alone.
  ASSERT_EQ(list->RemovePage(list->GetNthPageUID(0)), kSuccess);

  const std::string xml = remarks_->GetRemarksXML("L1").GetUTF8String();
  std::vector<std::string> written;
  // The offsets 6 and 12 are the lengths of "<text>" and "<pageNumber>". Each value ends at the
  // next "<", which works because a "<" inside a text is escaped, and the search from the text
  // finds its own page number because that element follows in the same remark.
  for (size_t at = xml.find("<text>"); at != std::string::npos; at = xml.find("<text>", at + 1)) {
    const size_t page = xml.find("<pageNumber>", at) + 12;
    written.push_back(xml.substr(at + 6, xml.find('<', at + 6) - at - 6) + "@" +
                      xml.substr(page, xml.find('<', page) - page));
  }
  EXPECT_EQ(written, (std::vector<std::string>{"b@0", "d@2", "e@3"})) << xml;
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"b@0", "d(deleted)@2", "e@3"}));
}

TEST_F(PageRemarksTest, TheDateTextOf3July2024Reads7Slash3Slash24AtTheTime) {
  // The utility takes the milliseconds as decimal text. The month comes first and neither month
  // nor day is padded, while the time has two digits for each part on a 24-hour clock.
  const int64 july3 = qztest::UtcMillis(2024, 7, 3, 14, 5, 9);
  EXPECT_EQ(remarks_->GetDateAsString(PMString(std::to_string(july3).c_str())).GetUTF8String(), "7/3/24 at 14:05:09");
  const int64 far = qztest::UtcMillis(10000, 1, 2, 0, 0, 0);
  EXPECT_EQ(remarks_->GetDateAsString(PMString(std::to_string(far).c_str())).GetUTF8String(),
            "1/2/10000 at 00:00:00")
      << "only a four-digit year loses its century";
}

TEST_F(PageRemarksTest, PagesAreClamped) {
  const UIDRef doc = Open("Layout.indd", "L1", 3);
  InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
  // Index -3 gives the first page and 7 gives index 2, the last of three. Without a database there
  // is no page to clamp to, and the answer is the invalid reference.
  EXPECT_EQ(remarks_->GetRemarkItemForPage(doc.GetDataBase(), doc.GetUID(), -3).GetUID(), list->GetNthPageUID(0));
  EXPECT_EQ(remarks_->GetRemarkItemForPage(doc.GetDataBase(), doc.GetUID(), 7).GetUID(), list->GetNthPageUID(2));
  EXPECT_EQ(remarks_->GetRemarkItemForPage(nullptr, kInvalidUID, 0), kInvalidUIDRef);
}

TEST_F(PageRemarksTest, RefreshKeepsUnsavedRemarksWhileRebuildTakesTheServersList) {
  // These remarks go to the server through the service before any document is open, so no page
  // knows them until the refresh.
  CQZRemarkListTO onServer;
  onServer.AddRemarks(Remark("", "", "server p0", 0));
  onServer.AddRemarks(Remark("", "", "server p1", 1));
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(utils_->SaveRemarks("L1", onServer)));

  // The version 3 that the request must ask for further down appears nowhere but in this file
  // name.
  const UIDRef doc = Open("Layout-v3.indd", "L1", 2);
  const UIDRef other = Open("Other.indd", "", 1);
  // OLD has a server identifier but is missing from the server's list, so a refresh drops it. The
  // remark u1 was never sent, so a refresh keeps it, ahead of the server's remarks.
  Page(doc, 0)->SetRemarks({Remark("OLD", "", "stale", 0), Remark("", "u1", "unsaved", 0)});
  Page(other, 0)->SetRemarks({Remark("", "u2", "unmanaged", 0)});
  // Leaves the saving of the two remarks out of the requests examined below.
  server_->ClearRequests();

  utils_->RefreshOpenDocs();
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"unsaved@0", "server p0@0", "server p1@1"}));
  EXPECT_EQ(AllTexts(other), (std::vector<std::string>{"unmanaged@0"})) << "a document without a job is left alone";
  bool askedRevision = false;
  for (const auto& request : server_->Requests())
    askedRevision |= request.query.find("revisionIdentifier=3") != std::string::npos;
  EXPECT_TRUE(askedRevision) << "the remarks of the document's version";
  // A reference, so it still shows the live list after the clear below; a copy would keep the old
  // calls and miss the adornments.
  const auto& calls = qztest::TestUI().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "InvalidateOpenDocs"), 1);

  qztest::TestUI().calls.clear();
  remarks_->RebuildRemarks(doc.GetDataBase(), doc.GetUID());
  EXPECT_EQ(AllTexts(doc), (std::vector<std::string>{"server p0@0", "server p1@1"}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddRemarksAdornment"), 2) << "one adornment per page";
}

TEST_F(PageRemarksTest, AReadOnlyCopySavesAtOnceAndTheRemarkStaysWithItsOwnDocument) {
  const UIDRef copy = Open("Copy.indd", "L1", 2, true);
  // Opened after the copy so that it is in front. Code that took the front document for the one
  // being edited would put the remark here or send it under the job F1.
  const UIDRef front = Open("Front.indd", "F1", 2);
  ASSERT_EQ(documents_->GetFrontDoc(), front);
  Page(front, 0)->SetRemarks({Remark("F", "", "front's own", 0)});
  auto page1 = Page(copy, 1);
  page1->SetRemarks({Remark("K", "", "already saved", 1)});

  page1->AddRemark(Remark("", "u1", "made in the copy", 1));
  EXPECT_EQ(RemarkPosts(), 1) << "direct mode sends the remark at once";
  EXPECT_EQ(AllTexts(copy), (std::vector<std::string>{"already saved@1", "made in the copy@1"}))
      << "the server's answer with only the saved remark is merged into the copy's page";
  EXPECT_EQ(Texts(page1->GetRemarks(kFalse))[1], "made in the copy@1");
  // The identifier comes from the server's answer. From here on the remark counts as saved, which
  // is why no updated list is due for it at the end.
  EXPECT_EQ(page1->GetRemarks(kFalse)[1].GetUniqueIdentifier().GetUTF8String(), "R1");
  EXPECT_EQ(AllTexts(front), (std::vector<std::string>{"front's own@0"})) << "the front document is not touched";

  // In direct mode the deletion is settled with the server at once, so the remark leaves the page
  // instead of staying behind with a deleted flag as it does in a writable layout.
  page1->DeleteRemark(page1->GetRemarks(kFalse)[1]);
  EXPECT_EQ(AllTexts(copy), (std::vector<std::string>{"already saved@1"}));
  EXPECT_EQ(remarks_->GetRemarksXML("L1").GetUTF8String(), "") << "nothing waits for a check-in";
}

TEST_F(PageRemarksTest, AFullListInTheReplyReplacesTheOwnDocumentsRemarks) {
  // This login replaces the server from SetUp with one whose answer ignores the request and
  // returns a complete list.
  LogInToNewServer([](qzserver::StandInServer& server) {
    server.AddPost(qzserver::kRemarksPath, [](const qzserver::Request&, qzserver::Response& response) {
      qzserver::Envelope envelope;
      envelope.resultList = "<remarkList>" + Remark("X1", "", "first", 0).GenerateXML().GetUTF8String() +
                            Remark("X2", "", "second", 1).GenerateXML().GetUTF8String() + "</remarkList>";
      response.SetEnvelope(envelope);
    });
  });
  const UIDRef copy = Open("Copy.indd", "L1", 2, true);
  const UIDRef front = Open("Front.indd", "F1", 1);
  Page(front, 0)->SetRemarks({Remark("F", "", "front's own", 0)});
  Page(copy, 0)->AddRemark(Remark("", "u1", "first", 0));
  // "first" appears once: the remark just added gives way to the server's X1 instead of standing
  // beside it, and X2 lands on page 1, which the user never touched.
  EXPECT_EQ(AllTexts(copy), (std::vector<std::string>{"first@0", "second@1"}));
  EXPECT_EQ(AllTexts(front), (std::vector<std::string>{"front's own@0"}));
}

// In the story editor every change is posted at once. One the server did not
// take is not lost: it stays on the page, shown with the others, and goes out
// with the updated list the story's check-in carries, its text as typed.
// (A read-only copy keeps it on its page the same way while it is open.)
struct FailedSaveCase {
  const char* name;
  // Makes the server fail. It runs after the login and just before the change, so the change is
  // what meets the failure.
  std::function<void(qzserver::StandInServer&)> fail;
  // What the user did on the page, and what the page and the check-in's list then hold.
  std::function<void(IQZPageRemarksData&)> change;
  std::vector<std::string> texts;
  // The texts as typed, without XML escapes. Their number is also the number of remark elements
  // the list must hold, so an extra element fails the row.
  std::vector<std::string> inCheckIn;
};

TEST_F(PageRemarksTest, AChangeTheServerDidNotTakeStaysOnThePageForTheCheckIn) {
  // The space after the second hex escape matters: an escape takes in as many hex digits as follow
  // it. The text combines a two-byte character, markup characters and a line break, which an
  // encoding step could each spoil in its own way.
  const PMString typed("Caf\xC3\xA9 & <b>bold</b>\nsecond line");
  const std::string typedUTF8 = typed.GetUTF8String();
  // The three failures reach the client differently: no server to connect to, an HTTP answer with
  // an error status, and a connection closed without a usable answer.
  const auto stop = [](qzserver::StandInServer& server) { server.Stop(); };
  const auto refuse = [](qzserver::StandInServer& server) {
    qzserver::Fault fault;
    fault.status = 500;
    server.SetFault(qzserver::kRemarksPath, fault);
  };
  const auto cut = [](qzserver::StandInServer& server) {
    qzserver::Fault fault;
    fault.closeConnection = true;
    server.SetFault(qzserver::kRemarksPath, fault);
  };
  const auto add = [&](IQZPageRemarksData& page) { page.AddRemark(Remark("", "u1", typedUTF8.c_str(), 0)); };
  const auto update = [&](IQZPageRemarksData& page) { page.UpdateRemark(Remark("K", "", typedUTF8.c_str(), 0)); };
  const auto remove = [](IQZPageRemarksData& page) { page.DeleteRemark(Remark("K", "", "kept", 0)); };
  const std::vector<FailedSaveCase> cases = {
      {"server gone, new remark", stop, add, {"kept@0", typedUTF8 + "@0"}, {typedUTF8}},
      {"server error, new remark", refuse, add, {"kept@0", typedUTF8 + "@0"}, {typedUTF8}},
      {"connection cut, new remark", cut, add, {"kept@0", typedUTF8 + "@0"}, {typedUTF8}},
      {"server error, changed text", refuse, update, {typedUTF8 + "@0"}, {}},
      {"server error, deleted", refuse, remove, {"kept(deleted)@0"}, {"kept"}},
  };
  // The documents below are not labelled read-only, so it is the application alone that causes
  // each change to be posted at once.
  StoryEditorScope storyEditor;
  for (const FailedSaveCase& row : cases) {
    SCOPED_TRACE(row.name);
    // The previous row left its server stopped or faulty, so each row needs a new one. The failure
    // can only be set up after this, since the login itself needs a working server.
    LogInToNewServer();
    const UIDRef copy = Open("Story.icml", "L1", 1);
    auto page = Page(copy, 0);
    page->SetRemarks({Remark("K", "", "kept", 0)});
    row.fail(*server_);
    row.change(*page);
    EXPECT_EQ(AllTexts(copy), row.texts);
    // The check-in's list: the unsaved and deleted remarks, texts as typed.
    const std::string xml = remarks_->GetRemarksXML("L1").GetUTF8String();
    size_t elements = 0;
    // Closing tags and the "<updatedRemarksList>" wrapper do not contain "<remarks>", and the same
    // characters typed in a text would be escaped, so this counts opening tags only.
    for (size_t at = xml.find("<remarks>"); at != std::string::npos; at = xml.find("<remarks>", at + 1)) ++elements;
    EXPECT_EQ(elements, row.inCheckIn.size()) << xml;
    for (const std::string& text : row.inCheckIn) EXPECT_NE(xml.find(Escaped(text)), std::string::npos) << xml;
    // The next row opens another document of the same job. Left open, this one would add its
    // remarks to the list collected for L1.
    documents_->CloseDoc(copy);
  }
}

TEST_F(PageRemarksTest, AFailedPostThenACheckInCarriesTheRemarkWithItsTextIntact) {
  StoryEditorScope storyEditor;
  const UIDRef copy = Open("Story.icml", "L1", 1);
  auto page = Page(copy, 0);
  qzserver::Fault fault;
  fault.status = 500;
  // Only the first post fails; the same server then takes the second one below.
  fault.times = 1;
  server_->SetFault(qzserver::kRemarksPath, fault);
  const std::string typed = "Caf\xC3\xA9 & <b>bold</b>\nsecond line";
  page->AddRemark(Remark("", "u1", typed.c_str(), 0));
  ASSERT_EQ(AllTexts(copy), (std::vector<std::string>{typed + "@0"})) << "kept after the failed post";
  // One request means that the failed post was not repeated on its own.
  EXPECT_EQ(RemarkPosts(), 1);

  // What the check-in would send, read back as the server reads it.
  const PMString updated = remarks_->GetRemarksXML("L1");
  ASSERT_FALSE(updated.IsEmpty());
  CQZRemarkListTO list;
  // The remark comes from the page, where the failed post left it, so the text compared at the end
  // has been through storing, sending and reading back.
  list.AddRemarks(page->GetRemarks(kFalse)[0]);
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(utils_->SaveRemarks("L1", list))) << "the server takes it on the next try";
  const K2Vector<CQZRemarksTO> stored = utils_->GetRemarks("L1", PMString()).GetRemarks();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].GetRemarks().GetUTF8String(), typed) << "non-ASCII, \"&\", \"<\" and line breaks intact";
}

TEST_F(PageRemarksTest, AReadOnlyCopyKeepsARemarkTheServerDidNotTake) {
  const UIDRef copy = Open("Copy.indd", "L1", 1, true);
  auto page = Page(copy, 0);
  page->SetRemarks({Remark("K", "", "kept", 0)});
  server_->Stop();
  // Drops the calls made while the document was opened and filled, so that the count below belongs
  // to AddRemark alone.
  qztest::TestUI().calls.clear();
  page->AddRemark(Remark("", "u1", "lost connection", 0));
  EXPECT_EQ(AllTexts(copy), (std::vector<std::string>{"kept@0", "lost connection@0"}));
  const auto& calls = qztest::TestUI().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "NotifyRefreshRemarksPanel"), 1)
      << "the panel refreshes in every case";
}

}  // namespace

}  // namespace page_remarks_test
