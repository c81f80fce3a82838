#pragma once
// The folder migration (interface 0x1A4F45 on the utilities boss): after a
// login, job folders left in the old work folder, named after the job's old
// 36-character identifier, move into the current tenant's work folder under
// the job's current identifier. Absent until the model plug-in registers it.
#include <string>
#include <utility>

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"

constexpr PMIID IID_IQZMFOLDERMIGRATIONUTIL{0x1A4F45};

class IQZMFolderMigrationUtil : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMFOLDERMIGRATIONUTIL.Get() };
  using IDPair = std::pair<PMString, PMString>;  // old identifier, current identifier

  // The server's current identifier of each old one, in the order of its
  // replies; pairs the request did not ask for, or whose current identifier
  // is no plain folder name, are left out. Empty when the request fails.
  virtual K2Vector<IDPair> FetchNewJobIDs(const K2Vector<PMString>& oldIDs) = 0;
  // The whole migration; never throws.
  virtual void MigrateOldFolders() = 0;
};
