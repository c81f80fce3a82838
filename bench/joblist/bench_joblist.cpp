// Times the jobs model building its list from a server's job list reply against libxml2's bare
// parse of the same bytes, in the same process, and measures the memory the
// reading takes.
//
//   flat:      a search reply whose "resultList" holds N jobs; each becomes a
//              CQZJobTO.
//   hierarchy: a hierarchical search reply whose view record holds N jobs four levels
//              deep (10 roots, 10 children each, 9 below those, the rest on
//              the fourth level); each root becomes a CQZJobTO with its whole
//              subtree, sorted by the jobs grid's name column as it is read.
//
//   flat+doc:  the flat reply again while a document is open, so that each
//              InDesign job looks its work file up among the open documents
//              (which makes the job's folder); shown, not part of the figures.
//
//   ours:      the jobs model's search road, as the jobs panel runs it: the
//              request's reply (answered here by a stand-in for the server
//              facade, a copy of the reply's bytes) goes to the list as it
//              came, without a conversion of the text; there
//              the job list reader streams the bytes (libxml2's push parser
//              feeding the host's element stream), builds one job element at
//              a time into its record and drops it before the next (the
//              records are the result and outlive the clock).
//              A reply without a document type declaration (as the server
//              writes it) goes to the stream's SAX engine; one with a
//              declaration would go to its xmlTextReader engine.
//   bare:      xmlReadMemory of the same bytes with the options the host
//              parser uses, then xmlFreeDoc.
//
// Both run in a host session with a documents folder of its own and the
// model's services, as the client reads a reply: logging, the workspace's
// jobs model for the sort, the open documents.
//
// The heap is kept warm: freed memory stays with the process (as it does in
// a client that has run a while), both readings run once before the clock
// does, and the two take turns going first. Otherwise whichever runs after
// the other's memory went back to the system pays its page faults, and the
// order decides the ratio.
//
// Times are the reading thread's processor time (CLOCK_THREAD_CPUTIME_ID),
// so that the ratio holds on a machine busy with other work.
//
// Prints per reply the median times and their ratio, and the memory: "rss"
// the peak growth while reading (reader and records together), "bare rss"
// that of libxml2's whole document alone, "kept" what the records hold once
// the reading is done, each over the reply's size; then
//   joblist_vs_bare_parse: R        (ours / bare, the median over the runs of
//                                    both replies)
//   joblist_peak_rss_vs_reply: M    (the larger of the two replies' peak
//                                    resident memory growth while read and
//                                    kept as records, over the reply's size)
// The memory is measured in a process of its own per reply (this program
// started again with "--rss"), so that one measurement does not reuse what
// another freed.
//
// Then the same for a flat reply of 100,000 jobs (fewer runs), and the
// memory two "My Jobs" panels add to the workspace's list of those jobs (each
// panel shows the user's jobs the workspace holds, sorted its own way):
//   joblist_100k_vs_bare_parse: R      (ours / bare, median)
//   joblist_100k_peak_rss_vs_reply: M  (as above, for the 100,000 jobs)
//   first_panel_rss_vs_reply: P1       (resident growth once the first panel
//                                       lists, over the reply's size)
//   second_panel_rss_vs_reply: P2      (the same for a second panel)
//   joblist_received_peak_rss_vs_reply: B  (peak resident growth while a
//                                       flat reply arrives as the transport
//                                       receives it, in libcurl's pieces of
//                                       16 KiB, and becomes one string, over
//                                       the reply's size; the worst of four
//                                       replies from half the large count's
//                                       jobs up to seven eighths of them)
//   joblist_received_as_string_peak_rss_vs_reply: S  (the same into a
//                                       string grown as the pieces come, for
//                                       comparison)
//
// Then lean lists, memory only: flat replies whose jobs carry a name and an
// ID alone (about 110 bytes a job, the leanest list a server sends, where
// the records' own size decides the memory), of the jobs, the large and the
// huge count, each in a process of its own; per row the peak growth in MB,
// the reply's size, and the peak and kept growth over it:
//   joblist_lean_peak_rss_vs_reply: L     (the worst of the lean rows)
//   joblist_1m_lean_peak_rss_vs_reply: H  (the huge row: 1,000,000 jobs,
//                                          some 12 s and 0.5 GB)
//   joblist_1m_lean_received_peak_rss_vs_reply: T  (the same counted from
//                                          before the reply arrived, the
//                                          received reply included; goal <= 4)
//
// Then the whole road of a flat list of full jobs (every element the server
// writes of a job, see WriteJobStart), as the user's process meets it: the
// search typed into an open jobs panel sent to a stand-in server, which
// makes the reply as it sends it and announces no length (as a proxy
// forwards a reply), the reply received, read and listed by the panel's
// model, sorted by name, the notification run and the panel's tree given a
// row for each job (and the search's hits selected); the peak resident
// growth of the process from before the request, over the reply's bytes as
// sent (goal <= 4):
//   joblist_full_road_25k_peak_rss_vs_reply: F3  (three tenths of the count)
//   joblist_full_road_85k_peak_rss_vs_reply: F   (the most full jobs whose
//                                  reply the transport takes: a full job
//                                  takes some 4.7 KB, and the transport
//                                  refuses a reply past 384 MiB)
//   joblist_1m_lean_road_peak_rss_vs_reply: FL  (the huge lean list's road)
// Usage: bench_joblist [jobs, default 10000] [runs, default 7] [large jobs,
//        default 100000; 0 leaves the large row out] [huge jobs, default
//        1000000; 0 leaves the huge row out] [full jobs, default the most
//        the reply limit allows; 0 leaves the road rows out]
//        bench_joblist --rss-road SERVER_URL  (one road row alone: the peak
//                                 growth in KiB, records, the panel's rows)
//        bench_joblist --rss flat|hierarchy|lean JOBS  (one memory row alone:
//                                 peak growth / reply, records, kept growth /
//                                 reply, peak growth in MB, reply bytes, peak
//                                 growth with the received reply / reply)
//        bench_joblist --dump flat|hierarchy|lean|full JOBS  (writes the reply to stdout)
//        bench_joblist --rss-receive buffer|string JOBS  (one receiving row alone)
//        bench_joblist --profile flat|hierarchy RUNS (only our reading of
//                                 10,000 jobs, run after run, each run's time
//                                 printed; for a profiler)
#include <libxml/parser.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unordered_map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMemory.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "CQZJobTO.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IJobsPanelController.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "MainLoop.h"
#include "QZUIID.h"
#include "IIDXMLDOMNode.h"
#include "HostIDs.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZReplyBuffer.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

extern char** environ;

void RegisterQuzaraUIStrings();

namespace fs = std::filesystem;

namespace {

// The count of the huge lean row when the command line names none.
constexpr int kHugeDefault = 1000000;
// The jobs panel's resource, its tree and its search box.
constexpr int32 kJobsPanelRsrc = 301;
constexpr WidgetID kJobsTreeWidget = 0x1AA129;
constexpr WidgetID kSearchBoxWidget = 0x1AA153;

// --- a server's worth of jobs ------------------------------------------------

const char* const kWords[] = {"Spring", "Summer", "Autumn", "Winter", "Cover", "Feature", "Editorial", "Sports",
                              "Travel", "Recipes", "Letters", "Weather", "Photos", "Index", "Masthead", "Review"};
const char* const kStatuses[][2] = {{"S-draft", "Draft"}, {"S-progress", "In Progress"}, {"S-proof", "Proof"},
                                    {"S-approved", "Approved"}};
const char* const kPeople[][2] = {{"U-alice", "Alice Martin"}, {"U-bob", "Bob Lee"}, {"U-carol", "Carol Diaz"},
                                  {"U-emile", "Émile Roux"},    {"U-zoe", "Zoe Park"}, {"U-yuki", "Yuki Sato"}};
const char* const kMedia[][2] = {{"M-print", "Print"}, {"M-web", "Web"}, {"M-tablet", "Tablet"}};
const char* const kRegions[] = {"North", "South", "East", "West", "Central"};
struct Profile {
  const char* id;
  const char* name;
  const char* extension;
};
const Profile kProfiles[] = {{"P-ART", "Article", ".docx"}, {"P-IMG", "Image", ".jpg"}, {"P-LAY", "Layout", ".indd"},
                             {"P-STORY", "Story", ".icml"}, {"P-VID", "Video", ".mp4"}};

template <class T, size_t N>
const T& Pick(std::mt19937& random, const T (&list)[N]) {
  return list[random() % N];
}

class ReplyWriter {
 public:
  explicit ReplyWriter(size_t reserve) { xml_.reserve(reserve); }
  std::string& Text() { return xml_; }

  void Open(const char* tag) { xml_ += '<', xml_ += tag, xml_ += '>'; }
  void Close(const char* tag) { xml_ += "</", xml_ += tag, xml_ += '>'; }
  void Element(const char* tag, const std::string& text) { Open(tag), xml_ += text, Close(tag); }
  void Element(const char* tag, const char* text) { Open(tag), xml_ += text, Close(tag); }
  void Element(const char* tag, uint64_t value) { Element(tag, std::to_string(value)); }
  void Ref(const char* tag, const std::string& name, const std::string& id) {
    Open(tag), Element("name", name), Element("uniqueIdentifier", id), Close(tag);
  }
  void FileInfo(const std::string& name, const std::string& id, uint64_t size, uint64_t modified, int page = 0,
                int kind = -1) {
    Open("FileInfoTO");
    Element("name", name);
    Element("uniqueIdentifier", id);
    Element("mimeType", "application/octet-stream");
    Element("lastModifiedMillisUTC", modified);
    Element("size", size);
    if (page) Element("pageNum", std::to_string(page)), Element("previewKind", std::to_string(kind)),
        Element("pageLabel", std::to_string(page));
    Close("FileInfoTO");
  }

 private:
  std::string xml_;
};

struct Ancestor {
  std::string id;
  std::string name;
};

// One job as the server writes it, without its "children" element and its
// end tag (the caller adds them). `full`: every element the server writes of
// a job is there (an assignee, notes, the holder and the check-out's context,
// links and previews, the layouts that place it), the most a record holds;
// otherwise each is there as often as in a working list.
void WriteJobStart(ReplyWriter& w, std::mt19937& random, int index, const std::vector<Ancestor>& path,
                   bool hasChildren, bool full = false) {
  const std::string id = "J" + std::to_string(100000 + index);
  std::string name = std::string(Pick(random, kWords)) + " " + Pick(random, kWords) + " " + std::to_string(index);
  if (random() % 50 == 0) name += " &amp;amp; more";
  const Profile& profile = hasChildren ? Profile{"P-FOLD", "Folder", ""} : Pick(random, kProfiles);
  const uint64_t modified = 1767225600000ull + random() % 86400000ull * 30;
  w.Open("modelObjectTO");
  w.Element("name", name);
  w.Element("uniqueIdentifier", id);
  w.Element("originalIdentifier", "6f1c2a9e-" + std::to_string(random() % 100000) + "-4c61-9a0e-" + id);
  w.Element("sourceIdentifier", "");
  w.Open("details");
  w.Element("revisionNumber", std::to_string(hasChildren ? 0 : 1 + random() % 9));
  w.Element("creatorVersion", "19.2.1");
  if (!hasChildren) {
    w.Open("revisionFiles");
    w.Element("name", "Revision");
    w.Element("uniqueIdentifier", "R-" + id);
    w.Open("fileInfos");
    const uint64_t size = profile.extension == std::string(".mp4") ? 3000000000ull + random() % 1000000000ull
                                                                   : 4096 + random() % 60000000ull;
    w.FileInfo(name.substr(0, name.find(' ')) + "_" + std::to_string(index) + profile.extension, "F-" + id, size,
               modified);
    w.Close("fileInfos");
    w.Close("revisionFiles");
  }
  const auto& assignee = Pick(random, kPeople);
  if (full || random() % 5) w.Ref("assignedTo", assignee[1], assignee[0]);
  w.Element("hasSubJobs", hasChildren ? "true" : "false");
  if (full || random() % 3 == 0) {
    w.Open("noteList");
    for (unsigned n = 0, count = 1 + random() % 2; n < count; ++n) {
      const auto& author = Pick(random, kPeople);
      w.Open("NoteTO");
      w.Element("name", "Note");
      w.Element("uniqueIdentifier", "N-" + id + "-" + std::to_string(n));
      w.Element("authorUsername", author[1]);
      w.Element("authorId", author[0]);
      w.Element("modifiedDate", modified + n * 1000);
      w.Element("content", "Please check the headline and the caption before proof.");
      w.Close("NoteTO");
    }
    w.Close("noteList");
  }
  w.Element("lastModified", modified);
  w.Element("assigneeLastModified", modified - 3600000);
  w.Element("relinkChildren", random() % 10 ? "false" : "true");
  w.Element("canEditPermissions", "true");
  w.Ref("dnaRefTO", profile.name, profile.id);
  const auto& status = Pick(random, kStatuses);
  w.Ref("workflowStatusRef", status[1], status[0]);
  w.Open("targetMediaRefTOs");
  for (unsigned m = 0, count = 1 + random() % 2; m < count; ++m) {
    const auto& medium = Pick(random, kMedia);
    w.Ref("ReferenceTO", medium[1], medium[0]);
  }
  w.Close("targetMediaRefTOs");
  if (full || random() % 4 == 0) {
    const auto& holder = Pick(random, kPeople);
    w.Ref("checkOutBy", holder[1], holder[0]);
    if (full) w.Ref("checkoutContext", "", "CTX-" + id);
  }
  if (full || profile.id == std::string("P-LAY")) {
    w.Open("linkListTO");
    w.Element("name", "Links");
    w.Element("uniqueIdentifier", "LL-" + id);
    w.Open("linkTOs");
    for (unsigned k = 0, count = full ? 1 + random() % 4 : random() % 5; k < count; ++k) {
      const std::string linked = "J" + std::to_string(100000 + random() % 10000);
      const std::string link = std::to_string(k);
      w.Open("LinkTO");
      w.Element("name", "Link");
      w.Element("uniqueIdentifier", "SL-" + id + "-" + link);
      w.Element("linkKind", "4");
      w.Ref("jobRefTO", std::string(Pick(random, kWords)) + " story", linked);
      w.Ref("targetFile", "story.icml", "F-" + linked);
      w.Element("clientData", "link:" + std::to_string(200 + k) + ",assetid:" + linked +
                                  "/story.icml,parentid:0,linktoid:LT-" + id + "-" + link +
                                  ",promise:false,fileid:F-" + linked);
      w.Close("LinkTO");
    }
    w.Close("linkTOs");
    w.Close("linkListTO");
    w.Open("previews");
    w.Element("name", "Previews");
    w.Element("uniqueIdentifier", "PV-" + id);
    w.Open("fileInfos");
    w.FileInfo("page_1.jpg", "PF-" + id + "-1", 400000, modified, 1, 1);
    w.FileInfo("page_1_small.jpg", "PS-" + id + "-1", 20000, modified, 1, 0);
    w.Close("fileInfos");
    w.Close("previews");
  }
  if (full || random() % 4 == 0) {
    w.Open("jobsLinkedToThis");
    w.Ref("ReferenceTO", "Layout " + std::to_string(random() % 40), "J" + std::to_string(100000 + random() % 10000));
    w.Close("jobsLinkedToThis");
  }
  w.Open("customMetaDataValueListTO");
  w.Element("name", "Values");
  w.Element("uniqueIdentifier", "CMV-" + id);
  w.Open("customMetaDataListTO");
  w.Open("CustomMetaDataValueTO");
  w.Element("name", "Region");
  w.Element("uniqueIdentifier", "CV-" + id + "-1");
  w.Text() += "<value class=\"string\">";
  w.Text() += Pick(random, kRegions);
  w.Text() += "</value>";
  w.Ref("customMetaDataFieldRef", "Region", "f-region");
  w.Close("CustomMetaDataValueTO");
  w.Close("customMetaDataListTO");
  w.Close("customMetaDataValueListTO");
  const bool text = profile.extension == std::string(".docx") || profile.extension == std::string(".icml");
  w.Element("textFileCharacterCount", std::to_string(text ? random() % 20000 : 0));
  w.Element("textFileWordCount", std::to_string(text ? random() % 3000 : 0));
  w.Open("jobPath");
  for (const Ancestor& ancestor : path) w.Ref("ReferenceTO", ancestor.name, ancestor.id);
  w.Close("jobPath");
  w.Close("details");
}

void OpenEnvelope(ReplyWriter& w) {
  w.Text() += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  w.Open("ServerResponse");
  w.Element("success", "true");
  w.Element("message", "");
  w.Element("details", "");
  w.Element("queryContext", "");
  w.Open("resultList");
}

void CloseEnvelope(ReplyWriter& w) {
  w.Close("resultList");
  w.Element("errCode", "0");
  w.Close("ServerResponse");
}

std::string FlatReply(int count) {
  std::mt19937 random(20240611);
  ReplyWriter w(static_cast<size_t>(count) * 2600);
  OpenEnvelope(w);
  const std::vector<Ancestor> path = {{"J1", "Magazine 2027"}, {"J2", "Spring Issue"}, {"J3", "Features"}};
  for (int i = 0; i < count; ++i) {
    WriteJobStart(w, random, i, path, false);
    w.Close("modelObjectTO");
  }
  CloseEnvelope(w);
  return std::move(w.Text());
}

// A flat reply of jobs that carry their name and ID alone (about 110 bytes
// each), the leanest list a server sends: there the records' own size, not
// the reply's text, decides the memory.
std::string LeanReply(int count) {
  std::mt19937 random(20240613);
  ReplyWriter w(static_cast<size_t>(count) * 120 + 256);
  OpenEnvelope(w);
  for (int i = 0; i < count; ++i) {
    w.Open("modelObjectTO");
    w.Element("name", std::string(Pick(random, kWords)) + " " + Pick(random, kWords) + " " + std::to_string(i));
    w.Element("uniqueIdentifier", "J" + std::to_string(1000000 + i));
    w.Close("modelObjectTO");
  }
  CloseEnvelope(w);
  return std::move(w.Text());
}

// Job counts per level: 10 roots, 10 children each, 9 below each of those,
// and the rest spread over the third level's jobs.
std::string HierarchyReply(int count) {
  std::mt19937 random(20240612);
  ReplyWriter w(static_cast<size_t>(count) * 2600);
  OpenEnvelope(w);
  w.Open("modelObjectTO");
  w.Element("name", "All Jobs");
  w.Element("uniqueIdentifier", "ROOT");
  w.Open("children");
  const int roots = 10, perRoot = 10, perSecond = 9;
  const int third = roots * perRoot * perSecond;
  const int fourth = std::max(0, count - roots - roots * perRoot - third);
  int index = 0;
  int leaves = 0;
  std::vector<Ancestor> path;
  auto start = [&](bool hasChildren) {
    const int i = index++;
    WriteJobStart(w, random, i, path, hasChildren);
    return Ancestor{"J" + std::to_string(100000 + i), "Folder " + std::to_string(i)};
  };
  for (int r = 0; r < roots; ++r) {
    path.push_back(start(true));
    w.Open("children");
    for (int s = 0; s < perRoot; ++s) {
      path.push_back(start(true));
      w.Open("children");
      for (int t = 0; t < perSecond; ++t) {
        const int thirdIndex = (r * perRoot + s) * perSecond + t;
        const int below = fourth / third + (thirdIndex < fourth % third ? 1 : 0);
        path.push_back(start(below > 0));
        if (below > 0) {
          w.Open("children");
          for (int l = 0; l < below; ++l, ++leaves) {
            start(false);
            w.Close("modelObjectTO");
          }
          w.Close("children");
        }
        path.pop_back();
        w.Close("modelObjectTO");
      }
      w.Close("children");
      path.pop_back();
      w.Close("modelObjectTO");
    }
    w.Close("children");
    path.pop_back();
    w.Close("modelObjectTO");
  }
  w.Close("children");
  w.Close("modelObjectTO");
  CloseEnvelope(w);
  return std::move(w.Text());
}

// A flat reply of full jobs (see WriteJobStart), made a job at a time as it
// is sent: the server holds one job's text, not a reply of gigabytes beside
// the client measured. Read in order only, as a connection sends it.
class FullReplyStream {
 public:
  // `lean`: jobs of a name and an ID alone, as LeanReply's.
  explicit FullReplyStream(int count, bool lean = false) : count_(count), lean_(lean) {}

  // The whole reply's bytes, counted by making it once.
  static uint64_t Length(int count, bool lean = false) {
    FullReplyStream counter(count, lean);
    uint64_t bytes = 0;
    while (counter.Next()) bytes += counter.pending_.size();
    return bytes;
  }

  size_t Fill(uint64_t offset, char* buffer, size_t capacity) {
    if (offset != sent_) return 0;
    size_t filled = 0;
    while (filled < capacity) {
      if (at_ == pending_.size() && !Next()) break;
      const size_t taken = std::min(capacity - filled, pending_.size() - at_);
      std::memcpy(buffer + filled, pending_.data() + at_, taken);
      at_ += taken;
      filled += taken;
    }
    sent_ += filled;
    return filled;
  }

 private:
  // The next piece (the envelope's head, a job, its tail) into pending_.
  bool Next() {
    static const std::vector<Ancestor> kPath = {{"J1", "Magazine 2027"}, {"J2", "Spring Issue"}, {"J3", "Features"}};
    ReplyWriter w(8192);
    if (!opened_) {
      OpenEnvelope(w);
      opened_ = true;
    } else if (index_ < count_ && lean_) {
      const int i = index_++;
      w.Open("modelObjectTO");
      w.Element("name", std::string(Pick(random_, kWords)) + " " + Pick(random_, kWords) + " " + std::to_string(i));
      w.Element("uniqueIdentifier", "J" + std::to_string(1000000 + i));
      w.Close("modelObjectTO");
    } else if (index_ < count_) {
      WriteJobStart(w, random_, index_++, kPath, false, true);
      w.Close("modelObjectTO");
    } else if (!closed_) {
      CloseEnvelope(w);
      closed_ = true;
    } else {
      return false;
    }
    pending_ = std::move(w.Text());
    at_ = 0;
    return true;
  }

  const int count_;
  const bool lean_;
  std::mt19937 random_{20240614};
  int index_ = 0;
  bool opened_ = false, closed_ = false;
  std::string pending_;
  size_t at_ = 0;
  uint64_t sent_ = 0;
};

std::string FullReply(int count) {
  FullReplyStream stream(count);
  std::string reply(FullReplyStream::Length(count), '\0');
  stream.Fill(0, reply.data(), reply.size());
  return reply;
}

// The replies by the names the measuring processes are given.
std::string ReplyNamed(const std::string& shape, int count) {
  if (shape == "hierarchy") return HierarchyReply(count);
  if (shape == "lean") return LeanReply(count);
  if (shape == "full") return FullReply(count);
  return FlatReply(count);
}

// --- reading -----------------------------------------------------------------

// The options of the host's parser.
constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_COMPACT;

void BareParse(const std::string& bytes) {
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
  if (!doc) {
    std::fprintf(stderr, "bench_joblist: the reply does not parse\n");
    std::exit(1);
  }
  xmlFreeDoc(doc);
}

// A jobs model of its own boss, as a jobs panel holds one.
InterfacePtr<IQZJobsModel> NewJobsModel() {
  return InterfacePtr<IQZJobsModel>(static_cast<IQZJobsModel*>(CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
}

// The server's answer to the list requests: the reply of the run, handed
// over as the transfer hands over what it received: the string it received
// into, moved on, made before the clock starts (the reference parses bytes
// already in memory too). A further request gets a copy of its own.
// Nothing else is asked of it on the roads timed here.
const std::string* gReply = nullptr;
std::string* gReceived = nullptr;

class ReplyFacade : public CPMUnknown<IQZServerFacade> {
 public:
  explicit ReplyFacade(IPMUnknown* boss) : CPMUnknown<IQZServerFacade>(boss) {}
  std::string CallServlet(PMString, PMString, PMString, int32) override { return Reply(); }
  std::string CallServlet(PMString, PMString, ParameterMap, int32) override { return Reply(); }
  std::string CallServletWithRequestBody(PMString, PMString, PMString) override { return Reply(); }
  std::string CallServletWithRequestBody(PMString, PMString, PMString, PMString) override { return Reply(); }
  std::string CallMultipartServlet(PMString, PMString, PMString, K2Vector<PMString>, const CQZJobTO*,
                                   int32) override {
    return Reply();
  }
  std::string CallMultipartServlet(PMString, PMString, ParameterMap, K2Vector<PMString>,
                                   const CQZJobTO*) override {
    return Reply();
  }
  void SetConnected() override {}
  bool16 DownloadFile(PMString, PMString, PMString, int32) override { return kFalse; }
  bool16 DownloadFileOfSize(PMString, PMString, PMString, int32, int64) override { return kFalse; }
  PMString GetCurlVersion() override { return PMString(); }
  bool16 IsConnected() override { return kTrue; }
  void ResetCookie() override {}

 private:
  static std::string Reply() {
    if (gReceived) {
      std::string received = std::move(*gReceived);
      gReceived = nullptr;
      return received;
    }
    return gReply ? *gReply : std::string();
  }
};

// The jobs model's road for a list reply, as the jobs panel takes it: the
// request's reply handed over as it came (no conversion of the text), read
// as a stream, one job element at a time, into the model's list, sorted by
// the grid's name column, the reply text kept: a search, listed flat (the
// jobs of "resultList") or as a hierarchy (the items of its view record's
// "children"). The notification it schedules runs off the clock.
void BuildList(IQZJobsModel* model, const std::string& reply, bool hierarchy, std::string* received = nullptr) {
  gReply = &reply;
  gReceived = received;
  model->SetSearchString(PMString("photo"));
  model->ListJobs(hierarchy ? 1 : 0, kFalse);
  gReceived = nullptr;
  gReply = nullptr;
}

int32 CountJobs(const K2Vector<CQZJobTO>& jobs) {
  int32 count = 0;
  for (const CQZJobTO& job : jobs) count += 1 + CountJobs(job.GetChildJobs());
  return count;
}

// The time the calling thread ran (user and system, page faults included),
// not the wall clock: on a machine that runs other work a run of a few
// hundred milliseconds is taken off the processor for slices of its own,
// and whichever side lost more of them would decide the ratio.
struct CpuClock {
  using time_point = double;
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
};

double Seconds(double since) { return CpuClock::now() - since; }

// Our reading of `reply` into `model` and libxml2's bare parse of it, each
// once to warm up and then `runs` times in alternating order, so a change in
// the machine's load falls on both sides alike.
void TimeSideBySide(IQZJobsModel* model, const std::string& reply, bool hierarchy, int runs,
                    std::vector<double>& ours, std::vector<double>& bare) {
  auto timeOurs = [&] {
    std::string received = reply;
    const auto start = CpuClock::now();
    BuildList(model, reply, hierarchy, &received);
    const double seconds = Seconds(start);
    CmdUtils::ProcessScheduledCmds();
    return seconds;
  };
  auto timeBare = [&] {
    const auto start = CpuClock::now();
    BareParse(reply);
    return Seconds(start);
  };
  timeOurs();
  timeBare();
  for (int run = 0; run < runs; ++run) {
    if (run % 2) {
      ours.push_back(timeOurs());
      bare.push_back(timeBare());
    } else {
      bare.push_back(timeBare());
      ours.push_back(timeOurs());
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// --- lookups -----------------------------------------------------------------

void CollectIDs(const K2Vector<CQZJobTO>& jobs, std::vector<const CQZJobTO*>& out) {
  for (const CQZJobTO& job : jobs) {
    out.push_back(&job);
    CollectIDs(job.GetChildJobs(), out);
  }
}

// 1,000 lookups by ID through the model (each answers a job's profile name
// from the record it finds) against a hash map of the same tree, median
// over runs; the IDs are picked at random from the whole tree.
double LookupVsIndex(IQZJobsModel* model) {
  const K2Vector<CQZJobTO> tree = model->GetJobList();
  std::vector<const CQZJobTO*> all;
  CollectIDs(tree, all);
  std::unordered_map<std::string, const CQZJobTO*> index;
  for (const CQZJobTO* job : all) index.emplace(job->GetJobID().GetUTF8String(), job);
  std::mt19937 random(7);
  std::vector<PMString> ids;
  for (int i = 0; i < 1000; ++i) ids.push_back(all[random() % all.size()]->GetJobID());
  std::vector<double> ratios;
  size_t found = 0;
  for (int run = 0; run < 9; ++run) {
    auto start = CpuClock::now();
    for (const PMString& id : ids) found += !model->GetProfileName(id).IsEmpty();
    const double viaModel = Seconds(start);
    start = CpuClock::now();
    for (const PMString& id : ids) {
      const auto hit = index.find(id.GetUTF8String());
      found += hit != index.end() && !hit->second->GetProfileName().IsEmpty();
    }
    ratios.push_back(viaModel / Seconds(start));
  }
  if (found == 0) std::fprintf(stderr, "bench_joblist: no lookup found a job\n");
  return Median(ratios);
}

// --- memory ------------------------------------------------------------------

using qzbench::ResetPeak;
using qzbench::StatusKiB;

// In a process of its own: the growth of the peak resident memory while
// the reply is read and its records kept, over the reply's size.
int MeasureMemory(int count, const std::string& shape) {
  const std::string reply = ReplyNamed(shape, count);
  const bool hierarchy = shape == "hierarchy";
  // The parser's and the services' one-time set-up is no part of the growth.
  {
    InterfacePtr<IQZJobsModel> warm = NewJobsModel();
    BuildList(warm.get(), FlatReply(3), false);
    CmdUtils::ProcessScheduledCmds();
  }
  InterfacePtr<IQZJobsModel> model = NewJobsModel();
  malloc_trim(0);
  if (!ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  // The reply as received is in memory all the while it is read, and the
  // client holds it: the growth from before it came is what reading a
  // list of that size takes.
  const long beforeReceived = StatusKiB("VmRSS:");
  std::string received = reply;
  const long before = StatusKiB("VmRSS:");
  BuildList(model.get(), reply, hierarchy, &received);
  const long peak = StatusKiB("VmHWM:");
  malloc_trim(0);
  const long kept = StatusKiB("VmRSS:");
  CmdUtils::ProcessScheduledCmds();
  std::printf("%.3f %d %.3f %.1f %zu %.3f\n",
              static_cast<double>(peak - before) * 1024.0 / static_cast<double>(reply.size()),
              CountJobs(model->GetJobList()),
              static_cast<double>(kept - before) * 1024.0 / static_cast<double>(reply.size()),
              static_cast<double>(peak - before) / 1024.0, reply.size(),
              static_cast<double>(peak - beforeReceived) * 1024.0 / static_cast<double>(reply.size()));
  return 0;
}

// In a process of its own, the whole road of a list as the user's process
// meets it: the search sent to the server at `url` by an open jobs panel
// (made from its resource, its observer attached, as the palette has it),
// its reply received (in the pieces the connection gives, with no length
// announced, as a proxy forwards it), read and listed by the panel's jobs
// model sorted by name, the notification run and the panel's tree given its
// rows for the list. Prints the peak resident growth from before the
// request in KiB, the records listed and the rows the panel's tree holds.
int MeasureRoad(const std::string& url) {
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
  grid->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderNameKey");
  grid->SetSortedColumnDirection(0);
  InterfacePtr<IQZMPrefData> prefs(workspace.get(), IID_IQZMODELPREFDATA);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!prefs || !utils) return 1;
  prefs->SetServerURL(PMString(url));
  if (!utils->Login("demo", "demo", "")) {
    std::fprintf(stderr, "bench_joblist: login failed\n");
    return 1;
  }
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, kJobsPanelRsrc));
  InterfacePtr<IJobsPanelController> controller(panel.get(), IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IObserver> observer(panel.get(), IID_IOBSERVER);
  IControlView* treeView = controller ? controller->GetWidgetControlView(kJobsTreeWidget) : nullptr;
  InterfacePtr<ITreeViewMgr> tree(treeView, IID_ITREEVIEWMGR);
  if (!model || !observer || !tree) {
    std::fprintf(stderr, "bench_joblist: no jobs panel\n");
    return 1;
  }
  observer->AutoAttach();
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 60000);
  // A search typed into the panel's box (what the panel's own refreshes
  // search for), not the saved query a new panel starts with.
  InterfacePtr<ITextControlData> searchBox(controller->GetWidgetControlView(kSearchBoxWidget),
                                           IID_ITEXTCONTROLDATA);
  if (searchBox) searchBox->SetString(PMString("photo"));
  model->SetFilterID(PMString());
  model->SetSearchString(PMString("photo"));
  malloc_trim(0);
  if (!ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = StatusKiB("VmRSS:");
  model->ListJobs(0, kFalse);
  const bool settled = HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 600000);
  const long peak = StatusKiB("VmHWM:");
  const int32 rows = tree->GetShownRowCount();
  observer->AutoDetach();
  if (!settled) std::fprintf(stderr, "bench_joblist: the panel's notification did not settle\n");
  std::printf("%ld %d %d\n", settled ? peak - before : -1, CountJobs(model->GetJobList()), rows);
  return 0;
}

// The whole road for `count` full jobs, the measuring process started
// against a stand-in server of this process that makes the reply as it
// sends it: the peak growth over the reply's bytes as sent, the peak in MB
// and the reply's MB; empty when it could not be measured.
std::vector<double> RoadFigures(const char* self, int count, bool lean = false) {
  const uint64_t length = FullReplyStream::Length(count, lean);
  qzserver::StandInServer::Options options;
  options.threads = 2;
  options.compressReplies = false;
  qzserver::StandInServer server(options);
  const std::string path = "/home/rest/job/search.xml";
  server.AddGet(path, [count, lean, length](const qzserver::Request&, qzserver::Response& response) {
    auto stream = std::make_shared<FullReplyStream>(count, lean);
    response.streamLength = length;
    response.stream = [stream](uint64_t offset, char* buffer, size_t capacity) {
      return stream->Fill(offset, buffer, capacity);
    };
  });
  qzserver::Fault unannounced;
  unannounced.unannounced = true;
  server.SetFault(path, unannounced);
  server.Start();
  const std::vector<double> child = qzbench::FiguresOfChild({self, "--rss-road", server.BaseURL()});
  server.Stop();
  // Every job listed, and a row of the panel's tree for each.
  if (child.size() < 3 || child[0] < 0 || child[1] != count || child[2] != count) {
    if (child.size() >= 3)
      std::fprintf(stderr, "bench_joblist: %d jobs: %.0f listed, %.0f rows in the panel\n", count, child[1], child[2]);
    return {};
  }
  const double peak = child[0] * 1024.0;
  return {peak / static_cast<double>(length), peak / 1048576.0, static_cast<double>(length) / 1048576.0};
}

// The count of the full road row when the command line names none: the
// most full jobs (some 4.7 KB of reply each) whose reply the transport
// still takes, at most its reply limit.
int LargestFullCount() {
  const uint64_t limit = static_cast<uint64_t>(QZTransport::GetReplyLimitBytes());
  constexpr int kSample = 2000;
  const double perJob = static_cast<double>(FullReplyStream::Length(kSample)) / kSample;
  int count = static_cast<int>(static_cast<double>(limit) / perJob);
  while (count > 0 && FullReplyStream::Length(count) > limit) count -= std::max(1, count / 200);
  return count;
}

// In a process of its own: the flat reply received as the transport
// receives it, in libcurl's pieces, into the transport's reply buffer
// ("buffer") or into a string grown as the pieces come ("string"), then
// taken as one string; the peak resident growth over the reply's size.
int MeasureReceiving(int count, const std::string& into) {
  const std::string reply = FlatReply(count);
  constexpr size_t kPiece = 16 * 1024;  // libcurl's largest write
  malloc_trim(0);
  if (!ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = StatusKiB("VmRSS:");
  std::string received;
  if (into == "string") {
    for (size_t at = 0; at < reply.size(); at += kPiece) received.append(reply, at, kPiece);
  } else {
    QZReplyBuffer buffer;
    for (size_t at = 0; at < reply.size(); at += kPiece)
      buffer.Append(reply.data() + at, std::min(kPiece, reply.size() - at));
    received = buffer.Take();
  }
  const long peak = StatusKiB("VmHWM:");
  std::printf("%.3f\n", received == reply ? static_cast<double>(peak - before) * 1024.0 /
                                                 static_cast<double>(reply.size())
                                           : -1.0);
  return 0;
}

// The same for libxml2's document alone, for comparison.
int MeasureBareMemory(int count, const std::string& shape) {
  const std::string reply = ReplyNamed(shape, count);
  BareParse(FlatReply(3));
  malloc_trim(0);
  if (!ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = StatusKiB("VmRSS:");
  xmlDoc* doc = xmlReadMemory(reply.data(), static_cast<int>(reply.size()), nullptr, nullptr, kParseOptions);
  const long peak = StatusKiB("VmHWM:");
  xmlFreeDoc(doc);
  std::printf("%.3f\n", static_cast<double>(peak - before) * 1024.0 / static_cast<double>(reply.size()));
  return 0;
}

// In a process of its own: the workspace's list of the user's jobs read
// from the reply, then two "My Jobs" panels listing, each a model of its
// own; the resident growth each panel adds, over the reply's size.
int MeasurePanels(int count) {
  const std::string reply = FlatReply(count);
  InterfacePtr<IQZJobsModel> workspace(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!workspace) {
    std::printf("-1\n");
    return 0;
  }
  gReply = &reply;
  workspace->SetFilterID(PMString());
  workspace->ListJobs(0, kTrue);
  gReply = nullptr;
  CmdUtils::ProcessScheduledCmds();
  const int32 listed = CountJobs(workspace->GetJobList());
  std::vector<InterfacePtr<IQZJobsModel>> panels;
  std::vector<double> growth;
  for (int panel = 0; panel < 2; ++panel) {
    malloc_trim(0);
    const long before = StatusKiB("VmRSS:");
    InterfacePtr<IQZJobsModel> model = NewJobsModel();
    // Each panel its own sort, as panels are: the second by another column.
    model->SetSortDirection(PMString(panel ? "0x1a4f00kQZMColumnHeaderStatusKey" : "0x1a4f00kQZMColumnHeaderNameKey"),
                            panel);
    model->SetFilterID(PMString("MyJobsFilterID"));
    model->ListJobs(0, kFalse);
    CmdUtils::ProcessScheduledCmds();
    malloc_trim(0);
    growth.push_back(static_cast<double>(StatusKiB("VmRSS:") - before) * 1024.0 / static_cast<double>(reply.size()));
    if (CountJobs(model->GetJobList()) != listed) growth.back() = -1;
    panels.push_back(std::move(model));
  }
  std::printf("%.3f %.3f %d\n", growth[0], growth[1], listed);
  return 0;
}

// The figures the measuring process printed: the peak growth ratio, then
// (for "--rss") the record count, the ratio of what the records keep, the
// peak growth in MB and the reply's size in bytes.
std::vector<double> MemoryFigures(const char* self, const char* mode, int count, const char* shape) {
  const std::string countText = std::to_string(count);
  std::vector<std::string> args{self, mode};
  if (std::string(mode) != "--rss-panels") args.push_back(shape);
  args.push_back(countText);
  std::vector<double> figures = qzbench::FiguresOfChild(args);
  if (figures.empty()) figures.push_back(-1);
  return figures;
}

// --- the session -------------------------------------------------------------

struct Session {
  // The list requests are answered by the reply of the run (see
  // ReplyFacade); the override lives before the session makes the boss.
  explicit Session(const fs::path& folder)
      : facade_(kQZMServerFacadeImpl, "ReplyFacade",
                [](IPMUnknown* boss) -> IPMUnknown* { return new ReplyFacade(boss); }) {
    fs::create_directories(folder);
    // Logs and job folders of the run go to the bench folder, not to the
    // user's documents.
    ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
    HostSession::Start();
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    grid->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderNameKey");
    grid->SetSortedColumnDirection(0);
    // A search is only sent in a session that is logged in.
    InterfacePtr<IQZMPrefData> prefs(workspace.get(), IID_IQZMODELPREFDATA);
    prefs->SetSessionID("bench");
  }
  ~Session() { HostSession::Stop(); }
  ComponentRegistry::ScopedFactoryOverride facade_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-joblist-" + std::to_string(::getpid()));
  if (argc == 4 && std::string(argv[1]) == "--dump") {
    const std::string reply = ReplyNamed(argv[2], std::atoi(argv[3]));
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--profile") {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    {
      Session session(folder);
      const bool hierarchy = std::string(argv[2]) == "hierarchy";
      const std::string text(hierarchy ? HierarchyReply(10000) : FlatReply(10000));
      InterfacePtr<IQZJobsModel> model = NewJobsModel();
      for (int run = 0, runs = std::max(1, std::atoi(argv[3])); run < runs; ++run) {
        std::string received = text;
        const auto start = CpuClock::now();
        BuildList(model.get(), text, hierarchy, &received);
        std::printf("%.2f\n", Seconds(start) * 1e3);
        CmdUtils::ProcessScheduledCmds();
      }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--rss-road") {
    ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
    fs::create_directories(folder);
    RegisterQuzaraUIStrings();
    int status = 0;
    {
      ScopedHostSession session;
      status = MeasureRoad(argv[2]);
    }
    CloseModelLog();
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
  }
  if (argc == 4 && std::string(argv[1]) == "--rss-receive") return MeasureReceiving(std::atoi(argv[3]), argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--rss-panels") {
    int status = 0;
    {
      Session session(folder);
      status = MeasurePanels(std::atoi(argv[2]));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
  }
  if (argc == 4 && (std::string(argv[1]) == "--rss" || std::string(argv[1]) == "--rss-bare")) {
    int status = 0;
    {
      Session session(folder);
      status = std::string(argv[1]) == "--rss" ? MeasureMemory(std::atoi(argv[3]), argv[2])
                                               : MeasureBareMemory(std::atoi(argv[3]), argv[2]);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
  }
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const int largeCount = argc > 3 ? std::max(0, std::atoi(argv[3])) : 100000;
  const int hugeCount = argc > 4 ? std::max(0, std::atoi(argv[4])) : kHugeDefault;
  const int fullCount = argc > 5 ? std::max(0, std::atoi(argv[5])) : LargestFullCount();
  // Freed memory stays with the process (see above).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  int status = 0;
  {
    Session session(folder);
    std::printf("jobs: %d, runs: %d (median); times in ms\n", count, runs);
    std::printf("%-10s %10s %9s %9s %7s %10s %6s %9s %6s\n", "reply", "bytes", "ours", "bare", "ratio", "records",
                "rss", "bare rss", "kept");
    std::vector<double> ratios;
    double worstMemory = 0;
    double lookupRatio = -1;
    for (int scenario = 0; scenario < 3; ++scenario) {
      // The third reads the flat reply again while a document is open: each
      // InDesign job's work file is then looked up among the open documents,
      // which makes its job folder.
      const bool hierarchy = scenario == 1;
      const bool documentOpen = scenario == 2;
      if (documentOpen) {
        InterfacePtr<IDocumentList> documents = QueryDocumentList();
        documents->NewDoc("Unrelated layout");
      }
      const std::string reply = hierarchy ? HierarchyReply(count) : FlatReply(count);
      std::vector<double> ours, bare;
      int32 records = 0;
      InterfacePtr<IQZJobsModel> model = NewJobsModel();
      TimeSideBySide(model.get(), reply, hierarchy, runs, ours, bare);
      records = CountJobs(model->GetJobList());
      if (hierarchy) lookupRatio = LookupVsIndex(model.get());
      if (documentOpen) {
        std::printf("%-10s %10zu %9.2f %9.2f %7.2f %10d (not in the figures below)\n", "flat+doc", reply.size(),
                    Median(ours) * 1e3, Median(bare) * 1e3, Median(ours) / Median(bare), records);
        if (records != count) status = 1;
        continue;
      }
      for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / bare[i]);
      const char* shape = hierarchy ? "hierarchy" : "flat";
      const std::vector<double> memory = MemoryFigures(argv[0], "--rss", count, shape);
      const double bareMemory = MemoryFigures(argv[0], "--rss-bare", count, shape)[0];
      const double kept = memory.size() > 2 ? memory[2] : -1;
      worstMemory = std::max(worstMemory, memory[0]);
      if (memory[0] < 0) status = 1;
      std::printf("%-10s %10zu %9.2f %9.2f %7.2f %10d %6.2f %9.2f %6.2f\n", hierarchy ? "hierarchy" : "flat",
                  reply.size(), Median(ours) * 1e3, Median(bare) * 1e3, Median(ours) / Median(bare), records,
                  memory[0], bareMemory, kept);
      if (records != count) status = 1;
    }
    double largeRatio = -1, largeMemory = -1;
    std::vector<double> panels{-1, -1};
    if (largeCount > 0) {
      // The large row: a flat reply only, fewer runs (each reads hundreds of
      // megabytes), the model kept between runs as a panel keeps it.
      const std::string reply = FlatReply(largeCount);
      std::vector<double> ours, bare;
      {
        InterfacePtr<IQZJobsModel> model = NewJobsModel();
        TimeSideBySide(model.get(), reply, false, 3, ours, bare);
        if (CountJobs(model->GetJobList()) != largeCount) status = 1;
      }
      std::vector<double> largeRatios;
      for (size_t i = 0; i < ours.size(); ++i) largeRatios.push_back(ours[i] / bare[i]);
      largeRatio = Median(largeRatios);
      const std::vector<double> memory = MemoryFigures(argv[0], "--rss", largeCount, "flat");
      largeMemory = memory[0];
      if (largeMemory < 0) status = 1;
      panels = MemoryFigures(argv[0], "--rss-panels", largeCount, "flat");
      if (panels.size() < 3 || panels[0] < 0 || panels[1] < 0 || panels[2] != largeCount) {
        status = 1;
        panels.resize(2, -1);
      }
      std::printf("%-10s %10zu %9.2f %9.2f %7.2f %10d %6.2f; panels: first %.3f, second %.3f\n", "flat",
                  reply.size(), Median(ours) * 1e3, Median(bare) * 1e3, largeRatio, largeCount, largeMemory,
                  panels[0], panels[1]);
    }
    // Lean lists, memory only: the jobs, the large and the huge count.
    std::printf("%-10s %10s %10s %8s %8s %6s %6s %9s\n", "lean", "bytes", "records", "peak MB", "reply MB", "rss",
                "kept", "+received");
    double worstLean = 0, hugeMemory = -1, hugeReceived = -1;
    for (const int leanCount : {count, largeCount, hugeCount}) {
      if (leanCount <= 0) continue;
      std::vector<double> memory = MemoryFigures(argv[0], "--rss", leanCount, "lean");
      if (memory.size() < 6 || memory[0] < 0 || memory[1] != leanCount) {
        status = 1;
        memory.assign(6, -1);
      }
      std::printf("%-10s %10.0f %10d %8.1f %8.1f %6.2f %6.2f %9.2f\n", "lean", memory[4], leanCount, memory[3],
                  memory[4] / 1048576.0, memory[0], memory[2], memory[5]);
      worstLean = std::max(worstLean, memory[0]);
      if (leanCount == hugeCount) hugeMemory = memory[0], hugeReceived = memory[5];
    }
    // The whole road of full lists, the full count's and three tenths of it.
    std::vector<std::pair<std::string, double>> roads;
    if (fullCount > 0) {
      std::printf("%-10s %10s %10s %8s %8s %6s\n", "road", "bytes", "records", "peak MB", "reply MB", "rss");
      for (const int jobs : {fullCount * 3 / 10, fullCount}) {
        const std::string row = "joblist_full_road_" + std::to_string(jobs / 1000) + "k_peak_rss_vs_reply";
        std::vector<double> road = RoadFigures(argv[0], jobs);
        if (road.empty()) {
          status = 1;
          road.assign(3, -1);
        }
        std::printf("%-10s %10.0f %10d %8.1f %8.1f %6.2f\n", "full", road[2] * 1048576.0, jobs, road[1], road[2],
                    road[0]);
        roads.emplace_back(row, road[0]);
      }
    }
    // The same road for the huge lean list.
    if (hugeCount > 0) {
      std::vector<double> road = RoadFigures(argv[0], hugeCount, true);
      if (road.empty()) {
        status = 1;
        road.assign(3, -1);
      }
      std::printf("%-10s %10.0f %10d %8.1f %8.1f %6.2f\n", "lean", road[2] * 1048576.0, hugeCount, road[1], road[2],
                  road[0]);
      roads.emplace_back("joblist_1m_lean_road_peak_rss_vs_reply", road[0]);
    }
    std::printf("joblist_vs_bare_parse: %.3f\n", Median(ratios));
    std::printf("joblist_peak_rss_vs_reply: %.3f\n", worstMemory);
    std::printf("joblist_lean_peak_rss_vs_reply: %.3f\n", worstLean);
    if (hugeCount > 0) {
      std::printf("joblist_1m_lean_peak_rss_vs_reply: %.3f\n", hugeMemory);
      std::printf("joblist_1m_lean_received_peak_rss_vs_reply: %.3f\n", hugeReceived);
    }
    for (const auto& [row, ratio] : roads) std::printf("%s: %.3f\n", row.c_str(), ratio);
    std::printf("lookup_vs_index: %.3f\n", lookupRatio);
    if (largeCount > 0) {
      std::printf("joblist_100k_vs_bare_parse: %.3f\n", largeRatio);
      std::printf("joblist_100k_peak_rss_vs_reply: %.3f\n", largeMemory);
      std::printf("first_panel_rss_vs_reply: %.3f\n", panels[0]);
      std::printf("second_panel_rss_vs_reply: %.3f\n", panels[1]);
      // A string's cost depends on where the reply's size falls between two
      // doublings of its buffer: the worst over an octave of sizes, from
      // half the large count up to it.
      double received = 0, receivedAsString = 0;
      for (int step = 0; step < 4; ++step) {
        const int jobs = largeCount / 2 + largeCount * step / 8;
        const double buffer = MemoryFigures(argv[0], "--rss-receive", jobs, "buffer")[0];
        const double string = MemoryFigures(argv[0], "--rss-receive", jobs, "string")[0];
        if (buffer < 0 || string < 0) status = 1;
        std::printf("received   %10d jobs: buffer %.3f, string %.3f\n", jobs, buffer, string);
        received = std::max(received, buffer);
        receivedAsString = std::max(receivedAsString, string);
      }
      std::printf("joblist_received_peak_rss_vs_reply: %.3f\n", received);
      std::printf("joblist_received_as_string_peak_rss_vs_reply: %.3f\n", receivedAsString);
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (status) std::fprintf(stderr, "bench_joblist: a reply gave the wrong number of records or no memory figure\n");
  return status;
}
