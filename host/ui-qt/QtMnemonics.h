#pragma once
// Inside libQuzaraHostUI: the underlined letter of each entry of a menu
// (the menu bar's titles, the items of its menus, a pop-up menu's items),
// which Alt and the letter (or the letter alone, in an open menu) chooses.
// Given here, by the host, so that every entry has one however it was
// declared, a new one too.
#include <QList>
#include <QString>

class PMString;
class QAction;

namespace HostUIQt {

// Where in the entry's words the letter it is chosen by stands, -1 for none
// ("&&" is an "&" shown, no mark).
int MnemonicAt(const QString& words);

// The words without the mark of their letter ("&&" kept as it is), and
// without a digit given after them (" (&1)").
QString WithoutMnemonic(const QString& words);

// The words a menu shows for `name`: a plug-in's own words (a translatable
// string) may name their letter with "&" before it, as a menu path's titles
// do ("Main:&Window:"); any other "&" (a name the server gave, a job's, a
// filter's) is shown as it is.
QString MenuWords(const PMString& name);

// The entry shows `words` (MenuWords), keeping the letter it was given
// while its words stay the same.
void SetMenuWords(QAction* entry, const QString& words);

// Each entry of one menu that names no letter takes one no other entry of
// that menu has, enabled or greyed: the first letter of one of its words
// where it can, else any letter or digit of them, another entry moving to a
// letter of its own where that frees one. Only where the menu is longer than
// the letters its words offer does an entry take a digit, shown after its
// words (" (&1)"). A letter an entry names itself is kept; separators and
// entries without words are passed over.
void GiveMnemonics(const QList<QAction*>& entries);

}  // namespace HostUIQt
