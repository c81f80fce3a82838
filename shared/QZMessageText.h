#pragma once

#include "PMString.h"

// What the client tells a person in a message is built of paragraphs: the
// reason first, then what became of the work or what to do about it. The
// message dialog draws the text as it is given, so a paragraph is set apart
// by a blank line; lines joined by one line break read as one paragraph (a
// list of job names under the sentence that introduces it is one).
namespace qzmessage {

// Appends `paragraph` to `text` as a paragraph of its own; an empty one adds
// nothing, so a reason the server did not give leaves no empty gap.
void AppendParagraph(PMString& text, const PMString& paragraph);

// Appends `line` to `text` on a line of its own, in the same paragraph (one
// more job of a list).
void AppendLine(PMString& text, const PMString& line);

// `paragraph` after `text`, as AppendParagraph.
PMString WithParagraph(PMString text, const PMString& paragraph);

}  // namespace qzmessage
