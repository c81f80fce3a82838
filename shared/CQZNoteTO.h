#pragma once
// A note attached to a job: a short text with its author and the time of its
// last change.
#include <memory>

#include "PMString.h"
#include "PMTypes.h"

class IIDXMLDOMNode;

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZNoteTO final {
 public:
  CQZNoteTO() { Init(); }
  explicit CQZNoteTO(IIDXMLDOMNode* node);

  // Whether the current user wrote the note (by ID, or by user name for a
  // note without author ID), ignoring case.
  virtual bool16 CanShowDeleteIcon();
  virtual void SetNoteName(const PMString& name);
  virtual PMString GetNoteName() const;
  virtual void SetNoteID(const PMString& id);
  virtual PMString GetNoteID() const;
  virtual void SetNoteAuthorUsername(const PMString& userName);
  virtual PMString GetNoteAuthorUsername() const;
  virtual void SetNoteAuthorId(const PMString& authorID);
  virtual PMString GetNoteAuthorId() const;
  // Milliseconds since 1970-01-01 UTC.
  virtual void SetNoteModifiedDate(uint64 milliseconds);
  virtual uint64 GetNoteModifiedDate() const;
  virtual void SetNoteContent(const PMString& content);
  virtual PMString GetNoteContent() const;
  // "Weekday, Month day, year time", with day and month names from the string tables.
  virtual PMString GetModifiedDateAsString() const;
  virtual PMString GenerateXML() const;

  void Init();
  void ParseNoteTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessNoteTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
  PMString fAuthorUsername;
  PMString fAuthorId;
  uint64 fModifiedDate = 0;
  // Shared by the note's copies, never changed in place: a note may be
  // megabytes long, and its job's note list is copied for every record and
  // panel the job reaches.
  std::shared_ptr<const PMString> fContent;
};
