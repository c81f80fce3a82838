/*
 * Lets session users take jobs, give them up and ask about them, and serves the stored files'
 * bytes. Each route but the file stream runs behind WithUser, which settles who is asking before
 * any job is looked up. A handler reads copies from the JobStore, decides on them, makes its
 * change through Update and then reads the job again for the reply. The free functions at the top
 * build the refusals and success lists, so that routes in other files can answer in the same form.
 */
#include "JobStateRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JobStore.h"
#include "FormCodec.h"
#include "LoginRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "TransportRoutes.h"

namespace qzserver {

// The first plain part of that name wins. A part with a file name is an uploaded file and is
// passed over, so a file never stands in for a field's text.
std::string FieldOf(const Request& request, const std::string& name) {
  for (const FormPart& part : request.parts)
    if (part.name == name && part.filename.empty()) return part.content;
  return request.Param(name);
}

// The whole text must be a number above zero: "1700000000000" is taken as it is, while "12x" (the
// parse stops at the x), "-5" and an absent field all give the present time.
int64_t FileDateOf(const Request& request, const std::string& field) {
  const std::string text = FieldOf(request, field);
  char* end = nullptr;
  const long long date = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || date <= 0) return JobStore::NowMs();
  return date;
}

void Refuse(Response& response, int errCode, const std::string& message) {
  response.SetEnvelope(Envelope{false, message, "", "", "", errCode});
}

std::string TenantOf(const Request& request) {
  // A session's tenant is the server's to keep: a cookie naming another
  // never moves it. Only a request of no session (to a server that asks for
  // none) goes by the cookie its client kept.
  return request.sessionId.empty() ? request.Cookie("Tenant") : request.sessionTenant;
}

bool InTenant(const StoredJob& job, const std::string& tenant) { return JobStore::InTenant(job, tenant); }

void RefuseWithoutRight(Response& response, const std::string& message) {
  response.SetEnvelope(Envelope{false, message, "", "", "", kErrNoRight}, 403);
}

// An empty string means allowed. That covers three cases: no user name, a status the user's rights
// say nothing about (no value in `may`), and a right that is granted. A refusal needs a right that
// is present and false.
std::string StatusRightRefusal(const StandInServer& server, const std::string& userName, const StoredJob& job,
                               const char* right, const std::string& what) {
  if (userName.empty()) return std::string();
  const std::optional<bool> may = StatusRightOf(server, userName, job.statusID, right);
  if (!may || *may) return std::string();
  return "You may not " + what + " job '" + job.name + "' in the status " + job.statusName + ".";
}

std::string CheckOutRightRefusal(const StandInServer& server, const std::string& userName, const StoredJob& job) {
  return StatusRightRefusal(server, userName, job, "canCheckOut", "check out");
}

// An empty list still makes a success, with nothing in its result list.
void Succeed(Response& response, const std::vector<StoredJob>& jobs) {
  Envelope envelope;
  for (const StoredJob& job : jobs) envelope.resultList += JobStore::JobXml(job);
  response.SetEnvelope(envelope);
}

namespace {

// Runs `handler` for requests with a session user; the others get 401.
Handler WithUser(StandInServer* server,
                 std::function<void(const Request&, Response&, const SessionUser&)> handler) {
  // The lambda keeps its own copy of `handler` but a bare pointer to the server, so the server
  // must outlive its routes. The inner handler can count on a user ID that is not empty;
  // ReleaseRefusal depends on that.
  return [server, handler](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*server, request);
    if (user.id.empty()) return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    handler(request, response, user);
  };
}

// Why `user` may not give the job up; 0 when they may. `mayOverride`: the
// user may take back a job another user holds (ROLE_JOB_OVERRIDE).
int ReleaseRefusal(const std::optional<StoredJob>& job, const SessionUser& user, bool mayOverride,
                   std::string* message) {
  // `message` is written only on a refusal. The order of the checks decides which reason a client
  // sees: a deleted job is reported as deleted whoever holds it.
  if (!job) {
    *message = "No such job.";
    return 404;
  }
  if (job->deleted) {
    *message = "Job '" + job->name + "' is deleted.";
    return kErrDeleted;
  }
  // The holder passes at once. Anybody else needs the override and a job that somebody holds, so
  // even an overriding user gets kErrNotHolder for a job that is not checked out. An empty user ID
  // would equal the empty holder of a free job and pass, hence the need for WithUser.
  if (job->checkedOutByID != user.id && (job->checkedOutByID.empty() || !mayOverride)) {
    *message = job->checkedOutByID.empty() ? "Job '" + job->name + "' is not checked out."
                                           : "Job '" + job->name + "' is checked out by " + job->checkedOutByName + ".";
    return kErrNotHolder;
  }
  return 0;
}

// Gives the job of "jobIdentifier" up for its holder; the reply as the
// server sends it. Returns whether it was released.
bool Release(JobStore& store, const Request& request, Response& response, const SessionUser& user) {
  const std::string id = FieldOf(request, "jobIdentifier");
  std::string message;
  // The override is passed as false: checking in is left to the holder, whatever roles the user
  // has.
  const int refusal = ReleaseRefusal(store.Get(id), user, false, &message);
  if (refusal != 0) {
    Refuse(response, refusal, message);
    return false;
  }
  // checkoutContext is left as it was. JobXml leaves it out while nobody holds the job, and the
  // next check-out clears it.
  store.Update(id, [](StoredJob& job) {
    job.checkedOutByID.clear();
    job.checkedOutByName.clear();
  });
  // Read again after the change, so that the reply shows the job without its holder.
  Succeed(response, {*store.Get(id)});
  return true;
}

// Gives up every job of "jobIdentifier" (IDs joined by ",") that the user
// may give up: their own, and with `mayOverride` another user's too. None:
// the first refusal. Some: a success listing them, with a warning naming the
// others' refusals.
void ReleaseAll(JobStore& store, const Request& request, Response& response, const SessionUser& user,
                bool mayOverride) {
  std::vector<StoredJob> released;
  std::string warning;
  int firstRefusal = 0;
  std::string firstMessage = "No job was named.";
  // Each ID is settled in turn, and a release stands even if a later ID is refused, unlike
  // check-out, which checks them all first. With "7,7" the first 7 is released and the second is
  // refused as not checked out, so the reply lists job 7 once and carries a warning.
  for (const std::string& id : SplitAtCommas(FieldOf(request, "jobIdentifier"))) {
    std::string message;
    const int refusal = ReleaseRefusal(store.Get(id), user, mayOverride, &message);
    if (refusal != 0) {
      // Zero means that nothing has been refused yet, so the code and message of the first refusal
      // are kept and later ones go into the warning alone.
      if (firstRefusal == 0) {
        firstRefusal = refusal;
        firstMessage = message;
      }
      warning += (warning.empty() ? "" : " ") + message;
      continue;
    }
    store.Update(id, [](StoredJob& job) {
      job.checkedOutByID.clear();
      job.checkedOutByName.clear();
    });
    released.push_back(*store.Get(id));
  }
  // With nothing released and nothing refused there was no ID to look at; the 404 then goes with
  // the initial "No job was named."
  if (released.empty()) return Refuse(response, firstRefusal == 0 ? 404 : firstRefusal, firstMessage);
  Envelope envelope;
  for (const StoredJob& job : released) envelope.resultList += JobStore::JobXml(job);
  response.SetEnvelope(envelope);
  if (warning.empty()) return;
  // The envelope is already rendered here, so the warning is put into the body text right behind
  // the closing message tag. This has to come after SetEnvelope.
  const std::string afterMessage = "</message>";
  response.body.insert(response.body.find(afterMessage) + afterMessage.size(),
                       "<warning>" + XmlEscape(warning) + "</warning>");
}

}  // namespace

// A session whose user has no record gives the same empty result as no session, and WithUser
// answers both with 401.
SessionUser SessionUserOf(const StandInServer& server, const Request& request) {
  if (request.sessionUser.empty()) return SessionUser();
  const UserRecord* user = server.Data().FindUser(request.sessionUser);
  return user ? SessionUser{user->userID, user->displayName} : SessionUser();
}

void InstallJobStateRoutes(StandInServer& server) {
  // The handlers run long after this function has returned and keep these two pointers, so the
  // server and its store must live as long as the routes do.
  StandInServer* owner = &server;
  JobStore* store = &server.Jobs();

  server.AddPost(kCheckOutJobsPath, WithUser(owner, [owner, store](const Request& request, Response& response,
                                                                   const SessionUser& user) {
    const std::vector<std::string> ids = SplitAtCommas(request.Param("jobIdentifiers"));
    // The first pass only checks and the second only changes, so a refusal of the last ID leaves
    // the earlier jobs untouched. The right is checked before the holder: a user without it gets
    // the 403 even for a job that somebody else holds.
    for (const std::string& id : ids) {
      const std::optional<StoredJob> job = store->Get(id);
      if (!job) return Refuse(response, 404, "No such job: " + id);
      if (job->deleted) return Refuse(response, kErrDeleted, "Job '" + job->name + "' is deleted.");
      // Rights are looked up by the session's user name, while holders are compared by user ID.
      const std::string unentitled = CheckOutRightRefusal(*owner, request.sessionUser, *job);
      if (!unentitled.empty()) return RefuseWithoutRight(response, unentitled);
      if (!job->checkedOutByID.empty() && job->checkedOutByID != user.id)
        return Refuse(response, kErrHeldByOther,
                      "Job '" + job->name + "' is checked out by " + job->checkedOutByName + ".");
    }
    std::vector<StoredJob> changed;
    for (const std::string& id : ids) {
      // Taking a job again that one already holds also lands here, and clears the context of the
      // earlier check-out.
      store->Update(id, [&user](StoredJob& job) {
        job.checkedOutByID = user.id;
        job.checkedOutByName = user.name;
        job.checkoutContext.clear();
      });
      changed.push_back(*store->Get(id));
    }
    Succeed(response, changed);
  }));

  server.AddPost(kCancelCheckoutPath, WithUser(owner, [owner, store](const Request& request, Response& response,
                                                                     const SessionUser& user) {
    // Here the role does count, and it is read anew for each request.
    ReleaseAll(*store, request, response, user, HoldsRole(*owner, request.sessionUser, "ROLE_JOB_OVERRIDE"));
  }));

  server.AddPost(kCheckInJobPath,
                 WithUser(owner, [store](const Request& request, Response& response, const SessionUser& user) {
                   // The form is copied into the record before the outcome is known, then marked
                   // with it. A refused check-in is recorded too, with `accepted` false.
                   StoredUpload upload{kCheckInJobPath, FieldOf(request, "jobIdentifier"), user.id, request.parts, false};
                   upload.accepted = Release(*store, request, response, user);
                   store->RecordUpload(std::move(upload));
                 }));

  server.AddGet(kJobPermissionsPath,
                WithUser(owner, [store](const Request& request, Response& response, const SessionUser& user) {
                  const std::optional<StoredJob> job = store->Get(request.Param("jobIdentifier"));
                  if (!job) return Refuse(response, 404, "No such job.");
                  // Judged by the holder alone: a free job and one's own job can be edited.
                  const bool canEdit = job->checkedOutByID.empty() || job->checkedOutByID == user.id;
                  Envelope envelope;
                  envelope.resultList = std::string("<permissions><canEdit>") + (canEdit ? "true" : "false") +
                                        "</canEdit></permissions>";
                  response.SetEnvelope(envelope);
                }));

  server.AddGet(kCheckedOutJobsPath,
                WithUser(owner, [store](const Request&, Response& response, const SessionUser& user) {
                  Succeed(response, store->CheckedOutBy(user.id));
                }));

  server.AddGet(Regex{std::string(kFileStreamPath) + "(jf-[^/]+)"}, [store](const Request& request,
                                                                            Response& response) {
    // The first group of the pattern, which is the whole file ID with its "jf-" prefix, as
    // JobStore::FileIDFor makes it.
    const std::string id = request.matches.at(1);
    const std::optional<JobStore::FoundFile> found = store->FindFile(id);
    if (!found) return response.SetEnvelope(Envelope{false, "File not found: " + id, "", "", "", 404}, 404);
    response.headers.emplace_back("X-File-Modified", std::to_string(found->revision.modifiedMs));
    // An empty file is answered without a stream or an etag, but it still carries the date header
    // set above.
    if (found->revision.bytes.empty()) {
      response.contentType = "application/octet-stream";
      return;
    }
    // The stream callback is called after this handler has ended, so it shares ownership of the
    // bytes; a reference to `found` would dangle.
    auto bytes = std::make_shared<const std::string>(found->revision.bytes);
    response.SetStream(
        bytes->size(),
        [bytes](uint64_t offset, char* buffer, size_t capacity) -> size_t {
          if (offset >= bytes->size()) return 0;
          // The last piece is cut to what is left: with 10 bytes, offset 8 and capacity 4, it
          // copies 2. At offset 10 the check above returns 0, and it also keeps this subtraction
          // from wrapping around.
          const size_t length = std::min<size_t>(capacity, bytes->size() - static_cast<size_t>(offset));
          bytes->copy(buffer, length, static_cast<size_t>(offset));
          return length;
        },
        "application/octet-stream");
    // Made from the date and the size, so a file that changes in either gets another validator.
    response.etag = FileValidator(found->revision.modifiedMs, bytes->size());
  });
}

}  // namespace qzserver
