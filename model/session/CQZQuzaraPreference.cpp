#include <cstring>
#include <filesystem>
#include <fstream>
#include <typeinfo>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "IQZQuzaraPreference.h"
#include "ICommand.h"
#include "IQZUtils.h"
#include "ITimer.h"
#include "ModelLog.h"
#include "QZClientPreferences.h"
#include "QZMID.h"
#include "QZRecordXml.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZWorkspaceFiles.h"

namespace {

const char* const kPreferenceName = "IDPIQuzaraUserPreference";
constexpr int32 kTickMs = 60000;
constexpr int64 kHalfHourMs = 1800000;

using QZServices::Utils;

int64 NowMs() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->GetCurrentTimeInMilliseconds() : 0;
}

// How long after the last refresh a panel is due again.
int64 RefreshIntervalMs(int32 index) {
  switch (index) {
    case 1: return 300000;
    case 2: return 600000;
    case 3: return 1800000;
    default: return 3600000;
  }
}

// How long without an event before the user counts as away.
int64 InactivityThresholdMs(int32 index) { return index >= 1 && index <= 3 ? index * kHalfHourMs : 0; }

// A boolean of the stored document: any value holding "true".
bool16 ReadFlag(const PMString& value) { return value.Contains(PMString("true")); }

// The verbose-logging switch is kept with the workspace, beside the model
// preference data; every other preference lives on the server.
std::filesystem::path CQZQuzaraPreferencePersistentFile() { return QZWorkspaceFiles::PathOf("QuzaraPreference.dat"); }
// The transfer windows, as "stall=N" and "connect=N" lines.
std::filesystem::path TransportFile() { return QZWorkspaceFiles::PathOf("QuzaraTransport.txt"); }

// A window of seconds: 0 (the default) for anything but 1 to 86400.
int32 WindowSeconds(long long seconds) { return seconds >= 1 && seconds <= 86400 ? static_cast<int32>(seconds) : 0; }

PMString Lower(PMString text) {
  text.ToLower();
  return text;
}

}  // namespace

// The user's client preferences and the activity and auto-refresh tick.
class CQZQuzaraPreference : public CPMUnknown<IQZQuzaraPreference> {
 public:
  explicit CQZQuzaraPreference(IPMUnknown* boss) : CPMUnknown<IQZQuzaraPreference>(boss) {
    ReadPersistent();
    ReadTransportWindows();
  }
  ~CQZQuzaraPreference() override { StopTimer(); }

  bool16 IsExcludedFileExtension(const PMString& filePath) override {
    // The utility service splits a list only when its text changed: this is
    // asked per link of a layout, and the look-up cost more than the answer.
    if (!IsParsed(fExtensionItems, fExcludeFileExtensions) || !IsParsed(fLocationItems, fFileLocations)) {
      InterfacePtr<IQZUtils> utils(Utils());
      if (!utils) return kFalse;
      Items(fExtensionItems, fExcludeFileExtensions, *utils);
      Items(fLocationItems, fFileLocations, *utils);
    }
    const std::vector<PMString>& extensions = fExtensionItems.items;
    const std::vector<PMString>& locations = fLocationItems.items;
    if (!extensions.empty()) {
      const PMString extension = Lower(FileUtils::GetExtension(filePath));
      for (const PMString& item : extensions)
        if (item == extension) return kTrue;
    }
    if (locations.empty()) return kFalse;
    const PMString folder = Lower(IDFile(filePath).GetParent().GetPathString());
    for (const PMString& item : locations)
      if (folder.IndexOfString(item) == 0) return kTrue;
    return kFalse;
  }

  void SetShowJobToolTips(bool16 show) override { fShowJobToolTips = show; }
  bool16 GetShowJobToolTips() const override { return fShowJobToolTips; }

  void SavePreferences() override {
    if (!QZClientPreferences::IsLoggedIn()) return;
    SaveIfChanged(false);
  }

  // Saves the preferences unless the server holds them already (or, with
  // `defaults`, holds nothing: its nothing means the defaults): a log-in or
  // a dialog closed unchanged sends nothing. The refresh timer follows the
  // preferences the server holds.
  void SaveIfChanged(bool defaults) {
    const PMString encoded = FileUtils::PMStringToURL(Document());
    // The defaults are written only over preferences the server holds: what
    // it holds is read first where this session has not read it.
    if (defaults && !QZClientPreferences::KnownHeld(kPreferenceName))
      QZClientPreferences::Get(ClassName(), "ResetPreferences", kPreferenceName);
    const std::optional<std::string> held = QZClientPreferences::KnownHeld(kPreferenceName);
    if (held && (*held == encoded.GetUTF8String() || (defaults && held->empty()))) {
      ModelLogDebug(ClassName(), "SavePreferences", PMString(" - the server holds these already"));
      SetAutoRefreshTimer(kTrue);
      return;
    }
    const std::string reply = QZClientPreferences::Save(ClassName(), "SavePreferences", kPreferenceName, encoded);
    if (CQZMXmlUtils::IsSuccess(PMString(reply))) SetAutoRefreshTimer(kTrue);
  }

  void LoadPreferences() override {
    const PMString text =
        QZClientPreferences::StoredDocument(QZClientPreferences::Get(ClassName(), "LoadPreferences", kPreferenceName));
    if (text.IsEmpty()) return;
    std::unique_ptr<IIDXMLDOMDocument> document(CQZMXmlUtils::ParseXML(text));
    if (!document) return;
    IIDXMLDOMNode* root = QZClientPreferences::FirstElementNamed(document.get(), "QuzaraPreferences");
    if (!root) return;
    qz::ForEachChild(root, [this](IIDXMLDOMNode* child) { ApplyElement(child); });
  }

  void ResetPreferences() override {
    fShowJobToolTips = kTrue;
    fLaunchDocumentPanel = kFalse;
    fDownloadPlacedAssetPreference = 0;
    fAutomaticallyRefreshPanelTimer = 0;
    fNewAssignmentNotificationEnabled = kTrue;
    SetVerboseCommunicationsLoggingEnabled(kFalse);
    fHandleLayoutClosingPreference = 0;
    fTextFramePasteBehaviour = 0;
    fExcludeFileExtensions.clear();
    fFileLocations.clear();
    if (QZClientPreferences::IsLoggedIn()) SaveIfChanged(true);
  }

  void SetLaunchDocumentPanel(bool16 launch) override { fLaunchDocumentPanel = launch; }
  bool16 GetLaunchDocumentPanel() const override { return fLaunchDocumentPanel; }
  void SetDownloadPlacedAssetPreference(int32 value) override { fDownloadPlacedAssetPreference = value; }
  int32 GetDownloadPlacedAssetPreference() const override { return fDownloadPlacedAssetPreference; }
  void SetAutomaticallyRefreshPanelTimer(int32 index) override { fAutomaticallyRefreshPanelTimer = index; }
  int32 GetAutomaticallyRefreshPanelTimer() const override { return fAutomaticallyRefreshPanelTimer; }
  void SetTextFramePasteBehaviour(int32 value) override { fTextFramePasteBehaviour = value; }
  int32 GetTextFramePasteBehaviour() const override { return fTextFramePasteBehaviour; }

  void SetAutoRefreshTimer(bool16 start) override {
    StopTimer();
    if (!start || fAutomaticallyRefreshPanelTimer == 0) return;
    InterfacePtr<ITimer> timer(CreateObject2<ITimer>(kTimerBoss, IID_ITIMER));
    if (!timer) return;
    // One call per arming: the callback arms the next tick itself.
    if (!timer->Start(&CQZQuzaraPreference::AutoRefreshCallback, kTickMs, nullptr)) return;
    fAutoRefreshTimer = std::move(timer);
  }

  bool16 CanAutoRefresh(int64 lastRefreshMs) override {
    if (fAutomaticallyRefreshPanelTimer == 0) return kFalse;
    return NowMs() - lastRefreshMs > RefreshIntervalMs(fAutomaticallyRefreshPanelTimer) ? kTrue : kFalse;
  }

  void SetNewAssignmentNotificationEnabled(bool16 enabled) override { fNewAssignmentNotificationEnabled = enabled; }
  bool16 IsNewAssignmentNotificationEnabled() const override { return fNewAssignmentNotificationEnabled; }
  void ResetAutoRefreshTimer() override { SetAutoRefreshTimer(kTrue); }
  void SetVerboseCommunicationsLoggingEnabled(bool16 enabled) override {
    const bool16 value = enabled ? kTrue : kFalse;
    if (value == fVerboseLogging) return;
    fVerboseLogging = value;
    WritePersistent();
  }
  bool16 IsVerboseCommunicationsLoggingEnabled() const override { return fVerboseLogging; }
  void SetLastActivityTime(int64 milliseconds) override { fLastActivityTime = milliseconds; }
  int64 GetLastActivityTime() const override { return fLastActivityTime; }

  bool16 IsUserInactive() override {
    const int64 difference = NowMs() - fLastActivityTime;
    const int64 threshold = InactivityThresholdMs(fAutomaticallyRefreshPanelTimer);
    InterfacePtr<IQZUtils> utils(Utils());
    if (utils) {
      utils->Log("INFO", ClassName(), "IsUserInactive",
                 PMString("nInactivityDifference = ") + utils->ConvertInt64ToString(difference));
      utils->Log("INFO", ClassName(), "IsUserInactive",
                 PMString("nInactivityThreshold = ") + utils->ConvertInt64ToString(threshold));
    }
    return threshold < difference ? kTrue : kFalse;
  }

  void SetHandleLayoutClosingPreference(int32 value) override { fHandleLayoutClosingPreference = value; }
  int32 GetHandleLayoutClosingPreference() const override { return fHandleLayoutClosingPreference; }
  // The preference command writes the value back inside a command (the host
  // records the change of the persistent value); the transport's switch then
  // follows the preference.
  void ApplyVerboseCommunicationsLogging() override {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMQuzaraPreferenceCommandBoss));
    if (!command) return;
    command->SetItemList(UIDList());
    command->SetUndoability(ICommand::kRegularUndo);
    CmdUtils::ProcessCommand(command.get());
    SetVerboseLoggingEnabled(IsVerboseCommunicationsLoggingEnabled() != 0);
  }
  PMString GetExcludeFileExtensions() const override { return fExcludeFileExtensions; }
  void SetExcludeFileExtensions(const PMString& extensions) override { fExcludeFileExtensions = extensions; }
  PMString GetFileLocations() const override { return fFileLocations; }
  void SetFileLocations(const PMString& locations) override { fFileLocations = locations; }
  bool16 IsAutoRefreshTimerRunning() const override {
    return fAutoRefreshTimer && fAutoRefreshTimer->IsRunning() ? kTrue : kFalse;
  }
  void SetTransferStallSeconds(int32 seconds) override {
    fStallSeconds = WindowSeconds(seconds);
    ApplyTransportWindows();
    WriteTransportWindows();
  }
  int32 GetTransferStallSeconds() const override { return fStallSeconds; }
  void SetConnectTimeoutSeconds(int32 seconds) override {
    fConnectSeconds = WindowSeconds(seconds);
    ApplyTransportWindows();
    WriteTransportWindows();
  }
  int32 GetConnectTimeoutSeconds() const override { return fConnectSeconds; }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }

  // One 16-bit flag, 1 for on. A missing, short, long or damaged file leaves
  // it off: verbose logging writes every request to the log, so only the
  // exact record that turning it on writes turns it on.
  void ReadPersistent() {
    std::ifstream in(CQZQuzaraPreferencePersistentFile(), std::ios::binary);
    char bytes[sizeof(int16_t) + 1] = {};
    in.read(bytes, sizeof bytes);
    int16_t flag = 0;
    if (in.gcount() == static_cast<std::streamsize>(sizeof flag)) std::memcpy(&flag, bytes, sizeof flag);
    fVerboseLogging = flag == 1 ? kTrue : kFalse;
  }

  void WritePersistent() const {
    const int16_t flag = fVerboseLogging ? 1 : 0;
    QZWorkspaceFiles::Replace(CQZQuzaraPreferencePersistentFile(), std::string(reinterpret_cast<const char*>(&flag), sizeof flag),
                              ClassName());
  }

  void ReadTransportWindows() {
    std::ifstream in(TransportFile());
    std::string line;
    while (std::getline(in, line)) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = line.substr(0, equals);
      const std::string digits = line.substr(equals + 1);
      if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const int32 seconds = WindowSeconds(std::stoll(digits));
      if (name == "stall") fStallSeconds = seconds;
      if (name == "connect") fConnectSeconds = seconds;
    }
    // Without a stored choice the transport keeps what it has.
    if (fStallSeconds != 0 || fConnectSeconds != 0) ApplyTransportWindows();
  }

  void WriteTransportWindows() const {
    QZWorkspaceFiles::Replace(TransportFile(),
                              "stall=" + std::to_string(fStallSeconds) + "\nconnect=" + std::to_string(fConnectSeconds) +
                                  "\n",
                              ClassName());
  }

  // 0 hands the transport its default.
  void ApplyTransportWindows() const {
    QZTransport::SetLowSpeedLimit(QZTransport::GetLowSpeedBytesPerSecond(), fStallSeconds);
    QZTransport::SetConnectTimeoutMs(static_cast<long>(fConnectSeconds) * 1000L);
  }

  void StopTimer() {
    if (!fAutoRefreshTimer) return;
    fAutoRefreshTimer->Stop();
    fAutoRefreshTimer.reset();
  }

  // The tick: a refresh when the user is at the application, and always the
  // next tick.
  static void AutoRefreshCallback(void*) {
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return;
    if (utils->IsApplicationActive() && !utils->IsUserInactive()) utils->InitiateAutoRefresh();
    utils->StartAutoRefreshTimer(kTrue);
  }

  // The elements follow one another with no white space, in this order.
  PMString Document() const {
    PMString xml = CQZMXmlUtils::CreateStartTag("QuzaraPreferences");
    xml.Append(CQZMXmlUtils::CreateNode("ShowJobToolTips", fShowJobToolTips));
    xml.Append(CQZMXmlUtils::CreateNode("LaunchDocumentPanel", fLaunchDocumentPanel));
    xml.Append(CQZMXmlUtils::CreateNode("DownloadPlacedAssetPrefernce", fDownloadPlacedAssetPreference));
    xml.Append(CQZMXmlUtils::CreateNode("AutomaticallyRefreshPanelTimerPref", fAutomaticallyRefreshPanelTimer));
    xml.Append(CQZMXmlUtils::CreateNode("NewAssignmentNotificationEnabled", fNewAssignmentNotificationEnabled));
    xml.Append(CQZMXmlUtils::CreateNode("HandleLayoutClosingPreference", fHandleLayoutClosingPreference));
    xml.Append(CQZMXmlUtils::CreateNode("TextFramePasteBehaviourPref", fTextFramePasteBehaviour));
    xml.Append(CQZMXmlUtils::CreateNode("ExcludeFileExtensionsPref", fExcludeFileExtensions));
    xml.Append(CQZMXmlUtils::CreateNode("FileLocationsPref", fFileLocations));
    xml.Append(CQZMXmlUtils::CreateEndTag("QuzaraPreferences"));
    return xml;
  }

  void ApplyElement(IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name.UTF8().empty()) return;
    const PMString value = CQZMXmlUtils::GetNodeValue(child);
    if (name == u"ShowJobToolTips") fShowJobToolTips = ReadFlag(value);
    else if (name == u"LaunchDocumentPanel") fLaunchDocumentPanel = ReadFlag(value);
    else if (name == u"NewAssignmentNotificationEnabled") fNewAssignmentNotificationEnabled = ReadFlag(value);
    else if (name == u"IsVerboseCommunicationsloggingEnabled") SetVerboseCommunicationsLoggingEnabled(ReadFlag(value));
    else if (name == u"DownloadPlacedAssetPrefernce") fDownloadPlacedAssetPreference = value.GetAsNumber();
    else if (name == u"AutomaticallyRefreshPanelTimerPref") fAutomaticallyRefreshPanelTimer = value.GetAsNumber();
    else if (name == u"HandleLayoutClosingPreference") fHandleLayoutClosingPreference = value.GetAsNumber();
    else if (name == u"TextFramePasteBehaviourPref") fTextFramePasteBehaviour = value.GetAsNumber();
    else if (name == u"ExcludeFileExtensionsPref") fExcludeFileExtensions = value;
    else if (name == u"FileLocationsPref") fFileLocations = value;
  }

  bool16 fShowJobToolTips = kTrue;
  bool16 fLaunchDocumentPanel = kFalse;
  int32 fDownloadPlacedAssetPreference = 0;
  int32 fAutomaticallyRefreshPanelTimer = 0;
  bool16 fNewAssignmentNotificationEnabled = kTrue;
  InterfacePtr<ITimer> fAutoRefreshTimer;
  bool16 fVerboseLogging = kFalse;
  int32 fStallSeconds = 0;
  int32 fConnectSeconds = 0;
  int64 fLastActivityTime = 0;
  int32 fHandleLayoutClosingPreference = 0;
  PMString fExcludeFileExtensions;
  PMString fFileLocations;

  // A preference list parsed once per text, its items lower-cased: a
  // layout's links are tested one by one, and parsing the lists again for
  // each link cost more than the test itself.
  struct ParsedList {
    bool parsed = false;
    PMString source;
    std::vector<PMString> items;
  };
  static bool IsParsed(const ParsedList& list, const PMString& text) { return list.parsed && list.source == text; }
  static const std::vector<PMString>& Items(ParsedList& list, const PMString& text, IQZUtils& utils) {
    if (IsParsed(list, text)) return list.items;
    list.items.clear();
    // An item of white space only is no extension or folder: it must not
    // exclude every file that has none.
    for (const PMString& item : utils.BuildStringList(text, ","))
      if (!item.IsEmpty()) list.items.push_back(Lower(item));
    list.source = text;
    list.parsed = true;
    return list.items;
  }
  ParsedList fExtensionItems;
  ParsedList fLocationItems;
  int32 fTextFramePasteBehaviour = 0;
};

CREATE_PMINTERFACE(CQZQuzaraPreference, kQZMQuzaraPreferenceImpl)
