#include "QzDemo.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CJobFileManager.h"
#include "IQZJobsController.h"
#include "MainLoop.h"
#include "QZMID.h"
#include "QZMNotificationIDs.h"
#include "QZMProcessIDs.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "CQZJobListReader.h"
#include "CQZMXmlUtils.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZSessionInfoTO.h"
#include "IQZMPrefData.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZServices.h"

namespace {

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


bool FileIsThere(const PMString& path) {
  std::error_code missing;
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetUTF8String(), missing);
}

void PrintJobTree(const CQZJobTO& job, const std::string& indent, bool last) {
  const std::string branch = last ? "`-- " : "|-- ";
  auto text = [](const PMString& s, const char* none) {
    std::string u = s.GetUTF8String();
    return u.empty() ? std::string(none) : u;
  };
  std::printf("%s%s%s  [%s, %s]", indent.c_str(), branch.c_str(), job.GetJobName().GetUTF8String().c_str(),
              text(job.GetStatusName(), "no status").c_str(), text(job.GetAssigneeName(), "unassigned").c_str());
  // Only a working file that is there: a path to nothing tells the user nothing.
  const PMString local = job.GetLocalFile();
  if (FileIsThere(local)) std::printf("  %s", local.GetUTF8String().c_str());
  std::printf("\n");
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  for (size_t i = 0; i < children.size(); ++i)
    PrintJobTree(children[i], indent + (last ? "    " : "|   "), i + 1 == children.size());
}


// What the plug-ins told the user in alerts since `before` alerts were
// recorded, joined: the reason a step failed, in the user's words.
std::string AlertsSince(size_t before) {
  const std::vector<HostAlerts::Record> record = HostAlerts::GetRecord();
  std::string told;
  for (size_t i = before; i < record.size(); ++i) {
    const std::string message = record[i].message.GetUTF8String();
    if (message.empty()) continue;
    // An alert may carry what a proxy answered: the user reads it in words.
    told += (told.empty() ? "" : "; ") + QzDemo::Describe(message);
  }
  return told;
}

// Hears the download process announce the jobs it checked out and downloaded.
class DownloadedListener : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol != PMIID(kQZMDocumentDownloadedMsg) || !changedBy) return;
    jobs.push_back(*static_cast<CQZJobTO*>(changedBy));
  }
  std::vector<CQZJobTO> jobs;
};
}  // namespace

namespace QzDemo {

std::string Describe(const std::string& text) {
  const std::string lower = [&] {
    std::string l(text);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  }();
  const size_t html = lower.find("<html");
  if (html != std::string::npos) {
    std::string title;
    const size_t open = lower.find("<title>", html);
    const size_t close = open == std::string::npos ? std::string::npos : lower.find("</title>", open);
    if (close != std::string::npos) title = text.substr(open + 7, close - open - 7);
    return "the server or a proxy answered with an error page" + (title.empty() ? std::string() : ": " + title);
  }
  const PMString reply(text);
  if (text.find("<success>false</success>") != std::string::npos) {
    std::string message = CQZMXmlUtils::GetMessage(reply).GetUTF8String();
    const int32 code = CQZMXmlUtils::GetErrorCode(reply);
    if (message.empty()) message = "no reason given";
    // The transport's own failures: no connection to the server (100), or
    // no usable answer from it (-1: cut, timed out, not the server's reply),
    // which does not mean it was not there.
    if (code == QZServerCode::kUnreachable) return "the server could not be reached (" + message + ")";
    if (code == -1) return "no usable answer came from the server (" + message + ")";
    // The client's own bound, not the server's word: more came than the
    // client takes, and it stopped the transfer itself.
    if (code == kQZMReplyTooLargeErrorCode || code == kQZMDownloadWithoutSizeTooLargeErrorCode)
      return "the client stopped the transfer, as the server sent more than it takes (" + message + ")";
    if (code >= 500 && code <= 599) return "the server failed (" + message + ")";
    return "the server refused (" + message + ")";
  }
  if (lower.find("<serverresponse") != std::string::npos || lower.find("<?xml") != std::string::npos)
    return "the server's answer could not be read";
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 200) line = line.substr(0, 200) + "...";
  return line.empty() ? std::string("no reason given") : line;
}

std::string LoginFailure(int code, std::string message) {
  if (message.empty()) message = "no reason given";
  // The login records the transport's failures as 100 (no connection) or -1
  // (cut, timed out, a reply that is not the server's), a server's or
  // proxy's failure as its HTTP status, and a refusal with the server's own
  // code: only a refusal is one, and only 100 is a server not reached.
  if (code == QZServerCode::kUnreachable) return "login: the server could not be reached (" + message + ")";
  if (code == -1) return "login: no usable answer came from the server (" + message + ")";
  if (code == 408 || (code >= 500 && code <= 599)) return "login: the server failed (" + message + ")";
  return "login refused: " + message;
}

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
      std::fprintf(stderr, "qzdemo: %s\n",
                   LoginFailure(utils->GetServerErrorCode(IID_IQZLOGINRESPONSEDATA),
                                utils->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String())
                       .c_str());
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

bool ListJobs() {
  InterfacePtr<IQZJobsModel> jobs(Workspace<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZJobsController> controller(Workspace<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!jobs || !controller) {
    std::fprintf(stderr, "qzdemo: listing jobs needs the model plug-in\n");
    return false;
  }
  // The user's jobs as the panels list them: the jobs controller has the
  // workspace's jobs model fetch the list from the server.
  try {
    controller->ListWorkSpaceJobs(1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: list jobs: the list could not be fetched: %s\n", Describe(e.what()).c_str());
    return false;
  }
  const K2Vector<CQZJobTO> listed = jobs->GetJobList();
  if (listed.empty()) {
    std::fprintf(stderr, "qzdemo: list jobs: the server lists no jobs for this user\n");
    return false;
  }
  std::printf("your jobs:\n");
  for (size_t i = 0; i < listed.size(); ++i) PrintJobTree(listed[i], "", i + 1 == listed.size());
  return true;
}

namespace {

// The services the road's check-out and check-in go through.
struct Road {
  InterfacePtr<IQZJobsModel> jobs{Workspace<IQZJobsModel>(IID_IQZJOBSMODEL)};
  InterfacePtr<IQZJobsController> controller{Workspace<IQZJobsController>(IID_IQZJOBSCONTROLLER)};
  InterfacePtr<ISubject> subject{Workspace<ISubject>(IID_ISUBJECT)};
  InterfacePtr<IQZUtils> utils{QZServices::Utils()};
  bool Ready() const { return jobs && controller && subject && utils; }
};

uint64_t FileBytes(const PMString& path) {
  std::error_code missing;
  const auto size = std::filesystem::file_size(path.GetUTF8String(), missing);
  return missing ? 0 : static_cast<uint64_t>(size);
}

// Checks the job out as the user starts it: the jobs controller hands the
// job to the download process, which checks it out, downloads its working
// file (never over a newer local copy of a job the user holds) and
// announces it. `held` is the job as announced.
bool CheckOut(Road& road, const PMString& jobID, const char* what, CQZJobTO& held) {
  std::unique_ptr<CQZJobTO> job;
  try {
    // Found on the server: the workspace's list does not hold it yet.
    job.reset(IQZJobsModel::Known(road.jobs->FindJob(jobID)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: check-out: %s could not be looked up: %s\n", what, Describe(e.what()).c_str());
    return false;
  }
  if (!job || job->GetJobID().IsEmpty()) {
    std::fprintf(stderr, "qzdemo: check-out: %s is not on the server\n", what);
    return false;
  }
  if (job->IsJobCheckedOutBycurrentUser()) {
    // Held by the user already (a check-in of an earlier run did not go
    // through): the controller checks nothing out again, it only opens the
    // job, so its count is 0. The working file the check-in kept is the
    // user's and is used as it is; a missing one is fetched.
    std::printf("check-out: \"%s\" is checked out to you already; its working file is used as it is\n",
                job->GetJobName().GetUTF8String().c_str());
    std::error_code absent;
    if (!std::filesystem::exists(job->GetLocalFile().GetUTF8String(), absent)) {
      try {
        road.jobs->DownloadJob(jobID, kTrue, PMString());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "qzdemo: download: %s\n", Describe(e.what()).c_str());
        return false;
      }
    }
    held = *job;
    const PMString local = held.GetLocalFile();
    const auto size = std::filesystem::file_size(local.GetUTF8String(), absent);
    if (local.IsEmpty() || absent) {
      std::fprintf(stderr, "qzdemo: download: the working file is not in the job folder\n");
      return false;
    }
    std::printf("  working file: %s (%llu bytes)\n", local.GetUTF8String().c_str(), static_cast<unsigned long long>(size));
    return true;
  }
  std::printf("check-out: \"%s\" through the jobs controller\n", job->GetJobName().GetUTF8String().c_str());
  ProgressPrinter printer;
  DownloadedListener downloaded;
  const size_t alertsBefore = HostAlerts::GetRecord().size();
  road.subject->AttachObserver(&printer, kQZMTransferProgressMsg);
  road.subject->AttachObserver(&downloaded, PMIID(kQZMDocumentDownloadedMsg));
  int32 handed = 0;
  bool ended = false;
  try {
    handed = road.controller->Checkout(K2Vector<PMString>{jobID}, 0);
    ended = HostMainLoop::RunUntil([&] { return road.utils->GetRunningThreadCount() == 0; }, 60000);
    // What the process scheduled (the announcement, messages) runs now.
    for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
    }
  } catch (const std::exception& e) {
    road.subject->DetachObserver(&printer, kQZMTransferProgressMsg);
    road.subject->DetachObserver(&downloaded, PMIID(kQZMDocumentDownloadedMsg));
    std::fprintf(stderr, "qzdemo: check-out: %s\n", Describe(e.what()).c_str());
    return false;
  }
  road.subject->DetachObserver(&printer, kQZMTransferProgressMsg);
  road.subject->DetachObserver(&downloaded, PMIID(kQZMDocumentDownloadedMsg));
  const std::string told = AlertsSince(alertsBefore);
  if (handed == 0) {
    std::fprintf(stderr, "qzdemo: check-out: the job could not be checked out%s\n",
                 told.empty() ? " (held by someone else, or busy)" : (": " + told).c_str());
    return false;
  }
  if (!ended) {
    std::fprintf(stderr, "qzdemo: check-out: the check-out did not end within a minute\n");
    return false;
  }
  if (downloaded.jobs.empty()) {
    std::fprintf(stderr, "qzdemo: check-out: the check-out did not go through%s\n",
                 told.empty() ? "" : (": " + told).c_str());
    return false;
  }
  held = downloaded.jobs[0];
  const PMString local = held.GetLocalFile();
  std::error_code missing;
  const auto size = std::filesystem::file_size(local.GetUTF8String(), missing);
  if (local.IsEmpty() || missing) {
    std::fprintf(stderr, "qzdemo: check-out: the working file is not in the job folder\n");
    return false;
  }
  std::printf("  checked out by: %s\n", held.GetCheckedOutByUserName().GetUTF8String().c_str());
  std::printf("  working file: %s (%llu bytes)\n", local.GetUTF8String().c_str(), static_cast<unsigned long long>(size));
  return true;
}

// Checks the job in as the check-in dialog starts it: the jobs controller
// hands the job with the user's values to the check-in process of its kind
// (a layout's uploads the document as a revision, its previews where it has
// any, and the check-in; any other's sends the details, the working file and
// the check-in in one request). Prints the job's new state on the server.
bool CheckIn(Road& road, const CQZJobTO& held) {
  const PMString local = held.GetLocalFile();
  std::printf("check-in: \"%s\" through the jobs controller\n", held.GetJobName().GetUTF8String().c_str());
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(held);
  data.SetWorkFile(local);
  data.SetTransitionID("to-Approved");
  data.SetNote("  second paragraph added  ");
  // The upload progress the panels show, each change once.
  InterfacePtr<IQZTransferData> transfers(Workspace<IQZTransferData>(IID_IQZTRANSFERDATA));
  std::string shown;
  const auto showProgress = [&] {
    if (!transfers) return;
    if (transfers->GetTransferType().IsEmpty()) return;
    if (shown.empty() && transfers->IsTransferComplete()) return;  // not begun yet
    const std::string now = HostStrings::Translate(transfers->GetTransferType()).GetUTF8String() + " " +
                            (transfers->IsTransferComplete() ? "complete" : "in progress");
    if (now != shown) std::printf("  progress: %s\n", (shown = now).c_str());
  };
  if (CJobFileManager::IsInDesignFile(local))
    std::printf("  uploading: the layout, saved first, as a new revision, then the check-in\n");
  else
    std::printf("  uploading: %llu bytes with the details and the check-in\n",
                static_cast<unsigned long long>(FileBytes(local)));
  const size_t alertsBefore = HostAlerts::GetRecord().size();
  const bool16 started = road.controller->CheckIn(data);
  const bool finished = started && HostMainLoop::RunUntil([&] {
    showProgress();
    return road.utils->GetRunningThreadCount() == 0;
  }, 60000);
  for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
  }
  showProgress();
  if (!started || !finished) {
    std::fprintf(stderr, "qzdemo: check-in: the check-in process %s\n", started ? "did not end" : "did not start");
    return false;
  }
  // The job as the server holds it now. A read that fails says nothing of
  // the check-in: the server may hold the new revision already.
  K2Vector<CQZJobTO> fresh;
  std::string unread;
  try {
    // A read the server refuses leaves its reply's words in the error record.
    road.utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
    fresh = road.controller->GetJobDetails(K2Vector<PMString>{held.GetJobID()});
    const PMString refusal = road.utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
    if (fresh.empty())
      unread = refusal.IsEmpty() ? std::string("the server gave no record of the job")
                                 : "the server said: " + QzDemo::Describe(refusal.GetUTF8String());
  } catch (const std::exception& e) {
    unread = QzDemo::Describe(CQZMXmlUtils::GetMessage(PMString(e.what())).IsEmpty()
                                  ? std::string(e.what())
                                  : CQZMXmlUtils::GetMessage(PMString(e.what())).GetUTF8String());
  }
  if (!unread.empty()) {
    std::fprintf(stderr,
                 "qzdemo: check-in: whether the check-in went through is not known: the job could not be read back "
                 "from the server (%s); refresh the job list to see\n",
                 unread.c_str());
    return false;
  }
  if (fresh[0].IsJobCheckedOut()) {
    const std::string told = AlertsSince(alertsBefore);
    std::fprintf(stderr, "qzdemo: check-in: the check-in did not go through%s\n",
                 told.empty() ? " (the job is still checked out on the server)" : (": " + told).c_str());
    return false;
  }
  if (static_cast<uint64_t>(fresh[0].GetTrueFileSize()) != FileBytes(local)) {
    std::fprintf(stderr, "qzdemo: check-in: the server holds %lld bytes, not the %llu of the working file\n",
                 static_cast<long long>(fresh[0].GetTrueFileSize()),
                 static_cast<unsigned long long>(FileBytes(local)));
    return false;
  }
  std::printf("check-in: revision %d, status %s, %lld bytes on the server\n",
              static_cast<int>(fresh[0].GetRevisionNumber()), fresh[0].GetStatusName().GetUTF8String().c_str(),
              static_cast<long long>(fresh[0].GetTrueFileSize()));
  return true;
}

// The layout: opened in the host as the check-out's notification opens it,
// a page added and left unsaved, as a user leaves a layout before checking
// it in; the layout check-in saves it, sends it and closes it.
bool LayoutRoad(Road& road, const CQZJobTO& layout) {
  CQZJobTO held;
  if (!CheckOut(road, layout.GetTrueJobID(), "the layout", held)) return false;
  const PMString local = held.GetLocalFile();
  // With the UI plug-in loaded, its notification observer opens the layout
  // the check-out announced, as it does for a person; without it the demo
  // opens the layout itself.
  UIDRef document = road.utils->GetDocumentByPath(local);
  if (document.GetDataBase()) {
    std::printf("  the UI opened it on the check-out's notification\n");
  } else if (held.Open(document, local, 1, K2::kSuppressUI) != 0 || !document.GetDataBase()) {
    std::fprintf(stderr, "qzdemo: open: the host did not open the layout\n");
    return false;
  }
  InterfacePtr<IPageList> pages(InstantiateInterface<IPageList>(document));
  if (!pages) {
    std::fprintf(stderr, "qzdemo: open: the layout has no pages\n");
    return false;
  }
  std::printf("  opened in the host: %d page(s)\n", static_cast<int>(pages->GetPageCount()));
  // The check-out labelled the layout as the job's working file.
  InterfacePtr<IScriptLabel> labels(InstantiateInterface<IScriptLabel>(document));
  const std::string labelled = labels ? labels->GetTag(QZLabelKeys::kJobID).GetUTF8String() : std::string();
  if (labelled != held.GetJobID().GetUTF8String()) {
    std::fprintf(stderr, "qzdemo: open: the layout is not labelled as the job's working file\n");
    return false;
  }
  std::printf("  labelled as the working file of job %s (tenant %s)\n", labelled.c_str(),
              labels->GetTag(QZLabelKeys::kTenantID).GetUTF8String().c_str());
  if (pages->InsertPage(pages->GetPageCount(), IPageList::kLetterWidth, IPageList::kLetterHeight) == kInvalidUID) {
    std::fprintf(stderr, "qzdemo: edit: the host did not add the page\n");
    return false;
  }
  document.GetDataBase()->SetModified(kTrue);
  std::printf("  edited: a page added, %d pages, not saved yet\n", static_cast<int>(pages->GetPageCount()));
  pages.reset();
  if (!CheckIn(road, held)) return false;
  if (road.utils->GetDocumentByPath(local).GetDataBase()) {
    std::fprintf(stderr, "qzdemo: check-in: the checked-in layout is still open\n");
    return false;
  }
  std::printf("  saved, sent and closed in the host by the layout check-in\n");
  return true;
}

// The story: the host does not open a text file, so it is edited on disk.
bool StoryRoad(Road& road, const CQZJobTO& story) {
  CQZJobTO held;
  if (!CheckOut(road, story.GetTrueJobID(), "the story", held)) return false;
  const PMString local = held.GetLocalFile();
  // The host opens the downloaded document as the UI's notification would.
  UIDRef document;
  const int32 opened = held.Open(document, local, 1, K2::kSuppressUI);
  if (opened == 0)
    std::printf("  opened in the host\n");
  else
    std::printf("  the host does not open this kind of file; edited on disk\n");
  if (opened == 0 && document != kInvalidUIDRef) held.Close(0);
  std::FILE* file = std::fopen(local.GetUTF8String().c_str(), "ab");
  if (!file) {
    std::fprintf(stderr, "qzdemo: edit: the working file cannot be written\n");
    return false;
  }
  std::fputs("Crowds lined the quay until late in the evening.\n", file);
  std::fclose(file);
  std::printf("  edited: %llu bytes\n", static_cast<unsigned long long>(FileBytes(local)));
  return CheckIn(road, held);
}

// The first job of the list, depth first, that has a working file of the
// kind asked for and that the user holds already (an earlier run's check-in
// did not go through) or may check out now.
const CQZJobTO* FindListed(const K2Vector<CQZJobTO>& jobs, IQZJobsModel& model, bool layout) {
  for (const CQZJobTO& job : jobs) {
    const PMString file = job.GetTrueFileName();
    if (!file.IsEmpty() && CJobFileManager::IsInDesignFile(file) == (layout ? kTrue : kFalse) &&
        (job.IsJobCheckedOutBycurrentUser() || (!job.IsJobCheckedOut() && model.CanCheckOut(job.GetTrueJobID()))))
      return &job;
    if (const CQZJobTO* below = FindListed(job.GetChildJobs(), model, layout)) return below;
  }
  return nullptr;
}

}  // namespace

bool CheckOutEditCheckIn() {
  Road road;
  if (!road.Ready()) {
    std::fprintf(stderr, "qzdemo: the demo needs the model plug-in\n");
    return false;
  }
  try {
    // The road takes its jobs from the list the user was shown.
    const K2Vector<CQZJobTO> listed = road.jobs->GetJobList();
    const CQZJobTO* layout = FindListed(listed, *road.jobs, true);
    const CQZJobTO* story = FindListed(listed, *road.jobs, false);
    if (!layout || !story) {
      std::fprintf(stderr, "qzdemo: the list holds no %s that can be checked out now\n",
                   !layout ? "layout" : "job with a working file other than a layout");
      return false;
    }
    const CQZJobTO layoutJob = *layout, storyJob = *story;
    return LayoutRoad(road, layoutJob) && StoryRoad(road, storyJob);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: check-in: %s\n", Describe(e.what()).c_str());
    return false;
  }
}

}  // namespace QzDemo
