// The DOM's ways of walking a tree without building lists or strings (the
// sibling walk, the first child's value, the UTF-8 name) give what the
// indexed child list and the named values give, on every node.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ComponentModel.h"
#include "HostIDs.h"
#include "IIDXMLDOMNode.h"
#include "IPMStream.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace xml_dom_walk_test {

namespace {

std::unique_ptr<IIDXMLDOMDocument> Parse(const std::string& xml) {
  InterfacePtr<IIDXMLDOMParser> parser(CreateObject2<IIDXMLDOMParser>(kXMLParserServiceBoss, IID_IXMLDOMPARSER));
  InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(xml.data(), xml.size()));
  return std::unique_ptr<IIDXMLDOMDocument>(parser ? parser->Parse(stream, 0, 0, 0) : nullptr);
}

void CheckNode(IIDXMLDOMNode* node, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(std::string(node->GetNodeNameUTF8()), node->GetNodeName().GetUTF8String());
  IIDXMLDOMNode* first = node->GetFirstChild();
  EXPECT_EQ(node->GetFirstChildValue().GetUTF8String(), first ? first->GetNodeValue().GetUTF8String() : "");
  EXPECT_EQ(std::string(node->GetFirstChildValueUTF8()), node->GetFirstChildValue().GetUTF8String());

  // The sibling walk meets the indexed children, the same objects in order.
  int32 index = 0;
  for (IIDXMLDOMNode* child = first; child; child = child->GetNextSibling(), ++index)
    EXPECT_EQ(child, node->GetChildNode(index)) << "child " << index;
  EXPECT_EQ(index, node->GetChildCount());

  if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes()) {
    for (int32 i = 0; i < attributes->GetLength(); ++i) {
      IIDXMLDOMNode* attribute = attributes->Item(i);
      EXPECT_EQ(attribute->GetNextSibling(), nullptr);
      EXPECT_EQ(attributes->GetNamedItem(attribute->GetNodeName()), attribute);
      CheckNode(attribute, where + "/@" + attribute->GetNodeName().GetUTF8String());
    }
  }
  for (int32 i = 0; i < node->GetChildCount(); ++i)
    CheckNode(node->GetChildNode(i), where + "/" + std::to_string(i));
}

TEST(XmlDomWalk, SiblingWalkFirstValueAndUtf8NamesAgreeWithTheChildList) {
  const char* const documents[] = {
      // Indentation between elements is no child, wherever the walk starts.
      "<r>\n  <a>1</a>\n  <b/>\n  <c>  </c>\n</r>",
      // Blank text first, then an element; an element with blank text only.
      "<r> <a/>\t<b> </b>\n</r>",
      // Mixed content keeps its text, blank or not, beside elements.
      "<r>x <a/> <b/> y</r>",
      // Comments, CDATA, processing instructions and namespaces.
      "<p:r xmlns:p='urn:p' xmlns='urn:d' p:k='v' k2='w'><!--c--><![CDATA[d<e]]><?pi data?><p:e>t</p:e><e/></p:r>",
      // Entities, non-ASCII names and values.
      "<!DOCTYPE r [<!ENTITY e 'entity text'>]><r><ä>&e;</ä><b>&amp;&lt;é</b><c/></r>",
      // An element whose first child is an element, and one with an empty text.
      "<r><a><b>inner</b>after</a><c></c></r>",
  };
  for (const char* xml : documents) {
    SCOPED_TRACE(xml);
    const auto document = Parse(xml);
    ASSERT_TRUE(document);
    CheckNode(document->GetDocumentElement(), "");
  }
}

TEST(XmlDomWalk, PrefixedNamesAreWhole) {
  const auto document = Parse("<p:r xmlns:p='urn:p'><p:name>x</p:name><name>y</name></p:r>");
  ASSERT_TRUE(document);
  IIDXMLDOMNode* root = document->GetDocumentElement();
  EXPECT_EQ(root->GetNodeNameUTF8(), "p:r");
  IIDXMLDOMNode* prefixed = root->GetFirstChild();
  ASSERT_NE(prefixed, nullptr);
  EXPECT_EQ(prefixed->GetNodeNameUTF8(), "p:name");
  EXPECT_EQ(prefixed->GetNextSibling()->GetNodeNameUTF8(), "name");
  EXPECT_EQ(prefixed->GetNextSibling()->GetNextSibling(), nullptr);
}

}  // namespace

}  // namespace xml_dom_walk_test
