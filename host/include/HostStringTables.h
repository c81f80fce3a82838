#pragma once
// The string tables (HostStrings::AddTranslation) as they stand, and put
// back as a copy holds them: what was added or changed since goes. A test
// program's cases each begin with the tables its start left, whichever case
// added words before them.
#include <memory>

namespace HostStrings {
struct TablesCopy;
std::shared_ptr<const TablesCopy> CopyTables();
void RestoreTables(const TablesCopy& copy);
}  // namespace HostStrings
