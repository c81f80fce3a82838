// The letters a menu's entries are chosen by from the keyboard
// (QtMnemonics.h).
#include "QtMnemonics.h"

#include <QAction>
#include <QHash>
#include <QSet>
#include <QVariant>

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

namespace {

// A digit given as an entry's letter stands after its words, as " (&1)".
bool EndsInGivenDigit(const QString& words) {
  const int n = static_cast<int>(words.size());
  return n >= 5 && words[n - 5] == ' ' && words[n - 4] == '(' && words[n - 3] == '&' && words[n - 2].isDigit() &&
         words[n - 1] == ')' && MnemonicAt(words) == n - 2;
}

}  // namespace

QString WithoutMnemonic(const QString& words) {
  if (EndsInGivenDigit(words)) return words.left(words.size() - 5);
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

// Set on an entry whose letter the host gave (not one its words named): the
// words as they were before it.
constexpr const char* kWordsBeforeLetter = "qzWordsBeforeLetter";

// The letters and digits of `words` an entry may be chosen by, lower case,
// each once: the first letters of its words first, then the others in
// order. A shown "&" ("&&") is none.
QList<QChar> Candidates(const QString& words) {
  QList<QChar> starts, others;
  bool wordStart = true;
  for (int i = 0; i < words.size(); ++i) {
    const QChar c = words[i];
    if (c == '&') {
      ++i;
      wordStart = false;
      continue;
    }
    const bool letter = c.isLetterOrNumber();
    if (letter) (wordStart ? starts : others).append(c.toLower());
    wordStart = !letter;
  }
  QList<QChar> all;
  for (const QList<QChar>* part : {&starts, &others})
    for (QChar c : *part)
      if (!all.contains(c)) all.append(c);
  return all;
}

// One letter for each entry, none for two: entries matched to letters by
// augmenting paths, so that an entry whose only free letter another entry
// took can have it where that entry has another left.
class LetterMatch {
 public:
  LetterMatch(const QList<QList<QChar>>& candidates, const QHash<QChar, int>& declared)
      : candidates_(candidates), owner_(declared) {}

  // Gives entry `i` a letter, moving others along where it must; false
  // where none is left for it.
  bool Give(int i) {
    for (QChar c : candidates_[i])
      if (!owner_.contains(c)) {
        owner_.insert(c, i);
        return true;
      }
    QSet<QChar> seen;
    return Augment(i, seen);
  }
  // The letter each entry holds.
  QHash<int, QChar> Letters() const {
    QHash<int, QChar> letters;
    for (auto it = owner_.begin(); it != owner_.end(); ++it)
      if (it.value() >= 0) letters.insert(it.value(), it.key());
    return letters;
  }
  bool Taken(QChar c) const { return owner_.contains(c); }

 private:
  bool Augment(int i, QSet<QChar>& seen) {
    for (QChar c : candidates_[i]) {
      if (seen.contains(c)) continue;
      seen.insert(c);
      const auto held = owner_.find(c);
      // A letter the entry's words named (-1) stays where it is.
      if (held == owner_.end() || (held.value() >= 0 && Augment(held.value(), seen))) {
        owner_.insert(c, i);
        return true;
      }
    }
    return false;
  }

  const QList<QList<QChar>>& candidates_;
  QHash<QChar, int> owner_;  // letter -> entry holding it; -1 for a named one
};

}  // namespace

void SetMenuWords(QAction* entry, const QString& words) {
  const QVariant before = entry->property(kWordsBeforeLetter);
  const QString shown = before.isValid() ? before.toString() : entry->text();
  if (WithoutMnemonic(shown) == WithoutMnemonic(words)) return;
  entry->setText(words);
  entry->setProperty(kWordsBeforeLetter, QVariant());
}

void GiveMnemonics(const QList<QAction*>& entries) {
  // The letters given before are given again: the entries shown may have
  // changed since (one renamed, one shown or hidden), and a letter given
  // beside them then may be needed by another entry or lie free.
  for (QAction* entry : entries) {
    const QVariant before = entry->property(kWordsBeforeLetter);
    if (!before.isValid()) continue;
    entry->setText(before.toString());
    entry->setProperty(kWordsBeforeLetter, QVariant());
  }
  const auto counts = [](const QAction* entry) { return !entry->isSeparator() && entry->isVisible(); };
  QHash<QChar, int> named;  // the letters entries named themselves
  for (const QAction* entry : entries)
    if (const int at = MnemonicAt(entry->text()); counts(entry) && at >= 0) named.insert(entry->text()[at].toLower(), -1);
  // The entries in the menu's order, whatever their state: an entry keeps
  // its letter as it is greyed or enabled, and a person learns it once.
  QList<QAction*> open;
  QList<QList<QChar>> candidates;
  for (QAction* entry : entries)
    if (counts(entry) && MnemonicAt(entry->text()) < 0) {
      open.append(entry);
      candidates.append(Candidates(entry->text()));
    }
  LetterMatch match(candidates, named);
  QList<int> without;
  for (int i = 0; i < open.size(); ++i)
    if (!match.Give(i)) without.append(i);
  const QHash<int, QChar> letters = match.Letters();
  for (int i = 0; i < open.size(); ++i) {
    QAction* entry = open[i];
    const auto letter = letters.find(i);
    if (letter == letters.end()) continue;
    QString words = entry->text();
    // Its first place in the words: a word's first letter where it is one.
    int at = -1;
    bool wordStart = true;
    for (int k = 0; k < words.size() && at < 0; ++k) {
      if (words[k] == '&') {
        ++k;
        wordStart = false;
        continue;
      }
      const bool isLetter = words[k].isLetterOrNumber();
      if (isLetter && wordStart && words[k].toLower() == letter.value()) at = k;
      wordStart = !isLetter;
    }
    for (int k = 0; k < words.size() && at < 0; ++k) {
      if (words[k] == '&') {
        ++k;
        continue;
      }
      if (words[k].toLower() == letter.value()) at = k;
    }
    if (at < 0) continue;
    entry->setProperty(kWordsBeforeLetter, words);
    entry->setText(words.insert(at, '&'));
  }
  // A menu longer than the letters its words offer: the entries left take a
  // digit of their own after their words, 1 to 9 and then 0.
  const QString digits = QStringLiteral("1234567890");
  int next = 0;
  for (int i : without) {
    while (next < digits.size() && match.Taken(digits[next])) ++next;
    if (next == digits.size()) break;
    QAction* entry = open[i];
    const QString words = entry->text();
    entry->setProperty(kWordsBeforeLetter, words);
    entry->setText(words + QStringLiteral(" (&") + digits[next++] + QStringLiteral(")"));
  }
}

}  // namespace HostUIQt
