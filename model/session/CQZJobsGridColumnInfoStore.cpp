// The server store of a jobs grid's layout: the deferred and the immediate
// save, the load, the reset under every filter name, and the docks of the
// user's workspace.
#include <exception>

#include "CJobFileManager.h"
#include "CQZJobsGridColumnInfo.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IHostApplication.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "ModelLog.h"
#include "QZClientPreferences.h"
#include "QZRecordXml.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "QZWorkspaceDocks.h"
#include "QuzaraException.h"

namespace {

const char* const kPanelPreferencePrefix = "IDPIClientPreference";
const char* const kUserWorkspacePreference = "QuzaraIDPreference";
const char* const kCQZJobsGridColumnInfoStoreNameColumnKey = "0x1a4f00kQZMColumnHeaderNameKey";
constexpr int32 kSaveDelayMs = 10000;

using QZServices::Utils;

K2Vector<CQZCustomMetaDataFieldTO> ConfiguredFields() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->GetCustomMetaDataFields(0) : K2Vector<CQZCustomMetaDataFieldTO>();
}

PMString PanelPreferenceName(const PMString& panelName) {
  PMString name(kPanelPreferencePrefix);
  name.Append(panelName);
  return name;
}

// A user or tenant name as one part of a file name: letters, digits and
// "-_.@" stay, anything else (separators, "..", control characters) becomes
// "_", so the file stays inside the work folder.
std::string FileNamePart(const PMString& text) {
  std::string part = text.GetUTF8String();
  for (char& c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' ||
                      u == '_' || u == '@' || (u == '.' && &c != part.data());
    if (!keep) c = '_';
  }
  return part;
}

}  // namespace

bool16 CQZJobsGridColumnInfo::IsSavePending() const { return fSaveTimer ? kTrue : kFalse; }

// A change made under the old name and not saved yet (the deferred save is
// ten seconds away) is saved under that name first: the panel is about to
// load the new name's layout, and the pending save would otherwise be lost
// (a column hidden, or a sort chosen, just before the filter changed).
void CQZJobsGridColumnInfo::SetPanelName(const PMString& panelName) {
  if (fSaveTimer && panelName != fPanelName) {
    try {
      SavePanelPreferenceNow();
    } catch (const std::exception& e) {
      InterfacePtr<IQZUtils> utils(Utils());
      if (utils) utils->HandleException(e);
    }
  }
  fPanelName = panelName;
}

void CQZJobsGridColumnInfo::StopSaveTimer() {
  if (!fSaveTimer) return;
  fSaveTimer->Stop();
  fSaveTimer.reset();
}

void CQZJobsGridColumnInfo::SavePanelPreference(bool16 now) {
  if (now) {
    try {
      SavePanelPreferenceNow();
    } catch (const QuzaraException&) {
      throw;  // as it came, with the code and words it carries
    } catch (const std::exception& e) {
      throw QuzaraException(e.what());
    }
    return;
  }
  // A pending save will carry the newest state.
  if (fSaveTimer) return;
  InterfacePtr<ITimer> timer(CreateObject2<ITimer>(kTimerBoss, IID_ITIMER));
  if (!timer) return;
  if (!timer->Start([](void* data) { SavePreferenceTimerCallBack(data); }, kSaveDelayMs, this)) return;
  fSaveTimer = std::move(timer);
}

int32 CQZJobsGridColumnInfo::SavePreferenceTimerCallBack(void* data) {
  auto* self = static_cast<CQZJobsGridColumnInfo*>(data);
  try {
    self->SavePanelPreferenceNow();
  } catch (const std::exception& e) {
    InterfacePtr<IQZUtils> utils(Utils());
    if (utils) utils->HandleException(e);
  }
  return 0;
}

PMString CQZJobsGridColumnInfo::PanelPreferenceDocument() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("quzaraUserPreferences");
  xml.Append(CQZMXmlUtils::CreateStartTag("activePanels"));
  for (const PMString& panel : fActivePanels) xml.Append(CQZMXmlUtils::CreateNode("activePanelName", panel));
  xml.Append(CQZMXmlUtils::CreateEndTag("activePanels"));
  xml.Append(CQZMXmlUtils::CreateNode("panelName", fPanelName));
  xml.Append(CQZMXmlUtils::CreateNode("sortOrderColumnID", fSortOrderColumnID));
  xml.Append(CQZMXmlUtils::CreateNode("sortedColumnDirection", fSortedColumnDirection));
  xml.Append(CQZMXmlUtils::CreateNode("detailPanelOrientation", fDetailPanelOrientation));
  xml.Append(CQZMXmlUtils::CreateNode("detailPanelState", fDetailPanelState));
  xml.Append(CQZMXmlUtils::CreateStartTag("listOfPreference"));
  for (const CQZColumnInfo& column : fColumns) xml.Append(column.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("listOfPreference"));
  xml.Append(CQZMXmlUtils::CreateEndTag("quzaraUserPreferences"));
  return xml;
}

void CQZJobsGridColumnInfo::SavePanelPreferenceNow() {
  StopSaveTimer();
  if (!QZClientPreferences::IsLoggedIn()) return;
  SavePanelPreferenceToServer(FileUtils::PMStringToURL(PanelPreferenceDocument()));
}

void CQZJobsGridColumnInfo::SavePanelPreferenceToServer(const PMString& encodedDocument) {
  QZClientPreferences::SaveUnlessHeld(ClassName(), "SavePanelPreferenceToServer", PanelPreferenceName(fPanelName),
                                      encodedDocument);
}

PMString CQZJobsGridColumnInfo::GetPanelPreferenceFromServer() {
  if (fPanelName.IsEmpty()) {
    fPanelName = "0x1a4f00kQZClearFilterKey";
    fPanelName.Translate();
  }
  return PMString(QZClientPreferences::Get(ClassName(), "GetPanelPreferenceFromServer",
                                           PanelPreferenceName(fPanelName)));
}

PMString CQZJobsGridColumnInfo::GetUserWorkspaceFromServer() {
  return PMString(QZClientPreferences::Get(ClassName(), "GetUserWorkspaceFromServer", kUserWorkspacePreference));
}

uint8 CQZJobsGridColumnInfo::ProcessPreferences() {
  fActivePanels.clear();
  const PMString reply = GetPanelPreferenceFromServer();
  PMString text = QZClientPreferences::StoredDocument(reply.GetUTF8String());
  text = FileUtils::URLToPMString(CQZMXmlUtils::BuildURLContent(text));
  std::unique_ptr<IIDXMLDOMDocument> document(text.IsEmpty() ? nullptr : CQZMXmlUtils::ParseXML(text));
  const K2Vector<CQZCustomMetaDataFieldTO> fields = ConfiguredFields();
  AddCustomMetaDataColumnInfo(fields);
  uint8 result = 2;
  if (document) {
    IIDXMLDOMNode* root = QZClientPreferences::FirstElementNamed(document.get(), "quzaraUserPreferences");
    if (!root) {
      result = 1;
    } else if (!root->GetFirstChild()) {
      result = 0;
    } else {
      ClearColumns();
      qz::ForEachChild(root, [&](IIDXMLDOMNode* child) { ProcessPanelPreferenceNode(child, fields); });
      AddBuiltInColumns(false, true);
      result = 0;
    }
  } else if (CQZMXmlUtils::IsSuccess(reply) && text.IsEmpty()) {
    // Nothing stored under the name: the default columns, at the widths the
    // reset to the defaults gives them (not the widths this panel was made
    // with, nor the room a wide dock lent them); the detail pane and the
    // sort stay as the user has them.
    UseDefaultColumns();
  }
  AddMissingCustomMetaDataColumns(fields);
  // A refused read says nothing of what is stored: writing the layout now
  // would put the default over the user's own. Nothing stored means the
  // default layout, which needs no saving either (saved, it was written
  // over again by the reset to the defaults that follows at a first login:
  // each panel's layout went to the server several times over); a stored
  // layout this reading changed (a field the configuration added), or one
  // it could not use, is saved.
  if (CQZMXmlUtils::IsSuccess(reply) && !text.IsEmpty()) SavePanelPreference(kTrue);
  return result;
}

void CQZJobsGridColumnInfo::ProcessPanelPreferenceNode(IIDXMLDOMNode* node,
                                                       const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
  const qz::NodeName name = qz::ElementName(node);
  if (name.UTF8().empty()) return;
  if (name == u"panelName") {
    const PMString value = CQZMXmlUtils::GetNodeValue(node);
    fPanelName = value == PMString("panelName") ? PMString() : value;
  } else if (name == u"activePanels") {
    qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { fActivePanels.push_back(CQZMXmlUtils::GetNodeValue(child)); });
  } else if (name == u"sortOrderColumnID") {
    fSortOrderColumnID = CQZMXmlUtils::GetNodeValue(node);
    LayoutChanged();
  } else if (name == u"sortedColumnDirection") {
    fSortedColumnDirection = CQZMXmlUtils::GetNodeValue(node).GetAsNumber();
  } else if (name == u"detailPanelOrientation") {
    fDetailPanelOrientation = CQZMXmlUtils::GetNodeValue(node).GetAsNumber();
  } else if (name == u"detailPanelState") {
    fDetailPanelState = CQZMXmlUtils::GetNodeValue(node).GetAsNumber();
  } else if (name == u"listOfPreference") {
    ProcessColumnList(node, fields);
  }
}

void CQZJobsGridColumnInfo::ProcessColumnList(IIDXMLDOMNode* node, const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
  LayoutChanged();
  qz::ForEachChild(node, [&](IIDXMLDOMNode* child) {
    CQZColumnInfo column(child);
    if (!column.IsCustomMetaDataColumn()) {
      fColumns.push_back(column);
      return;
    }
    // A stored field the configuration no longer has is dropped, and so is
    // one stored without its name: no configured field answers to an empty
    // one (the empty record a failed look-up gives would).
    if (column.GetID().IsEmpty()) return;
    CQZCustomMetaDataFieldTO field = column.GetCustomMetaData(column.GetID(), fields);
    if (field.GetID() != column.GetID()) return;
    column.SetCustomMetaData(&field);
    fColumns.push_back(column);
  });
}

void CQZJobsGridColumnInfo::UseDefaultColumns() {
  LayoutChanged();
  fColumns.clear();
  fColumnsSortedByName.clear();
  AddDefaultColumns();
}

void CQZJobsGridColumnInfo::UseDefaultLayout() {
  UseDefaultColumns();
  fSortOrderColumnID = kCQZJobsGridColumnInfoStoreNameColumnKey;
  fSortedColumnDirection = 0;
  fDetailPanelOrientation = 1;
  fDetailPanelState = 0;
}

void CQZJobsGridColumnInfo::ResetPreferences() {
  // A change still waiting to be saved is undone by the reset: the default
  // layout is written below under every name, this panel's included.
  StopSaveTimer();
  UseDefaultLayout();
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->AddCustomMetaDataColumnInfo(utils->GetCustomMetaDataFields(0));
  SortColumnsByName();
  const PMString panelName = fPanelName;
  K2Vector<PMString> filterNames;
  if (InterfacePtr<IQuzaraFilterData> filters = QueryWorkspaceData<IQuzaraFilterData>())
    filterNames = filters->GetFilterNames(kFalse);
  for (const PMString& name : filterNames) {
    SetPanelName(name);
    // A name the server holds nothing under already means the default
    // layout: only a layout it holds is written over. What it holds is read
    // first where this session has not read it.
    const PMString preference = PanelPreferenceName(name);
    if (QZClientPreferences::IsLoggedIn() && !QZClientPreferences::KnownHeld(preference))
      QZClientPreferences::Get(ClassName(), "ResetPreferences", preference);
    const std::optional<std::string> held = QZClientPreferences::KnownHeld(preference);
    if (held && held->empty()) continue;
    SavePanelPreference(kTrue);
  }
  fPanelName = panelName;
  if (utils) utils->ApplyPanelPreferences();
}

void CQZJobsGridColumnInfo::SavePreferenceAndUserWorkspace() {
  if (!QZClientPreferences::IsLoggedIn()) return;
  const std::string docks = QZWorkspaceDocks::ExtractFilterPanelDocks(GetUserWorkspaceText().GetUTF8String());
  // Sent at every log-out: what the server holds is read first where this
  // session has not, so the panels as they were last time are not sent again.
  if (!QZClientPreferences::KnownHeld(kUserWorkspacePreference))
    QZClientPreferences::Get(ClassName(), "SavePreferenceAndUserWorkspace", kUserWorkspacePreference);
  QZClientPreferences::SaveUnlessHeld(ClassName(), "SavePreferenceAndUserWorkspace", kUserWorkspacePreference,
                                      FileUtils::PMStringToURL(PMString(docks)));
}

PMString CQZJobsGridColumnInfo::GetUserWorkspaceText() {
  InterfacePtr<IWorkspaceWriter> writer(QueryHostApplication<IWorkspaceWriter>());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!writer || !utils) return PMString();
  PMString folder = CJobFileManager::GetWorkPath(PMString(), PMString());
  FileUtils::CreateFolderIfNeeded(IDFile(folder));
  PMString path = folder;
  path.Append("QuzaraWS-");
  path.Append(PMString(FileNamePart(utils->GetUsername())));
  path.Append(PMString(FileNamePart(utils->GetTenantName())));
  path.Append(".ws");
  if (writer->WriteWorkspace(IDFile(path), kTrue, kTrue) != kSuccess) return PMString();
  return utils->GetTailOfFile(path, 0);
}
