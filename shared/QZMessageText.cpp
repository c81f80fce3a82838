/*
 * Puts a separator before an addition only when the text already holds something.
 */
#include "QZMessageText.h"

namespace qzmessage {

void AppendParagraph(PMString& text, const PMString& paragraph) {
  if (paragraph.IsEmpty()) return;
  if (!text.IsEmpty()) text.Append("\n\n");
  text.Append(paragraph);
}

// Unlike an empty paragraph, an empty line still adds its break.
void AppendLine(PMString& text, const PMString& line) {
  if (!text.IsEmpty()) text.Append("\n");
  text.Append(line);
}

PMString WithParagraph(PMString text, const PMString& paragraph) {
  AppendParagraph(text, paragraph);
  return text;
}

}  // namespace qzmessage
