#pragma once
// The pages of a document, in order. New documents have one US Letter page
// (612 x 792 points).
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IPageList : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPAGELIST.Get() };
  static constexpr double kLetterWidth = 612.0;
  static constexpr double kLetterHeight = 792.0;

  virtual int32 GetPageCount() const = 0;
  // The n-th page (0-based); kInvalidUID out of range.
  virtual UID GetNthPageUID(int32 n) const = 0;
  // The index of a page; -1 for a UID that is no page of the document.
  virtual int32 GetPageIndex(UID page) const = 0;
  // The page's number as text. With `absoluteNumber` the plain 1-based
  // position in the document ("3"); otherwise the number within its section
  // with the section's prefix when `includeSectionPrefix` ("A-1"). The other
  // two options are accepted for the caller's sake and change nothing here.
  // Empty for a UID that is no page.
  virtual PMString GetPageString(UID page, bool16 includeSectionPrefix, bool16 absoluteNumber, bool16 wantAlternate,
                                 bool16 ignorePrefixPreference) const = 0;
  // The section that holds the page (see ISectionList); kInvalidUID for none.
  virtual UID GetSectionUID(UID page) const = 0;
  // Inserts a page of the given size at `at` (clamped to the ends) and
  // returns its UID; kInvalidUID for a size that is not positive.
  virtual UID InsertPage(int32 at, PMReal width, PMReal height) = 0;
  // Removes a page with the page items on it; a document keeps at least one
  // page, so removing the last one fails.
  virtual ErrorCode RemovePage(UID page) = 0;
};

// A document's sections: each starts at a page and runs to the next
// section's start. Every document has a first section starting at page 0.
class ISectionList : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISECTIONLIST.Get() };
  virtual int32 GetSectionCount() const = 0;
  virtual UID GetNthSectionUID(int32 n) const = 0;
  // The section's name ("" when it has none); "" for a UID that is no section.
  virtual PMString GetSectionName(UID section) const = 0;
  virtual PMString GetSectionPrefix(UID section) const = 0;
  // Starts a new section at page index `startPage` (> 0); the new section's
  // UID, kInvalidUID when a section already starts there or the index is out
  // of range.
  virtual UID AddSection(int32 startPage, const PMString& name, const PMString& prefix) = 0;
  // The index of the section's first page; -1 for no section.
  virtual int32 GetSectionStart(UID section) const = 0;
};
