// The ordered list the service object keeps its namespaces, parameters,
// vendors and components in: append a copy at the tail, walk from head to
// tail, remove one at a time from the head, count. A deque keeps appends and
// removals cheap and allocates its nodes in blocks.
#pragma once

#include <cstddef>
#include <deque>

namespace platform {

template <typename T>
class OrderedList {
 public:
  using const_iterator = typename std::deque<T>::const_iterator;

  void AddTail(const T& element) { items_.push_back(element); }
  void AddTail(T&& element) { items_.push_back(std::move(element)); }
  void RemoveHead() { items_.pop_front(); }
  // Empties the list element by element, as the clear calls do. A list
  // that was long (a bill of material of many components) gives its block
  // map back too; a short one keeps its one block for the next elements, as
  // a send loop clears and refills the same few.
  void RemoveAll() {
    const bool wasLong = items_.size() > kKeptElements;
    while (!items_.empty()) items_.pop_front();
    if (wasLong) items_.shrink_to_fit();
  }
  std::size_t GetCount() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  const T& GetHead() const { return items_.front(); }
  const T& GetTail() const { return items_.back(); }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  static constexpr std::size_t kKeptElements = 256;
  std::deque<T> items_;
};

}  // namespace platform
