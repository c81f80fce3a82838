#pragma once
// The host's point: a pair of reals in some coordinate space (pasteboard,
// page, ...), as page geometry hands them around.
#include "PMReal.h"

class PMPoint {
 public:
  constexpr PMPoint() = default;
  constexpr PMPoint(PMReal x, PMReal y) : x_(x), y_(y) {}
  constexpr PMReal X() const { return x_; }
  constexpr PMReal Y() const { return y_; }
  void X(PMReal x) { x_ = x; }
  void Y(PMReal y) { y_ = y; }
  friend bool operator==(const PMPoint& a, const PMPoint& b) { return a.x_ == b.x_ && a.y_ == b.y_; }
  friend bool operator!=(const PMPoint& a, const PMPoint& b) { return !(a == b); }

 private:
  PMReal x_;
  PMReal y_;
};
