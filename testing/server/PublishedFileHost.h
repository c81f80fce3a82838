#pragma once
// A second stand-in host: the public file host that publishes the region list
// (with the plug-in version limits) at a fixed path, apart from the server.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StandInServer.h"

namespace qzserver {

class PublishedFileHost {
 public:
  static constexpr const char* kRegionListPath = "/Quzara-plugin/QuzaraRegions.xml";

  // Serves the region list of the data folder; started on an ephemeral port.
  // `compressReplies`: see StandInServer::Options.
  explicit PublishedFileHost(bool compressReplies = true);
  std::string BaseURL() const { return server_->BaseURL(); }
  // Replaces the published document.
  void SetRegionList(const std::string& xml);
  std::vector<RecordedRequest> Requests() const { return server_->Requests(); }
  StandInServer& Server() { return *server_; }

  static std::string DefaultRegionList();

 private:
  struct Document {
    std::mutex mutex;
    std::string text;
  };
  std::shared_ptr<Document> regions_ = std::make_shared<Document>();
  std::unique_ptr<StandInServer> server_;
};

}  // namespace qzserver
