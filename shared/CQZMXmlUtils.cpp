#include "CQZMXmlUtils.h"

#include <optional>
#include <string>

#include "IIDXMLDOMNode.h"
#include "IQZUtils.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZStringReplace.h"
#include "QuzaraException.h"
#include "XmlElementStream.h"

namespace {

std::unique_ptr<IIDXMLDOMDocument> ParseWithHostParser(const std::string& bytes) {
  InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
  if (!stream) return nullptr;
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IServiceRegistry> registry(session, IID_ISERVICEREGISTRY);
  if (!registry) return nullptr;
  InterfacePtr<IPMUnknown> provider(
      registry->QueryServiceProviderByClassID(kXMLParserService, kXMLParserServiceBoss));
  if (!provider) return nullptr;
  InterfacePtr<IIDXMLDOMParser> parser(provider.get(), IID_IXMLDOMPARSER);
  if (!parser) return nullptr;
  return std::unique_ptr<IIDXMLDOMDocument>(parser->Parse(stream, 0, 0, 0));
}

// Runs the six replacements of an entity family in their fixed order.
PMString DecodeEntities(const PMString& text, const char* const (&found)[6]) {
  static const char16_t* const kReplacement[6] = {u"\"", u"&", u"'", u"<", u">", u" "};
  std::u16string out = text.GetUTF16();
  for (int i = 0; i < 6; ++i)
    qz::ReplaceAllIn(out, HostStrings::Utf8ToUtf16(found[i]), std::u16string(kReplacement[i]));
  return PMString(std::move(out));
}

// XML 1.0 has no way to write the control characters other than tab, line
// feed and carriage return, nor U+FFFE and U+FFFF: not even as character
// references. Text from file names, JSON or the user can hold them, and one of
// them would make the whole request unreadable to the server's parser, so
// they are left out. (Lone surrogates become U+FFFD on the way to UTF-8.)
bool IsXmlChar(char16_t unit) {
  if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
  return unit != 0xFFFE && unit != 0xFFFF;
}

// The units below 0x40 that stand for themselves in XML text: space to "?"
// but for the quotes, "&", "<" and ">"; tab, line feed and carriage return
// stand for themselves too, but are rare enough to take the long way.
constexpr uint64 kPlainBelow40 =
    (0xFFFFFFFFull << 32) & ~((1ull << '"') | (1ull << '&') | (1ull << '\'') | (1ull << '<') | (1ull << '>'));

// The most one unit of text can add: a lone surrogate's U+FFFD and an
// entity of six.
constexpr size_t kMostPerUnit = 7;

PMString ReplaceBytes(const PMString& text, const char* const pairs[][2], int count) {
  std::string bytes = text.GetUTF8String();
  for (int i = 0; i < count; ++i) CQZMXmlUtils::ReplaceAll(bytes, pairs[i][0], pairs[i][1]);
  return PMString(bytes);
}

// Parses a reply and reads one element's text depth-first; `parsed` tells
// whether the reply parsed at all.
PMString ReadReplyValue(const PMString& reply, const PMString& name, bool* parsed) {
  const std::unique_ptr<IIDXMLDOMDocument> doc = CQZMXmlUtils::ParseXML(reply);
  *parsed = doc != nullptr;
  if (!doc) return PMString();
  return CQZMXmlUtils::GetValueByNodeName(name, doc.get());
}

}  // namespace

std::unique_ptr<IIDXMLDOMDocument> CQZMXmlUtils::ParseXML(const PMString& text) {
  if (text.IsEmpty()) return nullptr;
  if (text[0] != u'<') return nullptr;
  if (text.BeginsWith(PMString("<!DOCTYPE"))) return nullptr;
  const std::string bytes = text.GetUTF8String();
  std::unique_ptr<IIDXMLDOMDocument> doc = ParseWithHostParser(bytes);
  if (!doc) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) {
      // A reply of megabytes would otherwise be copied into one log line
      // several times over; its beginning shows what came back.
      constexpr int32 kLoggedChars = 4096;
      PMString message("Possible error in XML parsing : ");
      if (text.CharCount() <= kLoggedChars) {
        message.Append(text);
      } else {
        // Not between the two halves of a character beyond the first plane.
        const textchar last = text[kLoggedChars - 1];
        const bool splitsPair = last >= 0xD800 && last <= 0xDBFF;
        message.Append(text.Substring(0, splitsPair ? kLoggedChars - 1 : kLoggedChars));
        message.Append(PMString("... (" + std::to_string(text.CharCount()) + " characters in all)"));
      }
      message.Append(u'\n');
      utils->Log("ERROR", "CQZMXmlUtils", "ParseXML", message);
    }
  }
  return doc;
}

IIDXMLDOMNode* CQZMXmlUtils::GetNodeByName(const PMString& name, IIDXMLDOMDocument* document) {
  if (!document) return nullptr;
  IIDXMLDOMNode* root = document->GetDocumentElement();
  return root ? SearchInChildNodes(root, name) : nullptr;
}

IIDXMLDOMNode* CQZMXmlUtils::SearchInChildNodes(IIDXMLDOMNode* node, const PMString& name) {
  if (!node) return nullptr;
  const WideString wanted(name);
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    IIDXMLDOMNode* child = node->GetChildNode(i);
    if (!child) continue;
    if (child->GetNodeName() == wanted) return child;
    if (IIDXMLDOMNode* found = SearchInChildNodes(child, name)) return found;
  }
  return nullptr;
}

IIDXMLDOMNode* CQZMXmlUtils::GetNodeByName(const PMString& name, IIDXMLDOMNode* node) {
  if (!node) return nullptr;
  const WideString wanted(name);
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    IIDXMLDOMNode* child = node->GetChildNode(i);
    if (child && child->GetNodeName() == wanted) return child;
  }
  return nullptr;
}

PMString CQZMXmlUtils::GetName(IIDXMLDOMNode* node) { return node ? PMString(node->GetNodeName()) : PMString(); }

PMString CQZMXmlUtils::GetNodeValue(IIDXMLDOMNode* node) {
  IIDXMLDOMNode* first = node ? node->GetFirstChild() : nullptr;
  return first ? PMString(first->GetNodeValue()) : PMString();
}

PMString CQZMXmlUtils::GetValueByNodeName(const PMString& name, IIDXMLDOMDocument* document) {
  return GetNodeValue(GetNodeByName(name, document));
}

PMString CQZMXmlUtils::GetValueByNodeName(const PMString& name, IIDXMLDOMNode* node) {
  return GetNodeValue(GetNodeByName(name, node));
}

PMString CQZMXmlUtils::GetAttributeValue(IIDXMLDOMNode* node, const PMString& attributeName) {
  IIDXMLDOMNamedNodeMap* attributes = node ? node->GetAttributes() : nullptr;
  if (!attributes || attributes->GetLength() == 0) return PMString();
  IIDXMLDOMNode* attribute = attributes->GetNamedItem(WideString(attributeName));
  return attribute ? PMString(attribute->GetNodeValue()) : PMString();
}

bool16 CQZMXmlUtils::IsSuccess(const PMString& reply) {
  bool parsed;
  return ReadReplyValue(reply, "success", &parsed) == PMString("true");
}

// The reply's "success" field, read from its bytes as far as that field
// and no further; empty when the bytes cannot be read up to it, or hold
// none.
static std::optional<std::string> CQZMXmlUtilsSuccessField(std::string_view replyBytes) {
  const size_t first = replyBytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || replyBytes[first] != '<') return std::nullopt;
  std::unique_ptr<XmlElementStream> stream =
      XmlElementStream::OverBuffer(replyBytes.data() + first, replyBytes.size() - first);
  if (!stream) return std::nullopt;
  XmlDocumentWalk walk(*stream);
  while (walk.Next()) {
    if (stream->Name() == "success") {
      IIDXMLDOMNode* element = stream->Expand();
      if (!element) return std::nullopt;
      return std::string(element->GetFirstChildValueUTF8());
    }
    walk.WalkInto();
  }
  return std::nullopt;
}

bool16 CQZMXmlUtils::IsSuccessAsFarAsItsField(std::string_view replyBytes) {
  const std::optional<std::string> field = CQZMXmlUtilsSuccessField(replyBytes);
  return field && *field == "true";
}

bool16 CQZMXmlUtils::IsRefusalAsFarAsItsField(std::string_view replyBytes) {
  const std::optional<std::string> field = CQZMXmlUtilsSuccessField(replyBytes);
  return field && *field != "true";
}

bool16 CQZMXmlUtils::IsWarningWithPromt(const PMString& reply) {
  bool parsed;
  return ReadReplyValue(reply, "queryContext", &parsed) == PMString("warningWithPrompt");
}

int32 CQZMXmlUtils::GetErrorCode(const PMString& reply) {
  bool parsed;
  PMString code = ReadReplyValue(reply, "errCode", &parsed);
  return parsed ? code.GetAsNumber() : -1;
}

int32 CQZMXmlUtils::FailureCode(const std::exception& failure) {
  const auto* judged = dynamic_cast<const QuzaraException*>(&failure);
  if (judged && judged->Code() != -1) return judged->Code();
  return GetErrorCode(PMString::Verbatim(failure.what()));
}

PMString CQZMXmlUtils::FailureWords(const std::exception& failure) {
  const auto* judged = dynamic_cast<const QuzaraException*>(&failure);
  if (judged && judged->ServerRefused() && !judged->Words().empty()) {
    PMString words = PMString::Verbatim(judged->Words());
    words.SetTranslatable(kFalse);
    return words;
  }
  return GetMessage(PMString::Verbatim(failure.what()));
}

PMString CQZMXmlUtils::GetMessage(const PMString& reply) {
  bool parsed;
  return ReadReplyValue(reply, "message", &parsed);
}

PMString CQZMXmlUtils::GetWarningMessage(const PMString& reply) {
  bool parsed;
  return ReadReplyValue(reply, "warning", &parsed);
}

PMString CQZMXmlUtils::GetXMLElementContent(const PMString& xml, const PMString& elementName) {
  bool parsed;
  return ReadReplyValue(xml, elementName, &parsed);
}

PMString CQZMXmlUtils::CreateStartTag(const PMString& name) {
  PMString tag("<");
  tag.Append(name);
  tag.Append(u'>');
  return tag;
}

PMString CQZMXmlUtils::CreateStartTag(const PMString& name, const K2Vector<PMString>& attributes) {
  PMString tag("<");
  tag.Append(name);
  for (const PMString& attribute : attributes) {
    tag.Append(u' ');
    tag.Append(attribute);
  }
  tag.Append(u'>');
  return tag;
}

PMString CQZMXmlUtils::CreateEndTag(const PMString& name) {
  PMString tag("</");
  tag.Append(name);
  tag.Append(u'>');
  return tag;
}

PMString CQZMXmlUtils::CreateEmptyNodeTag(const PMString& name) {
  PMString tag("<");
  tag.Append(name);
  tag.Append("/>");
  return tag;
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, const PMString& value) {
  return CreateStartTag(name) + EncodeXML(value) + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, const K2Vector<PMString>& attributes,
                                  const PMString& value) {
  return CreateStartTag(name, attributes) + EncodeXML(value) + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, int32 value) {
  PMString text;
  text.AppendNumber(value);
  return CreateStartTag(name) + text + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, bool16 value) {
  return CreateStartTag(name) + PMString(value ? "true" : "false") + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, uint64 value) {
  return CreateStartTag(name) + PMString(std::to_string(value)) + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateNode(const PMString& name, const PMReal& value) {
  PMString text;
  text.AppendNumber(value, -1, kFalse, kFalse);
  return CreateStartTag(name) + text + CreateEndTag(name);
}

PMString CQZMXmlUtils::CreateTagAttribute(const PMString& name, const PMString& value) {
  PMString attribute(name);
  attribute.Append("='");
  attribute.Append(value);
  attribute.Append(u'\'');
  return attribute;
}

PMString CQZMXmlUtils::EncodeXML(const PMString& text) {
  std::u16string units;
  units.reserve(text.GetUTF16().size());
  {
    CQZMXmlUnitWriter writer(units);
    writer.PutEncoded(text);
  }
  return PMString(std::move(units));
}

void CQZMXmlUnitWriter::PutPastRoom(std::string_view ascii) {
  Flush();
  if (ascii.size() <= kRoom) return Widen(ascii);
  for (const char c : ascii) fUnits.push_back(static_cast<unsigned char>(c));
}

void CQZMXmlUnitWriter::PutEncoded(const PMString& text) {
  // A text that fits the buffer however it is escaped, as nearly all do,
  // goes in without a check of the room per unit.
  const std::u16string& units = text.GetUTF16();
  if (units.size() > (kRoom - fUsed) / kMostPerUnit) Flush();
  if (units.size() <= kRoom / kMostPerUnit)
    Encode<false>(units);
  else
    Encode<true>(units);
}

template <bool kCheckRoom>
void CQZMXmlUnitWriter::Encode(const std::u16string& units) {
  const auto entity = [this](const char* name, size_t length) {
    for (size_t i = 0; i < length; ++i) fBuffer[fUsed + i] = static_cast<unsigned char>(name[i]);
    fUsed += length;
  };
  // A high surrogate waits for its partner; the characters left out between
  // them do not part the pair.
  char16_t high = 0;
  for (const char16_t unit : units) {
    if (kCheckRoom && fUsed > kRoom - kMostPerUnit) Flush();
    if (!high && (unit < 0x40 ? (kPlainBelow40 >> unit & 1) != 0 : unit < 0xD800)) {
      fBuffer[fUsed++] = unit;
      continue;
    }
    if (!IsXmlChar(unit)) continue;
    if (high) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        fBuffer[fUsed++] = high;
        fBuffer[fUsed++] = unit;
        high = 0;
        continue;
      }
      fBuffer[fUsed++] = 0xFFFD;  // a lone surrogate
      high = 0;
    }
    switch (unit) {
      case u'&': entity("&amp;", 5); break;
      case u'"': entity("&quot;", 6); break;
      case u'\'': entity("&apos;", 6); break;
      case u'<': entity("&lt;", 4); break;
      case u'>': entity("&gt;", 4); break;
      default:
        if (unit >= 0xD800 && unit <= 0xDBFF)
          high = unit;
        else
          fBuffer[fUsed++] = unit >= 0xDC00 && unit <= 0xDFFF ? char16_t{0xFFFD} : unit;
    }
  }
  // The high surrogate's own room holds its U+FFFD.
  if (high) {
    if (kCheckRoom && fUsed == kRoom) Flush();
    fBuffer[fUsed++] = 0xFFFD;
  }
}

void CQZMXmlUtils::ReplaceAll(std::string& bytes, const std::string& find, const std::string& replacement) {
  qz::ReplaceAllIn(bytes, find, replacement);
}

PMString CQZMXmlUtils::DecodeXMlEscapeChars(const PMString& text) {
  static const char* const kEntities[6] = {"&quot;", "&amp;", "&apos;", "&lt;", "&gt;", "&nbsp;"};
  return DecodeEntities(text, kEntities);
}

PMString CQZMXmlUtils::DecodeXMLHashEscapeChars(const PMString& text) {
  static const char* const kEntities[6] = {"#quot;", "#amp;", "#apos;", "#lt;", "#gt;", "#nbsp;"};
  return DecodeEntities(text, kEntities);
}

PMString CQZMXmlUtils::BuildURLContent(const PMString& text) {
  // The percent sign goes first so the escapes written later stay as they are.
  static const char* const kPairs[][2] = {
      {"%", "%25"}, {"&", "%26"}, {"'", "%27"}, {"<", "%3C"}, {">", "%3E"}};
  return ReplaceBytes(text, kPairs, 5);
}

bool16 CQZMXmlUtils::IsValidXML(const PMString& text) { return text.Contains(PMString("<?xml")); }
