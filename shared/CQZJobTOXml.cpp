// Writing the record back as the job XML the server takes with a save, a
// check-in or a creation with details. Only what the user may change, or what
// the server needs to keep the job whole, is written: children, revision
// files, previews, output files, the job path and the deletion data never are.
#include "CQZJobTO.h"

#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

namespace {

// The rights of the current user over the job's workflow status that decide
// which editable parts go to the server.
struct WriteRights {
  bool16 assignment = kTrue;
  bool16 status = kTrue;
  bool16 metadata = kTrue;
};

// A job not yet on the server, or one without a status, has nothing that
// restricts it: the server decides when it creates or places it.
WriteRights RightsFor(const PMString& jobID, const PMString& statusID) {
  WriteRights rights;
  if (jobID.IsEmpty() || statusID.IsEmpty()) return rights;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return WriteRights{kFalse, kFalse, kFalse};
  rights.assignment = utils->CanChangeAssignment(statusID);
  rights.status = utils->CanChangeStatus(statusID);
  rights.metadata = utils->CanEditMetadata(statusID);
  return rights;
}

}  // namespace

PMString CQZJobTO::GenerateXML() const {
  const WriteRights rights = RightsFor(M().fJobID, GetStatusTORefID());
  PMString xml = CQZMXmlUtils::CreateStartTag("JobTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", M().fJobName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", M().fJobID));
  xml.Append(CQZMXmlUtils::CreateNode("originalIdentifier", MD().fJobGUID));
  xml.Append(CQZMXmlUtils::CreateNode("sourceIdentifier", MD().fJobSourceID));
  // An unchanged assignee is left out, so a save never re-assigns (and
  // re-notifies) the job.
  if (rights.assignment && IsAssigneeChanged(MD().fAssignedTo.GetAssignedToID())) xml.Append(MD().fAssignedTo.GenerateXML());
  if (rights.status) xml.Append(MD().fWorkflowStatusRef.GenerateXML());
  if (rights.metadata) {
    xml.Append(MD().fCustomMetaDataValueList.GenerateXML());
    xml.Append(MD().fTargetMediaRefTOs.GenerateXML());
  }
  xml.Append(MD().fCheckOutBy.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateNode("hasSubJobs", bool16(M().fHasSubJobs != 0)));
  xml.Append(MD().fLinkListTO.GenerateXML());
  if (Rare().fJobOutputLinks.GetLinksCount() > 0) xml.Append(Rare().fJobOutputLinks.GenerateXML());
  xml.Append(MD().fDnaRefTO.GenerateXML());
  xml.Append(BuildNoteListXML());
  xml.Append(CQZMXmlUtils::CreateNode("lastModified", MD().fLastModified));
  xml.Append(CQZMXmlUtils::CreateNode("relinkChildren", bool16(M().fRelinkChildren != 0)));
  xml.Append(CQZMXmlUtils::CreateNode("canEditPermissions", bool16(M().fCanEditPermissions != 0)));
  // The remarks come ready-made from the remarks service and go as they are.
  xml.Append(Rare().fRemarksXML);
  xml.Append(CQZMXmlUtils::CreateEndTag("JobTO"));
  return xml;
}

PMString CQZJobTO::BuildNoteListXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("noteList");
  for (const CQZNoteTO& note : MD().fNoteList) xml.Append(note.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("noteList"));
  return xml;
}

std::string CQZJobTO::GenerateXML_ZARVO() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("JobTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", M().fJobName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", M().fJobID));
  xml.Append(CQZMXmlUtils::CreateNode("originalIdentifier", MD().fJobGUID));
  xml.Append(CQZMXmlUtils::CreateNode("sourceIdentifier", MD().fJobSourceID));
  xml.Append(MD().fAssignedTo.GenerateXML());
  xml.Append(MD().fCheckOutBy.GenerateXML());
  xml.Append(MD().fWorkflowStatusRef.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateNode("hasSubJobs", bool16(M().fHasSubJobs != 0)));
  xml.Append(MD().fCustomMetaDataValueList.GenerateXML());
  xml.Append(MD().fLinkListTO.GenerateXML());
  xml.Append(MD().fDnaRefTO.GenerateXML());
  xml.Append(MD().fTargetMediaRefTOs.GenerateXML());
  xml.Append(BuildNoteListXML());
  xml.Append(CQZMXmlUtils::CreateNode("lastModified", MD().fLastModified));
  xml.Append(CQZMXmlUtils::CreateNode("relinkChildren", bool16(M().fRelinkChildren != 0)));
  xml.Append(CQZMXmlUtils::CreateNode("canEditPermissions", bool16(M().fCanEditPermissions != 0)));
  xml.Append(CQZMXmlUtils::CreateEndTag("JobTO"));
  return xml.GetUTF8String();
}
