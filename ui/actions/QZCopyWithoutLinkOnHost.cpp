// Copy without link through the host: the front layout's selection, the
// duplicate and copy commands, the document's links and the clipboard.
#include <stdexcept>

#include "CmdUtils.h"
#include "HostClipboard.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZCopyWithoutLink.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {

const char* const kQZCopyWithoutLinkOnHostClassName = "QZUIActionComponent";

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
  QZUIUtils::LogInfo(PMString(kQZCopyWithoutLinkOnHostClassName), PMString("GetDuplicatedList"), PMString());
  QZUIUtils::LogInfo(PMString(kQZCopyWithoutLinkOnHostClassName), PMString("GetDuplicatedList"), CountText("Items length=", items.Length()));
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
  QZUIUtils::LogInfo(PMString(kQZCopyWithoutLinkOnHostClassName), PMString("GetDuplicatedList"),
                     CountText("Duplicated items length=", result.Length()));
  return result;
}

// Puts the items onto the host clipboard as page items.
void CopyToHostClipboard(const UIDList& items) {
  QZUIUtils::LogInfo(PMString(kQZCopyWithoutLinkOnHostClassName), PMString("CopyItemsToClipboard"), PMString());
  // The clipboard is emptied before the copy: a failed copy leaves nothing
  // to paste, which the user must hear of rather than find out on pasting.
  if (HostClipboard::Copy(items) != kSuccess)
    throw std::runtime_error("The frames could not be copied to the clipboard.");
}

class HostCopyWithoutLink : public QZCopyWithoutLink {
 protected:
  UIDList SelectedItems() override { return HostSelection::GetSelectedItems(); }
  UIDList DuplicateItems(const UIDList& items) override { return GetDuplicatedList(items); }
  void DeleteLinksOf(const UIDList& items) override {
    // Without the document utilities the copies would go onto the clipboard
    // still linked: that is a failure, not a copy.
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!docs) throw std::runtime_error("The links of the copied frames could not be removed.");
    docs->DeleteItemLinks(docs->GetLinkedItems(items));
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
  } catch (const std::exception& failure) {
    if (sequence) CmdUtils::AbortCommandSequence(sequence);
    // The failures of the way are this client's own plain words, not a
    // server reply: the user is told them here, since the action's caller
    // shows only a server's message.
    PMString message = PMString::Verbatim(failure.what());
    message.SetTranslatable(kFalse);
    QZUIUtils::ShowMessageDialog(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey", PMString::kTranslateDuringCall),
                                 message, kQZUIMessageDialogRsrcID);
    return;
  } catch (...) {
    if (sequence) CmdUtils::AbortCommandSequence(sequence);
    throw;
  }
  if (sequence) CmdUtils::AbortCommandSequence(sequence);
}
