// The set-profile dialogs: a none entry, then the offered profiles. The
// generic one chooses the profile of a new child job and only hands the
// choice back; the one for a job changes the profile of the panel's first
// selected job, and sends nothing while none is chosen or the choice is the
// profile the job already has.
#include <memory>

#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "IStringListControlData.h"
#include "QZJobDialogRules.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"
#include "WidgetIDs.h"

namespace {

// Fills a profile drop-down and turns the picked row back into a profile ID. Row 0 is the none
// entry and row i + 1 is fProfiles[i], a list loaded when the dialog opens and needed unchanged at
// OK, where GetProfileID searches it by name. The base controller takes its parent job ID from a
// data interface on itself and leaves its answer in two others, a confirmed flag and the chosen
// ID. The derived one reuses the drop-down methods but reads the selected job afresh at opening
// and at OK, and writes through the jobs model.
class CQZUISetProfileDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo("CQZUISetProfileDialogController", "InitializeDialogFields", "");
    // The parent job ID has to be stored on the dialog before it opens; without this interface the
    // drop-down is not filled at all.
    if (InterfacePtr<IStringData> parent = InterfacePtr<IStringData>(this, IID_IQZPARENTJOBID)) {
      fProfiles = GetProfileList(parent->Get());
      PopulateProfileDropDownList(PMString());
    }
    // Only ApplyDialogFields sets this flag, so it stays false after a cancel. The chosen ID is
    // not reset here and means something only while the flag is true.
    if (InterfacePtr<IBoolData> confirmed = InterfacePtr<IBoolData>(this, IID_IQZPROFILEDIALOGCONFIRMED))
      confirmed->Set(kFalse);
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo("CQZUISetProfileDialogController", "ApplyDialogFields", "");
    if (InterfacePtr<IBoolData> confirmed = InterfacePtr<IBoolData>(this, IID_IQZPROFILEDIALOGCONFIRMED))
      confirmed->Set(kTrue);
    // With the none entry picked this is an empty ID; the flag set above tells that answer from a
    // cancel.
    if (InterfacePtr<IStringData> chosen = InterfacePtr<IStringData>(this, IID_IQZCHOSENPROFILEID))
      chosen->Set(GetProfileID(SelectedName()));
  }

 protected:
  // Rebuilds the rows from fProfiles and selects the one named nameToSelect. An empty or unlisted
  // name leaves the none entry selected. With profiles A, B, C and the name "B", the match at i =
  // 1 selects row 2.
  void PopulateProfileDropDownList(const PMString& nameToSelect) {
    IControlView* dropDown = FindWidget(kQZUIProfileDropDownWidgetID);
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    if (!list) return;
    QZUIUtils::ClearDropDownList(dropDown);
    list->AddString(PMString("0x1aa100kQZUINoneStringKey"), IStringListControlData::kEnd, kFalse, kFalse);
    int32 select = 0;
    for (size_t i = 0; i < fProfiles.size(); ++i) {
      PMString name = fProfiles[i].GetReferenceName();
      // The first of several equal names wins, since select is no longer 0 after a match; the + 1
      // steps over the none row.
      if (select == 0 && !nameToSelect.IsEmpty() && name == nameToSelect) select = static_cast<int32>(i) + 1;
      name.SetTranslatable(kFalse);
      list->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
    }
    SelectDropDownListElement(kQZUIProfileDropDownWidgetID, select, kTrue);
  }

  // The row only tells the none entry (0) or no selection (below 0) from a profile; the ID itself
  // is looked up by name, so the name must come from this same drop-down.
  PMString GetProfileID(const PMString& name) const {
    // The none entry is not an offered profile's name.
    if (GetSelectedDropDownListElement(kQZUIProfileDropDownWidgetID) <= 0) return PMString();
    return QZJobDialogRules::ProfileIDNamed(fProfiles, name);
  }

  PMString SelectedName() const { return QZUIUtils::GetDDSelectedName(FindWidget(kQZUIProfileDropDownWidgetID)); }

  // Carries over just name and ID, so a test that needs the full profile has to run before this.
  static K2Vector<CQZReferenceTO> BuildDNAReferenceTOs(const K2Vector<CQZDNATO>& profiles) {
    K2Vector<CQZReferenceTO> refs;
    for (const CQZDNATO& profile : profiles) {
      CQZReferenceTO ref;
      ref.SetReferenceName(profile.GetDNA_name());
      ref.SetReferenceID(profile.GetDNA_ID());
      refs.push_back(ref);
    }
    return refs;
  }

  // Without the utils service the result is empty, not unfiltered, and the dialog offers the none
  // entry alone.
  static K2Vector<CQZReferenceTO> FilterVornithProfiles(const K2Vector<CQZReferenceTO>& refs) {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    return utils ? utils->FilterProfiles(refs) : K2Vector<CQZReferenceTO>();
  }

  K2Vector<CQZReferenceTO> fProfiles;

 private:
  K2Vector<CQZDNATO> GetChildProfileList(const PMString& parentJobID) {
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    std::unique_ptr<CQZJobTO> parent(CJobsUIUtils::FetchJobDetails(parentJobID, controller.get()));
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (!parent || parent->GetJobID().IsEmpty() || !utils) return K2Vector<CQZDNATO>();
    return utils->GetChildProfiles(parent->GetDNARefID());
  }

  // Drops container-only and article profiles while the full records are at hand, then filters the
  // references. Of three child profiles, one container-only and one an article type, a single one
  // reaches the last filter.
  K2Vector<CQZReferenceTO> GetProfileList(const PMString& parentJobID) {
    K2Vector<CQZDNATO> kept;
    for (const CQZDNATO& profile : GetChildProfileList(parentJobID))
      if (!profile.IsContainerOnly() && !profile.IsArticleType()) kept.push_back(profile);
    return FilterVornithProfiles(BuildDNAReferenceTOs(kept));
  }
};

class CQZUISetProfileForJobDialogController : public CQZUISetProfileDialogController {
 public:
  using CQZUISetProfileDialogController::CQZUISetProfileDialogController;

  // The list is assigned and the drop-down cleared before it is filled, so running the lambda
  // again does not double the rows.
  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::RunWithRetry([this] {
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!panel) return;
      std::unique_ptr<CQZJobTO> job(FirstSelectedJob(panel.get()));
      if (!job) return;
      fProfiles = GetProfileList(job->GetJobID(), job->HasAssets(), job->IsVornithProfile());
      PopulateProfileDropDownList(job->GetProfileName());
    });
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWithRetry([this] {
      const PMString name = SelectedName();
      InterfacePtr<IQZJobsModel> model = QZUIWorkspaceObjects::Query<IQZJobsModel>();
      if (!model) return;
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!panel) return;
      // Fetched again, not kept from the opening, so the choice is compared with the profile the
      // job has now.
      std::unique_ptr<CQZJobTO> job(FirstSelectedJob(panel.get()));
      if (!job) return;
      const PMString profileID = GetProfileID(name);
      if (!QZJobDialogRules::ShouldSendProfile(profileID, job->GetDNARefID())) return;
      // An empty answer means success; other text is the message to show, marked as not
      // translatable because it is no string key.
      PMString error = model->SetProfile(job->GetJobID(), profileID);
      if (error.IsEmpty()) return;
      error.SetTranslatable(kFalse);
      QZUIUtils::ShowMessageDialog(PMString(), error, kQZUIMessageDialogRsrcID);
    });
  }

 private:
  // The first selected job's record, or nil without a selection or a job.
  CQZJobTO* FirstSelectedJob(IJobsPanelController* panel) {
    const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
    if (selected.empty()) return nullptr;
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(selected[0], controller.get()));
    if (!job || job->GetJobID().IsEmpty()) return nullptr;
    // The caller takes ownership; both callers put the pointer in a unique_ptr at once.
    return job.release();
  }

  // The vornith test comes first and wins: such a job gets the list of utils->GetProfileList
  // whether or not it has assets. Other jobs with assets get the filtered list, and the rest get
  // the offered one unchanged.
  K2Vector<CQZReferenceTO> GetProfileList(const PMString& jobID, bool16 hasAssets, bool16 vornith) {
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    if (!controller) return K2Vector<CQZReferenceTO>();
    const K2Vector<CQZReferenceTO> offered = controller->GetProfileList(jobID);
    if (vornith) {
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      return utils ? utils->GetProfileList(offered) : K2Vector<CQZReferenceTO>();
    }
    if (hasAssets) return FilterVornithProfiles(offered);
    return offered;
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUISetProfileDialogController, kQZUISetProfileDialogControllerImpl)
CREATE_PMINTERFACE(CQZUISetProfileForJobDialogController, kQZUISetProfileForJobDialogControllerImpl)
