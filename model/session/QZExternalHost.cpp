#include "QZExternalHost.h"

#include <mutex>

namespace {

const char* const kDefaultAddress = "https://downloads.quzara.com";
std::mutex gMutex;
PMString gAddress;

}  // namespace

PMString QZExternalHost::GetAddress() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gAddress.IsEmpty() ? PMString(kDefaultAddress) : gAddress;
}

void QZExternalHost::SetAddress(const PMString& address) {
  std::lock_guard<std::mutex> lock(gMutex);
  gAddress = address;
}

PMString QZExternalHost::GetRegionListURL() { return GetAddress() + "/Quzara-plugin/QuzaraRegions.xml"; }
