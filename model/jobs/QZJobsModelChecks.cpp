/*
 * Looks up names and assignment data by asking the given jobs controller afresh on every call and
 * keeping nothing; an empty ID stands for "not found", which the media type list check relies on.
 */
#include "QZJobsModelChecks.h"

#include <memory>

#include "CQZDNATO.h"
#include "CQZWorkflowTO.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

namespace qzjobs {

PMString TransitionIDByName(IQZJobsController* controller, const PMString& transitionName, const PMString& jobID) {
  if (!controller) return PMString();
  // When two transitions share the name, the first one listed wins.
  for (const CQZTransitionTO& transition : controller->GetStatusList(K2Vector<PMString>{jobID}, kFalse))
    if (transition.GetName() == transitionName) return transition.GetID();
  return PMString();
}

PMString MediaTypeIDByName(IQZJobsController* controller, const PMString& name) {
  if (!controller) return PMString();
  for (const CQZTargetMediaTO& media : controller->GetMediaTypeList())
    if (media.GetName() == name) return media.GetUniqueID();
  return PMString();
}

// Each name asks the controller for its media types again, and one whose ID is empty counts as
// unknown.
bool16 AreMediaTypesKnown(IQZJobsController* controller, const PMString& names) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Without the utilities the list cannot be split, so even an empty one answers false.
  if (!utils) return kFalse;
  // A blank between two commas is no name: it is stripped to nothing, not
  // asked for.
  for (const PMString& name : utils->BuildStringList(names, ","))
    if (!name.IsEmpty() && MediaTypeIDByName(controller, name).IsEmpty()) return kFalse;
  return kTrue;
}

CQZAssignmentDataTO AssignmentDataOf(IQZJobsController* controller, const PMString& jobID) {
  if (!controller) return CQZAssignmentDataTO();
  // The returned object is owned here and freed once its copy is returned.
  const std::unique_ptr<CQZAssignmentDataTO> data(controller->GetAssignedToList(K2Vector<PMString>{jobID}));
  return data ? *data : CQZAssignmentDataTO();
}

}  // namespace qzjobs
