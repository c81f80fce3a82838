#pragma once
// Small helpers every transfer object uses to read its element and write it
// back, so the reading loop and the name/ID element pair live in one place.
#include <string>
#include <string_view>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "PMString.h"

namespace qz {

// Hands each child of `node` to `handler`, in document order. The children
// are walked from sibling to sibling: a reply of thousands of jobs is read
// without an index of every child list.
template <class Handler>
void ForEachChild(IIDXMLDOMNode* node, Handler&& handler) {
  if (!node) return;
  for (IIDXMLDOMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) handler(child);
}

// As ForEachChild, but only element children: the white space and comments
// between the items of a pretty-printed list wrapper are no items.
template <class Handler>
void ForEachChildElement(IIDXMLDOMNode* node, Handler&& handler) {
  ForEachChild(node, [&handler](IIDXMLDOMNode* child) {
    if (child->GetNodeType() == IIDXMLDOMNode::kElementNode) handler(child);
  });
}

// How many children ForEachChild and ForEachChildElement visit: a list
// reserves its room before reading its items, as a record keeps its lists
// for as long as it lives and room grown item by item is mostly left empty.
inline size_t ChildCount(IIDXMLDOMNode* node) {
  size_t count = 0;
  ForEachChild(node, [&count](IIDXMLDOMNode*) { ++count; });
  return count;
}
inline size_t ChildElementCount(IIDXMLDOMNode* node) {
  size_t count = 0;
  ForEachChildElement(node, [&count](IIDXMLDOMNode*) { ++count; });
  return count;
}

// An element's name as the DOM holds it (UTF-8), compared with the UTF-16
// literals of the element handlers without building a string. Valid while
// the node lives.
class NodeName {
 public:
  explicit NodeName(std::string_view utf8) : utf8_(utf8) {}
  friend bool operator==(const NodeName& name, const char16_t* literal) { return name.Equals(literal); }
  friend bool operator!=(const NodeName& name, const char16_t* literal) { return !name.Equals(literal); }
  std::string_view UTF8() const { return utf8_; }
  // For a caller that keeps the name.
  operator std::u16string() const { return HostStrings::Utf8ToUtf16(utf8_); }  // NOLINT

 private:
  bool Equals(const char16_t* literal) const {
    size_t i = 0;
    for (; literal[i]; ++i) {
      if (literal[i] >= 0x80) return HostStrings::Utf8ToUtf16(utf8_) == literal;
      if (i >= utf8_.size() || static_cast<unsigned char>(utf8_[i]) != literal[i]) return false;
    }
    return i == utf8_.size();
  }

  std::string_view utf8_;
};

// The child's element name (empty for a node without one).
inline NodeName ElementName(IIDXMLDOMNode* child) { return NodeName(child->GetNodeNameUTF8()); }

// The text of an element: the value of its first child.
inline PMString ElementText(IIDXMLDOMNode* child) {
  return child ? PMString(child->GetFirstChildValue()) : PMString();
}

// Numbers and booleans as records read them.
inline int32 ElementInt(IIDXMLDOMNode* child) { return ElementText(child).GetAsNumber(); }
// `base` as strtoll takes it: 0 reads "0x…" as hexadecimal and a leading "0" as octal.
int64 ElementInt64(IIDXMLDOMNode* child, int base = 10);
uint64 ElementUInt64(IIDXMLDOMNode* child, int base = 10);
inline bool16 ElementBool(IIDXMLDOMNode* child) { return child && child->GetFirstChildValueUTF8() == "true"; }

// The element `tag` holding "name" and "uniqueIdentifier", always both.
PMString NameAndIDElement(const PMString& tag, const PMString& name, const PMString& id);
// As above, but the empty element when the ID is empty.
PMString NameAndIDElementOrEmpty(const PMString& tag, const PMString& name, const PMString& id);

}  // namespace qz
