#pragma once
// The label migration (interface 0x1A4F44 on the utilities boss): a document
// labelled under the old identifier scheme is brought up to the current label
// format when it is opened. Absent until the model plug-in registers it.
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDataBase;

constexpr PMIID IID_IQZMDOCUMENTMIGRATIONUTIL{0x1A4F44};

class IQZMDocumentMigrationUtil : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMDOCUMENTMIGRATIONUTIL.Get() };

  // Rewrites the labels of a document whose label format is older than the
  // current one: the document's job (the folder that holds `file`) and
  // tenant, and each link's job and server link, the links relinked to their
  // jobs' files. A document already at the current format is left alone;
  // one whose links cannot be matched yet (no job record, no answer from
  // the server) keeps its links and its old format, to be tried again at
  // its next open.
  virtual void MigrateDocument(IDataBase* db, UID document, const IDFile& file) = 0;
};
