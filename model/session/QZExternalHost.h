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
// The product's own public address, the server a new installation starts
// with: it counts as a region server whatever the region list says.
PMString GetProductAddress();
// GetAddress() + "/Quzara-plugin/QuzaraRegions.xml".
PMString GetRegionListURL();
}  // namespace QZExternalHost
