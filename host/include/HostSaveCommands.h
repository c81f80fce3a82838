#pragma once
// Saving documents by command: the host's save and save-as commands, for
// callers that save from the command queue (CmdUtils::ScheduleCommand) or
// now (CmdUtils::ProcessCommand). Each saves the first document of its item
// list through IDocFileHandler and answers as that does; a document closed
// before the command runs is not saved (kFailure). The save command writes
// the document as it is when it runs, even when it then shows no changes.
#include "ICommand.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

constexpr ClassID kSaveDocCmdBoss{0x0E07};    // IDocFileHandler::Save
constexpr ClassID kSaveAsDocCmdBoss{0x0E08};  // IDocFileHandler::SaveAs to its system file data
constexpr PMIID IID_ISYSFILEDATA{0x0E03};
constexpr PMIID IID_IUIFLAGDATA{0x0E20};

// The file a command works on.
class ISysFileData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISYSFILEDATA.Get() };
  virtual void Set(const IDFile& file) = 0;
  virtual IDFile GetSysFile() const = 0;
};

// How much a command may ask the user (K2::UIFlags).
class IUIFlagData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IUIFLAGDATA.Get() };
  virtual void Set(int32 flags) = 0;
  virtual int32 Get() const = 0;
};

namespace HostSaveCommands {
// A save command for the document (its item list the document, its UI flags
// `uiFlags`), with one reference; nullptr when `doc` is no open document.
// The save-as command is made with CmdUtils::CreateCommand(kSaveAsDocCmdBoss)
// and carries ISysFileData, IUIFlagData and an IBoolData (accepted for the
// caller's sake).
ICommand* CreateSaveCommand(const UIDRef& doc, int32 uiFlags);
}  // namespace HostSaveCommands
