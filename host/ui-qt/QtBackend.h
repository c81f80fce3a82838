#pragma once
// Inside libQuzaraHostUI: what the application window asks of the back end.
#include <functional>
#include <string>

#include "PMString.h"

namespace HostUIQt {
// Creates the QApplication when there is none yet (offscreen without a display).
void EnsureApplication();
// Called whenever actions, menus or shortcuts change.
void SetMenusChangedCallback(std::function<void()> callback);
// Whether windows reach a person (a real display, not offscreen).
bool CanAskAPerson();
int RunApplicationWindow(const PMString& title, const PMString& text, const std::string& screenshotPath);
}  // namespace HostUIQt
