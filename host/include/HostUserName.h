#pragma once
// The host application's current user name (shown on notes and locks),
// which a plug-in may replace for the time of a session.
#include "PMString.h"

namespace HostUserName {
// The name the application starts with: $USER, else empty.
PMString Get();
void Set(const PMString& name);
}  // namespace HostUserName
