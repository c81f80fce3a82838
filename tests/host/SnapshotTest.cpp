// Page snapshots as JPEG files, checked with the JPEG tools a user has.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "SnapshotUtils.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Runs the command through the shell and gathers its standard output until end of file. The exit
// status is dropped, so a command that can't start or prints nothing yields an empty string, and
// callers must judge by content. Appending by byte count keeps zero bytes in binary output.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A decoded image: djpeg's binary PPM.
struct Decoded {
  int width = 0, height = 0;
  std::string rgb;
  // Reads only the first of the pixel's three bytes, which is enough for grey, where all three are
  // equal. At width 1224, pixel (360, 288) starts at byte (288 * 1224 + 360) * 3 = 1058616. There
  // is no bounds check, so x and y must lie inside a decoded image.
  int Grey(int x, int y) const { return static_cast<unsigned char>(rgb[(static_cast<size_t>(y) * width + x) * 3]); }
};
Decoded Decode(const fs::path& jpeg) {
  const std::string ppm = Capture("djpeg -pnm '" + jpeg.string() + "'");
  std::istringstream in(ppm);
  std::string magic;
  int maxval = 0;
  Decoded d;
  in >> magic >> d.width >> d.height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace with >>
  // here could swallow pixel bytes that have the same values.
  in.get();
  // Empty output from a failed djpeg ends here too, as a 0 by 0 image that fails the callers' size
  // checks. A maximum of 255 means one byte per sample, which Grey relies on.
  if (magic != "P6" || maxval != 255) return Decoded{};
  d.rgb = ppm.substr(static_cast<size_t>(in.tellg()));
  return d;
}

class SnapshotTest : public qztest::SessionTest {
 protected:
  // Page indexes count from 0. The two pages inserted here are 1 and 2, after the one the tests
  // expect New to have made.
  SnapshotTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Cover.indd");
    db_ = doc_.GetDataBase();
    pages_ = InstantiateInterface<IPageList>(doc_);
    pages_->InsertPage(1, 612, 792);
    pages_->InsertPage(2, 300, 200);
  }
  UIDRef Page(int32 n) const { return UIDRef(db_, pages_->GetNthPageUID(n)); }
  // Bounds are in points, as left, top, right, bottom; grey runs from 0 for black towards white at
  // 255.
  UID Frame(int32 page, const PMRect& bounds, int32 grey) {
    const UID frame = db_->NewUID(kPageItemBoss);
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db_, frame));
    item->SetPageUID(pages_->GetNthPageUID(page));
    item->SetFillGrey(grey);
    InstantiateInterface<IGeometry>(UIDRef(db_, frame))->SetBounds(bounds);
    return frame;
  }
  // Exported as the preview code does: scale 1, 144 dpi, progressive, maximum quality.
  ErrorCode Export(const UIDRef& page, const fs::path& file) {
    SnapshotUtils snapshot(page, 1.0, 1.0, 144.0, 144.0, 0.0, 0x200, kFalse, kFalse, kFalse, 3, 1.0, kTrue, kFalse);
    // The file stream is opened before anything checks the page, so a refused page must still
    // leave no file behind; NothingIsWrittenForWhatIsNoPage checks this.
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(IDFile(file.string()), 10));
    if (!stream) return kFailure;
    return snapshot.ExportImageToJPEG(stream, SnapshotUtils::kProgressive, SnapshotUtils::kMaximum);
  }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<IPageList> pages_;
};

TEST_F(SnapshotTest, PagesBecomeJPEGsOfTwicePointsThatShowTheirFrames) {
  Frame(0, PMRect(72, 72, 288, 216), 0);
  Frame(1, PMRect(306, 396, 540, 720), 200);
  // At 144 dpi a point is two pixels, so 612 by 792 points become 1224 by 1584 pixels.
  const struct {
    int32 page;
    const char* name;
    int width, height;
  } rows[] = {{0, "Cover_1.jpg", 1224, 1584}, {1, "Cover_2.jpg", 1224, 1584}, {2, "Cover_3.jpg", 600, 400}};
  for (const auto& row : rows) {
    const fs::path file = documents_.path() / row.name;
    ASSERT_EQ(Export(Page(row.page), file), kSuccess) << row.name;
    // The -b option leaves the path out of the output, so the searches below can't match text in
    // the file's name.
    const std::string kind = Capture("file -b '" + file.string() + "'");
    EXPECT_NE(kind.find("JPEG image data"), std::string::npos) << kind;
    EXPECT_NE(kind.find(std::to_string(row.width) + "x" + std::to_string(row.height)), std::string::npos) << kind;
    const Decoded image = Decode(file);
    EXPECT_EQ(image.width, row.width) << row.name;
    EXPECT_EQ(image.height, row.height) << row.name;
  }

  const Decoded first = Decode(documents_.path() / "Cover_1.jpg");
  const Decoded second = Decode(documents_.path() / "Cover_2.jpg");
  // Stops the test before the Grey calls on this image could index past its data.
  ASSERT_EQ(first.rgb.size(), 1224u * 1584u * 3u);
  EXPECT_NE(first.rgb, second.rgb) << "two pages with different frames give different images";
  // Points times two: the first page's frame covers (144,144)-(576,432) in pixels.
  EXPECT_LT(first.Grey(360, 288), 30) << "inside the black frame";
  EXPECT_GT(first.Grey(700, 1000), 225) << "the page around it is white";
  // The same pixel is black on the first page. Here it is point (180, 144), outside a frame that
  // starts at (306, 396).
  EXPECT_GT(second.Grey(360, 288), 225);
  // Pixel (850, 1100) is point (425, 550), inside the frame. The tolerance allows for JPEG loss.
  EXPECT_NEAR(second.Grey(850, 1100), 200, 25) << "the second page's frame in its grey";
}

TEST_F(SnapshotTest, NothingIsWrittenForWhatIsNoPage) {
  // A real object in the same database, so only its kind can make the snapshot invalid.
  const UID frame = Frame(0, PMRect(0, 0, 10, 10), 0);
  const struct {
    const char* what;
    UIDRef ref;
  } rows[] = {{"a frame", UIDRef(db_, frame)},
              {"no object", UIDRef(db_, UID(999))},
              {"no database", UIDRef(nullptr, pages_->GetNthPageUID(0))},
              {"the document", doc_}};
  for (const auto& row : rows) {
    SnapshotUtils snapshot(row.ref, 1.0, 1.0, 144.0, 144.0, 0.0, 0x200, kFalse, kFalse, kFalse, 3, 1.0, kTrue, kFalse);
    EXPECT_FALSE(snapshot.IsValid()) << row.what;
    // Every row uses the same file name, so a file left by one row would also fail the rows after
    // it.
    EXPECT_EQ(Export(row.ref, documents_.path() / "x.jpg"), kFailure) << row.what;
    EXPECT_FALSE(fs::exists(documents_.path() / "x.jpg")) << row.what << ": a failed export leaves no file";
  }
  // The page is valid here; the directory that doesn't exist is what makes the export fail.
  EXPECT_EQ(Export(Page(0), documents_.path() / "missing" / "x.jpg"), kFailure);

  // Built on a valid page, so the two failures below can come only from the stream argument.
  SnapshotUtils snapshot(Page(0), 1.0, 1.0, 144.0, 144.0, 0.0, 0x200, kFalse, kFalse, kFalse, 3, 1.0, kTrue, kFalse);
  const std::string bytes = "read only";
  InterfacePtr<IPMStream> readStream(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
  EXPECT_EQ(snapshot.ExportImageToJPEG(readStream), kFailure) << "a read stream takes no image";
  EXPECT_EQ(snapshot.ExportImageToJPEG(nullptr), kFailure);
}

TEST_F(SnapshotTest, AnExportReplacesAnOldFileWhole) {
  const fs::path file = documents_.path() / "Cover_1.jpg";
  // The old content isn't a JPEG, so the decoded width of 600 below can come only from the new
  // export.
  qztest::WriteFile(file, "an older preview");
  ASSERT_EQ(Export(Page(2), file), kSuccess);
  EXPECT_EQ(Decode(file).width, 600);
  // Looks for leftover files with .qzsave in their names beside the finished image; the iterator
  // doesn't enter subdirectories.
  for (const auto& entry : fs::directory_iterator(documents_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".qzsave"), std::string::npos) << entry.path();
}

}  // namespace
