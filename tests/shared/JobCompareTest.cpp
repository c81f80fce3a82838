#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobCompare.h"
#include "CQZJobListReader.h"
#include "CQZJobTO.h"
#include "HostLayout.h"
#include "HostStoryExport.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IPageList.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "QZServices.h"
#include "RecordTestSupport.h"
#include "UtilsBoss.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

// The twenty jobs of testing/fixtures/jobs/sort-fixture.xml, by ID. In name
// order (names lower-cased): J01 agenda, J02 banner, J03 Cover = J04 cover,
// J20 deleted story, J18 folder a, J19 folder b, J16 horoscope, J08 index,
// J17 letters, J09 masthead, J10 obituaries, J11 photos, J05 q&a (read as
// "Q&amp;A"), J12 recipes, J13 sports, J14 travel, J15 weather, J07 zebra,
// J06 éclair (é after every ASCII letter). Cover and cover differ in every
// other column.
using Groups = std::vector<std::vector<std::string>>;

struct SortCase {
  const char* column;
  // Jobs of equal value, in ascending order of the values; each group in
  // ascending order of the names.
  Groups ascending;
};

const SortCase kSortCases[] = {
    // 0 held by me, 1 held by another, 2 free, 3 deleted (J20, held by Alice).
    {"0x1a4f00kQZMColumnHeaderCheckoutStateKey",
     {{"J03", "J08", "J15"},
      {"J02", "J09", "J05", "J12"},
      {"J01", "J04", "J18", "J19", "J16", "J17", "J10", "J11", "J13", "J14", "J07", "J06"},
      {"J20"}}},
    {"0x1a4f00kQZMColumnHeaderNameKey",
     {{"J01"}, {"J02"}, {"J03", "J04"}, {"J20"}, {"J18"}, {"J19"}, {"J16"}, {"J08"}, {"J17"}, {"J09"},
      {"J10"}, {"J11"}, {"J05"}, {"J12"}, {"J13"}, {"J14"}, {"J15"}, {"J07"}, {"J06"}}},
    // J12's profile is named "ARTICLE".
    {"0x1a4f00kQZMColumnHeaderProfileKey",
     {{"J07"},
      {"J01", "J04", "J20", "J16", "J10", "J05", "J12", "J15"},
      {"J18", "J19"},
      {"J02", "J17", "J11", "J14", "J06"},
      {"J03", "J08", "J09", "J13"}}},
    // "Approved"/"approved", "Draft"/"draft", "In Progress"/"In progress".
    {"0x1a4f00kQZMColumnHeaderStatusKey",
     {{"J07"},
      {"J02", "J03", "J19", "J17", "J09", "J12", "J15", "J06"},
      {"J04", "J20", "J16", "J08", "J10", "J14"},
      {"J01", "J18", "J11", "J05", "J13"}}},
    {"0x1a4f00kQZMColumnHeaderAssigneeKey",
     {{"J04", "J17", "J11", "J07"},
      {"J01", "J18", "J09", "J05", "J13", "J15"},
      {"J02", "J20", "J19", "J08", "J12"},
      {"J03", "J16", "J10"},
      {"J14"},
      {"J06"}}},
    // "Me", "me" and "ME" are the current user.
    {"0x1a4f00kQZMColumnHeaderCheckedOutByKey",
     {{"J01", "J04", "J18", "J19", "J16", "J17", "J10", "J11", "J13", "J14", "J07", "J06"},
      {"J02", "J20", "J09"},
      {"J05", "J12"},
      {"J03", "J08", "J15"}}},
    // Container-only jobs (" ", J19 although it has a file), then jobs
    // without a file ("!"), then the file names ("Agenda.docx" = "agenda.docx").
    {"0x1a4f00kQZMColumnHeaderWorkingFileKey",
     {{"J18", "J19"},
      {"J04", "J17", "J14", "J15", "J07"},
      {"J01", "J16"},
      {"J02"}, {"J03"}, {"J20"}, {"J08"}, {"J09"}, {"J10"}, {"J11"}, {"J05"}, {"J12"}, {"J13"}, {"J06"}}},
    // J06 holds 6 GiB.
    {"0x1a4f00kQZMColumnHeaderFileSizeKey",
     {{"J04", "J18", "J17", "J11", "J14", "J15", "J07"},
      {"J20", "J19"},
      {"J09"},
      {"J01", "J05", "J12"},
      {"J16", "J10"},
      {"J02"},
      {"J03", "J08"},
      {"J13"},
      {"J06"}}},
    {"0x1a4f00kQZMColumnHeaderMediaTypeKey",
     {{"J04", "J18", "J19", "J14", "J07"},
      {"J01", "J20", "J16", "J08", "J10", "J05", "J13"},
      {"J03", "J17", "J09", "J12"},
      {"J02", "J11", "J15", "J06"}}},
    // The front document is L1. 0 container only, 1 unplaced promise,
    // 2 unplaced job, 3 promise in one layout, 4 promise in several, 5 job in
    // one, 6 job in several, 7 promise in the active one, 8 job in the active
    // one, 9 promise in the active and others, 10 job in the active and others.
    {"0x1a4f00kQZMColumnHeaderPlacementStatusKey",
     {{"J18"},
      {"J07"},
      {"J02", "J03", "J20", "J16", "J08", "J09", "J13"},
      {"J14"},
      {"J15"},
      {"J19", "J10"},
      {"J06"},
      {"J17"},
      {"J01", "J11"},
      {"J04"},
      {"J05", "J12"}}},
    // The first note's time; J06's lies beyond 2^63.
    {"0x1a4f00kQZMColumnHeaderNotesKey",
     {{"J02", "J04", "J18", "J19", "J17", "J09", "J11", "J15", "J07"},
      {"J12", "J14"},
      {"J03", "J20", "J10"},
      {"J16", "J08"},
      {"J01", "J05"},
      {"J13"},
      {"J06"}}},
    {"0x1a4f00kQZMColumnHeaderLinkedKey",
     {{"J01", "J03", "J20", "J18", "J19", "J08", "J17", "J09", "J10", "J11", "J05", "J12", "J13", "J14", "J15", "J07"},
      {"J02", "J04", "J16", "J06"}}},
    // Layout names ignoring case: "", "autumn layout", "Spring Layout",
    // "Spring Layout, autumn layout", "Spring Layout, Summer Layout",
    // "Summer Layout", "Summer Layout, autumn layout".
    {"0x1a4f00kQZMColumnHeaderPlacedInJobKey",
     {{"J02", "J03", "J20", "J18", "J16", "J08", "J09", "J13", "J07"},
      {"J10"},
      {"J01", "J17", "J11"},
      {"J04", "J12"},
      {"J05"},
      {"J19", "J14"},
      {"J15", "J06"}}},
    // InDesign files list what they place ("" for J13, which places nothing);
    // "Index.INDD" is no InDesign file.
    {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey",
     {{"J13"},
      {"J01", "J02", "J04", "J20", "J18", "J19", "J16", "J08", "J17", "J10", "J11", "J05", "J12", "J14", "J15", "J07",
       "J06"},
      {"J03"},
      {"J09"}}},
    // The field's values compared with case, missing values first: "East",
    // "North", "South", "north", "south". J10 names the field "F-REGION".
    {"F-Region",
     {{"J03", "J18", "J19", "J16", "J12", "J07"},
      {"J17", "J09", "J13"},
      {"J01", "J04", "J20", "J08", "J11"},
      {"J15", "J06"},
      {"J05", "J14"},
      {"J02", "J10"}}},
};

// The custom-metadata field of the grid's one custom-metadata column.
CQZCustomMetaDataFieldTO RegionField() {
  ParsedXml field("<f><name>Region</name><uniqueIdentifier>f-region</uniqueIdentifier><dataType>1</dataType></f>");
  return CQZCustomMetaDataFieldTO(field.Root());
}

CQZDNATO Profile(const char* id, bool containerOnly) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetContainerOnly(containerOnly);
  return profile;
}

std::vector<std::string> IDs(const K2Vector<CQZJobTO>& jobs) {
  std::vector<std::string> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(U8(job.GetJobID()));
  return ids;
}

std::string Joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += id + " ";
  return text;
}

// The order a sort must give: the groups, reversed for a descending sort,
// each in its own (name) order. Cover and cover are equal by name, so in the
// name column either may come first.
std::vector<std::string> Expected(const Groups& ascending, bool descending) {
  Groups groups = ascending;
  if (descending) std::reverse(groups.begin(), groups.end());
  std::vector<std::string> ids;
  for (const auto& group : groups) ids.insert(ids.end(), group.begin(), group.end());
  return ids;
}

bool SameOrder(std::vector<std::string> sorted, const std::vector<std::string>& expected, bool nameColumn) {
  if (nameColumn) {
    for (std::string& id : sorted)
      if (id == "J04") id = "J03";
    std::vector<std::string> unified = expected;
    for (std::string& id : unified)
      if (id == "J04") id = "J03";
    return sorted == unified;
  }
  return sorted == expected;
}

class JobSortTest : public qztest::SessionTest {
 protected:
  JobSortTest() {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    grid_ = InterfacePtr<IQZJobGridColumnInfo>(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    jobsModel_ = InterfacePtr<IQZJobsModel>(workspace.get(), IID_IQZJOBSMODEL);
    configuration_ = InterfacePtr<IQZConfigurationData>(workspace.get(), IID_IQZCONFIGURATIONDATA);
    prefs_ = InterfacePtr<IQZMPrefData>(workspace.get(), IID_IQZMODELPREFDATA);
  }

  void SetUp() override {
    ASSERT_TRUE(grid_ && jobsModel_ && configuration_ && prefs_);
    prefs_->SetUserID("U1");
    configuration_->SetDNAList(K2Vector<CQZDNATO>{Profile("P-ART", false), Profile("P-IMG", false),
                                                  Profile("P-LAY", false), Profile("P-FOLD", true)});
    const K2Vector<CQZCustomMetaDataFieldTO> fields{RegionField()};
    configuration_->SetCustomMetaDataFields(fields);
    grid_->AddCustomMetaDataColumnInfo(fields);

    // An unmanaged document behind the layout L1 in front.
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    documents->NewDoc("unmanaged");
    const UIDRef front = documents->NewDoc("Spring Layout");
    InstantiateInterface<IScriptLabel>(front)->SetTag("com.corvash.quzara.jobid", "L1");

    ParsedXml fixture(qztest::ReadFile(qztest::FixturePath("jobs/sort-fixture.xml")));
    ASSERT_TRUE(fixture.ok());
    IIDXMLDOMNode* list = fixture.Root();
    for (int32 i = 0; i < list->GetChildCount(); ++i) {
      IIDXMLDOMNode* node = list->GetChildNode(i);
      if (node->GetNodeType() == IIDXMLDOMNode::kElementNode) jobs_.push_back(CQZJobTO(node));
    }
    ASSERT_EQ(jobs_.Length(), 20);
    // The selection of the front document is no part of the job's XML:
    // frames of J02, J04, J06 and J16, each known by the label of the link
    // that feeds it; a frame of J20 labelled only itself is no job's.
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(front);
    ASSERT_TRUE(pages);
    const UIDRef page(front.GetDataBase(), pages->GetNthPageUID(0));
    UIDList selection(front.GetDataBase());
    for (const char* id : {"J02", "J04", "J06", "J16"}) {
      UID link = kInvalidUID;
      const UID placed = HostLayout::PlaceFile(page, PMRect(20, 20, 40, 40),
                                               URI(std::string("weblink://") + id + "/photo.jpg"), &link);
      InstantiateInterface<IScriptLabel>(UIDRef(front.GetDataBase(), link))->SetTag("com.corvash.quzara.jobid", id);
      selection.Append(placed);
    }
    const UID unlinked = HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10));
    InstantiateInterface<IScriptLabel>(UIDRef(front.GetDataBase(), unlinked))->SetTag("com.corvash.quzara.jobid", "J20");
    selection.Append(unlinked);
    HostSelection::Select(selection);
  }

  void SortBy(const char* column, int32 direction) {
    grid_->SetSortOrderColumnID(column);
    grid_->SetSortedColumnDirection(direction);
  }

  const CQZJobTO& Job(const char* id) const {
    for (const CQZJobTO& job : jobs_)
      if (job.GetJobID() == id) return job;
    throw std::out_of_range(id);
  }

  InterfacePtr<IQZJobGridColumnInfo> grid_;
  InterfacePtr<IQZJobsModel> jobsModel_;
  InterfacePtr<IQZConfigurationData> configuration_;
  InterfacePtr<IQZMPrefData> prefs_;
  K2Vector<CQZJobTO> jobs_;
};

TEST_F(JobSortTest, EveryColumnSortsTheFixtureInBothDirections) {
  std::mt19937 random(20240611);
  for (const SortCase& c : kSortCases) {
    const bool nameColumn = std::string(c.column) == "0x1a4f00kQZMColumnHeaderNameKey";
    for (int32 direction : {0, 1}) {
      SCOPED_TRACE(std::string(c.column) + (direction ? " descending" : " ascending"));
      SortBy(c.column, direction);
      // Any non-zero direction is descending.
      if (direction) grid_->SetSortedColumnDirection(-7);
      const std::vector<std::string> expected = Expected(c.ascending, direction != 0);
      ASSERT_EQ(expected.size(), 20u);
      for (int shuffle = 0; shuffle < 3; ++shuffle) {
        K2Vector<CQZJobTO> jobs = jobs_;
        std::shuffle(jobs.begin(), jobs.end(), random);
        const CQZJobCompare compare(jobsModel_.get());
        K2Vector<CQZJobTO> byKeys = jobs;
        compare.Sort(byKeys);
        EXPECT_TRUE(SameOrder(IDs(byKeys), expected, nameColumn))
            << "Sort:      " << Joined(IDs(byKeys)) << "\nexpected:  " << Joined(expected);
        std::sort(jobs.begin(), jobs.end(), compare);
        EXPECT_TRUE(SameOrder(IDs(jobs), expected, nameColumn))
            << "std::sort: " << Joined(IDs(jobs)) << "\nexpected:  " << Joined(expected);
      }
    }
  }
}

// The same list read from a reply as the jobs panel reads one (a job at a
// time), then sorted by every column in turn, each sort followed by one by
// the name and by the column again the other way: what a sort keeps of a
// record for one column (its text, its number, a field's key, a name that
// lowering changes) is kept beside what others keep, and is read again by
// the next sort by that column.
TEST_F(JobSortTest, AListReadFromAReplySortsByEveryColumnAgainAndAgain) {
  const std::string fixture = qztest::ReadFile(qztest::FixturePath("jobs/sort-fixture.xml"));
  const std::string reply = "<ServerResponse><success>true</success>" +
                            fixture.substr(fixture.find("<resultList>")) + "</ServerResponse>";
  CQZJobListReply read = CQZJobListReader::Read(reply);
  ASSERT_TRUE(read.parsed);
  ASSERT_EQ(read.jobs.size(), 20u);
  K2Vector<CQZJobTO> jobs = std::move(read.jobs);
  const SortCase* byName = nullptr;
  for (const SortCase& c : kSortCases)
    if (std::string(c.column) == "0x1a4f00kQZMColumnHeaderNameKey") byName = &c;
  ASSERT_TRUE(byName);
  for (const SortCase& c : kSortCases) {
    const bool nameColumn = &c == byName;
    for (const auto& [column, direction, expected] :
         {std::make_tuple(&c, 0, Expected(c.ascending, false)),
          std::make_tuple(byName, 0, Expected(byName->ascending, false)),
          std::make_tuple(&c, 1, Expected(c.ascending, true)), std::make_tuple(&c, 0, Expected(c.ascending, false))}) {
      SCOPED_TRACE(std::string(column->column) + (direction ? " descending" : " ascending") + " after " + c.column);
      SortBy(column->column, direction);
      CQZJobCompare(jobsModel_.get()).Sort(jobs);
      EXPECT_TRUE(SameOrder(IDs(jobs), expected, nameColumn || column == byName))
          << "Sort:      " << Joined(IDs(jobs)) << "\nexpected:  " << Joined(expected);
    }
  }
}

// std::sort is undefined for a comparator that is not a strict weak
// ordering: checked over every pair and triple of the fixture, for every
// column and direction, and for keys that select no column.
TEST_F(JobSortTest, EveryColumnIsAStrictWeakOrdering) {
  using Member = bool (CQZJobCompare::*)(const CQZJobTO&, const CQZJobTO&) const;
  const std::map<std::string, Member> members = {
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", &CQZJobCompare::CompareCheckoutState},
      {"0x1a4f00kQZMColumnHeaderNameKey", &CQZJobCompare::CompareName},
      {"0x1a4f00kQZMColumnHeaderProfileKey", &CQZJobCompare::CompareProfile},
      {"0x1a4f00kQZMColumnHeaderStatusKey", &CQZJobCompare::CompareStatus},
      {"0x1a4f00kQZMColumnHeaderAssigneeKey", &CQZJobCompare::CompareAssignee},
      {"0x1a4f00kQZMColumnHeaderCheckedOutByKey", &CQZJobCompare::CompareCheckedOutBy},
      {"0x1a4f00kQZMColumnHeaderWorkingFileKey", &CQZJobCompare::CompareWorkFile},
      {"0x1a4f00kQZMColumnHeaderFileSizeKey", &CQZJobCompare::CompareFileSize},
      {"0x1a4f00kQZMColumnHeaderMediaTypeKey", &CQZJobCompare::CompareMediaType},
      {"0x1a4f00kQZMColumnHeaderPlacementStatusKey", &CQZJobCompare::ComparePlacementStatus},
      {"0x1a4f00kQZMColumnHeaderNotesKey", &CQZJobCompare::CompareNotesStatus},
      {"0x1a4f00kQZMColumnHeaderLinkedKey", &CQZJobCompare::CompareLinkedElement},
      {"0x1a4f00kQZMColumnHeaderPlacedInJobKey", &CQZJobCompare::ComparePlacedInJob},
      {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey", &CQZJobCompare::ComparePlacedInThisJob},
  };
  std::vector<std::string> columns;
  for (const SortCase& c : kSortCases) columns.push_back(c.column);
  columns.push_back("");
  columns.push_back("no such column");

  const size_t n = jobs_.size();
  for (const std::string& column : columns) {
    for (int32 direction : {0, 1}) {
      SCOPED_TRACE(column + (direction ? " descending" : " ascending"));
      SortBy(column.c_str(), direction);
      const CQZJobCompare compare(jobsModel_.get());
      const auto member = members.find(column);
      std::vector<std::vector<bool>> less(n, std::vector<bool>(n));
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
          less[i][j] = compare(jobs_[i], jobs_[j]);
          if (member != members.end()) {
            ASSERT_EQ((compare.*member->second)(jobs_[i], jobs_[j]), less[i][j]);
          }
        }
      }
      size_t ordered = 0;
      for (size_t i = 0; i < n; ++i) {
        ASSERT_FALSE(less[i][i]) << "irreflexive: " << i;
        for (size_t j = 0; j < n; ++j) {
          ordered += less[i][j];
          ASSERT_FALSE(less[i][j] && less[j][i]) << "asymmetric: " << i << " " << j;
          for (size_t k = 0; k < n; ++k) {
            ASSERT_FALSE(less[i][j] && less[j][k] && !less[i][k]) << "transitive: " << i << " " << j << " " << k;
            const bool equalIJ = !less[i][j] && !less[j][i], equalJK = !less[j][k] && !less[k][j];
            ASSERT_FALSE(equalIJ && equalJK && (less[i][k] || less[k][i]))
                << "equality transitive: " << i << " " << j << " " << k;
          }
        }
      }
      const bool selectsNothing = column.empty() || column == "no such column";
      EXPECT_EQ(ordered == 0, selectsNothing) << ordered << " ordered pairs";
    }
  }
}

// The job record's own comparison of a field's values, which the grid's
// custom-metadata order stands on: the sort gives its result and falls back
// to the names exactly where it answers 0.
TEST_F(JobSortTest, CustomMetaDataOrderIsTheJobRecordsComparison) {
  for (int32 direction : {0, 1}) {
    SortBy("f-region", direction);
    const CQZJobCompare compare(jobsModel_.get());
    ASSERT_EQ(compare.GetColumn(), CQZJobCompare::Column::kCustomMetaData);
    for (const CQZJobTO& a : jobs_) {
      for (const CQZJobTO& b : jobs_) {
        const int32 r = a.CompareCMDValues(b, "F-REGION", jobsModel_.get());
        const bool expected = r == 0 ? compare.CompareNameAscending(a, b) : r == -1;
        ASSERT_EQ(compare(a, b), expected) << U8(a.GetJobID()) << " " << U8(b.GetJobID()) << " r=" << r;
      }
    }
  }
}

TEST_F(JobSortTest, KeysThatSelectNoColumnLeaveTheListAsItIs) {
  for (const char* column : {"", "0x1a4f00kQZMColumnHeaderUnknownKey", "region"}) {
    SortBy(column, 0);
    const CQZJobCompare compare(jobsModel_.get());
    EXPECT_EQ(compare.GetColumn(), CQZJobCompare::Column::kNone) << column;
    K2Vector<CQZJobTO> jobs = jobs_;
    compare.Sort(jobs);
    EXPECT_EQ(IDs(jobs), IDs(jobs_)) << column;
  }
}

// The text and number rules as callers use them on their own.
TEST_F(JobSortTest, TextAndNumberRulesBreakTiesByAscendingName) {
  const CQZJobTO& agenda = Job("J01");
  const CQZJobTO& banner = Job("J02");
  for (int32 direction : {0, 1}) {
    SortBy("0x1a4f00kQZMColumnHeaderStatusKey", direction);
    const CQZJobCompare compare(jobsModel_.get());
    const bool descending = direction != 0;
    EXPECT_EQ(compare.Compare(PMString("alpha"), PMString("Beta"), banner, agenda), !descending);
    EXPECT_EQ(compare.Compare(PMString("Beta"), PMString("alpha"), banner, agenda), descending);
    // Equal ignoring case: the names decide, ascending in both directions.
    EXPECT_TRUE(compare.Compare(PMString("SAME"), PMString("same"), agenda, banner));
    EXPECT_FALSE(compare.Compare(PMString("SAME"), PMString("same"), banner, agenda));
    EXPECT_EQ(compare.Compare(int32{-5}, int32{3}, banner, agenda), !descending);
    EXPECT_TRUE(compare.Compare(int32{4}, int32{4}, agenda, banner));
    EXPECT_FALSE(compare.Compare(int32{4}, int32{4}, banner, agenda));
  }
}

TEST_F(JobSortTest, SortJobsSortsTheWholeSubtree) {
  SortBy("0x1a4f00kQZMColumnHeaderNameKey", 1);
  CQZJobTO root = Job("J07");
  CQZJobTO middle = Job("J11");
  for (const char* id : {"J01", "J15", "J09"}) middle.AddChildJob(Job(id));
  middle.AddChildJob(Job("J01"));  // a second child of that ID is not added
  root.AddChildJob(Job("J02"));
  root.AddChildJob(middle);
  root.AddChildJob(Job("J13"));

  root.SortJobs(nullptr);
  EXPECT_EQ(IDs(root.GetChildJobs()), (std::vector<std::string>{"J13", "J11", "J02"}));
  EXPECT_EQ(IDs(root.GetChildJobs()[1].GetChildJobs()), (std::vector<std::string>{"J15", "J09", "J01"}));

  SortBy("0x1a4f00kQZMColumnHeaderNameKey", 0);
  root.SortJobs(jobsModel_.get());
  EXPECT_EQ(IDs(root.GetChildJobs()), (std::vector<std::string>{"J02", "J11", "J13"}));
  EXPECT_EQ(IDs(root.GetChildJobs()[1].GetChildJobs()), (std::vector<std::string>{"J01", "J09", "J15"}));
}

// Step by step, the first rule that applies decides.
// A sort keeps each record's name, and the text of a column that depends on
// the record alone, with the values the record shares with its copies. A
// write must drop what was kept, for the written record only, and a kept
// text of one column must never stand for another's.
TEST_F(JobSortTest, KeptSortKeysFollowChangesOfTheRecord) {
  const auto firstAndLast = [&](const K2Vector<CQZJobTO>& list) {
    K2Vector<CQZJobTO> sorted = list;
    CQZJobCompare(jobsModel_.get()).Sort(sorted);
    const std::vector<std::string> ids = IDs(sorted);
    return ids.front() + ".." + ids.back();
  };
  const struct {
    const char* what;
    const char* column;
    const char* job;                         // whose record changes, on a copy of the list
    std::function<void(CQZJobTO&)> change;
    std::string changed, original;
  } cases[] = {
      {"a renamed job sorts by its new name", "0x1a4f00kQZMColumnHeaderNameKey", "J15",
       [](CQZJobTO& job) { job.SetJobName("Aardvark"); }, "J15..J06", "J01..J06"},
      // Ties of another column read the names kept lower-cased beside its
      // keys: a name of ASCII ("sports") renamed to another, a name that
      // lowering changes ("Q&amp;A") renamed to one of ASCII, and back.
      {"a renamed job ties by its new name", "0x1a4f00kQZMColumnHeaderStatusKey", "J13",
       [](CQZJobTO& job) { job.SetJobName("Aardvark"); }, "J07..J05", "J07..J13"},
      {"a job renamed to ASCII ties by its new name", "0x1a4f00kQZMColumnHeaderStatusKey", "J05",
       [](CQZJobTO& job) { job.SetJobName("Zulu"); }, "J07..J05", "J07..J13"},
      {"a job renamed from ASCII ties by its new name", "0x1a4f00kQZMColumnHeaderStatusKey", "J01",
       [](CQZJobTO& job) { job.SetJobName(PMString(u"\u00c5ngstr\u00f6m")); }, "J07..J01", "J07..J13"},
      {"a job of a new status sorts by it", "0x1a4f00kQZMColumnHeaderStatusKey", "J07",
       [](CQZJobTO& job) {
         CQZWorkflowStatusRef status;
         status.SetName("Zzz");
         job.SetWorkflowStatusRef(status);
       },
       "J02..J07", "J07..J13"},
      {"a job of a new value of the field sorts by it", "f-region", "J02",
       [](CQZJobTO& job) { ASSERT_EQ(job.UpdateCustomMetaData("f-region", "zzz"), 1); }, "J03..J02", "J03..J10"},
      {"a job no longer held sorts as free", "0x1a4f00kQZMColumnHeaderCheckoutStateKey", "J03",
       [](CQZJobTO& job) { job.SetCheckOutBy(CQZCheckOutBy()); }, "J08..J20", "J03..J20"},
      {"a job without its file sorts by no size", "0x1a4f00kQZMColumnHeaderFileSizeKey", "J06",
       [](CQZJobTO& job) { job.SetRevisionFiles(CQZRevisionFiles()); }, "J04..J13", "J04..J06"},
      {"a folder placed in the active layout and another sorts so", "0x1a4f00kQZMColumnHeaderPlacementStatusKey", "J18",
       [](CQZJobTO& job) {
         CQZListOfJobsLinkedToThis layouts;
         layouts.AddLinkedJob("L1", "Spring Layout");
         layouts.AddLinkedJob("L2", "Summer Layout");
         job.SetJobsLinkedToThis(layouts);
       },
       "J07..J12", "J18..J12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SortBy(c.column, 0);
    ASSERT_EQ(firstAndLast(jobs_), c.original) << "the keys are kept now";
    K2Vector<CQZJobTO> copy = jobs_;
    for (CQZJobTO& job : copy)
      if (job.GetJobID() == c.job) c.change(job);
    EXPECT_EQ(firstAndLast(copy), c.changed);
    EXPECT_EQ(firstAndLast(jobs_), c.original) << "the record the copy shared its values with is unchanged";
    // Records that own their values keep what sorts read in them: a write
    // drops it there too.
    K2Vector<CQZJobTO> own;
    for (const CQZJobTO& job : jobs_) own.push_back(CQZJobTO(&job));
    ASSERT_EQ(firstAndLast(own), c.original);
    for (CQZJobTO& job : own)
      if (job.GetJobID() == c.job) c.change(job);
    EXPECT_EQ(firstAndLast(own), c.changed) << "changed in place";
  }
  // Sorted by status just above: the assignee column reads its own texts.
  SortBy("0x1a4f00kQZMColumnHeaderAssigneeKey", 0);
  EXPECT_EQ(firstAndLast(jobs_), "J04..J06");
}

// Names and texts compare by their first four code units at once, and by
// the rest only where those are equal: names that share their first units,
// that are shorter than four units or a prefix of one another, and units
// above the ASCII range (a surrogate pair sorts before U+FF01, as code units
// do) sort as the plain comparison of their code units sorts them, in the
// name column and as the tie-break of another column. ASCII names are read
// with their capitals folded where others keep a lower-cased copy: the two
// kinds side by side, and the units next to A-Z ("@", "[", "_", "`", "{"),
// sort as the lower-cased names do.
TEST_F(JobSortTest, NamesSortByAllTheirCodeUnits) {
  const std::u16string names[] = {u"abcd", u"ABC", u"abcde", u"abcd e", u"abcdA", u"abcc", u"ab", u"a", u"",
                                  u"b", u"\u00e9clair", u"\uff01", u"\U0001F600", u"abcd\u00e9", u"abcdz",
                                  u"Zeta", u"_zeta", u"ZETA_", u"Zeta[", u"zeta@", u"Zeta`", u"ZETA{", u"Q&amp;A",
                                  u"q&B", u"Q_A", u"\u00c9mile", u"Emile", u"\u00e9MILF", u"EMILf", u"@", u"abcd_",
                                  u"ABCD["};
  K2Vector<CQZJobTO> jobs;
  std::vector<std::pair<std::u16string, std::string>> expected;  // lower-cased name, ID
  for (const std::u16string& name : names) {
    CQZJobTO job;
    job.SetJobID(PMString(std::to_string(jobs.size())));
    job.SetJobName(PMString(name));
    jobs.push_back(job);
    PMString lowered = job.GetJobName();  // entities decoded
    lowered.ToLower();
    expected.emplace_back(lowered.GetUTF16(), U8(job.GetJobID()));
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> ascending;
  for (const auto& entry : expected) ascending.push_back(entry.second);
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  const struct {
    const char* column;
    int32 direction;
    const std::vector<std::string>& order;
  } cases[] = {
      {"0x1a4f00kQZMColumnHeaderNameKey", 0, ascending},
      {"0x1a4f00kQZMColumnHeaderNameKey", 1, descending},
      // Every job has the same (empty) status: the names decide, ascending both ways.
      {"0x1a4f00kQZMColumnHeaderStatusKey", 0, ascending},
      {"0x1a4f00kQZMColumnHeaderStatusKey", 1, ascending},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + (c.direction ? " descending" : " ascending"));
    SortBy(c.column, c.direction);
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
      K2Vector<CQZJobTO> list = jobs;
      std::shuffle(list.begin(), list.end(), random);
      K2Vector<CQZJobTO> byComparator = list;
      CQZJobCompare(jobsModel_.get()).Sort(list);
      EXPECT_EQ(Joined(IDs(list)), Joined(c.order));
      std::sort(byComparator.begin(), byComparator.end(), CQZJobCompare(jobsModel_.get()));
      EXPECT_EQ(Joined(IDs(byComparator)), Joined(c.order));
    }
  }
}

// What sorts keep with a record is what the record alone says: the columns
// that also depend on the configuration (a profile container-only or of
// Vornith), the session's user or the front document sort, after those
// changed, a list sorted before as a list never sorted.
TEST_F(JobSortTest, KeptKeysFollowChangesOfTheSettings) {
  const auto fresh = [](const K2Vector<CQZJobTO>& list) {
    K2Vector<CQZJobTO> copies;
    for (const CQZJobTO& job : list) copies.push_back(CQZJobTO(&job));  // values of their own, nothing kept
    return copies;
  };
  const auto sorted = [&](K2Vector<CQZJobTO> list) {
    CQZJobCompare(jobsModel_.get()).Sort(list);
    return Joined(IDs(list));
  };
  const K2Vector<CQZDNATO> fixtureProfiles{Profile("P-ART", false), Profile("P-IMG", false), Profile("P-LAY", false),
                                           Profile("P-FOLD", true)};
  CQZDNATO vornithLayout = Profile("P-LAY", false);
  vornithLayout.SetPrimaryType(2);  // a Vornith profile of documents
  vornithLayout.SetSubType(-1);
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef front = documents->GetFrontDoc();
  const auto profiles = [&](K2Vector<CQZDNATO> list) { return [this, list] { configuration_->SetDNAList(list); }; };
  const struct {
    const char* column;
    std::function<void()> change, restore;
  } cases[] = {
      // The folders' jobs are container-only no more: J18 and J19 sort by their files.
      {"0x1a4f00kQZMColumnHeaderWorkingFileKey",
       profiles({Profile("P-ART", false), Profile("P-IMG", false), Profile("P-LAY", false), Profile("P-FOLD", false)}),
       profiles(fixtureProfiles)},
      // Articles placed nowhere are container-only.
      {"0x1a4f00kQZMColumnHeaderPlacementStatusKey",
       profiles({Profile("P-ART", true), Profile("P-IMG", false), Profile("P-LAY", false), Profile("P-FOLD", true)}),
       profiles(fixtureProfiles)},
      // Layouts of a Vornith profile list what they place, InDesign files or not (J08).
      {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey",
       profiles({Profile("P-ART", false), Profile("P-IMG", false), vornithLayout, Profile("P-FOLD", true)}),
       profiles(fixtureProfiles)},
      // Another user holds none of the jobs the fixture's user holds.
      {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", [this] { prefs_->SetUserID("U2"); },
       [this] { prefs_->SetUserID("U1"); }},
      // With the unmanaged document in front no layout is the active one.
      {"0x1a4f00kQZMColumnHeaderPlacementStatusKey", [&] { documents->SetFrontDoc(documents->GetNthDoc(0)); },
       [&] { documents->SetFrontDoc(front); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    const K2Vector<CQZJobTO> list = jobs_;
    for (int32 direction : {0, 1}) {
      SortBy(c.column, direction);
      const std::string before = sorted(list);  // and the records keep what they can
      c.change();
      const std::string after = sorted(fresh(list));
      EXPECT_NE(after, before) << "the change matters to the order";
      EXPECT_EQ(sorted(list), after);
      c.restore();
      EXPECT_EQ(sorted(list), before) << "and back";
    }
  }
}

TEST_F(JobSortTest, CheckOutStateCodes) {
  CQZCheckOutBy me, other, nobody;
  me.SetCheckOutByName("Me");
  me.SetCheckOutByID("U1");
  other.SetCheckOutByName("Other");
  other.SetCheckOutByID("u1");  // another user: IDs compare with case
  const struct {
    const CQZCheckOutBy* holder;
    bool locked;
    bool deleted;
    int32 code;
  } cases[] = {
      {&nobody, false, false, 2}, {&me, false, false, 0},  {&other, false, false, 1},
      {&other, true, false, 0},   {&nobody, true, false, 0}, {&other, true, true, 3},
  };
  for (const auto& c : cases) {
    ParsedXml xml(std::string("<j><uniqueIdentifier>J99</uniqueIdentifier>") +
                  (c.deleted ? "<deletedOn>1700000000000</deletedOn>" : "") + "</j>");
    CQZJobTO job(xml.Root());
    job.SetCheckOutBy(*c.holder);
    if (c.locked) job.SetJobLock(1);
    EXPECT_EQ(job.GetJobCheckedoutState(0, kInvalidUIDRef), c.code)
        << U8(c.holder->GetCheckOutByID()) << " locked " << c.locked << " deleted " << c.deleted;
    EXPECT_EQ(job.GetListCheckedoutState(kFalse, kFalse, "U1"), c.code) << "what a sort reads";
  }
  // A sort asks the session's queues once: a job being checked in (4) or
  // checked out (5) still sorts by its own state.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  utils->AddJobToCheckinProcess("J02");
  utils->AddJobToCheckoutProcess("J01");
  SortBy("0x1a4f00kQZMColumnHeaderCheckoutStateKey", 0);
  K2Vector<CQZJobTO> sorted = jobs_;
  CQZJobCompare(jobsModel_.get()).Sort(sorted);
  const std::vector<std::string> ids = IDs(sorted);
  EXPECT_EQ(Joined(std::vector<std::string>(ids.end() - 3, ids.end())), "J20 J02 J01 ");
  utils->RemoveFromCheckinProcess("J02");
  utils->RemoveFromCheckoutProcess("J01");
}

// Without a session there is no workspace and so no jobs model: SortJobs
// leaves the children as they are.
TEST(JobSortWithoutSessionTest, SortJobsChangesNothing) {
  CQZJobTO root;
  for (const char* id : {"B", "C", "A"}) {
    CQZJobTO child;
    child.SetJobID(id);
    child.SetJobName(id);
    root.AddChildJob(child);
  }
  root.SortJobs(nullptr);
  EXPECT_EQ(IDs(root.GetChildJobs()), (std::vector<std::string>{"B", "C", "A"}));
}

}  // namespace
