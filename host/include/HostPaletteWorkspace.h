#pragma once
// The palettes' places kept between runs of the host: written when the host
// quits (and, kept, as they change), read back at the next start once the
// plug-ins registered their panels.
#include <cstdint>
#include <string>

#include "PMTypes.h"

namespace HostWorkspace {

// Where the host keeps its workspace: $QZ_HOST_WORKSPACE, else
// $XDG_CONFIG_HOME/qzhost/workspace.xml, else ~/.config/qzhost/workspace.xml;
// "" when none of them is known.
std::string DefaultFile();

// Writes the palettes as they stand (the workspace writer's docks) and the
// UI back end's own arrangement of its docks, through a temporary renamed
// into place, so a failed write keeps the previous file whole.
ErrorCode SavePalettes(const std::string& path);

// Puts each palette registered now where the file says it was, shown or
// hidden as it was, and hands the back end its arrangement of the docks.
// A missing or unreadable file, and palettes the file does not name, leave
// things as they are. A file larger than kMaxWorkspaceFileBytes is not read:
// it is renamed aside (PATH.set-aside, or .set-aside-N when that is taken)
// and nothing is restored. Answers how many palettes were restored.
constexpr std::uintmax_t kMaxWorkspaceFileBytes = 1u << 20;
int32 RestorePalettes(const std::string& path);

// Whether the workspace file read at this session's start said if the
// palette shows: false on a desk that never kept one (a fresh one), where
// which panels show is for the plug-ins to choose.
bool16 IsPaletteShownKept(int32 widgetID);

// Keeps the file written while the host runs: each change of a palette
// (shown, hidden, moved, retitled) writes it once the main loop turns, the
// changes of one turn written once. A host that ends without quitting
// (killed, crashed) so leaves its palettes as they last stood, not as an
// earlier run left them. "" stops it (the quit writes the file itself).
void KeepPalettesWritten(const std::string& path);

// A person moved, resized, floated or docked a palette (the UI back end
// tells): the kept file is written once they stopped, kArrangementSettleMs
// on HostClock after the last such change, not at each step of a drag.
// Nothing is written while no file is kept.
constexpr int64 kArrangementSettleMs = 500;
void ArrangementChanged();

}  // namespace HostWorkspace
