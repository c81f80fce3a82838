#pragma once
// The paths of the job lists and job trees, and a generated hierarchy served
// over them for tests and benchmarks of large trees. The jobs a server lists
// otherwise are its world's (WorldRoutes.h).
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

// The handler, for requests that carry the client's stamp: "correlationId"
// in the form user, tenant, milliseconds ("dddddddddd_dddddddddd_d+"). The
// others get an error envelope with status 400. Every list, details, path
// and per-job route of the job trees is stamped.
Handler Stamped(Handler handler);

// Serves a generated hierarchy in place of the world's lists: `jobCount` jobs
// with numeric IDs from 1001 on, `depth` levels below the view record, each
// job with a name, profile, status and modification time. The flat search
// result is every job at the first level; the hierarchy answers the view, the
// user's jobs and the search that wants a hierarchy; the children of a job
// come with their subtrees; details, paths and the per-job answers (two
// transitions, two profiles, two versions) answer the jobs of the hierarchy,
// a job of the server's JobStore from there.
void InstallGeneratedJobRoutes(StandInServer& server, int jobCount, int depth);

// The generated hierarchy reply itself (for benchmarks that read it bare).
std::string GeneratedJobHierarchy(int jobCount, int depth);

}  // namespace qzserver
