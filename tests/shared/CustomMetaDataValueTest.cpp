/*
 * Checks custom metadata values and the lists that hold them, from reading and writing XML to
 * editing, look-up, merging and sorting. A value has a type, a typed member for each kind of
 * content and a separate display text, and many cases set these out of step to show which one an
 * operation uses. The fixture installs field definitions in the workspace's configuration and
 * grid, because writing, updating and cell look-up depend on the definition or column of the
 * value's field. Sorting also reads the grid's sort direction, so those tests set it before they
 * compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZCustomMetaDataValueTO.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "RecordTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace custom_meta_data_value_test {

namespace {

using qztest::ParsedXml;
using qztest::U8;
using VT = CQZCustomMetaDataValueTO;

// The fixture registers this text as the translation of the key for differing values, so the merge
// tests can compare with it.
constexpr const char* kMultipleValues = "(multiple values)";

// A field definition as the configuration sends it; `profile` is the one
// profile the field applies to ("" for none).
CQZCustomMetaDataFieldTO Field(const char* id, const char* name, int code, bool multiple, bool visible = true,
                               const char* profile = "") {
  std::string xml = std::string("<f><name>") + name + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><dataType>" + std::to_string(code) + "</dataType><multiple>" +
                    (multiple ? "true" : "false") + "</multiple><visible>" + (visible ? "true" : "false") +
                    "</visible>";
  // Without a profile the whole DNARef element is left out. An empty reference would not mean "no
  // profile": it would match an empty profile ID.
  if (*profile) xml += std::string("<DNARef><r><uniqueIdentifier>") + profile + "</uniqueIdentifier></r></DNARef>";
  ParsedXml parsed(xml + "</f>");
  return CQZCustomMetaDataFieldTO(parsed.Root());
}

CQZCustomMetaDataFieldRef FieldRef(const char* id, const char* name) {
  CQZCustomMetaDataFieldRef ref;
  ref.SetID(id);
  ref.SetName(name);
  return ref;
}

// A value of a field with its name, ID and display text.
VT Value(const char* fieldID, VT::ValueType type, const char* display = "", const char* id = "v", const char* name = "") {
  // Only the display text is filled in; the typed members stay empty until a test sets them. The
  // name falls back to the field ID, and an empty ID stands for a value that is not stored yet.
  VT value;
  value.SetCustomMetaDataFieldRef(FieldRef(fieldID, *name ? name : fieldID));
  value.SetName(*name ? name : fieldID);
  value.SetID(id);
  value.SetValueType(type);
  value.SetValueAsString(display);
  return value;
}

std::string Join(const K2Vector<PMString>& texts) {
  std::string out;
  for (const PMString& t : texts) out += U8(t) + "|";
  return out;
}

// This is the reference as GenerateXML writes it, so the same text serves as input and as expected
// output.
const char* const kFieldRefXml = "<customMetaDataFieldRef><name>Region</name><uniqueIdentifier>f-text</uniqueIdentifier></customMetaDataFieldRef>";

// The frame follows the element order of GenerateXML, which lets one function build both the input
// and the expected text. An empty argument gives a value record without a "value" element.
std::string ValueXml(const std::string& value) {
  return "<CustomMetaDataValueTO><name>Region</name><uniqueIdentifier>cmv-1</uniqueIdentifier>" + value +
         kFieldRefXml + "</CustomMetaDataValueTO>";
}

class CustomMetaDataValueTest : public qztest::SessionTest {
 protected:
  // The interfaces are only fetched here and are checked in SetUp, where a failed ASSERT keeps the
  // test body from running.
  CustomMetaDataValueTest() {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    configuration_ = InterfacePtr<IQZConfigurationData>(workspace.get(), IID_IQZCONFIGURATIONDATA);
    grid_ = InterfacePtr<IQZJobGridColumnInfo>(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    jobsModel_ = InterfacePtr<IQZJobsModel>(workspace.get(), IID_IQZJOBSMODEL);
    utils_ = QZServices::Utils();
    HostStrings::AddTranslation("0x1a4f00kQZMultipleValuesKey", kMultipleValues);
  }

  void SetUp() override {
    ASSERT_TRUE(configuration_ && grid_ && jobsModel_ && utils_);
    // The numbers are data type codes: 1 is text, 3 and 5 are longs, 4 is a real, 6 a boolean and
    // 10 a reference. The field names used in the tests rely on this table: "f-text", "f-reals"
    // and "f-longs" accept several values, "f-text" belongs to profile p-1, "f-single" to p-2, and
    // "f-hidden" is not visible.
    fields_ = K2Vector<CQZCustomMetaDataFieldTO>{
        Field("f-text", "Region", 1, true, true, "p-1"),
        Field("f-single", "Title", 1, false, true, "p-2"),
        Field("f-real", "Price", 4, false),
        Field("f-reals", "Sizes", 4, true),
        Field("f-long", "Due", 3, false),
        Field("f-longs", "Dates", 5, true),
        Field("f-bool", "Urgent", 6, false),
        Field("f-file", "Layout", 10, false),
        Field("f-hidden", "Secret", 1, false, false),
    };
    // The same definitions go to two places. The configuration answers questions about type,
    // multiplicity and visibility, while the grid holds the columns used for cell texts; a test
    // can empty one and leave the other.
    configuration_->SetCustomMetaDataFields(fields_);
    grid_->AddCustomMetaDataColumnInfo(fields_);
  }

  InterfacePtr<IQZConfigurationData> configuration_;
  InterfacePtr<IQZJobGridColumnInfo> grid_;
  InterfacePtr<IQZJobsModel> jobsModel_;
  InterfacePtr<IQZUtils> utils_;
  K2Vector<CQZCustomMetaDataFieldTO> fields_;
};

// --- reading and writing ----------------------------------------------------

TEST_F(CustomMetaDataValueTest, ReadsEachValueClassAndWritesItBack) {
  // The expected date is built by the host's utility and not written out, so the test does not fix
  // its format. The string must outlive the table below, which keeps a pointer to its characters.
  const std::string date = U8(QZServices::Utils()->BuildDateTimeStringWithSeconds(1700000000000));
  // Numbers come back in normal form: "2.50" is written as 2.5, "0x10" as 16 and "abc" as 0. List
  // items are written by the type of their field and not by the tags they came in, so
  // <double>2</double> returns as <string>2</string> because "f-text" is a text field. The class
  // name and the word "true" match with case. A class that is not known gives no type, and then no
  // "value" element is written.
  const struct {
    const char* value;      // the "value" element as the server sends it
    VT::ValueType type;
    const char* display;
    const char* written;    // the "value" element as it is written back
  } cases[] = {
      {"<value class='string'>A&amp;B</value>", VT::kCMDString, "A&B", "<value class='string'>A&amp;B</value>"},
      {"<value class='string'/>", VT::kCMDString, "", "<value class='string'></value>"},
      {"<value class='double'>2.50</value>", VT::kCMDDouble, "2.5", "<value class='double'>2.5</value>"},
      {"<value class='double'>-3</value>", VT::kCMDDouble, "-3", "<value class='double'>-3</value>"},
      {"<value class='double'>abc</value>", VT::kCMDDouble, "0", "<value class='double'>0</value>"},
      {"<value class='long'>0</value>", VT::kCMDLong, "", "<value class='long'>0</value>"},
      {"<value class='long'>1700000000000</value>", VT::kCMDLong, date.c_str(),
       "<value class='long'>1700000000000</value>"},
      {"<value class='long'>0x10</value>", VT::kCMDLong, nullptr, "<value class='long'>16</value>"},
      {"<value class='long'>-12</value>", VT::kCMDLong, nullptr, "<value class='long'>-12</value>"},
      {"<value class='list'><double>2</double><string>a</string> <long>7</long></value>", VT::kCMDList, "2, a, 7",
       "<value class='list'><string>2</string><string>a</string><string>7</string></value>"},
      {"<value class='list'><double>2.50</double></value>", VT::kCMDList, "2.5",
       "<value class='list'><string>2.5</string></value>"},
      {"<value class='list'></value>", VT::kCMDList, "", "<value class='list'></value>"},
      {"<value class='ReferenceTO'><name>A&amp;B</name><uniqueIdentifier>r-1</uniqueIdentifier></value>",
       VT::kCMDReferenceTO, "A&B",
       "<value class='ReferenceTO'><name>A&amp;B</name><uniqueIdentifier>r-1</uniqueIdentifier></value>"},
      {"<value class='boolean'>true</value>", VT::kCMDBoolean, "True", "<value class='boolean'>true</value>"},
      {"<value class='boolean'>TRUE</value>", VT::kCMDBoolean, "False", "<value class='boolean'>false</value>"},
      {"<value class='String'>x</value>", VT::kCMDNone, "", ""},
      {"<value>x</value>", VT::kCMDNone, "", ""},
      {"", VT::kCMDNone, "", ""},
  };
  for (const auto& c : cases) {
    ParsedXml xml(ValueXml(c.value));
    ASSERT_TRUE(xml.ok()) << c.value;
    const VT value(xml.Root());
    EXPECT_EQ(value.GetValueType(), c.type) << c.value;
    // A null display text marks a case whose text is not compared: dates other than the one
    // computed above.
    if (c.display) {
      EXPECT_EQ(U8(value.GetValueAsString()), c.display) << c.value;
    }
    EXPECT_EQ(U8(value.GetName()), "Region");
    EXPECT_EQ(U8(value.GetID()), "cmv-1");
    EXPECT_EQ(U8(value.GetCustomMetaDataFieldRef().GetID()), "f-text");
    EXPECT_EQ(U8(value.GenerateXML()), ValueXml(c.written)) << c.value;
  }
}

TEST_F(CustomMetaDataValueTest, TypedFieldsOfReadValues) {
  // The values sit under the tags a to f, and the vector below keeps that order, so read[2] is the
  // value under "c".
  ParsedXml xml(
      "<customMetaDataValueListTO><name>L</name><uniqueIdentifier>l-1</uniqueIdentifier><customMetaDataListTO>"
      "<a><value class='string'>s</value></a><b><value class='double'>1e3</value></b>"
      "<c><value class='long'>017</value></c><d><value class='boolean'>true</value></d>"
      "<e><value class='list'><long>5</long><double>0.50</double></value></e>"
      "<f><value class='ReferenceTO'><name>n</name><uniqueIdentifier>r</uniqueIdentifier></value></f>"
      "</customMetaDataListTO></customMetaDataValueListTO>");
  std::vector<VT> read;
  for (const char* tag : {"a", "b", "c", "d", "e", "f"}) read.emplace_back(xml.Find(tag));
  EXPECT_EQ(U8(read[0].GetValueString()), "s");
  EXPECT_EQ(read[1].GetValueDouble(), 1000.0);
  EXPECT_EQ(U8(read[1].GetValueAsString()), "1000");
  // "017" is 1 * 8 + 7 = 15, as in a C literal.
  EXPECT_EQ(read[2].GetValueLong(), 15) << "a leading 0 reads octal";
  EXPECT_EQ(read[3].GetValueBoolean(), 1);
  // The items keep their order and are stored as text in normal form, "0.50" as "0.5".
  EXPECT_EQ(Join(read[4].GetValueList()), "5|0.5|");
  EXPECT_EQ(U8(read[5].GetValueReferenceTO().GetReferenceID()), "r");
  EXPECT_EQ(U8(read[5].GetValueString()), "") << "a reference keeps no text";
}

TEST_F(CustomMetaDataValueTest, ReadsAListOfValuesAndWritesItBack) {
  // Line breaks, a comment and an element with an odd name stand between the values on purpose.
  // Only elements may be taken as values, and the outer "Name" must not overwrite "name".
  ParsedXml xml(
      "<customMetaDataValueListTO>\n  <name>Job values</name>\n  <uniqueIdentifier>cml-9</uniqueIdentifier>\n"
      "  <customMetaDataListTO>\n"
      "    <CustomMetaDataValueTO><name>Region</name><uniqueIdentifier>v-1</uniqueIdentifier>"
      "<value class='string'>North</value>" + std::string(kFieldRefXml) + "</CustomMetaDataValueTO>\n"
      "    <!-- a comment is no value -->\n"
      "    <other><name>Due</name><uniqueIdentifier>v-2</uniqueIdentifier><value class='long'>5</value>"
      "<customMetaDataFieldRef><name>Due</name><uniqueIdentifier>f-long</uniqueIdentifier></customMetaDataFieldRef>"
      "</other>\n"
      "  </customMetaDataListTO>\n  <Name>ignored</Name>\n</customMetaDataValueListTO>");
  const CQZCustomMetaDataValueListTO list(xml.Root());
  EXPECT_EQ(U8(list.GetCustomMetaDataName()), "Job values");
  EXPECT_EQ(U8(list.GetCustomMetaDataID()), "cml-9");
  EXPECT_EQ(list.GetCMDValueTOFromFieldRef("f-long").GetValueLong(), 5) << "any element name is a value";
  // The output has no white space or comments, and each value gets the standard element name, so
  // "other" returns as CustomMetaDataValueTO. The order of the values is kept.
  EXPECT_EQ(U8(list.GenerateXML()),
            "<customMetaDataValueListTO><name>Job values</name><uniqueIdentifier>cml-9</uniqueIdentifier>"
            "<customMetaDataListTO>"
            "<CustomMetaDataValueTO><name>Region</name><uniqueIdentifier>v-1</uniqueIdentifier>"
            "<value class='string'>North</value>" + std::string(kFieldRefXml) + "</CustomMetaDataValueTO>"
            "<CustomMetaDataValueTO><name>Due</name><uniqueIdentifier>v-2</uniqueIdentifier>"
            "<value class='long'>5</value><customMetaDataFieldRef><name>Due</name>"
            "<uniqueIdentifier>f-long</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
            "</customMetaDataListTO></customMetaDataValueListTO>");

  // A list without values still writes its empty ID and list elements, and its name is escaped.
  CQZCustomMetaDataValueListTO empty;
  empty.SetCustomMetaDataName("a<b");
  EXPECT_EQ(U8(empty.GenerateXML()),
            "<customMetaDataValueListTO><name>a&lt;b</name><uniqueIdentifier></uniqueIdentifier>"
            "<customMetaDataListTO></customMetaDataListTO></customMetaDataValueListTO>");
}

// Each type is written from a different member: a text from its text or else its items joined with
// commas, a real from its display text, a list from its items. The two "f-reals" cases hold the
// same two items, yet "1,5" becomes a list and "1.5" stays a real, so the display text decides.
// Item tags follow the field's definition, with string for unknown and file fields.
TEST_F(CustomMetaDataValueTest, WritesEachTypeFromItsTypedField) {
  const struct {
    const char* what;
    const char* fieldID;
    VT::ValueType type;
    const char* display;
    const char* text;
    std::vector<const char*> items;
    const char* written;
  } cases[] = {
      {"a text with a list and no text sends the items", "f-text", VT::kCMDString, "", "", {"a", "b"},
       "<value class='string'>a,b</value>"},
      {"the text wins over the items", "f-text", VT::kCMDString, "", "t", {"a", "b"},
       "<value class='string'>t</value>"},
      {"a real sends its display text", "f-real", VT::kCMDDouble, "1,5", "", {"1", "5"},
       "<value class='double'>1,5</value>"},
      {"escaped", "f-real", VT::kCMDDouble, "<2&3>", "", {}, "<value class='double'>&lt;2&amp;3&gt;</value>"},
      {"a multiple real with several items is a list", "f-reals", VT::kCMDDouble, "1,5", "", {"1", "5"},
       "<value class='list'><double>1</double><double>5</double></value>"},
      {"a multiple real with one item stays a real", "f-reals", VT::kCMDDouble, "1.5", "", {"1", "5"},
       "<value class='double'>1.5</value>"},
      {"list items of a date field", "f-longs", VT::kCMDList, "", "", {"1", "2"},
       "<value class='list'><long>1</long><long>2</long></value>"},
      {"list items of an unknown field", "f-none", VT::kCMDList, "", "", {"x&y"},
       "<value class='list'><string>x&amp;y</string></value>"},
      {"list items of a file field", "f-file", VT::kCMDList, "", "", {"x"},
       "<value class='list'><string>x</string></value>"},
      {"no value", "f-text", VT::kCMDNone, "shown", "t", {"a"}, ""},
      {"a type out of range", "f-text", static_cast<VT::ValueType>(9), "shown", "t", {}, ""},
  };
  // Display text, text and items are set independently, so a case can show which of them wins when
  // they disagree.
  for (const auto& c : cases) {
    VT value = Value(c.fieldID, c.type, c.display, "v-1", "N");
    value.SetValueString(c.text);
    K2Vector<PMString> items;
    for (const char* item : c.items) items.push_back(item);
    value.SetValueList(items);
    EXPECT_EQ(U8(value.GenerateXML()), "<CustomMetaDataValueTO><name>N</name><uniqueIdentifier>v-1</uniqueIdentifier>" +
                                           std::string(c.written) + "<customMetaDataFieldRef><name>N</name>" +
                                           "<uniqueIdentifier>" + c.fieldID +
                                           "</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>")
        << c.what;
  }

  VT value = Value("f-long", VT::kCMDLong);
  // The smallest int64 has no positive counterpart, so code that negates the number before
  // printing it would fail here.
  value.SetValueLong(std::numeric_limits<int64>::min());
  EXPECT_NE(U8(value.GenerateXML()).find("<value class='long'>-9223372036854775808</value>"), std::string::npos);
  value = Value("f-bool", VT::kCMDBoolean);
  // Any number other than 0 is written as true, not only 1.
  value.SetValueBoolean(2);
  EXPECT_NE(U8(value.GenerateXML()).find("<value class='boolean'>true</value>"), std::string::npos);
  value = Value("f-file", VT::kCMDReferenceTO);
  CQZReferenceTO reference;
  reference.SetReferenceName("A&B");
  reference.SetReferenceID("r-2");
  value.SetValueReferenceTO(reference);
  // For a reference only the name and ID of the referenced object go out; the text is ignored.
  value.SetValueString("not written");
  EXPECT_NE(U8(value.GenerateXML())
                .find("<value class='ReferenceTO'><name>A&amp;B</name><uniqueIdentifier>r-2</uniqueIdentifier></value>"),
            std::string::npos);
}

TEST_F(CustomMetaDataValueTest, NewValuesStartEmpty) {
  const VT value;
  EXPECT_EQ(value.GetValueType(), VT::kCMDNone);
  EXPECT_EQ(U8(value.GetName() + value.GetID() + value.GetValueString() + value.GetValueAsString()), "");
  EXPECT_EQ(value.GetValueDouble(), 0.0);
  EXPECT_EQ(value.GetValueLong(), 0);
  EXPECT_EQ(value.GetValueBoolean(), 0);
  EXPECT_TRUE(value.GetValueList().empty());
  EXPECT_EQ(U8(value.GetCustomMetaDataFieldRef().GetID()), "");
  // Without a type there is no "value" element, but the empty name, ID and field reference are
  // still written.
  EXPECT_EQ(U8(value.GenerateXML()),
            "<CustomMetaDataValueTO><name></name><uniqueIdentifier></uniqueIdentifier><customMetaDataFieldRef>"
            "<name></name><uniqueIdentifier></uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>");
}

// --- setting from display text ------------------------------------------------

TEST_F(CustomMetaDataValueTest, UpdateSetsTheTypedValueAndTurnsMultipleTextsIntoLists) {
  // Text is split at commas only for a field defined as multiple: "a, b,,c" gives three items,
  // trimmed and without the empty one. "a," has just one item and so stays a text with its comma,
  // while a value that is already a list stays one. A single real takes "1,5" as 1, since the
  // number ends at the comma. Here "TRUE" counts as true, although the same word in the server's
  // XML reads as false.
  const struct {
    const char* fieldID;
    VT::ValueType before;
    const char* text;
    VT::ValueType after;
    const char* typed;  // the typed field afterwards, as text
  } cases[] = {
      {"f-single", VT::kCMDString, "a,b", VT::kCMDString, "a,b"},
      {"f-text", VT::kCMDString, "a, b,,c", VT::kCMDList, "a|b|c|"},
      {"f-text", VT::kCMDString, "a", VT::kCMDString, "a"},
      {"f-text", VT::kCMDString, "a,", VT::kCMDString, "a,"},
      {"f-text", VT::kCMDList, "a", VT::kCMDList, "a|"},
      {"f-real", VT::kCMDDouble, "2.5", VT::kCMDDouble, "2.5"},
      {"f-real", VT::kCMDDouble, "1,5", VT::kCMDDouble, "1"},
      {"f-reals", VT::kCMDDouble, "1,5", VT::kCMDList, "1|5|"},
      {"f-long", VT::kCMDLong, "0x1F", VT::kCMDLong, "31"},
      {"f-long", VT::kCMDLong, "", VT::kCMDLong, "0"},
      {"f-bool", VT::kCMDBoolean, "TRUE", VT::kCMDBoolean, "1"},
      {"f-bool", VT::kCMDBoolean, "yes", VT::kCMDBoolean, "0"},
      {"f-file", VT::kCMDReferenceTO, "x", VT::kCMDReferenceTO, "x"},
      {"f-text", VT::kCMDNone, "x", VT::kCMDNone, "x"},
      {"f-unknown", VT::kCMDString, "a,b", VT::kCMDString, "a,b"},
  };
  for (const auto& c : cases) {
    VT value = Value(c.fieldID, c.before, "old");
    CQZReferenceTO reference;
    reference.SetReferenceID("r-1");
    // Reference and boolean are filled beforehand so that changes to them can be seen: "yes" must
    // turn the 1 into 0, and the reference must survive every update.
    value.SetValueReferenceTO(reference);
    value.SetValueBoolean(1);
    value.UpdateCustomMetaData(c.text);
    const std::string label = std::string(c.fieldID) + " '" + c.text + "'";
    EXPECT_EQ(value.GetValueType(), c.after) << label;
    EXPECT_EQ(U8(value.GetValueAsString()), c.text) << label;
    std::string typed;
    switch (c.after) {
      case VT::kCMDDouble: {
        PMString text;
        // PMString is used for the number because std::to_string would give "2.500000" for 2.5.
        text.AppendNumber(PMReal(value.GetValueDouble()), -1, kFalse, kTrue);
        typed = U8(text);
        break;
      }
      case VT::kCMDLong: typed = std::to_string(value.GetValueLong()); break;
      case VT::kCMDList: typed = Join(value.GetValueList()); break;
      case VT::kCMDBoolean: typed = std::to_string(value.GetValueBoolean()); break;
      // Texts, references and values without a type all keep the new text in the string member.
      default: typed = U8(value.GetValueString()); break;
    }
    EXPECT_EQ(typed, c.typed) << label;
    EXPECT_EQ(U8(value.GetValueReferenceTO().GetReferenceID()), "r-1") << label << ": the reference is not changed";
  }
}

TEST_F(CustomMetaDataValueTest, SeveralFieldsOfOneJobBecomeLists) {
  CQZCustomMetaDataValueListTO list;
  list.Add(Value("f-text", VT::kCMDString, "", "v-1", "Region"));
  list.Add(Value("f-reals", VT::kCMDDouble, "", "v-2", "Sizes"));
  list.Add(Value("f-single", VT::kCMDString, "", "v-3", "Title"));
  // The result is 1 when a value was found and updated and 0 otherwise, which the failed matches
  // below rely on.
  EXPECT_EQ(list.UpdateCustomMetaData("f-text", "North, South"), 1);
  EXPECT_EQ(list.UpdateCustomMetaDataByName("Sizes", "1.5,2"), 1);
  EXPECT_EQ(list.UpdateCustomMetaData("f-single", "A, B"), 1);
  EXPECT_EQ(list.UpdateCustomMetaData("F-TEXT", "x"), 0) << "update matches the ID with case";
  EXPECT_EQ(list.UpdateCustomMetaDataByName("sizes", "x"), 0) << "and the name with case";
  EXPECT_EQ(list.UpdateCustomMetaData("f-missing", "x"), 0);

  const std::string xml = U8(list.GenerateXML());
  EXPECT_NE(xml.find("<value class='list'><string>North</string><string>South</string></value>"), std::string::npos)
      << xml;
  // The items get the tag double because "f-reals" is defined with code 4, though the values were
  // entered as text.
  EXPECT_NE(xml.find("<value class='list'><double>1.5</double><double>2</double></value>"), std::string::npos) << xml;
  // "f-single" takes one value only, so the comma is part of the text.
  EXPECT_NE(xml.find("<value class='string'>A, B</value>"), std::string::npos) << xml;
  EXPECT_EQ(U8(list.GetCMDValueTOFromFieldRef("F-Text").GetValueAsString()), "North, South")
      << "look-ups ignore case";
}

TEST_F(CustomMetaDataValueTest, TypeChangesFollowTheFieldDefinition) {
  CQZCustomMetaDataValueListTO list;
  list.Add(Value("f-real", VT::kCMDNone, "2.5", "v-1"));
  list.Add(Value("F-REAL", VT::kCMDNone, "3", "v-2"));
  CQZCustomMetaDataFieldTO definition = Field("f-real", "Price", 4, false);
  list.SetValueType(definition);
  // No value belongs to this field, so the call must leave the type set just before as it is.
  list.SetValueType(Field("f-other", "Other", 1, false));
  const std::string xml = U8(list.GenerateXML());
  EXPECT_NE(xml.find("<value class='double'>2.5</value>"), std::string::npos) << "the first match becomes a real";
  EXPECT_EQ(xml.find("<value class='double'>3</value>"), std::string::npos) << "only the first";

  // A value read as a real and changed to a list writes its items as reals.
  ParsedXml read(ValueXml("<value class='double'>2</value>"));
  VT value(read.Root());
  // The value was read as belonging to "f-text". Pointing it at "f-reals" changes the definition
  // that UpdateCustomMetaData and GenerateXML look up, hence a list with items tagged double.
  value.SetCustomMetaDataFieldRef(FieldRef("f-reals", "Sizes"));
  value.UpdateCustomMetaData("4,5.25");
  EXPECT_EQ(value.GetValueType(), VT::kCMDList);
  EXPECT_NE(U8(value.GenerateXML()).find("<value class='list'><double>4</double><double>5.25</double></value>"),
            std::string::npos);
  value.UpdateCustomMetaData("7");
  EXPECT_EQ(value.GetValueType(), VT::kCMDList) << "one item keeps a list a list";
  EXPECT_EQ(Join(value.GetValueList()), "7|");
}

// --- the list's look-ups ----------------------------------------------------

TEST_F(CustomMetaDataValueTest, CellTextIsTheValueEmptyOrDashes) {
  CQZCustomMetaDataValueListTO list;
  list.Add(Value("f-text", VT::kCMDString, "North", "v-1"));
  // The empty ID marks this value as not stored yet, so its text does not appear in any cell
  // below.
  list.Add(Value("f-single", VT::kCMDString, "unsaved", ""));
  // A stored value is shown as it is. Otherwise the field's column decides: an empty cell when the
  // field belongs to the job's profile, dashes when it does not or when there is no column. For
  // "f-single" that gives "" with p-2 and "--" with p-1.
  const struct {
    const char* fieldID;
    const char* profileID;
    const char* text;
  } cases[] = {
      {"f-text", "p-9", "North"},      // a stored value shows whatever the profile
      {"F-TEXT", "p-1", "North"},      // found ignoring case
      {"f-single", "p-2", ""},         // not stored yet: missing, and the field is the profile's
      {"f-single", "p-1", "--"},       // the field is not the profile's
      {"f-single", "P-2", "--"},       // profile IDs compare with case
      {"f-real", "p-1", "--"},         // no profile at all
      {"F-SINGLE", "p-2", ""},         // the column is found ignoring case
      {"f-nocolumn", "p-2", "--"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(list.GetValueAsString(c.fieldID, c.profileID)), c.text) << c.fieldID << " " << c.profileID;

  // Only the grid loses its columns; the configuration still defines the field. The look-up that
  // gave an empty text above now gives dashes, so the answer comes from the column.
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{});
  EXPECT_EQ(U8(list.GetValueAsString("f-single", "p-2")), "--") << "without the column";
}

TEST_F(CustomMetaDataValueTest, VisibleValuesAndFileValues) {
  CQZCustomMetaDataValueListTO list;
  list.Add(Value("f-hidden", VT::kCMDString, "h", "v-1", "Secret"));
  list.Add(Value("f-text", VT::kCMDString, "t", "v-2", "Region"));
  list.Add(Value("f-gone", VT::kCMDString, "g", "v-3", "Gone"));
  list.Add(Value("f-file", VT::kCMDString, "text", "v-4", "Layout"));
  list.Add(Value("f-file", VT::kCMDReferenceTO, "first", "v-5", "Layout"));
  list.Add(Value("f-file", VT::kCMDReferenceTO, "second", "v-6", "Layout"));

  // The visibility comes from the field definitions: "f-hidden" is defined as not visible and
  // "f-gone" is not defined at all. The rest keeps its order.
  const K2Vector<VT> visible = list.GetCustomMetaData();
  std::string ids;
  for (const VT& value : visible) ids += U8(value.GetID()) + " ";
  EXPECT_EQ(ids, "v-2 v-4 v-5 v-6 ") << "hidden and undefined fields are left out";

  // Three values are named "Layout". v-4 is a text and is skipped, v-5 is the first reference, and
  // v-6 is left out because the result holds one value at most.
  const K2Vector<VT> files = list.GetCMDFilesCustomMetaDataValueTO("Layout");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(U8(files[0].GetID()), "v-5") << "the text value of that name is passed over";
  // The name matches with case, and a field without a reference value gives an empty list.
  EXPECT_TRUE(list.GetCMDFilesCustomMetaDataValueTO("layout").empty());
  EXPECT_TRUE(list.GetCMDFilesCustomMetaDataValueTO("Region").empty());
}

TEST_F(CustomMetaDataValueTest, UpdateCMDReplacesByIDAndNewValuesByField) {
  CQZCustomMetaDataValueListTO list;
  list.Add(Value("f-text", VT::kCMDString, "stored", "v-1"));
  list.Add(Value("f-real", VT::kCMDDouble, "new real", ""));

  // The first call finds the ID v-1 and replaces that value. The next two have no ID and go by
  // their field: "f-single" is not in the list and is added, while "f-real" replaces the new value
  // already there. The last ID differs in case, so it is added as well.
  list.UpdateCMD(Value("f-text", VT::kCMDString, "changed", "v-1"));
  list.UpdateCMD(Value("f-single", VT::kCMDString, "new title", ""));
  list.UpdateCMD(Value("f-real", VT::kCMDDouble, "new real 2", ""));
  list.UpdateCMD(Value("f-text", VT::kCMDString, "second", "V-1"));

  const struct {
    const char* fieldID;
    const char* text;
  } expected[] = {{"f-text", "changed"}, {"f-real", "new real 2"}, {"f-single", "new title"}};
  // Two values now belong to "f-text"; the look-up returns the earlier one, "changed".
  for (const auto& e : expected)
    EXPECT_EQ(U8(list.GetCMDValueTOFromFieldRef(e.fieldID).GetValueAsString()), e.text) << e.fieldID;
  const std::string xml = U8(list.GenerateXML());
  size_t values = 0;
  // The search continues one character after each hit, or it would find the same tag forever. The
  // closing tags and the list's own tags are spelled differently and are not counted.
  for (size_t at = xml.find("<CustomMetaDataValueTO>"); at != std::string::npos;
       at = xml.find("<CustomMetaDataValueTO>", at + 1))
    ++values;
  EXPECT_EQ(values, 4u) << "IDs compare with case: v-1 and V-1 are two values";
}

// --- merging a selection ----------------------------------------------------

TEST_F(CustomMetaDataValueTest, CombiningThreeJobsShowsCommonTextsOrMultipleValues) {
  // All values share one field ID and differ in name, so the merge has to go by name. A job
  // without the value does not count as different: "OnlySome" still gives "z". In "Differs" the
  // third job repeats the first text, which must not undo the result of the second.
  const struct {
    const char* name;
    const char* texts[3];  // per job; nullptr when the job has no value
    const char* combined;
  } fields[] = {
      {"Same", {"x", "x", "x"}, "x"},
      {"Differs", {"x", "y", "x"}, kMultipleValues},
      {"LastDiffers", {"x", "x", "y"}, kMultipleValues},
      {"Case", {"x", "X", nullptr}, kMultipleValues},
      {"OnlySome", {nullptr, "z", "z"}, "z"},
      {"OnlyOne", {nullptr, nullptr, "w"}, "w"},
      {"Empty", {"", "", ""}, ""},
  };
  CQZCustomMetaDataValueListTO jobs[3];
  for (const auto& field : fields)
    for (int job = 0; job < 3; ++job)
      if (field.texts[job]) jobs[job].Add(Value("f-text", VT::kCMDString, field.texts[job], "v", field.name));

  K2Vector<VT> combined;
  // Each call merges one job into the same vector, so the result depends on all jobs seen so far.
  for (const CQZCustomMetaDataValueListTO& job : jobs) job.CombineCustomMetaData(combined);
  ASSERT_EQ(combined.size(), std::size(fields));
  for (const auto& field : fields) {
    // Entries are found by name, which leaves their order in the result open.
    auto entry = std::find_if(combined.begin(), combined.end(),
                              [&](const VT& v) { return U8(v.GetName()) == field.name; });
    ASSERT_NE(entry, combined.end()) << field.name;
    EXPECT_EQ(U8(entry->GetValueAsString()), field.combined) << field.name;
  }
  // Only the display text is replaced when the texts differ; the entry keeps the type of its
  // values.
  auto differs = std::find_if(combined.begin(), combined.end(), [](const VT& v) { return v.GetName() == "Differs"; });
  EXPECT_EQ(differs->GetValueType(), VT::kCMDString) << "the typed fields stay";
}

// --- sorting ----------------------------------------------------------------

class CustomMetaDataSortTest : public CustomMetaDataValueTest {
 protected:
  // Without a model the sort direction comes from the workspace's grid, so a test controls the
  // result through grid_.
  int32 Compare(const VT& a, const VT& b) const { return a.CompareCMDValues(b, nullptr); }
};

// A default value has the type kCMDNone, which is what the comparison treats as missing.
VT Missing() { return VT(); }

// Both the text and the display text are set, because texts sort by the first and cells show the
// second.
VT Text(const char* text) {
  VT value = Value("f-text", VT::kCMDString, text);
  value.SetValueString(text);
  return value;
}

VT Real(double number) {
  VT value = Value("f-real", VT::kCMDDouble);
  value.SetValueDouble(number);
  return value;
}

VT Long(int64 number) {
  VT value = Value("f-long", VT::kCMDLong);
  value.SetValueLong(number);
  return value;
}

VT Boolean(int16 set, const char* name = "Urgent") {
  VT value = Value("f-bool", VT::kCMDBoolean, "", "v", name);
  // Value replaces an empty name with the field ID, so the name has to be set again here to get a
  // boolean that really has none.
  value.SetName(name);
  value.SetValueBoolean(set);
  return value;
}

// Only the display text is set, as lists are compared by it and not by their items.
VT List(const char* display) { return Value("f-text", VT::kCMDList, display); }

TEST_F(CustomMetaDataSortTest, EachTypeSortsByItsValueAndAMissingValueFirst) {
  // Texts compare by character code, so "B" comes before "a". In the case with display "z" the
  // text itself is empty and sorts before "a"; comparing the display would give 1. Booleans run
  // from those without a name through true to false, and any set value counts as the same true.
  // Two values without a type are equal even if one has a display text.
  const struct {
    const char* what;
    VT a, b;
    int32 expected;
  } cases[] = {
      {"texts with case", Text("B"), Text("a"), -1},
      {"texts", Text("a"), Text("b"), -1},
      {"equal texts", Text("a"), Text("a"), 0},
      {"a text compares its text, not its display", Value("f-text", VT::kCMDString, "z"), Text("a"), -1},
      {"reals", Real(2.5), Real(10), -1},
      {"equal reals", Real(0.0), Real(-0.0), 0},
      {"longs", Long(-5), Long(3), -1},
      {"lists by display text", List("b, c"), List("a, b"), 1},
      {"references by display text", Value("f-file", VT::kCMDReferenceTO, "a"),
       Value("f-file", VT::kCMDReferenceTO, "b"), -1},
      {"true before false", Boolean(1), Boolean(0), -1},
      {"a boolean without name before true", Boolean(1, ""), Boolean(1), -1},
      {"equal booleans", Boolean(1), Boolean(5), 0},
      {"missing before true", Missing(), Boolean(1), -1},
      {"two missing", Missing(), Value("f-text", VT::kCMDNone, "shown"), 0},
      // A missing value is no 0, "" or 0.0: it sorts first seen from either side.
      {"missing before an empty text", Missing(), Text(""), -1},
      {"an empty text after missing", Text(""), Missing(), 1},
      {"a zero real after missing", Real(0), Missing(), 1},
      {"a zero long after missing", Long(0), Missing(), 1},
      {"a false boolean without name after missing", Boolean(0, ""), Missing(), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compare(c.a, c.b), c.expected) << c.what;
    // The turned call must give exactly the negated result, which also covers ties, as -0 is 0.
    EXPECT_EQ(Compare(c.b, c.a), -c.expected) << c.what << " (turned)";
  }
}

TEST_F(CustomMetaDataSortTest, DescendingTurnsEveryResultForTheModelsGrid) {
  // The three lists stand for jobs: one whose value is false, one whose value is true, and one
  // without the field.
  CQZCustomMetaDataValueListTO withValue, withTrue, without;
  withValue.Add(Boolean(0));
  withTrue.Add(Boolean(1));
  // Ascending: missing first, then true, then false.
  EXPECT_EQ(without.CompareCMDValues(withTrue, "f-bool", jobsModel_.get()), -1);
  EXPECT_EQ(withTrue.CompareCMDValues(withValue, "F-BOOL", jobsModel_.get()), -1);
  EXPECT_EQ(withValue.CompareCMDValues(withValue, "f-bool", jobsModel_.get()), 0);

  // Direction 1 is descending. It negates the whole result, the place of missing values included,
  // so they move to the end.
  grid_->SetSortedColumnDirection(1);
  EXPECT_EQ(without.CompareCMDValues(withTrue, "f-bool", jobsModel_.get()), 1);
  EXPECT_EQ(withTrue.CompareCMDValues(withValue, "f-bool", nullptr), 1) << "no model: the workspace's grid";
  EXPECT_EQ(withValue.CompareCMDValues(withValue, "f-bool", jobsModel_.get()), 0) << "ties stay 0";
  // The utility must report the same direction with a model and without one, as the comparison
  // accepts both.
  EXPECT_EQ(utils_->GetSortOrder(jobsModel_.get()), 1);
  EXPECT_EQ(utils_->GetSortOrder(nullptr), 1);
}

// Every value of the sets below against every other, in both directions: the
// comparison must be a strict weak ordering or std::sort may run off the end.
TEST_F(CustomMetaDataSortTest, ComparisonIsAStrictWeakOrdering) {
  std::vector<VT> values;
  const char* const texts[] = {"", "a", "A", "b", "B", "ab", "a b", "\xC3\xA9", "z", "10", "9", "-", " ", "aa",
                               "Zeta", "zeta", "\xC3\x9F", "\xE6\x97\xA5", "a,b", "x"};
  int n = 0;
  for (const char* text : texts) {
    // The display text is out of step on purpose: texts sort by their text.
    VT value = Text(text);
    // As 7 and 20 have no common factor, n * 7 % 20 visits each of the 20 texts once. The second
    // text, "a", thus gets the display text at index 7, and only indexes 0 and 10 keep their own.
    value.SetValueAsString(texts[(n++ * 7) % 20]);
    values.push_back(value);
    values.push_back(List(text));
    values.push_back(Value("f-file", VT::kCMDReferenceTO, text));
  }
  // NaN is the hard case: with a plain < it would tie with both 1.0 and 2.0 although 1.0 is less
  // than 2.0, which breaks the ordering. The comparison has to give it a fixed place. The pairs
  // -0.0 and 0.0, 2.0 and 2.0, and the two NaNs test ties.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (double number : {-inf, -1e300, -2.5, -1.0, -0.0, 0.0, 1e-300, 0.1, 0.5, 1.0, 1.5, 2.0, 2.0, 3.25, 10.0, 1e10,
                        1e300, inf, nan, nan})
    values.push_back(Real(number));
  // Both ends of int64 are included because a comparison by subtraction would overflow between
  // them.
  for (int64 number : {std::numeric_limits<int64>::min(), int64{-1700000000000}, int64{-2}, int64{-1}, int64{0},
                       int64{0}, int64{1}, int64{2}, int64{7}, int64{10}, int64{100}, int64{1000}, int64{65535},
                       int64{1} << 32, int64{1700000000000}, int64{1700000000001}, int64{1} << 53, int64{1} << 62,
                       std::numeric_limits<int64>::max() - 1, std::numeric_limits<int64>::max()})
    values.push_back(Long(number));
  // i % 3 gives the values 0, 1 and 2, and every fourth boolean has no name, so set and unset ones
  // occur both with and without a name.
  for (int i = 0; i < 20; ++i) values.push_back(Boolean(static_cast<int16>(i % 3), i % 4 == 0 ? "" : "Urgent"));
  // These have a display text but no type, and must rank with the missing value.
  for (const char* shown : {"", "x", "0"}) values.push_back(Value("f-text", VT::kCMDNone, shown));
  values.push_back(Missing());
  // Raw numbers are cast to the type so that values such as 9, for which GenerateXML writes no
  // content, also need a consistent place.
  for (int32 type : {7, 9, -1}) values.push_back(Value("f-text", static_cast<VT::ValueType>(type), "t"));

  for (int32 direction : {0, 1}) {
    grid_->SetSortedColumnDirection(direction);
    const size_t count = values.size();
    // The set has 127 values, so each direction needs 16129 comparisons but about two million
    // triples. Keeping the results in a table, row i and column j at i * count + j, avoids
    // repeating the comparisons in the innermost loop.
    std::vector<int32> result(count * count);
    for (size_t i = 0; i < count; ++i)
      for (size_t j = 0; j < count; ++j) result[i * count + j] = Compare(values[i], values[j]);
    auto cmp = [&](size_t i, size_t j) { return result[i * count + j]; };

    int failures = 0;
    auto fail = [&](const char* rule, size_t i, size_t j, size_t k) {
      // Only the first five failures are printed, since one broken rule can fail for thousands of
      // triples; the count still includes all of them.
      if (++failures <= 5)
        ADD_FAILURE() << rule << " fails for " << i << ", " << j << ", " << k << " (direction " << direction << ")";
    };
    for (size_t i = 0; i < count; ++i) {
      if (cmp(i, i) != 0) fail("irreflexivity", i, i, i);
      for (size_t j = 0; j < count; ++j) {
        const int32 r = cmp(i, j);
        if (r < -1 || r > 1) fail("range", i, j, j);
        // This also covers ties: if i equals j in order, j must equal i.
        if (r != -cmp(j, i)) fail("asymmetry", i, j, j);
        for (size_t k = 0; k < count; ++k) {
          // Checking the "less" direction is enough, because the loops reach every triple in each
          // order and the check above ties "greater" to "less".
          if (r < 0 && cmp(j, k) < 0 && cmp(i, k) >= 0) fail("transitivity", i, j, k);
          // Values that tie must form groups: if i ties with j and j with k, then i must tie with
          // k. This is the rule a comparison without < cycles can still break.
          if (r == 0 && cmp(j, k) == 0 && cmp(i, k) != 0) fail("transitivity of incomparability", i, j, k);
        }
      }
    }
    EXPECT_EQ(failures, 0) << "direction " << direction;

    // And a sort with it ends sorted, missing values at the start (ascending) or end.
    std::vector<VT> sorted = values;
    // std::sort wants a yes or no for "a before b", so a tie, 0, must become false.
    std::sort(sorted.begin(), sorted.end(), [this](const VT& a, const VT& b) { return Compare(a, b) < 0; });
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [this](const VT& a, const VT& b) { return Compare(a, b) < 0; }));
    // Values without a type gather at one end: at the front for direction 0 and, as every result
    // is negated, at the back for direction 1.
    const VT& missingEnd = direction == 0 ? sorted.front() : sorted.back();
    EXPECT_EQ(missingEnd.GetValueType(), VT::kCMDNone);
  }
}

}  // namespace

}  // namespace custom_meta_data_value_test
