#pragma once
// Weblink addresses of managed links and the local files they stand for.
// A weblink is "weblink://" + job ID + "/" + file name, each of the two
// percent-encoded; the file lies in the job's folder of the current
// server's and tenant's work tree.
#include "PMString.h"
#include "URI.h"

class IPMStream;

namespace QZWebLinks {

// Whether the text begins with "weblink" or, failing that, "/weblink"; case
// counts.
bool16 IsWebLink(const PMString& text);
// A weblink text as the URI it names; any other path as its file URI.
URI GetFileURI(const PMString& path);
// The job ID a weblink names, decoded; "" when it names none of the form a
// job folder can have (empty, a name of dots, separators or control
// characters inside).
PMString GetJobID(const URI& uri);
// The local file a weblink names below `workFolder` (which ends with the
// host's separator): the job's folder, then the path's names, each decoded.
// The job's folder for the path "/" alone. "" when the URI names no job, when
// a name is empty, "." or "..", or holds a
// separator once decoded, and when a symbolic link on the way leads out of
// the work folder: links come from shared documents and must never reach a
// file outside the work tree. A file that does not exist (yet) is named.
PMString GetLocalPath(const PMString& workFolder, const URI& uri);
// A read stream over the file GetLocalPath names, opened only where
// GetLocalPath names one; nullptr when it names none or the file cannot be
// read as a regular file. `localPath`, when given, receives what GetLocalPath
// answers. The file is opened with the check on the way: a path that passes
// no symbolic link is opened as it is walked, so nothing can swap a link in
// between check and open; any other path is checked as GetLocalPath does.
IPMStream* CreateReadStream(const PMString& workFolder, const URI& uri, PMString* localPath = nullptr);
// The name up to its last "." followed by ".docx".
PMString GetDocxFileName(const PMString& name);

}  // namespace QZWebLinks
