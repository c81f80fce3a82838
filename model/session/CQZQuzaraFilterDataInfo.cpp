/*
 * Keeps one ordered list of filter entries and answers lookups by name, action ID, identifier or
 * panel widget by scanning it. SetFilterList rebuilds the part not marked local from the server's
 * XML reply, while local entries stay until they are removed. A panel's choice is stored as its
 * widget ID on the chosen entry, so choosing and querying by menu action work only once action IDs
 * have been assigned. Rebuilt entries are new objects: the action and widget IDs of the ones they
 * replace are gone and must be assigned again.
 */
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

const char* const kClearFilterKey = "0x1a4f00kQZClearFilterKey";
const char* const kMyJobsFilterKey = "0x1a4f00kQZMyJobsFilterKey";
const char* const kAllJobsFilterKey = "0x1a4f00kQZAllJobsFilterKey";

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  // The text is now a finished translation, so it must not be looked up again as a key.
  text.SetTranslatable(kFalse);
  return text;
}

CQZFilterEntry FixedEntry(const PMString& name, const PMString& identifier) {
  CQZFilterEntry entry;
  entry.fName = name;
  entry.fUniqueIdentifier = identifier;
  entry.fSeparator = name == PMString("-") ? kTrue : kFalse;
  return entry;
}

// One saved query of the server's list.
CQZFilterEntry ServerEntry(IIDXMLDOMNode* query) {
  CQZFilterEntry entry;
  entry.fUniqueIdentifier.clear();
  // The values are copied into the entry, which therefore outlives the XML document that owns
  // these nodes. Child order does not matter, and unknown elements are skipped.
  qz::ForEachChild(query, [&entry](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"name") entry.fName = CQZMXmlUtils::GetNodeValue(child);
    else if (name == u"uniqueIdentifier") entry.fUniqueIdentifier = CQZMXmlUtils::GetNodeValue(child);
    else if (name == u"isGlobal") entry.fGlobal = CQZMXmlUtils::GetNodeValue(child) == PMString("true");
  });
  // The name is the user's own text, not a translation key.
  entry.fName.SetTranslatable(kFalse);
  return entry;
}

// Without the utility service the answer is false, which leaves the all-jobs entry out of the
// list.
bool CanShowOtherUsersJobs() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->CanShowOtherUsersJobs();
}

}  // namespace

// The filters of the jobs panels and filter menus: local entries, the fixed
// entries and the user's saved queries, with the menu action and the panel of
// each.
class CQZQuzaraFilterDataInfo : public CPMUnknown<IQuzaraFilterData> {
 public:
  explicit CQZQuzaraFilterDataInfo(IPMUnknown* boss) : CPMUnknown<IQuzaraFilterData>(boss) {}

  void SetFilterList(const PMString& reply) override {
    std::unique_ptr<IIDXMLDOMDocument> document(CQZMXmlUtils::ParseXML(reply));
    // Entries not marked local go before the fixed ones are appended, so repeated calls do not
    // pile up duplicates. This happens even when the reply cannot be parsed: the menus then still
    // get the fixed entries, but no saved queries.
    RemoveServerFilters();
    AppendFixedEntries();
    if (!document) return;
    IIDXMLDOMNode* list = CQZMXmlUtils::GetNodeByName("resultList", document.get());
    qz::ForEachChild(list, [this](IIDXMLDOMNode* query) { fEntries.push_back(ServerEntry(query)); });
  }

  K2Vector<CQZFilterEntry> GetFilterList() const override { return fEntries; }

  K2Vector<PMString> GetFilterNames(bool16 displayNames) const override {
    K2Vector<PMString> names;
    for (const CQZFilterEntry& entry : fEntries)
      if (!entry.fLocal) names.push_back(displayNames ? entry.GetDisplayName() : entry.fName);
    return names;
  }

  K2Vector<PMString> GetLocalFilterNames() const override {
    K2Vector<PMString> names;
    for (const CQZFilterEntry& entry : fEntries)
      if (entry.fLocal) names.push_back(entry.fName);
    return names;
  }

  void SetActionIDByName(const PMString& name, int32 actionID) override {
    if (CQZFilterEntry* entry = FindByName(name)) entry->fActionID = actionID;
  }
  int32 GetActionIDByName(const PMString& name) const override {
    const CQZFilterEntry* entry = FindByName(name);
    return entry ? entry->fActionID : 0;
  }
  PMString GetIdentifierByActionID(int32 actionID) const override {
    const CQZFilterEntry* entry = FindByAction(actionID);
    return entry ? entry->fUniqueIdentifier : PMString();
  }
  PMString GetNameByActionID(int32 actionID) const override {
    const CQZFilterEntry* entry = FindByAction(actionID);
    return entry ? entry->fName : PMString();
  }

  void SetWidgetIDForActionID(int32 actionID, int32 widgetID) override {
    // The panel's old choice is released first, which keeps a widget ID on one entry at most. It
    // is released even if no entry has this action, leaving the panel without a filter.
    ReleaseWidget(widgetID);
    if (CQZFilterEntry* entry = FindByAction(actionID)) entry->fWidgetID = widgetID;
  }
  void SetWidgetID(const PMString& filterName, int32 widgetID) override {
    ReleaseWidget(widgetID);
    if (CQZFilterEntry* entry = FindByName(filterName)) entry->fWidgetID = widgetID;
  }
  int32 GetWidgetIDForActionID(int32 actionID) const override {
    const CQZFilterEntry* entry = FindByAction(actionID);
    return entry ? entry->fWidgetID : 0;
  }

  // A filter held by one panel is refused to the others: with widget 5 on the entry, panel 7 gets
  // false and panel 5 true. Identifier "0", the clear filter, is exempt because several panels may
  // be cleared at once. An unknown name counts as available.
  bool16 IsFilterAvailableForPanel(const PMString& filterName, int32 widgetID) const override {
    for (const CQZFilterEntry& entry : fEntries) {
      if (!entry.Matches(filterName)) continue;
      if (entry.fWidgetID != 0 && entry.fWidgetID != widgetID && entry.fUniqueIdentifier != PMString("0"))
        return kFalse;
    }
    return kTrue;
  }

  bool16 IsFilterSet(int32 actionID, int32 widgetID) const override {
    const CQZFilterEntry* entry = FindByAction(actionID);
    if (!entry) return kFalse;
    if (entry->fWidgetID == widgetID) return kTrue;
    // The clear entry stores only the last panel that chose it, so it also counts as set for a
    // panel that no entry holds. If panels 5 and 7 both choose it, the entry keeps 7, and 5 still
    // gets true here. The name was stored through Translated, so it has to be compared the same
    // way.
    if (entry->fName != Translated(kClearFilterKey)) return kFalse;
    for (const CQZFilterEntry& other : fEntries)
      if (other.fWidgetID == widgetID) return kFalse;
    return kTrue;
  }

  void ClearActionIDs() override {
    for (CQZFilterEntry& entry : fEntries) entry.fActionID = 0;
  }

  void RemoveServerFilters() override { RemoveWhere([](const CQZFilterEntry& e) { return !e.fLocal; }); }

  PMString GetIdentifierByName(const PMString& filterName) const override {
    PMString name = filterName;
    // Only trailing white space is dropped before the lookup; leading white space still counts.
    name.StripWhiteSpace(PMString::kStripTrailing);
    const CQZFilterEntry* entry = FindByName(name);
    return entry ? entry->fUniqueIdentifier : PMString();
  }

  // Resets the first entry with this identifier only. For "0" that is the clear entry, which is
  // appended ahead of the separator sharing its identifier.
  void ClearPanelName(const PMString& uniqueIdentifier) override {
    for (CQZFilterEntry& entry : fEntries) {
      if (entry.fUniqueIdentifier != uniqueIdentifier) continue;
      entry.fActionID = 0;
      entry.fWidgetID = 0;
      return;
    }
  }

  void AddLocalFilter(const PMString& name, const PMString& uniqueIdentifier, int32 actionID,
                      bool16 local) override {
    for (const CQZFilterEntry& entry : fEntries)
      if (entry.fUniqueIdentifier == uniqueIdentifier) return;
    CQZFilterEntry entry;
    entry.fName = name;
    entry.fName.SetTranslatable(kFalse);
    entry.fUniqueIdentifier = uniqueIdentifier;
    entry.fActionID = actionID;
    // An entry added with a false flag is dropped at the next SetFilterList, along with the
    // server's.
    entry.fLocal = local;
    fEntries.push_back(entry);
  }

  void RemoveLocalFilters() override { RemoveWhere([](const CQZFilterEntry& e) { return e.fLocal != 0; }); }

  bool16 IsLocalFilter(const PMString& uniqueIdentifier) const override {
    for (const CQZFilterEntry& entry : fEntries)
      if (entry.fUniqueIdentifier == uniqueIdentifier) return entry.fLocal;
    return kFalse;
  }

  // Removes each entry with the identifier, so a separator that shares it goes too.
  void RemoveFilter(const PMString& uniqueIdentifier) override {
    RemoveWhere([&](const CQZFilterEntry& e) { return e.fUniqueIdentifier == uniqueIdentifier; });
  }

  // The index is a position in the list as GetFilterList returns it, local entries and separators
  // included; one out of range is ignored.
  void SetActionIDAt(int32 index, int32 actionID) override {
    if (index < 0 || index >= static_cast<int32>(fEntries.size())) return;
    fEntries[static_cast<size_t>(index)].fActionID = actionID;
  }

 private:
  void AppendFixedEntries() {
    fEntries.push_back(FixedEntry(Translated(kClearFilterKey), "0"));
    fEntries.push_back(FixedEntry("-", "0"));
    fEntries.push_back(FixedEntry(Translated(kMyJobsFilterKey), "MyJobsFilterID"));
    // The closing separator takes the identifier of the last fixed filter: "AllJobsFilterID" when
    // other users' jobs may be shown, otherwise "MyJobsFilterID".
    PMString last("MyJobsFilterID");
    if (CanShowOtherUsersJobs()) {
      fEntries.push_back(FixedEntry(Translated(kAllJobsFilterKey), "AllJobsFilterID"));
      last = "AllJobsFilterID";
    }
    fEntries.push_back(FixedEntry("-", last));
  }

  // The first entry that matches; null when none does.
  template <class Predicate>
  const CQZFilterEntry* FindFirst(Predicate predicate) const {
    // The returned pointer points into fEntries, so it must not be kept across an addition or
    // removal.
    for (const CQZFilterEntry& entry : fEntries)
      if (predicate(entry)) return &entry;
    return nullptr;
  }
  const CQZFilterEntry* FindByName(const PMString& name) const {
    return FindFirst([&](const CQZFilterEntry& e) { return e.Matches(name) != 0; });
  }
  CQZFilterEntry* FindByName(const PMString& name) {
    // The cast to const selects the const overload; without it this method would call itself
    // forever. Casting the result back is valid because the object here is not const.
    return const_cast<CQZFilterEntry*>(static_cast<const CQZQuzaraFilterDataInfo*>(this)->FindByName(name));
  }
  const CQZFilterEntry* FindByAction(int32 actionID) const {
    return FindFirst([&](const CQZFilterEntry& e) { return e.fActionID == actionID; });
  }
  CQZFilterEntry* FindByAction(int32 actionID) {
    return const_cast<CQZFilterEntry*>(static_cast<const CQZQuzaraFilterDataInfo*>(this)->FindByAction(actionID));
  }
  void ReleaseWidget(int32 widgetID) {
    for (CQZFilterEntry& entry : fEntries) {
      if (entry.fWidgetID != widgetID) continue;
      entry.fWidgetID = 0;
      return;
    }
  }
  template <class Predicate>
  void RemoveWhere(Predicate predicate) {
    // Walks backwards because erasing shifts later entries down: after erasing index 2, the old 3
    // sits at 2 and was already tested, while 1 and 0 have not moved.
    for (int32 i = static_cast<int32>(fEntries.size()) - 1; i >= 0; --i)
      if (predicate(fEntries[i])) fEntries.erase(fEntries.begin() + i);
  }

  K2Vector<CQZFilterEntry> fEntries;
};

CREATE_PMINTERFACE(CQZQuzaraFilterDataInfo, kQZMQuzaraFilterDataInfoImpl)
