// A page snapshot (the previews a layout's check-in sends) drawn as the
// layout view draws the page where the application shows pages: a frame
// shows its picture, not the grey of the simple drawing.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPMStream.h"
#include "IPageList.h"
#include "SnapshotUtils.h"
#include "TestSupport.h"
#include "URI.h"

namespace qt_snapshot_test {

class QtSnapshotTest : public ::testing::Test {
 protected:
  ScopedHostSession session_;
  qztest::TempDir dir_;
};

TEST_F(QtSnapshotTest, APageSnapshotShowsTheFramesPictureAsTheLayoutViewDrawsIt) {
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(QColor(220, 20, 20));
  const std::string picture = dir_.str() + "/red.png";
  ASSERT_TRUE(red.save(QString::fromStdString(picture), "PNG"));
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef doc = docs->NewDoc("Preview.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  ASSERT_NE(HostLayout::PlaceFile(page, PMRect(100, 100, 300, 300), URI::FromFile(IDFile(picture))), kInvalidUID);

  SnapshotUtils snapshot(page, 1.0, 1.0, 72.0, 72.0, 0, 0x200, kFalse, kFalse, kFalse, 0, 0, kFalse, kTrue);
  ASSERT_TRUE(snapshot.IsValid());
  ASSERT_EQ(snapshot.GetWidth(), 612);
  ASSERT_EQ(snapshot.GetHeight(), 792);
  const std::vector<unsigned char> pixels = snapshot.GetPixels();
  const auto at = [&](int x, int y) {
    const size_t i = (size_t(y) * 612 + size_t(x)) * 3;
    return QColor(pixels[i], pixels[i + 1], pixels[i + 2]);
  };
  EXPECT_GT(at(200, 200).red(), 180) << "the picture, not a grey fill";
  EXPECT_LT(at(200, 200).green(), 80);
  EXPECT_EQ(at(20, 20), QColor(255, 255, 255)) << "the page around it white";

  // The preview file a user opens is a JPEG showing the same.
  const std::string jpeg = dir_.str() + "/page1.jpg";
  {
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(jpeg)));
    ASSERT_TRUE(out);
    ASSERT_EQ(snapshot.ExportImageToJPEG(out.get()), kSuccess);
  }
  QImage read;
  ASSERT_TRUE(read.load(QString::fromStdString(jpeg), "JPEG"));
  EXPECT_GT(QColor(read.pixel(200, 200)).red(), 180);
  std::unique_ptr<FILE, int (*)(FILE*)> file(popen(("file -b '" + jpeg + "'").c_str(), "r"), pclose);
  char kind[128] = {};
  ASSERT_TRUE(file && fgets(kind, sizeof kind, file.get()));
  EXPECT_EQ(std::string(kind).rfind("JPEG image data", 0), 0u) << kind;
  docs->CloseDoc(doc);
}

}  // namespace qt_snapshot_test
