#pragma once
// The links of a job: each placement of another job into this job's document,
// as the server stores it and as the client labels it in the host document.
#include <map>
#include <utility>

#include "CQZFileInfoTO.h"
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class CQZJobTO;
class IIDXMLDOMNode;

// One link. Read from any child of "linkTOs"; written as "LinkTO".
//
// The client data is a text of "key:value" items separated by ",": "link"
// (the host link's UID), "assetid" (job ID "/" file name), "parentid" (the
// placed page item's UID), "linktoid", "promise" and "fileid". Documents and
// the server hold it in this form, so it is kept as it is.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZLinkTO final {
 public:
  // A new link with a fresh link-to ID and link kind -1.
  CQZLinkTO();
  // A new link under `linkToID`: a fresh ID is drawn only when it is empty.
  explicit CQZLinkTO(const PMString& linkToID);
  explicit CQZLinkTO(IIDXMLDOMNode* node);

  virtual void SetLinkToName(const PMString& name);
  virtual PMString GetLinkToName() const;
  // An empty ID is ignored: a link always has a link-to ID.
  virtual void SetLinkToID(const PMString& linkToID);
  virtual PMString GetLinkToID() const;
  virtual void SetLinkToGUID(const PMString& guid);
  virtual PMString GetLinkToGUID() const;
  virtual void SetLinkToSourceID(const PMString& sourceID);
  virtual PMString GetLinkToSourceID() const;
  virtual void SetLinkKind(int32 kind);
  virtual int32 GetLinkKind() const;
  virtual void SetServerLinkToID(const PMString& serverLinkID);
  virtual PMString GetServerLinkToID() const;
  virtual void SetJobRefTO(const CQZJobRefTO& jobRef);
  virtual CQZJobRefTO GetJobRefTO() const;
  // Stores the text and takes a non-empty "linktoid" from it as the link-to ID.
  virtual void SetClientData(const PMString& clientData);
  // A client data text that QZLinkClientData::Build wrote with this link's
  // own link-to ID: kept as it is, without reading the ID back out of it.
  void SetBuiltClientData(PMString clientData) { fClientData = std::move(clientData); }
  virtual PMString GetClientData() const;
  // Whether the asset ID names `job`'s current working file.
  virtual bool16 DoesAssetIdMatch(const CQZJobTO& job) const;
  // Fetches the placed job's working file along with `parent` when its
  // download test and the user's status rights allow; always "".
  virtual PMString DownloadLinkedJob(int32 widgetID, const CQZJobTO& parent) const;
  // Whether, as far as this link goes, a working file named `fileName` may go:
  // the placed job does not use a file of that name.
  virtual bool16 CanDeleteWorkFile(const PMString& fileName) const;
  virtual PMString GenerateXML() const;
  // The link-to ID when this link places `jobID` and, unless `item` is 0,
  // its host link is `item`; "" otherwise.
  virtual PMString GetLinkID(const PMString& jobID, UID item) const;
  // Rewrites the "assetid" item of the client data (added when it has none).
  virtual void SetAssetId(const PMString& assetID);
  virtual PMString GetAssetId() const;
  // The first value of `key` in the client data; "" when it has none.
  virtual PMString GetClientDataValue(const PMString& key) const;
  // A value as it goes into the client data: "%", "," and ":" are written
  // "%25", "%2C" and "%3A", so a file name cannot add or cut an item.
  static PMString EscapeClientDataValue(const PMString& value);
  static PMString UnescapeClientDataValue(const PMString& value);
  virtual PMString GetClientLinkToId() const;
  // The asset ID becomes the placed job's ID, "/" and `fileName`.
  virtual void UpdateAssetId(const PMString& fileName);
  virtual PMString GetLinkJobID() const;
  // Makes the job reference name `job` and returns a copy of it.
  virtual CQZJobRefTO CreateJobRefTO(const CQZJobTO* job);
  virtual void UpdateClientData(const CQZJobTO& job);
  // Labels the host link that the client data names with the link-to ID,
  // when it is a link of `doc` without one, and rebuilds the client data.
  virtual void UpdateDocLinks(const UIDRef& doc);
  // The client data rewritten with link, assetid, parentid, linktoid
  // (from the field) and promise; other items are dropped.
  virtual void ReBuildClientData();
  virtual void SetFileID(const PMString& fileID);
  virtual PMString GetFileID() const;
  // Whether the file the link was made from is the file it points to now.
  virtual bool16 IsFileIDSame() const;
  // Whether the link was placed as a promise and the job has a file since.
  virtual bool16 IsPromiseChanged() const;
  virtual void SetTargetFile(const CQZTargetFile& targetFile);
  virtual CQZTargetFile GetTargetFile() const;

  void Init();
  // The defaults of Init, the link-to ID left empty.
  void ResetFields();
  void ParseLinkTONode(IIDXMLDOMNode* node);
  // Whether `link` is a host link of `doc` that carries no link-to ID label yet.
  bool16 IsNewLinkID(const UIDRef& doc, UID link) const;

 protected:
  void ProcessLinkTOElement(IIDXMLDOMNode* child);
  void ProcessJobRefTO(IIDXMLDOMNode* node);
  void ProcessTargetFile(IIDXMLDOMNode* node);

 private:
  PMString fLinkName;
  PMString fServerLinkID;
  PMString fLinkToID;
  PMString fLinkToGUID;
  PMString fLinkToSourceID;
  int32 fLinkKind = -1;
  CQZJobRefTO fJobRef;
  CQZTargetFile fTargetFile;
  PMString fClientData;
};

// The links of one job ("linkListTO"). While it is read, links without a
// placed job are noted as deleted and links whose file changed (or whose
// promise was kept) as modified, each under its link-to ID.
class CQZLinkListTO {
 public:
  using LinkMap = std::map<PMString, CQZLinkTO>;

  CQZLinkListTO() = default;
  explicit CQZLinkListTO(IIDXMLDOMNode* node);

  virtual bool16 CanDeleteWorkFile(const PMString& fileName) const;
  // A new link placing `job` (the caller deletes it).
  virtual CQZLinkTO* CreateLinkTO(const CQZJobTO* job, UID link, UID parent) const;
  virtual bool16 DoesAssetIdMatch(const CQZJobTO& job, const PMString& linkToID) const;
  // The index of the first link placing `jobID`, or -1.
  virtual int16 DoesRefExist(const PMString& jobID) const;
  virtual void DownloadLinkedJobs(int32 widgetID, const CQZJobTO& job) const;
  virtual PMString GenerateXML() const;
  virtual LinkMap GetDeletedLinksList() const;
  virtual PMString GetFileID(const PMString& linkToID) const;
  virtual K2Vector<CQZLinkTO> GetJobLinkTOs(const PMString& jobID) const;
  virtual PMString GetLinkAssetId(int32 index) const;
  virtual PMString GetLinkID(const PMString& jobID, UID item) const;
  virtual int32 GetLinkIndex(const PMString& linkToID) const;
  virtual PMString GetLinkJobID(int32 index) const;
  virtual PMString GetLinkTOID(int32 index) const;
  virtual PMString GetLinkListToID() const;
  virtual PMString GetLinkListToName() const;
  virtual int32 GetLinksCount() const;
  virtual K2Vector<CQZLinkTO> GetLinkTOs() const;
  virtual PMString GetListAsString() const;
  virtual LinkMap GetModifiedLinksList() const;
  virtual PMString GetServerLinkTOID(const PMString& linkToID) const;
  virtual int32 GetServerLinkTOIDLinkIndex(const PMString& serverLinkID) const;
  virtual PMString GetUniqueListAsString() const;
  virtual K2Vector<CQZLinkTO> GetUniqueLinkTOs() const;
  virtual int32 GetValidLinksCount() const;
  virtual void Place(const CQZJobTO* job, UID link, UID parent);
  virtual bool16 RemoveLink(const PMString& linkToID);
  virtual void RemoveLinks();
  virtual bool16 Remove(const PMString& linkToID);
  virtual void SetLinkListToID(const PMString& id);
  virtual void SetLinkListToName(const PMString& name);
  virtual void SetLinkTOs(const K2Vector<CQZLinkTO>& links);
  virtual void UpdateClientData(const CQZJobTO& job, const CQZLinkTO& link);
  virtual void UpdateClientData(const CQZJobTO& job, const PMString& linkToID);
  virtual void UpdateDocLinks(const UIDRef& doc);
  virtual void UpdateLinkAssetId(int32 index, const PMString& fileName);
  // Takes over the server link IDs that `other` gives the links of these jobs.
  virtual void UpdateLinkTOs(const K2Vector<PMString>& jobIDs, const CQZLinkListTO& other);

  void Init();
  void ParseLinkListTONode(IIDXMLDOMNode* node);
  void UpdateLinkTOs(const PMString& jobID, const CQZLinkListTO& other);
  // Whether a link of `links` places the same job as `link`.
  static bool16 IsFound(const CQZLinkTO& link, const K2Vector<CQZLinkTO>& links);

 protected:
  void ProcessLinkListTOElement(IIDXMLDOMNode* child);
  void ProcessLinkTOs(IIDXMLDOMNode* node);

 private:
  // The link at `index`, or null out of range (negative included).
  const CQZLinkTO* LinkAt(int32 index) const;

  PMString fName;
  PMString fID;
  K2Vector<CQZLinkTO> fLinks;
  LinkMap fDeletedLinks;
  LinkMap fModifiedLinks;
};
