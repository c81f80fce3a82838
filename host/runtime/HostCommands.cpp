// The host's own document and application commands (HostCommands.h).
#include "HostCommands.h"

#include <utility>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostSelection.h"
#include "HostShell.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "IInCopyWorkflowUtils.h"
#include "IIntData.h"
#include "ILink.h"
#include "IStartupShutdownService.h"
#include "IUIDData.h"
#include "IGeometry.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "UtilsBoss.h"

namespace {

// Heap-allocated and never freed, so the log outlives static destruction.
std::vector<HostCommands::Record>& Records() {
  static auto* records = new std::vector<HostCommands::Record>;
  return *records;
}
std::function<void()>& QuitHandler() {
  static auto* handler = new std::function<void()>;
  return *handler;
}
bool gQuit = false;

PMString NameOf(IDataBase* db) {
  InterfacePtr<IDocument> doc(db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IID_IDOCUMENT)) : nullptr);
  return doc ? doc->GetName() : PMString();
}

// Membership in the document list is the test, so a reference to a document already closed is
// refused before anything acts on it.
bool IsOpen(const UIDRef& doc) {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  for (int32 i = 0; docs && i < docs->GetDocCount(); ++i)
    if (docs->GetNthDoc(i) == doc) return true;
  return false;
}

// Do returns nothing; a command reports failure through the global error code.
void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }

// Deletes an item, a group's members first, with the links that feed it.
void DeleteItem(IDataBase* db, UID item) {
  InterfacePtr<IHierarchy> hierarchy(static_cast<IHierarchy*>(db->Instantiate(item, IID_IHIERARCHY)));
  // The child UIDs are copied out and the hierarchy released before any deletion, since each
  // recursive call removes an item this hierarchy lists.
  std::vector<UID> members;
  for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) members.push_back(hierarchy->GetChildUID(i));
  hierarchy.reset();
  for (UID member : members) DeleteItem(db, member);
  InterfacePtr<ILinkManager> links(static_cast<ILinkManager*>(db->Instantiate(db->GetRootUID(), IID_ILINKMANAGER)));
  if (links) {
    // Works from its own list of UIDs, so deleting a link does not shift the indexes of the loop.
    const UIDList feeding = links->GetLinksOfObject(item);
    for (int32 i = 0; i < feeding.Length(); ++i) links->DeleteLink(feeding[i]);
  }
  db->DeleteUID(item);
}

// One implementation serves all the command bosses registered below; Do tells them apart by class
// ID. kQuitCancelledCmdBoss matches no branch, so processing it changes nothing here.
class HostCommand : public Command {
 public:
  using Command::Command;
  void Do() override {
    const ClassID cls = GetClass();
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    // Stays the invalid reference when the item list is missing or empty, which the embed branch
    // relies on for its null check.
    const UIDRef first = items && items->Length() > 0 ? items->GetRef(0) : kInvalidUIDRef;
    if (cls == kPrintActionCmdBoss || cls == kRevertDocCmdBoss) {
      if (!db || !IsOpen(UIDRef(db, db->GetRootUID()))) return Fail();
      // The name is taken before Revert closes the document it is read from. For a print, this
      // entry is all that happens here.
      Records().push_back({cls, NameOf(db)});
      if (cls == kRevertDocCmdBoss) Revert(UIDRef(db, db->GetRootUID()));
    } else if (cls == kCloseDocCmdBoss) {
      // The document to close comes from the command's own data interface, not from the item list
      // as in the other branches.
      InterfacePtr<IUIDData> data(this, IID_ICLOSEDOCCMDDATA);
      const UIDRef doc = data ? data->GetRef() : kInvalidUIDRef;
      InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
      if (!IsOpen(doc) || !commands) return Fail();
      InterfacePtr<IIntData> saving(this, IID_ICLOSEDOCSAVINGDATA);
      // The user is asked before the selection is forgotten or anything is closed, so a refusal
      // leaves the document and its selection as they were.
      if (saving && saving->Get() == HostCommands::kCloseAskingToSave && !HostShell::AskToSaveChanges(doc))
        return Fail();
      HostSelection::ForgetDocument(doc.GetDataBase());
      if (commands->Close(doc, 0) != kSuccess) return Fail();
    } else if (cls == kDeletePageItemCmdBoss) {
      if (!db || HostTools::RefuseEditOfReadOnly(db)) return Fail();
      // The selection lets go of the items first, while their UIDs still exist.
      HostSelection::Forget(*items);
      // A list may name a group and its member together. For {10, 11} with 11 inside 10, deleting
      // 10 also deletes 11, and the validity check then skips 11 instead of deleting it twice.
      for (int32 i = 0; i < items->Length(); ++i)
        if (db->IsValidUID((*items)[i])) DeleteItem(db, (*items)[i]);
    } else if (cls == kEmbedLinkCmdBoss) {
      InterfacePtr<ILink> link(first.GetDataBase()
                                   ? static_cast<ILink*>(db->Instantiate(first.GetUID(), IID_ILINK))
                                   : nullptr);
      if (!link) return Fail();
      link->SetStoredState(ILink::kEmbedded);
      Records().push_back({cls, NameOf(db)});
    } else if (cls == kCheckOutStoryCmdBoss || cls == kCheckInStoryCmdBoss) {
      InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>());
      if (!db || !workflow) return Fail();
      const ErrorCode result = cls == kCheckOutStoryCmdBoss ? workflow->DoCheckOut(*items, 0)
                                                            : workflow->DoCheckIn(*items, 0, 0, 0, 0, 0);
      // Set on success as well, so the workflow's own result becomes the command's.
      ErrorUtils::PMSetGlobalErrorCode(result);
    } else if (cls == kQuitCmdBoss) {
      DoQuit();
    } else if (cls == kAddPageCmdBoss) {
      InterfacePtr<IPageList> pages =
          db ? InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID())) : InterfacePtr<IPageList>();
      // The order matters: a null database yields null pages, and that test stops the line before
      // db is dereferenced.
      if (!pages || !IsOpen(UIDRef(db, db->GetRootUID())) || HostTools::RefuseEditOfReadOnly(db)) return Fail();
      PMReal width = IPageList::kLetterWidth, height = IPageList::kLetterHeight;
      const int32 count = pages->GetPageCount();
      if (count > 0) {
        // The new page copies the size of the last one. With 3 pages, page index 2 is measured and
        // the insertion goes in at index 3, the end. An empty document, or a last page without a
        // positive width and height, gets letter size.
        InterfacePtr<IGeometry> last = InstantiateInterface<IGeometry>(UIDRef(db, pages->GetNthPageUID(count - 1)));
        const PMRect bounds = last ? last->GetStrokeBoundingBox() : PMRect();
        if (bounds.Width() > 0 && bounds.Height() > 0) {
          width = bounds.Width();
          height = bounds.Height();
        }
      }
      if (pages->InsertPage(count, width, height) == kInvalidUID) return Fail();
    }
  }

 private:
  // Closes every document, front first; a refused close ends the quit.
  static void DoQuit() {
    // The list is queried afresh on each pass and released before the close, which changes it.
    for (;;) {
      InterfacePtr<IDocumentList> docs(QueryDocumentList());
      if (!docs || docs->GetDocCount() == 0) break;
      const UIDRef front = docs->GetFrontDoc();
      docs.reset();
      // IsOpen is checked as well, because a close that reported success but left the document
      // listed would make this loop run forever. Documents closed on earlier passes stay closed
      // when the quit ends here.
      if (HostCommands::CloseDocument(front, HostCommands::kCloseAskingToSave) != kSuccess || IsOpen(front)) {
        if (InterfacePtr<ICommand> cancelled{CmdUtils::CreateCommand(kQuitCancelledCmdBoss)})
          CmdUtils::ProcessCommand(cancelled.get());
        return Fail();
      }
    }
    // Reached only with no documents left. Shutdown runs before the flag is set and the handler
    // called, so the handler already sees HasQuit as true.
    HostStartup::Shutdown();
    gQuit = true;
    // Calling an empty std::function throws, hence the test.
    if (QuitHandler()) QuitHandler()();
  }
  static void Revert(const UIDRef& doc) {
    IDataBase* db = doc.GetDataBase();
    // The file is copied out before Close, as the database may not be there to ask afterwards.
    const IDFile file = db->GetSysFile();
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
    // A document that was never saved has no path to reopen, so it is refused while still open.
    if (!commands || file.GetPath().empty()) return Fail();
    HostSelection::ForgetDocument(db);
    if (commands->Close(doc, 0) != kSuccess) return Fail();
    UIDRef reopened;
    // The document is closed by now, so a failed open is reported as the command's error with
    // nothing reopened.
    ErrorUtils::PMSetGlobalErrorCode(commands->Open(&reopened, file, 0, IDocumentCommands::kOpenDefault,
                                                    IDocumentCommands::kDontLock, kTrue, 0));
  }
};
CREATE_PMINTERFACE(HostCommand, kHostCommandImpl)

class IntData : public CPMUnknown<IIntData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 value) override { value_ = value; }
  int32 Get() const override { return value_; }

 private:
  int32 value_ = 0;
};
CREATE_PMINTERFACE(IntData, kIntDataImpl)

const bool gHostCommandBossesRegistered = [] {
  // Bosses with no data beyond the command interface share this entry list.
  const std::vector<BossInterfaceEntry> plain{{IID_ICOMMAND, kHostCommandImpl}};
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kPrintActionCmdBoss, "kPrintActionCmdBoss", plain},
                  {kRevertDocCmdBoss, "kRevertDocCmdBoss", plain},
                  {kCloseDocCmdBoss, "kCloseDocCmdBoss",
                   {{IID_ICOMMAND, kHostCommandImpl},
                    {IID_ICLOSEDOCCMDDATA, kUIDDataImpl},
                    {IID_ICLOSEDOCSAVINGDATA, kIntDataImpl}}},
                  {kDeletePageItemCmdBoss, "kDeletePageItemCmdBoss",
                   {{IID_ICOMMAND, kHostCommandImpl}, {IID_IINTDATA, kIntDataImpl}}},
                  {kEmbedLinkCmdBoss, "kEmbedLinkCmdBoss", plain},
                  {kQuitCmdBoss, "kQuitCmdBoss", plain},
                  {kQuitCancelledCmdBoss, "kQuitCancelledCmdBoss", plain},
                  {kCheckOutStoryCmdBoss, "kCheckOutStoryCmdBoss", plain},
                  {kCheckInStoryCmdBoss, "kCheckInStoryCmdBoss", plain},
                  {kAddPageCmdBoss, "kAddPageCmdBoss", plain},
              });
  return true;
}();

// Returns once the command has been processed, with its result; a boss that cannot be created
// counts as failure.
ErrorCode ProcessWithItems(ClassID cls, const UIDList& items) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return kFailure;
  cmd->SetItemList(items);
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

namespace HostCommands {

ErrorCode Print(const UIDRef& doc) { return ProcessWithItems(kPrintActionCmdBoss, UIDList(doc)); }
ErrorCode Revert(const UIDRef& doc) { return ProcessWithItems(kRevertDocCmdBoss, UIDList(doc)); }
ErrorCode EmbedLink(const UIDRef& link) { return ProcessWithItems(kEmbedLinkCmdBoss, UIDList(link)); }
ErrorCode CheckOutStories(const UIDList& stories) { return ProcessWithItems(kCheckOutStoryCmdBoss, stories); }
ErrorCode CheckInStories(const UIDList& stories) { return ProcessWithItems(kCheckInStoryCmdBoss, stories); }
ErrorCode AddPage(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  // Do looks only at the database, so the root UID is passed whatever UID the caller's reference
  // carried.
  return db ? ProcessWithItems(kAddPageCmdBoss, UIDList(UIDRef(db, db->GetRootUID()))) : kFailure;
}

ErrorCode CloseDocument(const UIDRef& doc, CloseSaving saving) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCloseDocCmdBoss));
  InterfacePtr<IUIDData> data(cmd.get(), IID_ICLOSEDOCCMDDATA);
  InterfacePtr<IIntData> savingData(cmd.get(), IID_ICLOSEDOCSAVINGDATA);
  // Both data interfaces must be present: without them Do would have no document to close or would
  // skip the question about saving.
  if (!cmd || !data || !savingData) return kFailure;
  data->Set(doc);
  savingData->Set(saving);
  return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode DeletePageItems(const UIDList& items) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  InterfacePtr<IIntData> count(cmd.get(), IID_IINTDATA);
  if (!cmd || !count) return kFailure;
  cmd->SetItemList(items);
  // Do works from the item list itself and does not read this count.
  count->Set(items.Length());
  return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode Quit() {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQuitCmdBoss));
  // Scheduled, where the other commands are processed on the spot. Success here therefore does not
  // say that the documents closed; HasQuit turns true only after DoQuit has closed them all.
  return cmd ? CmdUtils::ScheduleCommand(cmd.get(), ICommand::kNormalPriority) : kFailure;
}

// Replaces the previous handler; an empty one means none is called.
void SetQuitHandler(std::function<void()> handler) { QuitHandler() = std::move(handler); }
bool16 HasQuit() { return gQuit; }

std::vector<Record> GetRecord() { return Records(); }
void ClearRecord() { Records().clear(); }

}  // namespace HostCommands

namespace HostRuntime {
// The quit handler stays installed; only the log and the quit flag are cleared.
void ResetShellCommands() {
  Records().clear();
  gQuit = false;
}
}  // namespace HostRuntime
