/*
 * Checks the records that say where a job is placed: the list of layouts linked to it and the list
 * of its output links. The records are read from XML or built by hand, then compared as one-line
 * strings made by the small helpers, so a failure shows the whole record. Later tests join the
 * layout list with session state: open documents carry their job ID as a script label, and the
 * workspace's jobs model supplies links, holders and profiles. That state has to be set up before
 * the lookup under test is called, since the answers come from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CQZJobOutputLinks.h"
#include "CQZJobTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "FileRecordTestSupport.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "RecordTestSupport.h"
#include "SessionUserSupport.h"
#include "IQZConfigurationData.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class PlacementRecordsTest : public qztest::SessionTest {};

std::string Refs(const K2Vector<CQZReferenceTO>& references) {
  std::string text;
  for (const CQZReferenceTO& r : references) text += U8(r.GetReferenceName()) + ":" + U8(r.GetReferenceID()) + ",";
  return text;
}

std::string IDs(const K2Vector<CQZReferenceTO>& references) {
  std::string text;
  for (const CQZReferenceTO& r : references) text += U8(r.GetReferenceID()) + ",";
  return text;
}

// Joins name, ID, kind and output type with bars. A link with nothing set prints as "||-1|:",
// since the kind starts at -1 and the colon stands even between two empty reference fields.
std::string Fields(const CQZJobOutputLinkTO& l) {
  return U8(l.GetLinkToName()) + "|" + U8(l.GetLinkToID()) + "|" + std::to_string(l.GetLinkKind()) + "|" +
         U8(l.GetJobRefTO().GetJobRefName()) + ":" + U8(l.GetJobRefTO().GetJobRefID());
}

// The name is made from the ID, so "L1" becomes "Layout L1". IDs go in as given and in order;
// repeated and empty ones are wanted by the tests below.
CQZListOfJobsLinkedToThis LayoutsOf(const std::vector<const char*>& ids) {
  CQZListOfJobsLinkedToThis layouts;
  for (const char* id : ids) layouts.AddLinkedJob(id, std::string("Layout ") + id);
  return layouts;
}

TEST_F(PlacementRecordsTest, ReadsThePlacingLayoutsAndTheOutputLinksOfAJob) {
  ParsedXml xml(qztest::ReadFile(qztest::FixturePath("records/placements.xml")));
  ASSERT_TRUE(xml.ok());
  const CQZListOfJobsLinkedToThis placed(xml.Find("jobsLinkedToThis"));
  EXPECT_EQ(Refs(placed.GetReferenceTOs()),
            "Spring Layout:L-100,Summer Layout:L-200,Spring Layout:L-100,Autumn <draft>:L-300,");
  EXPECT_EQ(U8(placed.GetJobNames()), "Spring Layout, Summer Layout, Spring Layout, Autumn <draft>");
  EXPECT_EQ(U8(placed.GetListAsString()), "Spring Layout, Summer Layout, Spring Layout, Autumn <draft>");
  EXPECT_EQ(U8(placed.GetUniqueListAsString()), "Spring Layout, Summer Layout, Autumn <draft>");
  EXPECT_EQ(U8(placed.GenerateXML()),
            "<jobsLinkedToThis><ReferenceTO><name>Spring Layout</name><uniqueIdentifier>L-100</uniqueIdentifier>"
            "</ReferenceTO><ReferenceTO><name>Summer Layout</name><uniqueIdentifier>L-200</uniqueIdentifier>"
            "</ReferenceTO><ReferenceTO><name>Spring Layout</name><uniqueIdentifier>L-100</uniqueIdentifier>"
            "</ReferenceTO><ReferenceTO><name>Autumn &lt;draft&gt;</name><uniqueIdentifier>L-300</uniqueIdentifier>"
            "</ReferenceTO></jobsLinkedToThis>");
  // An empty list shrinks to a self-closed element, unlike the output links record below, which
  // writes its child elements even when they are empty.
  EXPECT_EQ(U8(CQZListOfJobsLinkedToThis().GenerateXML()), "<jobsLinkedToThis/>");
  EXPECT_EQ(U8(CQZListOfJobsLinkedToThis().GetUniqueListAsString()), "");

  const CQZJobOutputLinks outputs(xml.Find("jobOutputLinks"));
  EXPECT_EQ(U8(outputs.GetLinkListToName()), "Outputs of Cover");
  EXPECT_EQ(U8(outputs.GetLinkListToID()), "OL-1");
  const K2Vector<CQZJobOutputLinkTO> links = outputs.GetJobOutputLinkTOs();
  const char* const expected[] = {
      "Print|OLT-1|2|Print PDF:OT-1",
      "||-1|:",  // the comment: every child node of the wrapper is a link
      "Web & Mobile|OLT-2|-1|:",
  };
  // Has to be fatal: the loop below indexes expected by the number of links, and a longer list
  // would read past the array's end.
  ASSERT_EQ(outputs.GetLinksCount(), 3);
  for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(Fields(links[i]), expected[i]) << i;

  // The output type is written back under "jobRefTO"; a link without kind
  // writes minus one.
  EXPECT_EQ(U8(outputs.GenerateXML()),
            "<jobOutputLinks><name>Outputs of Cover</name><uniqueIdentifier>OL-1</uniqueIdentifier>"
            "<jobOutputLinkTOs><JobOutputLinkTO><name>Print</name><uniqueIdentifier>OLT-1</uniqueIdentifier>"
            "<linkKind>2</linkKind><jobRefTO><name>Print PDF</name><uniqueIdentifier>OT-1</uniqueIdentifier>"
            "</jobRefTO></JobOutputLinkTO><JobOutputLinkTO><name></name><uniqueIdentifier></uniqueIdentifier>"
            "<linkKind>-1</linkKind><jobRefTO><name></name><uniqueIdentifier></uniqueIdentifier></jobRefTO>"
            "</JobOutputLinkTO><JobOutputLinkTO><name>Web &amp; Mobile</name><uniqueIdentifier>OLT-2"
            "</uniqueIdentifier><linkKind>-1</linkKind><jobRefTO><name></name><uniqueIdentifier></uniqueIdentifier>"
            "</jobRefTO></JobOutputLinkTO></jobOutputLinkTOs></jobOutputLinks>");
  EXPECT_EQ(U8(CQZJobOutputLinks().GenerateXML()),
            "<jobOutputLinks><name></name><uniqueIdentifier></uniqueIdentifier><jobOutputLinkTOs></jobOutputLinkTOs>"
            "</jobOutputLinks>");
}

// Feeds small hand-written elements to the constructors to pin down repeated, empty, oddly cased
// and stray content. In the first row the second name replaces "a", the empty identifier clears
// "1", and the kind "x" is no number and turns 7 into 0, which gives "b||0|:".
TEST_F(PlacementRecordsTest, OutputLinkElementRules) {
  const struct {
    const char* xml;
    // In the layout Fields prints. The second row keeps A:1 because neither the capitalised
    // element nor jobRefTO is read here. In the third a second outputTypeRefTO replaces the whole
    // reference, so the ID 1 goes with the name A and "B:" is left.
    const char* expected;
  } cases[] = {
      {"<x><name>a</name><name>b</name><Name>c</Name>stray<!-- c --><uniqueIdentifier>1</uniqueIdentifier>"
       "<uniqueIdentifier/><linkKind>7</linkKind><linkKind>x</linkKind></x>",
       "b||0|:"},
      {"<x><outputTypeRefTO><name>A</name><uniqueIdentifier>1</uniqueIdentifier></outputTypeRefTO>"
       "<OutputTypeRefTO><name>B</name></OutputTypeRefTO><jobRefTO><name>C</name></jobRefTO></x>",
       "||-1|A:1"},
      {"<x><outputTypeRefTO><name>A</name><uniqueIdentifier>1</uniqueIdentifier></outputTypeRefTO>"
       "<outputTypeRefTO><name>B</name></outputTypeRefTO><linkKind>-3</linkKind></x>",
       "||-3|B:"},
      {"<JobOutputLinkTO/>", "||-1|:"},
  };
  for (const auto& c : cases) {
    ParsedXml xml(c.xml);
    ASSERT_TRUE(xml.ok()) << c.xml;
    EXPECT_EQ(Fields(CQZJobOutputLinkTO(xml.Root())), c.expected) << c.xml;
  }

  ParsedXml wrapper(
      "<jobOutputLinks><name>a</name><name/><uniqueIdentifier>1</uniqueIdentifier><UniqueIdentifier>2"
      "</UniqueIdentifier><jobOutputLinkTOs><l><name>x</name></l>text</jobOutputLinkTOs><JobOutputLinkTOs><l/>"
      "</JobOutputLinkTOs><jobOutputLinkTOs><l><name>y</name></l></jobOutputLinkTOs></jobOutputLinks>");
  const CQZJobOutputLinks outputs(wrapper.Root());
  EXPECT_EQ(U8(outputs.GetLinkListToName()), "");
  EXPECT_EQ(U8(outputs.GetLinkListToID()), "1");
  // The first wrapper gives x and a nameless link for its text node, the capitalised wrapper is
  // skipped, and the last one adds y, hence "x,,y,".
  std::string names;
  for (const CQZJobOutputLinkTO& l : outputs.GetJobOutputLinkTOs()) names += U8(l.GetLinkToName()) + ",";
  EXPECT_EQ(names, "x,,y,") << "a second wrapper appends; stray text in a wrapper is a link";
}

// With no layouts the container-only flag decides first, then whether there are assets. With
// layouts the flag no longer counts: the state follows from the number of different IDs and
// whether the active job's ID is among them. For L1, L2, L1 with L1 active that is two layouts,
// one of them active, so the key is the active-and-other one.
TEST_F(PlacementRecordsTest, PlacementState) {
  const struct {
    std::vector<const char*> layouts;
    bool16 hasAssets, containerOnly;
    // Compared with case, so "l1" does not make L1 the active layout; an empty string stands for
    // no managed document in front.
    const char* activeJobID;
    const char* state;
  } cases[] = {
      {{}, kTrue, kTrue, "L1", "0x1a4f00kQZMContainerOnlyAssetNameKey"},
      {{}, kFalse, kTrue, "", "0x1a4f00kQZMContainerOnlyAssetNameKey"},
      {{}, kTrue, kFalse, "", "0x1a4f00kQZMUnplacedJobKey"},
      {{}, kFalse, kFalse, "L1", "0x1a4f00kQZMUnplacedPromiseKey"},
      {{"L1", "L1"}, kTrue, kFalse, "", "0x1a4f00kQZMPlacedJobInSingleLayoutKey"},  // placed twice in one layout
      {{"L1"}, kTrue, kTrue, "", "0x1a4f00kQZMPlacedJobInSingleLayoutKey"},         // container-only but placed
      {{"L1"}, kTrue, kFalse, "L1", "0x1a4f00kQZMPlacedJobInActiveLayoutKey"},
      {{"L1"}, kFalse, kFalse, "L9", "0x1a4f00kQZMPlacedPromiseInSingleLayoutKey"},
      {{"L1", "L1"}, kFalse, kTrue, "L1", "0x1a4f00kQZMPlacedPromiseInActiveLayoutKey"},
      {{"L1", "L2"}, kTrue, kFalse, "L2", "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey"},
      {{"L1", "L2"}, kTrue, kFalse, "", "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey"},
      {{"L1", "L2", "L1"}, kFalse, kFalse, "L1", "0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey"},
      {{"L1", "L2"}, kFalse, kFalse, "l1", "0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey"},
      // An entry without ID (a comment in the list) is no active layout
      // when no managed document is in front.
      {{"", "L2"}, kTrue, kFalse, "", "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey"},
  };
  for (const auto& c : cases) {
    const PMString state = LayoutsOf(c.layouts).GetPlacementState(c.hasAssets, c.containerOnly, c.activeJobID);
    EXPECT_EQ(U8(state), c.state) << c.layouts.size() << " layouts, active " << c.activeJobID;
  }
}

TEST_F(PlacementRecordsTest, AddingAndRemovingLayouts) {
  CQZListOfJobsLinkedToThis layouts = LayoutsOf({"L1", "L2", "L1"});
  layouts.RemoveLinkedJob("L1");
  EXPECT_EQ(IDs(layouts.GetReferenceTOs()), "L2,L1,") << "the first of two entries goes";
  layouts.RemoveLinkedJob("L9");
  layouts.RemoveLinkedJob("l2");
  EXPECT_EQ(IDs(layouts.GetReferenceTOs()), "L2,L1,");
  layouts.AddLinkedJob("L3", "C & D");
  EXPECT_EQ(Refs(layouts.GetReferenceTOs()), "Layout L2:L2,Layout L1:L1,C & D:L3,");
}

// Layout jobs of the workspace's jobs model: each with its check-in and
// check-out rights, its profile and the server IDs of its links.
void PutLayoutsIntoModel(const std::vector<std::pair<const char*, std::vector<const char*>>>& layouts) {
  K2Vector<CQZJobTO> jobs;
  for (const auto& layout : layouts) {
    CQZJobTO job;
    job.SetJobID(layout.first);
    K2Vector<CQZLinkTO> links;
    for (const char* serverLinkID : layout.second) {
      CQZLinkTO link;
      link.SetServerLinkToID(serverLinkID);
      links.push_back(link);
    }
    CQZLinkListTO list;
    list.SetLinkTOs(links);
    job.SetLinkListTO(list);
    jobs.push_back(job);
  }
  InterfacePtr<IQZJobsModel> jobsModel = qztest::SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  // ASSERT_TRUE needs a function that returns void, and a failure leaves just this helper, not the
  // test that called it.
  ASSERT_TRUE(jobsModel);
  jobsModel->UpdateJobs(jobs);
}

TEST_F(PlacementRecordsTest, FindsTheOpenLayoutsOfAJob) {
  const CQZListOfJobsLinkedToThis layouts = LayoutsOf({"L-100", "L-200", "L-100", "L-300"});
  EXPECT_EQ(layouts.GetOpenJobRef(), kInvalidUIDRef) << "no document open";
  EXPECT_TRUE(layouts.GetAllOpenJobRef().empty());
  EXPECT_EQ(U8(layouts.GetOpenDocJobID("")), "");

  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  // Marks a new document as managed by giving it the job ID label. The read-only label is set just
  // for read-only copies, so an editable document has no such tag at all.
  auto open = [&documents](const char* jobID, bool readOnly) {
    const UIDRef doc = documents->NewDoc(jobID);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    label->SetTag("com.corvash.quzara.jobid", jobID);
    if (readOnly) label->SetTag("com.corvash.quzara.readOnly", "true");
    return doc;
  };
  // Has no job ID label, so it must not match the list entry with an empty ID in the last check.
  documents->NewDoc("unmanaged");
  open("L-100", true);
  const UIDRef summer = open("L-200", false);
  const UIDRef autumn = open("L-300", false);
  // The layout jobs as the jobs model knows them: their links' server IDs.
  PutLayoutsIntoModel({{"L-100", {"J1"}}, {"L-200", {"J2", "j1"}}, {"L-300", {"J0", "J1"}}});

  EXPECT_EQ(layouts.GetOpenJobRef(), summer) << "the read-only copy of L-100 is passed over";
  // The order is that of the layout list, and L-100 is absent at both of its positions because its
  // sole document is read-only.
  EXPECT_EQ(layouts.GetAllOpenJobRef(), (K2Vector<UIDRef>{summer, autumn}));
  EXPECT_EQ(U8(layouts.GetOpenDocJobID("")), "L-200");
  EXPECT_EQ(U8(layouts.GetContextDocID("J1", kFalse)), "L-100");
  // With kTrue the layout must have an open document that is not read-only. L-100 fails that, and
  // L-200 has "j1" in lower case, which does not match, so the search ends at L-300.
  EXPECT_EQ(U8(layouts.GetContextDocID("J1", kTrue)), "L-300") << "L-100 has no open document";
  EXPECT_EQ(U8(layouts.GetContextDocID("J9", kFalse)), "");
  EXPECT_EQ(U8(layouts.GetOpenDocJobID("J1")), "L-300");
  EXPECT_EQ(U8(layouts.GetOpenDocJobID("J9")), "L-200") << "no context: the first layout that is open";

  const UIDRef spring = open("L-100", false);
  EXPECT_EQ(layouts.GetOpenJobRef(), spring);
  // L-100 stands twice in the list, so its editable document is returned twice, once at each
  // position.
  EXPECT_EQ(layouts.GetAllOpenJobRef(), (K2Vector<UIDRef>{spring, summer, spring, autumn}));
  EXPECT_EQ(U8(layouts.GetOpenDocJobID("J1")), "L-100");
  EXPECT_EQ(U8(LayoutsOf({"", "L-300"}).GetOpenDocJobID("")), "L-300")
      << "an entry without ID names no document, not even an unmanaged one";
}

TEST_F(PlacementRecordsTest, ValidLayouts) {
  const CQZListOfJobsLinkedToThis layouts = LayoutsOf({"L-100", "L-200", "L-100", "L-300", "L-400"});
  qztest::LogInAs("U-1", "me");
  InterfacePtr<IQZConfigurationData> configuration = qztest::SessionWorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  CQZDNATO vornithDocument;
  vornithDocument.SetDNA_ID("vdoc");
  // Primary type 2 with sub type -1 is what makes vdoc count as a Vornith layout; it must be
  // configured before a job that refers to it is filtered.
  vornithDocument.SetPrimaryType(2);
  vornithDocument.SetSubType(-1);
  configuration->SetDNAList(K2Vector<CQZDNATO>{vornithDocument});
  // L-100 is free to check out, L-200 a Vornith layout another user holds,
  // L-300 held by the logged-in user.
  const struct {
    const char* id;
    const char* holder;
    const char* profile;
  } known[] = {{"L-100", "", ""}, {"L-200", "U-2", "vdoc"}, {"L-300", "U-1", ""}};
  K2Vector<CQZJobTO> jobs;
  for (const auto& k : known) {
    CQZJobTO job;
    job.SetJobID(k.id);
    CQZCheckOutBy holder;
    holder.SetCheckOutByID(k.holder);
    holder.SetCheckOutByName(k.holder);
    job.SetCheckOutBy(holder);
    job.GetDnaRefTo()->SetDnaRefID(k.profile);
    jobs.push_back(job);
  }
  InterfacePtr<IQZJobsModel> jobsModel = qztest::SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(jobsModel);
  jobsModel->UpdateJobs(jobs);

  // L-400 is unknown to the jobs model and stays.
  const struct {
    // Without flags just the second L-100 goes, as a duplicate. Editable-only drops L-200, which
    // U-2 holds. Vornith-only drops L-100 and L-300, whose profile is empty. With both set no
    // known layout passes and L-400 alone is left.
    bool16 editableOnly, vornithOnly;
    const char* valid;
  } cases[] = {
      {kFalse, kFalse, "L-100,L-200,L-300,L-400,"},
      {kTrue, kFalse, "L-100,L-300,L-400,"},
      {kFalse, kTrue, "L-200,L-400,"},
      {kTrue, kTrue, "L-400,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IDs(layouts.GetValidLayouts(c.editableOnly, c.vornithOnly)), c.valid)
        << c.editableOnly << c.vornithOnly;

  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(IDs(layouts.GetValidLayouts(kTrue, kTrue)), "L-100,L-200,L-300,L-400,") << "no jobs model, no filter";
  // Reached even if the check above fails, as EXPECT_EQ does not return. The switch sits outside
  // this test's objects, so it has to be turned back here.
  HostSession::SetWorkspaceAvailable(true);
}

}  // namespace
