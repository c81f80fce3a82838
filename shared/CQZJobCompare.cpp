#include "CQZJobCompare.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <deque>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CQZCustomMetaDataValueTO.h"
#include "CQZNoteTO.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMCheckinJobsData.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

using Column = CQZJobCompare::Column;

// The standard columns by header key, in the order the sort key is tested.
constexpr struct {
  const char* key;
  Column column;
} kStandardColumns[] = {
    {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", Column::kCheckoutState},
    {"0x1a4f00kQZMColumnHeaderNameKey", Column::kName},
    {"0x1a4f00kQZMColumnHeaderProfileKey", Column::kProfile},
    {"0x1a4f00kQZMColumnHeaderStatusKey", Column::kStatus},
    {"0x1a4f00kQZMColumnHeaderAssigneeKey", Column::kAssignee},
    {"0x1a4f00kQZMColumnHeaderCheckedOutByKey", Column::kCheckedOutBy},
    {"0x1a4f00kQZMColumnHeaderWorkingFileKey", Column::kWorkFile},
    {"0x1a4f00kQZMColumnHeaderFileSizeKey", Column::kFileSize},
    {"0x1a4f00kQZMColumnHeaderMediaTypeKey", Column::kMediaType},
    {"0x1a4f00kQZMColumnHeaderPlacementStatusKey", Column::kPlacementStatus},
    {"0x1a4f00kQZMColumnHeaderNotesKey", Column::kNotes},
    {"0x1a4f00kQZMColumnHeaderLinkedKey", Column::kLinked},
    {"0x1a4f00kQZMColumnHeaderPlacedInJobKey", Column::kPlacedInJob},
    {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey", Column::kPlacedInThisJob},
};

// Placement states from the unplaced promise (1) to the job placed in the
// active and other layouts (10); any other state is 0.
constexpr const char* kPlacementStates[] = {
    "0x1a4f00kQZMUnplacedPromiseKey",
    "0x1a4f00kQZMUnplacedJobKey",
    "0x1a4f00kQZMPlacedPromiseInSingleLayoutKey",
    "0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey",
    "0x1a4f00kQZMPlacedJobInSingleLayoutKey",
    "0x1a4f00kQZMPlacedJobInMultipleLayoutsKey",
    "0x1a4f00kQZMPlacedPromiseInActiveLayoutKey",
    "0x1a4f00kQZMPlacedJobInActiveLayoutKey",
    "0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey",
    "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey",
};

int32 PlacementOrder(const char* state) {
  for (size_t i = 0; i < std::size(kPlacementStates); ++i)
    if (std::strcmp(state, kPlacementStates[i]) == 0) return static_cast<int32>(i) + 1;
  return 0;
}

// How a column's values are compared.
enum class Rule { kNone, kName, kNumber, kText, kCustomMetaData };

Rule RuleOf(Column column) {
  switch (column) {
    case Column::kNone: return Rule::kNone;
    case Column::kCustomMetaData: return Rule::kCustomMetaData;
    case Column::kName: return Rule::kName;
    case Column::kCheckoutState:
    case Column::kFileSize:
    case Column::kPlacementStatus:
    case Column::kNotes: return Rule::kNumber;
    default: return Rule::kText;
  }
}

// A text as a sort compares it: where it lies, and its first four code
// units packed into one number, the first unit highest, a short text padded
// with zeros. Two heads that differ order their texts as the texts
// themselves do, so most comparisons of a sort are one integer comparison
// and never reach the text; equal heads compare the rest. The text itself
// stays where it is kept: with the record, or with the reader.
// A text given with `fold` set is read with its ASCII capitals lower-cased
// (a record's own name standing for its sort name, see
// CQZJobTO::GetSortName); the head holds the units so read.
struct JobCompareText {
  uint64 head = 0;
  const char16_t* data = nullptr;
  uint32 size = 0;
  bool fold = false;
};

// A unit as a text given with `fold` reads it.
inline char16_t JobCompareUnit(char16_t unit, bool fold) {
  return fold && static_cast<char16_t>(unit - u'A') < 26 ? static_cast<char16_t>(unit + 32) : unit;
}

// Four units packed in a word, each in 16 bits, with the capitals among
// them lower-cased at once. Only for units below 0x80, which a text given
// with `fold` holds alone (see CQZJobTO::GetSortName): then adding 0x3F sets
// a lane's bit 7 from "A" on, adding 0x25 from past "Z" on, and a capital's
// lower case is the capital with bit 5 set. Most comparisons of a sort
// compare names that are read folded, and a unit at a time they took a
// third of the sort's time.
inline uint64 JobCompareFoldedLanes(uint64 lanes) {
  constexpr uint64 kFromA = 0x003F003F003F003FULL, kPastZ = 0x0025002500250025ULL, kBit7 = 0x0080008000800080ULL;
  return lanes | (((lanes + kFromA) & ~(lanes + kPastZ) & kBit7) >> 2);
}

// Two texts unit by unit as they read, then by length: what comparing the
// lower-cased copies would give. Four units at a time where the words of
// memory hold them in reading order (little-endian: the first unit lowest).
int JobCompareFolded(const char16_t* a, size_t aSize, bool aFold, const char16_t* b, size_t bSize, bool bFold) {
  const size_t common = std::min(aSize, bSize);
  size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; i + 4 <= common; i += 4) {
    uint64 x = 0, y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (aFold) x = JobCompareFoldedLanes(x);
    if (bFold) y = JobCompareFoldedLanes(y);
    if (x == y) continue;
    const int shift = __builtin_ctzll(x ^ y) & ~15;
    return static_cast<char16_t>(x >> shift) < static_cast<char16_t>(y >> shift) ? -1 : 1;
  }
#endif
  for (; i < common; ++i) {
    const char16_t x = JobCompareUnit(a[i], aFold), y = JobCompareUnit(b[i], bFold);
    if (x != y) return x < y ? -1 : 1;
  }
  return aSize < bSize ? -1 : (bSize < aSize ? 1 : 0);
}

JobCompareText JobCompareTextOf(const std::u16string& units, bool fold = false) {
  JobCompareText key;
  key.data = units.data();
  key.size = static_cast<uint32>(units.size());
  key.fold = fold;
  for (size_t i = 0; i < 4; ++i) key.head = (key.head << 16) | (i < key.size ? uint64{units[i]} : 0);
  if (fold) key.head = JobCompareFoldedLanes(key.head);
  return key;
}
JobCompareText JobCompareTextOf(const PMString& text) { return JobCompareTextOf(text.GetUTF16()); }

// The values the comparisons look at, taken once per job and sort:
//  - number: the column's number; signed values are offset by 2^63 so that
//    one unsigned comparison orders the signed and the unsigned columns;
//  - text: the column's text lower-cased. Comparing lower-cased texts with
//    case is comparing the texts ignoring case: the host folds each
//    character to lower case for both;
//  - value: the job's value of a custom-metadata field;
//  - name: the job's name lower-cased, for the name column and every tie;
//    the record keeps it (GetSortName), so a list sorted again reads no
//    name anew, and the sort points at it rather than copying it.
// Texts stay host strings: a lower-cased copy of a getter's result is the
// only copy made.
using Text = PMString;
using Name = JobCompareText;
// The name column's value: the sort name alone, without a head. A sort by
// name, the order of every list read, holds one per job while it runs: a
// pointer keeps that at its size of old, its lowest bit (free, a string
// being aligned) set when the name is read with its ASCII capitals folded.
// The other columns' sorts hold heads, for their values and for the names of
// the jobs that tie.
struct JobCompareName {
  uintptr_t bits;
  const std::u16string& Text() const { return *reinterpret_cast<const std::u16string*>(bits & ~uintptr_t{1}); }
  bool Fold() const { return (bits & 1) != 0; }
};
JobCompareName JobCompareNameOf(const CQZJobTO& job) {
  bool fold = false;
  const std::u16string& name = job.GetSortName(fold);
  return {reinterpret_cast<uintptr_t>(&name) | (fold ? 1 : 0)};
}
// A job's value of a custom-metadata field: the key the record keeps, and
// what most comparisons read of it at hand.
struct JobCompareField {
  const CQZCustomMetaDataValueTO::SortKey* key;
  int32 group;
  bool byText;
  JobCompareText text;
};
using FieldValue = JobCompareField;

uint64 SignedNumber(int64 value) { return static_cast<uint64>(value) ^ (uint64{1} << 63); }

Text Lowered(PMString text) {
  text.ToLower();
  return text;
}

int Compare3(uint64 a, uint64 b) { return a < b ? -1 : (b < a ? 1 : 0); }
int Compare3(JobCompareName a, JobCompareName b) {
  const std::u16string& x = a.Text();
  const std::u16string& y = b.Text();
  if (!a.Fold() && !b.Fold()) return x.compare(y);
  return JobCompareFolded(x.data(), x.size(), a.Fold(), y.data(), y.size(), b.Fold());
}
int Compare3(const Name& a, const Name& b) {
  if (a.head != b.head) return a.head < b.head ? -1 : 1;
  // The heads hold the same first units of both (of the shorter one, when
  // one is shorter than four).
  const size_t same = std::min<size_t>({4, a.size, b.size});
  if (a.fold || b.fold)
    return JobCompareFolded(a.data + same, a.size - same, a.fold, b.data + same, b.size - same, b.fold);
  return std::u16string_view(a.data + same, a.size - same).compare(std::u16string_view(b.data + same, b.size - same));
}
// CQZCustomMetaDataValueTO::CompareSortKeys: groups first, then texts by
// their code units, other values by that function itself.
int Compare3(const FieldValue& a, const FieldValue& b) {
  if (a.group != b.group) return a.group < b.group ? -1 : 1;
  if (a.byText) return Compare3(a.text, b.text);
  return CQZCustomMetaDataValueTO::CompareSortKeys(*a.key, *b.key);
}

// The type of a rule's values.
template <Rule rule>
struct ValueOf {
  using Type = Text;
};
template <>
struct ValueOf<Rule::kName> {
  using Type = JobCompareName;
};
template <>
struct ValueOf<Rule::kText> {
  using Type = Name;
};
template <>
struct ValueOf<Rule::kNumber> {
  using Type = uint64;
};
template <>
struct ValueOf<Rule::kCustomMetaData> {
  using Type = FieldValue;
};

// The texts that are not read from the record, made once.
const PMString& JobCompareContainerOnlyText() {
  static const PMString kText(u" ");
  return kText;
}
const PMString& JobCompareNoFileText() {
  static const PMString kText(u"!");
  return kText;
}
const PMString& JobCompareLinkedText(bool linked) {
  static const PMString kLinked(u"1"), kNotLinked(u"0");
  return linked ? kLinked : kNotLinked;
}

// Reads one column's values. What does not depend on the job (the front
// document's job, a profile's flags) is asked once per reader, so a sort
// asks it once and not once per job.
class ValueReader {
 public:
  ValueReader(Column column, const PMString& fieldID) : fColumn(column), fFieldID(fieldID) {}

  static Name NameOf(const CQZJobTO& job) {
    bool fold = false;
    const std::u16string& name = job.GetKeptSortName(fold);
    return JobCompareTextOf(name, fold);
  }

  uint64 Number(const CQZJobTO& job) {
    switch (fColumn) {
      case Column::kCheckoutState: return SignedNumber(CheckoutState(job));
      case Column::kFileSize:
        return SignedNumber(KeptNumber(job, [](const CQZJobTO& record) { return record.GetUITrueFileSize(); }));
      case Column::kPlacementStatus: return SignedNumber(PlacementOrderOf(job));
      case Column::kNotes:
        // Unsigned: kept as its bits.
        return static_cast<uint64>(KeptNumber(job, [](const CQZJobTO& record) {
          const K2Vector<CQZNoteTO>& notes = record.GetNoteTOList();
          return notes.empty() ? int64{0} : static_cast<int64>(notes[0].GetNoteModifiedDate());
        }));
      default: return 0;
    }
  }

  Text TextOf(const CQZJobTO& job) {
    switch (fColumn) {
      case Column::kName: return job.GetLoweredSortName();
      case Column::kProfile: return Lowered(job.GetProfileName());
      case Column::kStatus: return Lowered(job.GetStatusName());
      case Column::kAssignee: return Lowered(job.GetAssigneeName());
      case Column::kCheckedOutBy: return Lowered(job.GetCheckedOutByUserName());
      case Column::kWorkFile: {
        // A container-only job has no working file: " " puts it first, then
        // "!" the jobs without one, then the file names.
        if (ProfileOf(job).containerOnly) return JobCompareContainerOnlyText();
        Text file = Lowered(job.GetUITrueFileName());
        return file.IsEmpty() ? JobCompareNoFileText() : file;
      }
      case Column::kMediaType: return Lowered(job.GetMediaTypeValues());
      case Column::kLinked: return JobCompareLinkedText(IsElementSelected(job));
      // Compared ignoring case, as every text column.
      case Column::kPlacedInJob: return Lowered(job.GetPlacedInJob());
      case Column::kPlacedInThisJob: return Lowered(job.GetPlacedInThisJob());
      default: return Text();
    }
  }

  // Kept with the record, as the name is: the text is pointed at, never copied.
  FieldValue FieldValueOf(const CQZJobTO& job) {
    const CQZCustomMetaDataValueTO::SortKey& key = job.GetSortFieldKey(fFieldID);
    const bool byText = CQZCustomMetaDataValueTO::IsTextSortKey(key);
    return {&key, key.group, byText, byText ? JobCompareTextOf(key.text) : JobCompareText()};
  }

  // The column's text for the sort, uncopied. A record keeps its text of
  // the column it was last sorted by (a list is sorted again and again by
  // the same column), under a key that names the column and whatever else
  // the text depends on (the profile's kind, which the configuration says):
  // a text kept under another key is read anew. Texts that do not depend on
  // the record are constants; any other is kept by the reader.
  Name TextRef(const CQZJobTO& job) {
    int16 keptAs = ColumnKey();
    switch (fColumn) {
      case Column::kProfile:
      case Column::kStatus:
      case Column::kAssignee:
      case Column::kCheckedOutBy:
      case Column::kMediaType:
      case Column::kPlacedInJob: break;
      case Column::kWorkFile:
        // The file name, which the record alone gives; a container-only job
        // has none.
        if (ProfileOf(job).containerOnly) return JobCompareTextOf(JobCompareContainerOnlyText());
        break;
      case Column::kPlacedInThisJob: {
        const Profile& profile = ProfileOf(job);
        keptAs = static_cast<int16>(keptAs | (profile.vornithText ? 1 : 0) | (profile.vornithProfile ? 2 : 0));
        break;
      }
      case Column::kLinked: return JobCompareTextOf(JobCompareLinkedText(IsElementSelected(job)));
      default: keptAs = 0; break;
    }
    if (keptAs != 0) {
      if (const PMString* kept = job.PeekSortText(keptAs)) return JobCompareTextOf(*kept);
      if (const PMString* kept = job.KeepSortText(keptAs, TextOf(job))) return JobCompareTextOf(*kept);
    }
    fOwned.push_back(TextOf(job));
    return JobCompareTextOf(fOwned.back());
  }

  // The key a record keeps the column's text or number under: the column,
  // and room below it for what else the text depends on.
  int16 ColumnKey() const { return static_cast<int16>(static_cast<int32>(fColumn) << 8); }

  // A number the record alone gives, kept with the record under the
  // column's key, as the texts are.
  template <class Read>
  int64 KeptNumber(const CQZJobTO& job, Read read) {
    const int16 key = ColumnKey();
    if (const int64* kept = job.PeekSortNumber(key)) return *kept;
    const int64 number = read(job);
    job.KeepSortNumber(key, number);
    return number;
  }

  template <Rule rule>
  typename ValueOf<rule>::Type Value(const CQZJobTO& job) {
    if constexpr (rule == Rule::kNumber) return Number(job);
    else if constexpr (rule == Rule::kCustomMetaData) return FieldValueOf(job);
    else if constexpr (rule == Rule::kName) return JobCompareNameOf(job);
    else return TextRef(job);
  }

 private:
  // What the configuration says of a job's profile, which is all the
  // columns ask of it: looked up once per profile and sort, not per job
  // (each lookup copies the profile out of the configuration).
  struct Profile {
    bool16 containerOnly = kFalse;  // CQZJobTO::IsContainerOnly
    bool16 vornithText = kFalse;    // CQZJobTO::IsVornithTextComponentType
    bool16 vornithProfile = kFalse;  // CQZJobTO::IsVornithProfile
  };
  const Profile& ProfileOf(const CQZJobTO& job) {
    const std::u16string& id = job.PeekDNARefID().GetUTF16();
    const auto known = fProfiles.find(id);
    if (known != fProfiles.end()) return known->second;
    Profile profile;
    profile.containerOnly = job.IsContainerOnly();
    profile.vornithText = job.IsVornithTextComponentType();
    profile.vornithProfile = job.IsVornithProfile();
    return fProfiles.emplace(id, profile).first->second;
  }

  // CQZJobTO::IsJobElementSelected (what GetLinkedElementState tells) with
  // the front document's selected jobs read once.
  bool IsElementSelected(const CQZJobTO& job) {
    if (!fHaveSelection) {
      InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
      if (documents)
        for (const PMString& id : documents->GetSelectedJobIDs()) fSelected.insert(id.GetUTF16());
      fHaveSelection = true;
    }
    const PMString& id = job.PeekJobID();
    return !id.IsEmpty() && fSelected.count(id.GetUTF16()) != 0;
  }

  // CQZJobTO::GetJobCheckedoutState(0, ...) with the session's queues and
  // the user's ID reached once.
  int32 CheckoutState(const CQZJobTO& job) {
    if (!fHaveSession) {
      fCheckIns = QueryWorkspaceData<IQZMCheckinJobsData>(IID_IQZMCHECKINJOBSDATA);
      fCheckOuts = QueryWorkspaceData<IQZMCheckoutJobsData>(IID_IQZMCHECKOUTJOBSDATA);
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (utils) fUserID = utils->GetUserID();
      fHaveSession = true;
    }
    const PMString& id = job.PeekJobID();
    const bool16 inCheckIn = fCheckIns && fCheckIns->ContainsJob(id) ? kTrue : kFalse;
    const bool16 inCheckOut = fCheckOuts && fCheckOuts->ContainsJob(id) ? kTrue : kFalse;
    // What the record alone says, and the holder of a job held, are kept
    // with the record.
    const int32 own =
        static_cast<int32>(KeptNumber(job, [](const CQZJobTO& record) { return record.GetOwnCheckedoutState(); }));
    if (own >= 0 || inCheckIn || inCheckOut)
      return CQZJobTO::ListCheckedoutState(own, inCheckIn, inCheckOut, PMString(), fUserID);
    const int16 key = ColumnKey();
    const PMString* holder = job.PeekSortText(key);
    if (!holder) holder = job.KeepSortText(key, job.PeekCheckOutByID());
    return CQZJobTO::ListCheckedoutState(own, kFalse, kFalse, holder ? *holder : job.PeekCheckOutByID(), fUserID);
  }

  // The placement order of CQZJobTO::GetPlacementState, with the front
  // document's job and the profile's flag taken once, and the state's key
  // compared once per key the list's jobs are in (keys are constants).
  int32 PlacementOrderOf(const CQZJobTO& job) {
    if (!fHaveActiveJobID) {
      fActiveJobID = FrontDocumentJobID();
      fHaveActiveJobID = true;
    }
    // What the list and the files alone say (how many layouts place the job,
    // whether it has a file) is kept with the record; the active layout is
    // looked for only among the layouts of a job placed.
    const int64 facts = KeptNumber(job, [](const CQZJobTO& record) {
      return int64{record.GetJobsLinkedToThis().CountLayouts()} * 2 + (record.HasAssets() ? 1 : 0);
    });
    const int32 layouts = static_cast<int32>(facts / 2);
    const bool16 active =
        layouts > 0 && !fActiveJobID.IsEmpty() && job.GetJobsLinkedToThis().DoesRefExist(fActiveJobID) ? kTrue : kFalse;
    // The profile tells only of a job placed nowhere.
    const bool16 containerOnly = layouts == 0 ? ProfileOf(job).containerOnly : kFalse;
    const char* state =
        CQZListOfJobsLinkedToThis::PlacementStateKey(layouts, facts % 2 != 0 ? kTrue : kFalse, containerOnly, active);
    for (const auto& [key, order] : fPlacementOrders)
      if (key == state) return order;
    fPlacementOrders.emplace_back(state, PlacementOrder(state));
    return fPlacementOrders.back().second;
  }

  static PMString FrontDocumentJobID() {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef front = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
    if (front == kInvalidUIDRef) return PMString();
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
    return documentUtils ? documentUtils->GetItemJobID(front) : PMString();
  }

  const Column fColumn;
  const PMString fFieldID;
  // Texts read for this reader's sort; a deque, so that each stays where it
  // was put while more are added.
  std::deque<Text> fOwned;
  std::unordered_map<std::u16string, Profile> fProfiles;
  bool fHaveSelection = false;
  std::unordered_set<std::u16string> fSelected;
  bool fHaveSession = false;
  InterfacePtr<IQZMCheckinJobsData> fCheckIns;
  InterfacePtr<IQZMCheckoutJobsData> fCheckOuts;
  PMString fUserID;
  bool fHaveActiveJobID = false;
  PMString fActiveJobID;
  std::vector<std::pair<const char*, int32>> fPlacementOrders;
};

bool Before(int order, bool descending) { return descending ? order > 0 : order < 0; }

// a before b: values in the grid's direction; equal values by ascending
// name, except in the name column, where equal names are equal.
template <Rule rule>
bool GoesBefore(ValueReader& reader, bool descending, const CQZJobTO& a, const CQZJobTO& b) {
  const int order = Compare3(reader.Value<rule>(a), reader.Value<rule>(b));
  if constexpr (rule == Rule::kName) return Before(order, descending);
  if (order != 0) return Before(order, descending);
  return Compare3(ValueReader::NameOf(a), ValueReader::NameOf(b)) < 0;
}

// How many jobs ahead a sort asks for the memory it reads of each: the
// record's body furthest ahead, what the body points at half as far, the
// texts those point at a quarter as far. A job whose memory is at hand
// takes a few nanoseconds, a wait on memory some hundreds on a busy machine:
// eight jobs ahead left the sort waiting on the record's body and block.
constexpr size_t kJobComparePrefetchAhead = 16;

// Asks for the memory the sort reads of the jobs ahead of jobs[i], each
// level once the level that points at it was asked for. `wanted` says which
// jobs are read.
template <class Wanted>
void PrefetchAhead(const K2Vector<CQZJobTO>& jobs, size_t i, Wanted wanted) {
  const size_t count = jobs.size();
  const size_t far = i + 2 * kJobComparePrefetchAhead, near = i + kJobComparePrefetchAhead,
               nearest = i + kJobComparePrefetchAhead / 2;
  if (far < count && wanted(far)) jobs[far].PrefetchSortRecord();
  if (near < count && wanted(near)) jobs[near].PrefetchSortKeys();
  if (nearest < count && wanted(nearest)) jobs[nearest].PrefetchSortTexts();
}

template <Rule rule>
void SortByValues(K2Vector<CQZJobTO>& jobs, ValueReader& reader, bool descending) {
  const size_t count = jobs.size();
  std::vector<typename ValueOf<rule>::Type> values;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    PrefetchAhead(jobs, i, [](size_t) { return true; });
    values.push_back(reader.Value<rule>(jobs[i]));
  }
  // Positions are sorted, not records: two integers move per step instead
  // of two jobs, and the jobs move once, into their places, at the end.
  std::vector<uint32> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&values, descending](uint32 a, uint32 b) {
    return Before(Compare3(values[a], values[b]), descending);
  });
  if constexpr (rule != Rule::kName) {
    // Then each run of equal values by ascending name: the order of
    // comparing the names at every tie, with the names read only of jobs
    // that tie (in list order, which reads memory in order).
    std::vector<std::pair<size_t, size_t>> runs;
    std::vector<bool> tied(count, false);
    for (size_t begin = 0; begin < count;) {
      size_t end = begin + 1;
      while (end < count && Compare3(values[order[begin]], values[order[end]]) == 0) ++end;
      if (end - begin > 1) {
        runs.emplace_back(begin, end);
        for (size_t i = begin; i < end; ++i) tied[order[i]] = true;
      }
      begin = end;
    }
    std::vector<Name> names(count);
    for (size_t i = 0; i < count; ++i) {
      PrefetchAhead(jobs, i, [&tied](size_t at) { return tied[at]; });
      if (tied[i]) names[i] = ValueReader::NameOf(jobs[i]);
    }
    for (const auto& [begin, end] : runs) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.begin() + static_cast<std::ptrdiff_t>(end),
                [&names](uint32 a, uint32 b) { return Compare3(names[a], names[b]) < 0; });
    }
  }
  // The records move into their places along the cycles of the
  // permutation, through one spare record: a second list would hold every
  // record twice at the peak of a big list.
  std::vector<bool> placed(count, false);
  for (size_t start = 0; start < count; ++start) {
    if (placed[start] || order[start] == start) continue;
    CQZJobTO spare(std::move(jobs[start]));
    size_t at = start;
    for (size_t from = order[at]; from != start; from = order[at]) {
      jobs[at] = std::move(jobs[from]);
      placed[at] = true;
      at = from;
    }
    jobs[at] = std::move(spare);
    placed[at] = true;
  }
}

}  // namespace

CQZJobCompare::CQZJobCompare(IQZJobsModel* jobsModel) : fJobsModel(jobsModel) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString key = utils->GetSortColumn(fJobsModel);
  fDescending = utils->GetSortOrder(fJobsModel) != 0;
  if (utils->IsCustomMetaDataColumn(key)) {
    fColumn = Column::kCustomMetaData;
    fFieldID = key;
    return;
  }
  key.Translate();
  for (const auto& standard : kStandardColumns) {
    PMString header(standard.key);
    header.Translate();
    if (header == key) {
      fColumn = standard.column;
      return;
    }
  }
}

bool CQZJobCompare::Compare(const CQZJobTO& a, const CQZJobTO& b) const { return CompareByColumn(fColumn, a, b); }

bool CQZJobCompare::CompareByColumn(Column column, const CQZJobTO& a, const CQZJobTO& b) const {
  ValueReader reader(column, fFieldID);
  switch (RuleOf(column)) {
    case Rule::kNone: return false;
    case Rule::kName: return GoesBefore<Rule::kName>(reader, fDescending, a, b);
    case Rule::kNumber: return GoesBefore<Rule::kNumber>(reader, fDescending, a, b);
    case Rule::kText: return GoesBefore<Rule::kText>(reader, fDescending, a, b);
    case Rule::kCustomMetaData: return GoesBefore<Rule::kCustomMetaData>(reader, fDescending, a, b);
  }
  return false;
}

bool CQZJobCompare::CompareCheckoutState(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kCheckoutState, a, b);
}
bool CQZJobCompare::CompareName(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kName, a, b);
}
bool CQZJobCompare::CompareProfile(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kProfile, a, b);
}
bool CQZJobCompare::CompareStatus(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kStatus, a, b);
}
bool CQZJobCompare::CompareAssignee(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kAssignee, a, b);
}
bool CQZJobCompare::CompareCheckedOutBy(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kCheckedOutBy, a, b);
}
bool CQZJobCompare::CompareWorkFile(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kWorkFile, a, b);
}
bool CQZJobCompare::CompareFileSize(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kFileSize, a, b);
}
bool CQZJobCompare::CompareMediaType(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kMediaType, a, b);
}
bool CQZJobCompare::ComparePlacementStatus(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kPlacementStatus, a, b);
}
bool CQZJobCompare::CompareNotesStatus(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kNotes, a, b);
}
bool CQZJobCompare::CompareLinkedElement(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kLinked, a, b);
}
bool CQZJobCompare::ComparePlacedInJob(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kPlacedInJob, a, b);
}
bool CQZJobCompare::ComparePlacedInThisJob(const CQZJobTO& a, const CQZJobTO& b) const {
  return CompareByColumn(Column::kPlacedInThisJob, a, b);
}

bool CQZJobCompare::CompareNameAscending(const CQZJobTO& a, const CQZJobTO& b) const {
  return Compare3(ValueReader::NameOf(a), ValueReader::NameOf(b)) < 0;
}

bool CQZJobCompare::Compare(PMString x, PMString y, const CQZJobTO& a, const CQZJobTO& b) const {
  // One three-way comparison decides both "equal" and "before", so the two
  // can never disagree.
  const int32 order = x.Compare(kFalse, y);
  if (order == 0) return CompareNameAscending(a, b);
  return fDescending ? order > 0 : order < 0;
}

bool CQZJobCompare::Compare(int32 x, int32 y, const CQZJobTO& a, const CQZJobTO& b) const {
  if (x == y) return CompareNameAscending(a, b);
  return fDescending ? x > y : x < y;
}

void CQZJobCompare::Sort(K2Vector<CQZJobTO>& jobs) const {
  if (jobs.size() < 2) return;
  ValueReader reader(fColumn, fFieldID);
  switch (RuleOf(fColumn)) {
    // Every pair is equal: any order is sorted, the one the list has included.
    case Rule::kNone: break;
    case Rule::kName: SortByValues<Rule::kName>(jobs, reader, fDescending); break;
    case Rule::kNumber: SortByValues<Rule::kNumber>(jobs, reader, fDescending); break;
    case Rule::kText: SortByValues<Rule::kText>(jobs, reader, fDescending); break;
    case Rule::kCustomMetaData: SortByValues<Rule::kCustomMetaData>(jobs, reader, fDescending); break;
  }
}
