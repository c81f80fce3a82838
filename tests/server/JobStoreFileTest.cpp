// The server program's jobs on disk: what a program killed and started again
// reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JobStoreFile.h"
#include "TestSupport.h"

namespace qztest {
namespace {

// Saves and loads job stores through a real file in a temporary folder and checks what comes back.
// One test sends jobs through SaveJobs and LoadJobs, another feeds LoadJobs text built by hand,
// and the last damages a saved file. Together they pin the rule that a load either succeeds whole
// or returns false and leaves the target store untouched.
TEST(JobStoreFile, TheJobsComeBackAsTheyWereSavedBytesAndHolderIncluded) {
  TempDir dir;
  const std::string path = (dir.path() / "jobs").string();
  qzserver::JobStore saved;
  qzserver::StoredJob held;
  held.id = "7002";
  held.name = "Harbour page\nwith a line break";
  held.checkedOutByID = "21";
  held.checkedOutByName = "Road User";
  held.deleted = true;
  saved.Put(held);
  // A binary revision: line breaks, NUL bytes and what looks like an item.
  const std::string binary = std::string("\0\n12 \n", 6) + "job 0\n\n" + std::string(3000, '\xff');
  saved.AddRevision("7002", "page.indd", "first", 1000);
  saved.AddRevision("7002", "page.indd", binary, 2000, "a note", "21");
  // The sparse case: no name, holder or revisions, so empty fields must survive the trip too.
  qzserver::StoredJob free;
  free.id = "7001";
  saved.Put(free);
  std::string error;
  ASSERT_TRUE(qzserver::SaveJobs(saved, path, &error)) << error;

  qzserver::JobStore loaded;
  ASSERT_TRUE(qzserver::LoadJobs(path, &loaded, &error)) << error;
  ASSERT_EQ(loaded.All().size(), 2u);
  // A copy, so the later AddRevision on the store does not show in it; the third revision is read
  // through a fresh Get.
  const qzserver::StoredJob back = *loaded.Get("7002");
  EXPECT_EQ(back.name, held.name);
  EXPECT_EQ(back.checkedOutByID, "21");
  EXPECT_EQ(back.checkedOutByName, "Road User");
  EXPECT_TRUE(back.deleted);
  // Must stop the test on failure, because Current() is null for a job without revisions and is
  // dereferenced next.
  ASSERT_EQ(back.revisions.size(), 2u);
  EXPECT_EQ(back.Current()->bytes, binary);
  EXPECT_EQ(back.Current()->number, 2);
  EXPECT_EQ(back.Current()->modifiedMs, 2000);
  EXPECT_EQ(back.Current()->note, "a note");
  // Revision files stay fetchable by their IDs, and the next one follows them.
  ASSERT_TRUE(loaded.FindFile(back.Current()->fileID));
  EXPECT_EQ(loaded.FindFile(back.Current()->fileID)->revision.bytes, binary);
  loaded.AddRevision("7002", "page.indd", "third", 3000);
  EXPECT_EQ(loaded.Get("7002")->Current()->number, 3);
  EXPECT_TRUE(loaded.Get("7001")->checkedOutByID.empty());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "the temporary name is gone";
}

// A file written before the store kept previews, links and values loads
// with none of them; one that names a field of a list with none open is
// damaged.
TEST(JobStoreFile, AFileOfAnEarlierServerLoadsWithoutWhatItDidNotKeep) {
  TempDir dir;
  const std::string path = (dir.path() / "jobs").string();
  // Writes one item as name, byte count, line break, value, line break: item("id", "7002") gives
  // "id 4\n7002\n". The count lets a value hold line breaks itself.
  const auto item = [](const std::string& name, const std::string& value) {
    return name + " " + std::to_string(value.size()) + "\n" + value + "\n";
  };
  // The empty items job, revision and jobNote each open a record, and the items after them fill
  // it; their order therefore matters.
  const std::string earlier = "qz-standin-jobs 1\n" + item("job", "") + item("id", "7002") +
                              item("name", "Harbour Spread") + item("checkedOutByID", "2") + item("revision", "") +
                              item("number", "1") + item("fileID", "jf-7002-1") + item("bytes", "spread") +
                              item("jobNote", "") + item("jobNoteContent", "Tighter");
  WriteFile(path, earlier);
  qzserver::JobStore store;
  std::string error;
  ASSERT_TRUE(qzserver::LoadJobs(path, &store, &error)) << error;
  const qzserver::StoredJob job = *store.Get("7002");
  EXPECT_EQ(job.checkedOutByID, "2");
  EXPECT_EQ(job.Current()->bytes, "spread");
  ASSERT_EQ(job.notes.size(), 1u);
  EXPECT_EQ(job.notes[0].content, "Tighter");
  EXPECT_TRUE(job.previews.empty() && job.links.empty() && job.placedIn.empty() && job.customValues.empty());

  // The job and its ID are well formed and come before the stray preview field, so the empty store
  // below proves that no job read earlier slips in.
  WriteFile(path, "qz-standin-jobs 1\n" + item("job", "") + item("id", "7002") + item("jobPreviewFileID", "p1"));
  qzserver::JobStore kept;
  EXPECT_FALSE(qzserver::LoadJobs(path, &kept, &error));
  EXPECT_TRUE(kept.All().empty());
}

TEST(JobStoreFile, AFileCutShortOrForeignIsRefusedAndTheStoreKeptAsItWas) {
  TempDir dir;
  const std::string path = (dir.path() / "jobs").string();
  qzserver::JobStore saved;
  qzserver::StoredJob job;
  job.id = "7001";
  saved.Put(job);
  // The 500 bytes keep the file longer than the 100 cut off below; with a shorter file the
  // unsigned subtraction would wrap and substr would return it undamaged.
  saved.AddRevision("7001", "story.txt", std::string(500, 's'), 1000);
  std::string error;
  ASSERT_TRUE(qzserver::SaveJobs(saved, path, &error)) << error;
  const std::string whole = ReadFile(path);

  for (const std::string& damaged : {whole.substr(0, whole.size() - 100), std::string("<jobs/>"),
                                     std::string()}) {
    WriteFile(path, damaged);
    qzserver::JobStore store;
    // This job is not in the file, which holds 7001, so replacing or merging would both show.
    qzserver::StoredJob kept;
    kept.id = "1";
    store.Put(kept);
    // Otherwise the message of the previous round would satisfy the check for a new one.
    error.clear();
    EXPECT_FALSE(qzserver::LoadJobs(path, &store, &error)) << damaged.size();
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(store.All().size(), 1u) << "nothing half loaded";
    EXPECT_EQ(store.All()[0].id, "1");
  }
  qzserver::JobStore store;
  // An absent file counts as a failure, not as an empty store.
  EXPECT_FALSE(qzserver::LoadJobs((dir.path() / "absent").string(), &store, &error));
}

}  // namespace
}  // namespace qztest
