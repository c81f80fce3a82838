// The select-layout dialog of the sibling authoring tool's jobs: the layouts
// the job may be placed in, one a row of the drop-down; OK keeps the ID of the
// layout in the row the user picked. Two layouts may share a name, so the
// choice is read by row, never looked up by its name.
#include <memory>

#include "ComponentModel.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "IQZJobsModel.h"
#include "ISession.h"
#include "IStringData.h"
#include "IStringListControlData.h"
#include "K2Vector.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUILayoutDropDown.h"
#include "QZUIMessageDialogController.h"
#include "QZUIUtils.h"

namespace {
constexpr const char* kCQZUISelectVornithLayoutDialogControllerClassName = "CQZUISelectVornithLayoutDialogController";

class CQZUISelectVornithLayoutDialogController : public QZUIMessageDialogController {
 public:
  explicit CQZUISelectVornithLayoutDialogController(IPMUnknown* boss) : QZUIMessageDialogController(boss) {}

  void InitializeDialogFields(IActiveContext* context) override {
    QZUIUtils::LogInfo(kCQZUISelectVornithLayoutDialogControllerClassName, "InitializeDialogFields", "");
    QZUIMessageDialogController::InitializeDialogFields(context);
    InterfacePtr<IStringData> value(this, IID_IQZUIJOBIDDATA);
    if (!value) return;
    const PMString jobID = value->Get();
    // Emptied now: a cancelled dialog answers "".
    value->Set(PMString());
    PopulateLayoutInfo(jobID);
  }

  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override {
    QZUIUtils::LogInfo(kCQZUISelectVornithLayoutDialogControllerClassName, "ApplyDialogFields", "");
    QZUIMessageDialogController::ApplyDialogFields(context, widgetID);
    InterfacePtr<IStringData> value(this, IID_IQZUIJOBIDDATA);
    if (value) value->Set(GetSelectedLayoutJobID());
  }

 private:
  void PopulateLayoutInfo(const PMString& jobID) {
    fLayouts.clear();
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IQZJobsModel> model(workspace.get(), IID_IQZJOBSMODEL);
    if (model) {
      std::unique_ptr<CQZJobTO> job(model->FindJob(jobID));
      if (job) fLayouts = job->GetValidLayouts(0);
    }
    InitializeSelectLayoutDropDown();
  }

  void InitializeSelectLayoutDropDown() { QZUILayoutDropDown::Fill(FindWidget(kQZUISelectVornithLayoutWidgetID), fLayouts); }

  PMString GetSelectedLayoutJobID() const {
    return QZUILayoutDropDown::ChosenID(fLayouts, GetSelectedDropDownListElement(kQZUISelectVornithLayoutWidgetID));
  }

  K2Vector<CQZReferenceTO> fLayouts;
};
}  // namespace

CREATE_PMINTERFACE(CQZUISelectVornithLayoutDialogController, kQZUISelectVornithLayoutDialogControllerImpl)
