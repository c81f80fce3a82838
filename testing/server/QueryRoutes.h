#pragma once
// Routes of the model's profile queries: every profile of the tenant and the
// details of one, from the server data's profiles.
#include <string>

#include "ServerData.h"

namespace qzserver {

class StandInServer;

constexpr const char* kAllProfilesPath = "/home/dna/rest/getAll.xml";
constexpr const char* kProfileDetailsPath = "/home/dna/details.xml";

// GET kAllProfilesPath: one "DNATO" element per profile in the result list.
// GET kProfileDetailsPath with "id": that profile's "DNATO"; a failed reply
// for an ID the server does not know.
void InstallQueryRoutes(StandInServer& server);

// The profile as the server sends it ("DNATO"): its children, whether it
// takes every profile as a child, shows at the top and holds jobs only.
std::string ProfileXml(const ProfileRecord& profile);

}  // namespace qzserver
