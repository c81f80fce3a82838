// The preview strip's own views and handlers: its control view (a resize
// schedules the refresh-preview command), its panorama (horizontal steps of
// 105 points, kept within the previews; a scroll magnifies the preview at
// the centre), its observer (the scroll bar kept in step), its wheel
// handler, and each preview widget's handler (a click magnifies, a double
// click opens the large preview dialog, a drag drags the job).
#include <cmath>
#include <filesystem>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CPanorama.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "DVControlView.h"
#include "HostDragDrop.h"
#include "HostWidgets.h"
#include "IEventHandler.h"
#include "IIntData.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IScrollBarControlData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZPreviewGeometry.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewHandlers.h"
#include "QZUIPreviewIDs.h"
#include "QZUIUtils.h"

namespace {

// Logs the class and method names alone; the third argument, the message text, stays empty.
void LogInfo(const char* className, const char* method) {
  QZUIUtils::LogInfo(PMString(className), PMString(method), PMString());
}

// The jobs panel's controller above a widget of it.
InterfacePtr<IJobsPanelController> QueryPanelController(const IPMUnknown* widget) {
  // Null when no widget above has a jobs panel controller, so each caller must cope with a strip
  // or preview that stands outside a jobs panel.
  return InterfacePtr<IJobsPanelController>(HostWidgets::QueryParentFor<IJobsPanelController>(widget));
}

// --- the strip ---

class CJobsPreviewPanelControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
  // The base class applies the new size first, so a refresh asked for afterwards finds the strip
  // at its new width. The panel is named by widget ID rather than by pointer, and the ID is -1
  // when there is no panel above.
  void Resize(const PMPoint& dimensions, bool16 invalidate) override {
    DVPanelView::Resize(dimensions, invalidate);
    CJobsPanelUtils::RefreshPanelCmd(GetPanelID());
  }
  // The widget ID of the jobs panel above (the nearest widget with a jobs
  // model), -1 for none.
  int32 GetPanelID() const {
    // The jobs model serves only to recognise the panel: the view is then queried from the same
    // boss as the model, and its widget ID is the panel's.
    InterfacePtr<IQZJobsModel> model(HostWidgets::QueryParentFor<IQZJobsModel>(this, IID_IQZJOBSMODEL));
    InterfacePtr<IControlView> panel(model, IID_ICONTROLVIEW);
    return panel ? panel->GetWidgetID() : -1;
  }
};
CREATE_PMINTERFACE(CJobsPreviewPanelControlView, kJobsPreviewPanelControlViewImpl)

class CJobsPreviewPanelPanorama : public CPanorama {
 public:
  explicit CJobsPreviewPanelPanorama(IPMUnknown* boss) : CPanorama(boss) {}
  // The scrollable area starts at 0 and is as wide as the controller calculates for the previews,
  // not as wide as the strip. Top and bottom are those of the strip's own frame, so there is
  // nothing to scroll vertically.
  PMRect GetBounds() const override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const PMRect frame = view ? view->GetFrame() : PMRect();
    InterfacePtr<IJobsPanelController> controller = QueryPanelController(this);
    // Without a panel above, the strip shows what it holds.
    const PMReal right = controller ? controller->CalculatePreviewPaneWidth() : CPanorama::GetBounds().Right();
    return PMRect(0, frame.Top(), right, frame.Bottom());
  }
  PMPoint GetPanoramaDelta() const override {
    return PMPoint(QZPreviewGeometry::kScrollStep, QZPreviewGeometry::kScrollStep);
  }
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  void ConstrainTo(PMPoint& where) const override {
    // Horizontal only; the host's clamp keeps the position within the bounds.
    where = PMPoint(where.X(), 0);
    // Y is set to 0 before the clamp and again after it, because the bounds start at the frame's
    // top and the base clamp may therefore give Y another value.
    CPanorama::ConstrainTo(where);
    where = PMPoint(where.X(), 0);
  }
  // Limits a relative scroll from the current offset, the wanted step, the right end of the
  // previews and the width in view. The vertical part is dropped, as in ConstrainTo.
  void ConstrainBy(PMPoint& delta) const override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const PMReal shown = view ? view->GetFrame().Width() : PMReal(0);
    delta = PMPoint(QZPreviewGeometry::ConstrainScrollBy(GetScrollOffset_neg().X(), delta.X(), GetBounds().Right(), shown),
                    0);
  }
  // The base scrolls first, so the position read below is the one reached, after any limiting. The
  // point to magnify is the middle of what is then in view: at position 105 in a strip 300 wide, X
  // is 105 + 150 = 255.
  void ScrollBy(const PMPoint& delta, bool16 redraw) override {
    CPanorama::ScrollBy(delta, redraw);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IJobsPanelController> controller = QueryPanelController(this);
    // Without a panel above, the strip has still scrolled; only the magnifying is left out.
    if (!view || !controller) return;
    const PMRect frame = view->GetFrame();
    const PMPoint position = GetScrollPosition();
    controller->MagnifyPreview(PMPoint(position.X() + frame.Width() / 2, position.Y() + frame.Height() / 2));
  }
};
CREATE_PMINTERFACE(CJobsPreviewPanelPanorama, kJobsPreviewPanelPanoramaImpl)

IControlView* FindScrollBar(const IPMUnknown* strip) {
  // The bar is a sibling of the strip in the preview area, not its child, so it is looked up as a
  // related widget.
  return HostWidgets::FindRelatedWidget(strip, kQZUIPreviewScrollBarWidgetID);
}

class CJobsPreviewPanelObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  // Covers an observer destroyed without AutoDetach, whose syncer would otherwise still be tied to
  // the bar and the panorama.
  ~CJobsPreviewPanelObserver() override { ReleaseSyncer(); }
  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // The test keeps a repeated AutoAttach from attaching this observer twice.
    if (subject && !subject->IsAttached(this, IID_IPANORAMA)) subject->AttachObserver(this, IID_IPANORAMA);
    IControlView* bar = FindScrollBar(this);
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    // A syncer from an earlier AutoAttach is let go before the new one is made, so at most one
    // drives the bar.
    ReleaseSyncer();
    syncer_.reset(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
    if (syncer_) syncer_->Init(bar, nullptr, panorama.get());
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, IID_IPANORAMA)) subject->DetachObserver(this, IID_IPANORAMA);
    ReleaseSyncer();
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void*) override {
    // Passes the strip-changed message, sent after a click on a preview, on as a panorama change
    // from the same subject. The test on the message matters: this observer listens to the
    // protocol it sends on, and without the test its own change could come back and be sent again.
    if (protocol != IID_IPANORAMA || theChange.Get() != kQZUIPreviewStripChangedMsg || !syncer_ || !theSubject) return;
    theSubject->Change(kPanoramaChangedMessage, IID_IPANORAMA, this);
  }

 private:
  // The syncer lets go of the bar and the panorama (their subjects forget
  // it) while it is whole, before its last reference goes.
  void ReleaseSyncer() {
    if (syncer_) syncer_->Init(nullptr, nullptr, nullptr);
    syncer_.reset();
  }
  // Empty before AutoAttach and after AutoDetach; Update does nothing then.
  InterfacePtr<IPanoramaSyncer> syncer_;
};
CREATE_PMINTERFACE(CJobsPreviewPanelObserver, kJobsPreviewPanelObserverImpl)

class CJobsPreviewPanelEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  // Moves the bar's value, not the panorama; the observer's syncer, tied to both, carries the
  // change to the strip. The event is reported as handled even when the bar is missing or
  // disabled.
  bool16 MouseWheel(IEvent* e) override {
    IControlView* bar = FindScrollBar(this);
    InterfacePtr<IScrollBarControlData> data(bar, IID_ISCROLLBARCONTROLDATA);
    if (bar && data && bar->IsEnabled() && e) {
      // The increment of one step is the strip's scroll step.
      const int32 increment = int32(QZPreviewGeometry::kScrollStep);
      data->SetValue(QZPreviewGeometry::WheelValue(data->GetValue(), e->GetWheelDeltaY(), increment), kTrue, kTrue);
    }
    return kTrue;
  }
};
CREATE_PMINTERFACE(CJobsPreviewPanelEventHandler, kJobsPreviewPanelEHImpl)

// --- a preview widget ---

class CPreviewWidgetEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 LButtonDn(IEvent*) override {
    InterfacePtr<IStringData> job(this, IID_IQZUIJOBIDDATA);
    InterfacePtr<IJobsPanelController> controller = QueryPanelController(this);
    if (job && controller) {
      // Magnifies by job ID, where ScrollBy magnifies by a point in the strip.
      controller->MagnifyPreview(job->Get(), 1);
      // Reaches the strip's observer through the strip's subject, so the bar follows a change that
      // did not come from scrolling.
      NotifyPreviewPanel(controller.get());
    }
    return kTrue;
  }
  bool16 ButtonDblClk(IEvent*) override {
    // Tries again for as long as HandleExceptionOnce returns true for the attempt, counted from 0.
    // Success or a refusal ends the loop, and both report the click as handled.
    for (int32 attempt = 0;; ++attempt) {
      try {
        OpenPreviewDialog();
        return kTrue;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return kTrue;
      }
    }
  }
  bool16 MouseDrag(IEvent* e) override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (view) HostDragDrop::BeginDrag(view.get(), e);
    return kTrue;
  }

  // The jobs panel's own view (borrowed), nullptr without one.
  IControlView* GetPanelControllView() const {
    // Both references are given up on return, so the pointer is good only while the panel itself
    // lives and must not be released by the caller.
    InterfacePtr<IJobsPanelController> controller = QueryPanelController(this);
    InterfacePtr<IControlView> panel(controller, IID_ICONTROLVIEW);
    return panel.get();
  }
  static void NotifyPreviewPanel(IJobsPanelController* controller) {
    IControlView* strip = controller ? controller->GetWidgetControlView(kQZUIPreviewStripWidgetID) : nullptr;
    InterfacePtr<ISubject> subject(strip, IID_ISUBJECT);
    if (subject) subject->Change(ClassID(kQZUIPreviewStripChangedMsg), IID_IPANORAMA, nullptr);
  }

 private:
  void OpenPreviewDialog() {
    InterfacePtr<IStringData> job(this, IID_IQZUIJOBIDDATA);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!job || !utils) return;
    const PMString path = utils->GetJobPreviewFile(job->Get());
    // A job without a preview file on disk opens no dialog, and no message is shown.
    if (path.IsEmpty() || !HostFileExists(path)) return;
    PMString title = utils->GetJobName(job->Get());
    // A job's name is data, not a string key, so it must not be looked up for translation.
    title.SetTranslatable(kFalse);
    K2Vector<PMString> jobs;
    jobs.push_back(job->Get());
    CJobsUIUtils::ShowDialog(kQZUIPreviewDialogRsrcID, jobs, title, 0, GetPanelControllView());
  }
  static bool HostFileExists(const PMString& path);
};
CREATE_PMINTERFACE(CPreviewWidgetEventHandler, kQZUIPreviewWidgetEHImpl)

// --- the refresh-preview command ---

class CQZUIRefreshPreviewCmdImpl : public Command {
 public:
  explicit CQZUIRefreshPreviewCmdImpl(IPMUnknown* boss) : Command(boss) {}
  // The panel is looked up by ID only when the command runs, since it may have gone after the
  // scheduling; nothing is sent then.
  void Do() override {
    LogInfo("CQZUIRefreshPreviewCmdImpl", "Do");
    IControlView* panel = GetJobsPanel();
    if (panel) NotifyObserver(panel);
  }
  // Empty because Do already notifies, through the panel's subject rather than the command's.
  void DoNotify() override {}
  IControlView* GetJobsPanel() const {
    InterfacePtr<IIntData> panelID(this, IID_IQZUIPANELIDDATA);
    return panelID ? CJobsPanelUtils::GetJobsPanelView(panelID->Get()) : nullptr;
  }
  static void NotifyObserver(IControlView* view) {
    InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
    // The command's boss ID serves as the message, so the panel's observers on this protocol can
    // tell a preview refresh from other changes.
    if (subject) subject->Change(kQZUIRefreshPreviewCmdBoss, kQZUIControlViewProtocol, nullptr);
  }
};
CREATE_PMINTERFACE(CQZUIRefreshPreviewCmdImpl, kQZUIRefreshPreviewCmdImpl)

}  // namespace

bool CPreviewWidgetEventHandler::HostFileExists(const PMString& path) {
  std::error_code error;
  const std::filesystem::path p(path.GetUTF8String());
  // A folder of that name does not count as a preview file. The error code overloads report a
  // failed query instead of throwing, and a failed existence check gives false.
  return std::filesystem::exists(p, error) && !std::filesystem::is_directory(p, error);
}

bool QZUIRefreshPreviewCmd::Schedule(int32 panelWidgetID) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUIRefreshPreviewCmdBoss));
  InterfacePtr<IIntData> panelID(cmd, IID_IQZUIPANELIDDATA);
  if (!cmd || !panelID) return false;
  // The ID must be stored before scheduling, as it is all that Do has to find the panel by.
  panelID->Set(panelWidgetID);
  // False also when the queue does not accept the command; true means scheduled, not yet run.
  return CmdUtils::ScheduleCommand(cmd, ICommand::kHighPriority) == kSuccess;
}
