// A job's working file: its names on the server and its paths in the local
// job folder tree, on a real documents folder.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileRecordTestSupport.h"
#include "IQZConfigurationData.h"
#include "IQZMPrefData.h"
#include "RecordTestSupport.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

// The ID ties two places together: SetUp registers a profile under it, and JobXml can refer to it.
// A job carrying this reference takes its working file from the output files instead of the
// revision.
const char kTextComponentProfile[] = "P-TEXT";

// Every test runs with a server, a tenant and one registered profile. Host and tenant become the
// folders that Work() and Saved() spell out, so changing either preference means changing those
// two paths as well.
class JobFilePathsTest : public SessionTest {
 protected:
  void SetUp() override {
    InterfacePtr<IQZMPrefData> prefs = SessionWorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetServerURL("https://qz.example.test");
    prefs->SetTenantID("7");
    InterfacePtr<IQZConfigurationData> configuration = SessionWorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    CQZDNATO textComponent;
    textComponent.SetDNA_ID(kTextComponentProfile);
    // Primary type 2 with subtype 0 is what makes a job of this profile count as a text component.
    // The list has to be stored before such a job is looked at, as the job itself carries only the
    // profile's ID.
    textComponent.SetPrimaryType(2);
    textComponent.SetSubType(0);
    configuration->SetDNAList(K2Vector<CQZDNATO>{textComponent});
  }

  // The tenant work folder and the saved-jobs tenant folder.
  std::string Work() const { return documents_.str() + "/Quzara/work/InDesign/qz.example.test/7/"; }
  std::string Saved() const { return documents_.str() + "/QuzaraSavedJobs/work/InDesign/qz.example.test/7/"; }
};

// Builds a job from plain values instead of XML. An empty file name is not set at all, which gives
// the tests a job without a file; an empty version is set as it is and leads to paths without a
// version suffix.
CQZJobTO JobOf(const std::string& id, const std::string& fileName, const std::string& version = "") {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  job.SetJobName("Job");
  if (!fileName.empty()) job.SetTrueFileName(PMString(fileName));
  job.SetVersionNumber(PMString(version));
  return job;
}

// A job as the server sends it: a revision file and an output file, and a
// profile when `profile` is given.
std::string JobXml(const std::string& profile) {
  std::string xml = "<modelObjectTO><name>Cover</name><uniqueIdentifier>J1</uniqueIdentifier>";
  // Without this element the job has no profile, and the revision's file is its working file.
  if (!profile.empty()) xml += "<dnaRefTO><uniqueIdentifier>" + profile + "</uniqueIdentifier></dnaRefTO>";
  // The two files differ in name, ID and size, so one look at a value tells which of them it came
  // from. The revision's size, 3221225472, is above 2147483647 and would not survive a signed
  // 32-bit field. The name holds an escaped ampersand, to be read back as a plain one.
  xml +=
      "<revisionFiles><name>r</name><uniqueIdentifier>rv-1</uniqueIdentifier><fileInfos><FileInfoTO>"
      "<name>Cover &amp; Back.indd</name><uniqueIdentifier>f-1</uniqueIdentifier>"
      "<lastModifiedMillisUTC>1700000000999</lastModifiedMillisUTC><size>3221225472</size>"
      "</FileInfoTO></fileInfos></revisionFiles>"
      "<outputFiles><OutputFileTO><name>Cover.txt</name><uniqueIdentifier>o-1</uniqueIdentifier>"
      "<dataSize>77</dataSize></OutputFileTO></outputFiles></modelObjectTO>";
  return xml;
}

// Seconds since 1970 of the file's modification time.
time_t ModifiedAt(const std::string& path) {
  struct stat status {};
  // A file that cannot be read for its status gives 0, which is far outside the tolerance of the
  // date checks below, so a missing file fails them.
  return ::stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
}

// Everything below `root`, by relative path, sorted.
std::vector<std::string> ListAll(const std::string& root) {
  std::vector<std::string> all;
  // The iterator also yields folders, so an empty folder left behind is listed too. Its order is
  // unspecified, hence the sort, and it throws when the root does not exist.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    all.push_back(entry.path().lexically_relative(root).string());
  std::sort(all.begin(), all.end());
  return all;
}

// Compares text only, after folding "." and ".." in the path, and touches no disk. The root must
// be in normal form and end with a slash: without the slash "J1" would also accept "J10/x". The
// root itself does not count as lying below itself.
bool LiesBelow(const std::string& path, const std::string& root) {
  const std::string normal = fs::path(path).lexically_normal().string();
  return normal.size() > root.size() && normal.compare(0, root.size(), root) == 0 &&
         normal.find("/../") == std::string::npos;
}

TEST_F(JobFilePathsTest, TrueFileComesFromTheRevisionOrTheOutputFiles) {
  ParsedXml plain(JobXml(""));
  const CQZJobTO job(plain.Root());
  EXPECT_EQ(U8(job.GetTrueFileName()), "Cover & Back.indd");
  EXPECT_EQ(job.GetTrueFileSize(), 3221225472LL) << "a 3 GB working file keeps its size";
  EXPECT_EQ(job.GetUITrueFileSize(), 3221225472LL);
  EXPECT_EQ(U8(job.GetFileIdentifier()), "f-1");
  EXPECT_EQ(job.GetTrueFileModifiedDate(), 1700000000999ULL);

  // The same XML with the profile added: name, size and ID now come from the output file, while
  // the UI getters and the modification date still come from the revision.
  ParsedXml component(JobXml(kTextComponentProfile));
  CQZJobTO textComponent(component.Root());
  EXPECT_EQ(U8(textComponent.GetTrueFileName()), "Cover.txt");
  EXPECT_EQ(textComponent.GetTrueFileSize(), 77);
  EXPECT_EQ(U8(textComponent.GetFileIdentifier()), "o-1");
  EXPECT_EQ(U8(textComponent.GetUITrueFileName()), "Cover & Back.indd") << "the grid shows the revision's file";
  EXPECT_EQ(textComponent.GetUITrueFileSize(), 3221225472LL);
  EXPECT_EQ(textComponent.GetTrueFileModifiedDate(), 1700000000999ULL);
  // For a text component the new name goes to the output file, so the name shown in the grid stays
  // the revision's.
  textComponent.SetTrueFileName("Renamed.txt");
  EXPECT_EQ(U8(textComponent.GetTrueFileName()), "Renamed.txt");
  EXPECT_EQ(U8(textComponent.GetUITrueFileName()), "Cover & Back.indd");

  // A job with no data answers with empty strings and zeros, and has no local path either.
  const CQZJobTO empty;
  EXPECT_EQ(U8(empty.GetTrueFileName()), "");
  EXPECT_EQ(empty.GetTrueFileSize(), 0);
  EXPECT_EQ(U8(empty.GetFileIdentifier()), "");
  EXPECT_EQ(empty.GetTrueFileModifiedDate(), 0u);
  EXPECT_EQ(U8(empty.GetLocalFile()), "");
}

TEST_F(JobFilePathsTest, NamesAndPathsOfTheWorkingFile) {
  const std::string loc = documents_.str() + "/media";
  // Each row gives the inputs and then the expected paths. The read-only name puts "_ReadOnly"
  // before the extension, and the previous version's path adds "-v" and the version after that:
  // "Cover.indd" with version 3 becomes "Cover_ReadOnly-v3.indd". With an empty version both
  // read-only paths are equal. The extension keeps its case, yet ".EPS" is still recognised as
  // EPS. A name without an extension keeps the separating dot, as in "README_ReadOnly.".
  const struct {
    const char* id;
    const char* file;
    const char* version;
    std::string location;
    std::string local, work, readOnlyName, readOnly, previous, saved;
  } cases[] = {
      {"J1", "Cover.indd", "3", "", Work() + "J1/Cover.indd", Work() + "J1/Cover.indd", "Cover_ReadOnly.indd",
       Work() + "J1/Cover_ReadOnly.indd", Work() + "J1/Cover_ReadOnly-v3.indd", Saved() + "J1/Cover.indd"},
      // Files other than text, EPS, Word and InDesign are linked by their weblink.
      {"J2~4", "photo.JPG", "", "", Work() + "J2~4/photo.JPG", "weblink://J2~4/photo.JPG", "photo_ReadOnly.JPG",
       Work() + "J2~4/photo_ReadOnly.JPG", Work() + "J2~4/photo_ReadOnly.JPG", Saved() + "J2~4/photo.JPG"},
      {"J3", "Story.icml", "1", "", Work() + "J3/Story.icml", Work() + "J3/Story.icml", "Story_ReadOnly.icml",
       Work() + "J3/Story_ReadOnly.icml", Work() + "J3/Story_ReadOnly-v1.icml", Saved() + "J3/Story.icml"},
      {"J4", "logo.EPS", "", "", Work() + "J4/logo.EPS", Work() + "J4/logo.EPS", "logo_ReadOnly.EPS",
       Work() + "J4/logo_ReadOnly.EPS", Work() + "J4/logo_ReadOnly.EPS", Saved() + "J4/logo.EPS"},
      {"J5", "Letter.docx", "", "", Work() + "J5/Letter.docx", Work() + "J5/Letter.docx", "Letter_ReadOnly.docx",
       Work() + "J5/Letter_ReadOnly.docx", Work() + "J5/Letter_ReadOnly.docx", Saved() + "J5/Letter.docx"},
      // A location holds the local file only.
      {"J6", "clip.mp4", "2", loc, loc + "/clip.mp4", "weblink://J6/clip.mp4", "clip_ReadOnly.mp4",
       Work() + "J6/clip_ReadOnly.mp4", Work() + "J6/clip_ReadOnly-v2.mp4", Saved() + "J6/clip.mp4"},
      {"J7", "README", "2", "", Work() + "J7/README", "weblink://J7/README", "README_ReadOnly.",
       Work() + "J7/README_ReadOnly.", Work() + "J7/README_ReadOnly-v2.", Saved() + "J7/README"},
      // Without a file there is no local, work or saved file, and both
      // read-only paths are the job's folder.
      {"J8", "", "5", "", "", "", "", Work() + "J8/", Work() + "J8/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.file);
    CQZJobTO job = JobOf(c.id, c.file, c.version);
    job.SetLocation(PMString(c.location));
    EXPECT_EQ(U8(job.GetJobIDFolderPath()), Work() + c.id + "/");
    // Checked after the path was asked for, since by then the folder must exist on disk, even for
    // the job without a file.
    EXPECT_TRUE(fs::is_directory(Work() + c.id));
    EXPECT_EQ(U8(job.GetLocalFile()), c.local);
    EXPECT_EQ(U8(job.GetWorkFile()), c.work);
    EXPECT_EQ(U8(job.GetReadOnlyFileName()), c.readOnlyName);
    EXPECT_EQ(U8(job.GetReadOnlyFilePath()), c.readOnly);
    EXPECT_EQ(U8(job.GetReadOnlyPrevVersionFilePath()), c.previous);
    EXPECT_EQ(U8(job.GetSavedJobsPath()), c.saved);
  }
  // The saved-jobs folder likewise exists once a path in it has been returned.
  EXPECT_TRUE(fs::is_directory(Saved() + "J1"));
  EXPECT_FALSE(fs::exists(Saved() + "J8")) << "no saved-jobs folder for a job without file";
}

TEST_F(JobFilePathsTest, AVornithTextComponentIsATextJob) {
  ParsedXml component(JobXml(kTextComponentProfile));
  const CQZJobTO job(component.Root());
  EXPECT_TRUE(job.IsTextJob());
  // A text job's work file is a plain path and not a weblink, which is what an unrecognised kind
  // of file would get.
  EXPECT_EQ(U8(job.GetWorkFile()), Work() + "J1/Cover.txt");
  EXPECT_EQ(U8(job.GetLocalFile()), Work() + "J1/Cover.txt");
}

TEST_F(JobFilePathsTest, ServerValuesNeverLeadOutOfTheJobFolder) {
  // The ID and the file name are handled differently. In the ID, characters such as "/", ":" and a
  // newline are percent-encoded, and an ID of nothing but dots has its dots encoded; "../x"
  // becomes "..%2Fx", a single folder name in which the dots are harmless. In the file name,
  // separators and control characters become underscores, and ".." turns into "__". The literal
  // with the control character is split in two because the "b" would otherwise be read as part of
  // the hex escape.
  const struct {
    const char* id;
    const char* file;
    const char* version;
    const char* folder;  // the job-ID folder's name
    const char* name;    // the file's name in it
  } cases[] = {
      {"../x", "../../evil.indd", "../../v", "..%2Fx", ".._.._evil.indd"},
      {"a/b", "a\\b.jpg", "", "a%2Fb", "a_b.jpg"},
      {":", ":", "", "%3A", "_"},
      {"..", "..", "..", "%2E%2E", "__"},
      {".", "a\x01" "b.txt", "", "%2E", "a_b.txt"},
      {"J\nK", "/etc/passwd", "1/../2", "J%0AK", "_etc_passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.id + "' '" + c.file + "'");
    const CQZJobTO job = JobOf(c.id, c.file, c.version);
    const std::string folder = Work() + c.folder + "/";
    EXPECT_EQ(U8(job.GetJobIDFolderPath()), folder);
    EXPECT_EQ(U8(job.GetLocalFile()), folder + c.name);
    EXPECT_EQ(U8(job.GetSavedJobsPath()), Saved() + c.folder + "/" + c.name);
    EXPECT_EQ(U8(job.GetTrueFileName()), c.file) << "the server's name itself stays as sent";
    for (const PMString& path : {job.GetWorkFile(), job.GetReadOnlyFilePath(), job.GetReadOnlyPrevVersionFilePath()}) {
      // A weblink is no path on disk, so only real paths are checked against the job's folder. The
      // version is part of the last path and must not lead out of it either.
      if (!path.BeginsWith("weblink://")) {
        EXPECT_TRUE(LiesBelow(U8(path), folder)) << U8(path);
      }
    }
    const std::string promise = U8(job.GetPromiseFile());
    // The promise file takes the encoded folder name, not the raw ID, and is already written when
    // its path is returned.
    EXPECT_EQ(promise, folder + c.folder + ".rtf");
    EXPECT_TRUE(fs::is_regular_file(promise));
  }
  // The weblink encodes the folder name once more: "a/b" gives the folder "a%2Fb", whose percent
  // sign then becomes "%25".
  EXPECT_EQ(U8(JobOf("a/b", "p.jpg").GetWorkFile()), "weblink://a%252Fb/p.jpg");

  // Catches a stray write at the top of the documents folder, whichever getter caused it.
  for (const auto& entry : fs::directory_iterator(documents_.path()))
    EXPECT_TRUE(entry.path().filename() == "Quzara" || entry.path().filename() == "QuzaraSavedJobs")
        << entry.path();
  EXPECT_FALSE(fs::exists(Work() + "../x"));
}

// A job without an ID has no folder: its paths would otherwise be the tenant
// work folder itself, shared by every such job and by the tenant's own files.
TEST_F(JobFilePathsTest, AJobWithoutIDHasNoFolderAndNoPaths) {
  const std::string source = documents_.str() + "/incoming/Cover.indd";
  WriteFile(source, "layout");
  // This file has the name of the first case below. If a missing ID led to the tenant folder, that
  // case would point at this very file, and its text is compared at the end.
  WriteFile(Work() + "Cover.indd", "a file of the tenant folder");
  const struct {
    const char* file;
    const char* version;
  } cases[] = {{"Cover.indd", "2"}, {"photo.jpg", ""}, {"Story.icml", "1"}, {"", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CQZJobTO job = JobOf("", c.file, c.version);
    // Filling this table runs all the calls, several of which create folders or files for a job
    // with an ID. Here each must return an empty path, and the listing after the loop shows that
    // none left anything behind.
    const struct {
      const char* what;
      PMString path;
    } paths[] = {
        {"job-ID folder", job.GetJobIDFolderPath()},
        {"weblink", job.GetWebLinkPath()},
        {"local file", job.GetLocalFile()},
        {"work file", job.GetWorkFile()},
        {"read-only copy", job.GetReadOnlyFilePath()},
        {"previous version's copy", job.GetReadOnlyPrevVersionFilePath()},
        {"saved copy", job.GetSavedJobsPath()},
        {"promise file", job.GetPromiseFile()},
        {"filled promise file", job.UpdatePromiseFile(PMString(Work() + "FPOText.rtf"))},
        {"placeholder", job.GetPlaceHolderFile()},
        {"added file", CJobFileManager::AddFileToJobFolder(job, IDFile(source))},
    };
    for (const auto& p : paths) EXPECT_EQ(U8(p.path), "") << p.what;
    EXPECT_FALSE(job.SetWorkFile(PMString(source)));
    EXPECT_EQ(U8(job.GetTrueFileName()), c.file) << "a refused work file changes nothing";
  }
  // The listing includes folders and the template, so neither an empty job folder nor
  // "FPOText.rtf" may have appeared.
  EXPECT_EQ(ListAll(Work()), (std::vector<std::string>{"Cover.indd"})) << "nothing written into the tenant folder";
  EXPECT_EQ(ReadFile(Work() + "Cover.indd"), "a file of the tenant folder");
  EXPECT_FALSE(fs::exists(Saved()));

  // A location the record was pointed at is a path of its own, ID or not.
  CQZJobTO located = JobOf("", "clip.mp4");
  // The local file follows the given path, but the work file still needs the job's folder and
  // stays empty.
  located.SetLocalFile(PMString(documents_.str() + "/media/clip.mp4"));
  EXPECT_EQ(U8(located.GetLocalFile()), documents_.str() + "/media/clip.mp4");
  EXPECT_EQ(U8(located.GetWorkFile()), "");
}

TEST_F(JobFilePathsTest, SetWorkFileCopiesIntoTheJobFolder) {
  const std::string source = documents_.str() + "/incoming/New Cover.indd";
  fs::create_directories(documents_.path() / "incoming");
  WriteFile(source, "layout");

  ParsedXml component(JobXml(kTextComponentProfile));
  CQZJobTO job(component.Root());
  ASSERT_TRUE(job.SetWorkFile(PMString(source)));
  const std::string copy = Work() + "J1/New Cover.indd";
  EXPECT_EQ(ReadFile(copy), "layout");
  EXPECT_EQ(U8(job.GetUITrueFileName()), "New Cover.indd") << "the revision's file is renamed";
  EXPECT_EQ(U8(job.GetTrueFileName()), "Cover.txt") << "a text component's output file is not";

  // The file that already is the copy, also spelled another way, stays as it is.
  for (const std::string& same : {copy, Work() + "J1/./New Cover.indd", Work() + "J1//New Cover.indd"}) {
    // Here source and target are the same file, and copying it onto itself could empty it.
    // Comparing the paths as plain text would miss the last two spellings.
    EXPECT_TRUE(job.SetWorkFile(PMString(same))) << same;
    EXPECT_EQ(ReadFile(copy), "layout") << same;
  }

  // A newer file replaces the copy; a missing one changes nothing.
  WriteFile(source, "layout v2");
  EXPECT_TRUE(job.SetWorkFile(PMString(source)));
  EXPECT_EQ(ReadFile(copy), "layout v2");
  // The failure must come before either the name or the existing copy is touched.
  EXPECT_FALSE(job.SetWorkFile(PMString(documents_.str() + "/incoming/gone.indd")));
  EXPECT_EQ(U8(job.GetUITrueFileName()), "New Cover.indd");
  EXPECT_EQ(ReadFile(copy), "layout v2");
}

TEST_F(JobFilePathsTest, PromiseFileNamesTheJobInItsText) {
  CQZJobTO job = JobOf("J1", "");
  job.SetJobName("Pic {5} \\ ^% &amp; \xC3\x9C");
  const std::string promise = U8(job.GetPromiseFile());
  EXPECT_EQ(promise, Work() + "J1/J1.rtf");
  EXPECT_EQ(ReadFile(promise),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 J1\\line "
            "Pic \\{5\\} \\\\ ^% & \\u220?\\par}\n");

  const std::string templatePath = Work() + "FPOText.rtf";
  // Asking for the promise file also put the template into the tenant folder, where the jobs share
  // it.
  ASSERT_TRUE(fs::is_regular_file(templatePath));
  EXPECT_NEAR(static_cast<double>(ModifiedAt(templatePath)), static_cast<double>(std::time(nullptr) - 48 * 3600),
              120.0)
      << "written from the resource, dated two days back";

  // A template with two of each fills only the first.
  WriteFile(templatePath, "% ^ % ^");
  // The template is read from the given path, so the text written just above is what gets filled:
  // the first "%" takes the job's ID and the first "^" its name, giving "J2 Job", and the second
  // pair stays.
  EXPECT_EQ(U8(JobOf("J2", "").UpdatePromiseFile(PMString(templatePath))), Work() + "J2/J2.rtf");
  EXPECT_EQ(ReadFile(Work() + "J2/J2.rtf"), "J2 Job % ^");
}

TEST_F(JobFilePathsTest, PlaceholderOfTheFilesKind) {
  // Stories get XML, text and Word files get RTF, and the photo gets a PNG. The layout gets a PNG
  // too, so the content need not match the extension.
  const struct {
    const char* file;
    const char* begins;  // the written file's first bytes
  } cases[] = {
      {"Story.icml", "<?xml"},
      {"notes.txt", "{\\rtf1"},
      {"Letter.docx", "{\\rtf1"},
      {"photo.jpg", "\x89PNG"},
      {"Cover.indd", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CQZJobTO job = JobOf("J1", c.file);
    job.SetLocation(PMString(documents_.str() + "/elsewhere"));
    const std::string path = U8(job.GetPlaceHolderFile());
    EXPECT_EQ(path, Work() + "J1/" + c.file) << "in the job's folder, whatever its location";
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the beginning of the file.
    EXPECT_EQ(ReadFile(path).rfind(c.begins, 0), 0u);
    EXPECT_NEAR(static_cast<double>(ModifiedAt(path)), static_cast<double>(std::time(nullptr) - 48 * 3600), 120.0);
  }
  EXPECT_EQ(U8(JobOf("J9", "").GetPlaceHolderFile()), "") << "no file name, no placeholder";
}

TEST_F(JobFilePathsTest, ConvertedNamesAndForbiddenCharacters) {
  // Each of the nine forbidden characters becomes one underscore, while accents, spaces, dots and
  // brackets stay.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Front: page?", "Front_ page_"},
      {"\\/:*?\"<>|", "_________"},
      {"Crème brûlée 1.0 (draft)", "Crème brûlée 1.0 (draft)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    PMString name(c.in);
    // Taken before the call because the name is changed in place.
    const int32 length = name.CharCount();
    CQZJobTO::ReplaceFileNameSplChars(name);
    EXPECT_EQ(U8(name), c.out) << c.in;
    EXPECT_EQ(name.CharCount(), length);
  }

  // The converted name is the decoded job name, a dot and the file's extension, with forbidden
  // characters replaced. The dot is added even without an extension, so "Plain" gives "Plain.".
  // The job name "." would give "..", and there both dots are replaced.
  const struct {
    const char* jobName;
    const char* file;
    const char* converted;
  } jobs[] = {
      {"Front: page?", "Cover.indd", "Front_ page_.indd"},
      {"A &amp; B", "x.icml", "A & B.icml"},
      {"Plain", "", "Plain."},
      {".", "README", "__"},  // "." and no extension would name the parent folder
  };
  for (const auto& c : jobs) {
    CQZJobTO job = JobOf("J1", c.file);
    job.SetJobName(c.jobName);
    EXPECT_EQ(U8(job.GetConvertFileName()), c.converted) << c.jobName;
  }
}

}  // namespace
}  // namespace qztest
