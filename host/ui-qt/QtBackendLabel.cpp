// The breaks a label's long words get (QtBackendLabel.h).
#include "QtBackendLabel.h"

namespace HostUIQtBackend {

// Counts the characters since the last space and keeps `inserted` in step with the result, one
// entry per character, so SelectableLabel can drop the breaks by index.
QString Breakable(const QString& text, std::vector<bool>* inserted) {
  constexpr int kLongWord = 30, kEvery = 10;
  QString out;
  out.reserve(text.size());
  if (inserted) inserted->clear();
  int run = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    run = c.isSpace() ? 0 : run + 1;
    out.append(c);
    if (inserted) inserted->push_back(false);
    // A 45-letter word gets breaks after letters 30 and 40, a 30-letter one none. A place between
    // the halves of a surrogate pair is skipped, as a break would split the character.
    if (run >= kLongWord && run % kEvery == 0 && !c.isHighSurrogate() && i + 1 < text.size() &&
        !text.at(i + 1).isSpace()) {
      out.append(QChar(0x200B));
      if (inserted) inserted->push_back(true);
    }
  }
  return out;
}

}  // namespace HostUIQtBackend
