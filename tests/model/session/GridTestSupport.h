#pragma once
// Helpers of the jobs-grid and preference tests: custom metadata fields,
// the columns as text, and a counter of notifications.
#include <memory>
#include <string>
#include <vector>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZJobGridColumnInfo.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "ISession.h"
#include "QZMWorkspaceStateIDs.h"

namespace qztest {

inline CQZCustomMetaDataFieldTO GridField(const std::string& id, const std::string& name, int uiType = 1,
                                          bool multiple = false, const std::vector<std::string>& values = {}) {
  std::string list;
  for (const std::string& value : values) list += "<value>" + value + "</value>";
  const std::string xml = "<f><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier><uiDataType>" +
                          std::to_string(uiType) + "</uiDataType><multiple>" + (multiple ? "true" : "false") +
                          "</multiple><visible>true</visible><valueList>" + list + "</valueList></f>";
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(xml)));
  return CQZCustomMetaDataFieldTO(doc->GetDocumentElement());
}

inline std::vector<std::string> ColumnIDs(const IQZJobGridColumnInfo& grid) {
  std::vector<std::string> ids;
  for (int32 i = 0; i < grid.GetColumnCount(); ++i) ids.push_back(grid.GetColumnID(i).GetUTF8String());
  return ids;
}

// Counts the changes of one protocol on a boss's subject (a grid's column
// changes, the workspace's auto-refresh notification).
class ChangeCounter : public CObserver {
 public:
  ChangeCounter(IPMUnknown* boss, PMIID protocol) : subject_(boss, IID_ISUBJECT), protocol_(protocol) {
    if (subject_) subject_->AttachObserver(this, protocol_);
  }
  ~ChangeCounter() override {
    if (subject_) subject_->DetachObserver(this, protocol_);
  }
  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol == protocol_) ++count;
  }
  int count = 0;

 private:
  InterfacePtr<ISubject> subject_;
  PMIID protocol_;
};

}  // namespace qztest
