// Notch groups saved as a pattern file and loaded back after deleted
// elements made the save renumber: every block names the renumbered chain,
// mark and reference elements, every mark its renumbered record, and the
// reference index gives the same rows under the new numbers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_fixture.h"

namespace notchtest {
namespace {

class NotchFileTest : public NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    files::PatternInfoReset();
    files::PatternSaveReset();
    files::SavedFileForm() = 2;
    files::CurrentFileForm() = 2;
  }
  // A mark with its seam point at (x, y): its identity across the save.
  static int16_t Mark(float x, float y) {
    notches::NotchMarkBody body;
    body.endA = {x, y + 1};
    body.endB = {x, y - 1};
    body.seam = {x, y};
    return notches::NotchMarkStore(body);
  }
  // An element's identity: its first point.
  static std::pair<float, float> Key(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return {-1, -1};
    if (kind == notches::kNotchMarkKind) return {sc.rec[4], sc.rec[5]};
    return {sc.rec[0], sc.rec[1]};
  }
  // Every record as what it names: (block, list, position) -> identity.
  using Shape = std::map<std::tuple<int, int, int>, std::pair<float, float>>;
  static std::vector<Shape> Shapes() {
    std::vector<Shape> out;
    for (int16_t record : OfKind(notches::kNotchDefKind)) {
      notches::NotchRecord r;
      EXPECT_TRUE(notches::NotchRecordRead(record, r));
      Shape s;
      for (int k = 0; k < r.blockCount; ++k) {
        const notches::NotchDefBlock& b = r.blocks[k];
        for (int i = 0; i < b.chainCount; ++i) s[{k, 0, i}] = Key(b.chain[i]);
        const int forward = b.Subtype() >= 4 ? 1 : b.forwardCount;
        for (int i = 0; i < forward; ++i) {
          s[{k, 1, i}] = Key(b.forward[i]);
          EXPECT_EQ(Entry(b.forward[i]).owner, record);
        }
        if (b.Subtype() >= 4) s[{k, 3, 0}] = Key(b.ReferenceElement());
        for (int i = 0; i < b.backwardCount; ++i) {
          s[{k, 2, i}] = Key(b.backward[i]);
          EXPECT_EQ(Entry(b.backward[i]).owner, record);
        }
      }
      out.push_back(s);
    }
    return out;
  }
  // The index rows of every line, by identities.
  static std::set<std::tuple<int, float, float, float, float>> Rows() {
    std::set<std::tuple<int, float, float, float, float>> out;
    for (int16_t line : OfKind(store::kKindLine)) {
      std::vector<notches::ElementRefEntry> rows(20);
      int32_t count = 0;
      notches::RefIndexUsersFind(notches::kRefByNumber, line, store::ValueEmpty(), rows.data(), 20,
                                 count);
      for (int32_t i = 0; i < count; ++i) {
        notches::NotchRecord r;
        EXPECT_TRUE(notches::NotchRecordRead(rows[i].record, r));
        // The record by the identity of its first chain element.
        const auto first = Key(r.blocks[0].chain[0]);
        const auto key = Key(line);
        out.insert({rows[i].type, key.first, key.second, first.first, first.second});
      }
    }
    return out;
  }
};

TEST_F(NotchFileTest, GroupsOfOneTwoAndFourBlocksSurviveARenumberingSave) {
  // Elements deleted first: the saved file numbers everything after them anew.
  for (int i = 0; i < 5; ++i) store::ElementDelete(1, Line({-5, float(i)}, {-1, float(i)}));
  auto block = [](std::vector<int16_t> chain, std::vector<int16_t> forward,
                  std::vector<int16_t> backward, int16_t count, int16_t number) {
    notches::NotchDefBlock b;
    b.blockCount = count;
    b.blockNumber = number;
    b.subtype = 1;
    b.followMode = 2;
    b.chainCount = static_cast<int16_t>(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) b.chain[i] = chain[i], b.direction[i] = 1;
    b.forwardCount = static_cast<int16_t>(forward.size());
    for (size_t i = 0; i < forward.size(); ++i) b.forward[i] = forward[i];
    b.backwardCount = static_cast<int16_t>(backward.size());
    for (size_t i = 0; i < backward.size(); ++i) b.backward[i] = backward[i];
    return b;
  };
  // One block on two lines.
  const int16_t a1 = Line({0, 0}, {10, 0}), a2 = Line({10, 0}, {10, 5});
  notches::NotchDefBlock one = block({a1, a2}, {Mark(2, 0), Mark(4, 0)}, {Mark(10, 3)}, 1, 1);
  ASSERT_GT(notches::NotchDefStore(1, 1, 0, &one), 0);
  // Two blocks.
  notches::NotchDefBlock two[2] = {block({Line({0, 20}, {10, 20})}, {Mark(3, 20)}, {}, 2, 1),
                                   block({Line({0, 30}, {10, 30})}, {Mark(3, 30)}, {}, 2, 2)};
  ASSERT_GT(notches::NotchDefStore(1, 2, 0, two), 0);
  // Four blocks.
  notches::NotchDefBlock four[4];
  for (int k = 0; k < 4; ++k) {
    const float y = 40.0f + 5.0f * k;
    four[k] =
        block({Line({0, y}, {10, y})}, {Mark(5, y)}, {Mark(9, y)}, 4, static_cast<int16_t>(k + 1));
  }
  ASSERT_GT(notches::NotchDefStore(1, 4, 0, four), 0);
  // One block of subtype 4 with its reference element.
  notches::NotchDefBlock crossing = block({Line({0, 70}, {10, 70})}, {Mark(6, 70)}, {}, 1, 1);
  crossing.subtype = notches::kNotchSubtypeCrossing;
  crossing.forward[1] = Line({6, 68}, {6, 72});
  ASSERT_GT(notches::NotchDefStore(1, 1, 0, &crossing), 0);

  const std::vector<Shape> before = Shapes();
  const auto rowsBefore = Rows();
  ASSERT_EQ(before.size(), 4u);
  ASSERT_FALSE(rowsBefore.empty());

  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "notches"), 0);
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "notches"), 0);
  EXPECT_LT(notches::NotchElementCount(), 50) << "the deleted elements are gone";
  EXPECT_EQ(Shapes(), before);
  EXPECT_EQ(Rows(), rowsBefore);
}

}  // namespace
}  // namespace notchtest
