// The job's custom metadata values: reading one as text, setting one by field
// ID or by field name (the latter saves the job), and combining the values of
// a selection of jobs.
#include <typeinfo>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

PMString CQZJobTO::GetCustomMetaDataValue(const PMString& fieldID) const {
  return MD().fCustomMetaDataValueList.GetValueAsString(fieldID, GetDNARefID());
}

int16 CQZJobTO::UpdateCustomMetaData(const PMString& fieldID, const PMString& value) {
  return MD().fCustomMetaDataValueList.UpdateCustomMetaData(fieldID, value);
}

void CQZJobTO::CombineCustomMetaData(K2Vector<CQZCustomMetaDataValueTO>& combined) const {
  MD().fCustomMetaDataValueList.CombineCustomMetaData(combined);
}

// A value set by name is saved on the server at once. The job is checked out
// for the save when nobody holds it; a save the server refuses gives that
// check-out back, so a failed update leaves the job as it found it, and the
// caller learns of the failure (the reply is in the server response data).
int16 CQZJobTO::UpdateCustomMetaDataByName(const PMString& fieldName, const PMString& value) {
  const int16 found = MD().fCustomMetaDataValueList.UpdateCustomMetaDataByName(fieldName, value);
  const K2Vector<CQZCustomMetaDataValueTO> files = MD().fCustomMetaDataValueList.GetCMDFilesCustomMetaDataValueTO(fieldName);
  if (!files.empty()) AddCMDFiles(files);
  if (!found) return 0;

  const bool lockedHere = CanCheckout() && Lock();
  const PMString reply = SaveJobDetails(PMString(), 0, PMString(), PMString(), kQZJobCheckInIfLocked, -1);
  if (!reply.IsEmpty() && CQZMXmlUtils::IsSuccess(reply)) return found;

  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("ERROR", typeid(*this).name(), "UpdateCustomMetaDataByName", reply);
  if (lockedHere) UnLock();
  // UnLock records its own reply; the caller reports the save's.
  if (utils) utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  return 0;
}
