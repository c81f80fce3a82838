#pragma once
// A story: the text shown by one or more frames (each frame's content UID
// names it), with the edited state the text editor's workflow reads.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IStoryText : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISTORYTEXT.Get() };
  virtual PMString GetText() const = 0;
  // Replaces the text; the story becomes edited.
  virtual void SetText(const PMString& text) = 0;
};

class IStoryState : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISTORYSTATE.Get() };
  // Whether the story is as last saved: false while it has edits not yet
  // saved by the workflow (IInCopyWorkflowUtils::DoSave or a check-in).
  // `includeText` is accepted for the caller's sake; the answer is the same.
  virtual bool16 IsUpToDate(bool16 includeText) const = 0;
  virtual void SetEdited(bool16 edited) = 0;
  // Whether the story is checked out for editing in this host.
  virtual bool16 IsCheckedOut() const = 0;
  virtual void SetCheckedOut(bool16 checkedOut) = 0;
  // Who holds the check-out: "" for this host's own user, else the name of
  // the user it was checked out for (shown as locked here).
  virtual PMString GetCheckedOutBy() const = 0;
  virtual void SetCheckedOutBy(const PMString& userName) = 0;
};

// The stories a document presents for editing in the text editor's
// workflow, in the order they were added. A story document (".icml") holds
// its one story; a layout holds the stories placed in it that are being
// edited.
class IInCopyStoryList : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IINCOPYSTORYLIST.Get() };
  virtual int32 GetUIDListLength() const = 0;
  // The n-th story; kInvalidUID / kInvalidUIDRef out of range.
  virtual UID GetNthUID(int32 n) const = 0;
  virtual UIDRef GetNthUIDRef(int32 n) const = 0;
  // Adds a story of the document; kFailure when the UID is no story of the
  // document or is listed already.
  virtual ErrorCode AddUID(UID story) = 0;
  // Adds the story a link of the layout places from a story file (an
  // ".icml"), for editing in the layout: the file's text becomes a story of
  // the layout that the link feeds and its frame shows (the document is not
  // changed by it). Saving the story (IInCopyWorkflowUtils::DoSave, or the
  // layout's save while it is checked out here) writes its text to that
  // file; the layout's own file keeps the placement as it was. The story,
  // or kInvalidUID when the link places no story file or the file cannot be
  // read.
  virtual UID AddPlacedStory(UID link) = 0;
  // kFailure when the story is not listed.
  virtual ErrorCode RemoveUID(UID story) = 0;
  virtual bool16 Contains(UID story) const = 0;
};
