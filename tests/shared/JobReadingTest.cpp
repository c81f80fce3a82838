// Reading job records from the server's job XML and JSON: the replies in
// testing/fixtures/jobs (a flat search result, a four-level hierarchy, one
// job with everything a job carries), the readers' edge cases, and children
// fetched later from the stand-in server.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "FileRecordTestSupport.h"
#include "IQZJobGridColumnInfo.h"
#include "JobRoutes.h"
#include "JobTestSupport.h"
#include "QZMID.h"
#include "QZServices.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

namespace qztest {
namespace {

using A = CQZJobTOTestAccess;

// The name is relative to the jobs folder of the fixtures, so callers pass only a file name such
// as "job-list.xml".
std::string Fixture(const char* name) { return ReadFile(FixturePath(std::string("jobs/") + name)); }

// The jobs of a JSON hierarchy reply: the children of the first record of
// its "resultList".
K2Vector<CQZJobTO> JobsOfJson(const std::string& text) {
  // The document is local and is gone when the function returns, so the tests rely on each record
  // holding its own copy of what it read.
  rapidjson::Document document;
  document.Parse(text.c_str());
  K2Vector<CQZJobTO> jobs;
  // Steps over the first result record and takes only its children, so a wrapping root never shows
  // up in the result. Nothing is checked on the way: rapidjson asserts on a missing member or a
  // wrong type, so the fixture must have this exact shape.
  const rapidjson::Value& children = document["serverResponse"]["resultList"][0]["children"];
  for (const rapidjson::Value& job : children.GetArray()) jobs.emplace_back(job);
  return jobs;
}

// Reads one record from a bare JSON text. The root may be any JSON value, which lets the edge
// cases pass an array or a string where an object is expected.
CQZJobTO JsonJob(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str());
  // A rapidjson document is itself a value. The cast hands it over as one, so the record is built
  // by the same constructor that JobsOfJson uses for its array elements.
  return CQZJobTO(static_cast<const rapidjson::Value&>(document));
}

// A job read from one job element.
CQZJobTO XmlJob(const std::string& xml) {
  // The name of the root element does not matter to the reader: the tests below pass both "job"
  // and "j". The parsed document only has to live until the record is built.
  ParsedXml parsed(xml);
  // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and cannot
  // be used in a function that returns one. A parse failure is therefore reported and the function
  // carries on.
  EXPECT_TRUE(parsed.ok()) << xml;
  return CQZJobTO(parsed.Root());
}

using JobReadingTest = NameSortedSessionTest;

// --- the flat search result -------------------------------------------------

struct ListedJob {
  // The identifier as the server sends it, possibly with a "~" suffix. It also serves as the trace
  // label and as the base of the expected GUID and revision ID.
  const char* id;
  // The identifier without the suffix: "J-5001~2" has the true ID "J-5001". Without a "~" both are
  // equal.
  const char* trueID;
  const char* name;
  // Empty for a job without a file, as for the folder H11. The JSON test also uses this to decide
  // whether a revision ID is expected.
  const char* file;
  int64 size;
  const char* assignee;
  const char* status;
  const char* profile;
  int16 hasSubJobs;
  // Kept as text, like the word count and the deletion time, because the record's getters return
  // these values as strings.
  const char* lastModified;
  const char* words;
  // The path of the folders above the job, without the job's own name. It is "/" when there are
  // none.
  const char* scriptPath;
  const char* deletedOn;
};

// The same jobs in both forms; the JSON reader knows no assignee, status,
// profile, job path, file list or deletion.
const ListedJob kListedJobs[] = {
    {"H1111", "H1111", "Interview with the Mayor", "mayor interview.docx", 61440, "Alice Martin", "In Progress",
     "Article", 0, "1767225600000", "1377", "/Magazine 2027/Spring Issue/Features", ""},
    // 3 GiB: past what 32 bits hold.
    {"H1122", "H1122", "Harbour Timelapse", "harbour timelapse.mp4", 3221225472LL, "Bob Lee", "Approved", "Video", 0,
     "1767225600000", "0", "/Magazine 2027/Spring Issue/News", ""},
    {"H11", "H11", "Spring Issue", "", 0, "", "Draft", "Folder", 1, "1767225600000", "0", "/Magazine 2027", ""},
    {"J-5001~2", "J-5001", "Obituaries", "obituaries.docx", 20480, "Émile Roux", "Approved", "Article", 0,
     "1767000000000", "350", "/Magazine 2027/Spring Issue/News", ""},
    {"J-5002", "J-5002", "Old Classifieds", "classifieds.docx", 10240, "", "Draft", "Article", 0, "1766000000000", "0",
     "/", "1766500000000"},
};

TEST_F(JobReadingTest, TheFlatListReadsIntoMatchingRecords) {
  ParsedXml reply(Fixture("job-list.xml"));
  ASSERT_TRUE(reply.ok());
  const K2Vector<CQZJobTO> jobs = JobsOfReply(reply);
  // The size must be asserted before the loop: rows and records are paired by index, so the table
  // has to list the jobs in the order of the reply. The fixed indexes after the loop depend on it
  // too.
  ASSERT_EQ(jobs.size(), std::size(kListedJobs));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const ListedJob& expected = kListedJobs[i];
    const CQZJobTO& job = jobs[i];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(U8(job.GetJobID()), expected.id);
    EXPECT_EQ(U8(job.GetTrueJobID()), expected.trueID);
    EXPECT_EQ(U8(job.GetJobName()), expected.name);
    // The fixture's GUIDs are "orig-" plus the lower-cased identifier, suffix included: "J-5001~2"
    // gives "orig-j-5001~2".
    EXPECT_EQ(U8(job.GetJobGUID()), "orig-" + [](std::string id) {
      for (char& c : id) c = static_cast<char>(std::tolower(c));
      return id;
    }(expected.id));
    EXPECT_EQ(U8(job.GetTrueFileName()), expected.file);
    EXPECT_EQ(job.GetTrueFileSize(), expected.size);
    EXPECT_EQ(job.GetUITrueFileSize(), expected.size);
    EXPECT_EQ(U8(job.GetAssigneeName()), expected.assignee);
    EXPECT_EQ(U8(job.GetStatusName()), expected.status);
    EXPECT_EQ(U8(job.GetProfileName()), expected.profile);
    EXPECT_EQ(job.HasSubJobs(), expected.hasSubJobs);
    EXPECT_EQ(U8(job.GetLastModified()), expected.lastModified);
    EXPECT_EQ(U8(job.GetWords()), expected.words);
    EXPECT_EQ(U8(job.GetScriptJobPath()), expected.scriptPath);
    EXPECT_EQ(U8(job.GetDeletedOn()), expected.deletedOn);
    // A flat result carries no children even for H11, whose sub-job flag is 1. The flag only tells
    // that children exist, and ProcessSubJobs is what fetches them.
    EXPECT_EQ(job.GetChildCount(), 0);
  }
  // Index 4 is J-5002, the one row with a deletion time, so it is also the one to name who deleted
  // it.
  EXPECT_EQ(U8(jobs[4].GetDeletedBy().GetID()), "U-bob");
  EXPECT_EQ(jobs[0].GetRevisionNumber(), 2);
}

TEST_F(JobReadingTest, TheFlatListReadsFromJsonWithTheJsonReadersShareOfTheFields) {
  const K2Vector<CQZJobTO> jobs = JobsOfJson(Fixture("job-list.json"));
  ASSERT_EQ(jobs.size(), std::size(kListedJobs));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const ListedJob& expected = kListedJobs[i];
    const CQZJobTO& job = jobs[i];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(U8(job.GetJobID()), expected.id);
    EXPECT_EQ(U8(job.GetJobName()), expected.name);
    EXPECT_EQ(job.HasSubJobs(), expected.hasSubJobs);
    EXPECT_EQ(U8(job.GetLastModified()), expected.lastModified);
    EXPECT_EQ(U8(job.GetWords()), expected.words);
    // The loop holds the record as const while the accessor is handed a non-const reference, hence
    // the cast.
    EXPECT_EQ(A::Flag(const_cast<CQZJobTO&>(job), "canEditPermissions"), 1);
    // Only the revision's name and ID travel in JSON.
    const std::string revisionID = expected.file[0] ? "R-" + std::string(expected.id) + "-2" : "";
    // The expected ID is built from the full identifier, not the true one: "J-5001~2" gives
    // "R-J-5001~2-2". H11 has no file, so its revision ID stays empty.
    EXPECT_EQ(U8(job.GetRevisionFiles().GetRevisionFileID()), revisionID);
    EXPECT_EQ(U8(job.GetTrueFileName()), "");
    EXPECT_EQ(U8(job.GetStatusName()), "");
    // Without a job path the script path falls back to "/", whatever path the table names for the
    // XML form.
    EXPECT_EQ(U8(job.GetScriptJobPath()), "/");
  }
}

// --- the hierarchy ----------------------------------------------------------

// Every level ordered by name; the replies list them otherwise.
const char kSortedHierarchy[] =
    "All Jobs[Magazine 2027[Spring Issue[Features[Cover Story,Interview with the Mayor,Photo Essay: Dunes],"
    "News[City Council Budget,Harbour Timelapse],Spring Layout],Summer Issue[Travel[Lisbon in Three Days]]],"
    "Web Desk[Homepage Banner]]";

TEST_F(JobReadingTest, TheHierarchyReadsFourLevelsDeepAndSortsEveryLevel) {
  ParsedXml reply(Fixture("job-hierarchy.xml"));
  ASSERT_TRUE(reply.ok());
  K2Vector<CQZJobTO> roots = JobsOfReply(reply);
  ASSERT_EQ(roots.size(), 1u);
  CQZJobTO& root = roots[0];
  // The outline writes each name followed by its children in brackets, so one string comparison
  // covers the names, the nesting and the order of every level.
  EXPECT_EQ(Outline(root), kSortedHierarchy);

  // The lookup goes through the whole subtree, not only the direct children: H1111 sits four
  // levels below the root. The assertion guards the dereferences that follow.
  const CQZJobTO* interview = root.GetJobByID("H1111");
  ASSERT_NE(interview, nullptr);
  // The path runs from the outermost folder down to the job itself and leaves out the root "All
  // Jobs".
  EXPECT_EQ(U8(interview->GetJobPath("/")), "Magazine 2027/Spring Issue/Features/Interview with the Mayor");
  // The tree node ID runs the other way: the job's own ID first, then its ancestors from the
  // nearest to the outermost, joined by "@". H1111 lies in H111, which lies in H11, which lies in
  // H1.
  EXPECT_EQ(U8(interview->GenerateTreeNodeID()), "H1111@H111@H11@H1");
  EXPECT_EQ(U8(interview->GetCharacters()), "8423");
  EXPECT_EQ(root.GetJobByID("H1122")->GetTrueFileSize(), 3221225472LL);
  EXPECT_EQ(U8(root.GetParentByID("H1211", nullptr)->GetJobID()), "H121");
  EXPECT_EQ(root.GetJobByID("H1")->HasSubJobs(), 1);
  EXPECT_EQ(root.GetJobByID("H1113")->HasSubJobs(), 0);
}

TEST_F(JobReadingTest, TheJsonHierarchyReadsIntoTheSameTree) {
  K2Vector<CQZJobTO> roots = JobsOfJson(Fixture("job-hierarchy.json"));
  // Two records rather than one, because JobsOfJson has already stepped over the root that wraps
  // them. The XML test starts one level higher, at "All Jobs".
  ASSERT_EQ(roots.size(), 2u);
  // The list itself is the caller's to sort; each record sorts its subtree.
  EXPECT_EQ(Outline(roots[0]), "Web Desk[Homepage Banner]");
  EXPECT_EQ(Outline(roots[1]),
            "Magazine 2027[Spring Issue[Features[Cover Story,Interview with the Mayor,Photo Essay: Dunes],"
            "News[City Council Budget,Harbour Timelapse],Spring Layout],Summer Issue[Travel[Lisbon in Three Days]]]");
  const CQZJobTO* lisbon = roots[1].GetJobByID("H1211");
  ASSERT_NE(lisbon, nullptr);
  EXPECT_EQ(U8(lisbon->GetCharacters()), "5210");
  EXPECT_EQ(U8(lisbon->GetWords()), "912");
  EXPECT_EQ(U8(lisbon->GetRevisionFiles().GetRevisionFileName()), "Revision 2");
}

// --- one job with everything ------------------------------------------------

TEST_F(JobReadingTest, AJobWithLinksNotesMetadataPreviewsAndRevisionsReadsEveryDetail) {
  ParsedXml reply(Fixture("job-details.xml"));
  ASSERT_TRUE(reply.ok());
  K2Vector<CQZJobTO> jobs = JobsOfReply(reply);
  ASSERT_EQ(jobs.size(), 1u);
  CQZJobTO& job = jobs[0];

  // A bare ampersand is not allowed in XML text, so this name also shows that the escaped form is
  // decoded.
  EXPECT_EQ(U8(job.GetJobName()), "Spring Layout & Cover");
  EXPECT_EQ(U8(job.GetJobID()), "H113~3");
  // The part from the "~" on is cut off: "H113~3" becomes "H113".
  EXPECT_EQ(U8(job.GetTrueJobID()), "H113");
  EXPECT_EQ(U8(job.GetJobGUID()), "0f8e7c1a-5b2d-4c61-9a0e-3d4f5a6b7c8d");
  EXPECT_EQ(U8(job.GetJobSourceID()), "J-2026-0950");
  EXPECT_EQ(job.GetRevisionNumber(), 3);
  EXPECT_EQ(U8(job.GetCreatorVersion()), "19.2.1");
  // Revision and output files.
  EXPECT_EQ(U8(job.GetRevisionFiles().GetRevisionFileName()), "Revision 3");
  EXPECT_EQ(U8(job.GetTrueFileName()), "spring layout.indd");
  EXPECT_EQ(U8(job.GetFileIdentifier()), "F-H113-3");
  EXPECT_EQ(job.GetTrueFileSize(), 48234496);
  EXPECT_EQ(job.GetTrueFileModifiedDate(), 1767225600000ull);
  // The output file has a name and a size of its own, apart from the revision file above: the PDF
  // of 5 MiB against the layout of 46 MiB.
  EXPECT_EQ(U8(job.GetOutputFiles().GetTrueFileName()), "spring layout.pdf");
  EXPECT_EQ(job.GetOutputFiles().GetTrueFileSize(), 5242880);
  // People, profile, status, media.
  EXPECT_EQ(U8(job.GetAssignedTo()->GetAssignedToID()), "U-alice");
  EXPECT_EQ(U8(job.GetCheckedOutByUserName()), "Bob Lee");
  EXPECT_EQ(U8(job.GetCheckedOutBy().GetCheckOutByID()), "U-bob");
  EXPECT_EQ(U8(job.GetDNARefID()), "P-LAY");
  EXPECT_EQ(U8(job.GetProfileName()), "Layout");
  EXPECT_EQ(U8(job.GetStatusTORefID()), "S-progress");
  // Several media types come back as one text, joined by a comma and a space.
  EXPECT_EQ(U8(job.GetMediaTypeValues()), "Print, Tablet");
  EXPECT_EQ(U8(job.GetCheckoutContext()), "CTX-77");
  // Notes.
  const K2Vector<CQZNoteTO> notes = job.GetNoteTOList();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(U8(notes[0].GetNoteID()), "N-H113-1");
  EXPECT_EQ(U8(notes[1].GetNoteID()), "N-H113-2");
  // Times and flags.
  EXPECT_EQ(U8(job.GetLastModified()), "1767312000000");
  // Unlike the job's own time, which is kept as text, this one is a number. The two differ in the
  // fixture by 12000000, so reading one in place of the other would fail the test.
  EXPECT_EQ(A::AssigneeLastModified(job), 1767300000000LL);
  EXPECT_EQ(A::Flag(job, "relinkChildren"), 1);
  EXPECT_EQ(A::Flag(job, "canEditPermissions"), 1);
  EXPECT_EQ(job.HasSubJobs(), 0);
  // Links: LT-2's file changed, LT-3 lost its job.
  EXPECT_EQ(job.GetLinkListTO().GetLinksCount(), 3);
  EXPECT_EQ(Keys(A::DeletedLinks(job)), "LT-3;");
  EXPECT_EQ(Keys(A::ModifiedLinks(job)), "LT-2;");
  EXPECT_EQ(A::OutputLinks(job).GetLinksCount(), 1);
  EXPECT_EQ(U8(job.GetPlacedInJob()), "Spring Issue Book");
  // Previews and custom metadata.
  EXPECT_EQ(A::Previews(job).GetPreviewCount(kTrue), 2);
  EXPECT_EQ(A::Previews(job).GetPreviewCount(kFalse), 1);
  EXPECT_EQ(U8(A::Previews(job).GetPreviewFileIdentifier(kFalse)), "PF-H113-1S");
  const CQZCustomMetaDataValueListTO& values = job.GetCustomMetaDataValue();
  EXPECT_EQ(U8(values.GetCMDValueTOFromFieldRef("f-region").GetValueAsString()), "North");
  // A field with several values is joined like the media types, and the yes/no field below reads
  // as the text "True".
  EXPECT_EQ(U8(values.GetCMDValueTOFromFieldRef("f-editions").GetValueAsString()), "City, Coast");
  EXPECT_EQ(U8(values.GetCMDValueTOFromFieldRef("f-sponsored").GetValueAsString()), "True");
  // Place in the tree.
  EXPECT_EQ(U8(job.GenerateTreeNodeID()), "H113@H11@H1");
  EXPECT_EQ(job.CheckForParent("H1"), 1);
  // Ancestors are matched by their whole ID. "H" is a prefix of both H1 and H11 but is no ancestor
  // itself, so the answer is 0.
  EXPECT_EQ(job.CheckForParent("H"), 0);
  // Client-side state stays as Initialize left it.
  EXPECT_EQ(A::Locked(job), 0);
  EXPECT_EQ(A::Flag(job, "canCloseOnCheckin"), 1);
  EXPECT_EQ(A::Flag(job, "jobOpened"), 0);
}

TEST_F(JobReadingTest, TheJsonReaderTakesOnlyItsOwnShareOfTheSameJob) {
  K2Vector<CQZJobTO> jobs = JobsOfJson(Fixture("job-details.json"));
  ASSERT_EQ(jobs.size(), 1u);
  CQZJobTO& job = jobs[0];
  EXPECT_EQ(U8(job.GetJobName()), "Spring Layout & Cover");
  EXPECT_EQ(U8(job.GetJobID()), "H113~3");
  EXPECT_EQ(U8(job.GetJobSourceID()), "J-2026-0950");
  EXPECT_EQ(U8(job.GetRevisionFiles().GetRevisionFileID()), "R-H113-3");
  EXPECT_EQ(U8(job.GetLastModified()), "1767312000000");
  EXPECT_EQ(A::Flag(job, "relinkChildren"), 1);
  EXPECT_EQ(U8(job.GetCharacters()), "0");
  // A missing count reads as the text "0", not as an empty string, unlike missing names and IDs.
  EXPECT_EQ(U8(job.GetWords()), "0");  // missing
  // The details the JSON reader does not know.
  EXPECT_EQ(job.GetRevisionNumber(), 0);
  EXPECT_EQ(U8(job.GetCreatorVersion()), "");
  EXPECT_EQ(U8(job.GetTrueFileName()), "");
  EXPECT_EQ(U8(job.GetAssigneeName()), "");
  EXPECT_TRUE(job.GetNoteTOList().empty());
  EXPECT_EQ(A::AssigneeLastModified(job), 0);
  EXPECT_EQ(U8(job.GetProfileName()), "");
  EXPECT_EQ(U8(job.GetCheckedOutByUserName()), "");
  EXPECT_EQ(U8(A::CheckoutContext(job)), "");
  // The path array is filled by the XML reader only, so the ancestors that gave "H113@H11@H1" in
  // the test above are not there.
  EXPECT_TRUE(job.GetJobPathArray().empty());
}

// --- the readers' edge cases ------------------------------------------------

TEST_F(JobReadingTest, XmlElementsAreReadByTheirExactNamesAndOrder) {
  // The baseline for the unknown-element check at the end: a record with nothing but a name,
  // flattened to a string that can be compared as a whole.
  const std::string plain = Members(XmlJob("<job><name>N</name></job>"));
  struct Case {
    const char* xml;
    // Takes the record as non-const because the test accessors are called on it.
    std::function<void(CQZJobTO&)> check;
  };
  // Names and values are matched with their case: "True" does not set the flag, and a
  // "LastModified" element leaves the default "0". In the path case, A is appended first and B
  // second. The ID is then built from the last entry back to the first behind an empty job ID,
  // which gives "@B@A". Counts stay text with their blanks, while a revision number that does not
  // parse becomes 0.
  const Case cases[] = {
      {"<job><hasSubJobs>True</hasSubJobs></job>", [](CQZJobTO& j) { EXPECT_EQ(j.HasSubJobs(), 0); }},
      {"<job><hasSubJobs>true</hasSubJobs></job>", [](CQZJobTO& j) { EXPECT_EQ(j.HasSubJobs(), 1); }},
      // The element that comes later wins, at either level.
      {"<job><details><lastModified>1</lastModified></details><lastModified>2</lastModified></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(j.GetLastModified()), "2"); }},
      {"<job><lastModified>2</lastModified><details><lastModified>1</lastModified></details></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(j.GetLastModified()), "1"); }},
      // First-level names are no details.
      {"<job><details><name>Inner</name><uniqueIdentifier>I</uniqueIdentifier></details></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(j.GetJobName() + j.GetJobID()), ""); }},
      {"<job><checkoutContext><id>C</id></checkoutContext></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(A::CheckoutContext(j)), ""); }},
      // Lists append: two elements give the concatenation.
      {"<job><jobPath><ReferenceTO><uniqueIdentifier>A</uniqueIdentifier></ReferenceTO></jobPath>"
       "<details><jobPath><ReferenceTO><uniqueIdentifier>B</uniqueIdentifier></ReferenceTO></jobPath></details></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(j.GenerateTreeNodeID()), "@B@A"); }},
      {"<job><noteList><NoteTO/></noteList><noteList><NoteTO/><NoteTO/></noteList></job>",
       [](CQZJobTO& j) { EXPECT_EQ(j.GetNoteTOList().size(), 3u); }},
      // Children of two "children" elements are one sorted list.
      {"<job><children><j><name>b</name></j></children><children><j><name>a</name></j></children></job>",
       [](CQZJobTO& j) { EXPECT_EQ(Outline(j), "[a,b]"); }},
      // The base of the assignee time comes from its text.
      {"<job><assigneeLastModified>0x10</assigneeLastModified></job>",
       [](CQZJobTO& j) { EXPECT_EQ(A::AssigneeLastModified(j), 16); }},
      {"<job><revisionNumber>seven</revisionNumber></job>", [](CQZJobTO& j) { EXPECT_EQ(j.GetRevisionNumber(), 0); }},
      {"<job><textFileWordCount> 12 </textFileWordCount></job>",
       [](CQZJobTO& j) { EXPECT_EQ(U8(j.GetWords()), " 12 "); }},
      {"<job><LastModified>5</LastModified></job>", [](CQZJobTO& j) { EXPECT_EQ(U8(j.GetLastModified()), "0"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // A fresh record for each case, so that nothing read in one can be mistaken for a result of
    // the next.
    CQZJobTO job = XmlJob(c.xml);
    c.check(job);
  }
  // Unknown elements, at either level, change nothing.
  EXPECT_EQ(Members(XmlJob("<job><foo>1</foo><name>N</name><details><foo>2</foo></details></job>")), plain);
  // A job element without child nodes keeps the values of Initialize.
  EXPECT_EQ(Members(XmlJob("<job/>")), Members(CQZJobTO()));
}

TEST_F(JobReadingTest, JsonMembersOfAnotherTypeReadAsNull) {
  struct Case {
    const char* json;
    const char* outline;
    const char* lastModified;
    const char* words;
    int16 hasSubJobs;
  };
  // The number 42 reads as "42", but the string "42" has the wrong type and leaves "0". In the
  // same way 7.5 is no integer, the string "true" is no boolean and a numeric name gives an empty
  // one. Negative times keep their sign. A "details" array is passed over without harming the
  // children read beside it.
  const Case cases[] = {
      {R"({"name":"J","details":{"lastModified":42,"textFileWordCount":7,"hasSubJobs":true}})", "J", "42", "7", 1},
      {R"({"name":"J","details":{"lastModified":"42","textFileWordCount":7.5,"hasSubJobs":"true"}})", "J", "0", "0",
       0},
      {R"({"name":"J","details":{"lastModified":-1}})", "J", "-1", "0", 0},
      // A "children" object is no list: nothing is added.
      {R"({"name":"J","children":{"name":"C"}})", "J", "0", "0", 0},
      {R"({"name":"J","children":[{"name":"b"},{"name":"a"}],"details":[]})", "J[a,b]", "0", "0", 0},
      {R"({"name":7})", "", "0", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const CQZJobTO job = JsonJob(c.json);
    EXPECT_EQ(Outline(job), c.outline);
    EXPECT_EQ(U8(job.GetLastModified()), c.lastModified);
    EXPECT_EQ(U8(job.GetWords()), c.words);
    EXPECT_EQ(job.HasSubJobs(), c.hasSubJobs);
  }
  // A root that is no object at all leaves the record exactly as the default constructor does.
  EXPECT_EQ(Members(JsonJob("[1,2]")), Members(CQZJobTO()));
  EXPECT_EQ(Members(JsonJob("\"job\"")), Members(CQZJobTO()));
}

// --- children read later ----------------------------------------------------

TEST_F(JobReadingTest, ProcessChildrenReplacesTheChildrenOnlyByAReplyThatHasSome) {
  CQZJobTO job = Job("P", "Parent", {Job("OLD", "old")});
  const std::string unchanged = Outline(job);
  // An empty text, a text that is no XML, a reply without a result list and one with an empty
  // list. The same job goes through all four, so a change made by one would still show in the
  // checks after the next.
  for (const char* reply : {"", "not xml", "<ServerResponse><success>true</success></ServerResponse>",
                            "<ServerResponse><resultList/></ServerResponse>"}) {
    job.ProcessChildren(reply);
    EXPECT_EQ(Outline(job), unchanged) << reply;
    // The flag has to stay 0 here: it may only be set once children have really been read.
    EXPECT_EQ(A::Flag(job, "childrenFetched"), 0) << reply;
  }
  // The reply says success is false and its records are still taken; what counts is that the
  // result list has some. They replace "old" rather than join it, and the nested children come
  // along.
  job.ProcessChildren(
      "<ServerResponse><success>false</success><resultList>"
      "<modelObjectTO><name>Zeta</name><uniqueIdentifier>Z</uniqueIdentifier></modelObjectTO>"
      "<modelObjectTO><name>eta</name><uniqueIdentifier>E</uniqueIdentifier>"
      "<children><modelObjectTO><name>y</name></modelObjectTO><modelObjectTO><name>X</name></modelObjectTO></children>"
      "</modelObjectTO></resultList></ServerResponse>");
  // The order ignores case: by character codes "Zeta" would come before "eta". The inner level is
  // sorted as well.
  EXPECT_EQ(Outline(job), "Parent[eta[X,y],Zeta]");
  EXPECT_EQ(A::Flag(job, "childrenFetched"), 1);
}

class JobChildrenServerTest : public RecordServerTest {
 protected:
  // The H jobs of the fixed replies, as the server's world holds them.
  JobChildrenServerTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    // The base comes first: the workspace is queried only after its session and server have been
    // set up.
    RecordServerTest::SetUp();
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the sort
    // settings below.
    ASSERT_TRUE(grid);
    // The outlines expected in these tests list every level by ascending name, so both the column
    // and the direction have to be set.
    grid->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderNameKey");
    grid->SetSortedColumnDirection(0);
  }
  // Filters the server's request log by path and returns copies in the order of arrival. The log
  // grows during a test, so counts include the requests of earlier steps.
  std::vector<qzserver::RecordedRequest> ChildrenRequests() const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : const_cast<JobChildrenServerTest*>(this)->Server().Requests())
      if (request.path == qzserver::kJobChildrenPath) found.push_back(request);
    return found;
  }
};

TEST_F(JobChildrenServerTest, ProcessSubJobsFetchesMissingChildrenOnce) {
  ParsedXml list(Fixture("job-list.xml"));
  K2Vector<CQZJobTO> jobs = JobsOfReply(list);
  // Index 2 is H11 in the flat list: flagged as having sub-jobs but delivered without them, which
  // is the state that makes ProcessSubJobs ask the server.
  CQZJobTO& spring = jobs.at(2);
  ASSERT_EQ(U8(spring.GetJobID()), "H11");
  ASSERT_EQ(spring.GetChildCount(), 0);

  // One call brings the whole subtree: the single request counted below fills both the folders and
  // the jobs inside them.
  spring.ProcessSubJobs();
  EXPECT_EQ(Outline(spring),
            "Spring Issue[Features[Cover Story,Interview with the Mayor,Photo Essay: Dunes],"
            "News[City Council Budget,Harbour Timelapse],Spring Layout]");
  auto requests = ChildrenRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // correlation ID's value is left open.
  EXPECT_EQ(requests[0].query.rfind("parentID=H11&filterLinks=false&correlationId=", 0), 0u) << requests[0].query;

  // Fetched once; a job without sub-jobs never asks.
  spring.ProcessSubJobs();
  // Index 0 is H1111, whose sub-job flag is 0.
  jobs.at(0).ProcessSubJobs();
  EXPECT_EQ(ChildrenRequests().size(), 1u);
}

TEST_F(JobChildrenServerTest, TheChildrenRequestNamesTheTrueJobID) {
  CQZJobTO versioned = XmlJob("<j><name>News</name><uniqueIdentifier>H112~4</uniqueIdentifier>"
                              "<hasSubJobs>true</hasSubJobs></j>");
  versioned.ProcessSubJobs();
  EXPECT_EQ(Outline(versioned), "News[City Council Budget,Harbour Timelapse]");
  const auto requests = ChildrenRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The suffix is dropped before the request is made: the record is "H112~4", the server is asked
  // for "H112".
  EXPECT_EQ(requests[0].QueryValue("parentID"), "H112");

  // A job the server has no children for keeps asking: nothing was fetched.
  CQZJobTO leaf = XmlJob("<j><uniqueIdentifier>H113</uniqueIdentifier><hasSubJobs>true</hasSubJobs></j>");
  // The record claims to have sub-jobs although H113 has none in the world, so each call sends a
  // request and adds nothing.
  leaf.ProcessSubJobs();
  leaf.ProcessSubJobs();
  EXPECT_EQ(leaf.GetChildCount(), 0);
  // One request for the versioned job above plus two for the leaf.
  EXPECT_EQ(ChildrenRequests().size(), 3u);
}

// The lists come from the world's store: a flat search lists the matching
// jobs without their children, the view holds the whole tree and the user's
// jobs sit under their folders, read by the client as the fixed replies are.
TEST_F(JobChildrenServerTest, TheJobListsAreServedFromTheFixturesWorld) {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  const PMString base(Server().BaseURL());
  // The query matches any part of a name, not just its start: "Travel" and "Spring Layout" are
  // found by their inner "a", while "News" and "Web Desk" have none.
  const std::string flat = facade->CallServlet(base, qzserver::kJobSearchPath, "wantsHierarchy=false&searchquery=a", 0);
  ParsedXml flatReply(flat);
  std::vector<std::string> found;
  for (const CQZJobTO& job : JobsOfReply(flatReply)) {
    found.push_back(U8(job.GetJobName()));
    EXPECT_EQ(job.GetChildCount(), 0) << found.back();
  }
  // Sorted here so that the comparison does not depend on the order in which the server lists flat
  // matches.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Features", "Harbour Timelapse", "Homepage Banner", "Interview with the Mayor",
                                             "Lisbon in Three Days", "Magazine 2027", "Photo Essay: Dunes",
                                             "Spring Layout", "Travel"}));

  ParsedXml view(facade->CallServlet(base, qzserver::kJobViewRootPath, "wantsHierarchy=true", 0));
  const K2Vector<CQZJobTO> roots = JobsOfReply(view);
  ASSERT_EQ(roots.size(), 1u);
  // The tree served from the store must equal the one read from the fixed XML reply, so both are
  // held against the same constant.
  EXPECT_EQ(Outline(roots[0]), kSortedHierarchy);

  // Carol's jobs: the two assigned to her, each under its folders.
  facade->CallServlet(base, qzserver::StandInServer::kLoginPath,
                      "clientType=ROLE_INDESIGN_PI_USER&j_password=carol&j_username=carol",
                      IQZServerFacade::kMethodPost);
  ParsedXml mine(facade->CallServlet(base, qzserver::kJobsForUserPath, "wantsHierarchy=true", 0));
  const K2Vector<CQZJobTO> myRoots = JobsOfReply(mine);
  ASSERT_EQ(myRoots.size(), 1u);
  // Folders appear only on the way to one of her jobs: "News" and "Summer Issue" are left out
  // because nothing of hers lies below them.
  EXPECT_EQ(Outline(myRoots[0]),
            "All Jobs[Magazine 2027[Spring Issue[Features[Photo Essay: Dunes]]],Web Desk[Homepage Banner]]");
}

// A job deleted on the server is in no list and no folder's children.
TEST_F(JobChildrenServerTest, AJobDeletedOnTheServerIsListedNowhere) {
  std::optional<qzserver::StoredJob> photo = Server().Jobs().Get("H1112");
  ASSERT_TRUE(photo);
  photo->deleted = true;
  // Get returned the job by value, so setting the flag changed only the local copy. Put writes it
  // back to the store.
  Server().Jobs().Put(*photo);

  // The sub-job flag must be true in this record, or ProcessSubJobs would not ask the server at
  // all.
  CQZJobTO features = XmlJob("<j><name>Features</name><uniqueIdentifier>H111</uniqueIdentifier>"
                             "<hasSubJobs>true</hasSubJobs></j>");
  features.ProcessSubJobs();
  EXPECT_EQ(Outline(features), "Features[Cover Story,Interview with the Mayor]");

  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  const PMString base(Server().BaseURL());
  // Covers both reply forms, flat and hierarchical. The flat query looks for a word from the
  // deleted job's own name, so it would be a match if it were still listed.
  for (const char* query : {"wantsHierarchy=false&searchquery=dunes", "wantsHierarchy=true&searchquery="}) {
    const std::string reply = facade->CallServlet(base, qzserver::kJobSearchPath, query, 0);
    // Searches the raw reply instead of parsed records, so the name would be noticed at any depth.
    // Only the first part of the name is looked for, which is enough to tell this job from the
    // others.
    EXPECT_EQ(reply.find("Photo Essay"), std::string::npos) << query << "\n" << reply;
  }
}

}  // namespace
}  // namespace qztest
