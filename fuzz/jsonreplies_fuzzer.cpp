// Arbitrary bytes (up to a megabyte) as a JSON reply of the server through
// every reader of JSON replies the model has: the reply envelope of the
// session's sign-in, tenant list and error replies (IQZServerResponseData),
// the jobs model's hierarchy reply (IQZJobsModel::CreateFromHierarchy_JSON)
// and the job records of a reply's result list (CQZJobTO from JSON).
//
// The model's readers see the bytes first, so a reply that brings a reader
// down shows that reader at the top of the stack. What they answer is then
// checked against a reading of the same text here (iterative, so it copes
// with any depth): the envelope's success, and its result list entry by
// entry; a text that is not JSON becomes the message, one nested beyond the
// model's depth limit the refusal; the hierarchy has one
// job per child of the view record, and none for any other shape.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CQZJobTO.h"
#include "FuzzSession.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "PMString.h"
#include "QZJson.h"
#include "QZMID.h"

namespace {

constexpr int kMaxRecords = 64;

using qzfuzz::Use;

[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "jsonreplies_fuzzer: %s: %s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string U8(const PMString& text) { return text.GetUTF8String(); }

template <class T>
InterfacePtr<T> Workspace(PMIID iid) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<T>(workspace.get(), iid);
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto member = object.FindMember(name);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

// The envelope: a root object's "serverResponse" member, or the root itself.
const rapidjson::Value& Envelope(const rapidjson::Document& document) {
  const rapidjson::Value* wrapped = Member(document, "serverResponse");
  return wrapped ? *wrapped : document;
}

std::string Text(const rapidjson::Value& value) {
  return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
}

void CheckEnvelope(IQZServerResponseData& record, const PMString& reply, const rapidjson::Document& document) {
  // A reply nested beyond the model's limit is refused whole, well-formed or
  // not: the user is told why instead of being shown the text.
  const std::string bytes = reply.GetUTF8String();
  if (qzjson::NestingDepth(bytes.data(), bytes.size()) > qzjson::kMaxJsonDepth) {
    const std::string refusal =
        "The reply is nested more than " + std::to_string(qzjson::kMaxJsonDepth) + " levels deep.";
    if (record.IsSuccess()) Fail("a reply nested too deeply is a success", U8(record.GetMessage()));
    if (U8(record.GetMessage()) != refusal) Fail("a reply nested too deeply is not refused", U8(record.GetMessage()));
    if (!record.GetResultList().empty()) Fail("a reply nested too deeply has results", "");
    return;
  }
  if (document.HasParseError()) {
    if (record.IsSuccess()) Fail("a text that is not JSON is a success", U8(record.GetMessage()));
    if (record.GetMessage() != reply) Fail("a text that is not JSON is not the message", U8(record.GetMessage()));
    return;
  }
  const rapidjson::Value& envelope = Envelope(document);
  const rapidjson::Value* success = Member(envelope, "success");
  const bool expected = success && ((success->IsBool() && success->GetBool()) || Text(*success) == "true");
  if (static_cast<bool>(record.IsSuccess()) != expected) Fail("success misread", std::to_string(expected));

  const K2Vector<IQZServerResponseData::Result> results = record.GetResultList();
  const rapidjson::Value* list = Member(envelope, "resultList");
  if (!list || !list->IsArray()) {
    if (!results.empty()) Fail("results without a result list", std::to_string(results.size()));
    return;
  }
  if (results.size() != list->Size()) Fail("result count", std::to_string(results.size()));
  for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
    const rapidjson::Value& entry = (*list)[i];
    std::string name, id;
    if (entry.IsObject()) {
      if (const rapidjson::Value* value = Member(entry, "name")) name = Text(*value);
      if (const rapidjson::Value* value = Member(entry, "uniqueIdentifier")) id = Text(*value);
    } else {
      name = id = Text(entry);
    }
    if (U8(results[i].Key()) != U8(PMString(name)) || U8(results[i].Value()) != U8(PMString(id)))
      Fail("result " + std::to_string(i) + " misread", U8(results[i].Key()) + " / " + U8(results[i].Value()));
  }
}

// The number of jobs the hierarchy reply gives: the children of the first
// result, when every step of the way has the shape the reader expects.
size_t HierarchyJobs(const rapidjson::Document& document) {
  if (document.HasParseError() || !document.IsObject()) return 0;
  const rapidjson::Value* response = Member(document, "serverResponse");
  if (!response || !response->IsObject()) return 0;
  const rapidjson::Value* list = Member(*response, "resultList");
  if (!list || !list->IsArray() || list->Empty() || !(*list)[0].IsObject()) return 0;
  const rapidjson::Value* children = Member((*list)[0], "children");
  return children && children->IsArray() ? children->Size() : 0;
}

void Visit(const CQZJobTO& job, int& budget) {
  if (--budget < 0) return;
  Use(job.GetJobID().GetUTF8String());
  Use(job.GetJobName().GetUTF8String());
  Use(job.GetTrueFileName().GetUTF8String());
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  if (static_cast<int32>(children.size()) != job.GetChildCount()) Fail("the child count disagrees", U8(job.GetJobID()));
  for (const CQZJobTO& child : children) Visit(child, budget);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-jsonreplies-fuzzer");
  static IQZServerResponseData* login = [] {
    InterfacePtr<IQZServerResponseData> record(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    if (!record) Fail("no reply record", "");
    return record.forget();  // held for the life of the process, like the session
  }();
  static IQZJobsModel* model = [] {
    InterfacePtr<IQZJobsModel> jobs(Workspace<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!jobs) Fail("no jobs model", "");
    return jobs.forget();
  }();

  PMString reply{std::string(reinterpret_cast<const char*>(data), size)};
  reply.SetTranslatable(kFalse);
  if (reply.IsEmpty()) return 0;

  // The model's readers first.
  login->SetJSONResponse(reply);
  model->CreateFromHierarchy_JSON(reply);

  const std::string bytes = reply.GetUTF8String();
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
  CheckEnvelope(*login, reply, document);
  const K2Vector<CQZJobTO> jobs = model->GetJobList();
  if (jobs.size() != HierarchyJobs(document)) Fail("hierarchy job count", std::to_string(jobs.size()));
  int budget = 2000;
  for (const CQZJobTO& job : jobs) Visit(job, budget);
  model->Clear();

  // The job records of the result list, as the list readers make them.
  if (!document.HasParseError()) {
    const rapidjson::Value* list = Member(Envelope(document), "resultList");
    int records = kMaxRecords;
    if (list && list->IsArray())
      for (const rapidjson::Value& entry : list->GetArray()) {
        if (--records < 0) break;
        Visit(CQZJobTO(entry), budget);
      }
  }
  login->Reset();
  // The model told its observers of each new list by a command queued for
  // the host's main loop; run them as the host would between replies, or
  // they would pile up for the whole run, and every input, having kept
  // memory, would cost the fuzzer a leak scan of the whole heap.
  while (HostMainLoop::RunOnce(0) > 0) {
  }
  return 0;
}
