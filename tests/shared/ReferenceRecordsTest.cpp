/*
 * Checks records that pair a name with an ID, as read from an XML element and written back, and a
 * list that searches, joins and thins out such records. In the table test each fixture is parsed,
 * its root goes to a small reader function, and the reader joins name, ID and output into one
 * string for a single comparison. The remaining tests look at string flags set while parsing and
 * at the list. Nodes belong to the ParsedXml that produced them, so it has to stay alive while a
 * record is being built from its root.
 */
#include <gtest/gtest.h>

#include "CQZReferenceTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class ReferenceRecordsTest : public qztest::SessionTest {};

// Each record kind read from its element and written back.
TEST_F(ReferenceRecordsTest, ReadAndWriteBackPerRecordKind) {
  struct Case {
    const char* xml;
    // A plain function pointer, so the readers cannot capture and see only the node. Some rows
    // return fewer parts than the full three, and their expected text must have the same shape.
    std::string (*read)(IIDXMLDOMNode*);  // "name|id|xml"
    const char* expected;
  };
  const Case cases[] = {
      {"<ReferenceTO><name>A &amp; B</name><uniqueIdentifier>7</uniqueIdentifier></ReferenceTO>",
       [](IIDXMLDOMNode* n) {
         CQZReferenceTO r(n);
         // The name is held decoded, "A & B", and is escaped again only on writing.
         return U8(r.GetReferenceName()) + "|" + U8(r.GetReferenceID()) + "|" + U8(r.GenerateXML());
       },
       "A & B|7|<ReferenceTO><name>A &amp; B</name><uniqueIdentifier>7</uniqueIdentifier></ReferenceTO>"},
      {"<ReferenceTO/>",
       [](IIDXMLDOMNode* n) {
         CQZReferenceTO r(n);
         // This record writes both child elements even when they are empty; the next rows show
         // kinds that collapse instead.
         return U8(r.GetReferenceName()) + "|" + U8(r.GetReferenceID()) + "|" + U8(r.GenerateXML());
       },
       "||<ReferenceTO><name></name><uniqueIdentifier></uniqueIdentifier></ReferenceTO>"},
      {"<workflowStatusRef><name>Draft</name><uniqueIdentifier></uniqueIdentifier></workflowStatusRef>",
       [](IIDXMLDOMNode* n) {
         CQZWorkflowStatusRef r(n);
         // Without an ID the name is still readable after parsing, but the writer drops it and
         // gives only the empty element, so "Draft" does not survive a round trip.
         return U8(r.GetName()) + "|" + U8(r.GetID()) + "|" + U8(r.GenerateXML());
       },
       "Draft||<workflowStatusRef/>"},
      {"<assignedTo><name>Ann</name><uniqueIdentifier>42</uniqueIdentifier></assignedTo>",
       [](IIDXMLDOMNode* n) {
         CQZAssignedTo r(n);
         return U8(r.GetAssignedToName()) + "|" + U8(r.GetAssignedToID()) + "|" + U8(r.GenerateXML());
       },
       "Ann|42|<assignedTo><name>Ann</name><uniqueIdentifier>42</uniqueIdentifier></assignedTo>"},
      {"<assignedTo><name>Ann</name></assignedTo>",
       [](IIDXMLDOMNode* n) { return U8(CQZAssignedTo(n).GenerateXML()); }, "<assignedTo/>"},
      {"<checkOutBy><name>Bo</name><uniqueIdentifier>9</uniqueIdentifier></checkOutBy>",
       [](IIDXMLDOMNode* n) {
         CQZCheckOutBy r(n);
         return U8(r.GetCheckOutByName()) + "|" + U8(r.GetCheckOutByID()) + "|" + U8(r.GenerateXML());
       },
       "Bo|9|<checkOutBy><name>Bo</name><uniqueIdentifier>9</uniqueIdentifier></checkOutBy>"},
      {"<jobRefTO><name>Page 1</name><uniqueIdentifier>J1</uniqueIdentifier></jobRefTO>",
       [](IIDXMLDOMNode* n) {
         CQZJobRefTO r(n);
         // The caller names the element here, so what was read from jobRefTO is written as
         // targetJob.
         return U8(r.GetJobRefName()) + "|" + U8(r.GetJobRefID()) + "|" + U8(r.Generate_XML("targetJob"));
       },
       "Page 1|J1|<targetJob><name>Page 1</name><uniqueIdentifier>J1</uniqueIdentifier></targetJob>"},
      {"<customMetaDataFieldRef><name>Issue</name><uniqueIdentifier>F3</uniqueIdentifier></customMetaDataFieldRef>",
       [](IIDXMLDOMNode* n) { return U8(CQZCustomMetaDataFieldRef(n).GenerateXML()); },
       "<customMetaDataFieldRef><name>Issue</name><uniqueIdentifier>F3</uniqueIdentifier></customMetaDataFieldRef>"},
      {"<deletedBy><name>Cy</name><uniqueIdentifier>5</uniqueIdentifier></deletedBy>",
       [](IIDXMLDOMNode* n) {
         CQZDeletedBy r(n);
         return U8(r.GetName()) + "|" + U8(r.GetID());
       },
       "Cy|5"},
      {"<outputType><name>PDF</name><uniqueIdentifier>o1</uniqueIdentifier></outputType>",
       [](IIDXMLDOMNode* n) {
         CQZOutputType r(n);
         return U8(r.GetName()) + "|" + U8(r.GetID());
       },
       "PDF|o1"},
      // Last occurrence wins; names are compared with case; other children are ignored.
      {"<ReferenceTO><name>first</name><Name>upper</Name><!-- c --><name>second</name>"
       "<uniqueIdentifier>1</uniqueIdentifier><other>x</other></ReferenceTO>",
       [](IIDXMLDOMNode* n) {
         CQZReferenceTO r(n);
         return U8(r.GetReferenceName()) + "|" + U8(r.GetReferenceID());
       },
       "second|1"},
  };
  for (const Case& c : cases) {
    ParsedXml xml(c.xml);
    // Stops the test before a null root could reach a record's constructor.
    ASSERT_TRUE(xml.ok()) << c.xml;
    EXPECT_EQ(c.read(xml.Root()), c.expected) << c.xml;
  }
}

TEST_F(ReferenceRecordsTest, ParsingMarksCheckOutHolderTranslatedAndJobNameUntranslatable) {
  ParsedXml holder("<checkOutBy><name>0x1a4f00kQZMNoKey</name><uniqueIdentifier>9</uniqueIdentifier></checkOutBy>");
  CQZCheckOutBy by(holder.Root());
  // The flag is already set on both strings when the constructor returns; nothing here asks for a
  // translation.
  EXPECT_TRUE(by.GetCheckOutByName().HasTranslated());
  EXPECT_TRUE(by.GetCheckOutByID().HasTranslated());

  ParsedXml job("<jobRefTO><name>Cover</name><uniqueIdentifier>J</uniqueIdentifier></jobRefTO>");
  EXPECT_FALSE(CQZJobRefTO(job.Root()).GetJobRefName().GetTranslatable());
}

TEST_F(ReferenceRecordsTest, ListReadsEveryChildNodeAndAnswersLookups) {
  // Five children, with IDs in order a, b, a, A and none. The repeated a, the capital A and the
  // bare text each drive one of the checks below.
  ParsedXml xml(
      "<list><ReferenceTO><name>x</name><uniqueIdentifier>a</uniqueIdentifier></ReferenceTO>"
      "<ReferenceTO><name>y</name><uniqueIdentifier>b</uniqueIdentifier></ReferenceTO>"
      "<other><name>z</name><uniqueIdentifier>a</uniqueIdentifier></other>"
      "<ReferenceTO><name>w</name><uniqueIdentifier>A</uniqueIdentifier></ReferenceTO>"
      "stray</list>");
  CQZGenericListOfReferenceTO list(xml.Root());
  K2Vector<CQZReferenceTO> all = list.GetReferenceTOs();
  // Must be an assertion that stops, because item 4 is indexed next.
  ASSERT_EQ(all.size(), 5u) << "a child of another name and a stray text node are items too";
  EXPECT_EQ(U8(all[4].GetReferenceName()), "");
  EXPECT_EQ(U8(all[4].GetReferenceID()), "");

  // Find gives a position counted from zero, or -1 when no ID matches.
  EXPECT_EQ(list.Find("b"), 1);
  EXPECT_EQ(list.Find("A"), 3) << "IDs compare with case";
  EXPECT_EQ(list.Find("nope"), -1);
  EXPECT_FALSE(list.DoesRefExist("nope"));
  // The last name is empty, so the text ends in the separator that precedes it.
  EXPECT_EQ(U8(list.GetRefNamesAsString()), "x, y, z, w, ");

  // Item z goes because x already holds ID a.
  K2Vector<CQZReferenceTO> unique = list.GetUniqueReferenceTOs();
  std::string ids;
  for (const auto& r : unique) ids += U8(r.GetReferenceName()) + ":" + U8(r.GetReferenceID()) + " ";
  EXPECT_EQ(ids, "x:a y:b w:A : ") << "first of each ID survives in place, one empty ID kept";
}

TEST_F(ReferenceRecordsTest, ListWritesItemsOrTheEmptyElement) {
  CQZGenericListOfReferenceTO list;
  EXPECT_EQ(U8(list.Generate_XML("childProfiles")), "<childProfiles/>");
  EXPECT_EQ(U8(list.GetRefNamesAsString()), "");
  CQZReferenceTO a;
  a.SetReferenceName("<P>");
  a.SetReferenceID("1");
  // The same record twice: setting the list keeps duplicates.
  list.SetReferenceTOs(K2Vector<CQZReferenceTO>{a, a});
  EXPECT_EQ(U8(list.Generate_XML("T")),
            "<T><ReferenceTO><name>&lt;P&gt;</name><uniqueIdentifier>1</uniqueIdentifier></ReferenceTO>"
            "<ReferenceTO><name>&lt;P&gt;</name><uniqueIdentifier>1</uniqueIdentifier></ReferenceTO></T>");
  // Two names take one separator, and the names are joined unescaped, unlike in the XML above.
  EXPECT_EQ(U8(list.GetRefNamesAsString()), "<P>, <P>");
}

}  // namespace
