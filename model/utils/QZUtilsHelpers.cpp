// The utility service's small helpers shared by both plug-ins: texts and
// numbers, host and Unix times, date texts for the panels, lists, search and
// replace, "~" paths, reading and writing text files, and the log entry
// points. None of them logs its own call.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CQZJobTO.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "ModelLog.h"
#include "QZStringReplace.h"
#include "QZTextHelpers.h"
#include "QZTimeHelpers.h"
#include "QZUtils.h"

namespace {

// A result made of the original's units keeps its translation flag.
PMString WithFlagsOf(std::u16string units, const PMString& original) {
  PMString result(std::move(units));
  result.SetTranslatable(original.GetTranslatable());
  return result;
}

// The characters of XML 1.0's Char production, one UTF-16 unit at a time;
// surrogate pairs are judged by the caller.
bool IsXmlCharUnit(char16_t unit) {
  return unit == 0x09 || unit == 0x0A || unit == 0x0D || (unit >= 0x20 && unit <= 0xD7FF) ||
         (unit >= 0xE000 && unit <= 0xFFFD);
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes all of `bytes` to `fd`; false on any error.
bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) written += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

}  // namespace

// --- the log ---

int16 QZUtils::Log(const PMString& level, const PMString& className, const PMString& method, const PMString& text) {
  if (level == "INFO") return ModelLogInfo(className, method, text);
  if (level == "DEBUG") return ModelLogDebug(className, method, text);
  if (level == "ERROR") return ModelLogError(className, method, text);
  if (level == "WARN") return ModelLogWarn(className, method, text);
  if (level == "log") return ModelLog(className, method, text);
  return kFalse;
}

void QZUtils::AddLogEntry(const PMString& className, const PMString& methodName, const PMString& message) {
  ModelLogInfo(className, methodName, message);
}

// This host keeps no texts for its error codes, so every code is reported as
// unspecified. The global code is cleared so the host does not report the
// same error again.
void QZUtils::LogError(int32 errorCode, const PMString& className, const PMString& methodName) {
  PMString message("Unspecified error occurred with ErrorCode '");
  message.Append(GetAsString(errorCode));
  message.Append("'!");
  message.SetTranslatable(kFalse);
  ModelLogError(className, methodName, message);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// --- numbers and texts ---

std::string QZUtils::GetStdString(const PMString& text) { return text.GetUTF8String(); }

PMString QZUtils::GetAsString(int32 value) { return qz::GetAsString(value); }

PMString QZUtils::ConvertInt64ToString(int64 value) { return qz::ConvertInt64ToString(value); }

int64 QZUtils::ConvertStringToInt64(const PMString& text) { return qz::ConvertStringToInt64(text); }

uint64 QZUtils::ConvertStringToUInt64(const PMString& text) { return qz::ConvertStringToUInt64(text); }

PMString QZUtils::GetBoolAsString(bool16 value) { return qz::GetBoolAsString(value); }

PMString QZUtils::GetRealAsString(const PMReal& value) { return qz::GetRealAsString(value); }

bool16 QZUtils::IsNumeric(const PMString& text) { return qz::IsNumeric(text); }

PMString QZUtils::StripInvalidXMLCharacters(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  std::u16string kept;
  kept.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit)) {
      // A whole pair is a character from U+10000 on; a lone half is none.
      if (i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
        kept.push_back(unit);
        kept.push_back(units[++i]);
      }
      continue;
    }
    if (IsXmlCharUnit(unit)) kept.push_back(unit);
  }
  return WithFlagsOf(std::move(kept), text);
}

PMString QZUtils::GetEmptyString() { return PMString(); }

int64 QZUtils::GetEmptyResult() { return 0; }

bool16 QZUtils::IsWordFile(const PMString& fileName) { return qz::IsWordFile(fileName); }

bool16 QZUtils::IsDocxFile(const PMString& fileName) { return qz::IsDocxFile(fileName); }

// --- lists, search and replace ---

K2Vector<PMString> QZUtils::BuildStringList(const PMString& text, const PMString& separator) {
  K2Vector<PMString> items;
  for (int32 n = 1;; ++n) {
    std::unique_ptr<PMString> item = text.GetItem(separator, n);
    if (!item) break;
    if (item->IsEmpty()) continue;
    item->StripWhiteSpace();
    items.Append(*item);
  }
  return items;
}

PMString QZUtils::BuildStringFromList(const K2Vector<PMString>& items, const PMString& separator) {
  PMString joined;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined.Append(separator);
    joined.Append(items[i]);
  }
  return joined;
}

K2Vector<PMString> QZUtils::GetKeyValueList(const PMString& text) {
  const int32 colon = text.IndexOfString(": ");
  if (colon < 0) return K2Vector<PMString>();
  return BuildStringList(text.Substring(colon + 2), ",");
}

PMString QZUtils::GetNamePart(const PMString& text) {
  const int32 colon = text.IndexOfCharacter(u':');
  return colon < 0 ? PMString() : text.Substring(0, colon);
}

bool16 QZUtils::IsStringInList(const K2Vector<PMString>& list, const PMString& value) {
  for (const PMString& entry : list)
    if (entry == value) return kTrue;
  return kFalse;
}

bool16 QZUtils::IsAnyStringInList(const K2Vector<PMString>& list, const K2Vector<PMString>& values) {
  for (const PMString& value : values)
    if (IsStringInList(list, value)) return kTrue;
  return kFalse;
}

K2Vector<PMString> QZUtils::ExtractJobIDs(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> ids;
  ids.reserve(jobs.size());
  for (const CQZJobTO& job : jobs) ids.Append(job.GetJobID());
  return ids;
}

// The search goes on after each inserted replacement, so it always ends: a
// replacement holding the searched text ("&" -> "&amp;", "a" -> "ba") is
// never searched again, and an empty search text changes nothing.
PMString QZUtils::ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) {
  std::u16string units = text.GetUTF16();
  qz::ReplaceAllIn(units, find.GetUTF16(), replacement.GetUTF16());
  return WithFlagsOf(std::move(units), text);
}

PMString QZUtils::ReplaceFirst(const PMString& text, const PMString& find, const PMString& replacement) {
  std::u16string units = text.GetUTF16();
  qz::ReplaceFirstIn(units, find.GetUTF16(), replacement.GetUTF16());
  return WithFlagsOf(std::move(units), text);
}

// --- times ---

int64 QZUtils::GetCurrentTimeInMilliseconds() { return qz::GetCurrentTimeInMilliseconds(); }

int64 QZUtils::GetCurrentTimeInSeconds() { return qz::GetCurrentTimeInSeconds(); }

int64 QZUtils::ConvertIDTimeToUnixTime(const IDTime& time) { return qz::ConvertIDTimeToUnixTime(time); }

IDTime QZUtils::ConvertUnixTimeToIDTime(uint64 milliseconds) { return qz::ConvertUnixTimeToIDTime(milliseconds); }

// Files dated before 1970 give negative milliseconds rather than a wrapped
// unsigned count.
int64 QZUtils::GetFileModifiedTime(const PMString& path) {
  const IDFile file(path);
  IDTime modified;
  if (!FileUtils::DoesFileExist(file) || !AFile::GetAttribute(file, AFile::kModificationTime, &modified)) return 0;
  return ConvertIDTimeToUnixTime(modified);
}

PMString QZUtils::BuildDateTimeString(int64 milliseconds) { return qz::BuildDateTimeString(milliseconds); }

PMString QZUtils::BuildDateTimeStringWithSeconds(int64 milliseconds) {
  return qz::BuildDateTimeStringWithSeconds(milliseconds);
}

// --- paths and files ---

// Only a leading "~" names the home folder: job-ID folders further down carry
// "~" version suffixes, and "~name" is left alone. The home folder is the one
// above the application's documents folder.
PMString QZUtils::MakeAbsolutePath(const PMString& path) {
  const std::u16string& units = path.GetUTF16();
  if (units.empty() || units[0] != u'~' || (units.size() > 1 && units[1] != u'/')) return path;
  std::string home = FileUtils::GetDocumentsFolder().GetParent().GetPath();
  if (home.empty()) return path;
  while (!home.empty() && home.back() == '/') home.pop_back();
  PMString absolute(home);
  absolute.Append(units.size() > 1 ? path.Substring(1) : PMString("/"));
  absolute.SetTranslatable(path.GetTranslatable());
  return absolute;
}

IDFile QZUtils::MakeAbsoluteFile(const IDFile& file) { return IDFile(MakeAbsolutePath(file.GetPathString())); }

PMString QZUtils::GetTailOfFile(const PMString& path, int64 maxBytes) {
  std::FILE* stream = FileUtils::OpenFile(IDFile(path), "rb");
  if (!stream) return PMString();
  std::string bytes;
  struct stat status {};
  // Only a regular file has text: a folder opens on this host but has no size to trust.
  const bool regular = ::fstat(::fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
  if (regular && ::fseeko(stream, 0, SEEK_END) == 0) {
    const off_t size = ::ftello(stream);
    if (size > 0) {
      const int64 count = maxBytes > 0 && maxBytes < size ? maxBytes : static_cast<int64>(size);
      if (::fseeko(stream, static_cast<off_t>(size - count), SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(count));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
      }
    }
  }
  std::fclose(stream);
  // A tail that starts inside a multi-byte character decodes it as U+FFFD.
  return bytes.empty() ? PMString() : PMString(bytes);
}

// The content goes to a new file beside the target, which then replaces the
// target in one rename: a reader never meets a half-written file, and a
// failed write (disk full, ...) leaves the old content as it was. Where no
// such file can be made, nothing is written: a write in place that broke off
// would leave the target cut short, the text it held lost.
void QZUtils::CreateFile(const PMString& path, const PMString& content) {
  const std::string target = IDFile(path).GetPath();
  if (target.empty()) return;
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return;  // missing folders are not created
    PMString message("The file '");
    message.Append(path);
    message.Append("' was not written: no temporary file could be made beside it (");
    message.Append(PMString(std::strerror(error)));
    message.Append(").");
    Log("ERROR", "QZUtils", "CreateFile", message);
    return;
  }
  if (replacing) ::fchmod(fd, existing.st_mode & 07777);
  bool complete = WriteAll(fd, content.GetPlatformString());
  if (::close(fd) != 0) complete = false;
  if (complete && ::rename(temporary.c_str(), target.c_str()) == 0) return;
  ::unlink(temporary.c_str());
  Log("ERROR", "QZUtils", "CreateFile", PMString("The file '") + path + PMString("' was not written; it is as it was."));
}
