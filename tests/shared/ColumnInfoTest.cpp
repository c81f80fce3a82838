/*
 * Checks how a grid column record is read from a "columnDetails" element, written back as XML, and
 * reported through its getters. Most tests turn a column into one flat string with Fields and
 * compare it whole, so a change in a field the test did not touch also shows up. Read and Field
 * build their records from short XML snippets, which needs the session that the fixture provides.
 * The later tests cover values that depend on more than one member: the cell resource ID, and the
 * header text with its custom metadata field.
 */
#include <gtest/gtest.h>

#include <string>

#include "CQZColumnInfo.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "QZUIGridRsrcIDs.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

// Every field of "columnDetails" and the two that stay on this side.
std::string Fields(const CQZColumnInfo& c) {
  // The four flags run together without separators, in the order visible, required, movable,
  // custom metadata. A new column therefore gives "1010", and "0100" means only required is set.
  // The resource ID comes from its getter, which may report another number than the one stored.
  return U8(c.GetID()) + "|" + std::to_string(c.GetWidth()) + "|" + std::to_string(c.GetType()) + "|" +
         std::to_string(c.GetSortOrder()) + "|" + std::to_string(c.IsVisible()) + std::to_string(c.IsRequired()) +
         std::to_string(c.IsMovable()) + std::to_string(c.IsCustomMetaDataColumn()) + "|" +
         std::to_string(c.GetResourceID()) + "|" + std::to_string(c.GetColumnHeaderResourceID()) + "|" +
         std::to_string(c.GetEditType()) + "|" + std::to_string(c.GetActionID());
}

// The parsed document ends with this function, so the returned column must own all it has read. A
// failed parse is reported with EXPECT, because gtest's ASSERT macros cannot be used in a function
// that returns a value.
CQZColumnInfo Read(const std::string& children) {
  ParsedXml xml("<columnDetails>" + children + "</columnDetails>");
  EXPECT_TRUE(xml.ok()) << children;
  return CQZColumnInfo(xml.Root());
}

// The arguments go into the markup unescaped, so they must not contain characters such as & or <.
// The profile becomes the field's only profile reference.
CQZCustomMetaDataFieldTO Field(const char* id, const char* name, const char* profile) {
  ParsedXml xml(std::string("<f><name>") + name + "</name><uniqueIdentifier>" + id +
                "</uniqueIdentifier><DNARef><r><uniqueIdentifier>" + profile + "</uniqueIdentifier></r></DNARef></f>");
  return CQZCustomMetaDataFieldTO(xml.Root());
}

// The host's XML parser is a service of the session.
class ColumnInfoTest : public qztest::SessionTest {};

TEST_F(ColumnInfoTest, ANewColumnIsVisibleMovableAndEmpty) {
  EXPECT_EQ(Fields(CQZColumnInfo()), "|0|0|0|1010|0|0|0|0");
  // An element without children must leave the same defaults as the plain constructor.
  EXPECT_EQ(Fields(Read("")), "|0|0|0|1010|0|0|0|0");
}

TEST_F(ColumnInfoTest, ReadsColumnDetails) {
  const struct {
    const char* children;
    const char* fields;
  } cases[] = {
      {"<name>0x1a4f00kQZMColumnHeaderStatusKey</name><width>60</width><type>2</type><sortorder>1</sortorder>"
       "<visble>false</visble><required>true</required><movable>false</movable><resourceID>60800</resourceID>"
       "<columnHeaderResourceID>60600</columnHeaderResourceID><isCustomMetaData>false</isCustomMetaData>",
       "0x1a4f00kQZMColumnHeaderStatusKey|60|2|1|0100|60800|60600|0|0"},
      // The key travels in its URL form.
      {"<name>f%2Dregion%20%C3%A9%26</name><isCustomMetaData>true</isCustomMetaData>", "f-region é&|0|0|0|1011|0|0|0|0"},
      // Only a text holding "false" clears a flag; "visible" is spelled "visble".
      {"<visble>no</visble><movable/><required>FALSE</required><isCustomMetaData>not false</isCustomMetaData>",
       "|0|0|0|1110|0|0|0|0"},
      {"<visible>false</visible><editType>3</editType><actionID>9</actionID>", "|0|0|0|1010|0|0|0|0"},
      {"<columnHeaderResourceID>65534</columnHeaderResourceID>", "|0|0|0|1010|0|65534|0|0"},
      {"<columnHeaderResourceID>65535</columnHeaderResourceID>", "|0|0|0|1010|0|0|0|0"},
      {"<width>-1</width><sortorder>-2147483648</sortorder><resourceID>abc</resourceID>", "|-1|0|-2147483648|1010|0|0|0|0"},
      // The last of repeated elements wins.
      {"<width>10</width><width>20</width>", "|20|0|0|1010|0|0|0|0"},
  };
  // In the flag case "FALSE" sets required, since the match is with case, while "not false" leaves
  // the custom metadata flag at 0. The empty movable element keeps its default of 1, which gives
  // "1110". For the header resource ID 65534 is kept and 65535 becomes 0; a number that cannot be
  // parsed also reads as 0.
  for (const auto& c : cases) EXPECT_EQ(Fields(Read(c.children)), c.fields) << c.children;
}

TEST_F(ColumnInfoTest, WritesColumnDetails) {
  CQZColumnInfo column;
  column.SetName("Q&A/é");
  column.SetWidth(140);
  column.SetType(1);
  column.SetSortOrder(2);
  column.SetIsVisibleFlag(kFalse);
  column.SetIsRequiredFlag(kTrue);
  // The XML carries the stored number, 60600 here, and not the cell ID that GetResourceID would
  // report for it. Writing the reported one would change the column a little with each save.
  column.SetResourceID(kQZUITextColumnHeaderRsrcID);
  column.SetColumnHeaderResourceID(kQZUICheckoutColumnHeaderRsrcID);
  // Edit type and action ID are set so that the comparison below proves they are left out of the
  // XML.
  column.SetEditType(1);
  column.SetActionID(77);
  EXPECT_EQ(U8(column.GenerateXML()),
            "<columnDetails><name>Q%26A%2F%C3%A9</name><width>140</width><type>1</type><sortorder>2</sortorder>"
            "<visble>false</visble><required>true</required><movable>true</movable><resourceID>60600</resourceID>"
            "<columnHeaderResourceID>60700</columnHeaderResourceID><isCustomMetaData>false</isCustomMetaData>"
            "</columnDetails>");
}

// The preferences on the server are written and read back: negative numbers
// go out as signed decimals, which read back as themselves (their 64-bit
// two's-complement text would read as 2147483647).
TEST_F(ColumnInfoTest, ColumnDetailsRoundTripNegativeNumbersIncluded) {
  CQZColumnInfo column;
  column.SetName("f-region é & <b>");
  column.SetWidth(-1);
  // The smallest int32 is spelled as a subtraction because 2147483648 by itself does not fit an
  // int.
  column.SetType(-2147483647 - 1);
  column.SetSortOrder(-1);
  column.SetIsMovableFlag(kFalse);
  // A negative resource ID matches none of the header IDs that GetResourceID translates, so it
  // comes back as stored.
  column.SetResourceID(-kQZUITextCellRsrcID);
  column.SetColumnHeaderResourceID(-1);
  column.SetIsCustomMetaDataFlag(kTrue);
  const std::string xml = U8(column.GenerateXML());
  EXPECT_NE(xml.find("<width>-1</width>"), std::string::npos) << xml;

  ParsedXml parsed(xml);
  ASSERT_TRUE(parsed.ok()) << xml;
  const CQZColumnInfo back(parsed.Root());
  // The edit type and action ID stay behind.
  EXPECT_EQ(Fields(back), "f-region é & <b>|-1|-2147483648|-1|1001|-60800|-1|0|0");
  // Writing the column that was read must give the identical text, so repeated saves do not drift.
  EXPECT_EQ(U8(back.GenerateXML()), xml);
}

// The reported cell ID depends on the key, the custom metadata flag and the stored ID together. A
// stored text header ID becomes the text cell, or the name cell for the name key; a stored
// checkout header ID becomes the checkout state cell only for the checkout key. A custom metadata
// column ignores its key, and other stored IDs pass through unchanged.
TEST_F(ColumnInfoTest, ResourceIDOfTheCells) {
  const struct {
    const char* key;
    bool customMetaData;
    int32 stored;
    int32 reported;
  } cases[] = {
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", false, kQZUICheckoutColumnHeaderRsrcID, kQZUICheckoutStateCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", false, kQZUITextColumnHeaderRsrcID, kQZUITextCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderNameKey", false, kQZUITextColumnHeaderRsrcID, kQZUINameCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderNameKey", false, kQZUICheckoutColumnHeaderRsrcID, kQZUICheckoutColumnHeaderRsrcID},
      {"0x1a4f00kqzmcolumnheadernamekey", false, kQZUITextColumnHeaderRsrcID, kQZUITextCellRsrcID},  // keys match with case
      {"0x1a4f00kQZMColumnHeaderStatusKey", false, kQZUITextColumnHeaderRsrcID, kQZUITextCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderStatusKey", false, kQZUIIconCellRsrcID, kQZUIIconCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderNameKey", true, kQZUITextColumnHeaderRsrcID, kQZUITextCellRsrcID},
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", true, kQZUICheckoutColumnHeaderRsrcID, kQZUICheckoutColumnHeaderRsrcID},
  };
  for (const auto& c : cases) {
    CQZColumnInfo column;
    column.SetName(c.key);
    column.SetIsCustomMetaDataFlag(c.customMetaData);
    column.SetResourceID(c.stored);
    EXPECT_EQ(column.GetResourceID(), c.reported) << c.key << " " << c.customMetaData << " " << c.stored;
  }
}

TEST_F(ColumnInfoTest, HeaderResourceIDStaysWithinSixteenBits) {
  CQZColumnInfo column;
  EXPECT_EQ(column.SetColumnHeaderResourceID(65534), 65534);
  // The setter returns what it stored, so a caller can tell that the number was turned into 0. The
  // bound applies to large numbers only: the round trip above keeps -1.
  EXPECT_EQ(column.SetColumnHeaderResourceID(65535), 0);
  EXPECT_EQ(column.GetColumnHeaderResourceID(), 0);
}

TEST_F(ColumnInfoTest, InitializeKeepsTheField) {
  CQZCustomMetaDataFieldTO field = Field("f-region", "Region", "P-1");
  CQZColumnInfo column = Read("<name>x</name><width>5</width><visble>false</visble>");
  column.SetCustomMetaData(&field);
  column.SetActionID(4);
  column.SetEditType(1);
  // Every value set above goes back to that of a new column, visible flag included, but the
  // attached field survives and still gives its name.
  column.Initialize();
  EXPECT_EQ(Fields(column), "|0|0|0|1010|0|0|0|0");
  EXPECT_EQ(U8(column.GetCustomMetaDataName()), "Region");
}

TEST_F(ColumnInfoTest, HeaderTextAndField) {
  HostStrings::AddTranslation("0x1a4f00kQZMColumnHeaderColumnInfoTestKey", "Test Header");
  CQZColumnInfo column;
  column.SetName("0x1a4f00kQZMColumnHeaderColumnInfoTestKey");
  EXPECT_EQ(U8(column.GetName()), "Test Header");
  EXPECT_EQ(U8(column.GetID()), "0x1a4f00kQZMColumnHeaderColumnInfoTestKey");

  // A column that never had a field still hands out an empty one, so callers need no null check.
  column.SetCustomMetaData(nullptr);
  EXPECT_EQ(U8(column.GetCustomMetaData().GetID()), "");
  CQZCustomMetaDataFieldTO field = Field("f-region", "Region", "P-1");
  column.SetCustomMetaData(&field);
  column.SetCustomMetaData(nullptr);
  EXPECT_EQ(U8(column.GetCustomMetaData().GetID()), "f-region") << "a null field changes nothing";
  // The field's name is the header only of a custom-metadata column.
  EXPECT_EQ(U8(column.GetName()), "Test Header");
  // Setting the flag is enough to switch the header from the translated key to the name of the
  // field attached earlier.
  column.SetIsCustomMetaDataFlag(kTrue);
  EXPECT_EQ(U8(column.GetName()), "Region");
  EXPECT_TRUE(column.IsCustomMetaDataForProfile("P-1"));
  EXPECT_FALSE(column.IsCustomMetaDataForProfile("p-1"));
}

TEST_F(ColumnInfoTest, FieldOfAnIDIsTheFirstWithThatIDWithCase) {
  const K2Vector<CQZCustomMetaDataFieldTO> fields{Field("f-a", "First", "P"), Field("F-B", "Upper", "P"),
                                                  Field("f-b", "Lower", "P"), Field("f-b", "Later", "P")};
  const CQZColumnInfo column;
  // "F-B" comes earlier in the list but differs in case, and "Later" has the same ID but comes
  // after, so "Lower" is the answer. An ID that is not found yields an empty field.
  EXPECT_EQ(U8(column.GetCustomMetaData("f-b", fields).GetName()), "Lower");
  EXPECT_EQ(U8(column.GetCustomMetaData("F-B", fields).GetName()), "Upper");
  EXPECT_EQ(U8(column.GetCustomMetaData("f-c", fields).GetName()), "");
}

}  // namespace
