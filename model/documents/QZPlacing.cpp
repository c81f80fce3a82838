// Placing jobs into layouts: the checks a script caller is told about, the
// placement script and the host's runner.
#include "QZPlacing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "HostIDs.h"
#include "HostLayout.h"
#include "QZPageItems.h"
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

// Reads the literals a place point or a property record may hold: numbers,
// strings, true and false, and lists and records of them, with record keys
// that are names, strings or numbers. Anything else (a name, an operator, a
// call, "new", a comment opener such as "//" or "<!--") stops the reader, so
// nothing the script engine would run can pass as a literal.
class LiteralReader {
 public:
  explicit LiteralReader(const std::string& text) : fText(text) {}

  // Whether the whole text is one literal opened by `open`.
  bool IsSingle(char open) {
    if (At() != open || !Value(0)) return false;
    SkipBlanks();
    return fAt == fText.size();
  }

 private:
  // Deeper nesting than any placement needs is refused, so the reader's own
  // stack stays small whatever it is given.
  static constexpr int kMaxDepth = 32;

  char At() const { return fAt < fText.size() ? fText[fAt] : '\0'; }
  void SkipBlanks() {
    while (At() == ' ' || At() == '\t') ++fAt;
  }
  static bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Value(int depth) {
    if (depth > kMaxDepth) return false;
    SkipBlanks();
    const char c = At();
    if (c == '[') return Sequence(']', depth, false);
    if (c == '{') return Sequence('}', depth, true);
    if (c == '\'' || c == '"') return String();
    if (c == '-' || c == '+' || c == '.' || IsDigit(c)) return Number();
    const std::string name = Name();
    return name == "true" || name == "false";
  }

  // A list "[v, ...]" or a record "{key: v, ...}", possibly empty.
  bool Sequence(char close, int depth, bool record) {
    ++fAt;
    SkipBlanks();
    if (At() == close) {
      ++fAt;
      return true;
    }
    for (;;) {
      if (record && !Key()) return false;
      if (!Value(depth + 1)) return false;
      SkipBlanks();
      if (At() == close) {
        ++fAt;
        return true;
      }
      if (At() != ',') return false;
      ++fAt;
    }
  }

  bool Key() {
    SkipBlanks();
    const char c = At();
    bool read = false;
    if (c == '\'' || c == '"') read = String();
    else if (IsDigit(c)) read = Number();
    else read = !Name().empty();
    if (!read) return false;
    SkipBlanks();
    if (At() != ':') return false;
    ++fAt;
    return true;
  }

  std::string Name() {
    const size_t begin = fAt;
    if (!IsNameStart(At())) return std::string();
    while (IsNameStart(At()) || IsDigit(At())) ++fAt;
    return fText.substr(begin, fAt - begin);
  }

  // A quoted text on one line; a backslash takes the next character along.
  bool String() {
    const char quote = At();
    for (++fAt; fAt < fText.size(); ++fAt) {
      const char c = fText[fAt];
      if (c == '\n' || c == '\r') return false;
      if (c == '\\') {
        ++fAt;
        if (At() == '\n' || At() == '\r') return false;
        continue;
      }
      if (c == quote) {
        ++fAt;
        return true;
      }
    }
    return false;
  }

  // A decimal number with an optional sign, fraction and exponent.
  bool Number() {
    if (At() == '-' || At() == '+') ++fAt;
    size_t digits = 0;
    while (IsDigit(At())) ++fAt, ++digits;
    if (At() == '.') {
      ++fAt;
      while (IsDigit(At())) ++fAt, ++digits;
    }
    if (digits == 0) return false;
    if (At() == 'e' || At() == 'E') {
      ++fAt;
      if (At() == '-' || At() == '+') ++fAt;
      if (!IsDigit(At())) return false;
      while (IsDigit(At())) ++fAt;
    }
    // "1abc" or "1.2.3" is no number.
    return !IsNameStart(At()) && !IsDigit(At()) && At() != '.';
  }

  const std::string& fText;
  size_t fAt = 0;
};

bool IsSingleLiteral(const std::string& text, char open) { return LiteralReader(text).IsSingle(open); }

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
  const UIDRef frame = QZPageItems::GetStoryFrameRef(UIDRef(db, item));
  return frame.GetDataBase() ? frame : UIDRef(db, item);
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

ErrorCode PlaceJobWithScript(Support& support, K2Vector<IScript*>& placed, IDataBase* db, UID page,
                             const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                             int16 showOptions, int16 autoflow, const PMString& properties) {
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
  return support.RunPlacementScript(script, placed);
}

}  // namespace QZPlacing
