/*
 * Checks the definition of a custom metadata field: how it is read from the configuration's XML,
 * copied and sorted. The tests feed small XML snippets to the constructor and compare the getters,
 * with attention to missing, repeated and wrongly cased elements. They also fix the mapping from
 * the numeric data type in the XML to the value type that the value records use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CQZCustomMetaDataFieldTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;
using VT = CQZCustomMetaDataValueTO;

class CustomMetaDataFieldTest : public qztest::SessionTest {};

// Each item ends with a bar, so empty items stay visible: "Spring|Summer & Fall||" is three items,
// the last one empty.
std::string Join(const K2Vector<PMString>& texts) {
  std::string out;
  for (const PMString& t : texts) out += U8(t) + "|";
  return out;
}

// One field of the configuration's field list.
constexpr const char* kIssueField =
    "<CustomMetaDataFieldTO><name>Issue</name><uniqueIdentifier>cmd-4</uniqueIdentifier>"
    "<uiDataType>3</uiDataType><multiple>true</multiple>"
    "<valueList><string>Spring</string><string>Summer &amp; Fall</string><string></string></valueList>"
    "<DNARef><ReferenceTO><name>Magazine</name><uniqueIdentifier>p-1</uniqueIdentifier></ReferenceTO>"
    "\n<ReferenceTO><name>Web</name><uniqueIdentifier>p-2</uniqueIdentifier></ReferenceTO></DNARef>"
    "<dataType>1</dataType><defaultValue>Spring</defaultValue><nullable>true</nullable>"
    "<visible>true</visible><Visible>false</Visible></CustomMetaDataFieldTO>";

TEST_F(CustomMetaDataFieldTest, ReadsAFieldDefinition) {
  ParsedXml xml(kIssueField);
  CQZCustomMetaDataFieldTO field(xml.Root());
  EXPECT_EQ(U8(field.GetName()), "Issue");
  EXPECT_EQ(U8(field.GetID()), "cmd-4");
  EXPECT_EQ(field.GetUIType(), 3);
  EXPECT_TRUE(field.IsMultiple());
  // The empty string element counts as an item of its own and is not dropped.
  EXPECT_EQ(Join(field.GetValueList()), "Spring|Summer & Fall||");
  EXPECT_EQ(field.GetDataType(), VT::kCMDString);
  EXPECT_EQ(U8(field.GetDefaultValue()), "Spring");
  EXPECT_TRUE(field.IsNullable());
  // The definition also holds a "Visible" element saying false. Element names match with case, so
  // it has no effect.
  EXPECT_TRUE(field.IsVisible());
  // A line break separates the two references in the XML, and the second must be found past that
  // text node.
  EXPECT_TRUE(field.IsCustomMetaDataForProfile("p-2"));
  EXPECT_FALSE(field.IsCustomMetaDataForProfile("P-2"));
  // An empty profile ID matches only a reference whose own ID is empty, and this field has none.
  EXPECT_FALSE(field.IsCustomMetaDataForProfile(""));
}

TEST_F(CustomMetaDataFieldTest, MissingElementsLeaveDefinedDefaults) {
  ParsedXml xml("<CustomMetaDataFieldTO><name>Bare</name></CustomMetaDataFieldTO>");
  // A field built without XML and one read from nearly empty XML must agree, so no member may be
  // left uninitialized.
  for (const CQZCustomMetaDataFieldTO& field : {CQZCustomMetaDataFieldTO(), CQZCustomMetaDataFieldTO(xml.Root())}) {
    EXPECT_EQ(field.GetDataType(), VT::kCMDNone);
    EXPECT_EQ(field.GetUIType(), 0);
    EXPECT_FALSE(field.IsMultiple());
    EXPECT_FALSE(field.IsNullable());
    EXPECT_FALSE(field.IsVisible());
    EXPECT_TRUE(field.GetValueList().empty());
    EXPECT_FALSE(field.IsCustomMetaDataForProfile("")) << "no profile references: no profile";
  }
}

// Codes 3 and 5 both become a long, and 10 becomes a reference. Codes without a mapping, negative
// ones and text all end as kCMDNone; no code tried here yields the list type.
TEST_F(CustomMetaDataFieldTest, DataTypeCodesMapOntoValueTypes) {
  const struct {
    const char* code;
    VT::ValueType type;
  } cases[] = {{"1", VT::kCMDString}, {"2", VT::kCMDNone},  {"3", VT::kCMDLong},         {"4", VT::kCMDDouble},
               {"5", VT::kCMDLong},   {"6", VT::kCMDBoolean}, {"7", VT::kCMDNone},       {"9", VT::kCMDNone},
               {"10", VT::kCMDReferenceTO}, {"0", VT::kCMDNone}, {"11", VT::kCMDNone},   {"-1", VT::kCMDNone},
               {"text", VT::kCMDNone}};
  for (const auto& c : cases) {
    ParsedXml xml(std::string("<f><dataType>") + c.code + "</dataType></f>");
    EXPECT_EQ(CQZCustomMetaDataFieldTO(xml.Root()).GetDataType(), c.type) << c.code;
  }
}

TEST_F(CustomMetaDataFieldTest, RepeatedElements) {
  ParsedXml xml(
      "<f><multiple>TRUE</multiple><valueList><a>1</a><b>2</b></valueList><valueList><c>3</c></valueList>"
      "<DNARef><r><uniqueIdentifier>p-1</uniqueIdentifier></r><r><uniqueIdentifier>p-2</uniqueIdentifier></r></DNARef>"
      "<DNARef><r><uniqueIdentifier></uniqueIdentifier></r><r><uniqueIdentifier>p-4</uniqueIdentifier></r></DNARef></f>");
  CQZCustomMetaDataFieldTO field(xml.Root());
  EXPECT_FALSE(field.IsMultiple()) << "only \"true\" is true";
  EXPECT_EQ(Join(field.GetValueList()), "3|") << "a later value list replaces the earlier";
  // Profile references add up over repeated DNARef elements, unlike the value list. The empty ID
  // matches here because one reference has an empty uniqueIdentifier.
  for (const char* profile : {"p-1", "p-2", "", "p-4"}) EXPECT_TRUE(field.IsCustomMetaDataForProfile(profile)) << profile;
}

TEST_F(CustomMetaDataFieldTest, CopyOverwritesEveryField) {
  ParsedXml xml(kIssueField);
  const CQZCustomMetaDataFieldTO source(xml.Root());
  CQZCustomMetaDataFieldTO target;
  // The target starts with values of its own, so a member that Copy forgets shows up as the old
  // one.
  target.SetName("old");
  target.SetDataType(VT::kCMDDouble);
  target.Copy(source);
  // Copying onto itself must not clear the value list or the profiles before they are read.
  target.Copy(target);
  EXPECT_EQ(U8(target.GetName()), "Issue");
  EXPECT_EQ(U8(target.GetID()), "cmd-4");
  EXPECT_EQ(target.GetUIType(), 3);
  EXPECT_TRUE(target.IsMultiple());
  EXPECT_EQ(Join(target.GetValueList()), "Spring|Summer & Fall||");
  EXPECT_TRUE(target.IsCustomMetaDataForProfile("p-1"));
  EXPECT_TRUE(target.IsNullable());
  EXPECT_TRUE(target.IsVisible());
  EXPECT_EQ(U8(target.GetDefaultValue()), "Spring");
  EXPECT_EQ(target.GetDataType(), VT::kCMDString);
}

TEST_F(CustomMetaDataFieldTest, DefinitionsSortByNameIgnoringCase) {
  K2Vector<CQZCustomMetaDataFieldTO> fields;
  for (const char* name : {"issue", "Budget", "amount", "Zone", "Author"}) {
    CQZCustomMetaDataFieldTO field;
    field.SetName(name);
    fields.push_back(field);
  }
  CustomMetaDataFieldTOCompare compare;
  // Plain byte order would give "Author Budget Zone amount issue", as capitals come before small
  // letters there.
  std::sort(fields.begin(), fields.end(),
            [&compare](const CQZCustomMetaDataFieldTO& a, const CQZCustomMetaDataFieldTO& b) {
              return compare.Compare(a, b);
            });
  std::string names;
  for (const CQZCustomMetaDataFieldTO& f : fields) names += U8(f.GetName()) + " ";
  EXPECT_EQ(names, "amount Author Budget issue Zone ") << "a capital letter sorts by its letter, not ahead";
  // Names that differ only in case are equivalent: neither comes before the other. If both calls
  // returned true, std::sort would lose the strict weak ordering it requires.
  CQZCustomMetaDataFieldTO upper, lower;
  upper.SetName("Same");
  lower.SetName("same");
  EXPECT_FALSE(compare.Compare(upper, lower));
  EXPECT_FALSE(compare.Compare(lower, upper));
}

}  // namespace
