// The job list read as a stream against the whole-document road: the same
// records member by member for every job reply in testing/fixtures/jobs, the
// same envelope answers, and no list at all from a broken reply.
#include "CQZJobListReader.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CQZJobCompare.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobTestSupport.h"
#include "QZMID.h"
#include "QZRecordXml.h"

namespace qztest {
namespace {

using A = CQZJobTOTestAccess;

std::string Fixture(const std::string& name) { return ReadFile(FixturePath("jobs/" + name)); }

// The whole-document road: every element of the first "resultList" below
// the root, read by CQZJobTO(IIDXMLDOMNode*).
K2Vector<CQZJobTO> DocumentJobs(const std::string& xml) {
  ParsedXml parsed(xml);
  K2Vector<CQZJobTO> jobs;
  qz::ForEachChildElement(parsed.Find("resultList"), [&jobs](IIDXMLDOMNode* job) { jobs.emplace_back(job); });
  return jobs;
}

// The same for the children of the list's first item (the view record).
K2Vector<CQZJobTO> DocumentViewJobs(const std::string& xml) {
  ParsedXml parsed(xml);
  IIDXMLDOMNode* list = parsed.Find("resultList");
  IIDXMLDOMNode* view = list ? list->GetFirstChild() : nullptr;
  K2Vector<CQZJobTO> jobs;
  qz::ForEachChildElement(view, [&jobs](IIDXMLDOMNode* field) {
    if (field->GetNodeNameUTF8() == "children")
      qz::ForEachChildElement(field, [&jobs](IIDXMLDOMNode* job) { jobs.emplace_back(job); });
  });
  return jobs;
}

std::vector<std::string> AllMembers(const K2Vector<CQZJobTO>& jobs) {
  std::vector<std::string> members;
  for (const CQZJobTO& job : jobs) members.push_back(Members(job));
  return members;
}

using JobListReaderTest = NameSortedSessionTest;

TEST_F(JobListReaderTest, EveryFixtureGivesTheRecordsOfTheDocumentRoad) {
  // The sort fixture is a bare "resultList" root: neither road finds a list
  // below its root, and both must agree on that too.
  for (const char* name : {"job-list.xml", "job-hierarchy.xml", "job-details.xml", "sort-fixture.xml"}) {
    SCOPED_TRACE(name);
    const std::string xml = Fixture(name);
    const CQZJobListReply reply = CQZJobListReader::Read(xml);
    EXPECT_TRUE(reply.parsed);
    EXPECT_EQ(AllMembers(reply.jobs), AllMembers(DocumentJobs(xml)));
    const CQZJobListReply view = CQZJobListReader::Read(xml, CQZJobListReader::Jobs::kViewRecordChildren);
    EXPECT_EQ(AllMembers(view.jobs), AllMembers(DocumentViewJobs(xml)));
  }
  // Not an empty comparison: the fixtures hold jobs, nested ones included.
  const CQZJobListReply hierarchy = CQZJobListReader::Read(Fixture("job-hierarchy.xml"));
  ASSERT_EQ(hierarchy.jobs.size(), 1u);
  EXPECT_GT(hierarchy.jobs[0].GetChildCount(), 1);
  EXPECT_GT(hierarchy.jobs[0].GetChildJobs()[0].GetChildCount(), 0);
  EXPECT_GT(CQZJobListReader::Read(Fixture("job-list.xml")).jobs.size(), 1u);
}

// Job elements of every shape the record reader treats apart: empty ones,
// text only, "children" anywhere among the fields, unknown and misplaced
// elements, entities, names that are not "modelObjectTO".
TEST_F(JobListReaderTest, EdgeShapedJobsGiveTheRecordsOfTheDocumentRoad) {
  const char* const jobs[] = {
      "<modelObjectTO/>",
      "<modelObjectTO></modelObjectTO>",
      "<modelObjectTO> </modelObjectTO>",
      "<modelObjectTO>text</modelObjectTO>",
      "<modelObjectTO><!-- c --></modelObjectTO>",
      "<other><name>B &amp;amp; c</name><uniqueIdentifier>B~2</uniqueIdentifier></other>",
      "<modelObjectTO><children><modelObjectTO><name>y</name></modelObjectTO><modelObjectTO><name>X</name>"
      "</modelObjectTO></children><name>late name</name><details><hasSubJobs>true</hasSubJobs>"
      "<children><modelObjectTO><name>ignored</name></modelObjectTO></children></details></modelObjectTO>",
      "<modelObjectTO><name>e</name><children/><children><job><name>z</name></job></children>"
      "<unknown><name>u</name></unknown></modelObjectTO>",
      // Text as the parser hands it over in pieces: CDATA beside text,
      // references, non-ASCII UTF-8, attributes, empty and blank fields.
      "<modelObjectTO><name><![CDATA[Caf\xC3\xA9 <b>]]> &amp; co &#8364;</name>"
      "<uniqueIdentifier>J&#x31;\xF0\x9F\x98\x80</uniqueIdentifier><originalIdentifier/>"
      "<sourceIdentifier> </sourceIdentifier><details><revisionNumber></revisionNumber>"
      "<hasSubJobs>true</hasSubJobs><relinkChildren> true</relinkChildren><assigneeLastModified>0x1F"
      "</assigneeLastModified><customMetaDataValueListTO><customMetaDataListTO><CustomMetaDataValueTO>"
      "<name>R\xC3\xA9gion</name><value class=\"string\" extra='a&amp;b'>N\xC3\xB6rd &lt;1&gt;</value>"
      "</CustomMetaDataValueTO></customMetaDataListTO></customMetaDataValueListTO><noteList>\n  <NoteTO>"
      "<content><![CDATA[]]>after</content></NoteTO>\n</noteList></details></modelObjectTO>",
  };
  std::string xml = "<ServerResponse><resultList>\n";
  for (const char* job : jobs) xml += std::string("  ") + job + "\n  <!-- between -->\n";
  xml += "</resultList></ServerResponse>";
  const CQZJobListReply reply = CQZJobListReader::Read(xml);
  ASSERT_TRUE(reply.parsed);
  EXPECT_EQ(AllMembers(reply.jobs), AllMembers(DocumentJobs(xml)));
  EXPECT_EQ(reply.jobs.size(), std::size(jobs));
}

TEST_F(JobListReaderTest, EnvelopeAnswersAreThoseOfTheDocumentRoad) {
  const std::string job = "<modelObjectTO><name>A</name></modelObjectTO>";
  const std::string cases[] = {
      "<ServerResponse><success>true</success><message>ok</message><resultList>" + job +
          "</resultList><errCode>0</errCode></ServerResponse>",
      "<ServerResponse><success>false</success><message>Denied &amp; logged</message><details></details>"
      "<resultList></resultList><errCode>100</errCode></ServerResponse>",
      "<ServerResponse><resultList>" + job + "</resultList><errCode>7</errCode><success>true</success></ServerResponse>",
      "<ServerResponse><message/><message>second</message><resultList/></ServerResponse>",
      "<ServerResponse><wrapper><resultList>" + job + "</resultList></wrapper></ServerResponse>",
      "<ServerResponse><resultList><!-- only a comment --></resultList></ServerResponse>",
      "<ServerResponse><resultList>\n  </resultList></ServerResponse>",
      "<ServerResponse><success>true</success></ServerResponse>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    const CQZJobListReply reply = CQZJobListReader::Read(xml);
    ASSERT_TRUE(reply.parsed);
    const PMString text(xml);
    EXPECT_EQ(reply.IsSuccess(), CQZMXmlUtils::IsSuccess(text));
    EXPECT_EQ(U8(reply.message), U8(CQZMXmlUtils::GetMessage(text)));
    EXPECT_EQ(reply.GetErrorCode(), CQZMXmlUtils::GetErrorCode(text));
    ParsedXml parsed(xml);
    IIDXMLDOMNode* list = parsed.Find("resultList");
    EXPECT_EQ(reply.hasList, list != nullptr);
    EXPECT_EQ(reply.listHasChildNodes, list && list->GetChildCount() > 0);
    EXPECT_EQ(AllMembers(reply.jobs), AllMembers(DocumentJobs(xml)));
  }
}

// A generated tree of the shapes the stream's own bookkeeping meets: sibling
// lists from one job to wide ones (the room of a level reused and given
// back), names that tie when case is ignored (a sort that is not stable must
// still order them as the document's road does), a job whose children come
// in two "children" elements, and the list fields of the details.
std::string GeneratedTree(std::string* flatJobs) {
  std::mt19937 random(20261212);
  const char* const names[] = {"Alpha", "alpha", "Beta", "beta", "Gamma 2", "gamma 10", "\xC3\x84rger", "Zeta"};
  const size_t wide[] = {0, 1, 5, 17, 70};
  const size_t narrow[] = {0, 0, 1, 2, 3};
  int next = 1000;
  // Each root takes the wide widths in turn; below, the width is drawn.
  std::function<std::string(int, const std::string&, size_t)> job = [&](int depth, const std::string& path,
                                                                          size_t rootWidth) {
    const std::string id = "J" + std::to_string(next++);
    const std::string name = names[random() % std::size(names)];
    std::string xml = "<modelObjectTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier>";
    xml += "<details><revisionNumber>" + std::to_string(random() % 9) + "</revisionNumber><noteList>";
    for (unsigned n = 0, notes = random() % 3; n < notes; ++n)
      xml += "<NoteTO><uniqueIdentifier>N" + id + std::to_string(n) + "</uniqueIdentifier><content>note " +
             std::to_string(n) + "</content></NoteTO>";
    xml += "</noteList><targetMediaRefTOs>";
    for (unsigned m = 0, media = random() % 3; m < media; ++m)
      xml += "<ReferenceTO><name>Medium</name><uniqueIdentifier>M" + std::to_string(m) + "</uniqueIdentifier></ReferenceTO>";
    xml += "</targetMediaRefTOs><jobPath>" + path + "</jobPath></details>";
    const size_t width = depth == 0 ? rootWidth : depth < 3 ? narrow[random() % std::size(narrow)] : 0;
    if (width > 0) {
      const std::string below = path + "<ReferenceTO><name>" + name + "</name><uniqueIdentifier>" + id +
                                 "</uniqueIdentifier></ReferenceTO>";
      xml += "<children>";
      for (size_t c = 0; c < width; ++c) {
        if (c == width / 2 && random() % 2) xml += "</children><hasSubJobs>true</hasSubJobs><children>";
        xml += job(depth + 1, below, 0);
      }
      xml += "</children>";
    }
    return xml + "</modelObjectTO>";
  };
  std::string roots;
  for (size_t r = 0; r < 12; ++r) roots += job(0, "", wide[r % std::size(wide)]);
  if (flatJobs) *flatJobs = "<ServerResponse><resultList>" + roots + "</resultList></ServerResponse>";
  return "<ServerResponse><resultList><modelObjectTO><name>All Jobs</name><children>" + roots +
         "</children></modelObjectTO></resultList></ServerResponse>";
}

int32 CountTree(const K2Vector<CQZJobTO>& jobs) {
  int32 count = 0;
  for (const CQZJobTO& job : jobs) count += 1 + CountTree(job.GetChildJobs());
  return count;
}

TEST_F(JobListReaderTest, AGeneratedTreeGivesTheRecordsOfTheDocumentRoad) {
  std::string flat;
  const std::string hierarchy = GeneratedTree(&flat);
  const CQZJobListReply view = CQZJobListReader::Read(hierarchy, CQZJobListReader::Jobs::kViewRecordChildren);
  ASSERT_TRUE(view.parsed);
  EXPECT_EQ(AllMembers(view.jobs), AllMembers(DocumentViewJobs(hierarchy)));
  const CQZJobListReply list = CQZJobListReader::Read(flat);
  ASSERT_TRUE(list.parsed);
  EXPECT_EQ(AllMembers(list.jobs), AllMembers(DocumentJobs(flat)));
  // Not an empty comparison: the tree is deep and wide enough.
  EXPECT_GT(CountTree(view.jobs), 200);
  EXPECT_EQ(CountTree(list.jobs), CountTree(view.jobs));

  // Read into the room of an earlier, other list: the same records.
  K2Vector<CQZJobTO> room = std::move(CQZJobListReader::Read(flat).jobs);
  const CQZJobListReply again = CQZJobListReader::Read(hierarchy, CQZJobListReader::Jobs::kViewRecordChildren,
                                                        std::move(room));
  EXPECT_EQ(AllMembers(again.jobs), AllMembers(view.jobs));
}

// A list of `count` jobs with a name and ID alone, the leanest a server sends.
std::string LeanReply(int count) {
  std::string reply = "<ServerResponse><success>true</success><resultList>";
  for (int i = 0; i < count; ++i)
    reply += "<modelObjectTO><name>Spring Cover " + std::to_string(i) + "</name><uniqueIdentifier>J" +
             std::to_string(1000000 + i) + "</uniqueIdentifier></modelObjectTO>";
  return reply + "</resultList><errCode>0</errCode></ServerResponse>";
}

// The heap's bytes in use, as glibc counts them.
double HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// What a list keeps follows what its reply holds: a job sent with its name
// and ID alone (the leanest list a server sends, a million jobs in about
// 110 MB) must not cost a record of every member the server could have sent,
// over a kilobyte a job. Counted by the heap's bytes in use (glibc's count;
// a sanitizer build's heap counts nothing and the figure says nothing there)
// while the list is read and each job keeps the name a sort by name reads.
TEST_F(JobListReaderTest, ALeanListKeepsAFewTimesItsReplyInRecords) {
  const int count = 20000;
  const std::string reply = LeanReply(count);
  const auto inUse = HeapInUse;
  const double before = inUse();
  CQZJobListReply read = CQZJobListReader::Read(reply);
  bool fold = false;
  for (const CQZJobTO& job : read.jobs) job.GetSortName(fold);
  const double kept = inUse() - before;
  ASSERT_TRUE(read.parsed);
  ASSERT_EQ(read.jobs.size(), static_cast<size_t>(count));
  EXPECT_EQ(read.jobs[0].GetJobName(), PMString("Spring Cover 0"));
  EXPECT_LT(kept / static_cast<double>(reply.size()), 5.0) << kept / count << " bytes a job";
}

// The same list counted with its reply, which the client holds while it
// reads: within four times the reply, once sorted by name. A name of ASCII
// letters keeps no lower-cased copy for the sort, a record keeps nothing for
// the sorts by other columns until one runs, and the room reserved for the
// records is the list's, not twice it after a last growth. The heap's count
// leaves out what the process's resident size adds to it (the allocator's
// own pages, the parser's), so the bound here is below four. The order such
// names sort in is JobSortTest's.
TEST_F(JobListReaderTest, ALeanListWithItsReplyStaysWithinFourTimesTheReply) {
  const int count = 20000;
  const std::string reply = LeanReply(count);
  const auto inUse = HeapInUse;
  const double before = inUse();
  CQZJobListReply read = CQZJobListReader::Read(reply);
  ASSERT_TRUE(read.parsed);
  ASSERT_EQ(read.jobs.size(), static_cast<size_t>(count));
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(jobsModel);
  CQZJobCompare(jobsModel.get()).Sort(read.jobs);
  const double kept = inUse() - before;
  EXPECT_EQ(read.jobs[0].GetJobName(), PMString("Spring Cover 0"));
  EXPECT_EQ(read.jobs[1].GetJobName(), PMString("Spring Cover 1"));
  EXPECT_EQ(read.jobs[2].GetJobName(), PMString("Spring Cover 10"));
  EXPECT_LT((kept + static_cast<double>(reply.size())) / static_cast<double>(reply.size()), 3.8)
      << kept / count << " bytes a job kept, " << static_cast<double>(reply.size()) / count << " of reply";
}

// Bytes that are no UTF-8 in a reply cost the texts they are in their bytes,
// read as U+FFFD, never the reply: the same on each road in, over bytes the
// caller keeps, a text, and bytes the reading takes (a note's or an
// assignment's reply), and the envelope's answers with it.
TEST_F(JobListReaderTest, BytesThatAreNoUtf8AreReplacementsOnEveryRoadIn) {
  const char* const r = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string bytes;  // in the second job's name
    std::string read;   // as its name reads
  } cases[] = {
      {"a byte no character begins with", "Quay\xFF", std::string("Quay") + r},
      {"a sequence cut short by the element's end", "Quay\xE2\x82", std::string("Quay") + r + r},
      {"an overlong sequence", "Qu\xC0\xAF" "ay", std::string("Qu") + r + r + "ay"},
      {"a surrogate", "Qu\xED\xA0\x80y", std::string("Qu") + r + r + r + "y"},
      {"a code point past the last", "Quay\xF4\x90\x80\x80", std::string("Quay") + r + r + r + r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ServerResponse><success>true</success><message>saved</message>"
        "<resultList><modelObjectTO><name>Harbour</name><uniqueIdentifier>J1</uniqueIdentifier></modelObjectTO>"
        "<modelObjectTO><name>" + c.bytes + "</name><uniqueIdentifier>J2</uniqueIdentifier><details><noteList>"
        "<NoteTO><content>" + c.bytes + " note</content></NoteTO></noteList></details></modelObjectTO>"
        "</resultList><errCode>0</errCode></ServerResponse>";
    const CQZJobListReply kept = CQZJobListReader::Read(xml);
    const CQZJobListReply text = CQZJobListReader::ReadText(PMString::Verbatim(xml));
    const CQZJobListReply taken = CQZJobListReader::ReadTaking(std::string(xml));
    for (const CQZJobListReply* reply : {&kept, &text, &taken}) {
      ASSERT_TRUE(reply->parsed) << U8(reply->error);
      EXPECT_TRUE(reply->IsSuccess()) << "a saved note does not look refused";
      EXPECT_EQ(U8(reply->message), "saved");
      ASSERT_EQ(reply->jobs.size(), 2u);
      EXPECT_EQ(U8(reply->jobs[0].GetJobName()), "Harbour");
      EXPECT_EQ(U8(reply->jobs[1].GetJobName()), c.read);
      ASSERT_EQ(reply->jobs[1].GetNoteTOList().size(), 1u);
      EXPECT_EQ(U8(reply->jobs[1].GetNoteTOList()[0].GetNoteContent()), c.read + " note");
    }
    EXPECT_EQ(AllMembers(taken.jobs), AllMembers(kept.jobs));
  }
}

// A reply that breaks off after some jobs must not pass for a shorter list,
// neither here nor for a parent's children; nor does one that is no UTF-8
// text (a NUL byte in it, as in a reply of four bytes a character, which the
// parser would otherwise take for that encoding from its first bytes, or a
// declaration of another encoding).
TEST_F(JobListReaderTest, ABrokenReplyGivesNoJobsAtAll) {
  const std::string good = Fixture("job-hierarchy.xml");
  const size_t secondJob = good.find("<modelObjectTO", good.find("</modelObjectTO>"));
  ASSERT_NE(secondJob, std::string::npos);
  std::string fourBytesEach;
  for (const char c : good) fourBytesEach += std::string(1, c) + std::string(3, '\0');
  const std::string cases[] = {
      good.substr(0, good.rfind(">")),
      good.substr(0, good.rfind("</resultList>")),
      good.substr(0, secondJob + 40),
      good.substr(0, good.rfind("<errCode>")) + "<errCode>0</errCod></ServerResponse>",
      std::string(good).replace(secondJob, 14, "<modelObjectTO a='1' a='2'"),
      " " + good,
      "<!DOCTYPE r []>" + good.substr(good.find("<ServerResponse")),
      "",
      fourBytesEach,
      "<" + std::string(17, '\0') + good.substr(good.find("ServerResponse")),
      // Decoded as declared, the byte after the declaration ended the
      // parse as if the document were whole, with nothing in it.
      "<?xml version=\"1.0\" encoding=\"UTF7\"?>\xFF",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml.size());
    const CQZJobListReply reply = CQZJobListReader::Read(xml);
    EXPECT_FALSE(reply.parsed);
    EXPECT_TRUE(reply.jobs.empty());
    EXPECT_EQ(reply.GetErrorCode(), -1);
    EXPECT_FALSE(reply.tooDeep) << "broken, not deep";
    EXPECT_FALSE(ParsedXml(xml).ok());  // the document's road refuses it as well

    CQZJobTO parent = Job("P", "Parent", {Job("OLD", "old")});
    parent.ProcessChildren(PMString(xml));
    EXPECT_EQ(Outline(parent), "Parent[old]");
    EXPECT_EQ(A::Flag(parent, "childrenFetched"), 0);
  }
}


// A list whose jobs nest far deeper than any real tree is refused whole with
// its reason, however deep it goes, instead of running out of stack, as the
// document road refuses it (libxml2's limit of 257 elements); a tree as deep
// as the limit allows is read whole. The same holds for deep elements inside
// a job's fields and deep envelopes around the list.
TEST_F(JobListReaderTest, AListNestedPastTheLimitIsRefusedWholeAndOneAtTheLimitIsRead) {
  // `jobs` jobs, each the only child of the one before (the last with an
  // empty "children"): 2 * jobs + 2 elements deep with the envelope.
  const auto chain = [](int jobs) {
    std::string xml;
    xml.reserve(static_cast<size_t>(jobs) * 60);
    for (int i = 0; i < jobs; ++i)
      xml += "<modelObjectTO><uniqueIdentifier>J" + std::to_string(i) + "</uniqueIdentifier><children>";
    for (int i = 0; i < jobs; ++i) xml += "</children></modelObjectTO>";
    return xml;
  };
  const auto flat = [](const std::string& jobs) {
    return "<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>";
  };
  const auto view = [](const std::string& jobs) {
    return "<ServerResponse><success>true</success><resultList><modelObjectTO><name>View</name><children>" + jobs +
           "</children></modelObjectTO></resultList></ServerResponse>";
  };
  const auto depth = [](const CQZJobTO& job) {
    int levels = 1;
    for (const CQZJobTO* at = &job; !at->GetChildJobs().empty(); at = &at->GetChildJobs()[0]) ++levels;
    return levels;
  };
  // `inner` inside `levels` elements named `tag`.
  const auto nest = [](const char* tag, int levels, const std::string& inner) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += std::string("<") + tag + ">";
    xml += inner;
    for (int i = 0; i < levels; ++i) xml += std::string("</") + tag + ">";
    return xml;
  };
  const struct Case {
    const char* label;
    std::string xml;
    CQZJobListReader::Jobs jobs;
    int keptDepth;  // 0: refused
  } cases[] = {
      {"127 jobs deep", flat(chain(127)), CQZJobListReader::Jobs::kResultList, 127},
      {"128 jobs deep", flat(chain(128)), CQZJobListReader::Jobs::kResultList, 0},
      {"50 000 jobs deep", flat(chain(50000)), CQZJobListReader::Jobs::kResultList, 0},
      {"50 000 jobs deep under the view record", view(chain(50000)), CQZJobListReader::Jobs::kViewRecordChildren,
       0},
      {"a field 50 000 elements deep",
       flat("<modelObjectTO><uniqueIdentifier>F</uniqueIdentifier>" + nest("name", 50000, "x") + "</modelObjectTO>"),
       CQZJobListReader::Jobs::kResultList, 0},
      {"an envelope 50 000 elements deep",
       "<ServerResponse><success>true</success>" + nest("e", 50000, "<resultList/>") + "</ServerResponse>",
       CQZJobListReader::Jobs::kResultList, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CQZJobListReply reply = CQZJobListReader::Read(c.xml, c.jobs);
    EXPECT_EQ(ParsedXml(c.xml).ok(), c.keptDepth > 0) << "the document road agrees";
    if (c.keptDepth == 0) {
      EXPECT_FALSE(reply.parsed);
      EXPECT_TRUE(reply.jobs.empty());
      EXPECT_NE(U8(reply.error).find("more than 256 levels deep"), std::string::npos) << U8(reply.error);
      EXPECT_TRUE(reply.tooDeep) << "the caller can tell its user why";
      continue;
    }
    ASSERT_TRUE(reply.parsed) << U8(reply.error);
    EXPECT_FALSE(reply.tooDeep);
    ASSERT_EQ(reply.jobs.size(), 1u);
    EXPECT_EQ(depth(reply.jobs[0]), c.keptDepth);
  }
}

}  // namespace
}  // namespace qztest
