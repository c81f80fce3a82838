/*
 * Holds a constant table with one row per write request and answers questions about a request from
 * it and from two short lists of paths. The lookups by path first cut the query off, then compare
 * the rest whole and with case. The table is asked before the HTTP method is considered, so a path
 * listed there counts as a write even when it is sent as GET. QZWriteRoad takes a row through Spec
 * to decide whether a lost reply can be looked up and which words the person is told. Nothing here
 * changes at run time, so no call has to come before another.
 */
#include "QZWrites.h"

#include <cstring>

namespace QZWrites {

namespace {

// One row: the write, its path, what it changes, its read-back, and the
// words made / not made / not known under keys named after it.
#define QZ_WRITE(write, name, path, changes, readBack, field, made, notMade, notKnown)                  \
  {Write::write, path, changes, ReadBack::readBack, field, "0x1aae00kQZMWrite" #name "MadeKey", made, \
   "0x1aae00kQZMWrite" #name "NotMadeKey", notMade, "0x1aae00kQZMWrite" #name "NotKnownKey", notKnown}

// Builds the sentence by joining adjacent string literals, so the argument must itself be a
// literal; a variable or a function call would not compile. It is set between "whether" and a
// colon and so has to be a clause without a full stop: "the job was moved" gives "It is not known
// whether the job was moved: the server's answer was lost...". Rows for which this advice does not
// fit, such as the job log and the logout, spell out their own text.
#define QZ_NOT_KNOWN(what)                                                                                 \
  "It is not known whether " what ": the server's answer was lost and what it holds could not be read " \
  "back. Look again before trying once more."

// Rows stand in the order of the enum, one for each value; the searches below do not depend on
// that order, but a caller walking Table() by index may. The second argument becomes part of three
// string keys, so AddNote yields "0x1aae00kQZMWriteAddNoteMadeKey" and its two siblings.
// QZWriteRoad translates by those keys, so renaming the argument changes which translation is
// found. The field is filled only in kJobField rows. With kNone a lost reply is told as not known
// without a look at the server, even when the caller supplies one.
const WriteSpec kTable[] = {
    QZ_WRITE(kCheckOut, CheckOut, "/home/rest/job/checkOutJobs.xml", "who holds the jobs", kJobHolder, "",
             "The jobs were checked out to you.", "The jobs were not checked out.",
             QZ_NOT_KNOWN("the jobs were checked out to you")),
    QZ_WRITE(kCheckOutPairs, CheckOutPairs, "/home/rest/job/checkOutJobContextPairs.xml", "who holds the jobs",
             kJobHolder, "", "The jobs were checked out to you.", "The jobs were not checked out.",
             QZ_NOT_KNOWN("the jobs were checked out to you")),
    QZ_WRITE(kCancelCheckOut, CancelCheckOut, "/home/rest/job/cancelCheckout.xml", "who holds the jobs", kJobHolder,
             "", "The check-out was cancelled.", "The check-out was not cancelled.",
             QZ_NOT_KNOWN("the check-out was cancelled")),
    QZ_WRITE(kCheckIn, CheckIn, "/home/rest/job/checkInJob.xml", "the job's revision and holder", kJobRevision, "",
             "The job was checked in.", "The job was not checked in; your edit is kept.",
             QZ_NOT_KNOWN("the job was checked in; your edit is kept")),
    QZ_WRITE(kUnifiedCheckIn, UnifiedCheckIn, "/home/rest/job/unifiedCheckin.xml", "the jobs' revisions and holders",
             kJobRevision, "", "The jobs were checked in.", "The jobs were not checked in; your edits are kept.",
             QZ_NOT_KNOWN("the jobs were checked in; your edits are kept")),
    QZ_WRITE(kUnifiedSave, UnifiedSave, "/home/rest/job/unifiedSave.xml", "the job's revision, status, metadata",
             kJobRevision, "", "The job was saved on the server.", "The job was not saved on the server; your edit is kept.",
             QZ_NOT_KNOWN("the job was saved on the server; your edit is kept")),
    QZ_WRITE(kSetRevision, SetRevision, "/home/rest/job/setRevision.xml", "the job's file, as a new revision",
             kJobRevision, "", "The job's file was saved as a new revision.",
             "The job's file was not saved on the server; your edit is kept.",
             QZ_NOT_KNOWN("the job's file was saved as a new revision; your edit is kept")),
    QZ_WRITE(kSaveVersion, SaveVersion, "/home/rest/job/saveRevision.xml", "the job's versions", kJobRevision, "",
             "The version was saved.", "The version was not saved.", QZ_NOT_KNOWN("the version was saved")),
    QZ_WRITE(kRestoreVersion, RestoreVersion, "/home/rest/job/restoreToVersion.xml", "the job's current revision",
             kJobRevision, "", "The version was restored.", "The version was not restored.",
             QZ_NOT_KNOWN("the version was restored")),
    QZ_WRITE(kCreateBasic, CreateBasic, "/home/rest/job/addBasic.xml", "a new job under its parent",
             kChildrenOfParent, "", "The job was created.", "The job was not created.",
             QZ_NOT_KNOWN("the job was created")),
    QZ_WRITE(kCreateWithDetails, CreateWithDetails, "/home/rest/job/addWithDetails.xml",
             "a new job under its parent", kChildrenOfParent, "", "The job was created.", "The job was not created.",
             QZ_NOT_KNOWN("the job was created")),
    QZ_WRITE(kAssign, Assign, "/home/rest/job/assignAndAddNote.xml", "the jobs' assignee (and a note)", kJobField,
             "assignee", "The jobs were assigned.", "The jobs were not assigned.",
             QZ_NOT_KNOWN("the jobs were assigned")),
    QZ_WRITE(kAddNote, AddNote, "/home/rest/job/addNote.xml", "the job's notes", kJobNotes, "",
             "The note was added.", "The note was not added.", QZ_NOT_KNOWN("the note was added")),
    QZ_WRITE(kRemoveNote, RemoveNote, "/home/rest/job/removeNote.xml", "the job's notes", kJobNotes, "",
             "The note was removed.", "The note was not removed.", QZ_NOT_KNOWN("the note was removed")),
    QZ_WRITE(kAddLink, AddLink, "/home/rest/job/addLink.xml", "the job's links", kJobField, "links",
             "The link was added.", "The link was not added.", QZ_NOT_KNOWN("the link was added")),
    QZ_WRITE(kProfile, Profile, "/home/rest/job/setDNA.xml", "the job's profile", kJobField, "dnaIdentifier",
             "The job's profile was changed.", "The job's profile was not changed.",
             QZ_NOT_KNOWN("the job's profile was changed")),
    QZ_WRITE(kDelete, Delete, "/home/rest/job/removeJob.xml", "the jobs, marked for deletion", kJobGone, "",
             "The jobs were deleted.", "The jobs were not deleted.", QZ_NOT_KNOWN("the jobs were deleted")),
    QZ_WRITE(kRenameWorkingFile, RenameWorkingFile, "/home/rest/job/renameWorkingFile.xml",
             "the name of the job's working file", kJobField, "fileName", "The working file was renamed.",
             "The working file was not renamed.", QZ_NOT_KNOWN("the working file was renamed")),
    QZ_WRITE(kDuplicate, Duplicate, "/home/rest/job/duplicateJob.xml", "a copy of the job under its parent",
             kChildrenOfParent, "", "The job was duplicated.", "The job was not duplicated.",
             QZ_NOT_KNOWN("the job was duplicated")),
    QZ_WRITE(kMove, Move, "/home/rest/job/moveJob.xml", "the job's parent", kJobField, "parentJobIdentifier",
             "The job was moved.", "The job was not moved.", QZ_NOT_KNOWN("the job was moved")),
    QZ_WRITE(kRemarks, Remarks, "/home/rest/job/remarks.xml", "the job's remarks", kJobRemarks, "",
             "The remarks were saved.", "The remarks were not saved.", QZ_NOT_KNOWN("the remarks were saved")),
    QZ_WRITE(kPreviews, Previews, "/home/rest/job/addPreviews.xml", "the job's page previews", kNone, "",
             "The previews were sent.", "The previews were not sent.", QZ_NOT_KNOWN("the previews were taken")),
    QZ_WRITE(kPassword, Password, "/home/rest/password/change.xml", "the user's password", kSignIn, "",
             "Your password was changed.", "Your password was not changed; the old one still holds.",
             QZ_NOT_KNOWN("your password was changed (try signing in with the new one, then the old one)")),
    QZ_WRITE(kPreferences, Preferences, "/home/rest/clientPreference/save.xml", "the user's preferences",
             kPreferences, "", "Your preferences were saved.", "Your preferences were not saved.",
             QZ_NOT_KNOWN("your preferences were saved")),
    QZ_WRITE(kJobLog, JobLog, "/home/rest/job/log.xml", "the job's log", kNone, "", "The entry was logged.",
             "The entry was not logged.",
             "It is not known whether the entry was logged: the server's answer was lost, and the server's log "
             "cannot be read back. Logging it again may log it twice."),
    QZ_WRITE(kFolderMigration, FolderMigration, "/home/rest/job/convertIdent.xml", "the jobs' identifiers", kNone, "",
             "The folder's jobs were converted.", "The folder's jobs were not converted.",
             QZ_NOT_KNOWN("the folder's jobs were converted")),
    // The client's own session ends whatever the server answered: what is
    // not made or not known is the server's end of it, which the server
    // comes to itself once the session has been idle long enough.
    QZ_WRITE(kLogout, Logout, "/home/logout", "the session, ended", kNone, "", "You were logged out.",
             "You were logged out here, but the logout did not reach the server: the server ends the session "
             "itself after a while.",
             "You were logged out here; whether the server ended the session is not known, as its answer was "
             "lost. The server ends it itself after a while."),
    QZ_WRITE(kTenant, Tenant, "/home/tenant/rest/set.xml", "the session's tenant", kSession, "",
             "The tenant was switched.", "The tenant was not switched.", QZ_NOT_KNOWN("the tenant was switched")),
};

// Questions that change nothing, sent as POST for the length of their
// arguments: tried again like any read, their redirects followed.
const char* const kReadsSentAsPost[] = {
    "/home/rest/job/canCheckIn.xml",       "/home/rest/job/fetchJobsIfModified.xml",
    "/home/rest/job/findJobForCMD.xml",    "/home/rest/job/preUploadCheck.xml",
    "/home/rest/job/fetchJobsAssignedAfter.xml", "/home/rest/job/search.xml",
    "/home/rest/query/runWithIdentifier.xml",    "/home/rest/getHierarchy.xml",
    "/home/rest/getChildren.xml",          "/home/rest/job/details.xml",
    "/home/rest/job/permissions.xml",      "/home/rest/job/forUser.xml",
};

// Cuts at the first question mark, so "/home/rest/job/addNote.xml?a=1" becomes
// "/home/rest/job/addNote.xml". The table's paths carry no query, and without this cut a write
// sent with arguments in its URL would miss its row. A path without a query comes back whole, and
// an empty one stays empty.
std::string PathOnly(const std::string& servletPath) {
  const size_t query = servletPath.find('?');
  return query == std::string::npos ? servletPath : servletPath.substr(0, query);
}

}  // namespace

// Points at the first row of a static array: the caller must not free it, and needs TableSize() to
// know where to stop, as no end row marks the last one.
const WriteSpec* Table() { return kTable; }
// The division counts the rows at compile time, so a new row is included by itself. It works only
// here, where the array's full type is visible; on the pointer from Table() it would measure a
// pointer.
size_t TableSize() { return sizeof(kTable) / sizeof(kTable[0]); }

// Finds the row by its write value, not by using the enum as an index, so a row out of place is
// still found. The reference stays valid for the life of the program.
const WriteSpec& Spec(Write write) {
  for (const WriteSpec& spec : kTable)
    if (spec.write == write) return spec;
  // Reached only when no row carries the value. A reference has to name some row, so the first
  // one, the check-out, is given. A new enum value therefore needs its row at the same time, or
  // its outcome would be told in the check-out's words and read back as one.
  return kTable[0];
}

// The pointer leads into the static table and must not be freed. Since no two rows share a path,
// the first match is the only one.
const WriteSpec* FindByPath(const std::string& servletPath) {
  const std::string path = PathOnly(servletPath);
  // One side is a std::string, so this compares characters, not addresses. A different case, a
  // trailing slash or a host in front makes it no match.
  for (const WriteSpec& spec : kTable)
    if (path == spec.path) return &spec;
  return nullptr;
}

// Looks only at the list of questions, not at the method: false means "not listed", which is also
// the answer for a path that is read by GET.
bool IsReadSentAsPost(const std::string& servletPath) {
  const std::string path = PathOnly(servletPath);
  for (const char* read : kReadsSentAsPost)
    if (path == read) return true;
  return false;
}

// The four paths are in neither the table nor the list of questions, and IsRead does not ask this
// function. A POST to "/home/signIn" gets false from IsRead, just as a write would, so a caller
// that treats sign-ins apart has to ask here itself.
bool IsSignIn(const std::string& servletPath) {
  const std::string path = PathOnly(servletPath);
  return path == "/home/signIn" || path == "/home/login/start.xml" || path == "/home/login/continue.xml" ||
         path == "/home/login/token.xml";
}

bool IsRead(const std::string& servletPath, bool sentAsGet) {
  // Must come before the look at the method: "/home/logout" sent as GET would otherwise pass as a
  // read, and a read may be sent again.
  if (FindByPath(servletPath)) return false;
  // A POST of "/home/rest/job/search.xml" gives true through the list, while a POST to a path
  // found nowhere gives false. A new question sent as POST has to be added to kReadsSentAsPost to
  // count as a read.
  return sentAsGet || IsReadSentAsPost(servletPath);
}

}  // namespace QZWrites
