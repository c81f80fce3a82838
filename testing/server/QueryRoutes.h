#pragma once
// Routes of the model's profile queries: every profile of the tenant and the
// details of one, from the server data's profiles.
namespace qzserver {

class StandInServer;

constexpr const char* kAllProfilesPath = "/home/dna/rest/getAll.xml";
constexpr const char* kProfileDetailsPath = "/home/dna/details.xml";

// GET kAllProfilesPath: one "DNATO" element per profile in the result list.
// GET kProfileDetailsPath with "id": that profile's "DNATO"; a failed reply
// for an ID the server does not know.
void InstallQueryRoutes(StandInServer& server);

}  // namespace qzserver
