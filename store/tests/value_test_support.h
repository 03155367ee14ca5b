// Shared fixture of the value tests: each test runs in a fresh folder of its
// own (the heap file lies in the current folder) with a fresh heap.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace store::testing {

class ValueHeapTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-values-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    ASSERT_EQ(ValueHeapControl(store::kHeapCreate), 0);
    ValueListsReset();
  }
  void TearDown() override {
    ValueHeapControl(store::kHeapClose);
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  static ValueHandle Point(float x, float y) {
    const ValueRecord r = ValueRecordFromPoint(x, y);
    return ValueAppend(kValuePoint, 0, 0, r.data(), 1);
  }
  static void PointOf(ValueHandle v, float& x, float& y) {
    ValueRecord r{};
    ValueRecordRead(v, 1, r.data(), 1);
    ValueRecordToPoint(r.data(), x, y);
  }
  // The item handles of a list, in order.
  static std::vector<ValueHandle> Items(ValueHandle list) {
    std::vector<ValueHandle> out;
    for (int i = 1; i <= ValueCount(list); ++i) out.push_back(ValueListItems(list, i, i));
    return out;
  }

  std::string folder_;
  std::filesystem::path previous_;
};

inline bool SameHandle(ValueHandle a, ValueHandle b) {
  return a.kind == b.kind && a.tag == b.tag && a.count == b.count && a.first == b.first;
}

}  // namespace store::testing
