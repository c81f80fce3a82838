// Arbitrary bytes as the published regions list, through both roads that
// read it: the list the log-in dialog offers (IQZMPrefData::CacheRegionList,
// which downloads it from the external host, here the stand-in public file
// host on loopback) and the plug-in version limits read from the local copy in
// the work folder ("regions.xml", IQZUtils::GetPluginVersionLimits), whose
// versions are then compared as the log-in compares them.
//
// Every input goes to the list's reader directly (CQZRegionInfo::ReadList,
// what the download hands its bytes to) and through the local copy; one in
// kDownloadEvery (by length) also takes the whole download road on loopback,
// which costs some hundred times the reading.
//
// Every region offered has a server address, and each label offered finds
// one. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CJobFileManager.h"
#include "CQZRegionInfo.h"
#include "FuzzSession.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

constexpr size_t kDownloadEvery = 16;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "regions_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write " + path);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-regions-fuzzer");
  // The external host: the stand-in public file host on loopback, which
  // publishes whatever list it is given.
  static qzserver::PublishedFileHost* host = [] {
    // Its replies go uncompressed: compressing each list cost the server
    // more than the rest of the input's download.
    auto* started = new qzserver::PublishedFileHost(false);  // held for the life of the process
    QZExternalHost::SetAddress(PMString(started->BaseURL()));
    return started;
  }();
  static const std::string* local =
      new std::string(CJobFileManager::GetWorkFolderPath().GetUTF8String() + "regions.xml");
  InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!prefs || !utils) Fail("no session preference data or utility service");

  // Once: the published list of the stand-in host gives regions, so the
  // download road is really taken (a refused download reads nothing).
  static const bool reached = [&] {
    host->SetRegionList(qzserver::PublishedFileHost::DefaultRegionList());
    prefs->CacheRegionList();
    if (prefs->GetRegions().empty()) Fail("the published regions list gives no region: the download is not reached");
    return true;
  }();
  (void)reached;

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WriteFile(*local, data, size);

  PMString text(bytes);
  text.SetTranslatable(kFalse);
  K2Vector<CQZRegionInfo> read;
  if (CQZRegionInfo::ReadList(text, &read)) {
    for (const CQZRegionInfo& region : read) {
      if (region.GetDomain().IsEmpty())
        Fail("the region \"" + region.GetLabel().GetUTF8String() + "\" is read without a server address");
      qzfuzz::Use(region.GetRegionName().GetUTF8String());
    }
  } else if (!read.empty()) {
    Fail("a text that is no regions list gave regions");
  }

  if (size % kDownloadEvery == 0) {
    host->SetRegionList(bytes);
    prefs->ClearSessionData();
    prefs->CacheRegionList();
    const K2Vector<PMString> labels = prefs->GetRegions();
    if (labels.size() != read.size()) Fail("the download offers another number of regions than the list holds");
    for (const PMString& label : labels) {
      const PMString domain = prefs->GetDomain(label);
      if (domain.IsEmpty()) Fail("the region \"" + label.GetUTF8String() + "\" is offered without a server address");
      qzfuzz::Use(prefs->GetRegion(domain).GetUTF8String());
      qzfuzz::Use(prefs->GetRegionNameForDomain(domain).GetUTF8String());
      qzfuzz::Use(prefs->GetRegionByName(prefs->GetRegionNameForDomain(domain)).GetUTF8String());
    }
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(prefs->IsRegionServer());
  }

  PMString minVersion, recVersion;
  utils->GetPluginVersionLimits(minVersion, recVersion);
  for (const PMString* version : {&minVersion, &recVersion}) {
    qzfuzz::Use(version->GetUTF8String());
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(utils->CompareCreatorVersion(*version));
  }
  prefs->ClearSessionData();
  return 0;
}
