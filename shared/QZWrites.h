#pragma once
// Every request that changes something on the server, declared once: its
// servlet path, what it changes, how that change is read back from the
// server when the reply was lost, and the words a person is told when it
// was made, not made, or not known. The transport decides by this table
// which requests are writes (sent once, never redirected, read back) and
// which are reads (tried again, redirects followed): by what a request
// does, not by its HTTP method. A read sent as POST (a question whose
// arguments are long) is a read; a GET that changes state (the logout, the
// tenant switch, a folder migration's conversion) is a write.
#include <cstddef>
#include <string>

namespace QZWrites {

enum class Write {
  kCheckOut,
  kCheckOutPairs,
  kCancelCheckOut,
  kCheckIn,
  kUnifiedCheckIn,
  kUnifiedSave,
  kSetRevision,
  kSaveVersion,
  kRestoreVersion,
  kCreateBasic,
  kCreateWithDetails,
  kAssign,
  kAddNote,
  kRemoveNote,
  kAddLink,
  kProfile,
  kDelete,
  kRenameWorkingFile,
  kDuplicate,
  kMove,
  kRemarks,
  kPreviews,
  kPassword,
  kPreferences,
  kJobLog,
  kFolderMigration,
  kLogout,
  kTenant,
};

// How a write's change is read back from the server.
enum class ReadBack {
  kJobField,          // the job's record (its details) holds `field` as asked
  kJobHolder,         // the job's record names who holds it
  kJobGone,           // the job is gone, or marked for deletion
  kChildrenOfParent,  // a job that was not among the parent's (or the top's) children is there now
  kJobNotes,          // the job's notes hold the note
  kJobRemarks,        // the job's remarks hold the remark
  kJobRevision,       // the job's record names a later revision
  kSignIn,            // a sign-in of its own with the new password is taken
  kPreferences,       // the preferences read back hold what was saved
  kSession,           // the session's record (its tenant, or none)
  kNone,              // nothing the server tells shows it
};

struct WriteSpec {
  Write write;
  const char* path;     // the servlet path, as sent (its query apart)
  const char* changes;  // what it changes on the server
  ReadBack readBack;
  const char* field;    // kJobField: the record's field read back; else ""
  // The words, as string keys, and their English text.
  const char* madeKey;
  const char* madeText;
  const char* notMadeKey;
  const char* notMadeText;
  const char* notKnownKey;
  const char* notKnownText;
};

// The table, in the order of Write.
const WriteSpec* Table();
size_t TableSize();
const WriteSpec& Spec(Write write);
// The write sent to `servletPath` (its query, if any, apart); null for a read.
const WriteSpec* FindByPath(const std::string& servletPath);
// Reads sent as POST: questions that change nothing on the server.
bool IsReadSentAsPost(const std::string& servletPath);
// Whether a request to `servletPath` is a read: a path of the table is a
// write whatever its method; a GET of any other path, or one of the reads
// sent as POST, is a read; any other POST or DELETE is taken as a write
// (sent once), as nothing says it changes nothing.
bool IsRead(const std::string& servletPath, bool sentAsGet);
// The sign-in's requests: neither read nor write, they follow a redirect to
// the same host only (from http to https too), never the password to
// another host.
bool IsSignIn(const std::string& servletPath);

}  // namespace QZWrites
