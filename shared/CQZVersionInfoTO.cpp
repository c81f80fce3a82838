/*
 * Reads one saved version from its XML node and derives the texts shown for it. The constructor
 * hands each child to one method that sets the field for its name, and a nested job element is
 * parsed into a whole job record. The display texts are computed from the stored job and time at
 * each call, so a later setter or parse takes effect at once.
 */
#include "CQZVersionInfoTO.h"

#include "QZRecordXml.h"
#include "QZTimeHelpers.h"

CQZVersionInfoTO::CQZVersionInfoTO(IIDXMLDOMNode* node) { ParseVersionInfoTONode(node); }

// Does not reset the record first: a second parse overwrites only the fields whose elements the
// new node has.
void CQZVersionInfoTO::ParseVersionInfoTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessVersionInfoTOElement(child); });
}

void CQZVersionInfoTO::ProcessVersionInfoTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fUID = qz::ElementText(child);
  else if (name == u"createdBy") fCreatedBy = qz::ElementText(child);
  // Read as strtoll with base 0 reads it, as the utility service's conversion does.
  else if (name == u"createdAt") fCreatedAt = qz::ElementInt64(child, 0);
  else if (name == u"versionName") fVersionName = qz::ElementText(child);
  else if (name == u"modelObjectTO") {
    // The element may carry other model objects; only a job is the version's job.
    if (CQZMXmlUtils::GetAttributeValue(child, "class") == PMString("JobTO")) fJob = CQZJobTO(child);
  }
}

void CQZVersionInfoTO::SetName(const PMString& name) { fName = name; }
PMString CQZVersionInfoTO::GetName() const { return fName; }
void CQZVersionInfoTO::SetUID(const PMString& uid) { fUID = uid; }
PMString CQZVersionInfoTO::GetUID() const { return fUID; }
void CQZVersionInfoTO::SetCreatedBy(const PMString& createdBy) { fCreatedBy = createdBy; }
PMString CQZVersionInfoTO::GetCreatedBy() const { return fCreatedBy; }
void CQZVersionInfoTO::SetCreatedAt(int64 milliseconds) { fCreatedAt = milliseconds; }
int64 CQZVersionInfoTO::GetCreatedAt() const { return fCreatedAt; }
void CQZVersionInfoTO::SetVersionName(const PMString& versionName) { fVersionName = versionName; }
PMString CQZVersionInfoTO::GetVersionName() const { return fVersionName; }
CQZJobTO CQZVersionInfoTO::GetJob() const { return fJob; }

PMString CQZVersionInfoTO::GetWorkingFile() const {
  if (fJob.CanShowWorkFile()) return fJob.GetUITrueFileName();
  // The key is translated while the string is built, so the caller gets the text in the user
  // interface language, not the key.
  return PMString("0x1aa100kHtmlEditFileMessageKey", PMString::kTranslateDuringCall);
}

// Built from the creation time: the record holds no separate modification time.
PMString CQZVersionInfoTO::GetLastModified() const {
  return qz::BuildDateTimeString(fCreatedAt);
}
