// The observer every verified managed document carries while it is open. It
// keeps the document's managed content in step with what the host does to
// it: pages added or removed get their remarks adornments drawn again, a
// pasted or duplicated frame has its link registered with its job (or cut
// loose), and changes of the link model relink a managed link to its job's
// working file, update it, or fetch the working file when it is missing.
#include <exception>
#include <set>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostDocumentChanges.h"
#include "HostIDs.h"
#include "IDatabaseObserver.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMProcessData.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZMLinkCommandIDs.h"
#include "QZMObserverIDs.h"
#include "QZDocObservers.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

using HostDocumentChanges::kDocumentCommandProtocol;
using HostDocumentChanges::kLinkModelProtocol;

// The other document protocols the observer is attached to; it hears them
// and does nothing with them.
constexpr PMIID kQuietProtocols[] = {kQZMQuietDocumentProtocol, IID_IHIERARCHY, IID_IPAGELIST};

// What ran on the document (the host's change and command classes).
constexpr ClassID kPagesAdded = HostDocumentChanges::kPagesAddedChange;        // by a new-page command
constexpr ClassID kPagesDeleted = HostDocumentChanges::kPagesDeletedChange;    // by a delete-page command
constexpr ClassID kItemsCreated = HostDocumentChanges::kItemsCreatedChange;    // by a paste
constexpr ClassID kNewPageCmd = HostDocumentChanges::kNewPageCmdBoss;
constexpr ClassID kDeletePageCmd = HostDocumentChanges::kDeletePageCmdBoss;
constexpr ClassID kPasteCmd = HostDocumentChanges::kDuplicateItemsCmdBoss;
// Page geometry changed: told with pages as the items.

const PMString kJobIDKey(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall);
const PMString kLinkToIDKey(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall);

// The jobs whose working files the link changes of one notification found
// missing: each is fetched once, after the notification's links were seen.
using Downloads = std::set<PMString>;

}  // namespace

class CQZMDocObserver : public CPMUnknown<IObserver> {
 public:
  explicit CQZMDocObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss) {}

  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) return;
    subject->AttachObserver(this, kDocumentCommandProtocol);
    for (PMIID protocol : kQuietProtocols) subject->AttachObserver(this, protocol);
    subject->AttachLazyObserver(this, kLinkModelProtocol);
  }

  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) return;
    subject->DetachObserver(this, kDocumentCommandProtocol);
    for (PMIID protocol : kQuietProtocols) subject->DetachObserver(this, protocol);
    subject->DetachLazyObserver(this, kLinkModelProtocol);
  }

  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    Guarded([&] { HandleChange(theChange, protocol, static_cast<ICommand*>(changedBy)); });
  }

  void LazyUpdate(ISubject* subject, PMIID protocol, const LazyNotificationData* data) override {
    if (protocol != kLinkModelProtocol) return;
    InterfacePtr<IDocument> document(subject, IID_IDOCUMENT);
    IDataBase* db = document ? document->GetDocDataBase() : nullptr;
    Guarded([&] { HandleLinkModelChange(db, data); });
  }

 private:
  // A standard exception goes to the utility service; its answer says
  // whether to try once more.
  template <class F>
  void Guarded(F&& handle) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        handle();
        return;
      } catch (const std::exception& e) {
        if (!utils || !utils->HandleException(e)) return;
      }
    }
  }

  PMString ClassName() const { return PMString(typeid(*this).name()); }
  void Info(const char* method, const PMString& message = PMString()) const {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->Log(PMString("INFO"), ClassName(), PMString(method), message);
  }

  UIDRef Document() const {
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    IDataBase* db = document ? document->GetDocDataBase() : nullptr;
    return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
  }

  // --- commands that ran on the document ---

  void HandleChange(ClassID change, PMIID protocol, ICommand* command) {
    if (!command || protocol != kDocumentCommandProtocol) return;
    const UIDList* listed = command->GetItemList();
    if (!listed || listed->Length() == 0) return;
    const UIDList items = *listed;
    const ClassID commandClass = command->GetClass();
    IDataBase* db = items.GetDataBase();
    const ClassID itemClass = db ? db->GetClass(items[0]) : kInvalidClass;
    PMString message("TheChange : ");
    message.AppendNumber(static_cast<int32>(change.Get()));
    message.Append(" ItemClass :");
    message.AppendNumber(static_cast<int32>(itemClass.Get()));
    ModelLogDebug(ClassName(), "Update", message);
    if ((change == kPagesAdded && commandClass == kNewPageCmd) ||
        (change == kPagesDeleted && commandClass == kDeletePageCmd) ||
        (change == HostDocumentChanges::kPagesResizedChange && itemClass == kPageBoss)) {
      RebuildRemarksAdornments();
    } else if (change == kItemsCreated && commandClass == kPasteCmd) {
      // Every item of one paste is new, not only the first: each copied
      // graphic would otherwise keep the label of the placement it copies.
      for (int32 i = 0; i < items.Length(); ++i) ProcessNewItem(items.GetRef(i));
    }
  }

  void RebuildRemarksAdornments() {
    const UIDRef doc = Document();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMAddRemarksAdornmentCmdBoss));
    if (cmd) {
      cmd->SetItemList(UIDList(doc));
      cmd->SetUndoability(ICommand::kRegularUndo);
      CmdUtils::ScheduleCommand(cmd.get(), ICommand::kNormalPriority);
    }
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->NotifyRefreshRemarksPanel();
  }

  void ProcessNewItem(const UIDRef& item) {
    InterfacePtr<IPMUnknown> hierarchy = InstantiateInterface<IPMUnknown>(item, IID_IHIERARCHY);
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!hierarchy || !documents || !utils || documents->IsQZReadOnlyDoc(item.GetDataBase())) return;
    if (documents->IsTextFrame(item)) {
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMProcessCopyPasteLinkCmdBoss));
      if (cmd) {
        cmd->SetItemList(UIDList(item));
        cmd->SetUndoability(ICommand::kRegularUndo);
        CmdUtils::ScheduleCommand(cmd.get(), ICommand::kNormalPriority);
      }
    } else if (item.GetDataBase()->GetClass(item.GetUID()) == kPageItemBoss) {
      // A pasted graphic is a new placement: the copy of the link is not yet
      // the job's, whatever label it came with.
      const UIDList links = documents->GetItemLinks(item);
      if (links.Length() > 0) documents->UpdateScriptTagValue(links.GetRef(0), kJobIDKey, PMString());
      documents->ProcessPlacedItem(item);
    }
    if (documents->IsManagedFrame(item)) utils->ClearUndoStack(item);
  }

  // --- the link model ---

  void HandleLinkModelChange(IDataBase* db, const LazyNotificationData* data) {
    Info("HandleLinkModelChange");
    if (!data) return;
    std::vector<LazyNotificationData::Entry> modified;
    for (const LazyNotificationData::Entry& entry : data->GetEntries())
      if (entry.changeKind == LazyNotificationData::kModified) modified.push_back(entry);
    if (!modified.empty()) ProcessUpdatedItems(db, modified);
  }

  void ProcessUpdatedItems(IDataBase* db, const std::vector<LazyNotificationData::Entry>& entries) {
    Info("ProcessUpdatedItems");
    InterfacePtr<IDocument> document =
        db ? InstantiateInterface<IDocument>(UIDRef(db, db->GetRootUID())) : InterfacePtr<IDocument>();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!document || !documents) return;
    // Read-only copies are never touched.
    if (documents->HasReadOnlyTag(UIDRef(db, db->GetRootUID()))) return;
    Downloads downloads;
    for (const LazyNotificationData::Entry& entry : entries) {
      if (entry.objectKind == HostDocumentChanges::kLinkObject)
        ProcessNthUpdatedLink(db, entry.uid);
      else if (entry.objectKind == HostDocumentChanges::kLinkResourceObject)
        ProcessNthUpdatedItem(db, entry.uid, downloads);
    }
    DownloadWorkFiles(downloads);
  }

  void ProcessNthUpdatedLink(IDataBase* db, UID linkUID) {
    Info("ProcessNthUpdatedLink");
    const UIDRef link(db, linkUID);
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!documents || !utils || !documents->IsManagedItem(link)) return;
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    if (!manager || !hostLink || !facade) return;
    const PMString shortName = facade->GetShortResourceName(link);
    const int32 status = facade->QueryLinkState(link, kTrue);
    PMString message("nLinkStatus = ");
    message.AppendNumber(status);
    Info("ProcessNthUpdatedLink", message);
    if (!CanUpdate(status)) return;
    Info("ProcessNthUpdatedLink", PMString("CanUpdateLink is true"));
    const PMString jobID = documents->GetScriptTagValue(link, kJobIDKey);
    facade->UpdateLinks(UIDList(link), kFalse, 0);
    documents->UpdatePlacedICMLStates(jobID);
    if (utils->IsWordFile(shortName)) {
      const UIDRef doc = Document();
      utils->MoveLinkToJob(jobID, shortName, doc.GetDataBase(), doc.GetUID());
    }
  }

  // The link is out of date with a file that is there to update it from.
  static bool CanUpdate(int32 status) { return status == ILink::kOutOfDate; }

  void ProcessNthUpdatedItem(IDataBase* db, UID resourceUID, Downloads& downloads) {
    Info("ProcessNthUpdatedItem");
    InterfacePtr<ILink> resource = InstantiateInterface<ILink>(UIDRef(db, resourceUID));
    if (!resource) return;
    const URI uri = resource->GetResourceURI();
    // Weblinks are the state updater's.
    if (uri.GetScheme() == "weblink") return;
    const PMString file = LinkResources::LocalFileOf(uri);
    const PMString jobID = file.IsEmpty() ? PMString() : CJobFileManager::GetJobIDFromFile(IDFile(file));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils || jobID.IsEmpty() || !utils->DoesDocumentMatchTenant(Document())) return;
    UpdateManagedLinks(jobID, db, resourceUID, file, downloads);
  }

  void UpdateManagedLinks(const PMString& jobID, IDataBase* db, UID resourceUID, const PMString& file,
                          Downloads& downloads) {
    Info("UpdateManagedLinks");
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!model || !utils) return;
    const PMString workFile = model->GetWorkFile(jobID);
    const URI workURI = utils->GetFileURI(workFile);
    const PMString workLocal = LinkResources::LocalFileOf(workURI);
    if (!(IDFile(workLocal) == IDFile(file)))
      RelinkLinks(db, resourceUID, workURI, jobID);
    else
      UpdateLinks(db, resourceUID, jobID, downloads);
  }

  void RelinkLinks(IDataBase* db, UID resourceUID, const URI& uri, const PMString& jobID) {
    Info("RelinkLinks");
    const PMString target = LinkResources::LocalFileOf(uri);
    if (target.IsEmpty()) return;
    {
      InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(target), 1, 0x3F3F3F3F, 0x3F3F3F3F));
      if (!stream) return;
    }
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    const UIDRef link(db, resourceUID);
    // On this host a resource is held by its one link.
    if (!documents || !utils || !facade || !InstantiateInterface<ILink>(link)) return;
    const PMString linkToID = documents->GetScriptTagValue(link, kLinkToIDKey);
    const UIDRef item = documents->GetFrameUIDRefFromLinkID(link);
    if (facade->RelinkLink(link, uri, 0) != kSuccess) return;
    const UIDRef relinked = item.GetDataBase() ? documents->GetLinkFromItemRef(item) : link;
    const UIDRef doc = documents->GetDocRefOfItem(relinked);
    const PMString fileID = utils->GetFileID(documents->GetItemJobID(doc), linkToID);
    documents->AddScriptTagsForLink(jobID, linkToID, relinked, kFalse, fileID);
  }

  void UpdateLinks(IDataBase* db, UID resourceUID, const PMString& jobID, Downloads& downloads) {
    Info("UpdateLinks");
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    const UIDRef link(db, resourceUID);
    if (!documents || !facade || !InstantiateInterface<ILink>(link)) return;
    if (CanUpdate(facade->QueryLinkState(link, kTrue))) {
      Info("UpdateLinks", PMString("CanUpdateLink is true"));
      facade->UpdateLinks(UIDList(link), kTrue, 0);
      documents->UpdatePlacedICMLStates(jobID);
      return;
    }
    downloads.insert(jobID);
  }

  // The working files found missing, each job's once, fetched by the
  // background download: the notification returns without waiting for the
  // server.
  void DownloadWorkFiles(const Downloads& jobIDs) {
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!model || !utils) return;
    K2Vector<PMString> fetched;
    for (const PMString& jobID : jobIDs) {
      if (CJobFileManager::DoesFileExist(model->GetLocalFile(jobID))) continue;
      if (!model->IsTextFile(jobID) && utils->GetDownloadPlacedAssetPreference() != 1) continue;
      if (!utils->CanAccessReadOnly(utils->GetStatusTORefID(jobID))) continue;
      Info("DownloadWorkFile", PMString("strJobID : ") + jobID);
      fetched.push_back(jobID);
    }
    if (!fetched.empty()) model->DownloadBackground(fetched, -1, IQZMProcessData::kPlacedAssetsMode);
  }
};
CREATE_PMINTERFACE(CQZMDocObserver, kQZMDocObserverImpl)

// The document database's observer. It keeps nothing, asks to hear of
// every change and hands the end of each transaction back to the database
// as the modified state the transaction left; every other change it hears
// passes by.
class CQZMDataBaseObserver : public CPMUnknown<IDatabaseObserver> {
 public:
  explicit CQZMDataBaseObserver(IPMUnknown* boss) : CPMUnknown<IDatabaseObserver>(boss) {}
  void EndTransaction(IDataBase* db, bool16 modified) override {
    if (db) db->SetModified(modified);
  }
  uint32 GetObservedChanges() const override { return 0xFFFFFFFF; }
};
CREATE_PMINTERFACE(CQZMDataBaseObserver, kQZMDataBaseObserverImpl)

namespace {

const bool gDocObserverRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{kDocBoss,
                                                        "kDocBoss",
                                                        {{IID_IQZMDOCOBSERVER, kQZMDocObserverImpl},
                                                         {IID_IQZMDATABASEOBSERVER, kQZMDataBaseObserverImpl}}}});
  return true;
}();

// The document's database observer and the list of its database.
bool DatabaseObserverOf(const UIDRef& doc, InterfacePtr<IDatabaseObserver>& observer,
                        InterfacePtr<IDatabaseObserverList>& list) {
  IDataBase* db = doc.GetDataBase();
  if (!db) return false;
  const UIDRef root(db, db->GetRootUID());
  observer = InstantiateInterface<IDatabaseObserver>(root, IID_IQZMDATABASEOBSERVER);
  list = InstantiateInterface<IDatabaseObserverList>(root);
  return observer && list;
}

}  // namespace

namespace QZDocObservers {

void AttachDatabaseObserver(const UIDRef& doc) {
  InterfacePtr<IDatabaseObserver> observer;
  InterfacePtr<IDatabaseObserverList> list;
  if (DatabaseObserverOf(doc, observer, list)) list->AddObserver(observer.get());
}

void DetachDatabaseObserver(const UIDRef& doc) {
  InterfacePtr<IDatabaseObserver> observer;
  InterfacePtr<IDatabaseObserverList> list;
  if (DatabaseObserverOf(doc, observer, list)) list->RemoveObserver(observer.get());
}

}  // namespace QZDocObservers
