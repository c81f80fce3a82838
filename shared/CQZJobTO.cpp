#include "CQZJobTO.h"

#include "QZRecordXml.h"

CQZJobTO::CQZJobTO() { Initialize(); }

CQZJobTO::CQZJobTO(IIDXMLDOMNode* node) : CQZJobTO() { ParseJobNode(node); }

void CQZJobTO::Initialize() {
  fJobName.clear();
  fJobID.clear();
  fRevisionNumber = 0;
  fChildJobs.clear();
  fAssignedTo = CQZAssignedTo();
  fHasSubJobs = 0;
  fLastModified = "0";
  fWorkflowStatusRef = CQZWorkflowStatusRef();
  fCheckOutBy = CQZCheckOutBy();
  fDeletedBy = CQZDeletedBy();
  fDeletedOn.clear();
  fTrueFileName.clear();
  fTrueFileSize = 0;
  fLocalFile.clear();
  fCanDownloadLinkJob = kTrue;
  fHasAssets = kFalse;
  fFileIdentifier.clear();
  fCanCheckout = kFalse;
  fCanCheckIn = kFalse;
  fIsVornithProfile = kFalse;
  fLinkList = CQZLinkListTO();
}

PMString CQZJobTO::GetJobName() const { return CQZMXmlUtils::DecodeXMlEscapeChars(fJobName); }

void CQZJobTO::ParseJobNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessJobElement(child); });
}

void CQZJobTO::ProcessJobElement(IIDXMLDOMNode* child) {
  const std::u16string name = qz::ElementName(child);
  if (name == u"name") fJobName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fJobID = qz::ElementText(child);
  else if (name == u"revisionNumber") fRevisionNumber = qz::ElementInt(child);
  else if (name == u"assignedTo") fAssignedTo = CQZAssignedTo(child);
  else if (name == u"hasSubJobs") fHasSubJobs = qz::ElementBool(child);
  else if (name == u"lastModified") fLastModified = qz::ElementText(child);
  else if (name == u"workflowStatusRef") fWorkflowStatusRef = CQZWorkflowStatusRef(child);
  else if (name == u"checkOutBy") fCheckOutBy = CQZCheckOutBy(child);
  else if (name == u"deletedBy") fDeletedBy = CQZDeletedBy(child);
  else if (name == u"deletedOn") fDeletedOn = qz::ElementText(child);
  else if (name == u"linkListTO") fLinkList = CQZLinkListTO(child);
}

bool16 CQZJobTO::CanDownloadLinkJob(const CQZJobTO& /*parent*/) const { return fCanDownloadLinkJob; }
