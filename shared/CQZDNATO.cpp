/*
 * Reads profiles, references to profiles and target media from server XML into plain values, and
 * answers questions about a profile from its stored fields. Parsing takes the same path in each
 * record class: a constructor passes a node to a parse method, which hands the children one by one
 * to a method that picks the field by element name. The type predicates rest on the primary type
 * and subtype, and a profile reference answers them by looking its profile up first. The one
 * operation that touches the disk is the job icon lookup, which asks the server for the icon
 * address and downloads the file when the folder lacks it.
 */
#include "CQZDNATO.h"

#include <exception>
#include <memory>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// Profiles of this primary type are told apart by subtype, -1 to 3 in the predicates below.
// Another subtype still counts as a Vornith profile but matches none of the five.
constexpr int32 kVornithPrimaryType = 2;
constexpr int32 kArticlePrimaryType = 3;

// Fetches a missing icon. Whatever a failed, refused or empty download left
// at the path goes again: the next existence test must not take it for the
// icon. (The path held no file before the fetch.)
void FetchIcon(IQZUtils* utils, const PMString& address, const PMString& localPath) {
  const IDFile target(localPath);
  const int32 result = utils->DownloadFile(address, localPath);
  // A download that reports success but leaves an empty file counts as failed too. The size is
  // asked for after the download and when its result is 0.
  if (result != 0 || FileUtils::GetFileSize(target) == 0) FileUtils::DeleteFile(target);
}

}  // namespace

// --- CQZChildDNARefTOs ------------------------------------------------------

PMString CQZChildDNARefTOs::GenerateXML() const { return Generate_XML("childDNARefTOs"); }

// --- CQZDNATO ---------------------------------------------------------------

CQZDNATO::CQZDNATO(const PMString& reply) {
  // The document is released when the constructor returns, so all values must be copied into the
  // fields before then.
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(reply));
  if (!doc) return;
  IIDXMLDOMNode* profile = CQZMXmlUtils::GetNodeByName("DNATO", doc.get());
  // A DNATO element without children leaves the defaults in place, just as a missing one does.
  if (profile && profile->GetChildCount() > 0) ParseDNATONode(profile);
}

CQZDNATO::CQZDNATO(IIDXMLDOMNode* node) { ParseDNATONode(node); }

// Nothing is reset first: a field whose element is absent keeps its earlier value, so parsing into
// a used object mixes two profiles. Start from a fresh one.
void CQZDNATO::ParseDNATONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessDNATOElement(child); });
}

// Unknown elements are skipped, and when an element occurs twice the last one wins, also for the
// reference lists, which are replaced and not merged. The names must match the server's spelling
// exactly, including the double underscore in container__only.
void CQZDNATO::ProcessDNATOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"childDNARefTOs") SetChildDNARefTOs(CQZChildDNARefTOs(child));
  else if (name == u"workflowRefTO") SetWorkflowRefTO(CQZWorkflowRefTO(child));
  else if (name == u"outputTypeRefTOs") SetOutputTypeRefTOs(CQZOutputTypeRefTOs(child));
  else if (name == u"allChildProfilesSetting") fAllChildProfilesSetting = qz::ElementBool(child);
  else if (name == u"showProfileOnTop") fShowProfileOnTop = qz::ElementBool(child);
  else if (name == u"container__only") fContainerOnly = qz::ElementBool(child);
  else if (name == u"HTMLEditing") fIsHTMLProfile = qz::ElementBool(child);
  else if (name == u"iconSelection") fIconSelection = qz::ElementText(child);
  else if (name == u"assetImageFilename") fAssetImageFileName = qz::ElementText(child);
  else if (name == u"noAssetImageFilename") fNoAssetImageFileName = qz::ElementText(child);
  else if (name == u"saveAllVersions") fSaveAllVersions = qz::ElementBool(child);
  else if (name == u"saveFirstVersions") fSaveFirstVersions = qz::ElementInt(child);
  else if (name == u"saveLastVersions") fSaveLastVersions = qz::ElementInt(child);
  else if (name == u"vornithComponentType") fVornithComponentType = qz::ElementInt(child);
  else if (name == u"vornithCompTypeName") fVornithCompTypeName = qz::ElementText(child);
  else if (name == u"primaryType") fPrimaryType = qz::ElementInt(child);
  else if (name == u"subType") fSubType = qz::ElementInt(child);
}

void CQZDNATO::SetDNA_name(const PMString& name) { fName = name; }
PMString CQZDNATO::GetDNA_name() const { return fName; }
void CQZDNATO::SetDNA_ID(const PMString& id) { fID = id; }
PMString CQZDNATO::GetDNA_ID() const { return fID; }
// Taken by value and moved in, so a list just built by the parser is not copied a second time. The
// getter below does return a copy, and changes to that copy do not reach the profile.
void CQZDNATO::SetChildDNARefTOs(CQZChildDNARefTOs children) { fChildDNARefTOs = std::move(children); }
CQZChildDNARefTOs CQZDNATO::GetChildDNARefTOs() const { return fChildDNARefTOs; }
void CQZDNATO::SetWorkflowRefTO(CQZWorkflowRefTO workflow) { fWorkflowRefTO = std::move(workflow); }
CQZWorkflowRefTO CQZDNATO::GetWorkflowRefTO() const { return fWorkflowRefTO; }
void CQZDNATO::SetOutputTypeRefTOs(CQZOutputTypeRefTOs outputTypes) { fOutputTypeRefTOs = std::move(outputTypes); }
CQZOutputTypeRefTOs CQZDNATO::GetOutputTypeRefTOs() const { return fOutputTypeRefTOs; }
void CQZDNATO::SetAllChildProfilesSetting(bool16 all) { fAllChildProfilesSetting = all; }
bool16 CQZDNATO::IsAllChildProfileSetting() const { return fAllChildProfilesSetting; }
void CQZDNATO::SetShowProfileOnTop(bool16 onTop) { fShowProfileOnTop = onTop; }
bool16 CQZDNATO::IsShowProfileOnTop() const { return fShowProfileOnTop; }
void CQZDNATO::SetContainerOnly(bool16 containerOnly) { fContainerOnly = containerOnly; }
bool16 CQZDNATO::IsContainerOnly() const { return fContainerOnly; }
// Decided from the primary type and subtype, not from fVornithComponentType, which is stored
// separately and plays no part here. Primary type 2 with subtype -1 or 0 gives kTrue, with subtype
// 1 kFalse.
bool16 CQZDNATO::IsVornithComponentType() const {
  return IsVornithDocumentType() || IsVornithTextType() ? kTrue : kFalse;
}
void CQZDNATO::SetIsHTMLProfile(bool16 html) { fIsHTMLProfile = html; }
bool16 CQZDNATO::IsHTMLProfile() const { return fIsHTMLProfile; }
void CQZDNATO::SetIconSelection(const PMString& selection) { fIconSelection = selection; }
PMString CQZDNATO::GetIconSelection() const { return fIconSelection; }
void CQZDNATO::SetAssetImageFileName(const PMString& name) { fAssetImageFileName = name; }
PMString CQZDNATO::GetAssetImageFileName() const { return fAssetImageFileName; }
void CQZDNATO::SetNoAssetImageFileName(const PMString& name) { fNoAssetImageFileName = name; }
PMString CQZDNATO::GetNoAssetImageFileName() const { return fNoAssetImageFileName; }
void CQZDNATO::SetSaveAllVersions(bool16 all) { fSaveAllVersions = all; }
bool16 CQZDNATO::IsSaveAllVersions() const { return fSaveAllVersions; }
void CQZDNATO::SetSaveFirstVersions(int32 count) { fSaveFirstVersions = count; }
int32 CQZDNATO::GetSaveFirstVersions() const { return fSaveFirstVersions; }
void CQZDNATO::SetSaveLastVersions(int32 count) { fSaveLastVersions = count; }
int32 CQZDNATO::GetSaveLastVersions() const { return fSaveLastVersions; }
void CQZDNATO::SetVornithComponentType(int32 type) { fVornithComponentType = type; }
int32 CQZDNATO::GetVornithComponentType() const { return fVornithComponentType; }
void CQZDNATO::SetVornithCompTypeName(const PMString& name) { fVornithCompTypeName = name; }
PMString CQZDNATO::GetVornithCompTypeName() const { return fVornithCompTypeName; }
void CQZDNATO::SetPrimaryType(int32 type) { fPrimaryType = type; }
int32 CQZDNATO::GetPrimaryType() const { return fPrimaryType; }
void CQZDNATO::SetSubType(int32 type) { fSubType = type; }
int32 CQZDNATO::GetSubType() const { return fSubType; }

PMString CQZDNATO::GetIconPath() const {
  // Repeats the request for as long as HandleException answers true for the failure; a false
  // answer ends the loop with an empty address. Each pass fetches the services and the base
  // address again, so a retry works with their current state.
  for (;;) {
    try {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
      if (!utils || !facade) return PMString();
      const PMString base = utils->GetBaseURL();
      const std::string partialPath = facade->CallServlet(base, "/home/dna/rest/getIconPartialPath.txt", PMString(),
                                                          IQZServerFacade::kMethodGet);
      // The parts are joined without separators: base "B" and reply "/icons/" give
      // "B/home/icons/". The reply has to bring its own slashes, the last one too, because
      // GetJobIcon appends the file name directly.
      PMString address(base);
      address.Append("/home");
      address.Append(PMString(partialPath));
      return address;
    } catch (const std::exception& e) {
      // The pointer from the try block is out of scope here, so the service is fetched again.
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (!utils || !utils->HandleException(e)) return PMString();
    }
  }
}

// Returns a path whether or not the icon could be fetched, so a caller must be ready for a missing
// file. After a failed fetch the path stays free, and the next call tries again.
PMString CQZDNATO::GetJobIcon(const PMString& folder, bool16 hasAssets, bool16 hasSubJobs) const {
  const bool16 articleType = IsArticleType();
  // Child jobs count like assets for article profiles alone. Without assets but with child jobs,
  // an article job gets the asset image and a job of another type the no-asset image.
  const PMString serverName =
      hasAssets || (hasSubJobs && articleType) ? GetAssetImageFileName() : GetNoAssetImageFileName();
  // The server names the icon; only its plain name is used, so the file
  // stays inside the folder.
  const PMString fileName = CJobFileManager::GetSafeFileName(serverName);
  // The folder must end with its separator: "icons/" and "a.png" give "icons/a.png", while "icons"
  // would give "iconsa.png".
  PMString localPath(folder);
  localPath.Append(fileName);
  // With no usable name the result is the folder text alone and nothing is fetched. A file already
  // there is returned without asking the server, so a new icon under the same name is not picked
  // up while the old file remains.
  if (fileName.IsEmpty() || CJobFileManager::DoesFileExist(localPath)) return localPath;

  const PMString iconPath = GetIconPath();
  if (iconPath.IsEmpty()) return localPath;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return localPath;
  PMString address(iconPath);
  address.Append(fileName);
  // FetchIcon may delete what lies at the path; the existence test above keeps it away from an
  // icon that was there before.
  FetchIcon(utils.get(), address, localPath);
  return localPath;
}

// An empty ID asks whether any child profile is possible at all: the answer is then kTrue as soon
// as the list has one entry. A given ID must be in the list itself, unless all profiles are
// allowed.
bool16 CQZDNATO::CanHaveNewChildren(const PMString& profileID) const {
  if (IsAllChildProfileSetting()) return kTrue;
  if (profileID.IsEmpty()) return GetChildDNARefTOs().GetReferenceTOs().empty() ? kFalse : kTrue;
  return DoesChildProfileExists(profileID);
}

bool16 CQZDNATO::DoesChildProfileExists(const PMString& profileID) const {
  // Tested again because this method is also called directly. Here an empty ID has no special
  // meaning and is compared like any other.
  if (IsAllChildProfileSetting()) return kTrue;
  for (const CQZReferenceTO& child : GetChildDNARefTOs().GetReferenceTOs())
    if (child.GetReferenceID() == profileID) return kTrue;
  return kFalse;
}

// The subtype starts at -1, so a profile with primary type 3 and no subType element counts as an
// article. An empty profile does not, since its primary type is -1.
bool16 CQZDNATO::IsArticleType() const {
  return GetPrimaryType() == kArticlePrimaryType && GetSubType() == -1 ? kTrue : kFalse;
}
bool16 CQZDNATO::IsVornithProfile() const { return GetPrimaryType() == kVornithPrimaryType ? kTrue : kFalse; }
// Both numbers must match, because a subtype has this meaning under the Vornith primary type
// alone: 2 with 1 is an image type, 3 with 1 is not.
bool16 CQZDNATO::IsVornithSubType(int32 subType) const {
  return GetPrimaryType() == kVornithPrimaryType && GetSubType() == subType ? kTrue : kFalse;
}
// -1 is also the value of a profile without a subType element, so primary type 2 alone makes a
// document type.
bool16 CQZDNATO::IsVornithDocumentType() const { return IsVornithSubType(-1); }
bool16 CQZDNATO::IsVornithTextType() const { return IsVornithSubType(0); }
bool16 CQZDNATO::IsVornithImageType() const { return IsVornithSubType(1); }
bool16 CQZDNATO::IsVornithVideoType() const { return IsVornithSubType(2); }
bool16 CQZDNATO::IsVornithHTMLType() const { return IsVornithSubType(3); }

// --- CQZDnaRefTO ------------------------------------------------------------

CQZDnaRefTO::CQZDnaRefTO(IIDXMLDOMNode* node) { ParseDnaRefTONode(node); }

void CQZDnaRefTO::ParseDnaRefTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessDnaRefTOElement(child); });
}

void CQZDnaRefTO::ProcessDnaRefTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
}

void CQZDnaRefTO::SetDnaRefName(const PMString& name) { fName = name; }
PMString CQZDnaRefTO::GetDnaRefName() const { return fName; }
void CQZDnaRefTO::SetDnaRefID(const PMString& id) { fID = id; }
PMString CQZDnaRefTO::GetDnaRefID() const { return fID; }

// With no ID or no utility service the result is a default profile. Its types are -1 and its flags
// kFalse, so the predicates below all answer kFalse and cannot tell an unknown profile from one of
// another kind.
CQZDNATO CQZDnaRefTO::GetDNADetails() const {
  if (fID.IsEmpty()) return CQZDNATO();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetDNAInfo(fID) : CQZDNATO();
}

PMString CQZDnaRefTO::GenerateXML() const { return qz::NameAndIDElementOrEmpty("dnaRefTO", fName, fID); }

// This and the following predicates each fetch a whole profile for one answer. Code that needs
// several answers should call GetDNADetails once and ask the result.
bool16 CQZDnaRefTO::IsArticleTypeJob() const { return GetDNADetails().IsArticleType(); }
bool16 CQZDnaRefTO::IsContainerOnly() const { return GetDNADetails().IsContainerOnly(); }
bool16 CQZDnaRefTO::IsVornithProfile() const { return GetDNADetails().IsVornithProfile(); }
bool16 CQZDnaRefTO::IsVornithDocumentType() const { return GetDNADetails().IsVornithDocumentType(); }
bool16 CQZDnaRefTO::IsVornithTextType() const { return GetDNADetails().IsVornithTextType(); }
bool16 CQZDnaRefTO::IsVornithImageType() const { return GetDNADetails().IsVornithImageType(); }
bool16 CQZDnaRefTO::IsVornithVideoType() const { return GetDNADetails().IsVornithVideoType(); }
bool16 CQZDnaRefTO::IsVornithHTMLType() const { return GetDNADetails().IsVornithHTMLType(); }

// --- CQZTargetMediaTO -------------------------------------------------------

CQZTargetMediaTO::CQZTargetMediaTO(IIDXMLDOMNode* node) { ParseNode(node); }

void CQZTargetMediaTO::ParseNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessTargetMediaTOElement(child); });
}

// The measurement is stored as text beside width and height and is not applied to them here.
void CQZTargetMediaTO::ProcessTargetMediaTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fUniqueID = qz::ElementText(child);
  else if (name == u"intent") fIntent = qz::ElementInt(child);
  else if (name == u"pageSize") fPageSize = qz::ElementInt(child);
  else if (name == u"orientation") fOrientation = qz::ElementInt(child);
  else if (name == u"measurement") fMeasurement = qz::ElementText(child);
  else if (name == u"width") fWidth = qz::ElementInt(child);
  else if (name == u"height") fHeight = qz::ElementInt(child);
}

void CQZTargetMediaTO::SetName(const PMString& name) { fName = name; }
PMString CQZTargetMediaTO::GetName() const { return fName; }
void CQZTargetMediaTO::SetUniqueID(const PMString& id) { fUniqueID = id; }
PMString CQZTargetMediaTO::GetUniqueID() const { return fUniqueID; }
void CQZTargetMediaTO::SetIntent(int32 intent) { fIntent = intent; }
int32 CQZTargetMediaTO::GetIntent() const { return fIntent; }
void CQZTargetMediaTO::SetPageSize(int32 pageSize) { fPageSize = pageSize; }
int32 CQZTargetMediaTO::GetPageSize() const { return fPageSize; }
void CQZTargetMediaTO::SetOrientation(int32 orientation) { fOrientation = orientation; }
int32 CQZTargetMediaTO::GetOrientation() const { return fOrientation; }
void CQZTargetMediaTO::SetMeasurement(const PMString& measurement) { fMeasurement = measurement; }
PMString CQZTargetMediaTO::GetMeasurement() const { return fMeasurement; }
void CQZTargetMediaTO::SetWidth(int32 width) { fWidth = width; }
int32 CQZTargetMediaTO::GetWidth() const { return fWidth; }
void CQZTargetMediaTO::SeHeight(int32 height) { fHeight = height; }
int32 CQZTargetMediaTO::GetHeight() const { return fHeight; }

// --- CQZTargetMediaTOList ---------------------------------------------------

CQZTargetMediaTOList::CQZTargetMediaTOList(const PMString& reply) {
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(reply));
  if (!doc) return;
  // A reply that cannot be parsed, one without a resultList and one with an empty resultList all
  // give an empty list, so a caller cannot tell a failure from no media.
  if (IIDXMLDOMNode* results = CQZMXmlUtils::GetNodeByName("resultList", doc.get())) ParseNode(results);
}

void CQZTargetMediaTOList::ParseNode(IIDXMLDOMNode* node) {
  // The item's element name is not checked: a child element with none of the known fields still
  // adds a medium with default values. Items keep the order of the reply, and duplicates stay.
  qz::ForEachChildElement(node, [this](IIDXMLDOMNode* item) { fTargetMedia.push_back(CQZTargetMediaTO(item)); });
}

K2Vector<CQZTargetMediaTO> CQZTargetMediaTOList::GetTargetMediaList() const { return fTargetMedia; }

// --- CQZTargetMediaRefTOs ---------------------------------------------------

PMString CQZTargetMediaRefTOs::GenerateXML() const { return Generate_XML("targetMediaRefTOs"); }

PMString CQZTargetMediaRefTOs::GetMediaTypeValues() const { return GetRefNamesAsString(); }
