#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <typeinfo>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IQZConfigurationData.h"
#include "DownloadURLToFile.h"
#include "IDFile.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZMIntData.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "IQZZipUtils.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "ModelLogPaths.h"
#include "QZStringReplace.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "UtilsBoss.h"

namespace {

// Polls of running downloads, shared by every download task of the process.
std::atomic<int32> gDownloadYieldCounter{0};

// True on every twentieth poll: the counter is reset once it has read 19.
bool IsDownloadYieldDue() {
  const int32 read = gDownloadYieldCounter.fetch_add(1);
  if (read < 19) return false;
  gDownloadYieldCounter = 0;
  return true;
}

// No download process runs as an idle task yet, so there is no task to hand
// the host's event loop to.
bool HasRunningDownloadTask() { return false; }

PMString LowerCased(const PMString& text) {
  PMString lower(text);
  lower.ToLower();
  return lower;
}

PMString WithFlagsOf(std::u16string units, const PMString& original) {
  PMString result(std::move(units));
  result.SetTranslatable(original.GetTranslatable());
  return result;
}

// Random bytes from the system's random device, kept open for the object's
// life. (Boost's generator would do the same, but its exception types carry
// default visibility and would be exported from the plug-in module.)
class RandomGenerator {
 public:
  RandomGenerator() : fd_(::open("/dev/urandom", O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "/dev/urandom");
  }
  ~RandomGenerator() { ::close(fd_); }
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  std::array<uint8, 16> operator()() {
    std::array<uint8, 16> bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
      if (n > 0) got += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "/dev/urandom");
    }
    return bytes;
  }

 private:
  int fd_;
};

}  // namespace

// The model's central service on the utilities boss.
class QZUtils : public CPMUnknown<IQZUtils> {
 public:
  explicit QZUtils(IPMUnknown* boss) : CPMUnknown<IQZUtils>(boss) {}

  // --- logging and texts ---

  int16 Log(const PMString& level, const PMString& className, const PMString& method,
            const PMString& text) override {
    if (level == "INFO") return ModelLogInfo(className, method, text);
    if (level == "DEBUG") return ModelLogDebug(className, method, text);
    if (level == "ERROR") return ModelLogError(className, method, text);
    if (level == "WARN") return ModelLogWarn(className, method, text);
    if (level == "log") return ModelLog(className, method, text);
    return kFalse;
  }

  PMString ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) override {
    std::u16string units = text.GetUTF16();
    qz::ReplaceAllIn(units, find.GetUTF16(), replacement.GetUTF16());
    return WithFlagsOf(std::move(units), text);
  }

  PMString ReplaceFirst(const PMString& text, const PMString& find, const PMString& replacement) override {
    std::u16string units = text.GetUTF16();
    qz::ReplaceFirstIn(units, find.GetUTF16(), replacement.GetUTF16());
    return WithFlagsOf(std::move(units), text);
  }

  K2Vector<PMString> BuildStringList(const PMString& text, const PMString& separator) override {
    K2Vector<PMString> items;
    for (int32 n = 1;; ++n) {
      std::unique_ptr<PMString> item = text.GetItem(separator, n);
      if (!item) break;
      if (item->IsEmpty()) continue;
      item->StripWhiteSpace();
      items.Append(*item);
    }
    return items;
  }

  PMString BuildStringFromList(const K2Vector<PMString>& items, const PMString& separator) override {
    PMString joined;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) joined.Append(separator);
      joined.Append(items[i]);
    }
    return joined;
  }

  std::string GetStdString(const PMString& text) override { return text.GetUTF8String(); }

  PMString GetAsString(int32 value) override {
    PMString text;
    text.AppendNumber(value);
    return text;
  }

  PMString ConvertInt64ToString(int64 value) override {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return PMString(buffer);
  }

  int64 ConvertStringToInt64(const PMString& text) override {
    if (text.IsEmpty()) return 0;
    const std::string bytes = text.GetPlatformString();
    return static_cast<int64>(std::strtoll(bytes.c_str(), nullptr, 0));
  }

  uint64 ConvertStringToUInt64(const PMString& text) override {
    if (text.IsEmpty()) return 0;
    const std::string bytes = text.GetPlatformString();
    return static_cast<uint64>(std::strtoull(bytes.c_str(), nullptr, 0));
  }

  PMString GetBoolAsString(bool16 value) override { return PMString(value ? "True" : "False"); }

  PMString GetRealAsString(const PMReal& value) override {
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    if (text.IndexOfString(".", 1) < 0) text.Append(".0");
    return text;
  }

  PMString GenerateUUID() override {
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

  // --- time ---

  int64 GetCurrentTimeInMilliseconds() override {
    return static_cast<int64>((IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / 10000);
  }

  int64 GetCurrentTimeInSeconds() override {
    return static_cast<int64>((IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / 10000000);
  }

  int64 GetServerTime(int64 milliseconds) override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs ? milliseconds - prefs->GetTimeDifference() : milliseconds;
  }

  IDTime ConvertUnixTimeToIDTime(uint64 milliseconds) override {
    return IDTime(milliseconds * 10000 + kTicksFrom1601To1970);
  }

  PMString BuildDateTimeString(int64 milliseconds) override { return FormatDateTime(milliseconds, false); }

  PMString BuildDateTimeStringWithSeconds(int64 milliseconds) override {
    return FormatDateTime(milliseconds, true);
  }

  // --- session, user and configuration ---

  PMString GetBaseURL() override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs ? prefs->GetServerURL() : PMString();
  }

  PMString GetUniqueStamp() override {
    char ids[32];
    std::snprintf(ids, sizeof ids, "%010d_%010d", static_cast<int>(GetUserID().GetAsNumber()),
                  static_cast<int>(GetTenantID().GetAsNumber()));
    PMString stamp(ids);
    stamp.Append("_");
    stamp.Append(ConvertInt64ToString(GetCurrentTimeInMilliseconds()));
    return stamp;
  }

  PMString GetUserID() override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs ? prefs->GetUserID() : PMString();
  }

  PMString GetTenantID() override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs ? prefs->GetTenantID() : PMString();
  }

  PMString GetSessionInfoTO() override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs ? prefs->GetSessionUserName() : PMString();
  }

  ErrorCode SetSessionID(const PMString& sessionID) override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    if (!prefs) return kFailure;
    prefs->SetSessionID(sessionID);
    return kSuccess;
  }

  bool16 IsLoggedIn() override {
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    return prefs && !prefs->GetSessionID().IsEmpty() ? kTrue : kFalse;
  }

  bool16 IsVerboseLoggingEnabled() override {
    ModelLogInfo(ClassName(), "IsVerboseLoggingEnabled", PMString());
    InterfacePtr<IQZQuzaraPreference> preferences(QueryWorkspaceData<IQZQuzaraPreference>());
    return preferences ? preferences->IsVerboseCommunicationsLoggingEnabled() : kFalse;
  }

  CQZDNATO GetDNAInfo(const PMString& profileID) override {
    if (profileID.IsEmpty()) return CQZDNATO();
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    return configuration ? configuration->GetDNAInfo(profileID) : CQZDNATO();
  }

  CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) override {
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    return configuration ? configuration->GetCustomMetaDataField(fieldID) : CQZCustomMetaDataFieldTO();
  }

  // --- files ---

  bool16 IsWordFile(const PMString& fileName) override {
    const PMString name = LowerCased(fileName);
    return name.Contains(".docx") || name.Contains(".doc") || name.Contains(".rtf") || name.Contains(".xlsx")
               ? kTrue
               : kFalse;
  }

  bool16 IsDocxFile(const PMString& fileName) override { return LowerCased(fileName).Contains(".docx"); }

  PMString GetQuzaraLogFilePath() override {
    return ModelLogPaths::GetModelLogFilePath(HostSession::GetApplicationName());
  }

  PMString GetFilePathIfAccepted(const PMString& path, int16& compressed) override {
    compressed = 0;
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    if (!configuration || !configuration->CanCompress(IDFile(path).GetFileName())) return path;
    InterfacePtr<IQZZipUtils> zip(UtilsBoss::Query<IQZZipUtils>(IID_IQZZIPUTILS));
    if (!zip) return path;
    PMString gzipPath;
    if (zip->GZipFile(path, gzipPath) != 0 || gzipPath.IsEmpty()) return path;
    compressed = 1;
    return gzipPath;
  }

  int32 DownloadFile(const PMString& address, const PMString& localPath) override {
    return DownloadURLToFile(address, localPath);
  }

  // --- server replies and errors ---

  std::string ProcessServerResponse(const std::string& reply, bool16 check) override {
    std::string copy = reply;
    PMString text(reply);
    text.SetTranslatable(kFalse);
    if (!check || text.IsEmpty()) return copy;
    if (text.IndexOfString("{") == 0) return copy;
    if (text.IndexOfString("<") == 0 && text.IndexOfString("<!DOCTYPE") != 0) return copy;
    // Neither XML nor JSON, or an HTML page: callers get the uniform error reply.
    throw QuzaraException(GetErrorResponse(text, -1).GetPlatformString());
  }

  PMString GetErrorResponse(const PMString& message, int32 code) override {
    InterfacePtr<IQZServerResponseData> record(
        QueryWorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    return record ? record->BuildErrorResponse(message, code) : PMString();
  }

  PMString GetErrorMessage(const PMString& reply) override {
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

  void LogServerResponse(const PMString& reply) override {
    PMString stripped(reply);
    stripped.StripWhiteSpace();
    if (stripped.IndexOfString("{") == 0) return;
    ModelLogInfo(ClassName(), "LogServerResponse",
                 CQZMXmlUtils::IsSuccess(stripped) ? "Server response True" : "Server response False");
  }

  void SetErrorCode(int32 code) override {
    InterfacePtr<IQZServerResponseData> record(
        QueryWorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA));
    if (record) record->SetErrorCode(code);
  }

  void CreateServerResponseData(const PMString& reply, PMIID iid) override {
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    if (record) record->SetXMLResponse(reply);
  }

  void ClearServerResponseData(PMIID iid) override {
    ModelLogInfo(ClassName(), "ClearServerResponseData", PMString());
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    if (record) record->Clear();
  }

  bool16 GetServerSuccess(PMIID iid) override {
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    return record ? record->IsSuccess() : kFalse;
  }

  int32 GetServerErrorCode(PMIID iid) override {
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    return record ? record->GetErrorCode() : -1;
  }

  PMString GetServerResponseMessage(PMIID iid) override {
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    return record ? record->GetMessage() : PMString();
  }

  void SetServerResponseMessage(PMIID iid, const PMString& message) override {
    InterfacePtr<IQZServerResponseData> record(QueryWorkspaceData<IQZServerResponseData>(iid));
    if (record) record->SetMessage(message);
  }

  bool16 HandleException(const std::exception& e) override {
    // Reported later from the main loop, never from the thread that caught it.
    PMString text(e.what());
    text.SetTranslatable(kFalse);
    HostMainLoop::PostTask([text] {
      InterfacePtr<IQZServerResponseData> record(
          QueryWorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
      if (record) record->SetLastException(text);
    });
    return kFalse;
  }

  // --- downloads and progress ---

  void SetPanelState(int32 state) override {
    InterfacePtr<IQZMIntData> panel(QueryWorkspaceData<IQZMIntData>(IID_IQZMCURRENTPANEL));
    if (panel) panel->Set(state);
  }

  int32 GetPanelState() override {
    InterfacePtr<IQZMIntData> panel(QueryWorkspaceData<IQZMIntData>(IID_IQZMCURRENTPANEL));
    return panel ? panel->Get() : -1;
  }

  bool16 CanAbortDownload(const PMString& jobID) override {
    InterfacePtr<IQZMCheckoutJobsData> jobs(QueryWorkspaceData<IQZMCheckoutJobsData>());
    const bool16 abort = jobs ? jobs->CanAbortDownload(jobID) : kFalse;
    if (abort) ModelLogInfo(ClassName(), "CanAbortDownload", GetBoolAsString(abort));
    return abort;
  }

  void RemoveFromDownloadProcess(const PMString& jobID) override {
    InterfacePtr<IQZMCheckoutJobsData> jobs(QueryWorkspaceData<IQZMCheckoutJobsData>());
    if (jobs) jobs->RemoveFromDownloadProcess(jobID);
  }

  void YieldDuringDownload() override {
    if (!HasRunningDownloadTask()) return;  // the counter only counts polls of a running task
    if (IsDownloadYieldDue()) {
      // The download task gives the event loop 100 ms here once it exists.
    }
  }

  // No UI facade carries a notification line yet.
  void SetPanelNotification(const PMString& text) override {}
  void ClearPanelNotification() override {}

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }

  PMString FormatDateTime(int64 milliseconds, bool withSeconds) {
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ConvertUnixTimeToIDTime(static_cast<uint64>(milliseconds)).GetTime(&year, &month, &day, &hour, &minute, &second);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", month, day);
    PMString text(buffer);
    text.Append("/");
    text.AppendNumber(year);
    text.Append(" ");
    const int32 hour12 = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    if (withSeconds)
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour12, minute, second);
    else
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour12, minute);
    text.Append(buffer);
    text.Append(hour >= 12 ? " PM" : " AM");
    return text;
  }

  PMString fReplacingJobID;
  int16 fSwitchingTenant = 0;
  RandomGenerator fRandomGenerator;
  int16 fQuitting = 0;
  int16 fHandlingUpload = 0;
  int16 fHandlingInCopyCheckout = 0;
};

CREATE_PMINTERFACE(QZUtils, kQZMUtilsImpl)
