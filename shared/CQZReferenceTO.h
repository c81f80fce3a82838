#pragma once
// Reference records: a server object named by its display name and its
// unique identifier, and the generic list of such references.
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// Any server object; the item of every reference list ("ReferenceTO").
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZReferenceTO final {
 public:
  CQZReferenceTO() = default;
  explicit CQZReferenceTO(IIDXMLDOMNode* node);
  virtual void SetReferenceName(const PMString& name);
  virtual PMString GetReferenceName() const;
  virtual void SetReferenceID(const PMString& id);
  virtual PMString GetReferenceID() const;
  virtual PMString GenerateXML() const;

 protected:
  void ParseReferenceTONode(IIDXMLDOMNode* node);
  void ProcessReferenceTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The workflow status of a job ("workflowStatusRef").
class CQZWorkflowStatusRef {
 public:
  CQZWorkflowStatusRef() = default;
  explicit CQZWorkflowStatusRef(IIDXMLDOMNode* node);
  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  virtual PMString GenerateXML() const;

 protected:
  void ParseWorkflowStatusRefNode(IIDXMLDOMNode* node);
  void ProcessWorkflowStatusRefElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The user a job is assigned to ("assignedTo").
class CQZAssignedTo {
 public:
  CQZAssignedTo() = default;
  explicit CQZAssignedTo(IIDXMLDOMNode* node);
  virtual void SetAssignedToName(const PMString& name);
  virtual PMString GetAssignedToName() const;
  virtual void SetAssignedToID(const PMString& id);
  virtual PMString GetAssignedToID() const;
  virtual PMString GenerateXML() const;

 protected:
  void ParseAssignedToNode(IIDXMLDOMNode* node);
  void ProcessAssignedToElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The user who holds a job's check-out ("checkOutBy").
class CQZCheckOutBy {
 public:
  CQZCheckOutBy() = default;
  explicit CQZCheckOutBy(IIDXMLDOMNode* node);
  virtual void SetCheckOutByName(const PMString& name);
  virtual PMString GetCheckOutByName() const;
  virtual void SetCheckOutByID(const PMString& id);
  virtual PMString GetCheckOutByID() const;
  // The two in place, uncopied: a sort by check-out state reads them of
  // every job of a list.
  const PMString& PeekCheckOutByName() const { return fName; }
  const PMString& PeekCheckOutByID() const { return fID; }
  virtual PMString GenerateXML() const;

 protected:
  void ParseCheckOutByNode(IIDXMLDOMNode* node);
  void ProcessCheckOutByElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The user who deleted a job (read from "deletedBy"; never written).
class CQZDeletedBy {
 public:
  CQZDeletedBy() = default;
  explicit CQZDeletedBy(IIDXMLDOMNode* node);
  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;

 protected:
  void ParseDeletedByNode(IIDXMLDOMNode* node);
  void ProcessDeletedByElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// Another job, the target of a link ("jobRefTO").
class CQZJobRefTO {
 public:
  CQZJobRefTO() = default;
  explicit CQZJobRefTO(IIDXMLDOMNode* node);
  virtual void SetJobRefName(const PMString& name);
  virtual PMString GetJobRefName() const;
  virtual void SetJobRefID(const PMString& id);
  virtual PMString GetJobRefID() const;
  virtual PMString GenerateXML() const;
  // The same element under another tag.
  virtual PMString Generate_XML(const PMString& tag) const;

 protected:
  void ParseJobRefTONode(IIDXMLDOMNode* node);
  void ProcessJobRefTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The custom-metadata field a value belongs to ("customMetaDataFieldRef").
class CQZCustomMetaDataFieldRef {
 public:
  CQZCustomMetaDataFieldRef() = default;
  explicit CQZCustomMetaDataFieldRef(IIDXMLDOMNode* node);
  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  // The ID in place, uncopied.
  const PMString& PeekID() const { return fID; }
  virtual PMString GenerateXML() const;

 protected:
  void ParseMetaDataFieldRefNode(IIDXMLDOMNode* node);
  void ProcessFieldRefElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// The output type of an output file (read from "outputType"; never written).
class CQZOutputType {
 public:
  CQZOutputType() = default;
  explicit CQZOutputType(IIDXMLDOMNode* node);
  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;

 protected:
  void ParseOutputTypeNode(IIDXMLDOMNode* node);
  void ProcessOutputTypeElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// A list of references in document order; base of the child-profile,
// output-type and target-media lists and of the list of placing jobs.
class CQZGenericListOfReferenceTO {
 public:
  CQZGenericListOfReferenceTO() = default;
  explicit CQZGenericListOfReferenceTO(IIDXMLDOMNode* node);
  virtual bool16 DoesRefExist(const PMString& id) const;
  virtual int32 Find(const PMString& id) const;
  virtual K2Vector<CQZReferenceTO> GetReferenceTOs() const;
  virtual PMString GetRefNamesAsString() const;
  virtual PMString Generate_XML(const PMString& tag) const;
  virtual void SetReferenceTOs(const K2Vector<CQZReferenceTO>& references);
  virtual K2Vector<CQZReferenceTO> GetUniqueReferenceTOs() const;

  static bool16 IsFound(const CQZReferenceTO& reference, const K2Vector<CQZReferenceTO>& in);
  // Appends one reference per child node of the wrapper.
  void ParseNode(IIDXMLDOMNode* node);

 protected:
  // The stored references, for the derived lists' lookups.
  const K2Vector<CQZReferenceTO>& References() const { return fReferences; }

 private:
  K2Vector<CQZReferenceTO> fReferences;
};
