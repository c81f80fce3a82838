/*
 * Every alert, question and prompt goes through Settle, which picks a button, logs the call and
 * returns the outcome. While alerts are shown, the oldest queued answer wins, then the default
 * answer, then, except for text prompts, whatever the UI backend reports; failing those, the
 * caller's default button stands. The policy and the log share one mutex-guarded state, which the
 * setters change and later alerts read. Answers must therefore be queued before the alert they are
 * meant for.
 */
#include "HostAlerts.h"

#include "UIInternal.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct AlertState {
  std::mutex mutex;
  std::deque<HostAlerts::Answer> queued;
  std::optional<HostAlerts::Answer> defaultAnswer;
  std::vector<HostAlerts::Record> record;
  bool show = true;
};

// Allocated once and never freed, so an alert raised while static objects are being destroyed
// still finds a live mutex and log.
AlertState& State() {
  static AlertState* state = new AlertState;
  return *state;
}

// Answers `r` (its kind and buttons filled in) by the policy, records it and
// returns it answered.
HostAlerts::Record Settle(HostAlerts::Record r, int32 defaultButton, const PMString& initialText) {
  const int32 count = static_cast<int32>(r.buttons.size());
  // An index outside the list falls back to the first button: with three buttons, both -1 and 3
  // become 0.
  if (defaultButton < 0 || defaultButton >= count) defaultButton = 0;
  r.button = defaultButton;
  r.text = initialText;
  r.depth = HostUIInternal::ModalDepth();
  AlertState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  r.shown = s.show;
  std::optional<HostAlerts::Answer> answer;
  // With alerts turned off no queued answer is consumed; the queue keeps its place for when they
  // are shown again.
  if (s.show) {
    if (!s.queued.empty()) {
      answer = s.queued.front();
      s.queued.pop_front();
    } else {
      answer = s.defaultAnswer;
    }
  }
  // Text prompts are left out because AskAlert returns only a button, not typed text. The lock is
  // dropped first: the mutex is not recursive, so an alert or policy call made while the backend
  // waits would otherwise block on it.
  if (!answer && s.show && r.kind != HostAlerts::Kind::kTextPrompt) {
    // Nobody scripted it: a person answers when windows reach one.
    lock.unlock();
    int32 button = r.button;
    HostUIBackend* backend = HostUI::GetBackend();
    // The backend's choice counts only if it reports success and names an existing button;
    // otherwise the default set above remains.
    if (backend && backend->AskAlert(r.title, r.message, r.buttons, defaultButton, &button) && button >= 0 &&
        button < count)
      r.button = button;
    lock.lock();
  }
  if (answer) {
    // A queued answer is spent even when it does not fit. Button 2 picks Cancel in a Yes/No/Cancel
    // question, but for a lone OK it is out of range, so the default button stays and a line goes
    // to stderr.
    if (answer->button >= 0 && answer->button < count) {
      r.button = answer->button;
      // A cancelled prompt hands back nothing the user typed.
      if (answer->text && r.kind == HostAlerts::Kind::kTextPrompt && r.button == HostAlerts::kOK) r.text = *answer->text;
    } else {
      std::fprintf(stderr, "HostAlerts: answer button %d for \"%s\" has only %d buttons; default button used\n",
                   static_cast<int>(answer->button), r.title.GetUTF8String().c_str(), static_cast<int>(count));
    }
  }
  // Logged once answered, so an alert raised and settled while another waits in the backend comes
  // first in the record.
  s.record.push_back(r);
  return r;
}

HostAlerts::Record Make(HostAlerts::Kind kind, const PMString& title, const PMString& message, int32 dialogID,
                        std::vector<PMString> buttons) {
  HostAlerts::Record r;
  r.kind = kind;
  r.title = title;
  r.message = message;
  r.dialogID = dialogID;
  r.buttons = std::move(buttons);
  return r;
}

void PlainAlert(const char* title, const PMString& text) {
  HostAlerts::ShowAlert(PMString(title), text, 0);
}

}  // namespace

namespace HostAlerts {

int32 ShowAlert(const PMString& title, const PMString& message, int32 dialogID, const std::vector<PMString>& buttons,
                int32 defaultButton) {
  std::vector<PMString> shown = buttons;
  // Settle falls back to button 0, so the list must hold at least one entry.
  if (shown.empty()) shown.emplace_back("OK");
  return Settle(Make(Kind::kAlert, title, message, dialogID, std::move(shown)), defaultButton, PMString()).button;
}

int32 AskYesNoCancel(const PMString& title, const PMString& message, int32 dialogID, int32 defaultButton) {
  return Settle(Make(Kind::kYesNoCancel, title, message, dialogID, {PMString("Yes"), PMString("No"), PMString("Cancel")}),
                defaultButton, PMString())
      .button;
}

bool16 PromptForText(const PMString& title, const PMString& message, int32 dialogID, PMString* text) {
  // The caller's text goes in as the initial value, so an OK without scripted text hands the same
  // text back. On cancel the caller's string is left untouched.
  const Record r = Settle(Make(Kind::kTextPrompt, title, message, dialogID, {PMString("OK"), PMString("Cancel")}), kOK,
                          text ? *text : PMString());
  if (r.button != kOK) return kFalse;
  if (text) *text = r.text;
  return kTrue;
}

void QueueAnswer(const Answer& answer) {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queued.push_back(answer);
}

void SetDefaultAnswer(const Answer& answer) {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.defaultAnswer = answer;
}

void ClearPolicy() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queued.clear();
  s.defaultAnswer.reset();
}

int32 CountQueuedAnswers() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int32>(s.queued.size());
}

void SetShowAlerts(bool16 show) {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.show = show != kFalse;
}

bool16 GetShowAlerts() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.show ? kTrue : kFalse;
}

std::vector<Record> GetRecord() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.record;
}

void ClearRecord() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.record.clear();
}

void Reset() {
  AlertState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queued.clear();
  s.defaultAnswer.reset();
  s.record.clear();
  s.show = true;
}

}  // namespace HostAlerts

void CAlert::InformationAlert(const PMString& text) { PlainAlert("Information", text); }
void CAlert::WarningAlert(const PMString& text) { PlainAlert("Warning", text); }
void CAlert::ErrorAlert(const PMString& text) { PlainAlert("Error", text); }
