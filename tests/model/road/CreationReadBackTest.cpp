// A creation beside jobs that were there before it, against the stand-in
// server over loopback: a parent already holding a job of the name (or of
// the name the server would make unique of it, "name (2)"), and a reply
// naming an older job in place of the one made. Only a job that was not
// among the parent's children before the request is ever taken as the one
// it made, whether its reply came or was lost; both creations (with details,
// as a script or the dialog makes a job, and by name alone, as a dropped
// file makes one) judge it the same way.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "CQZMXmlUtils.h"
#include "FaultSchedule.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "JobCreateRoutes.h"
#include "ModelTestSupport.h"
#include "QZJobActions.h"
#include "QZWrites.h"
#include "TestUIFacade.h"
#include "WorldRoutes.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace creation_read_back_test {

namespace {

using qztest::U8;

constexpr const char* kParent = "7999";
constexpr const char* kName = "Probe";
// An older child of the parent that a faulty reply names.
constexpr const char* kOldID = "8950";
constexpr const char* kOldName = "Old column";

// What a creation's caller was handed: the job it took as made ("" for
// none) and the words of its failure ("" when it was made).
struct Handed {
  std::string madeID;
  std::string words;
};

class CreationReadBackTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  CreationReadBackTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }

  void SetUp() override {
    JobStateTest::SetUp();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    // The test binary shows string keys: the message of a reply naming
    // another job is given a text with its places in it.
    HostStrings::AddTranslation("0x1a4f00kQZMCreateJobReplyNamedOtherJobMsgKey",
                                "The reply to \"%job%\" named job %id%, \"%name%\".");
  }

  void TearDown() override { CmdUtils::ProcessScheduledCmds(); }

  // A fresh parent for each case, and a child of it made before the
  // request: held by the user, without a file, as an earlier creation may
  // leave one.
  void SeedParent(const std::string& parentID) {
    Seed(parentID, "", "");
    model_->UpdateJobs({Record(parentID)});
  }
  void SeedChild(const std::string& parentID, const std::string& id, const std::string& name) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    job.parentID = parentID;
    job.checkedOutByID = "1";
    job.checkedOutByName = "User 1";
    Store().Put(job);
  }

  void Plant(const std::string& entry) {
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(entry, &scheduled, &error)) << error;
    server_->SetFault(scheduled.path, scheduled.fault);
  }

  // The jobs under the parent whose name begins with kName.
  int NamedUnder(const std::string& parentID) {
    int named = 0;
    for (const qzserver::StoredJob& job : Store().All())
      named += job.parentID == parentID && !job.deleted && job.name.rfind(kName, 0) == 0;
    return named;
  }

  Handed Handle(const std::function<std::string()>& create) {
    utils_->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
    Handed handed;
    try {
      handed.madeID = create();
    } catch (const QuzaraException& e) {
      handed.words = U8(CQZMXmlUtils::GetMessage(PMString(e.what())));
      return handed;
    }
    if (handed.madeID.empty()) handed.words = U8(utils_->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA));
    return handed;
  }

  // A job with its details, made as a script makes one without a file.
  Handed CreateWithDetails(const std::string& parentID) {
    return Handle([&] {
      model_->SetJobTO(CQZJobTO());
      if (!QZJobActions::CreateJob(PMString(kName), PMString(), IDFile(), PMString(parentID), PMString()))
        return std::string();
      return U8(model_->GetJobTO().GetJobID());
    });
  }

  // A job made by its name alone, as a dropped file makes one.
  Handed CreateBasic(const std::string& parentID) {
    return Handle([&] {
      const PMString reply = model_->AddJobSimple(PMString(kName), PMString(parentID), PMString(), kFalse, kTrue);
      if (!CQZMXmlUtils::IsSuccess(reply)) throw QuzaraException(reply.GetUTF8String());
      const K2Vector<CQZJobTO> made = model_->BuildJobTOArray(reply);
      return made.empty() ? std::string("<no job in the reply>") : U8(made[0].GetJobID());
    });
  }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CreationReadBackTest, OnlyAJobThatWasNotThereBeforeIsTakenAsMade) {
  struct Case {
    const char* name;
    const char* leftover;  // a child of that name there before the request; null for none
    const char* fault;     // on the creation's route
    bool made;             // the server makes a job of the request
    // The reply names kOldID in place of the job made; with `hidden`, the
    // parent's children read back show no new job of the name either.
    bool namesOld = false;
    bool hidden = false;
  };
  const Case cases[] = {
      {"cut before it reached the server, the parent holding the name", kName, "close,times=1", false},
      {"cut before it reached the server, the parent holding \"name (2)\"", "Probe (2)", "close,times=1", false},
      {"reply cut after the server acted, the parent holding the name", kName, "cut=0,times=1", true},
      {"a reply naming an older job", nullptr, nullptr, true, true},
      {"a reply naming an older job, no new job read back", nullptr, nullptr, true, true, true},
  };
  int turn = 0;
  for (const bool basic : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(basic ? "by name alone: " : "with details: ") + c.name);
      const std::string parentID = std::to_string(7900 + ++turn);
      const std::string leftoverID = std::to_string(8900 + turn);
      for (const std::string& id : {parentID, leftoverID, std::string(kOldID)})
        ASSERT_FALSE(Store().Taken(id)) << "the world holds job " << id;
      const char* path = basic ? qzserver::kAddBasicPath : qzserver::kAddWithDetailsPath;
      const std::string notMade = U8(HostStrings::Translate(PMString(
          QZWrites::Spec(basic ? QZWrites::Write::kCreateBasic : QZWrites::Write::kCreateWithDetails).notMadeKey)));
      SeedParent(parentID);
      if (c.leftover) SeedChild(parentID, leftoverID, c.leftover);
      SeedChild(parentID, kOldID, kOldName);
      server_->ClearFaults();
      server_->ClearRequests();
      if (c.fault) Plant(std::string(path) + "=" + c.fault);
      if (c.namesOld) {
        const std::string made = Store().FreeID();
        Plant(std::string(path) + "=rewrite=" + made + ">" + kOldID + ",rewrite=" + kName + ">" + kOldName +
              ",times=1");
      }
      if (c.hidden) Plant(std::string("/home/rest/getChildren.xml=rewrite=") + kName + ">Quay note");

      const Handed handed = basic ? CreateBasic(parentID) : CreateWithDetails(parentID);
      server_->ClearFaults();

      EXPECT_LE(RequestsTo(path), 1u) << "the creation is sent once";
      EXPECT_EQ(NamedUnder(parentID), (c.leftover ? 1 : 0) + (c.made ? 1 : 0)) << "one job for one creation";
      EXPECT_NE(handed.madeID, leftoverID) << "the job that was there before is never taken";
      EXPECT_NE(handed.madeID, kOldID) << "the job the reply named is never taken";
      if (c.made && !c.hidden) {
        const std::optional<qzserver::StoredJob> made = Store().Get(handed.madeID);
        EXPECT_TRUE(made.has_value()) << "the job made is taken: " << handed.words;
        EXPECT_EQ(made ? made->parentID : std::string(), parentID);
        EXPECT_EQ(made ? made->name.rfind(kName, 0) : std::string::npos, 0u);
        EXPECT_EQ(handed.words, "");
      } else {
        EXPECT_EQ(handed.madeID, "");
        if (c.hidden) {
          EXPECT_NE(handed.words.find(std::string("named job ") + kOldID), std::string::npos) << handed.words;
        } else {
          EXPECT_EQ(handed.words.rfind(notMade, 0), 0u) << "told as not made: " << handed.words;
        }
      }
      // The jobs there before are left as they were.
      if (c.leftover) {
        EXPECT_EQ(Store().Get(leftoverID)->checkedOutByID, "1");
        EXPECT_EQ(Store().Get(leftoverID)->Current(), nullptr);
      }
      EXPECT_EQ(Store().Get(kOldID)->name, kOldName);
      Store().Remove({kOldID});
    }
  }
}

}  // namespace

}  // namespace creation_read_back_test
