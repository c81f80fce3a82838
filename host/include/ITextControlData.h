#pragma once
// The text of a static text, an edit box or a button's label.
//
// A text marked translatable is a string key: it is shown as the string
// table's text for it. A text marked not translatable (texts from a server,
// file names) is shown exactly as it is. Texts are never taken as markup.
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

class ITextControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITEXTCONTROLDATA.Get() };
  // notifyOfChange tells the widget's observers (kTextChangeStateMessage
  // under IID_ITEXTCONTROLDATA) when the text differs from before.
  virtual void SetString(const PMString& text, bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue,
                         bool16 extraFlag = kFalse) = 0;
  // The text as set (a key stays a key).
  virtual PMString GetString() const = 0;
  // The text as the user sees it (a translatable key translated).
  virtual PMString GetShownString() const = 0;

  // --- a password's box (for the login and account dialogs) ---
  // A masked text is shown as bullets, in the window and in dumps alike; only
  // GetString reads it.
  virtual void SetMasked(bool16 masked) { (void)masked; }
  virtual bool16 IsMasked() const { return kFalse; }
};
