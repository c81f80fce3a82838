// The element stream, and its reader engine over libxml2's xmlTextReader:
// the reader keeps only the nodes between the root and where it stands, and
// frees a subtree once it has moved past it. An expanded element is shown
// through the DOM's own wrappers (XmlDom.cpp), which are unhooked and
// destroyed before the reader moves on and frees their nodes.
#include "XmlElementStream.h"

#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "XmlDomInternal.h"
#include "XmlElementSource.h"

namespace {

// The first fatal error the parser reported (a document that is not
// well-formed), as "line N: message".
struct ParserFault {
  bool fatal = false;
  std::string message;
};

struct ReaderState {
  ~ReaderState() {
    // The wrappers point into the reader's document: they go first.
    arena.Clear();
    if (reader) xmlFreeTextReader(reader);
    if (fd >= 0) ::close(fd);
  }

  xmlTextReaderPtr reader = nullptr;
  int fd = -1;
  hostxml::NodeArena arena;
  bool arenaAttached = false;

  ParserFault fault;

  // Depth of the element entered last; -1 for the document itself.
  int containerDepth = -1;
  // Whether the element entered last has shown a node of its own yet.
  bool containerHasNode = false;
  // The element entered last was written empty ("<a/>"): no end comes for it.
  bool containerWrittenEmpty = false;

  enum class Standing { kNone, kElement, kExpanded };
  Standing standing = Standing::kNone;
  bool standingWrittenEmpty = false;
  int standingDepth = 0;
  IIDXMLDOMNode* expanded = nullptr;

  // A skip left the reader on a node that no step has looked at yet.
  bool pending = false;
};

// libxml2 changed the error's constness between versions; the handler takes
// whichever this one passes.
template <class ErrorPointer>
void OnParserError(void* context, ErrorPointer error) {
  auto* fault = static_cast<ParserFault*>(context);
  if (!error || error->level != XML_ERR_FATAL || fault->fatal) return;
  fault->fatal = true;
  fault->message = "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "");
  while (!fault->message.empty() && fault->message.back() == '\n') fault->message.pop_back();
}

bool IsContent(int type) {
  switch (type) {
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_COMMENT:
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

class ReaderSource final : public XmlElementStream::Source {
 public:
  ReaderSource(xmlTextReaderPtr reader, int fd) : impl_(std::make_unique<ReaderState>()) {
    impl_->reader = reader;
    impl_->fd = fd;
    xmlStructuredErrorFunc handler = OnParserError;
    xmlTextReaderSetStructuredErrorHandler(impl_->reader, handler, &impl_->fault);
  }

  bool NextChild() override;
  IIDXMLDOMNode* NextNamed(std::string_view name) override;
  std::string_view Name() const override;
  bool Enter() override;
  IIDXMLDOMNode* Expand() override;

 private:
  // Reads the next node into the reader (or takes the one a skip left);
  // false at the end or on a fault.
  bool Advance();
  // Passes over (or frees) what the last step left in hand.
  bool LeaveCurrent();
  // The element entered last has ended.
  void LeaveContainer();
  void Fail(const char* fallback);

  std::unique_ptr<ReaderState> impl_;
};

}  // namespace

XmlElementStream::XmlElementStream(std::unique_ptr<Source> source) : source_(std::move(source)) {}

XmlElementStream::~XmlElementStream() = default;

bool XmlElementStream::NextChild() { return source_->NextChild(); }
IIDXMLDOMNode* XmlElementStream::NextNamed(std::string_view name) { return source_->NextNamed(name); }
std::string_view XmlElementStream::Name() const { return source_->Name(); }
bool XmlElementStream::Enter() { return source_->Enter(); }
IIDXMLDOMNode* XmlElementStream::Expand() { return source_->Expand(); }
bool XmlElementStream::LeftEmptyElement() const { return source_->LeftEmptyElement(); }
bool XmlElementStream::Failed() const { return source_->Failed(); }
const std::string& XmlElementStream::Error() const { return source_->Error(); }
bool XmlElementStream::TooDeep() const { return source_->TooDeep(); }
bool XmlElementStream::Finished() const { return source_->Finished(); }

// A document in memory goes to the SAX engine unless it declares a document
// type; the reader engine reads files and those documents.
std::unique_ptr<XmlElementStream::Source> XmlElementStream::NewSource(const char* bytes, size_t length,
                                                                       bool giveBackRead) {
  if (!bytes || length == 0 || length > static_cast<size_t>(INT_MAX)) return nullptr;
  hostxml::EnsureLibxml2Ready();
  if (std::unique_ptr<Source> sax = hostxml::NewSaxSource(bytes, length, giveBackRead)) return sax;
  xmlTextReaderPtr reader =
      xmlReaderForMemory(bytes, static_cast<int>(length), nullptr, nullptr, hostxml::kParseOptions);
  if (!reader) return nullptr;
  return std::make_unique<ReaderSource>(reader, -1);
}

std::unique_ptr<XmlElementStream> XmlElementStream::OverBuffer(const char* bytes, size_t length) {
  std::unique_ptr<Source> source = NewSource(bytes, length, false);
  return source ? std::unique_ptr<XmlElementStream>(new XmlElementStream(std::move(source))) : nullptr;
}

std::unique_ptr<XmlElementStream> XmlElementStream::OverOwnedBuffer(std::string bytes) {
  std::unique_ptr<XmlElementStream> stream(new XmlElementStream(nullptr));
  // Moved in first: the engine reads the bytes where the stream keeps them.
  stream->owned_ = std::move(bytes);
  stream->source_ = NewSource(stream->owned_.data(), stream->owned_.size(), true);
  return stream->source_ ? std::move(stream) : nullptr;
}

std::unique_ptr<XmlElementStream> XmlElementStream::OverFile(const std::string& path) {
  hostxml::EnsureLibxml2Ready();
  // Opened here, not by name through libxml2: its loader for names is the
  // entity loader, which refuses everything.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  xmlTextReaderPtr reader = xmlReaderForFd(fd, nullptr, nullptr, hostxml::kParseOptions);
  if (!reader) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<XmlElementStream>(new XmlElementStream(std::make_unique<ReaderSource>(reader, fd)));
}

void ReaderSource::Fail(const char* fallback) {
  failed_ = true;
  impl_->standing = ReaderState::Standing::kNone;
  if (error_.empty()) error_ = impl_->fault.fatal ? impl_->fault.message : fallback;
}

bool ReaderSource::Advance() {
  if (failed_ || finished_) return false;
  if (impl_->pending) {
    impl_->pending = false;
    return true;
  }
  const int read = xmlTextReaderRead(impl_->reader);
  if (read < 0 || impl_->fault.fatal) {
    Fail("the document is not well-formed");
    return false;
  }
  if (read == 0) {
    // A reader that ran out inside an element has met a fault it may not
    // have reported as one.
    if (impl_->containerDepth >= 0) {
      Fail("the document ends inside an element");
      return false;
    }
    finished_ = true;
    return false;
  }
  return true;
}

bool ReaderSource::LeaveCurrent() {
  ReaderState& impl = *impl_;
  const ReaderState::Standing standing = impl.standing;
  impl.standing = ReaderState::Standing::kNone;
  impl.expanded = nullptr;
  if (standing == ReaderState::Standing::kNone) return true;
  // The reader frees the nodes it moves past: no wrapper may outlive them.
  impl.arena.Clear();
  if (standing == ReaderState::Standing::kElement && impl.standingWrittenEmpty) return true;
  const int moved = xmlTextReaderNext(impl.reader);
  if (moved < 0 || impl.fault.fatal) {
    Fail("the document is not well-formed");
    return false;
  }
  if (moved == 0) {
    if (impl.containerDepth >= 0) {
      Fail("the document ends inside an element");
      return false;
    }
    finished_ = true;
    return false;
  }
  impl.pending = true;
  return true;
}

void ReaderSource::LeaveContainer() {
  ReaderState& impl = *impl_;
  leftEmpty_ = !impl.containerHasNode;
  impl.containerWrittenEmpty = false;
  impl.containerHasNode = true;  // the parent held at least the element left
  if (--impl.containerDepth >= 0) return;
  // The root element has ended: whatever follows must still be well-formed
  // (comments, processing instructions), so the end is read now and the
  // stream is finished or failed as soon as the root is left.
  while (Advance()) {
  }
}

bool ReaderSource::NextChild() {
  leftEmpty_ = false;
  if (failed_ || finished_ || !LeaveCurrent()) return false;
  ReaderState& impl = *impl_;
  if (impl.containerWrittenEmpty) {
    LeaveContainer();
    return false;
  }
  while (Advance()) {
    const int type = xmlTextReaderNodeType(impl.reader);
    const int depth = xmlTextReaderDepth(impl.reader);
    if (type == XML_READER_TYPE_END_ELEMENT && depth == impl.containerDepth) {
      LeaveContainer();
      return false;
    }
    if (depth != impl.containerDepth + 1) continue;  // inside an element passed over
    if (type == XML_READER_TYPE_ELEMENT) {
      impl.containerHasNode = true;
      impl.standing = ReaderState::Standing::kElement;
      impl.standingDepth = depth;
      impl.standingWrittenEmpty = xmlTextReaderIsEmptyElement(impl.reader) == 1;
      return true;
    }
    if (IsContent(type)) impl.containerHasNode = true;
  }
  return false;
}

IIDXMLDOMNode* ReaderSource::NextNamed(std::string_view name) {
  leftEmpty_ = false;
  if (failed_ || finished_ || !LeaveCurrent()) return nullptr;
  ReaderState& impl = *impl_;
  if (impl.containerWrittenEmpty) {
    LeaveContainer();
    return nullptr;
  }
  while (Advance()) {
    const int type = xmlTextReaderNodeType(impl.reader);
    const int depth = xmlTextReaderDepth(impl.reader);
    if (type == XML_READER_TYPE_END_ELEMENT && depth == impl.containerDepth) {
      LeaveContainer();
      return nullptr;
    }
    if (depth == impl.containerDepth + 1 && (type == XML_READER_TYPE_ELEMENT || IsContent(type)))
      impl.containerHasNode = true;
    if (type != XML_READER_TYPE_ELEMENT) continue;
    const xmlChar* found = xmlTextReaderConstName(impl.reader);
    if (!found || name != reinterpret_cast<const char*>(found)) continue;
    impl.standing = ReaderState::Standing::kElement;
    impl.standingDepth = depth;
    impl.standingWrittenEmpty = xmlTextReaderIsEmptyElement(impl.reader) == 1;
    return Expand();
  }
  return nullptr;
}

std::string_view ReaderSource::Name() const {
  if (impl_->standing == ReaderState::Standing::kNone) return {};
  const xmlChar* name = xmlTextReaderConstName(impl_->reader);
  return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

bool ReaderSource::Enter() {
  ReaderState& impl = *impl_;
  if (impl.standing != ReaderState::Standing::kElement) return false;
  impl.standing = ReaderState::Standing::kNone;
  impl.containerDepth = impl.standingDepth;
  impl.containerHasNode = false;
  impl.containerWrittenEmpty = impl.standingWrittenEmpty;
  return true;
}

IIDXMLDOMNode* ReaderSource::Expand() {
  ReaderState& impl = *impl_;
  if (impl.standing == ReaderState::Standing::kExpanded) return impl.expanded;
  if (impl.standing != ReaderState::Standing::kElement) return nullptr;
  xmlNode* node = xmlTextReaderExpand(impl.reader);
  // The reader may hand out what it has of a subtree the document broke off
  // inside: the parser's report decides.
  if (!node || impl.fault.fatal) {
    Fail("the document is not well-formed");
    return nullptr;
  }
  if (!impl.arenaAttached) {
    impl.arena.Attach(node->doc);
    impl.arenaAttached = true;
  }
  impl.arena.SetDetachedRoot(node);
  impl.standing = ReaderState::Standing::kExpanded;
  impl.expanded = hostxml::NodeArena::Wrap(node);
  return impl.expanded;
}
