#pragma once
// Weblink addresses of managed links and the local files they stand for.
// A weblink is "weblink://" + job ID + "/" + file name; the file lies in the
// job's folder of the current server's and tenant's work tree.
#include "PMString.h"
#include "URI.h"

namespace QZWebLinks {

// Whether the text begins with "weblink" or, failing that, "/weblink"; case
// counts.
bool16 IsWebLink(const PMString& text);
// A weblink text as the URI it names; any other path as its file URI.
URI GetFileURI(const PMString& path);
// The local file a weblink names below `workFolder` (which ends with the
// host's separator): the job's folder, then the path's names. "" when the
// URI names no job or its path would leave the job's folder (".", "..", or
// an authority that is no single folder name): a document's link must never
// reach a file outside the work tree.
PMString GetLocalPath(const PMString& workFolder, const URI& uri);
// The name up to its last "." followed by ".docx".
PMString GetDocxFileName(const PMString& name);

}  // namespace QZWebLinks
