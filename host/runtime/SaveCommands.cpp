// The host's save and save-as commands.
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostSaveCommands.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IDocumentCommands.h"
#include "UtilsBoss.h"

namespace {

// These IDs join each class, through CREATE_PMINTERFACE, to its entries in the boss table below;
// both places must use the same one.
constexpr ImplementationID kSaveDocCmdImpl{0x02D0};
constexpr ImplementationID kSaveAsDocCmdImpl{0x02D1};
constexpr ImplementationID kSysFileDataImpl{0x02D2};
constexpr ImplementationID kUIFlagDataImpl{0x02D3};

class SysFileData : public CPMUnknown<ISysFileData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const IDFile& file) override { file_ = file; }
  IDFile GetSysFile() const override { return file_; }

 private:
  IDFile file_;
};
CREATE_PMINTERFACE(SysFileData, kSysFileDataImpl)

class UIFlagData : public CPMUnknown<IUIFlagData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 flags) override { flags_ = flags; }
  int32 Get() const override { return flags_; }

 private:
  // A command whose flags were never set runs without dialogs, the same answer UIFlagsOf gives
  // when the interface is absent.
  int32 flags_ = K2::kSuppressUI;
};
CREATE_PMINTERFACE(UIFlagData, kUIFlagDataImpl)

// Whether the document is open: looked up in the list, since a closed
// document's database is gone.
bool SaveCommandsIsOpen(const UIDRef& doc) {
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  // The list and the database are tested in the loop condition, so a missing list or a reference
  // without a database simply answers false.
  for (int32 i = 0; list && doc.GetDataBase() && i < list->GetDocCount(); ++i)
    if (list->GetNthDoc(i) == doc) return true;
  return false;
}

// The document the command saves; the invalid UIDRef without one.
UIDRef DocumentOf(const ICommand* cmd) {
  const UIDList* items = cmd->GetItemList();
  // Only the first item counts; further items in the list are ignored.
  return items && items->Length() > 0 ? items->GetRef(0) : kInvalidUIDRef;
}

int32 UIFlagsOf(const IPMUnknown* boss) {
  InterfacePtr<IUIFlagData> flags(boss, IID_IUIFLAGDATA);
  return flags ? flags->Get() : K2::kSuppressUI;
}

// Do has no return value, so failure travels through the global error code. The open check is made
// again here because the document may have been closed between CreateSaveCommand and the moment
// the command runs.
class SaveDocCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IDocFileHandler> handler(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
    const UIDRef doc = DocumentOf(this);
    if (!handler || !SaveCommandsIsOpen(doc)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // The document is written as it is when the command runs, changed or
    // not: a save scheduled after a change must not be lost because the
    // modified state was cleared before the queue ran.
    IDataBase* db = doc.GetDataBase();
    // Kept so that a failed save leaves the state as it was: a document that was unmodified goes
    // back to unmodified, not to the kTrue set below.
    const bool16 wasModified = db->IsModified();
    db->SetModified(kTrue);
    if (handler->Save(doc, UIFlagsOf(GetBoss())) != kSuccess) {
      // The lookup comes before db is touched again, since db is gone once the document has been
      // closed.
      if (SaveCommandsIsOpen(doc)) db->SetModified(wasModified);  // unless a responder closed it
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
  }
};
CREATE_PMINTERFACE(SaveDocCmd, kSaveDocCmdImpl)

class SaveAsDocCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IDocFileHandler> handler(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
    InterfacePtr<ISysFileData> file(GetBoss(), IID_ISYSFILEDATA);
    // A missing handler, a missing file interface and a failed SaveAs all end in the same error
    // code. The target must have been set through ISysFileData before the command runs.
    if (!handler || !file || handler->SaveAs(DocumentOf(this), file->GetSysFile(), UIFlagsOf(GetBoss())) != kSuccess)
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
};
CREATE_PMINTERFACE(SaveAsDocCmd, kSaveAsDocCmdImpl)

const bool gSaveCommandBossesRegistered = [] {
  // Runs during static initialization. Both bosses share kUIFlagDataImpl; without that entry on
  // kSaveDocCmdBoss, CreateSaveCommand would find no flags and return null.
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kSaveDocCmdBoss, "kSaveDocCmdBoss", {{IID_ICOMMAND, kSaveDocCmdImpl}, {IID_IUIFLAGDATA, kUIFlagDataImpl}}},
                  {kSaveAsDocCmdBoss,
                   "kSaveAsDocCmdBoss",
                   {{IID_ICOMMAND, kSaveAsDocCmdImpl},
                    {IID_ISYSFILEDATA, kSysFileDataImpl},
                    {IID_IUIFLAGDATA, kUIFlagDataImpl},
                    {IID_IBOOLDATA, kBoolDataImpl}}},
              });
  return true;
}();

}  // namespace

namespace HostSaveCommands {

// Builds the command but does not run it. Returns null when the document is not open or the
// command or its flags cannot be obtained.
ICommand* CreateSaveCommand(const UIDRef& doc, int32 uiFlags) {
  if (!SaveCommandsIsOpen(doc)) return nullptr;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSaveDocCmdBoss));
  InterfacePtr<IUIFlagData> flags(command.get(), IID_IUIFLAGDATA);
  if (!command || !flags) return nullptr;
  command->SetItemList(UIDList(doc));
  flags->Set(uiFlags);
  // The reference passes to the caller, who must release it; without forget the InterfacePtr would
  // drop it on return.
  return command.forget();
}

}  // namespace HostSaveCommands
