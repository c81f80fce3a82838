#pragma once
// The parsed envelope of the last server reply of one kind, on the session
// workspace (login replies under 0x1A4F03), and the writer of the uniform
// error reply.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"
#include "QZMID.h"

class IQZServerResponseData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZLOGINRESPONSEDATA.Get() };
  // One entry of a reply's result list: "name" and "uniqueIdentifier".
  using Result = KeyValuePair<PMString, PMString>;

  virtual void Reset() = 0;
  virtual void SetJSONResponse(const PMString& reply) = 0;
  virtual void SetXMLResponse(const PMString& reply) = 0;
  virtual void SetXMLResponseWithResultList(const PMString& reply) = 0;
  // The error reply for a message and a code; the record is not touched.
  virtual PMString BuildErrorResponse(const PMString& message, int32 errCode) const = 0;
  virtual void SetSuccess(bool16 success) = 0;
  virtual bool16 IsSuccess() const = 0;
  virtual void SetMessage(const PMString& message) = 0;
  virtual PMString GetMessage() const = 0;
  virtual void SetDetails(const PMString& details) = 0;
  virtual PMString GetDetails() const = 0;
  virtual void SetQueryContext(const PMString& queryContext) = 0;
  virtual PMString GetQueryContext() const = 0;
  virtual void AddResult(const Result& result) = 0;
  virtual K2Vector<Result> GetResultList() const = 0;
  virtual void SetErrorCode(int32 errCode) = 0;
  virtual int32 GetErrorCode() const = 0;
  virtual void Clear() = 0;

  // The text of the last exception the model handed on for the user. It is
  // not part of a reply, so Reset and Clear leave it alone.
  virtual void SetLastException(const PMString& text) = 0;
  virtual PMString GetLastException() const = 0;
};
