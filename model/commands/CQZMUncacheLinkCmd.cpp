// The uncache-link command: the host's cached copies of a document's managed
// weblinks are dropped, so that the document reads the working files again,
// and a document that lost any is saved to its own file.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMLinkCommandIDs.h"

namespace {

// The link's resource's uncache: its error code, 1 when the resource holds
// no cached copy or is not there.
ErrorCode UncacheResource(const UIDRef& link) {
  IDataBase* db = link.GetDataBase();
  if (!db) return 1;
  InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  // On this host a link holds its resource.
  InterfacePtr<ILink> resource = InstantiateInterface<ILink>(link);
  if (!manager || !resource || resource->GetResourceCacheState() != ILink::kCached) return 1;
  return resource->UncacheResource();
}

}  // namespace

class CQZMUncacheLinkCmd : public Command {
 public:
  explicit CQZMUncacheLinkCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList* items = GetItemList();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    if (!items || items->Length() == 0 || !documents || !utils) return;
    const UIDRef doc = items->GetRef(0);
    int32 uncached = 0;
    // Keyed by link-to ID: visited in ascending order of the IDs.
    for (const auto& entry : documents->GetDocumentLinks(doc)) {
      const UIDRef& link = entry.second;
      if (!utils->IsWebLink(documents->GetLinkPath(doc, link.GetUID()))) continue;
      if (UncacheResource(link) == kSuccess) ++uncached;
    }
    if (uncached == 0) return;
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString("Saving the document to the same location."));
    documents->SaveDocumentAs(doc, documents->GetDocFile(doc));
  }
};
CREATE_PMINTERFACE(CQZMUncacheLinkCmd, kQZMUncacheLinkCmdImpl)

namespace {
const bool gUncacheLinkBossRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel", {{kQZMUncacheLinkCmdBoss, "kQZMUncacheLinkCmdBoss", {{IID_ICOMMAND, kQZMUncacheLinkCmdImpl}}}});
  return true;
}();
}  // namespace
