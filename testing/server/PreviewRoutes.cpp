#include "PreviewRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool HasFilePart(const Request& request, const std::string& name) {
  for (const FormPart& part : request.parts)
    if (part.name == name && !part.filename.empty()) return true;
  return false;
}

// The "fileParameterName" of every entry; false when the manifest is not
// well-formed or has another root.
bool ManifestParts(const std::string& manifest, std::vector<std::string>* names) {
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(manifest.data(), static_cast<int>(manifest.size()), "manifest.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return false;
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "PreviewManifest") return false;
  for (xmlNodePtr entries = root->children; entries; entries = entries->next) {
    if (entries->type != XML_ELEMENT_NODE) continue;
    for (xmlNodePtr entry = entries->children; entry; entry = entry->next) {
      for (xmlNodePtr field = entry->children; field; field = field->next) {
        if (field->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(field->name)) != "fileParameterName")
          continue;
        xmlChar* text = xmlNodeGetContent(field);
        names->push_back(text ? reinterpret_cast<const char*>(text) : "");
        xmlFree(text);
      }
    }
  }
  return true;
}

}  // namespace

void InstallPreviewRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kAddPreviewsPath, [owner](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*owner, request);
    const std::string jobID = FieldOf(request, "jobIdentifier");
    std::vector<std::string> names;
    if (user.id.empty()) {
      response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    } else if (!owner->Jobs().Get(jobID)) {
      response.SetEnvelope(Envelope{false, "Job not found.", "", "", "", 404});
    } else if (!ManifestParts(FieldOf(request, "manifest"), &names)) {
      response.SetEnvelope(Envelope{false, "The preview manifest cannot be read.", "", "", "", kErrBadUpload});
    } else {
      std::string missing;
      for (const std::string& name : names)
        if (!HasFilePart(request, name)) missing = name;
      if (!missing.empty()) {
        response.SetEnvelope(Envelope{false, "No file for " + missing + ".", "", "", "", kErrBadUpload});
      } else {
        response.SetEnvelope(Envelope{});
      }
    }
    StoredUpload upload;
    upload.path = kAddPreviewsPath;
    upload.jobID = jobID;
    upload.userID = user.id;
    upload.parts = request.parts;
    upload.accepted = response.Succeeded();
    owner->Jobs().RecordUpload(std::move(upload));
  });
}

}  // namespace qzserver
