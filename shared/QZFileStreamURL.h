#pragma once
// The address of a job's working file on the server's file stream, for every
// caller that fetches it or announces its fetch.
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"

// "" without the utility service.
inline PMString QZFileStreamURL(const CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return PMString();
  PMString url = utils->GetBaseURL();
  url.Append("/home/rest/fileStream/retrieveFile/");
  PMString fileID = FileUtils::PMStringToURL(job.GetFileIdentifier());
  fileID.SetTranslatable(kFalse);
  url.Append(fileID);
  return url;
}
