#pragma once
// Base of text validators: an entry is legal unless it is blank and blanks
// are not allowed (they are by default); a refusal says so in plain words
// and puts the last legal entry back. A plug-in's
// validator derives, overrides what it decides, and is listed under
// IID_ITEXTDATAVALIDATION in the widget's boss.
#include "CPMUnknown.h"
#include "ITextControlData.h"
#include "ITextDataValidation.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

class CTextDataValidation : public CPMUnknown<ITextDataValidation> {
 public:
  explicit CTextDataValidation(IPMUnknown* boss) : CPMUnknown<ITextDataValidation>(boss) {}

  bool16 IsEntryLegal() override {
    if (fAllowBlank) return kTrue;
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    if (!text) return kFalse;
    PMString entry = text->GetString();
    entry.StripWhiteSpace();
    return entry.IsEmpty() ? kFalse : kTrue;
  }
  PMString GetErrorString() override {
    PMString error("This entry is not valid.");
    error.SetTranslatable(kFalse);
    return error;
  }
  bool16 GetRestoreLastValueOnError() override { return kTrue; }
  bool16 GetAllowBlank() const override { return fAllowBlank; }
  void SetAllowBlank(bool16 allow) override { fAllowBlank = allow; }
  PMString GetLastLegalEntry() const override { return fLastLegal; }
  void SetLastLegalEntry(const PMString& entry) override { fLastLegal = entry; }

 private:
  bool16 fAllowBlank = kTrue;
  PMString fLastLegal;
};
