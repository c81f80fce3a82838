// The delete dialog: the names of the selected top-level jobs the user may
// mark for deletion, one a line, each with the working file on this computer
// that goes with it; it is the one question a delete asks. OK deletes them
// through the panel's jobs
// controller and then clears, in the open documents, the links of the jobs
// the server really deleted: a declined or refused delete leaves every
// link as it was.
#include <filesystem>
#include <memory>
#include <system_error>

#include "CGenericJobDialogController.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {

class QZUIDeleteJobDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo("QZUIDeleteJobDialogController", "InitializeDialogFields", "");
    InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
    if (!panel) return;
    PMString names = QZUIUtils::BuildStringFromArray(GetJobNames(panel.get()), PMString("\n"));
    if (fNamesLocalFiles)
      qzmessage::AppendParagraph(names, HostStrings::Translate(PMString("0x1aa100kQZUIDeleteJobsLocalFilesMsgKey")));
    names.SetTranslatable(kFalse);
    SetTextControlData(kQZUIDeleteJobNamesWidgetID, names, kTrue);
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIDeleteNotSentMsgKey", [this] {
      QZUIUtils::LogInfo("QZUIDeleteJobDialogController", "ApplyDialogFields", "");
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!panel) return;
      const K2Vector<PMString> jobs = GetJobsToDelete(panel.get());
      InterfacePtr<IQZJobsController> controller(QueryJobController());
      InterfacePtr<IQZJobsModel> model(QueryJobModel());
      const K2Vector<PMString> held = Held(model.get(), jobs);
      CJobsUIUtils::DeleteJobs(jobs, controller);
      // Deleted are the jobs the model's tree held before and holds no more.
      K2Vector<PMString> deleted;
      for (const PMString& id : held)
        if (!InTree(model.get(), id)) deleted.push_back(id);
      if (deleted.empty()) return;
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      if (!utils) return;
      utils->ClearQuzaraLinks(deleted);
      utils->InvalidateOpenDocs();
    });
  }

 private:
  // Only the model's own tree is asked, never the server: a lookup that
  // fetched would bring back the record the server still answers for a job
  // it has just marked deleted, and that job's links would be kept.
  static bool InTree(IQZJobsModel* model, const PMString& id) {
    if (!model) return false;
    std::unique_ptr<CQZJobTO> job(model->FindJobInList(id));
    return job != nullptr;
  }
  static K2Vector<PMString> Held(IQZJobsModel* model, const K2Vector<PMString>& jobs) {
    K2Vector<PMString> held;
    for (const PMString& id : jobs)
      if (InTree(model, id)) held.push_back(id);
    return held;
  }

  // The top-level selection, less the jobs whose status forbids marking
  // them for deletion (a job without a status may be deleted).
  static K2Vector<PMString> GetJobsToDelete(IJobsPanelController* panel) {
    K2Vector<PMString> jobs;
    if (!panel) return jobs;
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    for (const PMString& id : panel->GetTopLevelSelectedJobs()) {
      const PMString status = utils ? utils->GetStatusTORefID(id) : PMString();
      if (status.IsEmpty() || (utils && utils->CanMarkForDeletion(status))) jobs.push_back(id);
    }
    return jobs;
  }

  // Each job's name, and the working file here that goes with it, so
  // nobody deletes a job blind.
  K2Vector<PMString> GetJobNames(IJobsPanelController* panel) {
    InterfacePtr<IQZJobsModel> model(QueryJobModel());
    K2Vector<PMString> names;
    fNamesLocalFiles = false;
    for (const PMString& id : GetJobsToDelete(panel)) {
      PMString line = panel->GetJobName(id);
      const PMString local = model ? model->GetLocalFile(id) : PMString();
      std::error_code error;
      if (!local.IsEmpty() && std::filesystem::exists(std::filesystem::u8path(local.GetUTF8String()), error)) {
        line.Append(PMString(" - ") + HostStrings::Translate(PMString("0x1aa100kQZUIDeleteJobLocalFileKey")) + " " +
                    local);
        fNamesLocalFiles = true;
      }
      names.push_back(line);
    }
    return names;
  }
  bool fNamesLocalFiles = false;
};

}  // namespace

CREATE_PMINTERFACE(QZUIDeleteJobDialogController, kQZUIDeleteJobDialogControllerImpl)
