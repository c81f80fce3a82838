#pragma once
// Routes of the job lists and job trees, served from the job replies in
// testing/fixtures/jobs: the flat search result, the hierarchy of all jobs
// and the children of one job.
#include <string>

#include "ServerTypes.h"

namespace qzserver {

class StandInServer;

constexpr const char* kJobSearchPath = "/home/rest/job/search.xml";
constexpr const char* kJobsForUserPath = "/home/rest/job/forUser.xml";
constexpr const char* kJobViewRootPath = "/home/rest/job/viewRoot.xml";
constexpr const char* kJobChildrenPath = "/home/rest/getChildren.xml";
constexpr const char* kJobDetailsPath = "/home/rest/job/details.xml";
constexpr const char* kJobPathPath = "/home/rest/job/path.xml";
constexpr const char* kJobTransitionsPath = "/home/rest/job/transitions.xml";
constexpr const char* kJobProfilesPath = "/home/rest/job/dnas.xml";
constexpr const char* kJobVersionsPath = "/home/rest/job/fetchAllVersions.xml";

// The folder of the job replies (testing/fixtures/jobs of the source tree).
std::string JobFixturesDir();

// GET kJobSearchPath: the hierarchy reply ("job-hierarchy.xml") when the
// query says "wantsHierarchy=true", else the flat result ("job-list.xml").
// GET kJobsForUserPath and kJobViewRootPath: the hierarchy reply.
// GET kJobChildrenPath with "parentID": a reply whose result list holds the
// child job elements of that job in the hierarchy, as the hierarchy holds
// them (each with its own subtree); an empty result list for a job without
// children or that the hierarchy does not hold.
// GET kJobDetailsPath with "jobIdentifier" = IDs joined by ",": one job
// element per known ID, in the order asked, without its children; a job of
// the server's JobStore answers from there, as it stands now.
// GET kJobPathPath with "jobName" = job names joined by ",": the job at that
// path of names below the hierarchy's view record.
// GET kJobTransitionsPath, kJobProfilesPath and kJobVersionsPath with
// "jobIdentifier" of a job the hierarchy holds: its workflow transitions
// (two; with "inclCurrent=true" its current status first), the profiles it
// may get (two) and its saved versions (two, newest first); an error
// envelope for an unknown job.
// Every list, details, path and per-job request must carry "correlationId" in the
// client's stamp form (user, tenant, milliseconds: "dddddddddd_dddddddddd_d+");
// without it the reply is an error envelope with status 400.
void InstallJobRoutes(StandInServer& server);

// The handler, for requests that carry the client's stamp; the others get
// an error envelope with status 400.
Handler Stamped(Handler handler);

// Serves a generated hierarchy in place of the fixtures: `jobCount` jobs with
// numeric IDs from 1001 on, `depth` levels below the view record, each job
// with a name, profile, status and modification time. The flat search result
// is every job at the first level.
void InstallGeneratedJobRoutes(StandInServer& server, int jobCount, int depth);

// The generated hierarchy reply itself (for benchmarks that read it bare).
std::string GeneratedJobHierarchy(int jobCount, int depth);

}  // namespace qzserver
