// A plug-in's data on page items kept with the document: written with the
// item, read back when the document opens, and kept as it was when the
// plug-in is not loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IPMPersist.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace plug_in_data_file_test {

constexpr PMIID IID_INOTEDATA{0x7F0400};
constexpr ImplementationID kNoteDataImpl{0x7F0401};
constexpr const char* kOwner = "NoteDataPlugIn";

// What a plug-in keeps on a frame: a text and a flag.
class INoteData : public IPMUnknown {
 public:
  // Must stay equal to IID_INOTEDATA, the ID under which the boss table offers the implementation.
  enum { kDefaultIID = 0x7F0400 };
  // The two defaults are what a frame shows when its stored data cannot be read: "none shown".
  PMString text = "none";
  bool16 shown = kTrue;
};

class NoteData : public CPMUnknown<INoteData>, public IPMPersist {
 public:
  using CPMUnknown::CPMUnknown;
  // One routine serves both directions, so the order of the two transfers is the stored layout.
  // The text comes first, and the damaged-data test relies on its count opening the data.
  void ReadWrite(IPMStream* stream, ImplementationID impl) override {
    EXPECT_EQ(impl, kNoteDataImpl);
    StreamUtil::XferString(stream, text);
    StreamUtil::XferBool(stream, shown);
  }
};
CREATE_PMINTERFACE(NoteData, kNoteDataImpl)

void LoadPlugIn() {
  // The entry extends a boss the host already has, under an owner name of its own, so it can be
  // withdrawn without touching the host's entries.
  ComponentRegistry::RegisterBossTable(kOwner, {{kPageItemBoss, "kPageItemBoss", {{IID_INOTEDATA, kNoteDataImpl}}}});
}

class PlugInDataFileTest : public qztest::SessionTest {
 protected:
  void SetUp() override { LoadPlugIn(); }
  void TearDown() override { ComponentRegistry::UnregisterOwner(kOwner); }

  IDFile File(const std::string& name) const { return IDFile((documents_.path() / name).string()); }
  // A failed open is only recorded here, because a gtest ASSERT cannot be used in a function that
  // returns a value. Callers therefore test the database of the result before using it.
  UIDRef Open(const IDFile& file) {
    UIDRef doc;
    EXPECT_EQ(commands_->Open(&doc, file, K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                              IDocumentCommands::kDontLock, kTrue, 0),
              kSuccess);
    return doc;
  }
  static UID Frame(const UIDRef& doc, double left) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UID frame = db->NewUID(kPageItemBoss);
    InstantiateInterface<IPageItem>(UIDRef(db, frame))->SetPageUID(pages->GetNthPageUID(0));
    InstantiateInterface<IGeometry>(UIDRef(db, frame))->SetBounds(PMRect(left, 10, left + 50, 60));
    return frame;
  }
  // The cast holds because NoteData is what the table registers for this ID. The result is null
  // while the plug-in is unregistered.
  static InterfacePtr<INoteData> Note(const UIDRef& doc, UID frame) {
    return InterfacePtr<INoteData>(
        static_cast<INoteData*>(doc.GetDataBase()->Instantiate(frame, IID_INOTEDATA)));
  }
  // "<no data>" keeps a missing interface apart from one that is present with its defaults.
  static std::string Text(const UIDRef& doc, UID frame) {
    InterfacePtr<INoteData> note = Note(doc, frame);
    return note ? note->text.GetUTF8String() + (note->shown ? " shown" : " hidden") : "<no data>";
  }
  void SaveAs(const UIDRef& doc, const IDFile& file) { ASSERT_EQ(files_->SaveAs(doc, file, 0), kSuccess); }
  void Close(const UIDRef& doc) { files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 0); }

  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
};

TEST_F(PlugInDataFileTest, EachFramesDataReadsBackAsItWasSaved) {
  const UIDRef doc = commands_->New("Notes.indd");
  const UID a = Frame(doc, 10), b = Frame(doc, 100), c = Frame(doc, 200);
  Note(doc, a)->text = "/work/icons/checkoutme.png";
  // Accents, markup characters, quotes and a line break would all suffer if the text went into the
  // XML unescaped. The empty text on the third frame must not come back as the default "none".
  Note(doc, b)->text = "Ünïcödé & <xml> \"quoted\"\nsecond line";
  Note(doc, b)->shown = kFalse;
  Note(doc, c)->text = "";
  const IDFile file = File("Notes.indd");
  SaveAs(doc, file);
  Close(doc);
  // A zero exit status is needed, so the check also fails on a machine without xmllint.
  EXPECT_EQ(std::system(("xmllint --noout '" + file.GetPath() + "'").c_str()), 0) << "the file is well-formed XML";

  const UIDRef reopened = Open(file);
  ASSERT_TRUE(reopened.GetDataBase());
  EXPECT_EQ(Text(reopened, a), "/work/icons/checkoutme.png shown");
  EXPECT_EQ(Text(reopened, b), "Ünïcödé & <xml> \"quoted\"\nsecond line hidden");
  EXPECT_EQ(Text(reopened, c), " shown");
  Close(reopened);
}

TEST_F(PlugInDataFileTest, OpenedAndSavedWithoutThePlugInTheDataIsKeptForWhenItIsBack) {
  const UIDRef doc = commands_->New("Kept.indd");
  const UID frame = Frame(doc, 10);
  Note(doc, frame)->text = "kept";
  Note(doc, frame)->shown = kFalse;
  const IDFile file = File("Kept.indd");
  SaveAs(doc, file);
  Close(doc);

  ComponentRegistry::UnregisterOwner(kOwner);
  const UIDRef without = Open(file);
  ASSERT_TRUE(without.GetDataBase());
  EXPECT_EQ(Text(without, frame), "<no data>");
  // A second file is used so that what is read at the end can only come from the save made without
  // the plug-in.
  const IDFile again = File("Kept again.indd");
  SaveAs(without, again);
  Close(without);

  LoadPlugIn();
  const UIDRef back = Open(again);
  ASSERT_TRUE(back.GetDataBase());
  EXPECT_EQ(Text(back, frame), "kept hidden");
  Close(back);
}

TEST_F(PlugInDataFileTest, DataThatIsNotHexOrIsCutShortOpensNothingOrKeepsTheDefaults) {
  const UIDRef doc = commands_->New("Damaged.indd");
  const UID frame = Frame(doc, 10);
  Note(doc, frame)->text = "whole";
  const IDFile file = File("Damaged.indd");
  SaveAs(doc, file);
  Close(doc);
  const std::string saved = qztest::ReadFile(file.GetPath());
  const size_t at = saved.find("hex=\"");
  ASSERT_NE(at, std::string::npos);

  // Not hex: the file is no document.
  std::string damaged = saved;
  // The search string is five characters long, so at + 5 is the first hex digit, and two digits
  // are one byte.
  damaged.replace(at + 5, 2, "zz");
  qztest::WriteFile(file.GetPath(), damaged);
  UIDRef none;
  EXPECT_NE(commands_->Open(&none, file, K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                            IDocumentCommands::kDontLock, kTrue, 0),
            kSuccess);
  // A text count larger than the data: the data reads nothing, the
  // document opens.
  damaged = saved;
  // Starting again from the saved text drops the "zz" damage. Eight digits cover the first four
  // bytes, which read low byte first give a count of 2147483647.
  damaged.replace(at + 5, 8, "ffffff7f");
  qztest::WriteFile(file.GetPath(), damaged);
  const UIDRef opened = Open(file);
  ASSERT_TRUE(opened.GetDataBase());
  EXPECT_EQ(Text(opened, frame), "none shown");
  Close(opened);
}

}  // namespace plug_in_data_file_test
