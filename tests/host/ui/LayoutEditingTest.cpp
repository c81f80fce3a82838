// A person edits a layout with the host's own tools, through the scripted
// user: Layout > Add Page adds a page after the last, of its size; with the
// Type Tool a click in a text frame and typed keys add to its story,
// Backspace and Delete take from it, and a click in an empty frame makes it
// a text frame to type into. File > Save
// writes all of it, as the file read back shows. Headless the keys go to the
// host's typing; under Qt they are key events on the layout's view.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "HostSession.h"
#include "HostShell.h"
#include "HostTools.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_editing_test {

// One page of 500 x 700 points: a text frame (UID 5) showing a story
// (UID 4), and an empty frame (UID 6).
constexpr const char* kLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"letter.indd\" nextuid=\"7\" workspaceflag=\"0\">\n"
    " <labels/>\n"
    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
    " <pages><page uid=\"3\" width=\"500\" height=\"700\"/></pages>\n"
    " <stories>\n"
    "  <story uid=\"4\" edited=\"0\" checkedout=\"0\"><text>Dear</text><labels/></story>\n"
    " </stories>\n"
    " <items>\n"
    "  <item uid=\"5\" page=\"3\" layer=\"Layer 1\" left=\"50\" top=\"50\" right=\"450\" bottom=\"150\" content=\"4\" "
    "grey=\"235\"><labels/></item>\n"
    "  <item uid=\"6\" page=\"3\" layer=\"Layer 1\" left=\"50\" top=\"300\" right=\"450\" bottom=\"400\" content=\"0\" "
    "grey=\"200\"><labels/></item>\n"
    " </items>\n"
    " <links/>\n"
    " <storylist/>\n"
    "</hostdocument>\n";

class LayoutEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostUIUser::Reset();
    HostShell::InstallFileMenu();
    path_ = dir_.str() + "/letter.indd";
    std::ofstream(path_) << kLayout;
  }
  void TearDown() override { HostUIUser::Reset(); }

  UIDRef Open() {
    HostShell::QueueChosenFile(path_);
    if (!HostUIUser::ChooseMenuItem(PMString("Main:File:Open..."))) return kInvalidUIDRef;
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    return docs->GetDocCount() > 0 ? docs->GetFrontDoc() : kInvalidUIDRef;
  }
  static std::string StoryOf(const UIDRef& frame) {
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
    if (!item || item->GetContentUID() == kInvalidUID) return "<no story>";
    InterfacePtr<IStoryText> text =
        InstantiateInterface<IStoryText>(UIDRef(frame.GetDataBase(), item->GetContentUID()));
    return text ? text->GetText().GetUTF8String() : "<no story>";
  }
  static int32 Pages(const UIDRef& doc) {
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    return pages ? pages->GetPageCount() : -1;
  }

  ScopedHostSession session_;
  qztest::TempDir dir_;
  std::string path_;
};

TEST_F(LayoutEditingTest, APageAddedAndTextTypedAndDeletedAreSavedWithTheLayout) {
  EXPECT_FALSE(HostUIUser::ChooseMenuItem(PMString("Main:Layout:Add Page"))) << "no layout to add a page to";
  const UIDRef doc = Open();
  ASSERT_TRUE(doc.GetDataBase());
  IDataBase* db = doc.GetDataBase();

  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Layout:Add Page")));
  ASSERT_EQ(Pages(doc), 2);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  InterfacePtr<IGeometry> added = InstantiateInterface<IGeometry>(UIDRef(db, pages->GetNthPageUID(1)));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetStrokeBoundingBox().Width(), PMReal(500)) << "the size of the page before it";
  EXPECT_EQ(added->GetStrokeBoundingBox().Height(), PMReal(700));

  // With the Selection Tool nothing of a story is selected: keys type nothing.
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db, UID(5))));
  EXPECT_FALSE(HostUIUser::TypeText(PMString::Verbatim("lost")));
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dear");

  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db, UID(5))));
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim(" reader, ")));
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim("h\xC3\xA9llo")));
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dear reader, h\xC3\xA9llo") << "typed at the caret, one after the other";
  // Backspace takes the character before the caret, the two-byte one whole;
  // Delete the one after it, and nothing at the end of the story.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(HostUIUser::PressLayoutKey(kVirtualBackspaceKey)) << i;
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dear reader, h");
  EXPECT_FALSE(HostUIUser::PressLayoutKey(kVirtualDeleteKey)) << "nothing after the caret";
  ASSERT_TRUE(HostUIUser::SelectText(UIDRef(db, UID(4)), 4, 4));
  ASSERT_TRUE(HostUIUser::PressLayoutKey(kVirtualDeleteKey));
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dearreader, h");
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim("est ")));
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dearest reader, h") << "typed where the Delete left the caret";
  EXPECT_FALSE(HostUIUser::PressLayoutKey(kVirtualEscapeKey)) << "no text key";

  // An empty frame becomes a text frame of its own story.
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db, UID(6))));
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim("P.S.")));
  EXPECT_EQ(StoryOf(UIDRef(db, UID(6))), "P.S.");
  EXPECT_EQ(StoryOf(UIDRef(db, UID(5))), "Dearest reader, h");

  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Save")));
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
  const UIDRef again = Open();
  ASSERT_TRUE(again.GetDataBase());
  EXPECT_EQ(Pages(again), 2);
  EXPECT_EQ(StoryOf(UIDRef(again.GetDataBase(), UID(5))), "Dearest reader, h");
  EXPECT_EQ(StoryOf(UIDRef(again.GetDataBase(), UID(6))), "P.S.");
}

}  // namespace layout_editing_test
