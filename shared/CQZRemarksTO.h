#pragma once
// Remarks: comments pinned to a spot on a page of a job's document, and the
// list of them that travels as "remarkList".
#include <cstddef>
#include <string>
#include <utility>

#include "K2Vector.h"
#include "PMReal.h"
#include "PMString.h"

class CQZMXmlUnitWriter;
class IIDXMLDOMNode;

// One remark ("remarks").
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZRemarksTO final {
 public:
  CQZRemarksTO() { Initialize(); }
  explicit CQZRemarksTO(IIDXMLDOMNode* node);

  // Empty created or modified times are written as the current time, without
  // storing it.
  virtual PMString GenerateXML() const;
  virtual PMString GetClientGeneratedUUID() const;
  virtual PMString GetCreated() const;
  virtual PMString GetModified() const;
  virtual PMString GetName() const;
  virtual int32 GetPageNumber() const;
  virtual PMString GetRemarks() const;
  virtual PMString GetReplyToID() const;
  virtual PMString GetRevisionID() const;
  virtual int32 GetStatus() const;
  virtual PMString GetThreadID() const;
  virtual PMString GetUniqueIdentifier() const;
  virtual PMString GetUserID() const;
  virtual PMString GetUserName() const;
  virtual PMReal GetXCoordinate() const;
  virtual PMReal GetYCoordinate() const;
  virtual bool16 IsDeleted() const;
  virtual bool16 IsMoving() const;
  virtual void SetClientGeneratedUUID(const PMString& uuid);
  virtual void SetCreated(const PMString& created);
  virtual void SetDeletedFlag(bool16 deleted);
  virtual void SetIsMovingFlag(bool16 moving);
  virtual void SetModified(const PMString& modified);
  virtual void SetName(const PMString& name);
  virtual void SetPageNumber(int32 pageNumber);
  virtual void SetRemarks(const PMString& text);
  virtual void SetReplyToID(const PMString& replyToID);
  virtual void SetRevisionID(const PMString& revisionID);
  virtual void SetStatus(int32 status);
  virtual void SetThreadID(const PMString& threadID);
  virtual void SetUniqueIdentifier(const PMString& id);
  virtual void SetUserID(const PMString& userID);
  virtual void SetUserName(const PMString& userName);
  virtual void SetXCoordinate(const PMReal& x);
  virtual void SetYCoordinate(const PMReal& y);

  // GenerateXML's element written onto a writer, numbered with the page
  // given: a list of thousands is built in one buffer without a copy of
  // each remark or of its text.
  void AppendXML(CQZMXmlUnitWriter& xml, int32 pageNumber) const;
  // Whether the server knows the remark: it has the server's ID.
  bool HasUniqueIdentifier() const { return !fUniqueIdentifier.IsEmpty(); }

  void Initialize();
  void ParseRemarkTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessRemarkTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fUniqueIdentifier;
  PMString fUserID;
  PMString fRevisionID;
  PMString fText;
  int32 fStatus = 0;
  PMString fReplyToID;
  PMString fThreadID;
  PMReal fXCoordinate = 0.0;
  PMReal fYCoordinate = 0.0;
  PMString fCreated;
  PMString fModified;
  bool16 fDeleted = kFalse;
  int32 fPageNumber = 0;
  PMString fUserName;
  PMString fClientGeneratedUUID;
  bool16 fMoving = kFalse;
};

// The remarks of a job or revision ("remarkList").
class CQZRemarkListTO {
 public:
  CQZRemarkListTO() = default;
  explicit CQZRemarkListTO(IIDXMLDOMNode* node);

  virtual PMString GenerateXML() const;
  virtual void AddRemarks(const CQZRemarksTO& remark);
  virtual void Clear();
  virtual K2Vector<CQZRemarksTO> GetRemarks() const;

  void ParseRemarkListTONode(IIDXMLDOMNode* node);
  // For a reader that builds a list of thousands: room for `count` remarks
  // (room never filled is never touched), and a remark taken without a copy.
  void Reserve(size_t count) { fRemarks.reserve(count); }
  void TakeRemark(CQZRemarksTO&& remark) { fRemarks.push_back(std::move(remark)); }

 protected:
  void ProcessRemarkListTOElement(IIDXMLDOMNode* child);

 private:
  K2Vector<CQZRemarksTO> fRemarks;
};
