// The clipboard, and the duplicate and copy commands (HostClipboard.h).
#include "HostClipboard.h"

#include <map>
#include <memory>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include <algorithm>
#include "IStory.h"
#include "InterfacePtr.h"

namespace {

// Copies page items between databases, for the duplicate and copy commands and for pasting.
// CopyItem does the work on frames, stories, groups, links and labels, and its helpers reach page
// lists and link managers through a database's root object. A copy puts everything on the first
// page of a scrap database owned by ClipboardController and notes each item's original page index
// in SourcePages; a paste reads that map to spread the items over pages again. HostClipboard::Copy
// must empty the clipboard before it activates the scrap handler and runs the command.
UIDRef RootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef; }

// Gives -1 when the database has no page list; NthPageOrLast turns that into the first page.
int32 PageIndexOf(IDataBase* db, UID page) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(RootOf(db));
  return pages ? pages->GetPageIndex(page) : -1;
}

// Clamps the index into the pages there are: with 3 pages, index 7 gives page 2 and -1 gives page
// 0. Only a database with no page list or no pages yields kInvalidUID.
UID NthPageOrLast(IDataBase* db, int32 index) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(RootOf(db));
  if (!pages || pages->GetPageCount() == 0) return kInvalidUID;
  return pages->GetNthPageUID(std::min(std::max(index, 0), pages->GetPageCount() - 1));
}

// Does nothing when either object carries no script labels, so callers need not check first.
void CopyLabels(const UIDRef& from, const UIDRef& to) {
  InterfacePtr<IScriptLabel> source = InstantiateInterface<IScriptLabel>(from);
  InterfacePtr<IScriptLabel> target = InstantiateInterface<IScriptLabel>(to);
  if (!source || !target) return;
  for (const PMString& key : source->GetKeys()) target->SetTag(key, source->GetTag(key));
}

// New links in `dst` to the resources of the links feeding `object`.
void CopyLinks(IDataBase* src, UID object, IDataBase* dst, UID copy) {
  InterfacePtr<ILinkManager> srcLinks = InstantiateInterface<ILinkManager>(RootOf(src));
  InterfacePtr<ILinkManager> dstLinks = InstantiateInterface<ILinkManager>(RootOf(dst));
  const UIDList feeding = srcLinks ? srcLinks->GetLinksOfObject(object) : UIDList();
  for (int32 i = 0; dstLinks && i < feeding.Length(); ++i) {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(feeding.GetRef(i));
    if (!link) continue;
    // The new link keeps the original's class and resource but feeds the copy; its own labels
    // follow once it has been made.
    const UID made = dstLinks->CreateLink(src->GetClass(feeding[i]), link->GetResourceURI(), copy);
    if (made != kInvalidUID) CopyLabels(feeding.GetRef(i), UIDRef(dst, made));
  }
}

// Copies an item onto the page `page` of `dst` (the same page index as the
// original's when `page` is invalid), moved by `offset`. kInvalidUID when it
// cannot be copied.
UID CopyItem(IDataBase* src, UID item, IDataBase* dst, UID page, const PMPoint& offset) {
  const UIDRef from(src, item);
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(from);
  InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(from);
  if (!geometry || !pageItem) return kInvalidUID;
  // Group members and pasted items arrive with a page already chosen. Only a plain duplicate looks
  // up the original's page index, which is clamped when the target has fewer pages.
  if (page == kInvalidUID) page = NthPageOrLast(dst, PageIndexOf(src, pageItem->GetPageUID()));
  if (page == kInvalidUID) return kInvalidUID;
  const UIDRef onPage(dst, page);
  UID copy = kInvalidUID;
  // A group is rebuilt from the bottom up: its members are copied first, through this same method
  // so that nested groups work, and then grouped. Each member gets the page and offset directly,
  // so the finished group is not moved again. A member that cannot be copied is left out.
  if (src->GetClass(item) == kGroupItemBoss) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(from);
    UIDList members(dst);
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
      const UID member = CopyItem(src, hierarchy->GetChildUID(i), dst, page, offset);
      if (member != kInvalidUID) members.Append(member);
    }
    copy = HostLayout::GroupItems(members);
  } else {
    const PMRect b = geometry->GetStrokeBoundingBox();
    // Both corners shift by the same amount, so the size stays: a box from (10, 20) to (110, 70)
    // with offset (5, -5) becomes (15, 15) to (115, 65).
    const PMRect moved(b.Left() + offset.X(), b.Top() + offset.Y(), b.Right() + offset.X(), b.Bottom() + offset.Y());
    const UID content = pageItem->GetContentUID();
    // Content that has no story text leaves `text` null, and the frame is then made with
    // kInvalidUID for its story.
    InterfacePtr<IStoryText> text(content != kInvalidUID ? static_cast<IStoryText*>(src->Instantiate(content, IID_ISTORYTEXT))
                                                         : nullptr);
    UID story = kInvalidUID;
    if (text) {
      // The story must exist before the frame, as CreateFrame takes its UID. Text and labels are
      // copied into a new story, so original and copy do not share one.
      story = dst->NewUID(kStoryBoss);
      InterfacePtr<IStoryText>(static_cast<IStoryText*>(dst->Instantiate(story, IID_ISTORYTEXT)))->SetText(text->GetText());
      CopyLabels(UIDRef(src, content), UIDRef(dst, story));
    }
    copy = HostLayout::CreateFrame(onPage, moved, story);
    // The links that feed the frame (a placed file) or its story.
    CopyLinks(src, item, dst, copy);
    if (story != kInvalidUID) CopyLinks(src, content, dst, story);
  }
  if (copy == kInvalidUID) return kInvalidUID;
  InterfacePtr<IPageItem> made = InstantiateInterface<IPageItem>(UIDRef(dst, copy));
  if (made) {
    made->SetLayerName(pageItem->GetLayerName());
    made->SetFillGrey(pageItem->GetFillGrey());
  }
  // Runs for frames and groups alike; the labels of a group's members were copied in their own
  // calls.
  CopyLabels(from, UIDRef(dst, copy));
  return copy;
}

class CopyCmdData : public CPMUnknown<ICopyCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  // Also puts the originals on the command's item list, where CmdUtils::ScheduleCommand finds the
  // database whose closing cancels a waiting command. The last argument is not used.
  void Set(ICommand* cmd, const UIDList& items, const UIDRef& target, const PMPoint& offset, IPMUnknown*) override {
    items_ = items;
    target_ = target;
    offset_ = offset;
    if (cmd) cmd->SetItemList(items);
  }
  UIDList GetItems() const override { return items_; }
  UIDRef GetTarget() const override { return target_; }
  PMPoint GetOffset() const override { return offset_; }

 private:
  UIDList items_;
  UIDRef target_;
  PMPoint offset_{0.0, 0.0};
};
CREATE_PMINTERFACE(CopyCmdData, kCopyCmdDataImpl)

// Both commands: the copies of the data's items go to the target's
// database; the item list becomes the copies.
class CopyItemsCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<ICopyCmdData> data(this, PMIID(ICopyCmdData::kDefaultIID));
    const UIDList items = data ? data->GetItems() : UIDList();
    IDataBase* src = items.GetDataBase();
    IDataBase* dst = data ? data->GetTarget().GetDataBase() : nullptr;
    // Do returns nothing, so failure is told through the global error code, which the command
    // processor reads right after Do.
    if (!src || !dst || items.Length() == 0) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    // One implementation serves both boss classes, so the class of the running command decides
    // between clipboard and duplicate.
    const bool toClipboard = GetClass() == kCopyCmdBoss;
    UIDList copies(dst);
    for (int32 i = 0; i < items.Length(); ++i) {
      // Clipboard copies all go to page 0 whatever page they came from. Duplicates pass
      // kInvalidUID, which makes CopyItem keep the page index.
      const UID copy = CopyItem(src, items[i], dst, toClipboard ? NthPageOrLast(dst, 0) : kInvalidUID, data->GetOffset());
      if (copy == kInvalidUID) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
      copies.Append(copy);
      if (toClipboard) SourcePages()[copy.Get()] = PageIndexOfItem(src, items[i]);
    }
    // Reached only when every item was copied; after a failure the list still names the originals.
    SetItemList(copies);
  }
  // Where each clipboard item came from (its page number), for pasting.
  static std::map<int32, int32>& SourcePages() {
    static auto* pages = new std::map<int32, int32>;
    return *pages;
  }

 private:
  static int32 PageIndexOfItem(IDataBase* db, UID item) {
    InterfacePtr<IPageItem> pageItem(static_cast<IPageItem*>(db->Instantiate(item, IID_IPAGEITEM)));
    return pageItem ? PageIndexOf(db, pageItem->GetPageUID()) : 0;
  }
};
CREATE_PMINTERFACE(CopyItemsCmd, kCopyCmdImpl)

class ClipboardController;
ClipboardController* gClipboard = nullptr;

// Lives inside the controller as a member and has no reference count of its own: AddRef and
// Release go to the owner, so holding the handler keeps the controller alive.
class PageItemScrap : public IPageItemScrapHandler {
 public:
  explicit PageItemScrap(ClipboardController* owner) : owner_(owner) {}
  IPMUnknown* QueryInterface(PMIID iid) const override;
  void AddRef() const override;
  void Release() const override;
  UIDRef GetRootNode() const override;
  UIDList GetScrapItems() const override;

 private:
  ClipboardController* owner_;
};

class ClipboardController : public CPMUnknown<IClipboardController> {
 public:
  explicit ClipboardController(IPMUnknown* boss) : CPMUnknown(boss), scrap_(this) {
    gClipboard = this;
    Empty();
  }
  ~ClipboardController() override {
    if (gClipboard == this) gClipboard = nullptr;
  }
  bool16 PrepareForCopy() override {
    Empty();
    return kTrue;
  }
  IPageItemScrapHandler* QueryPageItemHandler() override {
    // The reference added here belongs to the caller, who must release it.
    scrap_.AddRef();
    return &scrap_;
  }
  // Only this controller's own handler activates the clipboard; another handler, or null, makes
  // CanPaste false.
  void SetActiveScrapHandler(IPageItemScrapHandler* handler) override { active_ = handler == &scrap_; }
  bool16 CanPaste() const override { return active_ && scrap_.GetScrapItems().Length() > 0; }
  ErrorCode Paste(const UIDRef& doc) override {
    IDataBase* dst = doc.GetDataBase();
    if (!CanPaste() || !dst) return kFailure;
    const UIDList items = scrap_.GetScrapItems();
    UIDList pasted(dst);
    for (int32 i = 0; i < items.Length(); ++i) {
      const auto from = CopyItemsCmd::SourcePages().find(items[i].Get());
      // An item from page index 4 goes to page 4, or to the last page of a shorter document. An
      // item without an entry goes to the first page.
      const UID page = NthPageOrLast(dst, from == CopyItemsCmd::SourcePages().end() ? 0 : from->second);
      const UID copy = CopyItem(db_.get(), items[i], dst, page, PMPoint(0.0, 0.0));
      if (copy != kInvalidUID) pasted.Append(copy);
    }
    // Items that could not be copied are skipped; the paste fails only when none arrived. What did
    // arrive becomes the selection.
    if (pasted.Length() == 0) return kFailure;
    HostSelection::Select(pasted);
    return kSuccess;
  }
  IDataBase* DataBase() const { return db_.get(); }

 private:
  // Replaces the scrap database, so UIDs and references into the former one must not be used
  // afterwards. It also clears the active flag, which is why the handler has to be activated after
  // PrepareForCopy.
  void Empty() {
    db_ = std::make_unique<HostDocs::DataBase>(PMString("Clipboard"), HostDocs::DataBase::Kind::kLayout, true);
    CopyItemsCmd::SourcePages().clear();
    active_ = false;
  }
  std::unique_ptr<HostDocs::DataBase> db_;
  PageItemScrap scrap_;
  bool active_ = false;
};
CREATE_PMINTERFACE(ClipboardController, kClipboardControllerImpl)

IPMUnknown* PageItemScrap::QueryInterface(PMIID iid) const {
  // Answers for the handler interface itself and passes other IDs to the controller, whose boss
  // knows the rest.
  if (iid == PMIID(IPageItemScrapHandler::kDefaultIID)) {
    AddRef();
    return const_cast<PageItemScrap*>(this);
  }
  return owner_->QueryInterface(iid);
}
void PageItemScrap::AddRef() const { owner_->AddRef(); }
void PageItemScrap::Release() const { owner_->Release(); }
UIDRef PageItemScrap::GetRootNode() const { return RootOf(owner_->DataBase()); }
UIDList PageItemScrap::GetScrapItems() const {
  IDataBase* db = owner_->DataBase();
  const UID page = NthPageOrLast(db, 0);
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(RootOf(db));
  UIDList items = spread && page != kInvalidUID ? spread->GetItemsOnPage(0) : UIDList(db);
  // An empty result still names the scrap database, so a caller can ask the list for its database
  // whatever its length.
  return items.GetDataBase() ? items : UIDList(db);
}

// Runs during static initialisation. A boss keeps the interfaces known when it was made, so this
// must come before the session is created. The session's entry adds to those registered elsewhere,
// and its name must match theirs, or RegisterBossTable aborts.
const bool gClipboardBossesRegistered = [] {
  const std::vector<BossInterfaceEntry> copy{{IID_ICOMMAND, kCopyCmdImpl},
                                             {PMIID(ICopyCmdData::kDefaultIID), kCopyCmdDataImpl}};
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kSessionBoss, "kSessionBoss", {{PMIID(IClipboardController::kDefaultIID), kClipboardControllerImpl}}},
                  {kDuplicateCmdBoss, "kDuplicateCmdBoss", copy},
                  {kCopyCmdBoss, "kCopyCmdBoss", copy},
              });
  return true;
}();

}  // namespace

namespace HostClipboard {

ErrorCode Copy(const UIDList& items) {
  InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), PMIID(IClipboardController::kDefaultIID));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
  InterfacePtr<ICopyCmdData> data(cmd.get(), PMIID(ICopyCmdData::kDefaultIID));
  // Checked before PrepareForCopy, so copying an empty list leaves the clipboard's contents alone.
  if (!clipboard || !data || items.Length() == 0) return kFailure;
  clipboard->PrepareForCopy();
  InterfacePtr<IPageItemScrapHandler> handler(clipboard->QueryPageItemHandler());
  clipboard->SetActiveScrapHandler(handler.get());
  // The root node is asked for only now, as PrepareForCopy has just replaced the database it
  // refers to.
  data->Set(cmd.get(), items, handler->GetRootNode(), PMPoint(0.0, 0.0), handler.get());
  return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode Paste() {
  InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), PMIID(IClipboardController::kDefaultIID));
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  // With no database behind the front document, the controller's Paste returns kFailure.
  return clipboard && docs ? clipboard->Paste(docs->GetFrontDoc()) : kFailure;
}

}  // namespace HostClipboard
