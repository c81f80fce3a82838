#pragma once
// What the document responder does as a managed document is saved or closed
// and as links are added or replaced in it: the working file's cache copy
// kept in step, the check-in offered on close and what the document held
// released, and the placed items' job links registered.
#include "IResponder.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZDocumentSignals {

void ProcessBeforeSave(const PMString& className, const IDocumentSignalData& data);
void ProcessAfterSave(const PMString& className, const IDocumentSignalData& data);
void ProcessBeforeClose(const PMString& className, const UIDRef& doc, const IDFile& file, int32 uiFlags);
// The signal's every item goes to the document's job.
void HandleAddOrReplaceLink(const PMString& className, ISignalMgr& signalMgr);

// Asks whether the managed links a relinking left unmatched are cut loose
// from the workflow; when the user agrees, every link of the list loses its
// job labels.
void HandleRelinkFailureLinks(const PMString& className, const UIDRef& doc, const UIDList& links);

}  // namespace QZDocumentSignals
