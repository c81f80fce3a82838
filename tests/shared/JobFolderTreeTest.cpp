// The local job folder tree on a real documents folder: where the folders
// lie per server, tenant and application, which IDs a path gives back, and
// that no server value leads a path out of the tree.
#include <filesystem>
#include <set>
#include <string>

#include "CJobFileManager.h"
#include "CQZDNATO.h"
#include "CQZFileInfoTO.h"
#include "FileRecordTestSupport.h"
#include "IQZMPrefData.h"
#include "RecordTestSupport.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

class JobFolderTreeTest : public SessionTest {
 protected:
  void SetUp() override {
    prefs_ = SessionWorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs_);
    SetServer("https://qz.example.test", "7");
  }
  void TearDown() override { HostSession::SetApplicationName("indesign"); }

  void SetServer(const char* url, const char* tenant) {
    prefs_->SetServerURL(url);
    prefs_->SetTenantID(tenant);
  }
  std::string Docs() const { return documents_.str(); }
  // Makes the file (and its folders) and returns its IDFile.
  IDFile Touch(const std::string& relative) const {
    const fs::path path = documents_.path() / relative;
    fs::create_directories(path.parent_path());
    WriteFile(path, "x");
    return IDFile(path.string());
  }

  InterfacePtr<IQZMPrefData> prefs_;
};

// Whether `path` lies below `root` once "." and ".." are resolved as the
// file system would.
bool FolderLiesBelow(const std::string& path, const std::string& root) {
  const std::string normal = fs::path(path).lexically_normal().string();
  const std::string base = fs::path(root).lexically_normal().string();
  return normal.size() > base.size() && normal.compare(0, base.size(), base) == 0 &&
         normal.find("/../") == std::string::npos;
}

TEST_F(JobFolderTreeTest, FoldersPerServerTenantAndApplication) {
  const struct {
    const char* url;
    const char* tenant;
    const char* application;
    const char* tenantFolder;  // below {documents}/Quzara/work/
  } cases[] = {
      {"https://qz.example.test", "7", "indesign", "InDesign/qz.example.test/7"},
      {"https://qz.example.test", "12", "indesign", "InDesign/qz.example.test/12"},
      // A port and a path stay in the domain, made into one folder name; a
      // trailing "/" adds nothing.
      {"http://other.example.test:8443/quzara/", "7", "indesign", "InDesign/other.example.test_8443_quzara/7"},
      {"http://other.example.test:8443/quzara/", "12", "InCopy", "InCopy/other.example.test_8443_quzara/12"},
      {"qz.example.test", "7", "incopy", "InCopy/qz.example.test/7"},  // no scheme: the text as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " tenant " + c.tenant + " in " + c.application);
    SetServer(c.url, c.tenant);
    HostSession::SetApplicationName(c.application);
    const std::string tenantWork = Docs() + "/Quzara/work/" + c.tenantFolder + "/";

    const std::string work = U8(CJobFileManager::GetWorkPath("", ""));
    EXPECT_EQ(work, tenantWork);
    EXPECT_EQ(U8(CJobFileManager::GetWorkPath("", "")), work) << "a second call finds the same folder";
    EXPECT_EQ(U8(CJobFileManager::GetWorkFolderPath()), Docs() + "/Quzara/work/");
    EXPECT_EQ(U8(CJobFileManager::GetTempFolderPath()), tenantWork + "temp/");
    EXPECT_EQ(U8(CJobFileManager::GetPreviewPath()), tenantWork + "preview/");
    const std::string application = std::string(c.tenantFolder).substr(0, std::string(c.tenantFolder).find('/'));
    EXPECT_EQ(U8(CJobFileManager::GetCacheFolder()), Docs() + "/Quzara/cache/" + application + "/");
    EXPECT_EQ(U8(CJobFileManager::GetWorkPath("", "QuzaraSavedJobs")),
              Docs() + "/QuzaraSavedJobs/work/" + c.tenantFolder + "/");
    EXPECT_EQ(U8(CJobFileManager::GetWorkPath("99", "")),
              Docs() + "/Quzara/work/" + fs::path(c.tenantFolder).parent_path().string() + "/99/")
        << "a named tenant folder replaces the current tenant";
    const std::string named = Docs() + "/Quzara/work/" + fs::path(c.tenantFolder).parent_path().string() + "/98/";
    EXPECT_EQ(U8(CJobFileManager::GetWorkPath("98", "", kFalse)), named);
    EXPECT_FALSE(fs::exists(named)) << "only named, not made";

    for (const char* folder : {"temp", "preview"}) EXPECT_TRUE(fs::is_directory(tenantWork + folder)) << folder;
    EXPECT_TRUE(fs::is_directory(Docs() + "/QuzaraSavedJobs/work/" + c.tenantFolder));
  }
  EXPECT_FALSE(fs::exists(Docs() + "/Quzara/cache")) << "the cache folder is never made here";
}

TEST_F(JobFolderTreeTest, BeforeLoginTheMissingLevelsAreLeftOut) {
  const struct {
    const char* url;
    const char* tenant;
    std::string expected;
  } cases[] = {
      {"", "", "/Quzara/work/InDesign/"},
      {"https://qz.example.test", "", "/Quzara/work/InDesign/qz.example.test/"},
      {"", "7", "/Quzara/work/InDesign/7/"},
  };
  for (const auto& c : cases) {
    SetServer(c.url, c.tenant);
    EXPECT_EQ(U8(CJobFileManager::GetWorkPath("", "")), Docs() + c.expected) << c.url << "|" << c.tenant;
  }
}

TEST_F(JobFolderTreeTest, JobAndTenantIDsComeBackFromPaths) {
  const std::string tree = "Quzara/work/InDesign/qz.example.test/7/";
  const std::string copyTree = "Quzara/work/InCopy/qz.example.test/7/";
  const struct {
    IDFile file;
    const char* inDesignJob;
    const char* inCopyJob;
    const char* tenant;
  } cases[] = {
      {Touch(tree + "J123/Story.icml"), "J123", "", "7"},
      {Touch(copyTree + "J9/Story.icml"), "", "J9", "7"},
      // A file directly in the tenant folder names the tenant as its job.
      {Touch(tree + "FPOText.rtf"), "7", "", "qz.example.test"},
      {Touch("QuzaraSavedJobs/work/InDesign/qz.example.test/7/J5/Cover.indd"), "", "", ""},
      {Touch("elsewhere/J1/Cover.indd"), "", "", ""},
      {IDFile(Docs() + "/" + tree + "J123"), "", "", ""},  // the job-ID folder itself
      {IDFile(), "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.GetPath());
    HostSession::SetApplicationName("indesign");
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromFile(c.file)), c.inDesignJob);
    EXPECT_EQ(U8(CJobFileManager::GetTenantIDFromFile(c.file)), c.tenant);
    HostSession::SetApplicationName("incopy");
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromFile(c.file)), c.inCopyJob);
    EXPECT_EQ(U8(CJobFileManager::GetTenantIDFromFile(c.file)), c.tenant) << "whichever application runs";
  }

  const struct {
    const char* path;
    const char* id;
  } webLinks[] = {{"weblink-J123", "J123"}, {"weblink://12345", "12345"}, {"/x/my-weblink", "my-weblink"},
                  {"weblink", ""},          {"Weblink-J1", "Weblink-J1"}};
  for (const auto& c : webLinks)
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromWebLinkPath(IDFile(std::string(c.path)))), c.id) << c.path;
}

TEST_F(JobFolderTreeTest, ServerValuesBecomeOneFolderNameEach) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"J123", "J123"},       {"J1~3", "J1~3"},   {"Übersicht 2.indd", "Übersicht 2.indd"},
      {"../x", ".._x"},       {"a/b", "a_b"},     {"a\\b", "a_b"},
      {":", "_"},             {"host:8080", "host_8080"},
      {"a\x01" "b\x7f", "a_b_"}, {"line\nbreak", "line_break"},
      {"..", "__"},           {".", "_"},         {"...x", "...x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(CJobFileManager::GetSafePathSegment(c.in)), c.out) << c.in;
}

// A name longer than a file system takes is cut to 255 bytes at a whole
// character, keeps its extension, gives the same name each time, and stays
// apart from a long name that differs only past the cut.
TEST_F(JobFolderTreeTest, AServerNameTooLongForAFileSystemIsShortenedKeepingItsExtension) {
  std::string accents;
  for (int i = 0; i < 140; ++i) accents += "\xc3\xa9";  // 280 bytes of two-byte characters
  const struct {
    std::string in;
    std::string extension;
  } cases[] = {
      {std::string(300, 'a') + ".indd", ".indd"},
      {accents + ".txt", ".txt"},
      {"../" + std::string(300, 'b') + ".txt", ".txt"},
      {std::string(300, 'c'), ""},
      {std::string(260, 'd') + "." + std::string(60, 'e'), ""},  // no extension worth keeping
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 20));
    const std::string out = U8(CJobFileManager::GetSafePathSegment(PMString(c.in)));
    EXPECT_LE(out.size(), 255u);
    EXPECT_GT(out.size(), 240u) << "as much of the name as fits";
    EXPECT_EQ(PMString(out).GetUTF8String(), out) << "whole characters only";
    EXPECT_EQ(out.find('/'), std::string::npos);
    if (!c.extension.empty()) {
      EXPECT_EQ(out.substr(out.size() - c.extension.size()), c.extension);
    }
    EXPECT_EQ(U8(CJobFileManager::GetSafePathSegment(PMString(c.in))), out) << "the same name every time";
    EXPECT_NE(U8(CJobFileManager::GetSafePathSegment(PMString(c.in + "~"))), out) << "long names stay apart";
  }
  const std::string fits = std::string(251, 'f') + ".txt";
  EXPECT_EQ(U8(CJobFileManager::GetSafePathSegment(PMString(fits))), fits) << "255 bytes fit as they are";
}

// Job IDs that earlier versions folded into one folder name ("a:1", "a/1"
// and "a_1" all gave "a_1") each get a folder of their own, which reads back
// as the ID (from a local path and from a weblink address alike) and is
// never a name the earlier folding made ("_" stood for what it folded); IDs
// without the escaped characters keep the names existing folders have.
TEST_F(JobFolderTreeTest, EveryJobIDHasAFolderOfItsOwnThatReadsBackAsTheID) {
  const struct {
    const char* id;
    const char* folder;
  } cases[] = {
      {"J123", "J123"},         {"a_1", "a%5F1"},      {"a:1", "a%3A1"},      {"a/1", "a%2F1"},
      {"a\\1", "a%5C1"},        {"a\x01" "1", "a%011"}, {"a\x7f", "a%7F"},      {"50%off", "50%25off"},
      {"a%3A1", "a%253A1"},     {".", "%2E"},          {"..", "%2E%2E"},      {"_", "%5F"},
      {"__", "%5F%5F"},         {"...x", "...x"},      {"Übersicht 2", "Übersicht 2"},
      {"", ""},
  };
  std::set<std::string> folders;
  const std::string tree = "Quzara/work/InDesign/qz.example.test/7/";
  HostSession::SetApplicationName("indesign");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const PMString folder = CJobFileManager::GetJobFolderName(c.id);
    EXPECT_EQ(U8(folder), c.folder);
    EXPECT_TRUE(folders.insert(U8(folder)).second) << "shared with another ID";
    EXPECT_EQ(U8(folder).find('_'), std::string::npos) << "a name the earlier versions may have made for another ID";
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromFolderName(folder)), c.id);
    if (*c.id == 0) continue;
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromFile(Touch(tree + c.folder + "/Story.icml"))), c.id);
    CQZJobTO job;
    job.SetJobID(c.id);
    const std::string address = U8(job.GetWebLinkPath());
    EXPECT_EQ(U8(CJobFileManager::GetJobIDFromWebLinkPath(IDFile(address.substr(0, address.size() - 1)))), c.id)
        << address;
  }
}

// Every name a server gives a file becomes one file name by one rule, the
// working file's as a preview's or an icon's.
TEST_F(JobFolderTreeTest, ServerFileNamesBecomePlainNamesWithoutControlCharacters) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"page.jpg", "page.jpg"},
      {"Übersicht 2.jpg", "Übersicht 2.jpg"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"a\\b\\c.jpg", "a_b_c.jpg"},
      {"Disk:x:y.jpg", "Disk_x_y.jpg"},
      {"line\nbreak.jpg", "line_break.jpg"},
      {"cr\r\n.png", "cr__.png"},
      {"tab\tdel\x7f.png", "tab_del_.png"},
      {std::string("nul\0.png", 8), "nul_.png"},
      {"dir/\nicon.png", "dir__icon.png"},
      {"\n", "_"},
      {"..", "__"},
      {".", "_"},
      {"dir/", "dir_"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(CJobFileManager::GetSafeFileName(PMString(c.in))), c.out) << "'" << c.in << "'";
    if (c.in.empty()) continue;
    CQZJobTO job;
    job.SetJobID("J9");
    job.SetTrueFileName(PMString(c.in));
    EXPECT_EQ(fs::path(U8(job.GetLocalFile())).filename().string(), c.out) << "the working file, '" << c.in << "'";
  }
}

// The previews' and the icons' names reach the file system through the safe
// name, whichever caller builds the path.
TEST_F(JobFolderTreeTest, PreviewAndIconFilesGetTheSafeName) {
  const PMString hostile("p1\nbig.jpg");
  const std::string preview = U8(CJobFileManager::GetPreviewPath());
  EXPECT_EQ(U8(CJobFileManager::GetJobPreviewFile(hostile, "f-1", kFalse, 0)), preview + "p1_big.jpg");

  ParsedXml xml("<previews><fileInfos><f><name>p1\nbig.jpg</name><previewKind>1</previewKind></f>"
                "<f><name>sub/p1\tsmall.jpg</name><previewKind>0</previewKind></f></fileInfos></previews>");
  ASSERT_TRUE(xml.ok());
  const CQZPreviewFiles previews(xml.Root());
  EXPECT_EQ(U8(previews.GetPreviewFileName("J7", kTrue)), "J7_p1_big.jpg");
  EXPECT_EQ(U8(previews.GetPreviewFileName("J7", kFalse)), "J7_sub_p1_small.jpg");

  // An icon already fetched is found under its safe name, with no request.
  const std::string icons = Docs() + "/icons/";
  WriteFile(icons + "asset_.png", "png");
  WriteFile(icons + ".._none_.png", "png");
  CQZDNATO profile;
  profile.SetAssetImageFileName("asset\r.png");
  profile.SetNoAssetImageFileName("../none\n.png");
  EXPECT_EQ(U8(profile.GetJobIcon(PMString(icons), kTrue, kFalse)), icons + "asset_.png");
  EXPECT_EQ(U8(profile.GetJobIcon(PMString(icons), kFalse, kFalse)), icons + ".._none_.png");
}

TEST_F(JobFolderTreeTest, HostileServerAndTenantStayInsideTheWorkTree) {
  const std::string inDesignTree = Docs() + "/Quzara/work/InDesign";
  const char* hostile[] = {"../x", "a/b", ":", "..", "a\x01z", "../../../../etc", ""};
  for (const char* value : hostile) {
    SCOPED_TRACE(std::string("'") + value + "'");
    SetServer((std::string("https://") + value).c_str(), value);
    const std::string work = U8(CJobFileManager::GetWorkPath("", ""));
    EXPECT_TRUE(FolderLiesBelow(work, inDesignTree)) << work;
    EXPECT_TRUE(FolderLiesBelow(U8(CJobFileManager::GetWorkPath(value, "")), inDesignTree));
    EXPECT_TRUE(FolderLiesBelow(U8(CJobFileManager::GetPreviewPath()), inDesignTree));
  }
  EXPECT_FALSE(fs::exists(Docs() + "/x"));
  EXPECT_FALSE(fs::exists(Docs() + "/Quzara/work/x"));
}

TEST_F(JobFolderTreeTest, FileKindsGoByTheExtension) {
  const struct {
    const char* path;
    const char* kinds;  // InDesign, InCopy, native in InDesign, native in InCopy, Word (.docx)
    const char* base;
    const char* extension;  // lower-cased
  } cases[] = {
      {"/w/J1/Cover.indd", "10100", "Cover", "indd"},
      {"/w/J1/COVER.INDD", "00000", "COVER", "indd"},
      {"Story.icml", "01010", "Story", "icml"},
      {"Story.ICML", "00000", "Story", "icml"},
      {"Letter.DOCX", "00001", "Letter", "docx"},
      {"old.docx.bak", "00001", "old.docx", "bak"},
      {"/w/layout.indd/notes", "00000", "notes", ""},
      {"archive.tar.gz", "00000", "archive.tar", "gz"},
      {".profile", "00000", "", "profile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string kinds;
    kinds += CJobFileManager::IsInDesignFile(c.path) ? '1' : '0';
    kinds += CJobFileManager::IsInCopyFile(c.path) ? '1' : '0';
    HostSession::SetApplicationName("indesign");
    kinds += CJobFileManager::IsNativeFile(c.path) ? '1' : '0';
    HostSession::SetApplicationName("incopy");
    kinds += CJobFileManager::IsNativeFile(c.path) ? '1' : '0';
    kinds += CJobFileManager::IsDocXFile(c.path) ? '1' : '0';
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(U8(CJobFileManager::GetJobName(c.path)), c.base);
    EXPECT_EQ(U8(CJobFileManager::GetFileExtension(c.path)), c.extension);
  }
}

}  // namespace
}  // namespace qztest
