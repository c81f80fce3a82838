#pragma once
// Helpers of the jobs-grid tests: custom metadata fields, the columns as
// text, and a recorder of the grid's change notifications.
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

// Counts the column changes a grid announces on its boss's subject.
class GridChangeCounter : public CObserver {
 public:
  explicit GridChangeCounter(IPMUnknown* boss) : subject_(boss, IID_ISUBJECT) {
    if (subject_) subject_->AttachObserver(this, kQZMGridColumnsChangedMsg);
  }
  ~GridChangeCounter() override {
    if (subject_) subject_->DetachObserver(this, kQZMGridColumnsChangedMsg);
  }
  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol == kQZMGridColumnsChangedMsg) ++count;
  }
  int count = 0;

 private:
  InterfacePtr<ISubject> subject_;
};

}  // namespace qztest
