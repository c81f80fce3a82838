// A managed document of another tenant in front while a user is logged in is
// reported to the user, then saved and closed.
#include <gtest/gtest.h>

#include <string>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "QZUIDialogRsrcIDs.h"
#include "TestUIFacade.h"
#include "UtilsBoss.h"

namespace {

// Opens a labelled document in front, calls CheckFrontDocumentTenant and then looks at the
// recorded alerts, the list of open documents and the file on disk. SetUp makes 7 the current
// tenant and 5 the one switched from, and gives the alert texts known translations. The session ID
// decides whether a user counts as logged in, so each test sets it before the check. The
// application name is shared host state that picks the message and the dialog, and TearDown puts
// it back.
class FrontDocumentTenantTest : public qztest::ScopedTestUIPlugIn, public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    ASSERT_TRUE(prefs_);
    ASSERT_TRUE(documents_);
    ASSERT_TRUE(files_);
    HostAlerts::Reset();
    // The document name stands twice in this text on purpose: the first test expects only the
    // first placeholder to be filled in.
    HostStrings::AddTranslation("0x1a4f00kQZMDocTenantMismatchMessageKey",
                                "%DocumentName% is not of %CurrentTenantName% (%DocumentName%)");
    HostStrings::AddTranslation("0x1a4f00kQZMDocTenantMismatchInCopyMessageKey", "story %DocumentName%");
    HostStrings::AddTranslation("0x1a4f00kQZMDocTenantMismatchTitleKey", "Other tenant");
    prefs_->SetTenantID("7");
    prefs_->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Seven</tenantName><tenantID>7</tenantID>"
        "<oldTenantID>5</oldTenantID></SessionInfoTO></resultList></ServerResponse>");
    prefs_->SetTenantID("7");
  }
  void TearDown() override {
    HostSession::SetApplicationName("indesign");
    HostAlerts::Reset();
  }

  // A saved document in front, with a job label when `jobID` is given, of
  // tenant `tenant` by label; its file lies in no tenant folder.
  UIDRef OpenInFront(const char* name, const char* jobID, const char* tenant) {
    // The order matters: the file is saved with tenant 0, and the real tenant is set only
    // afterwards. The document is then modified and its file does not yet hold the label under
    // test, so finding that label on disk later proves that the check saved.
    const UIDRef doc = documents_->NewDoc(name);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    if (jobID) labels->SetTag("com.corvash.quzara.jobid", jobID);
    labels->SetTag("com.corvash.quzara.tenantid", "0");
    EXPECT_EQ(files_->SaveAs(doc, IDFile(PMString((documents_path() + "/" + name).c_str())), 0), kSuccess);
    labels->SetTag("com.corvash.quzara.tenantid", tenant);  // unsaved from here on
    return doc;
  }
  std::string documents_path() const { return documentsFolder_.path().string(); }
  // Looks the reference up among the open documents by comparison only, so it can also be asked
  // about a document that was closed.
  bool IsOpen(const UIDRef& doc) const {
    for (int32 i = 0; i < documents_->GetDocCount(); ++i)
      if (documents_->GetNthDoc(i) == doc) return true;
    return false;
  }

  // Declared first, so the folder is destroyed only after the interface pointers below it are
  // released.
  qztest::TempDir documentsFolder_;
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
  InterfacePtr<IDocumentList> documents_ = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
};

TEST_F(FrontDocumentTenantTest, AManagedDocumentOfAnotherTenantIsReportedSavedAndClosed) {
  utils_->SetSessionID("S-1");
  const UIDRef doc = OpenInFront("Cover.indd", "J1", "9");
  IDataBase* db = doc.GetDataBase();
  // Without unsaved changes the search in the file at the end would prove nothing.
  ASSERT_TRUE(db->IsModified());

  utils_->CheckFrontDocumentTenant();

  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title.GetUTF8String(), "Other tenant");
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "Cover.indd is not of Seven (%DocumentName%)") << "first only";
  EXPECT_EQ(alerts[0].dialogID, kQZUIDocTenantMismatchDialogRsrcID);
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_NE(qztest::ReadFile(documents_path() + "/Cover.indd").find("value=\"9\""), std::string::npos)
      << "saved before it was closed";
}

TEST_F(FrontDocumentTenantTest, TheFrontDocumentStaysOpenWhenItMayStay) {
  // Each row departs from the reported case (job J1, tenant 9, logged in) in one respect. Tenant 5
  // passes because it is the oldTenantID in the session info from SetUp.
  const struct {
    const char* why;
    const char* jobID;
    const char* tenant;
    bool loggedIn;
  } cases[] = {
      {"nobody is logged in", "J1", "9", false},
      {"it is no job's document", nullptr, "9", true},
      {"it is of the current tenant", "J1", "7", true},
      {"it is of the tenant the user switched from", "J1", "5", true},
  };
  for (const auto& c : cases) {
    utils_->SetSessionID(c.loggedIn ? "S-1" : "");
    HostAlerts::ClearRecord();
    const UIDRef doc = OpenInFront("Page.indd", c.jobID, c.tenant);
    utils_->CheckFrontDocumentTenant();
    EXPECT_TRUE(IsOpen(doc)) << c.why;
    EXPECT_TRUE(HostAlerts::GetRecord().empty()) << c.why;
    // Closed here so that the next round's document is the one in front, and so that the call
    // after the loop finds none.
    files_->Close(doc, 0, kFalse, 0);
  }
  utils_->CheckFrontDocumentTenant();  // nothing in front
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(FrontDocumentTenantTest, InTheTextEditorTheStoryMessageIsShownAndNoCopyIsMade) {
  // Set before the check: the same mismatch now gives the story text and the other dialog ID, and
  // the document is still closed.
  HostSession::SetApplicationName("incopy");
  utils_->SetSessionID("S-1");
  const UIDRef doc = OpenInFront("Story.indd", "J2", "9");
  utils_->CheckFrontDocumentTenant();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "story Story.indd");
  EXPECT_EQ(alerts[0].dialogID, kQZUIDocTenantMismatchInCopyDialogRsrcID);
  EXPECT_FALSE(IsOpen(doc));
}

}  // namespace
