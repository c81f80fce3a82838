#pragma once
// The validation of a text widget's entry (an edit box's), on the widget's
// own boss. The host asks it as a person edits the text (quietly: the
// validator may change other widgets, such as the dialog's OK button) and
// once more when the dialog's OK is pressed (HostTextValidation); a
// refused entry is then reported with GetErrorString, the widget takes the
// focus and the dialog stays open.
#include "IPMUnknown.h"
#include "PMString.h"

class ITextDataValidation : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0648 };
  // Whether the widget's text as it stands is acceptable.
  virtual bool16 IsEntryLegal() = 0;
  // What the host reports for a refused entry (a string key or text).
  virtual PMString GetErrorString() = 0;
  // Whether a refused entry is replaced by the last entry found legal.
  virtual bool16 GetRestoreLastValueOnError() = 0;
  // Whether an empty entry is acceptable to the base class's check.
  virtual bool16 GetAllowBlank() const = 0;
  virtual void SetAllowBlank(bool16 allow) = 0;
  // The last entry the host found legal (at first the entry the dialog
  // opened with); what a restore puts back.
  virtual PMString GetLastLegalEntry() const = 0;
  virtual void SetLastLegalEntry(const PMString& entry) = 0;
};

constexpr PMIID IID_ITEXTDATAVALIDATION{ITextDataValidation::kDefaultIID};
