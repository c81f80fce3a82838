#include "QZJobAbort.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

namespace qzjobs {

namespace {

const char* const kCancelCheckoutPath = QZWrites::Spec(QZWrites::Write::kCancelCheckOut).path;
constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;

PMString ClassOf(IQZJobsModel& model) { return PMString(typeid(model).name()); }

PMString Number(size_t value) {
  PMString text(std::to_string(value));
  text.SetTranslatable(kFalse);
  return text;
}

void LogCount(IQZJobsModel& model, const char* method, const char* label, size_t count) {
  ModelLogDebug(ClassOf(model), method, PMString(label) + Number(count));
}

// IDs are compared as the server knows them: a root copy's "~n" is no
// server ID.
std::u16string ServerID(const PMString& jobID) {
  CQZJobTO probe;
  probe.SetJobID(jobID);
  return probe.GetTrueJobID().GetUTF16();
}

bool IsLayout(const CQZJobTO& job) {
  return CJobFileManager::GetFileExtension(job.GetWorkFile()) == PMString("indd");
}

PMString BatchQuery(const K2Vector<PMString>& jobIDs, size_t first, size_t end) {
  PMString query("jobIdentifier=");
  for (size_t i = first; i < end; ++i) {
    if (i > first) query.Append(",");
    query.Append(FileUtils::PMStringToURL(jobIDs[i]));
  }
  query.Append("&filterLinks=false");
  return query;
}

// The cancel's look on the one road of the writes: the batch's jobs that
// nobody holds any more were cancelled (made when all of them are); cannot
// tell, and nothing read stands, when they cannot be read back.
QZWriteRoad::Look LookForReleased(const K2Vector<PMString>& batch, K2Vector<CQZJobTO>& released) {
  return [&batch, &released] {
    released.clear();
    InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!controller) return QZWriteRoad::Found::kCannotTell;
    try {
      for (const CQZJobTO& job : controller->GetJobDetails(batch))
        if (!job.IsJobCheckedOut() && !job.IsJobDeleted()) released.push_back(job);
    } catch (const std::exception&) {
      released.clear();
      return QZWriteRoad::Found::kCannotTell;
    }
    return released.size() == batch.size() ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
  };
}

void AddBatchReply(CancelReplies& replies, const PMString& reply, bool granted) {
  const PMString warning = CQZMXmlUtils::GetWarningMessage(reply);
  if (!granted || !warning.IsEmpty()) {
    replies.warnings.Append(warning);
    replies.messages.Append(CQZMXmlUtils::GetMessage(reply));
  }
}

// The message of a failed cancel that gave none: the key's text, then each
// job that did not come back cancelled on a line of its own, quoted.
PMString ComposeFailureMessage(IQZJobsModel& model, const CancelReplies& replies, const K2Vector<PMString>& jobIDs) {
  PMString message = HostStrings::Translate("0x1a4f00kCancelCheckoutJobsErrorMsgKey");
  K2Vector<PMString> missing;
  for (const PMString& id : jobIDs) {
    bool cancelled = false;
    for (const CQZJobTO& job : replies.cancelled) cancelled = cancelled || ServerID(job.GetJobID()) == ServerID(id);
    if (!cancelled) missing.push_back(id);
  }
  PMString names;
  for (const PMString& name : model.GetJobNames(missing)) qzmessage::AppendLine(names, PMString("\"") + name + "\"");
  qzmessage::AppendParagraph(message, names);
  return message;
}

// The local side of a job the server cancelled, told from the model's
// record of it as it was before the cancel.
void ReleaseLocally(IQZUtils& utils, CQZJobTO& before, int16 closeLayouts) {
  const PMString id = before.GetJobID();
  before.AbortInCopyCheckout();
  if (utils.IsCheckinInProcess(id)) utils.AbortCheckInProcess(id);
  utils.AbortCheckoutProcess(id);
  if (closeLayouts && IsLayout(before)) before.Close(kFalse);
}

thread_local CancelFailureWords* tCancelFailureWords = nullptr;

}  // namespace

CancelFailureWords::CancelFailureWords() : fOuter(tCancelFailureWords) { tCancelFailureWords = this; }

CancelFailureWords::~CancelFailureWords() { tCancelFailureWords = fOuter; }

bool CancelFailureWords::Keep(const PMString& words) {
  CancelFailureWords* scope = tCancelFailureWords;
  if (!scope) return false;
  qzmessage::AppendParagraph(scope->fWords, words);
  return true;
}

CancelReplies SendCancelRequests(const K2Vector<PMString>& jobIDs) {
  CancelReplies replies;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade || jobIDs.empty()) return replies;
  const PMString baseURL = utils->GetBaseURL();
  for (size_t first = 0; first < jobIDs.size(); first += kCancelBatchSize) {
    const size_t end = std::min(jobIDs.size(), first + kCancelBatchSize);
    const K2Vector<PMString> batch(jobIDs.begin() + first, jobIDs.begin() + end);
    K2Vector<CQZJobTO> released;
    const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
        QZWrites::Write::kCancelCheckOut,
        [&] {
          return facade->ServletReply(baseURL, kCancelCheckoutPath, BatchQuery(jobIDs, first, end),
                                      IQZServerFacade::kMethodPost);
        },
        LookForReleased(batch, released));
    if (outcome.Replied()) {
      const PMString reply(outcome.reply.text);
      for (const CQZJobTO& job : utils->BuildJobTOArray(reply)) replies.cancelled.push_back(job);
      replies.success = true;
      AddBatchReply(replies, reply, true);
      continue;
    }
    if (outcome.reply.Refused()) {
      // The server's refusal, in its own words.
      replies.refused = true;
      AddBatchReply(replies, PMString(outcome.reply.text), false);
      continue;
    }
    ModelLogError(PMString("CQZJobsModel"), PMString("ProcessAbortCheckout"),
                  PMString(" - strResponse : ") + PMString(outcome.reply.text));
    // Read back after the reply was lost: the jobs the server released are
    // cancelled, whatever became of the rest.
    if (outcome.readBack) {
      for (const CQZJobTO& job : released) replies.cancelled.push_back(job);
      if (!released.empty()) replies.success = true;
    }
    // What the server did is known now; only a batch it left undone (or
    // whose fate is not known) is told, in the write's words: its jobs would
    // otherwise stay checked out without a word.
    if (outcome.Made()) continue;
    replies.refused = true;
    PMString words = outcome.words;
    words.SetTranslatable(kFalse);
    qzmessage::AppendParagraph(replies.messages, words);
  }
  return replies;
}

int32 PostAbortJobsProcess(IQZJobsModel& model, const CancelReplies& replies, const K2Vector<PMString>& jobIDs,
                           int16 processResults) {
  ModelLogInfo(ClassOf(model), "PostAbortJobsProcess", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return 0;
  if (!replies.success || replies.refused || !replies.warnings.IsEmpty()) {
    PMString message = replies.messages;
    if (message.IsEmpty()) message = ComposeFailureMessage(model, replies, jobIDs);
    message.SetTranslatable(kFalse);
    if (!CancelFailureWords::Keep(message)) utils->ShowAlert(PMString(), message, kMessageDialog);
    if (!replies.success) {
      LogCount(model, "PostAbortJobsProcess", " - nAbortedCount : ", 0);
      return 0;
    }
  }
  bool anyLayout = false;
  for (const CQZJobTO& job : replies.cancelled) anyLayout = anyLayout || IsLayout(job);
  if (anyLayout) {
    utils->ListJobs();
    utils->Broadcast(kQZMReloadJobsMsg, replies.cancelled);
  } else {
    utils->UpdateAssignedJobs(replies.cancelled);
  }
  size_t result = 0;
  if (processResults) {
    for (const CQZJobTO& cancelled : replies.cancelled) {
      CQZJobTO job(cancelled);
      job.UpdatePlacedICMLState();
      const PMString placement = job.GetPlacementState();
      const bool inActiveLayout = placement == PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey") ||
                                  placement == PMString("0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey");
      if (!inActiveLayout || job.IsWorkFileModified()) {
        CJobFileManager::Delete(job);
        model.ReloadPlacedJob(CQZJobTO(job));
      }
    }
    result = replies.cancelled.size();
  }
  LogCount(model, "PostAbortJobsProcess", " - nAbortedCount : ", result);
  return static_cast<int32>(result);
}

int32 ProcessAbortCheckout(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int16 processResults,
                           const std::function<void(const CQZJobTO&)>& released) {
  ModelLogInfo(ClassOf(model), "ProcessAbortCheckout", PMString());
  if (jobIDs.empty()) return 0;
  const CancelReplies replies = SendCancelRequests(jobIDs);
  if (released)
    for (const CQZJobTO& cancelled : replies.cancelled) released(cancelled);
  return PostAbortJobsProcess(model, replies, jobIDs, processResults);
}

int32 AbortCheckout(IQZJobsModel& model, K2Vector<PMString> jobIDs, int16 closeLayouts, int16 processResults) {
  ModelLogInfo(ClassOf(model), "AbortCheckout", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return 0;
  // The model's records as they were before the cancel, by server ID: the
  // local side of a story or a layout is told from them afterwards.
  std::map<std::u16string, CQZJobTO> before;
  const size_t walked = jobIDs.size();
  for (size_t i = walked; i-- > 0;) {
    const CQZJobTO* found = model.PeekJob(jobIDs[i]);
    if (!found || !found->CanAbortCheckout()) {
      jobIDs.erase(jobIDs.begin() + i);
      continue;
    }
    const CQZJobTO job(*found);
    before.emplace(ServerID(job.GetJobID()), job);
    if (!IsLayout(job)) continue;
    for (const PMString& story : job.GetCheckedOutICMLJobs())
      if (!utils->IsStringInList(jobIDs, story)) jobIDs.push_back(story);
  }
  int32 count = 0;
  if (!jobIDs.empty()) {
    count = ProcessAbortCheckout(model, jobIDs, processResults, [&](const CQZJobTO& cancelled) {
      const auto held = before.find(ServerID(cancelled.GetJobID()));
      if (held != before.end()) ReleaseLocally(*utils, held->second, closeLayouts);
    });
    // A cancelled story of an article lets the article's other held
    // components go in with the pending check-ins.
    for (const PMString& id : jobIDs)
      if (model.IsArticleComponentICMLJob(id)) utils->AddToArticleCheckInData(id);
    utils->ProcessPendingCheckIns();
  }
  LogCount(model, "AbortCheckout", " - nAbortCheckoutCount : ", static_cast<size_t>(count));
  return count;
}

}  // namespace qzjobs
