// The step after a login gives the open job documents the server's remarks
// again: what another user wrote while this one was away shows on its page,
// and a document of no job is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZMXmlUtils.h"
#include "CQZRemarksTO.h"
#include "CmdUtils.h"
#include "HostUIUser.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZRemarksUtil.h"
#include "IScriptLabel.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace post_login_remarks_test {

// Position and times are the same for every remark, so the tests tell remarks apart by text and
// page alone.
CQZRemarksTO Remark(const char* text, int32 page) {
  CQZRemarksTO remark;
  remark.SetRemarks(text);
  remark.SetPageNumber(page);
  remark.SetXCoordinate(100);
  remark.SetYCoordinate(100);
  remark.SetCreated("1720000000000");
  remark.SetModified("1720000000000");
  return remark;
}

// Documents opened through Open() are remembered in opened_, which is how TearDown() knows what to
// close.
class UIPostLoginRemarksTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    documents_ = QueryDocumentList();
    remarks_ = UtilsBoss::Query<IQZRemarksUtil>();
    ASSERT_TRUE(documents_ && remarks_);
  }
  void TearDown() override {
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    // Commands still scheduled once the documents are closed run here, so that they do not wait
    // into the next test.
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  UIDRef Open(const char* name, const char* jobID, int32 pages) {
    const UIDRef doc = documents_->NewDoc(name);
    // An empty job ID sets no label at all, which is what makes the document one of no job.
    if (*jobID) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", jobID);
    // Pages are appended until the count is reached. The job document needs two, since one of its
    // remarks belongs to page index 1.
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    while (list->GetPageCount() < pages) list->InsertPage(list->GetPageCount(), 612, 792);
    opened_.push_back(doc);
    return doc;
  }
  // Gives each remark as "text@page" with the page index counted from 0, so the cover's remark
  // reads "on the cover@0".
  std::vector<std::string> Texts(const UIDRef& doc) {
    std::vector<std::string> texts;
    for (const CQZRemarksTO& remark : remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse))
      texts.push_back(remark.GetRemarks().GetUTF8String() + "@" + std::to_string(remark.GetPageNumber()));
    return texts;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZRemarksUtil> remarks_;
  std::vector<UIDRef> opened_;
};

TEST_F(UIPostLoginRemarksTest, TheOpenJobDocumentsShowTheServersRemarksAfterTheLogin) {
  CQZRemarkListTO onServer;
  onServer.AddRemarks(Remark("on the cover", 0));
  onServer.AddRemarks(Remark("on the back", 1));
  // Saved under "L1", the ID the job document is labelled with below; that shared ID ties the
  // remarks to it.
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(utils_->SaveRemarks("L1", onServer)));
  const UIDRef job = Open("Layout.indd", "L1", 2);
  const UIDRef other = Open("Other.indd", "", 1);
  // Opening alone must not have brought the remarks in, or the check after PostLoginProcess()
  // would prove nothing.
  ASSERT_TRUE(Texts(job).empty());

  QZUIUtils::PostLoginProcess();

  EXPECT_EQ(Texts(job), (std::vector<std::string>{"on the cover@0", "on the back@1"}));
  EXPECT_TRUE(Texts(other).empty()) << "a document of no job is left alone";
}

}  // namespace post_login_remarks_test
