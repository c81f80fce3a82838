#pragma once
// Telling a Word document among a job's links.
#include "PMString.h"

namespace QZWordFiles {

// The path's last component ends in the extension "docx", case ignored. A
// path that only holds ".docx" or another extension elsewhere (a folder, a
// name such as "notes.docx.bak") is no Word document.
bool16 IsDocXFile(const PMString& linkPath);

}  // namespace QZWordFiles
