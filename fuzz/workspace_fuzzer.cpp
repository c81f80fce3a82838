// Arbitrary bytes as the host's workspace file (HostWorkspace::
// RestorePalettes at start-up: each palette's place, shown or hidden, and
// the docks' layout text for the UI back end), with two palettes registered
// as a plug-in registers its panels.
//
// Checked: no more palettes are restored than the file names; what was
// restored, written back (HostWorkspace::SavePalettes) and read again by the
// next start, comes back as it was. A crash or sanitizer report is a fault
// too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSession.h"
#include "HostPaletteWorkspace.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"

namespace {

constexpr int32 kPalettes[] = {1000, 1001};

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "workspace_fuzzer: %s\ninput: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

struct Place {
  bool shown;
  double left, top;
  bool operator!=(const Place& o) const { return shown != o.shown || left != o.left || top != o.top; }
};

Place PlaceOf(IPanelMgr& panels, int32 id) {
  const PMPoint at = panels.GetPalettePosition(id);
  return {panels.IsPanelShown(id) != kFalse, at.X().GetValue(), at.Y().GetValue()};
}

// Each palette hidden at the top left, as a session starts them.
void ResetPlaces(IPanelMgr& panels) {
  for (const int32 id : kPalettes) {
    panels.HidePanel(id);
    panels.SetPalettePosition(id, PMPoint(0, 0));
  }
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || (size && std::fwrite(data, 1, size, file) != size)) Fail("cannot write " + path, "");
  std::fclose(file);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Once: the session, its palettes, and the two files in a private folder
  // (in memory where there is one: see PrivateFolder).
  static IPanelMgr* panels = [] {
    qzfuzz::StartSessionOnce("qz-workspace-fuzzer");
    IPanelMgr* held = QueryPanelMgr();  // held for the life of the process
    if (!held) Fail("no panel manager", "");
    for (const int32 id : kPalettes) {
      InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
      if (!view) Fail("no panel widget", "");
      held->RegisterPanel(view.get());
    }
    return held;
  }();
  static const std::string folder = qzfuzz::PrivateFolder("qz-workspace-fuzzer");
  static const std::string input = folder + "/workspace.xml";
  static const std::string saved = folder + "/saved.xml";

  const std::string text(reinterpret_cast<const char*>(data), size);
  WriteFile(input, data, size);
  ResetPlaces(*panels);
  const int32 restored = HostWorkspace::RestorePalettes(input);
  if (restored < 0 || size_t(restored) > Count(text, "palette")) Fail("more palettes restored than the file names", text);
  Place places[2];
  for (int i = 0; i < 2; ++i) places[i] = PlaceOf(*panels, kPalettes[i]);
  if (HostWorkspace::SavePalettes(saved) != kSuccess) Fail("the workspace could not be written", text);
  ResetPlaces(*panels);
  if (HostWorkspace::RestorePalettes(saved) != 2) Fail("the written workspace does not name both palettes", text);
  for (int i = 0; i < 2; ++i)
    if (PlaceOf(*panels, kPalettes[i]) != places[i]) Fail("a palette's place changed through a save", text);
  return 0;
}
