#pragma once
// Reads an XML document as a stream, one element at a time, so that a large
// reply (a list of ten thousand jobs) is never held whole: only the element in
// hand is built, and it is freed when the stream moves on.
//
// The stream stands on one element at a time. NextChild moves to the next
// child element of the element entered last (at first, of the document: the
// root element). An element stood on may be
//   - passed over (the next step skips it with its whole subtree),
//   - entered (Enter: its own children come next, one by one), or
//   - expanded (Expand: the element and its whole subtree as a DOM node).
// NextNamed finds the next element of a name at any depth inside the element
// entered last and expands it.
//
// A node from Expand, and every node reached from it, is valid until the next
// step (NextChild, NextNamed) or the stream's end; it shows the element as a
// whole of its own (it has no next sibling). Parsed with the settings of the
// host's DOM parser: entities substituted, external entities and DTDs never
// fetched, libxml2's limits on entity expansion, depth and text size on.
//
// A document that is not well-formed (truncated included) ends the stream
// where the fault is met: the step returns false or nullptr and Failed() is
// true. A caller that stops at false must ask Failed() before taking what it
// read as complete.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class IIDXMLDOMNode;

class XmlElementStream {
 public:
  // Over `length` bytes that stay alive and unchanged as long as the stream;
  // nothing is copied. nullptr for no bytes or more than libxml2 takes (2 GiB).
  static std::unique_ptr<XmlElementStream> OverBuffer(const char* bytes, size_t length);
  // Over bytes the stream takes for its own: the memory of those the parser
  // has read goes back to the system as it reads on (what a reply of
  // megabytes holds is then not kept whole beside what is read from it).
  // The SAX engine's only: a document read by the reader engine keeps its
  // bytes to the stream's end. nullptr as for OverBuffer.
  static std::unique_ptr<XmlElementStream> OverOwnedBuffer(std::string bytes);
  // Over a file, read as the stream goes; nullptr when it cannot be opened.
  static std::unique_ptr<XmlElementStream> OverFile(const std::string& path);
  ~XmlElementStream();
  XmlElementStream(const XmlElementStream&) = delete;
  XmlElementStream& operator=(const XmlElementStream&) = delete;

  // Moves to the next child element of the element entered last. False when
  // that element ends (the walk is then back in its parent, and the next
  // NextChild goes on among the parent's children), at the document's end,
  // and on a fault (see Failed).
  bool NextChild();
  // The next element named `name` (as written, prefix included) at any depth
  // inside the element entered last, expanded; nullptr when that element ends
  // first (the walk is then back in its parent), at the document's end and on
  // a fault. An element inside one already handed out is part of that one.
  IIDXMLDOMNode* NextNamed(std::string_view name);

  // The element stood on: its name as written (prefix included), empty when
  // the stream stands on none. Valid until the next step.
  std::string_view Name() const;
  // Makes the element stood on the one whose children NextChild walks.
  // False when the stream stands on no element.
  bool Enter();
  // The element stood on with its whole subtree; nullptr when the stream
  // stands on none or on a fault.
  IIDXMLDOMNode* Expand();

  // After NextChild returned false: whether the element it left held no node
  // at all (element, text, white space, CDATA, comment or processing
  // instruction): what a DOM shows as an element without a first child.
  bool LeftEmptyElement() const;

  // Whether the document was not well-formed, or broke a parser limit, as
  // far as it was read.
  bool Failed() const;
  // What the fault was, for logs; empty without one.
  const std::string& Error() const;
  // Whether the fault was an element nested past the parser's depth limit,
  // which the caller may tell its user in words of its own. Told by the
  // engine of documents without a document type declaration; the other
  // leaves it to libxml2, whose fault says it only in its text.
  bool TooDeep() const;
  // Whether the whole document was read and was well-formed (true as soon as
  // the walk has left the root element and nothing broken follows it).
  bool Finished() const;

  // The engine behind the stream (XmlElementSource.h, private to the host).
  class Source;

 private:
  explicit XmlElementStream(std::unique_ptr<Source> source);
  // The engine over `length` bytes at `bytes`, which outlive it; with
  // `giveBackRead`, the bytes are the stream's and are given back as read.
  static std::unique_ptr<Source> NewSource(const char* bytes, size_t length, bool giveBackRead);

  // The bytes of OverOwnedBuffer; the engine reads them and goes first.
  std::string owned_;
  std::unique_ptr<Source> source_;
};

// Every element below the root in document order, as a search of the whole
// document meets them. Each element Next() stands on is either handled by
// the caller (passed over with its subtree, expanded, or entered and read to
// its end) or handed back to the walk with WalkInto, which goes on among its
// children. A caller that entered an element and leaves the stream inside it
// (having read only its first children) says so with Entered: the walk then
// goes on with the rest of that element.
class XmlDocumentWalk {
 public:
  explicit XmlDocumentWalk(XmlElementStream& stream) : stream_(stream) {
    if (stream_.NextChild() && stream_.Enter()) ++open_;
  }
  // The next element; false at the root's end (or at a fault: ask the
  // stream's Finished before taking what was read as whole).
  bool Next() {
    while (open_ > 0) {
      if (stream_.NextChild()) return true;
      --open_;
    }
    return false;
  }
  void WalkInto() {
    if (stream_.Enter()) ++open_;
  }
  void Entered() { ++open_; }

 private:
  XmlElementStream& stream_;
  int open_ = 0;
};
