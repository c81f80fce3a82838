// Copy without link over a host that a table sets: the duplicates are
// unlinked, copied and removed, in that order, and removed also when a step
// fails; nothing happens without a selection or without duplicates.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "QZCopyWithoutLink.h"

// Compiled in one batch with other test files: its names stay its own.
namespace copy_without_link_test {

namespace {

std::string Uids(const UIDList& items) {
  std::string text;
  for (int32 i = 0; i < items.Length(); ++i) text += (i ? "," : "") + std::to_string(items[i].Get());
  return text;
}

class FakeCopyWithoutLink : public QZCopyWithoutLink {
 public:
  std::vector<int> selected = {11, 12};
  bool duplicateFails = false;
  std::string throwsIn;  // the step that throws
  std::vector<std::string> calls;

 protected:
  UIDList SelectedItems() override {
    UIDList items;
    for (int uid : selected) items.Append(UID(uid));
    return items;
  }
  UIDList DuplicateItems(const UIDList& items) override {
    calls.push_back("Duplicate " + Uids(items));
    UIDList copies;
    if (duplicateFails) return copies;
    for (int32 i = 0; i < items.Length(); ++i) copies.Append(UID(items[i].Get() + 100));
    return copies;
  }
  void DeleteLinksOf(const UIDList& items) override { Step("DeleteLinks", items); }
  void CopyItemsToClipboard(const UIDList& items) override { Step("Copy", items); }
  void DeleteItems(const UIDList& items) override { Step("DeleteItems", items); }

 private:
  void Step(const std::string& name, const UIDList& items) {
    calls.push_back(name + " " + Uids(items));
    if (throwsIn == name) throw std::runtime_error(name + " failed");
  }
};

struct CopyCase {
  const char* name;
  void (*setup)(FakeCopyWithoutLink&);
  bool throws;
  std::vector<std::string> calls;
};

const CopyCase kCopyCases[] = {
    {"UnlinksCopiesAndRemovesTheDuplicates", [](FakeCopyWithoutLink&) {}, false,
     {"Duplicate 11,12", "DeleteLinks 111,112", "Copy 111,112", "DeleteItems 111,112"}},
    {"NothingSelectedDoesNothing", [](FakeCopyWithoutLink& c) { c.selected.clear(); }, false, {}},
    {"NoDuplicatesCopiesNothing", [](FakeCopyWithoutLink& c) { c.duplicateFails = true; }, false,
     {"Duplicate 11,12"}},
    {"UnlinkFailingStillRemovesTheDuplicates", [](FakeCopyWithoutLink& c) { c.throwsIn = "DeleteLinks"; }, true,
     {"Duplicate 11,12", "DeleteLinks 111,112", "DeleteItems 111,112"}},
    {"CopyFailingStillRemovesTheDuplicates", [](FakeCopyWithoutLink& c) { c.throwsIn = "Copy"; }, true,
     {"Duplicate 11,12", "DeleteLinks 111,112", "Copy 111,112", "DeleteItems 111,112"}},
    {"RemovalFailingIsReportedOnce", [](FakeCopyWithoutLink& c) { c.throwsIn = "DeleteItems"; }, true,
     {"Duplicate 11,12", "DeleteLinks 111,112", "Copy 111,112", "DeleteItems 111,112"}},
};

class CopyWithoutLinkTableTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyWithoutLinkTableTest, DuplicatesNeverOutliveTheCopy) {
  const CopyCase& c = GetParam();
  FakeCopyWithoutLink copy;
  c.setup(copy);
  if (c.throws)
    EXPECT_THROW(copy.CopyWithoutLink(), std::runtime_error);
  else
    EXPECT_NO_THROW(copy.CopyWithoutLink());
  EXPECT_EQ(copy.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyWithoutLinkTableTest, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

}  // namespace

}  // namespace copy_without_link_test

// The same through the host: a linked frame of a real layout.
#include "ComponentModel.h"
#include "HostClipboard.h"
#include "ErrorUtils.h"
#include "HostUIUser.h"
#include "ICommandInterceptor.h"
#include "ISession.h"
#include "IActionComponent.h"
#include "QZUIID.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UITestSupport.h"
#include "URI.h"

namespace copy_without_link_test {

namespace {

constexpr ActionID kCopyWithoutLinkActionID = kQZUICopyWithoutLinkActionID;

class CopyWithoutLinkSessionTest : public qzuitest::UISessionTest {
 protected:
  struct LinkedFrame {
    UIDRef doc;
    UIDRef page;
    UID frame = kInvalidUID;
  };
  // A new document whose first page holds one frame placing the job's photo.
  static LinkedFrame NewDocWithLinkedFrame(const char* name, const std::string& jobID) {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (!documents) {
      ADD_FAILURE() << "no document list";
      return {};
    }
    LinkedFrame made;
    made.doc = documents->NewDoc(PMString(name));
    made.page = UIDRef(made.doc.GetDataBase(), InstantiateInterface<IPageList>(made.doc)->GetNthPageUID(0));
    made.frame = HostLayout::PlaceFile(made.page, PMRect(10, 10, 60, 60), URI("weblink://" + jobID + "/photo.jpg"));
    return made;
  }
};

int32 LinksOf(const UIDRef& doc, UID item) {
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  return links ? links->GetLinksOfObject(item).Length() : -1;
}

TEST_F(CopyWithoutLinkSessionTest, OriginalStaysLinkedAndThePastedCopyIsNot) {
  const auto [doc, page, frame] = NewDocWithLinkedFrame("copy.indd", "J7");
  ASSERT_TRUE(doc.GetDataBase());
  ASSERT_EQ(LinksOf(doc, frame), 1);
  UIDList selection(doc.GetDataBase());
  selection.Append(frame);
  HostSelection::Select(selection);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  const int32 linksBefore = links->GetLinkCount();
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  ASSERT_TRUE(processor);
  const int32 undoBefore = processor->CountUndoSteps(doc.GetDataBase());
  ASSERT_GT(undoBefore, 0) << "the placing is the user's to undo";

  // Chosen from the plug-in's menu: the action component runs it.
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, kCopyWithoutLinkActionID, GSysPoint(), nullptr);

  // The duplicates are gone again, the original keeps its link.
  EXPECT_EQ(HostLayout::GetFramesOnPage(page).Length(), 1);
  EXPECT_EQ(LinksOf(doc, frame), 1);
  EXPECT_EQ(links->GetLinkCount(), linksBefore);
  EXPECT_EQ(processor->CountUndoSteps(doc.GetDataBase()), undoBefore)
      << "the user's undo history is neither cleared nor added to";
  // What the user pastes is a frame without a link.
  ASSERT_EQ(HostClipboard::Paste(), kSuccess);
  const UIDList frames = HostLayout::GetFramesOnPage(page);
  ASSERT_EQ(frames.Length(), 2);
  const UID pasted = frames[0] == frame ? frames[1] : frames[0];
  EXPECT_EQ(LinksOf(doc, pasted), 0);
  EXPECT_EQ(LinksOf(doc, frame), 1);
}

TEST_F(CopyWithoutLinkSessionTest, NothingSelectedLeavesTheClipboardAlone) {
  const auto [doc, page, frame] = NewDocWithLinkedFrame("empty.indd", "J8");
  ASSERT_TRUE(doc.GetDataBase());
  UIDList selection(doc.GetDataBase());
  selection.Append(frame);
  ASSERT_EQ(HostClipboard::Copy(selection), kSuccess);
  HostSelection::Select(UIDList());

  QZRunCopyWithoutLink();

  // The earlier copy, with its link, is what pastes.
  ASSERT_EQ(HostClipboard::Paste(), kSuccess);
  const UIDList frames = HostLayout::GetFramesOnPage(page);
  ASSERT_EQ(frames.Length(), 2);
  const UID pasted = frames[0] == frame ? frames[1] : frames[0];
  EXPECT_EQ(LinksOf(doc, pasted), 1);
}

// Fails every copy to the clipboard the way the host reports it: the copy
// command ends with an error and copies nothing.
class FailingClipboardCopy : public ICommandInterceptor {
 public:
  IPMUnknown* QueryInterface(PMIID iid) const override {
    return iid == PMIID(ICommandInterceptor::kDefaultIID) ? const_cast<FailingClipboardCopy*>(this) : nullptr;
  }
  void AddRef() const override {}
  void Release() const override {}
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    if (cmd->GetClass() != kCopyCmdBoss) return kCmdNotHandled;
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kCmdHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
  InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
};

// The clipboard step fails on the way: the user is told, and the document is
// left exactly as it was — the original linked, no temporary duplicate, the
// undo history untouched — while nothing linked waits on the clipboard.
TEST_F(CopyWithoutLinkSessionTest, AFailingStepLeavesTheDocumentAsItWasAndIsTold) {
  const auto [doc, page, frame] = NewDocWithLinkedFrame("failing.indd", "J9");
  ASSERT_TRUE(doc.GetDataBase());
  UIDList selection(doc.GetDataBase());
  selection.Append(frame);
  ASSERT_EQ(HostClipboard::Copy(selection), kSuccess) << "an earlier, linked copy on the clipboard";
  HostSelection::Select(selection);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  const int32 linksBefore = links->GetLinkCount();
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  ASSERT_TRUE(processor);
  const int32 undoBefore = processor->CountUndoSteps(doc.GetDataBase());
  HostUIUser::Reset();
  FailingClipboardCopy failing;
  processor->InstallInterceptor(&failing);
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});

  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, kCopyWithoutLinkActionID, GSysPoint(), nullptr);
  processor->DeinstallInterceptor(&failing);

  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u) << "the failure is told, once";
  EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIMessageDialogRsrcID);
  EXPECT_NE(qzuitest::MessageOf(HostUIUser::GetRecord()[0]).find("clipboard"), std::string::npos)
      << qzuitest::MessageOf(HostUIUser::GetRecord()[0]);
  const UIDList frames = HostLayout::GetFramesOnPage(page);
  ASSERT_EQ(frames.Length(), 1) << "no temporary duplicate is left";
  EXPECT_EQ(frames[0], frame);
  EXPECT_EQ(LinksOf(doc, frame), 1);
  EXPECT_EQ(links->GetLinkCount(), linksBefore);
  EXPECT_EQ(processor->CountUndoSteps(doc.GetDataBase()), undoBefore);
  // The earlier linked copy is not what a paste now brings back.
  if (HostClipboard::Paste() == kSuccess) {
    const UIDList pasted = HostLayout::GetFramesOnPage(page);
    for (int32 i = 0; i < pasted.Length(); ++i) {
      if (pasted[i] != frame) {
        EXPECT_EQ(LinksOf(doc, pasted[i]), 0);
      }
    }
  }
}

}  // namespace

}  // namespace copy_without_link_test
