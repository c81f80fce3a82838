#pragma once
// A job's output links: links from the job to outputs of an output type
// ("jobOutputLinks"), each naming its output type.
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// One output link. Read from any child of "jobOutputLinkTOs"; its output
// type is read from "outputTypeRefTO" and written back as "jobRefTO".
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZJobOutputLinkTO final {
 public:
  CQZJobOutputLinkTO();
  explicit CQZJobOutputLinkTO(IIDXMLDOMNode* node);

  virtual void SetLinkToName(const PMString& name);
  virtual PMString GetLinkToName() const;
  virtual void SetLinkToID(const PMString& id);
  virtual PMString GetLinkToID() const;
  virtual void SetLinkKind(int32 kind);
  virtual int32 GetLinkKind() const;
  virtual void SetJobRefTO(const CQZJobRefTO& jobRef);
  virtual CQZJobRefTO GetJobRefTO() const;
  virtual PMString GenerateXML() const;

  // Name, ID and kind back to their defaults; the reference stays.
  void Init();
  void ParseLinkTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessLinkTOElement(IIDXMLDOMNode* child);
  void ProcessJobRefTO(IIDXMLDOMNode* node);

 private:
  PMString fName;
  PMString fID;
  int32 fKind = -1;
  CQZJobRefTO fJobRef;
};

// The output links of a job. Filled only from XML.
class CQZJobOutputLinks {
 public:
  CQZJobOutputLinks() = default;
  explicit CQZJobOutputLinks(IIDXMLDOMNode* node);

  virtual PMString GenerateXML() const;
  virtual PMString GetLinkListToID() const;
  virtual PMString GetLinkListToName() const;
  virtual int32 GetLinksCount() const;
  virtual K2Vector<CQZJobOutputLinkTO> GetJobOutputLinkTOs() const;

  void ParseJobOutputLinksNode(IIDXMLDOMNode* node);

 protected:
  void ProcessJobOutputLinksElement(IIDXMLDOMNode* child);
  // Appends one link per child node of the wrapper.
  void ProcessJobOutputLinkTOs(IIDXMLDOMNode* node);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZJobOutputLinkTO> fLinks;
};
