#include "QzDemo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "CJobFileManager.h"
#include "CQZJobListReader.h"
#include "CQZMXmlUtils.h"
#include "CQZJobTO.h"
#include "CQZSessionInfoTO.h"
#include "IQZMPrefData.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZSimpleTransferData.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZServices.h"

namespace {

constexpr int64 kDemoFileBytes = 8 << 20;

template <class T>
InterfacePtr<T> Workspace(PMIID iid) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<T>(workspace.get(), iid);
}

// Prints each progress line the transfer data publishes on the workspace.
class ProgressPrinter : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol != kQZMTransferProgressMsg) return;
    InterfacePtr<IQZTransferData> data(Workspace<IQZTransferData>(IID_IQZTRANSFERDATA));
    if (data) std::printf("  progress: %s\n", data->GetProgressText().GetUTF8String().c_str());
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void PrintJobTree(const CQZJobTO& job, const std::string& indent, bool last) {
  const std::string branch = last ? "`-- " : "|-- ";
  auto text = [](const PMString& s, const char* none) {
    std::string u = s.GetUTF8String();
    return u.empty() ? std::string(none) : u;
  };
  std::printf("%s%s%s  [%s, %s]", indent.c_str(), branch.c_str(), job.GetJobName().GetUTF8String().c_str(),
              text(job.GetStatusName(), "no status").c_str(), text(job.GetAssigneeName(), "unassigned").c_str());
  const std::string local = job.GetLocalFile().GetUTF8String();
  if (!local.empty()) std::printf("  %s", local.c_str());
  std::printf("\n");
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  for (size_t i = 0; i < children.size(); ++i)
    PrintJobTree(children[i], indent + (last ? "    " : "|   "), i + 1 == children.size());
}

}  // namespace

namespace QzDemo {

bool LogIn(const std::string& server, const std::string& user, const std::string& password) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>(IID_IQZMODELPREFDATA));
  if (!utils || !prefs) {
    std::fprintf(stderr, "qzdemo: logging in needs the model plug-in\n");
    return false;
  }
  try {
    if (utils->SetQuzaraServer(PMString(server)) != kSuccess) {
      std::fprintf(stderr, "qzdemo: the server address could not be set\n");
      return false;
    }
    std::printf("login: %s\n", user.c_str());
    if (!utils->Login(PMString(user), PMString(password), PMString())) {
      std::fprintf(stderr, "qzdemo: login refused: %s\n",
                   utils->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String().c_str());
      return false;
    }
    const auto tenants = utils->GetServerTenantList();
    std::printf("  tenants offered:");
    for (const auto& tenant : tenants) std::printf(" \"%s\"", tenant.Key().GetUTF8String().c_str());
    std::printf("\n");
    if (!tenants.empty()) {
      // The user picks the last one offered, as a user would pick from the list.
      const auto& chosen = tenants[tenants.size() - 1];
      std::printf("  choosing \"%s\"\n", chosen.Key().GetUTF8String().c_str());
      if (!utils->SetTenant(chosen.Value())) {
        std::fprintf(stderr, "qzdemo: the tenant was refused\n");
        return false;
      }
    }
    utils->UpdateSessionInfo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: login failed: %s\n", e.what());
    return false;
  }
  const CQZSessionInfoTO session = prefs->GetSessionInfo();
  std::printf("session:\n  user: %s (%s, ID %s)\n  tenant: %s (ID %s)\n", session.GetUserName().GetUTF8String().c_str(),
              session.GetDisplayUserName().GetUTF8String().c_str(), session.GetUserID().GetUTF8String().c_str(),
              session.GetTenantName().GetUTF8String().c_str(), session.GetTenantID().GetUTF8String().c_str());
  std::printf("  roles:");
  for (const PMString& role : session.GetRoles()) std::printf(" %s", role.GetUTF8String().c_str());
  std::printf("\n  rights per status:\n");
  for (const CQZStatusRightsTO& rights : session.GetStatusRights()) {
    std::string granted;
    const std::pair<const char*, bool16> flags[] = {
        {"check out", rights.CanCheckOut()},       {"read only", rights.CanAccessReadOnly()},
        {"edit metadata", rights.CanEditMetadata()}, {"change status", rights.CanChangeStatus()},
        {"preview", rights.CanViewPreview()},      {"duplicate", rights.CanDuplicate()}};
    for (const auto& flag : flags)
      if (flag.second) granted += std::string(granted.empty() ? "" : ", ") + flag.first;
    std::printf("    %s: %s\n", rights.GetStatusTORef().GetReferenceName().GetUTF8String().c_str(),
                granted.empty() ? "none" : granted.c_str());
  }
  return true;
}

bool LogOut() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return false;
  const bool confirmed = utils->Logout();
  std::printf("logout: %s\n", confirmed ? "confirmed by the server" : "the server did not confirm");
  return confirmed && !utils->IsLoggedIn();
}

bool ListJobs(const std::string& server) {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>(IID_IQZMODELPREFDATA));
  if (!facade || !prefs) {
    std::fprintf(stderr, "qzdemo: listing jobs needs the model plug-in\n");
    return false;
  }
  // Local paths are laid out per server, so the session must know which one.
  prefs->SetServerURL(PMString(server));
  std::string reply;
  try {
    reply = facade->CallServlet(PMString(server), "/home/rest/job/viewRoot.xml", PMString(), IQZServerFacade::kMethodGet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: the job hierarchy could not be fetched: %s\n", e.what());
    return false;
  }
  // The whole hierarchy comes in one reply: read as a stream, job by job.
  const CQZJobListReply jobs = CQZJobListReader::Read(std::string_view(reply));
  if (!jobs.parsed || !jobs.hasList) {
    std::fprintf(stderr, "qzdemo: the job hierarchy reply holds no result list\n");
    return false;
  }
  std::printf("jobs:\n");
  for (size_t i = 0; i < jobs.jobs.size(); ++i) PrintJobTree(jobs.jobs[i], "", i + 1 == jobs.jobs.size());
  return true;
}


bool RunTransfers(const std::string& server) {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZTransferData> transfers(Workspace<IQZTransferData>(IID_IQZTRANSFERDATA));
  InterfacePtr<IQZJobsModel> jobs(Workspace<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<ISubject> subject(Workspace<ISubject>(IID_ISUBJECT));
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !transfers || !jobs || !subject || !utils) {
    std::fprintf(stderr, "qzdemo: the demo needs the model plug-in\n");
    return false;
  }

  const std::filesystem::path folder = std::filesystem::path(FileUtils::GetDocumentsFolder().GetPath()) / "qzdemo";
  std::filesystem::create_directories(folder);
  const std::string destination = (folder / "demo layout.indd").string();

  CQZJobTO job;
  job.SetJobID("DEMO-1");
  job.SetJobName("Demo layout");
  job.SetTrueFileName("demo layout.indd");
  job.SetTrueFileSize(kDemoFileBytes);
  jobs->UpdateJobs(K2Vector<CQZJobTO>{job});
  transfers->AddDownload(job);
  transfers->SetTransferType("0x1a4f00kDownloadingStringKey");
  transfers->SetDownloadStartTime(utils->GetCurrentTimeInSeconds());

  ProgressPrinter printer;
  subject->AttachObserver(&printer, kQZMTransferProgressMsg);
  std::printf("download: \"%s\" (%lld bytes)\n", job.GetJobName().GetUTF8String().c_str(),
              static_cast<long long>(kDemoFileBytes));
  PMString source(server);
  source.Append("/home/rest/fileStream/retrieveFile/gen-");
  source.AppendNumber(kDemoFileBytes);
  source.Append("-7");
  auto started = std::chrono::steady_clock::now();
  bool downloaded = facade->DownloadFile(source, PMString(destination), job.GetJobID(), 3);
  if (downloaded) transfers->SetDownloadTransferData(job.GetJobID(), 1);
  transfers->UpdateTransferData(job.GetJobID(), 0);
  subject->DetachObserver(&printer, kQZMTransferProgressMsg);
  if (!downloaded) {
    std::fprintf(stderr, "qzdemo: the download failed\n");
    return false;
  }
  const double downloadSeconds = Seconds(started);
  std::printf("  %llu bytes in %.2f s\n", static_cast<unsigned long long>(std::filesystem::file_size(destination)),
              downloadSeconds);

  std::printf("upload: \"%s\" as a multipart form\n", destination.c_str());
  started = std::chrono::steady_clock::now();
  std::string reply;
  try {
    reply = facade->CallMultipartServlet(PMString(server), "/home/rest/test/upload.xml", "jobId=DEMO-1&note=demo",
                                         K2Vector<PMString>{PMString("file=") + PMString(destination)}, &job, 0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: the upload failed: %s\n", e.what());
    return false;
  }
  InterfacePtr<IQZSimpleTransferData> upload(Workspace<IQZSimpleTransferData>(IID_IQZSIMPLETRANSFERDATA));
  if (upload) std::printf("  progress: %s\n", upload->GetProgressText().GetUTF8String().c_str());
  std::printf("  server: %s in %.2f s\n", utils->GetErrorMessage(PMString(reply)).IsEmpty() ? "accepted" : "answered",
              Seconds(started));
  std::filesystem::remove_all(folder);
  return true;
}

bool CheckOutEditCheckIn() {
  InterfacePtr<IQZJobsModel> jobs(Workspace<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobs) {
    std::fprintf(stderr, "qzdemo: the demo needs the model plug-in\n");
    return false;
  }
  try {
    // Found on the server: the workspace's list does not hold it yet.
    std::unique_ptr<CQZJobTO> job(jobs->FindJob("7001"));
    if (!job) {
      std::fprintf(stderr, "qzdemo: the demo story is not on the server\n");
      return false;
    }
    std::printf("check-out: \"%s\"\n", job->GetJobName().GetUTF8String().c_str());
    if (!job->Lock()) {
      std::fprintf(stderr, "qzdemo: the check-out was refused\n");
      return false;
    }
    const PMString local = CJobFileManager::Download(*job, -1, kTrue);
    if (local.IsEmpty()) {
      std::fprintf(stderr, "qzdemo: the working file could not be downloaded\n");
      return false;
    }
    std::printf("  working file: %s (%llu bytes)\n", local.GetUTF8String().c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(local.GetUTF8String())));
    {
      std::FILE* file = std::fopen(local.GetUTF8String().c_str(), "ab");
      if (!file) return false;
      std::fputs("Crowds lined the quay until late in the evening.\n", file);
      std::fclose(file);
    }
    std::printf("  edited: %llu bytes\n",
                static_cast<unsigned long long>(std::filesystem::file_size(local.GetUTF8String())));
    const PMString reply = job->UnifiedCheckin("to-Approved", 0, "  second paragraph added  ", -1, 1);
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      std::fprintf(stderr, "qzdemo: the check-in was refused: %s\n", CQZMXmlUtils::GetMessage(reply).GetUTF8String().c_str());
      return false;
    }
    const CQZJobListReply returned = CQZJobListReader::Read(std::string_view(reply.GetUTF8String()));
    if (returned.jobs.size() == 1)
      std::printf("check-in: revision %d, status %s, %lld bytes on the server\n",
                  static_cast<int>(returned.jobs[0].GetRevisionNumber()),
                  returned.jobs[0].GetStatusName().GetUTF8String().c_str(),
                  static_cast<long long>(returned.jobs[0].GetTrueFileSize()));
    else
      std::printf("check-in: accepted\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: the check-in road failed: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace QzDemo
