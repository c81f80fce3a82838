#pragma once
// What a jobs model does for the links of layouts: the server's list of the
// jobs linked to a layout, downloading those the layout's document needs and
// starting the layout's walk over its document's links.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;
class IQZJobsModel;

namespace QZJobLinks {

PMString GetLinkedJobs(const PMString& jobID, const PMString& className);
K2Vector<CQZJobTO> GetLinkedJobTOs(IQZJobsModel& model, const PMString& jobID, const PMString& className);
void DownloadLinkedJobs(IQZJobsModel& model, const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll,
                        const PMString& className);
void InterrogateLinks(IQZJobsModel& model, IDataBase* db, UID document, const PMString& className);

}  // namespace QZJobLinks
