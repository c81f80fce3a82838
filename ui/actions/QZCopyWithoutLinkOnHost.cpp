// Copy without link through the host: the front layout's selection, the
// duplicate and copy commands, the document's links and the clipboard.
#include "CmdUtils.h"
#include "HostClipboard.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZCopyWithoutLink.h"
#include "QZServices.h"
#include "QZUIUtils.h"

namespace {

const char* const kClassName = "QZUIActionComponent";

PMString CountText(const char* label, int32 count) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString text(label);
  text.Append(utils ? utils->GetAsString(count) : PMString(std::to_string(count).c_str()));
  return text;
}

// The document whose layout holds the item: its own, when it is open in a
// layout view; kInvalidUIDRef otherwise.
UIDRef LayoutHolding(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db) return kInvalidUIDRef;
  const UIDRef document(db, db->GetRootUID());
  return HostLayoutView::HasView(document) ? document : kInvalidUIDRef;
}

// Where the duplicates go: the front layout view's spread when that view
// shows the items' document (this host's view knows no spread but the
// document's first, its root), else the root of the items' document. The
// copies lie on their originals' pages either way.
UIDRef DuplicateTarget(const UIDRef& layout) {
  IDataBase* db = layout.GetDataBase();
  const UIDRef front = HostLayoutView::FrontLayout();
  if (front.GetDataBase() == db && db->IsValidUID(front.GetUID())) return front;
  return UIDRef(db, db->GetRootUID());
}

// The items duplicated in their own document at the same position; the
// copies in the command's order, empty when the command failed or no
// layout holds the items.
UIDList GetDuplicatedList(const UIDList& items) {
  UIDList result(items.GetDataBase());
  QZUIUtils::LogInfo(PMString(kClassName), PMString("GetDuplicatedList"), PMString());
  QZUIUtils::LogInfo(PMString(kClassName), PMString("GetDuplicatedList"), CountText("Items length=", items.Length()));
  const UIDRef layout = items.Length() > 0 ? LayoutHolding(items.GetRef(0)) : kInvalidUIDRef;
  if (IDataBase* db = layout.GetDataBase()) {
    result = UIDList(db);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), PMIID(ICopyCmdData::kDefaultIID));
    if (cmd && data) {
      data->Set(cmd.get(), items, DuplicateTarget(layout), PMPoint(0.0, 0.0), nullptr);
      if (CmdUtils::ProcessCommand(cmd.get()) == kSuccess) {
        if (const UIDList* copies = cmd->GetItemList())
          for (int32 i = 0; i < copies->Length(); ++i) result.Append((*copies)[i]);
      }
    }
  }
  QZUIUtils::LogInfo(PMString(kClassName), PMString("GetDuplicatedList"),
                     CountText("Duplicated items length=", result.Length()));
  return result;
}

// Puts the items onto the host clipboard as page items.
void CopyToHostClipboard(const UIDList& items) {
  QZUIUtils::LogInfo(PMString(kClassName), PMString("CopyItemsToClipboard"), PMString());
  (void)HostClipboard::Copy(items);
}

class HostCopyWithoutLink : public QZCopyWithoutLink {
 protected:
  UIDList SelectedItems() override { return HostSelection::GetSelectedItems(); }
  UIDList DuplicateItems(const UIDList& items) override { return GetDuplicatedList(items); }
  void DeleteLinksOf(const UIDList& items) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    IDataBase* db = items.GetDataBase();
    if (!docs || !db) return;
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    if (!manager) return;
    for (int32 i = 0; i < items.Length(); ++i) {
      const UIDList links = docs->GetItemLinks(items.GetRef(i));
      for (int32 l = 0; l < links.Length(); ++l) (void)manager->DeleteLink(links[l]);
    }
  }
  void CopyItemsToClipboard(const UIDList& items) override { CopyToHostClipboard(items); }
  void DeleteItems(const UIDList& items) override { QZUIUtils::DeleteItems(items); }
};

}  // namespace

void QZRunCopyWithoutLink() {
  // The duplicates exist only to be copied: everything done to the document
  // on the way is rolled back, so it is left as it was, its undo history
  // with it, and only the clipboard keeps the unlinked copy.
  ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
  try {
    HostCopyWithoutLink copy;
    copy.CopyWithoutLink();
  } catch (...) {
    if (sequence) CmdUtils::AbortCommandSequence(sequence);
    throw;
  }
  if (sequence) CmdUtils::AbortCommandSequence(sequence);
}
