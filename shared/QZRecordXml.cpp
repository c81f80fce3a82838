#include "QZRecordXml.h"

#include <cerrno>
#include <cstdlib>

namespace qz {

// The digits as the DOM holds them: no wide string on the way.
int64 ElementInt64(IIDXMLDOMNode* child, int base) {
  const std::string text(child ? child->GetFirstChildValueUTF8() : std::string_view());
  return std::strtoll(text.c_str(), nullptr, base);
}

uint64 ElementUInt64(IIDXMLDOMNode* child, int base) {
  const std::string text(child ? child->GetFirstChildValueUTF8() : std::string_view());
  // strtoull would turn "-1" into a huge value; a negative size or time is no value.
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || text[i] == '-') return 0;
  return std::strtoull(text.c_str(), nullptr, base);
}

PMString NameAndIDElement(const PMString& tag, const PMString& name, const PMString& id) {
  PMString xml = CQZMXmlUtils::CreateStartTag(tag);
  xml.Append(CQZMXmlUtils::CreateNode("name", name));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", id));
  xml.Append(CQZMXmlUtils::CreateEndTag(tag));
  return xml;
}

PMString NameAndIDElementOrEmpty(const PMString& tag, const PMString& name, const PMString& id) {
  return id.IsEmpty() ? CQZMXmlUtils::CreateEmptyNodeTag(tag) : NameAndIDElement(tag, name, id);
}

}  // namespace qz
