#include "QZMScriptManager.h"

#include <filesystem>

#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostScripts.h"
#include "ITimer.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMScriptFacade.h"
#include "QZServices.h"

namespace {

// The one timer and the copy of the execution it carries; the copy goes
// with the timer, so nothing is left behind when it stops.
struct Armed {
  ITimer* timer = nullptr;
  std::unique_ptr<QZMRunScriptObject> execution;
};
Armed& TheArmed() {
  static Armed* armed = new Armed;
  return *armed;
}

void ReleaseTimer() {
  Armed& a = TheArmed();
  if (a.timer) {
    a.timer->Stop();
    a.timer->Release();
    a.timer = nullptr;
  }
  a.execution.reset();
}

void TimerCallBack(void* data) {
  Armed& a = TheArmed();
  // Taken off the timer first: the script may schedule (and arm) another.
  std::unique_ptr<QZMRunScriptObject> run = std::move(a.execution);
  if (a.timer) a.timer->Stop();
  (void)data;
  if (run) QZMScriptFacade::RunScript(IDFile(run->GetScriptPath()), QZMScriptFacade::Args());
  // Whatever the script armed while it ran is stopped too: an execution
  // runs once and never sets off another.
  ReleaseTimer();
}

}  // namespace

QZMRunScriptObject::QZMRunScriptObject(const PMString& scriptPath, int32 seconds)
    : fScriptPath(scriptPath), fInterval(seconds) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  fID = utils ? utils->GenerateUUID() : PMString();
}

void QZMRunScriptObject::SetScheduled(bool16 start) const {
  Armed& a = TheArmed();
  if (!a.timer) a.timer = static_cast<ITimer*>(::CreateObject(kTimerBoss, IID_ITIMER));
  if (!a.timer) return;
  a.timer->Stop();
  a.execution.reset();
  if (start) {
    a.execution = std::make_unique<QZMRunScriptObject>(*this);
    // The interval was checked when added: the product fits 32 bits.
    a.timer->Start(TimerCallBack, fInterval * 1000, a.execution.get());
  } else {
    ReleaseTimer();
  }
}

QZMScriptManager& QZMScriptManager::Get() {
  static QZMScriptManager* manager = new QZMScriptManager;
  return *manager;
}

bool16 QZMScriptManager::IsArmed() {
  Armed& a = TheArmed();
  return a.timer && a.timer->IsRunning() ? kTrue : kFalse;
}

PMString QZMScriptManager::AddScriptExecution(const PMString& scriptPath, int32 seconds) {
  if (seconds < 0 || seconds > kMaxIntervalSeconds) return PMString();
  QZMRunScriptObject execution(scriptPath, seconds);
  execution.SetScheduled(kTrue);
  fExecutions.push_back(execution);
  return execution.GetID();
}

bool16 QZMScriptManager::RemoveScriptExecution(const PMString& id) {
  for (auto it = fExecutions.begin(); it != fExecutions.end(); ++it) {
    if (it->GetID() == id) {
      it->SetScheduled(kFalse);
      fExecutions.erase(it);
      return kTrue;
    }
  }
  return kFalse;
}

bool16 QZMScriptManager::RemoveAllScriptExecutions() {
  while (!fExecutions.empty()) {
    fExecutions.back().SetScheduled(kFalse);
    fExecutions.pop_back();
  }
  ReleaseTimer();
  return kTrue;
}

K2Vector<PMString> QZMScriptManager::GetScriptExecutionIDs() const {
  K2Vector<PMString> ids;
  for (const auto& e : fExecutions) ids.push_back(e.GetID());
  return ids;
}

PMString QZMScriptManager::GetScriptExecutionPath(const PMString& id) const {
  for (const auto& e : fExecutions)
    if (e.GetID() == id) return e.GetScriptPath();
  return PMString();
}

PMString QZMScriptManager::GetScriptExecutionInterval(const PMString& id) const {
  for (const auto& e : fExecutions)
    if (e.GetID() == id) return PMString::Verbatim(std::to_string(e.GetInterval()));
  return PMString();
}

bool16 QZMScriptManager::HasScriptExecution(const PMString& id) const {
  for (const auto& e : fExecutions)
    if (e.GetID() == id) return kTrue;
  return kFalse;
}
