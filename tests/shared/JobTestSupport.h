/*
 * Lets the job record tests set what a record has no setter for, and turns records, lists and
 * trees into plain text that one string comparison can check. A test builds its input with Job or
 * from a reply with JobsOfReply, adjusts it through CQZJobTOTestAccess, then compares the text of
 * Members, IDs or Outline. Members reads the hidden values through the same access struct. The
 * helpers keep no state of their own; the name-sorted fixture changes the session's workspace, so
 * its settings must be in place before a record is read.
 */
#pragma once
// Helpers of the job record tests: the members the record keeps to itself,
// a text that shows every member of a record (so that two records can be
// compared member by member), and small job trees.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "IQZJobGridColumnInfo.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "TestSupport.h"
#include "RecordTestSupport.h"

// The record's members without accessors of their own.
struct CQZJobTOTestAccess {
  // The profile goes into a new const object and only the pointer is replaced, so a record that
  // still holds the earlier object does not see the change.
  static void SetProfile(CQZJobTO& job, const PMString& profileID) {
    CQZDNATO profile;
    profile.SetDNA_ID(profileID);
    job.MD().fDNATO = std::make_shared<const CQZDNATO>(profile);
  }
  // Writing goes through EditRare and reading through Rare. Where a member has both overloads, the
  // constness of the argument decides which one runs, so a test that only wants to look should
  // pass a const record.
  static K2Vector<PMString>& DeletedLinksJobs(CQZJobTO& job) { return job.EditRare().fDeletedLinksJobsList; }
  static K2Vector<CQZReferenceTO>& JobPath(CQZJobTO& job) { return job.MD().fJobPath; }
  static K2Vector<CQZNoteTO>& Notes(CQZJobTO& job) { return job.MD().fNoteList; }
  static K2Vector<CGeneratedPreview>& GeneratedPreviews(CQZJobTO& job) { return job.EditRare().fGeneratedPreviews; }
  static const K2Vector<CGeneratedPreview>& GeneratedPreviews(const CQZJobTO& job) {
    return job.Rare().fGeneratedPreviews;
  }
  static int64& AssigneeLastModified(CQZJobTO& job) { return job.MD().fAssigneeLastModified; }
  static UIDRef& DocRef(CQZJobTO& job) { return job.MD().fDocRef; }
  // The last return answers for every name not tested above it, so a new flag needs its own line
  // here before a test can read it.
  static int16 Flag(const CQZJobTO& job, const std::string& name) {
    const CQZJobTO::Data& m = job.M();
    if (name == "relinkChildren") return m.fRelinkChildren;
    if (name == "canEditPermissions") return m.fCanEditPermissions;
    if (name == "converted") return m.fConverted;
    if (name == "childrenFetched") return m.fChildrenFetched;
    if (name == "canCloseOnCheckin") return m.fCanCloseOnCheckin;
    if (name == "canConfirmForClose") return m.fCanConfirmForClose;
    if (name == "dirty") return m.fDirty;
    if (name == "jobOpened") return m.fJobOpened;
    return m.fHasSubJobs;
  }
  // The flags are bits: set one through its name, as Flag reads it.
  static void SetFlag(CQZJobTO& job, const std::string& name, bool on) {
    CQZJobTO::Data& m = job.M();
    // Only these four flags can be set. Another name records a test failure but does not stop the
    // test, which goes on with the flag unset.
    if (name == "converted") m.fConverted = on;
    else if (name == "canCloseOnCheckin") m.fCanCloseOnCheckin = on;
    else if (name == "canConfirmForClose") m.fCanConfirmForClose = on;
    else if (name == "jobOpened") m.fJobOpened = on;
    else ADD_FAILURE() << "no flag " << name;
  }
  static const CQZJobOutputLinks& OutputLinks(const CQZJobTO& job) { return job.Rare().fJobOutputLinks; }
  static const CQZPreviewFiles& Previews(const CQZJobTO& job) { return job.MD().fPreviewFiles; }
  static const std::map<PMString, CQZLinkTO>& DeletedLinks(const CQZJobTO& job) { return job.Rare().fDeletedLinks; }
  static const std::map<PMString, CQZLinkTO>& ModifiedLinks(const CQZJobTO& job) { return job.Rare().fModifiedLinks; }
  static PMString Remarks(const CQZJobTO& job) { return job.Rare().fRemarksXML; }
  static int16 Locked(const CQZJobTO& job) { return job.M().fJobLocked; }
  static PMString CheckoutContext(const CQZJobTO& job) { return job.Rare().fCheckoutContext; }
  static PMString CreatorVersion(const CQZJobTO& job) { return job.MD().fCreatorVersion; }
  // The cached profile; an empty one while nothing is cached.
  static CQZDNATO Profile(const CQZJobTO& job) { return job.MD().fDNATO ? *job.MD().fDNATO : CQZDNATO(); }
  static const K2Vector<PMString>& DeletedLinksJobs(const CQZJobTO& job) { return job.Rare().fDeletedLinksJobsList; }
};

namespace qztest {

// Shows the keys alone, in the map's order, so the order in which links were added makes no
// difference to the text.
inline std::string Keys(const std::map<PMString, CQZLinkTO>& links) {
  std::string keys;
  for (const auto& entry : links) keys += U8(entry.first) + ";";
  return keys;
}

// One line per member, in the record's member order; the three members the
// pointer copy leaves out come last and only with `withUncopied`.
inline std::string Members(const CQZJobTO& job, bool withUncopied = true) {
  using A = CQZJobTOTestAccess;
  // Some helpers used below, such as DocRef and AssigneeLastModified, take a non-const record.
  // Nothing below may assign through j: tests pass records declared const.
  CQZJobTO& j = const_cast<CQZJobTO&>(job);
  std::string text;
  // Tests also search the text for "name=value" pairs, such as "profileCache=P-LAY", so a change
  // of this format breaks them.
  auto line = [&text](const char* name, const std::string& value) { text += std::string(name) + "=" + value + "\n"; };
  line("name", U8(j.GetJobName()));
  line("id", U8(j.GetJobID()));
  line("revisionNumber", std::to_string(j.GetRevisionNumber()));
  std::string children;
  // The nested call uses the default for withUncopied, so Members(job, false) drops the last three
  // lines for the outer record only; its children still show theirs.
  for (const CQZJobTO& child : j.GetChildJobs()) children += U8(child.GetJobID()) + "{" + Members(child) + "}";
  line("children", children);
  line("assignedTo", U8(j.GetAssignedTo()->GetAssignedToName() + "/" + j.GetAssignedTo()->GetAssignedToID()));
  line("hasSubJobs", std::to_string(j.HasSubJobs()));
  line("lastModified", U8(j.GetLastModified()));
  line("assigneeLastModified", std::to_string(A::AssigneeLastModified(j)));
  std::string notes;
  // Members made of several values are mostly compared by the XML they generate, so a difference
  // which that XML does not carry does not show here.
  for (const CQZNoteTO& note : j.GetNoteTOList()) notes += U8(note.GenerateXML());
  line("notes", notes);
  for (const char* flag : {"relinkChildren", "canEditPermissions"}) line(flag, std::to_string(A::Flag(j, flag)));
  line("dnaRefTO", U8(j.GetDnaRefTo()->GenerateXML()));
  line("revisionFiles", U8(j.GetRevisionFiles().GenerateXML()));
  const CQZOutputFiles outputFiles = j.GetOutputFiles();
  line("outputFiles", U8(outputFiles.GetTrueFileName()) + "/" + std::to_string(outputFiles.GetTrueFileSize()));
  line("workflowStatusRef", U8(j.GetWorkflowStatusRef()->GenerateXML()));
  line("targetMedia", U8(j.GetTargetMediaRefTOs()->GenerateXML()));
  line("checkOutBy", U8(j.GetCheckedOutBy().GenerateXML()));
  line("linkListTO", U8(j.GetLinkListTO().GenerateXML()));
  line("jobOutputLinks", U8(A::OutputLinks(j).GenerateXML()));
  line("jobsLinkedToThis", U8(j.GetJobsLinkedToThis().GenerateXML()));
  line("previews", U8(A::Previews(j).GenerateXML()));
  line("customMetaData", U8(j.GetCustomMetaDataValue().GenerateXML()));
  line("deletedBy", U8(j.GetDeletedBy().GetName() + "/" + j.GetDeletedBy().GetID()));
  line("deletedOn", U8(j.GetDeletedOn()));
  // Tells only whether the reference is the invalid one: 1 for a default record, 0 for one set to
  // UID 7. Two different valid references give the same line.
  line("docRef", std::to_string(A::DocRef(j) == kInvalidUIDRef));
  for (const char* flag : {"converted", "childrenFetched", "canCloseOnCheckin", "canConfirmForClose"})
    line(flag, std::to_string(A::Flag(j, flag)));
  line("characters", U8(j.GetCharacters()));
  line("words", U8(j.GetWords()));
  line("generatedPreviewFile", U8(j.GetGeneratedPreviewFile()));
  line("smallPreviewFile", U8(j.GetSmallPreviewFile()));
  std::string path;
  for (const CQZReferenceTO& ancestor : j.GetJobPathArray()) path += U8(ancestor.GenerateXML());
  line("jobPath", path);
  line("jobLocked", std::to_string(A::Locked(j)));
  line("checkoutContext", U8(A::CheckoutContext(j)));
  line("updateDesign", std::to_string(j.IsUpdateDesignFlagSet()));
  line("guid", U8(j.GetJobGUID()));
  line("sourceID", U8(j.GetJobSourceID()));
  std::string previews;
  // Passes job, not j: the const overload reads through Rare, while j would pick the one that goes
  // through EditRare. The same holds for DeletedLinksJobs below.
  for (const CGeneratedPreview& preview : A::GeneratedPreviews(job)) previews += U8(preview.GetLargePreviewFile()) + ";";
  line("generatedPreviews", previews);
  line("location", U8(j.GetLocation()));
  line("dirty", std::to_string(A::Flag(j, "dirty")));
  line("versionNumber", U8(j.GetVersionNumber()));
  line("remarks", U8(A::Remarks(j)));
  line("deletedLinks", Keys(A::DeletedLinks(j)));
  line("modifiedLinks", Keys(A::ModifiedLinks(j)));
  line("jobOpened", std::to_string(A::Flag(j, "jobOpened")));
  if (withUncopied) {
    line("profileCache", U8(A::Profile(job).GetDNA_ID()));
    line("creatorVersion", U8(A::CreatorVersion(job)));
    std::string jobs;
    for (const PMString& id : A::DeletedLinksJobs(job)) jobs += U8(id) + ";";
    line("deletedLinksJobs", jobs);
  }
  return text;
}

// A job with an ID and a name and nothing else.
inline CQZJobTO Job(const std::string& id, const std::string& name, std::initializer_list<CQZJobTO> children = {}) {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  job.SetJobName(PMString(name));
  // AddChildJob skips an ID the parent already has, so two children given as "Z" leave only the
  // first.
  for (const CQZJobTO& child : children) job.AddChildJob(child);
  return job;
}

// The IDs of a list of jobs, joined with " ".
inline std::string IDs(const K2Vector<CQZJobTO>& jobs) {
  std::string ids;
  // The space goes in front of an ID once there is text, so none trails. Repeated IDs and version
  // suffixes stay, as in "A A1~2 D B D A".
  for (const CQZJobTO& job : jobs) ids += (ids.empty() ? "" : " ") + U8(job.GetJobID());
  return ids;
}

// The tree as "name[child,child[...]]", children in their order.
inline std::string Outline(const CQZJobTO& job) {
  std::string text = U8(job.GetJobName());
  // Ends the recursion, and gives a job without children no brackets: "Beta", not "Beta[]".
  if (job.GetChildCount() == 0) return text;
  text += "[";
  // The comma comes before each child but the first: Alpha with Alpha One and Dup gives
  // "Alpha[Alpha One,Dup]".
  for (int32 i = 0; i < job.GetChildCount(); ++i) text += (i ? "," : "") + Outline(job.GetChildJobs()[i]);
  return text + "]";
}

// The job elements of a reply's "resultList", as records.
inline K2Vector<CQZJobTO> JobsOfReply(const ParsedXml& reply) {
  K2Vector<CQZJobTO> jobs;
  IIDXMLDOMNode* resultList = reply.Find("resultList");
  // A reply without a "resultList" gives an empty list, since the loop tests the pointer first.
  // Otherwise each child node becomes a record, whatever its element is called.
  for (int32 i = 0; resultList && i < resultList->GetChildCount(); ++i) jobs.emplace_back(resultList->GetChildNode(i));
  return jobs;
}

// A session whose jobs sort their children by name as they are read, so the
// order of a read tree shows in what a test compares.
class NameSortedSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // sort settings.
    ASSERT_TRUE(grid);
    grid->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderNameKey");
    // Direction 0 sorts upwards, so Alpha comes before bravo and charlie; 1 turns the order round.
    grid->SetSortedColumnDirection(0);
  }
};

}  // namespace qztest
