// The command that tells a jobs model's observers about its new list later,
// from the command queue, never inside the operation that built it.
#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IQZMNotifyObserverData.h"
#include "ISubject.h"
#include "InterfacePtr.h"

class QZNotifyObserverData : public CPMUnknown<IQZMNotifyObserverData> {
 public:
  explicit QZNotifyObserverData(IPMUnknown* boss) : CPMUnknown<IQZMNotifyObserverData>(boss) {}
  void Set(int32 code, IPMUnknown* target) override {
    fCode = code;
    if (target) target->AddRef();
    fTarget.reset(target);
  }
  int32 GetCode() const override { return fCode; }
  IPMUnknown* GetTarget() const override { return fTarget.get(); }

 private:
  int32 fCode = 0;
  InterfacePtr<IPMUnknown> fTarget;
};

class QZNotifyObserverCmd : public Command {
 public:
  explicit QZNotifyObserverCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {}

  void DoNotify() override {
    InterfacePtr<IQZMNotifyObserverData> data(this, IID_IQZMNOTIFYOBSERVERDATA);
    if (!data || !data->GetTarget()) return;
    InterfacePtr<ISubject> subject(data->GetTarget(), IID_ISUBJECT);
    if (!subject) return;
    // The change is the class of the boss told, as with every notification;
    // the protocol says what changed.
    const uint32 code = static_cast<uint32>(data->GetCode());
    subject->Change(GetBossClass(data->GetTarget()), PMIID(code), nullptr);
  }
};

CREATE_PMINTERFACE(QZNotifyObserverData, kQZMNotifyObserverDataImpl)
CREATE_PMINTERFACE(QZNotifyObserverCmd, kQZMNotifyObserverCmdImpl)
