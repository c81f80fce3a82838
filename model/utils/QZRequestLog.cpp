#include "QZRequestLog.h"

#include <cctype>
#include <string>
#include <string_view>

#include "ModelLog.h"
#include "QZLogRedaction.h"

namespace QZRequestLog {

namespace {

// Besides the names every log treats as secret: "shot" carries the one-time
// value of a single-sign-on login and of the web pages opened signed in.
bool IsSecretItem(std::string_view name) {
  if (QZLogRedaction::IsSecretName(name)) return true;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "shot";
}

std::string MaskQuery(std::string_view query) {
  std::string masked;
  masked.reserve(query.size());
  size_t begin = 0;
  while (begin <= query.size()) {
    size_t end = query.find('&', begin);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view item = query.substr(begin, end - begin);
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos && IsSecretItem(item.substr(0, equals))) {
      masked.append(item.substr(0, equals + 1));
      masked.append(QZLogRedaction::kMask);
    } else {
      masked.append(item);
    }
    if (end == query.size()) break;
    masked.push_back('&');
    begin = end + 1;
  }
  return masked;
}

}  // namespace

PMString MaskParameters(const PMString& parameters) {
  const std::string text = parameters.GetUTF8String();
  const size_t question = text.find('?');
  std::string masked;
  if (question == std::string::npos) {
    masked = MaskQuery(text);
  } else {
    masked = text.substr(0, question + 1);
    masked += MaskQuery(std::string_view(text).substr(question + 1));
  }
  PMString result(masked);
  result.SetTranslatable(kFalse);
  return result;
}

void LogRequest(const PMString& className, const PMString& method, const PMString& baseURL,
                const PMString& servletPath, const PMString& parameters) {
  PMString base(" - strBaseUrl :");
  base.Append(baseURL);
  ModelLogDebug(className, method, base);
  PMString servlet(" - strServletpath :");
  servlet.Append(servletPath);
  ModelLogDebug(className, method, servlet);
  PMString params(" - strParams :");
  params.Append(MaskParameters(parameters));
  ModelLogDebug(className, method, params);
}

}  // namespace QZRequestLog
