#pragma once
// The clipboard and the commands that copy page items.
//
// The duplicate command (kDuplicateCmdBoss) copies page items within their
// document; the copy command (kCopyCmdBoss) copies them onto the clipboard.
// Both take their arguments in ICopyCmdData and, once done, hold the copies
// in their item list, in the order of the originals. A copy is a new frame
// (or group with its members) with the original's bounds moved by the
// offset, its grey, layer and labels, a new story with the same text for a
// text frame, and a new link to the same file for a placed file.
//
// The clipboard (IClipboardController on the session) keeps its copies in a
// database of its own, under the root its page-item scrap handler names.
// Pasting puts copies of them into the front document, each on the page of
// the same number as its original's (the last page when there are fewer),
// at the same place, and selects them.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

class ICommand;

constexpr ClassID kDuplicateCmdBoss{0x0F0C};
constexpr ClassID kCopyCmdBoss{0x0F04};

class ICopyCmdData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0F01 };
  // `target`: an object of the database the copies go to (the document's
  // root, or the clipboard's scrap root); `scrapHandler` is the clipboard's
  // page-item handler for a copy to the clipboard, else null.
  virtual void Set(ICommand* cmd, const UIDList& items, const UIDRef& target, const PMPoint& offset,
                   IPMUnknown* scrapHandler) = 0;
  virtual UIDList GetItems() const = 0;
  virtual UIDRef GetTarget() const = 0;
  virtual PMPoint GetOffset() const = 0;
};

// The page-item flavour's handler of the clipboard.
class IPageItemScrapHandler : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7515 };
  // The root of the clipboard's database, under which copies go.
  virtual UIDRef GetRootNode() const = 0;
  // The page items on the clipboard, in the order copied.
  virtual UIDList GetScrapItems() const = 0;
};

class IClipboardController : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7514 };
  // Empties the clipboard for a new copy.
  virtual bool16 PrepareForCopy() = 0;
  // The page-item handler with a reference.
  virtual IPageItemScrapHandler* QueryPageItemHandler() = 0;
  // The handler whose flavour a paste takes.
  virtual void SetActiveScrapHandler(IPageItemScrapHandler* handler) = 0;
  virtual bool16 CanPaste() const = 0;
  // Pastes into `doc` (an open layout); kFailure with nothing to paste.
  virtual ErrorCode Paste(const UIDRef& doc) = 0;
};

namespace HostClipboard {
// Copies the items (of the front document) onto the clipboard through the
// copy command, as Edit > Copy does.
ErrorCode Copy(const UIDList& items);
// Pastes into the front document, as Edit > Paste does.
ErrorCode Paste();
}  // namespace HostClipboard
