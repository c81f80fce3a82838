// Saving from the job-details dialog: the dialog's state turned into one
// create-or-update record, handed to the jobs model or controller by the
// function type's route (update, check-in, create).
#include <exception>
#include <functional>
#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CQZUIJobDetailsDlgData.h"
#include "CmdUtils.h"
#include "IBoolData.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUtils.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kCQZUIJobDetailsDlgDataSaveClassName = "CQZUIJobDetailsDlgData";
// The model's broadcast after a check-in: every jobs panel refreshes.
// What the jobs controller's save of job details is told of the job.
constexpr int32 kEditedNotCheckedIn = 2;
}  // namespace

CQZUIJobDetailsDlgData::Route CQZUIJobDetailsDlgData::GetRoute() const {
  if (IsEditJobFunctionType()) return kUpdateRoute;
  if (IsCheckInFunctionType()) return kCheckInRoute;
  return kCreateRoute;
}

CQZMCreateOrUpdateJobData CQZUIJobDetailsDlgData::BuildSaveRecord(Route route,
                                                                   std::vector<std::string>* setters) const {
  CQZMCreateOrUpdateJobData record;
  const auto set = [setters](const char* name, const std::function<void()>& call) {
    call();
    if (setters) setters->push_back(name);
  };
  const bool update = route == kUpdateRoute;
  const bool create = route == kCreateRoute;
  const bool addNow = fAddNowStatus == kAddNowStatusAddNow;
  if (!update) {
    set("SetAllUnManagedLinks", [&] { record.SetAllUnManagedLinks(fUnmanagedLinks); });
    if (addNow) {
      set("SetUnManagedLinks", [&] { record.SetUnManagedLinks(GetUnmanagedLinksToCreate()); });
      set("SetAddNowStatusFlag", [&] { record.SetAddNowStatusFlag(kTrue); });
    }
  }
  if (create) set("SetFrameUIDRef", [&] { record.SetFrameUIDRef(fFrame); });
  set("AddJobTO", [&] { record.AddJobTO(fJob); });
  if (create) {
    set("SetParentJobID", [&] { record.SetParentJobID(fParentJobID); });
    set("SetCheckOutJob", [&] { record.SetCheckOutJob(fCheckOut); });
  } else {
    set("SetTransitionID", [&] { record.SetTransitionID(fTransitionID); });
  }
  set("SetNotifyAssignee", [&] { record.SetNotifyAssignee(fNotifyAssignee); });
  set("SetNote", [&] { record.SetNote(fNote); });
  set("SetWorkFile", [&] { record.SetWorkFile(fWorkingFile); });
  set("SetCMDValueTOs", [&] { record.SetCMDValueTOs(fCMDValues); });
  set("SetPanelID", [&] {
    InterfacePtr<IQZJobsModel> model = QueryDialogJobModel();
    int32 panelID = model ? model->GetPanelID() : -1;
    if (panelID == -1) panelID = CJobsPanelUtils::GetQuzaraPanelID();
    record.SetPanelID(panelID);
  });
  if (update) set("SetJobDialogUpdateFlag", [&] { record.SetJobDialogUpdateFlag(kTrue); });
  return record;
}

int16 CQZUIJobDetailsDlgData::Save() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataSaveClassName, "Save", "");
  // A save runs again only after the exception handler renewed the session,
  // and once: a session refused right after its renewal is not renewed in a
  // loop.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      int16 saved = kFalse;
      switch (GetRoute()) {
        case kUpdateRoute: saved = UpdateJob(); break;
        case kCheckInRoute: saved = CheckInJob(); break;
        case kCreateRoute:
          saved = CreateNewJob();
          if (saved) fCreatedName = fJob.GetJobName();
          break;
      }
      // The parent's children may have changed with this save.
      fChildNamesKnown = false;
      return saved;
    } catch (const std::exception& failure) {
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      if (utils) utils->Broadcast(kQZMJobsCheckedInMsg, PMString());
      // A check-in the server never got (it was lost): the person hears it
      // was not sent, and that the job and its document are kept.
      PMString unsent;
      if (GetRoute() == kCheckInRoute) {
        PMString name = utils ? utils->GetJobName(GetJobID()) : PMString();
        if (name.IsEmpty()) name = GetJobID();
        unsent = QZUIUtils::TextReplace(HostStrings::Translate("0x1aa100kQZUICheckInNotSentMsgKey"), "%job%", name);
        unsent.SetTranslatable(kFalse);
      }
      const QZUIUtils::UnsentWorkScope note(unsent);
      if (!QZUIUtils::HandleExceptionOnce(failure, attempt)) return kFalse;
    }
  }
  return kFalse;
}

int16 CQZUIJobDetailsDlgData::UpdateJob() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataSaveClassName, "UpdateJob", "");
  InterfacePtr<IQZJobsModel> model = QueryDialogJobModel();
  InterfacePtr<IQZJobsController> controller(model.get(), IID_IQZJOBSCONTROLLER);
  if (!controller) controller = QueryWorkspaceJobsController();
  if (!controller) {
    QZUIUtils::LogError(kCQZUIJobDetailsDlgDataSaveClassName, "UpdateJob", "no jobs controller");
    return kFalse;
  }
  const CQZMCreateOrUpdateJobData record = BuildSaveRecord(kUpdateRoute);
  return controller->SaveJobDetails(record, kEditedNotCheckedIn);
}

int16 CQZUIJobDetailsDlgData::CheckInJob() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataSaveClassName, "CheckInJob", "");
  InterfacePtr<IQZJobsModel> model = QueryDialogJobModel();
  if (!model) {
    QZUIUtils::LogError(kCQZUIJobDetailsDlgDataSaveClassName, "CheckInJob", "no jobs model");
    return kFalse;
  }
  if (fJob.IsArticleTypeJob()) {
    // The article's stories the user holds and may check in go in first, in
    // the background; its other children (a layout among them) stay out.
    K2Vector<PMString> components = CJobsUIUtils::GetAllCheckedOutComponentJobs(fJob.GetJobID(), kTrue, kFalse);
    if (!components.empty()) model->CheckIn(components, -1, fJob.GetJobID());
  }
  const CQZMCreateOrUpdateJobData record = BuildSaveRecord(kCheckInRoute);
  // The open job dialogs, this one among them, close before the check-in
  // starts.
  QZUIUtils::NotifyCloseDialog(PMString());
  CmdUtils::ProcessScheduledCmds(ICommand::kHighPriority);
  // The jobs controller of the dialog's model starts the check-in; an
  // answer with text is a check-in that never started.
  InterfacePtr<IQZJobsController> controller(model.get(), IID_IQZJOBSCONTROLLER);
  const int16 checkedIn = CJobsUIUtils::CheckIn(record, controller.get()).IsEmpty() ? kTrue : kFalse;
  // This dialog closed before it could be applied: its outcome is the
  // check-in's, for the opener to read.
  if (InterfacePtr<IBoolData> applied(this, IID_IQZUIDIALOGAPPLIEDDATA); applied) applied->Set(checkedIn);
  return checkedIn;
}

int16 CQZUIJobDetailsDlgData::CreateNewJob() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataSaveClassName, "CreateNewJob", "");
  InterfacePtr<IQZJobsModel> model = QueryDialogJobModel();
  if (!model) {
    QZUIUtils::LogError(kCQZUIJobDetailsDlgDataSaveClassName, "CreateNewJob", "no jobs model");
    return kFalse;
  }
  const CQZMCreateOrUpdateJobData record = BuildSaveRecord(kCreateRoute);
  const int16 created = model->CreateNewJob(record);
  const UIDRef frame = record.GetFrameUIDRef();
  const PMString parentID = record.GetParentJobID();
  if (!created || parentID.IsEmpty() || frame.GetUID() == kInvalidUID || !frame.GetDataBase()) return created;
  // The frame's link is labelled as the new child job's only when the job
  // exists: a refused create leaves the model's record of an earlier job.
  CQZJobTO job = model->GetJobTO();
  if (job.GetJobID().IsEmpty()) return created;
  std::unique_ptr<CQZJobTO> parent(model->FindJob(parentID));
  if (!parent) return created;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZMLayoutJobProcessor> processor = UtilsBoss::Query<IQZMLayoutJobProcessor>();
  if (!documents || !processor) return created;
  const UIDRef link = documents->GetLinkFromItemRef(frame);
  if (link.GetUID() == kInvalidUID) return created;
  processor->AddLinkAndScriptTags(*parent, job, link.GetDataBase(), link.GetUID());
  return created;
}
