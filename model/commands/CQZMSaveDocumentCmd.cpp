// Saves one document in place from the command queue, for callers that must
// not save while a host operation is still under way.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZMDocumentUtils.h"
#include "IUIDData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZServices.h"

class CQZMSaveDocumentCmd : public Command {
 public:
  explicit CQZMSaveDocumentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(typeid(*this).name(), "Do", PMString());
    try {
      InterfacePtr<IUIDData> document(this, IID_IUIDDATA);
      InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
      // A failed save is reported by the document utilities themselves.
      if (document && docs) docs->SaveDocument(document->GetRef(), kTrue);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMSaveDocumentCmd, kQZMSaveDocumentCmdImpl)
