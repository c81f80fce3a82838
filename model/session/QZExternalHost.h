#pragma once
// The public file host that publishes the region list and the plug-in
// version limits. Tests point it at a stand-in host; the product keeps the
// default.
#include "PMString.h"

namespace QZExternalHost {
// The address without a trailing "/".
PMString GetAddress();
// An empty address restores the default.
void SetAddress(const PMString& address);
// GetAddress() + "/Quzara-plugin/QuzaraRegions.xml".
PMString GetRegionListURL();
}  // namespace QZExternalHost
