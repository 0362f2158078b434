#pragma once
// A table of fixed capacity: its storage is reserved once, entries are used
// from 0 up to Count() - 1, and an entry past the capacity is refused rather
// than written anywhere.

#include <cstddef>
#include <vector>

namespace kestron {

template <typename T, size_t Capacity>
class FixedTable {
 public:
  static constexpr size_t kCapacity = Capacity;

  FixedTable() { items_.reserve(Capacity); }

  // False when the table is full.
  bool Add(T item) {
    if (items_.size() >= Capacity) return false;
    items_.push_back(std::move(item));
    return true;
  }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  T& Back() { return items_.back(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};

}  // namespace kestron
