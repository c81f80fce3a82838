// Text jobs placed in a layout through the Word-document plug-in's links
// (the host's stand-in): which jobs may be updated or replaced, and the
// updates and replacements committed against the stand-in server, counted
// only when every step went through.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "BroadcastRecorder.h"
#include "CheckinRoutes.h"
#include "HostLayout.h"
#include "HostScripts.h"
#include "HostWordsFlow.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "QZMID.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;
using qzserver::kCheckInJobPath;
using qzserver::kCheckOutJobsPath;
using qzserver::kSaveRevisionPath;
using qzserver::kSetRevisionPath;

constexpr int32 kUpdatedMsg = kQZMWordsFlowJobUpdatedMsg;
constexpr int32 kReplacedMsg = kQZMWordsFlowJobReplacedMsg;

class WordsFlowJobsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    HostWordsFlow::SetInstalled(true);
    Seed("L", "1", "layout.indd");
    // In a status that lets the user check jobs out.
    SeedIn("S1", "W", "", "Report.docx");  // nobody holds it
    SeedIn("S1", "H", "1", "Held.docx");   // the user holds it
    SeedIn("S1", "N", "", "Notes.rtf");    // a text job to replace
    SeedIn("S1", "I", "", "Story.icml");   // never replaced
    // Must come before Place, which reads each job's local file from the model's record and
    // dereferences it unchecked.
    model_->UpdateJobs(Records({"L", "W", "H", "N", "I"}));
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    layout_ = documents->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kJobID, "L");
    page_ = UIDRef(layout_.GetDataBase(), InstantiateInterface<IPageList>(layout_)->InsertPage(0, 600, 800));
    for (const char* id : {"W", "H", "N", "I"}) Place(id);
    // Seeding and placing may leave requests and messages behind; dropping both lets the tests
    // compare exact lists.
    server_->ClearRequests();
    recorder_.Take();
  }
  void TearDown() override { QueryDocumentList()->CloseDoc(layout_); }

  // The job's working file in its folder, placed as a story showing "<id>
  // words" through link L-<id>.
  void Place(const char* id) {
    const std::string local = model_->PeekJob(id)->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(local).parent_path());
    // The file's text differs from the story's, so "W words" or "edited words" on the server can
    // only have come from the story.
    WriteFile(local, "old");
    UID link;
    stories_[id] = UIDRef(layout_.GetDataBase(),
                          HostLayout::PlaceStory(page_, PMRect(0, 0, 100, 100), PMString(std::string(id) + " words"),
                                                 URI::FromFile(IDFile(local)), nullptr, &link));
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link));
    label->SetTag(QZLabelKeys::kJobID, id);
    // Each link carries two labels, for example W as the job and L-W as the link's own ID.
    label->SetTag(QZLabelKeys::kLinkToID, PMString("L-") + id);
  }
  // The job must have been placed: operator[] would add an empty UIDRef for an unknown ID.
  void Edit(const char* id) { InstantiateInterface<IStoryText>(stories_[id])->SetText(PMString("edited words")); }

  static K2Vector<PMString> IDs(std::initializer_list<const char*> ids) {
    K2Vector<PMString> list;
    for (const char* id : ids) list.push_back(id);
    return list;
  }
  // The database pointer travels as a plain integer, so it means something only while layout_ is
  // open.
  int64 Db() const { return static_cast<int64>(reinterpret_cast<std::intptr_t>(layout_.GetDataBase())); }
  int32 Doc() const { return static_cast<int32>(layout_.GetUID().Get()); }
  // Reading empties the log, so two calls in a row give the requests of two separate steps.
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    server_->ClearRequests();
    return paths;
  }
  // Pending messages are drained before the recorder is emptied, and message IDs other than the
  // two of interest are dropped.
  std::vector<int32> Broadcasts() {
    BroadcastRecorder::Drain();
    std::vector<int32> ids;
    for (const auto& d : recorder_.Take())
      if (d.messageID == kUpdatedMsg || d.messageID == kReplacedMsg) ids.push_back(d.messageID);
    return ids;
  }
  std::string Name(const char* id) { return model_->GetTrueFileName(id).GetUTF8String(); }

  InterfacePtr<IQZJobsModel> model_;
  UIDRef layout_;
  UIDRef page_;
  std::map<std::string, UIDRef> stories_;
  BroadcastRecorder recorder_;
};

TEST_F(WordsFlowJobsTest, WhichJobsMayBeUpdatedOrReplaced) {
  Edit("W");
  struct Case {
    const char* name;
    std::initializer_list<const char*> ids;
    bool16 update;
    bool16 replace;
  } cases[] = {
      {"no jobs", {}, kFalse, kFalse},
      {"an edited Word job", {"W"}, kTrue, kFalse},
      {"a Word job whose story was not edited", {"H"}, kFalse, kFalse},
      {"a text job", {"N"}, kFalse, kTrue},
      {"an ICML job", {"I"}, kFalse, kFalse},
      {"a job the server does not have", {"X"}, kFalse, kFalse},
      {"one of two fails", {"N", "I"}, kFalse, kFalse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model_->CanUpdateWFJob(IDs(c.ids), Db(), Doc()), c.update) << c.name;
    EXPECT_EQ(model_->CanReplaceWFJob(IDs(c.ids), Db(), Doc()), c.replace) << c.name;
  }
  HostWordsFlow::SetInstalled(false);
  EXPECT_EQ(model_->CanUpdateWFJob(IDs({"W"}), Db(), Doc()), kTrue) << "the edit test needs no plug-in";
}

TEST_F(WordsFlowJobsTest, AnUpdateWritesTheStoryBackAndCommitsItKeepingWhoHeldTheJob) {
  Edit("W");
  // An empty list counts as success, yet sends nothing: the exact path list expected after the
  // next update would show any request made here.
  EXPECT_EQ(model_->UpdateWordsFlowJob(IDs({}), Db(), Doc()), 1);
  EXPECT_TRUE(Broadcasts().empty());

  EXPECT_EQ(model_->UpdateWordsFlowJob(IDs({"W"}), Db(), Doc()), 1);
  // Nobody holds W, so the update checks it out, uploads the revision and checks it in, which
  // leaves it free again.
  EXPECT_EQ(Paths(), (std::vector<std::string>{kCheckOutJobsPath, kSetRevisionPath, kCheckInJobPath}));
  EXPECT_EQ(Store().Get("W")->Current()->bytes, "edited words");
  EXPECT_EQ(Holder("W"), "");
  EXPECT_EQ(Broadcasts(), std::vector<int32>{kUpdatedMsg});

  // The user already holds H, so there is no check-out, and a saved revision takes the place of
  // the check-in to keep the holder. H was never edited: CanUpdateWFJob refuses it, but the update
  // itself still writes its placed words.
  EXPECT_EQ(model_->UpdateWordsFlowJob(IDs({"H"}), Db(), Doc()), 1);
  EXPECT_EQ(Paths(), (std::vector<std::string>{kSetRevisionPath, kSaveRevisionPath}));
  EXPECT_EQ(Store().Get("H")->Current()->bytes, "H words");
  EXPECT_EQ(Holder("H"), "1");
}

TEST_F(WordsFlowJobsTest, AReplacementExportsAWordDocumentRenamesTheJobAndCommitsIt) {
  EXPECT_EQ(model_->ReplaceWordsFlowJob(IDs({"N"}), Db(), Doc()), 1);
  EXPECT_EQ(Store().Get("N")->Current()->fileName, "Notes.docx") << "the job's working file is the Word document";
  EXPECT_EQ(Store().Get("N")->Current()->bytes, "N words");
  EXPECT_EQ(Holder("N"), "");
  EXPECT_EQ(Broadcasts(), std::vector<int32>{kReplacedMsg});
  EXPECT_FALSE(utils_->IsJobBeingReplaced("N"));

  const std::vector<HostWordsFlow::Call> calls = HostWordsFlow::RecordedCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].format, "docx");
  for (const std::string& script : HostScripts::RecordedScripts())
    EXPECT_EQ(script.find(calls[0].path), std::string::npos) << "the path is an argument, not script text";
}

// Every case must return 0, even the first, where W goes through and is broadcast before H fails.
// The cases share one layout and server, so a job left held or renamed by one case would upset the
// later ones.
TEST_F(WordsFlowJobsTest, OnlyVerifiedSuccessesCountAndAFailedJobIsLeftAsItWas) {
  Edit("W");
  Edit("H");
  struct Case {
    const char* name;
    bool replace;
    std::initializer_list<const char*> ids;
    const char* refusedPath;  // a server step refused, or null
    bool pluginFails;         // the plug-in fails on the second job
    std::vector<int32> broadcasts;
  } cases[] = {
      {"the plug-in fails on the second update", false, {"W", "H"}, nullptr, true, {kUpdatedMsg}},
      {"the server refuses the revision", false, {"W"}, kSetRevisionPath, false, {}},
      {"the plug-in fails on the replacement", true, {"N"}, nullptr, true, {}},
      {"the server refuses the replacement's revision", true, {"N"}, kSetRevisionPath, false, {}},
      {"the server refuses the check-out", true, {"N"}, kCheckOutJobsPath, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    HostWordsFlow::SetResponder([&](const HostWordsFlow::Call&) {
      // The count restarts with each case. An update fails on the second call, which is H's after
      // W's, while a replacement has a single job and fails on its first; an empty string lets the
      // call succeed.
      return ++calls == (c.replace ? 1 : 2) && c.pluginFails ? std::string("Error: refused") : std::string();
    });
    // The refusal comes with status 200 and a false envelope, so the model has to read the reply's
    // body to notice it.
    if (c.refusedPath) server_->SetFault(c.refusedPath, {200, qzserver::EnvelopeXml({false, "No.", "", "", "", 5})});
    const int16 result = c.replace ? model_->ReplaceWordsFlowJob(IDs(c.ids), Db(), Doc())
                                   : model_->UpdateWordsFlowJob(IDs(c.ids), Db(), Doc());
    // Cleared at once, so that the refusal does not carry over into the next case.
    server_->ClearFaults();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Broadcasts(), c.broadcasts);
    EXPECT_EQ(Holder("W"), "") << "a check-out made for a refused upload is undone";
    EXPECT_EQ(Holder("N"), "");
    EXPECT_EQ(Name("N"), "Notes.rtf") << "the job keeps its name unless the Word document was committed";
    EXPECT_FALSE(utils_->IsJobBeingReplaced("N"));
    // Called only to empty the request log; the paths themselves are not compared here.
    Paths();
  }
}

}  // namespace
}  // namespace qztest
