#pragma once
// The hierarchy of given jobs, from the server's job store:
//
// POST kHierarchyPath with "jobIdentifiersList" (IDs joined by ","): a
//      reply whose result list holds a view record whose "children" are the
//      jobs, in the order asked, each with the jobs moved under it (ParentOf
//      of the tree routes) as its own "children", with "includeDescendants"
//      "true"; an unknown ID fails the request with errCode 404.
namespace qzserver {

class StandInServer;

constexpr const char* kHierarchyPath = "/home/rest/getHierarchy.xml";

void InstallHierarchyRoutes(StandInServer& server);

}  // namespace qzserver
