// Whether a placed job's file is fetched again with the layout that places
// it: never when the job may not be downloaded; always for text and EPS jobs
// and in high-quality display; otherwise when the placed file is newer than
// the layout's revision.
#include <gtest/gtest.h>

#include "CQZJobTO.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "TestSupport.h"

namespace qztest {
namespace {

// A job counts as deleted here through a filled deletion date. Without the flag the date is left
// unset, not set to an empty text.
CQZJobTO Placed(const char* file, uint64 modified, bool deleted) {
  CQZJobTO job;
  job.SetJobID("J-PLACED");
  job.SetTrueFileName(file);
  job.SetTrueFileModifiedDate(modified);
  if (deleted) job.SetDeletedOn("2026-01-01");
  return job;
}

CQZJobTO Layout(uint64 revised) {
  CQZJobTO layout;
  layout.SetJobID("J-LAYOUT");
  layout.SetTrueFileName("layout.indd");
  layout.SetTrueFileModifiedDate(revised);
  return layout;
}

class LinkDownloadRuleTest : public SessionTest {
 protected:
  InterfacePtr<IQZUtils> utils_ = QZServices::Utils();
};

TEST_F(LinkDownloadRuleTest, TheRulesInTheirOrder) {
  struct Case {
    const char* what;
    const char* file;
    uint64 placedDate;
    bool deleted;
    int32 display;
    uint64 layoutDate;
    bool16 fetched;
  };
  // Equal dates do not fetch: 1000 against 1000 gives false, 2000 against 1000 gives true. The
  // last two rows pair a deletion with a reason to fetch, high quality or a text file, and prove
  // that the deletion is decided first.
  const Case cases[] = {
      {"an image newer than the layout", "photo.psd", 2000, false, 1, 1000, kTrue},
      {"an image as old as the layout", "photo.psd", 1000, false, 1, 1000, kFalse},
      {"an image older than the layout", "photo.psd", 500, false, 1, 1000, kFalse},
      {"an old image in high quality", "photo.psd", 500, false, 2, 1000, kTrue},
      {"an old text job", "story.txt", 500, false, 1, 1000, kTrue},
      {"an old EPS job", "logo.eps", 500, false, 1, 1000, kTrue},
      {"a deleted job, even in high quality", "photo.psd", 2000, true, 2, 1000, kFalse},
      {"a deleted text job", "story.txt", 2000, true, 1, 1000, kFalse},
  };
  ASSERT_TRUE(utils_);
  for (const Case& c : cases) {
    // The display setting belongs to the shared utils and not to a job, so every row sets it
    // before asking. Value 2 is the high-quality case of the table.
    utils_->SetActiveDisplaySetID(c.display);
    EXPECT_EQ(Placed(c.file, c.placedDate, c.deleted).CanDownloadLinkJob(Layout(c.layoutDate)), c.fetched)
        << c.what;
  }
}

TEST(MatchedLinkTest, TheLastLinkToTheJobIsTheMatch) {
  CQZJobTO layout;
  K2Vector<CQZLinkTO> links;
  for (const char* entry : {"J1:first", "J2:other", "J1:second"}) {
    const std::string text(entry);
    CQZJobRefTO ref;
    // An entry is a two-character job ID, a colon and a link-to ID: "J1:second" splits into "J1"
    // and "second". A longer job ID would break the fixed positions.
    ref.SetJobRefID(PMString(text.substr(0, 2)));
    CQZLinkTO link;
    link.SetJobRefTO(ref);
    link.SetLinkToID(PMString(text.substr(3)));
    links.Append(link);
  }
  CQZLinkListTO list;
  list.SetLinkTOs(links);
  layout.SetLinkListTO(list);
  EXPECT_EQ(layout.GetMatchedLinkTO("J1").GetLinkToID().GetUTF8String(), "second");
  EXPECT_EQ(layout.GetMatchedLinkTO("J2").GetLinkToID().GetUTF8String(), "other");
  // A search without a match still returns a link, and its empty job ID is how a caller can tell.
  EXPECT_TRUE(layout.GetMatchedLinkTO("j1").GetLinkJobID().IsEmpty()) << "IDs compare with case";
}

}  // namespace
}  // namespace qztest
