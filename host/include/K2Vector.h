#pragma once
#include <cstddef>
#include <vector>

#include "PMTypes.h"

// The host's vector: records held by value.
template <class T>
class K2Vector : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  int32 Length() const { return static_cast<int32>(this->size()); }
  void Append(const T& v) { this->push_back(v); }
  void Insert(const T& v, int32 at) { this->insert(this->begin() + at, v); }
  void Remove(int32 at) { this->erase(this->begin() + at); }
  void erase(int32 at) { Remove(at); }
  using std::vector<T>::erase;
  // Index of the first element equal to v, -1 when none.
  int32 Location(const T& v) const {
    for (std::size_t i = 0; i < this->size(); ++i)
      if ((*this)[i] == v) return static_cast<int32>(i);
    return -1;
  }
};
