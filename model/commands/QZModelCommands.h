#pragma once
// The model's commands on the host's command queue: broadcasts to the jobs
// panels, and the commands that set the server and the user. Every argument
// travels in the data interfaces of the command's own boss, so a command
// queued behind another carries its own values to the moment it runs.
//
// A broadcast reaches observers of the workspace subject as a lazy change
// under kQZMLazyBroadcastMsg once the queue has run: once per message ID, in
// ascending order of ID, without changedBy. A receiver reads the text of the
// latest broadcast that had one from the workspace (IID_IQZMBROADCASTTEXT).
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QuzaraException.h"
#include "UIDRef.h"

class CQZJobTO;
class CQZMCreateOrUpdateJobData;
class IDataBase;

namespace QZModelCommands {

// Schedules the broadcast command (priority 1); false when it could not be
// created, filled or given the workspace.
bool Broadcast(int32 messageID, const PMString& text);
// The same broadcast processed at once; the command's error code, kFailure
// when it could not be made or given the workspace.
ErrorCode BroadcastNow(int32 messageID, const PMString& text);
// Schedules a broadcast whose text is data for the receivers: when it is
// delivered the workspace's broadcast text becomes `data`, even an empty one.
bool BroadcastWithData(int32 messageID, const PMString& data);
// The deferred link update: the layout's job ID and the job IDs of `jobs`.
bool BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs);

// Schedules the notify-open-jobs command: the keys joined by "," are told
// under `protocol` on the workspace subject when it runs.
bool NotifyOpenJobs(const K2Vector<PMString>& jobKeys, int32 protocol);

// Scheduled; kSuccess once queued. The relinking happens when it runs.
ErrorCode RelinkLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload);

// Processed at once; the command's error code, kFailure when not processed.
ErrorCode SetActiveDisplaySetID(int32 id);
ErrorCode SetBaseURL(const PMString& serverURL, const PMString& regionName);
ErrorCode SetUserData(const PMString& userName, bool16 savedLoginFlag);
// Scheduled; kSuccess once queued, kFailure when nothing was queued.
ErrorCode ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID);
// Scheduled: the failure reaches the UI's exception handler (the host's
// alert without the UI plug-in) when the command runs, with its text and
// what it carries as data (QuzaraException::Facts). kSuccess once queued,
// kFailure when nothing was queued.
ErrorCode HandleException(const PMString& text, const QuzaraException::Facts& facts);
// Scheduled: the job-details dialog reopens with a copy of `data` in the mode
// `functionType`. kSuccess once queued, kFailure when nothing was queued.
ErrorCode ReopenJobDialog(const CQZMCreateOrUpdateJobData& data, int32 functionType);
// The layout-closing preference for the layout `document` of `db`, after the
// story of `jobID` left it: queued (`schedule`) or processed at once. The
// host's code for queueing or processing; kFailure when the command cannot
// be made.
ErrorCode HandleCloseLayoutPref(const PMString& jobID, bool16 schedule, IDataBase* db, UID document);

}  // namespace QZModelCommands
