/*
 * Turns the jobs of a store into one text of length-prefixed items and back again. Saving takes
 * copies of the jobs, builds the whole text in memory and swaps it in for the old file; loading
 * reads the whole file, rebuilds the jobs in a local list and gives them to the store only once
 * the last item has parsed. The two halves share no table of names: an item written under one name
 * is found again only because the reader compares with the same spelling. The order of items
 * matters too, since a field belongs to whatever record was opened before it.
 */
#include "JobStoreFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace qzserver {
namespace {

// Each item is "NAME LENGTH\n" followed by LENGTH bytes and "\n", so bytes of
// any kind (a binary revision) pass unchanged. "job" opens a job, "revision"
// opens a revision of the job opened last; other names are fields of the
// item opened last. The job's lists of other records each open one by the
// list's name, whose fields carry that name as their prefix: "jobNote" (a
// note, "jobNoteContent", ...), "jobPreview", "jobLink", "jobPlacedIn",
// "jobCustomValue", "jobOldLinkID". A reader skips the names it does not
// know, so a file of fewer items (an older one) loads with those left empty.
constexpr const char* kHeader = "qz-standin-jobs 1\n";

// The length counts bytes of the value alone, without the closing newline: a "name" of "Ad"
// becomes "name 2\nAd\n". The reader ends the name at the first space, so a name must hold none;
// the value may hold anything, newlines included.
void Item(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// Numbers travel as decimal text with their sign, so -1 is written with length 2. Flags and int
// fields widen into this overload.
void Item(std::string& out, const char* name, int64_t value) { Item(out, name, std::to_string(value)); }

// True only when the whole text is a number: "12" passes, "" and "12x" do not. For "12x" `*value`
// is still set to 12, so callers must go by the result and not by the value.
bool ToNumber(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

}  // namespace

// All() hands out copies, so the text is built and written without holding the store's lock. A
// job's `path` and `hasSubJobs` are not written: the store derives them from the parent IDs.
bool SaveJobs(const JobStore& store, const std::string& path, std::string* error) {
  std::string out = kHeader;
  for (const StoredJob& job : store.All()) {
    // An opening item carries no value ("job 0\n\n"); only its name counts. It must come before
    // the job's fields, because the reader refuses any other item while no job is open.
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
    // Written as 1 or 0; the reader takes any number but 0 as true.
    Item(out, "deleted", job.deleted ? 1 : 0);
    Item(out, "lastModifiedMs", job.lastModifiedMs);
    Item(out, "sourceID", job.sourceID);
    Item(out, "parentID", job.parentID);
    Item(out, "tenantID", job.tenantID);
    Item(out, "assignedMs", job.assignedMs);
    Item(out, "checkoutContext", job.checkoutContext);
    Item(out, "originalID", job.originalID);
    Item(out, "textCharacters", job.textCharacters);
    Item(out, "textWords", job.textWords);
    Item(out, "relinkChildren", job.relinkChildren ? 1 : 0);
    // Revisions come after all the plain job fields: once a revision is open, the reader gives
    // every unprefixed name to it, so a job field written below this loop would be lost on
    // loading.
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
      Item(out, "declaredSize", revision.declaredSize);
    }
    // The lists from here on may follow the revisions because the reader tests their prefixed
    // names before it looks at the open revision. The prefix also keeps a note's fields apart from
    // the revision's own "note".
    for (const StoredNote& note : job.notes) {
      Item(out, "jobNote", std::string());
      Item(out, "jobNoteID", note.id);
      Item(out, "jobNoteAuthorName", note.authorName);
      Item(out, "jobNoteAuthorID", note.authorID);
      Item(out, "jobNoteContent", note.content);
      Item(out, "jobNoteModifiedMs", note.modifiedMs);
    }
    for (const StoredPreview& preview : job.previews) {
      Item(out, "jobPreview", std::string());
      Item(out, "jobPreviewFileName", preview.fileName);
      Item(out, "jobPreviewFileID", preview.fileID);
      Item(out, "jobPreviewKind", preview.kind);
      Item(out, "jobPreviewPage", preview.page);
      Item(out, "jobPreviewBytes", preview.bytes);
    }
    for (const StoredLink& link : job.links) {
      Item(out, "jobLink", std::string());
      Item(out, "jobLinkToID", link.linkToID);
      Item(out, "jobLinkServerID", link.serverLinkID);
      Item(out, "jobLinkJobID", link.jobID);
      Item(out, "jobLinkJobName", link.jobName);
      Item(out, "jobLinkTargetFileID", link.targetFileID);
      Item(out, "jobLinkClientData", link.clientData);
    }
    for (const auto& [layoutID, layoutName] : job.placedIn) {
      Item(out, "jobPlacedIn", std::string());
      Item(out, "jobPlacedInID", layoutID);
      Item(out, "jobPlacedInName", layoutName);
    }
    for (const StoredCustomValue& value : job.customValues) {
      Item(out, "jobCustomValue", std::string());
      Item(out, "jobCustomValueFieldID", value.fieldID);
      Item(out, "jobCustomValueXml", value.xml);
    }
    for (const auto& [linkToID, oldID] : job.linkSourceIDs) {
      Item(out, "jobOldLinkID", std::string());
      // The link-to ID must precede its old ID: the reader files the old ID in the map the moment
      // it arrives, under the link-to ID read just before.
      Item(out, "jobOldLinkIDOf", linkToID);
      Item(out, "jobOldLinkIDValue", oldID);
    }
  }
  // The temporary file lies beside the target, so the rename stays within one directory and
  // replaces the file without copying bytes.
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing. On failure the function returns before the rename, and the file at
    // `path` keeps its old content.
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

// Parses item by item, keeping track of the job and the revision opened last. Each failure returns
// before the store is touched. A file with the header and nothing more is valid and adds no jobs.
bool LoadJobs(const std::string& path, JobStore* store, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  // The extra parentheses around the first iterator make this a variable; without them the line
  // would declare a function.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file shorter than the header, an empty one included, differs here as well and is refused.
  if (text.compare(0, std::string(kHeader).size(), kHeader) != 0) {
    *error = path + " is not a jobs file";
    return false;
  }
  std::vector<StoredJob> jobs;
  // Points into the revisions of the job opened last, and is null until that job has one. Adding a
  // revision may move the others, so it is taken anew after each; a new job resets it, or its
  // fields would land in the previous job's revision.
  StoredRevision* revision = nullptr;
  // The job's old link IDs read so far, each by the link-to ID it is of.
  std::vector<std::pair<std::string, std::string>> oldLinkIDs;
  size_t at = std::string(kHeader).size();
  while (at < text.size()) {
    // With "name 2\nAd\n" at offset 0 the space is at 4, the newline at 6 and the value at 7 and
    // 8; the closing newline must stand at 9, and the next item starts at 10. A length that is no
    // number, is negative or runs past the end of the text, or a value without its closing
    // newline, marks the file as damaged.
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
    // Tried on every value, though only numeric fields use it. A numeric field whose text is no
    // number is skipped and keeps its default.
    const bool isNumber = ToNumber(value, &number);
    if (name == "job") {
      jobs.emplace_back();
      revision = nullptr;
      oldLinkIDs.clear();
      continue;
    }
    if (jobs.empty()) {
      *error = path + ": " + name + " outside a job";
      return false;
    }
    StoredJob& job = jobs.back();
    // A field of the job's newest record of that list; false (the file is
    // damaged) when the list has none yet.
    const auto field = [&](const char* list, auto& records, const auto& set) {
      if (records.empty()) {
        *error = path + ": " + name + " outside a " + list;
        return false;
      }
      set(records.back(), name.substr(std::string(list).size()));
      return true;
    };
    const auto startsWith = [&name](const char* prefix) { return name.compare(0, std::strlen(prefix), prefix) == 0; };
    // For each list the bare name is tested before the prefix, since it matches the prefix too and
    // would otherwise be taken for a field instead of opening a record.
    if (name == "jobPreview") {
      job.previews.emplace_back();
    } else if (startsWith("jobPreview")) {
      if (!field("jobPreview", job.previews, [&](StoredPreview& preview, const std::string& part) {
            if (part == "FileName") preview.fileName = value;
            else if (part == "FileID") preview.fileID = value;
            else if (part == "Kind" && isNumber) preview.kind = static_cast<int>(number);
            else if (part == "Page" && isNumber) preview.page = static_cast<int>(number);
            else if (part == "Bytes") preview.bytes = value;
          }))
        return false;
    } else if (name == "jobLink") {
      job.links.emplace_back();
    } else if (startsWith("jobLink")) {
      if (!field("jobLink", job.links, [&](StoredLink& link, const std::string& part) {
            if (part == "ToID") link.linkToID = value;
            else if (part == "ServerID") link.serverLinkID = value;
            else if (part == "JobID") link.jobID = value;
            else if (part == "JobName") link.jobName = value;
            else if (part == "TargetFileID") link.targetFileID = value;
            else if (part == "ClientData") link.clientData = value;
          }))
        return false;
    } else if (name == "jobPlacedIn") {
      job.placedIn.emplace_back();
    } else if (startsWith("jobPlacedIn")) {
      if (!field("jobPlacedIn", job.placedIn, [&](std::pair<std::string, std::string>& layout, const std::string& part) {
            if (part == "ID") layout.first = value;
            else if (part == "Name") layout.second = value;
          }))
        return false;
    } else if (name == "jobCustomValue") {
      job.customValues.emplace_back();
    } else if (startsWith("jobCustomValue")) {
      if (!field("jobCustomValue", job.customValues, [&](StoredCustomValue& custom, const std::string& part) {
            if (part == "FieldID") custom.fieldID = value;
            else if (part == "Xml") custom.xml = value;
          }))
        return false;
    } else if (name == "jobOldLinkID") {
      // Gathered outside the job because the map needs its key first: the entry holds the link-to
      // ID until the value comes.
      oldLinkIDs.emplace_back();
    } else if (startsWith("jobOldLinkID")) {
      if (!field("jobOldLinkID", oldLinkIDs, [&](std::pair<std::string, std::string>& entry, const std::string& part) {
            if (part == "Of") entry.first = value;
            else if (part == "Value") job.linkSourceIDs[entry.first] = value;
          }))
        return false;
    } else if (name == "jobNote") {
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
      // This branch takes every remaining name while a revision is open, known or not, so the job
      // fields below are reached only before the job's first revision.
      if (name == "number" && isNumber) revision->number = static_cast<int>(number);
      else if (name == "fileID") revision->fileID = value;
      else if (name == "fileName") revision->fileName = value;
      else if (name == "bytes") revision->bytes = value;
      else if (name == "modifiedMs" && isNumber) revision->modifiedMs = number;
      else if (name == "createdMs" && isNumber) revision->createdMs = number;
      else if (name == "note") revision->note = value;
      else if (name == "userID") revision->userID = value;
      else if (name == "declaredSize" && isNumber) revision->declaredSize = number;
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
    else if (name == "checkoutContext") job.checkoutContext = value;
    else if (name == "originalID") job.originalID = value;
    else if (name == "textCharacters" && isNumber) job.textCharacters = number;
    else if (name == "textWords" && isNumber) job.textWords = number;
    else if (name == "relinkChildren" && isNumber) job.relinkChildren = number != 0;
  }
  // Put replaces a job of the same ID, so stored jobs that the file does not name stay, and of two
  // jobs in the file with one ID the later wins.
  for (StoredJob& job : jobs) store->Put(std::move(job));
  return true;
}

}  // namespace qzserver
