// Weblinks as the host reads them: resolved to the job's working file in the
// current tenant's work folder and never to anything outside it, streamed,
// named, their state kept, relinked and converted both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "QZMLinkCommandIDs.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "ILinkResource.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "ModelLog.h"
#include "ModelTestSupport.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZWebLinkIDs.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Counts the set-link-modification-state commands processed, with the items
// each was given.
std::vector<UIDList> gStateCommands;
class CountingStateCmd : public Command {
 public:
  using Command::Command;
  void Do() override { gStateCommands.push_back(*GetItemList()); }
};
constexpr ImplementationID kCountingStateCmdImpl{0x1AFE71};
CREATE_PMINTERFACE(CountingStateCmd, kCountingStateCmdImpl)

class WebLinksTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(documents_utils_ && utils_ && list_ && facade_);
    work_ = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
    doc_ = list_->NewDoc("layout.indd");
    links_ = InstantiateInterface<ILinkManager>(doc_);
    ASSERT_TRUE(links_);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  void TearDown() override { ErrorUtils::PMSetGlobalErrorCode(kSuccess); }

  std::string WorkFile(const std::string& relative, const std::string& bytes) {
    const fs::path path = fs::path(work_) / relative;
    fs::create_directories(path.parent_path());
    qztest::WriteFile(path.string(), bytes);
    return path.string();
  }
  UIDRef Place(const URI& uri) {
    IDataBase* db = doc_.GetDataBase();
    return UIDRef(db, links_->CreateLink(kPlacedFileLinkBoss, uri, db->NewUID(kPageItemBoss)));
  }
  UIDRef Place(const std::string& uri) { return Place(URI(uri)); }
  std::string ResourceOf(const UIDRef& link) {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    return hostLink->GetResourceURI().GetURI();
  }
  std::string Streamed(const UIDRef& link) {
    InterfacePtr<IPMStream> stream(facade_->CreateResourceReadStream(link));
    return stream ? qztest::ReadAll(stream.get()) : std::string("<none>");
  }
  static std::string FileURI(const std::string& path) { return URI::FromFile(IDFile(PMString(path.c_str()))).GetURI(); }

  InterfacePtr<IQZMDocumentUtils> documents_utils_ = QZServices::DocumentUtils();
  InterfacePtr<IQZUtils> utils_ = QZServices::Utils();
  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  InterfacePtr<ILinkFacade> facade_ = UtilsBoss::Query<ILinkFacade>();
  std::string work_;
  UIDRef doc_;
  InterfacePtr<ILinkManager> links_;
};

TEST_F(WebLinksTest, TheHostReadsAWeblinkFromTheJobsWorkingFile) {
  const std::string local = WorkFile("J7/sub/a.pdf", "pdf bytes");
  const UIDRef link = Place("weblink://J7/sub/a.pdf");

  EXPECT_EQ(utils_->GetLocalPathFromURI(URI("weblink://J7/sub/a.pdf")).GetUTF8String(), local);
  EXPECT_EQ(Streamed(link), "pdf bytes");
  EXPECT_EQ(facade_->GetShortResourceName(link).GetUTF8String(), "a.pdf");
  EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal);

  InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(link, URI("weblink://J7/sub/a.pdf")));
  ASSERT_TRUE(handler);
  const struct {
    const char* uri;
    bool valid;
  } validity[] = {{"weblink://J7/sub/a.pdf", true}, {"WEBLINK://J7/sub/a.pdf", false}, {"weblink://J7", false},
                  {"weblink://J7/", true}};
  for (const auto& c : validity)
    EXPECT_EQ(handler->IsResourceURIValid(link, URI(c.uri)) != kFalse, c.valid) << c.uri;
  // The name and type are those the link's address says, whatever is on disk.
  EXPECT_EQ(handler->GetShortResourceName(link, URI("weblink://J7/dir\\b.tif"), kTrue).GetUTF8String(), "b.tif");
  EXPECT_EQ(handler->GetResourceDataType(link, URI("weblink://J7/a.indd")).fExtension.GetUTF8String(), "indd");
  EXPECT_EQ(handler->CopyToFile(link, URI("weblink://J7/sub/a.pdf"), IDFile(PMString("/tmp/x"))), kFailure);
  EXPECT_EQ(handler->RevealResource(link, URI("weblink://J7/sub/a.pdf")), kFailure);
  EXPECT_EQ(handler->EditResource(link, URI("weblink://J7/sub/a.pdf")), kSuccess);
  EXPECT_FALSE(handler->CreateResourceWriteStream(link, URI("weblink://J7/sub/a.pdf")));
}

// The host asks a link's handler several times per link each time links are
// resolved: the log names the file each link was read from, once, and the
// handler's calls only with verbose logging on.
TEST_F(WebLinksTest, AResolvedWeblinkLogsTheFileItWasReadFromOnce) {
  const std::string local = WorkFile("J7/sub/a.pdf", "pdf bytes");
  const URI uri("weblink://J7/sub/a.pdf");
  const fs::path log = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  const bool verbose = GetVerboseLoggingEnabled();
  for (const bool loud : {false, true}) {
    SCOPED_TRACE(loud ? "verbose" : "default");
    SetVerboseLoggingEnabled(loud);
    const size_t before = qztest::ReadLogLines(log).size();
    {
      InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(kInvalidUIDRef, uri));
      ASSERT_TRUE(handler);
      EXPECT_EQ(handler->GetShortResourceName(kInvalidUIDRef, uri, kTrue).GetUTF8String(), "a.pdf");
      EXPECT_EQ(handler->GetResourceDataType(kInvalidUIDRef, uri).fExtension.GetUTF8String(), "pdf");
      InterfacePtr<IPMStream> stream(handler->CreateResourceReadStream(kInvalidUIDRef, uri));
      ASSERT_TRUE(stream);
    }
    const std::vector<std::string> lines = qztest::ReadLogLines(log);
    std::vector<std::string> handlerLines;
    for (size_t n = before; n < lines.size(); ++n)
      if (lines[n].find("CQZMLinkResourceHandler") != std::string::npos) handlerLines.push_back(lines[n]);
    const auto named = std::count_if(handlerLines.begin(), handlerLines.end(), [&local](const std::string& line) {
      return line.find("CreateResourceReadStream : strLocalPath : " + local) != std::string::npos;
    });
    EXPECT_EQ(named, 1);
    if (loud) {
      EXPECT_GT(handlerLines.size(), 1u) << "the handler's calls, with verbose logging on";
    } else {
      EXPECT_EQ(handlerLines.size(), 1u) << "only the file's line, with verbose logging off";
    }
  }
  SetVerboseLoggingEnabled(verbose);
}

// Weblinks come from documents users share: whatever a crafted one says, it
// reaches nothing outside the job folders of the current tenant's work
// folder, streams nothing and makes no folder.
TEST_F(WebLinksTest, AHostileWeblinkResolvesToNothing) {
  const fs::path tenantFolder = fs::path(work_).parent_path();
  const fs::path elsewhere = tenantFolder.parent_path() / "OtherTenant";
  fs::create_directories(elsewhere / "J7");
  qztest::WriteFile((elsewhere / "J7" / "a.pdf").string(), "other tenant");
  qztest::WriteFile((tenantFolder.parent_path() / "secret.txt").string(), "secret");
  WorkFile("J7/a.pdf", "mine");

  const std::string otherTenant = fs::relative(elsewhere, fs::path(work_)).string();  // "../OtherTenant"
  const char* hostile[] = {
      "weblink://J7/../../secret.txt",
      "weblink://J7/sub/../../../secret.txt",
      "weblink://../secret.txt",
      "weblink://%2E%2E/secret.txt",
      "weblink:///a.pdf",
      "weblink://J7//a.pdf",
      "weblink://J7/sub//a.pdf",
      "weblink://J7/a%2F..%2F..%2F..%2Fsecret.txt",
      "weblink://J7/..%5C..%5Csecret.txt",
      "weblink://J7%2F..%2F..%2FOtherTenant%2FJ7/a.pdf",
      "weblink://J7/%00a.pdf",
      "weblink://J7",
  };
  std::vector<std::string> cases(std::begin(hostile), std::end(hostile));
  const auto entries = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = entries(fs::path(work_) / "J7");
  cases.push_back("weblink://" + FileUtils::PMStringToURL(PMString(otherTenant.c_str())).GetUTF8String() + "%2FJ7/a.pdf");
  for (const std::string& uri : cases) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(utils_->GetLocalPathFromURI(URI(uri)).GetUTF8String(), "");
    const UIDRef link = Place(uri);
    EXPECT_EQ(Streamed(link), "<none>");
    EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kMissing);
    documents_utils_->ConvertWebLinkToLocalLink(link, doc_, PMString());
    EXPECT_EQ(ResourceOf(link), uri);
  }
  // Nothing was made for them: the job folder holds what it held, and no
  // folder they name was made.
  EXPECT_EQ(entries(fs::path(work_) / "J7"), before);
  for (const char* folder : {"..", "%2E%2E", "J7%2F..%2F..%2FOtherTenant%2FJ7"})
    EXPECT_FALSE(fs::exists(fs::path(work_) / folder / "a.pdf")) << folder;
  EXPECT_EQ(Streamed(Place("weblink://J7/a.pdf")), "mine");
}

// A name with "#", "?", "%" or a space survives the way from the job's file
// to its weblink and back: the weblink the job writes resolves to the file,
// and converting it gives a local link to that same file. Links written
// before names were encoded keep resolving.
TEST_F(WebLinksTest, ALinkGoesToAWeblinkAndBackToTheSameFile) {
  for (const char* name : {"a#1.jpg", "b?.jpg", "100%.jpg", "my photo.jpg", "plain.jpg"}) {
    SCOPED_TRACE(name);
    const std::string local = WorkFile(std::string("J7/") + name, name);
    CQZJobTO job;
    job.SetJobID("J7");
    job.SetTrueFileName(name);
    const PMString weblink = job.GetWorkFile();
    ASSERT_TRUE(utils_->IsWebLink(weblink)) << weblink.GetUTF8String();

    const UIDRef link = Place(URI::FromFile(IDFile(PMString(local.c_str()))));
    ASSERT_EQ(documents_utils_->RelinkLink(link, weblink, PMString(local.c_str())), 0);
    EXPECT_EQ(ResourceOf(link), weblink.GetUTF8String());
    EXPECT_EQ(utils_->GetLocalPathFromURI(URI(weblink.GetUTF8String())).GetUTF8String(), local);
    EXPECT_EQ(Streamed(link), name);
    EXPECT_EQ(documents_utils_->GetAssetIdFromPath(weblink).GetUTF8String(), std::string("J7/") + name);

    documents_utils_->ConvertWebLinkToLocalLink(link, doc_, PMString());
    EXPECT_EQ(ResourceOf(link), FileURI(local));
  }
  EXPECT_EQ(utils_->GetLocalPathFromURI(URI("weblink://J7/my photo.jpg")).GetUTF8String(), work_ + "J7/my photo.jpg");
}

TEST_F(WebLinksTest, TheStateUpdaterReportsAChangedFileOnce) {
  const std::string local = WorkFile("J7/a.jpg", "v1");
  ComponentRegistry::ScopedBossOverride command(QZWebLinkIDs::kSetLinkModificationStateCmdBoss,
                                                {{IID_ICOMMAND, kCountingStateCmdImpl}});
  const UIDRef link = Place("weblink://J7/a.jpg");
  InterfacePtr<ILinkResourceStateUpdater> updater(LinkResources::QueryStateUpdater(URI("weblink://J7/a.jpg")));
  ASSERT_TRUE(updater);
  gStateCommands.clear();

  // The link knows the file as it is.
  EXPECT_EQ(updater->UpdateResourceStateAsync(link), kSuccess);
  EXPECT_TRUE(gStateCommands.empty());

  IDTime later;
  ASSERT_TRUE(AFile::GetAttribute(IDFile(PMString(local.c_str())), AFile::kModificationTime, &later));
  later.SetRawTime(later.GetRawTime() + 600000000ULL);
  ASSERT_TRUE(AFile::SetAttribute(IDFile(PMString(local.c_str())), AFile::kModificationTime, later));
  EXPECT_EQ(facade_->UpdateResourceState(link), kSuccess);
  ASSERT_EQ(gStateCommands.size(), 1u);
  ASSERT_EQ(gStateCommands[0].Length(), 1);
  EXPECT_EQ(gStateCommands[0].GetRef(0), link);

  // A host error already pending is passed back, and nothing is done.
  gStateCommands.clear();
  ErrorUtils::PMSetGlobalErrorCode(7);
  EXPECT_EQ(updater->UpdateResourceStateAsync(link), 7);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(gStateCommands.empty());

  // Links of an opened previous version are never refreshed.
  documents_utils_->UpdateScriptTagValue(doc_, PMString(QZLabelKeys::kReadOnlyPrevVersion), "true");
  EXPECT_EQ(updater->UpdateResourceStateAsync(link), kSuccess);
  EXPECT_TRUE(gStateCommands.empty());
}

// The codes RelinkLink answers, and what becomes of the link: a relink, or a
// weblink already at its target, answers 0; a file link that already points
// there is left alone (-1); a
// missing target changes nothing (1); a host error pending on entry is
// logged and, when nothing was relinked, passed on.
TEST_F(WebLinksTest, RelinkLinkAnswersWhatHappened) {
  const std::string a = WorkFile("J7/a.jpg", "a");
  const std::string b = WorkFile("J8/b.jpg", "b");
  const std::string missing = work_ + "J8/missing.jpg";
  const struct Case {
    const char* name;
    std::string from;  // the link's resource before
    std::string target;
    std::string localFile;
    ErrorCode pending;
    int32 code;
    std::string after;  // the link's resource after
  } cases[] = {
      {"local to another file", FileURI(a), b, b, kSuccess, 0, FileURI(b)},
      {"local to a missing file", FileURI(a), missing, missing, kSuccess, 1, FileURI(a)},
      {"local to the same file", FileURI(a), a, a, kSuccess, -1, FileURI(a)},
      {"local to a weblink", FileURI(a), "weblink://J8/b.jpg", b, kSuccess, 0, "weblink://J8/b.jpg"},
      {"weblink to the same weblink", "weblink://J7/a.jpg", "weblink://J7/a.jpg", a, kSuccess, 0,
       "weblink://J7/a.jpg"},
      {"weblink to a weblink without file", "weblink://J7/a.jpg", "weblink://J8/missing.jpg", missing, kSuccess, 1,
       "weblink://J7/a.jpg"},
      {"weblink back to a local file", "weblink://J7/a.jpg", b, b, kSuccess, 0, FileURI(b)},
      {"pending error, real relink", FileURI(a), b, b, 9, 0, FileURI(b)},
      {"pending error, nothing relinked", FileURI(a), missing, missing, 9, 9, FileURI(a)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef link = Place(c.from);
    ErrorUtils::PMSetGlobalErrorCode(c.pending);
    EXPECT_EQ(documents_utils_->RelinkLink(link, PMString(c.target.c_str()), PMString(c.localFile.c_str())), c.code);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(ResourceOf(link), c.after);
  }
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  int relinkErrors = 0;
  for (const std::string& line : lines) relinkErrors += line.find("DoRelinkLink") != std::string::npos;
  EXPECT_EQ(relinkErrors, 1) << "only the refused weblink's relink is logged as failed";
}

// The job's relink labels a link that points at the job's file now: one
// relinked and one already at its weblink; a file link left where it was
// (-1) keeps the labels it has.
TEST_F(WebLinksTest, TheJobLabelsTheLinksThatPointAtItsFile) {
  const std::string local = WorkFile("J7/a.jpg", "a");
  CQZJobTO job;
  job.SetJobID("J7");
  job.SetTrueFileName("a.jpg");
  const UIDRef already = Place(job.GetWorkFile().GetUTF8String());
  const UIDRef moved = Place(URI::FromFile(IDFile(PMString(local.c_str()))));
  const UIDRef sameFile = Place(URI::FromFile(IDFile(PMString(local.c_str()))));
  EXPECT_EQ(job.RelinkLink(already, 0), 0);
  EXPECT_EQ(job.RelinkLink(moved, 0), 0);
  EXPECT_EQ(documents_utils_->GetItemJobID(already).GetUTF8String(), "J7");
  EXPECT_EQ(documents_utils_->GetItemJobID(moved).GetUTF8String(), "J7");
  EXPECT_EQ(documents_utils_->RelinkLink(sameFile, PMString(local.c_str()), PMString(local.c_str())), -1);
  EXPECT_EQ(documents_utils_->GetItemJobID(sameFile).GetUTF8String(), "");
}

}  // namespace

namespace {

// Each placement is a link record of its own: placing one file into two
// frames labels two links with two link-to IDs, as promises of the job.
TEST_F(WebLinksTest, EachPlacedItemGetsAFreshLinkToID) {
  const std::string local = WorkFile("J7/a.jpg", "a");
  IDataBase* db = doc_.GetDataBase();
  const UIDRef frames[] = {UIDRef(db, db->NewUID(kPageItemBoss)), UIDRef(db, db->NewUID(kPageItemBoss))};
  std::vector<std::string> linkToIDs;
  for (const UIDRef& frame : frames) {
    ASSERT_EQ(documents_utils_->PlaceItemIntoSelectedFrame(frame, IDFile(PMString(local.c_str())), 0, "J7"), kSuccess);
    const UIDRef link = documents_utils_->GetLinkFromItemRef(frame);
    ASSERT_TRUE(link.GetDataBase());
    EXPECT_EQ(ResourceOf(link), FileURI(local));
    EXPECT_EQ(documents_utils_->GetItemJobID(link).GetUTF8String(), "J7");
    EXPECT_EQ(documents_utils_->GetScriptTagValue(link, QZLabelKeys::kIsPromise).GetUTF8String(), "true");
    linkToIDs.push_back(documents_utils_->GetScriptTagValue(link, QZLabelKeys::kLinkToID).GetUTF8String());
    EXPECT_FALSE(linkToIDs.back().empty());
  }
  EXPECT_NE(linkToIDs[0], linkToIDs[1]);

  // A file the host cannot load changes nothing and labels nothing.
  const UIDRef link = documents_utils_->GetLinkFromItemRef(frames[0]);
  EXPECT_NE(documents_utils_->PlaceItemIntoSelectedFrame(frames[0], IDFile(PMString("relative.jpg")), 0, "J8"), kSuccess);
  EXPECT_EQ(documents_utils_->GetItemJobID(documents_utils_->GetLinkFromItemRef(frames[0])).GetUTF8String(), "J7");
  EXPECT_EQ(documents_utils_->GetLinkFromItemRef(frames[0]), link);
  EXPECT_EQ(documents_utils_->PlaceItemIntoSelectedFrame(kInvalidUIDRef, IDFile(PMString(local.c_str())), 0, "J7"),
            kFailure);
}

// Without a managed front document there is nothing to convert: the
// conversions stop without touching the open documents' links.
TEST_F(WebLinksTest, ConversionsWithoutAManagedFrontDocumentStop) {
  const std::string local = WorkFile("J7/a.jpg", "a");
  const UIDRef link = Place(URI::FromFile(IDFile(PMString(local.c_str()))));
  documents_utils_->CovertLocalLinksToWebLinks();
  documents_utils_->CovertWebLinkToLocalLinks();
  EXPECT_EQ(ResourceOf(link), FileURI(local));
  EXPECT_FALSE(documents_utils_->ConvertToWeblink(Place("weblink://J7/a.jpg"), doc_)) << "already a weblink";
}

}  // namespace

namespace {

// A frame showing a file becomes a frame of the job: the file is copied to
// the job's local file and the frame's link points at the job's working
// file, in the frame's own document even when another one is in front.
// Without a good copy the frame keeps its link.
TEST_F(WebLinksTest, AFrameBecomesAManagedFrameOnlyWithAGoodCopy) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  CQZJobTO job;
  job.SetJobID("J9");
  job.SetTrueFileName("pic.jpg");
  qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{job});
  const fs::path outside = fs::path(documents_.path()) / "outside";
  fs::create_directories(outside);
  qztest::WriteFile((outside / "pic.jpg").string(), "picture");
  const auto convert = [](const UIDRef& frame) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(QZMLinkCommands::kConvertToManagedFrameCmdBoss));
    InterfacePtr<IStringData> jobID(command.get(), IID_ISTRINGDATA);
    ASSERT_TRUE(command && jobID);
    jobID->Set("J9");
    command->SetItemList(UIDList(frame));
    CmdUtils::ProcessCommand(command.get());
  };
  IDataBase* db = doc_.GetDataBase();
  const UIDRef missing(db, links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(PMString((outside / "gone.jpg").c_str()))),
                                              db->NewUID(kPageItemBoss)));
  const UIDRef shown(db, links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(PMString((outside / "pic.jpg").c_str()))),
                                            db->NewUID(kPageItemBoss)));
  list_->NewDoc("front.indd");  // the frames' document is no longer in front

  InterfacePtr<ILink> missingLink = InstantiateInterface<ILink>(missing);
  const std::string before = ResourceOf(missing);
  convert(UIDRef(db, missingLink->GetObject()));
  EXPECT_EQ(ResourceOf(missing), before);
  EXPECT_FALSE(fs::exists(fs::path(work_) / "J9" / "pic.jpg"));

  InterfacePtr<ILink> shownLink = InstantiateInterface<ILink>(shown);
  convert(UIDRef(db, shownLink->GetObject()));
  EXPECT_EQ(qztest::ReadFile((fs::path(work_) / "J9" / "pic.jpg").string()), "picture");
  EXPECT_EQ(ResourceOf(shown), "weblink://J9/pic.jpg");
}

}  // namespace

namespace {

// A weblink whose working file changed: the state updater's command marks
// the managed link modified, so the host shows it out of date; an unmanaged
// link of the same file keeps its state, and a changed file the link has
// not been updated from stays modified however often it is reported.
TEST_F(WebLinksTest, AChangedWeblinkFileMarksOnlyManagedLinksModified) {
  const std::string local = WorkFile("J7/a.jpg", "v1");
  const UIDRef managed = Place("weblink://J7/a.jpg");
  const UIDRef unmanaged = Place("weblink://J7/a.jpg");
  documents_utils_->UpdateScriptTagValue(managed, PMString(QZLabelKeys::kJobID), "J7");
  InterfacePtr<ILink> managedLink = InstantiateInterface<ILink>(managed);
  InterfacePtr<ILink> unmanagedLink = InstantiateInterface<ILink>(unmanaged);
  ASSERT_EQ(managedLink->GetStoredState(), ILink::kNormal);

  IDTime later;
  ASSERT_TRUE(AFile::GetAttribute(IDFile(PMString(local.c_str())), AFile::kModificationTime, &later));
  later.SetRawTime(later.GetRawTime() + 600000000ULL);
  ASSERT_TRUE(AFile::SetAttribute(IDFile(PMString(local.c_str())), AFile::kModificationTime, later));
  InterfacePtr<ILinkResourceStateUpdater> updater(LinkResources::QueryStateUpdater(URI("weblink://J7/a.jpg")));
  ASSERT_TRUE(updater);
  EXPECT_EQ(updater->UpdateResourceStateAsync(managed), kSuccess);
  EXPECT_EQ(updater->UpdateResourceStateAsync(unmanaged), kSuccess);
  EXPECT_EQ(managedLink->GetStoredState(), ILink::kOutOfDate);
  EXPECT_EQ(unmanagedLink->GetStoredState(), ILink::kNormal);
  EXPECT_EQ(updater->UpdateResourceStateAsync(managed), kSuccess);
  EXPECT_EQ(managedLink->GetStoredState(), ILink::kOutOfDate) << "still modified";

  // Updated from the changed file, it is up to date again.
  ASSERT_EQ(facade_->UpdateLinks(UIDList(managed), kTrue, 0), kSuccess);
  EXPECT_EQ(managedLink->GetStoredState(), ILink::kNormal);
  EXPECT_EQ(updater->UpdateResourceStateAsync(managed), kSuccess);
  EXPECT_EQ(managedLink->GetStoredState(), ILink::kNormal);
}

}  // namespace

namespace {

// Symbolic links inside the work folder are followed before a weblink's file
// is taken to lie inside it: a link to a file or folder outside the work
// folder resolves to nothing, one that stays inside resolves as written.
TEST_F(WebLinksTest, ASymbolicLinkOutOfTheWorkFolderResolvesToNothing) {
  const fs::path outside = fs::path(documents_.path()) / "outside";
  fs::create_directories(outside);
  qztest::WriteFile((outside / "secret.txt").string(), "secret");
  WorkFile("J7/real.jpg", "real");
  const fs::path job = fs::path(work_) / "J7";
  fs::create_symlink(job / "real.jpg", job / "inside.jpg");
  fs::create_symlink("../J7/real.jpg", job / "relative.jpg");
  fs::create_symlink(outside / "secret.txt", job / "out.txt");
  fs::create_symlink(outside / "gone.txt", job / "dangling.txt");
  fs::create_directory_symlink(outside, fs::path(work_) / "J8");
  fs::create_directory_symlink(job, fs::path(work_) / "J9");

  const struct {
    const char* uri;
    std::string local;  // "" for none
    std::string streamed;
  } cases[] = {
      {"weblink://J7/real.jpg", work_ + "J7/real.jpg", "real"},
      {"weblink://J7/inside.jpg", work_ + "J7/inside.jpg", "real"},
      {"weblink://J7/relative.jpg", work_ + "J7/relative.jpg", "real"},
      {"weblink://J9/real.jpg", work_ + "J9/real.jpg", "real"},
      {"weblink://J7/missing.jpg", work_ + "J7/missing.jpg", "<none>"},
      {"weblink://J7/out.txt", "", "<none>"},
      {"weblink://J7/dangling.txt", "", "<none>"},
      {"weblink://J8/secret.txt", "", "<none>"},
      {"weblink://J8/", "", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(utils_->GetLocalPathFromURI(URI(c.uri)).GetUTF8String(), c.local);
    EXPECT_EQ(Streamed(Place(c.uri)), c.streamed);
  }
}

}  // namespace
