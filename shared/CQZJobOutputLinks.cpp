/*
 * Reads a job's output links from XML nodes into plain values and writes them back as XML text.
 * Parsing goes down by element name: the list picks out its name, its ID and the wrapper of links,
 * and the wrapper's child nodes become link records that parse themselves the same way. Elements
 * with other names are passed over, and absent ones leave the field as it was. Writing mirrors
 * this from the top, with the list placing the text of its links inside the wrapper.
 */
#include "CQZJobOutputLinks.h"

#include "QZRecordXml.h"

// --- CQZJobOutputLinkTO -----------------------------------------------------

CQZJobOutputLinkTO::CQZJobOutputLinkTO() { Init(); }

// Delegating first gives the defaults, so a node without "linkKind" leaves the kind at -1.
CQZJobOutputLinkTO::CQZJobOutputLinkTO(IIDXMLDOMNode* node) : CQZJobOutputLinkTO() { ParseLinkTONode(node); }

void CQZJobOutputLinkTO::Init() {
  fName.clear();
  fID.clear();
  fKind = -1;
}

// Does not call Init: parsing a second node into the same link keeps the old value of whatever
// that node lacks.
void CQZJobOutputLinkTO::ParseLinkTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessLinkTOElement(child); });
}

void CQZJobOutputLinkTO::ProcessLinkTOElement(IIDXMLDOMNode* child) {
  // When an element is repeated, the last one wins, since the setters overwrite.
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") SetLinkToName(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") SetLinkToID(qz::ElementText(child));
  else if (name == u"linkKind") SetLinkKind(qz::ElementInt(child));
  else if (name == u"outputTypeRefTO") ProcessJobRefTO(child);
}

void CQZJobOutputLinkTO::ProcessJobRefTO(IIDXMLDOMNode* node) { SetJobRefTO(CQZJobRefTO(node)); }

void CQZJobOutputLinkTO::SetLinkToName(const PMString& name) { fName = name; }
PMString CQZJobOutputLinkTO::GetLinkToName() const { return fName; }
void CQZJobOutputLinkTO::SetLinkToID(const PMString& id) { fID = id; }
PMString CQZJobOutputLinkTO::GetLinkToID() const { return fID; }
void CQZJobOutputLinkTO::SetLinkKind(int32 kind) { fKind = kind; }
int32 CQZJobOutputLinkTO::GetLinkKind() const { return fKind; }

// Takes over only the name and ID; anything else the given reference holds is not carried across.
void CQZJobOutputLinkTO::SetJobRefTO(const CQZJobRefTO& jobRef) {
  fJobRef.SetJobRefName(jobRef.GetJobRefName());
  fJobRef.SetJobRefID(jobRef.GetJobRefID());
}
CQZJobRefTO CQZJobOutputLinkTO::GetJobRefTO() const { return fJobRef; }

PMString CQZJobOutputLinkTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("JobOutputLinkTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateNode("linkKind", fKind));
  xml.Append(fJobRef.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("JobOutputLinkTO"));
  return xml;
}

// --- CQZJobOutputLinks ------------------------------------------------------

CQZJobOutputLinks::CQZJobOutputLinks(IIDXMLDOMNode* node) { ParseJobOutputLinksNode(node); }

void CQZJobOutputLinks::ParseJobOutputLinksNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessJobOutputLinksElement(child); });
}

void CQZJobOutputLinks::ProcessJobOutputLinksElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"jobOutputLinkTOs") ProcessJobOutputLinkTOs(child);
}

// Adds to the links already held: wrappers of two and one child nodes, or two parses, leave three
// links, while name and ID are overwritten.
void CQZJobOutputLinks::ProcessJobOutputLinkTOs(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* item) { fLinks.push_back(CQZJobOutputLinkTO(item)); });
}

PMString CQZJobOutputLinks::GetLinkListToID() const { return fID; }
PMString CQZJobOutputLinks::GetLinkListToName() const { return fName; }
int32 CQZJobOutputLinks::GetLinksCount() const { return fLinks.Length(); }
// Returns a copy, so changing the result does not change this list.
K2Vector<CQZJobOutputLinkTO> CQZJobOutputLinks::GetJobOutputLinkTOs() const { return fLinks; }

PMString CQZJobOutputLinks::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("jobOutputLinks");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  // The wrapper is written even when there are no links.
  xml.Append(CQZMXmlUtils::CreateStartTag("jobOutputLinkTOs"));
  for (const CQZJobOutputLinkTO& link : fLinks) xml.Append(link.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("jobOutputLinkTOs"));
  xml.Append(CQZMXmlUtils::CreateEndTag("jobOutputLinks"));
  return xml;
}
