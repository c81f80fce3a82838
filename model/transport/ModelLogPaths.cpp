/*
 * Builds log paths under the user's documents folder, with the host application's name choosing
 * the subfolder. The file path is made from the folder path, so both follow the same choice.
 */
#include "ModelLogPaths.h"

#include "FileUtils.h"
#include "IDFile.h"

namespace ModelLogPaths {

namespace {
bool ContainsInDesign(std::string name) {
  // Folds only ASCII capitals, leaving other UTF-8 bytes as they are: "Adobe InDesign" becomes
  // "adobe indesign" and matches.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name.find("indesign") != std::string::npos;
}
}  // namespace

PMString GetLogsFolder(const std::string& applicationName, bool createFolder) {
  IDFile folder = FileUtils::GetDocumentsFolder();
  folder = FileUtils::AppendPath(folder, "Quzara");
  folder = FileUtils::AppendPath(folder, "work");
  folder = FileUtils::AppendPath(folder, ContainsInDesign(applicationName) ? "InDesign" : "InCopy");
  folder = FileUtils::AppendPath(folder, "logs");
  if (createFolder) FileUtils::CreateFolderIfNeeded(folder);
  return folder.GetPathString();
}

PMString GetModelLogFilePath(const std::string& applicationName, bool createFolder) {
  PMString path = GetLogsFolder(applicationName, createFolder);
  path.Append(FileUtils::GetDirectorySeparator());
  path.Append("QuzaraModel.log");
  return path;
}

}  // namespace ModelLogPaths
