// The jobs loaded in the front layout's place gun, read back and unloaded:
// each loaded item is known by its link, whose file lies in a job's folder
// of the local job tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IJobsPanelController.h"
#include "IPlaceGun.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "URI.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace place_gun_test {

using qztest::IDList;
using qztest::ToStrings;

class UIPlaceGunTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    JobStateTest::SetUp();
    for (const char* id : {"101", "102", "103"}) Seed(id, "", std::string(id) + ".png");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"101", "102", "103"}));
    InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
    ASSERT_TRUE(commands);
    layout_ = commands->New(PMString("Layout"));
    gun_ = InstantiateInterface<IPlaceGun>(layout_);
    ASSERT_TRUE(gun_);
    const std::filesystem::path other = documents_.path() / "elsewhere" / "picture.png";
    qztest::WriteFile(other, "not a job's");
    other_ = URI::FromFile(IDFile(PMString(std::filesystem::absolute(other).string().c_str())));
    ASSERT_FALSE(other_.IsEmpty());
  }

  // The job's working file as the model loads it into the place gun.
  URI JobFile(const std::string& id) {
    const URI uri = utils_->GetFileURI(Record(id).GetWorkFile());
    EXPECT_FALSE(uri.IsEmpty());
    return uri;
  }

  void Load(std::vector<URI> items) {
    K2Vector<URI> list;
    for (const URI& item : items) list.push_back(item);
    ASSERT_EQ(gun_->LoadPlaceGun(list, 0), kSuccess);
  }

  std::vector<std::string> Loaded() {
    std::vector<std::string> items;
    for (int32 i = 0; i < gun_->GetItemCount(); ++i) items.push_back(gun_->GetNthItem(i).GetURI());
    return items;
  }

  UIDRef layout_;
  InterfacePtr<IPlaceGun> gun_;
  URI other_;
};

TEST_F(UIPlaceGunTest, AnEmptyPlaceGunHoldsNoJobsAndUnloadsNothing) {
  EXPECT_TRUE(QZUIUtils::GetPlaceGunJobIDs().empty());
  EXPECT_TRUE(QZUIUtils::GetPlaceGunJobs().empty());
  QZUIUtils::UnloadPlaceGun(PMString("101"));
  EXPECT_FALSE(gun_->IsLoaded());
}

TEST_F(UIPlaceGunTest, OnlyJobFilesCountAndAJobLoadedTwiceIsListedTwice) {
  const URI a = JobFile("101");
  Load({a, other_, JobFile("102"), a});
  EXPECT_EQ(ToStrings(QZUIUtils::GetPlaceGunJobIDs()), (std::vector<std::string>{"101", "102", "101"}));
  server_->ClearRequests();
  const K2Vector<CQZJobTO> jobs = QZUIUtils::GetPlaceGunJobs();
  ASSERT_EQ(jobs.size(), 3u);
  size_t detailRequests = 0;
  for (const auto& request : server_->Requests()) detailRequests += request.path == "/home/rest/job/details.xml";
  EXPECT_EQ(detailRequests, 1u) << "the server's records, in one request for the whole gun";
  EXPECT_EQ(jobs[1].GetJobName().GetUTF8String(), "Job 102");
}

// Jobs the model loads into the place gun (placed with no frame) are items
// of the layout, each fed by a link to its job's file; the UI knows each job
// by its item's link, and unloading a job takes its item out of the layout.
TEST_F(UIPlaceGunTest, JobsTheModelLoadsAreItemsKnownByTheirLinks) {
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  ASSERT_TRUE(model && documents);
  // Jobs in a status that lets the user place them.
  for (const char* id : {"104", "105"}) SeedIn("S2", id, "", std::string(id) + ".png");
  qztest::HoldJobs(model.get(), Records({"104", "105"}));
  IDataBase* db = layout_.GetDataBase();
  K2Vector<PMString> ids = IDList({"104", "105"});
  UIDList noFrames(db);
  model->Place(ids, noFrames, 0, kFalse, kFalse);
  ASSERT_EQ(gun_->GetItemCount(), 2);
  std::vector<UID> items;
  for (int32 i = 0; i < gun_->GetItemCount(); ++i) {
    SCOPED_TRACE(i);
    items.push_back(gun_->GetNthItemUID(i));
    ASSERT_TRUE(db->IsValidUID(items.back()));
    const UIDList links = documents->GetItemLinks(UIDRef(db, items.back()));
    ASSERT_EQ(links.Length(), 1);
    EXPECT_EQ(documents->GetJobIDFromLinkPath(layout_, links[0]).GetUTF8String(), i == 0 ? "104" : "105");
  }
  EXPECT_EQ(ToStrings(QZUIUtils::GetPlaceGunJobIDs()), (std::vector<std::string>{"104", "105"}));

  QZUIUtils::UnloadPlaceGun(PMString("104"));
  EXPECT_FALSE(db->IsValidUID(items[0]));
  ASSERT_EQ(gun_->GetItemCount(), 1);
  EXPECT_EQ(gun_->GetNthItemUID(0), items[1]);
  EXPECT_EQ(ToStrings(QZUIUtils::GetPlaceGunJobIDs()), (std::vector<std::string>{"105"}));
}

TEST_F(UIPlaceGunTest, UnloadingTakesOutOnlyTheNamedJobsFiles) {
  const URI a = JobFile("101");
  const URI b = JobFile("102");
  const URI c = JobFile("103");
  const struct {
    const char* name;
    std::vector<URI> loaded;
    K2Vector<PMString> unload;
    std::vector<std::string> left;
  } cases[] = {
      {"one of a job loaded twice", {a, other_, a}, IDList({"101"}), {other_.GetURI(), a.GetURI()}},
      {"the list form, twice", {a, other_, a}, IDList({"101", "101"}), {other_.GetURI()}},
      // The third item comes to the front, goes, and the others stay.
      {"the third of three", {a, b, c}, IDList({"103"}), {a.GetURI(), b.GetURI()}},
      {"a job not loaded", {a, other_}, IDList({"102"}), {a.GetURI(), other_.GetURI()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.loaded);
    QZUIUtils::UnloadPlaceGun(c.unload);
    std::vector<std::string> left = Loaded();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = c.left;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    gun_->Abort();
  }
}

// A panel's refresh by the user takes out of the place gun the jobs that are
// gone from the session and those whose file changed on the server since
// they were loaded: a click would otherwise place a missing or stale file.
TEST_F(UIPlaceGunTest, APanelsRefreshUnloadsTheJobsGoneOrChangedAndKeepsTheRest) {
  const URI a = JobFile("101");
  const URI b = JobFile("102");
  const URI c = JobFile("103");
  Load({a, b, other_, c});
  InterfacePtr<IQZJobsModel> session = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(session);
  // 101 was deleted on the server and the session has dropped it.
  qzserver::StoredJob gone = *Store().Get("101");
  gone.deleted = true;
  Store().Put(gone);
  session->RemoveJobs(IDList({"101"}));
  Store().AddRevision("102", "102.png", "newer bytes", qztest::kServerFileTimeMs + 60000);

  CJobsPanelUtils::CreateFilterPanels();
  IControlView* panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> panelModel(panel, IID_IQZJOBSMODEL);
  ASSERT_TRUE(controller && panelModel);
  panelModel->SetFilterID(PMString("AllJobsFilterID"));
  controller->HandleRefreshPanelAction(kFalse, -1);

  std::vector<std::string> left = Loaded();
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{c.GetURI(), other_.GetURI()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace place_gun_test
