#include "XmlElementStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "IIDXMLDOMNode.h"
#include "TestSupport.h"

namespace {

using Stream = std::unique_ptr<XmlElementStream>;

// A stream over its own copy of the bytes (a stream borrows its buffer).
class Over {
 public:
  explicit Over(std::string xml)
      : xml_(std::make_unique<std::string>(std::move(xml))),
        stream_(XmlElementStream::OverBuffer(xml_->data(), xml_->size())) {}
  XmlElementStream* operator->() const { return stream_.get(); }
  XmlElementStream& operator*() const { return *stream_; }
  explicit operator bool() const { return stream_ != nullptr; }

 private:
  std::unique_ptr<std::string> xml_;
  Stream stream_;
};

std::string U8(const WideString& text) { return text.GetUTF8String(); }

std::string Attribute(IIDXMLDOMNode* node, const char* name) {
  IIDXMLDOMNamedNodeMap* attributes = node ? node->GetAttributes() : nullptr;
  IIDXMLDOMNode* attribute = attributes ? attributes->GetNamedItem(WideString(name)) : nullptr;
  return attribute ? U8(attribute->GetNodeValue()) : "-";
}

// The element as "name(attr k)[child,child]", text as its value: what a
// reader of the node sees, through the DOM interface alone.
std::string Outline(IIDXMLDOMNode* node) {
  if (node->GetNodeType() != IIDXMLDOMNode::kElementNode) return U8(node->GetNodeValue());
  std::string text = node->GetNodeName().GetUTF8String();
  if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes())
    for (int32 i = 0; i < attributes->GetLength(); ++i)
      text += "(" + U8(attributes->Item(i)->GetNodeName()) + " " + U8(attributes->Item(i)->GetNodeValue()) + ")";
  if (node->GetChildCount() == 0) return text;
  text += "[";
  for (IIDXMLDOMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
    text += Outline(child) + (child->GetNextSibling() ? "," : "");
  return text + "]";
}

// Every element named `name` the stream hands out, as outlines joined by " ".
std::string AllNamed(XmlElementStream& stream, const char* name) {
  std::string found;
  while (IIDXMLDOMNode* node = stream.NextNamed(name)) found += (found.empty() ? "" : " ") + Outline(node);
  return found;
}

TEST(XmlElementStream, HandsOutNamedElementsAtAnyDepthEachAsAWhole) {
  struct Case {
    const char* xml;
    const char* found;
  };
  const Case cases[] = {
      {"<item>root</item>", "item[root]"},
      {"<r><item n='1'/><a><b><item n='2'>x</item></b></a><item n='3'><item n='inner'/></item></r>",
       "item(n 1) item(n 2)[x] item(n 3)[item(n inner)]"},
      {"<r>\n  <a>\n    <item>\n      <k>v</k>\n    </item>\n  </a>\n</r>", "item[k[v]]"},
      {"<r><p:item xmlns:p='urn:p' p:k='v'>t</p:item><item/></r>", "item"},
      {"<r><items/><Item/></r>", ""},
      // An undeclared prefix is a namespace error, not a broken document (as for the DOM parser).
      {"<r><q:item/><item>x</item></r>", "item[x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Over stream(c.xml);
    ASSERT_TRUE(stream);
    EXPECT_EQ(AllNamed(*stream, "item"), c.found);
    EXPECT_TRUE(stream->Finished()) << stream->Error();
  }
  // A prefixed name is matched as written.
  Over prefixed("<r><p:item xmlns:p='urn:p' p:k='v'>t</p:item><item/></r>");
  EXPECT_EQ(AllNamed(*prefixed, "p:item"), "p:item(xmlns:p urn:p)(p:k v)[t]");
}

// A server envelope: scalar fields before and after the list, read while the
// list goes by one item at a time.
struct Envelope {
  std::vector<std::string> fields;  // "name=value"
  std::vector<std::string> items;   // outlines
};

Envelope ReadEnvelope(XmlElementStream& stream) {
  Envelope read;
  if (!stream.NextChild() || !stream.Enter()) return read;
  while (stream.NextChild()) {
    if (stream.Name() == "resultList") {
      stream.Enter();
      while (stream.NextChild())
        if (IIDXMLDOMNode* item = stream.Expand()) read.items.push_back(Outline(item));
    } else {
      const std::string name(stream.Name());
      if (IIDXMLDOMNode* field = stream.Expand()) read.fields.push_back(name + "=" + U8(field->GetFirstChildValue()));
    }
  }
  return read;
}

TEST(XmlElementStream, ReadsEnvelopeFieldsBeforeAndAfterTheList) {
  struct Case {
    const char* xml;
    std::vector<std::string> fields;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"<ServerResponse><success>true</success><message>m &amp; n</message>"
       "<resultList><job><id>1</id></job>\n<!-- c -->\n<job><id>2</id></job></resultList>"
       "<errCode>0</errCode></ServerResponse>",
       {"success=true", "message=m & n", "errCode=0"},
       {"job[id[1]]", "job[id[2]]"}},
      {"<ServerResponse><resultList/><success>false</success><errCode>100</errCode></ServerResponse>",
       {"success=false", "errCode=100"},
       {}},
      {"<ServerResponse>\n  <resultList>\n  </resultList>\n  <message/>\n</ServerResponse>", {"message="}, {}},
      {"<ServerResponse><resultList><job><job>nested</job></job></resultList></ServerResponse>",
       {},
       {"job[job[nested]]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Over stream(c.xml);
    ASSERT_TRUE(stream);
    const Envelope read = ReadEnvelope(*stream);
    EXPECT_EQ(read.fields, c.fields);
    EXPECT_EQ(read.items, c.items);
    EXPECT_TRUE(stream->Finished()) << stream->Error();
  }
}

// Whatever was handed out before the fault, the stream ends failed, never
// finished: a caller cannot take a broken reply's first items for the list.
TEST(XmlElementStream, MalformedAndTruncatedDocumentsEndTheStreamFailed) {
  const std::string good =
      "<ServerResponse><success>true</success><resultList><job><id>1</id></job><job><id>2</id></job>"
      "</resultList><errCode>0</errCode></ServerResponse>";
  std::vector<std::string> cases = {
      "<ServerResponse><resultList><job><id>1</id></job><job><id>2</id></jb></resultList></ServerResponse>",
      "<ServerResponse><resultList><job><id>1</id></job></resultList></ServerResponse><extra/>",
      "<ServerResponse><resultList><job><id>&undefined;</id></job></resultList></ServerResponse>",
      "<ServerResponse><resultList><job a='1' a='2'/></resultList></ServerResponse>",
      "<ServerResponse><resultList><job>\x01</job></resultList></ServerResponse>",
      "not xml at all",
  };
  // Every cut of a good reply short of its end.
  for (size_t cut : {good.size() - 1, good.size() - 20, good.find("<job><id>2"), good.find("2</id>"), size_t{30}})
    cases.push_back(good.substr(0, cut));
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    for (int walk = 0; walk < 2; ++walk) {
      Over stream(xml);
      ASSERT_TRUE(stream);
      if (walk == 0) {
        ReadEnvelope(*stream);
      } else {
        AllNamed(*stream, "job");
      }
      EXPECT_TRUE(stream->Failed());
      EXPECT_FALSE(stream->Finished());
      EXPECT_FALSE(stream->Error().empty());
      // Once failed, it stays ended.
      EXPECT_FALSE(stream->NextChild());
      EXPECT_EQ(stream->NextNamed("job"), nullptr);
    }
  }
  Over stream(good);
  EXPECT_EQ(ReadEnvelope(*stream).items.size(), 2u);
  EXPECT_TRUE(stream->Finished());
  EXPECT_FALSE(stream->Failed());
  EXPECT_EQ(XmlElementStream::OverBuffer(good.data(), 0), nullptr);
}

TEST(XmlElementStream, InternalEntitiesAreSubstitutedExternalOnesNeverRead) {
  qztest::TempDir dir;
  const std::string secretPath = (dir / "secret.txt").string();
  qztest::WriteFile(secretPath, "TOPSECRET-XXE");
  const std::string dtdPath = (dir / "evil.dtd").string();
  qztest::WriteFile(dtdPath, "<!ENTITY leak SYSTEM 'file://" + secretPath + "'>");
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + secretPath + "'>]><r><job>a&x;b</job></r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM '" + secretPath + "'>]><r><job k='&x;'>a&x;b</job></r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM 'file://" + dtdPath + "'> %p;]><r><job>&leak;</job></r>",
      "<!DOCTYPE r SYSTEM 'file://" + dtdPath + "'><r><job>&leak;</job></r>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    Over stream(xml);
    ASSERT_TRUE(stream);
    const std::string read = AllNamed(*stream, "job");
    EXPECT_EQ(read.find("TOPSECRET"), std::string::npos) << read;
  }

  Over internal("<!DOCTYPE r [<!ENTITY co 'Quzara &amp; Co'>]><r><job>&co;</job></r>");
  EXPECT_EQ(AllNamed(*internal, "job"), "job[Quzara & Co]");
  EXPECT_TRUE(internal->Finished());

  // Expansion limits stay on: the bomb fails instead of filling the memory.
  std::string laughs = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>";
  for (int level = 1; level <= 9; ++level) {
    const std::string prev = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
    laughs += "<!ENTITY lol" + std::to_string(level) + " '";
    for (int i = 0; i < 10; ++i) laughs += "&" + prev + ";";
    laughs += "'>";
  }
  laughs += "]><lolz><job>&lol9;</job></lolz>";
  Over bomb(laughs);
  AllNamed(*bomb, "job");
  EXPECT_TRUE(bomb->Failed());
}

// The item in hand shows its own children, attributes and values only, and
// ends at itself even when the parser has read on beyond it.
TEST(XmlElementStream, AnExpandedElementIsReadThroughTheDomInterface) {
  Over stream(
      "<list>\n  <job id='7' kind=\"a&amp;b\">\n    <name>N</name>\n    <!-- c -->\n    <empty/>\n    <blank>  </blank>"
      "\n  </job>\n  <job id='8'/>\n</list>");
  IIDXMLDOMNode* job = stream->NextNamed("job");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->GetNodeType(), IIDXMLDOMNode::kElementNode);
  EXPECT_EQ(U8(job->GetNodeName()), "job");
  EXPECT_EQ(job->GetNodeNameUTF8(), "job");
  EXPECT_EQ(Attribute(job, "id"), "7");
  EXPECT_EQ(Attribute(job, "kind"), "a&b");
  EXPECT_EQ(Attribute(job, "missing"), "-");
  ASSERT_EQ(job->GetChildCount(), 4);
  EXPECT_EQ(U8(job->GetChildNode(0)->GetFirstChildValue()), "N");
  EXPECT_EQ(job->GetChildNode(1)->GetNodeType(), IIDXMLDOMNode::kCommentNode);
  EXPECT_EQ(job->GetChildNode(2)->GetFirstChild(), nullptr);
  EXPECT_EQ(U8(job->GetChildNode(3)->GetFirstChildValue()), "  ");
  EXPECT_EQ(job->GetChildNode(4), nullptr);
  EXPECT_EQ(job->GetNextSibling(), nullptr);
  EXPECT_EQ(job->GetChildNode(0)->GetNextSibling(), job->GetChildNode(1));
  EXPECT_EQ(stream->Expand(), job);  // asked again: the same node

  IIDXMLDOMNode* next = stream->NextNamed("job");
  ASSERT_TRUE(next);
  EXPECT_EQ(Attribute(next, "id"), "8");
  EXPECT_EQ(next->GetChildCount(), 0);
  EXPECT_EQ(stream->NextNamed("job"), nullptr);
  EXPECT_TRUE(stream->Finished());
}

// The reader frees (and reuses) the nodes of each item once it moves on; the
// wrappers must go with them. Items of different shapes, read through cached
// child lists and attribute maps, each show their own values only; under
// AddressSanitizer a wrapper or node kept past its step is a fault.
TEST(XmlElementStream, EachStepShowsOnlyTheNewItem) {
  std::string xml = "<list>";
  for (int i = 0; i < 3000; ++i) {
    xml += "<job id='" + std::to_string(i) + "'>";
    for (int k = 0; k <= i % 7; ++k) xml += "<f" + std::to_string(k) + ">" + std::to_string(i * 10 + k) + "</f" + std::to_string(k) + ">";
    xml += "</job>";
  }
  xml += "</list>";
  Over stream(xml);
  ASSERT_TRUE(stream->NextChild());
  ASSERT_TRUE(stream->Enter());
  int count = 0;
  while (stream->NextChild()) {
    IIDXMLDOMNode* job = stream->Expand();
    ASSERT_TRUE(job);
    ASSERT_EQ(Attribute(job, "id"), std::to_string(count));
    ASSERT_EQ(job->GetChildCount(), count % 7 + 1);
    for (int32 k = 0; k < job->GetChildCount(); ++k) {
      IIDXMLDOMNode* field = job->GetChildNode(k);
      ASSERT_EQ(U8(field->GetNodeName()), "f" + std::to_string(k));
      ASSERT_EQ(U8(field->GetFirstChild()->GetNodeValue()), std::to_string(count * 10 + k));
    }
    ++count;
  }
  EXPECT_EQ(count, 3000);
  EXPECT_TRUE(stream->Finished()) << stream->Error();
}

TEST(XmlElementStream, WalksIntoElementsAndTellsAnEmptyOneFromOneWithContent) {
  struct Case {
    const char* xml;
    bool empty;
  };
  const Case cases[] = {
      {"<r><job/><next/></r>", true},          {"<r><job></job><next/></r>", true},
      {"<r><job> </job><next/></r>", false},   {"<r><job><!--c--></job><next/></r>", false},
      {"<r><job>t</job><next/></r>", false},    {"<r><job><a/></job><next/></r>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Over stream(c.xml);
    ASSERT_TRUE(stream->NextChild());
    ASSERT_TRUE(stream->Enter());
    ASSERT_TRUE(stream->NextChild());
    ASSERT_EQ(stream->Name(), "job");
    ASSERT_TRUE(stream->Enter());
    while (stream->NextChild()) {
    }
    EXPECT_EQ(stream->LeftEmptyElement(), c.empty);
    // Back among the root's children.
    ASSERT_TRUE(stream->NextChild());
    EXPECT_EQ(stream->Name(), "next");
    EXPECT_FALSE(stream->NextChild());
    EXPECT_FALSE(stream->LeftEmptyElement());
    EXPECT_FALSE(stream->NextChild());
    EXPECT_TRUE(stream->Finished()) << stream->Error();
  }
}

TEST(XmlElementStream, ReadsAFileAsItGoes) {
  qztest::TempDir dir;
  const auto path = dir / "reply.xml";
  std::string xml = "<?xml version='1.0' encoding='UTF-8'?><r>";
  for (int i = 0; i < 2000; ++i) xml += "<job><name>Émile " + std::to_string(i) + "</name></job>";
  xml += "</r>";
  qztest::WriteFile(path, xml);
  Stream stream = XmlElementStream::OverFile(path.string());
  ASSERT_TRUE(stream);
  int count = 0;
  while (IIDXMLDOMNode* job = stream->NextNamed("job"))
    ASSERT_EQ(U8(job->GetFirstChild()->GetFirstChildValue()), "Émile " + std::to_string(count++));
  EXPECT_EQ(count, 2000);
  EXPECT_TRUE(stream->Finished());
  EXPECT_EQ(XmlElementStream::OverFile((dir / "missing.xml").string()), nullptr);
}



// Everything a reader of the node can ask, through the DOM interface alone.
std::string Dump(IIDXMLDOMNode* node) {
  std::string text = std::to_string(node->GetNodeType()) + ":" + U8(node->GetNodeName()) + "|" +
                     std::string(node->GetNodeNameUTF8()) + "=" + U8(node->GetNodeValue()) + "{" +
                     U8(node->GetFirstChildValue()) + "}";
  EXPECT_EQ(std::string(node->GetFirstChildValueUTF8()), U8(node->GetFirstChildValue()));
  if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes()) {
    for (int32 i = 0; i < attributes->GetLength(); ++i) {
      IIDXMLDOMNode* attribute = attributes->Item(i);
      text += "(" + Dump(attribute) + " #" + std::to_string(attribute->GetChildCount()) + ")";
      EXPECT_EQ(attributes->GetNamedItem(attribute->GetNodeName()), attribute);
    }
  }
  const int32 count = node->GetChildCount();
  text += "[" + std::to_string(count);
  int32 walked = 0;
  for (IIDXMLDOMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling(), ++walked) {
    EXPECT_EQ(child, node->GetChildNode(walked));
    text += " " + Dump(child);
  }
  EXPECT_EQ(walked, count);
  return text + "]";
}

// A walk that enters the first two levels, expands the third and records
// every answer of the stream on the way.
std::string WalkAll(XmlElementStream& stream, int depth = 0) {
  std::string walk;
  while (stream.NextChild()) {
    walk += "<" + std::string(stream.Name());
    if (depth < 2) {
      stream.Enter();
      walk += WalkAll(stream, depth + 1);
    } else if (IIDXMLDOMNode* node = stream.Expand()) {
      walk += Dump(node);
    }
  }
  walk += stream.LeftEmptyElement() ? " empty>" : ">";
  if (depth == 0) walk += stream.Finished() ? " finished" : stream.Failed() ? " failed" : " open";
  return walk;
}

std::string NamedAll(XmlElementStream& stream, const char* name) {
  std::string walk;
  while (IIDXMLDOMNode* node = stream.NextNamed(name)) walk += Dump(node) + ";";
  return walk + (stream.Finished() ? " finished" : stream.Failed() ? " failed" : " open");
}

// libxml2 refuses a document nested more than 257 elements deep where it
// builds a tree; both engines keep that limit, whether the walk goes into
// the deep elements or passes over them, so nothing that walks what they
// hand out one call per level can run out of stack.
TEST(XmlElementStream, BothEnginesRefuseADocumentNestedPastLibxml2sDepthLimit) {
  const auto nested = [](int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<a>";
    for (int i = 0; i < levels; ++i) xml += "</a>";
    return xml;
  };
  const struct {
    int levels;
    bool refused;
  } cases[] = {{257, false}, {258, true}, {100000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string xml = nested(c.levels);
    for (const std::string& text : {xml, "<!DOCTYPE a>" + xml}) {
      Over into(text);
      ASSERT_TRUE(into);
      const std::string walk = WalkAll(*into);
      EXPECT_EQ(walk.substr(walk.rfind(' ') + 1), c.refused ? "failed" : "finished");
      Over over(text);
      ASSERT_TRUE(over);
      // The reader engine may meet the fault before it hands out the root.
      if (over->NextChild() && over->Enter()) {
        while (over->NextChild()) {
        }
      }
      EXPECT_EQ(over->Failed(), c.refused);
      EXPECT_EQ(over->Error().empty(), !c.refused);
    }
  }
}


// A document with a document type declaration is read by libxml2's reader,
// one without by the stream's own SAX engine: a bare declaration that
// changes nothing in the document must change nothing in what is read,
// however the text comes (entities, character references, CDATA, pieces
// longer than the parser is fed at once, non-ASCII UTF-8, attributes and
// namespace declarations, comments, processing instructions, empty and blank
// elements, white space between elements).
TEST(XmlElementStream, BothEnginesReadADocumentAlike) {
  // Longer than the chunks the SAX engine hands the parser (64 KiB).
  const std::string longText(150000, 'x');
  const std::string longBlank(70000, ' ');
  const std::string cases[] = {
      "<r><list><job><name>A &amp; B &lt;c&gt; &#233;&#x20AC; \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80</name>"
      "<id>J1</id></job></list></r>",
      "<r><list><job><t><![CDATA[a]]><![CDATA[b]]>c<![CDATA[]]></t><e/><f></f><g> </g><h>\n \t</h></job>"
      "</list></r>",
      "<r>\n <list>\n  <job>\n   <a>1</a>\n   <!-- c -->\n   <?pi data?>\n   <?bare?>\n   text <b/> tail\n  </job>"
      "\n  <job/>\n  <job></job>\n  <job> </job>\n </list>\n</r>",
      "<r xmlns='urn:d'><p:list xmlns:p='urn:p' xmlns:xml='http://www.w3.org/XML/1998/namespace'>"
      "<p:job p:k='v' k='a&amp;b&#10;c' xml:lang='fr' e=''><q:x xmlns:q='urn:q' q:z='1'/><u:y/></p:job>"
      "</p:list></r>",
      "<r><list><job><long>" + longText + "</long><cdata><![CDATA[" + longText + "]]></cdata>" + longBlank +
          "<mixed>a" + longBlank + "&amp;<![CDATA[" + longBlank + "]]>" + longBlank + "</mixed></job></list></r>",
      "<!-- before --><?before x?><r><!-- in --><list/><list></list><list> </list><x>t</x></r><!-- after -->",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml.substr(0, 200));
    for (int walk = 0; walk < 2; ++walk) {
      Over sax(xml);
      Over reader("<!DOCTYPE r>" + xml);
      ASSERT_TRUE(sax);
      ASSERT_TRUE(reader);
      if (walk == 0)
        EXPECT_EQ(WalkAll(*sax), WalkAll(*reader));
      else
        EXPECT_EQ(NamedAll(*sax, "job"), NamedAll(*reader, "job"));
    }
  }
  // A broken document fails on both, wherever each meets the fault (the SAX
  // engine hands out a whole element before a cut, the reader may not).
  const std::string broken[] = {
      "<r><list><job><a>1</a></job><job><a>2</a></jb></list></r>",
      "<r><list><job><a>1</a></job></list></r><second/>",
      "<r><list><job><a>&undefined;</a></job></list></r>",
      "<r><list><job><a>1</a></job>",
      "<r><list><job><a>" + longText + "</a></job>",
  };
  for (const std::string& xml : broken) {
    SCOPED_TRACE(xml.substr(0, 200));
    Over sax(xml);
    ASSERT_TRUE(sax);
    const std::string walk = WalkAll(*sax);
    EXPECT_EQ(walk.substr(walk.size() - 7), " failed");
    EXPECT_FALSE(sax->Error().empty());
  }
  // Not an empty comparison: the walk reads the jobs.
  Over first(cases[0]);
  EXPECT_NE(WalkAll(*first).find("A & B <c> \xC3\xA9\xE2\x82\xAC"), std::string::npos);
}
// A stream over bytes it takes gives back the memory of those the parser
// has read: what it reads must be what a stream over borrowed bytes reads,
// each character whole, wherever the chunks the parser is fed and the pages
// given back cut the text (letters of two, three and four bytes astride
// them), and elements after a text of megabytes still read; a document type
// declared after a prolog of megabytes hands the bytes to the reader engine
// untouched.
TEST(XmlElementStream, AStreamOverBytesItTakesReadsWhatOneOverBorrowedBytesReads) {
  std::string longText;
  while (longText.size() < (3u << 20)) longText += "caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80 &amp; x";
  const std::string longComment = "<!--" + std::string(3u << 20, 'c') + "-->";
  const std::string list = "<list><job><note>" + longText + "</note><id>J1</id></job><job><id>J2</id></job></list>";
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"a long text", "<r>" + list + "</r>"},
      {"a long attribute", "<r><list><job a='" + longText + "'><id>J1</id></job><job><id>J2</id></job></list></r>"},
      {"a long prolog", longComment + "<r>" + list + "</r>"},
      {"a document type after a long prolog", longComment + "<!DOCTYPE r><r>" + list + "</r>"},
      {"a long text broken off", "<r>" + list.substr(0, list.size() - 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Over borrowed(c.xml);
    Stream taken = XmlElementStream::OverOwnedBuffer(c.xml);
    ASSERT_TRUE(borrowed);
    ASSERT_TRUE(taken);
    const std::string expected = WalkAll(*borrowed);
    const std::string walk = WalkAll(*taken);
    EXPECT_TRUE(walk == expected) << "read otherwise from byte "
                                  << std::mismatch(walk.begin(), walk.end(), expected.begin(), expected.end()).first -
                                         walk.begin();
    // Not an empty comparison: the element after the long text is read.
    EXPECT_NE(expected.find("J1"), std::string::npos);
  }
  EXPECT_EQ(XmlElementStream::OverOwnedBuffer(std::string()), nullptr);
}
}  // namespace
