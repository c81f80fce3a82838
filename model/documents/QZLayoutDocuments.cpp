// Layout documents of jobs, asked of the workspace's jobs model and jobs
// controller and of the host's documents.
#include "QZLayoutDocuments.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IPageList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "ISpread.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IQZJobsModel> JobsModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

using QZServices::DocumentUtils;

// The copies both hand out are the caller's to delete.
std::unique_ptr<CQZJobTO> ModelJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = JobsModel();
  // A missing model gives an empty pointer, so callers need one null test for both a missing model
  // and a missing job.
  return std::unique_ptr<CQZJobTO>(model ? IQZJobsModel::Known(model->FindJob(jobID)) : nullptr);
}
// IsLayoutOpen and IsStoryJobWithoutValidLayouts ask here for the job whose working file they test
// as a story; the other questions go through ModelJob.
std::unique_ptr<CQZJobTO> ControllerJob(const PMString& jobID) {
  InterfacePtr<IQZJobsController> controller = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  return std::unique_ptr<CQZJobTO>(controller ? controller->FindJob(jobID) : nullptr);
}

// The database alone decides, so the invalid reference WritableDocOf gives without the document
// utilities counts as not open.
bool IsOpen(const UIDRef& doc) { return doc.GetDataBase() != nullptr; }

// The writable open document of the job.
UIDRef WritableDocOf(const PMString& jobID) {
  InterfacePtr<IQZMDocumentUtils> documents = DocumentUtils();
  return documents ? documents->GetJobDocRef(jobID, kTrue) : kInvalidUIDRef;
}

// The root UID of a document's database is the document itself, which carries the page list.
InterfacePtr<IPageList> PagesOf(IDataBase* db) {
  return db ? InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID())) : InterfacePtr<IPageList>();
}

}  // namespace

namespace QZLayoutDocuments {

bool16 IsLayoutJob(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = ModelJob(jobID);
  return job && CJobFileManager::IsInDesignFile(job->GetWorkFile()) ? kTrue : kFalse;
}

bool16 IsLayoutOpen(const PMString& jobID) {
  // A layout job is settled here by its own document; the search through placing layouts below is
  // for stories.
  if (IsLayoutJob(jobID)) return IsOpen(WritableDocOf(jobID)) ? kTrue : kFalse;
  const std::unique_ptr<CQZJobTO> job = ControllerJob(jobID);
  if (!job || !CJobFileManager::IsInCopyFile(job->GetWorkFile())) return kFalse;
  // A story's layout is open when any layout that may place it is, whichever
  // document is in front.
  for (const CQZReferenceTO& layout : job->GetValidLayouts(0))
    if (IsOpen(WritableDocOf(layout.GetReferenceID()))) return kTrue;
  return kFalse;
}

bool16 OpenLayout(const PMString& jobID, int16 reportErrors) {
  InterfacePtr<IQZJobsModel> model = JobsModel();
  return model && model->OpenFile(jobID, 1, 0, reportErrors) ? kTrue : kFalse;
}

// Opens nothing: a job without a writable open document leaves the front document as it is.
void BringLayoutToFront(const PMString& jobID) {
  const UIDRef doc = WritableDocOf(jobID);
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (IsOpen(doc) && documents) documents->SetFrontDoc(doc);
}

void CloseJobDocument(const PMString& jobID, bool16 save) {
  const std::unique_ptr<CQZJobTO> job = ModelJob(jobID);
  if (!job) return;
  // Closed by the workflow itself: nobody is asked to confirm.
  job->SetCanConfirmForClose(0);
  // Has to follow the line above on the same copy, since the flag is set on this object and not
  // through the model.
  job->Close(save);
}

void CloseLayoutDocuments(const K2Vector<PMString>& jobIDs) {
  for (const PMString& jobID : jobIDs)
    if (IsLayoutJob(jobID)) CloseJobDocument(jobID, kTrue);
}

void SaveLayoutJobs(const K2Vector<PMString>& jobIDs) {
  for (const PMString& jobID : jobIDs) {
    if (!IsLayoutJob(jobID)) continue;
    // Looked up a second time because IsLayoutJob keeps no copy; the test skips a job that is no
    // longer found.
    if (const std::unique_ptr<CQZJobTO> job = ModelJob(jobID)) job->Save();
  }
}

K2Vector<CQZReferenceTO> GetValidLayouts(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = ModelJob(jobID);
  return job ? job->GetValidLayouts(0) : K2Vector<CQZReferenceTO>();
}

// A job the controller does not find answers false as well, so false does not prove that the story
// has a layout.
bool16 IsStoryJobWithoutValidLayouts(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = ControllerJob(jobID);
  return job && CJobFileManager::IsInCopyFile(job->GetWorkFile()) && job->GetValidLayouts(0).empty() ? kTrue : kFalse;
}

bool16 IsJobWithValidLayouts(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = ModelJob(jobID);
  // An empty path is turned away before the file system is asked. The file may be of any type;
  // unlike IsLayoutJob, nothing here looks at what kind it is.
  if (!job || job->GetWorkFile().IsEmpty() || !FileUtils::DoesFileExist(IDFile(job->GetWorkFile()))) return kFalse;
  return job->GetValidLayouts(0).empty() ? kFalse : kTrue;
}

PMString GetWritableFrontDocJobID() {
  InterfacePtr<IQZMDocumentUtils> documents = DocumentUtils();
  if (!documents) return PMString();
  const UIDRef front = documents->GetFrontDocRef();
  // A read-only front document gives "" just as an unmanaged one does; the caller cannot tell them
  // apart.
  if (!IsOpen(front) || documents->HasReadOnlyTag(front)) return PMString();
  return documents->GetItemJobID(front);
}

// 0 is also the index of the first page, so a caller who must know whether the page was found has
// to check that separately.
int32 GetDocumentPageIndex(IDataBase* db, UID page) {
  InterfacePtr<IPageList> pages = PagesOf(db);
  return pages ? pages->GetPageIndex(page) : 0;
}

UIDRef GetDocumentPageRef(int32 index) {
  InterfacePtr<IQZMDocumentUtils> documents = DocumentUtils();
  // Any front document will do, read-only or unmanaged too. Without one the reference has no
  // database, PagesOf gives no page list and the invalid reference is returned.
  const UIDRef front = documents ? documents->GetFrontDocRef() : kInvalidUIDRef;
  InterfacePtr<IPageList> pages = PagesOf(front.GetDataBase());
  if (!pages) return kInvalidUIDRef;
  const UID page = pages->GetNthPageUID(index);
  return page == kInvalidUID ? kInvalidUIDRef : UIDRef(front.GetDataBase(), page);
}

int32 GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) {
  InterfacePtr<ISpread> pages = db ? InstantiateInterface<ISpread>(UIDRef(db, spread)) : InterfacePtr<ISpread>();
  if (!pages) return 0;
  // The nearest index counts within the spread, so it goes by way of the page's UID to become an
  // index in the document. With a single first page followed by a two-page spread, the right-hand
  // page of that spread has index 1 in the spread and 2 in the document.
  const UID page = pages->GetNthPageUID(pages->GetNearestPageIndex(pasteboardPoint));
  return page == kInvalidUID ? 0 : GetDocumentPageIndex(db, page);
}

PMPoint GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) {
  InterfacePtr<IPageList> pages = db ? InstantiateInterface<IPageList>(UIDRef(db, document)) : InterfacePtr<IPageList>();
  if (!pages) return pasteboardPoint;
  const UID page = pages->GetNthPageUID(pageIndex);
  InterfacePtr<IGeometry> geometry =
      page == kInvalidUID ? InterfacePtr<IGeometry>() : InstantiateInterface<IGeometry>(UIDRef(db, page));
  // The transform changes its argument in place, so it works on a copy; if it fails, the copy is
  // dropped and the caller gets the point it passed in.
  PMPoint inner = pasteboardPoint;
  if (!geometry || geometry->TransformPasteboardPointToInner(inner) != kSuccess) return pasteboardPoint;
  return inner;
}

PMPoint GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) {
  // Tested here because the root UID is read from the database before GetPagePoint can make its
  // own test.
  if (!db) return pasteboardPoint;
  return GetPagePoint(db, db->GetRootUID(), pasteboardPoint, GetPageIndexOfItem(db, spread, pasteboardPoint));
}

}  // namespace QZLayoutDocuments
