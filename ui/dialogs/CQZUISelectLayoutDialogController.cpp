// The select-layout dialog of a story checked out for one of several layouts:
// the layouts it is placed in, one a row of the drop-down, and in the text
// editor the choice to open the other layouts too. OK keeps the ID of the
// layout in the row the user picked: two layouts may share a name, so the
// choice is read by row, never looked up by its name.
#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "IStringListControlData.h"
#include "K2Vector.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUILayoutDropDown.h"
#include "QZUIMessageDialogController.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

bool16 IsInDesign() { return CJobFileManager::GetApplicationName().Contains("indesign"); }

class CQZUISelectLayoutDialogController : public QZUIMessageDialogController {
 public:
  explicit CQZUISelectLayoutDialogController(IPMUnknown* boss) : QZUIMessageDialogController(boss) {}

  void InitializeDialogFields(IActiveContext* context) override {
    QZUIUtils::LogInfo(ClassName(), "InitializeDialogFields", "");
    QZUIMessageDialogController::InitializeDialogFields(context);
    InterfacePtr<IStringData> value(this, IID_IQZUIJOBIDDATA);
    const PMString jobID = value ? value->Get() : PMString();
    // Emptied now: a cancelled dialog answers no layout.
    if (value) value->Set(PMString());
    if (InterfacePtr<IBoolData> openOthers = InterfacePtr<IBoolData>(this, IID_IQZUIOPENOTHERLAYOUTS))
      openOthers->Set(kFalse);
    IntializeOpenOtherLayoutsChkBox();
    PopulateLayoutInfo(jobID);
    InitializeSelectLayoutDropDown();
  }

  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override {
    QZUIUtils::LogInfo(ClassName(), "ApplyDialogFields", "");
    QZUIMessageDialogController::ApplyDialogFields(context, widgetID);
    if (InterfacePtr<IStringData> value = InterfacePtr<IStringData>(this, IID_IQZUIJOBIDDATA))
      value->Set(GetSelectedLayoutJobID());
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (InterfacePtr<IBoolData> openOthers = InterfacePtr<IBoolData>(this, IID_IQZUIOPENOTHERLAYOUTS))
      openOthers->Set(QZUIUtils::GetCheckBoxValue(panel, kQZUIOpenOtherLayoutsCheckBoxWidgetID) != 0 ? kTrue
                                                                                                     : kFalse);
  }

 private:
  PMString ClassName() const { return PMString::Verbatim(typeid(*this).name()); }

  // Only the text editor opens layouts beside the story: there the box is
  // shown, ticked. In the layout program it stays as the resource has it.
  void IntializeOpenOtherLayoutsChkBox() {
    if (IsInDesign()) return;
    IControlView* box = FindWidget(kQZUIOpenOtherLayoutsCheckBoxWidgetID);
    if (!box) return;
    box->Show(kTrue);
    QZUIUtils::SetTristateControlData(box, ITriStateControlData::kSelected);
  }

  // The layout program offers the layouts the user may check out or in; the
  // text editor every layout the story is placed in.
  void PopulateLayoutInfo(const PMString& jobID) {
    fLayouts.clear();
    InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    if (!model || jobID.IsEmpty()) return;
    std::unique_ptr<CQZJobTO> job(model->FindJob(jobID));
    if (job) fLayouts = job->GetValidLayouts(IsInDesign() ? 1 : 0);
  }

  void InitializeSelectLayoutDropDown() { QZUILayoutDropDown::Fill(FindWidget(kQZUISelectLayoutDropDownWidgetID), fLayouts); }

  PMString GetSelectedLayoutJobID() const {
    return QZUILayoutDropDown::ChosenID(fLayouts, GetSelectedDropDownListElement(kQZUISelectLayoutDropDownWidgetID));
  }

  K2Vector<CQZReferenceTO> fLayouts;
};
}  // namespace

CREATE_PMINTERFACE(CQZUISelectLayoutDialogController, kQZUISelectLayoutDialogControllerImpl)
