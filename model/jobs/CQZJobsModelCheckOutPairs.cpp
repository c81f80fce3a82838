// The jobs model's check-out on the server: jobs sent with the context each
// is checked out in, in requests of at most 20 jobs; the clean-up of jobs the
// server did not hand out; the InCopy stories of a layout; the contexts.
//
// A request that fails on the way (a reply cut short, a gateway's time-out)
// may have been carried out by the server all the same. Such a failure is
// never taken for a refusal: the jobs' state is read back from the server and
// the check-out follows what the server holds.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "CQZJobsModel.h"
#include "QZJobAbort.h"
#include "QZMessageText.h"
#include "QZReadBack.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QuzaraException.h"

namespace {

using QZServices::Utils;

constexpr size_t kPairsPerRequest = 20;
constexpr int32 kMessageDialogID = kQZUIMessageDialogRsrcID;
const char* const kCheckOutPairsPath = QZWrites::Spec(QZWrites::Write::kCheckOutPairs).path;

// "ID:context" with each part encoded; the separators stay as they are, so
// that a "," or ":" inside an ID cannot split a pair. A list's second entry
// of a job ("7001~0") goes as the job the server knows.
PMString ContextPair(const CQZJobTO& job) {
  PMString pair = FileUtils::PMStringToURL(job.GetTrueJobID());
  pair.Append(":");
  pair.Append(FileUtils::PMStringToURL(job.GetCheckoutContext()));
  return pair;
}

PMString RequestBody(K2Vector<CQZJobTO>::const_iterator first, K2Vector<CQZJobTO>::const_iterator last) {
  PMString body("jobContextPair=");
  for (auto it = first; it != last; ++it) {
    if (it != first) body.Append(",");
    body.Append(ContextPair(*it));
  }
  body.Append("&filterLinks=false");
  body.SetTranslatable(kFalse);
  return body;
}

// The true IDs of the jobs, to be asked of once per job rather than once per
// pair of jobs: a check-out of a few hundred jobs would otherwise spend its
// time comparing them.
std::unordered_set<PMString> TrueIDsOf(const K2Vector<CQZJobTO>& jobs) {
  std::unordered_set<PMString> ids;
  ids.reserve(jobs.size());
  for (const CQZJobTO& job : jobs) ids.insert(job.GetTrueJobID());
  return ids;
}

// The names of the jobs, one a line, for the user.
PMString JobLines(K2Vector<CQZJobTO>::const_iterator first, K2Vector<CQZJobTO>::const_iterator last,
                  const K2Vector<PMString>& ids) {
  PMString lines;
  for (auto it = first; it != last; ++it) {
    if (std::find(ids.begin(), ids.end(), it->GetTrueJobID()) == ids.end()) continue;
    qzmessage::AppendLine(lines, it->GetJobName().IsEmpty() ? it->GetJobID() : it->GetJobName());
  }
  return lines;
}

// A local working file that is not the server's current revision and that
// the download to come would not replace (it is not older than the server's)
// holds edits the server has not seen: it is moved aside under a name of its
// own, so that the check-out opens the server's file and the edits are kept.
// The person is told where they went (`returned` is the job as the server
// handed it out: the revision that takes their place).
// An older copy stays where it is: the download replaces it whole, and keeps
// it should the download fail (or, when it is an earlier revision than the
// one held, keeps it aside: CJobFileManager::IsStaleWorkingCopy).
void SetNewerLocalFileAside(const CQZJobTO& job, const CQZJobTO& returned) {
  const PMString local = job.GetLocalFile();
  if (local.IsEmpty() || !CJobFileManager::DoesFileExist(local)) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  const int64 localMs = utils->GetFileModifiedTime(local);
  if (localMs / 1000 < static_cast<int64>(job.GetTrueFileModifiedDate() / 1000)) return;
  // A copy whose record says it is older than the server's revision (or
  // restored from the cache, its revision unknown) is newer by its date
  // only: the download sets it aside and tells the person.
  const CJobFileManager::CopyRevision copy = CJobFileManager::ReadCopyRevision(local);
  if (copy.fromCache || (copy.known && copy.number > 0 && copy.number < job.GetRevisionNumber())) return;
  // Nor is one that still holds the very bytes it was recorded with (only
  // its date moved): there is nothing of the person's in it to keep.
  if (CJobFileManager::ReadCopyEdits(local, copy) == CJobFileManager::CopyEdits::kUnchanged) return;
  const PMString name = CJobFileManager::GetSafePathSegment(job.GetTrueFileName());
  const PMString extension = FileUtils::GetExtension(name);
  const PMString folder = IDFile(local).GetParent().GetPathString() + FileUtils::GetDirectorySeparator();
  // An earlier backup holds edits of its own: the next one takes a free
  // name beside it ("_LocalCopy_2", "_LocalCopy_3", ...), never its place.
  PMString target;
  for (int n = 1;; ++n) {
    PMString backup = FileUtils::GetBaseFileName(name);
    backup.Append("_LocalCopy");
    if (n > 1) backup.Append(PMString("_") + PMString(std::to_string(n)));
    if (!extension.IsEmpty()) backup.Append(PMString(".") + extension);
    target = folder + CJobFileManager::GetSafePathSegment(backup);
    if (!CJobFileManager::DoesFileExist(target)) break;
  }
  if (FileUtils::RenameFile(IDFile(local), IDFile(target))) {
    CJobFileManager::MoveCopyRevision(local, target);
    CJobFileManager::TellEditedCopyKept(returned, target, copy);
    return;
  }
  // Could it not be kept, it is not lost either: the copy stays in place.
  ModelLogError(PMString("CQZJobsModel"), "CheckoutJobs", PMString("Cannot keep '") + local + "'");
}

}  // namespace

bool16 CQZJobsModel::CheckoutJobs(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) {
  ModelLogInfo(ClassName(), "CheckoutJobs", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  // A job whose ID is not a number could be checked out but never checked in
  // again (the server's job details, which the check-in reads, take numbers
  // only): it is not checked out, and the user is told which and why.
  if (utils) {
    PMString refused;
    for (auto it = jobs.begin(); it != jobs.end();) {
      PMString id = it->GetTrueJobID();
      const int32 at = id.IndexOfString("@");
      if (at >= 0) id = id.Substring(0, at);
      if (!id.IsEmpty() && utils->IsNumeric(id)) {
        ++it;
        continue;
      }
      ModelLogError(ClassName(), "CheckoutJobs", PMString("Not checking out a job whose ID is not a number: ") + it->GetJobID());
      qzmessage::AppendLine(refused, it->GetJobName().IsEmpty() ? it->GetJobID() : it->GetJobName());
      utils->RemoveFromCheckoutProcess(it->GetJobID());
      it = jobs.erase(it);
    }
    if (!refused.IsEmpty()) {
      PMString message = HostStrings::Translate("0x1aad00kQZMJobIDNotNumericMsgKey");
      qzmessage::AppendParagraph(message, refused);
      message.SetTranslatable(kFalse);
      utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMCheckoutWarningKey"), kMessageDialogID);
    }
  }
  K2Vector<CQZJobTO> returned;
  const bool16 ok = MakeServerCall(jobs, returned);
  // A record the server hands back is taken only for a job asked for, and
  // only with that job's file: another job's file would land in this job's
  // folder and be checked in over it. Such a job is given back and the user
  // told which.
  const K2Vector<PMString> foreign = RefuseForeignFiles(jobs, returned);
  if (!foreign.empty()) {
    // Sent whatever the model's records say: the model never took these
    // jobs as checked out.
    try {
      qzjobs::ProcessAbortCheckout(*this, foreign, kFalse);
    } catch (const std::exception& failure) {
      ModelLogError(ClassName(), "CheckoutJobs", PMString(failure.what()));
    }
  }
  // Only a job the server handed out has its stray local copy set aside: a
  // refused check-out leaves the user's files as they were.
  const std::unordered_set<PMString> handedOut = TrueIDsOf(returned);
  for (const CQZJobTO& job : jobs) {
    if (job.CanCheckIn() || job.IsSameWorkFile() || handedOut.count(job.GetTrueJobID()) == 0) continue;
    const auto given = std::find_if(returned.begin(), returned.end(),
                                    [&](const CQZJobTO& out) { return out.GetTrueJobID() == job.GetTrueJobID(); });
    SetNewerLocalFileAside(job, given != returned.end() ? *given : job);
  }
  for (const CQZJobTO& job : returned) checkedOut.push_back(job);
  if (!utils) return ok;
  if (!returned.empty()) utils->RelinkLinkCommand(returned, kTrue);
  K2Vector<PMString> leftOut;
  for (const CQZJobTO& job : jobs) {
    if (handedOut.count(job.GetTrueJobID()) != 0) continue;
    utils->RemoveFromCheckoutProcess(job.GetJobID());
    leftOut.push_back(job.GetJobID());
  }
  if (!leftOut.empty()) {
    // The lists take the server's word on the jobs left out when it can be
    // had; a server gone meanwhile was told of already.
    try {
      utils->FetchJobsAndUpdate(leftOut, 1);
    } catch (const std::exception& failure) {
      ModelLogError(ClassName(), "CheckoutJobs", PMString(failure.what()));
    }
    utils->UpdateAdornments(leftOut);
  }
  if (!foreign.empty()) {
    PMString message = HostStrings::Translate("0x1aad00kQZMCheckOutForeignFileMsgKey");
    qzmessage::AppendParagraph(message, JobLines(jobs.begin(), jobs.end(), foreign));
    message.SetTranslatable(kFalse);
    utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMCheckoutWarningKey"), kMessageDialogID);
  }
  return ok;
}

K2Vector<PMString> CQZJobsModel::RefuseForeignFiles(const K2Vector<CQZJobTO>& asked, K2Vector<CQZJobTO>& returned) {
  // Each job asked for is read once: the first one of each true ID is the
  // one a record is held against, and each file is known with the true IDs
  // that asked for it (one, or more than one).
  struct Asked {
    PMString file;
    int32 revision;
  };
  struct Askers {
    PMString first;
    bool several = false;
  };
  std::unordered_map<PMString, Asked> byID;
  std::unordered_map<PMString, Askers> byFile;
  byID.reserve(asked.size());
  byFile.reserve(asked.size());
  for (const CQZJobTO& job : asked) {
    const PMString id = job.GetTrueJobID();
    const PMString file = job.GetFileIdentifier();
    byID.emplace(id, Asked{file, job.GetRevisionNumber()});
    const auto [at, added] = byFile.emplace(file, Askers{id});
    if (!added && at->second.first != id) at->second.several = true;
  }
  K2Vector<PMString> foreign;
  for (auto it = returned.begin(); it != returned.end();) {
    const PMString id = it->GetTrueJobID();
    const auto own = byID.find(id);
    if (own == byID.end()) {
      // A job nobody asked for is none of this check-out's business.
      ModelLogError(ClassName(), "CheckoutJobs", PMString("The reply holds a job not asked for: ") + id);
      it = returned.erase(it);
      continue;
    }
    const PMString file = it->GetFileIdentifier();
    // The job's file as it was asked for stays its file until a new
    // revision comes; a file that another job asked for is never this one's.
    const bool changedInPlace = !own->second.file.IsEmpty() && file != own->second.file &&
                                it->GetRevisionNumber() == own->second.revision;
    const auto askers = file.IsEmpty() ? byFile.end() : byFile.find(file);
    const bool anothers = askers != byFile.end() && (askers->second.several || askers->second.first != id);
    if (changedInPlace || anothers) {
      ModelLogError(ClassName(), "CheckoutJobs", PMString("The reply names a file not the job's: ") + id + " " + file);
      foreign.push_back(id);
      it = returned.erase(it);
      continue;
    }
    ++it;
  }
  return foreign;
}

bool16 CQZJobsModel::MakeServerCall(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) {
  ModelLogInfo(ClassName(), "MakeServerCall", PMString());
  // Nothing to check out asks the server nothing.
  if (jobs.empty()) return kFalse;
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return kFalse;
  const PMString baseURL = utils->GetBaseURL();
  PMString messages;
  PMString warnings;
  bool16 ok = kFalse;
  // A refused request is told even when another went through: its jobs
  // would otherwise stay free without a word.
  bool refused = false;
  // Jobs whose check-out the server neither granted nor refused: after no
  // reply in time, and after a gateway's error page in place of the reply.
  PMString undecided;
  PMString undecidedAtGateway;
  for (size_t start = 0; start < jobs.size(); start += kPairsPerRequest) {
    const auto first = jobs.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = jobs.begin() + static_cast<std::ptrdiff_t>(std::min(jobs.size(), start + kPairsPerRequest));
    K2Vector<PMString> ids;
    for (auto it = first; it != last; ++it) ids.push_back(it->GetTrueJobID());
    // A request whose reply was lost follows what the server holds; one the
    // server cannot be asked about is refused, and the next request is still
    // sent, so that every job is either checked out or named to the user.
    const qzjobs::CheckOutSettlement settled =
        qzjobs::SettleCheckOut(ids, QZWrites::Write::kCheckOutPairs, [&] {
          return facade->ServletReply(baseURL, kCheckOutPairsPath, RequestBody(first, last),
                                      IQZServerFacade::kMethodPost);
        });
    for (const CQZJobTO& job : settled.held) checkedOut.push_back(job);
    if (settled.granted) ok = kTrue;
    // Neither granted nor refused yet: the user is told so, not told no.
    if (!settled.undecided.empty())
      qzmessage::AppendLine(settled.gatewayAnswered ? undecidedAtGateway : undecided,
                            JobLines(first, last, settled.undecided));
    if (settled.reply.IsEmpty()) {
      if (settled.refused) {
        // No word of the server: the failure, and the jobs it kept from
        // being checked out, by name.
        refused = true;
        K2Vector<PMString> notCheckedOut;
        for (const PMString& id : ids) {
          const bool held = std::any_of(settled.held.begin(), settled.held.end(),
                                        [&](const CQZJobTO& job) { return job.GetJobID() == id; });
          const bool open = std::find(settled.undecided.begin(), settled.undecided.end(), id) != settled.undecided.end();
          if (!held && !open) notCheckedOut.push_back(id);
        }
        qzmessage::AppendParagraph(messages,
                                   qzmessage::WithParagraph(settled.failure, JobLines(first, last, notCheckedOut)));
      }
      continue;
    }
    const PMString& reply = settled.reply;
    if (!settled.granted) ModelLogError(ClassName(), "MakeServerCall", PMString(" - strResponse : ") + reply);
    const PMString warning = CQZMXmlUtils::GetWarningMessage(reply);
    if (!settled.granted || !warning.IsEmpty()) {
      refused = refused || !settled.granted;
      warnings.Append(warning);
      // A reply that names no reason (JSON, cut short, not the server's) is
      // still told as what it is: the check-out was not granted.
      PMString reason = CQZMXmlUtils::GetMessage(reply);
      if (reason.IsEmpty()) reason = utils->GetErrorMessage(reply);
      if (reason.IsEmpty() && !settled.granted)
        reason = HostStrings::Translate("0x1aad00kQZMCheckOutReplyUnreadableMsgKey");
      qzmessage::AppendParagraph(messages, reason);
    }
  }
  // One message for each way an outcome was left open: a gateway's error
  // page in place of the reply, or no reply in time.
  for (const bool atGateway : {false, true}) {
    const PMString& jobs = atGateway ? undecidedAtGateway : undecided;
    if (jobs.IsEmpty()) continue;
    PMString message = HostStrings::Translate(qzjobs::CheckOutNotKnownYetKey(atGateway));
    qzmessage::AppendParagraph(message, jobs);
    message.SetTranslatable(kFalse);
    utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMCheckoutWarningKey"), kMessageDialogID);
  }
  if (refused || !warnings.IsEmpty() || (!ok && undecided.IsEmpty() && undecidedAtGateway.IsEmpty())) {
    PMString message = messages;
    if (message.IsEmpty()) message = HostStrings::Translate("0x1aa100kQZUIExclusiveCheckOutMsgKey");
    message.SetTranslatable(kFalse);
    utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMCheckoutWarningKey"), kMessageDialogID);
  }
  return ok;
}

bool16 CQZJobsModel::CheckoutAllInCopyStories(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "CheckoutAllInCopyStories", PMString());
  K2Vector<CQZJobTO> jobs = BuildJobTOArray(jobIDs);
  for (CQZJobTO& job : jobs) FixCheckoutContext(job);
  K2Vector<CQZJobTO> checkedOut;
  const bool16 ok = CheckoutJobs(jobs, checkedOut);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!ok || !utils) return ok;
  utils->UpdateAssignedJobs(checkedOut);
  DownloadForeground(utils->GetJobVersionKeys(checkedOut), -1);
  for (CQZJobTO& job : checkedOut) job.HandleInCopyCheckOut(1, K2::kFullUI, 0, 0);
  return ok;
}

void CQZJobsModel::FixCheckoutContext(CQZJobTO& job) {
  if (!job.GetCheckoutContext().IsEmpty()) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documents || !utils) return;
  const UIDRef front = documents->GetFrontDocRef();
  if (front == kInvalidUIDRef) return;
  const PMString linkToID = documents->GetPlacedLinkID(front, job.GetJobID());
  if (linkToID.IsEmpty()) return;
  job.SetCheckoutContext(utils->GetPlacedLinkID(front, linkToID));
}

void CQZJobsModel::SetCheckoutContext(const PMString& jobID, const PMString& layoutJobID) {
  ModelLogInfo(ClassName(), "SetCheckoutContext", PMString());
  const CQZJobTO* layout = ReadJob(layoutJobID, kTrue);
  if (!layout) return;
  // Read before the job's lookup, which may move the layout's record.
  const PMString context = layout->GetServerLinkTOID(layout->GetLinkID(WithoutAtSuffix(jobID), kInvalidUID));
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetCheckoutContext(context);
}

void CQZJobsModel::SetJobCheckoutContext(const PMString& jobID, const PMString& layoutJobID) {
  SetCheckoutContext(jobID, layoutJobID);
}

void CQZJobsModel::SetCheckoutContext(const PMString& jobID, const UIDRef& placedItem, const UIDRef& contextItem) {
  if (placedItem == kInvalidUIDRef || contextItem == kInvalidUIDRef) return;
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documents || !utils) return;
  const PMString linkToID = documents->GetItemLinkToID(placedItem);
  // The lookup of the context item's job may fetch it and move the model's
  // records: read the answer first, then find the job again.
  const PMString context = utils->GetPlacedLinkID(contextItem, linkToID);
  if ((job = LookUpJob(jobID, kTrue))) job->SetCheckoutContext(context);
}

bool16 CQZJobsModel::HasContext(const PMString& jobID, const PMString& context) {
  ModelLogInfo(ClassName(), "HasContext", PMString());
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->HasContext(context) : kFalse;
}

PMString CQZJobsModel::GetCheckoutContext(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetCheckoutContext() : PMString();
}
