#pragma once
// The export of the selected story as a story file.
//
// A story file written here is UTF-8 XML:
//
//   <storyfile version="1"><story uid="U" name="the document's name"><content>the story's
//   text</content></story></storyfile>
//
// with no white space between its elements.
//
// The host opens such a file as a story document whose one story holds the
// text (IDocumentCommands.h): the file reopens with the words it was written
// with.
#include "HostSelection.h"  // the selection whose story is exported
#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"


namespace HostStoryExport {
// Writes the story of the first selected frame of the front document (a
// frame showing a story, or the story's own document when a story document
// is in front) to `file`, replacing a file there only once the new one is
// complete. kFailure when there is no front document, no selected story or
// the file cannot be written.
ErrorCode ExportSelectedStory(const IDFile& file);
// Writes the story's text to `file` in the same way, under `name` (a story
// placed in a layout written back to the file it was placed from). kFailure when it is
// no story or the file cannot be written; a file there stays as it was then.
ErrorCode WriteStory(const UIDRef& story, const IDFile& file, const PMString& name);
}  // namespace HostStoryExport
