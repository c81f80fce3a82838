#include "MultiPartServlet.h"

#include <sys/stat.h>

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZSimpleTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZCurlHandles.h"
#include "QZLogRedaction.h"
#include "QZProcessTimer.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "UtilsBoss.h"

namespace {

constexpr long kMaxCachedConnections = 10;
// The longest the wait loop sleeps between passes when libcurl names no
// earlier time-out (it wakes at once on socket activity).
constexpr int kMaxWaitMs = 100;

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

int64 NowInSeconds() {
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

int XferInfoThunk(void* servlet, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                  curl_off_t uploadNow) {
  return MultiPartServlet::ProgressCallback(servlet, static_cast<int64>(downloadTotal), static_cast<int64>(downloadNow),
                                            static_cast<int64>(uploadTotal), static_cast<int64>(uploadNow));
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

// The URL with the values of secret query items masked, for diagnostics.
std::string RedactedURL(const std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return url;
  return url.substr(0, query + 1) + QZLogRedaction::RedactFormText(std::string_view(url).substr(query + 1));
}

}  // namespace

MultiPartServlet::MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath,
                                   const FieldMap& fields, const K2Vector<PMString>& files)
    : fServer(server), fServletPath(servletPath), fFormFields(fields), fFiles(files), fShareHandle(share) {
  Init();
}

MultiPartServlet::MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath,
                                   const PMString& params, const K2Vector<PMString>& files)
    : fServer(server), fServletPath(servletPath), fFiles(files), fShareHandle(share) {
  ParseParams(params);
  Init();
}

MultiPartServlet::~MultiPartServlet() {
  if (fMultiHandle && fTransferHandle) curl_multi_remove_handle(fMultiHandle, fTransferHandle);
  if (fTransferHandle) curl_easy_cleanup(fTransferHandle);
  if (fMultiHandle) curl_multi_cleanup(fMultiHandle);
  curl_mime_free(fForm);
  curl_slist_free_all(fHeaderList);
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
  // The form belongs to a transfer handle, so the handle comes first.
  fTransferHandle = CreateEasyHandle(fShareHandle, true);
  if (!fTransferHandle) return;
  BuildForm();
  fMultiHandle = curl_multi_init();
  fHeaderList = curl_slist_append(fHeaderList, "Expect:");
  curl_easy_setopt(fTransferHandle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(fTransferHandle, CURLOPT_XFERINFOFUNCTION, &XferInfoThunk);
  curl_easy_setopt(fTransferHandle, CURLOPT_XFERINFODATA, this);
  if (fMultiHandle) curl_multi_setopt(fMultiHandle, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
}

void MultiPartServlet::BuildForm() {
  fForm = curl_mime_init(fTransferHandle);
  if (!fForm) return;
  AddFileInformation();
  fHeaderList = curl_slist_append(fHeaderList, "Accept: application/xml");
  fHeaderList = curl_slist_append(fHeaderList, "Accept-Charset: UTF-8");
  for (const auto& field : fFormFields) {
    curl_mimepart* part = curl_mime_addpart(fForm);
    curl_mime_name(part, field.first.c_str());
    curl_mime_data(part, field.second.data(), field.second.size());
  }
  curl_mimepart* submit = curl_mime_addpart(fForm);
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
    std::fprintf(stderr, "File %s file size %lld", pathToSend.GetUTF8String().c_str(), static_cast<long long>(size));

    fCurrentFileName = IDFile(listedPath).GetFileName();

    curl_mimepart* part = curl_mime_addpart(fForm);
    curl_mime_name(part, fieldName.GetUTF8String().c_str());
    curl_mime_filename(part, fCurrentFileName.GetUTF8String().c_str());
    curl_mime_data_cb(part, static_cast<curl_off_t>(size), &ReadFromStream, &SeekInStream, nullptr, stream);
  }
}

void MultiPartServlet::Perform() {
  if (!fFormError.IsEmpty()) throw QuzaraException(FileErrorReply(fFormError));
  if (!fTransferHandle || !fMultiHandle) return;

  InterfacePtr<IQZSimpleTransferData> progress(QueryWorkspaceData<IQZSimpleTransferData>());
  if (progress) progress->SetProgress(fCurrentFileName, 0, 0, 0, 0);
  fStartTime = NowInSeconds();

  const std::string url = fURL.GetUTF8String();
  curl_easy_setopt(fTransferHandle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(fTransferHandle, CURLOPT_HTTPHEADER, fHeaderList);
  curl_easy_setopt(fTransferHandle, CURLOPT_MIMEPOST, fForm);
  curl_easy_setopt(fTransferHandle, CURLOPT_WRITEFUNCTION, &MultiPartServlet::WriteCallback);
  curl_easy_setopt(fTransferHandle, CURLOPT_WRITEDATA, this);

  curl_multi_add_handle(fMultiHandle, fTransferHandle);
  int running = 0;
  curl_multi_perform(fMultiHandle, &running);
  while (running) {
    long timeoutMs = -1;
    curl_multi_timeout(fMultiHandle, &timeoutMs);
    fd_set readSet, writeSet, errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    int maxDescriptor = -1;
    const CURLMcode code = curl_multi_fdset(fMultiHandle, &readSet, &writeSet, &errorSet, &maxDescriptor);
    if (code != CURLM_OK) {
      std::fprintf(stderr, "curl_multi_fdset() failed, code %d.\n", static_cast<int>(code));
      break;
    }
    const int waitMs = timeoutMs < 0 || timeoutMs > kMaxWaitMs ? kMaxWaitMs : static_cast<int>(timeoutMs);
    if (waitMs > 0) curl_multi_wait(fMultiHandle, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(fMultiHandle, &running);
  }

  if (progress) {
    progress->SetProgressText(PMString("0x1a4f00kUploadCompleteStringKey", PMString::kTranslateDuringCall));
    progress->PublishProgress();
  }

  char* effectiveURL = nullptr;
  double totalTime = 0;
  curl_off_t uploaded = 0;
  curl_off_t speed = 0;
  curl_easy_getinfo(fTransferHandle, CURLINFO_EFFECTIVE_URL, &effectiveURL);
  curl_easy_getinfo(fTransferHandle, CURLINFO_TOTAL_TIME, &totalTime);
  curl_easy_getinfo(fTransferHandle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_getinfo(fTransferHandle, CURLINFO_SPEED_UPLOAD_T, &speed);
  std::fprintf(stderr, "Worker: %s: completed %.0lf bytes in %.3lf seconds, averaging %.0lf Bps\n",
               RedactedURL(effectiveURL ? effectiveURL : url).c_str(), static_cast<double>(uploaded), totalTime,
               static_cast<double>(speed));
  StopProcessTimer();

  // The gzip copies have been sent: they are not kept beside the user's files.
  DeleteTemporaryFiles();
}

void MultiPartServlet::DeleteTemporaryFiles() {
  for (const std::string& path : fTemporaryFiles) FileUtils::DeleteFile(IDFile(path));
  fTemporaryFiles.clear();
}

int MultiPartServlet::ProgressCallback(void* servlet, int64 /*downloadTotal*/, int64 /*downloadNow*/,
                                       int64 uploadTotal, int64 uploadNow) {
  static_cast<MultiPartServlet*>(servlet)->OnProgress(uploadTotal, uploadNow);
  return 0;
}

size_t MultiPartServlet::WriteCallback(char* data, size_t size, size_t count, void* servlet) {
  const size_t length = size * count;
  static_cast<MultiPartServlet*>(servlet)->fReplyText.append(data, length);
  return length;
}

void MultiPartServlet::OnProgress(int64 uploadTotal, int64 uploadNow) {
  ++fProgressCalls;
  if (fProgressCalls % 5 != 0) return;
  ++fProgressSamples;
  const int64 elapsed = NowInSeconds() - fStartTime;
  const int64 sample = elapsed != 0 ? uploadNow / elapsed : 0;
  fSpeedSum += sample;
  InterfacePtr<IQZSimpleTransferData> progress(QueryWorkspaceData<IQZSimpleTransferData>());
  if (progress) {
    progress->SetProgress(fCurrentFileName, uploadTotal, uploadNow, fSpeedSum / static_cast<int64>(fProgressSamples),
                          elapsed);
  }
}
