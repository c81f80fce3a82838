#pragma once
// The layouts that place a job ("jobsLinkedToThis"): each entry names a
// layout job and its ID, once per placement. From it come the placement
// state of the jobs grid, the names of the placing layouts and the open
// layout documents a job operation may act on.
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IIDXMLDOMNode;

class CQZListOfJobsLinkedToThis : public CQZGenericListOfReferenceTO {
 public:
  CQZListOfJobsLinkedToThis() = default;
  explicit CQZListOfJobsLinkedToThis(IIDXMLDOMNode* node) : CQZGenericListOfReferenceTO(node) {}

  virtual void AddLinkedJob(PMString jobID, PMString name);
  virtual PMString GenerateXML() const;
  // The first layout (optionally only one whose document is open) that the
  // workspace's jobs model knows to link to `jobID`; "" when none.
  virtual PMString GetContextDocID(PMString contextID, bool16 requireOpen) const;
  virtual PMString GetJobNames() const;
  virtual PMString GetListAsString() const;
  // The context layout of `jobID` with an open document, else the first
  // layout with an open document; "" when none is open.
  virtual PMString GetOpenDocJobID(PMString contextID) const;
  // The open document of the first layout that has one (read-only copies
  // passed over); kInvalidUIDRef when none.
  virtual UIDRef GetOpenJobRef() const;
  // The open document of every layout that has one, one per entry.
  virtual K2Vector<UIDRef> GetAllOpenJobRef() const;
  // The key of the jobs grid's placement state.
  virtual PMString GetPlacementState(bool16 hasAssets, bool16 containerOnly, PMString activeJobID) const;
  // The same key as a constant text, no string made: a sort by placement
  // asks it of every job of a list.
  const char* GetPlacementStateKey(bool16 hasAssets, bool16 containerOnly, const PMString& activeJobID) const;
  // The same in parts, for sorts that keep what the list alone says: the
  // layouts, each once (0 none, 1 one, 2 several), and the key given them,
  // whether the job has a file, whether its profile is container-only and
  // whether the active layout is among them (asked only where there are
  // layouts).
  int32 CountLayouts() const;
  static const char* PlacementStateKey(int32 layouts, bool16 hasAssets, bool16 containerOnly, bool16 active);
  virtual PMString GetUniqueListAsString() const;
  // Each layout once, less those the jobs model knows to be unfit: not
  // editable (with `editableOnly`), not of a Vornith profile (with
  // `vornithOnly`) or of a status the user may not open read-only.
  virtual K2Vector<CQZReferenceTO> GetValidLayouts(bool16 editableOnly, bool16 vornithOnly) const;
  // Removes the first entry of that layout, if any.
  virtual void RemoveLinkedJob(PMString jobID);
};
