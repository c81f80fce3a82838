#pragma once
// Selectable dialogs: a dialog with a list of panels on one side and the
// chosen panel beside it (the host's preferences dialog is one; a plug-in
// declares its own, such as a job's details).
//
// The panels come from panel creators: service providers (IK2ServiceProvider)
// of the dialog's service ID that carry IPanelCreator, each naming the view
// resource of its panel. The dialog's switcher (ISelectableDialogSwitcher,
// on a widget of the dialog) is told the service ID and the IDs of the three
// widgets it works with (the group panel the panels go into, the selection
// list, the title text), loads the panels and shows one at a time. A dialog
// creator (IDialogCreator, a provider of kDialogCreatorService) makes the
// dialog and orders its panels.
//
// Each panel's boss may carry its own dialog controller and observer: they
// run with the dialog's life cycle (initialised when it opens, validated and
// applied with OK, told of a cancel, attached while it is open). A panel that
// refuses OK is switched to, with the refused widget selected.
#include <vector>

#include "CDialogObserver.h"
#include "CPMUnknown.h"
#include "IDialog.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "WidgetIDs.h"

using ServiceID = uint32;

constexpr PMIID IID_ISELECTABLEDIALOGSWITCHER{0x062C};
constexpr PMIID IID_IDIALOGCREATOR{0x062E};
constexpr PMIID IID_IPANELCREATOR{0x0631};

// The service of dialog creators; the service of the host preferences
// dialog's panels.
constexpr ServiceID kDialogCreatorService = 0x0698;
constexpr ServiceID kPreferencesPanelService = 0x069A;

// The host's widgets of a selectable dialog.
constexpr WidgetID kSelectableDialogListWidgetID = 0x0607;   // the selection list
constexpr WidgetID kSelectableDialogGroupWidgetID = 0x0608;  // where the panels go
constexpr WidgetID kSelectableDialogTitleWidgetID = 0x0623;  // the chosen panel's name

constexpr ImplementationID kSelectableDialogSwitcherImpl{0x02A1};
constexpr ImplementationID kSelectableDialogObserverImpl{0x02A2};
constexpr ImplementationID kListTreeViewAdapterImpl{0x02A3};
constexpr ImplementationID kSelectableListWidgetMgrImpl{0x02A4};  // rows that show the panels' names

class IPanelCreator : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPANELCREATOR.Get() };
  // The panel's view resource and the plug-in that declares it.
  virtual int32 GetPanelRsrcID() const = 0;
  virtual PluginID GetPanelPluginID() const = 0;
};

// Base of a plug-in's panel creator: the plug-in is the one whose ID range
// holds the creator's boss class (IDs are given in the plug-in's range).
class CPanelCreator : public CPMUnknown<IPanelCreator> {
 public:
  using CPMUnknown::CPMUnknown;
  PluginID GetPanelPluginID() const override;
};

class IDialogCreator : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDIALOGCREATOR.Get() };
  // A new closed dialog with one reference, nullptr when it cannot be made.
  virtual IDialog* CreateDialog() = 0;
  // The panel creators' boss classes in the order the panels are listed.
  virtual K2Vector<ClassID> GetOrderedPanelIDs() const = 0;
  virtual int32 GetOrderedPanelsRsrcID() const = 0;
};

// Base of a plug-in's dialog creator: the order of the panels is the
// ordered panel list resource GetOrderedPanelsRsrcID names
// (HostSelectableDialogs::RegisterOrderedPanels), of the creator's plug-in.
class CDialogCreator : public CPMUnknown<IDialogCreator> {
 public:
  using CPMUnknown::CPMUnknown;
  K2Vector<ClassID> GetOrderedPanelIDs() const override;
};

class ISelectableDialogSwitcher : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISELECTABLEDIALOGSWITCHER.Get() };
  // The service whose panel creators make the panels.
  virtual void SetDialogServiceID(ServiceID serviceID) = 0;
  virtual ServiceID GetDialogServiceID() const = 0;
  virtual void SetSwitchWidgets(WidgetID groupPanel, WidgetID selectionList, WidgetID titleText) = 0;
  // Makes the panels (once) into the group panel, hidden, and fills the
  // selection list.
  virtual void LoadDialogPanels() = 0;
  virtual int32 GetNumDialogPanels() = 0;
  // The panel shown now (-1 before any).
  virtual int32 GetCurrentPanelIndex() const = 0;
  // Shows the panel of that index (another is hidden), names it in the
  // title, selects its row in the list.
  virtual void SwitchDialogPanel(int32 index, bool16 selectRow = kTrue, bool16 notify = kFalse) = 0;
  virtual void SwitchDialogPanelByID(WidgetID panelWidgetID) = 0;
  // The panel's widget ID by index (0 outside), its index by widget ID (-1).
  virtual WidgetID GetPanelWidgetID(int32 index) = 0;
  virtual int32 GetPanelIndex(WidgetID panelWidgetID) = 0;
  // The panel's widget (borrowed), nullptr outside.
  virtual IControlView* GetDialogPanel(int32 index) = 0;

  // The selection list's rows, by the host's default as strings of a list
  // of strings, or as the rows of a list tree view (ListTreeViewAdapter).
  virtual void SelectionWidgetAddString(const PMString& name, int32 index, bool16 invalidate, bool16 notify) = 0;
  virtual void SelectionWidgetClear(bool16 invalidate, bool16 notify) = 0;
  virtual PMString SelectionWidgetGetString(int32 index) = 0;
  virtual int32 SelectionWidgetLength() = 0;
  virtual void SelectionWidgetRemoveString(int32 index, bool16 invalidate, bool16 notify) = 0;
  virtual void SelectionWidgetSelect(int32 index, bool16 invalidate, bool16 notify) = 0;
};

// The host's switcher; a plug-in derives to refine it.
class CSelectableDialogSwitcher : public CPMUnknown<ISelectableDialogSwitcher> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetDialogServiceID(ServiceID serviceID) override { serviceID_ = serviceID; }
  ServiceID GetDialogServiceID() const override { return serviceID_; }
  void SetSwitchWidgets(WidgetID groupPanel, WidgetID selectionList, WidgetID titleText) override;
  void LoadDialogPanels() override;
  int32 GetNumDialogPanels() override;
  int32 GetCurrentPanelIndex() const override { return current_; }
  void SwitchDialogPanel(int32 index, bool16 selectRow, bool16 notify) override;
  void SwitchDialogPanelByID(WidgetID panelWidgetID) override;
  WidgetID GetPanelWidgetID(int32 index) override;
  int32 GetPanelIndex(WidgetID panelWidgetID) override;
  IControlView* GetDialogPanel(int32 index) override;
  void SelectionWidgetAddString(const PMString& name, int32 index, bool16 invalidate, bool16 notify) override;
  void SelectionWidgetClear(bool16 invalidate, bool16 notify) override;
  PMString SelectionWidgetGetString(int32 index) override;
  int32 SelectionWidgetLength() override;
  void SelectionWidgetRemoveString(int32 index, bool16 invalidate, bool16 notify) override;
  void SelectionWidgetSelect(int32 index, bool16 invalidate, bool16 notify) override;

 protected:
  // A widget of the dialog by ID (borrowed), nullptr when there is none.
  IControlView* FindDialogWidget(WidgetID widgetID) const;

 private:
  struct Panel {
    InterfacePtr<IControlView> view;
    WidgetID widgetID = 0;
  };
  ServiceID serviceID_ = 0;
  WidgetID group_ = kSelectableDialogGroupWidgetID;
  WidgetID list_ = kSelectableDialogListWidgetID;
  WidgetID title_ = kSelectableDialogTitleWidgetID;
  bool loaded_ = false;
  std::vector<Panel> panels_;
  int32 current_ = -1;
};

// Base of a selectable dialog's observer (on the dialog's panel boss): a
// row chosen in the selection list switches panels; OK and Cancel as
// CDialogObserver.
class CSelectableDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;

 protected:
  // The switcher of the dialog (borrowed), nullptr without one.
  ISelectableDialogSwitcher* GetSwitcher() const;
  // The index of the first row selected in the selection list, 0 when none.
  virtual int32 GetSelectedPanelIndex();
};

namespace HostSelectableDialogs {
// Declares an ordered panel list resource: panel creators' boss classes.
void RegisterOrderedPanels(PluginID plugInID, int32 rsrcID, const K2Vector<ClassID>& panelCreators);
// The switcher of an open dialog (the widget of `dialogPanel`'s tree whose
// boss carries one; borrowed), nullptr when it has none.
ISelectableDialogSwitcher* FindSwitcher(IControlView* dialogPanel);
// The panels' controllers and observers of a dialog's switcher, for the
// dialog's life cycle.
std::vector<IControlView*> LoadedPanels(IControlView* dialogPanel);

// The host's preferences dialog: the panels of kPreferencesPanelService,
// opened modally on the panel of `panelWidgetID` (the first when 0 or not
// found). Returns how it closed.
IDialog::Result ShowPreferences(WidgetID panelWidgetID = 0);
constexpr RsrcID kPreferencesDialogRsrcID = 3100;
}  // namespace HostSelectableDialogs
