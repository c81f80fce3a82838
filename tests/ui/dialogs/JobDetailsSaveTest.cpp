// Saving from the job-details dialog: the record each route fills, setter by
// setter, and the job created, updated or checked in on a stand-in server
// over loopback, read back from the server's store; the frame a child job is
// made for is labelled only when the job was really created.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <string>
#include <vector>

#include "CQZUIJobDetailsDlgData.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "CIdleTaskThread.h"
#include "IBoolData.h"
#include "IQZConfigurationData.h"
#include "ISession.h"
#include "ILink.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "JobCreateRoutes.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"
#include "URI.h"

namespace job_details_save_test {

using Data = IQZUIJobDetailsDlgData;
using Route = CQZUIJobDetailsDlgData::Route;
using qztest::U8;

// The frame test reads the link's script label under this tag, so the string has to match the one
// the save writes; a mismatch would read as an empty label.
constexpr const char* kJobIDKey = "com.corvash.quzara.jobid";

// Link names are kept in the order of the vector, so comparing the result checks the order of the
// links as well as which ones are there.
std::vector<std::string> Names(const K2Vector<CUnmanagedLinkInfo>& links) {
  std::vector<std::string> names;
  for (const CUnmanagedLinkInfo& link : links) names.push_back(U8(link.GetLinkName()));
  return names;
}

class JobDetailsSaveTest : public qztest::LoggedInTest {
 protected:
  // The order matters: strings and login come first, then the post-login step and the commands it
  // left, and only then the virtual clock, the seeded job and the cleared request log.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    // What the UI runs once the login is through: the session's user.
    utils_->PostLoginProcess();
    // Runs what the login scheduled now, so that it neither falls under the virtual clock nor adds
    // requests to a test's own.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    // Job 900 is the parent that the child-job cases name, so it must be in the store before a
    // test saves.
    qzserver::StoredJob parent;
    parent.id = "900";
    parent.name = "Harbour Issue";
    server_->Jobs().Put(parent);
    // Comes last, so that Paths() and the request loops start without the login's traffic.
    server_->ClearRequests();
  }
  // gtest calls this before it destroys the fixture, so commands a test left scheduled still run
  // while folder_ and its files exist.
  void TearDown() override { CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority); }

  // Gives a null pointer when the boss cannot be created. The function type is set here at once
  // because it picks the route: GetRoute() is asked right after this call, before any other
  // setter.
  InterfacePtr<Data> NewData(Data::FunctionType type) {
    InterfacePtr<Data> data(CreateObject2<Data>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    if (data) data->SetFunctionType(type);
    return data;
  }
  // Gives the tests GetRoute() and BuildSaveRecord(). The cast is unchecked, so it holds only as
  // long as the boss made in NewData() implements the interface with this very class.
  static CQZUIJobDetailsDlgData* Impl(const InterfacePtr<Data>& data) {
    return static_cast<CQZUIJobDetailsDlgData*>(data.get());
  }
  // Writes a real file below folder_ and returns its full path, so a save has bytes to read; the
  // file must outlive the save, which folder_ as a fixture member sees to.
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }
  qzserver::JobStore& Store() { return server_->Jobs(); }
  // Lists the request paths in the order the server logged them. Several assertions print them on
  // failure, to show how far a save got.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& r : server_->Requests()) paths.push_back(r.path);
    return paths;
  }

  qztest::TempDir folder_;
};

// The record of each route, setter by setter, and what each setter was
// given.
TEST_F(JobDetailsSaveTest, EachRouteFillsItsSettersInItsOrder) {
  const std::vector<std::string> links = {"SetAllUnManagedLinks", "SetUnManagedLinks", "SetAddNowStatusFlag"};
  // Each row pairs a function type and an add-now choice with the route and the exact sequence of
  // setters expected. The vectors are compared whole, so a setter that is added, dropped or moved
  // fails the row.
  const struct {
    const char* label;
    Data::FunctionType type;
    // The update row asks for add-now too, yet its list has no link setter: that route must ignore
    // the choice.
    Data::AddNowStatus addNow;
    // Several function types share a route: a failed check-in goes the check-in way, and a child
    // job for a page item goes the create way.
    Route route;
    std::vector<std::string> setters;
  } cases[] = {
      {"update", Data::kEditJobFunction, Data::kAddNowStatusAddNow, CQZUIJobDetailsDlgData::kUpdateRoute,
       {"AddJobTO", "SetTransitionID", "SetNotifyAssignee", "SetNote", "SetWorkFile", "SetCMDValueTOs", "SetPanelID",
        "SetJobDialogUpdateFlag"}},
      {"check-in", Data::kCheckInJobFunction, Data::kAddNowStatusAskLater, CQZUIJobDetailsDlgData::kCheckInRoute,
       {"SetAllUnManagedLinks", "AddJobTO", "SetTransitionID", "SetNotifyAssignee", "SetNote", "SetWorkFile",
        "SetCMDValueTOs", "SetPanelID"}},
      {"check-in, add now", Data::kCheckInFailedFunction, Data::kAddNowStatusAddNow,
       CQZUIJobDetailsDlgData::kCheckInRoute,
       {"SetAllUnManagedLinks", "SetUnManagedLinks", "SetAddNowStatusFlag", "AddJobTO", "SetTransitionID",
        "SetNotifyAssignee", "SetNote", "SetWorkFile", "SetCMDValueTOs", "SetPanelID"}},
      {"create", Data::kNewJobFunction, Data::kAddNowStatusNone, CQZUIJobDetailsDlgData::kCreateRoute,
       {"SetAllUnManagedLinks", "SetFrameUIDRef", "AddJobTO", "SetParentJobID", "SetCheckOutJob", "SetNotifyAssignee",
        "SetNote", "SetWorkFile", "SetCMDValueTOs", "SetPanelID"}},
      {"create, add now", Data::kNewChildJobForPageItemFunction, Data::kAddNowStatusAddNow,
       CQZUIJobDetailsDlgData::kCreateRoute,
       {"SetAllUnManagedLinks", "SetUnManagedLinks", "SetAddNowStatusFlag", "SetFrameUIDRef", "AddJobTO",
        "SetParentJobID", "SetCheckOutJob", "SetNotifyAssignee", "SetNote", "SetWorkFile", "SetCMDValueTOs",
        "SetPanelID"}},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    EXPECT_EQ(Impl(data)->GetRoute(), c.route) << c.label;
    CQZJobTO job;
    job.SetJobID(PMString("901"));
    job.SetJobName(PMString("Quay"));
    data->SetJobTO(job);
    // Parent and check-out are set for all rows, though only the create route may pass them on; an
    // empty parent in the other records therefore shows that the route left it out.
    data->SetParentJobID(PMString("900"));
    data->SetCheckOutJob(kTrue);
    data->SetNotifyAssignee(kTrue);
    data->SetNote(PMString("a note"));
    data->SetWorkingFile(PMString("/w/quay.txt"));
    data->SetAddNowStatus(c.addNow);
    // Two links that differ in the create-job flag, so that the full list and the list to create
    // can be told apart: with add-now, both are held but only chosen.jpg is to get a job.
    CUnmanagedLinkInfo chosen, left;
    chosen.SetLinkName(PMString("chosen.jpg"));
    chosen.SetCreateJobFor(kTrue);
    left.SetLinkName(PMString("left.jpg"));
    left.SetCreateJobFor(kFalse);
    K2Vector<CUnmanagedLinkInfo> held;
    held.push_back(chosen);
    held.push_back(left);
    // An earlier attempt with the same values as the setters above. It is also the way the held
    // links get into the dialog data, as no setter called on the data takes them.
    CQZMCreateOrUpdateJobData attempt;
    attempt.SetAllUnManagedLinks(held);
    attempt.AddJobTO(job);
    attempt.SetParentJobID(PMString("900"));
    attempt.SetCheckOutJob(kTrue);
    attempt.SetNotifyAssignee(kTrue);
    attempt.SetNote(PMString("a note"));
    attempt.SetWorkFile(PMString("/w/quay.txt"));
    attempt.SetAddNowStatusFlag(c.addNow == Data::kAddNowStatusAddNow);
    data->ResetJobDetails(attempt);
    // The attempt carries add-now as a yes or no, which cannot tell "ask later" from "none", so
    // the row's own value is set again after the reset.
    data->SetAddNowStatus(c.addNow);
    // Added after the reset, so that the record is expected to hold exactly one value on each
    // route.
    data->AddCMDFileType(CQZCustomMetaDataValueTO());

    std::vector<std::string> setters;
    // The optional second argument collects the names of the setters in the order they were
    // called.
    const CQZMCreateOrUpdateJobData record = Impl(data)->BuildSaveRecord(c.route, &setters);
    EXPECT_EQ(setters, c.setters) << c.label;
    const bool update = c.route == CQZUIJobDetailsDlgData::kUpdateRoute;
    const bool create = c.route == CQZUIJobDetailsDlgData::kCreateRoute;
    // What the record should say, not what the row asked for. The update row has add-now chosen
    // but gives false here, so its list to create is empty; "check-in, add now" gives true and
    // expects chosen.jpg alone.
    const bool addNow = c.addNow == Data::kAddNowStatusAddNow && !update;
    ASSERT_EQ(record.GetJobTOs().size(), 1u) << c.label;
    EXPECT_EQ(U8(record.GetJobTOs()[0].GetJobName()), "Quay") << c.label;
    // An update carries no links at all, although the data holds two.
    const std::vector<std::string> all = update ? std::vector<std::string>() : std::vector<std::string>{"chosen.jpg", "left.jpg"};
    const std::vector<std::string> toCreate = addNow ? std::vector<std::string>{"chosen.jpg"} : std::vector<std::string>();
    EXPECT_EQ(Names(record.GetAllUnManagedLinks()), all) << c.label;
    EXPECT_EQ(Names(record.GetUnManagedLinks()), toCreate) << c.label;
    // The host's boolean is an integer type, so it is compared with 0 first to give a plain bool.
    EXPECT_EQ(record.IsAddNowStatus() != 0, addNow) << c.label;
    EXPECT_EQ(U8(record.GetParentJobID()), create ? "900" : "") << c.label;
    EXPECT_EQ(record.ShouldCheckOutJob() != 0, create) << c.label;
    EXPECT_TRUE(record.ShouldNotifyAssignee()) << c.label;
    EXPECT_EQ(U8(record.GetNote()), "a note") << c.label;
    EXPECT_EQ(U8(record.GetWorkFile()), "/w/quay.txt") << c.label;
    EXPECT_EQ(record.GetCMDValueTOs().size(), 1u) << c.label;
    EXPECT_EQ(record.IsJobDialogUpdate() != 0, update) << c.label;
    // No jobs panel is open: the record names none.
    EXPECT_EQ(record.GetPanelID(), -1) << c.label;
  }
}

TEST_F(JobDetailsSaveTest, CreatingAJobWithItsWorkingFileMakesItOnTheServer) {
  const struct {
    Data::FunctionType type;
    const char* parentID;
  } cases[] = {{Data::kNewJobFunction, ""}, {Data::kNewChildJobFunction, "900"}};
  for (const auto& c : cases) {
    // The store already holds the seeded parent and, on the second pass, the job of the first, so
    // the count is checked against this one and not against a fixed number.
    const size_t before = Store().All().size();
    InterfacePtr<Data> data = NewData(c.type);
    data->SetParentJobID(PMString(c.parentID));
    // The function type's number goes into the name, so the two passes create jobs with different
    // names.
    data->SetJobName(PMString(std::string("Ferry ") + std::to_string(c.type)));
    data->SetWorkingFile(UserFile("ferry.txt", "timetable\n"));
    data->SetNote(PMString("first draft"));
    ASSERT_TRUE(data->Save()) << c.type;
    // Lets the work left for idle time finish before the store is read.
    qztest::PumpIdleTasks();
    ASSERT_EQ(Store().All().size(), before + 1) << c.type;
    // Relies on the store listing the newest job last; the assertion on the count makes sure that
    // there is a new one.
    const qzserver::StoredJob created = Store().All().back();
    EXPECT_EQ(created.name, std::string("Ferry ") + std::to_string(c.type));
    EXPECT_EQ(created.parentID, c.parentID);
  }
}

// The dialog's check-out and notify-assignee choices reach the server each
// as the user set it, whichever way the other is set.
TEST_F(JobDetailsSaveTest, ANewJobIsCheckedOutAndItsAssigneeNotifiedEachAsChosen) {
  // The two flags are opposite in both rows, so a save that swapped them or sent one in place of
  // the other would fail.
  const struct {
    bool checkOut, notify;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("check out ") + (c.checkOut ? "yes" : "no") + ", notify " + (c.notify ? "yes" : "no"));
    InterfacePtr<Data> data = NewData(Data::kNewJobFunction);
    data->SetJobName(PMString(std::string("Notice ") + (c.checkOut ? "A" : "B")));
    data->SetCheckOutJob(c.checkOut ? kTrue : kFalse);
    data->SetNotifyAssignee(c.notify ? kTrue : kFalse);
    // The record is checked before the request, so a failure shows whether the choice was lost in
    // the dialog data or on the way to the server.
    const CQZMCreateOrUpdateJobData record = Impl(data)->BuildSaveRecord(CQZUIJobDetailsDlgData::kCreateRoute);
    EXPECT_EQ(record.ShouldCheckOutJob() != 0, c.checkOut);
    EXPECT_EQ(record.ShouldNotifyAssignee() != 0, c.notify);
    server_->ClearRequests();
    ASSERT_TRUE(data->Save());
    qztest::PumpIdleTasks();
    // A part that was not sent reads as an empty string through operator[], which matches neither
    // "true" nor "false", so a missing part fails as well.
    std::map<std::string, std::string> sent;
    for (const auto& request : server_->Requests())
      if (request.path == "/home/rest/job/addWithDetails.xml")
        for (const auto& part : request.parts) sent[part.name] = part.content;
    EXPECT_EQ(sent["checkOutJob"], c.checkOut ? "true" : "false");
    EXPECT_EQ(sent["notifyAssignee"], c.notify ? "true" : "false");
  }
}

TEST_F(JobDetailsSaveTest, EditingAJobUpdatesItOnTheServer) {
  qzserver::StoredJob held;
  held.id = "910";
  held.name = "Old name";
  Store().Put(held);
  InterfacePtr<Data> data = NewData(Data::kEditJobFunction);
  data->SetJobID(PMString("910"));
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
  // FindJob() hands over a job that the caller owns, hence the unique_ptr; the job must be in the
  // store by then.
  std::unique_ptr<CQZJobTO> job(model->FindJob(PMString("910")));
  ASSERT_TRUE(job);
  data->SetJobTO(*job);
  // Set after the job was handed over, because that job still carries "Old name".
  data->SetJobName(PMString("New name"));
  server_->ClearRequests();
  ASSERT_TRUE(data->Save());
  qztest::PumpIdleTasks();
  // Shows that the save went to the server and did not stop at the local data.
  EXPECT_FALSE(Paths().empty());
  EXPECT_EQ(Store().Get("910")->name, "New name");
}

TEST_F(JobDetailsSaveTest, CheckingAJobInThroughTheDialogReturnsItToTheServer) {
  qzserver::StoredJob held;
  held.id = "920";
  held.name = "Held story";
  // A non-empty holder ID is what marks the job as checked out; the check-in must leave it empty.
  held.checkedOutByID = "1";
  held.checkedOutByName = "demo";
  Store().Put(held);
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
  std::unique_ptr<CQZJobTO> job(model->FindJob(PMString("920")));
  ASSERT_TRUE(job);
  InterfacePtr<Data> data = NewData(Data::kCheckInJobFunction);
  data->SetJobID(PMString("920"));
  data->SetJobTO(*job);
  data->SetWorkingFile(UserFile("held.txt", "edited story\n"));
  data->SetNote(PMString("done"));
  server_->ClearRequests();
  ASSERT_TRUE(data->Save()) << ::testing::PrintToString(Paths());
  qztest::PumpIdleTasks();
  EXPECT_TRUE(Store().Get("920")->checkedOutByID.empty()) << ::testing::PrintToString(Paths());
  // The outcome is a flag on the same boss, reached through another interface ID. It is read after
  // the idle tasks have run, when the check-in has its result.
  InterfacePtr<IBoolData> applied(data.get(), IID_IQZUIDIALOGAPPLIEDDATA);
  ASSERT_TRUE(applied);
  EXPECT_TRUE(applied->Get()) << "the dialog closed before the check-in: its outcome is the check-in's";
}

// The notify-assignee choice of a check-in reaches the server as the user
// set it, with the assignee the user chose, on the check-in's own request.
TEST_F(JobDetailsSaveTest, AJobCheckedInThroughTheDialogNotifiesItsNewAssigneeAsChosen) {
  for (const bool notify : {true, false}) {
    SCOPED_TRACE(notify ? "notify" : "do not notify");
    // A separate job for each pass, since the first pass leaves its own checked in.
    const std::string id = notify ? "925" : "926";
    qzserver::StoredJob held;
    held.id = id;
    held.name = "Held story " + id;
    held.statusID = "S1";  // a status in which the assignment may change
    held.checkedOutByID = "1";
    held.checkedOutByName = "demo";
    Store().Put(held);
    InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
    std::unique_ptr<CQZJobTO> job(model->FindJob(PMString(id.c_str())));
    ASSERT_TRUE(job);
    // The assignee changes only on this copy and not in the store, so the "7" found in the request
    // must have come through the dialog.
    job->GetAssignedTo()->SetAssignedToID(PMString("7"));
    job->GetAssignedTo()->SetAssignedToName(PMString("Carol Diaz"));
    InterfacePtr<Data> data = NewData(Data::kCheckInJobFunction);
    data->SetJobID(PMString(id.c_str()));
    data->SetJobTO(*job);
    data->SetWorkingFile(UserFile("held" + id + ".txt", "edited story\n"));
    data->SetNotifyAssignee(notify ? kTrue : kFalse);
    server_->ClearRequests();
    ASSERT_TRUE(data->Save()) << ::testing::PrintToString(Paths());
    qztest::PumpIdleTasks();
    std::map<std::string, std::string> sent;
    // A check-in may go through either of two paths, so the parts of both are gathered into one
    // map.
    for (const auto& request : server_->Requests())
      if (request.path == "/home/rest/job/unifiedSave.xml" || request.path == "/home/rest/job/unifiedCheckin.xml")
        for (const auto& part : request.parts) sent[part.name] = part.content;
    EXPECT_EQ(sent["assignee"], "7") << ::testing::PrintToString(Paths());
    EXPECT_EQ(sent["notifyAssignee"], notify ? "true" : "false");
    EXPECT_TRUE(Store().Get(id)->checkedOutByID.empty());
  }
}

// An article checked in through the dialog takes along the stories under it
// that the user holds, and only those: a layout under the same article,
// though the user holds it too, stays checked out with its edits.
TEST_F(JobDetailsSaveTest, AnArticleCheckedInTakesItsHeldStoriesAndNoLayout) {
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  // The new profile is added to the existing list, because SetDNAList() is given the whole list.
  K2Vector<CQZDNATO> profiles = configuration->GetDNAList();
  CQZDNATO articleProfile;
  articleProfile.SetDNA_ID(PMString("P-ARTICLE"));
  articleProfile.SetPrimaryType(3);
  articleProfile.SetSubType(-1);
  profiles.push_back(articleProfile);
  configuration->SetDNAList(profiles);
  // Job 930 is the article and has no file; 931 and 932 are its children, and the extension of the
  // file tells the story from the layout.
  const struct {
    const char* id;
    const char* parent;
    const char* file;
  } jobs[] = {{"930", "", ""}, {"931", "930", "lead.icml"}, {"932", "930", "spread.indd"}};
  for (const auto& job : jobs) {
    qzserver::StoredJob stored;
    stored.id = job.id;
    stored.name = std::string("Job ") + job.id;
    stored.parentID = job.parent;
    stored.checkedOutByID = "1";
    stored.checkedOutByName = "demo";
    // Only the job without a parent gets the article profile.
    if (!*job.parent) stored.profileID = "P-ARTICLE";
    Store().Put(stored);
    // Gives each child a first revision, so that the stored bytes show later whether an edit was
    // uploaded.
    if (*job.file) Store().AddRevision(job.id, job.file, "original", 1767225600000LL);
  }
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
  std::unique_ptr<CQZJobTO> article(model->FindJob(PMString("930")));
  ASSERT_TRUE(article);
  ASSERT_TRUE(article->IsArticleTypeJob());
  // Without both children in the model, the layout could stay checked out merely because it was
  // not found.
  ASSERT_EQ(model->GetChildrenJobIDs(PMString("930")).size(), 2u);
  for (const char* id : {"931", "932"}) {
    // PeekJob() returns a pointer that is not the caller's to delete, unlike FindJob().
    const CQZJobTO* child = model->PeekJob(PMString(id));
    ASSERT_TRUE(child) << id;
    ASSERT_TRUE(child->CanCheckIn()) << id << ": the user may check each child in";
    const std::filesystem::path local(child->GetLocalFile().GetUTF8String());
    // The job's local folder may not exist yet, and the edited file has to lie exactly where the
    // model expects it.
    std::filesystem::create_directories(local.parent_path());
    // The layout is edited too: had it been taken along, its stored bytes would read "edited 932"
    // instead of "original".
    qztest::WriteFile(local, std::string("edited ") + id);
  }
  InterfacePtr<Data> data = NewData(Data::kCheckInJobFunction);
  data->SetJobID(PMString("930"));
  data->SetJobTO(*article);
  server_->ClearRequests();
  ASSERT_TRUE(data->Save()) << ::testing::PrintToString(Paths());
  qztest::PumpIdleTasks();
  EXPECT_TRUE(Store().Get("930")->checkedOutByID.empty()) << ::testing::PrintToString(Paths());
  EXPECT_TRUE(Store().Get("931")->checkedOutByID.empty()) << "the held story went in with its article";
  EXPECT_EQ(Store().Get("931")->Current()->bytes, "edited 931");
  EXPECT_EQ(Store().Get("932")->checkedOutByID, "1") << "a layout is no story of the article";
  EXPECT_EQ(Store().Get("932")->Current()->bytes, "original");
}

// A child job made for a frame: the frame's link carries the new job's ID
// after a create, and nothing after a refused one, though the model still
// holds the job it created before.
TEST_F(JobDetailsSaveTest, TheFrameIsLabelledOnlyForAJobThatWasCreated) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);
  const UIDRef layout = documents->NewDoc("frames.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->InsertPage(0, 600, 800));
  // Returns the frame and passes the link's UID out through the pointer. Both are needed: the
  // dialog is given the frame, but the label is read from the link.
  auto framed = [&](const char* name, UID* link) {
    return UIDRef(layout.GetDataBase(), HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50),
                                                               URI::FromFile(IDFile(U8(UserFile(name, "jpg")))), link));
  };
  // A link without a label interface gives "(no label)" and not an empty string; otherwise it
  // would pass for the unlabelled link that the refused case expects.
  auto labelOf = [&](UID link) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link));
    return label ? U8(label->GetTag(PMString(kJobIDKey))) : std::string("(no label)");
  };
  // The order matters: the first create has to succeed, so that the model holds a job whose ID
  // could wrongly end up on the second frame.
  const struct {
    const char* file;
    bool refused;
  } cases[] = {{"first.jpg", false}, {"second.jpg", true}};
  for (const auto& c : cases) {
    UID link = kInvalidUID;
    const UIDRef frame = framed(c.file, &link);
    // The refusal comes with HTTP status 200 and the error 500 inside the envelope, so the save
    // has to read the body to notice it.
    if (c.refused)
      server_->SetFault(qzserver::kAddWithDetailsPath,
                        qzserver::Fault{200, qzserver::ErrorEnvelopeXml(500, "refused"), "application/xml; charset=UTF-8"});
    InterfacePtr<Data> data = NewData(Data::kNewChildJobForPageItemFunction);
    data->SetParentJobID(PMString("900"));
    data->SetFrameUIDRef(frame);
    data->SetJobName(PMString(c.file));
    data->SetWorkingFile(UserFile(std::string("w-") + c.file, "picture"));
    // Kept in a variable so that the fault is cleared before any check on the result.
    const int16 saved = data->Save();
    server_->ClearFaults();
    EXPECT_EQ(saved != 0, !c.refused) << c.file;
    InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
    // On the refused pass this is still the ID of the job made for first.jpg, and the link of
    // second.jpg must not carry it.
    const std::string createdID = U8(model->GetJobTO().GetJobID());
    if (c.refused) {
      EXPECT_FALSE(createdID.empty()) << "the model still holds the earlier job";
      EXPECT_EQ(labelOf(link), "") << "a refused create labels nothing";
    } else {
      EXPECT_EQ(labelOf(link), createdID);
    }
  }
  // Runs commands that are still scheduled while the document is open, as they may refer to it.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  documents->CloseDoc(layout);
}

}  // namespace job_details_save_test
