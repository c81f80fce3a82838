#include "MultiPartServlet.h"

#include <sys/stat.h>

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZSimpleTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "QZProcessBudget.h"
#include "QZCurlHandles.h"
#include "QZVerboseSwitch.h"
#include "QZLogRedaction.h"
#include "QZProcessTimer.h"
#include "QZTransportSettings.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "QZTransferDiagnostics.h"

namespace {

constexpr long kMaxCachedConnections = 10;
// The longest the wait loop sleeps between passes when libcurl names no
// earlier time-out (it wakes at once on socket activity).
constexpr int kMaxWaitMs = 100;

using QZServices::Utils;

int64 MultiPartServletNowInSeconds() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->GetCurrentTimeInSeconds() : 0;
}

// The file part's contents come straight from the open stream.
size_t ReadFromStream(char* buffer, size_t size, size_t count, void* stream) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(stream));
}

// Lets libcurl send the part again (a redirect, a rewound connection).
int SeekInStream(void* stream, curl_off_t offset, int origin) {
  return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK
                                                                                           : CURL_SEEKFUNC_CANTSEEK;
}


// The size of what an open stream will deliver: the size of the file it was
// opened on at the moment it was opened, not of whatever the path names later.
bool SizeOfOpenStream(std::FILE* stream, int64* size) {
  struct stat info {};
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<int64>(info.st_size);
  return true;
}

// The error reply of a file that cannot be sent, in the server's envelope so
// that callers read it with the usual reply tests.
std::string FileErrorReply(const PMString& message) {
  const PMString escaped = CQZMXmlUtils::EncodeXML(message);
  PMString reply;
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    reply = utils->GetErrorResponse(escaped, MultiPartServlet::kFileUnreadableErrorCode);
  }
  if (reply.IsEmpty()) {
    reply = "<ServerResponse><success>false</success><message>";
    reply.Append(escaped);
    reply.Append("</message><details></details><resultList></resultList><errCode>");
    reply.AppendNumber(MultiPartServlet::kFileUnreadableErrorCode);
    reply.Append("</errCode></ServerResponse>");
  }
  return reply.GetUTF8String();
}

}  // namespace

struct MultiPartServlet::Handles {
  QZCurl::EasyHandle transfer;
  QZCurl::MultiHandle multi;
  QZCurl::MimeHandle form;
  QZCurl::HeaderList headers;
  // Last: leaves the multi handle before either handle goes.
  QZCurl::MultiMembership membership;
  QZCurl::CallbackGuard guard;
};

namespace {

int XferInfoThunk(void* servlet, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                  curl_off_t uploadNow) {
  return MultiPartServlet::ProgressCallback(servlet, static_cast<int64>(downloadTotal), static_cast<int64>(downloadNow),
                                            static_cast<int64>(uploadTotal), static_cast<int64>(uploadNow));
}

}  // namespace

MultiPartServlet::MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath,
                                   FieldMap fields, const K2Vector<PMString>& files)
    : fServer(server), fServletPath(servletPath), fFormFields(std::move(fields)), fFiles(files), fShareHandle(share) {
  Init();
}

MultiPartServlet::MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath,
                                   const PMString& params, const K2Vector<PMString>& files)
    : fServer(server), fServletPath(servletPath), fFiles(files), fShareHandle(share) {
  ParseParams(params);
  Init();
}

MultiPartServlet::~MultiPartServlet() {
  fHandles.reset();
  for (std::FILE* stream : fOpenStreams) {
    if (stream) std::fclose(stream);
  }
  DeleteTemporaryFiles();
}

void MultiPartServlet::ParseParams(const PMString& params) {
  if (params.IsEmpty()) return;
  for (int32 n = 1;; ++n) {
    std::unique_ptr<PMString> item = params.GetItem("&", n);
    if (!item) break;
    if (item->IsEmpty()) continue;
    const int32 equals = item->IndexOfString("=");
    const PMString name = equals >= 0 ? item->Substring(0, equals) : *item;
    const PMString value = equals >= 0 ? item->Substring(equals + 1) : *item;
    fFormFields[name.GetUTF8String()] = value.GetUTF8String();
  }
}

void MultiPartServlet::Init() {
  fURL = fServer;
  fURL.Append(fServletPath);
  fHandles = std::make_unique<Handles>();
  try {
    // The form belongs to a transfer handle, so the handle comes first.
    QZCurl::EasyOptions options;
    options.share = fShareHandle;
    options.verbose = IsVerboseCurlWanted();
    options.logClassName = "MultiPartServlet";
    fHandles->transfer = QZCurl::CreateEasyHandle(options);
    BuildForm();
    fHandles->multi = QZCurl::CreateMultiHandle();
    fHandles->headers.Append("Expect:");
    CURL* transfer = fHandles->transfer.get();
    QZCurl::SetOption(transfer, CURLOPT_NOPROGRESS, 0L);
    QZCurl::SetOption(transfer, CURLOPT_XFERINFOFUNCTION, &XferInfoThunk);
    QZCurl::SetOption(transfer, CURLOPT_XFERINFODATA, this);
    // An upload is a write: its handle follows no redirect (a 307 or 308
    // followed would send the form again to another place, a 301, 302 or
    // 303 would turn it into a GET there, after the server may have taken
    // it). The redirect is answered as it came (the facade judges it).
    QZCurl::SetMultiOption(fHandles->multi.get(), CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
  } catch (const QZCurl::OptionError& e) {
    ModelLogError(PMString(typeid(*this).name()), "Init", PMString(e.what()));
    fTransferResult = e.code();
    fHandles.reset();
  } catch (const std::exception& e) {
    ModelLogError(PMString(typeid(*this).name()), "Init", PMString(e.what()));
    fTransferResult = CURLE_FAILED_INIT;
    fHandles.reset();
  }
}

void MultiPartServlet::BuildForm() {
  fHandles->form.reset(curl_mime_init(fHandles->transfer.get()));
  if (!fHandles->form) throw std::bad_alloc();
  curl_mime* form = fHandles->form.get();
  AddFileInformation();
  fHandles->headers.Append("Accept: application/xml");
  fHandles->headers.Append("Accept-Charset: UTF-8");
  for (const auto& field : fFormFields) {
    curl_mimepart* part = curl_mime_addpart(form);
    if (!part) throw std::bad_alloc();
    curl_mime_name(part, field.first.c_str());
    curl_mime_data(part, field.second.data(), field.second.size());
  }
  curl_mimepart* submit = curl_mime_addpart(form);
  if (!submit) throw std::bad_alloc();
  curl_mime_name(submit, "submit");
  curl_mime_data(submit, "send", CURL_ZERO_TERMINATED);
}

void MultiPartServlet::AddFileInformation() {
  if (fFiles.empty()) return;
  fOpenStreams.reserve(fFiles.size());
  const PMString className(typeid(*this).name());
  for (const PMString& entry : fFiles) {
    const int32 equals = entry.IndexOfString("=");
    const PMString fieldName = equals >= 0 ? entry.Substring(0, equals) : entry;
    const PMString listedPath = equals >= 0 ? entry.Substring(equals + 1) : entry;

    PMString pathToSend = listedPath;
    if (InterfacePtr<IQZUtils> utils = Utils()) {
      int16 compressed = 0;
      pathToSend = utils->GetFilePathIfAccepted(listedPath, compressed);
      if (compressed) fTemporaryFiles.push_back(pathToSend.GetUTF8String());
    }

    errno = 0;
    std::FILE* stream = CJobFileManager::OpenFile(pathToSend, "rb");
    const int openError = errno;
    int64 size = 0;
    if (!stream || !SizeOfOpenStream(stream, &size)) {
      // A part without its file would send an empty or truncated upload that
      // the server takes as the file: refuse the whole form instead.
      if (stream) std::fclose(stream);
      fFormError = "Cannot open the file to upload: ";
      fFormError.Append(listedPath);
      if (!stream && openError != 0) {
        fFormError.Append(" (");
        fFormError.Append(std::strerror(openError));
        fFormError.Append(")");
      }
      ModelLogError(className, "AddFileInformation", fFormError);
      return;
    }
    fOpenStreams.push_back(stream);

    PMString message("Multipart Filepath ");
    message.Append(listedPath);
    ModelLogInfo(className, "AddFileInformation", message);
    TransferDiagnostic("File %s file size %lld", pathToSend.GetUTF8String().c_str(), static_cast<long long>(size));

    fCurrentFileName = IDFile(listedPath).GetFileName();

    curl_mimepart* part = curl_mime_addpart(fHandles->form.get());
    if (!part) throw std::bad_alloc();
    curl_mime_name(part, fieldName.GetUTF8String().c_str());
    curl_mime_filename(part, fCurrentFileName.GetUTF8String().c_str());
    curl_mime_data_cb(part, static_cast<curl_off_t>(size), &ReadFromStream, &SeekInStream, nullptr, stream);
  }
}

std::string MultiPartServlet::RefusalOfForm() const {
  return fFormError.IsEmpty() ? std::string() : FileErrorReply(fFormError);
}

void MultiPartServlet::Perform() {
  if (!fFormError.IsEmpty()) throw QuzaraException(RefusalOfForm());
  if (!fHandles) {  // the handle could not be made: fTransferResult tells why
    fFacts = QZTransferFacts::NeverSent(static_cast<CURLcode>(fTransferResult));
    return;
  }
  CURL* transfer = fHandles->transfer.get();
  CURLM* multi = fHandles->multi.get();

  // The line names the file going up; a form of fields alone (a check-in
  // after its file went up as the revision, details saved) sends none and
  // leaves the line to what did.
  InterfacePtr<IQZSimpleTransferData> progress;
  if (SendsAFile()) progress = QueryWorkspaceData<IQZSimpleTransferData>();
  if (progress) progress->SetProgress(fCurrentFileName, 0, 0, 0, 0);
  fStartTime = MultiPartServletNowInSeconds();

  const std::string url = fURL.GetUTF8String();
  try {
    QZCurl::SetOption(transfer, CURLOPT_URL, url.c_str());
    QZCurl::SetOption(transfer, CURLOPT_HTTPHEADER, fHandles->headers.get());
    QZCurl::SetOption(transfer, CURLOPT_MIMEPOST, fHandles->form.get());
    QZCurl::SetOption(transfer, CURLOPT_WRITEFUNCTION, &MultiPartServlet::WriteCallback);
    QZCurl::SetOption(transfer, CURLOPT_WRITEDATA, this);
    QZCurl::SetOption(transfer, CURLOPT_MAXFILESIZE_LARGE,
                      static_cast<curl_off_t>(QZTransport::GetReplyLimitBytes()));
    fHandles->membership = QZCurl::MultiMembership(multi, transfer);
  } catch (const QZCurl::OptionError& e) {
    ModelLogError(PMString(typeid(*this).name()), "Perform", PMString(e.what()));
    fTransferResult = e.code();
    fFacts = QZTransferFacts::NeverSent(static_cast<CURLcode>(fTransferResult));
    return;
  } catch (const std::runtime_error& e) {
    ModelLogError(PMString(typeid(*this).name()), "Perform", PMString(e.what()));
    fTransferResult = CURLE_FAILED_INIT;
    fFacts = QZTransferFacts::NeverSent(CURLE_FAILED_INIT);
    return;
  }

  // A process whose network work has used up its budget sends nothing more;
  // the upload counts against it from here to its end.
  QZProcessBudget* const budget = QZProcessBudget::Current();
  if (budget && budget->Spent()) {
    ModelLogError(PMString(typeid(*this).name()), "Perform", "The process's budget is spent: not uploading");
    fHandles->membership.Reset();
    DeleteTemporaryFiles();
    fTransferResult = CURLE_OPERATION_TIMEDOUT;
    fFacts = QZTransferFacts::NeverSent(CURLE_OPERATION_TIMEDOUT);
    return;
  }
  QZProcessBudget::Work work;
  fTransferResult = CURLE_OK;
  // On the main thread the host's loop turns for its wait-safe work between
  // the looks at the connection, and the user may cancel the upload.
  HostMainLoop::Wait wait;
  bool cancelled = false;
  bool outOfTime = false;
  int running = 0;
  CURLMcode code = curl_multi_perform(multi, &running);
  while (code == CURLM_OK && running) {
    wait.Turn(0);
    if (wait.Cancelled()) {
      cancelled = true;
      break;
    }
    if (budget && budget->Spent()) {
      outOfTime = true;
      break;
    }
    long timeoutMs = -1;
    curl_multi_timeout(multi, &timeoutMs);
    const int waitMs = timeoutMs < 0 || timeoutMs > kMaxWaitMs ? kMaxWaitMs : static_cast<int>(timeoutMs);
    code = curl_multi_wait(multi, nullptr, 0, waitMs, nullptr);
    if (code == CURLM_OK) code = curl_multi_perform(multi, &running);
  }
  if (cancelled) {
    ModelLogInfo(PMString(typeid(*this).name()), "Perform", "The user cancelled the upload");
    fTransferResult = CURLE_ABORTED_BY_CALLBACK;
  } else if (outOfTime) {
    ModelLogError(PMString(typeid(*this).name()), "Perform", "The process's budget is spent: the upload stops");
    fTransferResult = CURLE_OPERATION_TIMEDOUT;
  } else if (code != CURLM_OK) {
    TransferDiagnostic("curl_multi_perform() failed, code %d.\n", static_cast<int>(code));
    fTransferResult = CURLE_FAILED_INIT;
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (!cancelled && !outOfTime && message->msg == CURLMSG_DONE && message->easy_handle == transfer)
      fTransferResult = message->data.result;
  }
  if (fReplyTooLarge) fTransferResult = CURLE_FILESIZE_EXCEEDED;
  // Any byte of the form on its way, or an answer, reached the server: the
  // transfer's libcurl code alone does not tell (a connection refused after
  // a redirect was followed).
  fFacts = QZTransferFacts::Read(transfer, static_cast<CURLcode>(fTransferResult));
  fHTTPStatus = fFacts.status;
  fHandles->membership.Reset();
  // The gzip copies have been sent (or never will be): they are not kept
  // beside the user's files, whatever happened.
  DeleteTemporaryFiles();
  // What the progress handling threw goes on to the caller now that libcurl
  // is out of the way.
  fHandles->guard.RethrowIfAny();

  if (progress) {
    // The line the panel shows under its search box: a cut connection or a
    // refused transfer read "Upload complete" beside the message that the
    // job was not checked in.
    progress->SetProgressText(PMString(
        fTransferResult == CURLE_OK ? "0x1a4f00kUploadCompleteStringKey" : "0x1a4f00kUploadFailedStringKey",
        PMString::kTranslateDuringCall));
    progress->PublishProgress();
  }

  char* effectiveURL = nullptr;
  double totalTime = 0;
  curl_off_t uploaded = 0;
  curl_off_t speed = 0;
  curl_easy_getinfo(transfer, CURLINFO_EFFECTIVE_URL, &effectiveURL);
  curl_easy_getinfo(transfer, CURLINFO_TOTAL_TIME, &totalTime);
  curl_easy_getinfo(transfer, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_getinfo(transfer, CURLINFO_SPEED_UPLOAD_T, &speed);
  TransferDiagnostic("Worker: %s: completed %.0lf bytes in %.3lf seconds, averaging %.0lf Bps\n",
               QZLogRedaction::RedactParameters(effectiveURL ? effectiveURL : url).c_str(), static_cast<double>(uploaded),
               totalTime, static_cast<double>(speed));
  StopProcessTimer();
}

void MultiPartServlet::DeleteTemporaryFiles() {
  for (const std::string& path : fTemporaryFiles) FileUtils::DeleteFile(IDFile(path));
  fTemporaryFiles.clear();
}

int MultiPartServlet::ProgressCallback(void* servlet, int64 /*downloadTotal*/, int64 /*downloadNow*/,
                                       int64 uploadTotal, int64 uploadNow) {
  auto* self = static_cast<MultiPartServlet*>(servlet);
  try {
    self->OnProgress(uploadTotal, uploadNow);
  } catch (...) {
    if (self->fHandles) self->fHandles->guard.Capture();
    return 1;  // libcurl ends the transfer as aborted
  }
  return 0;
}

size_t MultiPartServlet::WriteCallback(char* data, size_t size, size_t count, void* servlet) {
  auto* self = static_cast<MultiPartServlet*>(servlet);
  const size_t length = size * count;
  if (self->fReplyText.size() + length > static_cast<size_t>(QZTransport::GetReplyLimitBytes())) {
    self->fReplyTooLarge = true;
    return 0;
  }
  try {
    self->fReplyText.append(data, length);
  } catch (...) {
    if (self->fHandles) self->fHandles->guard.Capture();
    return 0;  // libcurl ends the transfer with its write error
  }
  return length;
}

void MultiPartServlet::OnProgress(int64 uploadTotal, int64 uploadNow) {
  // The upload process sending the form gives the main loop its turns while
  // the bytes go out; the host ending it throws here, which ends the
  // transfer (see Perform).
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->YieldDuringUpload();
  ++fProgressCalls;
  if (fProgressCalls % 5 != 0) return;
  ++fProgressSamples;
  const int64 elapsed = MultiPartServletNowInSeconds() - fStartTime;
  const int64 sample = elapsed != 0 ? uploadNow / elapsed : 0;
  fSpeedSum += sample;
  if (!SendsAFile()) return;
  InterfacePtr<IQZSimpleTransferData> progress(QueryWorkspaceData<IQZSimpleTransferData>());
  if (progress) {
    progress->SetProgress(fCurrentFileName, uploadTotal, uploadNow, fSpeedSum / static_cast<int64>(fProgressSamples),
                          elapsed);
  }
}
