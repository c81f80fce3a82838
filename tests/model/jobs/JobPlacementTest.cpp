// Placing jobs into the front layout: which road a placement takes (frames or
// the place gun), where it refuses, and the labels a placed link gets.
#include <gtest/gtest.h>

#include <string>

#include "CJobFileManager.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostSelection.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IPlaceGun.h"
#include "IQZJobsModel.h"
#include "IQZConfigurationData.h"
#include "IScriptLabel.h"
#include "JobRoutes.h"
#include "JobStateTestSupport.h"
#include "QZJobPlacement.h"
#include "QZLabelKeys.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

using qztest::U8;

// Exercises job placement against a real document: jobs are seeded in a server store, handed to
// the jobs model, then placed, and the result is read back from the document rather than from the
// model's answer alone. The evidence is the script labels on a frame's links, the item count of
// the place gun and the recorded alerts. The fixture supplies one managed layout with a page,
// which the tests fill with frames. Seeding has to come before holding, and holding before
// placing, because the model is updated from the stored records. Alert answers are queued ahead of
// the call that asks.
std::string Label(const UIDRef& object, const char* key) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(object);
  return label ? U8(label->GetTag(key)) : std::string();
}

// Shared by the tests below: layout_ is the open document and page_ the page that takes the
// frames. The document stands for job "L", so tests that look at recorded links also hold "L" in
// the model and ask for its links by that ID.
class JobPlacementTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    // Alert records and queued answers live outside the fixture, so they are reset here and again
    // in TearDown; otherwise an answer left by one test could answer a question in the next.
    HostAlerts::Reset();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    documents_ = QueryDocumentList();
    ASSERT_TRUE(model_ && documents_);
    Seed("L", "1", "layout.indd");
    layout_ = documents_->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(layout_);
    // The job ID label is what makes the document a managed layout. Without it CanPlace counts no
    // job at all, as OnlyAManagedWritableFrontLayoutTakesJobs shows by clearing it.
    label->SetTag(QZLabelKeys::kJobID, "L");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    page_ = UIDRef(layout_.GetDataBase(), pages->InsertPage(0, 600, 800));
  }
  void TearDown() override {
    documents_->CloseDoc(layout_);
    HostAlerts::Reset();
  }

  // Jobs the model holds as the server describes them.
  void Hold(std::initializer_list<const char*> ids) { model_->UpdateJobs(Records(ids)); }
  // The job element of a stored job (status S2) of that profile, with these
  // job elements as its children.
  std::string JobElement(const std::string& id, const std::string& file, const std::string& profile,
                         const std::string& children = "") {
    // The job is stored first and then changed as a copy, which takes effect only through Put. The
    // job therefore stays in the server store as well as in the returned XML.
    SeedIn("S2", id, "", file);
    qzserver::StoredJob job = *Store().Get(id);
    job.profileID = job.profileName = profile;
    Store().Put(job);
    std::string xml = qzserver::JobStore::JobXml(job);
    if (children.empty()) return xml;
    // "<hasSubJobs>false" is 12 + 5 = 17 characters, so only the opening tag and its value are
    // swapped and the closing tag stays. If the text were not found, replace would throw
    // std::out_of_range instead of returning a childless job.
    xml.replace(xml.find("<hasSubJobs>false"), 17, "<hasSubJobs>true");
    // The children go inside the job element: its closing tag is cut off by length, which relies
    // on the XML ending exactly there with nothing after it, and is written again behind them.
    return xml.substr(0, xml.size() - std::string("</modelObjectTO>").size()) + "<children>" + children +
           "</children></modelObjectTO>";
  }
  // Every frame gets the same rectangle. They overlap, which does not matter because the tests
  // address frames by UID and not by position.
  UIDRef NewFrame() { return UIDRef(layout_.GetDataBase(), HostLayout::CreateFrame(page_, PMRect(0, 0, 100, 100))); }
  InterfacePtr<IPlaceGun> Gun() { return InstantiateInterface<IPlaceGun>(layout_); }
  // The job ID labels of the links that feed the frame.
  std::string FrameJob(const UIDRef& frame) {
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
    const UIDList fed = links->GetLinksOfObject(frame.GetUID());
    // Only a frame fed by exactly one link yields a job ID. Otherwise the result is text such as
    // "links: 0", which equals no job ID used here and shows the count when an expectation fails.
    return fed.Length() == 1 ? Label(fed.GetRef(0), QZLabelKeys::kJobID) : std::string("links: ") +
                                                                              std::to_string(fed.Length());
  }
  std::vector<std::string> AlertMessages() {
    std::vector<std::string> messages;
    for (const auto& record : HostAlerts::GetRecord()) messages.push_back(U8(record.message));
    return messages;
  }
  // The IDs and frames are taken by value because the model can rewrite both lists: the caller's
  // own lists stay as they were. Tests that check the rewritten lists, or need the fourth argument
  // to be kTrue, call model_->Place directly.
  ErrorCode Place(K2Vector<PMString> ids, UIDList frames, int32 uiFlags = 0, bool16 forceFrames = kFalse) {
    return model_->Place(ids, frames, uiFlags, kFalse, forceFrames);
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IDocumentList> documents_;
  UIDRef layout_;
  UIDRef page_;
};

TEST_F(JobPlacementTest, OneFileJobGoesIntoEveryFrameOrTheGunAsTheFramesSay) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  SeedIn("S2", "TXT", "", "notes.txt");
  Hold({"IMG", "TXT"});
  struct Case {
    const char* name;
    const char* job;
    int frames;
    bool16 force;
    // A file job fills each frame given, while a text job fills a single frame but goes to the gun
    // when there are two, leaving both frames without it.
    int placedFrames;  // frames that show the job afterwards
    int gunItems;
  } cases[] = {
      {"file job, two frames", "IMG", 2, kFalse, 2, 0},
      {"file job, one frame", "IMG", 1, kFalse, 1, 0},
      {"file job, no frame", "IMG", 0, kFalse, 0, 1},
      {"text job, two frames", "TXT", 2, kFalse, 0, 1},
      {"text job, one frame", "TXT", 1, kFalse, 1, 0},
  };
  // The gun is not emptied between cases, so the counts also show that a placement starts afresh:
  // the third case leaves one item, the fourth still ends with 1 and not 2, and the fifth ends
  // with 0.
  for (const Case& c : cases) {
    UIDList frames(layout_.GetDataBase());
    for (int i = 0; i < c.frames; ++i) frames.Append(NewFrame().GetUID());
    Place(IDList({c.job}), frames, 0, c.force);
    int placed = 0;
    // Each match adds 1, since the comparison yields a bool. The loop can still walk the frames
    // because the helper placed a copy of the list.
    for (int32 i = 0; i < frames.Length(); ++i) placed += FrameJob(frames.GetRef(i)) == c.job;
    EXPECT_EQ(placed, c.placedFrames) << c.name;
    EXPECT_EQ(Gun()->GetItemCount(), c.gunItems) << c.name;
  }
  EXPECT_TRUE(AlertMessages().empty());
}

// A working file the user holds is placed as it is, into a frame and into
// the place gun alike, even when its time is older than the server's file
// (a clock behind the server's, a file copied in with its old time): no
// placeholder ever takes the place of the user's edits.
TEST_F(JobPlacementTest, AHeldWorkingFileOlderThanTheServersIsPlacedNeverReplacedByAPlaceholder) {
  // The first round goes through a frame, the second passes an empty list and so ends in the gun.
  for (const int frameCount : {1, 0}) {
    SCOPED_TRACE(frameCount);
    SeedIn("S2", "H", "1", "photo.jpg");
    Hold({"H"});
    const CQZJobTO held = Record("H");
    const std::string local = U8(held.GetLocalFile());
    ASSERT_FALSE(local.empty());
    const std::string edits = "the user's edits, not checked in yet";
    WriteFile(local, edits);
    // 86400000 ms is 24 x 60 x 60 x 1000, so the file is one day older than the server's. The time
    // is set after the write, because writing would stamp the file with the current time.
    CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerFileTimeMs - 86400000LL));

    UIDList frames(layout_.GetDataBase());
    if (frameCount) frames.Append(NewFrame().GetUID());
    Place(IDList({"H"}), frames);

    // Unchanged content is the proof that nothing was downloaded or generated over the file; the
    // label or gun count alone would not show it.
    EXPECT_EQ(ReadFile(local), edits);
    if (frameCount)
      EXPECT_EQ(FrameJob(frames.GetRef(0)), "H");
    else
      EXPECT_EQ(Gun()->GetItemCount(), 1);
    // Leaves the gun empty for the next round, whose count of 1 must come from its own placement.
    Gun()->Abort();
  }
}

TEST_F(JobPlacementTest, ChosenFramesMustNotLoseTextUnasked) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  SeedIn("S2", "TXT", "", "notes.txt");
  Hold({"IMG", "TXT"});
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
  // A frame showing a story fed by a link labelled `jobID` ("" for none); the
  // link goes again when `keepLink` is false (text typed in place).
  auto storyFrame = [&](const char* jobID, bool keepLink) {
    UID frame, link;
    HostLayout::PlaceStory(page_, PMRect(0, 0, 100, 100), PMString("  words  "), URI("file:///tmp/s.icml"), &frame,
                           &link);
    const UIDRef linkRef(layout_.GetDataBase(), link);
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(linkRef))->SetTag(QZLabelKeys::kJobID, jobID);
    if (!keepLink) links->DeleteLink(link);
    return UIDRef(layout_.GetDataBase(), frame);
  };
  const std::string managed = U8(HostStrings::Translate("0x1a4f00kQZMFrameWithManagedContentErrorMsgKey"));
  const std::string linked = U8(HostStrings::Translate("0x1a4f00kQZMFrameWithLinkedTextErrorMsgKey"));
  const std::string typed = U8(HostStrings::Translate("0x1a4f00kQZMFrameWithUnManagedTextErrorMsgKey"));
  const std::string dropped = U8(HostStrings::Translate("0x1a4f00kQZMDroppedOnFrameWithUnManagedTextMsgKey"));
  // The question names the frame as the person chose it: selected (Place
  // on the selection) or not (the frame a job was dropped on).
  struct Case {
    const char* name;
    const char* frameJob;
    bool keepLink;
    bool selected;
    // Only typed text depends on the answer. The managed and linked cases also have 0 queued and
    // still expect no placement, so a yes does not override those refusals.
    int answer;  // to the question, 0 yes
    std::string alert;
    bool placed;
  } cases[] = {
      {"a text job's frame", "TXT", true, true, 0, managed, false},
      {"linked text", "", true, true, 0, linked, false},
      {"typed text, kept", "", false, true, 1, typed, false},
      {"typed text, replaced", "", false, true, 0, typed, true},
      {"typed text dropped on, kept", "", false, false, 1, dropped, false},
      {"typed text dropped on, replaced", "", false, false, 0, dropped, true},
  };
  for (const Case& c : cases) {
    HostAlerts::ClearRecord();
    HostAlerts::QueueAnswer({c.answer, std::nullopt});
    const UIDRef frame = storyFrame(c.frameJob, c.keepLink);
    // The selection is set in every case, to an empty list where the frame counts as dropped on,
    // so that the frame selected by the previous case does not decide which message appears.
    HostSelection::Select(c.selected ? UIDList(frame) : UIDList());
    K2Vector<PMString> ids = IDList({"IMG"});
    UIDList frames(frame);
    // Called directly because the fourth argument is kTrue here, while the Place helper passes
    // kFalse.
    model_->Place(ids, frames, 0, kTrue, kFalse);
    EXPECT_EQ(AlertMessages(), std::vector<std::string>{c.alert}) << c.name;
    // The frame must end up with exactly one link labelled IMG to count as placed; a kept story
    // gives "TXT", an empty label or "links: 0", none of which match.
    EXPECT_EQ(FrameJob(frame) == "IMG", c.placed) << c.name;
  }
  HostAlerts::ClearPolicy();
}

TEST_F(JobPlacementTest, OnlyAManagedWritableFrontLayoutTakesJobs) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  SeedIn("S2", "TXT", "", "notes.txt");
  SeedIn("S9", "NR", "", "noright.jpg");  // a status the session grants nothing in
  Hold({"IMG", "TXT", "NR"});
  const K2Vector<PMString> ids = IDList({"IMG", "TXT", "NR", "unknown"});
  // Of the four IDs only IMG and TXT count. NR is held but its status grants no rights, and
  // "unknown" is not held by the model; neither spoils the count for the others.
  EXPECT_EQ(model_->CanPlace(ids), 2);
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(layout_);
  label->SetTag(QZLabelKeys::kReadOnly, "true");
  EXPECT_EQ(model_->CanPlace(ids), 0) << "a read-only copy";
  // The read-only label is cleared before the job ID is, so the second zero can come only from the
  // missing job ID.
  label->SetTag(QZLabelKeys::kReadOnly, "");
  label->SetTag(QZLabelKeys::kJobID, "");
  EXPECT_EQ(model_->CanPlace(ids), 0) << "an unmanaged layout";
}

TEST_F(JobPlacementTest, AWorkingFilePathOf244CharactersIsPlacedAnd245Refused) {
  // 244 goes first on purpose: it leaves one item in the gun, which gives the zero expected after
  // the refused 245 its meaning.
  for (const int32 length : {244, 245}) {
    const std::string id = "len" + std::to_string(length);
    SeedIn("S2", id, "", "p.jpg");
    // The folder's length depends on where the test runs, so the job is seeded once with a short
    // name just to measure it; "p.jpg" is 5 characters.
    const int32 folder = Record(id).GetWorkFile().CharCount() - 5;  // without "p.jpg"
    // The name fills the rest of the path. With a folder part of 100 and a length of 244, it is
    // 244 - 100 - 4 = 140 letters plus the 4 of ".jpg", and 100 + 144 = 244. The folder part must
    // stay below the length minus 4, or the cast would turn a negative number into a huge size.
    SeedIn("S2", id, "", std::string(static_cast<size_t>(length - folder - 4), 'n') + ".jpg");
    Hold({id.c_str()});
    ASSERT_EQ(Record(id).GetWorkFile().CharCount(), length);
    server_->ClearRequests();
    HostAlerts::ClearRecord();
    const ErrorCode placed = Place(IDList({id.c_str()}), UIDList(layout_.GetDataBase()));
    EXPECT_EQ(placed, length == 244 ? kSuccess : kFailure) << "the caller hears of the refusal";
    if (length == 244) {
      EXPECT_EQ(Gun()->GetItemCount(), 1);
      EXPECT_TRUE(AlertMessages().empty());
    } else {
      EXPECT_EQ(Gun()->GetItemCount(), 0) << "the gun was emptied before the check";
      EXPECT_EQ(AlertMessages(),
                std::vector<std::string>{U8(HostStrings::Translate("0x1a4f00kQZMMaxFilePathErrorMsgKey"))});
    }
  }
}

TEST_F(JobPlacementTest, ACancelledImportStopsTheRunAndEmptiesTheGun) {
  for (const char* id : {"A", "B", "C"}) SeedIn("S2", id, "", std::string(id) + ".jpg");
  Hold({"A", "B", "C"});
  // One answer is used per import prompt: 0 lets A through and 1 cancels B. A third prompt would
  // mean that C was tried after the cancel.
  HostAlerts::QueueAnswer({0, std::nullopt});
  HostAlerts::QueueAnswer({1, std::nullopt});
  Place(IDList({"A", "B", "C"}), UIDList(layout_.GetDataBase()), K2::kFullUI);
  // A was imported before the cancel, yet it is dropped as well: the run leaves either all its
  // items in the gun or none.
  EXPECT_FALSE(Gun()->IsLoaded());
  const auto prompts = HostAlerts::GetRecord();
  ASSERT_EQ(prompts.size(), 2u) << "C is never imported";
  EXPECT_NE(U8(prompts[1].message).find("B.jpg"), std::string::npos);

  // Imports that go through stay loaded together.
  HostAlerts::ClearRecord();
  // Both queued answers are used up by now, so these prompts get the default answer, which lets
  // the imports go on.
  Place(IDList({"A", "B", "C"}), UIDList(layout_.GetDataBase()), K2::kFullUI);
  EXPECT_EQ(Gun()->GetItemCount(), 3);
}

TEST_F(JobPlacementTest, ArticlesArePlacedAsTheirStoriesIntoTheGun) {
  InterfacePtr<IQZConfigurationData> configuration(WorkspaceData<IQZConfigurationData>());
  // The job profiles must be known before the jobs are created: ART-P is described as an article
  // by its types, and the elements below refer to these profile IDs.
  configuration->ParseConfigurationData(
      "<ServerResponse><success>true</success><resultList><dnaList><DNATO><name>Article</name><uniqueIdentifier>"
      "ART-P</uniqueIdentifier><primaryType>3</primaryType><subType>-1</subType></DNATO><DNATO><name>Story"
      "</name><uniqueIdentifier>STORY-P</uniqueIdentifier></DNATO></dnaList></resultList></ServerResponse>");
  const std::string inner = JobElement("INNER", "", "ART-P", JobElement("INNER-ST", "inner.icml", "STORY-P"));
  // PIC has the same profile as the real stories and differs in its file, a .jpg, so a story
  // cannot be told by its profile alone.
  const std::string stories = JobElement("ST1", "one.icml", "STORY-P") + JobElement("PIC", "pic.jpg", "STORY-P") +
                              inner + JobElement("ST2", "two.icml", "STORY-P");
  const std::string reply = "<ServerResponse><success>true</success><resultList>" +
                            JobElement("ART", "", "ART-P", stories) + JobElement("IMG", "photo.jpg", "STORY-P") +
                            "</resultList></ServerResponse>";
  model_->Create(PMString(reply));
  ASSERT_TRUE(model_->PeekJob("ST1"));

  // ART is replaced in its position by its stories ST1 and ST2, and the ST1 asked for separately
  // is then a duplicate. The list becomes IMG, ST1, ST2, which is also the gun's count of 3.
  K2Vector<PMString> ids = IDList({"IMG", "ART", "ST1"});
  UIDList frames(layout_.GetDataBase());
  frames.Append(NewFrame().GetUID());
  model_->Place(ids, frames, 0, kFalse, kFalse);

  EXPECT_EQ(ToStrings(ids), (std::vector<std::string>{"IMG", "ST1", "ST2"}))
      << "the article's own stories, each once; a picture or a nested article is no story of it";
  // A frame was offered, but with several items to place the model empties the caller's list and
  // sends everything to the gun, the picture included.
  EXPECT_EQ(frames.Length(), 0);
  EXPECT_EQ(Gun()->GetItemCount(), 3);
}

// An article listed without its children (the server says it has some) has
// them loaded when it is placed: placing it must not place nothing.
TEST_F(JobPlacementTest, AnArticleWhoseStoriesWereNeverLoadedHasThemLoadedToPlace) {
  InterfacePtr<IQZConfigurationData> configuration(WorkspaceData<IQZConfigurationData>());
  configuration->ParseConfigurationData(
      "<ServerResponse><success>true</success><resultList><dnaList><DNATO><name>Article</name><uniqueIdentifier>"
      "ART-P</uniqueIdentifier><primaryType>3</primaryType><subType>-1</subType></DNATO><DNATO><name>Story"
      "</name><uniqueIdentifier>STORY-P</uniqueIdentifier></DNATO></dnaList></resultList></ServerResponse>");
  const std::string stories = JobElement("ST1", "one.icml", "STORY-P") + JobElement("PIC", "pic.jpg", "STORY-P");
  std::string article = JobElement("ART", "", "ART-P");
  // The article claims to have children but its element carries none, which is the state that
  // makes placing fetch them.
  article.replace(article.find("<hasSubJobs>false"), 17, "<hasSubJobs>true");
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + article +
                          "</resultList></ServerResponse>"));
  ASSERT_FALSE(model_->PeekJob("ST1")) << "the stories are not loaded yet";
  // With status 200 this is no failure but a canned reply: requests for a job's children get the
  // body below.
  qzserver::Fault children;
  children.status = 200;
  children.body = "<ServerResponse><success>true</success><resultList>" + stories + "</resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobChildrenPath, children);

  K2Vector<PMString> ids = IDList({"ART"});
  UIDList frames(layout_.GetDataBase());
  model_->Place(ids, frames, 0, kFalse, kFalse);

  EXPECT_EQ(ToStrings(ids), (std::vector<std::string>{"ST1"}));
  EXPECT_EQ(Gun()->GetItemCount(), 1);
}

TEST_F(JobPlacementTest, AFrameShowingAWordDocumentIsRelinkedNotPlacedAnew) {
  SeedIn("S2", "DOC", "", "report.docx");
  Hold({"L", "DOC"});
  const CQZJobTO doc = Record("DOC");
  // The job's file is brought to disk beforehand, so the relinked path checked below is that of an
  // existing file.
  CJobFileManager::Download(doc, -1, kFalse);
  ASSERT_TRUE(FileUtils::DoesFileExist(IDFile(doc.GetLocalFile())));
  UID linkUID;
  // The frame starts with a link to a file of the same name in another folder, so a changed path
  // shows that the link was really moved.
  const UID frame = HostLayout::PlaceFile(page_, PMRect(0, 0, 50, 50), URI("file:///tmp/old/report.docx"), &linkUID);
  const UIDRef link(layout_.GetDataBase(), linkUID);

  EXPECT_EQ(Place(IDList({"DOC"}), UIDList(UIDRef(layout_.GetDataBase(), frame))), kSuccess)
      << "a relinked frame is a placement that worked";

  // The link is looked up by the UID it had before the placement. Had the frame been placed anew
  // with another link, this would not find the old one.
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  ASSERT_TRUE(hostLink) << "the frame keeps its link";
  EXPECT_EQ(U8(hostLink->GetResourcePath()), U8(doc.GetLocalFile()));
  EXPECT_EQ(FrameJob(UIDRef(layout_.GetDataBase(), frame)), "DOC");
  EXPECT_FALSE(Label(link, QZLabelKeys::kLinkToID).empty());
  EXPECT_EQ(Label(link, QZLabelKeys::kIsPromise), "false");
  EXPECT_EQ(Gun()->GetItemCount(), 0);
  // The layout's record takes the link as its placement of the job, under
  // the link-to ID the link was labelled with.
  ASSERT_EQ(model_->GetLinksCount("L"), 1);
  EXPECT_EQ(U8(model_->GetLinkJobID("L", 0)), "DOC");
  EXPECT_EQ(U8(model_->PeekJob("L")->GetLinkID("DOC", linkUID)), Label(link, QZLabelKeys::kLinkToID));
}

TEST_F(JobPlacementTest, APlacedLinkWithoutLinkToIDGetsAFreshOne) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  Hold({"L", "IMG"});
  UID linkUID;
  const UID frame = HostLayout::PlaceFile(page_, PMRect(0, 0, 50, 50), URI("file:///tmp/photo.jpg"), &linkUID);
  const UIDRef link(layout_.GetDataBase(), linkUID);
  // Called directly with the layout's job, the placed job and the link, so the labelling is tested
  // apart from Place.
  model_->HandlePlacedItem("L", "IMG", layout_.GetDataBase(), frame, link);
  const std::string first = Label(link, QZLabelKeys::kLinkToID);
  // A fresh ID cannot be known in advance, so only its length is checked.
  EXPECT_EQ(first.size(), 36u) << first;
  EXPECT_EQ(Label(link, QZLabelKeys::kJobID), "IMG");
  EXPECT_EQ(Label(link, QZLabelKeys::kLinkID), std::to_string(linkUID.Get()));
  EXPECT_EQ(model_->GetLinksCount("L"), 1);
  EXPECT_EQ(U8(model_->GetLinkJobID("L", 0)), "IMG");

  // A link that has its link-to ID is labelled as the layout records it.
  model_->HandlePlacedItem("L", "IMG", layout_.GetDataBase(), frame, link);
  const std::string recorded = U8(model_->PeekJob("L")->GetLinkID("IMG", linkUID));
  EXPECT_FALSE(recorded.empty());
  EXPECT_EQ(Label(link, QZLabelKeys::kLinkToID), recorded);

  // Another item takes the labels of the layout's first link.
  const UIDRef other(layout_.GetDataBase(), layout_.GetDataBase()->NewUID(kPageItemBoss));
  model_->UpdateLinkRef("L", 0, other);
  EXPECT_EQ(Label(other, QZLabelKeys::kJobID), "IMG");
  EXPECT_EQ(Label(other, QZLabelKeys::kLinkToID), U8(model_->PeekJob("L")->GetLinkTOID(0)));
}

// A link given the labels of the layout's record also points at the linked
// job's file afterwards; a job that leaves the open layouts leaves its links
// there unmanaged, in place.
TEST_F(JobPlacementTest, AnUpdatedLinkRefIsRelinkedAndClearedReferencesLeaveTheLinks) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  Hold({"L", "IMG"});
  UID placedUID;
  const UID frame = HostLayout::PlaceFile(page_, PMRect(0, 0, 50, 50), URI("file:///tmp/photo.jpg"), &placedUID);
  const UIDRef placed(layout_.GetDataBase(), placedUID);
  model_->HandlePlacedItem("L", "IMG", layout_.GetDataBase(), frame, placed);
  ASSERT_EQ(model_->GetLinksCount("L"), 1);

  // The job's file is here: its weblink resolves.
  CJobFileManager::Download(Record("IMG"), -1, kFalse);
  ASSERT_TRUE(FileUtils::DoesFileExist(IDFile(Record("IMG").GetLocalFile())));
  UID staleUID;
  // A second picture beside the first, linked to an unrelated file. It takes over entry 0 of the
  // layout's record, and its old path makes the relinking visible.
  HostLayout::PlaceFile(page_, PMRect(60, 0, 110, 50), URI("file:///tmp/elsewhere/old.jpg"), &staleUID);
  const UIDRef stale(layout_.GetDataBase(), staleUID);
  model_->UpdateLinkRef("L", 0, stale);
  EXPECT_EQ(Label(stale, QZLabelKeys::kJobID), "IMG");
  EXPECT_EQ(Label(stale, QZLabelKeys::kLinkToID), U8(model_->PeekJob("L")->GetLinkTOID(0)));
  InterfacePtr<ILink> staleLink = InstantiateInterface<ILink>(stale);
  ASSERT_TRUE(staleLink);
  EXPECT_EQ(staleLink->GetResourceURI().GetURI(), "weblink://IMG/photo.jpg") << "relinked to the job's file";

  CQZJobTO image = Record("IMG");
  CQZListOfJobsLinkedToThis layouts;
  // The record passed on is a local copy that names L as the layout linking to it; the model's own
  // record is not changed by this.
  layouts.AddLinkedJob("L", "Job L");
  image.SetJobsLinkedToThis(layouts);
  QZJobPlacement::ClearLinkReferencesInOpenDocs(image);
  // Both links are checked, including the first one, whose entry in the layout's record was handed
  // to the other by UpdateLinkRef.
  for (const UIDRef& link : {placed, stale}) {
    EXPECT_EQ(Label(link, QZLabelKeys::kJobID), "");
    EXPECT_EQ(Label(link, QZLabelKeys::kLinkToID), "");
    EXPECT_TRUE(InterfacePtr<ILink>(InstantiateInterface<ILink>(link))) << "the link stays";
  }
  // Clearing removes the labels only: the link still points at the job's file, so the picture in
  // the layout keeps its source.
  EXPECT_EQ(staleLink->GetResourceURI().GetURI(), "weblink://IMG/photo.jpg");
}

}  // namespace
}  // namespace qztest
