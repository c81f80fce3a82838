#pragma once
// The model's one HTTP client for the server's REST API, on the utilities
// boss (interface 0x1A4F00). Requests run on the calling thread; downloads
// travel on the facade's transfer thread while the caller polls.
//
// The request operations return the server's reply as UTF-8 bytes and throw
// QuzaraException whose text is an error reply in the server's envelope.
// They are read from what the typed operations (ServletReply,
// MultipartReply) tell: done, refused, not sent, not known (QZServerReply.h);
// a caller that acts on which of these it was asks the typed operation.
// Arguments are taken by value: the facade's own appends (the correlation
// identifier) never reach the caller's strings. The order of the operations
// is binding: both plug-ins call them through this interface.
#include <map>
#include <string>

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServerReply.h"

class CQZJobTO;

class IQZServerFacade : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZSERVERFACADE.Get() };

  // Request methods of CallServlet; any other value sends a GET.
  enum { kMethodGet = 0, kMethodPost = 1, kMethodDelete = 2 };

  // Parameters and form fields: UTF-8 name to UTF-8 value, in name order.
  using ParameterMap = std::map<std::string, std::string>;

  // server + servletPath + "?" + query (GET/DELETE) or a form body (POST).
  virtual std::string CallServlet(PMString server, PMString servletPath, PMString query, int32 method) = 0;
  // The parameters URL-escaped and joined into the query first.
  virtual std::string CallServlet(PMString server, PMString servletPath, ParameterMap parameters,
                                  int32 method) = 0;
  // A POST of an XML body.
  virtual std::string CallServletWithRequestBody(PMString server, PMString servletPath, PMString body) = 0;
  virtual std::string CallServletWithRequestBody(PMString server, PMString servletPath, PMString query,
                                                 PMString body) = 0;
  // A multipart POST; fields as "name=value" items joined by "&", files as
  // "fieldName=localPath" items. `job` may be null; `unused` is not read.
  // The server's refusal of an uploaded file (5013) is answered as the
  // server's reply, whatever its status, and told to nobody: the caller
  // tells the person (QZUploadReply::Answer).
  virtual std::string CallMultipartServlet(PMString server, PMString servletPath, PMString fields,
                                           K2Vector<PMString> files, const CQZJobTO* job, int32 unused) = 0;
  virtual std::string CallMultipartServlet(PMString server, PMString servletPath, ParameterMap fields,
                                           K2Vector<PMString> files, const CQZJobTO* job) = 0;
  virtual void SetConnected() = 0;
  // Downloads `sourceURL` into `destination`; true when the server answered
  // with a 2xx status and the file is complete. An HTTP error or a transport
  // failure throws QuzaraException with the error reply that names the cause
  // (the server's refusal in its own words), and its code, words and HTTP
  // status as data; an abort and a destination that cannot be written
  // answer false.
  virtual bool16 DownloadFile(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state) = 0;
  // DownloadFile of a file whose record gives its size: the transfer stops
  // (and throws the error reply that says so) soon after it passes that
  // size, whatever length the server announces. 0: no size known.
  virtual bool16 DownloadFileOfSize(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state,
                                    int64 expectedBytes) = 0;
  virtual PMString GetCurlVersion() = 0;
  virtual bool16 IsConnected() = 0;
  // Drops the shared cookies, DNS entries and TLS sessions.
  virtual void ResetCookie() = 0;
  // A POST of a form body already encoded ("name=value&..." in UTF-8), as
  // CallServlet posts a query: a body of megabytes (a long note) is sent as
  // it is, never copied into a text and back. The reply as CallServlet's.
  virtual std::string PostFormBody(PMString server, PMString servletPath, std::string body) {
    return CallServlet(server, servletPath, PMString::Verbatim(body), kMethodPost);
  }
  // CallServlet's request, told as its outcome; CallServlet answers the
  // outcome's reply text or throws it. A facade that does not judge its
  // exchanges itself tells a reply as done and a failure as not known.
  virtual QZServerReply ServletReply(PMString server, PMString servletPath, PMString query, int32 method) {
    try {
      return QZServerReply::Make(QZServerReply::Outcome::kDone, CallServlet(server, servletPath, query, method), false);
    } catch (const QuzaraException& e) {
      return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, e.what(), true);
    }
  }
  // CallMultipartServlet's upload, told as its outcome, as ServletReply.
  // Not sent: nothing of the form reached the server (no connection was
  // made, or a file of the list could not be read).
  virtual QZServerReply MultipartReply(PMString server, PMString servletPath, ParameterMap fields,
                                       K2Vector<PMString> files, const CQZJobTO* job) {
    try {
      return QZServerReply::Make(QZServerReply::Outcome::kDone,
                                 CallMultipartServlet(server, servletPath, fields, files, job), false);
    } catch (const QuzaraException& e) {
      return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, e.what(), true);
    }
  }
  // The typed forms of the other request operations, as ServletReply: the
  // road of the writes (QZWriteRoad) sends through them.
  virtual QZServerReply ServletReply(PMString server, PMString servletPath, ParameterMap parameters, int32 method) {
    try {
      return QZServerReply::Make(QZServerReply::Outcome::kDone, CallServlet(server, servletPath, parameters, method),
                                 false);
    } catch (const QuzaraException& e) {
      return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, e.what(), true);
    }
  }
  virtual QZServerReply PostFormReply(PMString server, PMString servletPath, std::string body) {
    try {
      return QZServerReply::Make(QZServerReply::Outcome::kDone, PostFormBody(server, servletPath, std::move(body)),
                                 false);
    } catch (const QuzaraException& e) {
      return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, e.what(), true);
    }
  }
  virtual QZServerReply BodyReply(PMString server, PMString servletPath, PMString query, PMString body) {
    try {
      return QZServerReply::Make(QZServerReply::Outcome::kDone,
                                 CallServletWithRequestBody(server, servletPath, query, body), false);
    } catch (const QuzaraException& e) {
      return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, e.what(), true);
    }
  }
  // Whether the server takes `userName` and `password` for a sign-in, asked
  // apart from the session (its cookies neither sent nor kept, the session
  // it opens ended at once): a password change whose reply was lost is read
  // back by it. Done: taken; refused: not taken; else not known.
  virtual QZServerReply CheckSignIn(PMString server, PMString userName, PMString password) {
    (void)server;
    (void)userName;
    (void)password;
    return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  }
};
