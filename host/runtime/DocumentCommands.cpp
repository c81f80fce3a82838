// Opening files as documents, saving and closing them, with the signals
// responders receive (HostResponders.h).
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "HostDocumentFile.h"
#include "HostResponders.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"

namespace HostDocumentKinds {

namespace {
// The extension is lowered first, so "Report.INDD" and "report.indd" count as the same kind.
PMString LowerExtension(const IDFile& file) {
  PMString ext = FileUtils::GetExtension(file.GetPathString());
  ext.ToLower();
  return ext;
}
}  // namespace

bool16 IsLayoutFile(const IDFile& file) {
  const PMString ext = LowerExtension(file);
  return ext == PMString("indd") || ext == PMString("indt") ? kTrue : kFalse;
}

bool16 IsStoryFile(const IDFile& file) {
  const PMString ext = LowerExtension(file);
  return ext == PMString("icml") || ext == PMString("incx") ? kTrue : kFalse;
}

bool16 IsDocumentFile(const IDFile& file) { return IsLayoutFile(file) || IsStoryFile(file) ? kTrue : kFalse; }

}  // namespace HostDocumentKinds

namespace {

using HostDocs::DataBase;

// Looks the reference up among the open documents and only then uses its database pointer. A
// reference to a document closed meanwhile is thus turned away without being followed, which is
// why the commands call this again after a signal.
DataBase* OpenDataBase(const UIDRef& doc) {
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  if (!list || doc == kInvalidUIDRef) return nullptr;
  for (int32 i = 0; i < list->GetDocCount(); ++i)
    if (list->GetNthDoc(i) == doc) return static_cast<DataBase*>(doc.GetDataBase());
  return nullptr;
}

// Leaves the same code in the global error state as the caller gets back, so the two agree. A
// success also clears an error left from earlier.
ErrorCode Answer(ErrorCode code) {
  ErrorUtils::PMSetGlobalErrorCode(code);
  return code;
}

class DocumentCommands : public CPMUnknown<IDocumentCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode Open(UIDRef* doc, const IDFile& file, int32 uiFlags, int32 openFlags, int32, bool16, int32) override {
    if (doc) *doc = kInvalidUIDRef;
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    if (!list) return Answer(kFailure);
    if (file.IsEmpty() || !FileUtils::DoesFileExist(file) || FileUtils::IsDirectory(file))
      return Answer(kFileNotFoundError);
    if (!HostDocumentKinds::IsDocumentFile(file)) return Answer(kNotADocumentError);
    // A file that is already open gives back the open document, with no signals and without being
    // read again.
    const UIDRef open = list->FindDoc(file);
    if (open != kInvalidUIDRef) {
      if (doc) *doc = open;
      return Answer(kSuccess);
    }
    HostResponders::SendDocumentSignal(HostSignals::kBeforeOpenDocSignal, kInvalidUIDRef, file, uiFlags);
    std::unique_ptr<DataBase> db = HostDocs::ReadDocumentFile(file, HostDocumentKinds::IsStoryFile(file));
    if (!db) return Answer(kDocumentFormatError);
    db->SetSysFile(file, (openFlags & kOpenReadOnly) != 0);
    if (InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(UIDRef(db.get(), db->GetRootUID())))
      document->SetName(file.GetFileName());
    // Naming the document above may count as a change, so the flag is cleared after it.
    db->SetModified(kFalse);
    // Ownership passes to the document list here and db is empty from now on. The code below has
    // to go through opened, and through the list when it wants the document gone.
    const UIDRef opened = HostDocs::AdoptDocument(std::move(db));
    if (opened == kInvalidUIDRef) return Answer(kFailure);
    HostResponders::SendDocumentSignal(HostSignals::kDuringOpenDocSignal, opened, file, uiFlags);
    // A responder refuses the document by leaving an error code: the open
    // fails and the document goes again, without close signals, as it was
    // never open for the user.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    HostResponders::SendDocumentSignal(HostSignals::kAfterOpenDocSignal, opened, file, uiFlags);
    // The error code was reset just before the signal, so the verdict comes from the after-open
    // responders alone and not from something set earlier.
    const ErrorCode verdict = ErrorUtils::PMGetGlobalErrorCode();
    if (!OpenDataBase(opened)) return Answer(verdict == kSuccess ? kFailure : verdict);  // a responder closed it
    if (verdict != kSuccess) {
      list->CloseDoc(opened);
      return Answer(verdict);
    }
    if (doc) *doc = opened;
    return Answer(kSuccess);
  }

  UIDRef New(const PMString& name) override {
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    return list ? list->NewDoc(name) : kInvalidUIDRef;
  }

  // The file handler sits on the same boss, so it is asked for there and the closing rules are
  // kept in one place.
  ErrorCode Close(const UIDRef& doc, int32 uiFlags) override {
    InterfacePtr<IDocFileHandler> files(GetBoss(), IID_IDOCFILEHANDLER);
    return files ? files->Close(doc, uiFlags, kFalse, 0) : Answer(kFailure);
  }
};
CREATE_PMINTERFACE(DocumentCommands, kDocumentCommandsImpl)

class DocFileHandler : public CPMUnknown<IDocFileHandler> {
 public:
  using CPMUnknown::CPMUnknown;
  // False for an unmodified document, for which Save still answers success without writing.
  bool16 CanSave(const UIDRef& doc) const override {
    DataBase* db = OpenDataBase(doc);
    return db && db->IsModified() && Writable(db) ? kTrue : kFalse;
  }

  ErrorCode Save(const UIDRef& doc, int32 uiFlags) override {
    DataBase* db = OpenDataBase(doc);
    if (!db || !Writable(db)) return Answer(kFailure);
    if (!db->IsModified()) return Answer(kSuccess);
    const IDFile file = db->GetSysFile();
    HostResponders::SendDocumentSignal(HostSignals::kBeforeSaveDocSignal, doc, file, uiFlags);
    if (OpenDataBase(doc) != db) return Answer(kFailure);  // a responder closed it
    // The layout's file keeps a placed story as placed: what was typed into
    // one held here goes to its own file first, or nothing is saved.
    if (HostPlacedStories::WriteBackHeld(db) != kSuccess) return Answer(kFailure);
    if (HostDocs::SaveDocumentFile(db, file) != kSuccess) return Answer(kFailure);
    // Cleared before the signal goes out, so that responders see the document as saved and what
    // they change marks it modified again.
    db->SetModified(kFalse);
    HostResponders::SendDocumentSignal(HostSignals::kAfterSaveDocSignal, doc, file, uiFlags);
    return Answer(kSuccess);
  }

  // Writable is not asked here: this is the way a converted, read-only or unsaved document gets a
  // file of its own. Read-only and converted are both cleared after the write, so that a later
  // Save goes through.
  ErrorCode SaveAs(const UIDRef& doc, const IDFile& file, int32 uiFlags) override {
    DataBase* db = OpenDataBase(doc);
    if (!db || file.IsEmpty()) return Answer(kFailure);
    HostResponders::SendDocumentSignal(HostSignals::kBeforeSaveDocSignal, doc, file, uiFlags);
    // The order of the tests matters: the document must still be open before its held stories and
    // its file are written, since db is no longer valid once a responder has closed it.
    if (OpenDataBase(doc) != db || HostPlacedStories::WriteBackHeld(db) != kSuccess ||
        HostDocs::SaveDocumentFile(db, file) != kSuccess)
      return Answer(kFailure);
    db->SetSysFile(file, false);
    db->SetConverted(false);
    if (InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc)) document->SetName(file.GetFileName());
    db->SetModified(kFalse);
    HostResponders::SendDocumentSignal(HostSignals::kAfterSaveDocSignal, doc, file, uiFlags);
    return Answer(kSuccess);
  }

  // Sends no signals and leaves the document's file, name and modified flag as they were.
  ErrorCode SaveACopy(const UIDRef& doc, const IDFile& file, int32) override {
    if (!OpenDataBase(doc) || file.IsEmpty()) return Answer(kFailure);
    return Answer(HostDocumentFile::Write(doc, file));
  }

  bool16 CanClose(const UIDRef& doc) const override { return OpenDataBase(doc) ? kTrue : kFalse; }

  ErrorCode Close(const UIDRef& doc, int32 uiFlags, bool16, int32) override {
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    DataBase* db = OpenDataBase(doc);
    if (!list || !db) return Answer(kFailure);
    // A responder to before-close that closes the same document again only
    // ends up here: the signals go once.
    for (const DataBase* closing : fClosing)
      if (closing == db) return Answer(kFailure);
    const IDFile file = db->GetSysFile();
    // Entries go on and off like a stack: a responder may close another document meanwhile, and
    // that nested call removes its own entry before returning, so pop_back takes off this one.
    fClosing.push_back(db);
    HostResponders::SendDocumentSignal(HostSignals::kBeforeCloseDocSignal, doc, file, uiFlags);
    fClosing.pop_back();
    if (OpenDataBase(doc) != db) return Answer(kSuccess);  // a responder closed it
    const ErrorCode result = list->CloseDoc(doc);
    // The database may be gone by now, so the signal carries no document, just the file copied
    // before the close. It is sent whatever CloseDoc answered.
    HostResponders::SendDocumentSignal(HostSignals::kAfterCloseDocSignal, kInvalidUIDRef, file, uiFlags);
    return Answer(result);
  }

  ErrorCode CloseDocument(const UIDRef& doc, bool16 save, int32 uiFlags, bool16 allowCancel,
                          int32 closeMode) override {
    DataBase* db = OpenDataBase(doc);
    if (!db) return Answer(kFailure);
    // A failed save keeps the document open, so what was typed is not lost. Without save, changes
    // are dropped.
    if (save && db->IsModified() && Save(doc, uiFlags) != kSuccess) return Answer(kFailure);
    return Close(doc, uiFlags, allowCancel, closeMode);
  }

 private:
  // A converted or read-only document, or one never saved, needs a save-as.
  static bool Writable(const DataBase* db) {
    return !db->GetSysFile().IsEmpty() && !db->IsReadOnly() && !db->IsConverted();
  }

  // Held as plain pointers for comparison and not followed through this list.
  std::vector<const DataBase*> fClosing;  // documents whose before-close signal runs
};
CREATE_PMINTERFACE(DocFileHandler, kDocFileHandlerImpl)

const bool gDocumentCommandBossesRegistered = [] {
  // Both interfaces go on the one kUtilsBoss, which is what lets DocumentCommands::Close find the
  // file handler through its own boss.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kUtilsBoss,
                "kUtilsBoss",
                {{IID_IDOCUMENTCOMMANDS, kDocumentCommandsImpl}, {IID_IDOCFILEHANDLER, kDocFileHandlerImpl}}}});
  return true;
}();

}  // namespace
