#pragma once
// The engines behind XmlElementStream. Private to the host runtime.
//
// Two engines walk a document the same way:
//   - the SAX engine (XmlSaxSource.cpp) feeds libxml2's push parser with
//     callbacks of its own and keeps only the nodes between where the walk
//     stands and where the parser has read, in a compact form of its own;
//   - the reader engine (XmlElementStream.cpp) over xmlTextReader, which
//     builds libxml2's own nodes for everything it reads.
// The SAX engine serves documents in memory without a document type
// declaration: what a DTD brings (declared entities, whose replacement the
// parser builds as nodes of its own) is left to the reader engine.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "XmlElementStream.h"

class IIDXMLDOMNode;

class XmlElementStream::Source {
 public:
  virtual ~Source() = default;
  virtual bool NextChild() = 0;
  virtual IIDXMLDOMNode* NextNamed(std::string_view name) = 0;
  virtual std::string_view Name() const = 0;
  virtual bool Enter() = 0;
  virtual IIDXMLDOMNode* Expand() = 0;
  bool LeftEmptyElement() const { return leftEmpty_; }
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  bool TooDeep() const { return failed_ && tooDeep_; }
  bool Finished() const { return finished_ && !failed_; }

 protected:
  // What the stream tells its caller, kept by either engine as it walks.
  bool leftEmpty_ = false;
  bool failed_ = false;
  bool finished_ = false;
  std::string error_;
  bool tooDeep_ = false;  // the fault was the depth limit
};

namespace hostxml {

// The SAX engine over `length` bytes (1 to INT_MAX) that outlive it; nullptr
// when the document declares a document type (before its root element), so
// that the reader engine reads it instead. With `giveBackRead` the bytes are
// the engine's to spoil: the memory of those the parser has read goes back
// to the system as it reads on.
std::unique_ptr<XmlElementStream::Source> NewSaxSource(const char* bytes, size_t length, bool giveBackRead);

}  // namespace hostxml
