#include "QZExternalHost.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

const char* const kDefaultAddress = "https://downloads.quzara.com";
const char* const kProductAddress = "http://app.quzara.com";
std::mutex gMutex;
PMString gAddress;

}  // namespace

// An address set by the program wins; else QZ_EXTERNAL_HOST (a local host
// that publishes the same files, for a run without the internet); else the
// product's download host.
PMString QZExternalHost::GetAddress() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gAddress.IsEmpty()) return gAddress;
  const char* local = std::getenv("QZ_EXTERNAL_HOST");
  if (local && *local) {
    std::string address(local);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (!address.empty()) return PMString::Verbatim(address);
  }
  return PMString(kDefaultAddress);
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
