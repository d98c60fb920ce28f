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
  // Empties the list element by element, as the clear calls do.
  void RemoveAll() {
    while (!items_.empty()) items_.pop_front();
    items_.shrink_to_fit();
  }
  std::size_t GetCount() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  const T& GetHead() const { return items_.front(); }
  const T& GetTail() const { return items_.back(); }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::deque<T> items_;
};

}  // namespace platform
