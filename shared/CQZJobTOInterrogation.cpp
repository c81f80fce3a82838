// The walk over a layout's links is not built yet: it says so in the log and
// leaves the document as it is.
#include <typeinfo>

#include "CQZJobTO.h"
#include "IQZUtils.h"
#include "UtilsBoss.h"

void CQZJobTO::InterrogateLinks(const UIDRef&, IQZJobsModel*, int16) {
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  if (utils) utils->Log("INFO", typeid(*this).name(), "InterrogateLinks", "not built");
}
