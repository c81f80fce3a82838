// A link is a Word document by its file's extension alone.
#include <gtest/gtest.h>

#include "QZWordFiles.h"

namespace {

// Runs sample paths through IsDocXFile and expects a match only for a final .docx, in any letter
// case. A folder named old.docx, a bare "docx" and an empty path do not match.
TEST(WordFilesTest, OnlyTheExtensionDocxMakesAWordDocument) {
  const struct {
    const char* path;
    bool word;
  } cases[] = {
      {"/jobs/Notes.docx", true},
      {"/jobs/NOTES.DocX", true},
      {"/jobs/Notes.ext", false},
      {"/jobs/story.ext.indd", false},
      {"/jobs/report.docx.bak", false},
      {"/jobs/old.docx/story.icml", false},
      {"/jobs/Notes.doc", false},
      {"/jobs/docx", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(QZWordFiles::IsDocXFile(c.path) != kFalse, c.word) << c.path;
}

}  // namespace
