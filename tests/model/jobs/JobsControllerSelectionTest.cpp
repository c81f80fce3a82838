// What the jobs controller does with a selection of jobs: on a boss without
// a jobs model every operation answers its fallback and still writes its
// entries; with a real model the counts come from the model's jobs, and a
// check-out splits the selection into jobs to check out and jobs to open.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CQZMCreateOrUpdateJobData.h"
#include "ComponentModel.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"

namespace {

constexpr ClassID kSelectionControllerOnlyBoss{0x1A4FF1};
const bool gTestBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "JobsControllerSelectionTest",
      {{kSelectionControllerOnlyBoss, "kSelectionControllerOnlyBoss",
        {{IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

using qztest::IDList;
using qztest::JobXml;

// User U-1 ("me"); status OPEN grants every right, LOCKED none.
class JobsControllerSelectionTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetUsername("me");
    prefs->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
        "<tenantID>7</tenantID><userName>me</userName><userID>U-1</userID><roles></roles><statusRights>"
        "<StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier></statusTORef>"
        "<canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly>"
        "<canChangeAssignment>true</canChangeAssignment></StatusRightsTO>"
        "<StatusRightsTO><statusTORef><name>LOCKED</name><uniqueIdentifier>LOCKED</uniqueIdentifier></statusTORef>"
        "</StatusRightsTO></statusRights></SessionInfoTO></resultList></ServerResponse>");
  }

  // A controller beside a real jobs model holding: FREE (nobody holds it),
  // MINE (held by the user), THEIRS (held by another user), SHUT (nobody
  // holds it, but its status grants nothing).
  InterfacePtr<IQZJobsController> ControllerWithJobs() {
    InterfacePtr<IQZJobsController> controller(
        static_cast<IQZJobsController*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSCONTROLLER)));
    InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
    if (!model) return InterfacePtr<IQZJobsController>();
    model->Create(PMString("<ServerResponse><success>true</success><resultList>" + JobXml("FREE", "", "OPEN") +
                           JobXml("MINE", "U-1", "OPEN") + JobXml("THEIRS", "U-2", "OPEN") + JobXml("SHUT", "", "LOCKED") +
                           "</resultList></ServerResponse>"));
    return controller;
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      entries.push_back(line.substr(line.find('\t') + 1));
    return entries;
  }
  // The position of the first entry holding `text`, or -1.
  int Position(const std::string& text) const {
    const auto entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const std::string& entry) { return entry.find(text) != std::string::npos; });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
  }
};

TEST_F(JobsControllerSelectionTest, WithoutAModelEachOperationAnswersItsFallbackAndWritesItsEntries) {
  InterfacePtr<IQZJobsController> controller(
      static_cast<IQZJobsController*>(::CreateObject(kSelectionControllerOnlyBoss, IID_IQZJOBSCONTROLLER)));
  ASSERT_TRUE(controller);
  const K2Vector<PMString> ids = IDList({"FREE"});
  EXPECT_EQ(controller->Checkout(ids, 0), 0);
  EXPECT_EQ(controller->CanCheckout(ids), 0);
  EXPECT_EQ(controller->CanCheckIn(ids), 0);
  EXPECT_EQ(controller->AbortCheckout(ids), 0);
  EXPECT_EQ(controller->Lock(ids), 0);
  EXPECT_FALSE(controller->CanEdit(ids));
  EXPECT_FALSE(controller->SaveJobDetails(CQZMCreateOrUpdateJobData(), 0)) << "nothing was saved";
  EXPECT_FALSE(controller->CheckIn(CQZMCreateOrUpdateJobData())) << "no check-in started";
  EXPECT_TRUE(controller->AddNoteToJob("note", "FREE").IsEmpty());
  EXPECT_TRUE(controller->GetCheckedOutByUsers(ids).empty());

  const struct {
    const char* entry;
  } written[] = {{"CQZJobsController - Checkout : nCheckedOutJobsCount : 0"},
                 {"CQZJobsController - CanCheckout : nCanCheckoutJobsCount : 0"},
                 {"CQZJobsController - CanCheckIn : nCanCheckInJobsCount : 0"},
                 {"CQZJobsController - AbortCheckout : nAbortCheckoutCount : 0"},
                 {"CQZJobsController - CanEdit : bCanEdit : False"},
                 {"CQZJobsController - AddNoteToJob : strNoteContent : note"},
                 {"CQZJobsController - SaveJobDetails"}};
  for (const auto& w : written) EXPECT_GE(Position(w.entry), 0) << w.entry;
  EXPECT_EQ(Position("CQZJobsController - OpenFiles"), -1) << "without a model nothing is opened";
}

// A note's log line shows a short note whole and a long one by its
// beginning and its length: a note of megabytes is no log line, and the
// line would hold a copy of it.
TEST_F(JobsControllerSelectionTest, ANotesLogLineHoldsItsBeginningAndLength) {
  InterfacePtr<IQZJobsController> controller(
      static_cast<IQZJobsController*>(::CreateObject(kSelectionControllerOnlyBoss, IID_IQZJOBSCONTROLLER)));
  ASSERT_TRUE(controller);
  // 255 letters and then a character beyond the first plane, whose halves
  // stay together: the line ends before it.
  const std::u16string head = std::u16string(255, u'a') + u"\U0001F600";
  controller->AddNoteToJob(PMString(head + std::u16string(100000, u'b')), "FREE");
  controller->AddNoteToJob(PMString("a short note"), "FREE");
  const std::vector<std::string> entries = Entries();
  std::vector<std::string> lines;
  for (const std::string& entry : entries)
    if (entry.find("AddNoteToJob : strNoteContent : ") != std::string::npos) lines.push_back(entry);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("strNoteContent : " + std::string(255, 'a') + "... (100257 characters in all)"),
            std::string::npos)
      << lines[0].substr(0, 400);
  EXPECT_LT(lines[0].size(), 1000u);
  EXPECT_NE(lines[1].find("strNoteContent : a short note"), std::string::npos);
}

TEST_F(JobsControllerSelectionTest, CountsComeFromTheModelsJobs) {
  InterfacePtr<IQZJobsController> controller = ControllerWithJobs();
  ASSERT_TRUE(controller);
  const K2Vector<PMString> all = IDList({"FREE", "MINE", "THEIRS", "SHUT"});
  EXPECT_EQ(controller->CanCheckout(all), 1) << "only FREE";
  EXPECT_EQ(controller->CanCheckIn(all), 1) << "only MINE";
  EXPECT_EQ(controller->CanAbortCheckout(all), 1) << "only MINE";
  EXPECT_TRUE(controller->CanEdit(all));
  EXPECT_FALSE(controller->CanEdit(IDList({"THEIRS"})));
  EXPECT_GE(Position("CQZJobsController - CanCheckout : nCanCheckoutJobsCount : 1"), 0);
}

TEST_F(JobsControllerSelectionTest, ABusyJobCannotBeCheckedOutAgain) {
  InterfacePtr<IQZJobsController> controller = ControllerWithJobs();
  ASSERT_TRUE(controller);
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  utils->AddJobToCheckoutProcess("FREE");
  EXPECT_EQ(controller->CanCheckout(IDList({"FREE"})), 0) << "a download of it is running";
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  EXPECT_TRUE(model->IsJobBusy("FREE"));
  EXPECT_EQ(model->GetJobCheckedoutState("nobody-has-it", 0, UIDRef()), 3);
}

// A held job whose check-in or download runs is left to that process: its
// check-out may not be cancelled under it.
TEST_F(JobsControllerSelectionTest, ABusyJobsCheckOutCannotBeCancelled) {
  InterfacePtr<IQZJobsController> controller = ControllerWithJobs();
  ASSERT_TRUE(controller);
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  const K2Vector<PMString> mine = IDList({"MINE", "THEIRS"});
  ASSERT_EQ(controller->CanAbortCheckout(mine), 1);
  utils->AddJobToCheckinProcess("MINE");
  EXPECT_EQ(controller->CanAbortCheckout(mine), 0) << "a check-in of it is running";
  utils->RemoveFromCheckinProcess("MINE");
  utils->AddJobToCheckoutProcess("MINE");
  EXPECT_EQ(controller->CanAbortCheckout(mine), 0) << "a download of it is running";
  utils->RemoveFromCheckoutProcess("MINE");
  EXPECT_EQ(controller->CanAbortCheckout(mine), 1);
}

TEST_F(JobsControllerSelectionTest, ACheckOutSplitsTheSelectionIntoJobsToCheckOutAndJobsToOpen) {
  InterfacePtr<IQZJobsController> controller = ControllerWithJobs();
  ASSERT_TRUE(controller);
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  K2Vector<PMString> toCheckOut;
  K2Vector<PMString> toOpen;
  model->BuildJobsByCheckoutState(IDList({"THEIRS", "FREE", "MINE"}), toCheckOut, toOpen);
  EXPECT_EQ(qztest::ToStrings(toCheckOut), (std::vector<std::string>{"FREE"}));
  EXPECT_EQ(qztest::ToStrings(toOpen), (std::vector<std::string>{"THEIRS", "MINE"}));

  controller->Checkout(IDList({"THEIRS", "FREE", "MINE"}), 0);
  // The opening of the jobs that cannot be checked out follows the check-out;
  // the controller's own entries show it, whatever else the process logged
  // before.
  const int checkout = Position("CQZJobsController - Checkout");
  const int openFiles = Position("CQZJobsController - OpenFiles");
  const int count = Position("CQZJobsController - Checkout : nCheckedOutJobsCount");
  ASSERT_GE(checkout, 0);
  EXPECT_GT(openFiles, checkout);
  EXPECT_GT(count, openFiles);
}

}  // namespace
