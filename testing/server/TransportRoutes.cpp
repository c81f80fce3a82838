/*
 * Registers the GET routes that stream files, plus echo, redirect loop and system message routes,
 * on a StandInServer. A file ID is resolved in a fixed order: generated content, then the job
 * store, then the data folder, and failing these a 404. Each source hands the response a size and
 * a callback that fills a buffer from a given offset. Generated bytes are a pure function of seed
 * and position, so a resumed download can be compared with GeneratedBytes() without storing the
 * content.
 */
#include "TransportRoutes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

constexpr uint64_t kMaxChunkDelayMs = 1000;
// Largest piece the callback returns per call while a delay is in force, so the delay applies per
// 64 KiB at most.
constexpr size_t kDelayedChunk = 64 * 1024;

// Spreads each input bit over the 64-bit result. It keeps no state, so equal inputs give equal
// outputs, and it relies on unsigned arithmetic wrapping on overflow.
uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

bool ParseUnsigned(const std::string& text, uint64_t* value) {
  // Nineteen digits reach at most 9,999,999,999,999,999,999, which fits in 64 bits, so the loop
  // cannot overflow. On failure `*value` is left untouched, and callers rely on that for their
  // defaults.
  if (text.empty() || text.size() > 19) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = result;
  return true;
}

// "gen-<bytes>-<seed>"
bool ParseGeneratedID(const std::string& id, uint64_t* bytes, uint64_t* seed) {
  // For "gen-1000-7" the second dash is at index 8, giving bytes 1000 and seed 7. "gen-1-2-3" is
  // refused because "2-3" is not a number. On failure `*bytes` may already be written, so use the
  // outputs only after true.
  if (id.compare(0, 4, "gen-") != 0) return false;
  const size_t dash = id.find('-', 4);
  if (dash == std::string::npos) return false;
  return ParseUnsigned(id.substr(4, dash - 4), bytes) && ParseUnsigned(id.substr(dash + 1), seed);
}

// A data file's name must stay inside the files folder.
bool IsPlainName(const std::string& name) {
  // An embedded NUL is refused as well, because it would end the path early when the file is
  // opened.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

void NotFound(const std::string& id, Response& response) {
  response.SetEnvelope(Envelope{false, "File not found: " + id, "", "", "", 404}, 404);
}

}  // namespace

// The double quotes are part of the ETag syntax. A time of 1700 and a size of 42 give "1700-42",
// quotes included, so a change to either value gives a new validator.
std::string FileValidator(int64_t modifiedMs, uint64_t size) {
  return "\"" + std::to_string(modifiedMs) + "-" + std::to_string(size) + "\"";
}

std::string GeneratedFileID(uint64_t bytes, uint64_t seed) {
  return "gen-" + std::to_string(bytes) + "-" + std::to_string(seed);
}

// Works in 8-byte words, each derived from the seed and the word's index, so a range has the same
// bytes however it is split into calls. Offset 13 starts in word 1 at byte 5, takes three bytes
// and goes on with word 2. Shifting the bytes out, lowest first, makes the result independent of
// the host's byte order.
void FillGeneratedBytes(uint64_t seed, uint64_t offset, char* buffer, size_t length) {
  const uint64_t key = Mix(seed);
  size_t written = 0;
  while (written < length) {
    const uint64_t position = offset + written;
    const uint64_t word = Mix(key ^ (position / 8));
    size_t inWord = static_cast<size_t>(position % 8);
    while (inWord < 8 && written < length) {
      buffer[written++] = static_cast<char>((word >> (inWord * 8)) & 0xFF);
      ++inWord;
    }
  }
}

std::string GeneratedBytes(uint64_t seed, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  FillGeneratedBytes(seed, offset, bytes.data(), length);
  return bytes;
}

void InstallTransportRoutes(StandInServer& server) {
  // The folder name is copied into the handler, but the store is held by pointer, so it must
  // outlive every call of the route.
  const std::string dataDir = server.Data().dir;
  const JobStore* store = &server.Jobs();
  server.AddGet(Regex{std::string(kFileStreamPath) + "([^/]+)"}, [dataDir, store](const Request& request,
                                                                                Response& response) {
    const std::string id = request.matches.at(1);
    uint64_t bytes = 0;
    uint64_t seed = 0;
    // Tested first, so an ID of this form is never looked up in the store or the files folder.
    if (ParseGeneratedID(id, &bytes, &seed)) {
      uint64_t delayMs = 0;
      // The result is ignored on purpose: a missing or malformed item leaves the delay at 0.
      ParseUnsigned(request.QueryValue("chunkDelayMs"), &delayMs);
      if (delayMs > kMaxChunkDelayMs) delayMs = kMaxChunkDelayMs;
      response.SetStream(
          bytes,
          [seed, delayMs](uint64_t offset, char* buffer, size_t capacity) -> size_t {
            size_t length = capacity;
            if (delayMs > 0) {
              // A 1 MiB file with chunkDelayMs=10 thus takes at least 16 calls, or 160 ms.
              if (length > kDelayedChunk) length = kDelayedChunk;
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            }
            // Fills the whole length without checking the end of the file, so the caller must not
            // ask past the size given to SetStream.
            FillGeneratedBytes(seed, offset, buffer, length);
            return length;
          },
          "application/octet-stream");
      // "ranges=no": a server that knows no byte ranges answers them with the whole file.
      // "ranges=refused" / "refusedPage": every range is answered 416.
      const std::string ranges = request.QueryValue("ranges");
      if (ranges != "no") {
        // The ID contains both size and seed, which fully determine the content, so it can serve
        // as the validator.
        response.etag = "\"" + id + "\"";
        response.readsIfRange = request.QueryValue("ifRange") != "no";
        response.refusesRanges = ranges == "refused" || ranges == "refusedPage";
        if (ranges == "refusedPage") response.rangeRefusalPage = "The requested range is past the end of the file.";
      }
      return;
    }
    // A job's file the world names by an ID of its own (the store's own
    // "jf-" IDs have their route) is sent as the store keeps it.
    if (const std::optional<JobStore::FoundFile> found = store->FindFile(id)) {
      response.headers.emplace_back("X-File-Modified", std::to_string(found->revision.modifiedMs));
      // The callback shares ownership of this copy of the bytes, so they outlive `found` and stay
      // the same for the whole reply.
      auto kept = std::make_shared<const std::string>(found->revision.bytes);
      response.SetStream(
          kept->size(),
          [kept](uint64_t offset, char* buffer, size_t capacity) -> size_t {
            // Returns 0 at or past the end; std::string::copy would throw for an offset beyond the
            // size.
            if (offset >= kept->size()) return 0;
            const size_t length = std::min<size_t>(capacity, kept->size() - static_cast<size_t>(offset));
            kept->copy(buffer, length, static_cast<size_t>(offset));
            return length;
          },
          "application/octet-stream");
      response.etag = FileValidator(found->revision.modifiedMs, kept->size());
      return;
    }
    if (!IsPlainName(id)) return NotFound(id, response);
    const std::string path = dataDir + "/files/" + id;
    // Shared ownership keeps the file open for as long as a copy of the callback exists, and lets
    // the callback be copied although a stream cannot be.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) return NotFound(id, response);
    file->seekg(0, std::ios::end);
    const std::streamoff size = file->tellg();
    file->seekg(0, std::ios::beg);
    // tellg() reports failure as -1, which must not be turned into a huge unsigned size.
    if (size < 0) return NotFound(id, response);
    response.SetStream(
        static_cast<uint64_t>(size),
        [file](uint64_t offset, char* buffer, size_t capacity) -> size_t {
          // Seeking on each call lets a range start anywhere. gcount() gives the bytes really
          // read, which can be fewer than the capacity at the end of the file.
          file->seekg(static_cast<std::streamoff>(offset));
          file->read(buffer, static_cast<std::streamsize>(capacity));
          return static_cast<size_t>(file->gcount());
        },
        "application/octet-stream");
    response.etag = "\"" + id + "-" + std::to_string(size) + "\"";
  });

  const Handler echo = [](const Request& request, Response& response) {
    Envelope envelope;
    envelope.message = "echo";
    // The result list is assembled as markup, so each request value is escaped first; a "<" in the
    // body would otherwise read as a tag.
    envelope.resultList = "<method>" + XmlEscape(request.method) + "</method><query>" + XmlEscape(request.query) +
                          "</query><contentType>" + XmlEscape(request.contentType) + "</contentType><body>" +
                          XmlEscape(request.body) + "</body>";
    response.SetEnvelope(envelope);
  };
  server.AddGet(kEchoPath, echo);
  server.AddPost(kEchoPath, echo);
  server.AddDelete(kEchoPath, echo);

  const Handler loop = [](const Request& request, Response& response) {
    // The route pattern admits only 307 and 302, so the conversion cannot fail.
    const int status = std::stoi(request.matches.at(1));
    response.SetText("redirected", status);
    response.headers.emplace_back("Location", request.path);
  };
  const Regex loopPattern{std::string(kRedirectLoopPath) + "(307|302)"};
  // Clients commonly repeat a POST after 307 but switch to GET after 302. Serving both methods
  // keeps the loop going either way.
  server.AddGet(loopPattern, loop);
  server.AddPost(loopPattern, loop);

  server.AddGet(kNotificationsPath, [](const Request&, Response& response) {
    response.status = 200;
    response.contentType = "text/plain; charset=UTF-8";
    response.body = kSystemMessage;
  });
}

}  // namespace qzserver
