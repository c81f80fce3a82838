#pragma once
// Workflow records: the statuses a profile's jobs move through and the named
// transitions between them. Read from the configuration data and from
// profiles; never written back.
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// A workflow status named by its name and ID ("statusTORef").
class CQZStatusTORef {
 public:
  CQZStatusTORef() { Init(); }
  explicit CQZStatusTORef(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;

  void Init();
  void ParseStatusTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessStatusTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// A named move of a job to its target status.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZTransitionTO final {
 public:
  CQZTransitionTO();
  explicit CQZTransitionTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  virtual void SetStatusTORef(const CQZStatusTORef& status);
  virtual CQZStatusTORef GetStatusTORef() const;
  virtual void SetOrder(int32 order);
  virtual int32 GetOrder() const;

  void Init();
  void ParseTransitionTONode(IIDXMLDOMNode* node);

 protected:
  void ParseTransitionTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
  CQZStatusTORef fStatusTORef;
  // A transition without an "order" element sorts as the first.
  int32 fOrder = 0;
};

// One step of a workflow: the status it stands for and its transitions.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZWorkflowStatusTO final {
 public:
  CQZWorkflowStatusTO() = default;
  explicit CQZWorkflowStatusTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  virtual void SetStatusTORef(const CQZStatusTORef& status);
  virtual CQZStatusTORef GetStatusTORef() const;
  virtual void SetOrder(int32 order);
  virtual int32 Getorder() const;
  virtual void AddTransitionTO(CQZTransitionTO transition);
  virtual K2Vector<CQZTransitionTO> GetTransitionTOList() const;
  // The ID of the first transition of that name (with case), else "".
  virtual PMString GetTransitionID(const PMString& transitionName) const;

  void ParseWorkflowStatusTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessWorkflowStatusTOElement(IIDXMLDOMNode* child);
  void ProcessTransitionTOList(IIDXMLDOMNode* list);

 private:
  PMString fName;
  PMString fID;
  CQZStatusTORef fStatusTORef;
  int32 fOrder = 0;
  K2Vector<CQZTransitionTO> fTransitions;
};

// A profile's workflow with its statuses ("workflowRefTO").
class CQZWorkflowRefTO {
 public:
  CQZWorkflowRefTO() = default;
  explicit CQZWorkflowRefTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  virtual void AddWorkflowStatusTO(CQZWorkflowStatusTO status);
  virtual K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusTOList() const;

  void ParseWorkflowRefTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessWorkflowRefTOElement(IIDXMLDOMNode* child);
  void ProcessStatusTOList(IIDXMLDOMNode* list);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZWorkflowStatusTO> fWorkflowStatuses;
};

// A workflow of the tenant's configuration.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZWorkflowTO final {
 public:
  CQZWorkflowTO() = default;
  explicit CQZWorkflowTO(IIDXMLDOMNode* node);

  virtual void SetWorkflowName(const PMString& name);
  // The name with the percent-encoding the server leaves in it undone.
  virtual PMString GetWorkflowName() const;
  virtual void SetWorkflowID(const PMString& id);
  virtual PMString GetWorkflowID() const;
  virtual K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList() const;

  void ParseWorkflowTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessWorkflowTOElement(IIDXMLDOMNode* child);
  void ProcessWFStatusList(IIDXMLDOMNode* list);
  // Reads one workflow status from `element` and appends it.
  void ProcessWFStatusElement(IIDXMLDOMNode* element);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZWorkflowStatusTO> fWorkflowStatuses;
};
