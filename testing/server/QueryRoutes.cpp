/*
 * Serves the server data's profiles as XML, either all of them or one picked by ID. Both routes
 * build their elements with the same function, so a profile looks alike in the list and in its
 * details.
 */
#include "QueryRoutes.h"

#include <string>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

// The ID stands in for the name as well; the child's own record is not looked up, so an ID without
// a profile still gives a reference.
std::string Reference(const std::string& id) {
  return "<ReferenceTO><name>" + XmlEscape(id) + "</name><uniqueIdentifier>" + XmlEscape(id) +
         "</uniqueIdentifier></ReferenceTO>";
}

}  // namespace

// The two settings are written out as true or false, while the container element appears only when
// it is true.
std::string ProfileXml(const ProfileRecord& profile) {
  std::string children;
  for (const std::string& id : profile.childIDs) children += Reference(id);
  return "<DNATO><name>" + XmlEscape(profile.name) + "</name><uniqueIdentifier>" + XmlEscape(profile.id) +
         "</uniqueIdentifier><childDNARefTOs>" + children + "</childDNARefTOs><allChildProfilesSetting>" +
         (profile.allChildProfiles ? "true" : "false") + "</allChildProfilesSetting><showProfileOnTop>" +
         (profile.showOnTop ? "true" : "false") + "</showProfileOnTop>" +
         (profile.containerOnly ? "<container__only>true</container__only>" : "") + "</DNATO>";
}

void InstallQueryRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddGet(kAllProfilesPath, [owner](const Request&, Response& response) {
    Envelope envelope;
    for (const ProfileRecord& profile : owner->Data().profiles) envelope.resultList += ProfileXml(profile);
    response.SetEnvelope(envelope);
  });
  server.AddGet(kProfileDetailsPath, [owner](const Request& request, Response& response) {
    const std::string id = request.Param("id");
    for (const ProfileRecord& profile : owner->Data().profiles) {
      // The first profile with the ID is answered; the error after the loop is reached only when
      // none matches.
      if (profile.id != id) continue;
      Envelope envelope;
      envelope.resultList = ProfileXml(profile);
      response.SetEnvelope(envelope);
      return;
    }
    response.SetText(ErrorEnvelopeXml(404, "profile not found"));
  });
}

}  // namespace qzserver
