#pragma once
// Inside libQuzaraHostUI: whether a person can read and reach everything a
// window shows at its present size. The check reads the Qt widgets as they
// are laid out, so it sees what a picture of the window shows, not what the
// widget model declares.
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace HostUIQt {

// One thing a person could not read or reach: the widget (its ID as the
// back end names it, its Qt class, its text) and what is wrong with it.
struct ReadableProblem {
  std::string widget;
  std::string problem;
  // The widget's ID alone ("<ID>", or "<nearest ID>/<class>" for a widget
  // of the toolkit's own inside it) and the fault without its measures
  // ("text is cut"): together they name a finding across runs, in a list
  // of findings known and awaiting their mend.
  std::string id;
  std::string kind;
  // "<widget>: <problem>", as a failing check prints it.
  std::string Describe() const;
  // "<id> <kind>", a line of such a list.
  std::string Key() const;
};

// The height of a window's title bar: the style's, or the window manager's
// bar where it framed a window of ours taller.
int TitleBarHeight(const QWidget* window);
// What a title bar holds beside the title (the window's icon, its minimise,
// maximise and close buttons, the margins), in title bar heights.
inline constexpr int kTitleBarChromeInBarHeights = 5;
// The width a window needs for its whole title to show in its title bar
// under a window manager: the title in the application's font made bold,
// beside the bar's icon and buttons.
int TitleBarWidth(const QWidget* window);

// The dynamic property where the back end keeps the text a plug-in gave a
// label it shows shortened to one line (with an ellipsis, the whole text its
// tip): the check measures that text, not the shortened one, which always
// fits.
inline constexpr const char* kReadableGivenText = "qzGivenText";

// Checks one top-level window as it is shown now:
//  - a visible widget lies inside its parent's visible area, unless a
//    scroll area it is in can bring it into view;
//  - nothing a person reads is cut or elided at the window's present size:
//    a label's text as the plug-in gave it, a button's, check box's or tool
//    button's, a drop-down's current text, an empty box's placeholder, a
//    column header, the cells of a list's or tree's rows in view (a cut
//    cell named with its column's title where the list has titles), the
//    items of an open menu, and the window's title; and the window fits on
//    its screen (what lies past the screen's edge nobody can scroll to);
//  - no text shows a string table's key in place of its words: a widget's,
//    a cell's, a column header's, a menu bar's titles and the items of its
//    menus and of an open menu (closed sub-menus' too) and their tips;
//  - every enabled input is reached by Tab from the window's first one,
//    but for those whose IDs `outOfTab` lists (a reviewed list of inputs
//    kept out of the Tab round by design) and the toolkit's own window
//    chrome (a tool bar's or a dock's title buttons, reached otherwise);
//  - no two visible sibling controls overlap where both show something;
//  - a form's labelled fields stacked in one column start on one left edge,
//    and no push button is more than twice as wide as its words with the
//    platform's margins.
// Empty when all is well.
std::vector<ReadableProblem> CheckReadable(QWidget* window, const std::set<std::string>& outOfTab = {});

// With QZ_READABLE_REPORT naming a file, checks the window and appends a
// line for each finding to that file: "<picture>\t<id> <kind>\t<widget>:
// <problem>", the picture named as its file is, without folder and ".png";
// then "<picture>\t-\tchecked, <n> findings", so a picture without
// findings is known checked too.
// Run where a picture of what a person sees is written (scripts/screens),
// so that each state pictured is checked too. Nothing without it.
void ReportReadable(QWidget* window, const std::string& picturePath);

}  // namespace HostUIQt
