#pragma once
// The text editor's story workflow, on the utilities boss. Each call takes a
// list of stories of one document and answers a host error code (0 =
// success). Every call is recorded, in order, with its arguments; a test
// sets the answer of each operation (HostStoryWorkflow).
//
// On success the stories change as the workflow says: a save leaves them up
// to date; a check-in saves and releases them; a release or a cancelled
// check-out ends their check-out (a cancel also drops unsaved edits' mark).
// On an error nothing changes.
#include <string>
#include <vector>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IInCopyWorkflowUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IINCOPYWORKFLOWUTILS.Get() };
  virtual ErrorCode DoSave(const UIDList& stories, int32 saveMode) = 0;
  virtual ErrorCode DoCheckIn(const UIDList& stories, int32 a, int32 b, int32 c, int32 d, int32 e) = 0;
  virtual ErrorCode DoRelease(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) = 0;
  virtual ErrorCode DoCancelCheckOut(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) = 0;
  // Checks the stories out for editing in this host.
  virtual ErrorCode DoCheckOut(const UIDList& stories, int32 uiFlags) = 0;
  // Checks the stories out in a user's name: "" for this host's own user
  // (editable here), another name to mark them as that user's (locked here).
  // Recorded as kCheckOut with the three numbers and the name.
  virtual ErrorCode DoCheckOut(const UIDList& stories, int32 flag, const PMString& userName, int32 a, int32 b) = 0;
  // Brings the stories up to date with their InCopy files: a story not
  // checked out here takes its file's text and has no edits left.
  virtual ErrorCode DoUpdate(const UIDList& stories, int32 a, int32 b, int32 c) = 0;
};

namespace HostStoryWorkflow {
enum class Op { kSave, kCheckIn, kRelease, kCancelCheckOut, kCheckOut, kUpdate };
struct Call {
  Op op;
  IDataBase* db;
  std::vector<UID> stories;
  std::vector<int32> args;  // the call's values after the list, in order
  ErrorCode result;
  std::string userName;     // a check-out's user name

};
// The calls made so far in this session, oldest first.
std::vector<Call> Calls();
// The answer of later calls of `op` (kSuccess until set).
void SetResult(Op op, ErrorCode result);
// Forgets the calls and the set answers (a new session does too).
void Reset();
}  // namespace HostStoryWorkflow

// The text editor's story utilities (utilities boss): a placed story's file
// and a further step on it, and its check-out state in this host.
class IInCopyStoryUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x15A1A };
  // The file the story was placed from (its link's resource); false when it
  // has none.
  virtual bool16 GetStoryFilePath(const UIDRef& story, PMString& path) const = 0;
  // Keeps a story that another user holds from being edited here (recorded
  // in the story's state); its error code.
  virtual ErrorCode LockStory(const UIDRef& story, bool16 lock) = 0;
};

class IInCopyStoryState : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x15A0F };
  // This host's user holds the story's check-out.
  virtual bool16 CanCheckIn(const UIDRef& story) const = 0;
  // Nobody holds it.
  virtual bool16 CanCheckOut(const UIDRef& story) const = 0;
  // Somebody holds it.
  virtual bool16 IsCheckedOut(const UIDRef& story) const = 0;
};
