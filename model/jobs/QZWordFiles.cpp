/*
 * Compares the path's lower-cased extension with "docx", so "Story.DOCX" counts as well.
 */
#include "QZWordFiles.h"

#include "FileUtils.h"

namespace QZWordFiles {

bool16 IsDocXFile(const PMString& linkPath) {
  PMString extension = FileUtils::GetExtension(linkPath);
  extension.ToLower();
  return extension == PMString("docx") ? kTrue : kFalse;
}

}  // namespace QZWordFiles
