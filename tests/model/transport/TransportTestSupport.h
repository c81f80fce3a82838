#pragma once
// Tests of the model's transport: a host session with its documents folder
// in a temporary folder, a stand-in server on loopback, and the server
// facade from the utilities boss.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CQZMXmlUtils.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "ModelLog.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QuzaraException.h"
#include "StandInServer.h"
#include "TransportRoutes.h"

namespace qztest {

class TransportTest : public SessionTest {
 protected:
  void SetUp() override {
    QZTransport::ResetSettings();
    SetVerboseLoggingEnabled(false);
    qzserver::StandInServer::Options options;
    // Enough workers for every connection a test keeps open at once (retries
    // of delayed replies among them), so no request waits for a free one.
    options.threads = 16;
    server_ = std::make_unique<qzserver::StandInServer>(options);
    server_->Start();
    InterfacePtr<IQZMPrefData> prefs(WorkspaceData<IQZMPrefData>());
    ASSERT_TRUE(prefs);
    prefs->SetServerURL(PMString(server_->BaseURL()));
  }

  void TearDown() override {
    server_.reset();
    QZTransport::ResetSettings();
    SetVerboseLoggingEnabled(false);
  }

  qzserver::StandInServer& Server() { return *server_; }
  PMString Base() const { return PMString(server_->BaseURL()); }

  static InterfacePtr<IQZServerFacade> Facade() {
    return QZServices::ServerFacade();
  }

  // Waits for `condition` up to a generous deadline; answers it.
  static bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return condition();
  }

  // The requests the server received for `path`, in order.
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& request : server_->Requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

  static qzserver::Fault StatusFault(int status, const std::string& body = std::string(), int times = -1) {
    qzserver::Fault fault;
    fault.status = status;
    fault.body = body;
    fault.times = times;
    return fault;
  }

  static qzserver::Fault CutFault(int times = -1) {
    qzserver::Fault fault;
    fault.closeConnection = true;
    fault.times = times;
    return fault;
  }

  // The lines of every log file below the documents folder whose name starts with `prefix`.
  std::string LogText(const std::string& prefix) const {
    FlushModelLog();
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path())) {
      if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0) {
        text += ReadFile(entry.path());
      }
    }
    return text;
  }

 private:
  std::unique_ptr<qzserver::StandInServer> server_;
};

// The text of the QuzaraException `call` throws; a test failure when it throws none.
template <class Call>
std::string ThrownText(Call&& call) {
  try {
    call();
  } catch (const QuzaraException& e) {
    return e.what();
  }
  ADD_FAILURE() << "no QuzaraException was thrown";
  return std::string();
}

inline int32 ErrorCodeOf(const std::string& reply) { return CQZMXmlUtils::GetErrorCode(PMString(reply)); }
inline std::string MessageOf(const std::string& reply) {
  return CQZMXmlUtils::GetMessage(PMString(reply)).GetUTF8String();
}

}  // namespace qztest
