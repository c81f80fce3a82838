// The model's document responder: the host sends it every document opening,
// saving and closing and every link added, replaced or removed; it hands
// each signal to the step that follows the job's working file.
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IResponder.h"
#include "ModelLog.h"
#include "QZDocumentCleaning.h"
#include "QZDocumentSignals.h"
#include "QZDocumentVerification.h"
#include "QZMDocResponderIDs.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

// Both classes live outside any namespace: log lines name them by their
// run-time type name.

// Tells the host which signals the responder on its boss wants.
class CQZMDocWchServiceProvider : public CPMUnknown<CServiceProvider> {
 public:
  explicit CQZMDocWchServiceProvider(IPMUnknown* boss) : CPMUnknown<CServiceProvider>(boss) {
    using namespace HostSignals;
    fIDs = {kBeforeOpenDocSignal,  kDuringOpenDocSignal,     kAfterOpenDocSignal,   kBeforeSaveDocSignal,
            kAfterSaveDocSignal,   kBeforeCloseDocSignal,    kAfterCloseDocSignal,  kBeforeRemoveLinksSignal,
            kAfterAddLinkSignal,   kAfterReplaceLinkSignal,  kRemoveLinksSignal};
  }
  PMString GetName() const override { return PMString("DocWatch Responder Service"); }
  ServiceID GetServiceID() const override { return fIDs.front(); }
  bool16 IsDefaultServiceProvider() const override { return kFalse; }
  int32 GetInstantiationPolicy() const override { return 0; }
  bool16 HasMultipleIDs() const override { return kTrue; }
  void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) const override {
    serviceIDs.insert(serviceIDs.end(), fIDs.begin(), fIDs.end());
  }

 private:
  K2Vector<ServiceID> fIDs;
};
CREATE_PMINTERFACE(CQZMDocWchServiceProvider, kQZMDocWchServiceProviderImpl)

class CQZMHostDocumentAdapter : public CPMUnknown<CResponder> {
 public:
  explicit CQZMHostDocumentAdapter(IPMUnknown* boss) : CPMUnknown<CResponder>(boss) {}

  // No standard exception reaches the host: the user is told later, from
  // the command queue, and the host's operation goes on.
  void Respond(ISignalMgr* signalMgr) override {
    if (!signalMgr) return;
    try {
      Dispatch(*signalMgr);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleException(e);
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }

  void Dispatch(ISignalMgr& signalMgr) {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (utils && utils->IsLoggedIn()) ModelLogInfo(ClassName(), "Respond", PMString());
    const ServiceID id = signalMgr.GetServiceID();
    if (!QZDocumentVerification::IsVerifying() && HandleLinkSignal(signalMgr, id)) return;
    InterfacePtr<IDocumentSignalData> data(&signalMgr, IID_IDOCUMENTSIGNALDATA);
    if (!data || data->IsSkipped()) return;
    const int32 uiFlags = data->GetUIFlags();
    switch (id) {
      case HostSignals::kBeforeOpenDocSignal:
        QZDocumentVerification::ProcessBeforeOpen(ClassName(), *data);
        break;
      case HostSignals::kAfterOpenDocSignal:
        QZDocumentVerification::ProcessAfterOpen(ClassName(), *data);
        break;
      case HostSignals::kBeforeSaveDocSignal:
        QZDocumentSignals::ProcessBeforeSave(ClassName(), *data);
        break;
      case HostSignals::kAfterSaveDocSignal:
        QZDocumentSignals::ProcessAfterSave(ClassName(), *data);
        break;
      case HostSignals::kBeforeCloseDocSignal:
        ProcessBeforeClose(data->GetDocument(), data->GetFile(), uiFlags);
        break;
      case HostSignals::kAfterCloseDocSignal:
        if (utils) utils->CheckFrontDocumentTenant();
        break;
      default:
        break;
    }
  }

  // Whether a link step took the signal. The text editor handles no link
  // signals.
  bool HandleLinkSignal(ISignalMgr& signalMgr, ServiceID id) {
    if (CJobFileManager::GetApplicationName().Contains("incopy")) return false;
    switch (id) {
      case HostSignals::kAfterAddLinkSignal:
      case HostSignals::kAfterReplaceLinkSignal:
        QZDocumentSignals::HandleAddOrReplaceLink(ClassName(), signalMgr);
        return true;
      case HostSignals::kRemoveLinksSignal:
        ProcessRemoveJobLink(signalMgr);
        return true;
      default:
        return false;
    }
  }

  // Each removed link's job link leaves the document's job.
  void ProcessRemoveJobLink(ISignalMgr& signalMgr) {
    if (QZDocumentCleaning::IsIgnoringLinkChanges()) return;
    InterfacePtr<IRemovedLinksData> removed(&signalMgr, IID_IREMOVEDLINKSDATA);
    if (!removed) return;
    const UIDList links = removed->GetLinks();
    IDataBase* db = links.GetDataBase();
    if (!db || links.Length() == 0) return;
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    const UIDRef doc(db, db->GetRootUID());
    if (!docs || docs->HasReadOnlyTag(doc) || docs->HasReadOnlyPrevVersionTag(doc)) return;
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!model) return;
    ModelLogInfo(ClassName(), "ProcessRemoveJobLink", PMString());
    for (int32 i = 0; i < links.Length(); ++i) model->ProcessRemoveJobLink(db, links[i]);
  }

  void ProcessBeforeClose(const UIDRef& doc, const IDFile& file, int32 uiFlags) {
    QZDocumentSignals::ProcessBeforeClose(ClassName(), doc, file, uiFlags);
  }
};
CREATE_PMINTERFACE(CQZMHostDocumentAdapter, kQZMHostDocumentAdapterImpl)
