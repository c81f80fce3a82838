#pragma once
// What the preferences panel's controller (CQZUIPrefPanelDialogController)
// does, apart from the host's widgets and the model's services: a subclass
// gives it the panel's widgets by ID, the session, and where preferences are
// read from and stored.
#include "PMString.h"
#include "PMTypes.h"
#include "WidgetIDs.h"

class QZPrefPanelLogic {
 public:
  // The client preferences the panel edits.
  struct Values {
    bool16 showJobToolTips = kTrue;
    bool16 launchDocumentPanel = kFalse;
    int32 downloadPlacedAsset = 0;
    int32 refreshTimer = 0;
    int32 textFramePaste = 0;
    bool16 newAssignmentNotification = kTrue;
    bool16 verboseLogging = kFalse;
    int32 layoutClosing = 0;
    PMString excludeFileExtensions;
    PMString fileLocations;
  };

  virtual ~QZPrefPanelLogic() = default;

  // The controls of the preferences kept with the user's account (stored on
  // the server), apart from the text fields of the logged-in group, and the
  // rows that label them: enabled only while logged in.
  static const WidgetID kAccountPreferenceWidgets[13];

  // Shows each program's groups and the session's buttons; logged in, fills
  // the widgets from the stored preferences (a value the widgets do not
  // offer shows as its default); logged out, they keep their resource
  // states, disabled but for detailed logging, under a line asking to log in.
  void InitializeDialogFields();
  // Applies the workstation's verbose logging at once; logged in, stores
  // the rest too. A store the server refuses is dropped: the dialog closes
  // as usual.
  void ApplyDialogFields();

 protected:
  virtual bool16 IsLoggedIn() = 0;
  virtual bool16 IsInCopy() = 0;
  virtual Values ReadPreferences() = 0;
  virtual void SaveWorkStationPref(bool16 verboseLogging) = 0;
  // May throw when the server refuses.
  virtual void SavePreferences(const Values& values) = 0;

  // The panel's widgets; a missing widget is skipped, reads unselected, -1
  // or empty.
  virtual void ShowOrHideWidget(WidgetID widgetID, int16 show) = 0;
  virtual void EnableOrDisableWidget(WidgetID widgetID, int16 enable) = 0;
  virtual void SetWidgetTriState(WidgetID widgetID, int16 selected) = 0;
  virtual int16 GetWidgetTriState(WidgetID widgetID) = 0;
  // The drop-down's index of the entry (-1 when it has none); selecting a
  // negative index selects nothing.
  virtual int32 GetDropDownIndex(WidgetID widgetID, const PMString& key) = 0;
  virtual void SelectIndex(WidgetID widgetID, int32 index) = 0;
  virtual PMString GetDDSelectedName(WidgetID widgetID) = 0;
  virtual void SetText(WidgetID widgetID, const PMString& text) = 0;
  virtual PMString GetText(WidgetID widgetID) = 0;

 private:
  void Fill(const Values& values);
  Values Read();
};
