#pragma once
// Small helpers every transfer object uses to read its element and write it
// back, so the reading loop and the name/ID element pair live in one place.
#include <string>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "PMString.h"

namespace qz {

// Hands each child of `node` to `handler`, in document order. The count is read
// again after each child, as a handler may only ever see a stable tree but the
// loop must not assume it.
template <class Handler>
void ForEachChild(IIDXMLDOMNode* node, Handler&& handler) {
  if (!node) return;
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    if (IIDXMLDOMNode* child = node->GetChildNode(i)) handler(child);
  }
}

// As ForEachChild, but only element children: the white space and comments
// between the items of a pretty-printed list wrapper are no items.
template <class Handler>
void ForEachChildElement(IIDXMLDOMNode* node, Handler&& handler) {
  ForEachChild(node, [&handler](IIDXMLDOMNode* child) {
    if (child->GetNodeType() == IIDXMLDOMNode::kElementNode) handler(child);
  });
}

// The child's element name (empty for a node without one).
inline std::u16string ElementName(IIDXMLDOMNode* child) { return child->GetNodeName().GetUTF16(); }

// The text of an element: the value of its first child.
inline PMString ElementText(IIDXMLDOMNode* child) { return CQZMXmlUtils::GetNodeValue(child); }

// Numbers and booleans as records read them.
inline int32 ElementInt(IIDXMLDOMNode* child) { return ElementText(child).GetAsNumber(); }
// `base` as strtoll takes it: 0 reads "0x…" as hexadecimal and a leading "0" as octal.
int64 ElementInt64(IIDXMLDOMNode* child, int base = 10);
uint64 ElementUInt64(IIDXMLDOMNode* child, int base = 10);
inline bool16 ElementBool(IIDXMLDOMNode* child) { return ElementText(child) == PMString("true"); }

// The element `tag` holding "name" and "uniqueIdentifier", always both.
PMString NameAndIDElement(const PMString& tag, const PMString& name, const PMString& id);
// As above, but the empty element when the ID is empty.
PMString NameAndIDElementOrEmpty(const PMString& tag, const PMString& name, const PMString& id);

}  // namespace qz
