// Every request that carries a job ID (or, assigning, the assignee's) sends it
// whole: an ID holding "&", "=", "+", "%", a space or letters beyond ASCII
// reaches the stand-in server as one value, never as a field of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CQZAssignmentDataTO.h"
#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "QZMID.h"
#include "QuzaraException.h"

namespace qztest {
namespace {

// A parent ID that would add "children=true" to a request built unencoded,
// and more characters a query or form body gives meaning to.
const std::string kHostileID = "1002&children=true+a b=%41\xc3\xa9/;#";

class RequestEncodingTest : public JobStateTest {
 protected:
  // The value of `name` in the last request to `path` (form field, query item
  // or multipart field), and how many fields of that name it carried.
  std::pair<std::string, size_t> Received(const std::string& path, const std::string& name) const {
    std::pair<std::string, size_t> found{"(no request)", 0};
    for (const auto& request : server_->Requests()) {
      if (request.path != path) continue;
      found = {"(no field)", 0};
      auto look = [&](const qzserver::NameValueList& items) {
        for (const auto& [key, value] : items)
          if (key == name) {
            if (found.second++ == 0) found.first = value;
          }
      };
      look(request.queryItems);
      look(request.formItems);
      for (const auto& part : request.parts)
        if (part.name == name && found.second++ == 0) found.first = part.content;
    }
    return found;
  }
};

TEST_F(RequestEncodingTest, AHostileIDReachesTheServerWhole) {
  Seed(kHostileID, "1");
  CQZJobTO job = Record(kHostileID);
  ASSERT_EQ(job.GetJobID().GetUTF8String(), kHostileID);
  InterfacePtr<IQZJobsController> controller(
      static_cast<IQZJobsController*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSCONTROLLER)));
  ASSERT_TRUE(controller);
  const PMString id(kHostileID);
  struct Case {
    const char* name;
    const char* path;
    const char* field;
    std::function<void()> send;
    // The "children" fields the request carries of its own.
    size_t children = 0;
  };
  const Case cases[] = {
      {"check-out", "/home/rest/job/checkOutJobs.xml", "jobIdentifiers", [&] { job.CheckOut(); }},
      {"cancel check-out", "/home/rest/job/cancelCheckout.xml", "jobIdentifier", [&] { job.CancelCheckout(); }},
      {"check-in", "/home/rest/job/checkInJob.xml", "jobIdentifier", [&] { job.CheckIn(); }},
      {"permissions", "/home/rest/job/permissions.xml", "jobIdentifier", [&] { job.GetJobPermissions(); }},
      {"linked jobs", "/home/rest/job/linkedTo.xml", "jobIdentifier", [&] { job.GetLinkedJobs(); }},
      {"note", "/home/rest/job/addNote.xml", "jobIdentifier", [&] { job.AddNoteToJob("a note", id); }},
      {"link: job", "/home/rest/job/addLink.xml", "jobIdentifier", [&] { job.AddLinkToJob(id, "data"); }},
      {"link: linked job", "/home/rest/job/addLink.xml", "linkToIdentifier", [&] { job.AddLinkToJob(id, "data"); }},
      {"children", "/home/rest/getChildren.xml", "parentID", [&] { job.GetChildren(); }},
      {"transitions", "/home/rest/job/transitions.xml", "jobIdentifier",
       [&] { controller->GetStatusList(K2Vector<PMString>{id}, kFalse); }},
      {"profiles", "/home/rest/job/dnas.xml", "jobIdentifier", [&] { controller->GetProfiles(id); }},
      {"versions", "/home/rest/job/fetchAllVersions.xml", "jobIdentifier", [&] { controller->FetchAllVersions(id); }},
      {"assignees", "/home/rest/job/assignmentData.xml", "jobIdentifierList",
       [&] { std::unique_ptr<CQZAssignmentDataTO> data(controller->GetAssignedToList(K2Vector<PMString>{id})); }},
      {"assign", "/home/rest/job/assignAndAddNote.xml", "jobIdentifier",
       [&] { controller->AssignJobs("someone", K2Vector<PMString>{id}, kFalse, PMString()); }},
      {"assign: assignee", "/home/rest/job/assignAndAddNote.xml", "assignee",
       [&] { controller->AssignJobs(id, K2Vector<PMString>{"1"}, kFalse, PMString()); }},
      {"rename working file", "/home/rest/job/renameWorkingFile.xml", "jobIdentifier",
       [&] { controller->RenameWorkingFile(id, "renamed.indd"); }},
      {"duplicate: job", "/home/rest/job/duplicateJob.xml", "jobIdentifier",
       [&] { controller->DuplicateJobs(K2Vector<PMString>{id}, 0, id, kFalse); }, 1},
      {"duplicate: new parent", "/home/rest/job/duplicateJob.xml", "newParentIdentifer",
       [&] { controller->DuplicateJobs(K2Vector<PMString>{id}, 0, id, kFalse); }, 1},
      {"restore version", "/home/rest/job/restoreToVersion.xml", "jobIdentifier",
       [&] { controller->RestoreToVersion(id, "1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearRequests();
    try {
      c.send();
    } catch (const QuzaraException&) {
      // What the server answered does not matter here; what it received does.
    }
    const auto [value, count] = Received(c.path, c.field);
    EXPECT_EQ(value, kHostileID);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Received(c.path, "children").second, c.children) << "no field of the ID's making";
  }
}

}  // namespace
}  // namespace qztest
