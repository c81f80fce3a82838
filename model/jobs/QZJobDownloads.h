#pragma once
// The jobs model's downloads of working files (on the calling thread or by a
// download process) and its hand-over of placed stories to the ICML export
// process.
#include <optional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "UIDRef.h"

class IQZJobsModel;

namespace QZJobDownloads {

// The widget ID of the jobs panel whose boss carries the model; -1 for none.
int32 GetPanelID(IQZJobsModel& model);
// The model's own panel wins; a model without one uses the caller's.
int32 ChoosePanelID(IQZJobsModel& model, int32 panelID);

void DownloadLinkedJobs(IQZJobsModel& model, const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll);
void DownloadForeground(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int32 panelID);
// Hands the jobs to a new download process in `mode`, with the panel ID when
// one is given, and installs it with no delay as a running process; with
// `announce` the panels show the downloading status. False (and nothing
// installed) for no jobs or a process that could not be made.
bool16 InstallDownloadProcess(const K2Vector<CQZJobTO>& jobs, std::optional<int32> panelID, int32 mode,
                              bool16 announce);
// True when a download process was installed for the jobs that may be
// downloaded; false when none may be or the process could not be made.
bool16 DownloadBackground(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int32 panelID, int32 mode);

// The jobs with a working-file name enter the workspace's transfer data as
// downloads (the status text says so when any did); and leave it.
void RegisterDownloads(const K2Vector<CQZJobTO>& jobs);
void UnregisterDownloads(const K2Vector<CQZJobTO>& jobs);

void ExportToICML(IQZJobsModel& model, const UIDRef& frame, int32 panelID);
void ExportToICML(IQZJobsModel& model, const PMString& jobID, int32 panelID);
// 0 when the export process started; 1 for no job, no frame showing it or no
// process; kQZMJobCannotBeCheckedOutError or kQZMJobNotExportableError.
ErrorCode ProcessScriptExportToICML(IQZJobsModel& model, const PMString& jobID);

constexpr ErrorCode kQZMJobCannotBeCheckedOutError = ::kQZMJobCannotBeCheckedOutError;
constexpr ErrorCode kQZMJobNotExportableError = ::kQZMJobNotExportableError;

}  // namespace QZJobDownloads
