// Which server revision each local copy of a working file is. A copy's
// modification time says nothing of that once it has been copied (a copy
// restored from the cache is dated when it was copied), so each downloaded
// working file gets a small record beside it naming the revision it was
// taken from. Copies written before these records existed have none; a copy
// restored from the cache without one is marked as of an unknown revision.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZClassLog.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace {

const QZClassLog CJobFileManagerRevisionsLog("CJobFileManager");

constexpr const char* kRevisionsFromCache = "cache";

// The copy is, byte count and stamp, the file the server holds as the job's
// current revision: as downloaded, or as just checked in (a check-in sends
// the file's own time, which the server keeps).
bool RevisionsMatchesServerFile(const CQZJobTO& job, const PMString& path) {
  return CJobFileManager::GetCurrentSizeOfFile(path) == job.GetTrueFileSize() &&
         job.GetRevisionFiles().IsSameWorkFile(path);
}

std::string RevisionsValue(const std::string& text, const char* key) {
  const std::string prefix = std::string(key) + "=";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at + prefix.size(), end - at - prefix.size());
    at = end + 1;
  }
  return std::string();
}

// Decimal digits only (no sign, no space), at most `most`.
bool RevisionsDigits(const std::string& text, uint64 most, uint64* value) {
  if (text.empty() || text.size() > 19) return false;
  uint64 number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64>(c - '0');
  }
  if (number > most) return false;
  *value = number;
  return true;
}

// Sixteen hex digits.
bool RevisionsHex(const std::string& text, uint64* value) {
  if (text.size() != 16) return false;
  uint64 number = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    number = (number << 4) | static_cast<uint64>(digit);
  }
  *value = number;
  return true;
}

PMString RevisionsNumber(int64 value) {
  PMString text(std::to_string(value));
  text.SetTranslatable(kFalse);
  return text;
}

}  // namespace

PMString CJobFileManager::GetRevisionRecordPath(const PMString& copyPath) {
  if (copyPath.IsEmpty()) return PMString();
  const IDFile copy(copyPath);
  PMString name(".");
  name.Append(copy.GetFileName());
  name.Append(".qzrevision");
  return FileUtils::AppendPath(copy.GetParent(), name).GetPathString();
}

CJobFileManager::CopyRevision CJobFileManager::ReadCopyRevision(const PMString& copyPath) {
  const PMString record = GetRevisionRecordPath(copyPath);
  if (record.IsEmpty() || !DoesFileExist(record)) return CopyRevision();
  std::string text;
  if (std::FILE* stream = FileUtils::OpenFile(IDFile(record), "rb")) {
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0 && text.size() < 4096) text.append(buffer, n);
    std::fclose(stream);
  }
  return ParseCopyRevision(text);
}

CJobFileManager::CopyRevision CJobFileManager::ParseCopyRevision(const std::string& text) {
  CopyRevision revision;
  if (RevisionsValue(text, "origin") == kRevisionsFromCache) {
    revision.known = true;
    revision.fromCache = true;
    return revision;
  }
  // Only a revision the server could hold makes a record: anything else
  // (a number past the largest, none at all, a sign, bytes of another
  // file) says nothing of the copy, which then goes by its date.
  uint64 number = 0;
  if (!RevisionsDigits(RevisionsValue(text, "revision"), 0x7FFFFFFFULL, &number) || number == 0) return revision;
  revision.known = true;
  revision.number = static_cast<int32>(number);
  revision.fileID = PMString(RevisionsValue(text, "file"));
  // What the copy held then: both or neither.
  uint64 size = 0;
  const std::string digest = RevisionsValue(text, "digest");
  uint64 value = 0;
  if (RevisionsDigits(RevisionsValue(text, "size"), 0x7FFFFFFFFFFFFFFFULL, &size) && RevisionsHex(digest, &value)) {
    revision.size = static_cast<int64>(size);
    revision.digest = value;
  }
  return revision;
}

std::string CJobFileManager::FormatCopyRevision(const CopyRevision& record) {
  if (record.fromCache) return std::string("origin=") + kRevisionsFromCache + "\n";
  std::string text = "revision=" + std::to_string(record.number) + "\n";
  text += "file=" + record.fileID.GetUTF8String() + "\n";
  if (record.size >= 0) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(record.digest));
    text += "size=" + std::to_string(record.size) + "\n";
    text += std::string("digest=") + digest + "\n";
  }
  return text;
}

bool CJobFileManager::ContentDigest(const PMString& path, uint64* digest) {
  std::FILE* stream = path.IsEmpty() ? nullptr : FileUtils::OpenFile(IDFile(path), "rb");
  if (!stream) return false;
  // Eight bytes a step, each step a bijection of the digest so far (a
  // change of any one step's bytes always changes the digest), the
  // product's high half folded down so that changes of high bits spread.
  uint64 hash = 14695981039346656037ULL;
  uint64 length = 0;
  std::vector<unsigned char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), stream);
    size_t at = 0;
    for (; at + 8 <= n; at += 8) {
      uint64 word = 0;
      std::memcpy(&word, buffer.data() + at, 8);
      hash = (hash ^ word) * 1099511628211ULL;
      hash ^= hash >> 32;
    }
    for (; at < n; ++at) {
      hash = (hash ^ buffer[at]) * 1099511628211ULL;
      hash ^= hash >> 32;
    }
    length += n;
    if (n < buffer.size()) {
      ok = std::ferror(stream) == 0;
      break;
    }
  }
  std::fclose(stream);
  if (!ok) return false;
  *digest = (hash ^ length) * 1099511628211ULL;
  return true;
}

CJobFileManager::CopyEdits CJobFileManager::ReadCopyEdits(const PMString& path, const CopyRevision& record) {
  if (!record.known || record.fromCache || record.size < 0 || !DoesFileExist(path)) return CopyEdits::kUnknown;
  if (GetCurrentSizeOfFile(path) != record.size) return CopyEdits::kChanged;
  uint64 digest = 0;
  if (!ContentDigest(path, &digest)) return CopyEdits::kUnknown;
  return digest == record.digest ? CopyEdits::kUnchanged : CopyEdits::kChanged;
}

bool16 CJobFileManager::WriteCopyRevision(const PMString& copyPath, const CQZJobTO& job) {
  const PMString record = GetRevisionRecordPath(copyPath);
  if (record.IsEmpty()) return kFalse;
  CopyRevision revision;
  revision.known = true;
  revision.number = job.GetRevisionNumber();
  revision.fileID = job.GetFileIdentifier();
  // The bytes it holds now, so that changes made later can be told from
  // them; a copy that cannot be read is recorded without.
  uint64 digest = 0;
  if (ContentDigest(copyPath, &digest)) {
    revision.size = GetCurrentSizeOfFile(copyPath);
    revision.digest = digest;
  }
  return CJobFileManager::WriteFileWhole(record, FormatCopyRevision(revision)) ? kTrue : kFalse;
}

bool16 CJobFileManager::WriteCacheCopyRevision(const PMString& copyPath) {
  const PMString record = GetRevisionRecordPath(copyPath);
  if (record.IsEmpty()) return kFalse;
  CopyRevision cached;
  cached.known = true;
  cached.fromCache = true;
  return CJobFileManager::WriteFileWhole(record, FormatCopyRevision(cached)) ? kTrue : kFalse;
}

void CJobFileManager::MoveCopyRevision(const PMString& from, const PMString& to) {
  const PMString source = GetRevisionRecordPath(from);
  const PMString target = GetRevisionRecordPath(to);
  if (source.IsEmpty() || target.IsEmpty() || !DoesFileExist(source)) return;
  if (!FileUtils::RenameFile(IDFile(source), IDFile(target))) FileUtils::DeleteFile(IDFile(source));
}

void CJobFileManager::DeleteCopyRevision(const PMString& copyPath) {
  const PMString record = GetRevisionRecordPath(copyPath);
  if (!record.IsEmpty() && DoesFileExist(record)) FileUtils::DeleteFile(IDFile(record));
}

bool16 CJobFileManager::IsStaleWorkingCopy(const CQZJobTO& job, const PMString& path) {
  // Only the user's own held jobs: another's working copy is replaced by the
  // server's file as it always was, and edits here go nowhere.
  if (path.IsEmpty() || job.IsJobDeleted() || !job.HasAssets() || !job.IsJobCheckedOutBycurrentUser()) return kFalse;
  if (!DoesFileExist(path)) return kFalse;
  const int32 held = job.GetRevisionNumber();
  if (held <= 0) return kFalse;
  if (RevisionsMatchesServerFile(job, path)) {
    // It is that revision, whatever its record said: the record says so
    // from now on, so that edits to come are edits of it.
    if (ReadCopyRevision(path).number != held) WriteCopyRevision(path, job);
    return kFalse;
  }
  const CopyRevision copy = ReadCopyRevision(path);
  if (copy.known) {
    // Restored from the cache without a record: which revision it is cannot
    // be told, so it is never taken for the one the server holds.
    if (copy.fromCache) return kTrue;
    if (!copy.fileID.IsEmpty() && copy.fileID == job.GetFileIdentifier()) return kFalse;
    return copy.number < held ? kTrue : kFalse;
  }
  // A copy an earlier version downloaded (no record) keeps the rules it was
  // always opened and fetched by: its date against the server's file. One
  // dated before the held revision's file and of another size is neither
  // that revision nor an edit of it (an edit is dated after the download):
  // it is an earlier revision, perhaps with edits of its own, so it goes
  // aside rather than being fetched over, and is never checked in over the
  // held revision. A copy dated later (an edit, or a copy an earlier
  // version restored, dated when it was copied) cannot be told from the
  // person's work and is left to its date.
  const int64 heldSize = job.GetTrueFileSize();
  const K2Vector<CQZFileInfoTO> files = job.GetRevisionFiles().GetFileInfos();
  if (heldSize <= 0 || files.empty() || files[0].GetLastModifiedMillisUTC() == 0) return kFalse;
  if (GetCurrentSizeOfFile(path) == heldSize) return kFalse;
  return files[0].CanDownload(path, kTrue);
}

PMString CJobFileManager::SetAsideStaleCopy(const CQZJobTO& job, const PMString& path) {
  const PMString saved = job.GetSavedJobsPath();
  if (saved.IsEmpty() || !DoesFileExist(path)) return PMString();
  const CopyRevision copy = ReadCopyRevision(path);
  const PMString base = FileUtils::GetBaseFileName(IDFile(path).GetFileName());
  const PMString extension = FileUtils::GetExtension(path);
  PMString label(" (");
  if (copy.known && !copy.fromCache && copy.number > 0) {
    label.Append("revision ");
    label.Append(RevisionsNumber(copy.number));
  } else {
    label.Append("earlier copy");
  }
  const IDFile folder = IDFile(saved).GetParent();
  FileUtils::CreateFolderIfNeeded(folder);
  for (int32 n = 1; n < 1000; ++n) {
    PMString name = base + label;
    if (n > 1) name.Append(PMString(" ") + RevisionsNumber(n));
    name.Append(")");
    if (!extension.IsEmpty()) name.Append(PMString(".") + extension);
    const PMString kept = FileUtils::AppendPath(folder, GetSafeFileName(name)).GetPathString();
    if (DoesFileExist(kept)) continue;
    if (!FileUtils::RenameFile(IDFile(path), IDFile(kept)) &&
        !(FileUtils::CopyFile(IDFile(path), IDFile(kept)) && FileUtils::DeleteFile(IDFile(path)))) {
      CJobFileManagerRevisionsLog("ERROR", "SetAsideStaleCopy", PMString("Cannot keep '") + path + "' aside");
      return PMString();
    }
    DeleteCopyRevision(path);
    CJobFileManagerRevisionsLog("INFO", "SetAsideStaleCopy", PMString("Kept '") + path + "' as '" + kept + "'");
    return kept;
  }
  return PMString();
}

void CJobFileManager::TellStaleCopyReplaced(const CQZJobTO& job, const PMString& kept, const CopyRevision& copy,
                                            CopyEdits edits) {
  if (edits == CopyEdits::kChanged) {
    TellEditedCopyKept(job, kept, copy);
    return;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString message = HostStrings::Translate("0x1aad00kQZMStaleCopyReplacedMsgKey");
  message = utils->ReplaceAll(message, PMString("%job%"), job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
  message = utils->ReplaceAll(message, PMString("%revision%"), RevisionsNumber(job.GetRevisionNumber()));
  message = utils->ReplaceAll(message, PMString("%kept%"), kept);
  message.SetTranslatable(kFalse);
  utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMQuzaraWarningKey"), kQZUIMessageDialogRsrcID);
}

void CJobFileManager::TellEditedCopyKept(const CQZJobTO& job, const PMString& kept, const CopyRevision& copy) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  // The revision the changes were made on, when the copy's record names it.
  const bool madeOnKnown = copy.known && !copy.fromCache && copy.number > 0;
  PMString message = HostStrings::Translate(madeOnKnown ? "0x1aad00kQZMEditedCopyKeptMsgKey"
                                                        : "0x1aad00kQZMEditedCopyOfUnknownRevisionKeptMsgKey");
  message = utils->ReplaceAll(message, PMString("%job%"), job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
  if (madeOnKnown) message = utils->ReplaceAll(message, PMString("%made%"), RevisionsNumber(copy.number));
  message = utils->ReplaceAll(message, PMString("%revision%"), RevisionsNumber(job.GetRevisionNumber()));
  message = utils->ReplaceAll(message, PMString("%kept%"), kept);
  message.SetTranslatable(kFalse);
  CJobFileManagerRevisionsLog("INFO", "TellEditedCopyKept", PMString("Changes not checked in kept as '") + kept + "'");
  utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMQuzaraWarningKey"), kQZUIMessageDialogRsrcID);
}

void CJobFileManager::RecordUploadedCopy(const CQZJobTO& job, const PMString& path, const PMString& reply) {
  if (path.IsEmpty() || path != job.GetLocalFile() || !CQZMXmlUtils::IsSuccess(reply)) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  for (const CQZJobTO& after : utils->BuildJobTOArray(reply)) {
    if (after.GetTrueJobID() != job.GetTrueJobID() || after.GetRevisionNumber() <= 0) continue;
    WriteCopyRevision(path, after);
    return;
  }
}

void CJobFileManager::RecordProcessedCopy(const CQZJobTO& job, const PMString& path, const CQZJobTO& made) {
  if (path.IsEmpty() || path != job.GetLocalFile() || !DoesFileExist(path)) return;
  if (made.GetTrueJobID() != job.GetTrueJobID() || made.GetRevisionNumber() <= 0) return;
  if (!WriteCopyRevision(path, made)) return;
  CJobFileManagerRevisionsLog("INFO", "RecordProcessedCopy",
                              PMString("'") + path + "' is revision " + RevisionsNumber(made.GetRevisionNumber()));
}

void CJobFileManager::RecordVersionedCopy(const CQZJobTO& job, const PMString& path, const PMString& reply) {
  if (path.IsEmpty() || path != job.GetLocalFile() || !DoesFileExist(path) || !CQZMXmlUtils::IsSuccess(reply)) return;
  const CopyRevision copy = ReadCopyRevision(path);
  if (!copy.known || copy.fromCache || copy.number <= 0) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  for (const CQZJobTO& after : utils->BuildJobTOArray(reply)) {
    if (after.GetTrueJobID() != job.GetTrueJobID()) continue;
    // Only the version made right over the copy's revision: one further on
    // holds someone else's revision between, which the copy is not.
    if (after.GetRevisionNumber() != copy.number + 1) return;
    WriteCopyRevision(path, after);
    return;
  }
}

bool16 CJobFileManager::IsUploadReadBack(const CQZJobTO& sent, const CQZJobTO& now, const PMString& path) {
  if (path.IsEmpty() || !DoesFileExist(path)) return kFalse;
  if (now.GetTrueJobID() != sent.GetTrueJobID() || now.IsJobDeleted()) return kFalse;
  // One revision more than before the upload, and no other: a revision two
  // ahead holds someone else's upload as well, and which is the copy's
  // cannot be told.
  const int32 before = sent.GetRevisionNumber();
  if (before < 0 || now.GetRevisionNumber() != before + 1) return kFalse;
  if (GetCurrentSizeOfFile(path) != now.GetTrueFileSize()) return kFalse;
  // An upload sends the file's own time, which the server keeps: a server
  // that gives the time must give the copy's. One that gives none is taken
  // at its size alone.
  const K2Vector<CQZFileInfoTO> files = now.GetRevisionFiles().GetFileInfos();
  const bool dated = !files.empty() && files[0].GetLastModifiedMillisUTC() != 0;
  if (dated && !now.GetRevisionFiles().IsSameWorkFile(path)) return kFalse;
  return kTrue;
}

bool16 CJobFileManager::RecordUploadReadBack(const CQZJobTO& sent, const CQZJobTO& now, const PMString& path) {
  if (path != sent.GetLocalFile() || !IsUploadReadBack(sent, now, path)) return kFalse;
  if (!WriteCopyRevision(path, now)) return kFalse;
  CJobFileManagerRevisionsLog("INFO", "RecordUploadReadBack",
                              PMString("'") + path + "' is revision " + RevisionsNumber(now.GetRevisionNumber()));
  return kTrue;
}
