// Reading a job record from the server's job XML (an element of a reply's
// "resultList", or nested under a parent's "children") and from a job object
// of the JSON hierarchy reply; reading children fetched later.
//
// A reply of ten thousand jobs passes through here, so the readers compare
// element names as the DOM holds them (no string is built per element) and
// move every record into place: a record owns its subtree, and a copy per
// level would copy each subtree once more for every ancestor.
#include <rapidjson/document.h>

#include <memory>
#include <string_view>
#include <utility>

#include "CJobFileManager.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZJobCompare.h"
#include "CQZJobListReader.h"
#include "CQZJobTO.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "FileUtils.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZJson.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// The elements a job element may hold, in the order the reader lists them.
enum class JobElement {
  kOther,
  // first level
  kName,
  kUniqueIdentifier,
  kOriginalIdentifier,
  kSourceIdentifier,
  kChildren,
  kDetails,
  // details
  kRevisionNumber,
  kCreatorVersion,
  kRevisionFiles,
  kOutputFiles,
  kAssignedTo,
  kHasSubJobs,
  kNoteList,
  kLastModified,
  kAssigneeLastModified,
  kRelinkChildren,
  kCanEditPermissions,
  kDnaRefTO,
  kWorkflowStatusRef,
  kTargetMediaRefTOs,
  kCheckOutBy,
  kCheckoutContext,
  kLinkListTO,
  kJobOutputLinks,
  kJobsLinkedToThis,
  kPreviews,
  kCustomMetaDataValueListTO,
  kTextFileCharacterCount,
  kTextFileWordCount,
  kJobPath,
  kDeletedBy,
  kDeletedOn,
};

struct NamedElement {
  std::string_view name;
  JobElement element;
};

constexpr NamedElement kJobElements[] = {
    {"name", JobElement::kName},
    {"uniqueIdentifier", JobElement::kUniqueIdentifier},
    {"originalIdentifier", JobElement::kOriginalIdentifier},
    {"sourceIdentifier", JobElement::kSourceIdentifier},
    {"children", JobElement::kChildren},
    {"details", JobElement::kDetails},
    {"revisionNumber", JobElement::kRevisionNumber},
    {"creatorVersion", JobElement::kCreatorVersion},
    {"revisionFiles", JobElement::kRevisionFiles},
    {"outputFiles", JobElement::kOutputFiles},
    {"assignedTo", JobElement::kAssignedTo},
    {"hasSubJobs", JobElement::kHasSubJobs},
    {"noteList", JobElement::kNoteList},
    {"lastModified", JobElement::kLastModified},
    {"assigneeLastModified", JobElement::kAssigneeLastModified},
    {"relinkChildren", JobElement::kRelinkChildren},
    {"canEditPermissions", JobElement::kCanEditPermissions},
    {"dnaRefTO", JobElement::kDnaRefTO},
    {"workflowStatusRef", JobElement::kWorkflowStatusRef},
    {"targetMediaRefTOs", JobElement::kTargetMediaRefTOs},
    {"checkOutBy", JobElement::kCheckOutBy},
    {"checkoutContext", JobElement::kCheckoutContext},
    {"linkListTO", JobElement::kLinkListTO},
    {"jobOutputLinks", JobElement::kJobOutputLinks},
    {"jobsLinkedToThis", JobElement::kJobsLinkedToThis},
    {"previews", JobElement::kPreviews},
    {"customMetaDataValueListTO", JobElement::kCustomMetaDataValueListTO},
    {"textFileCharacterCount", JobElement::kTextFileCharacterCount},
    {"textFileWordCount", JobElement::kTextFileWordCount},
    {"jobPath", JobElement::kJobPath},
    {"deletedBy", JobElement::kDeletedBy},
    {"deletedOn", JobElement::kDeletedOn},
};

// Exact names, case included. The lengths differ enough that most entries
// are passed over on their length alone.
JobElement ElementOf(IIDXMLDOMNode* node) {
  const std::string_view name = node->GetNodeNameUTF8();
  for (const NamedElement& entry : kJobElements)
    if (entry.name.size() == name.size() && entry.name == name) return entry.element;
  return JobElement::kOther;
}

bool16 IsFirstLevel(JobElement element) {
  return element == JobElement::kName || element == JobElement::kUniqueIdentifier ||
         element == JobElement::kOriginalIdentifier || element == JobElement::kSourceIdentifier ||
         element == JobElement::kChildren || element == JobElement::kDetails;
}

PMString DecimalText(int64 value) {
  PMString text;
  text.AppendNumber(value);
  return text;
}

// JSON members as the reader takes them: a member that is missing or of
// another type reads as null (false, 0, "").
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  const auto member = object.FindMember(name);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

PMString StringMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value || !value->IsString()) return PMString();
  return PMString(std::string_view(value->GetString(), value->GetStringLength()));
}

int16 BoolMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value && value->IsBool() && value->GetBool() ? 1 : 0;
}

int64 Int64Member(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value && value->IsInt64() ? value->GetInt64() : 0;
}

int32 Int32Member(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value && value->IsInt() ? value->GetInt() : 0;
}

}  // namespace

// --- construction -----------------------------------------------------------

CQZJobTO::CQZJobTO(IIDXMLDOMNode* jobElement) { ParseNode(jobElement); }

CQZJobTO::CQZJobTO(const rapidjson::Value& jobObject) { ParseNode(jobObject); }

// --- XML --------------------------------------------------------------------

void CQZJobTO::ParseNode(IIDXMLDOMNode* jobElement) {
  if (!jobElement || !jobElement->GetFirstChild()) return;
  qz::ForEachChild(jobElement, [this](IIDXMLDOMNode* child) { ProcessElement(child); });
  FinishReading();
}

void CQZJobTO::FinishReading() {
  CreateDefaultCustomMetaData();
  UpdateJobOpenedFromDocuments();
}

void CQZJobTO::ProcessElement(IIDXMLDOMNode* element) {
  const JobElement kind = ElementOf(element);
  switch (kind) {
    case JobElement::kName:
      // Taken, not copied: the record is final and its setters only store.
      M().fJobName = qz::ElementText(element);
      break;
    case JobElement::kUniqueIdentifier:
      M().fJobID = qz::ElementText(element);
      break;
    case JobElement::kOriginalIdentifier:
      MD().fJobGUID = qz::ElementText(element);
      break;
    case JobElement::kSourceIdentifier:
      MD().fJobSourceID = qz::ElementText(element);
      break;
    case JobElement::kChildren:
      ReadChildJobs(element);
      break;
    case JobElement::kDetails:
      ProcessJobDetails(element);
      break;
    default:
      ProcessDetail(element, static_cast<int32>(kind));
      break;
  }
}

void CQZJobTO::ProcessJobDetails(IIDXMLDOMNode* details) {
  qz::ForEachChild(details, [this](IIDXMLDOMNode* child) { ProcessOtherNodes(child); });
}

void CQZJobTO::ProcessOtherNodes(IIDXMLDOMNode* element) {
  const JobElement kind = ElementOf(element);
  // Inside "details" the first-level names are no details: ignored.
  if (!IsFirstLevel(kind)) ProcessDetail(element, static_cast<int32>(kind));
}

void CQZJobTO::ProcessDetail(IIDXMLDOMNode* element, int32 detail) {
  switch (static_cast<JobElement>(detail)) {
    case JobElement::kRevisionNumber:
      SetRevisionNumber(qz::ElementInt(element));
      break;
    case JobElement::kCreatorVersion:
      MD().fCreatorVersion = qz::ElementText(element);
      break;
    case JobElement::kRevisionFiles:
      ProcessRevisionFiles(element);
      break;
    case JobElement::kOutputFiles:
      SetOutputFiles(CQZOutputFiles(element));
      break;
    case JobElement::kAssignedTo:
      ProcessAssignedTo(element);
      break;
    case JobElement::kHasSubJobs:
      M().fHasSubJobs = qz::ElementBool(element) ? 1 : 0;
      break;
    case JobElement::kNoteList:
      ProcessNotes(element);
      break;
    case JobElement::kLastModified:
      MD().fLastModified = qz::ElementText(element);
      break;
    case JobElement::kAssigneeLastModified:
      // The base comes from the text: "0x…" hexadecimal, a leading 0 octal.
      MD().fAssigneeLastModified = qz::ElementInt64(element, 0);
      break;
    case JobElement::kRelinkChildren:
      M().fRelinkChildren = qz::ElementBool(element) ? 1 : 0;
      break;
    case JobElement::kCanEditPermissions:
      M().fCanEditPermissions = qz::ElementBool(element) ? 1 : 0;
      break;
    case JobElement::kDnaRefTO:
      ProcessDnaRefTO(element);
      break;
    case JobElement::kWorkflowStatusRef:
      ProcessWorkflowStatusRef(element);
      break;
    case JobElement::kTargetMediaRefTOs:
      ProcessTargetMediaRefTOs(element);
      break;
    case JobElement::kCheckOutBy:
      ProcessCheckOutBy(element);
      break;
    case JobElement::kCheckoutContext:
      ProcessCheckOutContext(element);
      break;
    case JobElement::kLinkListTO:
      ProcessLinkListTO(element);
      break;
    case JobElement::kJobOutputLinks:
      ProcessJobOutputLinks(element);
      break;
    case JobElement::kJobsLinkedToThis:
      ProcessJobsLinkedToThisTO(element);
      break;
    case JobElement::kPreviews:
      ProcessPreviewFiles(element);
      break;
    case JobElement::kCustomMetaDataValueListTO:
      ProcessCustomMetaDataList(element);
      break;
    case JobElement::kTextFileCharacterCount:
      MD().fCharacters = qz::ElementText(element);
      break;
    case JobElement::kTextFileWordCount:
      MD().fWords = qz::ElementText(element);
      break;
    case JobElement::kJobPath:
      ProcessJobPath(element);
      break;
    case JobElement::kDeletedBy:
      SetDeletedBy(CQZDeletedBy(element));
      break;
    case JobElement::kDeletedOn:
      SetDeletedOn(qz::ElementText(element));
      break;
    default:
      break;
  }
}

void CQZJobTO::ProcessRevisionFiles(IIDXMLDOMNode* element) { MD().fRevisionFiles = CQZRevisionFiles(element); }

void CQZJobTO::ProcessAssignedTo(IIDXMLDOMNode* element) { MD().fAssignedTo = CQZAssignedTo(element); }

// Items of a list are its element children: a comment between them is no note.
void CQZJobTO::ProcessNotes(IIDXMLDOMNode* element) {
  MD().fNoteList.reserve(MD().fNoteList.size() + qz::ChildElementCount(element));
  qz::ForEachChildElement(element, [this](IIDXMLDOMNode* note) { MD().fNoteList.emplace_back(note); });
}

void CQZJobTO::ProcessDnaRefTO(IIDXMLDOMNode* element) { MD().fDnaRefTO = CQZDnaRefTO(element); }

void CQZJobTO::ProcessWorkflowStatusRef(IIDXMLDOMNode* element) {
  MD().fWorkflowStatusRef = CQZWorkflowStatusRef(element);
}

void CQZJobTO::ProcessTargetMediaRefTOs(IIDXMLDOMNode* element) {
  MD().fTargetMediaRefTOs = CQZTargetMediaRefTOs(element);
}

void CQZJobTO::ProcessCheckOutBy(IIDXMLDOMNode* element) { MD().fCheckOutBy = CQZCheckOutBy(element); }

void CQZJobTO::ProcessCheckOutContext(IIDXMLDOMNode* element) {
  qz::ForEachChildElement(element, [this](IIDXMLDOMNode* child) { ProcessCheckOutContextElement(child); });
}

void CQZJobTO::ProcessCheckOutContextElement(IIDXMLDOMNode* element) {
  if (element->GetNodeNameUTF8() == "uniqueIdentifier") SetCheckoutContext(qz::ElementText(element));
}

void CQZJobTO::ProcessLinkListTO(IIDXMLDOMNode* element) {
  CQZLinkListTO links(element);
  CQZLinkListTO::LinkMap deleted = links.GetDeletedLinksList();
  CQZLinkListTO::LinkMap modified = links.GetModifiedLinksList();
  if (OwnRare() || !deleted.empty() || !modified.empty()) {
    RareMembers& rare = EditRare();
    rare.fDeletedLinks = std::move(deleted);
    rare.fModifiedLinks = std::move(modified);
  }
  SetLinkListTO(std::move(links));
}

void CQZJobTO::ProcessJobOutputLinks(IIDXMLDOMNode* element) { SetJobOutputLinks(CQZJobOutputLinks(element)); }

void CQZJobTO::ProcessJobsLinkedToThisTO(IIDXMLDOMNode* element) {
  SetJobsLinkedToThis(CQZListOfJobsLinkedToThis(element));
}

void CQZJobTO::ProcessPreviewFiles(IIDXMLDOMNode* element) { SetPreviewFiles(CQZPreviewFiles(element)); }

void CQZJobTO::ProcessCustomMetaDataList(IIDXMLDOMNode* element) {
  SetCustomMetaDataValue(CQZCustomMetaDataValueListTO(element));
}

void CQZJobTO::ProcessJobPath(IIDXMLDOMNode* element) {
  MD().fJobPath.reserve(MD().fJobPath.size() + qz::ChildElementCount(element));
  qz::ForEachChildElement(element, [this](IIDXMLDOMNode* ancestor) { MD().fJobPath.emplace_back(ancestor); });
}

// Each child job is built in place: its constructor reads its whole
// subtree and sorts it.
void CQZJobTO::AppendChildJobs(IIDXMLDOMNode* childrenElement) {
  const int32 count = childrenElement->GetChildCount();
  M().fChildJobs.reserve(M().fChildJobs.size() + static_cast<size_t>(count));
  qz::ForEachChildElement(childrenElement, [this](IIDXMLDOMNode* child) { M().fChildJobs.emplace_back(child); });
}

void CQZJobTO::ProcessChildJobs(IIDXMLDOMNode* childrenElement) {
  if (childrenElement) AppendChildJobs(childrenElement);
  SortJobs(nullptr);
}

// While a record is being read every child it holds was read with it, and
// each child sorted its own subtree as it was built: only the children
// themselves are left to order.
void CQZJobTO::ReadChildJobs(IIDXMLDOMNode* childrenElement) {
  AppendChildJobs(childrenElement);
  SortOwnChildren();
}

void CQZJobTO::SortOwnChildren() {
  if (M().fChildJobs.size() < 2) return;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return;
  InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
  if (!jobsModel) return;
  CQZJobCompare(jobsModel.get()).Sort(M().fChildJobs);
}

// Only the open documents can hold the job's file; without any, the job is
// not opened and neither its path nor its folder need to be made. The work
// file, wherever it lies, ends in the true file name made a safe name: only
// for an InDesign name are the path made and the documents searched.
void CQZJobTO::UpdateJobOpenedFromDocuments() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const bool anyOpen = documents && documents->GetDocCount() > 0;
  if (!anyOpen && M().fJobOpened == 0) return;
  const PMString name = GetTrueFileName();
  if (name.IsEmpty() || !CJobFileManager::IsInDesignFile(CJobFileManager::GetSafePathSegment(name))) return;
  const PMString workFile = GetWorkFile();
  if (!CJobFileManager::IsInDesignFile(workFile)) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const UIDRef document = utils->GetDocumentByPath(workFile);
  M().fJobOpened = document != kInvalidUIDRef && utils->IsDocumentVisible(document) ? 1 : 0;
}

// --- JSON -------------------------------------------------------------------

void CQZJobTO::ParseNode(const rapidjson::Value& jobObject) {
  if (!jobObject.IsObject()) return;
  M().fJobName = StringMember(jobObject, "name");
  M().fJobID = StringMember(jobObject, "uniqueIdentifier");
  MD().fJobGUID = StringMember(jobObject, "originalIdentifier");
  MD().fJobSourceID = StringMember(jobObject, "sourceIdentifier");
  if (const rapidjson::Value* children = Member(jobObject, "children")) ReadChildJobs(*children);
  if (const rapidjson::Value* details = Member(jobObject, "details")) ProcessJobDetails(*details);
}

void CQZJobTO::ProcessJobDetails(const rapidjson::Value& details) {
  if (!details.IsObject()) return;
  const rapidjson::Value* revisionFiles = Member(details, "revisionFiles");
  MD().fRevisionFiles = revisionFiles ? CQZRevisionFiles(*revisionFiles) : CQZRevisionFiles();
  M().fHasSubJobs = BoolMember(details, "hasSubJobs");
  MD().fLastModified = DecimalText(Int64Member(details, "lastModified"));
  M().fRelinkChildren = BoolMember(details, "relinkChildren");
  MD().fCharacters = DecimalText(Int32Member(details, "textFileCharacterCount"));
  MD().fWords = DecimalText(Int32Member(details, "textFileWordCount"));
  M().fCanEditPermissions = BoolMember(details, "canEditPermissions");
}

bool16 CQZJobTO::AppendChildJobs(const rapidjson::Value& childrenArray) {
  if (!childrenArray.IsArray()) return kFalse;
  // Children are read recursively: a document parsed without the depth
  // limit of qzjson::Parse must not take the stack with it. Below the limit
  // a subtree is cut off, as a reply nested that deeply is refused whole.
  static thread_local int depth = 0;
  if (depth >= qzjson::kMaxJsonDepth / 2) return kFalse;
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;
  M().fChildJobs.reserve(M().fChildJobs.size() + childrenArray.Size());
  for (const rapidjson::Value& child : childrenArray.GetArray()) M().fChildJobs.emplace_back(child);
  return kTrue;
}

void CQZJobTO::ProcessChildJobs(const rapidjson::Value& childrenArray) {
  if (AppendChildJobs(childrenArray)) SortJobs(nullptr);
}

void CQZJobTO::ReadChildJobs(const rapidjson::Value& childrenArray) {
  if (AppendChildJobs(childrenArray)) SortOwnChildren();
}

// --- children fetched later -------------------------------------------------

void CQZJobTO::ProcessSubJobs() {
  if (M().fHasSubJobs != 1 || M().fChildrenFetched != 0) return;
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade || !facade->IsConnected()) return;
  ProcessChildren(GetChildren());
}

PMString CQZJobTO::GetChildren() {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return PMString();
  PMString query("parentID=");
  PMString parentID = FileUtils::PMStringToURL(GetTrueJobID());
  parentID.SetTranslatable(kFalse);
  query.Append(parentID);
  query.Append("&filterLinks=false");
  const std::string reply = facade->CallServlet(utils->GetBaseURL(), "/home/rest/getChildren.xml", query,
                                                IQZServerFacade::kMethodGet);
  return PMString(reply);
}

void CQZJobTO::KeepChildrenAsListed() {
  M().fChildrenFetched = 1;
  for (CQZJobTO& child : M().fChildJobs) child.KeepChildrenAsListed();
}

// A parent's children can be many: the reply is read as a stream, one job
// at a time. A reply that breaks off changes nothing, as one that does not
// parse; the envelope's success is not asked (a list is a list).
void CQZJobTO::ProcessChildren(const PMString& replyXML) {
  CQZJobListReply reply = CQZJobListReader::ReadText(replyXML);
  if (!reply.parsed || !reply.listHasChildNodes) return;
  M().fChildJobs = std::move(reply.jobs);
  SortOwnChildren();
  M().fChildrenFetched = 1;
}

// --- default custom metadata ------------------------------------------------

void CQZJobTO::CreateDefaultCustomMetaData() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const K2Vector<CQZCustomMetaDataFieldTO> fields = utils->GetCMDFieldsForProfile(GetDNARefID(), 0);
  for (const CQZCustomMetaDataFieldTO& field : fields) {
    if (MD().fCustomMetaDataValueList.GetCMDValueTOFromFieldRef(field.GetID()).GetName().IsEmpty())
      MD().fCustomMetaDataValueList.Add(CreateDefaultCMD(field));
  }
}

CQZCustomMetaDataValueTO CQZJobTO::CreateDefaultCMD(const CQZCustomMetaDataFieldTO& field) {
  CQZCustomMetaDataValueTO value;
  value.SetName(field.GetName());
  CQZCustomMetaDataFieldRef fieldRef;
  fieldRef.SetID(field.GetID());
  fieldRef.SetName(field.GetName());
  value.SetCustomMetaDataFieldRef(fieldRef);
  value.SetValueType(field.GetDataType());
  return value;
}
