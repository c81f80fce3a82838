#pragma once
// Articles and their components as a jobs model answers for them: an article
// is a job of article profile, its children are its components, and those
// whose working file is an InCopy story are checked in with it.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace QZArticleComponents {

// The article's children that somebody holds and whose working file is an
// InCopy story, in the order of the children: with `onlyCheckable` only those
// the user may check in; with `addSameHolder` also (once) those held by the
// article's own holder.
K2Vector<PMString> CheckedOutComponents(IQZJobsModel& model, const PMString& articleID, bool16 onlyCheckable,
                                        bool16 addSameHolder);

// A copy of the article of each InCopy component among the IDs, once per
// component; IDs of other jobs are passed over.
K2Vector<CQZJobTO> ArticlesOfComponents(IQZJobsModel& model, const K2Vector<PMString>& jobIDs);

}  // namespace QZArticleComponents
