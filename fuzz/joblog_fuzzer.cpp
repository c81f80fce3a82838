// Arbitrary bytes as a script's job-log call (user, job, action and its
// "key=value" parameters, parted by the unit separator 0x1F) through the
// model's job-log list (GenerateJobLogListXML, what IQZUtils::ProcessJobLog
// posts to the server).
//
// The list is XML that libxml2 reads, and the server reads back what the
// script gave: each parameter split at its first "=" (one without, or
// starting with it, is both key and value), every text whole. Texts that
// XML cannot carry (control characters) are left out by the writer, so the
// read-back is compared for inputs without them. A crash or sanitizer report
// is a fault too.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CQZJobLogTO.h"
#include "FuzzSession.h"
#include "K2Vector.h"
#include "PMString.h"

namespace {

constexpr char kSeparator = '\x1f';

[[noreturn]] void Fail(const std::string& what, const std::string& xml) {
  std::fprintf(stderr, "joblog_fuzzer: %s\nwritten: %s\n", what.c_str(), xml.c_str());
  std::fflush(stderr);
  std::abort();
}

// Whether XML carries the text as it is: well-formed UTF-8 without control
// characters (tab and line feed aside) or the two non-characters U+FFFE and
// U+FFFF. A carriage return is read back as a line feed, so it counts too.
bool CarriedWhole(const std::string& text) {
  return qzfuzz::EachCodePoint(text, [](uint32_t point) {
    return (point >= 0x20 || point == '\t' || point == '\n') && point != 0xFFFE && point != 0xFFFF;
  });
}

std::string Text(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  if (content) xmlFree(content);
  return text;
}

std::vector<xmlNodePtr> Elements(xmlNodePtr parent, const char* name) {
  std::vector<xmlNodePtr> found;
  for (xmlNodePtr child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(child->name, BAD_CAST name) == 0)) found.push_back(child);
  return found;
}

xmlNodePtr One(xmlNodePtr parent, const char* name, const std::string& xml) {
  const std::vector<xmlNodePtr> found = Elements(parent, name);
  if (found.size() != 1) Fail(std::string("not one \"") + name + "\" element", xml);
  return found[0];
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  for (size_t begin = 0;;) {
    const size_t end = input.find(kSeparator, begin);
    fields.push_back(input.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  while (fields.size() < 3) fields.emplace_back();
  K2Vector<PMString> params;
  for (size_t i = 3; i < fields.size(); ++i) params.push_back(PMString(fields[i]));

  const std::string xml =
      GenerateJobLogListXML(K2Vector<CQZJobLogTO>{CQZJobLogTO(PMString(fields[0]), PMString(fields[1]),
                                                              PMString(fields[2]), params)})
          .GetUTF8String();
  xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!document) Fail("the job-log list is not XML", xml);
  struct Free {
    xmlDocPtr document;
    ~Free() { xmlFreeDoc(document); }
  } owner{document};
  xmlNodePtr root = xmlDocGetRootElement(document);
  if (!root || xmlStrcmp(root->name, BAD_CAST "jobLogList") != 0) Fail("the root is not the job-log list", xml);
  xmlNodePtr log = One(root, "jobLog", xml);
  xmlNodePtr list = One(log, "params", xml);
  const std::vector<xmlNodePtr> entries = Elements(list, "entry");
  if (entries.size() != params.size())
    Fail(std::to_string(params.size()) + " parameters, " + std::to_string(entries.size()) + " entries", xml);

  if (!CarriedWhole(input)) return 0;
  const char* const names[] = {"userID", "jobID", "action"};
  for (int i = 0; i < 3; ++i)
    if (Text(One(log, names[i], xml)) != fields[i]) Fail(std::string("the ") + names[i] + " reads back otherwise", xml);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& param = fields[3 + i];
    const size_t equals = param.find('=');
    const bool split = equals != std::string::npos && equals > 0;
    const std::string key = split ? param.substr(0, equals) : param;
    const std::string value = split ? param.substr(equals + 1) : param;
    const std::vector<xmlNodePtr> strings = Elements(entries[i], "string");
    if (strings.size() != 2) Fail("an entry without its key and value", xml);
    if (Text(strings[0]) != key || Text(strings[1]) != value)
      Fail("the parameter \"" + param + "\" reads back as \"" + Text(strings[0]) + "\" = \"" + Text(strings[1]) + "\"",
           xml);
  }
  return 0;
}
