// The utility service object and its operations on the session's data,
// the transport and the server's replies (see QZUtils.h for the rest).
#include "QZUtils.h"

#include <cctype>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "CQZLinkTO.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "CIdleTaskThread.h"
#include "HostSession.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "DownloadURLToFile.h"
#include "IDFile.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZMIntData.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerResponseData.h"
#include "IQZZipUtils.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "IPanelMgr.h"
#include "IQZTransferData.h"
#include "ModelLogPaths.h"
#include "QZLinkClientData.h"
#include "QZModelCommands.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"

namespace {

// Polls of running downloads, shared by every download task of the process.
std::atomic<int32> gDownloadYieldCounter{0};

// True on every n-th poll (n the transport's polls per turn, twenty unless
// set): the counter is reset once it has read n - 1.
bool IsDownloadYieldDue() {
  const int32 read = gDownloadYieldCounter.fetch_add(1);
  if (read < QZTransport::GetDownloadPollsPerTurn() - 1) return false;
  gDownloadYieldCounter = 0;
  return true;
}

// Polls of running uploads. Starting one below zero puts the first yield on
// the eleventh poll; after that every tenth yields.
std::atomic<int32> gUploadYieldCounter{-1};

bool IsUploadYieldDue() {
  const int32 read = gUploadYieldCounter.fetch_add(1);
  if (read != 9) return false;
  gUploadYieldCounter = 0;
  return true;
}

// The idle task of the running process that carries `processIID`, found
// through the session's idle-task manager; null when none runs.
InterfacePtr<IIdleTask> QueryRunningTask(PMIID processIID) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<IIdleTask>();
  InterfacePtr<IIdleTaskMgr> tasks(session, IID_IIDLETASKMGR);
  if (!tasks) return InterfacePtr<IIdleTask>();
  InterfacePtr<IPMUnknown> process(tasks->QueryTask(processIID));
  return InterfacePtr<IIdleTask>(process.get(), IID_IIDLETASK);
}

InterfacePtr<IIdleTask> QueryRunningDownloadTask() { return QueryRunningTask(IID_IQZDOWNLOADPROCESS); }

}  // namespace

QZUtils::QZUtils(IPMUnknown* boss) : CPMUnknown<IQZUtils>(boss) {}

PMString QZUtils::ClassName() const { return PMString(typeid(*this).name()); }

// --- the service's own flags and the replacing-job mark ---
// Nothing resets them at login or logout; only these operations change them.

void QZUtils::SetReplacingJobID(const PMString& jobID) { fReplacingJobID = jobID; }

void QZUtils::ClearReplacingJobID() { fReplacingJobID.Clear(); }

bool16 QZUtils::IsJobBeingReplaced(const PMString& jobID) { return jobID == fReplacingJobID ? kTrue : kFalse; }

// The flags are 16 bits wide: a wider value is kept as set, never cut to 0.
void QZUtils::SetQuitting(int32 quitting) { fQuitting = quitting != 0 ? 1 : 0; }

bool16 QZUtils::IsQuitting() { return fQuitting; }

// A count, not a flag: each running upload process adds one as it begins
// and takes it back as it ends, so the first to finish does not clear it
// while another still uploads. It never drops below zero.
void QZUtils::SetHandlingUpload(int32 handling) {
  if (handling != 0)
    ++fHandlingUpload;
  else if (fHandlingUpload > 0)
    --fHandlingUpload;
}

bool16 QZUtils::IsHandlingUpload() { return fHandlingUpload > 0 ? kTrue : kFalse; }

void QZUtils::SetHandlingInCopyCheckout(int32 handling) { fHandlingInCopyCheckout = handling != 0 ? 1 : 0; }

bool16 QZUtils::IsHandlingInCopyCheckout() { return fHandlingInCopyCheckout; }

// --- random identifiers ---

PMString QZUtils::GenerateUUID() {
  std::array<uint8, 16> bytes = fRandomGenerator();
  bytes[6] = static_cast<uint8>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8>((bytes[8] & 0x3F) | 0x80);  // variant 10
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return PMString(text);
}

int64 QZUtils::GetServerTime(int64 milliseconds) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? milliseconds - prefs->GetTimeDifference() : milliseconds;
}

IQZJobsModel* QZUtils::GetScriptJobsModel() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetScriptJobsModel() : nullptr;
}

// --- session, user and configuration ---

PMString QZUtils::GetBaseURL() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetServerURL() : PMString();
}

PMString QZUtils::GetUniqueStamp() {
  char ids[32];
  std::snprintf(ids, sizeof ids, "%010d_%010d", static_cast<int>(GetUserID().GetAsNumber()),
                static_cast<int>(GetTenantID().GetAsNumber()));
  PMString stamp(ids);
  stamp.Append("_");
  stamp.Append(ConvertInt64ToString(GetCurrentTimeInMilliseconds()));
  return stamp;
}

PMString QZUtils::GetUserID() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetUserID() : PMString();
}

// The stored tenant, which the session information also sets: the tenant
// chosen at login is known before the session information is refreshed.
PMString QZUtils::GetTenantID() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetTenantID() : PMString();
}

PMString QZUtils::GetSessionInfoTO() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetSessionUserName() : PMString();
}

ErrorCode QZUtils::SetSessionID(const PMString& sessionID) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  if (!prefs) return kFailure;
  prefs->SetSessionID(sessionID);
  return kSuccess;
}

bool16 QZUtils::IsLoggedIn() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs && !prefs->GetSessionID().IsEmpty() ? kTrue : kFalse;
}

bool16 QZUtils::IsVerboseLoggingEnabled() {
  ModelLogInfo(ClassName(), "IsVerboseLoggingEnabled", PMString());
  InterfacePtr<IQZQuzaraPreference> preferences(QueryWorkspaceData<IQZQuzaraPreference>());
  const bool16 enabled = preferences ? preferences->IsVerboseCommunicationsLoggingEnabled() : kFalse;
  ModelLogInfo(ClassName(), "IsVerboseLoggingEnabled", PMString("bVerboseLoggingEnabled = ") + GetBoolAsString(enabled));
  return enabled;
}

CQZDNATO QZUtils::GetDNAInfo(const PMString& profileID) {
  if (profileID.IsEmpty()) return CQZDNATO();
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  return configuration ? configuration->GetDNAInfo(profileID) : CQZDNATO();
}

CQZCustomMetaDataFieldTO QZUtils::GetCustomMetaDataField(const PMString& fieldID) {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  return configuration ? configuration->GetCustomMetaDataField(fieldID) : CQZCustomMetaDataFieldTO();
}

// A panel without a model of its own shows the workspace's list.
IQZJobsModel* QZUtils::GetJobsModel(int32 widgetID) {
  InterfacePtr<IQZJobsModel> panelModel(GetPanelByWidgetID(widgetID), IID_IQZJOBSMODEL);
  if (panelModel) return panelModel.forget();
  return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL).forget();
}

PMString QZUtils::GetJobProperty(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel) return PMString();
  const CQZJobTO* job = jobsModel->PeekJob(jobID);
  return job ? job->GetFileIdentifier() : PMString();
}

PMString QZUtils::BuildLinkInfoString(const PMString& jobID, const PMString& linkToID, const PMString& fileName,
                                      bool16 isPromise, UID link, UID parent) {
  return QZLinkClientData::Build(link, jobID, fileName, parent, linkToID, isPromise, GetJobProperty(jobID));
}

PMString QZUtils::JoinWithSlash(const PMString& jobID, const PMString& fileName) {
  PMString joined(jobID);
  joined.Append("/");
  joined.Append(fileName);
  return joined;
}

bool16 QZUtils::HasContext(const PMString& layoutJobID, const PMString& context) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel) return kFalse;
  const CQZJobTO* layout = jobsModel->PeekJob(layoutJobID);
  if (!layout) return kFalse;
  for (const CQZLinkTO& link : layout->GetLinkListTO().GetLinkTOs())
    if (link.GetServerLinkToID().IsEqual(context)) return kTrue;
  return kFalse;
}

// One of the status rights: granted for the empty status and without
// preference data, as they all are.
bool16 QZUtils::CanAccessReadOnly(const PMString& statusID) {
  if (statusID.IsEmpty()) return kTrue;
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->CanAccessReadOnly(statusID) : kTrue;
}

bool16 QZUtils::CanJobAccessReadOnly(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  const CQZJobTO* job = jobsModel ? jobsModel->PeekJob(jobID) : nullptr;
  return CanAccessReadOnly(job ? job->GetStatusTORefID() : PMString());
}

int16 QZUtils::IsCustomMetaDataValueListed(const PMString& fieldID, const PMString& profileID) {
  InterfacePtr<IQZJobGridColumnInfo> grid(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO));
  return grid && grid->IsCustomMetaDataForProfile(fieldID, profileID) ? 1 : 0;
}

int32 QZUtils::GetSortOrder(IPMUnknown* jobsModel) {
  InterfacePtr<IQZJobGridColumnInfo> grid =
      jobsModel ? InterfacePtr<IQZJobGridColumnInfo>(jobsModel, IID_IQZGRIDCOLUMNINFO)
                : QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  return grid ? grid->GetSortedColumnDirection() : 0;
}

PMString QZUtils::GetSortColumn(IPMUnknown* panelBoss) {
  InterfacePtr<IQZJobGridColumnInfo> grid =
      panelBoss ? InterfacePtr<IQZJobGridColumnInfo>(panelBoss, IID_IQZGRIDCOLUMNINFO)
                : QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  return grid ? grid->GetSortOrderColumnID() : PMString();
}

bool16 QZUtils::IsCustomMetaDataColumn(const PMString& columnKey) {
  InterfacePtr<IQZJobGridColumnInfo> grid(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO));
  return grid ? grid->IsCustomMetaDataColumnByID(columnKey) : kFalse;
}

// Whoever asks where the log is means to read or send it: it gets the lines
// still buffered, too.
PMString QZUtils::GetQuzaraLogFilePath() {
  FlushModelLog();
  return ModelLogPaths::GetModelLogFilePath(HostSession::GetApplicationName());
}

PMString QZUtils::GetFilePathIfAccepted(const PMString& path, int16& compressed) {
  compressed = 0;
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  if (!configuration || !configuration->CanCompress(IDFile(path).GetFileName())) return path;
  InterfacePtr<IQZZipUtils> zip(QZServices::ZipUtils());
  if (!zip) return path;
  PMString gzipPath;
  if (zip->GZipFile(path, gzipPath) != 0 || gzipPath.IsEmpty()) return path;
  compressed = 1;
  return gzipPath;
}

int32 QZUtils::DownloadFile(const PMString& address, const PMString& localPath) {
  return DownloadURLToFile(address, localPath);
}

// --- server replies and errors ---

// The reply's first characters decide: a list reply of megabytes is neither
// turned into a wide string nor searched whole to learn how it begins.
std::string QZUtils::ProcessServerResponse(std::string reply, bool16 check) {
  if (!check || reply.empty() || reply[0] == '{') return reply;
  std::string head = reply.substr(0, 512);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool page = head.compare(0, 9, "<!doctype") == 0 || head.compare(0, 5, "<html") == 0;
  if (reply[0] == '<' && !page) return reply;
  // Neither XML nor JSON, or an HTML page: callers get the uniform error reply.
  // A page (a proxy's sign-in or error page) is never shown as it came: its
  // markup means nothing to the user, the plain message does. A line of
  // text is the words of whoever answered and is kept.
  PMString text = page ? HostStrings::Translate("0x1a4f00kCommunicatingErrorKey") : PMString(reply);
  text.SetTranslatable(kFalse);
  // Exception texts are UTF-8 wherever they are made and read.
  throw QuzaraException(GetErrorResponse(text, -1).GetUTF8String());
}

PMString QZUtils::GetErrorResponse(const PMString& message, int32 code) {
  InterfacePtr<IQZServerResponseData> record(
      QueryWorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
  return record ? record->BuildErrorResponse(message, code) : PMString();
}

PMString QZUtils::GetErrorMessage(const PMString& reply) {
  PMString message;
  if (reply.IndexOfString("{") == 0) {
    InterfacePtr<IQZServerResponseData> record(
        QueryWorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    if (record) {
      record->SetJSONResponse(reply);
      message = record->GetMessage();
    }
  } else {
    message = CQZMXmlUtils::GetMessage(reply);
  }
  ModelLogInfo(ClassName(), "GetErrorMessage", message);
  return message;
}

void QZUtils::LogServerResponse(const PMString& reply) {
  PMString stripped(reply);
  stripped.StripWhiteSpace();
  if (stripped.IndexOfString("{") == 0) return;
  ModelLogInfo(ClassName(), "LogServerResponse",
               CQZMXmlUtils::IsSuccess(stripped) ? "Server response True" : "Server response False");
}

void QZUtils::SetErrorCode(int32 code) {
  InterfacePtr<IQZServerResponseData> record(
      QueryWorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA));
  if (record) record->SetErrorCode(code);
}

void QZUtils::CreateServerResponseData(const PMString& reply, PMIID iid) {
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  if (record) record->SetXMLResponse(reply);
}

void QZUtils::ClearServerResponseData(PMIID iid) {
  ModelLogInfo(ClassName(), "ClearServerResponseData", PMString());
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  if (record) record->Clear();
}

bool16 QZUtils::GetServerSuccess(PMIID iid) {
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  return record ? record->IsSuccess() : kFalse;
}

int32 QZUtils::GetServerErrorCode(PMIID iid) {
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  return record ? record->GetErrorCode() : -1;
}

PMString QZUtils::GetServerResponseMessage(PMIID iid) {
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  return record ? record->GetMessage() : PMString();
}

void QZUtils::SetServerResponseMessage(PMIID iid, const PMString& message) {
  InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
  if (record) record->SetMessage(message);
}

bool16 QZUtils::HandleException(const std::exception& e) {
  // Reported from the command queue, never on the thread that caught it; the
  // caller never retries, whatever happens to the report.
  // what() is UTF-8 (QuzaraException's texts are made so) and is shown as it
  // stands.
  // What a judged failure carries as data goes along with its text.
  const auto* judged = dynamic_cast<const QuzaraException*>(&e);
  QZModelCommands::HandleException(PMString::Verbatim(e.what()), judged ? judged->GetFacts() : QuzaraException::Facts());
  return kFalse;
}

// --- downloads and progress ---

void QZUtils::SetPanelState(int32 state) {
  InterfacePtr<IQZMIntData> panel(QueryWorkspaceData<IQZMIntData>(IID_IQZMCURRENTPANEL));
  if (panel) panel->Set(state);
}

int32 QZUtils::GetPanelState() {
  InterfacePtr<IQZMIntData> panel(QueryWorkspaceData<IQZMIntData>(IID_IQZMCURRENTPANEL));
  return panel ? panel->Get() : -1;
}

void QZUtils::YieldDuringDownload() {
  InterfacePtr<IIdleTask> task(QueryRunningDownloadTask());
  if (!task) return;  // the counter only counts polls of a running task
  if (IsDownloadYieldDue()) task->YieldToEventLoop(100);
}

// --- panels and their progress ---

IControlView* QZUtils::GetPanelByWidgetID(int32 widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels ? panels->GetPanelFromWidgetID(widgetID) : nullptr;
}

namespace {
// The progress data of the panel of `widgetID` into `out`; `out` stays as it
// was when there is no such panel or it carries none.
void TakePanelData(IQZUtils& utils, int32 widgetID, InterfacePtr<IQZTransferData>& out) {
  IControlView* panel = utils.GetPanelByWidgetID(widgetID);
  InterfacePtr<IQZTransferData> progress(panel, IID_IQZTRANSFERDATA);
  if (progress) out = progress;
}

// The widget ID a running transfer task carries; false without one.
bool TaskPanel(const InterfacePtr<IIdleTask>& task, int32* widgetID) {
  InterfacePtr<IQZMIntData> panel(task.get(), IID_IQZMPROCESSPANELDATA);
  if (!panel) return false;
  *widgetID = panel->Get();
  return true;
}
}  // namespace

void QZUtils::GetCurrentPanelData(InterfacePtr<IQZTransferData>& out) { TakePanelData(*this, GetPanelState(), out); }

void QZUtils::GetProcessPanelData(InterfacePtr<IQZTransferData>& out) {
  InterfacePtr<IIdleTask> task(QueryRunningDownloadTask());
  if (!task) {
    GetCurrentPanelData(out);
    return;
  }
  // A download whose panel is gone reports nowhere: no other panel's
  // progress may show it.
  int32 widgetID = -1;
  if (TaskPanel(task, &widgetID)) TakePanelData(*this, widgetID, out);
}

void QZUtils::GetSelectionPanelData(InterfacePtr<IQZTransferData>& out) {
  InterfacePtr<IIdleTask> task(QueryRunningTask(IID_IQZMPROCESSTASK));
  int32 widgetID = -1;
  if (task && TaskPanel(task, &widgetID)) TakePanelData(*this, widgetID, out);
  if (!out) GetCurrentPanelData(out);
}

// The progress of the finished run goes; the panels keep theirs.
void QZUtils::ClearWorkspaceTransferData() {
  ModelLogInfo(ClassName(), "ClearTransferData", PMString());
  InterfacePtr<IQZTransferData> progress(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (progress) progress->ClearTransferData();
}

void QZUtils::YieldDuringUpload() {
  InterfacePtr<IIdleTask> task(QueryRunningTask(IID_IQZMPROCESSTASK));
  if (!task) return;
  if (IsUploadYieldDue()) task->YieldToEventLoop(100);
}

CREATE_PMINTERFACE(QZUtils, kQZMUtilsImpl)
