// Migration of job folders from the old work-folder layout. Only the old
// work root's direct children with 36-character names are old job folders:
// in the layout application the old root is also the top of the current tree,
// whose application folders must never be walked, emptied or moved.
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWriteRoad.h"

namespace {

namespace fs = std::filesystem;

const char kCQZMFolderMigrationUtilClassName[] = "CQZMFolderMigrationUtil";
const char kConvertPath[] = "/home/rest/job/convertIdent.xml";
constexpr size_t kOldIDLength = 36;
// Identifiers per request, so a large old tree never makes one unbounded URL.
constexpr size_t kBatchSize = 50;

fs::path DocumentsRoot() { return fs::path(FileUtils::GetDocumentsFolder().GetPathString().GetUTF8String()); }

// The match ignores case and takes the word anywhere in the name, so "Adobe InDesign 2024" and
// "INDESIGN" both pass. Each char goes through unsigned char first, because tolower is undefined
// for negative values, which bytes of non-ASCII UTF-8 text can be.
bool IsInDesign() {
  std::string name = CJobFileManager::GetApplicationName().GetUTF8String();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("indesign") != std::string::npos;
}

// The two applications kept separate trees, so each one migrates only the folders under its own
// root.
fs::path OldWorkRoot() {
  return IsInDesign() ? DocumentsRoot() / "Quzara" / "work" : DocumentsRoot() / "Quzara" / "InCopy" / "work";
}

// A current identifier becomes a folder name: one plain path component.
bool IsPlainComponent(const std::string& name) {
  // An empty name or "." would resolve to the work folder itself and ".." to its parent. A
  // separator, as in "a/b", would reach into another folder, a colon can name a drive on Windows,
  // and a NUL would cut the path short in C string calls.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// Looks at every depth and stops at the first regular file. Subfolders alone do not count, so a
// tree of nothing but nested directories is reported as holding no files.
bool HoldsFiles(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error)) return true;
  return false;
}

PMString Text(const fs::path& path) { return PMString(path.string().c_str()); }

}  // namespace

class CQZMFolderMigrationUtil : public CPMUnknown<IQZMFolderMigrationUtil> {
 public:
  explicit CQZMFolderMigrationUtil(IPMUnknown* boss) : CPMUnknown<IQZMFolderMigrationUtil>(boss) {}

  // Works in slices of kBatchSize: 120 identifiers become three requests of 50, 50 and 20. The
  // result is all or nothing, so an empty list can mean a failed batch as well as no known
  // identifiers.
  K2Vector<IDPair> FetchNewJobIDs(const K2Vector<PMString>& oldIDs) override {
    ModelLogInfo(kCQZMFolderMigrationUtilClassName, "FetchNewJobIDs", PMString());
    K2Vector<IDPair> pairs;
    // Built once from the whole input, not per batch, so that FetchBatch can check each pair of a
    // reply against everything that was asked.
    const std::set<std::string> asked = [&] {
      std::set<std::string> ids;
      for (const PMString& id : oldIDs) ids.insert(id.GetUTF8String());
      return ids;
    }();
    for (size_t start = 0; start < oldIDs.size(); start += kBatchSize) {
      PMString query("originalIdentifiers=");
      for (size_t i = start; i < oldIDs.size() && i < start + kBatchSize; ++i) {
        if (i > start) query.Append(",");
        // Each identifier is converted by itself, which leaves the commas between them as plain
        // separators.
        query.Append(FileUtils::PMStringToURL(oldIDs[i]));
      }
      // Pairs from earlier batches are dropped too. The caller then moves nothing, and the old
      // folders stay where the next run will gather them again.
      if (!FetchBatch(query, asked, pairs)) return K2Vector<IDPair>();
    }
    return pairs;
  }

  // The preview folder goes first because its removal does not depend on the old work root, whose
  // absence ends the rest. Gathering comes before the request, so no server call is made when
  // there is nothing to move. Standard exceptions end here in the log and do not reach the caller.
  void MigrateOldFolders() override {
    try {
      DeleteOldPreviewFolder();
      const fs::path root = OldWorkRoot();
      std::error_code error;
      if (!fs::is_directory(root, error)) return;
      const K2Vector<PMString> oldIDs = GatherJobIDsToMigrate(root);
      if (oldIDs.empty()) return;
      const K2Vector<IDPair> pairs = FetchNewJobIDs(oldIDs);
      // A folder whose identifier came back without a usable pair is not touched and stays under
      // the old root.
      if (!pairs.empty()) MigrateJobs(root, pairs);
    } catch (const std::exception& e) {
      ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateOldFolders", PMString(e.what()));
    }
  }

 private:
  // Appends the usable pairs of one reply to `pairs`. False means the request or the reply failed
  // as a whole; a successful reply without a resultList still returns true and adds nothing.
  bool FetchBatch(const PMString& query, const std::set<std::string>& asked, K2Vector<IDPair>& pairs) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    if (!utils || !facade) return false;
    // A GET the table declares a write: sent once, never redirected, and
    // told in the road's words when its reply was lost.
    const PMString base = utils->GetBaseURL();
    const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
        QZWrites::Write::kFolderMigration,
        [&] { return facade->ServletReply(base, kConvertPath, query, IQZServerFacade::kMethodGet); },
        QZWriteRoad::Look());
    // A refusal is let through on purpose: its reply text goes on to the success check below,
    // which logs it, while other outcomes without a reply are reported through HandleException.
    if (!outcome.Replied() && !outcome.reply.Refused()) {
      // Reported with its code and words as data.
      utils->HandleException(QuzaraException(QZWriteRoad::FailureReply(outcome), QZWriteRoad::FailureFacts(outcome)));
      return false;
    }
    const PMString reply = PMString::Verbatim(outcome.reply.text);
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      ModelLogError(kCQZMFolderMigrationUtilClassName, "FetchNewJobIDs", PMString("strResponse = ") + reply);
      return false;
    }
    // The document has to outlive the loop, since the list, items and fields are plain pointers
    // reached through it.
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    IIDXMLDOMNode* list = document ? CQZMXmlUtils::GetNodeByName("resultList", document.get()) : nullptr;
    for (IIDXMLDOMNode* item = list ? list->GetFirstChild() : nullptr; item; item = item->GetNextSibling()) {
      // Text between the items, such as line breaks and indentation, also appears as child nodes.
      if (item->GetNodeType() != IIDXMLDOMNode::kElementNode) continue;
      IDPair pair;
      // The two fields may come in either order. A missing one leaves its half of the pair empty,
      // and a missing current identifier is then turned away by the check below.
      for (IIDXMLDOMNode* field = item->GetFirstChild(); field; field = field->GetNextSibling()) {
        if (field->GetNodeNameUTF8() == "originalIdentifier") pair.first = CQZMXmlUtils::GetNodeValue(field);
        if (field->GetNodeNameUTF8() == "currentIdentifier") pair.second = CQZMXmlUtils::GetNodeValue(field);
      }
      // Both halves become path components in MigrateJobs: the first selects the folder to move,
      // so it must be one that was asked for, and the second names the result. A bad pair is
      // skipped without failing its batch.
      if (!asked.count(pair.first.GetUTF8String()) || !IsPlainComponent(pair.second.GetUTF8String())) {
        ModelLogError(kCQZMFolderMigrationUtilClassName, "FetchNewJobIDs",
                      PMString("Ignoring identifier pair '") + pair.first + "' -> '" + pair.second + "'");
        continue;
      }
      pairs.push_back(pair);
    }
    return true;
  }

  // Removes the whole tree without moving anything out of it. The error_code overloads report
  // problems without throwing, so a preview folder that cannot be removed does not hold up the job
  // folders.
  void DeleteOldPreviewFolder() {
    ModelLogInfo(kCQZMFolderMigrationUtilClassName, "DeleteOldPreviewFolder", PMString());
    const fs::path preview = DocumentsRoot() / "Quzara" / "preview";
    std::error_code error;
    if (!fs::is_directory(preview, error)) return;
    ModelLogInfo(kCQZMFolderMigrationUtilClassName, "DeleteOldPreviewFolder", PMString("Deleting preview folder '") + Text(preview) + "'");
    fs::remove_all(preview, error);
  }

  // Does more than gather: a matching folder in which HoldsFiles finds nothing is deleted on the
  // way, and only the others are returned for the server request.
  K2Vector<PMString> GatherJobIDsToMigrate(const fs::path& root) {
    K2Vector<PMString> ids;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      // The length is counted in bytes. Links need their own test because is_directory follows
      // them, so a link to a directory would otherwise pass as a job folder.
      if (name.size() != kOldIDLength || !it->is_directory(error) || it->is_symlink(error)) continue;
      if (HoldsFiles(it->path())) {
        ids.push_back(PMString(name.c_str()));
      } else {
        ModelLogInfo(kCQZMFolderMigrationUtilClassName, "GatherJobIDsToMigrate",
                     PMString("Deleting empty folder '") + Text(it->path()) + "'");
        // A separate variable keeps a failed removal apart from the state of the directory walk,
        // which simply goes on to the next entry.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
      }
    }
    return ids;
  }

  // Each folder takes two steps: it is moved into the current work folder under its old name, then
  // renamed to the folder name of its current identifier. A failure is logged and affects that
  // pair alone. If the second step fails, the folder remains in the new place under its old name.
  void MigrateJobs(const fs::path& root, const K2Vector<IDPair>& pairs) {
    ModelLogInfo(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString());
    const fs::path target(CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String());
    for (const IDPair& pair : pairs) {
      const fs::path old = root / pair.first.GetUTF8String();
      const fs::path moved = target / pair.first.GetUTF8String();
      std::error_code error;
      // Never onto a folder already there: the move would merge or replace it.
      if (fs::exists(moved, error) || (fs::rename(old, moved, error), error)) {
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("Could not move folder!"));
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("tOldJobIDFolder = ") + Text(old));
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("tNewTenantFolder = ") + Text(target));
        continue;
      }
      const fs::path renamed = target / CJobFileManager::GetJobFolderName(pair.second).GetUTF8String();
      // The comma expression performs the rename and then yields its error, so the branch is
      // entered either when the name is taken, with no rename tried, or when the rename itself
      // failed.
      if (fs::exists(renamed, error) || (fs::rename(moved, renamed, error), error)) {
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("Failed to rename directory!"));
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("strOldJobIDDir = ") + Text(moved));
        ModelLogError(kCQZMFolderMigrationUtilClassName, "MigrateJobs", PMString("strNewJobIDDir = ") + Text(renamed));
      }
    }
  }
};

CREATE_PMINTERFACE(CQZMFolderMigrationUtil, kQZMFolderMigrationUtilImpl)
