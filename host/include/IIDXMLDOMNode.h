#pragma once
// The host's XML DOM. Documents belong to whoever parsed them and are
// deleted by that owner; nodes belong to their document and live as long as it.
#include <string_view>

#include "HostIDs.h"
#include "IPMStream.h"
#include "IPMUnknown.h"
#include "WideString.h"

class IIDXMLDOMNamedNodeMap;

class IIDXMLDOMNode {
 public:
  enum NodeType {
    kElementNode = 1,
    kAttributeNode = 2,
    kTextNode = 3,
    kCDataNode = 4,
    kCommentNode = 8,
    kDocumentNode = 9,
    kOtherNode = 99
  };
  virtual ~IIDXMLDOMNode() = default;
  // Elements and attributes: their name; text "#text", CDATA "#cdata-section", comments "#comment".
  virtual WideString GetNodeName() const = 0;
  // The same name as UTF-8 bytes, without building a string: readers that
  // dispatch on element names compare it as it is. Valid while the node lives.
  virtual std::string_view GetNodeNameUTF8() const = 0;
  // Text, CDATA, comment and attribute nodes: their text; elements: empty.
  virtual WideString GetNodeValue() const = 0;
  virtual NodeType GetNodeType() const = 0;
  virtual int32 GetChildCount() const = 0;
  // Child `index` in document order, nullptr outside the range.
  virtual IIDXMLDOMNode* GetChildNode(int32 index) const = 0;
  virtual IIDXMLDOMNode* GetFirstChild() const = 0;
  // The child after this one in its parent's child list (the list that
  // GetChildNode indexes); nullptr for the last child and for attributes.
  // Walking a long list this way needs no index of it.
  virtual IIDXMLDOMNode* GetNextSibling() const = 0;
  // GetFirstChild()->GetNodeValue(), "" without a child: the text of a leaf
  // element, read without a node object for the text.
  virtual WideString GetFirstChildValue() const = 0;
  // The same text as UTF-8 bytes, without building a string: readers of
  // numbers and flags read it as it is. Valid while the node lives.
  virtual std::string_view GetFirstChildValueUTF8() const = 0;
  // The attributes of an element; nullptr for other nodes.
  virtual IIDXMLDOMNamedNodeMap* GetAttributes() const = 0;
};

class IIDXMLDOMNamedNodeMap {
 public:
  virtual ~IIDXMLDOMNamedNodeMap() = default;
  virtual int32 GetLength() const = 0;
  virtual IIDXMLDOMNode* Item(int32 index) const = 0;
  // The attribute node of that name (exact), or nullptr.
  virtual IIDXMLDOMNode* GetNamedItem(const WideString& name) const = 0;
};

class IIDXMLDOMDocument {
 public:
  virtual ~IIDXMLDOMDocument() = default;
  virtual IIDXMLDOMNode* GetDocumentElement() const = 0;
};

// The parser service (interface 0x17C13 of the XML parser provider).
class IIDXMLDOMParser : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IXMLDOMPARSER.Get() };
  // A new document owned by the caller, or nullptr when the bytes are not
  // well-formed XML. Internal entities and character references are resolved;
  // external entities and DTDs are never fetched.
  virtual IIDXMLDOMDocument* Parse(IPMStream* stream, int32 reserved1, int32 reserved2,
                                   int32 reserved3) = 0;
};
