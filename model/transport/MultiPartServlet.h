#pragma once
// One multipart/form-data POST of form fields and local files to a server
// path, run to its end on the calling thread, with a progress line for the
// user and the reply collected as bytes.
//
// The form holds, in this order: one file part per entry of the file list
// (entry "fieldName=localPath", sent under the file's own name; compressible
// types gzipped first when the configuration asks for it), the form fields
// by name (byte order), then "submit" = "send".
//
// The servlet does not judge the transfer's result or HTTP status: the
// caller reads them with the reply text after Perform and decides. The one
// failure it reports itself is a file of the list that cannot be read: then
// nothing is sent and Perform throws QuzaraException whose text is an error
// reply. An exception thrown by the progress handling ends the transfer and
// leaves Perform once libcurl is out of the way.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "K2Vector.h"
#include "PMString.h"
#include "QZTransferFacts.h"

// libcurl's share handle type, without dragging its headers into every includer.
typedef void CURLSH;

class MultiPartServlet {
 public:
  // Form fields: UTF-8 name to UTF-8 value, one value per name, in name order.
  using FieldMap = std::map<std::string, std::string>;

  // Error code of the error reply thrown when a file of the list cannot be
  // read (the transfer library's code for an unreadable upload source).
  static constexpr int32 kFileUnreadableErrorCode = 26;

  // `share` is borrowed (the transfer thread's share handle) and may be null.
  // `files` holds "fieldName=localPath" entries, in the order they are sent.
  // The fields are taken, not copied: a field may be megabytes (a note).
  MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath, FieldMap fields,
                   const K2Vector<PMString>& files);
  // The same with the fields as "name=value" items joined by "&".
  MultiPartServlet(CURLSH* share, const PMString& server, const PMString& servletPath, const PMString& params,
                   const K2Vector<PMString>& files);
  virtual ~MultiPartServlet();

  MultiPartServlet(const MultiPartServlet&) = delete;
  MultiPartServlet& operator=(const MultiPartServlet&) = delete;

  // Sends the form and waits for the whole reply. Throws QuzaraException
  // (nothing sent) when a file of the list could not be opened.
  void Perform();
  // The error reply Perform throws for a form that cannot be sent (a file of
  // the list could not be opened); empty when the form can go.
  std::string RefusalOfForm() const;

  // The reply body as it arrived (UTF-8 bytes); read after Perform.
  const std::string& GetReplyText() const { return fReplyText; }
  // libcurl's result of the transfer (0: it ended normally) and the final
  // HTTP status (0: none arrived); read after Perform. A servlet whose
  // handle could not be made or configured reports that failure and sends
  // nothing.
  int32 GetTransferResult() const { return fTransferResult; }
  long GetHTTPStatus() const { return fHTTPStatus; }
  // Whether any of it reached a server (an answer came, a byte of the
  // request went out, a redirect was followed); read after Perform.
  bool ReachedServer() const { return fFacts.reachedServer; }
  // The facts of the transfer (QZTransferFacts); read after Perform.
  const QZTransferFacts& Facts() const { return fFacts; }

  // The server address followed by the servlet path.
  const PMString& GetURL() const { return fURL; }
  // The fields as they will be sent (after ParseParams for the text form).
  const FieldMap& GetFormFields() const { return fFormFields; }
  // The file name shown in the progress line: that of the last file added.
  const PMString& GetCurrentFileName() const { return fCurrentFileName; }
  // Whether the form holds a file part; only then is there a progress line.
  bool SendsAFile() const { return !fCurrentFileName.IsEmpty(); }

  // libcurl callbacks (the servlet is their user data).
  static int ProgressCallback(void* servlet, int64 downloadTotal, int64 downloadNow, int64 uploadTotal,
                              int64 uploadNow);
  static size_t WriteCallback(char* data, size_t size, size_t count, void* servlet);

 protected:
  void Init();
  void ParseParams(const PMString& params);
  void BuildForm();
  void AddFileInformation();
  // Every progress report of libcurl; may throw (see Perform).
  virtual void OnProgress(int64 uploadTotal, int64 uploadNow);
  void DeleteTemporaryFiles();

 private:
  PMString fServer;
  PMString fServletPath;
  PMString fURL;
  PMString fCurrentFileName;
  FieldMap fFormFields;
  K2Vector<PMString> fFiles;
  std::vector<std::FILE*> fOpenStreams;
  int64 fStartTime = 0;
  uint64 fProgressSamples = 0;
  int64 fSpeedSum = 0;
  int16 fProgressCalls = 0;
  CURLSH* fShareHandle = nullptr;
  // The libcurl handles, form and header list, with their owners.
  struct Handles;
  std::unique_ptr<Handles> fHandles;
  std::string fReplyText;
  // The reply went past the transport's reply limit and was stopped there.
  bool fReplyTooLarge = false;
  int32 fTransferResult = 0;
  long fHTTPStatus = 0;
  QZTransferFacts fFacts;

  // Paths of gzip copies made for the form; deleted with the servlet.
  std::vector<std::string> fTemporaryFiles;
  // Set when a file of the list could not be opened: Perform sends nothing.
  PMString fFormError;
};
