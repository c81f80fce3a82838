// The unmanaged links the job-details dialog collects from an InDesign
// working file, on real documents in temporary folders: which links may
// become jobs (by their state, what they feed, and how many links the group
// they lie in holds), a closed file opened silently and closed unsaved, a
// file that cannot be opened not tried again, and the user's choices kept
// per link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AsAnotherUser.h"
#include "CQZUIJobDetailsDlgData.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageList.h"
#include "ModelTestSupport.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace job_details_links_test {

using Data = IQZUIJobDetailsDlgData;
using qztest::U8;

class JobDetailsLinksTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { documents_list_ = QueryDocumentList(); }

  InterfacePtr<Data> NewData() {
    InterfacePtr<Data> data(CreateObject2<Data>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    if (data) data->SetFunctionType(Data::kNewJobFromDocumentFunction);
    return data;
  }
  std::string UserFile(const std::string& name, const std::string& bytes = "bytes") {
    const std::filesystem::path path = folder_.path() / name;
    std::filesystem::create_directories(path.parent_path());
    qztest::WriteFile(path, bytes);
    return path.string();
  }

  // A layout whose links cover every case; their names say what they are.
  UIDRef NewLayout(const std::string& name) {
    const UIDRef doc = documents_list_->NewDoc(PMString(name));
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(db, pages->InsertPage(0, 600, 800));
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    auto placed = [&](const char* file) {
      return HostLayout::PlaceFile(page, PMRect(0, 0, 40, 40), URI::FromFile(IDFile(UserFile(file))));
    };
    auto group = [&](const std::vector<UID>& members) {
      const UID holder = db->NewUID(kGroupItemBoss);
      InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, holder));
      for (UID member : members) {
        hierarchy->AppendChild(member);
        InstantiateInterface<IHierarchy>(UIDRef(db, member))->SetParentUID(holder);
      }
      return holder;
    };
    placed("plain.jpg");
    // A placed story is its own text.
    links->CreateLink(kPlacedStoryLinkBoss, URI::FromFile(IDFile(UserFile("story.txt"))), db->NewUID(kStoryBoss));
    // A link the host cannot read.
    const UID unreadable = links->CreateLink(kPlacedFileLinkBoss, URI("nohandler://desk/unreadable.jpg"),
                                             HostLayout::CreateFrame(page, PMRect(50, 50, 90, 90)));
    InstantiateInterface<ILink>(UIDRef(db, unreadable))->SetStoredState(ILink::kInaccessible);
    // Groups holding one and two linked frames.
    group({placed("alone-in-group.jpg"), HostLayout::CreateFrame(page, PMRect(0, 100, 40, 140))});
    group({placed("pair-one.jpg"), placed("pair-two.jpg")});
    // A link that feeds a group whose frames hold no link of their own.
    const UID empty = group({HostLayout::CreateFrame(page, PMRect(0, 200, 40, 240))});
    links->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(UserFile("feeds-empty-group.jpg"))), empty);
    return doc;
  }
  // Saves the layout as a file and closes it.
  std::string SavedLayout(const std::string& name) {
    const UIDRef doc = NewLayout(name);
    const std::string path = (folder_.path() / name).string();
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    EXPECT_EQ(files->SaveAs(doc, IDFile(path), 0), kSuccess);
    documents_list_->CloseDoc(doc);
    return path;
  }
  static CQZUIJobDetailsDlgData* Impl(const InterfacePtr<Data>& data) {
    return static_cast<CQZUIJobDetailsDlgData*>(data.get());
  }
  static std::vector<std::string> Names(const K2Vector<CUnmanagedLinkInfo>& links) {
    std::vector<std::string> names;
    for (const CUnmanagedLinkInfo& link : links) names.push_back(U8(link.GetLinkName()));
    std::sort(names.begin(), names.end());
    return names;
  }

  qztest::TempDir folder_;
  InterfacePtr<IDocumentList> documents_list_;
};

const std::vector<std::string> kOffered = {"alone-in-group.jpg", "plain.jpg", "story.txt"};

TEST_F(JobDetailsLinksTest, AnOpenLayoutOffersTheLinksThatMayBecomeJobsAndStaysOpen) {
  const std::string path = SavedLayout("open.indd");
  UIDRef doc;
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS);
  ASSERT_EQ(commands->Open(&doc, IDFile(path), 0, 0, IDocumentCommands::kDontLock, kFalse, 0), kSuccess);
  const int32 open = documents_list_->GetDocCount();

  InterfacePtr<Data> data = NewData();
  data->SetUnManagedLinks(IDFile(path));
  EXPECT_EQ(Names(data->GetUnManagedLinks()), kOffered);
  for (const CUnmanagedLinkInfo& link : data->GetUnManagedLinks()) {
    EXPECT_EQ(link.GetUnmanagedLinkUID().GetDataBase(), doc.GetDataBase());
    EXPECT_FALSE(link.GetLinkFile().IsEmpty()) << U8(link.GetLinkName());
  }
  EXPECT_EQ(documents_list_->GetDocCount(), open) << "the open layout stays open";
  // The records are added to: a fresh list starts from a cleared one.
  data->SetUnManagedLinks(IDFile(path));
  EXPECT_EQ(data->GetUnManagedLinks().size(), 2 * kOffered.size());
  data->ClearUnMangedLinksData();
  EXPECT_TRUE(data->GetUnManagedLinks().empty());
  documents_list_->CloseDoc(doc);
}

TEST_F(JobDetailsLinksTest, AClosedLayoutIsOpenedSilentlyReadAndClosedUnsaved) {
  const std::string path = SavedLayout("closed.indd");
  const std::string bytes = qztest::ReadFile(path);
  const int32 open = documents_list_->GetDocCount();
  HostAlerts::Reset();

  InterfacePtr<Data> data = NewData();
  data->SetUnManagedLinks(IDFile(path));
  EXPECT_EQ(Names(data->GetUnManagedLinks()), kOffered);
  EXPECT_EQ(documents_list_->GetDocCount(), open) << "closed again";
  EXPECT_EQ(qztest::ReadFile(path), bytes) << "not saved";
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "nothing asked of the user";
}

TEST_F(JobDetailsLinksTest, AWorkingFileThatIsNoLayoutOrCannotBeOpenedGivesNoLinksAndIsNotTriedAgain) {
  const struct {
    const char* name;
    const char* bytes;
    bool unopenable;
  } cases[] = {{"story.txt", "plain text", false}, {"broken.indd", "not a layout at all", true}};
  for (const auto& c : cases) {
    const std::string path = UserFile(c.name, c.bytes);
    InterfacePtr<Data> data = NewData();
    HostAlerts::Reset();
    data->SetUnManagedLinks(IDFile(path));
    EXPECT_TRUE(data->GetUnManagedLinks().empty()) << c.name;
    EXPECT_TRUE(HostAlerts::GetRecord().empty()) << c.name;
    EXPECT_EQ(Impl(data)->GetLastUnopenableWorkingFile().GetPath(), c.unopenable ? path : std::string()) << c.name;
    if (!c.unopenable) continue;
    // Now a readable layout stands there: this dialog does not try the file
    // again.
    std::filesystem::copy_file(SavedLayout("good.indd"), path, std::filesystem::copy_options::overwrite_existing);
    data->SetUnManagedLinks(IDFile(path));
    EXPECT_TRUE(data->GetUnManagedLinks().empty());
    InterfacePtr<Data> fresh = NewData();
    fresh->SetUnManagedLinks(IDFile(path));
    EXPECT_EQ(Names(fresh->GetUnManagedLinks()), kOffered) << "another dialog reads it";
  }
}

TEST_F(JobDetailsLinksTest, ChoicesAreKeptPerLinkEvenForLinksOfOneFileName) {
  const UIDRef doc = documents_list_->NewDoc(PMString("twins.indd"));
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(db, pages->InsertPage(0, 600, 800));
  UID first = kInvalidUID, second = kInvalidUID;
  HostLayout::PlaceFile(page, PMRect(0, 0, 40, 40), URI::FromFile(IDFile(UserFile("a/photo.jpg"))), &first);
  HostLayout::PlaceFile(page, PMRect(0, 50, 40, 90), URI::FromFile(IDFile(UserFile("b/photo.jpg"))), &second);
  UIDList both(db);
  both.Append(first);
  both.Append(second);

  InterfacePtr<Data> data = NewData();
  data->SetUnManagedLinkInfo(doc, both);
  ASSERT_EQ(data->GetUnManagedLinks().size(), 2u);
  ASSERT_EQ(data->GetUnManagedLinks()[0].GetLinkName(), data->GetUnManagedLinks()[1].GetLinkName());

  EXPECT_FALSE(data->GetUnManagedLinks()[0].GetCreateJobFor()) << "a collected link is no job until chosen";
  CUnmanagedLinkInfo choice = data->GetUnManagedLinks()[1];
  choice.SetCreateJobFor(kTrue);
  choice.SetCheckOut(kTrue);
  choice.SetSelectedProfile(PMString("Image"));
  choice.SetProfileID(PMString("P-IMG"));
  data->UpdateLinkNode(&choice);
  const K2Vector<CUnmanagedLinkInfo> held = data->GetUnManagedLinks();
  EXPECT_FALSE(held[0].GetCreateJobFor()) << "the other link of that name keeps its choice";
  EXPECT_FALSE(held[0].GetCheckOut());
  EXPECT_TRUE(held[1].GetCreateJobFor());
  EXPECT_TRUE(held[1].GetCheckOut());
  EXPECT_EQ(U8(held[1].GetProfileID()), "P-IMG");
  EXPECT_EQ(Impl(data)->GetUnmanagedLinksToCreate().size(), 1u);

  // Choices for all; a profile no link profile has leaves an empty ID.
  data->CreateForAllJobs(kTrue);
  data->CheckOutForAll(kFalse);
  data->ProfileForAll(PMString("Nobody's"));
  for (const CUnmanagedLinkInfo& link : data->GetUnManagedLinks()) {
    EXPECT_TRUE(link.GetCreateJobFor());
    EXPECT_FALSE(link.GetCheckOut());
    EXPECT_EQ(U8(link.GetSelectedProfile()), "Nobody's");
    EXPECT_EQ(U8(link.GetProfileID()), "");
  }
  documents_list_->CloseDoc(doc);
}

// Each listing looks at the placed files as they are then: a file made
// unreadable between two listings of an open layout drops out of the next
// one, and comes back once it may be read again. As the superuser reads
// everything, the listings run in a child process that has become another
// user, the owner of the file.
TEST_F(JobDetailsLinksTest, EachListingSeesWhetherAPlacedFileMayBeReadNow) {
  const uid_t other = qztest::kOtherUser;
  const bool root = qztest::RunsAsSuperuser();
  // A folder every user may search, holding the layout and its file.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qz-dialog-links-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  const std::string placed = (folder / "placed.jpg").string();
  const std::string layout = (folder / "fresh.indd").string();
  qztest::WriteFile(placed, "bytes");
  {
    const UIDRef doc = documents_list_->NewDoc(PMString("fresh.indd"));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
    HostLayout::PlaceFile(page, PMRect(0, 0, 40, 40), URI::FromFile(IDFile(placed)));
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    ASSERT_EQ(files->SaveAs(doc, IDFile(layout), 0), kSuccess);
    documents_list_->CloseDoc(doc);
  }
  UIDRef doc;
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS);
  ASSERT_EQ(commands->Open(&doc, IDFile(layout), 0, 0, IDocumentCommands::kDontLock, kFalse, 0), kSuccess);
  if (root) {
    ASSERT_EQ(::chown(placed.c_str(), other, other), 0);
  }

  // The modes the file has at each listing, and whether it is offered then.
  const struct {
    mode_t mode;
    bool offered;
  } listings[] = {{0644, true}, {0200, false}, {0600, true}};
  const std::string offered = qztest::AsAnotherUser(other, [&] {
    std::string answer;
    InterfacePtr<Data> data = NewData();
    for (const auto& listing : listings) {
      char shown = -1;
      if (::chmod(placed.c_str(), listing.mode) == 0) {
        data->ClearUnMangedLinksData();
        data->SetUnManagedLinks(IDFile(layout));
        shown = static_cast<char>(Names(data->GetUnManagedLinks()) == std::vector<std::string>{"placed.jpg"});
      }
      answer += shown;
    }
    return answer;
  });
  ASSERT_EQ(offered.size(), std::size(listings));
  for (size_t i = 0; i < offered.size(); ++i)
    EXPECT_EQ(offered[i], static_cast<char>(listings[i].offered)) << "mode " << std::oct << listings[i].mode;
  documents_list_->CloseDoc(doc);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace job_details_links_test
