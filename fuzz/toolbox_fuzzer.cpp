// Arbitrary bytes as the toolbox menu file ("toolboxPrefs.xml" beside the UI
// plug-in), read into the toolbox's entries (IQZToolboxMenuData::Create, on
// the workspace while the UI plug-in's bosses are registered).
//
// Checked: every entry kept is a separator or has a label, and none names a
// script outside the toolbox folder (such an entry could only refuse when
// chosen); an entry is found again by the action ID given to it (the first
// of those that share a script name); reading the file again gives the same
// entries. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "CQZToolboxMenu.h"
#include "FuzzSession.h"
#include "IQZToolboxMenuData.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZWorkspaceData.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "toolbox_fuzzer: %s\ninput: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Describe(const K2Vector<CQZToolboxMenu>& menus) {
  std::string text;
  for (const CQZToolboxMenu& menu : menus)
    text += menu.GetMenuLabel().GetUTF8String() + "|" + menu.GetScriptName().GetUTF8String() + "|" +
            menu.GetScriptFileName().GetUTF8String() + "|" + menu.GetActivation().GetUTF8String() + "|" +
            (menu.IsSeparator() ? "-" : "") + "\n";
  return text;
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-toolbox-fuzzer");
  static IQZToolboxMenuData* toolbox = [] {
    InterfacePtr<IQZToolboxMenuData> list(QueryWorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA));
    if (!list) Fail("no toolbox on the workspace: the UI plug-in's bosses are not registered", "");
    return list.forget();  // held for the life of the process, like the session
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  toolbox->Create(PMString::Verbatim(text));
  const K2Vector<CQZToolboxMenu> menus = toolbox->GetMenus();
  ActionID next = 0x1AA900;  // the action IDs the menus are built with start elsewhere
  std::set<std::string> named;
  for (const CQZToolboxMenu& menu : menus) {
    // The toolbox knows its entries by script name, separators too: of
    // entries that share one, the first stands for all.
    const bool first = named.insert(menu.GetScriptName().GetUTF8String()).second;
    if (menu.IsSeparator()) continue;
    if (menu.GetMenuLabel().IsEmpty()) Fail("an entry without a label was kept", text);
    if (!menu.GetScriptFileName().IsEmpty() && !CQZToolboxMenu::IsScriptNameInsideFolder(menu.GetScriptFileName()))
      Fail("an entry whose script is outside the toolbox folder was kept", text);
    if (!first) continue;
    toolbox->SetActionID(menu, next);
    if (toolbox->GetMenuData(next).GetMenuLabel() != menu.GetMenuLabel())
      Fail("an entry is not found by its action ID", text);
    // An entry with preference sets answers for one action ID a set after
    // its own: the next entry's starts past any the input can hold.
    next += 0x10000;
  }
  const std::string first = Describe(menus);
  toolbox->Create(PMString::Verbatim(text));
  if (Describe(toolbox->GetMenus()) != first) Fail("the same file read again gives other entries", text);
  toolbox->Clear();
  return 0;
}
