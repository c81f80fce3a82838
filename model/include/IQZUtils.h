#pragma once
// The model's central service, on the utilities boss (interface 0x1A4F02).
// Both plug-ins reach it through UtilsBoss and release it after each use.
#include <exception>
#include <string>

#include "IDTime.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "PMString.h"
#include "QZMID.h"
#include "UIDRef.h"

class CQZCustomMetaDataFieldTO;
class CQZDNATO;
class IQZJobsModel;

class IQZUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F02 };

  // --- logging and texts ---
  virtual int16 Log(const PMString& level, const PMString& className, const PMString& method,
                    const PMString& text) = 0;
  virtual PMString ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) = 0;
  virtual PMString ReplaceFirst(const PMString& text, const PMString& find, const PMString& replacement) = 0;
  virtual K2Vector<PMString> BuildStringList(const PMString& text, const PMString& separator) = 0;
  virtual PMString BuildStringFromList(const K2Vector<PMString>& items, const PMString& separator) = 0;
  virtual std::string GetStdString(const PMString& text) = 0;
  virtual PMString GetAsString(int32 value) = 0;
  virtual PMString ConvertInt64ToString(int64 value) = 0;
  virtual int64 ConvertStringToInt64(const PMString& text) = 0;
  virtual uint64 ConvertStringToUInt64(const PMString& text) = 0;
  virtual PMString GetBoolAsString(bool16 value) = 0;
  virtual PMString GetRealAsString(const PMReal& value) = 0;
  virtual PMString GenerateUUID() = 0;

  // --- time ---
  virtual int64 GetCurrentTimeInMilliseconds() = 0;
  virtual int64 GetCurrentTimeInSeconds() = 0;
  virtual int64 GetServerTime(int64 milliseconds) = 0;
  virtual IDTime ConvertUnixTimeToIDTime(uint64 milliseconds) = 0;
  virtual PMString BuildDateTimeString(int64 milliseconds) = 0;
  virtual PMString BuildDateTimeStringWithSeconds(int64 milliseconds) = 0;

  // --- session, user and configuration ---
  virtual PMString GetBaseURL() = 0;
  virtual PMString GetUniqueStamp() = 0;
  virtual PMString GetUserID() = 0;
  virtual PMString GetTenantID() = 0;
  virtual PMString GetSessionInfoTO() = 0;
  // kSuccess when stored, kFailure without workspace or preference data.
  virtual ErrorCode SetSessionID(const PMString& sessionID) = 0;
  virtual bool16 IsLoggedIn() = 0;
  virtual bool16 IsVerboseLoggingEnabled() = 0;
  // A copy of the configuration's profile of that ID (with case); the empty
  // profile for an empty ID, an unknown one or without configuration data.
  virtual CQZDNATO GetDNAInfo(const PMString& profileID) = 0;
  // A copy of the configuration's field definition of that ID (with case); an
  // empty definition when there is none.
  virtual CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) = 0;

  // --- files ---
  virtual bool16 IsWordFile(const PMString& fileName) = 0;
  virtual bool16 IsDocxFile(const PMString& fileName) = 0;
  virtual PMString GetQuzaraLogFilePath() = 0;
  // The path a multipart upload sends for `path`: a gzip copy (compressed
  // set to 1) when the server's configuration takes the file's type
  // compressed, else the path itself (compressed 0). The gzip copy is a new
  // temporary file that the caller deletes when done with it.
  virtual PMString GetFilePathIfAccepted(const PMString& path, int16& compressed) = 0;
  // Fetches `address` into `localPath` with one blocking GET of its own;
  // libcurl's result code, 0 when the file is complete (DownloadURLToFile).
  virtual int32 DownloadFile(const PMString& address, const PMString& localPath) = 0;

  // --- server replies and errors ---
  virtual std::string ProcessServerResponse(const std::string& reply, bool16 check) = 0;
  virtual PMString GetErrorResponse(const PMString& message, int32 code) = 0;
  virtual PMString GetErrorMessage(const PMString& reply) = 0;
  virtual void LogServerResponse(const PMString& reply) = 0;
  virtual void SetErrorCode(int32 code) = 0;
  // The server response records on the workspace, by interface ID.
  virtual void CreateServerResponseData(const PMString& reply, PMIID iid) = 0;
  virtual void ClearServerResponseData(PMIID iid) = 0;
  virtual bool16 GetServerSuccess(PMIID iid) = 0;
  virtual int32 GetServerErrorCode(PMIID iid) = 0;
  virtual PMString GetServerResponseMessage(PMIID iid) = 0;
  virtual void SetServerResponseMessage(PMIID iid, const PMString& message) = 0;
  virtual bool16 HandleException(const std::exception& e) = 0;

  // --- downloads and progress ---
  virtual void SetPanelState(int32 state) = 0;
  virtual int32 GetPanelState() = 0;
  virtual bool16 CanAbortDownload(const PMString& jobID) = 0;
  virtual void RemoveFromDownloadProcess(const PMString& jobID) = 0;
  virtual void YieldDuringDownload() = 0;
  virtual void SetPanelNotification(const PMString& text) = 0;
  virtual void ClearPanelNotification() = 0;
};
