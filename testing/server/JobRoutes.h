#pragma once
// Routes of the job lists and job trees, served from the job replies in
// testing/fixtures/jobs: the flat search result, the hierarchy of all jobs
// and the children of one job.
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kJobSearchPath = "/home/rest/job/search.xml";
constexpr const char* kJobsForUserPath = "/home/rest/job/forUser.xml";
constexpr const char* kJobViewRootPath = "/home/rest/job/viewRoot.xml";
constexpr const char* kJobChildrenPath = "/home/rest/getChildren.xml";

// The folder of the job replies (testing/fixtures/jobs of the source tree).
std::string JobFixturesDir();

// GET kJobSearchPath: the hierarchy reply ("job-hierarchy.xml") when the
// query says "wantsHierarchy=true", else the flat result ("job-list.xml").
// GET kJobsForUserPath and kJobViewRootPath: the hierarchy reply.
// GET kJobChildrenPath with "parentID": a reply whose result list holds the
// child job elements of that job in the hierarchy, as the hierarchy holds
// them (each with its own subtree); an empty result list for a job without
// children or that the hierarchy does not hold.
void InstallJobRoutes(StandInServer& server);

}  // namespace qzserver
