#pragma once
// The one place where text becomes XML and XML becomes text.
#include <memory>
#include <string>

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
  static bool16 IsWarningWithPromt(const PMString& reply);
  static int32 GetErrorCode(const PMString& reply);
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
  // EncodeXML's text written straight onto UTF-8 bytes, for a document built
  // in one buffer.
  static void AppendEncodedXML(std::string& utf8, const PMString& text);
  static void ReplaceAll(std::string& bytes, const std::string& find, const std::string& replacement);
  static PMString DecodeXMlEscapeChars(const PMString& text);
  static PMString DecodeXMLHashEscapeChars(const PMString& text);
  static PMString BuildURLContent(const PMString& text);
  static bool16 IsValidXML(const PMString& text);
};
