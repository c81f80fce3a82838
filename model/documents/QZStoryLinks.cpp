/*
 * Reports which story jobs the open documents hold, by joining labels on documents and links with
 * job records. For new story links, the link labels are compared with the layout's own record; for
 * open documents, the job ID comes from the folder or the label, depending on the application.
 * Failed lookups yield an empty result, which callers cannot tell from having found nothing.
 */
#include "QZStoryLinks.h"

#include <memory>
#include <set>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMDocumentLinks.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZWorkspaceData.h"
#include "QZLabels.h"
#include "QZPlacedICMLJobs.h"
#include "QZServices.h"

namespace QZStoryLinks {

namespace {

const char kClassName[] = "17CQZMDocumentUtils";



// The job of a story link is one whose text the layout places: an ICML story,
// a text job or a Word document.
bool IsStoryJob(const CQZJobTO& job) {
  return CJobFileManager::IsInCopyFile(job.GetWorkFile()) || job.IsTextJob() ||
         CJobFileManager::IsDocXFile(job.GetWorkFile());
}

}  // namespace

std::map<std::string, UIDRef> GetUnregisteredTextJobLinks(const UIDRef& doc) {
  std::map<std::string, UIDRef> links;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return links;
  InterfacePtr<IQZJobsModel> jobsModel(utils->GetJobsModel(-1));
  // The controller is queried from the same object as the jobs model, so both work on the same
  // jobs.
  InterfacePtr<IQZJobsController> controller(jobsModel.get(), IID_IQZJOBSCONTROLLER);
  if (!jobsModel || !controller) return links;
  const PMString layoutJobID = QZLabels::Read(doc, QZLabelKeys::kJobID);
  if (layoutJobID.IsEmpty()) return links;
  const std::unique_ptr<CQZJobTO> layout(controller->GetJobDetails(layoutJobID, kFalse));
  if (!layout) return links;
  const UIDList all = QZDocumentLinks::AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i) {
    const PMString jobID = QZLabels::Read(all.GetRef(i), QZLabelKeys::kJobID);
    if (jobID.IsEmpty()) continue;
    const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(jobsModel->FindJob(jobID)));
    if (!job || !IsStoryJob(*job)) continue;
    // A link whose ID the layout's record already knows is registered and is left out; what
    // remains is new since that record.
    if (!layout->GetServerLinkTOID(QZLabels::Read(all.GetRef(i), QZLabelKeys::kLinkToID)).IsEmpty()) continue;
    // emplace keeps the first entry for a key: if links 3 and 7 both carry job J, the map holds
    // link 3.
    links.emplace(jobID.GetUTF8String(), all.GetRef(i));
  }
  return links;
}

K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc) { return QZPlacedICMLJobs::ForCheckIn(doc); }

K2Vector<PMString> GetOpenQuzaraDocJobs() {
  ModelLogInfo(kClassName, "GetOpenQuzaraDocJobs", PMString());
  K2Vector<PMString> jobs;
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents) return jobs;
  const bool inCopy = CJobFileManager::GetApplicationName().Contains("incopy");
  for (int32 i = 0; i < documents->GetDocCount(); ++i) {
    const UIDRef doc = documents->GetNthDoc(i);
    IDataBase* db = doc.GetDataBase();
    if (!db) continue;
    const IDFile file = db->GetSysFile();
    // From here to the end of the loop body this name hides the document list above; the loop's
    // own condition still uses the list.
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!documents || documents->HasReadOnlyTag(doc) || CJobFileManager::IsReadOnlyFile(file)) continue;
    PMString jobID;
    // A story in the text editor is known by its folder in the job tree,
    // never by a label it may carry.
    if (inCopy) {
      jobID = documents->GetICMLJobID(doc);
    } else if (!CJobFileManager::GetJobIDFromFile(file).IsEmpty()) {
      // The file's location only proves that the document is a managed one; the ID itself is read
      // from the label, and an empty label leaves the document out.
      jobID = QZLabels::Read(doc, QZLabelKeys::kJobID);
    }
    if (!jobID.IsEmpty()) jobs.push_back(jobID);
  }
  return jobs;
}

}  // namespace QZStoryLinks
