#pragma once
// The current tenant's settings as the server's configuration gives them:
// its name and identifier, its kind and the features switched on for it.
// The empty record has empty texts, kind 0 and every feature off.
#include "FileUtils.h"
#include "PMString.h"
#include "PMTypes.h"

class IIDXMLDOMNode;

class CQZTenantInfoTO {
 public:
  CQZTenantInfoTO() = default;
  // From the configuration's "tenantInfo" element.
  explicit CQZTenantInfoTO(IIDXMLDOMNode* node);

  void Clear() { *this = CQZTenantInfoTO(); }

  PMString GetID() const { return fID; }
  void SetID(const PMString& id) { fID = id; }
  int32 GetKind() const { return fKind; }
  void SetKind(int32 kind) { fKind = kind; }
  // The server sends the name URL-encoded.
  PMString GetName() const { return FileUtils::URLToPMString(PMString(fName.GetPlatformString())); }
  void SetName(const PMString& name) { fName = name; }

  bool16 IsDPSEnabled() const { return fDPSEnabled; }
  bool16 IsHTMLEditorEnabled() const { return fHTMLEditorEnabled; }
  bool16 IsToolboxExportEnabled() const { return fToolboxExportEnabled; }
  bool16 IsToolboxTaggingEnabled() const { return fToolboxTaggingEnabled; }
  bool16 IsOverviewEnabled() const { return fOverviewEnabled; }

 private:
  PMString fName;
  PMString fID;
  int32 fKind = 0;
  bool16 fDPSEnabled = kFalse;
  bool16 fHTMLEditorEnabled = kFalse;
  bool16 fToolboxExportEnabled = kFalse;
  bool16 fToolboxTaggingEnabled = kFalse;
  bool16 fOverviewEnabled = kFalse;
};
