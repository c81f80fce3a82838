#pragma once
// Base of plug-in dialog observers, on the dialog's panel boss
// (IID_IOBSERVER). The dialog calls AutoAttach when it opens and AutoDetach
// when it closes; a subclass attaches to the widgets it watches with
// AttachToWidget and handles their changes in Update:
//   buttons     kTrueStateMessage         under IID_IBOOLEANCONTROLDATA
//   check boxes kTriStateChangeMessage    under IID_ITRISTATECONTROLDATA
//   drop-downs  kPopupChangeStateMessage  under IID_IDROPDOWNLISTCONTROLLER
//   edit boxes  kTextChangeStateMessage   under IID_ITEXTCONTROLDATA
// The base attaches to OK and Cancel itself so their presses reach Update
// too; it does nothing with them (the dialog runs the controller).
#include <vector>

#include "CPMUnknown.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "WidgetIDs.h"

class CDialogObserver : public CPMUnknown<IObserver> {
 public:
  explicit CDialogObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss) {}
  ~CDialogObserver() override;

  void AutoAttach() override;
  void AutoDetach() override;
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;

 protected:
  // Attaches this observer to the subject of the dialog's widget of that ID
  // under `protocol`; nothing when there is no such widget.
  void AttachToWidget(WidgetID widgetID, PMIID protocol, IPanelControlData* panel = nullptr);
  void DetachFromWidget(WidgetID widgetID, PMIID protocol, IPanelControlData* panel = nullptr);
  // Closes the dialog as OK (true) or Cancel (false), without validating.
  void CloseDialog(bool16 ok);
  IPanelControlData* GetPanelControlData() const;
  // The widget ID of the widget whose subject changed (0 when unknown).
  static WidgetID WidgetOf(ISubject* theSubject);

 private:
  struct Attached {
    ISubject* subject;
    PMIID protocol;
  };
  std::vector<Attached> attached_;
};
