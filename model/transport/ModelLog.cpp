#include "ModelLog.h"

#include <sys/types.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "FileUtils.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IDTime.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLogPaths.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

// A log is rotated once its stream position has passed this many bytes (5 MiB - 1).
constexpr off_t kRotationLimit = 0x4FFFFF;
constexpr int kBackupCount = 10;
// Model log lines are written through a buffer of this size (see WriteLine).
constexpr size_t kBufferSize = 16 * 1024;

constexpr const char* kModelLogFileName = "QuzaraModel.log";
constexpr const char* kNativeLogFileName = "QuzaraModel_Native.log";

// One log file: its stream and the path it was opened on. The lock serialises
// whole lines, since the transfer thread and idle tasks write concurrently.
struct LogStream {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  // The stream's position, kept here so that the rotation check before each
  // line costs no seek. It counts this process's lines only: bytes another
  // process appends to the same file delay the rotation until the reopen.
  off_t position = 0;
  // The settings the path was worked out from, so that it is worked out
  // again only when they change (a test or the user moves the documents).
  std::string pathKey;
  std::string keyedPath;
  // The formatted second of the last stamp: lines come many to a second.
  int64 stampSecond = -1;
  std::string stampPrefix;
  // The stream's buffer: given none, the C library keeps its default size
  // whatever size is asked for.
  char buffer[kBufferSize];
};

// Never destroyed: exit handlers and late static destructors may still write.
LogStream& ModelStream() {
  static LogStream* stream = new LogStream;
  return *stream;
}

LogStream& NativeStream() {
  static LogStream* stream = new LogStream;
  return *stream;
}

struct NativeSettings {
  std::mutex nameMutex;
  std::string applicationName;
};

NativeSettings& Settings() {
  static NativeSettings* settings = new NativeSettings;
  return *settings;
}

std::atomic<bool> gVerboseLogging{false};
std::atomic<int64> gNativeTimeDifference{0};
std::atomic<int64> gModelTimeDifference{0};

int64 HostClockMilliseconds() {
  const uint64 ticks = IDTime::Now().GetRawTime();
  return static_cast<int64>((ticks - kTicksFrom1601To1970) / 10000);
}

std::string FormatTimeStamp(int64 milliseconds) {
  int64 seconds = milliseconds / 1000;
  int64 millis = milliseconds % 1000;
  if (millis < 0) {  // floor, so instants before 1970 still print sensibly
    millis += 1000;
    seconds -= 1;
  }
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char date[80];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
  char stamp[100];
  std::snprintf(stamp, sizeof stamp, "%s.%03dZ", date, static_cast<int>(millis));
  return stamp;
}

void CloseLocked(LogStream& log) {
  if (log.file) {
    std::fflush(log.file);
    std::fclose(log.file);
    log.file = nullptr;
  }
}

// Moves every existing backup up one number, dropping the oldest, and the
// current file to ".1". A failed delete or rename does not stop the others.
void RotateLocked(LogStream& log, const char* fileName) {
  CloseLocked(log);
  const IDFile current(log.path);
  const IDFile folder = current.GetParent();
  for (int n = kBackupCount; n >= 0; --n) {
    const IDFile from(n == 0 ? log.path : log.path + "." + std::to_string(n));
    if (!FileUtils::DoesFileExist(from)) continue;
    if (n == kBackupCount) {
      FileUtils::DeleteFile(from);
    } else {
      const std::string toName = std::string(fileName) + "." + std::to_string(n + 1);
      FileUtils::RenameFile(from, FileUtils::AppendPath(folder, PMString(toName)));
    }
  }
}

bool OpenLocked(LogStream& log, const std::string& path) {
  log.file = FileUtils::OpenFile(IDFile(path), "ab+");
  if (!log.file) return false;
  std::setvbuf(log.file, log.buffer, _IOFBF, kBufferSize);
  log.path = path;
  std::fseek(log.file, 0, SEEK_END);
  log.position = ftello(log.file);
  return true;
}

// Has a stream open on `path` and below the rotation limit; false when the
// log cannot be opened.
bool PrepareLocked(LogStream& log, const std::string& path, const char* fileName) {
  if (log.file && log.path != path) CloseLocked(log);  // the documents folder moved
  if (!log.file && !OpenLocked(log, path)) return false;
  if (log.position > kRotationLimit) {
    RotateLocked(log, fileName);
    if (!OpenLocked(log, path)) return false;
  }
  return true;
}

bool IsOpenOn(LogStream& log, const std::string& path) {
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.file && log.path == path;
}

// With `flush` the line and every line buffered before it reach the file at
// once; without, they wait in the stream's buffer until it is full, a line
// with `flush` follows, or the log is flushed or closed.
bool WriteLine(LogStream& log, const std::string& path, const char* fileName, const std::string& line,
               bool flush = true) {
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!PrepareLocked(log, path, fileName)) return false;
  const size_t written = std::fwrite(line.data(), 1, line.size(), log.file);
  if (flush) std::fflush(log.file);
  log.position += static_cast<off_t>(written);
  return written == line.size();
}

void FlushLog(LogStream& log) {
  std::lock_guard<std::mutex> lock(log.mutex);
  if (log.file) std::fflush(log.file);
}

// A log's path for the documents folder and application of now (`pathOf`
// works it out without making its folder); working it out costs several
// path joins, so it is kept while they hold.
std::string LogPathFor(LogStream& log, const std::string& applicationName,
                       std::string (*pathOf)(const std::string& applicationName)) {
  std::string key = FileUtils::GetDocumentsFolder().GetPath();
  key += '\n';
  key += applicationName;
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    if (key == log.pathKey) return log.keyedPath;
  }
  std::string path = pathOf(applicationName);
  std::lock_guard<std::mutex> lock(log.mutex);
  log.pathKey = std::move(key);
  log.keyedPath = path;
  return path;
}

// FormatTimeStamp, with the date and time of day formatted once a second.
void AppendTimeStamp(LogStream& log, int64 milliseconds, std::string& line) {
  int64 seconds = milliseconds / 1000;
  int64 millis = milliseconds % 1000;
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    if (seconds != log.stampSecond) {
      const std::string stamp = FormatTimeStamp(seconds * 1000);
      log.stampPrefix = stamp.substr(0, stamp.size() - 5);  // without ".mmmZ"
      log.stampSecond = seconds;
    }
    line += log.stampPrefix;
  }
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
  line += fraction;
}

bool16 WriteModelLine(const char* level, const PMString& className, const PMString& method,
                      const PMString& message) {
  // Time and path are worked out before the log's lock is taken: the service
  // that supplies them may itself write to the log.
  LogStream& log = ModelStream();
  // The server's time: the session's preference data keeps the offset here
  // (SetModelLogTimeDifference), so a line asks no service for it.
  const int64 milliseconds = HostClockMilliseconds() - gModelTimeDifference.load(std::memory_order_relaxed);
  // While the log is open on the file the settings name, its folder needs no
  // check: that check, a disk look-up per line, cost more than the line.
  std::string path = LogPathFor(log, HostSession::GetApplicationName(), [](const std::string& application) {
    return ModelLogPaths::GetModelLogFilePath(application, false).GetUTF8String();
  });
  if (!IsOpenOn(log, path)) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    path = (utils ? utils->GetQuzaraLogFilePath()
                  : ModelLogPaths::GetModelLogFilePath(HostSession::GetApplicationName()))
               .GetUTF8String();
  }

  std::string line;
  line.reserve(96 + static_cast<size_t>(message.CharCount()) * 3);
  AppendTimeStamp(log, milliseconds, line);
  line += '\t';
  line += level;
  line += '\t';
  line += className.GetUTF8String();
  line += " - ";
  line += method.GetUTF8String();
  if (!message.IsEmpty()) {
    line += " : ";
    line += message.GetUTF8String();
  }
  line += "\r\n";
  // Information lines are many and cheap to lose last; a warning or an error
  // takes them all to the file at once, so what led to it is never missing.
  const bool flush = std::strcmp(level, "INFO") != 0 && std::strcmp(level, "DEBUG") != 0;
  return WriteLine(log, path, kModelLogFileName, line, flush) ? kTrue : kFalse;
}

std::string NativeLogPathIn(const PMString& folder) { return folder.GetUTF8String() + "/" + kNativeLogFileName; }

void WriteNativeLine(const char* level, const std::string& className, const std::string& method,
                     const std::string& message) {
  LogStream& log = NativeStream();
  const std::string application = GetNativeLogApplicationName();
  // As for the model log: while the log is open on its file, the folder
  // needs no look on the disk at every line.
  std::string path = LogPathFor(log, application, [](const std::string& name) {
    return NativeLogPathIn(ModelLogPaths::GetLogsFolder(name, false));
  });
  if (!IsOpenOn(log, path)) path = NativeLogPathIn(ModelLogPaths::GetLogsFolder(application));
  std::string line;
  line.reserve(64 + className.size() + method.size() + message.size());
  AppendTimeStamp(log, HostClockMilliseconds() - GetNativeLogTimeDifference(), line);
  line += '\t';
  line += level;
  line += '\t';
  line += className;
  line += " - ";
  line += method;
  if (!message.empty()) {
    line += " : ";
    line += message;
  }
  line += "\r\n";
  WriteLine(log, path, kNativeLogFileName, line);
}

const bool gExitHandlersRegistered = [] {
  std::atexit(CloseModelLog);
  std::atexit(CloseNativeLog);
  return true;
}();

}  // namespace

bool16 ModelLogInfo(const PMString& className, const PMString& method, const PMString& message) {
  return WriteModelLine("INFO", className, method, message);
}

bool16 ModelLog(const PMString& className, const PMString& method, const PMString& message) {
  return WriteModelLine("INFO", className, method, message);
}

bool16 ModelLogDebug(const PMString& className, const PMString& method, const PMString& message) {
  return WriteModelLine("DEBUG", className, method, message);
}

bool16 ModelLogError(const PMString& className, const PMString& method, const PMString& message) {
  return WriteModelLine("ERROR", className, method, message);
}

bool16 ModelLogWarn(const PMString& className, const PMString& method, const PMString& message) {
  return WriteModelLine("WARN", className, method, message);
}

void NativeLogInfo(const std::string& className, const std::string& method, const std::string& message) {
  WriteNativeLine("INFO", className, method, message);
}

void NativeLogError(const std::string& className, const std::string& method, const std::string& message) {
  WriteNativeLine("ERROR", className, method, message);
}

void FlushModelLog() { FlushLog(ModelStream()); }

void CloseModelLog() {
  LogStream& log = ModelStream();
  std::lock_guard<std::mutex> lock(log.mutex);
  CloseLocked(log);
}

void CloseNativeLog() {
  LogStream& log = NativeStream();
  std::lock_guard<std::mutex> lock(log.mutex);
  CloseLocked(log);
}

void SetVerboseLoggingEnabled(bool enabled) { gVerboseLogging = enabled; }

bool GetVerboseLoggingEnabled() { return gVerboseLogging; }

void SetNativeLogApplicationName(const std::string& utf8Name) {
  NativeSettings& settings = Settings();
  std::lock_guard<std::mutex> lock(settings.nameMutex);
  settings.applicationName = utf8Name;
}

std::string GetNativeLogApplicationName() {
  NativeSettings& settings = Settings();
  std::lock_guard<std::mutex> lock(settings.nameMutex);
  return settings.applicationName;
}

void SetNativeLogTimeDifference(int64 milliseconds) { gNativeTimeDifference = milliseconds; }

void SetModelLogTimeDifference(int64 milliseconds) { gModelTimeDifference = milliseconds; }

int64 GetNativeLogTimeDifference() { return gNativeTimeDifference; }
