/*
 * Checks how the link records of placed jobs are read from XML, written back, searched, changed
 * and tied to the links of a host document. Much of it turns on the client data, a comma-separated
 * text of key:value items from which a link takes its link-to ID and its asset ID. The jobs model
 * of the session is shared state: tests whose links look up a job by its ID put the jobs there
 * first. The last fixture works with a test server and judges downloads by the requests that
 * reached it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "IQZUtils.h"
#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "FileRecordTestSupport.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "QZServices.h"
#include "RecordTestSupport.h"
#include "TransportRoutes.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class LinkRecordsTest : public qztest::SessionTest {};

// Tests below depend on these values: 12 is the host link's UID, J1 the job, L1 the link-to ID and
// F9 the file the link was made from. Changing one means changing the expected texts too.
const char kExampleClientData[] = "link:12,assetid:J1/a.indd,parentid:7,linktoid:L1,promise:false,fileid:F9";
// This must be the very key under which UpdateDocLinks stores the link-to ID. With another key the
// labels would read back empty, and the link prepared with "OLD" would count as new.
const char kLinkToIDLabel[] = "com.corvash.quzara.linktoid";

// Every field of a link as one line.
std::string Fields(const CQZLinkTO& l) {
  // Nine parts: name, server ID, link-to ID, GUID, source ID, kind, job reference, target file and
  // client data, the two references as name:ID. A link without name and server ID starts with
  // "||", which tests use to check a fresh link whose generated ID they cannot know.
  return U8(l.GetLinkToName()) + "|" + U8(l.GetServerLinkToID()) + "|" + U8(l.GetLinkToID()) + "|" +
         U8(l.GetLinkToGUID()) + "|" + U8(l.GetLinkToSourceID()) + "|" + std::to_string(l.GetLinkKind()) + "|" +
         U8(l.GetJobRefTO().GetJobRefName()) + ":" + U8(l.GetJobRefTO().GetJobRefID()) + "|" +
         U8(l.GetTargetFile().GetJobRefName()) + ":" + U8(l.GetTargetFile().GetJobRefID()) + "|" +
         U8(l.GetClientData());
}

std::string Keys(const CQZLinkListTO::LinkMap& links) {
  std::string keys;
  // The server ID tells which of several links with the same link-to ID the map holds: "L1=S-5,"
  // means the link S-5 is stored under L1.
  for (const auto& entry : links) keys += U8(entry.first) + "=" + U8(entry.second.GetServerLinkToID()) + ",";
  return keys;
}

std::string ServerIDs(const K2Vector<CQZLinkTO>& links) {
  std::string ids;
  // A link without a server ID still leaves its comma, so "S-1,,S-2," stands for three links. Gaps
  // and order stay visible.
  for (const CQZLinkTO& l : links) ids += U8(l.GetServerLinkToID()) + ",";
  return ids;
}

bool IsUUID(const PMString& text) {
  // The third group has to start with 4 and the fourth with 8, 9, a or b, the marks of a random
  // UUID. Upper-case digits, braces or surrounding text are refused, because regex_match needs the
  // whole text to fit.
  static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(U8(text), uuid);
}

CQZLinkTO LinkOf(const char* jobID, const char* clientData, const char* fileID = "") {
  CQZLinkTO link;
  CQZJobRefTO ref;
  ref.SetJobRefID(jobID);
  link.SetJobRefTO(ref);
  link.SetClientData(clientData);
  // The file ID is given apart from the client data's fileid item, so a test can make the two
  // agree or differ; IsFileIDSame compares exactly these two.
  link.SetFileID(fileID);
  return link;
}

CQZJobTO JobOf(const char* jobID, const char* name, const char* trueFileName) {
  CQZJobTO job;
  job.SetJobID(jobID);
  job.SetJobName(name);
  job.SetTrueFileName(trueFileName);
  return job;
}

void PutJobsIntoModel(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZJobsModel> jobsModel = qztest::SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  // A missing model ends this helper but not the test that called it, so later failures in that
  // test may only follow from this one.
  ASSERT_TRUE(jobsModel);
  jobsModel->UpdateJobs(jobs);
}

TEST_F(LinkRecordsTest, ReadsTheLinkListOfAJobAndSortsOutDeletedAndModifiedLinks) {
  ParsedXml xml(qztest::ReadFile(qztest::FixturePath("records/links.xml")));
  ASSERT_TRUE(xml.ok());
  const CQZJobTO job(xml.Root());
  const CQZLinkListTO list = job.GetLinkListTO();
  EXPECT_EQ(U8(list.GetLinkListToName()), "Links of Spring Layout");
  EXPECT_EQ(U8(list.GetLinkListToID()), "LL-1");

  const K2Vector<CQZLinkTO> links = list.GetLinkTOs();
  // One of the six is an XML comment inside the link list, which the reader turns into a link. The
  // count has to be certain before the loop and the accesses to links[1] below.
  ASSERT_EQ(links.size(), 6u);
  const char* const expected[] = {
      "cover.psd|S-1|L1|O-1|SRC-1|4|Cover & Back:J1|cover.psd:F9|"
      "link:12,assetid:J1/cover.psd,parentid:7,linktoid:L1,promise:false,fileid:F9",
      nullptr,  // the comment: a link of defaults with a link-to ID of its own
      "story.icml|S-2|L2|||-1|Story:J2|story.icml:F20|"
      "link:13,assetid:J2/story.icml,parentid:8,linktoid:L2,promise:false,fileid:F19",
      "|S-3|L3|||-1|Logo:J3|:F30|link:14,assetid:J3/,parentid:9,linktoid:L3,promise:true,fileid:",
      "gone.tif|S-4|L4|||-1|:|:|link:15,assetid:J4/gone.tif,parentid:10,linktoid:L4,promise:false,fileid:F40",
      "cover again|S-5|L1|||-1|Cover & Back:J1|:F9|"
      "link:16,assetid:J1/cover.psd,parentid:11,linktoid:L1,promise:false,fileid:F8",
  };
  for (size_t i = 0; i < links.size(); ++i) {
    // The comment's link gets a random link-to ID and cannot be compared as a fixed text. It is
    // checked by pattern after the loop.
    if (expected[i]) {
      EXPECT_EQ(Fields(links[i]), expected[i]) << i;
    }
  }
  EXPECT_TRUE(IsUUID(links[1].GetLinkToID()));
  EXPECT_EQ(Fields(links[1]).substr(0, 2), "||");

  // No job reference: deleted (the comment too). A file ID that differs from
  // the one the link was made from, or a promise since kept: modified. Each
  // map keeps the first link of a link-to ID, the list keeps both.
  const CQZLinkListTO::LinkMap deleted = list.GetDeletedLinksList();
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted.count(PMString("L4")), 1u);
  EXPECT_EQ(deleted.count(links[1].GetLinkToID()), 1u);
  // S-2 is modified because its file is F20 while the client data say F19, S-3 because its promise
  // is true and it now has file F30. L1 shows S-5, with F9 against F8, since S-1 has F9 on both
  // sides. S-4 has no job and belongs to the deleted links, although its file IDs differ too.
  EXPECT_EQ(Keys(list.GetModifiedLinksList()), "L1=S-5,L2=S-2,L3=S-3,");

  // Written back it reads the same again; the maps are not written.
  const PMString written = list.GenerateXML();
  ParsedXml again(U8(written));
  ASSERT_TRUE(again.ok()) << U8(written);
  // The second writing is compared with the first, not with the fixture. The comment has become an
  // ordinary LinkTO with empty elements by then, and the new random ID it gets on rereading does
  // not show, as it is not part of the XML.
  EXPECT_EQ(U8(CQZLinkListTO(again.Root()).GenerateXML()), U8(written));
  // Calling rfind with position 0 can match at the very start only, so a result of 0 means that
  // the text begins with this.
  EXPECT_EQ(U8(written).rfind("<linkListTO><name>Links of Spring Layout</name><uniqueIdentifier>LL-1"
                              "</uniqueIdentifier><linkTOs><LinkTO>",
                              0),
            0u);
  EXPECT_EQ(U8(links[0].GenerateXML()),
            "<LinkTO><name>cover.psd</name><uniqueIdentifier>S-1</uniqueIdentifier><originalIdentifier>O-1"
            "</originalIdentifier><sourceIdentifier>SRC-1</sourceIdentifier><linkKind>4</linkKind><jobRefTO><name>"
            "Cover &amp; Back</name><uniqueIdentifier>J1</uniqueIdentifier></jobRefTO><targetFile><name>cover.psd"
            "</name><uniqueIdentifier>F9</uniqueIdentifier></targetFile><clientData>link:12,assetid:J1/cover.psd,"
            "parentid:7,linktoid:L1,promise:false,fileid:F9</clientData></LinkTO>");
  EXPECT_EQ(U8(links[1].GenerateXML()),
            "<LinkTO><name></name><uniqueIdentifier></uniqueIdentifier><originalIdentifier></originalIdentifier>"
            "<sourceIdentifier></sourceIdentifier><linkKind>-1</linkKind><jobRefTO><name></name><uniqueIdentifier>"
            "</uniqueIdentifier></jobRefTO><targetFile><name></name><uniqueIdentifier></uniqueIdentifier>"
            "</targetFile><clientData></clientData></LinkTO>")
      << "the link-to ID travels only inside the client data";
  EXPECT_EQ(U8(CQZLinkListTO().GenerateXML()),
            "<linkListTO><name></name><uniqueIdentifier></uniqueIdentifier><linkTOs></linkTOs></linkListTO>");
}

TEST_F(LinkRecordsTest, ElementRules) {
  const CQZLinkTO fresh;
  EXPECT_TRUE(IsUUID(fresh.GetLinkToID())) << U8(fresh.GetLinkToID());
  // Two default links must not share an ID, because removing, indexing and the maps all go by the
  // link-to ID.
  EXPECT_NE(U8(fresh.GetLinkToID()), U8(CQZLinkTO().GetLinkToID()));
  EXPECT_EQ(Fields(fresh).substr(0, 2), "||");
  EXPECT_EQ(fresh.GetLinkKind(), -1);
  EXPECT_EQ(U8(fresh.GetClientDataValue("link")), "");

  // In the second row the root is named x, so the root's name does not matter. "many" reads as
  // kind 0, unlike the -1 of a missing element. The second jobRefTO replaces the first as a whole:
  // the result is "B:" and the ID 1 is gone. In the third row the later client data replace the
  // text, but their empty linktoid leaves L7 in place.
  const struct {
    const char* xml;
    const char* expected;  // Fields with "<uuid>" for a generated link-to ID
  } cases[] = {
      // The last occurrence wins, an empty element empties, names are
      // compared with case, stray text and comments change nothing.
      {"<LinkTO><name>a</name>stray<!-- c --><name>b</name><Name>x</Name><uniqueIdentifier>S</uniqueIdentifier>"
       "<uniqueIdentifier/><linkKind>2</linkKind><LinkKind>9</LinkKind></LinkTO>",
       "b||<uuid>|||2|:|:|"},
      {"<x><linkKind>many</linkKind><originalIdentifier>O</originalIdentifier><sourceIdentifier>S</sourceIdentifier>"
       "<jobRefTO><name>A</name><uniqueIdentifier>1</uniqueIdentifier></jobRefTO><jobRefTO><name>B</name></jobRefTO>"
       "<targetFile><uniqueIdentifier>F</uniqueIdentifier></targetFile><TargetFile><name>t</name></TargetFile></x>",
       "||<uuid>|O|S|0|B:|:F|"},
      // The link-to ID comes from the client data, the last one read wins,
      // and client data without a "linktoid" value keep it.
      {"<LinkTO><clientData>linktoid:L7</clientData><clientData>link:3,linktoid:</clientData></LinkTO>",
       "||L7|||-1|:|:|link:3,linktoid:"},
      {"<LinkTO><clientData>link:3,linktoid:L8,promise:true</clientData></LinkTO>",
       "||L8|||-1|:|:|link:3,linktoid:L8,promise:true"},
      {"<LinkTO><clientData>link:1,linktoid</clientData></LinkTO>", "||<uuid>|||-1|:|:|link:1,linktoid"},
      {"<LinkTO/>", "||<uuid>|||-1|:|:|"},
  };
  for (const auto& c : cases) {
    ParsedXml xml(c.xml);
    ASSERT_TRUE(xml.ok()) << c.xml;
    const CQZLinkTO link(xml.Root());
    std::string fields = Fields(link);
    // A generated ID is 36 characters long and different in each run, so it is swapped for a fixed
    // mark before comparing. An ID that came from the client data, such as L7, is no UUID and
    // stays as it is.
    if (IsUUID(link.GetLinkToID())) fields.replace(fields.find(U8(link.GetLinkToID())), 36, "<uuid>");
    EXPECT_EQ(fields, c.expected) << c.xml;
  }

  ParsedXml listXml(
      "<linkListTO><name>a</name><name/><uniqueIdentifier>1</uniqueIdentifier><UniqueIdentifier>2</UniqueIdentifier>"
      "<linkTOs><LinkTO><uniqueIdentifier>S1</uniqueIdentifier></LinkTO>text</linkTOs><LinkTOs><LinkTO/></LinkTOs>"
      "<linkTOs><any><uniqueIdentifier>S3</uniqueIdentifier></any></linkTOs></linkListTO>");
  const CQZLinkListTO list(listXml.Root());
  EXPECT_EQ(U8(list.GetLinkListToName()), "");
  EXPECT_EQ(U8(list.GetLinkListToID()), "1");
  // S1 comes from the first wrapper, the blank entry from the stray text and S3 from an element
  // named "any", so the names inside a wrapper are not checked. The wrapper's own name is: the
  // LinkTOs element with a capital L adds nothing.
  EXPECT_EQ(ServerIDs(list.GetLinkTOs()), "S1,,S3,") << "wrappers append; stray text in a wrapper is a link";
}

TEST_F(LinkRecordsTest, ClientDataValues) {
  // An item is split at its colons and the second piece is the value, so "x:a:b" gives "a". Blank
  // items, as in ",,assetid:A,", are skipped. The first item with the key and a value part
  // decides, even if that value is empty: "assetid:,assetid:B" gives an empty text and not B.
  const struct {
    const char* clientData;
    const char* key;
    const char* value;
  } cases[] = {
      {kExampleClientData, "assetid", "J1/a.indd"},
      {kExampleClientData, "fileid", "F9"},
      {kExampleClientData, "link", "12"},
      {kExampleClientData, "Assetid", ""},
      {kExampleClientData, "owner", ""},
      {"x:a:b", "x", "a"},
      {":q,assetid:A/f", "assetid", "A/f"},
      {",,assetid:A,", "assetid", "A"},
      {"assetid,assetid:B", "assetid", "B"},  // an item without a value part is passed over
      {"assetid:A,assetid:B", "assetid", "A"},
      {"assetid:,assetid:B", "assetid", ""},  // an empty value part is a value
      {"", "assetid", ""},
  };
  for (const auto& c : cases) {
    CQZLinkTO link;
    link.SetClientData(c.clientData);
    EXPECT_EQ(U8(link.GetClientDataValue(c.key)), c.value) << c.clientData << " / " << c.key;
  }

  CQZLinkTO link;
  link.SetClientData(kExampleClientData);
  // Setting the client data also moves their linktoid value into the link itself, replacing the
  // generated ID. That is why the link still answers L1 after the next text, which has no such
  // item.
  EXPECT_EQ(U8(link.GetLinkToID()), "L1");
  EXPECT_EQ(U8(link.GetAssetId()), "J1/a.indd");
  EXPECT_EQ(U8(link.GetClientLinkToId()), "L1");
  link.SetClientData("link:5");
  EXPECT_EQ(U8(link.GetLinkToID()), "L1") << "client data without a link-to ID keep the one there is";
  link.SetLinkToID("");
  EXPECT_EQ(U8(link.GetLinkToID()), "L1") << "a link is never without a link-to ID";
}

// The asset item is rewritten by its key; every other item keeps its place
// and text.
TEST_F(LinkRecordsTest, SettingTheAssetIDRewritesOnlyTheAssetItem) {
  // The row with J1/a.indd under both link and assetid shows why the key must be matched:
  // replacing by value would change the link item as well. Text after a second colon is kept, as
  // in ":x". A bare "assetid" is filled only if no item with a value part exists, and with no
  // asset item at all one is appended, without a leading comma when the text was empty.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {kExampleClientData, "link:12,assetid:J1/b.indd,parentid:7,linktoid:L1,promise:false,fileid:F9"},
      {"link:12,parentid:7,linktoid:L1", "link:12,parentid:7,linktoid:L1,assetid:J1/b.indd"},
      {"", "assetid:J1/b.indd"},
      {"link:J1/a.indd,assetid:J1/a.indd", "link:J1/a.indd,assetid:J1/b.indd"},
      {"assetid:J1/a.indd:x,link:3", "assetid:J1/b.indd:x,link:3"},
      {"assetid,assetid:A,link:3", "assetid,assetid:J1/b.indd,link:3"},
      {"assetid,link:3", "assetid:J1/b.indd,link:3"},
      {"link:3,assetid:,parentid:4", "link:3,assetid:J1/b.indd,parentid:4"},
  };
  for (const auto& c : cases) {
    CQZLinkTO link = LinkOf("J1", c.before);
    // Some rows have no linktoid item, so their link carries a random ID. It is remembered before
    // the change in order to prove that rewriting the asset item does not touch it.
    const PMString linkToID = link.GetLinkToID();
    link.SetAssetId("J1/b.indd");
    EXPECT_EQ(U8(link.GetClientData()), c.after) << c.before;
    EXPECT_EQ(U8(link.GetAssetId()), "J1/b.indd") << c.before;
    EXPECT_EQ(link.GetLinkToID(), linkToID) << c.before;
  }

  CQZLinkTO link = LinkOf("J1", kExampleClientData);
  // Unlike SetAssetId, this takes a file name alone and puts the link's own job ID in front:
  // "b.indd" becomes "J1/b.indd".
  link.UpdateAssetId("b.indd");
  EXPECT_EQ(U8(link.GetAssetId()), "J1/b.indd");
  EXPECT_EQ(U8(link.GetLinkToID()), "L1");
  // The job's ID J9 plays no part. The link builds "J1/" from its own job reference and adds the
  // job's true file name, then compares with case.
  EXPECT_TRUE(link.DoesAssetIdMatch(JobOf("J9", "", "b.indd"))) << "the link's job ID, the job's file";
  EXPECT_FALSE(link.DoesAssetIdMatch(JobOf("J1", "", "a.indd")));
  EXPECT_FALSE(link.DoesAssetIdMatch(JobOf("J1", "", "B.indd")));
}

TEST_F(LinkRecordsTest, RebuildingAndComparingTheClientData) {
  CQZLinkTO link = LinkOf("J1", kExampleClientData);
  // A rebuild writes five items in a fixed order and leaves out fileid. A caller that needs the
  // file ID in the client data has to see to it separately.
  link.ReBuildClientData();
  EXPECT_EQ(U8(link.GetClientData()), "link:12,assetid:J1/a.indd,parentid:7,linktoid:L1,promise:false");
  EXPECT_TRUE(link.IsFileIDSame()) << "no fileid item and no file ID";
  link.SetFileID("F9");
  EXPECT_FALSE(link.IsFileIDSame());

  CQZLinkTO empty;
  empty.ReBuildClientData();
  // Numbers that are missing become 0 and missing texts stay empty, while the link-to ID comes
  // from the link itself, so even an empty link gets a filled linktoid item.
  EXPECT_EQ(U8(empty.GetClientData()), "link:0,assetid:,parentid:0,linktoid:" + U8(empty.GetLinkToID()) + ",promise:");

  CQZLinkTO odd = LinkOf("J1", "fileid:F1,parentid:x,link:-4,linktoid:L5,extra:1");
  odd.ReBuildClientData();
  // The items are read by key and put into the fixed order, whatever order they came in.
  // "parentid:x" is no number and becomes 0, the negative -4 is kept, and the unknown item "extra"
  // is dropped together with fileid.
  EXPECT_EQ(U8(odd.GetClientData()), "link:-4,assetid:,parentid:0,linktoid:L5,promise:");

  CQZLinkTO updated = LinkOf("J1", kExampleClientData);
  updated.UpdateClientData(JobOf("J1", "", "c.indd"));
  // The file name comes from the job given, while link, parentid, linktoid and promise are carried
  // over from the old text. The fileid item goes, as with a rebuild.
  EXPECT_EQ(U8(updated.GetClientData()), "link:12,assetid:J1/c.indd,parentid:7,linktoid:L1,promise:false");

  // A promise counts as changed when the item is exactly "true" and the link has a file ID by now.
  // "True" with a capital does not count, nor does a promise without a file. The two answers are
  // independent: "promise:true" with F1 has a changed promise and a different file ID.
  const struct {
    const char* clientData;
    const char* fileID;
    bool same, promiseChanged;
  } cases[] = {
      {"promise:true,fileid:F1", "F1", true, true},   {"promise:True,fileid:F1", "F1", true, false},
      {"promise:true,fileid:", "", true, false},      {"promise:false,fileid:F1", "F2", false, false},
      {"promise:true", "F1", false, true},            {"fileid:F1", "f1", false, false},
  };
  for (const auto& c : cases) {
    const CQZLinkTO l = LinkOf("J1", c.clientData, c.fileID);
    EXPECT_EQ(l.IsFileIDSame() != 0, c.same) << c.clientData << " / " << c.fileID;
    EXPECT_EQ(l.IsPromiseChanged() != 0, c.promiseChanged) << c.clientData << " / " << c.fileID;
  }

  const CQZLinkTO placed = LinkOf("J1", kExampleClientData);
  // An invalid UID leaves the job ID as the sole condition. A valid one must also equal the link
  // item, so UID 12 finds the link and 13 gives an empty ID.
  EXPECT_EQ(U8(placed.GetLinkID("J1", kInvalidUID)), "L1");
  EXPECT_EQ(U8(placed.GetLinkID("J1", UID(12))), "L1");
  EXPECT_EQ(U8(placed.GetLinkID("J1", UID(13))), "");
  EXPECT_EQ(U8(placed.GetLinkID("j1", kInvalidUID)), "");
}

TEST_F(LinkRecordsTest, LookupsOfTheList) {
  ParsedXml xml(qztest::ReadFile(qztest::FixturePath("records/links.xml")));
  CQZLinkListTO list(xml.Find("linkListTO"));
  ASSERT_EQ(list.GetLinksCount(), 6);
  // The comment's link has a random ID in every run. It is fetched now because the removal near
  // the end needs it.
  const PMString commentLinkToID = list.GetLinkTOID(1);

  // Two links share L1: index and file ID from the first, server ID from the last.
  EXPECT_EQ(list.GetLinkIndex("L1"), 0);
  EXPECT_EQ(list.GetLinkIndex("l1"), -1);
  EXPECT_EQ(U8(list.GetFileID("L1")), "F9");
  EXPECT_EQ(U8(list.GetFileID("L9")), "");
  EXPECT_EQ(U8(list.GetServerLinkTOID("L1")), "S-5");
  EXPECT_EQ(U8(list.GetServerLinkTOID("L9")), "");
  EXPECT_EQ(list.GetServerLinkTOIDLinkIndex("S-2"), 2);
  EXPECT_EQ(list.GetServerLinkTOIDLinkIndex("s-2"), -1);
  // The answer is a position and not a truth value: 0 is a hit at the first link, and -1 means no
  // link refers to the job. Testing it as a boolean would turn both around.
  EXPECT_EQ(list.DoesRefExist("J1"), 0);
  EXPECT_EQ(list.DoesRefExist("J3"), 3);
  EXPECT_EQ(list.DoesRefExist("J9"), -1);
  EXPECT_EQ(ServerIDs(list.GetJobLinkTOs("J1")), "S-1,S-5,");
  EXPECT_TRUE(list.GetJobLinkTOs("J9").empty());
  // J1 is linked twice, with the link items 12 and 16. The search therefore cannot stop at the
  // first link of the job but has to compare the UID too.
  EXPECT_EQ(U8(list.GetLinkID("J1", UID(16))), "L1");
  EXPECT_EQ(U8(list.GetLinkID("J1", UID(99))), "");
  EXPECT_EQ(U8(list.GetLinkID("J2", kInvalidUID)), "L2");
  EXPECT_TRUE(list.DoesAssetIdMatch(JobOf("J1", "", "cover.psd"), "L1"));
  EXPECT_FALSE(list.DoesAssetIdMatch(JobOf("J1", "", "cover.psd"), "L9"));

  // By position; a negative index is out of range.
  EXPECT_EQ(U8(list.GetLinkAssetId(0)), "J1/cover.psd");
  EXPECT_EQ(U8(list.GetLinkAssetId(-1)), "");
  EXPECT_EQ(U8(list.GetLinkAssetId(6)), "");
  EXPECT_EQ(U8(list.GetLinkJobID(2)), "J2");
  EXPECT_EQ(U8(list.GetLinkJobID(-1)), "");
  EXPECT_EQ(U8(list.GetLinkTOID(3)), "L3");
  // A file name is passed, and the job ID is added from the link at that position. An index out of
  // range changes nothing.
  list.UpdateLinkAssetId(2, "story-2.icml");
  list.UpdateLinkAssetId(-1, "nothing.icml");
  EXPECT_EQ(U8(list.GetLinkAssetId(2)), "J2/story-2.icml");

  // Counting and joining: the comment and the deleted link have no job.
  EXPECT_EQ(list.GetValidLinksCount(), 4);
  EXPECT_EQ(U8(list.GetListAsString()), "Cover & Back, , Story, Logo, , Cover & Back");
  // Links are told apart by their job ID here. The comment and S-4 both have an empty one, so the
  // first of them stands for both, and S-5 is dropped as a repeat of J1.
  EXPECT_EQ(ServerIDs(list.GetUniqueLinkTOs()), "S-1,,S-2,S-3,") << "J1, no job, J2 and J3 once each";
  EXPECT_EQ(U8(list.GetUniqueListAsString()), "Cover & Back, Story, Logo");

  list.UpdateClientData(JobOf("J3", "", "logo.ai"), "L3");
  EXPECT_EQ(U8(list.GetLinkTOs()[3].GetClientData()), "link:14,assetid:J3/logo.ai,parentid:9,linktoid:L3,promise:true");
  // The link passed is only a source for its link-to ID. It sits at position 5 with L1, and the
  // first link with L1 is at 0, so position 0 changes and position 5 keeps cover.psd.
  list.UpdateClientData(JobOf("J1", "", "cover.tif"), list.GetLinkTOs()[5]);
  EXPECT_EQ(U8(list.GetLinkAssetId(0)), "J1/cover.tif") << "by the link's link-to ID: the first link of it";
  EXPECT_EQ(U8(list.GetLinkAssetId(5)), "J1/cover.psd");

  // Taking over the server IDs of the links of the given jobs.
  CQZLinkListTO answer;
  CQZLinkTO storedStory = LinkOf("J2", "linktoid:L2");
  storedStory.SetServerLinkToID("S-NEW");
  CQZLinkTO storedCover = LinkOf("J1", "linktoid:L1");
  storedCover.SetServerLinkToID("S-COVER");
  answer.SetLinkTOs(K2Vector<CQZLinkTO>{storedStory, storedCover});
  // The answer also holds a link for J1, yet J1 is not among the jobs named, so S-1 and S-5 keep
  // their server IDs. J9 has no link on either side and is passed over.
  list.UpdateLinkTOs(K2Vector<PMString>{"J2", "J9"}, answer);
  EXPECT_EQ(ServerIDs(list.GetLinkTOs()), "S-1,,S-NEW,S-3,S-4,S-5,");
  list.UpdateLinkTOs("J1", answer);
  EXPECT_EQ(ServerIDs(list.GetLinkTOs()), "S-COVER,,S-NEW,S-3,S-4,S-5,") << "the first link of the link-to ID";

  // Removing takes the last link of a link-to ID and closes the gap; the
  // maps stay as read.
  EXPECT_FALSE(list.Remove(""));
  EXPECT_FALSE(list.Remove("L9"));
  // L1 is held by the links at 0 and 5. The one at 5 goes, while updating by link-to ID above
  // reached the one at 0.
  EXPECT_TRUE(list.Remove("L1"));
  EXPECT_EQ(ServerIDs(list.GetLinkTOs()), "S-COVER,,S-NEW,S-3,S-4,");
  EXPECT_TRUE(list.RemoveLink(commentLinkToID));
  EXPECT_EQ(ServerIDs(list.GetLinkTOs()), "S-COVER,S-NEW,S-3,S-4,");
  // The maps were filled when the list was read. L1 still leads to S-5 and L2 to S-2, though S-5
  // has left the list and S-2 was renamed, so the maps must not be taken for the current links.
  EXPECT_EQ(Keys(list.GetModifiedLinksList()), "L1=S-5,L2=S-2,L3=S-3,");
  EXPECT_EQ(list.GetDeletedLinksList().size(), 2u);
  // The links go but the list keeps its own ID, so it can be filled again as the same list.
  list.RemoveLinks();
  EXPECT_EQ(list.GetLinksCount(), 0);
  EXPECT_EQ(U8(list.GetLinkListToID()), "LL-1");
}

TEST_F(LinkRecordsTest, JoinedNamesOfJobsWithoutNames) {
  CQZLinkListTO list;
  const char* const names[][2] = {{"JA", "A"}, {"JE", ""}, {"JB", "B"}, {"JA", "A"}};
  K2Vector<CQZLinkTO> links;
  for (const auto& n : names) {
    CQZLinkTO link;
    CQZJobRefTO ref;
    ref.SetJobRefID(n[0]);
    ref.SetJobRefName(n[1]);
    link.SetJobRefTO(ref);
    links.push_back(link);
  }
  list.SetLinkTOs(links);
  // The two joined texts treat a missing name differently. The plain one keeps its place, which
  // gives "A, , B, A", and the unique one leaves it out. JA appears once there because its job ID
  // repeats.
  EXPECT_EQ(U8(list.GetListAsString()), "A, , B, A");
  EXPECT_EQ(U8(list.GetUniqueListAsString()), "A, B");
  // The fourth link has a link-to ID of its own and the unique list kept the first link to JA. It
  // is found all the same, so the match goes by the job and not by the link-to ID.
  EXPECT_TRUE(CQZLinkListTO::IsFound(links[3], list.GetUniqueLinkTOs()));
  EXPECT_FALSE(CQZLinkListTO::IsFound(LinkOf("JC", ""), list.GetUniqueLinkTOs()));
}

TEST_F(LinkRecordsTest, CreatingAndPlacingLinks) {
  CQZJobTO promise;  // a promise: no revision file yet
  promise.SetJobID("J5");
  promise.SetJobName("Pic <5>");
  CQZJobTO withFile = JobOf("J6", "Text", "text.icml");
  withFile.SetFileIdentifier("F66");
  PutJobsIntoModel(K2Vector<CQZJobTO>{promise, withFile});

  CQZLinkListTO list;
  // The list hands out a new link that belongs to the caller, hence the unique_ptr. The UIDs are
  // the host link first and its parent second, as the client data show with link:21 and
  // parentid:20.
  std::unique_ptr<CQZLinkTO> made(list.CreateLinkTO(&promise, UID(21), UID(20)));
  ASSERT_TRUE(made);
  EXPECT_TRUE(IsUUID(made->GetLinkToID()));
  EXPECT_EQ(made->GetLinkKind(), 4);
  EXPECT_EQ(U8(made->GetJobRefTO().GetJobRefName()) + ":" + U8(made->GetLinkJobID()), "Pic <5>:J5");
  // A job without a file name leaves the asset ID at "J5/", with nothing after the slash. The
  // missing file also makes the promise true and the fileid item empty.
  EXPECT_EQ(U8(made->GetClientData()),
            "link:21,assetid:J5/,parentid:20,linktoid:" + U8(made->GetLinkToID()) + ",promise:true,fileid:");
  EXPECT_EQ(list.GetLinksCount(), 0) << "creating does not place";

  // A negative UID has to come out signed, as link:-3. This job has a file, so its promise is
  // false and its file identifier goes into the fileid item.
  list.Place(&withFile, UID(-3), UID(30));
  list.Place(&promise, UID(22), UID(20));
  ASSERT_EQ(list.GetLinksCount(), 2);
  const CQZLinkTO placed = list.GetLinkTOs()[0];
  EXPECT_EQ(U8(placed.GetClientData()), "link:-3,assetid:J6/text.icml,parentid:30,linktoid:" +
                                            U8(placed.GetLinkToID()) + ",promise:false,fileid:F66");
  EXPECT_NE(list.GetLinkTOID(0), list.GetLinkTOID(1));
  EXPECT_EQ(list.GetModifiedLinksList().size() + list.GetDeletedLinksList().size(), 0u);
}

TEST_F(LinkRecordsTest, WorkFilesMayGoOnlyWhenNoPlacedJobUsesThem) {
  CQZLinkListTO list;
  EXPECT_TRUE(list.CanDeleteWorkFile("a.indd")) << "an empty list";
  PutJobsIntoModel(K2Vector<CQZJobTO>{JobOf("J1", "", "a.indd"), JobOf("J2", "", "b.indd")});
  // The links carry nothing but a job ID, so the file names can come from the jobs model alone.
  // That is why the jobs were put there beforehand.
  list.SetLinkTOs(K2Vector<CQZLinkTO>{LinkOf("J1", ""), LinkOf("J2", "")});
  EXPECT_FALSE(list.CanDeleteWorkFile("a.indd"));
  EXPECT_FALSE(list.CanDeleteWorkFile("b.indd"));
  EXPECT_TRUE(list.CanDeleteWorkFile("c.indd"));
  EXPECT_TRUE(list.CanDeleteWorkFile("A.indd")) << "names are compared with case";
  EXPECT_TRUE(LinkOf("J9", "").CanDeleteWorkFile("c.indd")) << "a job the model lacks uses no file";
  EXPECT_FALSE(LinkOf("", "").CanDeleteWorkFile("c.indd")) << "a link without job";

  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(list.CanDeleteWorkFile("c.indd")) << "without a jobs model nothing may go";
  // The switch is on the host session and not on the list, so it is turned back before the test
  // ends. The check above uses EXPECT, which lets this line run even after a failure.
  HostSession::SetWorkspaceAvailable(true);
}

// The host links of a document over the in-memory document model.
TEST_F(LinkRecordsTest, LabelsNewHostLinksWithTheLinkToID) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);
  const UIDRef doc = documents->NewDoc("Spring.indd");
  IDataBase* db = doc.GetDataBase();
  const UID fileLink = db->NewUID(kPlacedFileLinkBoss);
  const UID storyLink = db->NewUID(kPlacedStoryLinkBoss);
  const UID labelledLink = db->NewUID(kPlacedFileLinkBoss);
  const UID frame = db->NewUID(kPageItemBoss);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db, labelledLink)))
      ->SetTag(kLinkToIDLabel, "OLD");
  const UIDRef otherDoc = documents->NewDoc("Other.indd");

  // A link is new if the UID names a placed file or story link in the given document and has no
  // label yet. The row with the other document uses a UID that is valid in the first one, so the
  // document has to be looked at as well as the number.
  const struct {
    const char* what;
    UIDRef doc;
    UID link;
    bool isNew;
  } cases[] = {
      {"a file link", doc, fileLink, true},
      {"a story link", doc, storyLink, true},
      {"a link that has a link-to ID", doc, labelledLink, false},
      {"a page item", doc, frame, false},
      {"an unknown UID", doc, UID(999), false},
      {"UID 0", doc, kInvalidUID, false},
      {"the UID in another document", otherDoc, fileLink, false},
      {"no document", kInvalidUIDRef, fileLink, false},
  };
  for (const auto& c : cases) {
    std::string clientData = "link:" + std::to_string(c.link.Get()) + ",assetid:J1/a.indd,parentid:7,linktoid:L" +
                             std::to_string(c.link.Get()) + ",promise:false,fileid:F9";
    CQZLinkTO link = LinkOf("J1", clientData.c_str());
    // This has to be asked before UpdateDocLinks. That call stores the label, after which the same
    // link is no longer new, as the check after the loop shows.
    EXPECT_EQ(link.IsNewLinkID(c.doc, c.link) != 0, c.isNew) << c.what;
    link.UpdateDocLinks(c.doc);
    if (c.isNew) {
      // The fileid item goes with the rebuild.
      clientData = clientData.substr(0, clientData.find(",fileid"));
      // For a link that gets its label the client data are rebuilt, so the expected text is the
      // original cut off in front of ",fileid". The other items already stand in the rebuild's
      // order, so nothing else moves.
      EXPECT_EQ(U8(link.GetClientData()), clientData) << c.what;
    } else {
      EXPECT_EQ(U8(link.GetClientData()), clientData) << c.what << ": nothing changes";
    }
  }
  auto labelOf = [db](UID uid) {
    return U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db, uid)))->GetTag(kLinkToIDLabel));
  };
  EXPECT_EQ(labelOf(fileLink), "L" + std::to_string(fileLink.Get()));
  EXPECT_EQ(labelOf(storyLink), "L" + std::to_string(storyLink.Get()));
  EXPECT_EQ(labelOf(labelledLink), "OLD");
  EXPECT_EQ(labelOf(frame), "");
  EXPECT_FALSE(CQZLinkTO().IsNewLinkID(doc, fileLink)) << "labelled now";

  // The list labels each of its links in order.
  const UID third = db->NewUID(kPlacedFileLinkBoss);
  CQZLinkListTO list;
  // The second link names a UID the document does not have. It keeps its text, fileid included,
  // while the first link is labelled and rebuilt with empty and zero values for the items it
  // lacked.
  list.SetLinkTOs(K2Vector<CQZLinkTO>{LinkOf("J1", ("link:" + std::to_string(third.Get()) + ",linktoid:LT").c_str()),
                                      LinkOf("J2", "link:999,linktoid:LX,fileid:F")});
  list.UpdateDocLinks(doc);
  EXPECT_EQ(labelOf(third), "LT");
  EXPECT_EQ(U8(list.GetLinkTOs()[0].GetClientData()), "link:" + std::to_string(third.Get()) +
                                                          ",assetid:,parentid:0,linktoid:LT,promise:");
  EXPECT_EQ(U8(list.GetLinkTOs()[1].GetClientData()), "link:999,linktoid:LX,fileid:F");
}

// In high quality every linked job that may be downloaded is fetched with its
// layout, whatever the files' dates.
class LinkDownloadTest : public qztest::RecordServerTest {
 protected:
  void SetUp() override {
    RecordServerTest::SetUp();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    ASSERT_TRUE(utils);
    // With setting 2 a job that is not deleted is fetched without comparing dates. The jobs in
    // this fixture therefore need no modification dates.
    utils->SetActiveDisplaySetID(2);
  }
};

TEST_F(LinkDownloadTest, DownloadsTheLinkedJobOnlyWhenItMayBeFetched) {
  const std::filesystem::path workFile = documents_ / "linked.psd";
  CQZJobTO linked = JobOf("J7", "Linked", "linked.psd");
  // The identifier is generated from the size 10 and a second number, and the expected request
  // path below repeats the same call. Change these numbers together with the file size.
  linked.SetFileIdentifier(PMString(qzserver::GeneratedFileID(10, 3)));
  linked.SetTrueFileSize(10);
  linked.SetLocalFile(PMString(workFile.string()));
  // The copy shares the local path of the first job, so the check that no file exists yet would
  // also notice a download made for J8.
  CQZJobTO refused = linked;
  refused.SetJobID("J8");
  refused.SetDeletedOn("2026-01-01");  // a deleted job is never fetched
  PutJobsIntoModel(K2Vector<CQZJobTO>{linked, refused});
  const CQZJobTO parent = JobOf("P1", "Layout", "layout.indd");

  // Nothing is asked of the server for a link without job, a job the model
  // lacks or one whose download test refuses.
  for (const char* jobID : {"", "J404", "J8"})
    EXPECT_EQ(U8(LinkOf(jobID, "").DownloadLinkedJob(-1, parent)), "") << jobID;
  // An empty result alone would not show whether the server had been asked. The empty request list
  // proves that the refusal comes before any transfer.
  EXPECT_TRUE(RequestPaths().empty());
  EXPECT_FALSE(std::filesystem::exists(workFile));

  CQZLinkListTO list;
  // J8 comes first, so its refusal must not end the loop over the list. "J7@2" is not an ID in the
  // model, yet the download takes place, so the job is found by the part before the @.
  list.SetLinkTOs(K2Vector<CQZLinkTO>{LinkOf("J8", ""), LinkOf("J7@2", "")});
  list.DownloadLinkedJobs(-1, parent);
  // One request for two links: the refused job adds none. The count must hold before the first
  // path is read.
  ASSERT_EQ(RequestPaths().size(), 1u);
  EXPECT_EQ(RequestPaths()[0], std::string(qzserver::kFileStreamPath) + qzserver::GeneratedFileID(10, 3));
  ASSERT_TRUE(std::filesystem::exists(workFile));
  EXPECT_EQ(std::filesystem::file_size(workFile), 10u);
}

}  // namespace
