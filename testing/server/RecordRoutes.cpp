/*
 * Serves profile icons in two steps: one route answers with the partial path as plain text, the
 * other reads the named file from disk on each request. Nothing is cached, so an icon added to the
 * folder is there for the next fetch.
 */
#include "RecordRoutes.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "StandInServer.h"

namespace qzserver {

namespace {

// The bytes of a plain file, or false when there is none.
bool ReadIcon(const std::filesystem::path& path, std::string* bytes) {
  std::error_code ec;
  // The error_code overload reports a missing file or folder as false instead of throwing out of
  // the handler.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

}  // namespace

void InstallRecordRoutes(StandInServer& server) {
  server.AddGet(kIconPartialPathServlet, [](const Request&, Response& response) {
    response.SetText(kIconPartialPath);
  });
  // The handler runs long after this call returns, so it keeps a pointer to the server, which must
  // outlive its routes.
  StandInServer* owner = &server;
  // One plain name below the icons folder: no sub-folders, no "..".
  server.AddGet(Regex{std::string("/home") + kIconPartialPath + "([^/]+)"},
                [owner](const Request& request, Response& response) {
                  const std::string name = request.matches.at(1);
                  std::string bytes;
                  if (name == "." || name == ".." ||
                      !ReadIcon(std::filesystem::path(owner->Data().dir) / "icons" / name, &bytes)) {
                    response.SetText("not found", 404);
                    return;
                  }
                  response.body = std::move(bytes);
                  response.contentType = "image/png";
                });
}

}  // namespace qzserver
