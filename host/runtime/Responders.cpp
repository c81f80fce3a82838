// Sending signals to the responders the service registry knows.
#include <cstdio>
#include <exception>
#include <vector>

#include "HostResponders.h"
#include "ISession.h"
#include "IServiceRegistry.h"
#include "InterfacePtr.h"

namespace {

// The signal's objects live on the sender's stack for the length of the
// signal: references taken by responders are counted for nothing.
class DocumentSignalData final : public IDocumentSignalData {
 public:
  DocumentSignalData(const UIDRef& doc, const IDFile& file, int32 uiFlags, bool16 skipped, IPMUnknown* source)
      : fDoc(doc), fFile(file), fUIFlags(uiFlags), fSkipped(skipped), fSource(source) {}
  IPMUnknown* QueryInterface(PMIID iid) const override;
  void AddRef() const override {}
  void Release() const override {}
  UIDRef GetDocument() const override { return fDoc; }
  IDFile GetFile() const override { return fFile; }
  int32 GetUIFlags() const override { return fUIFlags; }
  bool16 IsSkipped() const override { return fSkipped; }
  IPMUnknown* GetSourceObject() const override { return fSource; }

  // Set by the sender once the SignalMgr exists, because the two objects point at each other and
  // one has to be built first. While it is null, QueryInterface answers null for every interface.
  const class SignalMgr* fMgr = nullptr;

 private:
  UIDRef fDoc;
  IDFile fFile;
  int32 fUIFlags;
  bool16 fSkipped;
  // Borrowed: no reference is taken here, so the sender keeps the source object alive until the
  // signal has been sent.
  IPMUnknown* fSource;
};

// Both link data interfaces carry one list: the items of links added or
// replaced, the links of links removed.
class LinkSignalData final : public ILinkSignalData, public IRemovedLinksData {
 public:
  explicit LinkSignalData(const UIDList& list) : fList(list) {}
  IPMUnknown* QueryInterface(PMIID iid) const override;
  void AddRef() const override {}
  void Release() const override {}
  UIDList GetItems() const override { return fList; }
  UIDList GetLinks() const override { return fList; }

  const class SignalMgr* fMgr = nullptr;

 private:
  UIDList fList;
};

class NewPageItemSignalData final : public INewPageItemSignalData {
 public:
  explicit NewPageItemSignalData(const UIDRef& item) : fItem(item) {}
  IPMUnknown* QueryInterface(PMIID iid) const override;
  void AddRef() const override {}
  void Release() const override {}
  UIDRef GetPageItem() const override { return fItem; }

  const class SignalMgr* fMgr = nullptr;

 private:
  UIDRef fItem;
};

// What a responder is handed. It answers for the data object it was built with, and that data
// object forwards its own QueryInterface back here, so a responder can get from either one to the
// other. The pointers refer to objects on the sender's stack, so nothing obtained here may be kept
// after Respond returns.
class SignalMgr final : public ISignalMgr {
 public:
  // A signal carries one kind of data, and the senders pass null for the others. A query for a
  // kind that was not supplied answers null, which is how a responder can tell what it was sent.
  SignalMgr(ServiceID id, const DocumentSignalData* doc, const LinkSignalData* links,
            const NewPageItemSignalData* item = nullptr)
      : fID(id), fDoc(doc), fLinks(links), fItem(item) {}
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid == IID_ISIGNALMGR) return const_cast<SignalMgr*>(this);
    if (iid == IID_INEWPAGEITEMSIGNALDATA && fItem)
      return static_cast<INewPageItemSignalData*>(const_cast<NewPageItemSignalData*>(fItem));
    if (iid == IID_IDOCUMENTSIGNALDATA && fDoc)
      return static_cast<IDocumentSignalData*>(const_cast<DocumentSignalData*>(fDoc));
    // The signal's ID decides which of the two link interfaces is visible. For kRemoveLinksSignal,
    // IID_IREMOVEDLINKSDATA gives the list and IID_ILINKSIGNALDATA gives null; for a link signal
    // that is not one of these two IDs it is the other way round.
    const bool removed = fID == HostSignals::kBeforeRemoveLinksSignal || fID == HostSignals::kRemoveLinksSignal;
    if (iid == IID_ILINKSIGNALDATA && fLinks && !removed)
      return static_cast<ILinkSignalData*>(const_cast<LinkSignalData*>(fLinks));
    // LinkSignalData has two interface bases, so the cast names the base whose pointer the caller
    // expects to get back.
    if (iid == IID_IREMOVEDLINKSDATA && fLinks && removed)
      return static_cast<IRemovedLinksData*>(const_cast<LinkSignalData*>(fLinks));
    return nullptr;
  }
  void AddRef() const override {}
  void Release() const override {}
  ServiceID GetServiceID() const override { return fID; }

 private:
  ServiceID fID;
  const DocumentSignalData* fDoc;
  const LinkSignalData* fLinks;
  const NewPageItemSignalData* fItem;
};

// These bodies stand after SignalMgr because they call into it and need its complete type.
IPMUnknown* DocumentSignalData::QueryInterface(PMIID iid) const { return fMgr ? fMgr->QueryInterface(iid) : nullptr; }
IPMUnknown* LinkSignalData::QueryInterface(PMIID iid) const { return fMgr ? fMgr->QueryInterface(iid) : nullptr; }
IPMUnknown* NewPageItemSignalData::QueryInterface(PMIID iid) const {
  return fMgr ? fMgr->QueryInterface(iid) : nullptr;
}

void ReportEscaped(ServiceID signal, const char* what) {
  std::fprintf(stderr, "HostResponders: a responder to signal 0x%X failed with an exception: %s\n",
               static_cast<unsigned>(signal), what);
}

// Runs in two passes, collecting and then calling, on the caller's thread. Returns the number of
// responders called, including those that threw, and 0 when there is no registry.
int32 Send(ServiceID signal, SignalMgr& mgr) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
  if (!registry) return 0;
  // The providers are taken before any responder runs: one that registers
  // or unregisters services changes the next signal, not this one.
  std::vector<InterfacePtr<IResponder>> responders;
  const int32 count = registry->GetServiceProviderCount(signal);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(signal, n));
    InterfacePtr<IResponder> responder(provider.get(), IID_IRESPONDER);
    // A provider without IID_IRESPONDER is skipped and not counted: three providers of which one
    // lacks it give a result of 2.
    if (responder) responders.push_back(std::move(responder));
  }
  for (const auto& responder : responders) {
    // Caught per responder, so one that throws is reported and those after it still get the
    // signal, and the sender sees no exception from it.
    try {
      responder->Respond(&mgr);
    } catch (const std::exception& e) {
      ReportEscaped(signal, e.what());
    } catch (...) {
      ReportEscaped(signal, "unknown exception");
    }
  }
  return static_cast<int32>(responders.size());
}

}  // namespace

namespace HostResponders {

int32 SendDocumentSignal(ServiceID signal, const UIDRef& doc, const IDFile& file, int32 uiFlags, bool16 skipped,
                         IPMUnknown* source) {
  DocumentSignalData data(doc, file, uiFlags, skipped, source);
  SignalMgr mgr(signal, &data, nullptr);
  // Must come before Send: until then a query on the data object itself finds nothing.
  data.fMgr = &mgr;
  return Send(signal, mgr);
}

// The list is passed on unchecked, so the caller supplies what the signal calls for: page items
// for added or replaced links, link UIDs for the two removal signals.
int32 SendLinkSignal(ServiceID signal, const UIDList& list) {
  LinkSignalData data(list);
  SignalMgr mgr(signal, nullptr, &data);
  data.fMgr = &mgr;
  return Send(signal, mgr);
}

int32 SendNewPageItemSignal(const UIDRef& item) {
  NewPageItemSignalData data(item);
  SignalMgr mgr(HostSignals::kNewPageItemSignal, nullptr, nullptr, &data);
  data.fMgr = &mgr;
  return Send(HostSignals::kNewPageItemSignal, mgr);
}

}  // namespace HostResponders
