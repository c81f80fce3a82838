#pragma once
// A running stand-in server per test, on an ephemeral loopback port.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StandInServer.h"

namespace qztest {

class ServerTest : public ::testing::Test {
 protected:
  // Starts (or restarts) the server with these options.
  void StartServer(qzserver::StandInServer::Options options = {}) {
    server_.reset();
    server_ = std::make_unique<qzserver::StandInServer>(std::move(options));
    server_->Start();
  }
  void SetUp() override { StartServer(); }
  void TearDown() override { server_.reset(); }

  qzserver::StandInServer& Server() { return *server_; }
  std::string Url(const std::string& pathAndQuery) const { return server_->BaseURL() + pathAndQuery; }

 private:
  std::unique_ptr<qzserver::StandInServer> server_;
};

}  // namespace qztest
