#pragma once
// A run of link state checks on one thread, such as one listing of a
// document's links. While one lives, each check looks its file up relative
// to an open handle on the file's folder, made at the run's first check in
// that folder and closed when the run ends: a listing of hundreds of files in
// a few folders walks each folder's path once instead of once per file.
// Every check still asks the system about the file itself, so a file
// changed, removed or made unreadable is seen at once; a folder moved or
// replaced while a run lives is seen by the next run. Runs may nest: the
// outermost one closes the handles.
namespace HostLinks {
class StateCheckRun {
 public:
  StateCheckRun();
  ~StateCheckRun();
  StateCheckRun(const StateCheckRun&) = delete;
  StateCheckRun& operator=(const StateCheckRun&) = delete;
};
}  // namespace HostLinks
