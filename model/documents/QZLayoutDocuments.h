#pragma once
// The layout documents of jobs and where points lie on their pages. Nothing
// is kept here: the answers come from the workspace's jobs model and jobs
// controller, the document utilities and the host's documents, and each
// question answers false, 0, an empty list or the invalid reference when one
// of those is missing.
#include "CQZReferenceTO.h"
#include "IDataBase.h"
#include "K2Vector.h"
#include "PMPoint.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZLayoutDocuments {

// Whether the job's working file is a layout ("indd").
bool16 IsLayoutJob(const PMString& jobID);
// Whether a writable copy of the job's layout is open: the job's own for a
// layout job, that of any layout placing a story job.
bool16 IsLayoutOpen(const PMString& jobID);
bool16 OpenLayout(const PMString& jobID, int16 reportErrors);
// Puts the job's writable open document in front.
void BringLayoutToFront(const PMString& jobID);
// Closes the job's document without asking, saving it to its local file
// first when `save` is set.
void CloseJobDocument(const PMString& jobID, bool16 save);
// Closes (after saving) the documents of the layout jobs of the list.
void CloseLayoutDocuments(const K2Vector<PMString>& jobIDs);
void SaveLayoutJobs(const K2Vector<PMString>& jobIDs);
K2Vector<CQZReferenceTO> GetValidLayouts(const PMString& jobID);
// Whether the job is a story that no layout it may be opened in places.
bool16 IsStoryJobWithoutValidLayouts(const PMString& jobID);
// Whether the job's working file is there and some layout may place it.
bool16 IsJobWithValidLayouts(const PMString& jobID);
// The job ID of the writable managed document in front; "" for none.
PMString GetWritableFrontDocJobID();

// --- pages ---
// The index of the page in its document's page list; 0 when it cannot be had.
int32 GetDocumentPageIndex(IDataBase* db, UID page);
// The front document's page of that index; the invalid reference for none.
UIDRef GetDocumentPageRef(int32 index);
// The index of the spread's page nearest to the pasteboard point; 0 when it
// cannot be had.
int32 GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint);
// The pasteboard point in the inner coordinates of the document's page of
// that index; unchanged when any step fails.
PMPoint GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex);
// The point in the coordinates of the page it lies nearest to.
PMPoint GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint);

}  // namespace QZLayoutDocuments
