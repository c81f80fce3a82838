#pragma once
// A run of link state checks on one thread, such as one listing of a
// document's links. While one lives, each check looks its file up relative
// to an open handle on the file's folder, made at the run's first check in
// that folder and closed when the run ends: a listing of hundreds of files in
// a few folders walks each folder's path once instead of once per file.
// A file looked at before, by this or an earlier run of the thread, and
// unchanged since as the system's file events tell, is answered from that
// look (LinkStateWatch.h); any other is asked of the system. So a file
// changed, removed or made unreadable is seen at once. A folder moved or
// replaced while a run lives is seen at once for watched files, and by the
// next run for files looked up through a folder handle. Runs may nest: the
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
