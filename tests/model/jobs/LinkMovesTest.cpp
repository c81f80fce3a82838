// Placed links that change hands in an open managed layout: a link the
// document already shows becomes the placement of a job (found by its name,
// unmanaged links only), and a placement leaving its layout tells the panels
// that the layout's jobs changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "BroadcastRecorder.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "HostLayout.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IPageList.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "URI.h"
#include "QZMID.h"

namespace qztest {
namespace {

const char kLinkMovesJobKey[] = "com.corvash.quzara.jobid";
const char kLinkMovesLinkToKey[] = "com.corvash.quzara.linktoid";
constexpr int32 kDocumentJobsChangedMsg = kQZMDocumentJobsChangedMsg;

using qztest::U8;

// Every test starts from an open document labelled as job 100 and a model holding jobs 100 and
// 200. It adds links to that document, calls `utils_`, then reads the outcome from three places:
// the labels on link and frame, the placed jobs of job 100 in the model, and the messages caught
// by `recorder_`.
class LinkMovesTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    documents_ = QueryDocumentList();
    ASSERT_TRUE(model_ && documents_);
    Seed("100", "1", "layout.indd", "layout bytes");
    Seed("200", "", "story.docx", "words");
    model_->UpdateJobs({Record("100"), Record("200")});
    doc_ = documents_->NewDoc("layout.indd");
    // This label is what ties the open document to job 100. Tests overwrite it with "" to get a
    // document of no job.
    Label(doc_, kLinkMovesJobKey, "100");
  }
  void TearDown() override {
    // The last test ends with "200" set as the job being replaced, so the ID is cleared here to
    // keep it from reaching past the test.
    utils_->SetReplacingJobID(PMString());
    // TearDown also runs when the assertion in `SetUp` fails, and `doc_` then has no database
    // because no document was opened.
    if (doc_.GetDataBase()) documents_->CloseDoc(doc_);
  }

  static void Label(const UIDRef& item, const char* key, const std::string& value) {
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->SetTag(key, value.c_str());
  }
  static std::string Tag(const UIDRef& item, const char* key) {
    return U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->GetTag(key));
  }
  // A link to `resource` feeding a new frame, with these labels.
  UIDRef AddLink(const std::string& resource, const std::map<std::string, std::string>& labels) {
    IDataBase* db = doc_.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
    // The labels go on the link alone and the new page item starts without any, so a job ID found
    // on the frame later was put there by the call under test.
    const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(resource), db->NewUID(kPageItemBoss)));
    for (const auto& entry : labels) Label(link, entry.first.c_str(), entry.second);
    return link;
  }
  UIDRef FrameOf(const UIDRef& link) {
    return UIDRef(link.GetDataBase(), InterfacePtr<ILink>(InstantiateInterface<ILink>(link))->GetObject());
  }
  static std::string FileURI(const std::string& name) { return "file:///work/layouts/links/" + name; }

  // The jobs placed in the layout as the workspace's model records them.
  std::string PlacedInLayout() {
    // Several IDs are joined with commas in list order, as in "200,201".
    const CQZJobTO* layout = model_->PeekJob("100");
    if (!layout) return "<none>";
    std::string ids;
    for (const PMString& id : layout->GetPlacedJobsList()) ids += (ids.empty() ? "" : ",") + U8(id);
    return ids;
  }
  bool PanelsTold() {
    // Each call must see only what arrived since the one before. In the last test a row expecting
    // no message follows three that expect one, so a message carried over would fail it.
    BroadcastRecorder::Drain();
    const auto delivered = recorder_.Take();
    return std::any_of(delivered.begin(), delivered.end(),
                       [](const auto& d) { return d.messageID == kDocumentJobsChangedMsg; });
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IDocumentList> documents_;
  UIDRef doc_;
  BroadcastRecorder recorder_;
};

TEST_F(LinkMovesTest, LinksAreMatchedByTheirFileNameExactlyAndManagedOnesCanBePassedOver) {
  // The job label alone makes this link managed: 300 is not among the jobs `SetUp` seeds. It is
  // created before `free`, so it wins when managed links count (0) and is passed over when they do
  // not (1).
  const UIDRef managed = AddLink(FileURI("story.docx"), {{kLinkMovesJobKey, "300"}});
  const UIDRef web = AddLink("weblink://7/story%20one.docx", {});
  const UIDRef free = AddLink(FileURI("story.docx"), {});
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  ASSERT_TRUE(documents);
  const struct {
    const char* name;
    int16 unmanagedOnly;
    UID expected;
  } cases[] = {
      {"story.docx", 0, managed.GetUID()},
      {"story.docx", 1, free.GetUID()},
      {"story one.docx", 1, web.GetUID()},  // a web address's decoded last name
      {"Story.docx", 0, kInvalidUID},
      {"story", 0, kInvalidUID},
      {"", 0, kInvalidUID},
  };
  for (const auto& c : cases)
    EXPECT_EQ(documents->GetMatchingLink(doc_, c.name, c.unmanagedOnly).GetUID(), c.expected)
        << c.name << " " << c.unmanagedOnly;
}

// Three links share one file name, and creation order decides between them: the first is passed
// over for its job label, the second is taken, the third is left alone.
TEST_F(LinkMovesTest, TheFirstUnmanagedLinkOfTheNameBecomesThePlacementOfTheJob) {
  const UIDRef managed = AddLink(FileURI("story.docx"), {{kLinkMovesJobKey, "300"}});
  const UIDRef free = AddLink(FileURI("story.docx"), {});
  const UIDRef later = AddLink(FileURI("story.docx"), {});

  utils_->MoveLinkToJob("200", "story.docx", doc_.GetDataBase(), doc_.GetUID());

  EXPECT_EQ(Tag(managed, kLinkMovesJobKey), "300") << "a managed link stays its job's";
  EXPECT_EQ(Tag(free, kLinkMovesJobKey), "200");
  // Only the presence of a link-to ID is checked, not its value.
  EXPECT_FALSE(Tag(free, kLinkMovesLinkToKey).empty());
  EXPECT_EQ(Tag(FrameOf(free), kLinkMovesJobKey), "200");
  EXPECT_EQ(Tag(later, kLinkMovesJobKey), "") << "only the first";
  EXPECT_EQ(PlacedInLayout(), "200") << "the broadcast put the changed layout into the model";
}

TEST_F(LinkMovesTest, AnInvalidDocumentMeansTheFrontDocument) {
  const UIDRef free = AddLink(FileURI("story.docx"), {});
  // `doc_` is the one document the fixture opens, so it is the front document that the null
  // database and invalid UID fall back to.
  utils_->MoveLinkToJob("200", "story.docx", nullptr, kInvalidUID);
  EXPECT_EQ(Tag(free, kLinkMovesJobKey), "200");
}

// Each row breaks one condition and keeps the other two, so the row's name is the only reason for
// nothing to move.
TEST_F(LinkMovesTest, NothingMovesWithoutTheLinkTheLayoutOrTheJob) {
  const struct {
    const char* name;
    const char* jobID;
    const char* linkName;
    const char* documentJob;
  } cases[] = {
      {"no link of that name", "200", "other.docx", "100"},
      {"a job the server does not know", "999", "story.docx", "100"},
      {"a document of no job", "200", "story.docx", ""},
  };
  for (const auto& c : cases) {
    const UIDRef free = AddLink(FileURI("story.docx"), {});
    Label(doc_, kLinkMovesJobKey, c.documentJob);
    utils_->MoveLinkToJob(c.jobID, c.linkName, doc_.GetDataBase(), doc_.GetUID());
    EXPECT_EQ(Tag(free, kLinkMovesJobKey), "") << c.name;
    EXPECT_EQ(PlacedInLayout(), "") << c.name;
    // Any job label makes the link managed. Left unlabelled, the first row's link would be the
    // first match for "story.docx" in the second row, and the check on that row's own link would
    // pass even if a move had happened.
    Label(free, kLinkMovesJobKey, "done");  // out of the next case's way
  }
}

// The panels are told when the item leads to a link with a link-to ID, the document has a job, and
// the link's job is not the one being replaced. Several rows reuse the same placement, so
// `RemoveJobLink` has to leave its link and labels in place.
TEST_F(LinkMovesTest, APlacementLeavingTheLayoutTellsThePanelsUnlessItsJobIsBeingReplaced) {
  const UIDRef placed = AddLink(FileURI("story.docx"), {{kLinkMovesJobKey, "200"}, {kLinkMovesLinkToKey, "L1"}});
  // It has a job ID but no link-to ID, which is not enough to count as a placement here.
  const UIDRef unlinked = AddLink(FileURI("pic.jpg"), {{kLinkMovesJobKey, "201"}});
  IDataBase* db = doc_.GetDataBase();
  const UID emptyFrame = db->NewUID(kPageItemBoss);
  // A placed story's text frame, grouped behind an empty frame: the story's
  // link is found through the group, past the member that shows nothing.
  const UIDRef page(db, InstantiateInterface<IPageList>(doc_)->GetNthPageUID(0));
  UID storyFrame = kInvalidUID, storyLink = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(0, 0, 10, 10), PMString("words"), URI(FileURI("story.icml")), &storyFrame,
                         &storyLink);
  // Only the story's link is labelled, not its frame, so the rows for the text frame and the group
  // pass only if the lookup reaches the link.
  Label(UIDRef(db, storyLink), kLinkMovesJobKey, "200");
  Label(UIDRef(db, storyLink), kLinkMovesLinkToKey, "L2");
  // The empty frame goes in first, so a lookup that stopped at the group's first member would find
  // no link.
  UIDList members(UIDRef(db, HostLayout::CreateFrame(page, PMRect(20, 0, 30, 10))));
  members.Append(storyFrame);
  const UID group = HostLayout::GroupItems(members);
  ASSERT_NE(group, kInvalidUID);
  // Messages recorded while the page was being built are dropped, so they do not count for the
  // first row.
  recorder_.Take();

  const struct {
    const char* name;
    UID item;
    const char* replacing;
    const char* documentJob;
    bool told;
  } cases[] = {
      {"the frame of a placement", FrameOf(placed).GetUID(), "", "100", true},
      {"the link itself", placed.GetUID(), "", "100", true},
      {"another job being replaced", FrameOf(placed).GetUID(), "999", "100", true},
      {"its job being replaced", FrameOf(placed).GetUID(), "200", "100", false},
      {"a link without a link-to ID", FrameOf(unlinked).GetUID(), "", "100", false},
      {"a frame without a link", emptyFrame, "", "100", false},
      {"a document of no job", FrameOf(placed).GetUID(), "", "", false},
      {"the text frame of a placed story", storyFrame, "", "100", true},
      {"a group holding that text frame", group, "", "100", true},
      {"that group while its job is being replaced", group, "200", "100", false},
  };
  for (const auto& c : cases) {
    // Both settings are written anew for each row because they outlast it. With "200" left over
    // from the fourth row, the later story rows would stay silent; "999" differs from the
    // placement's job 200 and so holds nothing back.
    utils_->SetReplacingJobID(c.replacing);
    Label(doc_, kLinkMovesJobKey, c.documentJob);
    utils_->RemoveJobLink(db, c.item);
    EXPECT_EQ(PanelsTold(), c.told) << c.name;
  }
}

}  // namespace
}  // namespace qztest
