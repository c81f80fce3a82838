#pragma once
// The host's real number: a double with the host's tolerant equality.
class PMReal {
 public:
  constexpr PMReal() = default;
  constexpr PMReal(double v) : v_(v) {}  // NOLINT: reals convert freely
  constexpr operator double() const { return v_; }
  constexpr double GetValue() const { return v_; }
  PMReal& operator+=(PMReal o) { v_ += o.v_; return *this; }
  PMReal& operator-=(PMReal o) { v_ -= o.v_; return *this; }

 private:
  double v_ = 0.0;
};
