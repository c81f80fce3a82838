// What the host tells of a placed image (its size in pixels, read from the
// file its link names now) and the undo stack the command processor keeps
// for each open document.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HostLayout.h"
#include "ICommandInterceptor.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IImageAttributes.h"
#include "ILink.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "SnapshotUtils.h"
#include "TestSupport.h"
#include "URI.h"

namespace image_and_undo_test {

// Builds small image files in memory and drives a live session to check two things the host
// reports. For images, one frame's link is pointed at one file after another, and the size must
// follow the link, or stay unwritten when no image can be read. For undo, the command processor's
// step count is compared with the database's own count before and after clearing, and again for
// documents opened after another was closed. The PNG helpers feed the first test only; both tests
// run on the session fixture.
uint32 Crc32(const unsigned char* bytes, size_t length) {
  uint32 crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // The term 0u - (crc & 1u) is all ones when the low bit is set and zero when it is not, so the
    // polynomial is mixed in without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBE32(std::vector<unsigned char>& out, uint32 value) {
  // The highest byte goes first, as PNG wants: 640 is 0x280 and goes out as 00 00 02 80.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG's signature and header chunk for that size, then its end chunk.
std::vector<unsigned char> PNGHeader(uint32 width, uint32 height) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&png](const char* type, const std::vector<unsigned char>& data) {
    // The length counts the data alone, while the checksum below covers the type and the data,
    // which is why the two are joined in typed first.
    PutBE32(png, static_cast<uint32>(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBE32(png, Crc32(typed.data(), typed.size()));
  };
  std::vector<unsigned char> header;
  PutBE32(header, width);
  PutBE32(header, height);
  // These five single bytes follow the two four-byte sizes and bring the data to the 13 bytes PNG
  // fixes for this chunk.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IEND", {});
  return png;
}

class ImageAndUndoTest : public qztest::SessionTest {
 protected:
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const auto path = documents_ / name;
    // Binary mode keeps the line-end bytes of the PNG signature from being translated. The stream
    // is a temporary, so the file is written out and closed before the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }
  static InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  }
};

TEST_F(ImageAndUndoTest, AFramesImageSizeIsReadFromTheFileItsLinkNamesNow) {
  std::vector<unsigned char> jpeg;
  // A row of 5 pixels at 3 bytes each is 15 bytes, all set to 9, so the picture is 5 wide and 9
  // high.
  ASSERT_TRUE(JPEGEncoder::EncodeRGBRows(5, 9, 80, false, [](int32, unsigned char* row) { std::fill(row, row + 15, 9); },
                                         &jpeg));
  const std::string png = Write("wide.png", PNGHeader(640, 16));
  const std::string jpg = Write("tall.jpg", jpeg);
  const std::string text = Write("notes.png", {'n', 'o', 't', 'e', 's'});

  const UIDRef doc = QueryDocumentList()->NewDoc("Images.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  UID link = kInvalidUID;
  const UIDRef frame(doc.GetDataBase(), HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), URI::FromFile(IDFile(png)), &link));
  const UIDRef empty(doc.GetDataBase(), HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10)));
  // Queried once and held through all the relinks below, so a size remembered from the first file
  // would show up as a wrong answer.
  InterfacePtr<IImageAttributes> image = InstantiateInterface<IImageAttributes>(frame);
  ASSERT_TRUE(image);

  const struct {
    const char* name;
    std::string file;
    bool read;
    uint32 width, height;
  } cases[] = {
      {"a PNG", png, true, 640, 16},
      {"relinked to a JPEG", jpg, true, 5, 9},
      {"relinked to no image", text, false, 7, 7},
      {"relinked to a missing file", documents_.str() + "/gone.png", false, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one link and run in order: the text file comes right after the JPEG, so a
    // stale 5 by 9 would be noticed.
    InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), link))->SetResourceURI(URI::FromFile(IDFile(c.file)));
    // 7 is the size of no case's image, so finding it afterwards shows that a failed read left the
    // caller's variable alone.
    uint32 width = 7, height = 7;
    EXPECT_EQ(bool(image->GetTag(IImageAttributes::kPMTagImageWidth, &width)), c.read);
    EXPECT_EQ(bool(image->GetTag(IImageAttributes::kPMTagImageHeight, &height)), c.read);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  uint32 value = 7;
  EXPECT_FALSE(image->GetTag(102, &value)) << "no such tag";
  EXPECT_FALSE(InstantiateInterface<IImageAttributes>(empty)->GetTag(IImageAttributes::kPMTagImageWidth, &value));
  EXPECT_EQ(value, 7u);
}

TEST_F(ImageAndUndoTest, EachDocumentsUndoStackCountsItsStepsSinceItWasLastCleared) {
  InterfacePtr<ICommandProcessor> processor = Processor();
  ASSERT_TRUE(processor);
  auto change = [](const UIDRef& doc, const char* value) {
    InstantiateInterface<IScriptLabel>(doc)->SetTag(PMString("k"), PMString(value));
  };
  UIDRef first = QueryDocumentList()->NewDoc("First.indd");
  change(first, "1");
  change(first, "2");
  // Compared with the database's count and not with 2, since making the document may add steps of
  // its own.
  EXPECT_EQ(processor->CountUndoSteps(first.GetDataBase()), first.GetDataBase()->GetChangeSteps());
  processor->ClearUndoStack(first.GetDataBase());
  EXPECT_EQ(processor->CountUndoSteps(first.GetDataBase()), 0);
  change(first, "3");
  EXPECT_EQ(processor->CountUndoSteps(first.GetDataBase()), 1);

  // A document opened after another closed may take its place in memory: it
  // starts with its own steps, never the one before's clearing.
  QueryDocumentList()->CloseDoc(first);
  // Several rounds give the allocator more chances to reuse the address of a closed document.
  for (int i = 0; i < 4; ++i) {
    const UIDRef next = QueryDocumentList()->NewDoc("Next.indd");
    change(next, "a");
    EXPECT_EQ(processor->CountUndoSteps(next.GetDataBase()), next.GetDataBase()->GetChangeSteps());
    // Without this, the equality above would also hold if both counts were zero.
    EXPECT_GT(processor->CountUndoSteps(next.GetDataBase()), 0);
    QueryDocumentList()->CloseDoc(next);
  }
  EXPECT_EQ(processor->CountUndoSteps(nullptr), 0);
  processor->ClearUndoStack(nullptr);  // nothing to clear
}

}  // namespace image_and_undo_test
