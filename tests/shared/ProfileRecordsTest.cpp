/*
 * Checks how profile records and the references to them are read, written and asked about their
 * kind. A profile comes from an XML node, from a reply's text or from setters; Fields prints it as
 * one line so a table row covers the whole record. A reference holds an ID and a name, and its
 * predicates look the profile up in the workspace's configuration, so tests set that configuration
 * first. The last group fetches job icons from a test server: the partial path is asked for, then
 * the image, and the file stays in a local folder for later calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CQZDNATO.h"
#include "FileRecordTestSupport.h"
#include "IQZConfigurationData.h"
#include "IQZUtils.h"
#include "QZRecordXml.h"
#include "QZServices.h"
#include "RecordRoutes.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class ProfileRecordsTest : public qztest::SessionTest {};

// "name:id" per reference, joined with " ".
std::string Refs(const CQZGenericListOfReferenceTO& list) {
  std::string out;
  for (const CQZReferenceTO& ref : list.GetReferenceTOs()) {
    // Even an empty reference adds a colon, so out is empty here just before the first entry, and
    // an entry without name and ID still shows as a lone colon.
    if (!out.empty()) out += " ";
    out += U8(ref.GetReferenceName()) + ":" + U8(ref.GetReferenceID());
  }
  return out;
}

// Every field of a profile as one line, so a table row shows a whole record.
std::string Fields(const CQZDNATO& p) {
  auto n = [](int32 v) { return std::to_string(v); };
  return U8(p.GetDNA_name()) + "|" + U8(p.GetDNA_ID()) + "|children[" + Refs(p.GetChildDNARefTOs()) + "]|wf[" +
         U8(p.GetWorkflowRefTO().GetName()) + ":" + U8(p.GetWorkflowRefTO().GetID()) + "]|out[" +
         Refs(p.GetOutputTypeRefTOs()) + "]|all " + n(p.IsAllChildProfileSetting()) + "|top " +
         n(p.IsShowProfileOnTop()) + "|container " + n(p.IsContainerOnly()) + "|html " + n(p.IsHTMLProfile()) +
         "|icon " + U8(p.GetIconSelection()) + "," + U8(p.GetAssetImageFileName()) + "," +
         U8(p.GetNoAssetImageFileName()) + "|versions " + n(p.IsSaveAllVersions()) + "," +
         n(p.GetSaveFirstVersions()) + "," + n(p.GetSaveLastVersions()) + "|vornith " +
         n(p.GetVornithComponentType()) + "," + U8(p.GetVornithCompTypeName()) + "|type " + n(p.GetPrimaryType()) +
         "," + n(p.GetSubType());
}

// What a record prints when nothing was read. The types start at -1 because 0 is a real sub type,
// text; the version counts start at 0.
const char* const kEmptyProfile =
    "||children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type -1,-1";

TEST_F(ProfileRecordsTest, ReadsTheProfilesOfTheConfigurationReply) {
  ParsedXml reply(qztest::ReadFile(qztest::FixturePath("records/profiles.xml")));
  ASSERT_TRUE(reply.ok());
  std::vector<CQZDNATO> profiles;
  qz::ForEachChildElement(reply.Find("dnaList"), [&](IIDXMLDOMNode* node) { profiles.emplace_back(node); });

  const char* const expected[] = {
      // The comment inside "childDNARefTOs" is a child node of the list, so
      // it is read as a reference of its own, empty.
      "Story & Copy|dna-7|children[Image:dna-8 : Caption:dna-9]|wf[Print:wf-1]|out[PDF:ot-1 EPUB:ot-2]|all 0|top 1|"
      "container 0|html 1|icon custom,job-asset.png,job-noasset.png|versions 0,3,5|vornith 4,Text|type 2,0",
      "Folder|dna-1|children[]|wf[:]|out[]|all 1|top 0|container 1|html 0|icon ,,|versions 1,0,0|vornith -1,|type 3,-1",
      "Plain|dna-2|children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type -1,-1",
  };
  ASSERT_EQ(profiles.size(), std::size(expected));
  for (size_t i = 0; i < profiles.size(); ++i) EXPECT_EQ(Fields(profiles[i]), expected[i]);
  EXPECT_EQ(profiles[0].GetWorkflowRefTO().GetWorkflowStatusTOList().size(), 1u);
  EXPECT_EQ(Fields(CQZDNATO()), kEmptyProfile) << "the version counts start at 0, not at whatever memory held";
}

// Pins down the reading rules with small elements. An absent number keeps its default while an
// empty one reads as 0: in the last row the empty vornithComponentType turns -1 into 0, and the
// types, which are absent, stay at -1. The expected text is the whole record, so a field changed
// by mistake fails the row too.
TEST_F(ProfileRecordsTest, ElementRules) {
  const struct {
    // In the flag row the texts "True", "1" and " true" with its leading blank set nothing, and
    // container_only with a single underscore is not an element the record reads.
    const char* xml;
    const char* expected;
  } cases[] = {
      // An empty element empties the field; the last occurrence wins.
      {"<DNATO><name>A</name><name/><uniqueIdentifier>1</uniqueIdentifier><uniqueIdentifier>2</uniqueIdentifier>"
       "<primaryType>3</primaryType><primaryType>2</primaryType></DNATO>",
       "|2|children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type 2,-1"},
      // Names compare with case; only "true" in lower case sets a flag.
      {"<DNATO><Name>A</Name><PrimaryType>2</PrimaryType><container__only>True</container__only>"
       "<container_only>true</container_only><HTMLEditing> true</HTMLEditing><saveAllVersions>1</saveAllVersions>"
       "</DNATO>",
       "||children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type -1,-1"},
      // Stray text and comments between the fields change nothing.
      {"<DNATO>stray<!-- c --><name>B</name>more text<subType>3</subType></DNATO>",
       "B||children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type -1,3"},
      // A second list replaces the first; it does not append.
      {"<DNATO><childDNARefTOs><r><name>x</name><uniqueIdentifier>1</uniqueIdentifier></r></childDNARefTOs>"
       "<outputTypeRefTOs><r><name>o</name></r></outputTypeRefTOs>"
       "<childDNARefTOs><r><name>y</name><uniqueIdentifier>2</uniqueIdentifier></r>text</childDNARefTOs>"
       "<outputTypeRefTOs/></DNATO>",
       "||children[y:2 :]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,0|vornith -1,|type -1,-1"},
      // Numbers as the host converts them: what is no number reads as 0.
      {"<DNATO><saveFirstVersions>abc</saveFirstVersions><saveLastVersions>-2</saveLastVersions>"
       "<vornithComponentType></vornithComponentType></DNATO>",
       "||children[]|wf[:]|out[]|all 0|top 0|container 0|html 0|icon ,,|versions 0,0,-2|vornith 0,|type -1,-1"},
  };
  for (const auto& c : cases) {
    ParsedXml xml(c.xml);
    ASSERT_TRUE(xml.ok()) << c.xml;
    EXPECT_EQ(Fields(CQZDNATO(xml.Root())), c.expected) << c.xml;
  }
}

// The text constructor parses a whole reply and takes the first DNATO in document order, nested or
// not, which is why the one inside a list element comes before its later sibling. Text that is
// empty or does not parse leaves a default profile with an empty name instead of failing.
TEST_F(ProfileRecordsTest, ReplyConstructorReadsTheFirstProfileElementOrNothing) {
  const std::string profile = "<DNATO><name>First</name><uniqueIdentifier>d1</uniqueIdentifier></DNATO>";
  const struct {
    std::string reply;
    const char* name;
  } cases[] = {
      {"", ""},
      {"not xml", ""},
      {"<ServerResponse><resultList><broken></resultList>", ""},
      {"<ServerResponse><resultList/></ServerResponse>", ""},
      {"<ServerResponse><resultList><DNATO/></resultList></ServerResponse>", ""},
      {"<ServerResponse><resultList>" + profile + "</resultList></ServerResponse>", "First"},
      {"<ServerResponse><resultList><list>" + profile + "</list><DNATO><name>Second</name></DNATO></resultList>"
       "</ServerResponse>",
       "First"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(CQZDNATO(PMString(c.reply)).GetDNA_name()), c.name) << c.reply;
}

// Primary type 2 marks a Vornith profile and the sub type picks its kind: -1 document, 0 text, 1
// image, 2 video, 3 HTML. Document and text count as components as well, so 2 with 0 gives
// "10100010". A sub type outside these, such as 7, keeps just the first digit. An article is
// primary type 3 with sub type -1; 3 with 0 is nothing.
TEST_F(ProfileRecordsTest, TypePredicatesFollowPrimaryAndSubType) {
  // Columns: Vornith profile, document, text, image, video, HTML, component, article.
  const struct {
    int32 primary;
    int32 sub;
    const char* kinds;
  } cases[] = {
      {-1, -1, "00000000"}, {2, -1, "11000010"}, {2, 0, "10100010"}, {2, 1, "10010000"}, {2, 2, "10001000"},
      {2, 3, "10000100"},   {2, 7, "10000000"},  {3, -1, "00000001"}, {3, 0, "00000000"}, {1, -1, "00000000"},
  };
  for (const auto& c : cases) {
    CQZDNATO p;
    p.SetPrimaryType(c.primary);
    p.SetSubType(c.sub);
    // Each flag becomes a digit, '0' plus 1 being '1'. The cast is needed because the sum is an
    // int and a braced list does not accept narrowing to char.
    const std::string kinds = {char('0' + p.IsVornithProfile()),      char('0' + p.IsVornithDocumentType()),
                               char('0' + p.IsVornithTextType()),     char('0' + p.IsVornithImageType()),
                               char('0' + p.IsVornithVideoType()),    char('0' + p.IsVornithHTMLType()),
                               char('0' + p.IsVornithComponentType()), char('0' + p.IsArticleType())};
    EXPECT_EQ(kinds, c.kinds) << c.primary << "/" << c.sub;
  }
}

// An empty ID asks CanHaveNewChildren whether there is a child profile at all, so with d9 listed
// it is true although DoesChildProfileExists is false for the same empty ID. A given ID must match
// exactly, so "D9" and "d9 " with a blank fail. The all-children setting answers true to both
// questions, even with an empty list.
TEST_F(ProfileRecordsTest, ChildProfileRules) {
  auto profile = [](bool all, std::vector<const char*> ids) {
    CQZDNATO p;
    p.SetAllChildProfilesSetting(all ? kTrue : kFalse);
    K2Vector<CQZReferenceTO> refs;
    for (const char* id : ids) {
      CQZReferenceTO ref;
      ref.SetReferenceID(id);
      refs.push_back(ref);
    }
    CQZChildDNARefTOs children;
    children.SetReferenceTOs(refs);
    p.SetChildDNARefTOs(children);
    return p;
  };
  const struct {
    bool all;
    std::vector<const char*> children;
    const char* id;
    bool canHaveNew;
    bool exists;
  } cases[] = {
      {false, {}, "", false, false},
      {false, {"d9"}, "", true, false},
      {false, {"d9", "d4"}, "d4", true, true},
      {false, {"d9"}, "D9", false, false},
      {false, {"d9"}, "d9 ", false, false},
      {true, {}, "", true, true},
      {true, {}, "anything", true, true},
  };
  for (const auto& c : cases) {
    const CQZDNATO p = profile(c.all, c.children);
    EXPECT_EQ(p.CanHaveNewChildren(c.id), c.canHaveNew) << "all " << c.all << ", id '" << c.id << "'";
    EXPECT_EQ(p.DoesChildProfileExists(c.id), c.exists) << "all " << c.all << ", id '" << c.id << "'";
  }
}

TEST_F(ProfileRecordsTest, ReferenceListsWriteUnderTheirTagsAndJoinNames) {
  ParsedXml xml(
      "<targetMediaRefTOs><ReferenceTO><name>Print</name><uniqueIdentifier>m1</uniqueIdentifier></ReferenceTO>"
      "<ReferenceTO><name>Web &amp; App</name><uniqueIdentifier>m2</uniqueIdentifier></ReferenceTO>"
      "</targetMediaRefTOs>");
  const CQZTargetMediaRefTOs media(xml.Root());
  EXPECT_EQ(U8(media.GetMediaTypeValues()), "Print, Web & App");
  EXPECT_EQ(U8(media.GenerateXML()),
            "<targetMediaRefTOs><ReferenceTO><name>Print</name><uniqueIdentifier>m1</uniqueIdentifier></ReferenceTO>"
            "<ReferenceTO><name>Web &amp; App</name><uniqueIdentifier>m2</uniqueIdentifier></ReferenceTO>"
            "</targetMediaRefTOs>");
  EXPECT_EQ(U8(CQZTargetMediaRefTOs().GetMediaTypeValues()), "");
  EXPECT_EQ(U8(CQZTargetMediaRefTOs().GenerateXML()), "<targetMediaRefTOs/>");
  EXPECT_EQ(U8(CQZChildDNARefTOs().GenerateXML()), "<childDNARefTOs/>");
  EXPECT_EQ(U8(CQZOutputTypeRefTOs().GenerateXML()), "<outputTypeRefTOs/>");

  // Moving the same references into another list type changes the outer tag. The 30 characters
  // compared are the 16 of the outer tag, the 13 of the ReferenceTO tag and the bracket that opens
  // the next one.
  CQZChildDNARefTOs children;
  children.SetReferenceTOs(media.GetReferenceTOs());
  EXPECT_EQ(U8(children.GenerateXML()).substr(0, 30), "<childDNARefTOs><ReferenceTO><");
}

TEST_F(ProfileRecordsTest, TargetMediaReadEveryFieldAndListsTakeEveryElementOfTheResultList) {
  ParsedXml all(
      "<TargetMediaTO><name>Tabloid</name><uniqueIdentifier>tm-3</uniqueIdentifier><intent>1</intent>"
      "<pageSize>4</pageSize><orientation>2</orientation><measurement>mm</measurement><width>280</width>"
      "<height>430</height><Height>1</Height></TargetMediaTO>");
  const CQZTargetMediaTO medium(all.Root());
  EXPECT_EQ(U8(medium.GetName()), "Tabloid");
  EXPECT_EQ(U8(medium.GetUniqueID()), "tm-3");
  EXPECT_EQ(medium.GetIntent(), 1);
  EXPECT_EQ(medium.GetPageSize(), 4);
  EXPECT_EQ(medium.GetOrientation(), 2);
  EXPECT_EQ(U8(medium.GetMeasurement()), "mm");
  EXPECT_EQ(medium.GetWidth(), 280);
  EXPECT_EQ(medium.GetHeight(), 430);

  ParsedXml sparse("<TargetMediaTO><name>Web</name></TargetMediaTO>");
  const CQZTargetMediaTO web(sparse.Root());
  EXPECT_EQ(web.GetIntent() + web.GetPageSize() + web.GetOrientation() + web.GetWidth() + web.GetHeight(), 0)
      << "numbers the element lacks start at 0";

  // Child elements of the result list are taken whatever their name, hence A, B and C, but
  // comments and loose text are not. That differs from the reference lists, where a comment or
  // text becomes an empty entry. A reply without a result list, or one that is no XML, gives an
  // empty list.
  const struct {
    const char* reply;
    const char* names;
  } lists[] = {
      {"<ServerResponse><resultList>\n  <TargetMediaTO><name>A</name></TargetMediaTO>\n  <!-- c -->\n"
       "  <media><name>B</name></media>stray<x><name>C</name></x>\n</resultList></ServerResponse>",
       "A,B,C,"},
      {"<ServerResponse><message>none</message></ServerResponse>", ""},
      {"<ServerResponse><resultList/></ServerResponse>", ""},
      {"", ""},
      {"plain text", ""},
  };
  for (const auto& c : lists) {
    std::string names;
    for (const CQZTargetMediaTO& m : CQZTargetMediaTOList(PMString(c.reply)).GetTargetMediaList())
      names += U8(m.GetName()) + ",";
    EXPECT_EQ(names, c.names) << c.reply;
  }

  // The names of the wrapper and its children are of no account. Each call adds its two children
  // and clears nothing, so two calls make four; a caller who wants a fresh list needs a new
  // object.
  ParsedXml wrapper("<tmList><a><name>X</name></a><b><name>Y</name></b></tmList>");
  CQZTargetMediaTOList list;
  list.ParseNode(wrapper.Root());
  list.ParseNode(wrapper.Root());
  EXPECT_EQ(list.GetTargetMediaList().size(), 4u) << "ParseNode appends";
}

// --- the profile reference and the configuration ---------------------------

class ProfileReferenceTest : public qztest::SessionTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use configuration_ without
  // checking it again.
  void SetUp() override {
    configuration_ = qztest::SessionWorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration_);
  }
  static CQZDNATO Profile(const char* id, int32 primary, int32 sub, bool containerOnly = false,
                          const char* name = "") {
    CQZDNATO p;
    p.SetDNA_ID(id);
    p.SetDNA_name(name);
    p.SetPrimaryType(primary);
    p.SetSubType(sub);
    p.SetContainerOnly(containerOnly ? kTrue : kFalse);
    return p;
  }
  // Asks the reference, not the profile, so each digit goes through the configuration. The order
  // differs from the profile table above: the container flag comes first and there is no component
  // digit.
  static std::string Kinds(const CQZDnaRefTO& ref) {
    // Container, Vornith profile, document, text, image, video, HTML, article.
    return {char('0' + ref.IsContainerOnly()),     char('0' + ref.IsVornithProfile()),
            char('0' + ref.IsVornithDocumentType()), char('0' + ref.IsVornithTextType()),
            char('0' + ref.IsVornithImageType()),    char('0' + ref.IsVornithVideoType()),
            char('0' + ref.IsVornithHTMLType()),     char('0' + ref.IsArticleTypeJob())};
  }
  InterfacePtr<IQZConfigurationData> configuration_;
};

// The ID decides whether there is a reference at all: without one the name is dropped and a
// self-closed element is written, while an ID without a name writes an empty name element. In the
// last row the second uniqueIdentifier replaces 1 with 2 and the capitalised one is ignored.
TEST_F(ProfileReferenceTest, ReadsAndWritesTheDnaRefElement) {
  const struct {
    const char* xml;
    const char* written;
  } cases[] = {
      {"<dnaRefTO><name>N</name><uniqueIdentifier>42</uniqueIdentifier></dnaRefTO>",
       "<dnaRefTO><name>N</name><uniqueIdentifier>42</uniqueIdentifier></dnaRefTO>"},
      {"<dnaRefTO><name>N</name></dnaRefTO>", "<dnaRefTO/>"},
      {"<dnaRefTO><uniqueIdentifier>42</uniqueIdentifier></dnaRefTO>",
       "<dnaRefTO><name></name><uniqueIdentifier>42</uniqueIdentifier></dnaRefTO>"},
      {"<dnaRefTO><name>a&lt;b</name><UniqueIdentifier>x</UniqueIdentifier><uniqueIdentifier>1</uniqueIdentifier>"
       "<!-- c -->text<uniqueIdentifier>2</uniqueIdentifier></dnaRefTO>",
       "<dnaRefTO><name>a&lt;b</name><uniqueIdentifier>2</uniqueIdentifier></dnaRefTO>"},
  };
  for (const auto& c : cases) {
    ParsedXml xml(c.xml);
    EXPECT_EQ(U8(CQZDnaRefTO(xml.Root()).GenerateXML()), c.written) << c.xml;
  }
}

TEST_F(ProfileReferenceTest, PredicatesAnswerFromTheConfigurationsProfileOnEveryCall) {
  // The order matters: "text" is listed as 2/0 first and as 3/-1 last, and the first match gives
  // "01010000". Were the last one used, the digits would be "00000001".
  configuration_->SetDNAList(K2Vector<CQZDNATO>{
      Profile("text", 2, 0), Profile("doc", 2, -1), Profile("image", 2, 1), Profile("video", 2, 2),
      Profile("html", 2, 3), Profile("article", 3, -1), Profile("folder", 0, -1, true),
      Profile("text", 3, -1),  // a later profile of the same ID is never found
  });
  const struct {
    const char* id;
    const char* kinds;
  } cases[] = {
      {"text", "01010000"},  {"doc", "01100000"},  {"image", "01001000"}, {"video", "01000100"},
      {"html", "01000010"},  {"article", "00000001"}, {"folder", "10000000"},
      {"TEXT", "00000000"},  {"unknown", "00000000"}, {"", "00000000"},
  };
  for (const auto& c : cases) {
    CQZDnaRefTO ref;
    ref.SetDnaRefID(c.id);
    EXPECT_EQ(Kinds(ref), c.kinds) << "'" << c.id << "'";
  }

  CQZDnaRefTO ref;
  ref.SetDnaRefID("text");
  ASSERT_TRUE(ref.IsVornithTextType());
  // The new list replaces the old one. Had it been appended, the earlier text profile would still
  // be found first and the next check would fail.
  configuration_->SetDNAList(K2Vector<CQZDNATO>{Profile("text", 3, -1)});
  EXPECT_FALSE(ref.IsVornithTextType()) << "nothing is cached";
  EXPECT_TRUE(ref.IsArticleTypeJob());
  EXPECT_EQ(U8(ref.GetDNADetails().GetDNA_ID()), "text");
}

// A lookup that finds nothing hands back a default record, so a miss shows in its empty fields.
// Two profiles share the ID d1 to prove that the first one listed is found.
TEST_F(ProfileReferenceTest, UtilityLooksUpProfilesAndFieldsByExactID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  configuration_->SetDNAList(
      K2Vector<CQZDNATO>{Profile("d1", 2, 0, false, "first"), Profile("d1", 3, -1, false, "second")});
  CQZCustomMetaDataFieldTO field;
  field.SetID("f1");
  field.SetName("Region");
  field.SetDataType(CQZCustomMetaDataValueTO::kCMDString);
  configuration_->SetCustomMetaDataFields(K2Vector<CQZCustomMetaDataFieldTO>{field});

  EXPECT_EQ(U8(utils->GetDNAInfo("d1").GetDNA_name()), "first");
  EXPECT_EQ(Fields(utils->GetDNAInfo("D1")), kEmptyProfile);
  EXPECT_EQ(Fields(utils->GetDNAInfo("")), kEmptyProfile);
  EXPECT_EQ(U8(utils->GetCustomMetaDataField("f1").GetName()), "Region");
  const CQZCustomMetaDataFieldTO missing = utils->GetCustomMetaDataField("F1");
  EXPECT_EQ(U8(missing.GetName()), "");
  EXPECT_EQ(missing.GetDataType(), CQZCustomMetaDataValueTO::kCMDNone);
  EXPECT_FALSE(missing.IsVisible());
}

// The utility's profile flag is the Vornith mark of the first profile
// configured under the ID, matched exactly; an ID no profile has is
// unflagged.
TEST_F(ProfileReferenceTest, ProfileFlagIsTheVornithMarkOfTheFirstProfileOfTheID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  configuration_->SetDNAList(K2Vector<CQZDNATO>{Profile("text", 2, 0), Profile("article", 3, -1),
                                                Profile("folder", 0, -1, true), Profile("article", 2, 0)});
  const struct {
    const char* id;
    bool flagged;
  } cases[] = {
      {"text", true},      {"article", false},  // its later Vornith profile is never found
      {"folder", false},   {"TEXT", false},     {"unknown", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(utils->IsProfileFlagSet(c.id) != kFalse, c.flagged) << "'" << c.id << "'";
}

// --- job icons -------------------------------------------------------------

TEST_F(ProfileRecordsTest, JobIconChoosesTheImageByAssetsSubJobsAndArticleType) {
  const qztest::TempDir icons;
  // Both images are put in place first, so the choice of the name is tested without a fetch.
  qztest::WriteFile(icons / "asset.png", "a");
  qztest::WriteFile(icons / "none.png", "n");
  const std::string folder = icons.str() + "/";
  // Own assets give the asset image. Without them the other image is used, except that an article,
  // type 3, with sub-jobs gets the asset image too; sub-jobs make no difference for type -1.
  const struct {
    int32 primary;
    bool16 hasAssets;
    bool16 hasSubJobs;
    const char* file;
  } cases[] = {
      {-1, kTrue, kFalse, "asset.png"}, {-1, kFalse, kFalse, "none.png"}, {-1, kFalse, kTrue, "none.png"},
      {3, kFalse, kTrue, "asset.png"},  {3, kFalse, kFalse, "none.png"},  {3, kTrue, kTrue, "asset.png"},
  };
  for (const auto& c : cases) {
    CQZDNATO p;
    p.SetPrimaryType(c.primary);
    p.SetAssetImageFileName("asset.png");
    p.SetNoAssetImageFileName("none.png");
    EXPECT_EQ(U8(p.GetJobIcon(PMString(folder), c.hasAssets, c.hasSubJobs)), folder + c.file)
        << "type " << c.primary << " assets " << c.hasAssets << " sub-jobs " << c.hasSubJobs;
  }
}

// Runs against the test server with an icon folder of its own. GoogleTest makes a new fixture
// object for each test, so the folder starts empty and an icon has to be fetched.
class JobIconFetchTest : public qztest::RecordServerTest {
 protected:
  std::string Folder() const { return icons_.str() + "/"; }
  qztest::TempDir icons_;
};

// The first call makes two requests in order, the servlet that names the partial path and then the
// image below it. The file saved by that call is what spares the second call its requests.
TEST_F(JobIconFetchTest, FetchesAMissingIconOnceAndAsksNothingWhenItIsThere) {
  CQZDNATO p;
  p.SetAssetImageFileName("job-asset.png");
  const PMString path = p.GetJobIcon(PMString(Folder()), kTrue, kFalse);
  EXPECT_EQ(U8(path), Folder() + "job-asset.png");
  EXPECT_EQ(RequestPaths(), (std::vector<std::string>{qzserver::kIconPartialPathServlet,
                                                      std::string("/home") + qzserver::kIconPartialPath +
                                                          "job-asset.png"}));
  EXPECT_EQ(qztest::ReadFile(icons_ / "job-asset.png"),
            qztest::ReadFile(std::filesystem::path(Server().Data().dir) / "icons" / "job-asset.png"));

  Server().ClearRequests();
  EXPECT_EQ(U8(p.GetJobIcon(PMString(Folder()), kTrue, kFalse)), Folder() + "job-asset.png");
  EXPECT_TRUE(RequestPaths().empty()) << "an icon that is there is not asked for";
}

TEST_F(JobIconFetchTest, IconPathIsTheBaseAddressHomeAndTheServersPartialPath) {
  EXPECT_EQ(U8(CQZDNATO().GetIconPath()), Server().BaseURL() + "/home" + qzserver::kIconPartialPath);
}

// Without the partial path no address can be built, so the icon itself must not be asked for.
// GetJobIcon still returns the local path, so a returned path is no proof that the file exists.
TEST_F(JobIconFetchTest, AFailingIconPathServletGivesNoAddressAndNoFetch) {
  qzserver::Fault fault;
  fault.status = 500;
  Server().SetFault(qzserver::kIconPartialPathServlet, fault);
  EXPECT_EQ(U8(CQZDNATO().GetIconPath()), "") << "the failure is handed on, not thrown";

  CQZDNATO p;
  p.SetAssetImageFileName("job-asset.png");
  Server().ClearRequests();
  EXPECT_EQ(U8(p.GetJobIcon(PMString(Folder()), kTrue, kFalse)), Folder() + "job-asset.png");
  EXPECT_EQ(RequestPaths(), std::vector<std::string>{qzserver::kIconPartialPathServlet});
  EXPECT_FALSE(std::filesystem::exists(icons_ / "job-asset.png"));
}

// A refused icon must leave nothing on disk, since a file under that name would pass for the icon
// on the next call and stop further attempts. The two requests are the servlet and the image.
TEST_F(JobIconFetchTest, AnIconTheServerRefusesLeavesNoFileAndIsAskedForAgain) {
  CQZDNATO p;
  p.SetNoAssetImageFileName("missing.png");
  EXPECT_EQ(U8(p.GetJobIcon(PMString(Folder()), kFalse, kFalse)), Folder() + "missing.png");
  EXPECT_FALSE(std::filesystem::exists(icons_ / "missing.png")) << "the 404 page is no icon";
  EXPECT_EQ(RequestPaths().size(), 2u);

  Server().ClearRequests();
  qzserver::Fault fault;
  fault.status = 500;
  // A body comes with the error so that the test would notice it being saved as the image.
  fault.body = "server error";
  Server().SetFault(std::string("/home") + qzserver::kIconPartialPath + "job-noasset.png", fault);
  p.SetNoAssetImageFileName("job-noasset.png");
  p.GetJobIcon(PMString(Folder()), kFalse, kFalse);
  EXPECT_FALSE(std::filesystem::exists(icons_ / "job-noasset.png"));
  EXPECT_EQ(RequestPaths().size(), 2u) << "tried again, not taken for present";
}

// An icon's name from the server is one file name by the rule every
// server-given file name follows: in the folder, and asked for under that
// one name, never a path that climbs on the server or here.
TEST_F(JobIconFetchTest, AServerIconNameCannotReachOutsideTheFolder) {
  // One level below the temporary folder, so a name that climbs by one step lands where the last
  // loop can see it.
  const std::filesystem::path inner = icons_ / "inner";
  std::filesystem::create_directories(inner);
  CQZDNATO p;
  const struct {
    const char* name;
    // A slash becomes an underscore, and a bare ".." turns into two underscores. Thus
    // "../job-asset.png" is both stored and requested as ".._job-asset.png".
    const char* local;  // "" for none
  } cases[] = {{"../job-asset.png", ".._job-asset.png"}, {"..", "__"}, {"sub/", "sub_"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    p.SetAssetImageFileName(c.name);
    EXPECT_EQ(U8(p.GetJobIcon(PMString(inner.string() + "/"), kTrue, kFalse)), inner.string() + "/" + c.local);
    for (const std::string& asked : RequestPaths()) {
      if (asked == qzserver::kIconPartialPathServlet) continue;
      EXPECT_EQ(asked, std::string("/home") + qzserver::kIconPartialPath + c.local);
    }
    if (!*c.local) {
      EXPECT_TRUE(RequestPaths().empty()) << "no name, nothing asked";
    }
  }
  // The folder inner is the one entry expected here; another would be a file written outside it.
  for (const auto& entry : std::filesystem::directory_iterator(icons_.path()))
    EXPECT_EQ(entry.path().filename(), "inner") << "beside the folder: " << entry.path();
}

}  // namespace
