#pragma once
// How a jobs panel refreshes its list: the full refresh asked by the user or
// a broadcast, which first polls the server for changes to the jobs placed in
// the front layout and offers to update them; the quiet automatic refresh of
// the timer; the simple reload; and the search. The panel's controller
// forwards here; everything asked of the model, the documents and the user
// goes through the hooks, so that tests answer them with a table.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZMID.h"
#include "QZUIPaletteIDs.h"

class QZPanelRefresh {
 public:
  virtual ~QZPanelRefresh() = default;

  // The current records of the jobs found changed, then the jobs of the
  // other open layouts; empty when the list was reloaded instead.
  K2Vector<CQZJobTO> HandleRefreshPanelAction(bool automatic, int32 messageID);
  // False when an edit is kept: the person, `asked` for the refresh,
  // answered to keep it, or did not ask and is not asked.
  bool CanRefreshPanel(bool asked = true);
  // The placed jobs of the front layout that changed and were not updated.
  K2Vector<CQZJobTO> GetCheckForUpdateJobs();
  K2Vector<CQZJobTO> GetPlacedJobs(const K2Vector<CQZJobTO>& jobs);
  void AddPlacedJobs(K2Vector<CQZJobTO>& jobs);
  void DoSimpleRefresh();
  void RefreshJobs();
  void RefreshPanel();
  void SearchJobs(const PMString& text);

  static bool CanCheckForUpdate(int32 messageID);
  static bool CanCheckForCheckedInJobs(int32 messageID);

  static constexpr int32 kJobsUpdatedMsg = kQZMJobsUpdatedMsg;
  static constexpr int32 kJobsModifiedMsg = kQZMJobsModifiedMsg;
  static constexpr int32 kEditQuestionDialog = kQZUIRefreshWarningDialogRsrcID;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  virtual bool HasJobsModel() = 0;
  virtual bool HasJobsController() = 0;
  virtual bool IsLoggedIn() = 0;
  // --- the panel ---
  virtual bool IsNoFilterSelected() = 0;
  virtual bool IsMyJobFilter() = 0;
  virtual bool IsJobInEditMode() = 0;
  virtual bool IsNoteInEditMode() = 0;
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual void ToggleFromEditMode() = 0;
  virtual void ToggleNoteEditMode(bool on) = 0;
  virtual bool UpdatesCancelled() = 0;
  virtual void ClearUpdatesCancelled() = 0;
  virtual PMString SearchBoxText() = 0;
  virtual void SavePanelPreference() = 0;
  virtual void ProcessPreferences() = 0;
  virtual void InitializeHeaderRow() = 0;
  // --- the panel's jobs model and controller ---
  virtual int64 LastResultTime() = 0;
  virtual K2Vector<CQZJobTO> OpenLayoutJobs() = 0;
  virtual K2Vector<CQZJobTO> CurrentJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void SetSearchString(const PMString& text) = 0;
  virtual void ListJobs() = 0;
  // --- the front layout and its placed jobs ---
  virtual bool FrontDocIsReadOnly() = 0;
  virtual PMString FrontDocItemJobID() = 0;
  virtual PMString FrontDocJobID() = 0;
  virtual K2Vector<CQZJobTO> FetchModifiedJobs(const PMString& layoutJobID) = 0;
  virtual bool HasPageItemsOf(const PMString& jobID) = 0;
  // In InCopy: the story's layout may close and the document asks for every
  // changed job as it is.
  virtual bool InCopyTakesAllChanged(const PMString& layoutJobID) = 0;
  // Moves the jobs that are not really newer than the model's into `upToDate`.
  virtual void RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs, K2Vector<CQZJobTO>& upToDate) = 0;
  // Offers to update the links; true when the update went through.
  virtual bool ProcessUpdateLinks(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                  const K2Vector<CQZJobTO>& upToDate) = 0;
  virtual bool IsLayoutJob(const PMString& jobID) = 0;
  virtual bool IsJobDocOpen(const PMString& jobID) = 0;
  virtual K2Vector<PMString> PlacedJobIDs(const PMString& layoutJobID) = 0;
  virtual K2Vector<CQZJobTO> BuildJobs(const K2Vector<PMString>& jobIDs) = 0;
  // --- the model's utilities and the place gun ---
  virtual K2Vector<CQZJobTO> PlaceGunJobs() = 0;
  virtual void Broadcast(int32 messageID) = 0;
  virtual void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void FetchFilters() = 0;
  virtual void UpdateConfigurationData() = 0;
  virtual void UpdateSessionInfo() = 0;
  virtual void InterrogateOpenDocsLinks() = 0;
  virtual void UpdatePlacedICMLState() = 0;
  virtual void InvalidateOpenDocs() = 0;
  virtual void UnloadDeletedJobsPlaceGun() = 0;
  virtual void UnloadModifiedJobsPlaceGun(const K2Vector<CQZJobTO>& placeGunJobs) = 0;
  virtual void CheckNewJobAssignments(int64 lastResultTime) = 0;
  virtual void CheckOpenDocumentJobs() = 0;
  virtual void ListWorkspaceJobs() = 0;
};
