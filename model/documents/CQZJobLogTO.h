#pragma once
// One workflow action on a job as the server's job log takes it, and the
// list XML that carries such records.
#include "K2Vector.h"
#include "PMString.h"

class CQZJobLogTO {
 public:
  // Each parameter is "key=value"; a text without "=" (or starting with it)
  // is both key and value.
  CQZJobLogTO(const PMString& userID, const PMString& jobID, const PMString& action, const K2Vector<PMString>& params);

  // The record as one "jobLog" element.
  PMString GenerateXML() const;

 private:
  PMString fUserID;
  PMString fJobID;
  PMString fAction;
  K2Vector<PMString> fParams;
};

// The records as one "jobLogList" element, in list order.
PMString GenerateJobLogListXML(const K2Vector<CQZJobLogTO>& entries);
