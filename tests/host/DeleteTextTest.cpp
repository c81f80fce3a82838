// Backspace and Delete in a story: the one character beside the caret (a
// character of several UTF-8 bytes or two UTF-16 units whole) or a selected
// range goes through the story's delete command; nothing happens at the
// story's start or end. The document is then modified, has a step more in
// its undo stack, and keeps the edit when saved and reopened.
#include <gtest/gtest.h>

#include <string>

#include "CmdUtils.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "ICommandInterceptor.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHostTextEditing.h"
#include "IPageList.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "TestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace delete_text_test {

class DeleteTextTest : public qztest::SessionTest {
 protected:
  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();

  static InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  }
  // A saved layout whose one frame shows a story of `text`; the story.
  UIDRef SavedStory(const std::string& name, const std::string& text) {
    const UIDRef doc = commands_->New(PMString(name.c_str()));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    const UID story = HostLayout::PlaceStory(page, PMRect(72, 72, 300, 200), PMString::Verbatim(text.c_str()),
                                             URI("file:///tmp/story.icml"));
    EXPECT_EQ(files_->SaveAs(doc, File(name), K2::kSuppressUI), kSuccess);
    return UIDRef(doc.GetDataBase(), story);
  }
  IDFile File(const std::string& name) const { return IDFile((documents_.path() / name).string()); }
  static std::string Text(const UIDRef& story) {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
    return text ? text->GetText().GetUTF8String() : "<no story>";
  }
};

// "a\xF0\x9F\x98\x80b": an a, a face outside the basic plane (four UTF-8
// bytes, two UTF-16 units) and a b.
TEST_F(DeleteTextTest, BackspaceAndDeleteTakeOneCharacterBesideTheCaretOrTheSelectedRange) {
  enum Key { kBackspace, kDelete };
  const struct Case {
    const char* what;
    const char* text;
    RangeData selected;  // UTF-16 units
    Key key;
    const char* after;  // nullptr: nothing deleted
    int32 caret;        // where the caret stands after
  } cases[] = {
      {"Backspace at the start", "Hello", {0, 0}, kBackspace, nullptr, 0},
      {"Delete at the start", "Hello", {0, 0}, kDelete, "ello", 0},
      {"Backspace in the middle", "Hello", {3, 3}, kBackspace, "Helo", 2},
      {"Delete in the middle", "Hello", {2, 2}, kDelete, "Helo", 2},
      {"Backspace at the end", "Hello", {5, 5}, kBackspace, "Hell", 4},
      {"Delete at the end", "Hello", {5, 5}, kDelete, nullptr, 5},
      {"Backspace after a two-byte character", "caf\xC3\xA9!", {4, 4}, kBackspace, "caf!", 3},
      {"Delete before a two-byte character", "caf\xC3\xA9!", {3, 3}, kDelete, "caf!", 3},
      {"Backspace after a surrogate pair", "a\xF0\x9F\x98\x80" "b", {3, 3}, kBackspace, "ab", 1},
      {"Delete before a surrogate pair", "a\xF0\x9F\x98\x80" "b", {1, 1}, kDelete, "ab", 1},
      {"Backspace in an empty story", "", {0, 0}, kBackspace, nullptr, 0},
      {"Delete in an empty story", "", {0, 0}, kDelete, nullptr, 0},
      {"Backspace on a selected range", "Hello world", {5, 11}, kBackspace, "Hello", 5},
      {"Delete on a selected range", "Hello world", {0, 6}, kDelete, "world", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Story" + std::to_string(++n) + ".indd";
    const UIDRef story = SavedStory(name, c.text);
    IDataBase* db = story.GetDataBase();
    ASSERT_FALSE(db->IsModified());
    const int32 steps = Processor()->CountUndoSteps(db);
    HostSelection::SelectText(story, c.selected);

    const ErrorCode result =
        c.key == kBackspace ? HostTextEditing::DeleteBackward() : HostTextEditing::DeleteForward();
    const bool deleted = c.after != nullptr;
    EXPECT_EQ(result, deleted ? kSuccess : kFailure);
    EXPECT_EQ(Text(story), deleted ? c.after : c.text);
    EXPECT_EQ(HostSelection::GetTextStory(), story);
    EXPECT_TRUE(HostSelection::GetTextRange() == (deleted ? RangeData(c.caret, c.caret) : c.selected))
        << HostSelection::GetTextRange().Start() << "-" << HostSelection::GetTextRange().End();
    EXPECT_EQ(db->IsModified(), deleted) << "a key that took nothing leaves the document unmodified";
    if (deleted) EXPECT_GT(Processor()->CountUndoSteps(db), steps);
    else EXPECT_EQ(Processor()->CountUndoSteps(db), steps) << "no step for a key that took nothing";

    ASSERT_EQ(files_->Save(UIDRef(db, db->GetRootUID()), K2::kSuppressUI), kSuccess);
    ASSERT_EQ(files_->CloseDocument(UIDRef(db, db->GetRootUID()), kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
    UIDRef reopened;
    ASSERT_EQ(commands_->Open(&reopened, File(name), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                              IDocumentCommands::kDontLock, kFalse, 0),
              kSuccess);
    EXPECT_EQ(Text(UIDRef(reopened.GetDataBase(), story.GetUID())), deleted ? c.after : c.text) << "read back";
    ASSERT_EQ(commands_->Close(reopened, K2::kSuppressUI), kSuccess);
  }
}

// The command itself, as a plug-in makes it: a range past the end fails, and
// neither it nor an empty range changes the story or modifies the document.
TEST_F(DeleteTextTest, TheDeleteCommandRefusesARangePastTheEnd) {
  const UIDRef story = SavedStory("Command.indd", "Hello");
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(story);
  ASSERT_TRUE(cmds);
  const struct {
    RangeData range;
    ErrorCode result;
    const char* after;
    bool modified;
  } cases[] = {
      {RangeData(3, 6), kFailure, "Hello", false},
      {RangeData(9, 9), kFailure, "Hello", false},
      {RangeData(2, 2), kSuccess, "Hello", false},
      {RangeData(1, 4), kSuccess, "Ho", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.range.Start()) + "-" + std::to_string(c.range.End()));
    InterfacePtr<ICommand> cmd(cmds->DeleteCmd(c.range));
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->GetClass(), kDeleteTextCmdBoss);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), c.result);
    EXPECT_EQ(Text(story), c.after);
    EXPECT_EQ(story.GetDataBase()->IsModified(), c.modified);
  }
}

}  // namespace delete_text_test
