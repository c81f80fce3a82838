// docs/ui.md shows every view the plug-ins declare as a picture in docs/ui/
// (written by scripts/screens). These checks keep the page current: a view a
// plug-in declares without its picture, or a picture the page names that is
// not there, fails the suite instead of waiting for a reader to notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HostWidgets.h"
#include "PlugInLoader.h"
#include "TestSupport.h"
#include "zlib.h"

namespace screens_doc_test {

namespace fs = std::filesystem;

const fs::path kDocs = fs::path(QZ_DOCS_DIR);

// The pictures under docs/ui/, by file name.
std::set<std::string> Pictures() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kDocs / "ui"))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  return names;
}

// Every local image a Markdown page shows, as written ("ui/x.png").
std::vector<std::string> ImagesShown(const std::string& markdown) {
  std::vector<std::string> images;
  static const std::regex image(R"(!\[[^\]]*\]\(([^)\s]+)\))");
  for (std::sregex_iterator it(markdown.begin(), markdown.end(), image), end; it != end; ++it) {
    const std::string target = (*it)[1].str();
    if (target.find("://") == std::string::npos) images.push_back(target);
  }
  return images;
}

// scripts/screens names a view's pictures "<plug-in ID in hex>-<view ID>.png"
// and the scripted ones "<plug-in ID in hex>-<view ID>-<what>.png".
bool IsPictureOf(const std::string& file, const std::string& stem) {
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
  return file == stem + ".png" || file.rfind(stem + "-", 0) == 0;
}

std::string Stem(PluginID plugIn, int32 rsrcID) {
  char stem[64];
  std::snprintf(stem, sizeof stem, "%X-%d", static_cast<unsigned>(plugIn), static_cast<int>(rsrcID));
  return stem;
}

TEST(ScreensDoc, EveryViewThePlugInsDeclareHasAPictureThePageShows) {
  // The views as the host knows them: declared while the modules load.
  const auto loaded = PlugInLoader::LoadFolder(QZ_PLUGIN_DIR);
  ASSERT_FALSE(loaded.empty()) << "no plug-in module in " << QZ_PLUGIN_DIR;
  const auto views = HostWidgets::ListViewResources();
  ASSERT_FALSE(views.empty()) << "the plug-ins declared no view";

  const std::set<std::string> pictures = Pictures();
  std::set<std::string> shown;
  for (const std::string& image : ImagesShown(qztest::ReadFile(kDocs / "ui.md")))
    if (image.rfind("ui/", 0) == 0) shown.insert(image.substr(3));

  for (const auto& [plugIn, rsrcID] : views) {
    const std::string stem = Stem(plugIn, rsrcID);
    bool hasPicture = false;
    bool isShown = false;
    for (const std::string& file : pictures) hasPicture = hasPicture || IsPictureOf(file, stem);
    for (const std::string& file : shown) isShown = isShown || IsPictureOf(file, stem);
    EXPECT_TRUE(hasPicture) << "view " << rsrcID << " has no picture docs/ui/" << stem
                            << ".png: scripts/screens docs/ui " << rsrcID << " writes it";
    EXPECT_TRUE(isShown) << "docs/ui.md shows no picture of view " << rsrcID << " (ui/" << stem << ".png)";
  }
}

// Each page that shows pictures from docs/ui: its own folder, and the
// folder its image paths are written from.
struct PageCase {
  const char* page;  // relative to the source tree
  const char* base;  // what its image paths are relative to
};

TEST(ScreensDoc, EveryPictureAPageShowsIsThereAndIsAPng) {
  const fs::path source = kDocs.parent_path();
  const PageCase pages[] = {{"docs/ui.md", "docs"}, {"README.md", ""}};
  for (const PageCase& page : pages) {
    const std::vector<std::string> images = ImagesShown(qztest::ReadFile(source / page.page));
    EXPECT_FALSE(images.empty()) << page.page << " shows no picture";
    for (const std::string& image : images) {
      const fs::path file = source / page.base / image;
      ASSERT_TRUE(fs::is_regular_file(file)) << page.page << " shows " << image << ", which is not there";
      const std::string bytes = qztest::ReadFile(file);
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << image << " is not a PNG";
    }
  }
}

TEST(ScreensDoc, EveryPictureInTheFolderIsShownOnThePage) {
  // A picture nobody shows is one nobody keeps current.
  std::set<std::string> shown;
  for (const std::string& image : ImagesShown(qztest::ReadFile(kDocs / "ui.md"))) shown.insert(image);
  for (const std::string& file : Pictures())
    EXPECT_TRUE(shown.count("ui/" + file)) << "docs/ui/" << file << " is not shown in docs/ui.md";
}

// The pixels of a PNG as scripts/screens writes them (8 bits a sample, RGB
// or RGBA, not interlaced), decoded: the header, the inflated data and each
// row's filter undone. `error` says why a file could not be read.
struct Raster {
  uint32_t width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;  // rows top to bottom, `channels` bytes a pixel
  std::string error;
};

uint32_t BigEndian(const std::string& bytes, size_t at) {
  return (uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
         (uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) | static_cast<unsigned char>(bytes[at + 3]);
}

Raster DecodePng(const std::string& bytes) {
  Raster raster;
  if (bytes.size() < 8 || bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
    return raster.error = "no PNG signature", raster;
  std::string compressed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return raster.error = "a chunk runs past the end", raster;
    const std::string data = bytes.substr(at + 8, length);
    if (crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4) !=
        BigEndian(bytes, at + 8 + length))
      return raster.error = "chunk " + type + " is damaged", raster;
    if (type == "IHDR") {
      if (length != 13) return raster.error = "a short header", raster;
      raster.width = BigEndian(data, 0);
      raster.height = BigEndian(data, 4);
      const int depth = data[8], colour = data[9], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        return raster.error = "not 8-bit RGB or RGBA without interlace", raster;
      raster.channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      compressed += data;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (raster.channels == 0 || raster.width == 0 || raster.height == 0) return raster.error = "no header", raster;
  const size_t stride = size_t(raster.width) * raster.channels;
  std::vector<unsigned char> filtered((stride + 1) * raster.height);
  uLongf size = static_cast<uLongf>(filtered.size());
  if (uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      size != filtered.size())
    return raster.error = "the image data does not inflate to its size", raster;
  raster.pixels.assign(stride * raster.height, 0);
  const size_t bpp = raster.channels;
  for (size_t y = 0; y < raster.height; ++y) {
    const unsigned char filter = filtered[y * (stride + 1)];
    const unsigned char* in = &filtered[y * (stride + 1) + 1];
    unsigned char* row = &raster.pixels[y * stride];
    const unsigned char* up = y > 0 ? row - stride : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      const int a = x >= bpp ? row[x - bpp] : 0, b = up ? up[x] : 0, c = up && x >= bpp ? up[x - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
        default: return raster.error = "row " + std::to_string(y) + " has an unknown filter", raster;
      }
      row[x] = static_cast<unsigned char>(in[x] + predicted);
    }
  }
  return raster;
}

// Every picture of a view is a readable PNG that shows something: a picture
// that came out as one flat colour (a view drawn before its widgets were, an
// offscreen paint that failed) would pass for a picture everywhere else.
// Every picture in docs/ui is one scripts/screens still makes: a picture of
// a view the plug-ins declare (the view as it first shows, or a step of it
// a test pictures), or one of the pictures of no view that scripts/screens
// names (the application window, the host's menus). A view taken out of
// the plug-ins, or a step the script no longer takes, leaves a picture
// that would never be drawn again: it fails here, to be removed.
TEST(ScreensDoc, EveryPictureInTheFolderIsOneTheScriptStillMakes) {
  const auto loaded = PlugInLoader::LoadFolder(QZ_PLUGIN_DIR);
  ASSERT_FALSE(loaded.empty()) << "no plug-in module in " << QZ_PLUGIN_DIR;
  std::vector<std::string> stems;
  for (const auto& [plugIn, rsrcID] : HostWidgets::ListViewResources()) stems.push_back(Stem(plugIn, rsrcID));
  ASSERT_FALSE(stems.empty()) << "the plug-ins declared no view";
  const std::string script = qztest::ReadFile(kDocs.parent_path() / "scripts" / "screens");
  ASSERT_FALSE(script.empty());
  for (const std::string& file : Pictures()) {
    bool made = script.find(file) != std::string::npos;
    for (const std::string& stem : stems) made = made || IsPictureOf(file, stem);
    EXPECT_TRUE(made) << "docs/ui/" << file
                      << " is of no view the plug-ins declare and scripts/screens does not name it: "
                         "nothing draws it again";
  }
}

TEST(ScreensDoc, EveryPictureIsAReadablePngThatIsNotOneFlatColour) {
  for (const std::string& file : Pictures()) {
    SCOPED_TRACE(file);
    const Raster raster = DecodePng(qztest::ReadFile(kDocs / "ui" / file));
    ASSERT_EQ(raster.error, "");
    EXPECT_GE(raster.width, 16u);
    EXPECT_GE(raster.height, 16u);
    std::set<uint32_t> colours;
    for (size_t at = 0; at + 2 < raster.pixels.size() && colours.size() <= 2; at += raster.channels)
      colours.insert((uint32_t(raster.pixels[at]) << 16) | (uint32_t(raster.pixels[at + 1]) << 8) |
                     raster.pixels[at + 2]);
    EXPECT_GT(colours.size(), 2u) << "the picture is blank";
  }
}

}  // namespace screens_doc_test
