// Small parts of a jobs panel's interaction: the search box's keys, the
// tooltips of rows, header columns, texts and toolbar icons, and the row's
// roll-over, which shows the row's menu icon while the mouse is over it.
#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IMouseRollOver.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZJobRowToolTip.h"
#include "QZJobsTONodeID.h"
#include "QZSearchBoxKeys.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IJobsPanelController> CQZUIJobPanelToolTipsControllerAbove(const IPMUnknown* widget) {
  return InterfacePtr<IJobsPanelController>(
      HostWidgets::QueryParentFor<IJobsPanelController>(widget, IID_IJOBSPANELCONTROLLER));
}

PMString OwnText(const IPMUnknown* widget) {
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

class CSearchBoxEventHandler : public CIDEditBoxEventHandler {
 public:
  using CIDEditBoxEventHandler::CIDEditBoxEventHandler;
  bool16 KeyDown(IEvent* e) override { return Keys(this, e).KeyDown(e->GetVirtualKey()) ? kTrue : kFalse; }
  bool16 KeyUp(IEvent* e) override { return Keys(this, e).KeyUp() ? kTrue : kFalse; }

 private:
  class Keys : public QZSearchBoxKeys {
   public:
    Keys(CSearchBoxEventHandler* handler, IEvent* e)
        : handler_(handler), event_(e), controller_(CQZUIJobPanelToolTipsControllerAbove(handler)) {}

   protected:
    bool HasController() override { return controller_ != nullptr; }
    PMString Text() override { return OwnText(handler_); }
    void SearchJobs(const PMString& text) override { controller_->SearchJobs(text); }
    void ClearSearchBox() override { CJobsPanelUtils::ClearSearchBox(controller_); }
    void ShowClearButton(bool show) override {
      controller_->ShowOrHideWidget(kQZUIClearSearchWidgetID, show ? kTrue : kFalse);
    }
    bool TypeKey() override { return handler_->CIDEditBoxEventHandler::KeyDown(event_) != kFalse; }
    bool BaseKeyUp() override { return handler_->CIDEditBoxEventHandler::KeyUp(event_) != kFalse; }
    bool HandleException(const std::exception& error, int32 attempt) override {
      return QZUIUtils::HandleExceptionOnce(error, attempt) != kFalse;
    }

   private:
    CSearchBoxEventHandler* handler_;
    IEvent* event_;
    InterfacePtr<IJobsPanelController> controller_;
  };
};

// A text's own text; a header column without one shows its column's name.
class CQZUIStaticTextToolTipImpl : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    PMString text = OwnText(this);
    if (!text.IsEmpty()) return text;
    InterfacePtr<IStringData> name(this, IID_IQZUICOLUMNNAMEDATA);
    return name ? name->Get() : PMString();
  }
};

class CQZUIToolBarRollOverIconImpl : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  // Greyed for want of a session, the button says so: its words alone do
  // not tell a person why it does nothing.
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (view && !view->IsEnabled() && !(utils && utils->IsLoggedIn()))
      return HostStrings::Translate(PMString("0x1aa100kQZUIWhyNotLoggedInKey"));
    return OwnText(this);
  }
};

// A job row's tooltip: its job's name, check-out, working file and
// placement; the texts in the row's cells show it too.
class CQZUIJobPanelToolTipImpl : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils || !utils->CanShowJobToolTips()) return PMString();
    // The row's node path, from the row or from a text in its cells.
    InterfacePtr<ITextControlData> path(HostWidgets::FindRelatedWidget(this, kQZUIJobRowIDWidgetID),
                                        IID_ITEXTCONTROLDATA);
    if (!path || path->GetString().IsEmpty()) return PMString();
    InterfacePtr<IJobsPanelController> controller = CQZUIJobPanelToolTipsControllerAbove(this);
    InterfacePtr<IQZJobsController> jobs(controller.get(), IID_IQZJOBSCONTROLLER);
    if (!jobs) jobs = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    // Without a jobs controller no record can be had: no tooltip.
    if (!jobs) return PMString();
    const PMString jobID = QZJobsTONodeID(path->GetString()).GetOwnSegment();
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(jobID, jobs.get()));
    if (!job) return PMString();
    return QZJobRowToolTip::Build(QZJobRowToolTip::ValuesOf(*job), [](const char* key) { return HostStrings::Translate(PMString(key)); });
  }

};

class CQZUIJobPanelMouseRollOverImpl : public CPMUnknown<IMouseRollOver> {
 public:
  using CPMUnknown<IMouseRollOver>::CPMUnknown;
  void MouseEnter(const PMPoint&) override { ShowMenuIcon(true); }
  void MouseLeave(const PMPoint&) override { ShowMenuIcon(false); }
  void MouseOver(const PMPoint&) override {}
  bool16 IsMouseOver() const override { return kFalse; }
  PMPoint GetMouseOverPosition() const override { return PMPoint(0, 0); }

 private:
  void ShowMenuIcon(bool show) {
    InterfacePtr<IPanelControlData> row(this, IID_IPANELCONTROLDATA);
    IControlView* icon = row ? row->FindWidget(kQZUIJobNodeMenuIconWidgetID, 9999) : nullptr;
    if (icon) icon->Show(show ? kTrue : kFalse);
  }
};

}  // namespace

CREATE_PMINTERFACE(CSearchBoxEventHandler, kSearchBoxEventHandlerImpl)
CREATE_PMINTERFACE(CQZUIStaticTextToolTipImpl, kQZUIToolTipImpl)
CREATE_PMINTERFACE(CQZUIToolBarRollOverIconImpl, kQZUIToolBarRollOverIconImpl)
CREATE_PMINTERFACE(CQZUIJobPanelToolTipImpl, kQZUIJobPanelToolTipImpl)
CREATE_PMINTERFACE(CQZUIJobPanelMouseRollOverImpl, kQZUIJobPanelMouseRollOverImpl)
