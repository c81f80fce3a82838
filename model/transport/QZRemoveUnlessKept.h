#pragma once
// Removes a file when it goes out of scope unless it was kept: a temporary
// that is published by a rename is kept; on every other path it goes.
#include <unistd.h>

#include <string>
#include <utility>

class QZRemoveUnlessKept {
 public:
  explicit QZRemoveUnlessKept(std::string path) : path_(std::move(path)) {}
  ~QZRemoveUnlessKept() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  QZRemoveUnlessKept(const QZRemoveUnlessKept&) = delete;
  QZRemoveUnlessKept& operator=(const QZRemoveUnlessKept&) = delete;

  const std::string& path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};
