// The weblink state updater found a weblink's working file changed: the
// managed links of the resource are marked modified, so that the host shows
// them out of date and the document observer updates them. Unmanaged links
// keep their state.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWebLinkIDs.h"

namespace {

constexpr ImplementationID kQZMSetLinkModificationStateCmdImpl{0x1A4F48};

}  // namespace

class CQZMSetLinkModificationStateCmd : public Command {
 public:
  explicit CQZMSetLinkModificationStateCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    try {
      Mark();
    } catch (const std::exception& e) {
      if (utils) utils->HandleException(e);
    }
  }

 private:
  void Mark() {
    const UIDList* items = GetItemList();
    if (!items || items->Length() == 0) return;
    const UIDRef resource = items->GetRef(0);
    IDataBase* db = resource.GetDataBase();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!db || !utils || !documents) return;
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    // On this host a resource is held by its one link.
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(resource);
    if (!manager || !link) return;
    const PMString local = utils->GetLocalPathFromURI(link->GetResourceURI());
    IDTime fileTime;
    if (local.IsEmpty() || !FileUtils::DoesFileExist(IDFile(local)) ||
        !AFile::GetAttribute(IDFile(local), AFile::kModificationTime, &fileTime))
      return;
    if (!documents->IsManagedItem(resource)) return;
    // The link's recorded time stays as it is: it is what tells the host
    // the link is out of date until it is updated from the changed file.
    const int32 state = link->GetStoredState();
    if (state == ILink::kNormal)
      link->SetStoredState(ILink::kOutOfDate);
    else if (state == ILink::kOutOfDate && link->GetResourceModTime() == fileTime)
      link->SetStoredState(ILink::kNormal);
  }
};
CREATE_PMINTERFACE(CQZMSetLinkModificationStateCmd, kQZMSetLinkModificationStateCmdImpl)

namespace {

const bool gSetLinkModificationStateRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{QZWebLinkIDs::kSetLinkModificationStateCmdBoss,
                                                        "kQZMSetLinkModificationStateCmdBoss",
                                                        {{IID_ICOMMAND, kQZMSetLinkModificationStateCmdImpl}}}});
  return true;
}();

}  // namespace
