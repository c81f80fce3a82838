#pragma once
// The session's list of loaded plug-ins: which file each plug-in, by its
// plug-in ID, was loaded from. The loader records every plug-in that tells
// its ID; a test that links a plug-in's code directly records a file of its
// own choosing (a temporary folder's), so what lies beside the plug-in is
// the test's.
#include <string>

#include "PMTypes.h"

namespace HostPlugIns {

void SetPlugInFile(uint32 plugInID, const std::string& path);
// The file's path; empty when no plug-in of that ID was recorded.
std::string GetPlugInFile(uint32 plugInID);
// Forgets every record.
void Reset();

}  // namespace HostPlugIns
