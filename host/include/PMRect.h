#pragma once
// The host's rectangle: left, top, right and bottom in points, y growing
// downwards, as page geometry hands bounds around.
#include "PMReal.h"

class PMRect {
 public:
  constexpr PMRect() = default;
  constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}
  constexpr PMReal Left() const { return left_; }
  constexpr PMReal Top() const { return top_; }
  constexpr PMReal Right() const { return right_; }
  constexpr PMReal Bottom() const { return bottom_; }
  constexpr PMReal Width() const { return right_ - left_; }
  constexpr PMReal Height() const { return bottom_ - top_; }
  friend bool operator==(const PMRect& a, const PMRect& b) {
    return a.left_ == b.left_ && a.top_ == b.top_ && a.right_ == b.right_ && a.bottom_ == b.bottom_;
  }
  friend bool operator!=(const PMRect& a, const PMRect& b) { return !(a == b); }

 private:
  PMReal left_;
  PMReal top_;
  PMReal right_;
  PMReal bottom_;
};
