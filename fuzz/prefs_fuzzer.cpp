// Arbitrary bytes as the files the model keeps with the workspace
// ("Quzara/workspace" in the documents folder), read when a session starts:
// the log-in record ("QuzaraModelPrefData.dat", IQZMPrefData), the verbose
// logging switch ("QuzaraPreference.dat") and the transfer windows
// ("QuzaraTransport.txt", both IQZQuzaraPreference). The input is parted
// into the three files at the first two "\x1f\x1f".
//
// What a session reads is checked against a plain reading of each format:
// the log-in record (four fields: server, user, saved-log-in flag, region;
// strings as a 32-bit length and their bytes) is taken whole or not at all,
// the switch is on only for the exact record of "on", and each window is the
// last valid "stall=N" or "connect=N" line (1 to 86400 seconds, else none).
// What a session writes back, the next one reads as it was. A crash or
// sanitizer report is a fault too.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSession.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZWorkspaceData.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "prefs_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

struct LogIn {
  std::string server, user, region;
  bool saved = true;
  bool operator==(const LogIn& o) const {
    return server == o.server && user == o.user && region == o.region && saved == o.saved;
  }
};

// The host string's form of bytes, as the session holds them.
std::string AsHeld(const std::string& bytes) { return PMString(bytes).GetUTF8String(); }

LogIn ExpectedLogIn(const std::string& file) {
  LogIn record;
  size_t at = 0;
  const auto text = [&](std::string* out) {
    uint32_t length = 0;
    if (file.size() - at < sizeof length) return false;
    std::memcpy(&length, file.data() + at, sizeof length);
    at += sizeof length;
    if (length > (1u << 20) || file.size() - at < length) return false;
    *out = AsHeld(file.substr(at, length));
    at += length;
    return true;
  };
  LogIn read;
  int16_t flag = 0;
  if (!text(&read.server) || !text(&read.user)) return record;
  if (file.size() - at < sizeof flag) return record;
  std::memcpy(&flag, file.data() + at, sizeof flag);
  at += sizeof flag;
  if (!text(&read.region)) return record;
  read.saved = flag != 0;
  return read;
}

bool ExpectedVerbose(const std::string& file) {
  const int16_t on = 1;
  return file == std::string(reinterpret_cast<const char*>(&on), sizeof on);
}

void ExpectedWindows(const std::string& file, int32* stall, int32* connect) {
  *stall = *connect = 0;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const std::string digits = line.substr(equals + 1);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long seconds = std::stol(digits);
    const int32 window = seconds >= 1 && seconds <= 86400 ? static_cast<int32>(seconds) : 0;
    if (name == "stall") *stall = window;
    if (name == "connect") *connect = window;
  }
}

LogIn Read(const IQZMPrefData& prefs) {
  LogIn record;
  record.server = prefs.GetServerURL().GetUTF8String();
  record.user = prefs.GetUsername().GetUTF8String();
  record.region = prefs.GetRegionName().GetUTF8String();
  record.saved = prefs.GetSavedLoginFlag() != kFalse;
  return record;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A session per input, each reading the files afresh from a private
  // documents folder.
  static const std::filesystem::path* workspace = [] {
    const std::string documents = qzfuzz::PrivateFolder("qz-prefs-fuzzer");
    setenv("QZ_DOCUMENTS_DIR", documents.c_str(), 1);
    auto* folder = new std::filesystem::path(std::filesystem::path(documents) / "Quzara" / "workspace");
    std::filesystem::create_directories(*folder);
    return folder;
  }();

  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  size_t begin = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? input.find("\x1f\x1f", begin) : std::string::npos;
    parts[i] = input.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (end == std::string::npos) {
      begin = input.size();
    } else {
      begin = end + 2;
    }
  }
  WriteFile(*workspace / "QuzaraModelPrefData.dat", parts[0]);
  WriteFile(*workspace / "QuzaraPreference.dat", parts[1]);
  WriteFile(*workspace / "QuzaraTransport.txt", parts[2]);

  const LogIn logIn = ExpectedLogIn(parts[0]);
  int32 stall = 0, connect = 0;
  ExpectedWindows(parts[2], &stall, &connect);
  {
    ScopedHostSession session;
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    InterfacePtr<IQZQuzaraPreference> preference = QueryWorkspaceData<IQZQuzaraPreference>();
    if (!prefs || !preference) Fail("no preference data on the workspace");
    if (!(Read(*prefs) == logIn)) Fail("the log-in record reads otherwise: \"" + Read(*prefs).server + "\"");
    if ((preference->IsVerboseCommunicationsLoggingEnabled() != kFalse) != ExpectedVerbose(parts[1]))
      Fail("the verbose switch reads otherwise");
    if (preference->GetTransferStallSeconds() != stall || preference->GetConnectTimeoutSeconds() != connect)
      Fail("the transfer windows read otherwise: " + std::to_string(preference->GetTransferStallSeconds()) + "/" +
           std::to_string(preference->GetConnectTimeoutSeconds()));
    // Written back as the session holds them.
    prefs->SetServerURL(prefs->GetServerURL());
    preference->SetTransferStallSeconds(stall);
    preference->SetConnectTimeoutSeconds(connect);
  }
  {
    ScopedHostSession session;
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    InterfacePtr<IQZQuzaraPreference> preference = QueryWorkspaceData<IQZQuzaraPreference>();
    if (!prefs || !preference) Fail("no preference data on the workspace");
    if (!(Read(*prefs) == logIn)) Fail("the log-in record written back reads otherwise");
    if (preference->GetTransferStallSeconds() != stall || preference->GetConnectTimeoutSeconds() != connect)
      Fail("the transfer windows written back read otherwise");
    // The transport gets its defaults back for the next input.
    preference->SetTransferStallSeconds(0);
    preference->SetConnectTimeoutSeconds(0);
  }
  return 0;
}
