#pragma once
// The server configuration of the logged-in tenant, kept in memory on the
// session workspace (interface 0x1A4F27): its profiles and custom-metadata
// field definitions, target media, workflows, statuses, compressable types
// and the tenant record.
#include "ScriptData.h"
#include <map>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZReferenceTO.h"
#include "CQZSessionInfoTO.h"
#include "CQZTenantInfoTO.h"
#include "CQZWorkflowTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZConfigurationData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZCONFIGURATIONDATA.Get() };

  // A copy of the first field definition of that ID (with case); an empty
  // definition when there is none.
  virtual CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) const = 0;
  // A copy of the first profile of that ID (with case); the empty profile
  // when there is none.
  virtual CQZDNATO GetDNAInfo(const PMString& profileID) const = 0;
  // A copy of all profiles, in the configuration's order.
  virtual K2Vector<CQZDNATO> GetDNAList() const = 0;

  // Replace the held lists (filled from the configuration reply).
  virtual void SetDNAList(const K2Vector<CQZDNATO>& profiles) = 0;
  virtual void SetCustomMetaDataFields(const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;

  // Whether uploads send a file of this name gzipped: the server's
  // compressable types give its extension (lower-cased) a MIME type.
  virtual bool16 CanCompress(const PMString& fileName) const = 0;
  // Replaces the compressable types: file extension to MIME type.
  virtual void SetCompressableTypes(const std::map<PMString, PMString>& types) = 0;
  // The server's "latestUpdated" of the last configuration read; 0 after a reset.
  virtual int64 GetLatestUpdated() const = 0;
  // Empties every list and sets the time stamp to 0.
  virtual void ResetConfigurationData() = 0;
  // Reads a configuration reply: each list the reply carries with items
  // replaces the held one; an absent or empty container keeps it. A reply
  // that does not parse leaves everything as it was.
  virtual void ParseConfigurationData(const PMString& reply) = 0;

  // The MIME type of the file's (lower-cased) extension; "" when none.
  virtual PMString GetMimeType(const PMString& fileName) const = 0;
  // The references whose profile is no authoring-tool document type.
  virtual K2Vector<CQZReferenceTO> FilterProfiles(const K2Vector<CQZReferenceTO>& profiles) const = 0;
  // The complement: the references whose profile is one.
  virtual K2Vector<CQZReferenceTO> GetProfileList(const K2Vector<CQZReferenceTO>& profiles) const = 0;
  enum { kVisibleFields = 0, kHiddenFields = 1, kAllFields = 2 };
  virtual K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFields(int32 selector) const = 0;
  virtual K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFieldsForProfile(const PMString& profileID,
                                                                               int32 selector) const = 0;
  virtual K2Vector<CQZReferenceTO> GetChildProfileRefs(const PMString& profileID) const = 0;
  virtual K2Vector<CQZDNATO> GetProfilesForID(const PMString& profileID) const = 0;
  // All profiles for an empty ID or a profile that allows every child.
  virtual K2Vector<CQZDNATO> GetAllowedChildProfiles(const PMString& profileID) const = 0;
  virtual K2Vector<CQZDNATO> GetShowOnTopProfiles() const = 0;
  virtual K2Vector<CQZStatusTO> GetStatusList() const = 0;
  // The status of that ID in the workflow of that profile; empty when the
  // profile has no workflow.
  virtual CQZStatusTORef GetStatusRef(const PMString& profileID, const PMString& statusID) const = 0;
  virtual K2Vector<CQZTargetMediaTO> GetTargetMediaList() const = 0;
  virtual CQZTenantInfoTO GetTenantInfo() const = 0;
  // -1 when no profile has that ID.
  virtual int32 GetVornithComponentType(const PMString& profileID) const = 0;
  virtual K2Vector<CQZWorkflowTO> GetWorkflowList() const = 0;
  virtual K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& workflowID) const = 0;
  virtual bool16 IsVornithProfile(const PMString& profileID) const = 0;
  virtual bool16 IsShowProfileOnTop(const PMString& profileID) const = 0;
  virtual bool16 IsVornithDocumentType(const PMString& profileID) const = 0;
  // Whether the job's profile has a custom-metadata field of that name.
  virtual bool16 HasCustomMetaDataField(const PMString& jobID, const PMString& fieldName) const = 0;
  // Whether a script's value has a type the job's field of that name takes;
  // false when the job's profile has no such field.
  virtual bool16 IsValidCustomMetaDataValue(const PMString& jobID, const PMString& fieldName,
                                            const ScriptData& value) const = 0;
};
