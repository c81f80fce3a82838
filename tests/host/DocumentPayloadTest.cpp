// Stories' texts kept in the payload section of a document file: read when
// first asked for, copied unchanged by a save (byte for byte, or the save
// fails and leaves the file it would have replaced), and files written with
// the texts inline (as earlier releases did) opening and saving as before.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

class DocumentPayloadTest : public qztest::SessionTest {
 protected:
  IDFile File(const std::string& name) const { return IDFile((documents_.path() / name).string()); }
  UIDRef Open(const IDFile& file) {
    UIDRef doc;
    EXPECT_EQ(commands_->Open(&doc, file, K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                              IDocumentCommands::kUseLockFile, kTrue, 0),
              kSuccess)
        << file.GetPath();
    return doc;
  }
  static std::string Text(const UIDRef& doc, UID story) {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(doc.GetDataBase(), story));
    return text ? text->GetText().GetUTF8String() : "<no story>";
  }
  static void SetText(const UIDRef& doc, UID story, const std::string& text) {
    InterfacePtr<IStoryText> story_text = InstantiateInterface<IStoryText>(UIDRef(doc.GetDataBase(), story));
    ASSERT_TRUE(story_text);
    story_text->SetText(PMString(text));
  }
  static std::string Label(const UIDRef& doc, const char* key) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    return label ? label->GetTag(key).GetUTF8String() : "<no labels>";
  }
  static void SetLabel(const UIDRef& doc, const char* key, const char* value) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    ASSERT_TRUE(label);
    label->SetTag(key, value);
  }

  // A layout whose stories hold the given texts, written as `layout` says.
  std::vector<UID> Make(const std::string& name, const std::vector<std::string>& texts,
                        HostDocumentFile::TextLayout layout) {
    const UIDRef doc = commands_->New(PMString(name));
    std::vector<UID> stories;
    for (const std::string& text : texts) {
      stories.push_back(doc.GetDataBase()->NewUID(kStoryBoss));
      SetText(doc, stories.back(), text);
    }
    SetLabel(doc, "com.corvash.quzara.jobid", "J-1");
    EXPECT_EQ(HostDocumentFile::Write(doc, File(name), HostDocumentFile::kCurrentFormat, layout), kSuccess);
    EXPECT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
    return stories;
  }

  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
};

const std::vector<std::string> kTexts = {
    std::string(100000, 'a') + "end",  // long: the payload's reason to be
    "",                                // empty
    "Héllo <world> & \"you\" ]]",      // markup characters and a near-terminator
    "bell\x07 and ]]> inside",         // neither XML nor the section can carry it: inline
    "second ]]> alone",                // the section cannot carry it: inline
    "plain",
};

TEST_F(DocumentPayloadTest, TextsRoundTripInBothLayoutsAndSavesKeepThem) {
  for (const auto layout : {HostDocumentFile::TextLayout::kPayloadSection, HostDocumentFile::TextLayout::kInline}) {
    const bool payload = layout == HostDocumentFile::TextLayout::kPayloadSection;
    SCOPED_TRACE(payload ? "payload section" : "inline texts");
    const std::string name = payload ? "Payload.indd" : "Inline.indd";
    const std::vector<UID> stories = Make(name, kTexts, layout);
    const std::string written = qztest::ReadFile(File(name).GetPath());
    EXPECT_EQ(written.find("<payloadend") != std::string::npos, payload);
    EXPECT_EQ(written.compare(0, 5, "<?xml"), 0) << "the file stays XML";

    UIDRef doc = Open(File(name));
    ASSERT_NE(doc, kInvalidUIDRef);
    EXPECT_FALSE(InstantiateInterface<IDocument>(doc)->IsConverted()) << "either layout is the current format";
    for (size_t i = 0; i < kTexts.size(); ++i) EXPECT_EQ(Text(doc, stories[i]), kTexts[i]) << i;
    EXPECT_FALSE(doc.GetDataBase()->IsModified()) << "reading the texts changes nothing";

    // A save over the file: changed and unchanged texts, labels, all back.
    SetText(doc, stories[5], "changed");
    SetLabel(doc, "k", "v");
    ASSERT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess);
    EXPECT_NE(qztest::ReadFile(File(name).GetPath()).find("<payloadend"), std::string::npos)
        << "the host saves with the payload section";
    // And a second save, after the first moved the texts into the new file.
    SetText(doc, stories[2], "changed again");
    ASSERT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess);
    ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);

    doc = Open(File(name));
    std::vector<std::string> expected = kTexts;
    expected[5] = "changed";
    expected[2] = "changed again";
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Text(doc, stories[i]), expected[i]) << i;
    EXPECT_EQ(Label(doc, "k"), "v");
    EXPECT_EQ(Label(doc, "com.corvash.quzara.jobid"), "J-1");
    ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  }
}

TEST_F(DocumentPayloadTest, TextsNotYetReadSurviveSaveAsAndTheOldFileGoing) {
  const std::vector<UID> stories = Make("A.indd", kTexts, HostDocumentFile::TextLayout::kPayloadSection);
  UIDRef doc = Open(File("A.indd"));
  SetLabel(doc, "k", "v");
  // Saved to another file without a text read, then the first file gone and
  // another in its place: the texts come from the document's own file.
  ASSERT_EQ(files_->SaveAs(doc, File("B.indd"), K2::kSuppressUI), kSuccess);
  fs::remove(File("A.indd").GetPath());
  qztest::WriteFile(File("A.indd").GetPath(), std::string(200000, 'x'));
  ASSERT_EQ(files_->SaveACopy(doc, File("C.indd"), K2::kSuppressUI), kSuccess);
  for (size_t i = 0; i < kTexts.size(); ++i) EXPECT_EQ(Text(doc, stories[i]), kTexts[i]) << i;
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  for (const char* name : {"B.indd", "C.indd"}) {
    doc = Open(File(name));
    for (size_t i = 0; i < kTexts.size(); ++i) EXPECT_EQ(Text(doc, stories[i]), kTexts[i]) << name << " " << i;
    ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  }
}

// Texts of letters and spaces the payload section carries, of the given
// lengths: megabytes cross the copy's chunks, odd lengths keep every text
// but the first at an offset no block boundary meets.
std::vector<std::string> LongTexts(const std::vector<size_t>& lengths) {
  std::minstd_rand random(20261216);
  std::vector<std::string> texts;
  for (size_t length : lengths) {
    std::string text(length, ' ');
    for (char& c : text) {
      const unsigned drawn = static_cast<unsigned>(random());
      c = drawn % 7 == 0 ? ' ' : static_cast<char>('a' + drawn / 7 % 26);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

// The bytes of the file's payload section.
std::string PayloadSection(const std::string& file) {
  const std::string open = "<payload><![CDATA[";
  const size_t start = file.find(open);
  const size_t end = file.rfind("]]></payload>");
  if (start == std::string::npos || end == std::string::npos || end < start + open.size()) return "<no section>";
  return file.substr(start + open.size(), end - start - open.size());
}

// A save with only its structure changed (a label, as the verification of
// an opened job sets) copies the unread texts from the document's own file:
// the new file's section holds the same bytes, and so do the texts read
// from it, after a second such save copied them from the first save's file.
TEST_F(DocumentPayloadTest, ASaveCopiesUnreadTextsByteForByte) {
  const std::vector<std::string> texts = LongTexts({(1u << 20) + 7, 1, (1u << 20) - 3, 65537, (1u << 20) + 4095});
  const std::vector<UID> stories = Make("Long.indd", texts, HostDocumentFile::TextLayout::kPayloadSection);
  const std::string path = File("Long.indd").GetPath();
  const std::string section = PayloadSection(qztest::ReadFile(path));
  ASSERT_EQ(section.size(), (3u << 20) + 7 + 1 - 3 + 65537 + 4095);

  UIDRef doc = Open(File("Long.indd"));
  for (const char* value : {"first", "a longer second value"}) {
    SetLabel(doc, "com.corvash.quzara.state", value);
    ASSERT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess) << value;
    const std::string saved = qztest::ReadFile(path);
    EXPECT_NE(saved.find(value), std::string::npos) << "the structure was written";
    EXPECT_TRUE(PayloadSection(saved) == section) << "the section after saving with " << value;
  }
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  doc = Open(File("Long.indd"));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(Text(doc, stories[i]) == texts[i]) << "text " << i;
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
}

// Lowers the largest file the process may write for the scope, as a disk
// that takes no more: a write past it fails (EFBIG) instead of the process
// being signalled.
class FileSizeLimitScope {
 public:
  explicit FileSizeLimitScope(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimitScope() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimitScope(const FileSizeLimitScope&) = delete;
  FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;
  bool Set() const { return set_; }

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
  bool set_ = false;
};

// A save whose copy of the unread texts cannot be whole fails, and the file
// it would have replaced keeps its bytes, with no temporary beside it: the
// document's own file ending before its texts do (cut short by another
// program while the document was open), and a disk that takes no more.
TEST_F(DocumentPayloadTest, ASaveThatCannotCopyTheTextsWholeLeavesTheOldFile) {
  const std::vector<std::string> texts = LongTexts({(1u << 20) + 3, 5, (1u << 20) + 1});
  struct Case {
    const char* name;
    bool cutShort;        // the document's file loses its end before the save
    rlim_t fileSizeLimit;  // 0: none
  };
  const Case cases[] = {
      {"the document's file ends early", true, 0},
      {"the disk takes no more", false, 512u << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qztest::TempDir dir;
    const fs::path source = dir / "Source.indd";
    const fs::path target = dir / "Target.indd";
    Make("Source.indd", texts, HostDocumentFile::TextLayout::kPayloadSection);
    fs::rename(File("Source.indd").GetPath(), source);
    qztest::WriteFile(target, "the target as it was");
    UIDRef doc = Open(IDFile(source.string()));
    ASSERT_NE(doc, kInvalidUIDRef);
    SetLabel(doc, "k", "v");
    const std::string written = qztest::ReadFile(source);
    if (c.cutShort) fs::resize_file(source, written.size() - 4096);
    const std::string before = qztest::ReadFile(source);
    {
      FileSizeLimitScope limit(c.fileSizeLimit ? c.fileSizeLimit : RLIM_INFINITY);
      ASSERT_TRUE(limit.Set());
      EXPECT_NE(files_->SaveACopy(doc, IDFile(target.string()), K2::kSuppressUI), kSuccess) << "to another file";
      EXPECT_NE(files_->Save(doc, K2::kSuppressUI), kSuccess) << "over its own file";
    }
    EXPECT_EQ(qztest::ReadFile(target), "the target as it was");
    EXPECT_TRUE(qztest::ReadFile(source) == before) << "the document's own file";
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_TRUE(entry.path() == source || entry.path() == target) << "left beside them: " << entry.path();
    EXPECT_TRUE(doc.GetDataBase()->IsModified()) << "nothing was saved";
    if (!c.cutShort) {
      // The texts still come from the file the failed saves left.
      ASSERT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess) << "with room again";
      EXPECT_TRUE(PayloadSection(qztest::ReadFile(source)) == PayloadSection(written));
    }
    ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  }
}

TEST_F(DocumentPayloadTest, APayloadSectionThatDoesNotAddUpOpensNothing) {
  Make("Good.indd", {"first text", "second text"}, HostDocumentFile::TextLayout::kPayloadSection);
  const std::string good = qztest::ReadFile(File("Good.indd").GetPath());
  const size_t tail = good.rfind("]]></payload>");
  ASSERT_NE(tail, std::string::npos);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"shortsection.indd", good.substr(0, tail - 3) + good.substr(tail)},  // the length claims more than is there
      {"longsection.indd", good.substr(0, tail) + "xyz" + good.substr(tail)},
      {"pasttheend.indd", replaced("length=\"11\"", "length=\"99\"")},
      {"badlength.indd", replaced("<payloadend length=\"0", "<payloadend length=\"x")},
      {"nosection.indd", replaced("<payload><![CDATA[", "<notpayload><![CDATA[")},
  };
  for (const auto& row : rows) {
    qztest::WriteFile(documents_.path() / row.name, row.bytes);
    UIDRef doc;
    EXPECT_EQ(commands_->Open(&doc, File(row.name), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                              IDocumentCommands::kUseLockFile, kTrue, 0),
              IDocumentCommands::kDocumentFormatError)
        << row.name;
    EXPECT_EQ(list_->GetDocCount(), 0) << row.name;
  }
  EXPECT_NE(Open(File("Good.indd")), kInvalidUIDRef);
}

}  // namespace
