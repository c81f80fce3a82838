#pragma once
// The filters the jobs panels and the filter menus offer, on the session
// workspace (interface 0x1A4F4C): the fixed entries (clear filter, my jobs,
// all jobs and two separators), the user's saved queries from the server and
// entries added locally. Each entry records the menu action that stands for
// it and the jobs panel (widget ID) that shows it.
//
// Wherever an operation takes a filter name, it matches an entry whose name
// equals it with case; a global (shared) entry also matches its display name,
// a bullet (U+2022), a space and its name.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class CQZFilterEntry {
 public:
  PMString fName;
  PMString fUniqueIdentifier{"0"};
  int32 fActionID = 0;  // the filter's menu action; 0 when none
  int32 fWidgetID = 0;  // the jobs panel showing the filter; 0 when none
  bool16 fLocal = kFalse;   // added locally: survives a reload of the server list
  bool16 fGlobal = kFalse;  // a shared saved query
  // One of the fixed separators ("-"); a saved query of that name is a filter.
  bool16 fSeparator = kFalse;

  // The name as menus show it.
  PMString GetDisplayName() const {
    if (!fGlobal) return fName;
    PMString display;
    display.Append(textchar(0x2022));
    display.Append(textchar(u' '));
    display.Append(fName);
    return display;
  }
  bool16 Matches(const PMString& name) const {
    return name == fName || (fGlobal && name == GetDisplayName()) ? kTrue : kFalse;
  }
};

class IQuzaraFilterData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZSAVEDFILTERS.Get() };

  // Keeps the local entries, then the fixed entries, then one entry per
  // saved query of the reply ("resultList" children).
  virtual void SetFilterList(const PMString& reply) = 0;
  virtual K2Vector<CQZFilterEntry> GetFilterList() const = 0;
  // Names of the entries not added locally, in list order; with displayNames
  // a global entry gives its display name.
  virtual K2Vector<PMString> GetFilterNames(bool16 displayNames) const = 0;
  virtual K2Vector<PMString> GetLocalFilterNames() const = 0;
  virtual void SetActionIDByName(const PMString& name, int32 actionID) = 0;
  virtual int32 GetActionIDByName(const PMString& name) const = 0;
  virtual PMString GetIdentifierByActionID(int32 actionID) const = 0;
  virtual PMString GetNameByActionID(int32 actionID) const = 0;
  // The entry holding the widget ID loses it, then the first entry with the
  // action ID takes it.
  virtual void SetWidgetIDForActionID(int32 actionID, int32 widgetID) = 0;
  // The entry holding the widget ID loses it, then the first entry of the
  // name takes it.
  virtual void SetWidgetID(const PMString& filterName, int32 widgetID) = 0;
  virtual int32 GetWidgetIDForActionID(int32 actionID) const = 0;
  // False when an entry of the name is shown in another panel, unless its
  // identifier is "0" (the clear-filter entry and the first separator).
  virtual bool16 IsFilterAvailableForPanel(const PMString& filterName, int32 widgetID) const = 0;
  // Whether the menu item of the action is checked in the panel.
  virtual bool16 IsFilterSet(int32 actionID, int32 widgetID) const = 0;
  virtual void ClearActionIDs() = 0;
  // Keeps only the local entries.
  virtual void RemoveServerFilters() = 0;
  // The argument is stripped of trailing white space first.
  virtual PMString GetIdentifierByName(const PMString& filterName) const = 0;
  // The first entry with the identifier loses its action and its panel.
  virtual void ClearPanelName(const PMString& uniqueIdentifier) = 0;
  // Nothing when an entry with the identifier exists.
  virtual void AddLocalFilter(const PMString& name, const PMString& uniqueIdentifier, int32 actionID,
                              bool16 local) = 0;
  virtual void RemoveLocalFilters() = 0;
  virtual bool16 IsLocalFilter(const PMString& uniqueIdentifier) const = 0;
  // Removes every entry with the identifier.
  virtual void RemoveFilter(const PMString& uniqueIdentifier) = 0;
  // Records the action ID on the entry at `index` of GetFilterList, so that
  // two entries of one name each keep their own; nothing for an index out of
  // range.
  virtual void SetActionIDAt(int32 index, int32 actionID) = 0;
};
