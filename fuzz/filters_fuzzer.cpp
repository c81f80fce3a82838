// Arbitrary bytes as the server's list of the user's saved queries, read into
// the session's filter list (IQuzaraFilterData::SetFilterList, which the
// workspace load calls with the reply as received), then every look-up the
// filter menus and the jobs panels make, by name, display name, identifier,
// action and panel.
//
// The list always starts with the fixed entries, has one entry per saved
// query of the reply, keeps the entries added locally across a reload, and
// its look-ups agree with it: a name finds the first entry of that name, a
// panel given to an entry is held by that entry only. A crash or sanitizer
// report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "IQuzaraFilterData.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZWorkspaceData.h"

namespace {

constexpr int32 kFirstAction = 5000;
constexpr int32 kPanel = 77;
constexpr int kMaxLookups = 64;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "filters_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string U8(const PMString& text) { return text.GetUTF8String(); }

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-filters-fuzzer");
  static IQuzaraFilterData* filters = [] {
    InterfacePtr<IQuzaraFilterData> found = QueryWorkspaceData<IQuzaraFilterData>();
    if (!found) Fail("no filter list");
    return found.forget();  // held for the life of the process, like the session
  }();

  PMString reply{std::string(reinterpret_cast<const char*>(data), size)};
  reply.SetTranslatable(kFalse);

  filters->RemoveLocalFilters();
  filters->SetFilterList(PMString());
  const size_t fixed = filters->GetFilterList().size();
  filters->AddLocalFilter("local query", "local-1", 0, kTrue);
  filters->SetFilterList(reply);
  const K2Vector<CQZFilterEntry> entries = filters->GetFilterList();
  if (entries.size() < fixed + 1) Fail("the fixed entries or the local entry went missing");
  if (!filters->IsLocalFilter("local-1")) Fail("the local entry did not survive the reload");
  if (filters->GetLocalFilterNames().size() != 1) Fail("local names: " + std::to_string(filters->GetLocalFilterNames().size()));
  if (filters->GetFilterNames(kFalse).size() + 1 != entries.size() ||
      filters->GetFilterNames(kTrue).size() + 1 != entries.size())
    Fail("the names disagree with the list");

  // Each entry's menu action, found back by its action, and a panel given to
  // it by name.
  filters->ClearActionIDs();
  int lookups = kMaxLookups;
  for (size_t i = 0; i < entries.size() && --lookups >= 0; ++i) {
    const CQZFilterEntry& entry = entries[i];
    const int32 action = kFirstAction + static_cast<int32>(i);
    filters->SetActionIDByName(entry.fName, action);
    // The first entry of that name holds the action.
    size_t first = 0;
    while (!entries[first].Matches(entry.fName)) ++first;
    if (first == i) {
      if (filters->GetActionIDByName(entry.fName) != action) Fail("the action set by name is not found by name");
      if (U8(filters->GetNameByActionID(action)) != U8(entry.fName)) Fail("the action gives another name");
      if (U8(filters->GetIdentifierByActionID(action)) != U8(entry.fUniqueIdentifier))
        Fail("the action gives another identifier");
    }
    qzfuzz::Use(U8(filters->GetIdentifierByName(entry.fName)));
    qzfuzz::Use(U8(filters->GetIdentifierByName(entry.GetDisplayName())));

    filters->SetWidgetID(entry.fName, kPanel);
    int holders = 0;
    for (const CQZFilterEntry& each : filters->GetFilterList())
      if (each.fWidgetID == kPanel) ++holders;
    if (holders > 1) Fail("two entries hold one panel");
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(filters->IsFilterAvailableForPanel(entry.fName, kPanel + 1)) +
                    static_cast<size_t>(filters->IsFilterSet(action, kPanel)) +
                    static_cast<size_t>(filters->GetWidgetIDForActionID(action));
    filters->ClearPanelName(entry.fUniqueIdentifier);
  }

  filters->RemoveServerFilters();
  if (filters->GetFilterList().size() != 1) Fail("removing the server's entries kept more than the local one");
  filters->RemoveLocalFilters();
  return 0;
}
