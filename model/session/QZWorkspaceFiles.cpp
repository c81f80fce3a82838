/*
 * Locates workspace files under the documents folder and replaces a file's whole content through a
 * temporary sibling, so a failed write leaves the old file as it was.
 */
#include "QZWorkspaceFiles.h"

#include <fstream>
#include <system_error>

#include "FileUtils.h"
#include "ModelLog.h"

namespace QZWorkspaceFiles {

std::filesystem::path PathOf(const char* fileName) {
  return std::filesystem::path(FileUtils::GetDocumentsFolder().GetPath()) / "Quzara" / "workspace" / fileName;
}

void Replace(const std::filesystem::path& file, const std::string& bytes, const PMString& className) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Kept in the target's own folder so the rename need not cross file systems.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) return;
  }
  // The block's end has closed the stream, so buffered bytes are out before the name changes.
  std::filesystem::rename(temporary, file, error);
  if (error) ModelLogError(className, "WritePersistent", PMString(error.message()));
}

}  // namespace QZWorkspaceFiles
