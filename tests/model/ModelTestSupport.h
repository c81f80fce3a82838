#pragma once
// Helpers of the model tests: the services under test and the log files.
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "PMString.h"
#include "StandInServer.h"
#include "K2Vector.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "TestSupport.h"

// The model log's own (model/transport/ModelLog.h, outside this binary's
// include path): takes its buffered lines to the file.
void FlushModelLog();

namespace qztest {

using QZServices::Utils;

// A data interface of the running session's workspace (null without one).
template <class T>
InterfacePtr<T> WorkspaceData(PMIID iid = PMIID(T::kDefaultIID)) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<T>(workspace.get(), iid);
}

inline std::filesystem::path LogsFolder(const std::filesystem::path& documents, const std::string& app) {
  return documents / "Quzara" / "work" / app / "logs";
}

// The lines of a log, each without its "\r\n"; a missing file has none. The
// model log's buffered lines are flushed first, as any reader of it does.
inline std::vector<std::string> ReadLogLines(const std::filesystem::path& file) {
  FlushModelLog();
  std::vector<std::string> lines;
  const std::string text = ReadFile(file);
  size_t begin = 0;
  for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
    lines.push_back(text.substr(begin, end - begin));
  return lines;
}

inline K2Vector<PMString> IDList(std::initializer_list<const char*> ids) {
  K2Vector<PMString> list;
  for (const char* id : ids) list.push_back(id);
  return list;
}

// A job as the server lists it: a working file (an InDesign document named
// after the job unless `fileName` is given), a workflow status and, when
// `holderID` is given, the user holding it checked out.
inline std::string JobXml(const std::string& id, const std::string& holderID, const std::string& status,
                          const std::string& fileName = "") {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id +
                    "</uniqueIdentifier><fileInfos><FileInfoTO><name>" + (fileName.empty() ? id + ".indd" : fileName) +
                    "</name></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>" + status +
                    "</name><uniqueIdentifier>" + status + "</uniqueIdentifier></workflowStatusRef>";
  if (!holderID.empty())
    xml += "<checkOutBy><name>" + holderID + "</name><uniqueIdentifier>" + holderID + "</uniqueIdentifier></checkOutBy>";
  return xml + "</modelObjectTO>";
}

// Puts the jobs into the model's tree as a list the server sent would hold
// them (a job with an empty path at the top, the others below their
// parent), whatever view the model shows: UpdateJobs takes a job the model
// did not hold into the tree only where the view admits it.
inline void HoldJobs(IQZJobsModel* model, const K2Vector<CQZJobTO>& jobs) {
  const PMString filter = model->GetFilterID();
  model->SetFilterID("AllJobsFilterID");
  model->UpdateJobs(jobs);
  model->SetFilterID(filter);
}

inline std::vector<std::string> ToStrings(const K2Vector<PMString>& items) {
  std::vector<std::string> out;
  for (const PMString& item : items) out.push_back(item.GetUTF8String());
  return out;
}

// Unix milliseconds of a UTC calendar time.
inline int64 UtcMillis(int year, int month, int day, int hour, int minute, int second) {
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  return static_cast<int64>(timegm(&utc)) * 1000;
}

// Words of a test's own for message keys while it lives, so that a message
// is compared as the person reads it, with its numbers and names put in.
// The keys read as themselves again afterwards: the cases that run after it
// in the same process compare keys.
class ScopedWords {
 public:
  explicit ScopedWords(std::initializer_list<std::pair<const char*, const char*>> words) {
    for (const auto& word : words) {
      HostStrings::AddTranslation(word.first, word.second);
      keys_.push_back(word.first);
    }
  }
  ~ScopedWords() {
    for (const std::string& key : keys_) HostStrings::AddTranslation(key, key);
  }
  ScopedWords(const ScopedWords&) = delete;
  ScopedWords& operator=(const ScopedWords&) = delete;

 private:
  std::vector<std::string> keys_;
};

// A session logged in as "demo" on a stand-in server of its own, whose request
// log starts empty. `install` adds routes before the server starts.
class LoggedInTest : public SessionTest {
 protected:
  void LogInToNewServer(const std::function<void(qzserver::StandInServer&)>& install = nullptr) {
    server_.reset();
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    if (install) install(*server_);
    server_->Start();
    ASSERT_TRUE(prefs_);
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("demo", "demo", ""));
    server_->ClearRequests();
  }

  // "editor", a user of two tenants, logged in to "Tenant A" (11) on the
  // server already started, as the login dialog leaves the session: the
  // password kept, the tenant named, the tenant list read.
  void LogInAsEditorToTenantA() {
    ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
    utils_->SetPassword("editor-Pass1");
    utils_->SetUserDataCommand("editor", kTrue);
    utils_->SetTenantName("Tenant A");
    ASSERT_TRUE(utils_->SetTenant("11"));
    utils_->SetTenantList(utils_->GetServerTenantList());
    utils_->UpdateSessionInfo();
  }

  // The options LogInToNewServer starts its servers with; a fixture may
  // change them before it logs in (e.g. to serve TLS).
  qzserver::StandInServer::Options serverOptions_ = [] {
    qzserver::StandInServer::Options options;
    options.threads = 4;
    return options;
  }();
  std::unique_ptr<qzserver::StandInServer> server_;
  InterfacePtr<IQZUtils> utils_ = Utils();
  InterfacePtr<IQZMPrefData> prefs_ = WorkspaceData<IQZMPrefData>();
};

}  // namespace qztest
