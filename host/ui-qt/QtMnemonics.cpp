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

// Set on an entry whose letter the host gave (not one its words named).
constexpr const char* kGivenMnemonic = "qzGivenMnemonic";

// The place in `words` of the letter to take: a word's first letter no
// entry has where there is one, else any such letter or digit; where the
// words have none free (a menu longer than the letters its words offer),
// the one the fewest entries share, and one no enabled entry has where it
// can be (a shared letter only selects, and would no longer choose the
// enabled entry at once). -1 for words without a letter or digit.
int LetterToTake(const QString& words, const QHash<QChar, int>& taken, const QSet<QChar>& enabledHas) {
  int best = -1, bestCost = 0;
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
      if (letter && (wordStart || !wordStartsOnly)) {
        const int shared = taken.value(c.toLower(), 0);
        if (shared == 0) return i;
        const int cost = shared + (enabledHas.contains(c.toLower()) ? 1000 : 0);
        if (best < 0 || cost < bestCost) {
          best = i;
          bestCost = cost;
        }
      }
      wordStart = !letter;
    }
  }
  return best;
}

}  // namespace

void SetMenuWords(QAction* entry, const QString& words) {
  if (WithoutMnemonic(entry->text()) == WithoutMnemonic(words)) return;
  entry->setText(words);
  entry->setProperty(kGivenMnemonic, false);
}

void GiveMnemonics(const QList<QAction*>& entries) {
  // The letters given before are given again: the entries shown may have
  // changed since (one renamed, one shown or hidden), and a letter given
  // beside them then may be shared needlessly or lie free.
  for (QAction* entry : entries)
    if (entry->property(kGivenMnemonic).toBool()) {
      entry->setProperty(kGivenMnemonic, false);
      if (const int at = MnemonicAt(entry->text()); at >= 0) entry->setText(QString(entry->text()).remove(at - 1, 1));
    }
  const auto counts = [](const QAction* entry) { return !entry->isSeparator() && entry->isVisible(); };
  QHash<QChar, int> taken;  // how many entries each letter chooses
  QSet<QChar> enabledHas;   // the letters of enabled entries
  for (const QAction* entry : entries)
    if (const int at = MnemonicAt(entry->text()); counts(entry) && at >= 0) {
      ++taken[entry->text()[at].toLower()];
      if (entry->isEnabled()) enabledHas.insert(entry->text()[at].toLower());
    }
  // The enabled entries first: where letters run short, the entries that
  // cannot run now share them.
  for (const bool enabled : {true, false})
    for (QAction* entry : entries) {
      if (!counts(entry) || entry->isEnabled() != enabled || MnemonicAt(entry->text()) >= 0) continue;
      QString words = entry->text();
      const int at = LetterToTake(words, taken, enabledHas);
      if (at < 0) continue;
      ++taken[words[at].toLower()];
      if (enabled) enabledHas.insert(words[at].toLower());
      entry->setText(words.insert(at, '&'));
      entry->setProperty(kGivenMnemonic, true);
    }
}

}  // namespace HostUIQt
