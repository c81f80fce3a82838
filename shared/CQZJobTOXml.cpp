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
  xml.Append(CQZMXmlUtils::CreateNode("originalIdentifier", M().fJobGUID));
  xml.Append(CQZMXmlUtils::CreateNode("sourceIdentifier", M().fJobSourceID));
  // An unchanged assignee is left out, so a save never re-assigns (and
  // re-notifies) the job.
  if (rights.assignment && IsAssigneeChanged(M().fAssignedTo.GetAssignedToID())) xml.Append(M().fAssignedTo.GenerateXML());
  if (rights.status) xml.Append(M().fWorkflowStatusRef.GenerateXML());
  if (rights.metadata) {
    xml.Append(M().fCustomMetaDataValueList.GenerateXML());
    xml.Append(M().fTargetMediaRefTOs.GenerateXML());
  }
  xml.Append(M().fCheckOutBy.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateNode("hasSubJobs", bool16(M().fHasSubJobs != 0)));
  xml.Append(M().fLinkListTO.GenerateXML());
  if (Rare().fJobOutputLinks.GetLinksCount() > 0) xml.Append(Rare().fJobOutputLinks.GenerateXML());
  xml.Append(M().fDnaRefTO.GenerateXML());
  xml.Append(BuildNoteListXML());
  xml.Append(CQZMXmlUtils::CreateNode("lastModified", M().fLastModified));
  xml.Append(CQZMXmlUtils::CreateNode("relinkChildren", bool16(M().fRelinkChildren != 0)));
  xml.Append(CQZMXmlUtils::CreateNode("canEditPermissions", bool16(M().fCanEditPermissions != 0)));
  // The remarks come ready-made from the remarks service and go as they are.
  xml.Append(Rare().fRemarksXML);
  xml.Append(CQZMXmlUtils::CreateEndTag("JobTO"));
  return xml;
}

PMString CQZJobTO::BuildNoteListXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("noteList");
  for (const CQZNoteTO& note : M().fNoteList) xml.Append(note.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("noteList"));
  return xml;
}

std::string CQZJobTO::GenerateXML_ZARVO() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("JobTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", M().fJobName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", M().fJobID));
  xml.Append(CQZMXmlUtils::CreateNode("originalIdentifier", M().fJobGUID));
  xml.Append(CQZMXmlUtils::CreateNode("sourceIdentifier", M().fJobSourceID));
  xml.Append(M().fAssignedTo.GenerateXML());
  xml.Append(M().fCheckOutBy.GenerateXML());
  xml.Append(M().fWorkflowStatusRef.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateNode("hasSubJobs", bool16(M().fHasSubJobs != 0)));
  xml.Append(M().fCustomMetaDataValueList.GenerateXML());
  xml.Append(M().fLinkListTO.GenerateXML());
  xml.Append(M().fDnaRefTO.GenerateXML());
  xml.Append(M().fTargetMediaRefTOs.GenerateXML());
  xml.Append(BuildNoteListXML());
  xml.Append(CQZMXmlUtils::CreateNode("lastModified", M().fLastModified));
  xml.Append(CQZMXmlUtils::CreateNode("relinkChildren", bool16(M().fRelinkChildren != 0)));
  xml.Append(CQZMXmlUtils::CreateNode("canEditPermissions", bool16(M().fCanEditPermissions != 0)));
  xml.Append(CQZMXmlUtils::CreateEndTag("JobTO"));
  return xml.GetUTF8String();
}
