#pragma once
// The page previews of a job's revision.
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kAddPreviewsPath = "/home/rest/job/addPreviews.xml";

// POST kAddPreviewsPath, multipart with "jobIdentifier", "manifest" (the
// "PreviewManifest" XML) and one file part per preview, named as the
// manifest's "fileParameterName" says. Needs a live session (401). Refused
// (a failed envelope): an unknown job (404), a manifest that is not
// well-formed XML or names a file part that did not come (kErrBadUpload).
// Every form is recorded in the job store (JobStore::Uploads) as it arrived.
void InstallPreviewRoutes(StandInServer& server);

}  // namespace qzserver
