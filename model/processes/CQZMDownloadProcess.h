#pragma once
// The download process: every background download of job files (checking
// jobs out, placed assets, files, read-only copies, earlier versions, files
// to open) runs as this idle task. Its creator hands it the jobs and the mode
// in its process data and the panel in its panel data, installs it and counts
// it as running; RunThread runs once.
//
// The workspace's lists are shared with every other process: whatever way
// the run ends, the process takes out of them only what it put there itself
// (its download entries, its jobs on the running check-out list, its jobs on
// the read-only lists), never another process's.
#include "CIdleTaskThread.h"
#include "CQZJobTO.h"
#include "QuzaraException.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

class CQZMDownloadProcess : public CIdleTaskThread {
 public:
  explicit CQZMDownloadProcess(IPMUnknown* boss);
  ~CQZMDownloadProcess() override;

  void InstallTask(uint32 firstDelayMs) override;
  void UninstallTask() override;
  const char* GetTaskName() const override { return "Download process"; }
  void RunThread(uint32 appFlags) override;

 protected:
  void FetchLinkedJobs(const K2Vector<CQZJobTO>& jobs);
  void SetTransferData(const K2Vector<CQZJobTO>& jobs);
  void DownloadPlacedAssets(K2Vector<CQZJobTO> jobs);
  void ProcessDownloadFiles(const K2Vector<CQZJobTO>& jobs);
  void DownloadAndOpenReadOnly(const K2Vector<CQZJobTO>& jobs);
  void DownloadAndOpenReadOnlyVersion(const K2Vector<CQZJobTO>& jobs);
  void DownloadAndOpenFile(const K2Vector<CQZJobTO>& jobs);
  bool16 CheckoutJobs(K2Vector<CQZJobTO> jobs);
  // Jobs the running application cannot open (InDesign documents outside
  // InDesign) leave the list.
  void FilterJobs(K2Vector<CQZJobTO>& jobs);
  // Vornith text components go last.
  void PrioritizeJobs(K2Vector<CQZJobTO>& jobs);
  // Downloads the checked-out jobs' files, last to first; the list keeps only
  // the jobs that may be announced as downloaded.
  void UpdateJobs(K2Vector<CQZJobTO>& jobs);
  void OpenFiles(const K2Vector<CQZJobTO>& jobs);
  void RemoveFromTransferData(const K2Vector<CQZJobTO>& jobs);
  // `reasons`: why, where the transport said (one line each, before the jobs).
  void ReportDownloadFailure(const K2Vector<PMString>& jobIDs, const K2Vector<PMString>& reasons = {});

  // The panel the process downloads for; -1 for none.
  int32 GetPanelID() const;
  PMString ClassName() const;

 private:
  // Takes back what the process put into the workspace's lists.
  void ReleaseOwnState();
  // The process's budget ran out at jobs[failed] (see
  // QZProcessBudget.h): keeps in `jobs` only those that came, tells the user
  // once which did not and gives their check-outs back.
  void StopOnSpentBudget(K2Vector<CQZJobTO>& jobs, size_t failed, const K2Vector<PMString>& failedBefore);
  // The server went away at jobs[failed]: keeps in `jobs` only those that
  // came, tells the user once why and which of the others did not.
  void StopOnServerGone(K2Vector<CQZJobTO>& jobs, size_t failed, const QuzaraException& failure,
                        const K2Vector<PMString>& failedBefore);
  // Cancels the check-outs of jobs whose files did not come, on the server
  // when it is still there, and takes the server's word on them. A cancel
  // that fails shows nothing itself: its words come back, translated, for
  // the download's one message (empty when all went through).
  // `serverSilent`, when given, says whether the server could not be asked
  // afterwards who holds the jobs (the models then kept their last word).
  PMString GiveBackCheckouts(const K2Vector<PMString>& jobIDs, bool* serverSilent = nullptr);
  void ReadOnlyDownloads(const K2Vector<CQZJobTO>& jobs, bool previousVersion);

  K2Vector<PMString> fOwnDownloads;     // download entries this process added
  K2Vector<PMString> fCheckoutJobs;     // its jobs on the running check-out list
  K2Vector<PMString> fReadOnlyJobs;     // true IDs it put on the read-only list
  K2Vector<PMString> fPrevVersionJobs;  // true IDs it put on the earlier-version list
  K2Vector<PMString> fAnnounced;        // jobs of its check-out announced as downloaded
};
