/*
 * Walks between articles and their components in both directions, using the records of the
 * caller's model. One walk goes from an article to its held InCopy children, the other from
 * component IDs to their articles. Both keep the order of the list they walk and pass over a
 * record the model does not find.
 */
#include "QZArticleComponents.h"

#include <algorithm>

#include "CJobFileManager.h"
#include "IQZJobsModel.h"

namespace QZArticleComponents {
namespace {

PMString HolderID(const CQZJobTO& job) { return job.GetCheckedOutBy().GetCheckOutByID(); }

}  // namespace

K2Vector<PMString> CheckedOutComponents(IQZJobsModel& model, const PMString& articleID, bool16 onlyCheckable,
                                        bool16 addSameHolder) {
  const K2Vector<PMString> children = model.GetChildrenJobIDs(articleID);
  const CQZJobTO* article = model.PeekJob(articleID);
  // An article the model does not find leaves this empty; it then matches no child, since children
  // without a holder are dropped before the comparison.
  const PMString holder = article ? HolderID(*article) : PMString();
  K2Vector<PMString> result;
  for (const PMString& childID : children) {
    const CQZJobTO* child = model.PeekJob(childID);
    if (!child) continue;
    const PMString childHolder = HolderID(*child);
    if (childHolder.IsEmpty() || !CJobFileManager::IsInCopyFile(child->GetWorkFile())) continue;
    if (!onlyCheckable || child->CanCheckIn()) result.push_back(childID);
    // Matters only with `onlyCheckable`: a child held by the article's holder that may not be
    // checked in is added here. Otherwise the line above has already added it, and the search
    // prevents a second entry.
    if (addSameHolder && childHolder == holder && std::find(result.begin(), result.end(), childID) == result.end())
      result.push_back(childID);
  }
  return result;
}

K2Vector<CQZJobTO> ArticlesOfComponents(IQZJobsModel& model, const K2Vector<PMString>& jobIDs) {
  K2Vector<CQZJobTO> articles;
  for (const PMString& jobID : jobIDs) {
    // A job that is no component may sit among others that are: passing over
    // it keeps the later components inside the check.
    if (!model.IsArticleComponentICMLJob(jobID)) continue;
    if (const CQZJobTO* article = model.PeekJob(model.GetParentJobID(jobID))) articles.push_back(*article);
  }
  return articles;
}

}  // namespace QZArticleComponents
