// The ordered list: copies appended at the tail, walked head to tail, removed
// one at a time until empty, and usable again afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ordered_list.h"

namespace {

using List = platform::OrderedList<std::string>;

std::vector<std::string> Walk(const List& list) { return std::vector<std::string>(list.begin(), list.end()); }

TEST(OrderedList, KeepsCopiesInAppendOrder) {
  List list;
  EXPECT_TRUE(list.IsEmpty());
  std::string element = "first";
  list.AddTail(element);
  element = "changed after append";
  list.AddTail(std::string("second"));
  list.AddTail("third");
  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(Walk(list), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(list.GetHead(), "first");
  EXPECT_EQ(list.GetTail(), "third");
}

TEST(OrderedList, EmptiesOneAtATimeAndIsReusable) {
  List list;
  // More than one block of nodes, so that emptying releases several.
  for (int i = 0; i < 25; ++i) list.AddTail(std::to_string(i));
  list.RemoveHead();
  EXPECT_EQ(list.GetHead(), "1");
  EXPECT_EQ(list.GetCount(), 24u);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(Walk(list).empty());
  list.RemoveAll();  // emptying an empty list is harmless
  list.AddTail("again");
  EXPECT_EQ(Walk(list), std::vector<std::string>{"again"});
}

}  // namespace
