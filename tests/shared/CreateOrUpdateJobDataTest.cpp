/*
 * Checks two plain records: the data gathered for creating or updating jobs, and the information
 * about one unmanaged link. The tests go through their defaults, the flag derived from the custom
 * metadata list, the merging of an edited link into another, and the independence of copies. Small
 * builders make jobs and links whose texts derive from their arguments, so an expected value can
 * be read off the call. No session is needed, hence the plain TEST macros.
 */
#include <gtest/gtest.h>

#include <string>

#include "CQZMCreateOrUpdateJobData.h"
#include "RecordTestSupport.h"

namespace {

using qztest::U8;

// This is a made-up address, used here only to build and compare UIDRefs. It must never be
// dereferenced.
IDataBase* const kSomeDatabase = reinterpret_cast<IDataBase*>(0x1000);

CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(id);
  return job;
}

// File and profile ID follow from the arguments: Link("photo.jpg", "Image", 7) has the file
// "/work/photo.jpg" and the profile ID "id-Image".
CUnmanagedLinkInfo Link(const char* name, const char* profile, int32 uid) {
  CUnmanagedLinkInfo link;
  link.SetLinkName(name);
  link.SetLinkFile(std::string("/work/") + name);
  link.SetUnmanagedLinkUID(UIDRef(kSomeDatabase, UID(uid)));
  link.SetSelectedProfile(profile);
  link.SetProfileID(std::string("id-") + profile);
  return link;
}

// Each ID is followed by a space, so two jobs give "j-1 j-2 " with a space at the end.
std::string JobIDs(const K2Vector<CQZJobTO>& jobs) {
  std::string ids;
  for (const CQZJobTO& job : jobs) ids += U8(job.GetJobID()) + " ";
  return ids;
}

TEST(CreateOrUpdateJobDataTest, NewRecordsHoldTheirDefaults) {
  const CQZMCreateOrUpdateJobData data;
  // The panel ID starts at -1 and not 0, unlike the flags below.
  EXPECT_EQ(data.GetPanelID(), -1);
  for (int16 flag : {data.ShouldCheckOutJob(), data.ShouldNotifyAssignee(), data.IsUploadOnly(),
                     data.IsJobDialogUpdate(), data.IsAddNowStatus(), data.IsCMDFilePresent()})
    EXPECT_EQ(flag, 0);
  EXPECT_TRUE(data.GetFrameUIDRef() == UIDRef(nullptr, UID(0)));
  EXPECT_TRUE(data.GetJobTOs().empty() && data.GetUnManagedLinks().empty() && data.GetAllUnManagedLinks().empty() &&
              data.GetCMDValueTOs().empty() && data.GetICMLJobsToCheckIn().empty() && data.GetJobsToUpload().empty() &&
              data.GetJobsToOpen().empty());
  // The texts are joined before comparing, so a single one that is not empty fails the check.
  EXPECT_EQ(U8(data.GetParentJobID() + data.GetParentJobPath() + data.GetNote() + data.GetWorkFile() +
               data.GetTransitionID() + data.GetRemarksXML()),
            "");

  const CUnmanagedLinkInfo link;
  // A new link asks for a job by default but not for a check-out.
  EXPECT_EQ(link.GetCreateJobFor(), 1);
  EXPECT_EQ(link.GetCheckOut(), 0);
  EXPECT_TRUE(link.GetUnmanagedLinkUID() == UIDRef());
  EXPECT_EQ(U8(link.GetLinkName() + link.GetLinkFile() + link.GetSelectedProfile() + link.GetProfileID()), "");
}

// The flag follows the list and not the kind of value: one entry without a type is enough for 1,
// and an empty list brings it back to 0.
TEST(CreateOrUpdateJobDataTest, AnyCustomMetadataValueCountsAsPresent) {
  for (auto type : {CQZCustomMetaDataValueTO::kCMDString, CQZCustomMetaDataValueTO::kCMDReferenceTO,
                    CQZCustomMetaDataValueTO::kCMDNone}) {
    CQZCustomMetaDataValueTO value;
    value.SetValueType(type);
    CQZMCreateOrUpdateJobData data;
    data.SetCMDValueTOs(K2Vector<CQZCustomMetaDataValueTO>{value});
    EXPECT_EQ(data.IsCMDFilePresent(), 1) << type;
    data.SetCMDValueTOs(K2Vector<CQZCustomMetaDataValueTO>{});
    EXPECT_EQ(data.IsCMDFilePresent(), 0) << type;
  }
}

TEST(CreateOrUpdateJobDataTest, UpdateTakesTheChoicesButKeepsTheLink) {
  CUnmanagedLinkInfo mine = Link("photo.jpg", "Image", 7);
  CUnmanagedLinkInfo edited = Link("other.jpg", "Article", 9);
  edited.SetCreateJobFor(0);
  edited.SetCheckOut(1);
  // Four members are taken over: the job choice, the check-out choice, the profile and its ID.
  // Name, file and UID identify the link in the document and must stay, or the choices would end
  // up on another link.
  mine.update(&edited);
  EXPECT_EQ(mine.GetCreateJobFor(), 0);
  EXPECT_EQ(mine.GetCheckOut(), 1);
  EXPECT_EQ(U8(mine.GetSelectedProfile()), "Article");
  EXPECT_EQ(U8(mine.GetProfileID()), "id-Article");
  EXPECT_EQ(U8(mine.GetLinkName()), "photo.jpg");
  EXPECT_EQ(U8(mine.GetLinkFile()), "/work/photo.jpg");
  EXPECT_TRUE(mine.GetUnmanagedLinkUID() == UIDRef(kSomeDatabase, UID(7)));

  // Updating from itself must not lose the texts that are being copied.
  mine.update(&mine);
  EXPECT_EQ(U8(mine.GetSelectedProfile()), "Article");
  mine.update(nullptr);
  EXPECT_EQ(mine.GetCheckOut(), 1) << "no item, no change";
}

TEST(CreateOrUpdateJobDataTest, CopiesAreIndependentOfTheirSource) {
  CQZMCreateOrUpdateJobData source;
  source.AddJobTO(Job("j-1"));
  source.AddJobTO(Job("j-2"));
  source.SetUnManagedLinks(K2Vector<CUnmanagedLinkInfo>{Link("a.jpg", "Image", 1)});
  source.SetAllUnManagedLinks(K2Vector<CUnmanagedLinkInfo>{Link("a.jpg", "Image", 1), Link("b.jpg", "Image", 2)});
  CQZCustomMetaDataValueTO value;
  value.SetValueAsString("North");
  source.SetCMDValueTOs(K2Vector<CQZCustomMetaDataValueTO>{value});
  source.SetJobsToUpload(K2Vector<CQZJobTO>{Job("u-1")});
  source.SetFrameUIDRef(UIDRef(kSomeDatabase, UID(42)));
  source.SetPanelID(0x1AA150);
  source.SetCheckOutJob(1);
  source.SetRemarksXML("<remarks/>");

  CQZMCreateOrUpdateJobData copy(source);
  CQZMCreateOrUpdateJobData assigned;
  assigned = source;
  // The copy constructor and the assignment operator must both pass: each result is first compared
  // with the source and then changed in every way listed below.
  for (CQZMCreateOrUpdateJobData* changed : {&copy, &assigned}) {
    EXPECT_EQ(JobIDs(changed->GetJobTOs()), "j-1 j-2 ");
    EXPECT_EQ(changed->GetAllUnManagedLinks().size(), 2u);
    EXPECT_EQ(U8(changed->GetCMDValueTOs()[0].GetValueAsString()), "North");
    EXPECT_TRUE(changed->GetFrameUIDRef() == UIDRef(kSomeDatabase, UID(42)));
    EXPECT_EQ(changed->GetPanelID(), 0x1AA150);
    EXPECT_EQ(U8(changed->GetRemarksXML()), "<remarks/>");

    changed->AddJobTO(Job("j-3"));
    // The getter returns a copy, so a change to an element takes effect only once the list is set
    // again.
    K2Vector<CUnmanagedLinkInfo> links = changed->GetUnManagedLinks();
    links[0].SetSelectedProfile("Changed");
    changed->SetUnManagedLinks(links);
    K2Vector<CQZCustomMetaDataValueTO> values = changed->GetCMDValueTOs();
    values[0].SetValueAsString("South");
    changed->SetCMDValueTOs(values);
    changed->SetJobsToUpload(K2Vector<CQZJobTO>{});
    changed->SetCheckOutJob(0);
  }
  // If a list were shared with the source, "j-3", "Changed" or "South" would show up here.
  EXPECT_EQ(JobIDs(source.GetJobTOs()), "j-1 j-2 ");
  EXPECT_EQ(U8(source.GetUnManagedLinks()[0].GetSelectedProfile()), "Image");
  EXPECT_EQ(U8(source.GetCMDValueTOs()[0].GetValueAsString()), "North");
  EXPECT_EQ(JobIDs(source.GetJobsToUpload()), "u-1 ");
  EXPECT_EQ(source.ShouldCheckOutJob(), 1);

  // Getters hand out copies, and a list set to itself stays.
  source.GetJobTOs().clear();
  source.SetJobTOs(source.GetJobTOs());
  // The reference makes the next line a self-assignment without writing "source = source", which
  // some compilers warn about.
  CQZMCreateOrUpdateJobData& same = source;
  source = same;
  EXPECT_EQ(JobIDs(source.GetJobTOs()), "j-1 j-2 ");
}

}  // namespace
