/*
 * Parses a tree of workflow records: a workflow holds its statuses, a status holds its
 * transitions, and a transition refers to a status by name and ID. The levels share one pattern:
 * the constructor starts a parse, each child is matched by element name, and a list element builds
 * a record of the next level from each item and appends it. Constructing a workflow therefore
 * builds everything below it. Statuses and transitions keep document order; the order number is
 * stored, but nothing here sorts by it.
 */
#include "CQZWorkflowTO.h"

#include "FileUtils.h"
#include "QZRecordXml.h"

// --- CQZStatusTORef ---------------------------------------------------------

CQZStatusTORef::CQZStatusTORef(IIDXMLDOMNode* node) {
  // Starts from empty texts, so an element missing from the node leaves its field empty.
  Init();
  ParseStatusTONode(node);
}

// CQZTransitionTO also calls this on its own member, so it must stay accessible from there.
void CQZStatusTORef::Init() {
  fName = PMString();
  fID = PMString();
}

void CQZStatusTORef::ParseStatusTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessStatusTOElement(child); });
}

void CQZStatusTORef::ProcessStatusTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
}

void CQZStatusTORef::SetName(const PMString& name) { fName = name; }
PMString CQZStatusTORef::GetName() const { return fName; }
void CQZStatusTORef::SetID(const PMString& id) { fID = id; }
PMString CQZStatusTORef::GetID() const { return fID; }

// --- CQZTransitionTO --------------------------------------------------------

CQZTransitionTO::CQZTransitionTO() {
  // The transition's own Init does not touch the reference, so it is cleared separately.
  fStatusTORef.Init();
  Init();
}

// Delegates to the default constructor so that the texts are cleared before the parse fills them.
CQZTransitionTO::CQZTransitionTO(IIDXMLDOMNode* node) : CQZTransitionTO() { ParseTransitionTONode(node); }

// Covers the name and ID only. The status reference and the order keep their values, so calling
// this on a filled transition does not empty it completely.
void CQZTransitionTO::Init() {
  fName = PMString();
  fID = PMString();
}

void CQZTransitionTO::ParseTransitionTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ParseTransitionTOElement(child); });
}

void CQZTransitionTO::ParseTransitionTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"statusTORef") SetStatusTORef(CQZStatusTORef(child));
  else if (name == u"order") fOrder = qz::ElementInt(child);
}

void CQZTransitionTO::SetName(const PMString& name) { fName = name; }
PMString CQZTransitionTO::GetName() const { return fName; }
void CQZTransitionTO::SetID(const PMString& id) { fID = id; }
PMString CQZTransitionTO::GetID() const { return fID; }
// Copies name and ID one by one. A field added to CQZStatusTORef must also be copied here and in
// CQZWorkflowStatusTO::SetStatusTORef, or it is lost on the way from the XML.
void CQZTransitionTO::SetStatusTORef(const CQZStatusTORef& status) {
  fStatusTORef.SetName(status.GetName());
  fStatusTORef.SetID(status.GetID());
}
CQZStatusTORef CQZTransitionTO::GetStatusTORef() const { return fStatusTORef; }
void CQZTransitionTO::SetOrder(int32 order) { fOrder = order; }
int32 CQZTransitionTO::GetOrder() const { return fOrder; }

// --- CQZWorkflowStatusTO ----------------------------------------------------

CQZWorkflowStatusTO::CQZWorkflowStatusTO(IIDXMLDOMNode* node) { ParseWorkflowStatusTONode(node); }

// Parsing a second node into the same record overwrites name, ID, status reference and order where
// present, but adds its transitions to those already held.
void CQZWorkflowStatusTO::ParseWorkflowStatusTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessWorkflowStatusTOElement(child); });
}

void CQZWorkflowStatusTO::ProcessWorkflowStatusTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"statusTORef") SetStatusTORef(CQZStatusTORef(child));
  else if (name == u"order") fOrder = qz::ElementInt(child);
  else if (name == u"transitionTOList") ProcessTransitionTOList(child);
}

// The item's element name is not checked: whatever the walk delivers becomes a transition, so the
// list must contain nothing else.
void CQZWorkflowStatusTO::ProcessTransitionTOList(IIDXMLDOMNode* list) {
  qz::ForEachChildElement(list, [this](IIDXMLDOMNode* item) { AddTransitionTO(CQZTransitionTO(item)); });
}

void CQZWorkflowStatusTO::SetName(const PMString& name) { fName = name; }
PMString CQZWorkflowStatusTO::GetName() const { return fName; }
void CQZWorkflowStatusTO::SetID(const PMString& id) { fID = id; }
PMString CQZWorkflowStatusTO::GetID() const { return fID; }
void CQZWorkflowStatusTO::SetStatusTORef(const CQZStatusTORef& status) {
  fStatusTORef.SetName(status.GetName());
  fStatusTORef.SetID(status.GetID());
}
CQZStatusTORef CQZWorkflowStatusTO::GetStatusTORef() const { return fStatusTORef; }
void CQZWorkflowStatusTO::SetOrder(int32 order) { fOrder = order; }
int32 CQZWorkflowStatusTO::Getorder() const { return fOrder; }
// The parameter is already the record's own copy, so moving it into the list saves a second copy
// and leaves the caller's object alone.
void CQZWorkflowStatusTO::AddTransitionTO(CQZTransitionTO transition) { fTransitions.push_back(std::move(transition)); }
K2Vector<CQZTransitionTO> CQZWorkflowStatusTO::GetTransitionTOList() const { return fTransitions; }

// With transitions "Approve" (ID t1) and "Reject" (ID t2), the name "Reject" gives t2 and an
// unknown "Close" gives the empty string. When two transitions share a name, the first one counts.
// A transition found without an ID also gives the empty string, so the caller cannot tell the two
// cases apart. Names are compared as stored, without decoding.
PMString CQZWorkflowStatusTO::GetTransitionID(const PMString& transitionName) const {
  for (const CQZTransitionTO& transition : fTransitions)
    if (transition.GetName() == transitionName) return transition.GetID();
  return PMString();
}

// --- CQZWorkflowRefTO -------------------------------------------------------

CQZWorkflowRefTO::CQZWorkflowRefTO(IIDXMLDOMNode* node) { ParseWorkflowRefTONode(node); }

void CQZWorkflowRefTO::ParseWorkflowRefTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessWorkflowRefTOElement(child); });
}

void CQZWorkflowRefTO::ProcessWorkflowRefTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"workflowStatusTOList") ProcessStatusTOList(child);
}

// Each status is parsed completely, with its transitions, before it is appended.
void CQZWorkflowRefTO::ProcessStatusTOList(IIDXMLDOMNode* list) {
  qz::ForEachChildElement(list, [this](IIDXMLDOMNode* item) { AddWorkflowStatusTO(CQZWorkflowStatusTO(item)); });
}

void CQZWorkflowRefTO::SetName(const PMString& name) { fName = name; }
PMString CQZWorkflowRefTO::GetName() const { return fName; }
void CQZWorkflowRefTO::SetID(const PMString& id) { fID = id; }
PMString CQZWorkflowRefTO::GetID() const { return fID; }
void CQZWorkflowRefTO::AddWorkflowStatusTO(CQZWorkflowStatusTO status) {
  fWorkflowStatuses.push_back(std::move(status));
}
// Copies all statuses together with their transitions, so call it once and keep the result when
// looping.
K2Vector<CQZWorkflowStatusTO> CQZWorkflowRefTO::GetWorkflowStatusTOList() const { return fWorkflowStatuses; }

// --- CQZWorkflowTO ----------------------------------------------------------

CQZWorkflowTO::CQZWorkflowTO(IIDXMLDOMNode* node) { ParseWorkflowTONode(node); }

void CQZWorkflowTO::ParseWorkflowTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessWorkflowTOElement(child); });
}

// Reads the same elements as CQZWorkflowRefTO; the two records differ in how they return the name,
// which only this one decodes.
void CQZWorkflowTO::ProcessWorkflowTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"workflowStatusTOList") ProcessWFStatusList(child);
}

void CQZWorkflowTO::ProcessWFStatusList(IIDXMLDOMNode* list) {
  qz::ForEachChildElement(list, [this](IIDXMLDOMNode* item) { ProcessWFStatusElement(item); });
}

// Appends without looking for an existing status of the same ID, so duplicates in the list are
// kept.
void CQZWorkflowTO::ProcessWFStatusElement(IIDXMLDOMNode* element) {
  fWorkflowStatuses.push_back(CQZWorkflowStatusTO(element));
}

// Expects the URL-encoded form, since the getter decodes what is stored here. Passing a result of
// GetWorkflowName back in would have it decoded twice.
void CQZWorkflowTO::SetWorkflowName(const PMString& name) { fName = name; }
PMString CQZWorkflowTO::GetWorkflowName() const {
  return FileUtils::URLToPMString(PMString(fName.GetPlatformString()));
}
void CQZWorkflowTO::SetWorkflowID(const PMString& id) { fID = id; }
PMString CQZWorkflowTO::GetWorkflowID() const { return fID; }
K2Vector<CQZWorkflowStatusTO> CQZWorkflowTO::GetWorkflowStatusList() const { return fWorkflowStatuses; }
