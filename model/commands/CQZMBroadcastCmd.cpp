// The broadcast command: run from the host's command queue, it either makes a
// deferred call on the main thread or tells the workspace's observers.
#include <exception>
#include <typeinfo>

#include "CQZJobTO.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostMenuCustomization.h"
#include "IBoolData.h"
#include "IQZMIntData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "K2Vector.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QuzaraException.h"

namespace {

K2Vector<PMString> SplitIDs(const PMString& joined) {
  K2Vector<PMString> ids;
  const std::string text = joined.GetUTF8String();
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin) ids.push_back(PMString(text.substr(begin, end - begin)));
    begin = end + 1;
  }
  return ids;
}

}  // namespace

class CQZMBroadcastCmd : public Command {
 public:
  explicit CQZMBroadcastCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IWorkspace> workspace(qzcommands::Workspace());
    InterfacePtr<IQZMIntData> messageData(this, IID_IQZMBROADCASTMSGIDDATA);
    InterfacePtr<IStringData> textData(this, IID_IQZMBROADCASTMSGTEXTDATA);
    if (!workspace || !messageData || !textData) return;
    const int32 messageID = messageData->Get();
    const PMString text = textData->Get();
    if (RunDeferredCall(messageID, text)) return;

    // A plain broadcast's empty text leaves the data of an earlier one in
    // place; a broadcast with data sets it, even when the data is empty.
    InterfacePtr<IStringData> broadcastText(workspace.get(), IID_IQZMBROADCASTTEXT);
    InterfacePtr<IBoolData> carriesData(this, IID_IBOOLDATA);
    if (broadcastText && (!text.IsEmpty() || (carriesData && carriesData->Get()))) broadcastText->Set(text);
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    // Lazy: broadcasts that pile up reach each panel once per ID, in
    // ascending order of ID, once the queue has run.
    if (subject) subject->LazyChange(ClassID(messageID), kQZMLazyBroadcastMsg);
  }

 private:
  // True when the ID names a call to make rather than a change to tell.
  bool RunDeferredCall(int32 messageID, const PMString& text) {
    switch (messageID) {
      case kQZMSetToolboxMenuEnabledMsg:
        // The toolbox sub-menu of the jobs context menu, in the workspace's
        // menu customisation.
        HostMenuCustomization::SetSubMenuEnabled(
            PMString("0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey"),
            text == PMString("true") ? kTrue : kFalse);
        return true;
      case kQZMDeferredInvalidateOpenDocsMsg:
        if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->InvalidateOpenDocs();
        return true;
      case kQZMDeferredRemoveToolboxMenuMsg:
        if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->RemoveToolboxMenu();
        return true;
      case kQZMDeferredExceptionMsg:
        if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) {
          QuzaraException error(text.GetUTF8String());
          utils->HandleException(error);
        }
        return true;
      case kQZMDeferredAddToolboxMenuMsg:
        if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->AddToolboxMenu();
        return true;
      case kQZMDeferredLoginMsg:
        if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->ProcessLogin();
        return true;
      case kQZMDeferredUpdateLinksMsg: {
        InterfacePtr<IStringData> layoutJobID(this, IID_IQZMBROADCASTSECONDTEXT);
        InterfacePtr<IStringData> jobIDs(this, IID_IQZMBROADCASTJOBIDSDATA);
        InterfacePtr<IQZUtils> utils = qzcommands::Utils();
        if (layoutJobID && jobIDs && utils)
          utils->DownloadAndUpdateLinks(layoutJobID->Get(), utils->BuildJobTOArray(SplitIDs(jobIDs->Get())));
        return true;
      }
      default:
        return false;
    }
  }
};

CREATE_PMINTERFACE(CQZMBroadcastCmd, kQZMBroadcastCmdImpl)
