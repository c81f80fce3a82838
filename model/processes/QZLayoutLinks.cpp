// The layout job processor's link work: the layout job's link list from the
// document's managed links, the labels of a link that now places a child
// job, and child jobs on the server for the layout's unmanaged links.
#include "QZLayoutLinks.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CJobFileManager.h"
#include "CQZMLayoutJobProcessor.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "ModelLog.h"
#include "QZJobCreation.h"
#include "QZJobDetails.h"
#include "QZLabelKeys.h"
#include "QZLinkClientData.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"

namespace QZLayoutLinks {

// The links without a job label come from the document's label index in one
// walk beside the link list: reading every link's label object costs as much
// again as the grouping itself.
std::map<std::string, UIDList> UnmanagedLinksByFile(IQZMDocumentUtils& documents, const UIDRef& document) {
  std::map<std::string, UIDList> byFile;
  IDataBase* db = document.GetDataBase();
  for (UID link : LinkLabels::LinksWithout(db, PMString(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall))) {
    const std::string path = documents.GetLinkPath(document, link).GetUTF8String();
    auto entry = byFile.find(path);
    if (entry == byFile.end()) entry = byFile.emplace(path, UIDList(db)).first;
    entry->second.Append(link);
  }
  return byFile;
}

}  // namespace QZLayoutLinks

namespace {

constexpr int32 kQZLayoutLinksMessageDialogID = kQZUIMessageDialogRsrcID;

bool IsValidRef(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

// The server's IDs of the layout job's links by link-to ID, read from its
// link list once for all records; the last link of an ID wins, as in the
// list's own lookup.
std::unordered_map<PMString, PMString> ServerLinkIDs(IQZMDocumentUtils& documents, const UIDRef& doc) {
  std::unordered_map<PMString, PMString> ids;
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  const CQZJobTO* layout = model ? model->PeekJob(documents.GetItemJobID(doc)) : nullptr;
  if (!layout) return ids;
  for (const CQZLinkTO& link : layout->GetLinkListTO().GetLinkTOs()) ids[link.GetLinkToID()] = link.GetServerLinkToID();
  return ids;
}

// One label key of a document's objects, as the label index lists them
// (in UID order). The UIDs are searched apart from the texts: a search then
// reads a few cache lines instead of one per step.
class LabelsByUID {
 public:
  explicit LabelsByUID(std::vector<std::pair<UID, PMString>> labels) {
    fUIDs.reserve(labels.size());
    fTexts.reserve(labels.size());
    for (auto& label : labels) {
      fUIDs.push_back(label.first.Get());
      fTexts.push_back(std::move(label.second));
    }
  }
  const PMString& Get(UID uid) const {
    static const PMString kNone;
    const auto found = std::lower_bound(fUIDs.begin(), fUIDs.end(), uid.Get());
    return found != fUIDs.end() && *found == uid.Get() ? fTexts[static_cast<size_t>(found - fUIDs.begin())] : kNone;
  }

 private:
  std::vector<int32> fUIDs;
  std::vector<PMString> fTexts;
};

// What a record takes from the job it places.
struct PlacedJob {
  bool found = false;
  PMString jobID;
  PMString fileName;
  PMString fileID;
};

// The job as the workspace's jobs model knows it; `definite` false when the
// server was asked and did not answer, so that the job is asked again.
PlacedJob LookUpPlacedJob(IQZUtils& utils, const PMString& jobID, bool& definite) {
  PlacedJob placed;
  const uint64 failuresBefore = qzjobs::FailedJobDetailBatches();
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  const K2Vector<CQZJobTO> jobs = utils.BuildJobTOArray(ids);
  if (!jobs.empty()) {
    const CQZJobTO& job = jobs[0];
    placed = {true, job.GetJobID(), job.GetTrueFileName(), job.GetFileIdentifier()};
  }
  definite = placed.found || qzjobs::FailedJobDetailBatches() == failuresBefore;
  return placed;
}

}  // namespace

// A layout places a few jobs many times: each job is looked up once per
// call (again only after a lookup that got no answer), the layout's link list
// read once, and the links and their labels come from the document's label
// index: the link-to IDs with their first links in the order of their UTF-8
// texts (as the document utilities' GetDocumentLinks lists them, built on
// the same lookup, without the map it hands out), the job and promise labels
// by UID.
K2Vector<CQZLinkTO> CQZMLayoutJobProcessor::ProcessLayoutJobItems(IDataBase* db, UID document) {
  K2Vector<CQZLinkTO> result;
  const UIDRef doc(db, document);
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documents || !utils || !IsValidRef(doc)) return result;
  std::vector<std::pair<PMString, UID>> links =
      LinkLabels::FirstLinkOfEachValue(db, PMString(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall));
  result.reserve(links.size());
  const std::unordered_map<PMString, PMString> serverIDs = ServerLinkIDs(*documents, doc);
  const PMString jobIDKey(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall);
  const PMString promiseKey(QZLabelKeys::kIsPromise, PMString::kDontTranslateDuringCall);
  const PMString trueText("true");
  const LabelsByUID jobLabels(ScriptLabels::ObjectsWithKey(db, jobIDKey));
  const LabelsByUID promiseLabels(ScriptLabels::ObjectsWithKey(db, promiseKey));
  std::unordered_map<PMString, PlacedJob> placedJobs;
  for (auto& entry : links) {
    // A label's text, never a key of the string tables.
    entry.first.SetTranslatable(kFalse);
    const PMString& key = entry.first;
    const UIDRef link(db, entry.second);
    const PMString& jobID = jobLabels.Get(link.GetUID());
    const bool16 promise = promiseLabels.Get(link.GetUID()) == trueText;
    // Filled where it stays: a record is large to move.
    result.emplace_back(key);
    CQZLinkTO& record = result.back();
    if (!serverIDs.empty()) {
      const auto serverID = serverIDs.find(key);
      if (serverID != serverIDs.end()) record.SetServerLinkToID(serverID->second);
    }
    CQZJobRefTO jobRef;
    jobRef.SetJobRefID(jobID);
    record.SetJobRefTO(jobRef);
    auto placed = placedJobs.find(jobID);
    if (placed == placedJobs.end()) {
      bool definite = true;
      PlacedJob job = LookUpPlacedJob(*utils, jobID, definite);
      // An unanswered lookup is not kept: the job's next placement asks again.
      if (definite) placed = placedJobs.emplace(jobID, std::move(job)).first;
    }
    if (placed != placedJobs.end() && placed->second.found) {
      const PlacedJob& job = placed->second;
      const UIDRef frame = documents->GetFrameUIDRefFromLinkID(link);
      // Built with the record's own link-to ID: storing it needs no reading back.
      record.SetBuiltClientData(
          QZLinkClientData::Build(link.GetUID(), job.jobID, job.fileName, frame.GetUID(), key, promise, job.fileID));
    }
  }
  return result;
}

void CQZMLayoutJobProcessor::AddLinkAndScriptTags(CQZJobTO& parentJob, CQZJobTO& newJob, IDataBase* db, UID link) {
  Info("AddLinkAndScriptTags");
  if (!db) return;
  const UIDRef linkRef(db, link);
  InterfacePtr<ILink> hostLink(InstantiateInterface<ILink>(linkRef));
  if (!hostLink) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  // The layout's record labels the link and takes the link into its list
  // (a new link-to ID for a link it does not know yet).
  parentJob.AddLinkAndScriptTags(newJob, linkRef);
  utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, PMString());
}

UIDList CQZMLayoutJobProcessor::GetUnmanagedLinksForFile(IDataBase* db, UID document, const PMString& filePath) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return UIDList(db);
  const auto byFile = QZLayoutLinks::UnmanagedLinksByFile(*documents, UIDRef(db, document));
  const auto found = byFile.find(filePath.GetUTF8String());
  return found == byFile.end() ? UIDList(db) : found->second;
}

void CQZMLayoutJobProcessor::ProcessUnmanagedLinks(CQZMCreateOrUpdateJobData& data, CQZJobTO& layoutJob,
                                                   const UIDRef& document) {
  Info("ProcessUnmanagedLinks");
  const K2Vector<CUnmanagedLinkInfo> links = data.GetUnManagedLinks();
  if (links.empty()) return;
  K2Vector<CQZJobTO> newJobs;
  K2Vector<PMString> failedNames;
  CreateJobsForUnmanagedLinks(layoutJob, document, links, newJobs, failedNames);
  SetJobsToOpen(data, newJobs);
  ReportJobCreationFailure(failedNames);
}

void CQZMLayoutJobProcessor::CreateJobsForUnmanagedLinks(CQZJobTO& layoutJob, const UIDRef& document,
                                                         K2Vector<CUnmanagedLinkInfo> links,
                                                         K2Vector<CQZJobTO>& newJobs,
                                                         K2Vector<PMString>& failedNames) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!utils || !documents || !model) return;
  const int32 panel = QZLayoutLinks::kLinksPanelWidgetID;
  const bool16 visible = utils->IsPanelWithWidgetIDVisible(panel);
  // Every relink would redraw the panel: it stays hidden while they happen.
  if (visible && !links.empty()) utils->ShowOrHidePanel(panel, kFalse);

  // One walk over the document's links instead of one per handed-over link.
  std::map<std::string, UIDList> byFile = QZLayoutLinks::UnmanagedLinksByFile(*documents, document);
  std::set<std::string> created;
  try {
    for (const CUnmanagedLinkInfo& info : links) {
      const std::string file = info.GetLinkFile().GetUTF8String();
      // A second hand-over of a file already made a job in this run would
      // make an orphan job: its placements are that first job's now.
      if (created.count(file)) continue;
      const PMString jobName = CJobFileManager::GetJobName(info.GetLinkName());
      CQZJobTO job;
      job.SetJobName(jobName);
      job.GetDnaRefTo()->SetDnaRefName(info.GetSelectedProfile());
      job.GetDnaRefTo()->SetDnaRefID(info.GetProfileID());
      const PMString reply = utils->CreateJobWithDetails(CQZJobTO(job), layoutJob.GetJobID(), info.GetCheckOut(),
                                                         kFalse, info.GetLinkFile(), PMString());
      CQZJobTO createdJob;
      if (!qzjobs::JobOfReply(PMString(typeid(*this).name()), "CreateJobsForUnmanagedLinks", reply,
                              createdJob)) {
        failedNames.push_back(jobName);
        continue;
      }
      created.insert(file);
      newJobs.push_back(createdJob);
      K2Vector<CQZJobTO> one;
      one.push_back(createdJob);
      utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, one);
      const PMString linkToID = utils->GenerateUUID();
      const auto placements = byFile.find(file);
      if (placements == byFile.end()) continue;
      const UIDList same = placements->second;
      byFile.erase(placements);
      for (int32 i = 0; i < same.Length(); ++i) {
        const UIDRef link = same.GetRef(i);
        documents->AddScriptTagsForLink(createdJob.GetJobID(), linkToID, link,
                                        createdJob.HasAssets() ? kFalse : kTrue, layoutJob.GetFileID(linkToID));
        createdJob.RelinkLink(link, 0);
      }
    }
  } catch (...) {
    if (visible && !links.empty()) utils->ShowOrHidePanel(panel, kTrue);
    throw;
  }
  if (visible && !links.empty()) utils->ShowOrHidePanel(panel, kTrue);
}

void CQZMLayoutJobProcessor::SetJobsToOpen(CQZMCreateOrUpdateJobData& data, const K2Vector<CQZJobTO>& jobs) {
  Info("SetJobsToOpen");
  K2Vector<CQZJobTO> toOpen;
  for (const CQZJobTO& job : jobs)
    if (!job.GetCheckedOutBy().GetCheckOutByID().IsEmpty()) toOpen.push_back(job);
  data.SetJobsToOpen(toOpen);
}

void CQZMLayoutJobProcessor::ReportJobCreationFailure(const K2Vector<PMString>& names) {
  if (names.empty()) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString text("0x1a4f00kQZMJobCreationFailureMessageKey", PMString::kTranslateDuringCall);
  text.Append(utils->BuildStringFromList(names, PMString(",")));
  text.SetTranslatable(kFalse);
  utils->ShowBackgroundMessage(text, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kQZLayoutLinksMessageDialogID);
}
