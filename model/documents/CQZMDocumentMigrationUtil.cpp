// Migration of the labels of documents written under the old identifier
// scheme. The document takes the job of the folder it lies in and, where it
// still names the session's old tenant, the current one; each link is matched
// through the server's source identifiers to the job and server link it now
// stands for, relabelled and relinked to that job's file.
//
// The version label is written last, and only once every link has been
// looked at: a document whose links could not be matched yet (no record of
// its job, no answer from the server) keeps its old format and its link
// labels, and is migrated at a later open instead of losing its links.
#include <exception>
#include <memory>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentMigrationUtil.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLinkRelinks.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

const char kClassName[] = "CQZMDocumentMigrationUtil";

PMString Key(const char* key) { return PMString(key, PMString::kDontTranslateDuringCall); }

// Whether a version label names the current format or a later one; an empty
// label is the oldest format of all.
bool IsCurrent(const PMString& version) {
  return !version.IsEmpty() && version.GetAsNumber() >= PMString(QZLabelKeys::kCurrentVersion).GetAsNumber();
}

// The labels of one transaction of the document's database, closed however
// the writes end.
class LabelTransaction {
 public:
  explicit LabelTransaction(IDataBase* db) : fDB(db) { fDB->BeginTransaction(); }
  ~LabelTransaction() { fDB->EndTransaction(); }
  LabelTransaction(const LabelTransaction&) = delete;
  LabelTransaction& operator=(const LabelTransaction&) = delete;

 private:
  IDataBase* fDB;
};

}  // namespace

class CQZMDocumentMigrationUtil : public CPMUnknown<IQZMDocumentMigrationUtil> {
 public:
  explicit CQZMDocumentMigrationUtil(IPMUnknown* boss) : CPMUnknown<IQZMDocumentMigrationUtil>(boss) {}

  void MigrateDocument(IDataBase* db, UID document, const IDFile& file) override {
    ModelLogInfo(kClassName, "MigrateDocument", PMString());
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!db || !docs || !utils) return;
    const UIDRef doc(db, document);
    const PMString version = docs->GetScriptTagValue(doc, Key(QZLabelKeys::kVersion));
    if (IsCurrent(version)) return;
    // The job's folder names the job, as it does for the rest of the open.
    const PMString jobID = CJobFileManager::GetJobIDFromFile(file);
    if (jobID.IsEmpty()) return;
    MigrateDocumentLabels(*docs, *utils, doc, jobID);
    if (!MigrateLinks(*docs, doc, jobID)) {
      ModelLogInfo(kClassName, "MigrateDocument",
                   PMString("Links of job '") + jobID + "' left for a later open: nothing to match them against");
      return;
    }
    docs->UpdateScriptTagValue(doc, Key(QZLabelKeys::kVersion), PMString(QZLabelKeys::kCurrentVersion));
  }

 private:
  void MigrateDocumentLabels(IQZMDocumentUtils& docs, IQZUtils& utils, const UIDRef& doc, const PMString& jobID) {
    const LabelTransaction transaction(doc.GetDataBase());
    docs.UpdateScriptTagValue(doc, Key(QZLabelKeys::kJobID), jobID);
    const PMString tenant = docs.GetScriptTagValue(doc, Key(QZLabelKeys::kTenantID));
    const PMString oldTenant = utils.GetOldTenantID();
    // Only the old tenant's name is replaced: an empty label stays empty even
    // in a session that has no old tenant.
    if (!tenant.IsEmpty() && tenant.IsEqual(oldTenant, kTrue))
      docs.UpdateScriptTagValue(doc, Key(QZLabelKeys::kTenantID), utils.GetTenantID());
  }

  // False when there was nothing to match the links against: the links are
  // then left as they are.
  bool MigrateLinks(IQZMDocumentUtils& docs, const UIDRef& doc, const PMString& jobID) {
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!model) return false;
    const std::unique_ptr<CQZJobTO> documentJob(IQZJobsModel::Known(model->FindJob(jobID)));
    if (!documentJob) return false;
    K2Vector<CQZJobTO> linkedJobs;
    // A failed request says nothing of the links: clearing them on it would
    // strip every placed job of the document for good.
    try {
      if (!QZLinkRelinks::FetchLinkedJobs(jobID, &linkedJobs)) return false;
    } catch (const std::exception& e) {
      ModelLogError(kClassName, "MigrateDocument", PMString(e.what()));
      return false;
    }
    const K2Vector<CQZLinkTO> serverLinks = documentJob->GetLinkListTO().GetLinkTOs();
    const UIDList links = docs.GetDocLinkUIDList(doc);
    for (int32 i = 0; i < links.Length(); ++i)
      MigrateLink(docs, doc, *documentJob, linkedJobs, serverLinks, links.GetRef(i));
    return true;
  }

  void MigrateLink(IQZMDocumentUtils& docs, const UIDRef& doc, const CQZJobTO& documentJob,
                   const K2Vector<CQZJobTO>& linkedJobs, const K2Vector<CQZLinkTO>& serverLinks, const UIDRef& link) {
    const PMString oldJobID = docs.GetScriptTagValue(link, Key(QZLabelKeys::kJobID));
    const PMString oldLinkToID = docs.GetScriptTagValue(link, Key(QZLabelKeys::kLinkToID));
    const CQZJobTO* linkJob = nullptr;
    bool current = false;
    for (const CQZJobTO& job : linkedJobs) {
      if (oldJobID.IsEmpty()) break;
      if (!linkJob && job.GetJobSourceID().IsEqual(oldJobID, kTrue)) linkJob = &job;
      if (job.GetJobID().IsEqual(oldJobID, kTrue)) current = true;
    }
    if (!linkJob) {
      // A link that already names one of the linked jobs by its current ID
      // was placed under the current scheme: it has nothing to migrate.
      if (current) return;
      if (!documentJob.IsRelinkChildren()) docs.ClearQuzaraLinkReferences(link, PMString());
      return;
    }
    // An empty link-to ID matches no server link, however the server's
    // record of an old link-to ID reads.
    const CQZLinkTO* serverLink = nullptr;
    for (const CQZLinkTO& candidate : serverLinks) {
      if (oldLinkToID.IsEmpty()) break;
      if (candidate.GetLinkToSourceID().IsEqual(oldLinkToID, kTrue)) {
        serverLink = &candidate;
        break;
      }
    }
    const PMString path = docs.GetLinkPath(doc, link.GetUID());
    const UIDRef frame = docs.GetFrameUIDRefFromLinkID(link);
    docs.UpdateScriptTagValue(link, Key(QZLabelKeys::kJobID), linkJob->GetJobID());
    if (serverLink) docs.UpdateScriptTagValue(link, Key(QZLabelKeys::kLinkToID), serverLink->GetLinkToID());
    CQZJobTO job(*linkJob);
    if (job.RelinkLink(link, 0) != 0) return;
    // The host may make a new link object on a relink: the frame names it.
    UIDRef relinked = frame.GetDataBase() ? docs.GetLinkFromItemRef(frame) : kInvalidUIDRef;
    if (!relinked.GetDataBase() || relinked.GetUID() == kInvalidUID) relinked = link;
    docs.UpdateScriptTagValue(relinked, Key(QZLabelKeys::kOriginalLinkPath), path);
    // A link the relink left a local one becomes the weblink of its job's
    // file; one that is a weblink already stays as it is.
    docs.ConvertToWeblink(relinked, doc);
  }
};

CREATE_PMINTERFACE(CQZMDocumentMigrationUtil, kQZMDocumentMigrationUtilImpl)
