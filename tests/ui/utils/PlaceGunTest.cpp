// The jobs loaded in the front layout's place gun, read back and unloaded:
// jobs are known by their files in the local job tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPlaceGun.h"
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
    for (const char* id : {"A", "B", "C"}) Seed(id, "", std::string(id) + ".png");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A", "B", "C"}));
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
  QZUIUtils::UnloadPlaceGun(PMString("A"));
  EXPECT_FALSE(gun_->IsLoaded());
}

TEST_F(UIPlaceGunTest, OnlyJobFilesCountAndAJobLoadedTwiceIsListedTwice) {
  const URI a = JobFile("A");
  Load({a, other_, JobFile("B"), a});
  EXPECT_EQ(ToStrings(QZUIUtils::GetPlaceGunJobIDs()), (std::vector<std::string>{"A", "B", "A"}));
  const K2Vector<CQZJobTO> jobs = QZUIUtils::GetPlaceGunJobs();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[1].GetJobName().GetUTF8String(), "Job B");
}

TEST_F(UIPlaceGunTest, UnloadingTakesOutOnlyTheNamedJobsFiles) {
  const URI a = JobFile("A");
  const URI b = JobFile("B");
  const URI c = JobFile("C");
  const struct {
    const char* name;
    std::vector<URI> loaded;
    K2Vector<PMString> unload;
    std::vector<std::string> left;
  } cases[] = {
      {"one of a job loaded twice", {a, other_, a}, IDList({"A"}), {other_.GetURI(), a.GetURI()}},
      {"the list form, twice", {a, other_, a}, IDList({"A", "A"}), {other_.GetURI()}},
      // The third item comes to the front, goes, and the others stay.
      {"the third of three", {a, b, c}, IDList({"C"}), {a.GetURI(), b.GetURI()}},
      {"a job not loaded", {a, other_}, IDList({"B"}), {a.GetURI(), other_.GetURI()}},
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

}  // namespace place_gun_test
