/*
 * Parses short XML texts with the XML parser component and checks the tree that comes back: child
 * lists, values, attributes, entities, encodings and refused input. Parse wraps a string in a
 * memory stream and passes it to ParseStream, which creates a parser for that one call and returns
 * the document in a unique_ptr, null when parsing failed. Nodes are handled as raw pointers, so a
 * test keeps its Doc alive while it reads them. FirstChildValue and CollectText reduce a tree to
 * strings that can be compared. The last test takes its parser from the session's service registry
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ComponentModel.h"
#include "HostIDs.h"
#include "IIDXMLDOMNode.h"
#include "IPMStream.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestSupport.h"

namespace {

using Doc = std::unique_ptr<IIDXMLDOMDocument>;

// A missing parser is reported with EXPECT and an early return, since gtest's ASSERT macros need a
// function returning void. A null stream is passed on to the parser as it is.
Doc ParseStream(IPMStream* stream) {
  InterfacePtr<IIDXMLDOMParser> parser(CreateObject2<IIDXMLDOMParser>(kXMLParserServiceBoss, IID_IXMLDOMPARSER));
  EXPECT_TRUE(parser);
  if (!parser) return nullptr;
  return Doc(parser->Parse(stream, 0, 0, 0));
}

// The stream is built over the caller's characters, which outlive the parse: even a temporary
// string lasts until the full expression that calls Parse ends.
Doc Parse(const std::string& xml) {
  InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(xml.data(), xml.size()));
  return ParseStream(stream);
}

// A null node gives "<null>", so a failed lookup shows up as a mismatch and stays distinct from an
// empty name or value.
std::string Name(const IIDXMLDOMNode* node) { return node ? node->GetNodeName().GetUTF8String() : "<null>"; }
std::string Value(const IIDXMLDOMNode* node) { return node ? node->GetNodeValue().GetUTF8String() : "<null>"; }

// What the shared helpers call an element's value: its first child's value.
std::string FirstChildValue(const IIDXMLDOMNode* node) {
  // No child and a first child with an empty value both give "", which is why tests that care also
  // check the child count.
  const IIDXMLDOMNode* first = node ? node->GetFirstChild() : nullptr;
  return first ? Value(first) : "";
}

// Every name and value anywhere below `node`, attributes included.
void CollectText(const IIDXMLDOMNode* node, std::string& out) {
  // Appends to out, so one string gathers the whole subtree in document order, a node before its
  // attributes and those before its children. The node must not be null.
  out += Name(node) + "=" + Value(node) + "\n";
  // Text nodes have no attribute map, so null is an ordinary result here.
  if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes())
    for (int32 i = 0; i < attributes->GetLength(); ++i) CollectText(attributes->Item(i), out);
  for (int32 i = 0; i < node->GetChildCount(); ++i) CollectText(node->GetChildNode(i), out);
}

// A stream whose bytes are not in memory: the parser must read it piece by piece.
class TrickleStream final : public IPMStream {
 public:
  explicit TrickleStream(std::string bytes) : bytes_(std::move(bytes)) {}
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override { ++refs_; }
  // The count starts at 1 for the creator's reference; the release that brings it to 0 deletes the
  // stream, so it has to be made with new.
  void Release() const override {
    if (--refs_ == 0) delete this;
  }
  size_t XferByte(unsigned char* buffer, size_t size) override {
    // Hands out at most three bytes a call, however many were asked for, which splits tags and
    // entities across reads. At the end the remaining length is 0, so the call returns 0.
    size_t n = std::min({size, size_t{3}, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  size_t GetLength() const override { return bytes_.size(); }
  // Null says there is no memory block to read directly, which leaves XferByte as the way to the
  // bytes.
  const char* GetBuffer() const override { return nullptr; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  mutable int refs_ = 1;
};

TEST(XmlDom, NodeKindsNamesAndValues) {
  Doc doc = Parse("<r><p:a xmlns:p='urn:q'>t</p:a><!--note--><![CDATA[x<y&z]]><?pi data?><b/> x </r>");
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  ASSERT_EQ(Name(root), "r");
  EXPECT_EQ(root->GetNodeType(), IIDXMLDOMNode::kElementNode);
  EXPECT_EQ(Value(root), "");

  struct Expected {
    IIDXMLDOMNode::NodeType type;
    const char* name;
    const char* value;
  };
  // In document order. A prefix stays part of the name, a processing instruction has its target as
  // name and its data as value, and an element's own value is empty even when it holds text.
  const Expected expected[] = {
      {IIDXMLDOMNode::kElementNode, "p:a", ""},
      {IIDXMLDOMNode::kCommentNode, "#comment", "note"},
      {IIDXMLDOMNode::kCDataNode, "#cdata-section", "x<y&z"},
      {IIDXMLDOMNode::kOtherNode, "pi", "data"},
      {IIDXMLDOMNode::kElementNode, "b", ""},
      {IIDXMLDOMNode::kTextNode, "#text", " x "},
  };
  ASSERT_EQ(root->GetChildCount(), 6);
  for (int32 i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    IIDXMLDOMNode* child = root->GetChildNode(i);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetNodeType(), expected[i].type);
    EXPECT_EQ(Name(child), expected[i].name);
    EXPECT_EQ(Value(child), expected[i].value);
  }
  EXPECT_EQ(root->GetFirstChild(), root->GetChildNode(0));
  // An index outside 0 to count - 1 gives null at either end, so callers can probe without a range
  // check.
  EXPECT_EQ(root->GetChildNode(-1), nullptr);
  EXPECT_EQ(root->GetChildNode(6), nullptr);
  EXPECT_EQ(FirstChildValue(root->GetChildNode(0)), "t");

  IIDXMLDOMNode* empty = root->GetChildNode(4);
  EXPECT_EQ(empty->GetChildCount(), 0);
  EXPECT_EQ(empty->GetFirstChild(), nullptr);
  EXPECT_EQ(empty->GetChildNode(0), nullptr);
}

// Indentation between elements would become empty items of every list that
// reads each child as an item; white space that is an element's whole value stays.
TEST(XmlDom, IndentationBetweenElementsIsNotAChild) {
  // The list holds two items, a comment and four blank runs around them; dropping the runs leaves
  // 3 children. The two spaces in the second item are its whole content, so they remain.
  Doc doc = Parse("<list>\n  <item>a</item>\n  <!-- c -->\n  <item>  </item>\n</list>");
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  ASSERT_EQ(root->GetChildCount(), 3);
  EXPECT_EQ(Name(root->GetChildNode(0)), "item");
  EXPECT_EQ(Name(root->GetChildNode(1)), "#comment");
  EXPECT_EQ(Name(root->GetFirstChild()), "item");
  EXPECT_EQ(FirstChildValue(root->GetChildNode(2)), "  ");
}

TEST(XmlDom, ValueOfAnElementIsItsFirstChildsValue) {
  struct Case {
    const char* xml;
    const char* firstChildValue;
    int32 children;
  };
  // Whatever follows the first child is not part of the value: "a<!--c-->b" has the children "a",
  // the comment and "b", and gives "a". With the entity m, "a" joins the leading "M", then come
  // the i element and "b", which makes 3.
  const Case cases[] = {
      {"<e>a<!--c-->b</e>", "a", 3},
      {"<e>a<![CDATA[<b>]]>c</e>", "a", 3},
      {"<e><![CDATA[<b>]]>c</e>", "<b>", 2},
      {"<e><!--c-->b</e>", "c", 2},
      // Character and predefined entities never split the text.
      {"<e>a&amp;b&#60;c</e>", "a&b<c", 1},
      // An entity whose text holds markup does: the text before it merges with its leading text.
      {"<!DOCTYPE e [<!ENTITY m 'M<i>in</i>'>]><e>a&m;b</e>", "aM", 3},
      {"<e> lead</e>", " lead", 1},
      {"<e></e>", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Doc doc = Parse(c.xml);
    ASSERT_TRUE(doc);
    IIDXMLDOMNode* e = doc->GetDocumentElement();
    EXPECT_EQ(FirstChildValue(e), c.firstChildValue);
    EXPECT_EQ(e->GetChildCount(), c.children);
  }
}

TEST(XmlDom, EntitiesAreResolvedAndLeaveNoReferenceNodes) {
  Doc doc = Parse(
      "<?xml version='1.0' encoding='UTF-8'?>"
      "<!DOCTYPE r [<!ENTITY co 'Quzara &amp; Co'>]>"
      "<r><a>&amp; &lt; &gt; &apos; &#34; &#x263A;</a><b>&co;</b><c q='&co; &lt;&#x41;'/></r>");
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  ASSERT_EQ(root->GetChildCount(), 3);
  // Predefined entities and decimal and hexadecimal character references end up in one string, the
  // first child's value.
  EXPECT_EQ(FirstChildValue(root->GetChildNode(0)), "& < > ' \" \u263A");
  IIDXMLDOMNode* b = root->GetChildNode(1);
  // One text child shows that the entity's text took the place of the reference. The &amp; inside
  // its declaration is resolved too, giving a plain ampersand.
  ASSERT_EQ(b->GetChildCount(), 1);
  EXPECT_EQ(b->GetFirstChild()->GetNodeType(), IIDXMLDOMNode::kTextNode);
  EXPECT_EQ(Value(b->GetFirstChild()), "Quzara & Co");
  IIDXMLDOMNamedNodeMap* attributes = root->GetChildNode(2)->GetAttributes();
  ASSERT_TRUE(attributes);
  EXPECT_EQ(Value(attributes->GetNamedItem(WideString("q"))), "Quzara & Co <A");
}

TEST(XmlDom, Attributes) {
  Doc doc = Parse("<r xmlns:p='urn:p' id='7' p:k='pv' K='upper' e=''><t>x</t></r>");
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  IIDXMLDOMNamedNodeMap* attributes = root->GetAttributes();
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes, root->GetAttributes()) << "the map belongs to the node";

  std::vector<std::string> listed;
  for (int32 i = 0; i < attributes->GetLength(); ++i) {
    IIDXMLDOMNode* item = attributes->Item(i);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetNodeType(), IIDXMLDOMNode::kAttributeNode);
    listed.push_back(Name(item) + "=" + Value(item));
  }
  // Namespace declarations are listed like other attributes, in the order written, and an empty
  // value keeps its entry.
  EXPECT_EQ(listed, (std::vector<std::string>{"xmlns:p=urn:p", "id=7", "p:k=pv", "K=upper", "e="}));
  EXPECT_EQ(attributes->Item(-1), nullptr);
  EXPECT_EQ(attributes->Item(attributes->GetLength()), nullptr);

  struct Lookup {
    const char* name;
    const char* value;  // nullptr: no such attribute
  };
  // Lookup takes the whole name, prefix included, and respects case: "k" does not find "p:k", and
  // "K" and "k" differ.
  const Lookup lookups[] = {
      {"id", "7"}, {"p:k", "pv"}, {"k", nullptr}, {"K", "upper"}, {"ID", nullptr}, {"e", ""}, {"", nullptr},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.name);
    IIDXMLDOMNode* item = attributes->GetNamedItem(WideString(l.name));
    // An absent attribute is null, while e='' is a node with an empty value; the two must not be
    // confused.
    if (!l.value) {
      EXPECT_EQ(item, nullptr);
    } else {
      ASSERT_TRUE(item);
      EXPECT_EQ(Value(item), l.value);
    }
  }

  IIDXMLDOMNode* t = root->GetChildNode(0);
  ASSERT_TRUE(t->GetAttributes());
  // An element without attributes has an empty map rather than a null one.
  EXPECT_EQ(t->GetAttributes()->GetLength(), 0);
  EXPECT_EQ(t->GetFirstChild()->GetAttributes(), nullptr) << "text nodes have no attributes";
}

TEST(XmlDom, NonAsciiNamesAndValuesRoundTripAsUtf16) {
  Doc doc = Parse(u8"<Jöb ñame='Ü€𝄞'>Grüße 𝄞 日本</Jöb>");
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  // Compared as UTF-16 because the clef in the attribute and the text lies beyond U+FFFF and takes
  // two code units.
  EXPECT_EQ(root->GetNodeName().GetUTF16(), u"Jöb");
  EXPECT_EQ(root->GetFirstChild()->GetNodeValue().GetUTF16(), u"Grüße 𝄞 日本");
  IIDXMLDOMNode* attribute = root->GetAttributes()->GetNamedItem(WideString(std::u16string(u"ñame")));
  ASSERT_TRUE(attribute);
  EXPECT_EQ(attribute->GetNodeValue().GetUTF16(), u"Ü€𝄞");

  // A declared encoding other than UTF-8 is decoded by the parser.
  Doc latin = Parse("<?xml version='1.0' encoding='ISO-8859-1'?><r>Gr\xFC\xDF" "e</r>");
  // FC and DF are ü and ß in ISO-8859-1. The literal is split before the e because a hex escape
  // takes in all hex digits that follow, and e is one.
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->GetDocumentElement()->GetFirstChild()->GetNodeValue().GetUTF16(), u"Grüße");
}

TEST(XmlDom, NotWellFormedGivesNoDocument) {
  // Each text breaks a different rule or leaves out the root element; the outcome is the same null
  // document, with no partial tree to handle.
  const char* cases[] = {
      "",
      "   ",
      "plain text",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "<a x='1' x='2'/>",
      "<a>&undeclared;</a>",
      "<a>\xC3\x28</a>",  // invalid UTF-8
      "<?xml version='1.0'?>",
  };
  for (const char* xml : cases) {
    SCOPED_TRACE(xml);
    EXPECT_FALSE(Parse(xml));
  }
  EXPECT_FALSE(ParseStream(nullptr));
}

TEST(XmlDom, ReadsStreamsWhoseBytesAreNotInMemory) {
  // The text has 35 bytes, so it arrives in at least twelve reads, the first being "<r>" and the
  // second "<a ".
  InterfacePtr<IPMStream> stream(new TrickleStream("<r><a k='v'>text &amp; more</a></r>"));
  Doc doc = ParseStream(stream);
  ASSERT_TRUE(doc);
  EXPECT_EQ(FirstChildValue(doc->GetDocumentElement()->GetChildNode(0)), "text & more");
}

TEST(XmlDom, ExternalEntitiesAndDtdsAreNeverRead) {
  // The files really exist, so a reference that was followed would bring the marker text into the
  // tree; its absence is not due to a missing file.
  qztest::TempDir dir;
  const std::string secretPath = (dir / "secret.txt").string();
  qztest::WriteFile(secretPath, "TOPSECRET-XXE");
  const std::string dtdPath = (dir / "evil.dtd").string();
  qztest::WriteFile(dtdPath, "<!ENTITY leak SYSTEM 'file://" + secretPath + "'>");

  // The entity is declared by file URL and by bare path, used in text and in an attribute, and
  // reached through a parameter entity and an external DTD, whose own entity points on to the
  // marker file.
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + secretPath + "'>]><r>a&x;b</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM '" + secretPath + "'>]><r>a&x;b</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + secretPath + "'>]><r a='&x;'/>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM 'file://" + dtdPath + "'> %p;]><r>&leak;</r>",
      "<!DOCTYPE r SYSTEM 'file://" + dtdPath + "'><r>&leak;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM 'http://127.0.0.1:9/x'>]><r>&x;</r>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    Doc doc = Parse(xml);
    if (!doc) continue;  // refusing the document is as good as leaving the entity empty
    std::string text;
    // Attribute values are collected as well, which the case with a='&x;' depends on.
    CollectText(doc->GetDocumentElement(), text);
    EXPECT_EQ(text.find("TOPSECRET"), std::string::npos) << text;
  }
}

TEST(XmlDom, EntityExpansionBombsAreRefusedOrBounded) {
  std::string laughs = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>";
  for (int level = 1; level <= 9; ++level) {
    // Level 1 refers to lol and each later level to the one before, ten times over. The text grows
    // as 3 * 10^level: 30 characters at level 1, 3,000,000,000 at level 9.
    std::string prev = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
    laughs += "<!ENTITY lol" + std::to_string(level) + " '";
    for (int i = 0; i < 10; ++i) laughs += "&" + prev + ";";
    laughs += "'>";
  }
  laughs += "]><lolz>&lol9;</lolz>";

  // One large entity referenced many times: quadratic rather than exponential.
  std::string quadratic = "<!DOCTYPE r [<!ENTITY a '" + std::string(100000, 'A') + "'>]><r>";
  // 50,000 references to 100,000 characters would expand to 5,000,000,000, from a source of
  // roughly 250,000 bytes.
  for (int i = 0; i < 50000; ++i) quadratic += "&a;";
  quadratic += "</r>";

  for (const std::string* xml : {&laughs, &quadratic}) {
    Doc doc = Parse(*xml);
    if (!doc) continue;
    std::string text;
    CollectText(doc->GetDocumentElement(), text);
    // Either outcome passes: no document, or one whose collected text stays under 64 MiB
    // (67,108,864 bytes), far below both full expansions.
    EXPECT_LT(text.size(), 64u * 1024 * 1024);
  }
}

TEST(XmlDom, LargeDocumentsAreWalkedInOrderWithStableWrappers) {
  constexpr int kJobs = 10000;
  std::string xml = "<jobs>";
  for (int i = 0; i < kJobs; ++i)
    xml += "<job><id>" + std::to_string(i) + "</id><name>J" + std::to_string(i) + "</name></job>\n";
  xml += "</jobs>";
  Doc doc = Parse(xml);
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();

  int jobs = 0;
  // The way records read: the count asked again at every step.
  for (int32 i = 0; i < root->GetChildCount(); ++i) {
    IIDXMLDOMNode* child = root->GetChildNode(i);
    ASSERT_TRUE(child);
    // Counts elements apart from the index, so an unexpected text child would show in the child
    // count below and not upset the id comparison.
    if (child->GetNodeType() != IIDXMLDOMNode::kElementNode) continue;
    // Ids were written in ascending order, so the running count is the id expected next. ASSERT
    // stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(FirstChildValue(child->GetChildNode(0)), std::to_string(jobs));
    ++jobs;
  }
  EXPECT_EQ(jobs, kJobs);
  EXPECT_EQ(root->GetChildCount(), kJobs) << "the line breaks between jobs are no children";
  // Asking again gives the same object, so node pointers can be kept and compared while the
  // document lives.
  EXPECT_EQ(root->GetChildNode(7), root->GetChildNode(7));
  EXPECT_EQ(doc->GetDocumentElement(), root);
}

TEST(XmlDom, ThreadsParseTheirOwnDocumentsAtOnce) {
  constexpr int kThreads = 4;
  // Sized before the threads start and written by each thread in its own slot, so the vector never
  // reallocates under them and needs no lock.
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it; results is shared by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([t, &results] {
      for (int round = 0; round < 50; ++round) {
        // Differs by thread and round, so text from another parse would be noticed. For "t0r0 &"
        // the entity holds the first part without the last two characters, "t0r0", and the
        // document adds the space and the &amp;.
        const std::string want = "t" + std::to_string(t) + "r" + std::to_string(round) + " &";
        Doc doc = Parse("<!DOCTYPE r [<!ENTITY e '" + want.substr(0, want.size() - 2) +
                        "'>]><r><v>&e; &amp;</v></r>");
        std::string got = doc ? FirstChildValue(doc->GetDocumentElement()->GetChildNode(0)) : "<none>";
        if (got != want) {
          results[t] = got + " != " + want;
          return;
        }
      }
    });
  }
  // Joined before the results are read: the slots are written without a lock, and an empty one
  // means that thread met no mismatch.
  for (std::thread& th : threads) th.join();
  for (const std::string& r : results) EXPECT_EQ(r, "");
}

TEST(XmlDom, TheSessionsServiceRegistryHandsOutTheParser) {
  // The session comes first, since the registry is asked from the current session; it lasts to the
  // end of the test.
  ScopedHostSession session;
  ISession* current = GetExecutionContextSession();
  ASSERT_TRUE(current);
  InterfacePtr<IServiceRegistry> registry(current, IID_ISERVICEREGISTRY);
  ASSERT_TRUE(registry);
  InterfacePtr<IPMUnknown> provider(registry->QueryServiceProviderByClassID(kXMLParserService, kXMLParserServiceBoss));
  // The provider is held as a plain IPMUnknown and then asked for the parser interface; a provider
  // without it would leave parser null.
  InterfacePtr<IIDXMLDOMParser> parser(provider.get(), IID_IXMLDOMPARSER);
  ASSERT_TRUE(parser);
  const std::string xml = "<ok/>";
  InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(xml.data(), xml.size()));
  Doc doc(parser->Parse(stream, 0, 0, 0));
  ASSERT_TRUE(doc);
  EXPECT_EQ(Name(doc->GetDocumentElement()), "ok");
}

}  // namespace
