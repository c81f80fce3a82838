#pragma once
// A part of a value held on the heap, made only when first written and
// copied with its owner: the owner stays a value (copies are deep) while
// the part costs one null pointer until it is used.
#include <memory>
#include <utility>

namespace qz {

template <class T>
class CopiedPart {
 public:
  CopiedPart() = default;
  CopiedPart(const CopiedPart& other) : part_(other.part_ ? std::make_unique<T>(*other.part_) : nullptr) {}
  CopiedPart& operator=(const CopiedPart& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<T>(*other.part_) : nullptr;
    return *this;
  }
  CopiedPart(CopiedPart&&) noexcept = default;
  CopiedPart& operator=(CopiedPart&&) noexcept = default;
  ~CopiedPart() = default;

  // Null until the part is first written.
  const T* Get() const { return part_.get(); }
  T* Get() { return part_.get(); }
  // The part, made (as T's default) when there is none yet.
  T& Edit() {
    if (!part_) part_ = std::make_unique<T>();
    return *part_;
  }

 private:
  std::unique_ptr<T> part_;
};

}  // namespace qz
