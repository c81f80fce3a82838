/*
 * Runs a small server of its own that hands out one replaceable document. The text is loaded and
 * the route added before the server starts.
 */
#include "PublishedFileHost.h"

#include <fstream>
#include <iterator>

namespace qzserver {

std::string PublishedFileHost::DefaultRegionList() {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(StandInServer::DefaultDataDir() + "/QuzaraRegions.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PublishedFileHost::PublishedFileHost(bool compressReplies) {
  regions_->text = DefaultRegionList();
  StandInServer::Options options;
  options.threads = 2;
  options.compressReplies = compressReplies;
  server_ = std::make_unique<StandInServer>(options);
  // The handler shares ownership of the document instead of capturing `this`, and locks the same
  // mutex as SetRegionList.
  auto regions = regions_;
  server_->AddGet(kRegionListPath, [regions](const Request&, Response& response) {
    std::lock_guard<std::mutex> lock(regions->mutex);
    response.SetText(regions->text);
  });
  server_->Start();
}

void PublishedFileHost::SetRegionList(const std::string& xml) {
  std::lock_guard<std::mutex> lock(regions_->mutex);
  regions_->text = xml;
}

}  // namespace qzserver
