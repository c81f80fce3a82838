#pragma once
// Shared by the host's DOM parser (XmlDom.cpp) and its element stream
// (XmlElementStream.cpp): the libxml2 settings both parse with, and the
// wrappers that show libxml2 nodes through the DOM interface. Private to the
// host runtime: libxml2 stays out of the public headers.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "IIDXMLDOMNode.h"

namespace hostxml {

// Entities are substituted (records store text as the parser resolved it), but
// nothing is ever fetched: no network, and the external-entity loader that
// EnsureLibxml2Ready installs refuses every request, so an entity or DTD that
// names a file or URL stays empty. XML_PARSE_HUGE is deliberately absent: it
// would switch off libxml2's limits on entity expansion, depth and text size
// (billion laughs).
constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_COMPACT;

// libxml2's global set-up (and the refusing entity loader) must be in place
// before any parse, whichever thread parses first.
void EnsureLibxml2Ready();

class XmlNode;

// An element's attributes (namespace declarations first) as the DOM lists
// them; the nodes belong to whoever made them.
class AttributeList : public IIDXMLDOMNamedNodeMap {
 public:
  int32 GetLength() const override { return static_cast<int32>(items_.size()); }
  IIDXMLDOMNode* Item(int32 index) const override {
    return index >= 0 && index < GetLength() ? items_[static_cast<size_t>(index)] : nullptr;
  }
  IIDXMLDOMNode* GetNamedItem(const WideString& name) const override {
    const std::string wanted = name.GetUTF8String();
    for (IIDXMLDOMNode* item : items_)
      if (item->GetNodeNameUTF8() == wanted) return item;
    return nullptr;
  }
  void Add(IIDXMLDOMNode* item) { items_.push_back(item); }

 private:
  std::vector<IIDXMLDOMNode*> items_;
};

// The DOM wrappers of one libxml2 document's nodes. A wrapper is made on
// first request, hangs off its node's _private pointer (found again in O(1))
// and lives in blocks that never move until Clear or the arena's end. The
// document's _private points at its arena.
class NodeArena {
 public:
  NodeArena();
  ~NodeArena();
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // Makes this the arena of `doc`'s nodes.
  void Attach(xmlDoc* doc) { doc->_private = this; }
  // The wrapper of a node of an attached document, made on first request.
  static IIDXMLDOMNode* Wrap(xmlNode* node);
  // Destroys every wrapper and unhooks it from its node, which must still
  // exist: a node reached again later gets a new wrapper.
  void Clear();
  // A node shown as a whole of its own (an element cut out of a stream): it
  // has no next sibling, whatever the parser has read beyond it.
  void SetDetachedRoot(const xmlNode* node) { detachedRoot_ = node; }
  static bool IsDetachedRoot(const xmlNode* node);

 private:
  XmlNode* NewWrapper(xmlNode* node);
  XmlNode* At(size_t index) const;

  // A reply of ten thousand jobs read as one document reaches some hundred
  // thousand nodes, so a block holds many wrappers. Raw bytes (operator new[]
  // aligns them for any wrapper), each slot constructed when taken.
  static constexpr size_t kBlockSize = 1024;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  size_t used_ = 0;  // wrappers alive, in order across the blocks
  const xmlNode* detachedRoot_ = nullptr;
};

}  // namespace hostxml
