// The version gates a login passes first (the server's API and this plug-in
// must fit together) and the version report the log gets at every login.
#include <algorithm>
#include <limits>
#include <string>

#include "HostSession.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
constexpr const char* kQZUIUtilsVersionsClassName = "QZUIUtils";
// The server API this plug-in was built for: its major exactly, its minor
// or a later one.
constexpr const char* kRequiredServerAPIVersion = "5.20";
constexpr const char* kPluginVersion = "3.5.2";

struct Version {
  int32 major = 0, minor = 0, patch = 0;
};

Version Read(const PMString& text) {
  Version v;
  QZUIUtils::GetVersionValue(text, v.major, v.minor, v.patch);
  return v;
}

// Negative, zero or positive as a is lower than, equal to or higher than b.
int Compare(const PMString& a, const PMString& b) {
  const Version x = Read(a), y = Read(b);
  if (x.major != y.major) return x.major < y.major ? -1 : 1;
  if (x.minor != y.minor) return x.minor < y.minor ? -1 : 1;
  if (x.patch != y.patch) return x.patch < y.patch ? -1 : 1;
  return 0;
}

// The plug-in as the limits are written: without its patch number.
PMString PluginVersionToCompare() {
  const std::string full = kPluginVersion;
  return PMString::Verbatim(full.substr(0, full.rfind('.')));
}
}  // namespace

PMString QZUIUtils::GetPluginVersion() { return PMString::Verbatim(kPluginVersion); }

// Reads up to three dot-separated numbers from the start of the text, stopping
// at the first part that is not digits. A part too wide for 32 bits reads as
// the largest number: a server naming a huge version is newer, never older
// (scanf's %d gives an undefined value there, in practice a negative one).
int32 QZUIUtils::GetVersionValue(PMString text, int32& major, int32& minor, int32& patch) {
  major = minor = patch = 0;
  int32* parts[] = {&major, &minor, &patch};
  const std::string s = text.GetUTF8String();
  size_t at = 0;
  int32 read = 0;
  while (read < 3) {
    while (read == 0 && at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    size_t end = at;
    int64 value = 0;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') {
      value = std::min<int64>(value * 10 + (s[end] - '0'), std::numeric_limits<int32>::max());
      ++end;
    }
    if (end == at) break;
    *parts[read++] = int32(value);
    if (end >= s.size() || s[end] != '.') break;
    at = end + 1;
  }
  return read;
}

bool16 QZUIUtils::IsVersionGreater(PMString a, PMString b) { return Compare(a, b) > 0; }
bool16 QZUIUtils::IsVersionEqual(PMString a, PMString b) { return Compare(a, b) == 0; }
bool16 QZUIUtils::IsVersionLesser(PMString a, PMString b) { return Compare(a, b) < 0; }

bool16 QZUIUtils::CompareServerAPIVersion() {
  LogInfo(kQZUIUtilsVersionsClassName, "CompareServerAPIVersion", "");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // A login is a request for the connection: a transport that found the
  // server unreachable before would answer nothing, and an empty answer
  // reads as a server too old, which would tell the user the wrong reason.
  // Asked again, an unreachable server fails as such, to the caller.
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
  const Version server = Read(utils ? utils->GetServerAPIVersion() : PMString());
  const Version required = Read(PMString(kRequiredServerAPIVersion));
  if (server.major == required.major && server.minor >= required.minor) return kTrue;
  const bool16 newerServer = server.major > required.major;
  const bool16 confirmed = ShowMessageDialog(
      "0x1aa100kQZUILoginErrorTitlekey",
      newerServer ? "0x1aa100kQZUIAPIVersionLowerMsgKey" : "0x1aa100kQZUIAPIVersionNewerMsgKey",
      newerServer ? kQZUIServerAPINewerDialogRsrcID : kQZUIServerAPIOlderDialogRsrcID);
  if (confirmed) OpenPluginDownloadURL();
  return kFalse;
}

bool16 QZUIUtils::CompareCCPIVersion() {
  LogInfo(kQZUIUtilsVersionsClassName, "CompareCCPIVersion", "");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  PMString minimum, recommended;
  if (utils) utils->GetPluginVersionLimits(minimum, recommended);
  minimum.SetTranslatable(kFalse);
  recommended.SetTranslatable(kFalse);
  const PMString plugin = PluginVersionToCompare();
  if (!IsVersionLesser(plugin, recommended)) return kTrue;
  const bool16 tooOld = IsVersionLesser(plugin, minimum);
  const bool16 confirmed =
      tooOld ? ShowUpgradePluginMsgDialog(kQZUIUpgradeRequiredDialogRsrcID, plugin, minimum)
             : ShowUpgradePluginMsgDialog(kQZUIUpgradeRecommendedDialogRsrcID, plugin, recommended);
  if (confirmed) OpenPluginDownloadURL();
  return !tooOld;
}

PMString QZUIUtils::GetVersionInfo() {
  if (!GetExecutionContextSession()) return PMString();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade();
  std::string report;
  const auto line = [&report](const char* label, const std::string& value) {
    report += "\r\n";
    report += label;
    report += value;
  };
  line("Server: ", utils ? utils->GetBaseURL().GetUTF8String() : "");
  line("User: ", utils ? utils->GetUsername().GetUTF8String() : "");
  line("Tenant: ", utils ? utils->GetTenantName().GetUTF8String() : "");
  line("OS: ", utils ? utils->GetOSVersion().GetUTF8String() : "");
  line("ID/IC Version: ", HostSession::GetApplicationVersion());
  line("PI Version: ", kPluginVersion);
  line("Curl Version: ", facade ? facade->GetCurlVersion().GetUTF8String() : "");
  report += "\r\n";
  return PMString::Verbatim(report);
}

void QZUIUtils::LogQZVersionInfo() { LogInfo("QZUtils", "LogQZVersionInfo", GetVersionInfo()); }
