#include "QZExternalHost.h"

#include <mutex>

namespace {

const char* const kDefaultAddress = "https://downloads.quzara.com";
const char* const kProductAddress = "http://app.quzara.com";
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

PMString QZExternalHost::GetProductAddress() {
  PMString address(kProductAddress);
  address.SetTranslatable(kFalse);
  return address;
}

PMString QZExternalHost::GetRegionListURL() { return GetAddress() + "/Quzara-plugin/QuzaraRegions.xml"; }
