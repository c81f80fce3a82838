#pragma once
// What the remarks panel does, apart from the host's observer plumbing: the
// remarks of the front document in creation order, the one shown, the page
// the remarks tool was last pressed on, and the widgets' states for each
// mode (list, a hit remark, a new remark, a reply, nothing to show). The
// panel's observer forwards every message here.
//
// The panel never talks to the server: each change goes to a page's remark
// data, which posts it at once in a read-only document and in the story
// editor, and otherwise keeps it for the job's next check-in.
#include "CQZRemarksTO.h"
#include "IPMUnknown.h"
#include "IQZPageRemarksData.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

class IControlView;
class IPanelControlData;

class QZRemarksPalette {
 public:
  // `panel` is the remarks panel's boss (borrowed: the palette lives on it).
  explicit QZRemarksPalette(IPMUnknown* panel) : fPanel(panel) {}

  // --- messages ---
  // The remarks tool was pressed on the page.
  void HandleUpdateRemarksPanel(const UIDRef& page);
  void HandleRefreshRemarksPanel();
  // A button pressed or the status chosen.
  void HandleWidget(WidgetID widgetID);
  void HandleSelectionChanged() { ReloadRemarks(CQZRemarksTO()); }
  void HandleAttach() { ReloadRemarks(CQZRemarksTO()); }
  void HandleDetach() { fTargetPage = kInvalidUIDRef; }

  // --- the list and its display ---
  void ReloadRemarks(const CQZRemarksTO& keep);
  void SetPanelData();
  void DisableRemarksWidget();
  void ToggleSaveOrReplyWidgets(bool16 reply);
  void EnableOrDisableWidget(WidgetID widgetID, bool16 enable);
  bool16 CanReply();
  bool16 IsExistingRemark();
  CQZRemarksTO GetExistingRemark();
  int32 GetRemarkIndex(const CQZRemarksTO& remark) const;
  int32 GetSelectedDropDownIndex();
  void InitializeRemarksPanel(bool16 newRemark);
  void EnableForEditing(const CQZRemarksTO& remark);
  K2Vector<CQZRemarksTO> GetReplies(const PMString& rootID);
  void Navigate(int32 step);

  // --- changing remarks ---
  void EnableForSave();
  void PrepareForReply();
  void CancelRemarks();
  void SaveRemarks();
  void ProcessReplyRemarks();
  void ProcessDeleteRemarks();
  void ProcessNewRemarks();
  void ProcessSaveRemarks();
  void UpdateRemark();
  void RemoveNewRemark();
  void SetRemarksItemdata(CQZRemarksTO& remark);
  void AddRemark(const CQZRemarksTO& remark);
  void UpdateRemarkData(const CQZRemarksTO& remark);

  // --- what the panel holds ---
  const K2Vector<CQZRemarksTO>& GetList() const { return fRemarks; }
  int32 GetCurrentIndex() const { return fIndex; }
  UIDRef GetTargetPage() const { return fTargetPage; }
  // Oldest first by the decimal milliseconds of "created".
  static bool RemarkCreateCompare(const CQZRemarksTO& a, const CQZRemarksTO& b);

 private:
  IControlView* FindWidget(WidgetID widgetID) const;
  void ShowWidget(WidgetID widgetID, bool16 show);
  void SetText(WidgetID widgetID, const PMString& text);
  PMString GetTextControlData(WidgetID widgetID) const;
  PMString GetEntryText(bool16 strip) const;
  void FocusEntry();
  bool16 IsNewRemarkPending();
  InterfacePtr<IQZPageRemarksData> TargetData();
  int32 GetExistingRemarksIndex() { return GetRemarkIndex(GetExistingRemark()); }
  void ShowPosition(bool16 newRemark);
  bool16 IndexInList() const { return fIndex >= 0 && static_cast<size_t>(fIndex) < fRemarks.size(); }
  CQZRemarksTO CurrentRemark() const { return IndexInList() ? fRemarks[fIndex] : CQZRemarksTO(); }
  void EnableOrDisablePanelWidgets(bool16 existing, bool16 newRemark);
  void EnableOrDisableNavigateWidgets(bool16 newRemark);
  void ClearReplies();
  void AddReplyNodeWidget(const CQZRemarksTO& reply);
  // The text widget of that ID in the node as high as its text's lines in
  // its interface font; the node grows or shrinks by the same.
  static void ResizeMultiLineTextWidget(WidgetID widgetID, const PMString& text, IPanelControlData& panel);
  void NotifyReplyPanelObserver();
  CQZRemarksTO NewRemark(const PMString& text);

  IPMUnknown* fPanel;
  K2Vector<CQZRemarksTO> fRemarks;
  int32 fIndex = 0;
  UIDRef fTargetPage = kInvalidUIDRef;
};
