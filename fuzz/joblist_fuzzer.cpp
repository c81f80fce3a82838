// Arbitrary bytes as an XML job list reply through the streaming reader.
//
// CQZJobListReader reads a reply element by element through the host's SAX
// engine (XmlElementStream over libxml2's push parser); the whole-document
// road (CQZMXmlUtils::ParseXML and CQZJobTO(IIDXMLDOMNode*)) is what it must
// agree with. For both shapes of list (the flat "resultList" and the view
// record's "children") the streamed jobs, their children and every member
// the record writes, the envelope answers and the list flags must be those of
// the document road; a reply broken off anywhere keeps no job; and a crash or
// sanitizer report is a fault too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "CQZJobListReader.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FuzzSession.h"
#include "IIDXMLDOMNode.h"
#include "PMString.h"
#include "QZRecordXml.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& streamed, const std::string& document) {
  std::fprintf(stderr, "joblist_fuzzer: %s\n  streamed: %s\n  document: %s\n", what.c_str(), streamed.c_str(),
               document.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string U8(const PMString& text) { return text.GetUTF8String(); }

// A job and its subtree as text: identity, the members the record writes,
// and the children in order. Appended to one text: a text returned by each
// level and copied into its parent's cost the square of a chain's depth,
// nearly all of an input's time.
void Describe(const CQZJobTO& job, std::string* text) {
  *text += U8(job.GetJobID());
  *text += '|';
  *text += U8(job.GetJobName());
  *text += '|';
  *text += std::to_string(job.GetChildCount());
  *text += '|';
  *text += U8(job.GenerateXML());
  *text += '{';
  for (const CQZJobTO& child : job.GetChildJobs()) {
    Describe(child, text);
    *text += ';';
  }
  *text += '}';
}

std::string Describe(const K2Vector<CQZJobTO>& jobs) {
  std::string text;
  for (const CQZJobTO& job : jobs) {
    Describe(job, &text);
    text += '\n';
  }
  return text;
}

// The jobs the document road gives for the shape.
K2Vector<CQZJobTO> DocumentJobs(IIDXMLDOMNode* list, CQZJobListReader::Jobs shape) {
  K2Vector<CQZJobTO> jobs;
  if (!list) return jobs;
  if (shape == CQZJobListReader::Jobs::kResultList) {
    qz::ForEachChildElement(list, [&jobs](IIDXMLDOMNode* job) { jobs.emplace_back(job); });
    return jobs;
  }
  // The view record is the list's first element: text before it (mixed
  // content no server writes) is passed over, as the reader passes it.
  IIDXMLDOMNode* view = nullptr;
  qz::ForEachChildElement(list, [&view](IIDXMLDOMNode* element) {
    if (!view) view = element;
  });
  qz::ForEachChildElement(view, [&jobs](IIDXMLDOMNode* field) {
    if (field->GetNodeNameUTF8() == "children")
      qz::ForEachChildElement(field, [&jobs](IIDXMLDOMNode* job) { jobs.emplace_back(job); });
  });
  return jobs;
}

// `document` is the whole-document road's parse of the bytes, made when
// the reply is read: one parse per input.
void Compare(const std::string& bytes, CQZJobListReader::Jobs shape, std::unique_ptr<IIDXMLDOMDocument>& document) {
  const CQZJobListReply reply = CQZJobListReader::Read(bytes, shape);
  // A refused reply needs no document to compare with; building one for a
  // deep recipe's megabytes (twice per shape, with the leak check) took an
  // input past the fuzzer's time limit on a busy machine.
  if (!reply.parsed) {
    if (!reply.jobs.empty()) Fail("a reply that did not parse kept jobs", Describe(reply.jobs), "");
    return;
  }
  const PMString text(bytes);
  if (!document) document = CQZMXmlUtils::ParseXML(text);
  if (!document) Fail("the stream parsed a reply the document road refuses", U8(reply.error), "");

  if (reply.IsSuccess() != CQZMXmlUtils::IsSuccess(text))
    Fail("success differs", U8(reply.success), std::to_string(CQZMXmlUtils::IsSuccess(text)));
  if (reply.message != CQZMXmlUtils::GetMessage(text))
    Fail("message differs", U8(reply.message), U8(CQZMXmlUtils::GetMessage(text)));
  if (reply.GetErrorCode() != CQZMXmlUtils::GetErrorCode(text))
    Fail("error code differs", U8(reply.errCode), std::to_string(CQZMXmlUtils::GetErrorCode(text)));

  IIDXMLDOMNode* list = CQZMXmlUtils::GetNodeByName(PMString("resultList"), document.get());
  if (static_cast<bool>(reply.hasList) != (list != nullptr))
    Fail("whether there is a list differs", std::to_string(reply.hasList), std::to_string(list != nullptr));
  if (static_cast<bool>(reply.listHasChildNodes) != (list && list->GetChildCount() > 0))
    Fail("whether the list has nodes differs", std::to_string(reply.listHasChildNodes), "");
  const std::string streamed = Describe(reply.jobs);
  const std::string whole = Describe(DocumentJobs(list, shape));
  if (streamed != whole) Fail("the jobs differ", streamed, whole);
}

// Depth the fuzzer cannot reach byte by byte within its input length: an
// input that begins with kDeepMark is a recipe for a deeply nested reply.
// After the mark, two bytes give a count (times 2, at most kMostRepeats),
// and the rest splits at NUL bytes into a prefix, an opening
// text, a middle, a closing text and a suffix; the reply is the prefix, the
// opening text count times, the middle, the closing text count times and the
// suffix ("<a><children>" and "</children></a>" around a job give a chain of
// jobs that deep). Seeds in fuzz/seeds/joblist start there.
constexpr char kDeepMark = '\x01';
// Past the deepest nesting either road reads (libxml2's limit: 256 levels,
// 2048 for documents it is told are huge), so a road that stopped refusing
// the depth is still caught; deeper replies only cost the time to build and
// read them twice over (most mutations of a recipe stay recipes), which held
// the target to a few inputs a second.
constexpr size_t kMostRepeats = 2304;

bool ExpandDeepRecipe(const std::string& recipe, std::string* reply) {
  if (recipe.size() < 3 || recipe[0] != kDeepMark) return false;
  const size_t count = std::min<size_t>(
      kMostRepeats, 2 * ((static_cast<unsigned char>(recipe[1]) << 8) | static_cast<unsigned char>(recipe[2])));
  std::string parts[5];
  size_t part = 0;
  for (size_t at = 3; at < recipe.size(); ++at) {
    if (recipe[at] == '\0' && part < 4) {
      ++part;
      continue;
    }
    parts[part].push_back(recipe[at]);
  }
  // A reply of at most some 256 KB: the depth, not the size, is the point.
  if (count * (parts[1].size() + parts[3].size()) > (256u << 10)) return false;
  reply->clear();
  reply->reserve(parts[0].size() + count * (parts[1].size() + parts[3].size()) + parts[2].size() + parts[4].size());
  reply->append(parts[0]);
  for (size_t i = 0; i < count; ++i) reply->append(parts[1]);
  reply->append(parts[2]);
  for (size_t i = 0; i < count; ++i) reply->append(parts[3]);
  reply->append(parts[4]);
  return true;
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-joblist-fuzzer");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string deep;
  if (ExpandDeepRecipe(bytes, &deep)) bytes.swap(deep);
  // What the reader is handed: the document road's own texts (XML that
  // begins with "<" and has no document type declaration up front).
  if (bytes.empty() || bytes[0] != '<' || bytes.find("<!DOCTYPE") != std::string::npos) {
    // Still read: anything else must end as a reply that did not parse or
    // as one without jobs, not as a crash.
    qzfuzz::Use(CQZJobListReader::Read(bytes).jobs);
    return 0;
  }
  // One shape per input, by the input's length (each input always reads the
  // same, a run reads both): one read of the stream and one parse of the
  // document per input.
  std::unique_ptr<IIDXMLDOMDocument> document;
  Compare(bytes, (size & 1) != 0 ? CQZJobListReader::Jobs::kViewRecordChildren : CQZJobListReader::Jobs::kResultList,
          document);
  return 0;
}
