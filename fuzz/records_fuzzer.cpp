// Arbitrary bytes through the XML parser into every transfer record.
//
// Each input is parsed with CQZMXmlUtils::ParseXML; the root and every element
// below it (depth-first, bounded) are handed to the node constructor of each
// record of shared/, and what a record writes back with GenerateXML must parse
// again: a record that writes XML the server cannot read is a fault, not a
// curiosity. The reply tests run on the raw text, and the revision files are
// also read from the bytes as JSON. Nothing here fetches, downloads or writes a
// file of its own; the only files are the model logs in a private folder.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "CQZAssignmentDataTO.h"
#include "CQZColumnInfo.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZDNATO.h"
#include "CQZFileInfoTO.h"
#include "CQZJobOutputLinks.h"
#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "CQZMXmlUtils.h"
#include "CQZNoteTO.h"
#include "CQZOutputTypeRefTOs.h"
#include "CQZReferenceTO.h"
#include "CQZRemarksTO.h"
#include "CQZRevisionFiles.h"
#include "CQZVersionInfoTO.h"
#include "CQZWorkflowTO.h"
#include "HostSession.h"
#include "IIDXMLDOMNode.h"
#include "PMString.h"
#include "UIDRef.h"

// Session replies and cookie lines.
#include "SessionRecordsFuzz.h"

namespace {

// Records walk their own subtrees, so the work per element grows with the
// tree; these bounds keep one input well inside the time limit.
constexpr int kMaxDepth = 48;
constexpr int kMaxElements = 400;

// The host session lives for the whole process and is never stopped: the
// fuzzer ends by exit() or by a crash. Its documents folder (model logs) is a
// private temporary folder, removed at a normal exit, unless the caller names
// one in QZ_DOCUMENTS_DIR.
std::string gOwnedDocuments;

void RemoveOwnedDocuments() {
  std::error_code ec;
  if (!gOwnedDocuments.empty()) std::filesystem::remove_all(gOwnedDocuments, ec);
}

void StartSessionOnce() {
  static const bool started = [] {
    const char* given = std::getenv("QZ_DOCUMENTS_DIR");
    if (!given || !*given) {
      std::error_code ec;
      std::filesystem::path base = std::filesystem::temp_directory_path(ec);
      if (ec) base = "/tmp";
      std::string pattern = (base / "qz-records-fuzzer-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::perror("records_fuzzer: mkdtemp");
        std::abort();
      }
      gOwnedDocuments = pattern;
      setenv("QZ_DOCUMENTS_DIR", gOwnedDocuments.c_str(), 1);
      std::atexit(RemoveOwnedDocuments);
    }
    // Held for the life of the process, from a static the leak check reads
    // (a bare `new` was reported as lost in an unoptimised build, where
    // nothing pointed at it); volatile, so no optimiser drops the store.
    static ScopedHostSession* volatile held = nullptr;
    held = new ScopedHostSession;
    return held != nullptr;
  }();
  (void)started;
}

// Reads everything so the optimiser keeps the calls.
volatile size_t gSink = 0;
void Use(const PMString& text) { gSink = gSink + static_cast<size_t>(text.CharCount()); }
void Use(int64_t value) { gSink = gSink + static_cast<size_t>(value); }

[[noreturn]] void Fail(const char* record, const PMString& xml) {
  std::fprintf(stderr, "records_fuzzer: %s wrote XML that does not parse:\n%s\n", record, xml.GetUTF8String().c_str());
  std::fflush(stderr);
  std::abort();
}

bool ParsesAsOneElement(const PMString& xml) {
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(xml));
  return doc && doc->GetDocumentElement();
}

// What the records wrote for one element, checked in one parse: each piece
// must be exactly one element, so the wrapper must parse and hold as many
// element children as there are pieces. Only when it does not is each piece
// parsed alone, to name the record at fault. Parsing every piece on its own
// would spend nearly all the time in the parser's set-up.
class WrittenXml {
 public:
  void Add(const char* record, const PMString& xml) {
    Use(xml);
    if (!seen_.insert(xml.GetUTF16()).second) return;  // this input already checked it
    pieces_.push_back({record, xml});
  }

  void Check() {
    if (pieces_.empty()) return;
    PMString wrapper("<written>");
    for (const Piece& piece : pieces_) wrapper.Append(piece.xml);
    wrapper.Append("</written>");
    std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(wrapper));
    IIDXMLDOMNode* root = doc ? doc->GetDocumentElement() : nullptr;
    if (!root || ElementChildren(root) != pieces_.size()) {
      for (const Piece& piece : pieces_)
        if (!ParsesAsOneElement(piece.xml)) Fail(piece.record, piece.xml);
      Fail("the records together", wrapper);
    }
    pieces_.clear();
  }

  // Frees everything, so that a run ends with as many frees as allocations
  // and libFuzzer does not take the memory kept between runs for a leak.
  void Reset() {
    pieces_ = std::vector<Piece>();
    seen_ = std::unordered_set<std::u16string>();
  }

 private:
  struct Piece {
    const char* record;
    PMString xml;
  };
  static size_t ElementChildren(IIDXMLDOMNode* node) {
    size_t count = 0;
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
      IIDXMLDOMNode* child = node->GetChildNode(i);
      if (child && child->GetNodeType() == IIDXMLDOMNode::kElementNode) ++count;
    }
    return count;
  }

  std::vector<Piece> pieces_;
  std::unordered_set<std::u16string> seen_;
};

WrittenXml& Written() {
  static WrittenXml* written = new WrittenXml;
  return *written;
}

// What a record writes must be one well-formed element.
void CheckWritten(const char* record, const PMString& xml) { Written().Add(record, xml); }

// Text of the first child element called `name`, "" when none.
PMString ChildText(IIDXMLDOMNode* node, const char* name) {
  return CQZMXmlUtils::GetValueByNodeName(PMString(name), node);
}

void ExerciseReferences(IIDXMLDOMNode* node) {
  const CQZReferenceTO reference(node);
  Use(reference.GetReferenceName());
  CheckWritten("CQZReferenceTO", reference.GenerateXML());

  CheckWritten("CQZWorkflowStatusRef", CQZWorkflowStatusRef(node).GenerateXML());
  CheckWritten("CQZAssignedTo", CQZAssignedTo(node).GenerateXML());
  const CQZCheckOutBy checkOutBy(node);
  Use(checkOutBy.GetCheckOutByName());
  CheckWritten("CQZCheckOutBy", checkOutBy.GenerateXML());
  const CQZDeletedBy deletedBy(node);
  Use(deletedBy.GetName() + deletedBy.GetID());
  const CQZJobRefTO jobRef(node);
  CheckWritten("CQZJobRefTO", jobRef.GenerateXML());
  CheckWritten("CQZJobRefTO", jobRef.Generate_XML("jobRef"));
  CheckWritten("CQZTargetFile", CQZTargetFile(node).GenerateXML());
  CheckWritten("CQZCustomMetaDataFieldRef", CQZCustomMetaDataFieldRef(node).GenerateXML());
  const CQZOutputType outputType(node);
  Use(outputType.GetName() + outputType.GetID());

  const CQZGenericListOfReferenceTO list(node);
  Use(list.GetRefNamesAsString());
  Use(list.GetUniqueReferenceTOs().Length());
  Use(list.Find(reference.GetReferenceID()));
  CheckWritten("CQZGenericListOfReferenceTO", list.Generate_XML("references"));

  CheckWritten("CQZChildDNARefTOs", CQZChildDNARefTOs(node).GenerateXML());
  const CQZOutputTypeRefTOs outputTypes(node);
  Use(outputTypes.GetMediaTypeValues());
  CheckWritten("CQZOutputTypeRefTOs", outputTypes.GenerateXML());
  const CQZTargetMediaRefTOs media(node);
  Use(media.GetMediaTypeValues());
  CheckWritten("CQZTargetMediaRefTOs", media.GenerateXML());

  CQZListOfJobsLinkedToThis linked(node);
  Use(linked.GetJobNames());
  Use(linked.GetListAsString());
  Use(linked.GetUniqueListAsString());
  Use(linked.GetPlacementState(kTrue, kFalse, reference.GetReferenceID()));
  Use(linked.GetPlacementState(kFalse, kFalse, PMString()));
  CheckWritten("CQZListOfJobsLinkedToThis", linked.GenerateXML());
  linked.AddLinkedJob(ChildText(node, "uniqueIdentifier"), ChildText(node, "name"));
  const K2Vector<CQZReferenceTO> entries = linked.GetReferenceTOs();
  if (!entries.empty()) linked.RemoveLinkedJob(entries[0].GetReferenceID());
  CheckWritten("CQZListOfJobsLinkedToThis", linked.GenerateXML());
}

void ExerciseWorkflows(IIDXMLDOMNode* node) {
  const CQZStatusTORef status(node);
  Use(status.GetName() + status.GetID());
  const CQZTransitionTO transition(node);
  Use(transition.GetStatusTORef().GetName());
  Use(transition.GetOrder());
  const CQZWorkflowStatusTO workflowStatus(node);
  Use(workflowStatus.GetTransitionID(transition.GetName()));
  Use(workflowStatus.GetTransitionTOList().Length());
  const CQZWorkflowRefTO workflowRef(node);
  for (const CQZWorkflowStatusTO& s : workflowRef.GetWorkflowStatusTOList()) Use(s.GetTransitionID(s.GetName()));
  const CQZWorkflowTO workflow(node);
  Use(workflow.GetWorkflowName());
  Use(workflow.GetWorkflowStatusList().Length());
}

void ExerciseMetaData(IIDXMLDOMNode* node) {
  CQZCustomMetaDataFieldTO field(node);
  Use(field.GetValueList().Length());
  Use(field.IsCustomMetaDataForProfile(field.GetDefaultValue()));
  CQZCustomMetaDataFieldTO copy;
  copy.Copy(field);
  Use(copy.GetName());

  const CQZCustomMetaDataValueTO value(node);
  Use(value.GetValueAsString());
  Use(value.CompareCMDValues(CQZCustomMetaDataValueTO(), nullptr));
  Use(CQZCustomMetaDataValueTO().CompareCMDValues(value, nullptr));
  Use(value.CompareCMDValues(value, nullptr));
  CheckWritten("CQZCustomMetaDataValueTO", value.GenerateXML());
  // A value edited with the text of its own element, as a dialog would.
  CQZCustomMetaDataValueTO edited(value);
  edited.UpdateCustomMetaData(CQZMXmlUtils::GetNodeValue(node));
  Use(edited.IsValueDifferent(value));
  CheckWritten("CQZCustomMetaDataValueTO", edited.GenerateXML());

  CQZCustomMetaDataValueListTO list(node);
  const PMString fieldID = value.GetCustomMetaDataFieldRef().GetID();
  Use(list.GetValueAsString(fieldID, PMString()));
  Use(list.GetCustomMetaData().Length());
  Use(list.GetCMDFilesCustomMetaDataValueTO(value.GetCustomMetaDataFieldRef().GetName()).Length());
  Use(list.CompareCMDValues(list, fieldID, nullptr));
  K2Vector<CQZCustomMetaDataValueTO> combined;
  list.CombineCustomMetaData(combined);
  list.CombineCustomMetaData(combined);
  CheckWritten("CQZCustomMetaDataValueListTO", list.GenerateXML());
  list.SetValueType(field);
  list.UpdateCMD(value);
  list.UpdateCustomMetaData(fieldID, value.GetValueAsString());
  list.UpdateCustomMetaDataByName(field.GetName(), field.GetDefaultValue());
  CheckWritten("CQZCustomMetaDataValueListTO", list.GenerateXML());
}

void ExerciseRemarksAndNotes(IIDXMLDOMNode* node) {
  const CQZRemarksTO remark(node);
  Use(remark.GetXCoordinate().GetValue() != 0.0);
  CheckWritten("CQZRemarksTO", remark.GenerateXML());
  CQZRemarkListTO remarks(node);
  CheckWritten("CQZRemarkListTO", remarks.GenerateXML());
  remarks.AddRemarks(remark);
  CheckWritten("CQZRemarkListTO", remarks.GenerateXML());

  CQZNoteTO note(node);
  Use(note.GetModifiedDateAsString());
  Use(note.CanShowDeleteIcon());
  CheckWritten("CQZNoteTO", note.GenerateXML());

  const CQZVersionInfoTO version(node);
  Use(version.GetWorkingFile());
  Use(version.GetLastModified());
  Use(version.GetJob().GetJobName());
}

void ExerciseProfiles(IIDXMLDOMNode* node) {
  const CQZDNATO profile(node);
  Use(profile.CanHaveNewChildren(PMString()));
  Use(profile.CanHaveNewChildren(profile.GetDNA_ID()));
  Use(profile.IsVornithComponentType() + profile.IsArticleType() + profile.IsVornithHTMLType());
  CheckWritten("CQZChildDNARefTOs", profile.GetChildDNARefTOs().GenerateXML());
  CheckWritten("CQZOutputTypeRefTOs", profile.GetOutputTypeRefTOs().GenerateXML());

  const CQZDnaRefTO profileRef(node);
  Use(profileRef.GetDNADetails().GetDNA_name());
  Use(profileRef.IsArticleTypeJob() + profileRef.IsContainerOnly() + profileRef.IsVornithTextType());
  CheckWritten("CQZDnaRefTO", profileRef.GenerateXML());

  const CQZTargetMediaTO medium(node);
  Use(medium.GetName() + medium.GetMeasurement());
  Use(static_cast<int64_t>(medium.GetWidth()) + medium.GetHeight());
  CQZTargetMediaTOList media;
  media.ParseNode(node);
  Use(media.GetTargetMediaList().Length());
}

void ExerciseFiles(IIDXMLDOMNode* node) {
  const CQZFileInfoTO info(node);
  Use(info.GetPageLabel());
  CheckWritten("CQZFileInfoTO", info.GenerateXML());

  const CQZPreviewFiles previews(node);
  Use(previews.GetPreviewCount(kTrue) + previews.GetPreviewCount(kFalse));
  Use(previews.GetPreviewFileName("job", kTrue));
  Use(previews.GetPreviewFileName("job", kFalse));
  Use(previews.GetPreviewFileIdentifier(kTrue));
  Use(previews.GetLargePreviews().Length());
  CheckWritten("CQZPreviewFiles", previews.GenerateXML());

  CQZRevisionFiles revision(node);
  Use(revision.CanUpdateWFJob() + revision.CanReplaceWFJob() + revision.IsTextFile() + revision.IsWordFile());
  Use(revision.GetTrueFileName() + revision.GetFileIdentifier());
  Use(static_cast<int64_t>(revision.GetTrueFileModifiedDate()) + revision.GetTrueFileSize());
  CheckWritten("CQZRevisionFiles", revision.GenerateXML());
  revision.SetTrueFileName(revision.GetRevisionFileName());
  CheckWritten("CQZRevisionFiles", revision.GenerateXML());

  CQZOutputFiles outputs(node);
  Use(outputs.GetTrueFileName() + outputs.GetFileIdentifier());
  Use(outputs.GetTrueFileSize());
  for (const CQZOutputFileTO& output : outputs.GetOutputFileTOs()) Use(output.GetOutputType().GetName());
  outputs.SetTrueFileName(ChildText(node, "name"));
}

// The job and what it reads into its own records. Nothing that makes the
// job-ID folder or touches the job's files.
void ExerciseJob(IIDXMLDOMNode* node) {
  CQZJobTO job(node);
  Use(job.GetJobName() + job.GetTrueFileName() + job.GetFileIdentifier() + job.GetUITrueFileName());
  Use(job.GetChildCount());
  Use(job.GetPlacementState(kInvalidUIDRef) + job.GetPlacedInJob() + job.GetPlacedInThisJob());
  Use(job.GetMediaTypeValues() + job.GetWebLinkPath() + job.GetConvertFileName());
  Use(job.IsTextJob() + job.IsEPSJob() + job.IsJobDeleted() + job.HasAssets());
  Use(job.CompareCMDValues(CQZJobTO(), job.GetCustomMetaDataValue().GetCustomMetaDataID(), nullptr));
  Use(static_cast<int64_t>(job.GetNoteTOList().size()));
  CheckWritten("CQZLinkListTO", job.GetLinkListTO().GenerateXML());
  CheckWritten("CQZCustomMetaDataValueListTO", job.GetCustomMetaDataValue().GenerateXML());
  CheckWritten("CQZRevisionFiles", job.GetRevisionFiles().GenerateXML());
  CheckWritten("CQZDnaRefTO", job.GetDnaRefTo()->GenerateXML());
  CheckWritten("CQZTargetMediaRefTOs", job.GetTargetMediaRefTOs()->GenerateXML());
  CheckWritten("CQZListOfJobsLinkedToThis", job.GetJobsLinkedToThis().GenerateXML());
  for (const CQZNoteTO& note : job.GetNoteTOList()) CheckWritten("CQZNoteTO", note.GenerateXML());
  // A job made a child of itself, and the children in the grid's order.
  job.AddChildJob(CQZJobTO(node));
  job.SortJobs(nullptr);
  for (const CQZJobTO& child : job.GetChildJobs()) Use(child.GetJobID());
}

void ExerciseLinks(IIDXMLDOMNode* node) {
  const CQZJobTO job(node);

  const CQZLinkTO link(node);
  Use(link.GetAssetId() + link.GetClientLinkToId() + link.GetFileID());
  Use(link.IsFileIDSame() + link.IsPromiseChanged() + link.DoesAssetIdMatch(job));
  Use(link.GetLinkID(link.GetLinkJobID(), UID(link.GetClientDataValue("link").GetAsNumber())));
  CheckWritten("CQZLinkTO", link.GenerateXML());
  CQZLinkTO edited(link);
  edited.UpdateAssetId(job.GetJobName());
  edited.SetAssetId(link.GetClientDataValue("assetid"));
  edited.ReBuildClientData();
  CheckWritten("CQZLinkTO", edited.GenerateXML());

  CQZLinkListTO links(node);
  Use(links.GetValidLinksCount());
  Use(links.GetListAsString() + links.GetUniqueListAsString());
  Use(static_cast<int64_t>(links.GetDeletedLinksList().size() + links.GetModifiedLinksList().size()));
  Use(links.GetLinkAssetId(0) + links.GetLinkJobID(-1) + links.GetLinkTOID(links.GetLinksCount()));
  Use(links.GetServerLinkTOID(link.GetLinkToID()) + links.GetFileID(link.GetLinkToID()));
  Use(links.DoesRefExist(link.GetLinkJobID()));
  Use(links.GetLinkID(link.GetLinkJobID(), kInvalidUID));
  CheckWritten("CQZLinkListTO", links.GenerateXML());
  links.UpdateLinkTOs(K2Vector<PMString>{link.GetLinkJobID()}, links);
  links.UpdateLinkAssetId(0, job.GetJobName());
  links.UpdateClientData(job, link);
  links.Place(&job, UID(7), UID(8));
  links.Remove(links.GetLinkTOID(0));
  CheckWritten("CQZLinkListTO", links.GenerateXML());

  const CQZJobOutputLinkTO outputLink(node);
  CheckWritten("CQZJobOutputLinkTO", outputLink.GenerateXML());
  const CQZJobOutputLinks outputLinks(node);
  Use(outputLinks.GetLinksCount());
  CheckWritten("CQZJobOutputLinks", outputLinks.GenerateXML());
}

void ExerciseColumns(IIDXMLDOMNode* node) {
  CQZColumnInfo column(node);
  Use(column.GetName());
  Use(column.GetResourceID());
  Use(column.IsCustomMetaDataForProfile(column.GetID()));
  CheckWritten("CQZColumnInfo", column.GenerateXML());
  CQZCustomMetaDataFieldTO field(node);
  column.SetCustomMetaData(&field);
  Use(column.GetName());
  CheckWritten("CQZColumnInfo", column.GenerateXML());
}

void ExerciseLookups(IIDXMLDOMNode* node) {
  Use(CQZMXmlUtils::GetName(node));
  Use(CQZMXmlUtils::GetNodeValue(node));
  Use(CQZMXmlUtils::GetAttributeValue(node, "class"));
  Use(CQZMXmlUtils::GetValueByNodeName("name", node));
  if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes()) {
    for (int32 i = 0; i < attributes->GetLength(); ++i) {
      if (IIDXMLDOMNode* attribute = attributes->Item(i)) {
        Use(PMString(attribute->GetNodeName()));
        Use(PMString(attribute->GetNodeValue()));
      }
    }
  }
  Use(CQZMXmlUtils::SearchInChildNodes(node, "uniqueIdentifier") != nullptr);
}

// The groups of records an element goes through. Every group on every
// element made an input cost milliseconds (each record walks the element's
// subtree): an input takes one group, chosen by its length, so that an input
// always takes the same one and a run takes them all.
using RecordGroup = void (*)(IIDXMLDOMNode*);
constexpr RecordGroup kRecordGroups[] = {ExerciseReferences, ExerciseWorkflows, ExerciseMetaData,
                                         ExerciseRemarksAndNotes, ExerciseProfiles, ExerciseFiles,
                                         ExerciseJob, ExerciseLinks, ExerciseColumns};
constexpr size_t kRecordGroupCount = sizeof kRecordGroups / sizeof kRecordGroups[0];

void ExerciseElement(IIDXMLDOMNode* node, RecordGroup group) {
  ExerciseLookups(node);
  group(node);
}

// Depth-first over the elements, the root first.
void Walk(IIDXMLDOMNode* node, RecordGroup group, int depth, int& budget) {
  if (!node || depth > kMaxDepth || budget <= 0) return;
  if (node->GetNodeType() != IIDXMLDOMNode::kElementNode) return;
  --budget;
  ExerciseElement(node, group);
  for (int32 i = 0; i < node->GetChildCount() && budget > 0; ++i)
    Walk(node->GetChildNode(i), group, depth + 1, budget);
}

// The text tests every reply goes through, and the escaping helpers. Each
// reader of a reply's text parses the whole text: one of them per input,
// chosen by the input's length (each input always takes the same one, a run
// takes them all), as a parse for every reader was most of an input's time.
void ExerciseReplyText(const PMString& text, size_t choice) {
  switch (choice % 9) {
    case 0: Use(CQZMXmlUtils::IsSuccess(text)); break;
    case 1: Use(CQZMXmlUtils::IsWarningWithPromt(text)); break;
    case 2: Use(CQZMXmlUtils::GetErrorCode(text)); break;
    case 3: Use(CQZMXmlUtils::GetMessage(text)); break;
    case 4: Use(CQZMXmlUtils::GetWarningMessage(text)); break;
    case 5: Use(CQZMXmlUtils::GetXMLElementContent(text, "name")); break;
    case 6: {
      const CQZAssignmentDataTO assignment(text);
      Use(assignment.GetNthGroupName(0) + assignment.GetNthUserID(assignment.GetUsersCount() - 1));
      Use(assignment.GetUserID(assignment.GetNthUserName(0)) + assignment.GetGroupName(assignment.GetNthGroupID(0)));
      break;
    }
    case 7: Use(CQZDNATO(text).GetDNA_name()); break;
    default: Use(CQZTargetMediaTOList(text).GetTargetMediaList().Length()); break;
  }
  Use(CQZMXmlUtils::IsValidXML(text));
  Use(CQZMXmlUtils::DecodeXMlEscapeChars(text));
  Use(CQZMXmlUtils::DecodeXMLHashEscapeChars(text));
  Use(CQZMXmlUtils::BuildURLContent(text));
  // Any text, escaped, is the content of an element.
  CheckWritten("CQZMXmlUtils::CreateNode", CQZMXmlUtils::CreateNode("value", text));
}

void ExerciseJson(const uint8_t* data, size_t size) {
  rapidjson::Document json;
  json.Parse(reinterpret_cast<const char*>(data), size);
  if (json.HasParseError()) {
    Use(PMString(rapidjson::GetParseError_En(json.GetParseError())));
    return;
  }
  const CQZRevisionFiles whole(json);
  CheckWritten("CQZRevisionFiles (JSON)", whole.GenerateXML());
  if (!json.IsObject()) return;
  for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
    const CQZRevisionFiles nested(member->value);
    CheckWritten("CQZRevisionFiles (JSON)", nested.GenerateXML());
  }
}

}  // namespace

// Undefined behaviour is a crash like any other, whether the target runs from
// scripts/fuzz or by hand; the suppressions name third-party headers only.
extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1:suppressions=" QZ_FUZZ_UBSAN_SUPPRESSIONS;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartSessionOnce();

  const PMString text(std::string_view(reinterpret_cast<const char*>(data), size));
  ExerciseReplyText(text, size);
  ExerciseJson(data, size);
  Written().Check();

  // --- session replies and cookie lines ---
  FuzzSessionRecords(data, size);

  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(text));
  if (!doc) {
    Written().Reset();
    return 0;
  }
  int budget = kMaxElements;
  Walk(doc->GetDocumentElement(), kRecordGroups[(size / 9) % kRecordGroupCount], 0, budget);
  // What every element's records wrote, in one parse for the whole input
  // (a parse per element was most of an input's time).
  Written().Check();
  doc.reset();
  Written().Reset();
  return 0;
}
