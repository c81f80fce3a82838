// Who and where the client is: plug-in version limits, the application's
// version text and the creator-version test, and the session's and tenant's
// feature flags.
#include <cctype>
#include <string>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "CQZTenantInfoTO.h"
#include "HostSession.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "QZExternalHost.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

// An application word and up to three dot-separated numbers, as in
// "InDesign 18.0.1". Read token by token: a word of any length fits, and a
// number that is missing or not a number stays 0.
struct CreatorVersion {
  std::string name;
  int major = 0;
  int minor = 0;
  int patch = 0;
};

// The first word becomes the name, then major, minor and patch are filled in turn until a part
// does not start with a digit or no dot follows. "InDesign 18.0.1" gives 18, 0 and 1; "InDesign CC
// 18" gives the name "InDesign" and three zeros, because the second word starts with a letter.
CreatorVersion ParseCreatorVersion(const std::string& text) {
  CreatorVersion version;
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return version;
  const size_t nameEnd = text.find_first_of(" \t", at);
  version.name = text.substr(at, nameEnd == std::string::npos ? std::string::npos : nameEnd - at);
  if (nameEnd == std::string::npos) return version;
  at = text.find_first_not_of(" \t", nameEnd);
  int* parts[] = {&version.major, &version.minor, &version.patch};
  for (int* part : parts) {
    if (at == std::string::npos || at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) break;
    long value = 0;
    // No digit is added once the value has reached 1000000, so it stays at or below 9999999 and
    // fits an int. The loop after this one skips the digits left over, so that the dot behind an
    // overlong number is still found.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && value < 1000000)
      value = value * 10 + (text[at++] - '0');
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    *part = static_cast<int>(value);
    // A trailing dot, as in "18.", moves the position to the end of the text, where the next
    // round's size test stops.
    if (at >= text.size() || text[at] != '.') break;
    ++at;
  }
  return version;
}

// Works byte by byte; the cast matters because bytes of UTF-8 text above 127 can be negative as
// char, which std::tolower does not accept.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// A regions.xml in the work folder takes precedence, and the server is asked only when there is
// none. Both arguments keep the caller's values when there is no facade, the text does not parse
// or it has no CCPIVersion node, so set them beforehand.
void QZUtils::GetPluginVersionLimits(PMString& minVersion, PMString& recVersion) {
  const PMString localList = CJobFileManager::GetWorkFolderPath() + "regions.xml";
  PMString text;
  if (CJobFileManager::DoesFileExist(localList)) {
    text = GetTailOfFile(localList, 0);
  } else {
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    if (!facade) return;
    text = PMString(facade->CallServlet(QZExternalHost::GetRegionListURL(), PMString(), PMString(),
                                        IQZServerFacade::kMethodGet));
  }
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(text);
  IIDXMLDOMNode* limits = document ? CQZMXmlUtils::GetNodeByName("CCPIVersion", document.get()) : nullptr;
  if (!limits) return;
  minVersion = CQZMXmlUtils::GetValueByNodeName("minVersion", limits);
  recVersion = CQZMXmlUtils::GetValueByNodeName("recVersion", limits);
}

// Gives the "word number" form that ParseCreatorVersion reads, or an empty text when the
// application's name contains neither word.
PMString QZUtils::GetAppVersionString() {
  const std::string name = Lower(CJobFileManager::GetApplicationName().GetUTF8String());
  const std::string version = HostSession::GetApplicationVersion();
  if (name.find("incopy") != std::string::npos) return PMString("InCopy " + version);
  if (name.find("indesign") != std::string::npos) return PMString("InDesign " + version);
  return PMString();
}

// Only the name, in any case, and the major number decide. In InDesign 18.0, "indesign 18.5"
// passes, while "InDesign 19.0" and "InCopy 17.0" do not. An empty creator version passes without
// a comparison.
bool16 QZUtils::CompareCreatorVersion(const PMString& creatorVersion) {
  if (creatorVersion.IsEmpty()) return kTrue;
  const CreatorVersion creator = ParseCreatorVersion(creatorVersion.GetUTF8String());
  const CreatorVersion running = ParseCreatorVersion(GetAppVersionString().GetUTF8String());
  return Lower(creator.name) == Lower(running.name) && creator.major <= running.major ? kTrue : kFalse;
}

bool16 QZUtils::IsOverviewEnabled() { return GetTenantInfo().IsOverviewEnabled(); }

// Read from the session info in the workspace's preference data; without that data the answer is
// no.
bool16 QZUtils::IsHTMLEditorEnabled() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetSessionInfo().IsHTMLEditorEnabled() : kFalse;
}

bool16 QZUtils::CanAccessVornith() {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? prefs->GetSessionInfo().CanAccessVornith() : kFalse;
}
