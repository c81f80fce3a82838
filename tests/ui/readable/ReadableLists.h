#pragma once
// The readability check's two reviewed lists, read by each run of it over
// the plug-ins' windows (the views as they first show, every state
// scripts/screens pictures, the real window's road):
//  - readable_out_of_tab.txt: the inputs kept out of the Tab round by
//    design, "<widget ID> <why>" a line;
//  - readable_known.txt: the findings known in today's windows and awaiting
//    their mend, "<widget ID> <fault>" a line (HostUIQt::ReadableProblem's
//    Key()). A run names each known finding it meets as known, and fails on
//    any other; a list shrinks as the windows are mended.
// Lines starting with "#" and blank lines are comments.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "QtReadable.h"

class QWidget;

namespace readable_lists {

// The lines of a list: the whole line, or only its first word.
inline std::set<std::string> Read(const std::string& name, bool firstWord) {
  std::set<std::string> lines;
  std::ifstream in(std::string(QZ_READABLE_LISTS_DIR) + "/" + name);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.insert(firstWord ? line.substr(0, line.find(' ')) : line);
  }
  return lines;
}
inline const std::set<std::string>& OutOfTab() {
  static const std::set<std::string> ids = Read("readable_out_of_tab.txt", true);
  return ids;
}
inline const std::set<std::string>& Known() {
  static const std::set<std::string> known = Read("readable_known.txt", false);
  return known;
}

// The window checked with the reviewed Tab list: its findings not known,
// one a line after `where`; the known ones are printed as known.
inline std::string UnknownFindings(QWidget* window, const std::string& where) {
  std::string unknown;
  for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(window, OutOfTab())) {
    if (Known().count(problem.Key())) {
      std::printf("known finding, %s: %s\n", where.c_str(), problem.Describe().c_str());
      continue;
    }
    unknown += "  " + where + ": " + problem.Describe() + "\n";
  }
  return unknown;
}

}  // namespace readable_lists
