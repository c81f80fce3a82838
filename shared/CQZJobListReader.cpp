#include "CQZJobListReader.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "CQZJobCompare.h"
#include "IIDXMLDOMNode.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "XmlElementStream.h"

namespace {

// The envelope field of that name and whether it was met already: the first
// element of a name gives its value, empty or not.
struct EnvelopeFields {
  PMString* Find(CQZJobListReply& reply, std::string_view name) {
    PMString* const fields[] = {&reply.success, &reply.message, &reply.errCode, &reply.warning};
    const std::string_view names[] = {"success", "message", "errCode", "warning"};
    for (int i = 0; i < 4; ++i) {
      if (name != names[i]) continue;
      if (met[i]) return nullptr;
      met[i] = true;
      return fields[i];
    }
    return nullptr;
  }
  bool met[4] = {false, false, false, false};
};

// A list of thousands grown one record at a time moves every record several
// times over, and at its last growth holds up to twice the room it needs.
// The leanest job a server writes (a name and an ID) takes about 110 bytes
// of the reply, so one record per 100 bytes of the reply is room for every
// list without a growth. A record is a small handle, and the slots reserved
// but never filled are never touched: for the larger jobs (1 KB to 3 KB
// each) they cost address space, not memory.
size_t ExpectedJobs(size_t replyBytes) { return replyBytes / 100; }
constexpr size_t kSpareRecords = 16;
// Giving back unused room moves every record read; it is done only when the
// room is many times what was read (a hierarchy's few roots), where the move
// is cheap and the room large.
bool RoomWorthGivingBack(size_t capacity, size_t size) { return capacity > 4 * size + kSpareRecords; }

// Whether the reply's XML declaration, when it has one, names UTF-8 (or no
// encoding, which is UTF-8).
bool CQZJobListReaderDeclaresUTF8(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return true;
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const size_t name = declaration.find("encoding");
  if (name == std::string_view::npos) return true;
  const size_t quote = declaration.find_first_of("\"'", name);
  if (quote == std::string_view::npos) return true;
  const size_t end = declaration.find(declaration[quote], quote + 1);
  std::string value(declaration.substr(quote + 1, end == std::string_view::npos ? 0 : end - quote - 1));
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "utf-8" || value == "utf8";
}

void LogParseError(const CQZJobListReply& reply, size_t bytes) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString message("Possible error in XML parsing of a job list (");
  message.Append(PMString(std::to_string(bytes)));
  message.Append(" bytes): ");
  message.Append(reply.error);
  utils->Log("ERROR", "CQZJobListReader", "Read", message);
}

// The length of the UTF-8 sequence that starts at `at`, 0 when none does:
// a byte that begins no character, a sequence broken off, overlong, a
// surrogate or past U+10FFFF. The rules HostStrings::Utf8ToUtf16 decodes by,
// so the text a reply is read into is the text it would be converted to.
size_t SequenceAt(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  size_t extra = 0;
  uint32_t point = 0;
  uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, point = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, point = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, point = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() - at <= extra) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3Fu);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return extra + 1;
}

// Where the first byte that begins no UTF-8 character is; npos for text
// that is UTF-8 throughout. Runs of ASCII, nearly all of a reply, are passed
// eight bytes at a time.
size_t FirstNonUTF8(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    while (bytes.size() - at >= 8) {
      uint64_t block;
      std::memcpy(&block, bytes.data() + at, sizeof block);
      if (block & 0x8080808080808080ull) break;
      at += 8;
    }
    if (at >= bytes.size()) break;
    const size_t length = SequenceAt(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

// The bytes with each one that begins no character (from `first` on, the
// first such) replaced by U+FFFD, as the conversion to text replaces it.
std::string WithNonUTF8Replaced(std::string_view bytes, size_t first) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string repaired;
  repaired.reserve(bytes.size() + bytes.size() / 16 + 3);
  repaired.append(bytes.substr(0, first));
  for (size_t at = first; at < bytes.size();) {
    const size_t length = SequenceAt(bytes, at);
    if (length == 0) {
      repaired.append(kReplacement);
      ++at;
    } else {
      repaired.append(bytes.substr(at, length));
      at += length;
    }
  }
  return repaired;
}

// Whether the element, an attribute of it or any node below it holds a
// U+FFFD: on a reply that had bytes replaced, the job it was in.
bool HoldsReplacement(IIDXMLDOMNode* node) {
  for (; node; node = node->GetNextSibling()) {
    if (node->GetNodeValue().GetUTF16().find(u'\uFFFD') != std::u16string::npos) return true;
    if (node->GetNodeNameUTF8().find("\xEF\xBF\xBD") != std::string_view::npos) return true;
    if (IIDXMLDOMNamedNodeMap* attributes = node->GetAttributes())
      for (int32 i = 0; i < attributes->GetLength(); ++i)
        if (HoldsReplacement(attributes->Item(i))) return true;
    if (HoldsReplacement(node->GetFirstChild())) return true;
  }
  return false;
}

void LogReplacedBytes(const CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString message("The job ");
  message.Append(job.GetJobID());
  message.Append(" came with bytes that are not UTF-8 text; each was read as U+FFFD");
  utils->Log("WARN", "CQZJobListReader", "Read", message);
}

}  // namespace

// What one reading keeps across its jobs. A record is large and costly to
// move, so each is read where it stays: the list items in place at the
// list's end, and the children of a job first into a list kept per level
// (its room reused by every job of that level) and then moved once into a
// list of their exact count. The order children are sorted in while read
// is that of the workspace's jobs model, which cannot change while a reply
// is read: its comparator is made once, when first needed.
struct CQZJobListReader::Context {
  const CQZJobCompare* ChildOrder() {
    if (!orderLooked) {
      orderLooked = true;
      ISession* session = GetExecutionContextSession();
      InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
      if (workspace) {
        InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
        if (jobsModel) order.emplace(jobsModel.get());
      }
    }
    return order ? &*order : nullptr;
  }

  K2Vector<CQZJobTO>& Level(size_t depth) {
    while (levels.size() <= depth) levels.emplace_back();
    return levels[depth];
  }

  static constexpr size_t kKeptRoom = 64;

  bool orderLooked = false;
  std::optional<CQZJobCompare> order;
  // The children being read, per depth of "children" elements.
  std::deque<K2Vector<CQZJobTO>> levels;
  size_t depth = 0;
  // Bytes of the reply that were no UTF-8 were replaced before it was read:
  // each job whose own elements hold a replacement is logged.
  bool replaced = false;
};

void CQZJobListReader::ReadJob(XmlElementStream& stream, Context& context, CQZJobTO& job) {
  stream.Enter();
  bool sawElement = false;
  bool replaced = false;
  while (stream.NextChild()) {
    sawElement = true;
    if (stream.Name() == "children") {
      ReadChildren(stream, context, job);
      if (stream.Failed()) return;
    } else if (IIDXMLDOMNode* element = stream.Expand()) {
      if (context.replaced && !replaced) replaced = HoldsReplacement(element);
      job.ProcessElement(element);
    }
  }
  // A job element without a first child (element or not) is no job: the
  // record stays as constructed, as CQZJobTO(IIDXMLDOMNode*) leaves it.
  if (!stream.Failed() && (sawElement || !stream.LeftEmptyElement())) job.FinishReading();
  if (replaced && !stream.Failed()) LogReplacedBytes(job);
}

// A second "children" element of a job adds to what the first gave, as on
// the document's road.
void CQZJobListReader::ReadChildren(XmlElementStream& stream, Context& context, CQZJobTO& job) {
  stream.Enter();
  K2Vector<CQZJobTO>& read = context.Level(context.depth);
  ++context.depth;
  ReadItems(stream, context, read);
  --context.depth;
  // The list grows only here, to exactly its size: a tree holds many such
  // lists for as long as it is kept.
  K2Vector<CQZJobTO>& children = job.M().fChildJobs;
  children.reserve(children.size() + read.size());
  for (CQZJobTO& child : read) children.push_back(std::move(child));
  read.clear();
  // The room of a wide level is not kept for the rest of the reading.
  if (read.capacity() > Context::kKeptRoom) K2Vector<CQZJobTO>().swap(read);
  if (stream.Failed() || children.size() < 2) return;
  if (const CQZJobCompare* order = context.ChildOrder()) order->Sort(children);
}

// The room of the next record, when the list has it: the room was last
// written by the records of an earlier list, long out of the cache, and a
// record spans dozens of cache lines that its constructor would otherwise
// wait for one after the other. They are fetched while a job is read.
static void WarmNextRecord(const K2Vector<CQZJobTO>& jobs) {
#if defined(__GNUC__)
  if (jobs.size() >= jobs.capacity()) return;
  const char* next = reinterpret_cast<const char*>(jobs.data() + jobs.size());
  for (size_t at = 0; at < sizeof(CQZJobTO); at += 64) __builtin_prefetch(next + at, 1, 0);
#else
  (void)jobs;
#endif
}

// Every child element of the element entered last is a job, whatever its
// name; the white space and comments between them are none.
void CQZJobListReader::ReadItems(XmlElementStream& stream, Context& context, K2Vector<CQZJobTO>& jobs) {
  while (stream.NextChild()) {
    jobs.emplace_back();
    WarmNextRecord(jobs);
    ReadJob(stream, context, jobs.back());
  }
}

CQZJobListReply CQZJobListReader::ReadText(const PMString& reply, Jobs jobs) {
  const std::string bytes = reply.GetUTF8String();
  return Read(std::string_view(bytes), jobs);
}

CQZJobListReply CQZJobListReader::ReadTaking(std::string replyBytes, Jobs which) {
  const std::string_view bytes(replyBytes);
  return ReadInto(bytes, which, K2Vector<CQZJobTO>(), nullptr, &replyBytes);
}

CQZJobListReply CQZJobListReader::Read(std::string_view replyBytes, Jobs which, K2Vector<CQZJobTO> room) {
  room.clear();
  return ReadInto(replyBytes, which, std::move(room), nullptr);
}

CQZJobListReply CQZJobListReader::ReadGranted(std::string_view replyBytes, Jobs which,
                                              const std::function<void(K2Vector<CQZJobTO>&)>& lendRoom) {
  return ReadInto(replyBytes, which, K2Vector<CQZJobTO>(), lendRoom ? &lendRoom : nullptr);
}

CQZJobListReply CQZJobListReader::ReadInto(std::string_view replyBytes, Jobs which, K2Vector<CQZJobTO> room,
                                           const std::function<void(K2Vector<CQZJobTO>&)>* lendRoom,
                                           std::string* owned) {
  CQZJobListReply reply;
  reply.jobs = std::move(room);
  if (replyBytes.empty() || replyBytes.front() != '<' || replyBytes.substr(0, 9) == "<!DOCTYPE") return reply;
  // The server writes UTF-8. A NUL byte is no part of UTF-8 text (from its
  // first bytes the parser would read such a reply as one of two or four
  // bytes a character), and a declaration of another encoding would have the
  // parser decode the reply otherwise than the document road does.
  if (replyBytes.find('\0') != std::string_view::npos || !CQZJobListReaderDeclaresUTF8(replyBytes)) {
    reply.error = PMString("the reply is not UTF-8 text");
    LogParseError(reply, replyBytes.size());
    return reply;
  }
  // Bytes that are no UTF-8 (a name a server stored as it was sent) would
  // have the parser refuse the whole reply, every other job with them: they
  // are read as U+FFFD, as the text they are converted to shows them, and
  // the jobs they were in are logged. Only such a reply is copied.
  std::string repaired;
  const size_t nonUTF8 = FirstNonUTF8(replyBytes);
  if (nonUTF8 != std::string_view::npos) {
    repaired = WithNonUTF8Replaced(replyBytes, nonUTF8);
    replyBytes = repaired;
  }
  // Only the length is asked of the bytes from here on: taken bytes move
  // into the stream.
  const size_t length = replyBytes.size();
  std::unique_ptr<XmlElementStream> stream;
  if (!owned) {
    stream = XmlElementStream::OverBuffer(replyBytes.data(), length);
  } else if (nonUTF8 == std::string_view::npos) {
    stream = XmlElementStream::OverOwnedBuffer(std::move(*owned));
  } else {
    std::string().swap(*owned);
    stream = XmlElementStream::OverOwnedBuffer(std::move(repaired));
  }
  replyBytes = std::string_view();
  if (!stream) return reply;

  // The root element, then everything below it in document order: the first
  // "resultList" is the list (as the document's road finds it), the first
  // element of each envelope name outside it a field; any other element is
  // walked into, so a list or field at any depth is met as it comes.
  EnvelopeFields fields;
  Context context;
  context.replaced = nonUTF8 != std::string_view::npos;
  XmlDocumentWalk walk(*stream);
  while (walk.Next()) {
    const std::string_view name = stream->Name();
    if (!reply.hasList && name == "resultList") {
      reply.hasList = kTrue;
      if (lendRoom && reply.IsSuccess()) {
        (*lendRoom)(reply.jobs);
        reply.jobs.clear();
      }
      stream->Enter();
      if (which == Jobs::kResultList) {
        reply.jobs.reserve(ExpectedJobs(length));
        ReadItems(*stream, context, reply.jobs);
        reply.listHasChildNodes = stream->LeftEmptyElement() ? kFalse : kTrue;
        continue;
      }
      // The view record: its "children" only.
      if (stream->NextChild()) {
        reply.listHasChildNodes = kTrue;
        stream->Enter();
        while (stream->NextChild()) {
          if (stream->Name() != "children") continue;
          reply.jobs.reserve(ExpectedJobs(length));
          stream->Enter();
          ReadItems(*stream, context, reply.jobs);
        }
        walk.Entered();  // back in the list: the rest of it is passed over as it comes
      } else {
        reply.listHasChildNodes = stream->LeftEmptyElement() ? kFalse : kTrue;
      }
      continue;
    }
    if (PMString* field = fields.Find(reply, name)) {
      if (IIDXMLDOMNode* element = stream->Expand()) *field = PMString(element->GetFirstChildValue());
      continue;
    }
    walk.WalkInto();
  }
  // Room reserved (or left by an earlier list) far beyond what was read is
  // not kept with the records: a hierarchy has few roots.
  if (RoomWorthGivingBack(reply.jobs.capacity(), reply.jobs.size())) reply.jobs.shrink_to_fit();
  if (!stream->Finished()) {
    reply.jobs.clear();
    reply.jobs.shrink_to_fit();
    reply.listHasChildNodes = kFalse;
    reply.error = PMString(stream->Error().empty() ? std::string("the reply ends early") : stream->Error());
    reply.tooDeep = stream->TooDeep() ? kTrue : kFalse;
    LogParseError(reply, length);
    return reply;
  }
  reply.parsed = kTrue;
  return reply;
}
