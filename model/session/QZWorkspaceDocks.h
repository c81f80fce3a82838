#pragma once
// The docks of the host's workspace text that hold jobs panels: each dock
// element ("<dock" to the end of its "</dock>") that contains
// "kFilterMenuKey", in text order, with the quoted values after its first
// "active-palette=" and its first "<palette id=" both replaced by 1000 for
// the first dock taken, 1001 for the second, and so on.
//
// One forward pass: every search starts where the previous one stopped, so
// the work is linear in the size of the text, and any text ends (a key
// outside every dock, an unclosed dock).
#include <string>
#include <string_view>

namespace QZWorkspaceDocks {

constexpr int kFirstDockNumber = 1000;

// The docks concatenated.
std::string ExtractFilterPanelDocks(std::string_view workspaceText);

}  // namespace QZWorkspaceDocks
