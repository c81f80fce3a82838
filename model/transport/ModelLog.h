#pragma once
// The model log ("QuzaraModel.log") and the native communications log
// ("QuzaraModel_Native.log"), with the transport's process-wide logging settings.
#include <string>

#include "PMString.h"

bool16 ModelLogInfo(const PMString& className, const PMString& method, const PMString& message);
bool16 ModelLog(const PMString& className, const PMString& method, const PMString& message);
bool16 ModelLogDebug(const PMString& className, const PMString& method, const PMString& message);
bool16 ModelLogError(const PMString& className, const PMString& method, const PMString& message);
bool16 ModelLogWarn(const PMString& className, const PMString& method, const PMString& message);

void NativeLogInfo(const std::string& className, const std::string& method, const std::string& message);
void NativeLogError(const std::string& className, const std::string& method, const std::string& message);

// Information and debug lines of the model log are buffered; this takes them
// to the file. Whoever reads the log file flushes it first (the utility
// service's GetQuzaraLogFilePath does); warnings, errors and closing flush too.
void FlushModelLog();
void CloseModelLog();
void CloseNativeLog();

void SetVerboseLoggingEnabled(bool enabled);
bool GetVerboseLoggingEnabled();
void SetNativeLogApplicationName(const std::string& utf8Name);
std::string GetNativeLogApplicationName();
void SetNativeLogTimeDifference(int64 milliseconds);
// How far the server's clock is behind this machine's (the session's model
// preference data sets it, and 0 when it goes): the model log's stamps are
// the server's time.
void SetModelLogTimeDifference(int64 milliseconds);
int64 GetNativeLogTimeDifference();
