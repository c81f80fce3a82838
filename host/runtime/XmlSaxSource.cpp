// The element stream's SAX engine: libxml2's push parser is fed a chunk at a
// time, and its callbacks write the nodes it reports into a compact list of
// their own, in document order. The walk reads that list a little behind the
// parser; the nodes it has moved past are dropped, so only the element in
// hand and the rest of the last chunk are ever held.
//
// The reader engine builds a libxml2 node (and a DOM wrapper) for everything
// it reads and frees it again; here a node is one entry of a list that is
// reused from chunk to chunk, its text kept in one buffer beside it and its
// names in the parser's dictionary, and the entry is its own DOM node. What
// the DOM shows is what the DOM parser (XmlDom.cpp) shows of the same
// element: neighbouring text (or CDATA) reported in pieces is one node, white
// space between elements is no child, attributes follow namespace
// declarations, and an attribute holds its value as one text child.
#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "IIDXMLDOMNode.h"
#include "XmlDomInternal.h"
#include "XmlElementSource.h"

namespace hostxml {
namespace {

// Positions of nodes and of text bytes. A document takes at most 2 GiB and
// every node at least one byte of it.
using Position = uint32_t;
constexpr Position kNone = UINT32_MAX;

// Each call into the push parser has a cost of its own (it looks for the
// last complete tag, moves what it has not used yet): a list of ten thousand
// jobs reads some 5% faster in 64 KiB than in 4 KiB. Much larger, and
// the nodes read ahead of the walk (some twenty jobs' worth here) begin to
// show in the memory the reading takes.
constexpr size_t kChunk = 64 * 1024;

enum class Kind : uint8_t { kElement, kText, kCData, kComment, kInstruction, kAttribute, kNamespace };

std::string_view AsView(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool IsBlank(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

WideString Wide(std::string_view utf8) { return WideString(HostStrings::Utf8ToUtf16(utf8)); }

class SaxSource;

// One node as the walk and the DOM see it. Links are positions in the
// source's node list counted from the document's first node, so that they
// survive the list dropping the nodes before them.
class SaxNode final : public IIDXMLDOMNode {
 public:
  SaxNode(SaxSource* owner, Kind kind, Position depth, std::string_view name, Position valueAt)
      : owner(owner), kind(kind), depth(depth), name(name), valueAt(valueAt) {}

  WideString GetNodeName() const override { return Wide(GetNodeNameUTF8()); }
  std::string_view GetNodeNameUTF8() const override;
  WideString GetNodeValue() const override;
  NodeType GetNodeType() const override;
  int32 GetChildCount() const override { return static_cast<int32>(Children().size()); }
  IIDXMLDOMNode* GetChildNode(int32 index) const override;
  IIDXMLDOMNode* GetFirstChild() const override;
  IIDXMLDOMNode* GetNextSibling() const override;
  WideString GetFirstChildValue() const override;
  std::string_view GetFirstChildValueUTF8() const override;
  IIDXMLDOMNamedNodeMap* GetAttributes() const override;

  bool IsAttribute() const { return kind == Kind::kAttribute || kind == Kind::kNamespace; }
  // Text that is no child when it stands between elements.
  bool IsBlankText() const;
  std::string_view Value() const;

  SaxSource* owner;
  Kind kind;
  bool hasElementChild = false;
  Position depth;  // the root element 0, its children 1, ...
  std::string_view name;
  Position valueAt;  // in the source's text, counted from its first byte
  Position valueLength = 0;
  Position parent = kNone;
  Position firstChild = kNone;
  Position next = kNone;  // the next child of the parent, or the next attribute
  Position firstAttribute = kNone;
  Position end = kNone;  // elements and attributes: the position after the last node inside
  // Made on first use, for GetChildNode and GetAttributes only; dropped at the
  // walk's next step.
  struct Cache;
  mutable Cache* cache = nullptr;

 private:
  const std::vector<Position>& Children() const;
  const SaxNode* FirstListedChild() const;
};

struct SaxNode::Cache {
  bool childrenListed = false;
  std::vector<Position> children;
  std::unique_ptr<AttributeList> attributes;
};

// The first fatal error the parser reported, as "line N: message".
struct ParserFault {
  bool fatal = false;
  std::string message;
};

class SaxSource final : public XmlElementStream::Source {
 public:
  SaxSource(const char* bytes, size_t length, bool giveBackRead)
      : bytes_(bytes), length_(length), giveBackRead_(giveBackRead) {}
  ~SaxSource() override {
    if (ctxt_) xmlFreeParserCtxt(ctxt_);
  }
  SaxSource(const SaxSource&) = delete;
  SaxSource& operator=(const SaxSource&) = delete;

  // Reads up to the root element; false when a document type is declared
  // first (or the parser cannot be made).
  bool Start();

  bool NextChild() override;
  IIDXMLDOMNode* NextNamed(std::string_view name) override;
  std::string_view Name() const override { return standing_ == Standing::kNone ? std::string_view() : At(cursor_)->name; }
  bool Enter() override;
  IIDXMLDOMNode* Expand() override;

  // For the nodes.
  SaxNode* At(Position index) {
    return index >= base_ && index < Total() ? &nodes_[index - base_] : nullptr;
  }
  const SaxNode* At(Position index) const {
    return index >= base_ && index < Total() ? &nodes_[index - base_] : nullptr;
  }
  Position IndexOf(const SaxNode* node) const { return base_ + static_cast<Position>(node - nodes_.data()); }
  std::string_view Text(Position at, Position length) const {
    return std::string_view(text_.data() + (at - textBase_), length);
  }
  bool IsDetachedRoot(const SaxNode* node) const { return expanded_ != kNone && IndexOf(node) == expanded_; }
  SaxNode::Cache& CacheOf(const SaxNode* node) {
    if (!node->cache) {
      caches_.emplace_back(IndexOf(node), std::make_unique<SaxNode::Cache>());
      node->cache = caches_.back().second.get();
    }
    return *node->cache;
  }

 private:
  // --- the parser's side ---
  static void OnStartElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount,
                             int defaultedCount, const xmlChar** attributes);
  static void OnEndElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri);
  static void OnCharacters(void* self, const xmlChar* text, int length);
  static void OnCData(void* self, const xmlChar* text, int length);
  static void OnComment(void* self, const xmlChar* text);
  static void OnInstruction(void* self, const xmlChar* target, const xmlChar* data);
  static void OnDocumentType(void* self, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID);
  // libxml2 changed the error's constness between versions; the handler
  // takes whichever this one passes.
  template <class ErrorPointer>
  static void OnError(void* self, ErrorPointer error);

  // An element still open while the parser reads on. `index` is kNone for
  // an element inside one the walk passes over: no node is made for it.
  struct Open {
    // Built where it is kept: an entry made beside and copied in is read
    // back whole right after it was written field by field, which the
    // processor makes wait, once for every element of the document.
    explicit Open(Position element) : index(element) {}
    Position index;
    Position lastChild = kNone;
    Kind lastKind = Kind::kElement;
  };

  Position Total() const { return base_ + static_cast<Position>(nodes_.size()); }
  Position TextEnd() const { return textBase_ + static_cast<Position>(text_.size()); }
  bool Discarding() const { return discardDepth_ != kNone && open_.size() > discardDepth_; }
  const xmlChar* QualifiedName(const xmlChar* prefix, const xmlChar* local) const {
    return prefix ? xmlDictQLookup(ctxt_->dict, prefix, local) : local;
  }
  Position NewNode(Kind kind, Position depth, std::string_view name);
  // A new last child of the innermost open element (a node of the document
  // itself outside the root).
  Position AppendChild(Kind kind, std::string_view name);
  void AppendValue(Position index, const xmlChar* text, size_t length);
  // Room in text_ for `length` more bytes.
  [[gnu::noinline, gnu::cold]] void GrowText(size_t length);
  void AddText(Kind kind, const xmlChar* text, int length);

  // --- the walk's side ---
  enum class Standing { kNone, kElement, kExpanded };
  enum class Peeked { kNode, kEnded, kStopped };

  // Hands the parser the next chunk; false on a fault or when all was read.
  bool Feed();
  // Gives the memory of the bytes the parser has read back to the system.
  void GiveBackRead();
  // The node at the cursor, reading on as needed.
  Peeked Peek();
  bool ContainerClosed() const {
    return containerDepth_ >= 0 ? open_.size() <= static_cast<size_t>(containerDepth_) : parseEnded_;
  }
  // Reads on until the element at `index` has ended; its inner elements get
  // no nodes when `passOver`.
  bool Complete(Position index, bool passOver);
  bool LeaveCurrent();
  void LeaveContainer();
  // Stands on the next child element of the container, or with `name` on
  // the next element of that name at any depth inside it; false when the
  // container ends first, at the end and on a fault.
  bool StepTo(const std::string_view* name);
  // Drops the nodes (and their text) the walk has moved past.
  void Compact();
  void Fail(const char* fallback);

  const char* bytes_;
  size_t length_;
  size_t fed_ = 0;
  // The bytes are ours to spoil (see GiveBackRead), once the root element
  // is met: before, a document type may yet hand them to the reader engine.
  // Those before `givenBack_` have been given back.
  bool giveBackRead_;
  bool givingBack_ = false;
  size_t givenBack_ = 0;
  xmlParserCtxtPtr ctxt_ = nullptr;
  bool parseEnded_ = false;
  bool sawDocumentType_ = false;
  ParserFault fault_;

  std::vector<SaxNode> nodes_;
  Position base_ = 0;  // the position of nodes_[0]
  std::string text_;
  Position textBase_ = 0;  // the position of text_[0]
  std::vector<Open> open_;
  Position discardDepth_ = kNone;
  std::vector<std::pair<Position, std::unique_ptr<SaxNode::Cache>>> caches_;

  Position cursor_ = 0;  // the element stood on, else the next node to look at
  Standing standing_ = Standing::kNone;
  Position expanded_ = kNone;
  int containerDepth_ = -1;  // -1: the document itself
  bool containerHasNode_ = false;
};

// --- the nodes --------------------------------------------------------------

std::string_view SaxNode::Value() const { return owner->Text(valueAt, valueLength); }

bool SaxNode::IsBlankText() const { return kind == Kind::kText && IsBlank(Value()); }

std::string_view SaxNode::GetNodeNameUTF8() const {
  switch (kind) {
    case Kind::kText:
      return "#text";
    case Kind::kCData:
      return "#cdata-section";
    case Kind::kComment:
      return "#comment";
    default:
      return name;
  }
}

WideString SaxNode::GetNodeValue() const { return kind == Kind::kElement ? WideString() : Wide(Value()); }

IIDXMLDOMNode::NodeType SaxNode::GetNodeType() const {
  switch (kind) {
    case Kind::kElement: return kElementNode;
    case Kind::kAttribute:
    case Kind::kNamespace: return kAttributeNode;
    case Kind::kText: return kTextNode;
    case Kind::kCData: return kCDataNode;
    case Kind::kComment: return kCommentNode;
    default: return kOtherNode;
  }
}

const SaxNode* SaxNode::FirstListedChild() const {
  for (const SaxNode* child = owner->At(firstChild); child; child = owner->At(child->next))
    if (!(hasElementChild && child->IsBlankText())) return child;
  return nullptr;
}

const std::vector<Position>& SaxNode::Children() const {
  SaxNode::Cache& cache = owner->CacheOf(this);
  if (!cache.childrenListed) {
    for (const SaxNode* child = owner->At(firstChild); child; child = owner->At(child->next))
      if (!(hasElementChild && child->IsBlankText())) cache.children.push_back(owner->IndexOf(child));
    cache.childrenListed = true;
  }
  return cache.children;
}

IIDXMLDOMNode* SaxNode::GetChildNode(int32 index) const {
  const std::vector<Position>& children = Children();
  if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
  return owner->At(children[static_cast<size_t>(index)]);
}

IIDXMLDOMNode* SaxNode::GetFirstChild() const {
  if (cache && cache->childrenListed)
    return cache->children.empty() ? nullptr : owner->At(cache->children.front());
  return const_cast<SaxNode*>(FirstListedChild());
}

IIDXMLDOMNode* SaxNode::GetNextSibling() const {
  if (IsAttribute() || parent == kNone || owner->IsDetachedRoot(this)) return nullptr;
  const SaxNode* container = owner->At(parent);
  const bool skipBlank = container && container->hasElementChild;
  for (SaxNode* sibling = owner->At(next); sibling; sibling = owner->At(sibling->next))
    if (!(skipBlank && sibling->IsBlankText())) return sibling;
  return nullptr;
}

WideString SaxNode::GetFirstChildValue() const {
  const SaxNode* first = FirstListedChild();
  return first ? first->GetNodeValue() : WideString();
}

std::string_view SaxNode::GetFirstChildValueUTF8() const {
  const SaxNode* first = FirstListedChild();
  return first && first->kind != Kind::kElement ? first->Value() : std::string_view();
}

IIDXMLDOMNamedNodeMap* SaxNode::GetAttributes() const {
  if (kind != Kind::kElement) return nullptr;
  SaxNode::Cache& cache = owner->CacheOf(this);
  if (!cache.attributes) {
    cache.attributes = std::make_unique<AttributeList>();
    for (SaxNode* attribute = owner->At(firstAttribute); attribute; attribute = owner->At(attribute->next))
      cache.attributes->Add(attribute);
  }
  return cache.attributes.get();
}

// --- the parser's side ------------------------------------------------------

Position SaxSource::NewNode(Kind kind, Position depth, std::string_view name) {
  nodes_.emplace_back(this, kind, depth, name, TextEnd());
  return Total() - 1;
}

Position SaxSource::AppendChild(Kind kind, std::string_view name) {
  const Position index = NewNode(kind, static_cast<Position>(open_.size()), name);
  if (open_.empty()) return index;
  Open& parent = open_.back();
  nodes_.back().parent = parent.index;
  if (SaxNode* container = parent.index == kNone ? nullptr : At(parent.index)) {
    if (kind == Kind::kElement) container->hasElementChild = true;
    // A child comes after its parent: with the parent still held, so is
    // its last child.
    if (parent.lastChild == kNone)
      container->firstChild = index;
    else
      At(parent.lastChild)->next = index;
  }
  parent.lastChild = index;
  parent.lastKind = kind;
  return index;
}

// Every piece of text the parser reports passes here, millions for a long
// list: the room rarely runs out, and the growth is kept apart (GrowText)
// so that this stays small enough to be inlined into its callers.
inline void SaxSource::AppendValue(Position index, const xmlChar* text, size_t length) {
  if (text_.capacity() - text_.size() < length) GrowText(length);
  text_.append(reinterpret_cast<const char*>(text), length);
  At(index)->valueLength += static_cast<Position>(length);
}

// The text held grows past a chunk's worth only for an element of
// megabytes in hand (a job's long note). Doubled step by step, it would
// leave each smaller room it outgrew with the heap, most of the text's size
// again in memory the process keeps: past a megabyte it is given room for
// the rest of the document at once, which no text read from it can outgrow
// by more than what the parser holds back. Below that it doubles.
void SaxSource::GrowText(size_t length) {
  constexpr size_t kLargeText = 1u << 20;
  const size_t needed = text_.size() + length;
  if (text_.capacity() < kLargeText)
    text_.reserve(std::max(needed, 2 * text_.capacity()));
  else
    text_.reserve(std::max(text_.capacity() + text_.capacity() / 2, needed + (length_ - fed_)));
}

void SaxSource::OnStartElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount,
                               int defaultedCount, const xmlChar** attributes) {
  auto& source = *static_cast<SaxSource*>(self);
  // libxml2 keeps its depth limit only where it builds a tree, and this
  // engine builds none: the limit is kept here, at the same depth, so a
  // document nested that deeply is refused as the DOM parser and the reader
  // engine refuse it, before anything that walks it one call per level (a
  // job list's child jobs) can run out of stack.
  if (source.open_.size() > xmlParserMaxDepth) {
    if (!source.fault_.fatal) {
      source.fault_.fatal = true;
      source.tooDeep_ = true;
      source.fault_.message = "line " + std::to_string(xmlSAX2GetLineNumber(source.ctxt_)) +
                              ": the document nests elements more than " + std::to_string(xmlParserMaxDepth) +
                              " levels deep";
    }
    xmlStopParser(source.ctxt_);
    return;
  }
  if (source.Discarding()) {
    source.open_.emplace_back(kNone);
    return;
  }
  const Position element = source.AppendChild(Kind::kElement, AsView(source.QualifiedName(prefix, localName)));
  const Position depth = static_cast<Position>(source.open_.size()) + 1;
  Position last = kNone;
  auto link = [&source, element, &last](Position attribute) {
    if (last == kNone)
      source.At(element)->firstAttribute = attribute;
    else
      source.At(last)->next = attribute;
    last = attribute;
  };
  for (int i = 0; i < namespaceCount; ++i) {
    const xmlChar* declared = namespaces[2 * i];
    const xmlChar* uri = namespaces[2 * i + 1];
    // The xml prefix bound to its own namespace is no declaration of the
    // element's (as libxml2's tree leaves it out).
    if (declared && xmlStrEqual(declared, BAD_CAST "xml") && xmlStrEqual(uri, XML_XML_NAMESPACE)) continue;
    const xmlChar* name = declared ? xmlDictQLookup(source.ctxt_->dict, BAD_CAST "xmlns", declared)
                                   : xmlDictLookup(source.ctxt_->dict, BAD_CAST "xmlns", -1);
    const Position declaration = source.NewNode(Kind::kNamespace, depth, AsView(name));
    if (uri) source.AppendValue(declaration, uri, static_cast<size_t>(xmlStrlen(uri)));
    source.At(declaration)->parent = element;
    source.At(declaration)->end = declaration + 1;
    link(declaration);
  }
  // Attributes a DTD defaults are not taken (the DOM parser does not ask for
  // them), and a document with a DTD is the reader engine's anyway.
  for (int i = 0; i < attributeCount - defaultedCount; ++i) {
    const xmlChar** at = attributes + 5 * i;
    const Position attribute = source.NewNode(Kind::kAttribute, depth, AsView(source.QualifiedName(at[1], at[0])));
    source.AppendValue(attribute, at[3], static_cast<size_t>(at[4] - at[3]));
    source.At(attribute)->parent = element;
    // The value is also the attribute's one text child, over the same bytes.
    const Position text = source.NewNode(Kind::kText, depth + 1, std::string_view());
    SaxNode& value = *source.At(text);
    value.valueAt = source.At(attribute)->valueAt;
    value.valueLength = source.At(attribute)->valueLength;
    value.parent = attribute;
    source.At(attribute)->firstChild = text;
    source.At(attribute)->end = text + 1;
    link(attribute);
  }
  source.open_.emplace_back(element);
}

void SaxSource::OnEndElement(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto& source = *static_cast<SaxSource*>(self);
  if (source.open_.empty()) return;
  const Open ended = source.open_.back();
  source.open_.pop_back();
  if (SaxNode* element = ended.index == kNone ? nullptr : source.At(ended.index)) element->end = source.Total();
  if (source.discardDepth_ == source.open_.size()) source.discardDepth_ = kNone;
}

// Text reported in pieces (around entities, across chunks) goes on the node
// of the text before it, as the DOM parser joins it: text to text, CDATA to
// CDATA.
void SaxSource::AddText(Kind kind, const xmlChar* text, int length) {
  if (open_.empty() || Discarding() || length < 0) return;
  const Open& parent = open_.back();
  if (parent.lastChild != kNone && parent.lastKind == kind) {
    // The node before was dropped with the walk past it: so is this piece.
    if (At(parent.lastChild)) AppendValue(parent.lastChild, text, static_cast<size_t>(length));
    return;
  }
  AppendValue(AppendChild(kind, std::string_view()), text, static_cast<size_t>(length));
}

void SaxSource::OnCharacters(void* self, const xmlChar* text, int length) {
  static_cast<SaxSource*>(self)->AddText(Kind::kText, text, length);
}

void SaxSource::OnCData(void* self, const xmlChar* text, int length) {
  static_cast<SaxSource*>(self)->AddText(Kind::kCData, text, length);
}

void SaxSource::OnComment(void* self, const xmlChar* text) {
  auto& source = *static_cast<SaxSource*>(self);
  if (source.Discarding()) return;
  const Position comment = source.AppendChild(Kind::kComment, std::string_view());
  if (text) source.AppendValue(comment, text, static_cast<size_t>(xmlStrlen(text)));
}

void SaxSource::OnInstruction(void* self, const xmlChar* target, const xmlChar* data) {
  auto& source = *static_cast<SaxSource*>(self);
  if (source.Discarding()) return;
  const Position instruction =
      source.AppendChild(Kind::kInstruction, AsView(xmlDictLookup(source.ctxt_->dict, target, -1)));
  if (data) source.AppendValue(instruction, data, static_cast<size_t>(xmlStrlen(data)));
}

void SaxSource::OnDocumentType(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto& source = *static_cast<SaxSource*>(self);
  source.sawDocumentType_ = true;
  xmlStopParser(source.ctxt_);
}

template <class ErrorPointer>
void SaxSource::OnError(void* self, ErrorPointer error) {
  ParserFault& fault = static_cast<SaxSource*>(self)->fault_;
  if (!error || error->level != XML_ERR_FATAL || fault.fatal) return;
  fault.fatal = true;
  fault.message = "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "");
  while (!fault.message.empty() && fault.message.back() == '\n') fault.message.pop_back();
}

bool SaxSource::Start() {
  // Only these handlers: libxml2's own take the parser's context for the
  // user data, which here is this source.
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStartElement;
  sax.endElementNs = OnEndElement;
  // One handler for both: the parser then never asks whether white space
  // is ignorable, and reports all of it as characters, as for the DOM.
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCData;
  sax.comment = OnComment;
  sax.processingInstruction = OnInstruction;
  sax.internalSubset = OnDocumentType;
  xmlStructuredErrorFunc onError = OnError;
  sax.serror = onError;
  // The first bytes tell the parser the encoding, as the reader engine hands
  // them over.
  const size_t first = length_ >= 4 ? 4 : 0;
  // Room for a chunk's worth of nodes and text (a node for every eight
  // bytes), reused from chunk to chunk; a document shorter than a chunk gets
  // room for its own length. Most replies are a few kilobytes: room for a
  // whole chunk was more than half a megabyte asked of the system and given
  // back for each of them.
  const size_t firstChunk = std::min(length_, kChunk);
  nodes_.reserve(firstChunk / 8 + 1);
  text_.reserve(2 * firstChunk);
  open_.reserve(32);
  ctxt_ = xmlCreatePushParserCtxt(&sax, this, bytes_, static_cast<int>(first), nullptr);
  if (!ctxt_) return false;
  xmlCtxtUseOptions(ctxt_, kParseOptions);
  fed_ = first;
  while (open_.empty() && !sawDocumentType_ && Feed()) {
  }
  givingBack_ = giveBackRead_ && !sawDocumentType_;
  return !sawDocumentType_;
}

// --- the walk's side --------------------------------------------------------

void SaxSource::Fail(const char* fallback) {
  failed_ = true;
  standing_ = Standing::kNone;
  expanded_ = kNone;
  if (error_.empty()) error_ = fault_.fatal ? fault_.message : fallback;
}

bool SaxSource::Feed() {
  if (failed_ || parseEnded_) return false;
  // The end is told apart from the last bytes: what the document holds
  // before a fault (or a cut) is read first, as the reader engine reads it.
  if (fed_ < length_) {
    const size_t count = std::min(kChunk, length_ - fed_);
    xmlParseChunk(ctxt_, bytes_ + fed_, static_cast<int>(count), 0);
    fed_ += count;
    if (givingBack_) GiveBackRead();
  } else {
    xmlParseChunk(ctxt_, nullptr, 0, 1);
    parseEnded_ = true;
  }
  if (sawDocumentType_) return false;
  if (fault_.fatal || !ctxt_->wellFormed) {
    Fail("the document is not well-formed");
    return false;
  }
  return true;
}

// The parser keeps a copy of what it has not used yet of each chunk it is
// handed, so the bytes fed are never read again: their whole pages are given
// back, a megabyte or more at a time. The memory stays the owner's (the
// pages read as zeros if touched again) and is freed with it as ever.
void SaxSource::GiveBackRead() {
#if defined(__linux__)
  constexpr size_t kStep = 1u << 20;
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(bytes_);
  const uintptr_t from = (start + givenBack_ + page - 1) / page * page;
  const uintptr_t to = (start + fed_) / page * page;
  if (to <= from || to - from < kStep) return;
  if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) givenBack_ = to - start;
#endif
}

SaxSource::Peeked SaxSource::Peek() {
  while (cursor_ >= Total()) {
    if (ContainerClosed()) return Peeked::kEnded;
    if (!Feed()) {
      if (!failed_) Fail("the document ends inside an element");
      return Peeked::kStopped;
    }
  }
  return Peeked::kNode;
}

bool SaxSource::Complete(Position index, bool passOver) {
  while (At(index)->end == kNone) {
    if (passOver && discardDepth_ == kNone) discardDepth_ = At(index)->depth;
    if (!Feed()) {
      if (!failed_) Fail("the document ends inside an element");
      return false;
    }
  }
  return true;
}

bool SaxSource::LeaveCurrent() {
  const Standing standing = standing_;
  standing_ = Standing::kNone;
  expanded_ = kNone;
  if (standing == Standing::kNone) return true;
  if (!Complete(cursor_, standing == Standing::kElement)) return false;
  cursor_ = At(cursor_)->end;
  return true;
}

void SaxSource::LeaveContainer() {
  leftEmpty_ = !containerHasNode_;
  containerHasNode_ = true;  // the parent held at least the element left
  if (--containerDepth_ >= 0) return;
  // The root element has ended: whatever follows must still be well-formed,
  // so the rest is read now and the stream is finished or failed at once.
  while (Feed()) {
  }
  if (!failed_) finished_ = true;
}

void SaxSource::Compact() {
  for (auto& [index, cache] : caches_)
    if (SaxNode* node = At(index)) node->cache = nullptr;
  caches_.clear();
  const Position passed = cursor_ - base_;
  if (passed < 256 || passed * size_t{2} < nodes_.size()) return;
  const Position textPassed = (passed < nodes_.size() ? nodes_[passed].valueAt : TextEnd()) - textBase_;
  nodes_.erase(nodes_.begin(), nodes_.begin() + passed);
  base_ += passed;
  text_.erase(0, textPassed);
  textBase_ += textPassed;
}

bool SaxSource::StepTo(const std::string_view* name) {
  leftEmpty_ = false;
  if (failed_ || finished_ || !LeaveCurrent()) return false;
  Compact();
  for (;;) {
    const Peeked peeked = Peek();
    if (peeked == Peeked::kStopped) return false;
    if (peeked == Peeked::kEnded) {
      if (containerDepth_ < 0)
        finished_ = true;
      else
        LeaveContainer();
      return false;
    }
    const SaxNode& node = *At(cursor_);
    if (static_cast<int>(node.depth) <= containerDepth_) {
      LeaveContainer();
      return false;
    }
    if (node.IsAttribute()) {
      cursor_ = node.end;
      continue;
    }
    const bool child = static_cast<int>(node.depth) == containerDepth_ + 1;
    if (child) containerHasNode_ = true;
    if (node.kind == Kind::kElement && (name ? node.name == *name : child)) {
      standing_ = Standing::kElement;
      return true;
    }
    ++cursor_;
  }
}

bool SaxSource::NextChild() { return StepTo(nullptr); }

IIDXMLDOMNode* SaxSource::NextNamed(std::string_view name) { return StepTo(&name) ? Expand() : nullptr; }

bool SaxSource::Enter() {
  if (standing_ != Standing::kElement) return false;
  standing_ = Standing::kNone;
  containerDepth_ = static_cast<int>(At(cursor_)->depth);
  containerHasNode_ = false;
  ++cursor_;
  return true;
}

IIDXMLDOMNode* SaxSource::Expand() {
  if (standing_ == Standing::kExpanded) return At(cursor_);
  if (standing_ != Standing::kElement) return nullptr;
  if (!Complete(cursor_, false)) return nullptr;
  standing_ = Standing::kExpanded;
  expanded_ = cursor_;
  return At(cursor_);
}

}  // namespace

std::unique_ptr<XmlElementStream::Source> NewSaxSource(const char* bytes, size_t length, bool giveBackRead) {
  if (!bytes || length == 0 || length > static_cast<size_t>(INT_MAX)) return nullptr;
  auto source = std::make_unique<SaxSource>(bytes, length, giveBackRead);
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace hostxml
