#pragma once
// Helpers of the record tests that touch files, the configuration and the
// stand-in server: stamped temporary files and a session that talks to a
// running server.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IDTime.h"
#include "ISession.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "StandInServer.h"
#include "TestSupport.h"

namespace qztest {

// Host ticks of a server time in milliseconds since 1970.
inline uint64 TicksOfMillis(uint64 milliseconds) { return milliseconds * 10000 + kTicksFrom1601To1970; }

// Makes `path` a file of `size` bytes (sparse, so sizes past 4 GB cost
// nothing) and stamps it with the host time `ticks`.
inline void WriteStampedFile(const std::filesystem::path& path, uint64 size, uint64 ticks) {
  WriteFile(path, std::string());
  std::filesystem::resize_file(path, size);
  ASSERT_TRUE(AFile::SetAttribute(IDFile(path.string()), AFile::kModificationTime, IDTime(ticks)));
}

inline uint64 StampOf(const std::filesystem::path& path) {
  IDTime stamp;
  AFile::GetAttribute(IDFile(path.string()), AFile::kModificationTime, &stamp);
  return stamp.GetRawTime();
}

// A data interface of the running session's workspace (null without one).
template <class T>
InterfacePtr<T> SessionWorkspaceData(PMIID iid = PMIID(T::kDefaultIID)) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<T>(workspace.get(), iid);
}

// A host session whose server address is a stand-in server on loopback.
class RecordServerTest : public SessionTest {
 protected:
  // What the server lists; a fixture that wants another world or an empty store says so.
  qzserver::StandInServer::Options serverOptions_;
  void SetUp() override {
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    InterfacePtr<IQZMPrefData> prefs = SessionWorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetServerURL(PMString(server_->BaseURL()));
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    ASSERT_TRUE(facade) << "the server facade is on the utilities boss";
    facade->SetConnected();
  }
  void TearDown() override { server_.reset(); }

  qzserver::StandInServer& Server() { return *server_; }

  // The paths of the requests the server received, in order.
  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }

 private:
  std::unique_ptr<qzserver::StandInServer> server_;
};

}  // namespace qztest
