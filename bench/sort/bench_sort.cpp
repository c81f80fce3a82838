// Times sorting a list of jobs by each column of the jobs grid, both
// directions, against std::sort of the same jobs on keys computed before the
// clock starts.
//
//   ours:      CQZJobCompare built on the workspace's jobs model, then Sort()
//              on a copy of the list: reading the sort column, taking each
//              job's value and name, sorting, and moving the jobs into place.
//   reference: std::sort of (precomputed key, position) pairs with a plain
//              comparator of the same order, then the jobs moved into place.
//
// Both must give the same order (the run fails otherwise). Prints the median
// of the runs per column and direction and their ratio, the worst ratio,
// then
//   sort_vs_keys: R      (ours / reference, the median over all columns and
//                         both directions)
// Usage: bench_sort [jobs, default 10000] [runs, default 7] [only the columns whose key contains this]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobCompare.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZLabelKeys.h"
#include "QZMID.h"

namespace fs = std::filesystem;

namespace {

// A column's position in this list is the number ReferenceTime branches on: 0 is the check-out
// state, 1 the name, 14 the custom field f-region. Adding, removing or moving an entry means
// renumbering the branches there, or the reference would sort by another value and the orders
// would differ.
const char* const kColumns[] = {
    "0x1a4f00kQZMColumnHeaderCheckoutStateKey", "0x1a4f00kQZMColumnHeaderNameKey",
    "0x1a4f00kQZMColumnHeaderProfileKey",       "0x1a4f00kQZMColumnHeaderStatusKey",
    "0x1a4f00kQZMColumnHeaderAssigneeKey",      "0x1a4f00kQZMColumnHeaderCheckedOutByKey",
    "0x1a4f00kQZMColumnHeaderWorkingFileKey",   "0x1a4f00kQZMColumnHeaderFileSizeKey",
    "0x1a4f00kQZMColumnHeaderMediaTypeKey",     "0x1a4f00kQZMColumnHeaderPlacementStatusKey",
    "0x1a4f00kQZMColumnHeaderNotesKey",         "0x1a4f00kQZMColumnHeaderLinkedKey",
    "0x1a4f00kQZMColumnHeaderPlacedInJobKey",   "0x1a4f00kQZMColumnHeaderPlacedInThisJobKey",
    "f-region",
};

// --- a server's worth of jobs ------------------------------------------------

const char* const kWords[] = {"Spring", "Summer", "Autumn", "Winter", "Cover", "Feature", "Editorial", "Sports",
                              "Travel", "Recipes", "Letters", "Weather", "Photos", "Index", "Masthead", "Review"};
// Some entries differ only in case, here and in kRegions. Draft and draft become equal once
// lowered, so the job name has to decide between them.
const char* const kStatuses[] = {"Draft", "draft", "In Progress", "Edit", "Proof", "Approved", "approved", "Archived"};
const char* const kPeople[] = {"Alice Martin", "bob Lee", "Carol Diaz", "Émile Roux", "Zoe Park", "Yuki Sato",
                               "Omar Haddad", "Ines Costa", "Piotr Nowak", "Sara Berg"};
const char* const kMedia[] = {"Print", "Web", "Tablet", "Social"};
const char* const kExtensions[] = {".indd", ".docx", ".psd", ".jpg", ".pdf", ".icml"};
const char* const kRegions[] = {"North", "north", "South", "East", "West", "Central", "Overseas"};
// ID first, display name second. JobXml and SetUpWorkspace both read this table, so each profile a
// job refers to is also one the configuration holds. JobXml draws a row with a literal 6, which
// must follow the number of rows.
const char* const kProfiles[][2] = {{"P-ART", "Article"}, {"P-IMG", "Image"}, {"P-LAY", "Layout"},
                                    {"P-AD", "Advert"},   {"P-VID", "Video"}, {"P-FOLD", "Folder"}};

// Taking the array by reference lets the compiler deduce N, so a word list can grow without a
// count to keep in step. Each call uses up one number of the generator.
template <size_t N>
const char* Pick(std::mt19937& random, const char* const (&list)[N]) {
  return list[random() % N];
}

// Name and ID are written as they come, with no escaping, so callers must pass text that is
// already valid inside XML.
std::string Ref(const char* tag, const std::string& name, const std::string& id) {
  return std::string("<") + tag + "><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier></" +
         tag + ">";
}

// Writes one job with many optional parts, so that the columns meet missing values and ties as
// well as distinct ones. Everything is drawn from the caller's generator: one draw more or less
// changes the rest of this job and the jobs after it.
std::string JobXml(std::mt19937& random, int index) {
  const std::string id = "J" + std::to_string(index);
  // The index makes each name unique, also after lowering. The name is the last tie-break, so the
  // order is fully determined; with equal names std::sort, which is not stable, could leave tied
  // jobs in either order and the comparison in main could fail.
  std::string name = std::string(Pick(random, kWords)) + " " + Pick(random, kWords) + " " + std::to_string(index);
  // The ampersand is written as an entity because the name goes straight into the XML; the file
  // name further down takes only the first word and so never contains it.
  if (random() % 50 == 0) name += " &amp; more";
  if (random() % 7 == 0) name[0] = static_cast<char>(std::tolower(name[0]));
  std::string xml = "<modelObjectTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier>";
  const auto& profile = kProfiles[random() % 6];
  xml += Ref("dnaRefTO", profile[1], profile[0]);
  const std::string status = Pick(random, kStatuses);
  xml += Ref("workflowStatusRef", status, "S-" + status);
  // One job in five gets no assignee, which leaves a large group of ties in that column. The ID is
  // drawn apart from the name, so one name can come with several IDs.
  if (random() % 5) xml += Ref("assignedTo", Pick(random, kPeople), "A" + std::to_string(random() % 10));
  // A quarter of the jobs are checked out by U1, the user SetUpWorkspace makes the current one, a
  // quarter by U2 to U10, and half by nobody.
  switch (random() % 4) {
    case 0: xml += Ref("checkOutBy", "Me Myself", "U1"); break;
    case 1: xml += Ref("checkOutBy", Pick(random, kPeople), "U" + std::to_string(2 + random() % 9)); break;
    default: break;
  }
  // One job in six has no working file. For the others the name is the first word, the index and
  // an extension: job 12 named "Spring Cover 12" may get Spring_12.psd. About a third of the sizes
  // stay below 4096 bytes, the others range up to 5,000,000.
  if (random() % 6) {
    const std::string file = name.substr(0, name.find(' ')) + "_" + std::to_string(index) + Pick(random, kExtensions);
    xml += "<revisionFiles><name>r</name><uniqueIdentifier>R" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>" +
           file + "</name><uniqueIdentifier>F" + id + "</uniqueIdentifier><size>" +
           std::to_string(random() % 3 ? random() % 5000000 : random() % 4096) + "</size></FileInfoTO></fileInfos></revisionFiles>";
  }
  xml += "<targetMediaRefTOs>";
  // The count is drawn once, in the loop's initialiser; drawing it in the condition would take a
  // new number on each pass. The same medium can come up twice in one job.
  for (unsigned m = 0, count = random() % 3; m < count; ++m) {
    const std::string medium = Pick(random, kMedia);
    xml += Ref("ReferenceTO", medium, "M-" + medium);
  }
  xml += "</targetMediaRefTOs><jobsLinkedToThis>";
  // One job in four enters the second draw, which gives it 0 to 3 layouts out of L0 to L39. L7 is
  // the one SetUpWorkspace opens as a document.
  for (unsigned l = 0, count = random() % 4 == 0 ? random() % 4 : 0; l < count; ++l) {
    const unsigned layout = random() % 40;
    xml += Ref("ReferenceTO", "Layout " + std::to_string(layout), "L" + std::to_string(layout));
  }
  xml += "</jobsLinkedToThis><noteList>";
  // A third of the jobs get one to three notes, dated within a span of 100,000,000 ms, a little
  // under 28 hours.
  for (unsigned n = 0, count = random() % 3 == 0 ? 1 + random() % 3 : 0; n < count; ++n) {
    xml += "<NoteTO><name>n</name><uniqueIdentifier>N" + id + "-" + std::to_string(n) +
           "</uniqueIdentifier><modifiedDate>" + std::to_string(1690000000000ull + random() % 100000000ull) +
           "</modifiedDate><content>Please check the headline and the caption before proof.</content></NoteTO>";
  }
  xml += "</noteList>";
  // The comparison goes through std::string because two const char pointers would be compared by
  // address. Only layouts get a link list, and with a count of 0 the list is there but empty.
  if (profile[0] == std::string("P-LAY")) {
    xml += "<linkListTO><name>l</name><uniqueIdentifier>LL" + id + "</uniqueIdentifier><linkTOs>";
    for (unsigned k = 0, count = random() % 5; k < count; ++k) {
      xml += "<LinkTO><name>k</name><uniqueIdentifier>K" + id + "-" + std::to_string(k) + "</uniqueIdentifier>" +
             Ref("jobRefTO", std::string(Pick(random, kWords)) + " " + std::to_string(random() % 9000), "J" + std::to_string(k)) +
             "</LinkTO>";
    }
    xml += "</linkTOs></linkListTO>";
  }
  // A quarter of the jobs carry no custom values at all, so the f-region column also has to place
  // jobs without one.
  if (random() % 4) {
    xml += "<customMetaDataValueListTO><name>v</name><uniqueIdentifier>V" + id +
           "</uniqueIdentifier><customMetaDataListTO><CustomMetaDataValueTO><name>Region</name><uniqueIdentifier>CV" +
           id + "</uniqueIdentifier><value class='string'>" + Pick(random, kRegions) +
           "</value><customMetaDataFieldRef><name>Region</name><uniqueIdentifier>f-region</uniqueIdentifier>"
           "</customMetaDataFieldRef></CustomMetaDataValueTO><CustomMetaDataValueTO><name>Pages</name>"
           "<uniqueIdentifier>CP" + id + "</uniqueIdentifier><value class='long'>" + std::to_string(random() % 64) +
           "</value><customMetaDataFieldRef><name>Pages</name><uniqueIdentifier>f-pages</uniqueIdentifier>"
           "</customMetaDataFieldRef></CustomMetaDataValueTO></customMetaDataListTO></customMetaDataValueListTO>";
  }
  if (random() % 40 == 0) xml += "<deletedOn>1700000000000</deletedOn>";
  return xml + "</modelObjectTO>";
}

// The fixed seed gives the same jobs on each start of one build, so figures of different starts
// can be compared. If the XML does not parse, the list comes back empty.
K2Vector<CQZJobTO> MakeJobs(int count) {
  std::mt19937 random(20240611);
  std::string xml = "<resultList>";
  for (int i = 0; i < count; ++i) xml += JobXml(random, i);
  xml += "</resultList>";
  K2Vector<CQZJobTO> jobs;
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(xml)));
  if (!doc) return jobs;
  // The nodes are reached through raw pointers into the document, so it has to outlive the loop
  // that builds the jobs.
  IIDXMLDOMNode* list = doc->GetDocumentElement();
  for (int32 i = 0; i < list->GetChildCount(); ++i) jobs.push_back(CQZJobTO(list->GetChildNode(i)));
  // Shuffling takes the jobs out of index order, so the input does not follow the order in which
  // they were made.
  std::shuffle(jobs.begin(), jobs.end(), random);
  return jobs;
}

// Gives the workspace the other half of what JobXml writes: the current user, the profiles and the
// custom fields. The IDs must match the ones there. Main calls it before it builds jobs or names a
// sort column, since f-region is added to the grid's columns here.
void SetUpWorkspace(IWorkspace* workspace) {
  InterfacePtr<IQZMPrefData>(workspace, IID_IQZMODELPREFDATA)->SetUserID("U1");
  K2Vector<CQZDNATO> profiles;
  for (const auto& p : kProfiles) {
    CQZDNATO profile;
    profile.SetDNA_ID(p[0]);
    profile.SetDNA_name(p[1]);
    profile.SetContainerOnly(p[0] == std::string("P-FOLD"));
    profiles.push_back(profile);
  }
  InterfacePtr<IQZConfigurationData> configuration(workspace, IID_IQZCONFIGURATIONDATA);
  configuration->SetDNAList(profiles);
  K2Vector<CQZCustomMetaDataFieldTO> fields(2);
  fields[0].SetID("f-region");
  fields[0].SetName("Region");
  fields[1].SetID("f-pages");
  fields[1].SetName("Pages");
  configuration->SetCustomMetaDataFields(fields);
  InterfacePtr<IQZJobGridColumnInfo>(workspace, IID_IQZGRIDCOLUMNINFO)->AddCustomMetaDataColumnInfo(fields);

  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  // This document carries the job ID L7, which JobXml uses for "Layout 7". It is left open, so it
  // is there during all the timing.
  const UIDRef front = documents->NewDoc("Layout 7");
  InstantiateInterface<IScriptLabel>(front)->SetTag(QZLabelKeys::kJobID, "L7");
}

// --- the reference: plain keys of the same order ---------------------------

std::u16string Lowered(PMString text) {
  // The parameter is a copy, so the caller's string keeps its case. The result is compared by
  // UTF-16 code unit and not by language rules: a name starting with é (U+00E9) sorts after one
  // starting with z (U+007A).
  text.ToLower();
  return text.GetUTF16();
}

// Turns a placement state into its rank: its position in the table plus one, or 0 for a text not
// in it. The unplaced job state, second in the table, gives 2. The table's order is therefore the
// sort order, and the loop's literal 10 must match its length.
int32 PlacementOrder(const PMString& state) {
  static const char* const kStates[] = {
      "0x1a4f00kQZMUnplacedPromiseKey",          "0x1a4f00kQZMUnplacedJobKey",
      "0x1a4f00kQZMPlacedPromiseInSingleLayoutKey", "0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey",
      "0x1a4f00kQZMPlacedJobInSingleLayoutKey",  "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey",
      "0x1a4f00kQZMPlacedPromiseInActiveLayoutKey", "0x1a4f00kQZMPlacedJobInActiveLayoutKey",
      "0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey", "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey"};
  for (int32 i = 0; i < 10; ++i)
    if (state == kStates[i]) return i + 1;
  return 0;
}

// The three key types share the members name and position, which byName and TimeReference rely on.
// Position is the job's index in the unsorted list, so sorting moves small keys and not jobs.
struct NumberKey {
  int64 value;  // every number here fits: note times are milliseconds of this century
  std::u16string name;
  uint32 position;
};
struct TextKey {
  std::u16string text;
  std::u16string name;
  uint32 position;
};
struct ValueKey {
  CQZCustomMetaDataValueTO::SortKey value;
  std::u16string name;
  uint32 position;
};

// Keys come in by value, so their copy is made before the clock starts and the sort works on it.
template <class Key, class Less>
double TimeReference(const K2Vector<CQZJobTO>& jobs, std::vector<Key> keys, Less less, std::vector<std::string>* order) {
  // The jobs are moved out of this copy, made off the clock, so the caller's list stays whole for
  // the next run.
  K2Vector<CQZJobTO> copy = jobs;
  const auto start = std::chrono::steady_clock::now();
  std::sort(keys.begin(), keys.end(), less);
  K2Vector<CQZJobTO> sorted;
  sorted.reserve(copy.size());
  // Each position occurs in exactly one key, so no job is read again after it has been moved from.
  for (const Key& key : keys) sorted.push_back(std::move(copy[key.position]));
  // The clock stops before the IDs are collected and before the lists are destroyed; neither is
  // part of the measured work.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (order) {
    order->clear();
    for (const CQZJobTO& job : sorted) order->push_back(job.GetJobID().GetUTF8String());
  }
  return seconds;
}

// The reference time of one column: keys taken before the clock starts.
double ReferenceTime(const K2Vector<CQZJobTO>& jobs, int column, bool descending, std::vector<std::string>* order) {
  // Ties go by ascending name in both directions: descending turns the column's value only. Being
  // generic, the lambda serves all three key types.
  const auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
  if (column == 1) {  // names, no tie-break
    std::vector<TextKey> keys;
    for (uint32 i = 0; i < jobs.size(); ++i) keys.push_back({{}, Lowered(jobs[i].GetJobName()), i});
    return TimeReference(jobs, keys, [descending](const TextKey& a, const TextKey& b) {
      // Descending swaps the operands instead of negating the result. A negated less-than would be
      // true for equal names, which std::sort does not allow.
      return descending ? b.name < a.name : a.name < b.name;
    }, order);
  }
  if (column == 14) {
    std::vector<ValueKey> keys;
    for (uint32 i = 0; i < jobs.size(); ++i)
      keys.push_back({jobs[i].GetCustomMetaDataValue().GetCMDValueTOFromFieldRef("f-region").GetSortKey(),
                      Lowered(jobs[i].GetJobName()), i});
    return TimeReference(jobs, keys, [descending, byName](const ValueKey& a, const ValueKey& b) {
      int32 order = CQZCustomMetaDataValueTO::CompareSortKeys(a.value, b.value);
      if (descending) order = -order;
      return order != 0 ? order < 0 : byName(a, b);
    }, order);
  }
  if (column == 0 || column == 7 || column == 9 || column == 10) {
    // These four columns compare as integers: check-out state, file size, placement rank and note
    // date.
    std::vector<NumberKey> keys;
    for (uint32 i = 0; i < jobs.size(); ++i) {
      const CQZJobTO& job = jobs[i];
      int64 value = 0;
      if (column == 0) value = job.GetJobCheckedoutState(0, kInvalidUIDRef);
      if (column == 7) value = job.GetUITrueFileSize();
      if (column == 9) value = PlacementOrder(job.GetPlacementState());
      if (column == 10) {
        const K2Vector<CQZNoteTO> notes = job.GetNoteTOList();
        // Only the first note counts. A job without notes gets 0, so ascending order puts it
        // before all dated ones.
        value = notes.empty() ? 0 : static_cast<int64>(notes[0].GetNoteModifiedDate());
      }
      keys.push_back({value, Lowered(job.GetJobName()), i});
    }
    return TimeReference(jobs, keys, [descending, byName](const NumberKey& a, const NumberKey& b) {
      if (a.value != b.value) return descending ? a.value > b.value : a.value < b.value;
      return byName(a, b);
    }, order);
  }
  std::vector<TextKey> keys;
  for (uint32 i = 0; i < jobs.size(); ++i) {
    const CQZJobTO& job = jobs[i];
    std::u16string text;
    switch (column) {
      case 2: text = Lowered(job.GetProfileName()); break;
      case 3: text = Lowered(job.GetStatusName()); break;
      case 4: text = Lowered(job.GetAssigneeName()); break;
      case 5: text = Lowered(job.GetCheckedOutByUserName()); break;
      case 6:
        // Containers get a space, whatever file they have, and other jobs without a file name an
        // exclamation mark. Space (0x20) sorts before the mark (0x21), and both before letters, so
        // ascending order is containers, jobs without a file, then file names.
        text = job.IsContainerOnly() ? u" " : Lowered(job.GetUITrueFileName());
        if (text.empty()) text = u"!";
        break;
      case 8: text = Lowered(job.GetMediaTypeValues()); break;
      // The column only asks whether there is a state: ascending puts the jobs without one first,
      // and names decide within each group.
      case 11: text = job.GetLinkedElementState().IsEmpty() ? u"0" : u"1"; break;
      case 12: text = Lowered(job.GetPlacedInJob()); break;
      // This branch is meant for column 13, but any column number not handled above also ends
      // here.
      default: text = Lowered(job.GetPlacedInThisJob()); break;
    }
    keys.push_back({text, Lowered(job.GetJobName()), i});
  }
  return TimeReference(jobs, keys, [descending, byName](const TextKey& a, const TextKey& b) {
    const int order = a.text.compare(b.text);
    if (order != 0) return descending ? order > 0 : order < 0;
    return byName(a, b);
  }, order);
}

// The counterpart of TimeReference: the list is copied off the clock, while building the comparer
// is timed, because that is where the sort column and the jobs' values come in. Main must have set
// column and direction on the grid before the call.
double OurTime(const K2Vector<CQZJobTO>& jobs, IQZJobsModel* jobsModel, std::vector<std::string>* order) {
  K2Vector<CQZJobTO> copy = jobs;
  const auto start = std::chrono::steady_clock::now();
  const CQZJobCompare compare(jobsModel);
  compare.Sort(copy);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (order) {
    order->clear();
    for (const CQZJobTO& job : copy) order->push_back(job.GetJobID().GetUTF8String());
  }
  return seconds;
}

// Sorts its own copy, so the caller's figures keep their order. With an even count it takes the
// upper of the two middle values: the third of four. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  // At least one run, so that Median always has a figure to return.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::string only = argc > 3 ? argv[3] : "";
  // The process ID in the name keeps two benches running at once out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-sort-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Logs of the run go to the bench folder, not to the user's documents.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  HostSession::Start();
  int status = 0;
  {
    // The interface pointers live in this inner block, so they are released before
    // HostSession::Stop runs.
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    SetUpWorkspace(workspace.get());
    InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
    const K2Vector<CQZJobTO> jobs = MakeJobs(count);
    std::printf("jobs: %d, runs: %d (median); times in ms\n", static_cast<int>(jobs.size()), runs);
    std::printf("%-44s %-4s %9s %9s %7s\n", "column", "dir", "ours", "keys", "ratio");
    std::vector<double> ratios;
    std::string worstColumn;
    double worst = 0;
    for (int column = 0; column < static_cast<int>(std::size(kColumns)) && status == 0; ++column) {
      // A case-sensitive substring test: "Placed" picks the two placed-in columns but not the
      // placement status. If nothing matches, only the header lines are printed and the exit
      // status stays 0.
      if (std::string(kColumns[column]).find(only) == std::string::npos) continue;
      for (int direction : {0, 1}) {
        // Column and direction reach our side through the grid's state, while the reference gets
        // them as arguments. Both must be set before OurTime.
        grid->SetSortOrderColumnID(kColumns[column]);
        grid->SetSortedColumnDirection(direction);
        std::vector<std::string> ourOrder, referenceOrder;
        std::vector<double> ours, reference;
        // The two sides take turns within each run, so a slow spell of the machine tends to touch
        // both. Only the first run records the orders, as the input is the same each time.
        for (int run = 0; run < runs; ++run) {
          ours.push_back(OurTime(jobs, jobsModel.get(), run == 0 ? &ourOrder : nullptr));
          reference.push_back(ReferenceTime(jobs, column, direction != 0, run == 0 ? &referenceOrder : nullptr));
        }
        // The orders are compared ID by ID over the whole list. On a difference the break leaves
        // the direction loop, and the status ends the column loop.
        if (ourOrder != referenceOrder) {
          std::fprintf(stderr, "bench_sort: %s %s: the two orders differ\n", kColumns[column],
                       direction ? "descending" : "ascending");
          status = 1;
          break;
        }
        const double ratio = Median(ours) / Median(reference);
        ratios.push_back(ratio);
        if (ratio > worst) {
          worst = ratio;
          worstColumn = std::string(kColumns[column]) + (direction ? " desc" : " asc");
        }
        std::printf("%-44s %-4s %9.3f %9.3f %7.2f\n", kColumns[column], direction ? "desc" : "asc",
                    Median(ours) * 1e3, Median(reference) * 1e3, ratio);
      }
    }
    if (status == 0 && !ratios.empty()) {
      std::printf("worst: %.3f (%s)\n", worst, worstColumn.c_str());
      // The median over columns and directions, so one slow column shows in the worst figure and
      // hardly here. A full run has 30 ratios, and Median takes the sixteenth smallest.
      std::printf("sort_vs_keys: %.3f\n", Median(ratios));
    }
  }
  HostSession::Stop();
  std::error_code ec;
  // With an error code passed in, a folder that cannot be removed neither throws nor changes the
  // exit status.
  fs::remove_all(folder, ec);
  return status;
}
