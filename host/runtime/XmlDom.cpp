// The host's XML DOM over libxml2.
//
// libxml2 builds the whole tree; the DOM wrappers the plug-ins see are made
// only for the nodes they actually reach (a reply of ten thousand jobs is read
// field by field, and most of its nodes are never asked for). A wrapper hangs
// off its libxml2 node's _private pointer and lives in its document's arena,
// so it is found again in O(1) and freed with the document. The element
// stream (XmlElementStream.cpp) shows its elements through the same wrappers.
#include <climits>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IIDXMLDOMNode.h"
#include "XmlDomInternal.h"

namespace hostxml {

namespace {

xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/, xmlParserCtxtPtr /*ctxt*/) {
  return nullptr;
}

}  // namespace

void EnsureLibxml2Ready() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

namespace {

WideString FromXmlChars(const xmlChar* utf8) {
  return utf8 ? WideString(reinterpret_cast<const char*>(utf8)) : WideString();
}

// "prefix:local" when the name carries a prefix, as it was written.
WideString QualifiedName(const xmlNs* ns, const xmlChar* local) {
  if (!ns || !ns->prefix) return FromXmlChars(local);
  std::string name(reinterpret_cast<const char*>(ns->prefix));
  name.push_back(':');
  if (local) name.append(reinterpret_cast<const char*>(local));
  return WideString(name.c_str());
}

// Node kinds a DOM user sees. Unresolved entity references (an entity
// declared in an external DTD that was not read) carry no text and are left
// out, as are DTD and XInclude markers.
bool IsVisible(const xmlNode* node) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return true;
    default:
      return false;
  }
}

class XmlAttributeMap;

}  // namespace

class XmlNode final : public IIDXMLDOMNode {
 public:
  // `node` may be an xmlAttr seen through its xmlNode-compatible head (type,
  // name, children, doc), as libxml2's own API does; only those fields are
  // read before the type is known.
  explicit XmlNode(xmlNode* node) : node_(node) {}
  ~XmlNode() override;
  xmlNode* Node() const { return node_; }

  WideString GetNodeName() const override;
  std::string_view GetNodeNameUTF8() const override;
  WideString GetNodeValue() const override;
  NodeType GetNodeType() const override;
  int32 GetChildCount() const override;
  IIDXMLDOMNode* GetChildNode(int32 index) const override;
  IIDXMLDOMNode* GetFirstChild() const override;
  IIDXMLDOMNode* GetNextSibling() const override;
  WideString GetFirstChildValue() const override;
  std::string_view GetFirstChildValueUTF8() const override;
  IIDXMLDOMNamedNodeMap* GetAttributes() const override;

 private:
  // Made on first use only: most nodes (text, leaf fields) never need them.
  struct Cache {
    bool childrenListed = false;
    std::vector<xmlNode*> children;
    std::unique_ptr<XmlAttributeMap> attributes;
    std::string qualifiedName;  // "prefix:local", made once for a prefixed name
  };
  Cache& GetCache() const;
  const std::vector<xmlNode*>& Children() const;

  xmlNode* node_;
  mutable std::unique_ptr<Cache> cache_;
};

namespace {

// A namespace declaration ("xmlns", "xmlns:p"), which libxml2 keeps apart
// from the element's attributes but a DOM lists among them.
class NamespaceAttribute final : public IIDXMLDOMNode {
 public:
  explicit NamespaceAttribute(const xmlNs* ns)
      : name_(ns->prefix ? std::string("xmlns:") + reinterpret_cast<const char*>(ns->prefix) : "xmlns"),
        value_(ns->href ? reinterpret_cast<const char*>(ns->href) : "") {}
  WideString GetNodeName() const override { return WideString(name_.c_str()); }
  std::string_view GetNodeNameUTF8() const override { return name_; }
  WideString GetNodeValue() const override { return WideString(value_.c_str()); }
  NodeType GetNodeType() const override { return kAttributeNode; }
  int32 GetChildCount() const override { return 0; }
  IIDXMLDOMNode* GetChildNode(int32) const override { return nullptr; }
  IIDXMLDOMNode* GetFirstChild() const override { return nullptr; }
  IIDXMLDOMNode* GetNextSibling() const override { return nullptr; }
  WideString GetFirstChildValue() const override { return WideString(); }
  std::string_view GetFirstChildValueUTF8() const override { return {}; }
  IIDXMLDOMNamedNodeMap* GetAttributes() const override { return nullptr; }

 private:
  std::string name_;
  std::string value_;
};

// The attribute wrappers belong to the document; the declarations to the map.
class XmlAttributeMap final : public AttributeList {
 public:
  explicit XmlAttributeMap(xmlNode* element);

 private:
  std::deque<NamespaceAttribute> declarations_;
};

class XmlDocument final : public IIDXMLDOMDocument {
 public:
  explicit XmlDocument(xmlDoc* doc) : doc_(doc) { arena_.Attach(doc_); }
  ~XmlDocument() override {
    // Wrappers first: they point into the tree.
    arena_.Clear();
    xmlFreeDoc(doc_);
  }
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  IIDXMLDOMNode* GetDocumentElement() const override { return NodeArena::Wrap(xmlDocGetRootElement(doc_)); }

 private:
  xmlDoc* doc_;
  NodeArena arena_;
};

}  // namespace

// --- the arena ----------------------------------------------------------------

NodeArena::NodeArena() = default;

NodeArena::~NodeArena() { Clear(); }

XmlNode* NodeArena::At(size_t index) const {
  return reinterpret_cast<XmlNode*>(blocks_[index / kBlockSize].get()) + index % kBlockSize;
}

XmlNode* NodeArena::NewWrapper(xmlNode* node) {
  if (used_ == blocks_.size() * kBlockSize)
    blocks_.emplace_back(new unsigned char[kBlockSize * sizeof(XmlNode)]);  // no zeroing
  return new (At(used_++)) XmlNode(node);
}

IIDXMLDOMNode* NodeArena::Wrap(xmlNode* node) {
  if (!node) return nullptr;
  if (node->_private) return static_cast<XmlNode*>(node->_private);
  auto* owner = static_cast<NodeArena*>(node->doc->_private);
  XmlNode* wrapper = owner->NewWrapper(node);
  node->_private = wrapper;
  return wrapper;
}

void NodeArena::Clear() {
  for (size_t i = 0; i < used_; ++i) {
    XmlNode* wrapper = At(i);
    wrapper->Node()->_private = nullptr;
    wrapper->~XmlNode();
  }
  used_ = 0;
  detachedRoot_ = nullptr;
}

bool NodeArena::IsDetachedRoot(const xmlNode* node) {
  const auto* owner = node->doc ? static_cast<const NodeArena*>(node->doc->_private) : nullptr;
  return owner && owner->detachedRoot_ == node;
}

XmlNode::~XmlNode() = default;

XmlNode::Cache& XmlNode::GetCache() const {
  if (!cache_) cache_ = std::make_unique<Cache>();
  return *cache_;
}

namespace {
bool HasElementChild(const xmlNode* parent) {
  for (const xmlNode* child = parent->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return true;
  return false;
}

// White-space-only text between elements (the indentation of a pretty-printed
// reply) is left out of child lists: lists read every child as an item, and
// indentation would turn into empty items. White space that is an element's
// whole content is kept, as is any text beside other text.
// Visible, and not indentation between elements.
bool IsListed(xmlNode* child, bool parentHasElements) {
  if (!IsVisible(child)) return false;
  return !(parentHasElements && child->type == XML_TEXT_NODE && xmlIsBlankNode(child));
}
}  // namespace

const std::vector<xmlNode*>& XmlNode::Children() const {
  Cache& cache = GetCache();
  if (!cache.childrenListed) {
    const bool hasElements = HasElementChild(node_);
    for (xmlNode* child = node_->children; child; child = child->next)
      if (IsListed(child, hasElements)) cache.children.push_back(child);
    cache.children.shrink_to_fit();
    cache.childrenListed = true;
  }
  return cache.children;
}

WideString XmlNode::GetNodeName() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE:
      return QualifiedName(node_->ns, node_->name);
    case XML_ATTRIBUTE_NODE:
      return QualifiedName(reinterpret_cast<const xmlAttr*>(node_)->ns, node_->name);
    case XML_TEXT_NODE:
      return WideString(std::u16string(u"#text"));
    case XML_CDATA_SECTION_NODE:
      return WideString(std::u16string(u"#cdata-section"));
    case XML_COMMENT_NODE:
      return WideString(std::u16string(u"#comment"));
    default:
      return FromXmlChars(node_->name);
  }
}

std::string_view XmlNode::GetNodeNameUTF8() const {
  const xmlNs* ns = nullptr;
  switch (node_->type) {
    case XML_ELEMENT_NODE:
      ns = node_->ns;
      break;
    case XML_ATTRIBUTE_NODE:
      ns = reinterpret_cast<const xmlAttr*>(node_)->ns;
      break;
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    default:
      break;
  }
  if (ns && ns->prefix) {
    Cache& cache = GetCache();
    if (cache.qualifiedName.empty()) cache.qualifiedName = QualifiedName(ns, node_->name).GetUTF8String();
    return cache.qualifiedName;
  }
  return node_->name ? std::string_view(reinterpret_cast<const char*>(node_->name)) : std::string_view();
}

namespace {
// The value GetNodeValue gives for `node`.
WideString ValueOf(xmlNode* node) {
  switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return FromXmlChars(node->content);
    case XML_ATTRIBUTE_NODE: {
      xmlChar* text = xmlNodeGetContent(node);
      WideString value = FromXmlChars(text);
      xmlFree(text);
      return value;
    }
    default:
      return WideString();
  }
}

// The first child of the child list, as a libxml2 node. Whether the parent
// holds elements (which makes blank text no child) is asked only when blank
// text comes first.
xmlNode* FirstListedChild(xmlNode* parent) {
  int hasElements = -1;
  for (xmlNode* child = parent->children; child; child = child->next) {
    if (!IsVisible(child)) continue;
    if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
      if (hasElements < 0) hasElements = HasElementChild(parent) ? 1 : 0;
      if (hasElements) continue;
    }
    return child;
  }
  return nullptr;
}
}  // namespace

WideString XmlNode::GetFirstChildValue() const {
  xmlNode* first = FirstListedChild(node_);
  return first ? ValueOf(first) : WideString();
}

// A child list never holds an attribute: the first child's text is its own.
std::string_view XmlNode::GetFirstChildValueUTF8() const {
  const xmlNode* first = FirstListedChild(node_);
  if (!first || first->type == XML_ELEMENT_NODE || !first->content) return {};
  return std::string_view(reinterpret_cast<const char*>(first->content));
}

WideString XmlNode::GetNodeValue() const {
  switch (node_->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return FromXmlChars(node_->content);
    case XML_ATTRIBUTE_NODE: {
      xmlChar* text = xmlNodeGetContent(node_);
      WideString value = FromXmlChars(text);
      xmlFree(text);
      return value;
    }
    default:
      return WideString();
  }
}

IIDXMLDOMNode::NodeType XmlNode::GetNodeType() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE: return kElementNode;
    case XML_ATTRIBUTE_NODE: return kAttributeNode;
    case XML_TEXT_NODE: return kTextNode;
    case XML_CDATA_SECTION_NODE: return kCDataNode;
    case XML_COMMENT_NODE: return kCommentNode;
    default: return kOtherNode;
  }
}

int32 XmlNode::GetChildCount() const { return static_cast<int32>(Children().size()); }

IIDXMLDOMNode* XmlNode::GetChildNode(int32 index) const {
  const std::vector<xmlNode*>& children = Children();
  if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
  return NodeArena::Wrap(children[static_cast<size_t>(index)]);
}

IIDXMLDOMNode* XmlNode::GetFirstChild() const {
  // Reading a field's value asks only for its first child: no list for that.
  if (cache_ && cache_->childrenListed)
    return cache_->children.empty() ? nullptr : NodeArena::Wrap(cache_->children.front());
  return NodeArena::Wrap(FirstListedChild(node_));
}

IIDXMLDOMNode* XmlNode::GetNextSibling() const {
  if (node_->type == XML_ATTRIBUTE_NODE || !node_->parent || NodeArena::IsDetachedRoot(node_)) return nullptr;
  // Whether the parent holds elements (which makes blank text no child) is
  // asked only when blank text is met beside something other than an element.
  int parentHasElements = node_->type == XML_ELEMENT_NODE ? 1 : -1;
  for (xmlNode* next = node_->next; next; next = next->next) {
    if (!IsVisible(next)) continue;
    if (next->type == XML_TEXT_NODE && xmlIsBlankNode(next)) {
      if (parentHasElements < 0) parentHasElements = HasElementChild(node_->parent) ? 1 : 0;
      if (parentHasElements) continue;
    }
    return NodeArena::Wrap(next);
  }
  return nullptr;
}

IIDXMLDOMNamedNodeMap* XmlNode::GetAttributes() const {
  if (node_->type != XML_ELEMENT_NODE) return nullptr;
  Cache& cache = GetCache();
  if (!cache.attributes) cache.attributes = std::make_unique<XmlAttributeMap>(node_);
  return cache.attributes.get();
}

XmlAttributeMap::XmlAttributeMap(xmlNode* element) {
  for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) Add(&declarations_.emplace_back(ns));
  for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
    Add(NodeArena::Wrap(reinterpret_cast<xmlNode*>(attribute)));
}

namespace {

// Reads the whole stream: in place when its bytes are in memory.
void ReadStream(IPMStream* stream, std::string& storage, const char*& bytes, size_t& length) {
  if (const char* buffer = stream->GetBuffer()) {
    bytes = buffer;
    length = stream->GetLength();
    return;
  }
  unsigned char chunk[64 * 1024];
  while (size_t n = stream->XferByte(chunk, sizeof chunk)) storage.append(reinterpret_cast<char*>(chunk), n);
  bytes = storage.data();
  length = storage.size();
}

class XMLDOMParser : public CPMUnknown<IIDXMLDOMParser> {
 public:
  explicit XMLDOMParser(IPMUnknown* boss) : CPMUnknown(boss) {}

  IIDXMLDOMDocument* Parse(IPMStream* stream, int32, int32, int32) override {
    if (!stream) return nullptr;
    EnsureLibxml2Ready();
    std::string storage;
    const char* bytes = nullptr;
    size_t length = 0;
    ReadStream(stream, storage, bytes, length);
    if (length == 0 || length > static_cast<size_t>(INT_MAX)) return nullptr;
    xmlDoc* doc = xmlReadMemory(bytes, static_cast<int>(length), nullptr, nullptr, kParseOptions);
    if (!doc) return nullptr;
    if (!xmlDocGetRootElement(doc)) {
      xmlFreeDoc(doc);
      return nullptr;
    }
    return new XmlDocument(doc);
  }
};

}  // namespace
}  // namespace hostxml

using hostxml::XMLDOMParser;
CREATE_PMINTERFACE(XMLDOMParser, kXMLDOMParserImpl)
