// Stories' texts kept in the payload section of a document file: read when
// first asked for, copied unchanged by a save, and files written with the
// texts inline (as earlier releases did) opening and saving as before.
#include <gtest/gtest.h>

#include <filesystem>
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
