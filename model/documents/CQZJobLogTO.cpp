/*
 * Builds the XML text of job log records by appending tags and nodes in a fixed order.
 * GenerateJobLogListXML wraps the output of each record's GenerateXML, so a change to one record's
 * layout shows up in the list too.
 */
#include "CQZJobLogTO.h"

#include "CQZMXmlUtils.h"

CQZJobLogTO::CQZJobLogTO(const PMString& userID, const PMString& jobID, const PMString& action,
                         const K2Vector<PMString>& params)
    : fUserID(userID), fJobID(jobID), fAction(action), fParams(params) {}

PMString CQZJobLogTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("jobLog");
  xml.Append(CQZMXmlUtils::CreateNode("name", PMString()));
  xml.Append(CQZMXmlUtils::CreateNode("userID", fUserID));
  xml.Append(CQZMXmlUtils::CreateNode("jobID", fJobID));
  xml.Append(CQZMXmlUtils::CreateNode("action", fAction));
  xml.Append(CQZMXmlUtils::CreateStartTag("params"));
  for (const PMString& param : fParams) {
    const int32 equals = param.IndexOfString("=");
    // An "=" at position 0 does not split: "=x" becomes both key and value. With "status=Done" the
    // position is 6, giving the key "status" and the value "Done".
    const bool split = equals > 0;
    const PMString key = split ? param.Substring(0, equals) : param;
    const PMString value = split ? param.Substring(equals + 1) : param;
    xml.Append(CQZMXmlUtils::CreateStartTag("entry"));
    // Key and value use the same tag, so only their order tells them apart.
    xml.Append(CQZMXmlUtils::CreateNode("string", key));
    xml.Append(CQZMXmlUtils::CreateNode("string", value));
    xml.Append(CQZMXmlUtils::CreateEndTag("entry"));
  }
  xml.Append(CQZMXmlUtils::CreateEndTag("params"));
  xml.Append(CQZMXmlUtils::CreateEndTag("jobLog"));
  return xml;
}

PMString GenerateJobLogListXML(const K2Vector<CQZJobLogTO>& entries) {
  PMString xml = CQZMXmlUtils::CreateStartTag("jobLogList");
  // Written even when there are no entries.
  xml.Append(CQZMXmlUtils::CreateStartTag("jobRef"));
  xml.Append(CQZMXmlUtils::CreateNode("name", PMString()));
  xml.Append(CQZMXmlUtils::CreateEndTag("jobRef"));
  for (const CQZJobLogTO& entry : entries) xml.Append(entry.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("jobLogList"));
  return xml;
}
