// Three small commands of the UI shell: the panel-resize announcement, the
// opening of a job's saved version, and the check-out of every story of
// the front layout.
#include "CJobsUIUtils.h"
#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "IQZViewVersionData.h"
#include "ISubject.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Announces a panel resize on the subject of its first item. Nothing in the
// plug-in sends it; it is there for whoever announces the resize.
class QZUINotifyResizepanelCmd : public Command {
 public:
  explicit QZUINotifyResizepanelCmd(IPMUnknown* boss) : Command(boss) {}
  bool16 IsNameRequired() const override { return kFalse; }
  bool16 LowMemIsOK() const override { return kFalse; }
  void Do() override {}
  void DoNotify() override {
    QZUIUtils::LogInfo("QZUINotifyResizepanelCmd", "DoNotify", PMString());
    const UIDList* items = GetItemList();
    if (!items || items->Length() == 0) return;
    InterfacePtr<ISubject> subject = InstantiateInterface<ISubject>(items->GetRef(0), IID_ISUBJECT);
    if (!subject) return;
    subject->Change(ClassID(kQZUIResizePanelMsg.Get()), IID_ISUBJECT, this);
  }
};

// Opens the version its data holds: the model tells the user when the job
// was deleted, else downloads the version in the background and opens it.
class CQZUIViewVersionCommand : public Command {
 public:
  explicit CQZUIViewVersionCommand(IPMUnknown* boss) : Command(boss) {}
  bool16 IsNameRequired() const override { return kFalse; }
  bool16 LowMemIsOK() const override { return kFalse; }
  void Do() override {
    QZUIUtils::LogInfo("CQZUIViewVersionCommand", "Do", PMString());
    InterfacePtr<IQZViewVersionData> data(this, IID_IQZVIEWVERSIONDATA);
    if (!data) return;
    const CQZVersionInfoTO version = data->GetVersionTO();
    if (InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils()) utils->VerifyVersionJob(version);
  }
  void DoNotify() override {}
};

class QZUIViewVersionData : public CPMUnknown<IQZViewVersionData> {
 public:
  explicit QZUIViewVersionData(IPMUnknown* boss) : CPMUnknown<IQZViewVersionData>(boss) {}
  void SetVersionTO(const CQZVersionInfoTO& version) override { version_ = version; }
  CQZVersionInfoTO GetVersionTO() const override { return version_; }

 private:
  CQZVersionInfoTO version_;
};

// Checks out the stories its job-ID list names (the menu action has made
// its checks) and recomputes the front document's placed-story state.
class CQZUICheckoutAllInCopyStoriesCmd : public Command {
 public:
  explicit CQZUICheckoutAllInCopyStoriesCmd(IPMUnknown* boss) : Command(boss) {}
  ~CQZUICheckoutAllInCopyStoriesCmd() override = default;
  bool16 IsNameRequired() const override { return kFalse; }
  bool16 LowMemIsOK() const override { return kFalse; }
  void Do() override {
    InterfacePtr<IQZUIJobIDListData> list(this, IID_IQZUIJOBIDLIST);
    if (!list) return;
    const K2Vector<PMString> jobIDs = list->Get();
    InterfacePtr<IQZJobsModel> model;
    CJobsUIUtils::GetValidJobModel(model);
    if (!model) return;
    model->CheckoutAllInCopyStories(jobIDs);
    QZUIUtils::UpdatePlacedICMLState();
  }
  void DoNotify() override {}
};
}  // namespace

CREATE_PMINTERFACE(QZUINotifyResizepanelCmd, kQZUINotifyResizeCmdImpl)
CREATE_PMINTERFACE(CQZUIViewVersionCommand, kQZUIViewVersionCmdImpl)
CREATE_PMINTERFACE(QZUIViewVersionData, kQZUIViewVersionDataImpl)
CREATE_PMINTERFACE(CQZUICheckoutAllInCopyStoriesCmd, kQZUICheckoutAllInCopyStoriesCmdImpl)
