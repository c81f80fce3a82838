#pragma once
// One world for the stand-in server: the jobs it lists are the jobs of its
// job store, the same ones it checks out, checks in and creates under. The
// world is seeded from "world.xml" in the data folder: the profiles, the
// saved filters of every user and the jobs with their working files.
//
//   <world>
//     <profiles><profile id="P-FOLD" name="Folder" container="true"/>...</profiles>
//         "container": its jobs hold other jobs only; children="P-IMG,...": the
//         only profiles its child jobs may have (none named: any)
//     <filters><filter id="Q-DRAFT" name="Drafts" status="S1" profile="" holder="me|nobody"/>...</filters>
//     <users><user userName="carol" password="carol" userID="U-carol" displayName="Carol Diaz"/></users>
//         people who may sign in beside those of users.xml
//     <transitions><transition id="T-0" name="Stay in Draft" current="true"/>...</transitions>
//         the transitions every job offers in place of kWorldStatuses' (a
//         "current" one only when the client asks with "inclCurrent=true")
//     <jobs>
//       <job id="7000" name="Harbour Issue" profile="P-FOLD" status="S1" parent=""
//            assignee="2" assigneeName="Erin Editor" file="name.txt">file text</job>
//       <job id="H21" ... original="orig-h21" revision="2" fileID="F-H21-2" fileSize="18874368"
//            fileModified="1767400000000" modified="1767400000000" characters="0" words="0"
//            profiles="P-ART,P-IMG"/>   what a job's record carries beyond that: its
//            original identifier, the file's revision (the earlier ones hold the same
//            bytes), ID, size on record and time, the job's time, its text counts and
//            the profiles it may get (its own only when not named)
//       <job id="7002" ... file="spread.indd" layout="pages"/>   a layout of that many pages
//       <job id="7004" ... file="column.icml" story="true">text</job>   a story file holding the text
//       <job id="7003" ... file="quay.png" picture="480x320"/>   a picture: a PNG of that size
//            (PictureFile.h)
//       <job ... tenant="22"/>   the tenant whose job it is: only sessions of that tenant
//            (their "Tenant" cookie) list it, find it by path or get its details; without
//            one, and for a session of no tenant, every tenant's
//       <job id="7003" ... file="quay.png" savedBy="3"/>   the user whose work the file is,
//            whom its versions name as who made them (without it: the job's assignee)
//     </jobs>
//   </world>
//
// After InstallWorld the list routes answer from the store:
// GET kJobViewRootPath: every live job, nested under its parent.
// GET kJobsForUserPath: the session user's jobs (assigned to or held by
//     them), nested under their ancestors.
// GET kJobSearchPath: with "queryIdentifier" the saved filter's jobs, else
//     the jobs whose name holds "searchquery" (case-insensitive; all for an
//     empty one), nested with "wantsHierarchy=true", flat otherwise; with
//     "myJobs=true" only the session user's.
// GET kJobChildrenPath with "parentID": the live children of that job, each
//     with its live subtree.
// GET kJobPathPath with "jobName" = names joined by ",": the job at that path.
// GET kJobDetailsPath with "jobIdentifier" = IDs joined by ",": the store's
//     jobs of those IDs as they stand, in the order asked; IDs it does not
//     hold are left out.
// GET kJobTransitionsPath, kJobProfilesPath, kJobVersionsPath: per store job
//     (an error envelope for a job the store does not hold). Each version
//     (newest first) names who uploaded it and when, and carries the job as
//     it was at that revision ("modelObjectTO"), whose file is that revision's.
// GET "/home/rest/updatedConfigurationData.xml": the configuration with the
//     world's profiles ("dnaList") and statuses ("statusList", IDs as
//     WorldStatusID gives them, as the check-in applies them).
// GET kSavedQueriesPath: the saved filters of world.xml, for every user.
// GET kRunQueryPath with "queryIdentifier": the saved filter's jobs.
// The store's other routes (check-out, check-in, creation) already
// work on the same jobs. Jobs not named "world.xml" keep whatever a test puts
// into the store; they are listed too.
#include <string>
#include <vector>

namespace qzserver {

class StandInServer;

// A saved filter of the world: the jobs whose status and profile match (an
// empty criterion matches any), and with `holder` "me" only the jobs the
// asking user holds, with "nobody" only the jobs nobody holds.
struct WorldFilter {
  std::string id;
  std::string name;
  std::string status;
  std::string profile;
  std::string holder;
};

// The transitions every job of the world offers: "to-<status name>" IDs,
// which the check-in routes apply as the job's new status. The job's own
// status, offered only when the client asks for the current one too, has
// no transition ID: choosing it moves nothing.
constexpr const char* kWorldStatuses[] = {"Draft", "Approved", "Final"};

// The ID of the world's status of that name, as the configuration lists it:
// Draft is "S1", Final "S2", Approved "S3"; a name the world does not know
// goes as its own ID.
std::string WorldStatusID(const std::string& statusName);

// Reads "world.xml" of the server's data folder, puts its profiles into the
// server's data and its jobs into the store, and installs the routes above
// over the server's own. Call before Start. Throws
// std::runtime_error when the file is missing or cannot be parsed.
void InstallWorld(StandInServer& server);

// The same with the world read from `worldXml` (a test's own world). A
// test's world is installed over the data folder's: its jobs join the store.
void InstallWorld(StandInServer& server, const std::string& worldXml);

// The world of that file (a test's own world file).
void InstallWorldFile(StandInServer& server, const std::string& path);

// The world of the jobs of testing/fixtures/jobs: the H jobs' tree with their
// files, transitions, profiles and versions ("job-world.xml").
std::string FixtureWorldFile();

// The data folder's world, or an empty one (no profiles, filters or jobs of
// its own) when the folder has no "world.xml"; every server starts with this
// one unless its options name another world or an empty store.
void InstallDataFolderWorld(StandInServer& server);

}  // namespace qzserver
