#pragma once
// The UI plug-in's facade, through which the model calls the UI back. It sits
// on the session workspace and is absent when the UI plug-in is not loaded:
// every caller in the model must cope with that and answer its fallback.
#include <exception>
#include <string>

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class CQZJobTO;
class CQZMCreateOrUpdateJobData;

constexpr PMIID IID_IQZUIFACADE{0x1AA101};

class IQZUIFacade : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIFACADE.Get() };

  // Panels and their notification line.
  virtual K2Vector<int32> GetPanelIDs() = 0;
  virtual bool16 IsPanelWithWidgetIDVisible(int32 widgetID) = 0;
  virtual void ShowOrHidePanel(int32 widgetID, int16 show) = 0;
  virtual int32 GetQuzaraPanelID() = 0;
  virtual void SetPanelNotification(PMString& text) = 0;
  virtual void ClearPanelNotification() = 0;
  virtual void ApplyPanelPreferences() = 0;
  virtual void HandleDocumentFilterPanel() = 0;
  virtual void NotifyRefreshRemarksPanel() = 0;
  // The job's remarks as the remarks palette holds them, as "remarkList" XML.
  virtual PMString GetRemarksXML(const PMString& jobID) = 0;
  virtual K2Vector<PMString> GetSelectedJobs() = 0;

  // Login, logout and the session.
  virtual void ProcessLogin() = 0;
  virtual bool16 PromptAndLogInUser() = 0;
  virtual int16 Logout() = 0;
  virtual int16 HandleSessionExpired() = 0;

  // Messages, dialogs and failures.
  virtual int16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID) = 0;
  virtual int16 ShowDialog(int32 dialogID) = 0;
  virtual void ShowErrorMessage(const std::string& text) = 0;
  virtual void ShowOutputPlacementWarning() = 0;
  // Whether the session was renewed, so that the caller may repeat its operation.
  virtual bool16 HandleException(std::exception& error) = 0;
  // functionType: 0-2 new job, 3-5 new child job, 6-7 edit, 8-9 check-in.
  virtual void OpenJobDetailsDlg(const CQZMCreateOrUpdateJobData& data, int32 functionType) = 0;
  virtual PMString SelectLayout(const PMString& jobName, const PMString& jobID, int16& openAll) = 0;
  virtual void NotifyCloseDialog(const PMString& jobID) = 0;
  virtual void SaveOnClose(const PMString& jobID) = 0;
  virtual void OpenURL(const PMString& url) = 0;

  // Documents, selection and the place gun.
  virtual int32 OpenWithDrawnDoc(UIDRef* document, const PMString& path) = 0;
  virtual bool16 IsDocumentVisible(const UIDRef& document) = 0;
  virtual void BringLayoutToFront(const PMString& jobID) = 0;
  virtual void InvalidateOpenDocs() = 0;
  virtual void ClearUndoStack(const UIDRef& item) = 0;
  virtual UIDList GetSelectedItems() = 0;
  virtual void UnloadPlaceGun(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UnloadPlaceGun(const PMString& jobID) = 0;
  virtual bool16 VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) = 0;

  // Stories placed in layouts.
  virtual int16 IsStoryCheckedOut(const UIDRef& story) = 0;
  virtual int16 CanCheckinStory(const UIDRef& story) = 0;
  virtual int16 CanCheckoutStory(const UIDRef& frame) = 0;
  virtual void UpdatePlacedICMLState(int32 checkoutState, const UIDRef& item) = 0;
  virtual void UpdatePlacedICMLState() = 0;
  // Brings the document's placed stories up to date; true when that succeeded.
  virtual bool16 UpdatePlacements(const UIDRef& document) = 0;

  // Adornments, remarks and menus.
  virtual void UpdateAdornments(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UpdateAdornments(const UIDList& items) = 0;
  virtual void SetItemAdornment(const UIDRef& item) = 0;
  virtual void SetDocItemsAdornment(const UIDRef& document) = 0;
  virtual void AddRemarksAdornment(const UIDRef& item) = 0;
  virtual void AddRouteArticlesDynamicMenu(const UIDRef& item) = 0;
  virtual void AddToolboxMenu() = 0;
  virtual void RemoveToolboxMenu() = 0;

  // The layer a document's remarks and new items go on: its first spread's
  // (the invalid reference without one).
  virtual UIDRef GetSpreadLayerRef(const UIDRef& document) = 0;
};
