#include "DownloadURLToFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "IDFile.h"
#include "QZCurlHandles.h"

namespace {

size_t WriteToStream(char* data, size_t size, size_t count, void* stream) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(stream));
}

// A new, empty file beside `target` with a name of its own, created with the
// permissions a file made in its place would get; null when none can be made.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string* temporaryPath) {
  const IDFile file(target);
  const std::string folder = file.GetParent().GetPath();
  const std::string prefix = (folder.empty() ? std::string() : folder + "/") + "." +
                             file.GetFileName().GetUTF8String() + ".download-";
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string candidate = prefix + suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
      ::close(fd);
      ::unlink(candidate.c_str());
      return nullptr;
    }
    *temporaryPath = candidate;
    return stream;
  }
  return nullptr;
}

}  // namespace

int32 DownloadURLToFile(const PMString& url, const PMString& localPath) {
  const std::string target = localPath.GetUTF8String();
  QZCurl::GlobalInit();
  CURL* handle = curl_easy_init();
  if (!handle) return CURLE_FAILED_INIT;
  const std::string address = url.GetUTF8String();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToStream);
  // An error page is no file: refuse it before any of it is written.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

  std::string temporary;
  std::FILE* stream = CreateTemporaryBeside(target, &temporary);
  if (!stream) {
    curl_easy_cleanup(handle);
    return CURLE_WRITE_ERROR;
  }
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, stream);
  CURLcode result = curl_easy_perform(handle);
  if (std::fclose(stream) != 0 && result == CURLE_OK) result = CURLE_WRITE_ERROR;
  if (result == CURLE_OK && std::rename(temporary.c_str(), target.c_str()) != 0) result = CURLE_WRITE_ERROR;
  if (result != CURLE_OK) ::unlink(temporary.c_str());
  curl_easy_cleanup(handle);
  return static_cast<int32>(result);
}
