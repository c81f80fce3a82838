// The jobs model's job creation requests against the stand-in server: what
// each sends, in which order, and how the working file travels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "CQZMXmlUtils.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "JobCreateRoutes.h"
#include "JobStateTestSupport.h"
#include "JobTreeRoutes.h"

namespace {

using qztest::U8;

// The decoded items an operation sent, in order (the transport's own
// correlation ID left out).
std::vector<std::pair<std::string, std::string>> Items(const qzserver::NameValueList& items) {
  // Pairs in a vector rather than a map, so the comparisons below also fail on a changed order or
  // an item sent twice.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& item : items)
    if (item.first != "correlationId") out.emplace_back(item.first, item.second);
  return out;
}

// What gzip's own reader makes of a file: the tool a user opens it with.
std::string Zcat(const std::filesystem::path& file) {
  std::string output;
  // If the pipe cannot be opened the result is empty, which fails the comparison with the expected
  // bytes instead of passing unnoticed.
  if (FILE* pipe = popen(("zcat '" + file.string() + "'").c_str(), "r")) {
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

// The files a test uploads live in folder_, which lasts as long as the fixture, so paths from
// UserFile stay valid for the whole test. model_ is fetched while the fixture is constructed,
// before SetUp runs.
class JobCreationRequestsTest : public qztest::JobStateTest {
 protected:
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }
  InterfacePtr<IQZJobsModel> model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  qztest::TempDir folder_;
};

TEST_F(JobCreationRequestsTest, AddJobSimpleSendsTheNameAndTheIDsEncoded) {
  // IDs with the characters that would start a parameter of their own.
  qzserver::StoredJob parent;
  // Sent unencoded, "jobParentID=P&1=2" would be read as a parent "P" plus a second item "1" with
  // the value "2". In the profile ID "D 5+" a bare plus would be decoded as a space.
  parent.id = "P&1=2";
  parent.name = "Parent";
  Store().Put(parent);
  struct Case {
    const char* name;
    const char* parentID;
    const char* profileID;
    int16 checkOut;
    int16 increment;
    // The exact items in sending order. An empty parent or profile ID has no item at all, as the
    // first case shows, while both flags are sent either way.
    std::vector<std::pair<std::string, std::string>> sent;
  };
  const Case cases[] = {
      {"Spring issue", "", "", kFalse, kTrue,
       {{"jobName", "Spring issue"}, {"checkOutJob", "false"}, {"incrementName", "true"}}},
      {"Über & Co", "P&1=2", "D 5+", kTrue, kFalse,
       {{"jobName", "Über & Co"},
        {"jobParentID", "P&1=2"},
        {"dnaID", "D 5+"},
        {"checkOutJob", "true"},
        {"incrementName", "false"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearRequests();
    const PMString reply = model_->AddJobSimple(c.name, c.parentID, c.profileID, c.checkOut, c.increment);
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
    // The parent's children are read before the creation too (the road's
    // look after a lost reply): the creation itself goes once.
    std::vector<qzserver::RecordedRequest> requests;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kAddBasicPath) requests.push_back(request);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(Items(requests[0].formItems), c.sent);
    // Reading the job back from the reply shows that the name survived the whole round trip,
    // including the umlaut and the ampersand of "Über & Co".
    const K2Vector<CQZJobTO> jobs = model_->BuildJobTOArray(reply);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(U8(jobs[0].GetJobName()), c.name);
  }
}

TEST_F(JobCreationRequestsTest, AssignAndAddNoteSendsOnlyWhatItHas) {
  Seed("301", "1");
  struct Case {
    const char* label;
    const char* assignee;
    int16 notify;
    const char* note;
    std::vector<std::pair<std::string, std::string>> sent;
  };
  // A note of blanks only is trimmed to nothing and its item left out; a padded one loses its
  // outer blanks but keeps the inner ones. The one notify flag sets both alwaysNotify and
  // notifyAssignee, and both are sent even without an assignee.
  const Case cases[] = {
      {"blank note, no assignee", "", kTrue, "  \n\t ",
       {{"alwaysNotify", "true"}, {"jobIdentifier", "301"}, {"notifyAssignee", "true"}}},
      {"note and assignee", "1", kFalse, "  Proof it & send  ",
       {{"alwaysNotify", "false"},
        {"assignee", "1"},
        {"jobIdentifier", "301"},
        {"note", "Proof it & send"},
        {"notifyAssignee", "false"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server_->ClearRequests();
    const PMString reply = model_->AssignAndAddNote("301", c.assignee, c.notify, c.note);
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
    const auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, qzserver::kAssignPath);
    EXPECT_EQ(Items(requests[0].formItems), c.sent);
  }
}

// The "compressed" field and the body agree: a layout always goes gzipped,
// another type only when the server lists it as compressible; no file, no
// file part and neither field.
TEST_F(JobCreationRequestsTest, CreateJobWithDetailsSendsTheFileAsItsFieldsSay) {
  InterfacePtr<IQZConfigurationData> configuration(
      qztest::WorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
  ASSERT_TRUE(configuration);
  // Being listed is not enough: csv is entered without a type, and table.csv is expected to go as
  // it is. page.indd is gzipped without any entry.
  configuration->SetCompressableTypes({{"txt", "text/plain"}, {"csv", ""}});
  struct Case {
    const char* fileName;  // "" for none
    bool gzipped;
  };
  for (const Case& c : {Case{"", false}, Case{"page.indd", true}, Case{"story.txt", true}, Case{"table.csv", false},
                        Case{"photo.jpg", false}}) {
    SCOPED_TRACE(*c.fileName ? c.fileName : "no file");
    // The file name makes the content differ per case, and the long run of one letter compresses
    // well: for page.indd 18 + 2000 = 2018 bytes.
    const std::string bytes = std::string("bytes of ") + c.fileName + std::string(2000, 'x');
    const PMString workFile = *c.fileName ? UserFile(c.fileName, bytes) : PMString();
    CQZJobTO job;
    job.SetJobName(PMString("New ") + c.fileName);
    job.CreateNewNote("goes with the assignment");
    server_->ClearRequests();
    const PMString reply = model_->CreateJobWithDetails(job, PMString(), kTrue, kFalse, workFile, PMString());
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
    // The call empties the note list of the caller's own record, so each case builds a new job.
    EXPECT_TRUE(job.GetNoteTOList().empty());
    const auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::map<std::string, std::string> fields;
    const qzserver::FormPart* file = nullptr;
    // file points into the local copy of the requests and stays valid until the end of this pass.
    for (const auto& part : requests[0].parts) {
      if (part.name == "file") file = &part;
      else fields[part.name] = part.content;
    }
    // Both fields are "true" in every case although the call passes one kTrue and one kFalse, so
    // they are no plain copy of that pair.
    EXPECT_EQ(fields["incrementName"], "true");
    EXPECT_EQ(fields["checkOutJob"], "true");
    // count is asked first because operator[] would insert an empty entry, and a missing field
    // could not be told from an empty one.
    EXPECT_EQ(fields.count("compressed") ? fields["compressed"] : "(none)", c.gzipped ? "gz" : "(none)");
    if (!*c.fileName) {
      EXPECT_EQ(file, nullptr);
      EXPECT_EQ(fields.count("utcDateString"), 0u);
      continue;
    }
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->filename, c.fileName);
    EXPECT_EQ(fields.count("utcDateString"), 1u);
    // Gzipped bytes depend on the compressor and its level, so the unpacked content is compared,
    // not the body itself.
    if (c.gzipped) {
      const std::filesystem::path received = folder_.path() / "received.gz";
      qztest::WriteFile(received, file->content);
      EXPECT_EQ(Zcat(received), bytes);
    } else {
      EXPECT_EQ(file->content, bytes);
    }
  }
}

TEST_F(JobCreationRequestsTest, CanUploadFilesAsksAboutTheSummedSizeWithoutAJob) {
  struct Case {
    // The contents of the files, not numbers: "abc" and "defgh" give 3 + 5 = 8. With no files the
    // question is still asked, with "0".
    std::vector<std::string> sizes;
    const char* fileSize;
  };
  for (const Case& c : {Case{{}, "0"}, Case{{"abc", "defgh"}, "8"}}) {
    K2Vector<IDFile> files;
    int n = 0;
    // The counter gives each file its own name, f1 and f2, so the second does not replace the
    // first.
    for (const std::string& content : c.sizes) files.push_back(IDFile(UserFile("f" + std::to_string(++n), content)));
    server_->ClearRequests();
    EXPECT_TRUE(model_->CanUploadFiles(files));
    const auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, qzserver::kPreUploadCheckPath);
    EXPECT_EQ(Items(requests[0].queryItems), (std::vector<std::pair<std::string, std::string>>{{"fileSize", c.fileSize}}));
  }
}

}  // namespace
