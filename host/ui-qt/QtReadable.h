#pragma once
// Inside libQuzaraHostUI: whether a person can read and reach everything a
// window shows at its present size. The check reads the Qt widgets as they
// are laid out, so it sees what a picture of the window shows, not what the
// widget model declares.
#include <string>
#include <vector>

class QWidget;

namespace HostUIQt {

// One thing a person could not read or reach: the widget (its ID as the
// back end names it, its Qt class, its text) and what is wrong with it.
struct ReadableProblem {
  std::string widget;
  std::string problem;
  // "<widget>: <problem>", as a failing check prints it.
  std::string Describe() const;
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

// The property set on a widget whose plug-in keeps it out of the Tab round
// by design (its event handler wants no Tab focus): the check does not ask
// Tab to reach it; the mouse and its own keys do.
inline constexpr const char* kReadableOutOfTabByDesign = "qzOutOfTabByDesign";

// Checks one top-level window as it is shown now:
//  - a visible widget lies inside its parent's visible area, unless a
//    scroll area it is in can bring it into view;
//  - no label, button, check box, column header or the window's title is
//    cut or elided at the window's present size, and the window fits on its
//    screen (what lies past the screen's edge nobody can scroll to);
//  - every enabled input is reached by Tab from the window's first one,
//    but for one kept out of the Tab round by design;
//  - no two visible sibling controls overlap where both show something.
// Empty when all is well.
std::vector<ReadableProblem> CheckReadable(QWidget* window);

}  // namespace HostUIQt
