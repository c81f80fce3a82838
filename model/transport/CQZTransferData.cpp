// Progress of the background downloads and uploads of job files.
#include "CQZTransferProgress.h"

#include <algorithm>
#include <cstdio>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "CQZJobTO.h"
#include "CJobFileManager.h"
#include "ISession.h"
#include "ISubject.h"
#include "IQZJobsModel.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

// --- the transfer progress data ---

namespace {

// Keeps one list of progress entries for downloads and one for uploads, and turns byte reports
// into shared totals and a line for the panels. Byte reports and removals go through
// RecomputeTotals, which sums the one list concerned, and then UpdateBytesDone, which either shows
// the line or completes the transfer. The totals therefore describe the list that reported last,
// not both together. Adding entries or counting files leaves the totals alone until the next such
// report, so a finished file has to be counted before its last bytes are reported for that report
// to complete the transfer.
enum class TransferList { kDownloads, kUploads };

PMString Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

// Reads 0 when the utilities service is not there, which SetStart stores as "not started".
int64 NowInSeconds() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetCurrentTimeInSeconds() : 0;
}

void SetPanelNotification(const PMString& text) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->SetPanelNotification(text);
}

bool16 DoesFileExist(const PMString& path) { return CJobFileManager::DoesFileExist(path); }

int64 SizeOfFile(const PMString& path) { return CJobFileManager::GetCurrentSizeOfFile(path); }

// "%02d:%02d" of minutes and seconds, cut to five characters (so 6000
// seconds read "100:0").
PMString MinutesAndSeconds(int64 seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  PMString text(buffer);
  if (text.CharCount() > 5) text.Truncate(text.CharCount() - 5);
  return text;
}

PMString Number(int64 value) {
  PMString text;
  text.AppendNumber(value);
  return text;
}

}  // namespace

class CQZTransferData : public CPMUnknown<IQZTransferData> {
 public:
  explicit CQZTransferData(IPMUnknown* boss) : CPMUnknown<IQZTransferData>(boss) {}

  ~CQZTransferData() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->ClearPanelNotification();
  }

  // A report for a linked job counts towards its parent's entry, while the linked job's own ID
  // goes on to RecomputeTotals to look up the name shown. A job found in no entry is ignored.
  void UpdateTransferData(const PMString& jobID, int64 bytes) override {
    const int32 index = IsJobDownloading(jobID);
    if (index < 0) return;
    fDownloads[index].AddBytesDone(bytes);
    RecomputeTotals(jobID, TransferList::kDownloads);
  }

  void SetDownloadTransferData(const PMString& jobID, int32 files) override {
    const int32 index = IsJobDownloading(jobID);
    if (index >= 0) fDownloads[index].AddFilesDone(files);
  }

  // Serves uploads only, though the name does not say so; SetDownloadTransferData is its
  // counterpart for downloads.
  void SetTransferData(const PMString& jobID, int32 files) override {
    if (CQZTransferProgress* entry = UploadEntry(jobID)) entry->AddFilesDone(files);
  }

  void UpdateUploadTransferData(const PMString& jobID, int64 bytes) override {
    CQZTransferProgress* entry = UploadEntry(jobID);
    if (!entry) return;
    entry->AddBytesDone(bytes);
    RecomputeTotals(jobID, TransferList::kUploads);
  }

  // Raises what the job is expected to send, not what it has sent.
  void AddUploadBytes(const PMString& jobID, int64 bytes) override {
    if (CQZTransferProgress* entry = UploadEntry(jobID)) entry->AddTotalBytes(bytes);
  }

  void ClearTransferData() override {
    ResetTotals();
    fDownloadStart = 0;
    fDownloads.clear();
    fUploadStart = 0;
    fUploads.clear();
    // ResetTotals has already emptied fProgressText, so observers find no text and the panels are
    // then sent an empty line.
    NotifyTransferProgress();
    SetPanelNotification(fProgressText);
  }

  // Gives an index, not a yes or no: 0 is a job found in the first entry and -1 is one not found,
  // so callers must compare with 0. Entries of the job's own come first, so that a job with its
  // own entry is not taken for a link of another.
  int32 IsJobDownloading(const PMString& jobID) override {
    for (int32 i = 0; i < fDownloads.Length(); ++i) {
      if (fDownloads[i].GetID() == jobID) return i;
    }
    // A linked job comes down as part of its parent's entry.
    for (int32 i = 0; i < fDownloads.Length(); ++i) {
      if (!fDownloads[i].GetNamedValue(jobID).IsEmpty()) return i;
    }
    return -1;
  }

  int32 GetTotalFiles() override { return fTotalFiles; }
  int32 GetFilesDone() override { return fFilesDone; }

  // Divided as doubles, since whole numbers would give 0 until the end, and then cut to a whole
  // percent: 512 of 2048 bytes gives 25, and 1 of 200 gives 0.
  int32 GetPercentDone() override {
    if (fTotalBytes <= 0) return 0;
    return static_cast<int32>(static_cast<double>(fBytesDone) / static_cast<double>(fTotalBytes) * 100.0);
  }

  // The average since fStartTime, not the speed of the moment: 10240000 bytes in 10 seconds is
  // 1024000 a second, shown as "1000 KB/s". The list's start time must be set before the first
  // report, or the elapsed time counts from the clock's zero and the speed comes out far too low.
  PMString GetSpeedText() override {
    const int64 elapsed = NowInSeconds() - fStartTime;
    const int64 rate = elapsed != 0 ? fBytesDone / elapsed : 0;
    PMString text = Number(rate / 1024);
    text.Append(" KB/s");
    return text;
  }

  PMString GetTimeRemainingText() override {
    const int64 elapsed = NowInSeconds() - fStartTime;
    // In the first second the rate is taken as one byte per second.
    const int64 rate = elapsed != 0 ? fBytesDone / elapsed : 1;
    // Fewer bytes than seconds elapsed round the rate down to 0; the empty text avoids dividing by
    // it.
    if (rate == 0) return PMString();
    // With 4000 of 10000 bytes done in 2 seconds the rate is 2000, so 6000 / 2000 = 3 seconds are
    // left: "00:03".
    return MinutesAndSeconds((fTotalBytes - fBytesDone) / rate);
  }

  PMString GetCurrentItemName() override { return fCurrentItemName; }
  PMString GetTransferType() override { return fTransferType; }
  int64 GetBytesDone() override { return fBytesDone; }
  int64 GetTotalBytes() override { return fTotalBytes; }

  // Also true before anything was added, as both lists are empty and both byte counts are 0.
  bool16 IsTransferComplete() override {
    return fDownloads.empty() && fUploads.empty() && fBytesDone == fTotalBytes ? kTrue : kFalse;
  }

  // Given a linked job's ID, this removes the parent's whole entry. Removing the last entry leaves
  // sums of 0 of 0, which UpdateBytesDone takes as completion, so observers are notified then too.
  void RemoveDownload(const PMString& jobID) override {
    const int32 index = IsJobDownloading(jobID);
    if (index < 0) return;
    fDownloads.Remove(index);
    RecomputeTotals(jobID, TransferList::kDownloads);
  }

  void RemoveUpload(const PMString& jobID) override {
    const int32 index = UploadIndex(jobID);
    if (index < 0) return;
    fUploads.Remove(index);
    RecomputeTotals(jobID, TransferList::kUploads);
  }

  void RemoveUploads(const K2Vector<PMString>& jobIDs) override {
    for (const PMString& jobID : jobIDs) RemoveUpload(jobID);
  }

  void SetDownloadStartTime(int64 seconds) override { SetStart(fDownloadStart, seconds); }

  bool16 AddDownload(const CQZJobTO& job) override {
    InterfacePtr<IQZJobsModel> jobsModel(this, IID_IQZJOBSMODEL);
    if (!jobsModel) return kFalse;
    // Refuses a job that is already a link in another entry as well as one with its own, so its
    // bytes are not counted twice.
    if (IsJobDownloading(job.GetJobID()) >= 0) return kFalse;
    CQZTransferProgress entry;
    entry.SetID(job.GetJobID());
    entry.SetName(job.GetJobName());
    entry.AddTotalFiles(1);
    entry.AddTotalBytes(job.GetTrueFileSize());
    // Done before Append, which copies the entry: a later change to the local one would not reach
    // the list.
    jobsModel->AddLinksTransferInfo(job, entry);
    fDownloads.Append(entry);
    return kTrue;
  }

  void SetTransferType(const PMString& type) override { fTransferType = type; }

  bool16 AddUpload(const CQZJobTO& job, const PMString& localPath) override {
    if (!DoesFileExist(localPath)) return kFalse;
    const int64 size = SizeOfFile(localPath);
    // A second file of the same job joins its entry: files of 300 and 200 bytes make one entry of
    // 2 files and 500 bytes.
    if (CQZTransferProgress* entry = UploadEntry(job.GetJobID())) {
      entry->AddTotalFiles(1);
      entry->AddTotalBytes(size);
    } else {
      fUploads.Append(NewUploadEntry(job, size));
    }
    return kTrue;
  }

  void SetUploadStartTime(int64 seconds) override { SetStart(fUploadStart, seconds); }

  void SetUploadName(const PMString& jobID, const PMString& name) override {
    if (CQZTransferProgress* entry = UploadEntry(jobID)) entry->SetName(name);
  }

  bool16 AddWorkFileUpload(const CQZJobTO& job) override {
    const PMString path = job.GetLocalFile();
    if (job.GetTrueFileName().IsEmpty()) return kFalse;
    if (!DoesFileExist(path)) return kFalse;
    fUploads.Append(NewUploadEntry(job, SizeOfFile(path)));
    return kTrue;
  }

  void BuildProgressText() override {
    PMString text = Translated("0x1a4f00kDownloadingStringKey");
    text.Append(" ");
    text.Append(fCurrentItemName);
    text.Append(" (");
    text.AppendNumber(fFilesDone);
    text.Append(" of ");
    text.AppendNumber(fTotalFiles);
    text.Append(")");
    const int32 percent = GetPercentDone();
    // Below one percent the figure is left out, so the line stops after the file count.
    if (percent > 0) {
      text.Append(" : ");
      text.AppendNumber(percent);
      text.Append("%");
    }
    // Before the first byte there is no rate to tell the time or speed by.
    if (fBytesDone == 0) {
      fProgressText = text;
      return;
    }
    text.Append(" ");
    text.Append(Translated("0x1aa100kQZUITimeRemainingStringKey"));
    text.Append(" : ");
    text.Append(GetTimeRemainingText());
    text.Append(" ");
    text.Append(Translated("0x1aa100kQZUITransferSpeedStringKey"));
    text.Append(" : ");
    text.Append(GetSpeedText());
    fProgressText = text;
  }

  // Refers to the member itself, so the text a caller holds changes with the next build or reset.
  PMString& GetProgressText() override { return fProgressText; }
  int64 GetStartTime() override { return fStartTime; }

 private:
  static CQZTransferProgress NewUploadEntry(const CQZJobTO& job, int64 size) {
    CQZTransferProgress entry;
    entry.SetID(job.GetJobID());
    entry.SetName(job.GetJobName());
    entry.AddTotalFiles(1);
    entry.AddTotalBytes(size);
    return entry;
  }

  // A given time replaces the start; 0 means "now", but only if none is set. With the clock at
  // 500, a first 0 stores 500, a second 0 keeps it, and 620 replaces it.
  static void SetStart(int64& start, int64 seconds) {
    if (seconds != 0) start = seconds;
    else if (start == 0) start = NowInSeconds();
  }

  int32 UploadIndex(const PMString& jobID) const {
    for (int32 i = 0; i < fUploads.Length(); ++i) {
      if (fUploads[i].GetID() == jobID) return i;
    }
    return -1;
  }

  // The pointer goes into the list, so it is good only until an entry is added or removed.
  // RecomputeTotals may empty the list on completion, so the pointer must not be used after it.
  CQZTransferProgress* UploadEntry(const PMString& jobID) {
    const int32 index = UploadIndex(jobID);
    return index >= 0 ? &fUploads[index] : nullptr;
  }

  void RecomputeTotals(const PMString& jobID, TransferList list) {
    PMString name;
    if (list == TransferList::kDownloads) {
      const int32 index = IsJobDownloading(jobID);
      // One entry can cover several jobs, so the name is looked up by the reporting job's ID.
      if (index >= 0) name = fDownloads[index].GetValue(jobID);
    } else if (const CQZTransferProgress* entry = UploadEntry(jobID)) {
      name = entry->GetName();
    }
    const K2Vector<CQZTransferProgress>& entries = list == TransferList::kDownloads ? fDownloads : fUploads;
    int64 totalBytes = 0, bytesDone = 0;
    int32 totalFiles = 0, filesDone = 0;
    for (const CQZTransferProgress& entry : entries) {
      totalBytes += entry.GetTotalBytes();
      bytesDone += entry.GetBytesDone();
      totalFiles += entry.GetTotalFiles();
      filesDone += entry.GetFilesDone();
    }
    fCurrentItemName = name;
    fStartTime = list == TransferList::kDownloads ? fDownloadStart : fUploadStart;
    fTotalBytes = totalBytes;
    fTotalFiles = totalFiles;
    if (filesDone != 0) fFilesDone = filesDone;
    // Must come last: it compares with the totals just stored and builds the line from them.
    UpdateBytesDone(bytesDone, list);
  }

  void UpdateBytesDone(int64 bytesDone, TransferList list) {
    // Both counts must be reached: all 1000 bytes with 1 of 2 files done keeps the transfer
    // running. fBytesDone needs no update here, as completion resets it.
    if (bytesDone >= fTotalBytes && fFilesDone >= fTotalFiles) {
      CompleteTransfer(list);
      return;
    }
    // Stored before the test below, because GetPercentDone reads it.
    fBytesDone = bytesDone;
    // The line shows from the transfer's start, before its first byte: a
    // server slow to send leaves a person a line saying what is coming.
    if ((GetPercentDone() > 0 || (bytesDone == 0 && fTotalBytes > 0)) && !fCurrentItemName.IsEmpty()) {
      BuildProgressText();
      SetPanelNotification(fProgressText);
    }
  }

  void CompleteTransfer(TransferList list) {
    fProgressText = Translated("0x1a4f00kDownloadCompleteStringKey");
    // Observers are told while the completion text, the totals and the finished list are still in
    // place. The reset after it clears the text, so the panels end with an empty line.
    NotifyTransferProgress();
    ResetFinishedList(list);
    SetPanelNotification(fProgressText);
  }

  // Empties the list that has just completed. (The transfer type names the
  // last kind of transfer that reported, which is not always the kind that
  // completed while downloads and uploads interleave: emptying by it could
  // drop a running upload's entries and leave the finished downloads to
  // complete, and notify, again on their next byte report.)
  void ResetFinishedList(TransferList list) {
    if (list == TransferList::kDownloads) {
      fDownloadStart = 0;
      fDownloads.clear();
    } else {
      fUploadStart = 0;
      fUploads.clear();
    }
    // Wipes the shared totals even while the other list is running; that list's next byte report
    // sums them afresh from its entries.
    ResetTotals();
  }

  void ResetTotals() {
    fProgressText.clear();
    fTransferType.clear();
    fCurrentItemName.clear();
    fStartTime = 0;
    fTotalBytes = 0;
    fBytesDone = 0;
    fTotalFiles = 0;
    fFilesDone = 0;
  }

  void NotifyTransferProgress() {
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    // The message carries no data, so an observer must read the text and figures from this object
    // during the call.
    if (subject) subject->Change(GetBossClass(workspace.get()), kQZMTransferProgressMsg, nullptr);
  }

  PMString fProgressText;
  PMString fTransferType;
  K2Vector<CQZTransferProgress> fDownloads;
  // In seconds, with 0 for not started, as for fUploadStart.
  int64 fDownloadStart = 0;
  K2Vector<CQZTransferProgress> fUploads;
  int64 fUploadStart = 0;
  // From here down the values are derived from one list by RecomputeTotals, which overwrites them;
  // lasting changes belong in the entries.
  PMString fCurrentItemName;
  int64 fStartTime = 0;
  int64 fTotalBytes = 0;
  int64 fBytesDone = 0;
  int32 fTotalFiles = 0;
  int32 fFilesDone = 0;
};

CREATE_PMINTERFACE(CQZTransferData, kQZMTransferDataImpl)
