// Placing jobs into layouts: the checks a script caller is told about, the
// placement script and the host's runner.
#include "QZPlacing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "HostIDs.h"
#include "HostLayout.h"
#include "HostScripts.h"
#include "ILink.h"
#include "IPageItem.h"
#include "ModelLog.h"
#include "QZLayoutDocuments.h"
#include "QZPathConvert.h"
#include "QZStringReplace.h"

namespace {

std::string U8(const PMString& text) { return text.GetUTF8String(); }

PMString Verbatim(const std::string& text) {
  PMString result(text);
  result.SetTranslatable(kFalse);
  return result;
}

std::string Replaced(std::string text, const std::string& find, const std::string& replacement) {
  qz::ReplaceAllIn(text, find, replacement);
  return text;
}

// Whether `text` is exactly one literal opened by `open`: brackets pair up
// outside string literals, the first one closes at the last character, every
// string ends, and nothing could run as a statement of its own or call
// anything (no ";", "=", "`", parentheses or line breaks outside strings).
bool IsSingleLiteral(const std::string& text, char open) {
  if (text.empty() || text.front() != open) return false;
  std::vector<char> closers;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      else if (c == '\n' || c == '\r') return false;
      continue;
    }
    switch (c) {
      case '\'':
      case '"': quote = c; break;
      case '{': closers.push_back('}'); break;
      case '[': closers.push_back(']'); break;
      case '}':
      case ']':
        if (closers.empty() || closers.back() != c) return false;
        closers.pop_back();
        if (closers.empty() && i + 1 != text.size()) return false;
        break;
      case ';': case '=': case '`': case '(': case ')': case '\n': case '\r': case '/':
        return false;
      default: break;
    }
  }
  return !quote && closers.empty();
}

// "(x,y)" as the host's point "[x,y]"; "" when it is no single list.
std::string ToScriptPoint(const PMString& placePoint) {
  if (placePoint.IsEmpty()) return "[0,0]";
  const std::string point = Replaced(Replaced(U8(placePoint), "(", "["), ")", "]");
  return IsSingleLiteral(point, '[') ? point : std::string();
}

// Backslashes are the other platform's separators; the host path is written
// as the POSIX path the script's File object reads.
std::string ToScriptPath(const PMString& path) {
  return U8(QZPathConvert::ToPosixPMString(Verbatim(Replaced(U8(path), "\\", "/"))));
}

// Whether a link feeds the frame: a placed file's link names the frame, a
// placed story's the story the frame shows.
bool HoldsLink(IDataBase* db, UID frame) {
  if (!db) return false;
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  if (!links) return false;
  if (links->GetLinksOfObject(frame).Length() > 0) return true;
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, frame));
  return item && item->GetContentUID() != kInvalidUID && links->GetLinksOfObject(item->GetContentUID()).Length() > 0;
}

}  // namespace

namespace QZPlacing {

PMString ToScriptString(const PMString& text, char quote) {
  std::string out(1, quote);
  const std::string in = U8(text);
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\\' || c == '\'' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else if (c == 0xE2 && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(in[i + 2]) == 0xA8 || static_cast<unsigned char>(in[i + 2]) == 0xA9)) {
      // The line and paragraph separators end a line inside a literal.
      out += static_cast<unsigned char>(in[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += quote;
  return Verbatim(out);
}

PMString ToScriptRecord(const PMString& properties) {
  const std::string record =
      Replaced(Replaced(Replaced(U8(properties), "=>", ":"), ")", "}"), "(", "{");
  return Verbatim(IsSingleLiteral(record, '{') ? record : std::string());
}

PMString BuildPlaceOnPageScript(int32 pageIndex, const PMString& path, const PMString& placePoint,
                                const PMString& layerName, int16 showOptions, int16 autoflow,
                                const PMString& properties) {
  const std::string point = ToScriptPoint(placePoint);
  const std::string record = properties.IsEmpty() ? std::string() : U8(ToScriptRecord(properties));
  if (point.empty() || (!properties.IsEmpty() && record.empty())) return PMString();
  std::string script = "var nPageItemCount = app.activeDocument.pages.length;var oResult = \"\";";
  script += "if (nPageItemCount > 0)oResult = app.activeDocument.pages[" + std::to_string(pageIndex) + "].place(File (";
  script += U8(ToScriptString(Verbatim(ToScriptPath(path)), '\'')) + ")," + point;
  script += layerName.IsEmpty() ? std::string(",\"\"")
                                : ", app.activeDocument.layers.item(" + U8(ToScriptString(layerName, '"')) + ")";
  script += std::string(",") + (showOptions ? "true" : "false") + "," + (autoflow ? "true" : "false");
  if (!record.empty()) script += "," + record;
  script += ");oResult;";
  return Verbatim(script);
}

bool16 IsLayerExists(const PMString& layerName) {
  const std::string script = " var oResult = \"false\"; var oLayer = app.activeDocument.layers.item(" +
                             U8(ToScriptString(layerName, '"')) + "); if(oLayer.isValid) oResult = \"true\"; oResult;";
  ModelLogInfo("QZPlacing", "IsLayerExists", PMString());
  const HostScripts::Result result = HostScripts::RunJavaScript(Verbatim(script));
  PMString logged("strResult : ");
  logged.Append(result.value);
  ModelLogInfo("QZPlacing", "IsLayerExists", logged);
  return result.error == kSuccess && result.value.Contains("true") ? kTrue : kFalse;
}

UIDRef GetPlacementTarget(IDataBase* db, UID item) {
  if (!db) return kInvalidUIDRef;
  if (db->GetClass(item) == kStoryBoss) {
    const UIDList frames = HostLayout::GetFramesShowing(UIDRef(db, db->GetRootUID()), item);
    if (frames.Length() > 0) return frames.GetRef(0);
  }
  return UIDRef(db, item);
}

bool16 PlaceJob(Support& support, const PMString& jobID, IDataBase* db, UID item) {
  if (support.IsJobDeleted(jobID)) {
    support.SetErrorCode(kJobDeletedCode);
    return kFalse;
  }
  if (support.HasAssets(jobID)) support.DownloadJob(jobID);
  K2Vector<PMString> jobIDs;
  jobIDs.push_back(jobID);
  UIDList frames(GetPlacementTarget(db, item));
  const ErrorCode placed = support.Place(jobIDs, frames, kFalse);
  if (placed == kSuccess) return kTrue;
  // The script caller learns why through the code.
  support.SetErrorCode(placed);
  return kFalse;
}

bool16 CreateLinkForFrame(Support& support, const PMString& jobID, IDataBase* db, UID frame) {
  if (!HoldsLink(db, frame)) {
    support.SetErrorCode(kCreateJobLinkErrorCode);
    return kFalse;
  }
  if (!support.HasJob(jobID)) return kFalse;
  K2Vector<PMString> jobIDs;
  jobIDs.push_back(jobID);
  UIDList frames(UIDRef(db, frame));
  return support.Place(jobIDs, frames, kTrue) == kSuccess ? kTrue : kFalse;
}

ErrorCode PlaceJobWithScript(Support& support, IDataBase* db, UID page, const PMString& jobID,
                             const PMString& placePoint, const PMString& layerName, int16 showOptions,
                             int16 autoflow, const PMString& properties) {
  if (support.IsJobDeleted(jobID)) {
    support.SetErrorCode(kJobDeletedCode);
    return kFailure;
  }
  if (!layerName.IsEmpty() && !IsLayerExists(layerName)) {
    support.SetErrorCode(kLayerMissingCode);
    return kFailure;
  }
  if (!support.DoesJobAcceptFiles(jobID)) {
    support.SetErrorCode(kJobAcceptsNoFilesCode);
    return kFailure;
  }
  // A point or properties that are no single literal would run as script
  // code of their own: refused before anything is downloaded.
  if (BuildPlaceOnPageScript(0, PMString(), placePoint, PMString(), 0, 0, properties).IsEmpty()) return kFailure;
  const bool16 hasAssets = support.HasAssets(jobID);
  if (hasAssets) support.DownloadJob(jobID);
  const PMString path = hasAssets ? support.GetLocalFile(jobID) : support.GetPromiseFile(jobID);
  const PMString script = BuildPlaceOnPageScript(QZLayoutDocuments::GetDocumentPageIndex(db, page), path, placePoint,
                                                 layerName, showOptions, autoflow, properties);
  // The host hands back no placed objects here, only whether it ran.
  return HostScripts::RunJavaScript(script).error;
}

}  // namespace QZPlacing
