// The letters a menu's entries are chosen by from the keyboard
// (QtMnemonics.h).
#include "QtMnemonics.h"

#include <QAction>
#include <QSet>

#include "HostUI.h"
#include "PMString.h"

namespace HostUIQt {

int MnemonicAt(const QString& words) {
  for (int i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != '&') continue;
    if (words[i + 1] != '&') return i + 1;
    ++i;  // "&&" is a shown "&"
  }
  return -1;
}

QString WithoutMnemonic(const QString& words) {
  const int at = MnemonicAt(words);
  return at < 0 ? words : QString(words).remove(at - 1, 1);
}

QString MenuWords(const PMString& name) {
  const QString shown = QString::fromStdString(HostUI::ShownText(name).GetUTF8String());
  if (!name.GetTranslatable()) return QString(shown).replace('&', "&&");
  // Only an "&" before a letter or digit names one; "&&" stays a shown "&"
  // and any other "&" is shown as it is.
  QString words;
  for (int i = 0; i < shown.size(); ++i) {
    if (shown[i] == '&' && i + 1 < shown.size() && shown[i + 1] == '&') {
      words += "&&";
      ++i;
    } else if (shown[i] == '&' && !(i + 1 < shown.size() && shown[i + 1].isLetterOrNumber())) {
      words += "&&";
    } else {
      words += shown[i];
    }
  }
  // Two named letters in one entry: the first holds, the others are shown.
  if (const int at = MnemonicAt(words); at >= 0)
    for (int i = at + 1; i + 1 < words.size(); ++i)
      if (words[i] == '&') {
        if (words[i + 1] == '&') ++i;
        else words.insert(i++, '&');
      }
  return words;
}

namespace {

// The place of a letter of `words` free in `taken`: a word's first letter
// first, else any letter or digit; -1 when none is free.
int FreeLetter(const QString& words, const QSet<QChar>& taken) {
  for (const bool wordStartsOnly : {true, false}) {
    bool wordStart = true;
    for (int i = 0; i < words.size(); ++i) {
      const QChar c = words[i];
      if (c == '&') {
        ++i;  // a shown "&" ("&&") is no letter to take
        wordStart = false;
        continue;
      }
      const bool letter = c.isLetterOrNumber();
      if (letter && (wordStart || !wordStartsOnly) && !taken.contains(c.toLower())) return i;
      wordStart = !letter;
    }
  }
  return -1;
}

}  // namespace

void GiveMnemonics(const QList<QAction*>& entries) {
  QSet<QChar> taken;
  for (const QAction* entry : entries)
    if (const int at = MnemonicAt(entry->text()); !entry->isSeparator() && at >= 0)
      taken.insert(entry->text()[at].toLower());
  for (QAction* entry : entries) {
    if (entry->isSeparator() || MnemonicAt(entry->text()) >= 0) continue;
    QString words = entry->text();
    const int at = FreeLetter(words, taken);
    if (at < 0) continue;
    taken.insert(words[at].toLower());
    entry->setText(words.insert(at, '&'));
  }
}

}  // namespace HostUIQt
