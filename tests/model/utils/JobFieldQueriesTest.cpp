// Job fields by ID and by name, a custom-metadata value read by field name,
// the session's profile cache and the selection questions only the UI
// plug-in can answer, through the utility service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "QueryRoutes.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace {

using qztest::U8;

CQZCustomMetaDataFieldTO Field(const char* id, const char* name, bool visible) {
  CQZCustomMetaDataFieldTO field;
  field.SetID(id);
  field.SetName(name);
  field.SetIsVisibleFlag(visible ? kTrue : kFalse);
  return field;
}

// The values of the visible field "Desk" (F-desk) and of the hidden field
// "Budget" (F-budget), as the server sends them.
CQZCustomMetaDataValueListTO DeskAndBudget() {
  // Each value has an identifier of its own and names its field through customMetaDataFieldRef, so
  // V-1 belongs to F-desk.
  const std::string xml =
      "<customMetaDataValueListTO><name>cmd</name><uniqueIdentifier>CMD-1</uniqueIdentifier><customMetaDataListTO>"
      "<CustomMetaDataValueTO><name>Desk</name><uniqueIdentifier>V-1</uniqueIdentifier>"
      "<value class=\"string\">Sports &amp; Weather</value><customMetaDataFieldRef><name>Desk</name>"
      "<uniqueIdentifier>F-desk</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
      "<CustomMetaDataValueTO><name>Budget</name><uniqueIdentifier>V-2</uniqueIdentifier>"
      "<value class=\"string\">900</value><customMetaDataFieldRef><name>Budget</name>"
      "<uniqueIdentifier>F-budget</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
      "</customMetaDataListTO></customMetaDataValueListTO>";
  // The parsed document is freed on return, so the list has to take what it needs from the nodes
  // here.
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
  CQZCustomMetaDataValueListTO list;
  list.ParseMetaDataValueListTONode(document->GetDocumentElement());
  return list;
}

class JobFieldQueriesTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    configuration_ = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(model_ && configuration_);
    // Two visible fields are called Desk, but jobs hold a value only for F-desk. A lookup that
    // settled on F-desk2 would come back empty.
    configuration_->SetCustomMetaDataFields(K2Vector<CQZCustomMetaDataFieldTO>{
        Field("F-desk", "Desk", true), Field("F-budget", "Budget", false), Field("F-desk2", "Desk", true)});
  }

  // A job the workspace jobs model holds, with values for both fields.
  void Hold(const char* id, const char* name, const char* fileName) {
    CQZJobTO job;
    job.SetJobID(id);
    job.SetJobName(name);
    job.SetTrueFileName(fileName);
    job.SetCustomMetaDataValue(DeskAndBudget());
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{job});
  }
  std::vector<std::string> LogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZConfigurationData> configuration_;
};

TEST_F(JobFieldQueriesTest, ACustomMetaDataValueIsReadByTheNameOfAVisibleField) {
  Hold("J1", "Cover", "cover.indd");
  // "Desk" leads to F-desk and from there to the job's value, with the XML entity decoded to a
  // plain ampersand. The job does hold 900 for Budget, so the empty answer there comes from the
  // field being hidden, not from a missing value.
  const struct {
    const char* name;
    bool isItem;
    const char* value;
  } cases[] = {
      {"Desk", true, "Sports & Weather"},  // the first visible field of the name
      {"desk", false, ""},                 // names compare with case
      {"Budget", false, ""},               // a hidden field is no configuration item
      {"Unknown", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utils_->IsConfigurationItemName(c.name) != kFalse, c.isItem) << c.name;
    EXPECT_EQ(U8(utils_->GetNamedItemValue(c.name, "J1")), c.value) << c.name;
  }
  EXPECT_EQ(U8(utils_->GetNamedItemValue("Desk", "NOPE")), "") << "a job nobody knows has no value";
}

TEST_F(JobFieldQueriesTest, JobsAreFoundByNameAndAskedAboutTheirFiles) {
  // The extension may stand anywhere in the file name and in either case: notes.TXT.indd counts as
  // a text job although it ends in .indd. J2 shares its name with J1, so the lookup by name has to
  // choose between them.
  Hold("J1", "Cover", "notes.TXT.indd");
  Hold("J2", "Cover", "story.icml");
  Hold("J3", "Body", "body.txt");
  EXPECT_EQ(U8(utils_->GetJobIDByName("Cover")), "J1") << "the first job of that name";
  EXPECT_EQ(U8(utils_->GetJobIDByName("cover")), "");
  const struct {
    const char* id;
    bool txt;
  } cases[] = {{"J1", true}, {"J2", false}, {"J3", true}, {"NOPE", false}};
  for (const auto& c : cases) EXPECT_EQ(utils_->IsTxtJob(c.id) != kFalse, c.txt) << c.id;

  EXPECT_FALSE(utils_->IsJobPlacedInActiveDocument("J3")) << "no document is open";
  // Read after the call above, since its result is also expected in the log.
  const auto lines = LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("7QZUtils - IsJobPlacedInActiveDocument : False") != std::string::npos;
  }));
}

TEST_F(JobFieldQueriesTest, TheConfirmBeforeCloseFlagIsSetOnTheModelsOwnRecord) {
  Hold("J1", "Cover", "cover.indd");
  // PeekJob reads the record the model holds, so a flag set on a copy of the job would not show.
  // Setting 0 and then 1 proves both directions, whatever the default is.
  utils_->SetCanConfirmForClose("J1", 0);
  EXPECT_EQ(model_->PeekJob("J1")->CanConfirmForClose(), 0);
  utils_->SetCanConfirmForClose("J1", 1);
  EXPECT_EQ(model_->PeekJob("J1")->CanConfirmForClose(), 1);
}

TEST_F(JobFieldQueriesTest, ProfileDetailsAreFetchedOnceAndKeptForTheSession) {
  ASSERT_TRUE(utils_->IsUIPluginLoaded());
  CQZDNATO kept;
  kept.SetDNA_ID("D-kept");
  kept.SetDNA_name("Kept");
  utils_->AddProfileDetails(kept);
  // The caller owns the returned object, hence the unique_ptr around each lookup.
  std::unique_ptr<CQZDNATO> found(utils_->FindProfileDetails("D-kept"));
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->GetDNA_name()), "Kept");

  // A profile nobody kept comes from the server, once; one the server does
  // not know is asked for each time and answered empty.
  server_->Edit([](qzserver::ServerData& data) {
    data.profiles = {{"D-server", "From the server", {}, false, true}};
  });
  // Two rounds tell a cached answer from a repeated request. The unknown profile gives an object
  // with an empty ID rather than null, and that empty answer is not kept.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<CQZDNATO> fetched(utils_->FindProfileDetails("D-server"));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(U8(fetched->GetDNA_name()), "From the server");
    std::unique_ptr<CQZDNATO> unknown(utils_->FindProfileDetails("D-unknown"));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->GetDNA_ID().IsEmpty());
  }
  // Collects the requested IDs in order. D-kept must be absent, as it was added by hand, and
  // D-server appears once while D-unknown appears once for each round.
  std::vector<std::string> asked;
  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kProfileDetailsPath)
      for (const auto& item : request.queryItems)
        if (item.first == "id") asked.push_back(item.second);
  EXPECT_EQ(asked, (std::vector<std::string>{"D-server", "D-unknown", "D-unknown"}));
}

TEST_F(JobFieldQueriesTest, ProfileDetailsAreForgottenAtTenantSwitchAndLogout) {
  server_->Edit([](qzserver::ServerData& data) {
    data.profiles = {{"D-server", "From the server", {}, false, true}};
  });
  const auto askedTimes = [this] {
    int n = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kProfileDetailsPath) ++n;
    return n;
  };
  // A failed ASSERT inside this lambda leaves only the lambda, so the test itself goes on to the
  // request counts.
  const auto find = [this] {
    std::unique_ptr<CQZDNATO> found(utils_->FindProfileDetails("D-server"));
    ASSERT_TRUE(found);
    EXPECT_EQ(U8(found->GetDNA_name()), "From the server");
  };
  // The count goes from 1 after two lookups to 2 after the tenant switch and 3 after the new
  // login, so each of the two events empties the cache by itself.
  find();
  find();
  EXPECT_EQ(askedTimes(), 1);
  ASSERT_TRUE(utils_->SetTenant("7"));
  find();
  EXPECT_EQ(askedTimes(), 2) << "another tenant's profile may share the ID";
  utils_->Logout();
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  find();
  EXPECT_EQ(askedTimes(), 3) << "a new session asks again";
}

TEST_F(JobFieldQueriesTest, StoryStateAndSelectionComeFromTheUIPlugIn) {
  // The fixture's address serves as a database pointer that differs from null; it must not be
  // dereferenced.
  IDataBase* db = reinterpret_cast<IDataBase*>(this);  // only compared, never used
  const UIDRef story(db, UID(7));
  qztest::TestUI().storiesCheckedOut = {story};
  UIDList selection(db);
  selection.Append(UID(3));
  selection.Append(UID(4));
  qztest::TestUI().selectedItems = selection;
  EXPECT_TRUE(utils_->IsStoryCheckedOut(story));
  // Same database, other UID: the match has to compare the item as well.
  EXPECT_FALSE(utils_->IsStoryCheckedOut(UIDRef(db, UID(8))));
  EXPECT_EQ(utils_->GetSelectedItems().Length(), 2);
  // Cleared so that no reference built from this fixture's address stays in the shared test UI
  // after the test.
  qztest::TestUI().storiesCheckedOut.clear();
  qztest::TestUI().selectedItems = UIDList();
}

// Leaves out ScopedTestUIPlugIn, so the service has no UI plug-in to ask and must answer by
// itself: false for the story and an empty list for the selection.
class JobFieldQueriesWithoutUITest : public qztest::SessionTest {};

TEST_F(JobFieldQueriesWithoutUITest, WithoutTheUIPlugInNoStoryIsCheckedOutAndNothingIsSelected) {
  InterfacePtr<IQZUtils> utils = qztest::Utils();
  EXPECT_FALSE(utils->IsStoryCheckedOut(UIDRef(reinterpret_cast<IDataBase*>(this), UID(7))));
  EXPECT_EQ(utils->GetSelectedItems().Length(), 0);
}

}  // namespace
