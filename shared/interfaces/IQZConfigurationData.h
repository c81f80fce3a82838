#pragma once
// The server configuration of the logged-in tenant, kept in memory on the
// session workspace (interface 0x1A4F27): its profiles and custom-metadata
// field definitions.
#include <map>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZConfigurationData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F27 };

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
  // Reads a configuration reply's time stamp; a reply that does not parse
  // leaves everything as it was.
  virtual void ParseConfigurationData(const PMString& reply) = 0;
};
