/*
 * Works out, from the reference entries the list inherits, where a job is placed and which layout
 * documents are open for it. Adding and removing take a copy of the entries, change it and store
 * it back through the base class. The placement key comes in two steps: the layouts are counted as
 * none, one or several, and that count and three flags choose a constant text. The document
 * lookups ask the services afresh for the entries they visit, in list order, so that order decides
 * which layout wins.
 */
#include "CQZListOfJobsLinkedToThis.h"

#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "QZServices.h"

namespace {

// The open document of a layout job, read-only copies passed over.
UIDRef OpenLayoutDoc(const PMString& layoutJobID) {
  // Without the service the answer is the invalid reference, which callers take as no open
  // document.
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  return documentUtils ? documentUtils->GetJobDocRef(layoutJobID, kTrue) : kInvalidUIDRef;
}

// Both halves must be set: a database without a UID, or the reverse, does not count as a document.
bool CQZListOfJobsLinkedToThisIsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

// The result stays the key itself, as PMString is told not to translate it here.
PMString Untranslatable(const char* key) { return PMString(key, PMString::kDontTranslateDuringCall); }

// Repeated entries are kept, so the names A, B and A give "A, B, A"; an empty list gives an empty
// text.
PMString JoinNames(const K2Vector<CQZReferenceTO>& references) {
  PMString names;
  for (int32 i = 0; i < references.Length(); ++i) {
    if (i > 0) names.Append(", ");
    names.Append(references[i].GetReferenceName());
  }
  return names;
}

}  // namespace

// No check for an entry with the same ID: a second placement in one layout must add a second
// entry.
void CQZListOfJobsLinkedToThis::AddLinkedJob(PMString jobID, PMString name) {
  CQZReferenceTO entry;
  entry.SetReferenceName(name);
  entry.SetReferenceID(jobID);
  K2Vector<CQZReferenceTO> entries = GetReferenceTOs();
  entries.push_back(entry);
  SetReferenceTOs(entries);
}

void CQZListOfJobsLinkedToThis::RemoveLinkedJob(PMString jobID) {
  if (!DoesRefExist(jobID)) return;
  K2Vector<CQZReferenceTO> entries = GetReferenceTOs();
  // One entry goes per call, so a layout listed twice is still listed afterwards.
  entries.Remove(Find(jobID));
  SetReferenceTOs(entries);
}

PMString CQZListOfJobsLinkedToThis::GenerateXML() const { return Generate_XML("jobsLinkedToThis"); }

PMString CQZListOfJobsLinkedToThis::GetJobNames() const { return GetRefNamesAsString(); }
PMString CQZListOfJobsLinkedToThis::GetListAsString() const { return JoinNames(References()); }
PMString CQZListOfJobsLinkedToThis::GetUniqueListAsString() const { return JoinNames(GetUniqueReferenceTOs()); }

PMString CQZListOfJobsLinkedToThis::GetPlacementState(bool16 hasAssets, bool16 containerOnly,
                                                       PMString activeJobID) const {
  return Untranslatable(GetPlacementStateKey(hasAssets, containerOnly, activeJobID));
}

const char* CQZListOfJobsLinkedToThis::GetPlacementStateKey(bool16 hasAssets, bool16 containerOnly,
                                                             const PMString& activeJobID) const {
  const int32 layouts = CountLayouts();
  // Without a managed document in front no layout is the active one, even
  // when an entry without ID is listed.
  const bool16 active = layouts > 0 && !activeJobID.IsEmpty() && DoesRefExist(activeJobID) ? kTrue : kFalse;
  return PlacementStateKey(layouts, hasAssets, containerOnly, active);
}

// Each ID is compared with the first alone, which is enough: 7, 7, 7 gives 1, while 7, 7, 9 gives
// 2 at the third entry and stops there.
int32 CQZListOfJobsLinkedToThis::CountLayouts() const {
  // Only none, one or several matter: the entries are counted without
  // copying them.
  const K2Vector<CQZReferenceTO>& entries = References();
  if (entries.empty()) return 0;
  const PMString first = entries[0].GetReferenceID();
  for (int32 i = 1; i < entries.Length(); ++i)
    if (!entries[i].GetReferenceID().IsEqual(first)) return 2;
  return 1;
}

const char* CQZListOfJobsLinkedToThis::PlacementStateKey(int32 layouts, bool16 hasAssets, bool16 containerOnly,
                                                          bool16 active) {
  if (layouts == 0) {
    // The container-only flag counts only while nothing places the job, and there it goes before
    // the file test.
    if (containerOnly) return "0x1a4f00kQZMContainerOnlyAssetNameKey";
    return hasAssets ? "0x1a4f00kQZMUnplacedJobKey" : "0x1a4f00kQZMUnplacedPromiseKey";
  }
  if (layouts == 1) {
    if (hasAssets) return active ? "0x1a4f00kQZMPlacedJobInActiveLayoutKey" : "0x1a4f00kQZMPlacedJobInSingleLayoutKey";
    return active ? "0x1a4f00kQZMPlacedPromiseInActiveLayoutKey" : "0x1a4f00kQZMPlacedPromiseInSingleLayoutKey";
  }
  // Every count other than 0 and 1 ends here, so the 2 of CountLayouts stands for any larger
  // number.
  if (hasAssets)
    return active ? "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey" : "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey";
  return active ? "0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey"
                : "0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey";
}

UIDRef CQZListOfJobsLinkedToThis::GetOpenJobRef() const {
  for (const CQZReferenceTO& entry : References()) {
    const UIDRef doc = OpenLayoutDoc(entry.GetReferenceID());
    if (CQZListOfJobsLinkedToThisIsValid(doc)) return doc;
  }
  return kInvalidUIDRef;
}

K2Vector<UIDRef> CQZListOfJobsLinkedToThis::GetAllOpenJobRef() const {
  K2Vector<UIDRef> docs;
  for (const CQZReferenceTO& entry : References()) {
    const UIDRef doc = OpenLayoutDoc(entry.GetReferenceID());
    // A layout with two entries puts its document in the result twice.
    if (CQZListOfJobsLinkedToThisIsValid(doc)) docs.push_back(doc);
  }
  return docs;
}

PMString CQZListOfJobsLinkedToThis::GetContextDocID(PMString contextID, bool16 requireOpen) const {
  for (const CQZReferenceTO& entry : References()) {
    const PMString layoutJobID = entry.GetReferenceID();
    // The open test comes first, so the context is not looked up for a layout that is passed over
    // anyway.
    if (requireOpen && !CQZListOfJobsLinkedToThisIsValid(OpenLayoutDoc(layoutJobID))) continue;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils && utils->HasContext(layoutJobID, contextID)) return layoutJobID;
  }
  return PMString();
}

// Two passes: an open context layout wins even when another open layout stands earlier in the
// list. An empty context ID goes straight to the second pass.
PMString CQZListOfJobsLinkedToThis::GetOpenDocJobID(PMString contextID) const {
  if (!contextID.IsEmpty()) {
    const PMString context = GetContextDocID(contextID, kTrue);
    if (!context.IsEmpty()) return context;
  }
  for (const CQZReferenceTO& entry : References())
    if (CQZListOfJobsLinkedToThisIsValid(OpenLayoutDoc(entry.GetReferenceID()))) return entry.GetReferenceID();
  return PMString();
}

K2Vector<CQZReferenceTO> CQZListOfJobsLinkedToThis::GetValidLayouts(bool16 editableOnly, bool16 vornithOnly) const {
  K2Vector<CQZReferenceTO> layouts = GetUniqueReferenceTOs();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Without the services nothing can be judged, so the unique layouts go back unfiltered.
  if (!utils) return layouts;
  InterfacePtr<IQZJobsModel> jobsModel(utils->GetJobsModel(-1));
  if (!jobsModel) return layouts;
  // Runs from the end, so that removing an entry does not shift those still to be visited.
  for (int32 i = layouts.Length() - 1; i >= 0; --i) {
    const std::unique_ptr<CQZJobTO> layout(IQZJobsModel::Known(jobsModel->FindJob(layouts[i].GetReferenceID())));
    // A layout the model does not know stays in the result.
    if (!layout) continue;
    // Either right is enough to count as editable; a layout is dropped only when it can be neither
    // checked out nor checked in.
    const bool notEditable = editableOnly && !layout->CanCheckout() && !layout->CanCheckIn();
    const bool notVornith = vornithOnly && !layout->IsVornithProfile();
    // The read-only access test applies even when both flags are off.
    if (notEditable || notVornith || !utils->CanJobAccessReadOnly(layout->GetJobID())) layouts.Remove(i);
  }
  return layouts;
}
