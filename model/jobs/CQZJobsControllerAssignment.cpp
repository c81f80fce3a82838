// The jobs controller's assignment.
#include "CQZJobsController.h"

using QZServices::Utils;

namespace {

// Each ID encoded on its own, so an ID holding "," or "&" stays one item.
PMString EncodedList(const K2Vector<PMString>& ids) {
  PMString joined;
  joined.SetTranslatable(kFalse);
  for (const PMString& id : ids) {
    if (!joined.IsEmpty()) joined.Append(",");
    joined.Append(FileUtils::PMStringToURL(id));
  }
  return joined;
}

}  // namespace

CQZAssignmentDataTO* CQZJobsController::GetAssignedToList(const K2Vector<PMString>& jobIDs) {
  Log("GetAssignedToList");
  const PMString query = jobIDs.empty() ? PMString() : PMString("jobIdentifierList=") + EncodedList(jobIDs);
  return new CQZAssignmentDataTO(Get("/home/rest/job/assignmentData.xml", query));
}

PMString CQZJobsController::AssignJobs(const PMString& assignee, const K2Vector<PMString>& jobIDs, bool16 notifyAssignee,
                    const PMString& note) {
  Log("AssignJobs");
  InterfacePtr<IQZJobsModel> model = Model();
  if (!model) return PMString();
  PMString body("jobIdentifier=");
  body.Append(EncodedList(jobIDs));
  body.Append("&assignee=");
  body.Append(FileUtils::PMStringToURL(assignee));
  body.Append("&notifyAssignee=");
  body.Append(notifyAssignee ? "true" : "false");
  const PMString stripped = Stripped(note);
  if (!stripped.IsEmpty()) {
    body.Append("&note=");
    body.Append(FileUtils::PMStringToURL(stripped));
  }
  body.Append("&filterLinks=false");
  const PMString reply = Post("/home/rest/job/assignAndAddNote.xml", body);
  if (CQZMXmlUtils::IsSuccess(reply))
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->UpdateAssignedJobs(model->BuildJobTOArray(reply));
  return UserMessage(reply);
}
