// The model's document responder as the host's signals reach it: which
// signals it gives to which step, the after-open gate on the signal's
// source, and the links removed from a managed document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostResponders.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IResponder.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"

namespace {

constexpr ClassID kSourceOfClassE66{0xE66};
constexpr ClassID kStatedSourceBoss{0x7F5200};
constexpr ImplementationID kTestSourceStateImpl{0x7F5210};

int32 gSourceState = 0;

class TestSourceState : public CPMUnknown<ISignalSourceState> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetState() const override { return gSourceState; }
};
CREATE_PMINTERFACE(TestSourceState, kTestSourceStateImpl)

class DocResponderTest : public qztest::ScopedTestUIPlugIn, public qztest::SessionTest {
 protected:
  DocResponderTest() {
    ComponentRegistry::RegisterBossTable(
        "DocResponderTest", {{kSourceOfClassE66, "kSourceOfClassE66", {{IID_IBOOLDATA, kBoolDataImpl}}},
                             {kStatedSourceBoss, "kStatedSourceBoss", {{IID_ISIGNALSOURCESTATE, kTestSourceStateImpl}}}});
  }
  ~DocResponderTest() override {
    ComponentRegistry::UnregisterOwner("DocResponderTest");
    HostSession::SetApplicationName("indesign");
  }

  // A document outside the work tree labelled with a job: the after-open
  // steps, when they run, clean it.
  UIDRef LabelledDocument(const char* name) {
    const UIDRef doc = documents_list_->NewDoc(name);
    InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", "J1");
    return doc;
  }
  std::string JobLabel(const UIDRef& doc) {
    return U8(InstantiateInterface<IScriptLabel>(doc)->GetTag("com.corvash.quzara.jobid"));
  }
  static std::string U8(const PMString& s) { return s.GetUTF8String(); }

  // The responder's INFO lines of the method so far, in the running
  // application's log.
  size_t Logged(const std::string& method) {
    const char* app = HostSession::GetApplication() == HostSession::Application::kTextEditor ? "InCopy" : "InDesign";
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), app) / "QuzaraModel.log");
    const std::string tail = "23CQZMHostDocumentAdapter - " + method;
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  }

  InterfacePtr<IDocumentList> documents_list_ = QueryDocumentList();
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

// An after-open that follows one sent from a source of class 0xE66, or whose
// source ran in state 2, is the layout application's own reopening: not
// verified. The text editor verifies them all.
TEST_F(DocResponderTest, TheAfterOpenGateLooksAtTheSignalsSource) {
  InterfacePtr<IPMUnknown> e66(CreateBoss(kSourceOfClassE66));
  InterfacePtr<IPMUnknown> stated(CreateBoss(kStatedSourceBoss));
  ASSERT_TRUE(e66 && stated);
  const struct {
    const char* what;
    const char* app;
    IPMUnknown* source;
    int32 state;
    bool verified;
  } rows[] = {
      {"a source of class 0xE66 itself", "indesign", e66.get(), 0, true},
      {"the after-open following it", "indesign", nullptr, 0, false},
      {"the one after that", "indesign", nullptr, 0, true},
      {"a source in state 2", "indesign", stated.get(), 2, false},
      {"a source in state 1", "indesign", stated.get(), 1, true},
      {"a source in state 2, text editor", "incopy", stated.get(), 2, true},
      {"0xE66 again, text editor", "incopy", e66.get(), 0, true},
      {"after it, text editor", "incopy", nullptr, 0, true},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    HostSession::SetApplicationName(row.app);
    gSourceState = row.state;
    const UIDRef doc = LabelledDocument(("Gate" + std::to_string(++n) + ".indd").c_str());
    HostResponders::SendDocumentSignal(HostSignals::kAfterOpenDocSignal, doc, IDFile(std::string("/elsewhere/x.indd")),
                                       0, kFalse, row.source);
    EXPECT_EQ(JobLabel(doc), row.verified ? "" : "J1") << "a verified file outside the work tree is cleaned";
  }
}

TEST_F(DocResponderTest, SkippedSignalsAndSignalsWithoutAStepDoNothing) {
  for (ServiceID signal : {HostSignals::kAfterOpenDocSignal, HostSignals::kDuringOpenDocSignal,
                           HostSignals::kBeforeRemoveLinksSignal}) {
    const UIDRef doc = LabelledDocument("Skipped.indd");
    const bool skipped = signal == HostSignals::kAfterOpenDocSignal;
    EXPECT_EQ(HostResponders::SendDocumentSignal(signal, doc, IDFile(std::string("/elsewhere/x.indd")), 0, skipped), 1);
    EXPECT_EQ(JobLabel(doc), "J1") << std::hex << signal;
    documents_list_->CloseDoc(doc);
  }
}

// The links leaving a managed layout reach the jobs model one by one, but
// not in the text editor and not from a read-only copy. "Respond" is logged
// only while logged in.
TEST_F(DocResponderTest, RemovedLinksReachTheJobsModelWhereTheyMayAndRespondIsLoggedWhenLoggedIn) {
  const struct {
    const char* what;
    const char* app;
    bool loggedIn;
    bool readOnly;
    size_t handed;
  } rows[] = {
      {"layout application, logged out", "indesign", false, false, 1},
      {"layout application, logged in", "indesign", true, false, 1},
      {"text editor", "incopy", true, false, 0},
      {"a read-only copy", "indesign", true, true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    HostSession::SetApplicationName(row.app);
    utils_->SetSessionID(row.loggedIn ? "S-1" : "");
    const UIDRef doc = LabelledDocument("Links.indd");
    if (row.readOnly) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.readOnly", "true");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    const UID frame = db->NewUID(kPageItemBoss);
    const UID link = links->CreateLink(kPlacedFileLinkBoss, URI("weblink://P1/p.jpg"), frame);
    InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("com.corvash.quzara.jobid", "P1");
    const size_t removedBefore = Logged("ProcessRemoveJobLink");
    const size_t respondBefore = Logged("Respond");

    EXPECT_EQ(links->DeleteLink(link), kSuccess);

    EXPECT_EQ(Logged("ProcessRemoveJobLink") - removedBefore, row.handed);
    EXPECT_EQ(Logged("Respond") > respondBefore, row.loggedIn);
    documents_list_->CloseDoc(doc);
  }
}

}  // namespace
