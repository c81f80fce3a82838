// Documents on disk: open, save, save-as, close and the file format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ErrorUtils.h"
#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ICommand.h"
#include "CmdUtils.h"
#include "IBoolData.h"
#include "IGeometry.h"
#include "IHostSettings.h"
#include "ISession.h"
#include "IUIDData.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Saves layouts into the documents_ folder through the document commands and the file handler,
// opens them again and compares what comes back. Most tests start from MakeSavedLayout, which
// builds, saves and closes a known layout and returns its file and UIDs; the UIDs stay usable
// because the file keeps them. Some tests edit the saved text by searching for exact attributes,
// so they depend on how the writer spells them. All three interfaces act on the same session, so a
// document left open counts in later checks of the list.
class DocumentFileTest : public qztest::SessionTest {
 protected:
  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();

  IDFile File(const std::string& name) const { return IDFile((documents_.path() / name).string()); }

  ErrorCode Open(const IDFile& file, UIDRef* doc, int32 flags = IDocumentCommands::kOpenDefault) {
    return commands_->Open(doc, file, K2::kSuppressUI, flags, IDocumentCommands::kUseLockFile, kTrue, 0);
  }

  // Returns a marker text when the object has no label interface, so a comparison fails with a
  // readable difference instead of a null dereference.
  static std::string Label(const UIDRef& ref, const char* key) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(ref);
    return label ? label->GetTag(key).GetUTF8String() : "<no labels>";
  }
  // ASSERT_TRUE returns only from this helper, which is why it must be void; the calling test
  // carries on with the failure recorded.
  static void SetLabel(const UIDRef& ref, const char* key, const char* value) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(ref);
    ASSERT_TRUE(label);
    label->SetTag(key, value);
  }

  // A saved layout of three pages (the second A4), a frame with a story on
  // page 2, a linked image frame on page 3, labels everywhere.
  struct Saved {
    // The UIDs are kept without a database because the one they were made in is closed before the
    // struct is returned. Tests pair them with the database of the reopened document.
    IDFile file;
    UID page2, page3, story, textFrame, imageFrame, storyLink, imageLink;
  };
  // Builds the layout in memory, saves it and closes it, so that a later Open has to read the
  // file. It uses EXPECT throughout because a fatal assertion cannot return from a function that
  // returns a value.
  Saved MakeSavedLayout(const std::string& name) {
    Saved s;
    s.file = File(name);
    const UIDRef doc = commands_->New("Untitled-1");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    // A new document already has a page at index 0, so these become the second and third. The
    // unreadable-file test searches the saved text for this width of 595.
    s.page2 = pages->InsertPage(1, 595.0, 842.0);
    s.page3 = pages->InsertPage(2, 612.0, 792.0);
    InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(doc);
    // The section starts at page index 2, so the third page is labelled B-1 while its absolute
    // number stays 3.
    sections->AddSection(2, "Back", "B-");

    s.story = db->NewUID(kStoryBoss);
    s.textFrame = db->NewUID(kPageItemBoss);
    InterfacePtr<IPageItem> text = InstantiateInterface<IPageItem>(UIDRef(db, s.textFrame));
    text->SetPageUID(s.page2);
    text->SetContentUID(s.story);
    text->SetLayerName("Text");
    // Quarters, halves and eighths are exact in binary, so the comparison after reopening fails
    // only if digits were lost on the way through text.
    InstantiateInterface<IGeometry>(UIDRef(db, s.textFrame))->SetBounds(PMRect(36.5, 72.25, 300.0, 400.125));
    s.imageFrame = db->NewUID(kPageItemBoss);
    InterfacePtr<IPageItem> image = InstantiateInterface<IPageItem>(UIDRef(db, s.imageFrame));
    image->SetPageUID(s.page3);
    image->SetFillGrey(40);
    InstantiateInterface<IGeometry>(UIDRef(db, s.imageFrame))->SetBounds(PMRect(0.0, 0.0, 100.0, 50.0));

    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    // The %20 must survive as part of the URI but be decoded in the path, which the reopening test
    // expects as "/nowhere/story 1.icml".
    s.storyLink = links->CreateLink(kPlacedStoryLinkBoss, URI("file:///nowhere/story%201.icml"), s.story);
    s.imageLink = links->CreateLink(kPlacedFileLinkBoss, URI("weblink://12345/photo.jpg"), s.imageFrame);
    InterfacePtr<IInCopyStoryList>(InstantiateInterface<IInCopyStoryList>(doc))->AddUID(s.story);

    SetLabel(doc, "com.corvash.quzara.jobid", "J-1");
    SetLabel(UIDRef(db, s.textFrame), "com.corvash.quzara.linktoid", "L,1:x");
    SetLabel(UIDRef(db, s.storyLink), "com.corvash.quzara.jobid", "J-7");
    SetLabel(UIDRef(db, s.imageLink), "com.corvash.quzara.ispromise", "true");
    // An XML parser turns a raw line feed in an attribute into a space, so this value survives
    // only if the writer encodes it.
    SetLabel(UIDRef(db, s.story), "note", "a\nb");
    // XML 1.0 forbids \x01 and \x07 even as character references, so they need an encoding of the
    // writer's own. In the literals a hex escape runs on while hex digits follow; the k and the
    // spaces end it here.
    SetLabel(UIDRef(db, s.imageFrame), "ctl\x01key", "bell\x07 tab\t cr\r");
    // Combines a forbidden control character, markup characters that need escaping, and a carriage
    // return, which XML parsers turn into a line feed when it is written raw.
    InterfacePtr<IStoryText>(InstantiateInterface<IStoryText>(UIDRef(db, s.story)))->SetText("Héllo\x1f <world>\r & \"you\"");

    EXPECT_EQ(files_->SaveAs(doc, s.file, K2::kSuppressUI), kSuccess);
    // Nothing is lost by closing without a save, as SaveAs has just written everything. The
    // document must be closed, or the next Open would return it instead of reading the file.
    EXPECT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
    return s;
  }
};

TEST_F(DocumentFileTest, ASavedLayoutReopensWithItsPagesObjectsLabelsAndLinks) {
  const Saved s = MakeSavedLayout("Cover.indd");
  ASSERT_EQ(list_->GetDocCount(), 0);
  // Needs xmllint on the command path. The single quotes keep a path with spaces in one argument,
  // and an exit status of 0 means the file parsed.
  EXPECT_EQ(std::system(("xmllint --noout '" + s.file.GetPath() + "'").c_str()), 0) << "the file is well-formed XML";

  UIDRef doc;
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  IDataBase* db = doc.GetDataBase();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(list_->GetFrontDoc(), doc);
  EXPECT_EQ(db->GetSysFile(), s.file);
  EXPECT_FALSE(db->IsModified()) << "a document just opened has no changes";
  EXPECT_EQ(InstantiateInterface<IDocument>(doc)->GetName().GetUTF8String(), "Cover.indd");

  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  ASSERT_EQ(pages->GetPageCount(), 3);
  EXPECT_EQ(pages->GetNthPageUID(1), s.page2) << "objects keep their UIDs";
  const struct {
    int32 index;
    double width, height;
    const char* label;
    const char* absolute;
  } pageRows[] = {{0, 612, 792, "1", "1"}, {1, 595, 842, "2", "2"}, {2, 612, 792, "B-1", "3"}};
  for (const auto& row : pageRows) {
    const UID page = pages->GetNthPageUID(row.index);
    const PMRect box = InstantiateInterface<IGeometry>(UIDRef(db, page))->GetStrokeBoundingBox();
    EXPECT_EQ(box, PMRect(0, 0, row.width, row.height)) << row.index;
    // The first two flags choose the numbering: kTrue, kFalse gives the label within the section,
    // and kFalse, kTrue in the next call gives the position in the whole document.
    EXPECT_EQ(pages->GetPageString(page, kTrue, kFalse, kFalse, kTrue).GetUTF8String(), row.label);
    EXPECT_EQ(pages->GetPageString(page, kFalse, kTrue, kFalse, kTrue).GetUTF8String(), row.absolute);
  }
  InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(doc);
  EXPECT_EQ(sections->GetSectionName(pages->GetSectionUID(s.page3)).GetUTF8String(), "Back");

  InterfacePtr<IPageItem> text = InstantiateInterface<IPageItem>(UIDRef(db, s.textFrame));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetPageUID(), s.page2);
  EXPECT_EQ(text->GetContentUID(), s.story);
  EXPECT_EQ(text->GetLayerName().GetUTF8String(), "Text");
  EXPECT_EQ(InstantiateInterface<IGeometry>(UIDRef(db, s.textFrame))->GetStrokeBoundingBox(),
            PMRect(36.5, 72.25, 300.0, 400.125));
  EXPECT_EQ(InstantiateInterface<IPageItem>(UIDRef(db, s.imageFrame))->GetFillGrey(), 40);
  EXPECT_EQ(InstantiateInterface<IStoryText>(UIDRef(db, s.story))->GetText().GetUTF8String(),
            "Héllo\x1f <world>\r & \"you\"")
      << "text XML cannot carry survives";
  EXPECT_EQ(Label(UIDRef(db, s.imageFrame), "ctl\x01key"), "bell\x07 tab\t cr\r");

  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  ASSERT_EQ(links->GetLinkCount(), 2);
  InterfacePtr<ILink> storyLink = InstantiateInterface<ILink>(UIDRef(db, s.storyLink));
  InterfacePtr<ILink> imageLink = InstantiateInterface<ILink>(UIDRef(db, s.imageLink));
  ASSERT_TRUE(storyLink && imageLink);
  EXPECT_EQ(db->GetClass(s.storyLink), kPlacedStoryLinkBoss);
  EXPECT_EQ(storyLink->GetObject(), s.story);
  EXPECT_EQ(storyLink->GetResourcePath().GetUTF8String(), "/nowhere/story 1.icml");
  // Neither this test nor MakeSavedLayout asks for the link's state to be checked, so kMissing was
  // determined while the link was created, saved or opened.
  EXPECT_EQ(storyLink->GetStoredState(), ILink::kMissing);
  EXPECT_EQ(imageLink->GetResourceURI().GetURI(), "weblink://12345/photo.jpg");
  EXPECT_EQ(imageLink->GetObject(), s.imageFrame);

  EXPECT_EQ(Label(doc, "com.corvash.quzara.jobid"), "J-1");
  EXPECT_EQ(Label(UIDRef(db, s.textFrame), "com.corvash.quzara.linktoid"), "L,1:x");
  EXPECT_EQ(Label(UIDRef(db, s.storyLink), "com.corvash.quzara.jobid"), "J-7");
  EXPECT_EQ(Label(UIDRef(db, s.imageLink), "com.corvash.quzara.ispromise"), "true");
  EXPECT_EQ(Label(UIDRef(db, s.story), "note"), "a\nb");

  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
  ASSERT_EQ(stories->GetUIDListLength(), 1);
  EXPECT_EQ(stories->GetNthUIDRef(0), UIDRef(db, s.story));

  // The image link is the last object MakeSavedLayout creates, so a UID counter that restarted
  // lower on opening could collide with a stored object.
  const UID fresh = db->NewUID(kPageItemBoss);
  EXPECT_GT(fresh.Get(), s.imageLink.Get()) << "a reopened document never hands out a UID again";
}

TEST_F(DocumentFileTest, UnreadableFilesOpenNothing) {
  const Saved s = MakeSavedLayout("Good.indd");
  const std::string good = qztest::ReadFile(s.file.GetPath());
  // Changes the first match only. A pattern that is not found is reported by name, since the row
  // would otherwise write the good file and fail without showing why.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // The rows built with replaced each spoil one thing in a valid file: the format number, a
  // number's syntax, a page element, the uniqueness of UIDs, a reference, a value's range or the
  // absence of a DTD. The binary row gives its length explicitly because its first byte is zero,
  // which would otherwise make it an empty string like the first row.
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty.indd", ""},
      {"truncated.indd", good.substr(0, good.size() / 2)},
      {"binary.indd", std::string("\x00\x01\xff\xfe garbage", 13)},
      {"otherroot.indd", "<?xml version=\"1.0\"?><story>text</story>"},
      {"future.indd", replaced("format=\"2\"", "format=\"9\"")},
      {"badnumber.indd", replaced("width=\"595\"", "width=\"5x95\"")},
      {"nopages.indd", replaced("<page ", "<notapage ")},
      {"dupuid.indd", replaced("uid=\"" + std::to_string(s.page3.Get()) + "\"",
                               "uid=\"" + std::to_string(s.page2.Get()) + "\"")},
      {"dangling.indd", replaced("page=\"" + std::to_string(s.page2.Get()) + "\"", "page=\"999\"")},
      {"badstate.indd", replaced("state=\"1\"", "state=\"42\"")},
      {"badflag.indd", replaced("workspaceflag=\"0\"", "workspaceflag=\"yes\"")},
      {"dtd.indd", replaced("<hostdocument", "<!DOCTYPE hostdocument [<!ENTITY a \"aaaa\">]><hostdocument")},
  };
  for (const auto& row : rows) {
    qztest::WriteFile(documents_.path() / row.name, row.bytes);
    // Starts as something other than kInvalidUIDRef, so the check below proves that a failed Open
    // resets the caller's reference.
    UIDRef doc = UIDRef(nullptr, UID(5));
    // Without this reset the error code left by the previous row would satisfy the check on the
    // global code.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Open(File(row.name), &doc), IDocumentCommands::kDocumentFormatError) << row.name;
    EXPECT_EQ(doc, kInvalidUIDRef) << row.name;
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), IDocumentCommands::kDocumentFormatError) << row.name;
    EXPECT_EQ(list_->GetDocCount(), 0) << row.name;
  }
  // Opening the unspoiled file shows that the rows failed because of their edits and not because
  // of the layout they share.
  UIDRef doc;
  EXPECT_EQ(Open(s.file, &doc), kSuccess) << "the good file still opens";
}

// A link stored as a reference without a scheme is read from the
// document's own folder, whatever folder the program runs in; addresses and
// absolute paths are what they say.
TEST_F(DocumentFileTest, LinksStoredRelativeToTheDocumentAreReadFromItsFolder) {
  const Saved s = MakeSavedLayout("Linked.indd");
  const std::string saved = qztest::ReadFile(s.file.GetPath());
  // Each row swaps this attribute for its own URI, so the text must match the writer's output
  // exactly. It is asserted once here because the replacement in the loop does not check its
  // search.
  const std::string stored = "uri=\"weblink://12345/photo.jpg\"";
  ASSERT_NE(saved.find(stored), std::string::npos);
  // A different folder from the one the layout was saved in, so a link resolved against the old
  // place would give a different address.
  const fs::path folder = documents_.path() / "layouts";
  fs::create_directories(folder);
  const std::string here = "file://" + folder.string();
  const std::string above = "file://" + documents_.path().string();
  // From layouts, "./art/../picture.png" shortens to layouts/picture.png and "../pics/x.png"
  // climbs to pics beside layouts, while %20 stays encoded. The targets are not created, so
  // reading a link does not depend on its file being there.
  const struct {
    const char* uri;
    std::string read;
  } rows[] = {
      {"picture.png", here + "/picture.png"},
      {"art/logo%20blue.png", here + "/art/logo%20blue.png"},
      {"./art/../picture.png", here + "/picture.png"},
      {"../pics/x.png", above + "/pics/x.png"},
      {"/elsewhere/x.png", "file:///elsewhere/x.png"},
      {"file:///elsewhere/y.png", "file:///elsewhere/y.png"},
      {"weblink://12345/photo.jpg", "weblink://12345/photo.jpg"},
  };
  for (const auto& row : rows) {
    std::string text = saved;
    text.replace(text.find(stored), stored.size(), std::string("uri=\"") + row.uri + "\"");
    qztest::WriteFile(folder / "Linked.indd", text);
    UIDRef doc;
    ASSERT_EQ(Open(IDFile((folder / "Linked.indd").string()), &doc), kSuccess) << row.uri;
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), s.imageLink));
    ASSERT_TRUE(link) << row.uri;
    EXPECT_EQ(link->GetResourceURI().GetURI(), row.read) << row.uri;
    // Every row writes the same path, and a file already open is not opened twice, so without this
    // close the next row would get this row's document back.
    EXPECT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  }
}

TEST_F(DocumentFileTest, WhatOpensAsADocument) {
  qztest::WriteFile(documents_.path() / "photo.jpg", "not a document");
  // A folder with a document's ending has to be reported as not found, not as a badly formatted
  // document.
  fs::create_directory(documents_.path() / "folder.indd");
  const Saved s = MakeSavedLayout("Layout.INDD");
  fs::copy_file(s.file.GetPath(), documents_.path() / "Template.indt");
  // The text is split over two Content elements, which must be joined in order with the leading
  // space kept: "Once upon" and " a time" become "Once upon a time".
  qztest::WriteFile(documents_.path() / "Story.icml",
                    "<?xml version=\"1.0\"?><Document><Story><Content>Once upon</Content><Content> a time"
                    "</Content></Story></Document>");
  qztest::WriteFile(documents_.path() / "Broken.icml", "<Document><Story>");
  // Entity b stands for six times a, and the body uses b twice, so ten letters would expand to
  // 120. The file is refused with the same error as malformed XML.
  qztest::WriteFile(documents_.path() / "Entities.icml",
                    "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><d>&b;&b;</d>");
  const struct {
    const char* name;
    ErrorCode result;
  } rows[] = {
      {"Layout.INDD", kSuccess},
      {"Template.indt", kSuccess},
      {"Story.icml", kSuccess},
      {"Broken.icml", IDocumentCommands::kDocumentFormatError},
      {"Entities.icml", IDocumentCommands::kDocumentFormatError},
      {"photo.jpg", IDocumentCommands::kNotADocumentError},
      {"missing.indd", IDocumentCommands::kFileNotFoundError},
      {"folder.indd", IDocumentCommands::kFileNotFoundError},
  };
  for (const auto& row : rows) {
    UIDRef doc;
    EXPECT_EQ(Open(File(row.name), &doc), row.result) << row.name;
    EXPECT_EQ(doc != kInvalidUIDRef, row.result == kSuccess) << row.name;
    // The kind is judged by the name alone: missing.indd and the folder count as document files
    // although neither opens, and the upper-case ending of Layout.INDD counts too.
    EXPECT_EQ(HostDocumentKinds::IsDocumentFile(File(row.name)), std::string(row.name) != "photo.jpg") << row.name;
  }
  // The three rows that succeed are left open, and the failed ones must add nothing to the list.
  EXPECT_EQ(list_->GetDocCount(), 3);

  const UIDRef story = list_->FindDoc(File("Story.icml"));
  ASSERT_NE(story, kInvalidUIDRef);
  EXPECT_TRUE(InstantiateInterface<IDocument>(story)->IsStoryDocument());
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(story);
  ASSERT_EQ(stories->GetUIDListLength(), 1) << "a story file holds its one story";
  EXPECT_EQ(InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0))->GetText().GetUTF8String(), "Once upon a time");

  UIDRef again;
  // The extra "/./" spells the same file differently, so an open document has to be found by the
  // file meant and not by comparing path strings.
  EXPECT_EQ(Open(IDFile(documents_.str() + "/./Layout.INDD"), &again), kSuccess);
  EXPECT_EQ(again, list_->FindDoc(File("Layout.INDD"))) << "an open file is not opened twice";
  EXPECT_EQ(list_->GetDocCount(), 3);
  EXPECT_EQ(list_->FindDoc(File("photo.jpg")), kInvalidUIDRef);
}

TEST_F(DocumentFileTest, SaveWritesChangesAndCloseKeepsOrDropsThem) {
  const Saved s = MakeSavedLayout("Work.indd");
  UIDRef doc;
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  EXPECT_FALSE(files_->CanSave(doc)) << "nothing to save";
  // A false CanSave does not mean that Save will fail: here it only says there is nothing to
  // write. For the converted document in the next test both refuse.
  EXPECT_EQ(files_->Save(doc, K2::kFullUI), kSuccess) << "saving an unchanged document is no error";

  SetLabel(doc, "k", "saved");
  EXPECT_TRUE(doc.GetDataBase()->IsModified()) << "a label change marks the document";
  EXPECT_TRUE(files_->CanSave(doc));
  ASSERT_EQ(files_->Save(doc, K2::kFullUI), kSuccess);
  EXPECT_FALSE(doc.GetDataBase()->IsModified());

  SetLabel(doc, "k", "discarded");
  // The second argument decides what happens to unsaved changes: kFalse drops them here, kTrue
  // further down saves them before closing.
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  EXPECT_EQ(Label(doc, "k"), "saved") << "closing without saving drops the change";

  // Index 99 lies far past the end of the three pages, yet the page is still added, as the count
  // of 4 after reopening shows.
  InterfacePtr<IPageList>(InstantiateInterface<IPageList>(doc))->InsertPage(99, 100, 100);
  ASSERT_EQ(files_->CloseDocument(doc, kTrue, K2::kSuppressUI, kFalse, 1), kSuccess);
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  EXPECT_EQ(InterfacePtr<IPageList>(InstantiateInterface<IPageList>(doc))->GetPageCount(), 4)
      << "closing with save keeps the change";

  // From here on doc refers to a document that is gone, and CanClose, Close and Save must each
  // turn it down.
  EXPECT_EQ(commands_->Close(doc, K2::kSuppressUI), kSuccess);
  EXPECT_FALSE(files_->CanClose(doc));
  EXPECT_EQ(files_->Close(doc, K2::kSuppressUI, kFalse, 1), kFailure) << "a closed document is no longer open";
  EXPECT_EQ(files_->Save(doc, K2::kSuppressUI), kFailure);
}

TEST_F(DocumentFileTest, DocumentsThatNeedASaveAsRefuseAPlainSave) {
  const Saved s = MakeSavedLayout("Current.indd");
  UIDRef doc;
  // A file of the older format is converted on opening.
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  // Written directly in the older format, because the file handler's own save-as produces the
  // current one.
  ASSERT_EQ(HostDocumentFile::Write(doc, File("Old.indd"), HostDocumentFile::kOlderFormat), kSuccess);
  ASSERT_EQ(files_->Close(doc, K2::kSuppressUI, kFalse, 1), kSuccess);

  UIDRef old;
  ASSERT_EQ(Open(File("Old.indd"), &old), kSuccess);
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(old);
  EXPECT_TRUE(document->IsConverted());
  EXPECT_EQ(Label(old, "com.corvash.quzara.jobid"), "J-1");
  SetLabel(old, "k", "v");
  // Taken before the refused saves, so that the later comparison shows they left the file's bytes
  // alone.
  const std::string before = qztest::ReadFile(File("Old.indd").GetPath());
  EXPECT_FALSE(files_->CanSave(old));
  EXPECT_EQ(files_->Save(old, K2::kSuppressUI), kFailure) << "a converted document is not saved over its old file";
  EXPECT_EQ(files_->CloseDocument(old, kTrue, K2::kSuppressUI, kFalse, 1), kFailure);
  EXPECT_EQ(list_->FindDoc(File("Old.indd")), old) << "a close whose save failed leaves the document open";
  EXPECT_EQ(qztest::ReadFile(File("Old.indd").GetPath()), before);

  // Naming the document's own path is accepted here although a plain Save to it was refused. Once
  // this has cleared the converted state, closing with a save succeeds as well.
  ASSERT_EQ(files_->SaveAs(old, File("Old.indd"), K2::kSuppressUI), kSuccess);
  EXPECT_FALSE(document->IsConverted()) << "a save-as writes the current format";
  EXPECT_FALSE(old.GetDataBase()->IsModified());
  ASSERT_EQ(files_->CloseDocument(old, kTrue, K2::kSuppressUI, kFalse, 1), kSuccess);
  ASSERT_EQ(Open(File("Old.indd"), &old), kSuccess);
  EXPECT_FALSE(InstantiateInterface<IDocument>(old)->IsConverted());
  EXPECT_EQ(Label(old, "k"), "v");
  ASSERT_EQ(files_->Close(old, K2::kSuppressUI, kFalse, 1), kSuccess);

  // A read-only opening (a read-only or previous-version copy) is no different.
  UIDRef copy;
  ASSERT_EQ(Open(s.file, &copy, IDocumentCommands::kOpenReadOnly), kSuccess);
  EXPECT_TRUE(copy.GetDataBase()->IsReadOnly());
  // A read-only document still accepts changes in memory; it is the Save to its own file that is
  // refused.
  SetLabel(copy, "k", "v");
  EXPECT_EQ(files_->Save(copy, K2::kSuppressUI), kFailure);
  // Unlike SaveAs, this neither moves the document to the new file nor clears its modified state,
  // so the label change still counts as unsaved.
  EXPECT_EQ(files_->SaveACopy(copy, File("Copy.indd"), K2::kSuppressUI), kSuccess);
  EXPECT_TRUE(copy.GetDataBase()->IsReadOnly()) << "a copy leaves the document as it was";
  EXPECT_EQ(copy.GetDataBase()->GetSysFile(), s.file);
  EXPECT_TRUE(copy.GetDataBase()->IsModified());

  // A save-as that cannot write leaves the document on its own file.
  EXPECT_EQ(files_->SaveAs(copy, File("no/such/folder/x.indd"), K2::kSuppressUI), kFailure);
  EXPECT_EQ(copy.GetDataBase()->GetSysFile(), s.file);
  // A failed save-as must not leave behind the parent folders it found missing.
  EXPECT_FALSE(fs::exists(documents_.path() / "no"));
}

TEST_F(DocumentFileTest, FailedWritesLeaveTheOldFileAndNoTemporaries) {
  const Saved s = MakeSavedLayout("Keep.indd");
  const std::string before = qztest::ReadFile(s.file.GetPath());
  UIDRef doc;
  ASSERT_EQ(Open(s.file, &doc), kSuccess);
  // A folder in the way of the rename: the write fails after the bytes went out.
  fs::create_directory(documents_.path() / "Blocked.indd");
  // A file inside keeps the folder from being empty, so neither a rename nor a plain remove can
  // clear it out of the way.
  qztest::WriteFile(documents_.path() / "Blocked.indd" / "inside", "x");
  EXPECT_EQ(files_->SaveAs(doc, File("Blocked.indd"), K2::kSuppressUI), kFailure);
  EXPECT_TRUE(fs::is_directory(documents_.path() / "Blocked.indd"));
  EXPECT_EQ(qztest::ReadFile(s.file.GetPath()), before);
  // Goes through the top level of the folder, where the target lies, for names carrying the mark
  // of a temporary file.
  for (const auto& entry : fs::directory_iterator(documents_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".qzsave"), std::string::npos) << entry.path();
}

TEST_F(DocumentFileTest, PagesAndSectionsKeepTheirRules) {
  const UIDRef doc = commands_->New("Pages");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  ASSERT_EQ(pages->GetPageCount(), 1) << "a new document has one page";
  const PMRect letter = InstantiateInterface<IGeometry>(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)))
                            ->GetStrokeBoundingBox();
  EXPECT_EQ(letter, PMRect(0, 0, 612, 792)) << "US Letter";
  // A width of zero is refused without adding a page, so the insertion after it makes two pages.
  // The last-page check below relies on that count.
  EXPECT_EQ(pages->InsertPage(1, 0.0, 100.0), kInvalidUID);
  const UID second = pages->InsertPage(-5, 200, 300);
  EXPECT_EQ(pages->GetNthPageUID(0), second) << "an index before the start inserts first";

  IDataBase* db = doc.GetDataBase();
  const UID frame = db->NewUID(kPageItemBoss);
  // The page UID is what ties the frame to the page; RemovePage has to find the frame through it.
  InterfacePtr<IPageItem>(InstantiateInterface<IPageItem>(UIDRef(db, frame)))->SetPageUID(second);
  EXPECT_EQ(pages->RemovePage(second), kSuccess);
  EXPECT_FALSE(db->IsValidUID(frame)) << "the frames on a removed page go with it";
  EXPECT_EQ(pages->RemovePage(pages->GetNthPageUID(0)), kFailure) << "the last page stays";
  // The UID of a removed page may still be asked about: the answers are -1 and an empty string.
  EXPECT_EQ(pages->GetPageIndex(second), -1);
  EXPECT_EQ(pages->GetPageString(second, kTrue, kTrue, kFalse, kFalse).GetUTF8String(), "");

  // A section can start after page 0 and before the page count. With one page that range is empty,
  // so both 0 and 1 are refused.
  InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(doc);
  EXPECT_EQ(sections->AddSection(0, "x", ""), kInvalidUID) << "the first section starts at page 0 already";
  EXPECT_EQ(sections->AddSection(1, "x", ""), kInvalidUID) << "no page 1 in a one-page document";
}

TEST_F(DocumentFileTest, TheWorkspacePreferenceIsSetByItsCommandAndSavedWithTheDocument) {
  const IDFile file = File("Flag.indd");
  const UIDRef doc = commands_->New("Flag");
  const UIDRef docWorkspace = InstantiateInterface<IDocument>(doc)->GetDocWorkSpace();
  ASSERT_NE(docWorkspace, kInvalidUIDRef);
  InterfacePtr<IWorkspace> session(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IWorkspaceBoolPref> sessionPref(session.get(), IID_IWORKSPACEBOOLPREF);
  ASSERT_TRUE(sessionPref);

  // Fills the command's value and target, then runs it. The return type is deduced, so both return
  // statements must have exactly the same type.
  auto setFlag = [](const UIDRef& workspace, bool16 value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkspaceBoolPrefCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<IBoolData>(cmd.get(), IID_IBOOLDATA)->Set(value);
    InterfacePtr<IUIDData>(cmd.get(), IID_IUIDDATA)->Set(workspace);
    return CmdUtils::ProcessCommand(cmd);
  };
  ASSERT_EQ(setFlag(docWorkspace, kTrue), kSuccess);
  EXPECT_TRUE(InstantiateInterface<IWorkspaceBoolPref>(docWorkspace)->Get());
  EXPECT_FALSE(sessionPref->Get()) << "each workspace has its own";
  // An invalid reference as the target means the session's workspace, whose flag was still false
  // in the check just before.
  ASSERT_EQ(setFlag(kInvalidUIDRef, kTrue), kSuccess);
  EXPECT_TRUE(sessionPref->Get());
  const UID frame = doc.GetDataBase()->NewUID(kPageItemBoss);
  EXPECT_EQ(setFlag(UIDRef(doc.GetDataBase(), frame), kTrue), kFailure) << "a frame is no workspace";

  ASSERT_EQ(files_->SaveAs(doc, file, K2::kSuppressUI), kSuccess);
  ASSERT_EQ(files_->Close(doc, K2::kSuppressUI, kFalse, 1), kSuccess);
  UIDRef reopened;
  ASSERT_EQ(Open(file, &reopened), kSuccess);
  // Asked of the reopened document itself, since docWorkspace refers to the database of the closed
  // one.
  EXPECT_TRUE(InstantiateInterface<IWorkspaceBoolPref>(reopened)->Get());

  InterfacePtr<IDisplaySetting> display(session.get(), IID_IDISPLAYSETTING);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->GetActiveDisplaySetID(), IDisplaySetting::kTypical);
  display->SetActiveDisplaySetID(IDisplaySetting::kHighQuality);
  // Compares with the bare number, which pins the value of kHighQuality as well as the setter.
  EXPECT_EQ(display->GetActiveDisplaySetID(), 2);
}

}  // namespace
