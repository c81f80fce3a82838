// Sets one label of a document, link or page item from the host's command
// queue, and ends the read-only entry of the job the object belongs to: the
// responder labels read-only copies this way, after the open has finished.
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"

class CQZMSetLinkScriptTagCmd : public Command {
 public:
  explicit CQZMSetLinkScriptTagCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      InterfacePtr<IStringData> key(this, IID_IQZMTAGKEYDATA);
      InterfacePtr<IStringData> value(this, IID_IQZMTAGVALUEDATA);
      const UIDList* items = GetItemList();
      if (!key || !value || key->Get().IsEmpty() || !items || items->Length() == 0) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
      const UIDRef item = items->GetRef(0);
      InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
      if (!documents) return;
      documents->UpdateScriptTagValue(item, key->Get(), value->Get());
      // The job by the folder of the document's file, else by its label.
      PMString jobID = CJobFileManager::GetJobIDFromFile(documents->GetDocFile(item));
      if (jobID.IsEmpty()) jobID = documents->GetItemJobID(item);
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (!utils) return;
      if (key->Get() == PMString(QZLabelKeys::kReadOnlyPrevVersion, PMString::kDontTranslateDuringCall))
        utils->RemoveFromOpenReadOnlyPrevVersionJobs(jobID);
      else
        utils->RemoveFromOpenReadOnlyJobs(jobID);
    } catch (const std::exception& e) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (utils) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMSetLinkScriptTagCmd, kQZMSetLinkScriptTagCmdImpl)
