#pragma once
// Opening, saving and closing documents: the host's utilities on the
// utilities boss.
//
// Which files the host opens as documents: layout files (".indd", ".indt")
// and story files (".icml", ".incx"), by extension, in any case. Files of
// other kinds go to the desktop's default application instead
// (HostDesktop::OpenWithDefaultApplication).
//
// Documents are kept on disk in the host's document file format
// (HostDocumentFile.h). A story file that is not in that format but is
// well-formed XML opens as a story document whose one story holds the XML's
// text.
#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

namespace K2 {
// How much a host operation may ask the user: nothing, errors only, all.
enum UIFlags : int32 { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };
}  // namespace K2

namespace HostDocumentKinds {
// Whether the host opens the file as a document (layout or story file).
bool16 IsDocumentFile(const IDFile& file);
bool16 IsLayoutFile(const IDFile& file);
bool16 IsStoryFile(const IDFile& file);
}  // namespace HostDocumentKinds

class IDocumentCommands : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDOCUMENTCOMMANDS.Get() };
  // Open flags: 0 opens the file itself; kOpenReadOnly opens it so that it
  // cannot be saved over (a read-only or previous-version copy).
  enum OpenFlags : int32 { kOpenDefault = 0, kOpenReadOnly = 0x10 };
  // Lock policies are accepted for the caller's sake; this host keeps no
  // lock files.
  enum LockPolicy : int32 { kDontLock = 0, kUseLockFile = 1 };

  // Opens `file` as a document, at the end of the document list and in
  // front, and sets `*doc` to it. A file that is open already is not opened
  // twice: `*doc` names the open document and the answer is kSuccess.
  // Errors (and `*doc` the invalid UIDRef): kFileNotFoundError for a missing
  // file or a folder, kNotADocumentError for a file of another kind,
  // kDocumentFormatError for a file that is not a readable document (a
  // truncated or garbled one). Nothing is opened on error and the global
  // error code is set to the answer.
  virtual ErrorCode Open(UIDRef* doc, const IDFile& file, int32 uiFlags, int32 openFlags, int32 lockPolicy,
                         bool16 openWindow, int32 reserved) = 0;
  // Makes a new document named `name` (a layout of one Letter page).
  virtual UIDRef New(const PMString& name) = 0;
  // Closes an open document without saving (IDocFileHandler::Close).
  virtual ErrorCode Close(const UIDRef& doc, int32 uiFlags) = 0;

  static constexpr ErrorCode kFileNotFoundError = 0x2001;
  static constexpr ErrorCode kNotADocumentError = 0x2002;
  static constexpr ErrorCode kDocumentFormatError = 0x2003;
};

class IDocFileHandler : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDOCFILEHANDLER.Get() };
  // Whether Save would write: the document is modified, has a file, and is
  // neither read-only nor converted.
  virtual bool16 CanSave(const UIDRef& doc) const = 0;
  // Writes the document over its file when CanSave; a document without
  // changes is left alone (kSuccess). kFailure for a document that has no
  // file, is read-only or converted (those need a save-as) or could not be
  // written (the file on disk is then as before). Sets the global error code
  // to the answer.
  virtual ErrorCode Save(const UIDRef& doc, int32 uiFlags) = 0;
  // Writes the document to `file` and makes that its file: it is no longer
  // modified, converted or read-only. kFailure when it could not be written
  // (an existing file there is left as it was).
  virtual ErrorCode SaveAs(const UIDRef& doc, const IDFile& file, int32 uiFlags) = 0;
  // Writes a copy to `file`; the document keeps its file and state.
  virtual ErrorCode SaveACopy(const UIDRef& doc, const IDFile& file, int32 uiFlags) = 0;
  // Whether `doc` is an open document that may be closed.
  virtual bool16 CanClose(const UIDRef& doc) const = 0;
  // Closes the document, discarding unsaved changes. The close mode and
  // `allowCancel` are accepted for the caller's sake.
  virtual ErrorCode Close(const UIDRef& doc, int32 uiFlags, bool16 allowCancel, int32 closeMode) = 0;
  // Closes the document, saving it first when `save` and it is modified. A
  // save that fails (a converted or read-only document, a write error)
  // leaves the document open and answers kFailure.
  virtual ErrorCode CloseDocument(const UIDRef& doc, bool16 save, int32 uiFlags, bool16 allowCancel,
                                  int32 closeMode) = 0;
};
