#pragma once
// The one place where text becomes XML and XML becomes text.
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "IIDXMLDOMNode.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "PMString.h"

class CQZMXmlUtils {
 public:
  CQZMXmlUtils() {}
  ~CQZMXmlUtils() {}

  // Parsing and lookups. The document belongs to the caller from the parse
  // on, so no path through a caller can leak it; nodes belong to their document.
  static std::unique_ptr<IIDXMLDOMDocument> ParseXML(const PMString& text);
  static IIDXMLDOMNode* GetNodeByName(const PMString& name, IIDXMLDOMDocument* document);
  static IIDXMLDOMNode* SearchInChildNodes(IIDXMLDOMNode* node, const PMString& name);
  static IIDXMLDOMNode* GetNodeByName(const PMString& name, IIDXMLDOMNode* node);
  static PMString GetName(IIDXMLDOMNode* node);
  static PMString GetNodeValue(IIDXMLDOMNode* node);
  static PMString GetValueByNodeName(const PMString& name, IIDXMLDOMDocument* document);
  static PMString GetValueByNodeName(const PMString& name, IIDXMLDOMNode* node);
  static PMString GetAttributeValue(IIDXMLDOMNode* node, const PMString& attributeName);

  // Reply tests.
  static bool16 IsSuccess(const PMString& reply);
  // The same read from the reply's bytes as far as its "success" field, for
  // a log line: a reply that carries megabytes (a job's long note) is
  // neither copied into a text nor parsed whole. A reply broken off after
  // that field is not told apart.
  static bool16 IsSuccessAsFarAsItsField(std::string_view replyBytes);
  // Whether the reply's "success" field, read as far as it, says anything
  // but "true": the server's refusal. A reply whose bytes cannot be read up
  // to that field (a stray byte that is no UTF-8 in a name before it) is no
  // refusal on that account: its reader judges it, and repairs such bytes.
  static bool16 IsRefusalAsFarAsItsField(std::string_view replyBytes);
  static bool16 IsWarningWithPromt(const PMString& reply);
  static int32 GetErrorCode(const PMString& reply);
  // The error code of a failure: the one it carries as data, judged where
  // the exchange was (QuzaraException::Code). Only an exception made from a
  // reply's text alone, which carries none, has it read from that text.
  static int32 FailureCode(const std::exception& failure);
  // The words of a failure: the server's own refusal as it carries them
  // (a JSON refusal's too, which its text read as XML would lose), else the
  // message of the reply its text holds, as its key where the transport
  // named the cause ("" for none).
  static PMString FailureWords(const std::exception& failure);
  static PMString GetMessage(const PMString& reply);
  static PMString GetWarningMessage(const PMString& reply);
  static PMString GetXMLElementContent(const PMString& xml, const PMString& elementName);

  // Builders.
  static PMString CreateStartTag(const PMString& name);
  static PMString CreateStartTag(const PMString& name, const K2Vector<PMString>& attributes);
  static PMString CreateEndTag(const PMString& name);
  static PMString CreateEmptyNodeTag(const PMString& name);
  static PMString CreateNode(const PMString& name, const PMString& value);
  static PMString CreateNode(const PMString& name, const K2Vector<PMString>& attributes, const PMString& value);
  static PMString CreateNode(const PMString& name, int32 value);
  static PMString CreateNode(const PMString& name, bool16 value);
  static PMString CreateNode(const PMString& name, uint64 value);
  static PMString CreateNode(const PMString& name, const PMReal& value);
  static PMString CreateTagAttribute(const PMString& name, const PMString& value);

  // Escaping.
  static PMString EncodeXML(const PMString& text);
  static void ReplaceAll(std::string& bytes, const std::string& find, const std::string& replacement);
  static PMString DecodeXMlEscapeChars(const PMString& text);
  static PMString DecodeXMLHashEscapeChars(const PMString& text);
  static PMString BuildURLContent(const PMString& text);
  static bool16 IsValidXML(const PMString& text);
};

// Writes XML straight onto the UTF-16 units of a string, through a small
// buffer: a document of thousands of elements costs one append per
// buffer-full instead of several per element, and no conversion from bytes
// afterwards. What it wrote reaches the string at Flush, at the latest when
// the writer goes.
class CQZMXmlUnitWriter {
 public:
  explicit CQZMXmlUnitWriter(std::u16string& units) : fUnits(units) {}
  CQZMXmlUnitWriter(const CQZMXmlUnitWriter&) = delete;
  CQZMXmlUnitWriter& operator=(const CQZMXmlUnitWriter&) = delete;
  ~CQZMXmlUnitWriter() { Flush(); }

  // ASCII as it stands: markup and numbers.
  void Put(std::string_view ascii) {
    if (ascii.size() > kRoom - fUsed) return PutPastRoom(ascii);
    Widen(ascii);
  }
  void StartTag(std::string_view name) { Markup("<", name); }
  void EndTag(std::string_view name) { Markup("</", name); }
  // Text as CQZMXmlUtils::EncodeXML writes it.
  void PutEncoded(const PMString& text);
  void Flush() {
    fUnits.append(fBuffer, fUsed);
    fUsed = 0;
  }

 private:
  static constexpr size_t kRoom = 1024;

  // A tag takes one check of the room for its three parts.
  void Markup(std::string_view open, std::string_view name) {
    if (open.size() + name.size() + 1 > kRoom - fUsed) {
      Put(open);
      Put(name);
      Put(">");
      return;
    }
    Widen(open);
    Widen(name);
    Widen(">");
  }
  // Into the buffer, whose room was checked.
  void Widen(std::string_view ascii) {
    char16_t* to = fBuffer + fUsed;
    for (size_t i = 0; i < ascii.size(); ++i) to[i] = static_cast<unsigned char>(ascii[i]);
    fUsed += ascii.size();
  }
  void PutPastRoom(std::string_view ascii);
  template <bool kCheckRoom>
  void Encode(const std::u16string& units);

  std::u16string& fUnits;
  size_t fUsed = 0;
  char16_t fBuffer[kRoom];
};
