// The host reads a weblink's resource from the local file it stands for: the
// factory registered for the "weblink" scheme makes the handler that names,
// types and streams that file, and the state updater that tells the host
// when the file has changed since the link last knew it. None of them keeps
// state: every call asks the utility service and the file system anew, so a
// change of tenant or server takes effect at once.
#include <typeinfo>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "ILink.h"
#include "ILinkResource.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWebLinkIDs.h"
#include "QZWebLinks.h"
#include "UtilsBoss.h"

namespace {

const WideString kWebLinkScheme("weblink");

// The scheme as written in the URI, not lower-cased: the scheme is
// compared case-sensitively.
WideString SchemeOf(const URI& uri) {
  const std::string& text = uri.GetURI();
  const size_t colon = text.find("://");
  return WideString(colon == std::string::npos ? "" : text.substr(0, colon).c_str());
}

PMString LocalPathOf(const URI& uri) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetLocalPathFromURI(uri) : PMString();
}

class CQZMLinkResourceFactory : public CPMUnknown<ILinkResourceFactory> {
 public:
  explicit CQZMLinkResourceFactory(IPMUnknown* boss) : CPMUnknown<ILinkResourceFactory>(boss) {}
  void GetSchemes(K2Vector<WideString>& schemes) const override {
    schemes.clear();
    schemes.push_back(kWebLinkScheme);
  }
  ILinkResourceHandler* QueryHandler(const WideString&) const override {
    return CreateObject2<ILinkResourceHandler>(QZWebLinkIDs::kLinkResourceBoss);
  }
  ILinkResourceStateUpdater* QueryStateUpdater(const WideString&) const override {
    return CreateObject2<ILinkResourceStateUpdater>(QZWebLinkIDs::kLinkResourceBoss);
  }
};
CREATE_PMINTERFACE(CQZMLinkResourceFactory, QZWebLinkIDs::kLinkResourceFactoryImpl)

class CQZMLinkResourceHandler : public CPMUnknown<ILinkResourceHandler> {
 public:
  explicit CQZMLinkResourceHandler(IPMUnknown* boss) : CPMUnknown<ILinkResourceHandler>(boss) {}

  bool16 Init(const UIDRef&, const URI&) override { return Logged("Init", kTrue); }
  bool16 IsResourceURIValid(const UIDRef&, const URI& uri) const override {
    Log("IsResourceURIValid");
    return SchemeOf(uri) == kWebLinkScheme && !uri.GetPath().empty() ? kTrue : kFalse;
  }
  bool16 AreResourceIdsEquivalent(const URI& a, const URI& b) const override {
    return Logged("AreResourceIdsEquivalent", a == b ? kTrue : kFalse);
  }
  FileTypeInfo GetResourceDataType(const UIDRef&, const URI& uri) const override {
    Log("GetResourceDataType");
    // The type the link's own name says, not the local file's.
    const FileTypeInfo info =
        FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::GetFileTypeInfoIDForFile(IDFile(PMString(uri.GetPath()))));
    if (GetVerboseLoggingEnabled()) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      Log("GetResourceDataType", PMString("oFileType : ") +
                                     (utils ? utils->GetAsString(static_cast<int32>(info.fFileType)) : PMString()));
    }
    return info;
  }
  WideString GetShortResourceName(const UIDRef&, const URI& uri, bool16) const override {
    Log("GetShortResourceName");
    const PMString path(uri.GetPath());
    std::string converted = path.GetUTF8String();
    for (char& c : converted)
      if (c == '\\') c = '/';
    const PMString name = IDFile(PMString(converted)).GetFileName();
    return WideString(name.IsEmpty() ? path : name);
  }
  WideString GetLongResourceName(const UIDRef&, const URI& uri, bool16) const override {
    Log("GetLongResourceName");
    return WideString(FileUtils::URLToPMString(PMString(uri.GetURI())));
  }
  WideString GetResourceStateInfo(const UIDRef&, const URI&) const override {
    Log("GetResourceStateInfo");
    return WideString();
  }
  bool16 AreStampsEquivalent(const WideString& a, const WideString& b) const override {
    return Logged("AreStampsEquivalent", a == b ? kTrue : kFalse);
  }
  bool16 CanReadResource(const UIDRef&, const URI&) const override { return Logged("CanReadResource", kTrue); }
  bool16 CanWriteResource(const UIDRef&, const URI&) const override { return Logged("CanWriteResource", kFalse); }
  bool16 CanReadWriteResource(const UIDRef&, const URI&) const override {
    return Logged("CanReadWriteResource", kFalse);
  }
  bool16 CanCreateResourceStream(const UIDRef&, const URI&) const override {
    return Logged("CanCreateResourceStream", kTrue);
  }
  IPMStream* CreateResourceReadStream(const UIDRef&, const URI& uri) const override {
    Log("CreateResourceReadStream");
    // Reading makes nothing: a work folder that is not there holds no file.
    PMString local;
    IPMStream* stream =
        QZWebLinks::CreateReadStream(CJobFileManager::GetWorkPath(PMString(), PMString(), kFalse), uri, &local);
    // A weblink that resolves to nothing streams nothing. The file a link
    // was read from is the line a support person looks for, logged always.
    ModelLogInfo(PMString(typeid(*this).name()), "CreateResourceReadStream", PMString("strLocalPath : ") + local);
    return stream;
  }
  IPMStream* CreateResourceWriteStream(const UIDRef&, const URI&) const override {
    return Logged<IPMStream*>("CreateResourceWriteStream", nullptr);
  }
  IPMStream* CreateResourceReadWriteStream(const UIDRef&, const URI&) const override {
    return Logged<IPMStream*>("CreateResourceReadWriteStream", nullptr);
  }
  bool16 CanCacheResource(const UIDRef&, const URI&) const override { return Logged("CanCacheResource", kTrue); }
  bool16 CanEmbedResource(const UIDRef&, const URI&) const override { return Logged("CanEmbedResource", kTrue); }
  bool16 CanUnembedResource(const UIDRef&, const URI&) const override {
    return Logged("CanUnembedResource", kTrue);
  }
  bool16 CanCopyToFile(const UIDRef&, const URI&) const override { return Logged("CanCopyToFile", kFalse); }
  ErrorCode CopyToFile(const UIDRef&, const URI&, const IDFile&) const override {
    return Logged<ErrorCode>("CopyToFile", kFailure);
  }
  bool16 CanEditResource(const UIDRef&, const URI&) const override { return Logged("CanEditResource", kTrue); }
  ErrorCode EditResource(const UIDRef&, const URI&) const override { return Logged<ErrorCode>("EditResource", kSuccess); }
  bool16 CanRevealResource(const UIDRef&, const URI&) const override { return Logged("CanRevealResource", kTrue); }
  ErrorCode RevealResource(const UIDRef&, const URI&) const override {
    return Logged<ErrorCode>("RevealResource", kFailure);
  }
  bool16 CanRevealResourceInBridge(const UIDRef&, const URI&) const override {
    return Logged("CanRevealResourceInBridge", kFalse);
  }
  ErrorCode RevealResourceInBridge(const UIDRef&, const URI&) const override {
    return Logged<ErrorCode>("RevealResourceInBridge", kFailure);
  }
  bool16 CanRevealResourceInCloudLibraries(const UIDRef&, const URI&) const override {
    return Logged("CanRevealResourceInCloudLibraries", kFalse);
  }
  ErrorCode RevealResourceInCloudLibraries(const UIDRef&, const URI&) const override {
    return Logged<ErrorCode>("RevealResourceInCloudLibraries", kFailure);
  }
  bool16 CanRevealResourceInMiniBridge(const UIDRef&, const URI&) const override {
    return Logged("CanRevealResourceInMiniBridge", kFalse);
  }
  ErrorCode RevealResourceInMiniBridge(const UIDRef&, const URI&) const override {
    return Logged<ErrorCode>("RevealResourceInMiniBridge", kFailure);
  }

 private:
  // The host asks a weblink's handler several times per link whenever a
  // document's links are resolved. A line per call (six per link) took about
  // a third of the resolution, so the calls are written only with verbose
  // logging on; the file each link was read from is logged always.
  void Log(const char* method, const PMString& message = PMString()) const {
    if (GetVerboseLoggingEnabled()) ModelLogInfo(PMString(typeid(*this).name()), method, message);
  }
  template <class T>
  T Logged(const char* method, T result) const {
    Log(method);
    return result;
  }
};
CREATE_PMINTERFACE(CQZMLinkResourceHandler, QZWebLinkIDs::kLinkResourceHandlerImpl)

class CQZMLinkResourceUpdater : public CPMUnknown<ILinkResourceStateUpdater> {
 public:
  explicit CQZMLinkResourceUpdater(IPMUnknown* boss) : CPMUnknown<ILinkResourceStateUpdater>(boss) {}

  ErrorCode UpdateResourceStateSync(const UIDRef&) override {
    Log("UpdateResourceStateSync");
    return kSuccess;
  }
  ErrorCode UpdateResourceStateAsync(const UIDRef& resource) override {
    Log("UpdateResourceStateAsync");
    Log("UpdateResourceStateAsync", PMString("UpdateResourceStateAsync"));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const ErrorCode pending = ErrorUtils::PMGetGlobalErrorCode();
    if (pending != kSuccess) {
      if (utils) utils->LogError(pending, ClassName(), PMString("UpdateResourceStateAsync"));
      return pending;
    }
    IDataBase* db = resource.GetDataBase();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    // Links of an opened previous version are never refreshed.
    if (!db || !utils || (documents && documents->IsQZReadOnlyPrevVersionDoc(db))) return kSuccess;
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(resource);
    if (!manager || !link) return kSuccess;
    const PMString local = utils->GetLocalPathFromURI(link->GetResourceURI());
    Log("UpdateResourceStateAsync", PMString("strLocalPath : ") + local);
    if (local.IsEmpty() || !FileUtils::DoesFileExist(IDFile(local))) return kSuccess;
    {
      InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(local), 1, 0x3F3F3F3F, 0x3F3F3F3F));
      if (!stream) return kSuccess;
    }
    // The host's file time is already a host time value, to the tick the
    // link recorded it with.
    IDTime fileTime;
    if (!AFile::GetAttribute(IDFile(local), AFile::kModificationTime, &fileTime)) return kSuccess;
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    const int32 state = facade ? facade->QueryLinkState(resource, kFalse) : ILink::kNormal;
    Log("UpdateResourceStateAsync", PMString("oState : ") + (state == ILink::kNormal ? "Not Modified" : "Modified"));
    if (link->GetResourceModTime() == fileTime) return kSuccess;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(QZWebLinkIDs::kSetLinkModificationStateCmdBoss));
    if (!command) return kSuccess;
    command->SetItemList(UIDList(resource));
    command->SetUndoability(ICommand::kRegularUndo);
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    if (result != kSuccess) {
      utils->LogError(result, ClassName(), PMString("UpdateResourceStateAsync"));
      return kFailure;
    }
    return kSuccess;
  }
  void CancelUpdateResourceState(const UIDRef&) override { Log("CancelUpdateResourceState"); }
  void WaitForUpdateResourceStateCompletion(const UIDRef&) override { Log("WaitForUpdateResourceStateCompletion"); }
  ErrorCode ResolveResource(const UIDRef&) override {
    Log("ResolveResource");
    return kSuccess;
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }
  void Log(const char* method, const PMString& message = PMString()) const { ModelLogInfo(ClassName(), method, message); }
};
CREATE_PMINTERFACE(CQZMLinkResourceUpdater, QZWebLinkIDs::kLinkResourceUpdaterImpl)

const bool gWebLinkSchemeRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel",
      {{QZWebLinkIDs::kLinkResourceFactoryBoss,
        "kQZMLinkResourceFactoryBoss",
        {{PMIID(ILinkResourceFactory::kDefaultIID), QZWebLinkIDs::kLinkResourceFactoryImpl}}},
       {QZWebLinkIDs::kLinkResourceBoss,
        "kQZMLinkResourceBoss",
        {{PMIID(ILinkResourceHandler::kDefaultIID), QZWebLinkIDs::kLinkResourceHandlerImpl},
         {PMIID(ILinkResourceStateUpdater::kDefaultIID), QZWebLinkIDs::kLinkResourceUpdaterImpl}}}});
  LinkResources::RegisterFactory("weblink", QZWebLinkIDs::kLinkResourceFactoryBoss);
  // The host keeps a weblink's state and time by the local file it names.
  LinkResources::RegisterScheme("weblink", [](const URI& resource) { return LocalPathOf(resource); });
  return true;
}();

}  // namespace
