// docs/ui.md shows every view the plug-ins declare as a picture in docs/ui/
// (written by scripts/screens). These checks keep the page current: a view a
// plug-in declares without its picture, or a picture the page names that is
// not there, fails the suite instead of waiting for a reader to notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HostWidgets.h"
#include "PlugInLoader.h"
#include "TestSupport.h"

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

}  // namespace screens_doc_test
