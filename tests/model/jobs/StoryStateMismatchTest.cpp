// A layout's placed stories whose state in the open document disagrees with
// the server's: which jobs are collected for a check-out and which for a
// check-in, with the jobs read from the stand-in server over loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "TestUIFacade.h"
#include "URI.h"

namespace qztest {
namespace {

std::vector<std::string> U8s(const K2Vector<PMString>& texts) {
  std::vector<std::string> out;
  for (const PMString& text : texts) out.push_back(text.GetUTF8String());
  return out;
}

class StoryStateMismatchTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    layout_ = documents->NewDoc("layout.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    page_ = UIDRef(layout_.GetDataBase(), pages->InsertPage(0, 600, 800));
  }

  // A story job without a workflow status: nothing in its status keeps
  // it from being checked out.
  void SeedStory(const std::string& id, const std::string& holderID, const std::string& fileName = "story.icml") {
    Seed(id, holderID, fileName);
    Store().Update(id, [](qzserver::StoredJob& job) { job.statusID = job.statusName = ""; });
  }

  struct Placed {
    UIDRef story;
    UIDRef frame;
    UIDRef link;
  };
  // A story placed in the layout, its link labelled with `jobID`.
  Placed PlaceStory(const std::string& jobID) {
    UID frame, link;
    const UID story = HostLayout::PlaceStory(page_, PMRect(0, 0, 100, 100), PMString("text"),
                                             URI("file:///tmp/" + jobID + ".icml"), &frame, &link);
    IDataBase* db = layout_.GetDataBase();
    const Placed placed{UIDRef(db, story), UIDRef(db, frame), UIDRef(db, link)};
    if (!jobID.empty())
      InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(placed.link))->SetTag(QZLabelKeys::kJobID,
                                                                                          jobID.c_str());
    return placed;
  }

  InterfacePtr<IQZJobsModel> model_;
  UIDRef layout_;
  UIDRef page_;
};

struct MismatchCase {
  const char* label;
  const char* fileName;    // the job's working file on the server
  const char* holderID;    // who holds it there ("1" is the session's user)
  bool checkedOutHere;     // the story is checked out in the document
  bool checkoutableHere;   // the host would let the user check the story out
  bool wantCheckOut;
  bool wantCheckIn;
};

TEST_F(StoryStateMismatchTest, EachSideOfTheDisagreementIsCollectedOnItsOwn) {
  const MismatchCase cases[] = {
      {"checked out here, free on the server", "story.icml", "", true, false, true, false},
      {"checked out here, held by another", "story.icml", "2", true, false, false, false},
      {"free here, held by the user", "story.icml", "1", false, true, false, true},
      {"free here, free on the server", "story.icml", "", false, true, false, false},
      {"free here, held by another", "story.icml", "2", false, true, false, false},
      {"both at once", "story.icml", "1", true, true, false, true},
      {"in agreement", "story.icml", "1", true, false, false, false},
      {"not an InCopy story", "story.txt", "", true, true, false, false},
  };
  int n = 0;
  for (const MismatchCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string id = std::to_string(300 + n++);
    SeedStory(id, c.holderID, c.fileName);
    const Placed placed = PlaceStory(id);
    TestUI().storiesCheckedOut.clear();
    TestUI().framesCheckoutable.clear();
    if (c.checkedOutHere) TestUI().storiesCheckedOut.push_back(placed.story);
    if (c.checkoutableHere) TestUI().framesCheckoutable.push_back(placed.frame);
    K2Vector<PMString> checkIn, checkOut;

    CQZJobTO layout;
    layout.AddStateMismatchJobs(CQZLinkTO(), placed.link, checkIn, checkOut, model_.get());

    EXPECT_EQ(U8s(checkOut), c.wantCheckOut ? std::vector<std::string>{id} : std::vector<std::string>{});
    EXPECT_EQ(U8s(checkIn), c.wantCheckIn ? std::vector<std::string>{id} : std::vector<std::string>{});
  }
}

// Jobs already collected stay; a link without a job the server knows adds
// nothing.
TEST_F(StoryStateMismatchTest, LinksWithoutAKnownJobAddNothing) {
  SeedStory("310", "");
  const Placed known = PlaceStory("310");
  const Placed unknown = PlaceStory("399");
  const Placed unlabelled = PlaceStory("");
  for (const Placed* placed : {&known, &unknown, &unlabelled}) TestUI().storiesCheckedOut.push_back(placed->story);
  K2Vector<PMString> checkIn, checkOut;
  checkOut.push_back("earlier");

  CQZJobTO layout;
  for (const Placed* placed : {&unknown, &known, &unlabelled})
    layout.AddStateMismatchJobs(CQZLinkTO(), placed->link, checkIn, checkOut, model_.get());

  EXPECT_EQ(U8s(checkOut), (std::vector<std::string>{"earlier", "310"}));
  EXPECT_TRUE(checkIn.empty());
}

}  // namespace
}  // namespace qztest
