#pragma once
// Responders: plug-in code the host calls at points of its own work (a
// document opening, saving or closing; a link added, replaced or removed).
//
// A plug-in declares a boss carrying a service provider (IK2ServiceProvider)
// and a responder (IResponder). The provider lists the service IDs, one per
// signal, the responder wants; the host makes the boss the first time it
// sends one of them, keeps it for the rest of the session and calls its
// Respond with a signal manager that names the signal and carries its data.
// HostResponders.h sends the signals.
#include <vector>

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

using ServiceID = uint32;

// The signals the host sends, by service ID.
namespace HostSignals {
constexpr ServiceID kBeforeOpenDocSignal = 0xE0D;
constexpr ServiceID kDuringOpenDocSignal = 0xE0E;  // the document is read, not yet verified
constexpr ServiceID kAfterOpenDocSignal = 0xE0F;
constexpr ServiceID kBeforeSaveDocSignal = 0xE10;
constexpr ServiceID kAfterSaveDocSignal = 0xE11;
constexpr ServiceID kBeforeCloseDocSignal = 0xE19;
constexpr ServiceID kAfterCloseDocSignal = 0xE1A;
constexpr ServiceID kBeforeRemoveLinksSignal = 0x8C03;
constexpr ServiceID kAfterAddLinkSignal = 0x7309;
constexpr ServiceID kAfterReplaceLinkSignal = 0x730B;
constexpr ServiceID kRemoveLinksSignal = 0x8C1C;  // sent after 0x8C03, before the links go
// A page item was made on a page (a frame drawn, placed, pasted or
// duplicated), with its page and bounds set; items read from a
// document's file are not new.
constexpr ServiceID kNewPageItemSignal = 0x2C01;
}  // namespace HostSignals

constexpr PMIID IID_IK2SERVICEPROVIDER{0x0121};
constexpr PMIID IID_IRESPONDER{0x0122};
constexpr PMIID IID_ISIGNALMGR{0x0123};
constexpr PMIID IID_IDOCUMENTSIGNALDATA{0x0E1E};
constexpr PMIID IID_ILINKSIGNALDATA{0x7315};
constexpr PMIID IID_IREMOVEDLINKSDATA{0x8C26};
constexpr PMIID IID_INEWPAGEITEMSIGNALDATA{0x2C23};
// On a signal's source object: the state of the operation that sent it.
constexpr PMIID IID_ISIGNALSOURCESTATE{0x730B};

// What a provider tells the host about its service.
class IK2ServiceProvider : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IK2SERVICEPROVIDER.Get() };
  virtual PMString GetName() const = 0;
  virtual ServiceID GetServiceID() const = 0;
  virtual bool16 IsDefaultServiceProvider() const = 0;
  virtual int32 GetInstantiationPolicy() const = 0;
  virtual bool16 HasMultipleIDs() const = 0;
  // Appends the service IDs the provider serves.
  virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) const = 0;
};

// A provider implementation's base: a plug-in derives and answers the name
// and the IDs.
class CServiceProvider : public IK2ServiceProvider {
 public:
  bool16 IsDefaultServiceProvider() const override { return kFalse; }
  int32 GetInstantiationPolicy() const override { return 0; }
  bool16 HasMultipleIDs() const override { return kFalse; }
  void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) const override { serviceIDs.push_back(GetServiceID()); }
};

// The document a document signal is about.
class IDocumentSignalData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDOCUMENTSIGNALDATA.Get() };
  // The document; the invalid UIDRef before it is read (before open) and
  // once it is gone (after close).
  virtual UIDRef GetDocument() const = 0;
  virtual IDFile GetFile() const = 0;
  // How much the operation may ask the user (K2::UIFlags).
  virtual int32 GetUIFlags() const = 0;
  // True when responders should leave the signal alone: the host works on
  // the document for its own purposes, not for the user.
  virtual bool16 IsSkipped() const = 0;
  // What made the host act (borrowed), or nullptr: the host's own commands
  // name none.
  virtual IPMUnknown* GetSourceObject() const = 0;
};

// The state of the operation a signal's source object ran.
class ISignalSourceState : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISIGNALSOURCESTATE.Get() };
  virtual int32 GetState() const = 0;
};

// What a link-added or link-replaced signal is about: the objects the
// links feed (a frame, or the story a placed story link feeds).
class ILinkSignalData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ILINKSIGNALDATA.Get() };
  virtual UIDList GetItems() const = 0;
};

// What a links-removed signal is about: the links, still readable while the
// signal runs; their objects leave the document once it is sent.
class IRemovedLinksData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IREMOVEDLINKSDATA.Get() };
  virtual UIDList GetLinks() const = 0;
};

// What a new-page-item signal is about: the item made.
class INewPageItemSignalData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_INEWPAGEITEMSIGNALDATA.Get() };
  virtual UIDRef GetPageItem() const = 0;
};

// What Respond is handed: the signal's service ID, and its data through
// QueryInterface (IDocumentSignalData for document signals, ILinkSignalData
// for links added or replaced, IRemovedLinksData for links removed,
// INewPageItemSignalData for a new page item).
class ISignalMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISIGNALMGR.Get() };
  virtual ServiceID GetServiceID() const = 0;
};

class IResponder : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IRESPONDER.Get() };
  virtual void Respond(ISignalMgr* signalMgr) = 0;
};

// A responder implementation's base.
class CResponder : public IResponder {
 public:
  void Respond(ISignalMgr*) override {}
};
