// Times a multipart upload through MultiPartServlet against "curl -F" of the
// same file and fields to the same stand-in server, and prints the median
// throughput of several runs of each and their ratio:
//   upload_vs_curl: R      (our throughput / curl's throughput)
//
// Both upload to the stand-in server's bulk front end of the upload servlet
// (UploadRoutes.h), which counts and drops the bytes as they arrive. That
// it is not what limits them shows against a bare socket that only reads
// and discards:
//   server_vs_sink: S      (curl's throughput to the server / to the sink)
// stays near 1 when the server keeps up. The main (httplib) front end is
// timed too, for reference: it caps both clients near 500 MB/s.
//
// Usage: bench_upload [size in MiB, default 256] [runs, default 5]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HostSession.h"
#include "K2Vector.h"
#include "ModelLog.h"
#include "MultiPartServlet.h"
#include "PMString.h"
#include "StandInServer.h"
#include "UploadRoutes.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

void GenerateFile(const fs::path& path, size_t bytes) {
  std::mt19937_64 random(20240607);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  std::ofstream out(path, std::ios::binary);
  for (size_t written = 0; written < bytes;) {
    for (uint64_t& word : block) word = random();
    const size_t chunk = std::min(bytes - written, block.size() * sizeof(uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(chunk));
    written += chunk;
  }
}

// curl's own transfer time for one upload of the form, in seconds (process
// start-up excluded, as our side is timed without it); < 0 on failure.
double CurlUploadSeconds(const std::string& url, const fs::path& file) {
  const std::string command = "curl -s -o /dev/null -w '%{http_code} %{time_total}' -F " +
                              Quoted("file=@" + file.string()) +
                              " -F jobIdentifier=12 -F compressed=gz -F submit=send " + Quoted(url);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int status = 0;
  double seconds = -1;
  const int read = std::fscanf(pipe, "%d %lf", &status, &seconds);
  pclose(pipe);
  return read == 2 && status == 200 ? seconds : -1;
}

// A bare HTTP server that reads each request's body and drops it, then
// answers 200: what an upload costs when the server does no work at all.
class DiscardSink {
 public:
  DiscardSink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("discard sink: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~DiscardSink() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sink"; }

 private:
  void Serve() {
    std::vector<char> buffer(1 << 20);
    while (!stop_) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string head;
      size_t bodyRead = 0;
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer.data(), 4096, 0);
        if (n <= 0) break;
        head.append(buffer.data(), static_cast<size_t>(n));
      }
      const size_t end = head.find("\r\n\r\n");
      size_t contentLength = 0;
      for (size_t at = 0; end != std::string::npos && at < end;) {
        const size_t lineEnd = head.find("\r\n", at);
        const std::string line = head.substr(at, lineEnd - at);
        if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
          contentLength = std::strtoull(line.c_str() + 15, nullptr, 10);
        }
        at = lineEnd + 2;
      }
      if (end != std::string::npos) bodyRead = head.size() - end - 4;
      // curl holds a large body back until the server agrees to take it.
      if (HasHeader(head, "Expect: 100-continue")) {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send(connection, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
      }
      while (bodyRead < contentLength) {
        const ssize_t n = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        bodyRead += static_cast<size_t>(n);
      }
      static const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      ::send(connection, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
      ::close(connection);
    }
  }

  static bool HasHeader(const std::string& head, const char* line) {
    return strcasestr(head.c_str(), line) != nullptr;
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One upload of ours, timed from the servlet's construction to the end of
// its Perform; the throughput in bytes per second, or < 0 on failure.
double OurUploadRate(const std::string& base, const fs::path& file, size_t bytes) {
  const MultiPartServlet::FieldMap fields{{"jobIdentifier", "12"}, {"compressed", "gz"}};
  K2Vector<PMString> files;
  files.Append(PMString("file=" + file.string()));
  const auto start = std::chrono::steady_clock::now();
  MultiPartServlet servlet(nullptr, PMString(base), PMString(qzserver::kUploadPath), fields, files);
  servlet.Perform();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string expected = "<size>" + std::to_string(bytes) + "</size>";
  return servlet.GetReplyText().find(expected) != std::string::npos ? static_cast<double>(bytes) / seconds : -1;
}

double CurlUploadRate(const std::string& url, const fs::path& file, size_t bytes) {
  const double seconds = CurlUploadSeconds(url, file);
  return seconds > 0 ? static_cast<double>(bytes) / seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const size_t bytes = mebibytes << 20;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-upload-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The model's log lines go to the bench's own folder.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  const fs::path file = folder / "upload.bin";
  GenerateFile(file, bytes);

  // The stand-in server's upload servlet on both of its front ends: the
  // main one (httplib) and the bulk one, which keeps up with the clients.
  qzserver::StandInServer::Options options;
  options.maxBodyBytes = bytes + (64u << 20);
  options.keptPartBytes = 0;  // count the parts' bytes, keep none
  options.threads = 4;
  qzserver::StandInServer server(options);
  server.Start();
  qzserver::BulkUploadServer bulk;
  DiscardSink sink;

  int status = 0;
  {
    ScopedHostSession session;
    std::vector<double> ours, curls, oursMain, curlsMain, sinks;
    for (int run = 0; run < runs && status == 0; ++run) {
      const double rates[] = {OurUploadRate(bulk.BaseURL(), file, bytes),
                              CurlUploadRate(bulk.BaseURL() + qzserver::kUploadPath, file, bytes),
                              OurUploadRate(server.BaseURL(), file, bytes),
                              CurlUploadRate(server.BaseURL() + qzserver::kUploadPath, file, bytes),
                              CurlUploadRate(sink.URL(), file, bytes)};
      if (std::any_of(std::begin(rates), std::end(rates), [](double rate) { return rate <= 0; }) ||
          bulk.LastParts().empty() || bulk.LastParts().front().size != bytes) {
        std::fprintf(stderr, "bench_upload: an upload failed or arrived incomplete\n");
        status = 1;
        break;
      }
      ours.push_back(rates[0]);
      curls.push_back(rates[1]);
      oursMain.push_back(rates[2]);
      curlsMain.push_back(rates[3]);
      sinks.push_back(rates[4]);
    }
    if (status == 0) {
      std::printf("upload of %zu MiB, median of %d runs, MB/s:\n", mebibytes, runs);
      std::printf("  bulk front end:        ours %8.1f  curl %8.1f\n", Median(ours) / 1e6, Median(curls) / 1e6);
      std::printf("  main front end:        ours %8.1f  curl %8.1f  (server-bound)\n", Median(oursMain) / 1e6,
                  Median(curlsMain) / 1e6);
      std::printf("  discarding bare socket:                curl %8.1f\n", Median(sinks) / 1e6);
      // How close the bulk front end lets curl come to a server that does nothing.
      std::printf("server_vs_sink: %.3f\n", Median(curls) / Median(sinks));
      std::printf("upload_vs_curl_main_front_end: %.3f\n", Median(oursMain) / Median(curlsMain));
      std::printf("upload_vs_curl: %.3f\n", Median(ours) / Median(curls));
    }
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
