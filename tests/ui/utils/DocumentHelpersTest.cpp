// The UI's document and page-item helpers on real host documents: images
// measured in a scratch document that never stays open, page items deleted,
// undo histories cleared, text typed only into a story of a job the user
// holds, and the names derived from files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "ICommandInterceptor.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZMNotificationIDs.h"
#include "QZUIUtils.h"
#include "SnapshotUtils.h"
#include "UITestSupport.h"
#include "URI.h"

namespace document_helpers_test {

using qztest::JobXml;

// Exercises the document helpers of QZUIUtils against documents made in the host for each test.
// Small functions build PNG and JPEG bytes in memory, and the fixture writes them to the session's
// documents folder for measuring. Results are checked from outside the helpers: through the
// document and page lists, the undo step counts, the story text and the entries the helpers write
// to the log. Document list and selection belong to the host, so the order in which documents are
// created and brought to the front matters.
uint32 Crc32(const unsigned char* bytes, size_t length) {
  // This is the CRC that PNG chunks carry: the register starts with its bits set and is inverted
  // at the end. Without either step a reader that checks the sum would reject the chunk.
  uint32 crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from 0 gives a mask of all ones when the bit is 1 and 0 when it is
    // not, so the polynomial is mixed in only when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first. A width of 300 is 0x12C and is written as 00
// 00 01 2C; the cast keeps the low eight bits of each shifted value.
void PutBE32(std::vector<unsigned char>& out, uint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, which is why
// both are joined in one buffer first. The type must have at least four characters, as exactly
// four are read. An empty chunk such as IEND takes 12 bytes: length, type and checksum.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutBE32(out, static_cast<uint32>(data.size()));
  std::vector<unsigned char> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBE32(out, Crc32(typed.data(), typed.size()));
}

// The signature and header of a PNG of that size (what a reader of its size
// looks at), closed by its end chunk.
std::vector<unsigned char> PNGHeader(uint32 width, uint32 height) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBE32(header, width);
  PutBE32(header, height);
  // Eight bits per sample and colour type 2 (RGB), then zeros for compression, filter and
  // interlace. With the two sizes this makes the 13 bytes an IHDR chunk must have. No pixel data
  // follows, so the file can be measured but not drawn.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IEND", {});
  return png;
}

std::vector<unsigned char> JPEG(int32 width, int32 height) {
  std::vector<unsigned char> jpeg;
  // The callback fills one row of three bytes per pixel, 36 bytes for a width of 12, with the same
  // grey. Unlike the PNG, this is a complete image.
  JPEGEncoder::EncodeRGBRows(width, height, 80, false,
                             [width](int32, unsigned char* row) { std::fill(row, row + 3 * width, 200); }, &jpeg);
  return jpeg;
}

class DocumentHelpersTest : public qzuitest::UISessionTest {
 protected:
  // The typing test ends with a story still selected, and the selection is the host's, not the
  // fixture's.
  void TearDown() override { HostSelection::DeselectAll(); }

  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const auto path = documents_ / name;
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before its path is returned. An empty vector leaves an empty file, which one of the
    // image cases needs.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }
  // The log's entries of the helpers, without time stamps.
  std::vector<std::string> Entries(const std::string& method) const {
    // Keeps the lines of one helper and cuts them after their first " : ", so that "QZUIUtils -
    // DeleteItems : Items length = 2" gives "Items length = 2". The order of the log is kept, so
    // back() is the latest entry.
    std::vector<std::string> found;
    for (const std::string& line : ModelLogLines())
      if (line.find("QZUIUtils - " + method + " : ") != std::string::npos)
        found.push_back(line.substr(line.find(" : ") + 3));
    return found;
  }
  static int32 OpenDocuments() { return QueryDocumentList()->GetDocCount(); }
};

TEST_F(DocumentHelpersTest, AnImageIsMeasuredInAScratchDocumentThatNeverStaysOpen) {
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    bool measured;
    uint32 width, height;
  } cases[] = {
      {"wide.png", PNGHeader(300, 20), true, 300, 20},
      {"tall.jpg", JPEG(12, 40), true, 12, 40},
      {"notes.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, false, 0, 0},
      {"empty.jpg", {}, false, 0, 0},
  };
  // The user works in the first of two layouts; measuring leaves it in front.
  const UIDRef working = QueryDocumentList()->NewDoc("Working.indd");
  QueryDocumentList()->NewDoc("Other.indd");
  QueryDocumentList()->SetFrontDoc(working);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    // Starting from 7 shows that a failed measurement sets both values to 0 instead of leaving
    // them alone.
    uint32 width = 7, height = 7;
    EXPECT_EQ(bool(QZUIUtils::GetImageWidthAndHeight(IDFile(path), width, height)), c.measured);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Two documents were opened above, so a count of 3 would mean that the scratch document was
    // left behind.
    EXPECT_EQ(OpenDocuments(), 2) << "the scratch document is closed";
    EXPECT_EQ(QueryDocumentList()->GetFrontDoc(), working) << "the user's document is in front again";
    const auto logged = Entries("GetImageWidthAndHeight");
    // Entries of earlier cases may still be in the log, so just the last two are compared: width,
    // then height, also when nothing could be measured. With fewer than two entries the unsigned
    // subtraction below would wrap around.
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[logged.size() - 2], "nImWidth = " + std::to_string(c.width));
    EXPECT_EQ(logged.back(), "nImHeight = " + std::to_string(c.height));
  }
  uint32 width = 7, height = 7;
  EXPECT_FALSE(QZUIUtils::GetImageWidthAndHeight(IDFile(documents_.str() + "/missing.png"), width, height));
  EXPECT_EQ(width + height, 0u);
  EXPECT_EQ(OpenDocuments(), 2);
}

TEST_F(DocumentHelpersTest, TheScratchDocumentHasTwoLetterPagesAndItsSecondIsTheFirstPage) {
  const UIDRef doc = QZUIUtils::CreateDocument(0);
  ASSERT_TRUE(doc.GetDataBase());
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  ASSERT_EQ(pages->GetPageCount(), 2);
  // The helper's first page is the one at index 1, the second in the document's own count from 0.
  EXPECT_EQ(QZUIUtils::GetFirstPage(doc).GetUID(), pages->GetNthPageUID(1));
  // A reference without a database is how these helpers report that they found nothing, so the
  // checks look at GetDataBase() and not at the UID.
  EXPECT_TRUE(QZUIUtils::GetDefaultSpreadLayerRef(doc, 0).GetDataBase());
  EXPECT_FALSE(QZUIUtils::GetDefaultSpreadLayerRef(doc, 1).GetDataBase()) << "one spread only";
  EXPECT_FALSE(QZUIUtils::GetFirstPage(UIDRef()).GetDataBase());
  EXPECT_EQ(Entries("CreateDocument").back(), "Document created successfully");
}

TEST_F(DocumentHelpersTest, PageItemsAreDeletedOneByOneAndAnEmptyListOnlyLogs) {
  const UIDRef doc = QueryDocumentList()->NewDoc("Items.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  const UID a = HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10));
  const UID b = HostLayout::CreateFrame(page, PMRect(20, 20, 30, 30));
  const UID kept = HostLayout::CreateFrame(page, PMRect(40, 40, 50, 50));

  // The list names a database but holds no items. The call must still write its entry and leave
  // the three frames in place.
  QZUIUtils::DeleteItems(UIDList(doc.GetDataBase()));
  EXPECT_EQ(Entries("DeleteItems").back(), "Items length = 0");
  EXPECT_EQ(HostLayout::GetFramesOnPage(page).Length(), 3);

  UIDList both(doc.GetDataBase());
  both.Append(a);
  both.Append(b);
  QZUIUtils::DeleteItems(both);
  EXPECT_EQ(Entries("DeleteItems").back(), "Items length = 2");
  EXPECT_FALSE(doc.GetDataBase()->IsValidUID(a));
  EXPECT_FALSE(doc.GetDataBase()->IsValidUID(b));
  // The third frame was not in the list; its UID staying valid shows that the deletion kept to the
  // listed items.
  EXPECT_TRUE(doc.GetDataBase()->IsValidUID(kept));
}

TEST_F(DocumentHelpersTest, UndoHistoriesAreClearedForTheFrontOneOrEachListedDocument) {
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  ASSERT_TRUE(processor);
  // Setting a script label is a change that can be undone, so each document made here starts with
  // a step to clear.
  auto changed = [](const char* name) {
    const UIDRef doc = QueryDocumentList()->NewDoc(name);
    InstantiateInterface<IScriptLabel>(doc)->SetTag(PMString("k"), PMString("v"));
    return doc;
  };
  const UIDRef back = changed("Back.indd");
  const UIDRef middle = changed("Middle.indd");
  const UIDRef front = changed("Front.indd");
  ASSERT_GT(processor->CountUndoSteps(back.GetDataBase()), 0);

  QZUIUtils::ClearUndoStack(UIDRef());  // only logs
  // Without an argument the front document is meant, here the one created last. The middle one
  // must keep its steps.
  QZUIUtils::ClearUndoStack();
  EXPECT_EQ(processor->CountUndoSteps(front.GetDataBase()), 0);
  EXPECT_GT(processor->CountUndoSteps(middle.GetDataBase()), 0);

  // A UIDList belongs to one database, so the document is listed by its own UID within its own
  // database.
  UIDList docs(back.GetDataBase());
  docs.Append(back.GetUID());
  QZUIUtils::ClearUndoStack(docs);
  EXPECT_EQ(processor->CountUndoSteps(back.GetDataBase()), 0);
  EXPECT_GT(processor->CountUndoSteps(middle.GetDataBase()), 0) << "not listed";

  InstantiateInterface<IScriptLabel>(back)->SetTag(PMString("k"), PMString("w"));
  EXPECT_EQ(processor->CountUndoSteps(back.GetDataBase()), 1) << "what follows the clearing can be undone";
}

TEST_F(DocumentHelpersTest, FileNamesAreRecognisedAndDerivedExactly) {
  const struct {
    const char* path;
    bool inDesign;
    const char* smallPreview;
  } cases[] = {
      {"/work/p1.jpg", false, "/work/p1_smallPreview.jpg"},
      {"/work/Cover.indd", true, "/work/Cover_smallPreview.indd"},
      {"/work/COVER.INDD", false, "/work/COVER_smallPreview.INDD"},
      {"/work/story.icml", false, "/work/story_smallPreview.icml"},
      {"/work/preview", false, "/work/preview_smallPreview."},
  };
  // The extension is compared with its case: COVER.INDD is not taken for a layout, yet it still
  // gets a preview name. The suffix goes before the dot, and a name without an extension ends in a
  // bare dot.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(bool(QZUIUtils::IsInDesignFile(IDFile(std::string(c.path)))), c.inDesign);
    EXPECT_EQ(QZUIUtils::GetSmallPreviewFile(IDFile(std::string(c.path))).GetPath(), c.smallPreview);
  }
  EXPECT_TRUE(QZUIUtils::GetSmallPreviewFile(IDFile(documents_.str())).IsEmpty()) << "a folder";
}

TEST_F(DocumentHelpersTest, OpenDocumentsAreRedrawnAndPanelsAskedToSaveTheirEdits) {
  const UIDRef one = QueryDocumentList()->NewDoc("One.indd");
  const UIDRef two = QueryDocumentList()->NewDoc("Two.indd");
  // Opening the documents may already have caused redraws, so the counts are taken first and the
  // test looks for exactly one more on each.
  const int32 before[] = {HostLayoutView::CountInvalidations(one), HostLayoutView::CountInvalidations(two)};
  QZUIUtils::InvalidateOpenDocs();
  EXPECT_EQ(HostLayoutView::CountInvalidations(one), before[0] + 1);
  EXPECT_EQ(HostLayoutView::CountInvalidations(two), before[1] + 1);

  struct Heard : CObserver {
    int saves = 0;
    // A message counts only if it has the save protocol and carries no data, so the text given to
    // SaveJob must not travel with it.
    void Update(ClassID, ISubject*, PMIID protocol, void* data) override { saves += protocol == kQZMSaveJobEditMsg && !data; }
  } heard;
  InterfacePtr<ISubject> subject = QueryWorkspaceData<ISubject>(IID_ISUBJECT);
  ASSERT_TRUE(subject);
  subject->AttachObserver(&heard, kQZMSaveJobEditMsg);
  QZUIUtils::SaveJob("ignored");
  // The observer lives on the stack and must be detached before it goes out of scope, or the
  // workspace's subject would keep a pointer to a dead object.
  subject->DetachObserver(&heard, kQZMSaveJobEditMsg);
  EXPECT_EQ(heard.saves, 1);
  EXPECT_EQ(QZUIUtils::GetDialogJobModel(), nullptr) << "no job dialog is open";
}

// User U-1 holds MINE; THEIRS is another user's. Text goes only into a
// story placed from a job the user holds.
TEST_F(DocumentHelpersTest, TextIsTypedOnlyIntoAStoryOfAJobTheUserHolds) {
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  prefs->SetUsername("me");
  // The session info supplies the user ID U-1, the same ID that the job MINE names as its holder
  // below.
  prefs->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
      "<tenantID>7</tenantID><userName>me</userName><userID>U-1</userID></SessionInfoTO></resultList>"
      "</ServerResponse>");
  InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  model->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                         JobXml("MINE", "U-1", "OPEN", "mine.icml") + JobXml("THEIRS", "U-2", "OPEN", "theirs.icml") +
                         "</resultList></ServerResponse>"));

  const UIDRef doc = QueryDocumentList()->NewDoc("Typing.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  auto story = [&](const char* jobID) {
    UID link = kInvalidUID;
    // The job ID is tagged on the placed story's link, not on the story itself, so the link's UID
    // is fetched through the last argument. An empty ID sets no tag and leaves the story
    // unmanaged.
    const UIDRef placed(doc.GetDataBase(), HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString("Text"),
                                                                  URI("file:///tmp/s.icml"), nullptr, &link));
    if (*jobID)
      InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))
          ->SetTag(PMString(QZLabelKeys::kJobID), PMString(jobID));
    return placed;
  };
  const struct {
    const char* name;
    const char* jobID;  // "" an unmanaged story
    bool canInsert;
  } cases[] = {
      {"unmanaged story", "", false},
      {"another user's job", "THEIRS", false},
      {"the user's own job", "MINE", true},
  };
  HostSelection::DeselectAll();
  EXPECT_FALSE(QZUIUtils::CanInsertText()) << "no text selection";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef placed = story(c.jobID);
    // The range starts and ends at 4, which is an insertion point behind the four letters of
    // "Text" and not a selected stretch.
    HostSelection::SelectText(placed, RangeData(4, 4));
    EXPECT_EQ(bool(QZUIUtils::CanInsertText()), c.canInsert);
    QZUIUtils::InsertTextAtCursorPosition(PMString("!"));
    EXPECT_EQ(InstantiateInterface<IStoryText>(placed)->GetText().GetUTF8String(), "Text!");
  }
}

}  // namespace document_helpers_test
