#pragma once
// Routes of multipart uploads: a servlet that takes any multipart form and
// reports what arrived, part by part; and a lean second front end of that
// servlet for uploads of hundreds of megabytes.
#include <memory>
#include <string>
#include <vector>

#include "ServerTypes.h"

namespace qzserver {

class StandInServer;

constexpr const char* kUploadPath = "/home/rest/test/upload.xml";

// POST kUploadPath with a multipart/form-data body: a success reply whose
// result list holds one "part" element per part received, in order, with
// its "name", "fileName" (empty for a plain field) and "size" in bytes. A
// request that is no multipart form gets 400 with an error reply.
void InstallUploadRoutes(StandInServer& server);

// The reply of the upload servlet for these parts.
std::string UploadReplyXml(const std::vector<FormPart>& parts);

// The upload servlet on a loopback port of its own, for benchmarks. The
// main front end reads request bodies in 4 KiB pieces and scans multipart
// bodies byte by byte, which caps an upload near 500 MB/s: slower than the
// clients it would measure. This one reads 1 MiB at a time, finds the
// boundaries with a block search, counts each part's bytes and drops them.
// It serves POST kUploadPath only (404 otherwise), one connection at a time,
// with keep-alive and "Expect: 100-continue"; bodies need a Content-Length.
class BulkUploadServer {
 public:
  BulkUploadServer();  // listening when constructed; throws std::runtime_error
  ~BulkUploadServer();
  BulkUploadServer(const BulkUploadServer&) = delete;
  BulkUploadServer& operator=(const BulkUploadServer&) = delete;

  std::string BaseURL() const;  // "http://127.0.0.1:PORT"
  // The parts of the last complete upload (names, file names and sizes; no content).
  std::vector<FormPart> LastParts() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qzserver
