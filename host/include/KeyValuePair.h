#pragma once
// The host's pair of a key and a value, held by value (tenant lists, result lists).

template <class K, class V>
class KeyValuePair {
 public:
  KeyValuePair() = default;
  KeyValuePair(const K& key, const V& value) : key_(key), value_(value) {}
  const K& Key() const { return key_; }
  const V& Value() const { return value_; }
  V& Value() { return value_; }
  friend bool operator==(const KeyValuePair& a, const KeyValuePair& b) {
    return a.key_ == b.key_ && a.value_ == b.value_;
  }
  friend bool operator!=(const KeyValuePair& a, const KeyValuePair& b) { return !(a == b); }

 private:
  K key_{};
  V value_{};
};
