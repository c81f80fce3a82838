// The running application's state on the session: active or in the
// background, modal dialogs, and the palette and dock layout it writes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "AtomicWrite.h"

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostUI.h"
#include "HostPaletteWorkspace.h"
#include "IActionManager.h"
#include "IHostApplication.h"
#include "IPanelMgr.h"
#include "LoopHooks.h"
#include "MainLoop.h"
#include "XmlEscape.h"

namespace {

class HostApplication : public CPMUnknown<IHostApplication> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 IsApplicationActive() const override { return active_; }
  void SetApplicationActive(bool16 active) override { active_ = active ? kTrue : kFalse; }

 private:
  bool16 active_ = kTrue;
};
CREATE_PMINTERFACE(HostApplication, kHostApplicationImpl)

using HostXml::Escaped;

// One dock per registered panel, in the panel manager's order: the palette
// (its widget ID), the path of its menu item (a jobs panel's names its
// filter menu, "kFilterMenuKey"), its title, whether it is shown and where
// it stands.
std::string PalettesText() {
  std::string text = "<workspace>";
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  const std::vector<IMenuManager::MenuItem> items = menus ? menus->GetMenuItems() : std::vector<IMenuManager::MenuItem>();
  for (int32 n = 0; panels && n < panels->GetPanelCount(); ++n) {
    const int32 widget = panels->GetNthPanelWidgetID(n);
    const ActionID action = panels->GetPanelMenuAction(widget);
    std::string menu;
    for (const IMenuManager::MenuItem& item : items)
      if (action != kInvalidActionID && item.actionID == action) menu = item.path.GetUTF8String();
    const PMPoint at = panels->GetPalettePosition(widget);
    const std::string id = std::to_string(widget);
    text += "<dock active-palette=\"" + id + "\"><palette id=\"" + id + "\" menu=\"" + Escaped(menu) + "\" title=\"" +
            Escaped(panels->GetPaletteLabel(widget, IPanelMgr::kPaletteTitle).GetUTF8String()) + "\" shown=\"" +
            (panels->IsPanelShown(widget) ? "true" : "false") + "\" left=\"" +
            std::to_string(static_cast<int64>(at.X().GetValue())) + "\" top=\"" +
            std::to_string(static_cast<int64>(at.Y().GetValue())) + "\"/></dock>";
  }
  return text + "</workspace>";
}

class WorkspaceWriter : public CPMUnknown<IWorkspaceWriter> {
 public:
  using CPMUnknown::CPMUnknown;
  // Through a temporary renamed into place: a write cut short (a full disk,
  // a crash) leaves the previous workspace file whole.
  // The layout text the UI set, else the palettes as the panel manager
  // holds them now.
  ErrorCode WriteWorkspace(const IDFile& file, bool16, bool16) override {
    HostRuntime::AtomicFileWriter out(file.GetPath());
    const std::string bytes = layout_.IsEmpty() ? PalettesText() : layout_.GetUTF8String();
    return out.Write(bytes.data(), bytes.size()) && out.Commit() ? kSuccess : kFailure;
  }
  void SetLayoutText(const PMString& text) override { layout_ = text; }
  PMString GetLayoutText() const override { return layout_; }

 private:
  PMString layout_;
};
CREATE_PMINTERFACE(WorkspaceWriter, kWorkspaceWriterImpl)

const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss,
                "kSessionBoss",
                {{PMIID(IHostApplication::kDefaultIID), kHostApplicationImpl},
                 {PMIID(IWorkspaceWriter::kDefaultIID), kWorkspaceWriterImpl}}}});
  return true;
}();

}  // namespace

namespace HostWorkspace {

std::string DefaultFile() {
  if (const char* file = std::getenv("QZ_HOST_WORKSPACE"); file && *file) return file;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/qzhost/workspace.xml";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/qzhost/workspace.xml";
  return std::string();
}

ErrorCode SavePalettes(const std::string& path) {
  if (path.empty()) return kFailure;
  std::string text = PalettesText();
  HostUIBackend* backend = HostUI::GetBackend();
  const std::string layout = backend ? backend->SaveDockLayout() : std::string();
  if (!layout.empty()) text.insert(text.size() - std::string("</workspace>").size(), "<docks layout=\"" + Escaped(layout) + "\"/>");
  HostRuntime::AtomicFileWriter out(path);
  return out.Write(text.data(), text.size()) && out.Commit() ? kSuccess : kFailure;
}

namespace {

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool IsElement(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// A whole number of the 32-bit range, or false for anything else (a file
// edited by hand): a wider one would name another palette once cut to a
// widget ID, and as a place it could not be written back.
bool Number(const std::string& text, int64* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0' && errno == 0 && *value >= std::numeric_limits<int32>::min() &&
         *value <= std::numeric_limits<int32>::max();
}

}  // namespace

namespace {
// The palettes whose shown or hidden state the last file read gave.
std::set<int32>& ShownKept() {
  static std::set<int32> kept;
  return kept;
}
}  // namespace

bool16 IsPaletteShownKept(int32 widgetID) { return ShownKept().count(widgetID) ? kTrue : kFalse; }

int32 RestorePalettes(const std::string& path) {
  if (path.empty()) return 0;
  // The host's own file holds a few kilobytes. One far larger is not its
  // own (or no longer what it wrote): read whole into a tree it would hold
  // the window back for seconds and take hundreds of megabytes. It is set
  // aside, kept for whoever wants it, and the host starts with the defaults.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxWorkspaceFileBytes) {
    std::string aside = path + ".set-aside";
    for (int n = 2; std::filesystem::exists(aside, error) && n < 100; ++n)
      aside = path + ".set-aside-" + std::to_string(n);
    std::filesystem::rename(path, aside, error);
    std::fprintf(stderr, "qzhost: the workspace file %s is %ju bytes, too large to be the host's own; %s\n",
                 path.c_str(), size, error ? "not read" : ("set aside as " + aside).c_str());
    return 0;
  }
  // Read here and parsed from memory: the host's XML reader refuses to load
  // any external resource once it is in use, the document's own file
  // included, so a file name handed to the parser would read as nothing.
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return 0;
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  xmlNode* root = xmlDocGetRootElement(doc);
  int32 restored = 0;
  std::string layout;
  for (xmlNode* child = root && IsElement(root, "workspace") ? root->children : nullptr; child; child = child->next) {
    if (IsElement(child, "docks")) layout = Attribute(child, "layout");
    if (!IsElement(child, "dock")) continue;
    for (xmlNode* palette = child->children; palette; palette = palette->next) {
      if (!IsElement(palette, "palette")) continue;
      int64 id = 0, left = 0, top = 0;
      if (!Number(Attribute(palette, "id"), &id) || !panels || !panels->IsPanelRegistered(static_cast<int32>(id)))
        continue;
      const int32 widget = static_cast<int32>(id);
      if (Number(Attribute(palette, "left"), &left) && Number(Attribute(palette, "top"), &top))
        panels->SetPalettePosition(widget, PMPoint(static_cast<double>(left), static_cast<double>(top)));
      const std::string shown = Attribute(palette, "shown");
      if (shown == "true") panels->ShowPanel(widget);
      else if (shown == "false") panels->HidePanel(widget);
      if (shown == "true" || shown == "false") ShownKept().insert(widget);
      ++restored;
    }
  }
  xmlFreeDoc(doc);
  if (HostUIBackend* backend = HostUI::GetBackend(); backend && !layout.empty()) backend->RestoreDockLayout(layout);
  return restored;
}

namespace {

// The file kept written as the palettes change ("" when none), and whether
// its write is queued on the loop already.
struct KeptWorkspace {
  std::string path;
  bool queued = false;
  // The write waiting for a person's moves and resizes to stop (0: none).
  HostMainLoop::TimerID settling = 0;
};
KeptWorkspace& Kept() {
  static KeptWorkspace kept;
  return kept;
}

// Held by the queued write: once the task has run, or was dropped with the
// loop's queue at a session's end, the next change queues a write again.
struct QueuedWrite {
  ~QueuedWrite() { Kept().queued = false; }
};

}  // namespace

void KeepPalettesWritten(const std::string& path) { Kept().path = path; }

void ArrangementChanged() {
  KeptWorkspace& kept = Kept();
  if (kept.path.empty()) return;
  // A drag sends a move at each step: the wait starts again at each.
  if (kept.settling) HostMainLoop::CancelTimer(kept.settling);
  kept.settling = HostMainLoop::StartTimer(kArrangementSettleMs, 0, [] {
    Kept().settling = 0;
    HostRuntime::PalettesChanged();
  });
}

}  // namespace HostWorkspace

namespace HostRuntime {

void ResetWorkspacePalettes() { HostWorkspace::ShownKept().clear(); }

void PalettesChanged() {
  HostWorkspace::KeptWorkspace& kept = HostWorkspace::Kept();
  if (kept.path.empty() || kept.queued) return;
  kept.queued = true;
  HostMainLoop::PostTask([queued = std::make_shared<HostWorkspace::QueuedWrite>()] {
    (void)queued;
    const std::string path = HostWorkspace::Kept().path;
    if (path.empty()) return;
    if (HostWorkspace::SavePalettes(path) != kSuccess)
      std::fprintf(stderr, "qzhost: the palettes' places could not be written to %s\n", path.c_str());
  });
}

}  // namespace HostRuntime
