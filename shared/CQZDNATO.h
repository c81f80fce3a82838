#pragma once
// Profiles ("DNA"): what kind of job a job is — its workflow, the profiles
// its child jobs may have, its output types, its icons and which versions of
// it are kept — with the reference a job carries to its profile and the
// target media a job is meant for. Profiles and target media are only read;
// the server receives profile and media references.
#include "CQZOutputTypeRefTOs.h"
#include "CQZReferenceTO.h"
#include "CQZWorkflowTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// The profiles a profile's child jobs may have ("childDNARefTOs").
class CQZChildDNARefTOs : public CQZGenericListOfReferenceTO {
 public:
  CQZChildDNARefTOs() = default;
  explicit CQZChildDNARefTOs(IIDXMLDOMNode* node) : CQZGenericListOfReferenceTO(node) {}

  virtual PMString GenerateXML() const;
};

// One profile of the tenant ("DNATO").
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZDNATO final {
 public:
  CQZDNATO() = default;
  // From a whole reply: its first "DNATO" element; the empty profile when
  // there is none or the text is no XML.
  explicit CQZDNATO(const PMString& reply);
  explicit CQZDNATO(IIDXMLDOMNode* node);

  virtual void SetDNA_name(const PMString& name);
  virtual PMString GetDNA_name() const;
  virtual void SetDNA_ID(const PMString& id);
  virtual PMString GetDNA_ID() const;
  virtual void SetChildDNARefTOs(CQZChildDNARefTOs children);
  virtual CQZChildDNARefTOs GetChildDNARefTOs() const;
  virtual void SetWorkflowRefTO(CQZWorkflowRefTO workflow);
  virtual CQZWorkflowRefTO GetWorkflowRefTO() const;
  virtual void SetOutputTypeRefTOs(CQZOutputTypeRefTOs outputTypes);
  virtual CQZOutputTypeRefTOs GetOutputTypeRefTOs() const;
  virtual void SetAllChildProfilesSetting(bool16 all);
  virtual bool16 IsAllChildProfileSetting() const;
  virtual void SetShowProfileOnTop(bool16 onTop);
  virtual bool16 IsShowProfileOnTop() const;
  virtual void SetContainerOnly(bool16 containerOnly);
  virtual bool16 IsContainerOnly() const;
  // A Vornith document or text type.
  virtual bool16 IsVornithComponentType() const;
  virtual void SetIsHTMLProfile(bool16 html);
  virtual void SetIconSelection(const PMString& selection);
  virtual PMString GetIconSelection() const;
  virtual void SetAssetImageFileName(const PMString& name);
  virtual PMString GetAssetImageFileName() const;
  virtual void SetNoAssetImageFileName(const PMString& name);
  virtual PMString GetNoAssetImageFileName() const;
  virtual void SetSaveAllVersions(bool16 all);
  virtual bool16 IsSaveAllVersions() const;
  virtual void SetSaveFirstVersions(int32 count);
  virtual int32 GetSaveFirstVersions() const;
  virtual void SetSaveLastVersions(int32 count);
  virtual int32 GetSaveLastVersions() const;
  virtual void SetVornithComponentType(int32 type);
  virtual int32 GetVornithComponentType() const;
  virtual void SetVornithCompTypeName(const PMString& name);
  virtual PMString GetVornithCompTypeName() const;
  virtual void SetPrimaryType(int32 type);
  virtual int32 GetPrimaryType() const;
  virtual void SetSubType(int32 type);
  virtual int32 GetSubType() const;
  // The server's icon folder address; "" when it cannot be asked.
  virtual PMString GetIconPath() const;
  // The local icon file of a job of this profile in `folder` (the folder text
  // and the file name joined as they are), fetched first when missing.
  virtual PMString GetJobIcon(const PMString& folder, bool16 hasAssets, bool16 hasSubJobs) const;
  virtual bool16 CanHaveNewChildren(const PMString& profileID) const;
  virtual bool16 DoesChildProfileExists(const PMString& profileID) const;
  virtual bool16 IsArticleType() const;
  virtual bool16 IsVornithProfile() const;
  virtual bool16 IsVornithDocumentType() const;
  virtual bool16 IsVornithTextType() const;
  virtual bool16 IsVornithImageType() const;
  virtual bool16 IsVornithVideoType() const;
  virtual bool16 IsVornithHTMLType() const;

  bool16 IsHTMLProfile() const;
  void ParseDNATONode(IIDXMLDOMNode* node);

 protected:
  void ProcessDNATOElement(IIDXMLDOMNode* child);

 private:
  bool16 IsVornithSubType(int32 subType) const;

  PMString fName;
  PMString fID;
  CQZChildDNARefTOs fChildDNARefTOs;
  CQZWorkflowRefTO fWorkflowRefTO;
  CQZOutputTypeRefTOs fOutputTypeRefTOs;
  bool16 fAllChildProfilesSetting = kFalse;
  bool16 fShowProfileOnTop = kFalse;
  bool16 fContainerOnly = kFalse;
  bool16 fIsHTMLProfile = kFalse;
  PMString fIconSelection;
  PMString fAssetImageFileName;
  PMString fNoAssetImageFileName;
  bool16 fSaveAllVersions = kFalse;
  // A profile whose element names no counts keeps none of either end.
  int32 fSaveFirstVersions = 0;
  int32 fSaveLastVersions = 0;
  int32 fVornithComponentType = -1;
  PMString fVornithCompTypeName;
  int32 fPrimaryType = -1;
  int32 fSubType = -1;
};

// The profile a job carries ("dnaRefTO"); its predicates look the profile
// up in the configuration on every call.
class CQZDnaRefTO {
 public:
  CQZDnaRefTO() = default;
  explicit CQZDnaRefTO(IIDXMLDOMNode* node);

  virtual void SetDnaRefName(const PMString& name);
  virtual PMString GetDnaRefName() const;
  virtual void SetDnaRefID(const PMString& id);
  virtual PMString GetDnaRefID() const;
  // The ID in place, uncopied: sorts look each job's profile up by it.
  const PMString& PeekDnaRefID() const { return fID; }
  // The configuration's profile of this ID; the empty profile when unknown.
  virtual CQZDNATO GetDNADetails() const;
  virtual PMString GenerateXML() const;
  virtual bool16 IsArticleTypeJob() const;
  virtual bool16 IsContainerOnly() const;
  virtual bool16 IsVornithProfile() const;
  virtual bool16 IsVornithDocumentType() const;
  virtual bool16 IsVornithTextType() const;
  virtual bool16 IsVornithImageType() const;
  virtual bool16 IsVornithVideoType() const;
  virtual bool16 IsVornithHTMLType() const;

 protected:
  void ParseDnaRefTONode(IIDXMLDOMNode* node);
  void ProcessDnaRefTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
};

// A media type a job can be meant for.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZTargetMediaTO final {
 public:
  CQZTargetMediaTO() = default;
  explicit CQZTargetMediaTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetUniqueID(const PMString& id);
  virtual PMString GetUniqueID() const;
  virtual void SetIntent(int32 intent);
  virtual int32 GetIntent() const;
  virtual void SetPageSize(int32 pageSize);
  virtual int32 GetPageSize() const;
  virtual void SetOrientation(int32 orientation);
  virtual int32 GetOrientation() const;
  virtual void SetMeasurement(const PMString& measurement);
  virtual PMString GetMeasurement() const;
  virtual void SetWidth(int32 width);
  virtual int32 GetWidth() const;
  virtual void SeHeight(int32 height);
  virtual int32 GetHeight() const;

  void ParseNode(IIDXMLDOMNode* node);

 protected:
  void ProcessTargetMediaTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fUniqueID;
  // An element without these numbers leaves them at 0.
  int32 fIntent = 0;
  int32 fPageSize = 0;
  int32 fOrientation = 0;
  PMString fMeasurement;
  int32 fWidth = 0;
  int32 fHeight = 0;
};

// The target media of a reply's "resultList".
class CQZTargetMediaTOList {
 public:
  CQZTargetMediaTOList() = default;
  explicit CQZTargetMediaTOList(const PMString& reply);

  virtual K2Vector<CQZTargetMediaTO> GetTargetMediaList() const;

  // Appends one target medium per child element of `node`.
  void ParseNode(IIDXMLDOMNode* node);

 private:
  K2Vector<CQZTargetMediaTO> fTargetMedia;
};

// The media types a job is meant for ("targetMediaRefTOs").
class CQZTargetMediaRefTOs : public CQZGenericListOfReferenceTO {
 public:
  CQZTargetMediaRefTOs() = default;
  explicit CQZTargetMediaRefTOs(IIDXMLDOMNode* node) : CQZGenericListOfReferenceTO(node) {}

  virtual PMString GenerateXML() const;
  // The media names joined with ", ".
  virtual PMString GetMediaTypeValues() const;
};
