/*
 * Takes an upload of page previews, matches the manifest's entries to the file parts of the same
 * form and replaces the job's stored previews with them. The manifest is parsed first, then the
 * files are looked up, and only then is the job updated. Whatever the reply, the form is finally
 * recorded with the outcome.
 */
#include "PreviewRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

// The uploaded file of the form part `name`; nothing when there is none.
const FormPart* FilePartNamed(const Request& request, const std::string& name) {
  // A part without a file name is a plain form field and does not count. The pointer returned
  // points into the request and is valid only as long as its parts are.
  for (const FormPart& part : request.parts)
    if (part.name == name && !part.filename.empty()) return &part;
  return nullptr;
}

// One "PreviewEntry" of the manifest: the form part that carries its file
// and the page it shows.
struct ManifestEntry {
  std::string part;
  // Stays -1 when the entry has no page number made of digits alone.
  int page = -1;
};

// The manifest's entries; false when the manifest is not well-formed or has
// another root.
bool ManifestEntries(const std::string& manifest, std::vector<ManifestEntry>* out) {
  // The smart pointer frees the document on every return below; XML_PARSE_NONET keeps the parser
  // from fetching anything over the network.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(manifest.data(), static_cast<int>(manifest.size()), "manifest.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return false;
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "PreviewManifest") return false;
  // Entries sit two levels below the root, inside a wrapping element. Neither the wrapper's name
  // nor the entry's is checked; nodes that are not elements, such as white space, are skipped.
  for (xmlNodePtr entries = root->children; entries; entries = entries->next) {
    if (entries->type != XML_ELEMENT_NODE) continue;
    for (xmlNodePtr entry = entries->children; entry; entry = entry->next) {
      if (entry->type != XML_ELEMENT_NODE) continue;
      ManifestEntry read;
      for (xmlNodePtr field = entry->children; field; field = field->next) {
        if (field->type != XML_ELEMENT_NODE) continue;
        const std::string name(reinterpret_cast<const char*>(field->name));
        // xmlNodeGetContent hands over a newly allocated string, so it is copied and then freed
        // here for each field.
        xmlChar* text = xmlNodeGetContent(field);
        const std::string value = text ? reinterpret_cast<const char*>(text) : "";
        xmlFree(text);
        if (name == "fileParameterName") read.part = value;
        if (name == "pageNumber" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
          read.page = std::atoi(value.c_str());
      }
      out->push_back(read);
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
    std::vector<ManifestEntry> entries;
    const std::optional<StoredJob> job = owner->Jobs().Get(jobID);
    // The session is judged before the job, so a request without one gets 401 even when the job is
    // unknown too.
    if (user.id.empty()) {
      response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    } else if (!job) {
      response.SetEnvelope(Envelope{false, "Job not found.", "", "", "", 404});
    } else if (!ManifestEntries(FieldOf(request, "manifest"), &entries)) {
      response.SetEnvelope(Envelope{false, "The preview manifest cannot be read.", "", "", "", kErrBadUpload});
    } else {
      std::string missing;
      // Runs before the store is touched, so a refusal here leaves the job's earlier previews in
      // place. Of several missing parts the last is named.
      for (const ManifestEntry& entry : entries)
        if (!FilePartNamed(request, entry.part)) missing = entry.part;
      if (!missing.empty()) {
        response.SetEnvelope(Envelope{false, "No file for " + missing + ".", "", "", "", kErrBadUpload});
      } else {
        // The previews are those of the job's current file, in the
        // manifest's order, each its page's: they replace the ones it had.
        const int revision = job->Current() ? job->Current()->number : 0;
        std::vector<StoredPreview> previews;
        for (const ManifestEntry& entry : entries) {
          const FormPart* part = FilePartNamed(request, entry.part);
          StoredPreview preview;
          preview.fileName = part->filename;
          // Numbered from 1, as the size is read before the push: the first preview of job "7" at
          // revision 2 is "jp-7-2-1". A job without a current file uses revision 0.
          preview.fileID = "jp-" + jobID + "-" + std::to_string(revision) + "-" + std::to_string(previews.size() + 1);
          preview.page = entry.page;
          preview.bytes = part->content;
          previews.push_back(std::move(preview));
        }
        owner->Jobs().Update(jobID, [&previews](StoredJob& stored) { stored.previews = std::move(previews); });
        // Read again from the store, because `job` is a copy from before the update.
        Succeed(response, {*owner->Jobs().Get(jobID)});
      }
    }
    // Has to follow all the branches above, since `accepted` is taken from the reply they set.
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
