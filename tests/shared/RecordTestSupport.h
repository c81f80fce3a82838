#pragma once
// Parsing fixture XML into the host DOM for record tests.
#include <memory>
#include <string>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "TestSupport.h"

namespace qztest {

// A parsed document that deletes itself; Root() is its root element.
class ParsedXml {
 public:
  explicit ParsedXml(const std::string& xml) : doc_(CQZMXmlUtils::ParseXML(PMString(xml))) {}
  bool ok() const { return doc_ != nullptr; }
  IIDXMLDOMNode* Root() const { return doc_ ? doc_->GetDocumentElement() : nullptr; }
  // The first element of that name below the root, depth-first.
  IIDXMLDOMNode* Find(const char* name) const { return CQZMXmlUtils::GetNodeByName(PMString(name), doc_.get()); }

 private:
  std::unique_ptr<IIDXMLDOMDocument> doc_;
};

}  // namespace qztest
