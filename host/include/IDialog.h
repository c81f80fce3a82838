#pragma once
// A dialog window made by the dialog manager from a view resource. Its panel
// is the resource's root widget: a boss of the plug-in carrying the
// controller, the observer and the dialog's data interfaces.
#include "IControlView.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IDialogController;

class IDialog : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDIALOG.Get() };
  enum DialogType { kMovableModal = 1, kModeless = 2 };
  enum Result { kNotClosed, kClosedOK, kClosedCancelled, kClosedFailed };

  // Opens the dialog: initialises its fields, attaches its observer and
  // shows it. A modal dialog returns when it has closed (see IDialogMgr for
  // who answers it); a modeless one returns at once.
  virtual void Open(IControlView* parent = nullptr, bool16 modal = kTrue) = 0;
  // Closes as OK or Cancel would, without validating (an observer's
  // CloseDialog).
  virtual void Close(bool16 ok) = 0;
  virtual bool16 IsOpen() const = 0;
  virtual bool16 IsModal() const = 0;
  virtual Result GetResult() const = 0;

  // The root widget, borrowed.
  virtual IControlView* GetDialogPanel() const = 0;
  // The widget the open dialog was opened over (Open's parent), borrowed;
  // nullptr when it was opened over nothing or is closed.
  virtual IControlView* GetOwner() const = 0;
  // The controller on the panel's boss, borrowed; nullptr when it has none.
  virtual IDialogController* GetController() const = 0;
  virtual PMString GetTitle() const = 0;
  virtual void SetTitle(const PMString& title) = 0;
  virtual PluginID GetPluginID() const = 0;
  virtual int32 GetRsrcID() const = 0;

  // What a user's press does: a button's press is told to its observers;
  // OK and Cancel also run the controller's life cycle. kFalse when there is
  // no enabled, visible widget of that ID.
  virtual bool16 PressButton(WidgetID widgetID) = 0;
  // The widget the last refused OK selected (kInvalidWidgetID: none).
  virtual WidgetID GetSelectedWidget() const = 0;
};
