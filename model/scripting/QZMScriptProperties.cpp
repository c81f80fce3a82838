// The properties of the plug-in's scripting objects: the job fields of a
// document, page item, story or job object, the profiles, the fields of the
// profile and scheduled-execution objects, and the front document's
// read-only flag. Every property is read-only; writes change nothing.
#include "CQZDNATO.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"
#include "QZServices.h"

using namespace qzscript;

// Answers one property request by comparing the ID with one group after another; the first group
// that matches returns, and an ID in no group goes to the parent class. For job properties the
// target is first turned into a job ID, and the value is then fetched for that job. Profile and
// execution objects are proxies that carry identifiers as string data, so their values start from
// the target itself. AccessProperty() calls this after it has found the utils and a login, which
// is why the utils are used here without a null test.
ErrorCode QZMScriptProvider::Property(ScriptID id, IScriptRequestData* request, IScript* target) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 get = request->IsPropertyGet();
  if (id == ID("qzRg")) {
    Info("GetReadOnlyProperty");
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    const UIDRef front = docs ? docs->GetFrontDocRef() : UIDRef();
    // Without the document utils the reference stays empty too, so this one test covers both cases
    // and the later call through docs needs no check of its own. It comes before the test for a
    // write, so with no document open a write gets this code as well.
    if (!front.GetDataBase()) return kReadOnlyPropertyError;
    if (!get) return kFailure;
    AppendBool(request, target, id, docs->HasReadOnlyTag(front));
    return kSuccess;
  }
  static const ScriptID jobProperties[] = {ID("qzPh"), ID("qzPi"), ID("qzPj"), ID("qzPk"), ID("qzPl"), ID("qzPm"),
                                           ID("qzPn"), ID("qzPo"), ID("qzPq"), ID("qzPx"), ID("qzQh"), ID("qzQi"),
                                           ID("qzQj")};
  bool isJobProperty = false;
  for (ScriptID p : jobProperties) isJobProperty = isJobProperty || p == id;
  if (isJobProperty) {
    // A write to a job property reports success and is dropped, unlike a write to "qzRg", which
    // fails.
    if (!get) return kSuccess;
    const PMString job = GetScriptObjectJobID(target);
    // The model may be missing: the two properties that need it then read as false and as an empty
    // text.
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (id == ID("qzQh")) AppendBool(request, target, id, utils->IsJobCheckedOut(job));
    else if (id == ID("qzQi")) AppendBool(request, target, id, model ? model->IsJobCheckedOutByCurrentUser(job) : kFalse);
    else if (id == ID("qzQj")) AppendText(request, target, id, model ? model->GetCheckedOutByUserName(job) : PMString());
    else {
      PMString value;
      if (id == ID("qzPh")) value = utils->GetWorkingFileName(job);
      else if (id == ID("qzPi")) value = utils->GetWorkingFileExtension(job);
      else if (id == ID("qzPj")) value = job;
      else if (id == ID("qzPk")) value = utils->GetProfileNameForJob(job);
      else if (id == ID("qzPl")) value = utils->GetJobAssignee(job);
      else if (id == ID("qzPm")) value = utils->GetUTCModifiedDateString(job);
      else if (id == ID("qzPn")) value = utils->GetMediaTypeValues(job);
      else if (id == ID("qzPo")) value = utils->GetStatusName(job);
      else if (id == ID("qzPq")) value = utils->GetJobName(job);
      else if (id == ID("qzPx")) value = job.IsEmpty() ? PMString() : utils->GetJobAttribute(job);
      // Job values are data, so they are marked to keep the host from translating them.
      AppendText(request, target, id, NoTranslate(value));
    }
    return kSuccess;
  }
  if (id == ID("qzPu")) {
    if (!get) return kSuccess;
    IScript* app = HostScripting::QueryApplicationObject();
    std::vector<IScript*> objects;
    for (const CQZDNATO& profile : utils->GetAllProfiles()) {
      IScript* proxy = HostScripting::CreateProxyScriptObject(kProfileObject, app);
      proxy->SetStringData(IID_PROFILEIDDATA, profile.GetDNA_ID());
      proxy->SetStringData(IID_PROFILENAMEDATA, profile.GetDNA_name());
      objects.push_back(proxy);
    }
    app->Release();
    ScriptData data;
    data.SetObjectList(objects);
    // This method owns one reference to each proxy and gives it up only once the list has been
    // handed to the script data.
    for (IScript* o : objects) o->Release();
    request->AppendReturnData(target, id, data);
    return kSuccess;
  }
  if (id == ID("qzPv") || id == ID("qzPw") || id == ID("qzQn")) {
    if (!get) return kSuccess;
    const PMIID iid = id == ID("qzPv") ? IID_PROFILEIDDATA : id == ID("qzPw") ? IID_PROFILENAMEDATA : IID_EXECUTIONIDDATA;
    PMString value;
    // Without a target the value stays empty, and the script still gets a text.
    if (target) target->GetStringData(iid, value);
    AppendText(request, target, id, id == ID("qzQn") ? value : NoTranslate(value));
    return kSuccess;
  }
  if (id == ID("qzQo") || id == ID("qzQp")) {
    if (!get) return kSuccess;
    // The proxy stores only the execution's identifier; path and interval are looked up by it at
    // each read.
    PMString execution;
    if (target) target->GetStringData(IID_EXECUTIONIDDATA, execution);
    AppendText(request, target, id,
               id == ID("qzQo") ? GetScheduledExecutionScriptPath(execution) : GetScheduledExecutionInterval(execution));
    return kSuccess;
  }
  Info("AccessProperty", Text("Invalid property. Delegating to the parent."));
  return CScriptProvider::AccessProperty(id, request, target);
}
