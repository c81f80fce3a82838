#pragma once
// Alerts and prompts. There is no one to click here: each alert is recorded
// and answered by the policy a test or driver sets. Safe from any thread,
// idle tasks included.
//
// The answer to an alert is the first of:
//   1. nothing asked when alerts are switched off (SetShowAlerts(kFalse)): the
//      alert is recorded as not shown and gets the default button;
//   2. the next scripted answer (QueueAnswer), used up by this alert;
//   3. the default answer (SetDefaultAnswer);
//   4. a person, when a UI back end shows real windows (qzhost --gui) and
//      the alert comes on the main thread;
//   5. the alert's own default button, and for a text prompt the text as
//      it was.
// An alert that comes while modal dialogs are open stacks on top of them
// (the record keeps how many were open) and is answered before they go on.
// A scripted or default button outside the alert's buttons is a fault of
// the script: it is reported on stderr and the default button answers.
#include <optional>
#include <vector>

#include "PMString.h"

namespace HostAlerts {

enum class Kind { kAlert, kYesNoCancel, kTextPrompt };

// Buttons of the yes/no/cancel prompt and of the text prompt, by index.
enum : int32 { kYes = 0, kNo = 1, kCancel = 2 };
enum : int32 { kOK = 0, kTextCancel = 1 };

struct Answer {
  int32 button = 0;
  // What a text prompt answered with OK returns; none keeps the text as it was.
  std::optional<PMString> text;
};

struct Record {
  Kind kind = Kind::kAlert;
  PMString title;
  PMString message;
  int32 dialogID = 0;
  std::vector<PMString> buttons;
  int32 button = 0;  // the answer
  PMString text;     // a text prompt's text after the answer
  bool shown = true;
  int32 depth = 0;  // modal dialogs open when it came
};

// Shows an alert with `buttons` (none: a single "OK") and returns the index
// of the button that answered.
int32 ShowAlert(const PMString& title, const PMString& message, int32 dialogID,
                const std::vector<PMString>& buttons = {}, int32 defaultButton = 0);
// Yes / No / Cancel: kYes, kNo or kCancel.
int32 AskYesNoCancel(const PMString& title, const PMString& message, int32 dialogID = 0,
                     int32 defaultButton = kYes);
// Asks for a text, offering `*text`; kTrue and the new text on OK, kFalse and
// the text unchanged on cancel.
bool16 PromptForText(const PMString& title, const PMString& message, int32 dialogID, PMString* text);

// The policy.
void QueueAnswer(const Answer& answer);
void SetDefaultAnswer(const Answer& answer);
// Drops the scripted answers and the default answer.
void ClearPolicy();
// Scripted answers not used yet.
int32 CountQueuedAnswers();
void SetShowAlerts(bool16 show);
bool16 GetShowAlerts();

// What was asked and answered, oldest first.
std::vector<Record> GetRecord();
void ClearRecord();
// Policy, record and the show switch back to their start.
void Reset();

}  // namespace HostAlerts

// The host's plain alerts: a text and one OK button.
class CAlert {
 public:
  static void SetShowAlerts(bool16 show) { HostAlerts::SetShowAlerts(show); }
  static void InformationAlert(const PMString& text);
  static void WarningAlert(const PMString& text);
  static void ErrorAlert(const PMString& text);
};
