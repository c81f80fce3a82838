#include "JobStoreFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace qzserver {
namespace {

// Each item is "NAME LENGTH\n" followed by LENGTH bytes and "\n", so bytes of
// any kind (a binary revision) pass unchanged. "job" opens a job, "revision"
// opens a revision of the job opened last; other names are fields of the
// item opened last; "jobNote" opens a note of the job, whose fields are
// named "jobNote...".
constexpr const char* kHeader = "qz-standin-jobs 1\n";

void Item(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

void Item(std::string& out, const char* name, int64_t value) { Item(out, name, std::to_string(value)); }

bool ToNumber(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

}  // namespace

bool SaveJobs(const JobStore& store, const std::string& path, std::string* error) {
  std::string out = kHeader;
  for (const StoredJob& job : store.All()) {
    Item(out, "job", std::string());
    Item(out, "id", job.id);
    Item(out, "name", job.name);
    Item(out, "profileID", job.profileID);
    Item(out, "profileName", job.profileName);
    Item(out, "statusID", job.statusID);
    Item(out, "statusName", job.statusName);
    Item(out, "assigneeID", job.assigneeID);
    Item(out, "assigneeName", job.assigneeName);
    Item(out, "checkedOutByID", job.checkedOutByID);
    Item(out, "checkedOutByName", job.checkedOutByName);
    Item(out, "deleted", job.deleted ? 1 : 0);
    Item(out, "lastModifiedMs", job.lastModifiedMs);
    Item(out, "sourceID", job.sourceID);
    Item(out, "parentID", job.parentID);
    Item(out, "tenantID", job.tenantID);
    Item(out, "assignedMs", job.assignedMs);
    for (const StoredRevision& revision : job.revisions) {
      Item(out, "revision", std::string());
      Item(out, "number", revision.number);
      Item(out, "fileID", revision.fileID);
      Item(out, "fileName", revision.fileName);
      Item(out, "bytes", revision.bytes);
      Item(out, "modifiedMs", revision.modifiedMs);
      Item(out, "createdMs", revision.createdMs);
      Item(out, "note", revision.note);
      Item(out, "userID", revision.userID);
    }
    for (const StoredNote& note : job.notes) {
      Item(out, "jobNote", std::string());
      Item(out, "jobNoteID", note.id);
      Item(out, "jobNoteAuthorName", note.authorName);
      Item(out, "jobNoteAuthorID", note.authorID);
      Item(out, "jobNoteContent", note.content);
      Item(out, "jobNoteModifiedMs", note.modifiedMs);
    }
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
      *error = "cannot write " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot rename " + temporary + " to " + path;
    return false;
  }
  return true;
}

bool LoadJobs(const std::string& path, JobStore* store, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.compare(0, std::string(kHeader).size(), kHeader) != 0) {
    *error = path + " is not a jobs file";
    return false;
  }
  std::vector<StoredJob> jobs;
  StoredRevision* revision = nullptr;
  size_t at = std::string(kHeader).size();
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const size_t newline = space == std::string::npos ? space : text.find('\n', space);
    int64_t length = 0;
    if (newline == std::string::npos || !ToNumber(text.substr(space + 1, newline - space - 1), &length) ||
        length < 0 || newline + 1 + static_cast<size_t>(length) >= text.size() ||
        text[newline + 1 + static_cast<size_t>(length)] != '\n') {
      *error = path + " is damaged at byte " + std::to_string(at);
      return false;
    }
    const std::string name = text.substr(at, space - at);
    const std::string value = text.substr(newline + 1, static_cast<size_t>(length));
    at = newline + 1 + static_cast<size_t>(length) + 1;
    int64_t number = 0;
    const bool isNumber = ToNumber(value, &number);
    if (name == "job") {
      jobs.emplace_back();
      revision = nullptr;
      continue;
    }
    if (jobs.empty()) {
      *error = path + ": " + name + " outside a job";
      return false;
    }
    StoredJob& job = jobs.back();
    if (name == "jobNote") {
      job.notes.emplace_back();
    } else if (name.compare(0, 7, "jobNote") == 0) {
      if (job.notes.empty()) {
        *error = path + ": " + name + " outside a note";
        return false;
      }
      StoredNote& note = job.notes.back();
      if (name == "jobNoteID") note.id = value;
      else if (name == "jobNoteAuthorName") note.authorName = value;
      else if (name == "jobNoteAuthorID") note.authorID = value;
      else if (name == "jobNoteContent") note.content = value;
      else if (name == "jobNoteModifiedMs" && isNumber) note.modifiedMs = number;
    } else if (name == "revision") {
      job.revisions.emplace_back();
      revision = &job.revisions.back();
    } else if (revision) {
      if (name == "number" && isNumber) revision->number = static_cast<int>(number);
      else if (name == "fileID") revision->fileID = value;
      else if (name == "fileName") revision->fileName = value;
      else if (name == "bytes") revision->bytes = value;
      else if (name == "modifiedMs" && isNumber) revision->modifiedMs = number;
      else if (name == "createdMs" && isNumber) revision->createdMs = number;
      else if (name == "note") revision->note = value;
      else if (name == "userID") revision->userID = value;
    } else if (name == "id") job.id = value;
    else if (name == "name") job.name = value;
    else if (name == "profileID") job.profileID = value;
    else if (name == "profileName") job.profileName = value;
    else if (name == "statusID") job.statusID = value;
    else if (name == "statusName") job.statusName = value;
    else if (name == "assigneeID") job.assigneeID = value;
    else if (name == "assigneeName") job.assigneeName = value;
    else if (name == "checkedOutByID") job.checkedOutByID = value;
    else if (name == "checkedOutByName") job.checkedOutByName = value;
    else if (name == "deleted" && isNumber) job.deleted = number != 0;
    else if (name == "lastModifiedMs" && isNumber) job.lastModifiedMs = number;
    else if (name == "assignedMs" && isNumber) job.assignedMs = number;
    else if (name == "sourceID") job.sourceID = value;
    else if (name == "parentID") job.parentID = value;
    else if (name == "tenantID") job.tenantID = value;
  }
  for (StoredJob& job : jobs) store->Put(std::move(job));
  return true;
}

}  // namespace qzserver
