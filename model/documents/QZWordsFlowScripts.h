#pragma once
// The scripts that reach the Word-document plug-in on a link of the active
// document. The link's UID goes as the argument "LinkID" and a file as
// "FilePath": names and paths are data for the script, never part of its
// text.
#include "PMString.h"
#include "UIDRef.h"

namespace QZWordsFlowScripts {

struct Answer {
  // The script itself ran (a failure inside it is caught and answered).
  bool ran = false;
  // The script's answer: "true"/"false" for the tests, empty for a call
  // that went through, else the error the plug-in or the host raised.
  PMString text;
};

// Whether the link's story holds edits not yet written back.
bool IsLinkEdited(UID link);
// Whether the link's story can be read (its frames).
bool IsLinkStoryReadable(UID link);
// The plug-in writes the link's story back into its Word document.
Answer UpdateLinkedDocument(UID link);
// The plug-in exports the link's story as a Word document to `path`.
Answer ExportAsWordDocument(UID link, const PMString& path);
// Whether the plug-in is there.
bool IsInstalled();

}  // namespace QZWordsFlowScripts
