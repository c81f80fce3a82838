// The utility service's fixed addresses and the log folder: the server's
// login page, the product's own address, and the model log shown in the
// desktop's file browser.
#include "FileUtils.h"
#include "IDFile.h"
#include "ModelLog.h"
#include "QZExternalHost.h"
#include "QZUtils.h"

// The server's login page is its base address; it is an address, never a
// key of the string tables.
PMString QZUtils::GetLoginURL() {
  ModelLogInfo(ClassName(), "GetLoginURL", PMString());
  PMString url = GetBaseURL();
  url.SetTranslatable(kFalse);
  return url;
}

PMString QZUtils::GetProductURL() { return QZExternalHost::GetProductAddress(); }

// The log file is not made here: before its first line there is nothing to
// select, and the browser is handed no file at all.
ErrorCode QZUtils::ShowQuzaraLogFolder() {
  ModelLogInfo(ClassName(), "ShowQuzaraLogFolder", PMString());
  const IDFile logFile(GetQuzaraLogFilePath());
  const ErrorCode result = FileUtils::ShowFile(FileUtils::DoesFileExist(logFile) ? logFile : IDFile());
  ModelLogDebug(ClassName(), "ShowQuzaraLogFolder", result == kSuccess ? "Success" : "Failure!");
  return result;
}
