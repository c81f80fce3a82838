// Jobs dragged out of a jobs panel: from a row of its tree and from a
// preview in its detail pane. Both put the job node flavor ('QZJN') on the
// drag with its data — the dragged job, the list of jobs, the source
// panel's widget ID — on the boss of the flavor's data-exchange handler,
// where the drop targets read them.
#include <memory>
#include <vector>

#include "ComponentModel.h"
#include "HostDragDrop.h"
#include "HostWidgets.h"
#include "IIntData.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "IQZUIJobListData.h"
#include "IPMStream.h"
#include "IStringData.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// The handler of the job node flavor: its boss carries the drag's data.
class CQZUIJobNodeDEHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kQZUIJobNodeFlavor; }
  // A job dragged onto the desktop is offered as the desktop's flavor, so
  // the drop is not refused there; it carries no bytes of its own.
  void AddExternalizeableFlavorsToList(std::vector<PMFlavor>* flavors) const override {
    if (flavors) flavors->push_back(kDesktopExternalFlavor);
  }
  // Nothing is written for the desktop flavor: the stream is only finished
  // (flushed, then closed). A stream for any other flavor is left alone.
  ErrorCode Externalize(IPMUnknown*, PMFlavor flavor, IPMStream* stream) override {
    if (flavor == kDesktopExternalFlavor && stream) {
      stream->Flush();
      stream->Close();
    }
    return kSuccess;
  }
};
CREATE_PMINTERFACE(CQZUIJobNodeDEHandler, kQZUIJobNodeDEHandlerImpl)

const bool gFlavorRegistered = [] {
  HostDragDrop::RegisterHandler(kQZUIJobNodeFlavor, kQZUIJobNodeDEHandlerBoss);
  return true;
}();

// What both drag sources share; a subclass says where its job string comes
// from and what list it drags.
class JobDragSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;

  bool16 WillDrag(IEvent*) const override {
    for (int32 attempt = 0;; ++attempt) {
      try {
        std::unique_ptr<CQZJobTO> job(GetAssociatedJob());
        return job && Accepts(*job) ? kTrue : kFalse;
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return kFalse;
      }
    }
  }

  bool16 DoAddDragContent(IDragDropController* controller) override {
    for (int32 attempt = 0;; ++attempt) {
      try {
        return AddContent(controller);
      } catch (const std::exception& error) {
        if (!QZUIUtils::HandleExceptionOnce(error, attempt)) return kFalse;
      }
    }
  }

  // A new copy of the dragged job (the caller's), or null when the panel's
  // jobs model cannot find it.
  CQZJobTO* GetAssociatedJob() const {
    InterfacePtr<IQZJobsModel> model(GetJobsModel());
    const PMString jobID = GetJobID(kTrue);
    if (!model || jobID.IsEmpty()) return nullptr;
    std::unique_ptr<CQZJobTO> job(model->FindJob(jobID));
    if (!job || job->GetJobID().IsEmpty()) return nullptr;
    return job.release();
  }
  // The string as held, or with `strip` the job's own ID.
  PMString GetJobID(bool16 strip) const {
    const PMString held = HeldJobString();
    return strip ? QZJobsTONodeID(held).GetJobID(kTrue) : held;
  }
  static int32 GetPanelID(IJobsPanelController* controller) {
    InterfacePtr<IControlView> view(controller, IID_ICONTROLVIEW);
    return view ? view->GetWidgetID() : -1;
  }
  // The jobs model of the panel the source sits in; a preview shown outside
  // any jobs panel asks the workspace's.
  IQZJobsModel* GetJobsModel() const {
    if (IQZJobsModel* model = HostWidgets::QueryParentFor<IQZJobsModel>(this, IID_IQZJOBSMODEL)) return model;
    return IsPreview() ? QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL).forget() : nullptr;
  }

 protected:
  virtual PMString HeldJobString() const = 0;
  virtual bool Accepts(const CQZJobTO& job) const = 0;
  virtual bool IsPreview() const = 0;

 private:
  bool16 AddContent(IDragDropController* controller) {
    if (!controller) return kFalse;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kQZUIJobNodeFlavor));
    if (!handler) return kFalse;
    const PMString jobID = GetJobID(kTrue);
    InterfacePtr<IStringData> dragged(handler, IID_IQZUIJOBIDDATA);
    if (dragged) dragged->Set(jobID);
    InterfacePtr<IQZUIJobIDListData> list(handler, IID_IQZUIJOBIDLIST);
    K2Vector<PMString> jobs;
    if (IsPreview()) {
      jobs.push_back(jobID);
      if (list) list->Set(jobs);
    }
    InterfacePtr<IJobsPanelController> panel(HostWidgets::QueryParentFor<IJobsPanelController>(this));
    // A row drags its panel's selection and needs the panel; a preview
    // carries its own job and may be dragged from anywhere (panel -1).
    if (!panel && !IsPreview()) return kFalse;
    if (!IsPreview()) {
      jobs = panel->GetSelectedJobs(0, 1);
      if (list) list->Set(jobs);
    }
    InterfacePtr<IIntData> panelID(handler, IID_IQZUIPANELIDDATA);
    if (panelID) panelID->Set(panel ? GetPanelID(panel.get()) : -1);
    controller->SetSourceHandler(handler.get());
    const int32 item = int32(jobs.size());
    controller->AddDragItem(item);
    controller->AddItemFlavor(item, kQZUIJobNodeFlavor, 0);
    return kTrue;
  }
};

// On a jobs tree's row: the row's node path, read from its hidden text at
// each drag (rows are reused for other nodes as the tree scrolls).
class CQZUIJobNodeDragDropSource : public JobDragSource {
 public:
  using JobDragSource::JobDragSource;

 protected:
  PMString HeldJobString() const override { return QZUIUtils::GetJobID(const_cast<CQZUIJobNodeDragDropSource*>(this)); }
  bool Accepts(const CQZJobTO&) const override { return true; }
  bool IsPreview() const override { return false; }
};
CREATE_PMINTERFACE(CQZUIJobNodeDragDropSource, kQZUIJobNodeDragDropSourceImpl)

// On a preview widget: the preview's job string. A container-only job has
// nothing to place and is not dragged from its preview.
class CQZUIPreviewiconDragDropSource : public JobDragSource {
 public:
  using JobDragSource::JobDragSource;

 protected:
  PMString HeldJobString() const override {
    InterfacePtr<IStringData> job(this, IID_IQZUIJOBIDDATA);
    return job ? job->Get() : PMString();
  }
  bool Accepts(const CQZJobTO& job) const override { return !job.IsContainerOnly(); }
  bool IsPreview() const override { return true; }
};
CREATE_PMINTERFACE(CQZUIPreviewiconDragDropSource, kQZUIPreviewIconDragDropSourceImpl)

}  // namespace
