#pragma once
// What a jobs model does for the links of layouts: starting the layout's
// walk over its document's links.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;
class IQZJobsModel;

namespace QZJobLinks {

void InterrogateLinks(IQZJobsModel& model, IDataBase* db, UID document, const PMString& className);

}  // namespace QZJobLinks
