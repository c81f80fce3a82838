#pragma once
// The server facade (implementation kQZMServerFacadeImpl of IQZServerFacade
// on the utilities boss): composes and sends every REST request on the
// caller's thread, retries transient failures, maps failures to error
// replies, keeps the session's cookies, and downloads files through its
// transfer thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "IQZServerFacade.h"
#include "QZServerReply.h"
#include "QZCurlHandles.h"
#include "QZTransferFacts.h"
#include "TransferQueue.h"

class IQZUtils;
class MultiPartServlet;
class QZShareHandle;
class TransferInfo;
class TransferThread;

class QZServerFacade : public CPMUnknown<IQZServerFacade> {
 public:
  explicit QZServerFacade(IPMUnknown* boss);
  ~QZServerFacade() override;

  std::string CallServlet(PMString server, PMString servletPath, PMString query, int32 method) override;
  std::string CallServlet(PMString server, PMString servletPath, ParameterMap parameters, int32 method) override;
  std::string CallServletWithRequestBody(PMString server, PMString servletPath, PMString body) override;
  std::string PostFormBody(PMString server, PMString servletPath, std::string body) override;
  std::string CallServletWithRequestBody(PMString server, PMString servletPath, PMString query,
                                         PMString body) override;
  std::string CallMultipartServlet(PMString server, PMString servletPath, PMString fields,
                                   K2Vector<PMString> files, const CQZJobTO* job, int32 unused) override;
  std::string CallMultipartServlet(PMString server, PMString servletPath, ParameterMap fields,
                                   K2Vector<PMString> files, const CQZJobTO* job) override;
  // The typed operations: what each request or upload came to, judged once
  // (Judge). The reply-text operations above answer them (Answer).
  QZServerReply ServletReply(PMString server, PMString servletPath, PMString query, int32 method) override;
  QZServerReply ServletReply(PMString server, PMString servletPath, ParameterMap parameters, int32 method) override;
  // The POST branch of ServletReply: the query sent as a form body.
  QZServerReply PostServletReply(PMString server, PMString servletPath, PMString body);
  QZServerReply PostFormReply(PMString server, PMString servletPath, std::string body) override;
  QZServerReply CheckSignIn(PMString server, PMString userName, PMString password) override;
  QZServerReply BodyReply(PMString server, PMString servletPath, PMString body);
  QZServerReply BodyReply(PMString server, PMString servletPath, PMString query, PMString body) override;
  QZServerReply MultipartReply(PMString server, PMString servletPath, PMString fields, K2Vector<PMString> files,
                               const CQZJobTO* job);
  QZServerReply MultipartReply(PMString server, PMString servletPath, ParameterMap fields,
                               K2Vector<PMString> files, const CQZJobTO* job) override;
  void SetConnected() override;
  bool16 DownloadFile(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state) override;
  bool16 DownloadFileOfSize(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state,
                            int64 expectedBytes) override;
  // What one download came to, told one way (DownloadFileOfSize turns it
  // into its caller's channels: true, false, or the error reply thrown).
  struct DownloadResult {
    enum class Outcome {
      kDone,      // the file is in place under its name
      kRefused,   // the server answered with an error: `reply`, in its words
      kNotKnown,  // the exchange failed on its way (cut, timed out, unreachable): `reply` names the cause
      kStopped,   // ended short of the server's doing: cancelled, out of time, the destination not
                  // writable ("" then), the disk full or a file of no known size too large (`reply`)
    };
    Outcome outcome = Outcome::kStopped;
    std::string reply;            // the error reply, "" where there is nothing to tell
    // The reply's code, words and HTTP status as data, and whether the
    // words are the server's own refusal (the person reads them).
    QuzaraException::Facts facts;
    bool lostConnection = false;  // the server answered 503
    bool fileNotFound = false;    // the server answered 404: it has no such file
  };
  DownloadResult Download(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state,
                          int64 expectedBytes);
  // Announces a download that is to come after the next one: the next
  // DownloadFile queues its transfer right behind its own, so that the
  // transfer thread goes on to it at once instead of waiting for its caller
  // to come back; the DownloadFile of the same source into the same folder
  // then takes that transfer over instead of asking again, whatever other
  // downloads came in between. The announcements are used up by the next
  // DownloadFile, in the order they came; at most kDownloadsAhead transfers
  // wait ahead, and one already waiting is not queued twice. An empty source
  // withdraws the announcements and drops the transfers queued ahead that no
  // DownloadFile took over (cancelled, their hidden files removed).
  static constexpr size_t kDownloadsAhead = 4;
  void SetNextDownload(PMString sourceURL, PMString destinationFolder);
  PMString GetCurlVersion() override;
  bool16 IsConnected() override;
  void ResetCookie() override;

  // The job identifier part of a request, for log lines only.
  virtual PMString GetJobIdentifierText(const PMString& query);
  virtual PMString GetJobIdentifierText(const ParameterMap& parameters);
  // The POST branch of CallServlet: the query is sent as a form body
  // (PostServletReply, answered).
  virtual std::string CallPostServlet(PMString server, PMString servletPath, PMString body);

  // False for the plain-text and JSON resources whose replies are not judged.
  static bool IsReplyCheckRequired(const PMString& servletPath);
  // libcurl's URL escape: every byte but ASCII letters, digits and "-._~"
  // becomes "%" and two upper-case hex digits.
  static std::string EscapeURLComponent(const std::string& bytes);
  void LogReplySuccess(const std::string& reply);

 protected:
  // What one request ended with after its last attempt: the facts of its
  // transfers (QZTransferFacts: reached a server over every attempt) and
  // the reply that came.
  struct CurlOutcome {
    QZTransferFacts facts;
    std::string reply;
    // Where a redirect not followed pointed (its Location), "" for none.
    std::string location;
  };
  // The sign-in's POST (QZWrites::IsSignIn): a redirect to the same host,
  // from http to https too, is followed with the same form; one to another
  // host is not (the password goes nowhere else) and is judged as any.
  CurlOutcome SignInExchange(std::string url, const std::string& body, std::string& movedTo);
  // The exchange with the server of one request ("GET", "DELETE", or a POST
  // of `body`) with its retries: what its last attempt ended with, before
  // anything judges it. Everything a reply goes through after that (the
  // mapping of failures and statuses, the check of the reply's form, the
  // readers of each request) is the same whoever answered.
  // A read (QZWrites::IsRead) is tried again after any transient failure
  // and follows redirects; a write is sent again only where nothing of it
  // left, and a redirect answered to it is judged, never followed.
  virtual CurlOutcome Exchange(const std::string& url, const char* method, const std::string* body, bool xmlBody,
                               bool read);

 private:
  // Which failures may be retried: a GET any transient one; a POST or DELETE
  // only those that prove the request never reached the server.
  enum class RetryPolicy { kResend, kOnlyUnsent };

  PMString ClassName() const;
  void AppendCorrelationId(PMString& query);
  // Fresh easy handle for a request; throws QZCurl::OptionError.
  QZCurl::EasyHandle NewRequestHandle();
  // The outcome of a request whose handle could not be configured.
  CurlOutcome RefusedOutcome(const QZCurl::OptionError& error);
  // `exportCookies`: the session's cookie list takes the handle's cookies
  // (not for a check apart from the session, CheckSignIn).
  CurlOutcome ExecuteCurl(CURL* handle, RetryPolicy policy, bool exportCookies = true);
  // One attempt of `handle`, as curl_easy_perform. On the main thread, and
  // for a process's request on its thread, the host's main loop turns for its
  // wait-safe work (HostMainLoop::Wait) while the server is waited for, and
  // the user's cancel ends the attempt with CURLE_ABORTED_BY_CALLBACK.
  CURLcode PerformWaiting(CURL* handle);
  static constexpr int kWaitTurnMs = 50;
  static bool ShouldRetry(int32 attempt, const QZTransferFacts& facts, RetryPolicy policy);
  void ExportCookies(CURL* handle);
  // How a judged reply is logged before its form is judged: not, whole
  // (IQZUtils::LogServerResponse), or as far as its success field.
  enum class ReplyLog { kNone, kWhole, kSuccessField };
  struct JudgeRules {
    bool checkForm = true;  // the reply must be XML or JSON (IsReplyCheckRequired)
    ReplyLog log = ReplyLog::kNone;
    bool upload = false;    // a multipart upload's, of `job` (may be null)
    const CQZJobTO* job = nullptr;
  };
  // The one judge of what an exchange came to, by steps: an upload's reply
  // read first (JudgeUploadFirst), the transport's result and the HTTP
  // status (JudgeExchange), then the reply's form (JudgeForm). The reply is
  // taken over: a list reply of a hundred megabytes is never held twice on
  // its way to the caller.
  QZServerReply Judge(CurlOutcome outcome, const JudgeRules& rules);
  // The judgement described (its code and words as data, Described), then
  // what it changes in the session done apart from the judge (Settle).
  QZServerReply Conclude(CurlOutcome outcome, const JudgeRules& rules);
  static QZServerReply Described(QZServerReply judged);
  QZServerReply Settle(QZServerReply judged);
  std::optional<QZServerReply> JudgeUploadFirst(const CurlOutcome& outcome, const CQZJobTO* job);
  QZServerReply JudgeExchange(const QZTransferFacts& facts, std::string reply);
  QZServerReply JudgeTransportFailure(const QZTransferFacts& facts);
  QZServerReply JudgeRedirect(long status);
  QZServerReply JudgeRefusalStatus(long status, const std::string& reply);
  QZServerReply JudgeErrorStatus(long status, std::string reply);
  QZServerReply JudgeForm(QZServerReply judged, bool checkForm);
  static QZServerReply NotConnected();
  static PMString JoinQuery(const ParameterMap& parameters);
  // Sends a composed upload and judges it.
  QZServerReply RunUpload(MultiPartServlet& servlet, const CQZJobTO* job);
  PMString MapTransportError(CURLcode code);
  std::string GetForbiddenErrorResponse(const std::string& reply);
  // The server's JSON refusal at HTTP `status` as the error reply, in its
  // words and with its code (the status where it names none).
  std::string JsonRefusalReply(const std::string& reply, int32 status);
  void LogCurlError(CURLcode code, const PMString& method, const char* errorBuffer);
  void DeleteDestinationFile(const std::string& path);
  // The steps of Download: what one download works with, its attempts, and
  // what they ended with judged.
  struct DownloadTarget;
  struct AttemptsEnd;
  AttemptsEnd RunDownloadAttempts(DownloadTarget& target);
  DownloadResult JudgeDownload(const AttemptsEnd& end, int64 expectedBytes);
  static size_t writeStringResponse(char* data, size_t size, size_t count, void* buffer);
  static int VerboseLoggingCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* unused);

  // A transfer queued ahead for a DownloadFile to come (SetNextDownload)
  // of `source` into `folder`; an announcement while the record is empty.
  struct AheadDownload {
    std::string source;
    std::string folder;
    std::shared_ptr<TransferInfo> record;
  };
  // The transfer queued ahead for `source` into `folder`, taken over; empty
  // when none matches (those for other downloads stay queued ahead).
  std::shared_ptr<TransferInfo> TakeAheadDownload(const std::string& source, const std::string& folder);
  // Queues the announced downloads behind what is queued now, but for
  // `current` itself; the announcements are used up either way.
  void QueueAnnouncedDownloads(const std::string& current, bool verbose);
  // Cancels a transfer queued ahead and removes its hidden file.
  static void DropAheadDownload(AheadDownload& ahead);

  TransferQueue fQueue;
  std::mutex fAheadMutex;
  std::vector<AheadDownload> fAnnounced;  // in the order they came
  std::vector<AheadDownload> fAhead;      // in the order they were queued
  std::unique_ptr<TransferThread> fTransferThread;
  std::shared_ptr<QZShareHandle> fShareHandle;
  bool16 fConnected = kTrue;
};
