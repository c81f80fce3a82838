#pragma once
// What a jobs panel's palette observer does with the detail pane's edit
// buttons (metadata and name: edit, save, cancel), the assignee choice, the
// working-file and custom-metadata file choosers and the date parts, and the
// save-edits message. The observer hands the pressed widget here; the save
// itself is QZDetailSave's, answered from the panel's boss.
#include <functional>
#include <memory>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "WidgetIDs.h"

class IPMUnknown;
class IControlView;
class QZDetailSave;

class QZDetailPaneActions {
 public:
  // `setSavePending` sets the observer's pending-save flag.
  QZDetailPaneActions(IPMUnknown* panelBoss, std::function<void(bool)> setSavePending);
  ~QZDetailPaneActions();
  // True when the widget is one of the pane's and was handled.
  bool HandleWidget(IControlView* widget, PMIID protocol);
  void SaveEdit();
  // While the metadata editor is open: the selected jobs with the editor's
  // values applied, in selection order, put in `kept`. Otherwise `kept`
  // stays as it was.
  void SaveEditState(K2Vector<CQZJobTO>& kept);
  void HandleStdMetaDataEditControlWidgets(WidgetID widgetID);
  void HandleNameEditControlWidgets(WidgetID widgetID);
  void HandleChooseButtonFunctionality();
  void HandleCustomMetaDataFileChoose(IControlView* chooseButton);
  void ValidateAndSetDayValue(IControlView* changed);
  static void ValidateAndSetDayValue(int32 day, int32 month, int32 year, IControlView* dayView);
  // The working file chosen in this edit.
  PMString WorkingFilePath() const;

  // --- the toolbar and the pane's sections ---
  // With nothing selected, the pane emptied and its notes collapsed.
  void ClearAndDisableSections();
  // The search only for a panel with a filter.
  void EnableOrDisableSearchBox();
  // A new job when logged in and nothing, or one job that may have
  // children, is selected.
  void EnableOrDisableToolBarWidgets();
  void HandleControlBarSelection(WidgetID widgetID);
  void HandleAddNewJob();
  void HandleJobDetailsSectionWidgets(WidgetID widgetID);
  void ExpandPreviewSection();
  void ExpandStandardMetaDataSection();
  void ExpandNoteSection();
  void HandleNoteSectionWidgets(WidgetID widgetID);
  // The tenant's custom metadata fields as the panel's columns.
  void LoadCustomMetadata();

 private:
  IPMUnknown* boss_;
  std::function<void(bool)> setSavePending_;
  std::unique_ptr<PMString> workingFilePath_;
  std::unique_ptr<QZDetailSave> save_;
};
