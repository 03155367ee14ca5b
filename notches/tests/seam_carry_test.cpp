// Seam records and notch definitions of copied and detached elements: the
// copies are made here as the copy commands make them (stored beside their
// sources with master 0 and the sources' owner codes).
#include "notches/seam_carry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "display/draw_attrs.h"
#include "macros/variables/var_tables.h"
#include "notches/notch_record.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;

// Checks how seam records and notch definitions follow elements that are copied or picked at
// another size. The copy tests build pieces, store copies with Copy, which passes the old and new
// numbers to SeamRecordsCarryOver, and then read the records this made. The edit sync test makes
// no copies and hands over a list of picks instead. New records are recognised by coming after the
// existing ones in OfKind, so the tests depend on that order. Cases of one test share a drawing,
// so they compare with what was there before.
class SeamCarryTest : public seamtest::SeamTest {
 protected:
  // A copy of element n as the copy commands make it; `mirror` flips x.
  static int16_t CopyOf(int16_t n, bool mirror = false) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    EXPECT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    // Only lines are mirrored, by negating the x of both ends: (0, 0) to (10, 0) becomes (0, 0) to
    // (-10, 0). Other kinds are stored unchanged.
    if (mirror && kind == store::kKindLine) {
      sc.rec[0] = -sc.rec[0];
      sc.rec[2] = -sc.rec[2];
    }
    int16_t attrs[store::kAttrCount];
    std::copy(sc.attrs, sc.attrs + store::kAttrCount, attrs);
    int16_t copy = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &copy), 0);
    const seams::EntryKeys k = Keys(n);
    // Copies of seam lines and notch marks keep the owner code but get owner 0, so they are not
    // tied to the source's owner. Copies with any other code keep the owner they had.
    const bool generated =
        k.ownerCode == seams::kOwnerCodeSeam || k.ownerCode == notches::kOwnerCodeNotch;
    seams::EntryOwnerWrite(copy, k.ownerCode, generated ? int16_t{0} : k.owner, 0);
    return copy;
  }

  // Two parallel lists: made[i] is the copy of old[i]. Of gives 0 for an element that was not
  // copied, which is also what a record holds in an empty slot, so the tests can compare the two
  // directly.
  struct Copied {
    std::vector<int16_t> old, made;
    int16_t Of(int16_t n) const {
      const auto it = std::find(old.begin(), old.end(), n);
      return it == old.end() ? int16_t{0} : made[static_cast<size_t>(it - old.begin())];
    }
  };
  static Copied Copy(const std::vector<int16_t>& elements, const std::vector<int16_t>& records,
                     bool mirror = false) {
    Copied c;
    // All copies are made before the carry-over is called, since it needs the complete old and new
    // lists, equally long and in the same order.
    for (int16_t n : elements) {
      c.old.push_back(n);
      c.made.push_back(CopyOf(n, mirror));
    }
    EXPECT_EQ(notches::SeamRecordsCarryOver(1, static_cast<int16_t>(c.old.size()),
                                            static_cast<int16_t>(records.size()), records.data(),
                                            c.old.data(), c.made.data()),
              0);
    return c;
  }

  // The numbers come in the order EntryKeysEach visits them. Tests take back() as the newest
  // record, or index past the ones they know.
  static std::vector<int16_t> OfKind(int16_t kind) {
    std::vector<int16_t> out;
    seams::EntryKeysEach([&](int16_t n, const seams::EntryKeys& k) {
      if (k.kind == kind) out.push_back(n);
    });
    return out;
  }
  // A failed read is reported with the number, but the test goes on with the record as it then
  // stands.
  static SeamAllowanceRecord Record(int16_t n) {
    SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(n, r)) << n;
    return r;
  }
  static std::vector<int16_t> Cat(std::initializer_list<std::vector<int16_t>> lists) {
    std::vector<int16_t> out;
    for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
  }
  static int16_t Master(int16_t n) { return Keys(n).master; }

  // Links a following corner (record `follower`, entry `e`) to a leading one.
  static void Fit(int16_t follower, int e, int16_t leader, int k) {
    // A link is kept on both sides, and each corner names the other's record and entry.
    // Fit(follower, 0, leader, 1) makes the leader's corner 1 name the follower's entry 0, and the
    // follower's corner 0 name the leader's entry 1. Only the follower's side carries
    // kLinkFollows.
    SeamAllowanceRecord r = Record(leader);
    r.corner[k].shapeFlag = seams::kShapeJoined;
    r.corner[k].shape = 2;
    r.corner[k].partnerRecord = follower;
    r.corner[k].partnerEntry = static_cast<int16_t>(e);
    r.corner[k].linkRole = 0;
    ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
    // Read only after the leader is written, so neither change would be lost even if both numbers
    // named the same record.
    r = Record(follower);
    r.corner[e].shapeFlag = seams::kShapeJoined;
    r.corner[e].shape = 2;
    r.corner[e].partnerRecord = leader;
    r.corner[e].partnerEntry = static_cast<int16_t>(k);
    r.corner[e].linkRole = seams::kLinkFollows;
    ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
  }
};

// What is copied decides what the copies' record holds.
TEST_F(SeamCarryTest, CopiesGetARecordOverWhatWasCopied) {
  struct Case {
    const char* what;
    // The elements copied, from the piece made for the case.
    std::function<std::vector<int16_t>(const seamtest::Piece&)> pick;
    // Whether the carry-over is expected to make a new record. Edges without any of their seam
    // lines give none.
    bool record;
  };
  const Case cases[] = {
      {"the whole piece with its graded copies",
       [](const seamtest::Piece& p) {
         return Cat({p.edges.at(1), p.seamLines.at(1), p.edges.at(2), p.seamLines.at(2)});
       },
       true},
      {"the edges alone", [](const seamtest::Piece& p) { return p.edges.at(1); }, false},
      {"the edges and two seam lines",
       [](const seamtest::Piece& p) {
         return Cat({p.edges.at(1), {p.seamLines.at(1)[1], p.seamLines.at(1)[2]}});
       },
       true},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const seamtest::Piece piece = Rectangle(x, 0, {1, 2});
    // Earlier pieces stay in the drawing, so each case puts its own further along x.
    x += 40;
    // Counted after the piece is made, so its own record is included and only a carried record
    // adds to it.
    const size_t before = OfKind(seams::kSeamRecordKind).size();
    {
      SeamAllowanceRecord r = Record(piece.record);
      // Every corner gets a code other than 1, so that a code carried over can be told from one
      // that was reset.
      for (int i = 0; i < 4; ++i) r.corner[i].cornerCode = 3;
      ASSERT_TRUE(seams::SeamRecordWrite(piece.record, r));
    }
    const Copied copied = Copy(c.pick(piece), {piece.record});
    const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
    ASSERT_EQ(records.size(), before + (c.record ? 1 : 0));
    if (!c.record) continue;
    const SeamAllowanceRecord r = Record(records.back());
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(r.size, 1);
    for (int i = 0; i < 4; ++i) {
      const int16_t edge = copied.Of(piece.edges.at(1)[i]);
      EXPECT_EQ(r.edge[i], edge) << i;
      EXPECT_EQ(Master(edge), edge) << "a copied base edge leads its own group";
      EXPECT_EQ(r.seamLine[i], copied.Of(piece.seamLines.at(1)[i])) << i;
      const int16_t graded = copied.Of(piece.edges.at(2)[i]);
      // 0 where the graded copies were not among the copied elements, as in the third case; there
      // is then no group to check.
      if (graded != 0) {
        EXPECT_EQ(Master(graded), edge) << "the graded copy joins the new edge";
      }
    }
    // In the third case only entries 1 and 2 have seam lines, so the codes become 1, 1, 3, 1.
    // Entries 0 and 3 have no line, entry 1 comes after entry 0, and entry 2 keeps its 3.
    const bool partial = r.seamLine[0] == 0;
    // Entries without seam line and the ones after them start again at
    // code 1; entry 2 sits between two copied seam lines.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.corner[i].cornerCode, partial && i != 2 ? 1 : 3) << i;
    EXPECT_EQ(Record(piece.record).edge[0], piece.edges.at(1)[0]) << "the old record stays";
  }
}

// Copies of graded copies alone: a record of the current size over them,
// each copy a master of its own.
TEST_F(SeamCarryTest, CopiedGradedCopiesGetARecordOfTheCurrentSize) {
  const seamtest::Piece piece = Rectangle(0, 0, {1, 2});
  // Set before the copy, because the new record is expected to take this size and not the source
  // record's size 1.
  display::DrawAttrsCurrent().size = 2;
  const Copied copied = Copy(Cat({piece.edges.at(2), piece.seamLines.at(2)}), {piece.record});
  const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
  ASSERT_EQ(records.size(), 2u);
  const SeamAllowanceRecord r = Record(records[1]);
  EXPECT_EQ(r.size, 2);
  for (int i = 0; i < 4; ++i) {
    const int16_t edge = copied.Of(piece.edges.at(2)[i]);
    EXPECT_EQ(r.edge[i], edge) << i;
    // The sources belong to the groups of the size 1 edges, which were not copied, so each copy
    // has to lead a group itself.
    EXPECT_EQ(Master(edge), edge) << i;
    EXPECT_EQ(r.seamLine[i], copied.Of(piece.seamLines.at(2)[i])) << i;
  }
}

// A following corner whose leading record stayed behind loses its shape,
// unless the copy runs the other way round (a mirrored copy).
TEST_F(SeamCarryTest, AFollowerWithoutItsLeaderLosesItsShapeUnlessMirrored) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "moved");
    // Both passes run in one drawing, so the mirrored one gets its pieces 20 further up.
    const float y = mirror ? 20.0f : 0.0f;
    const seamtest::Piece leader = Rectangle(0, y);
    const seamtest::Piece follower = Rectangle(10, y);
    Fit(follower.record, 0, leader.record, 1);
    // Only the follower's elements and record are passed, so its link points to a record that has
    // no copy.
    Copy(Cat({follower.edges.at(1), follower.seamLines.at(1)}), {follower.record}, mirror);
    const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
    const SeamAllowanceRecord r = Record(records.back());
    // Before the copy the follower's record was the last one. If no record had been made, the
    // checks below would look at the source itself.
    ASSERT_NE(records.back(), follower.record);
    EXPECT_EQ(r.corner[0].shapeFlag, mirror ? seams::kShapeJoined : 0);
    // A mirrored copy goes on naming the old leader, while a moved one has its partner cleared.
    EXPECT_EQ(r.corner[0].partnerRecord, mirror ? leader.record : 0);
  }
}

// Both pieces of a fit copied: the new leader and follower name each other.
TEST_F(SeamCarryTest, ACopiedFitLinksTheNewRecords) {
  const seamtest::Piece leader = Rectangle(0, 0);
  const seamtest::Piece follower = Rectangle(10, 0);
  Fit(follower.record, 0, leader.record, 1);
  // The leader's record is listed twice on purpose, as the count below shows.
  Copy(Cat({leader.edges.at(1), leader.seamLines.at(1), follower.edges.at(1),
            follower.seamLines.at(1)}),
       {leader.record, follower.record, leader.record});
  const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
  ASSERT_EQ(records.size(), 4u) << "a record named twice is copied once";
  // The new records come in the order of the list, leader first. The new leader therefore has to
  // name a record that was made after it.
  const SeamAllowanceRecord newLeader = Record(records[2]), newFollower = Record(records[3]);
  EXPECT_EQ(newLeader.corner[1].partnerRecord, records[3]);
  EXPECT_EQ(newLeader.corner[1].shapeFlag, seams::kShapeJoined);
  EXPECT_EQ(newFollower.corner[0].partnerRecord, records[2]);
  EXPECT_EQ(Record(leader.record).corner[1].partnerRecord, follower.record);
}

// Notch definitions split where a block's chain was not copied.
TEST_F(SeamCarryTest, NotchDefinitionsSplitWhereABlockLostItsChain) {
  struct Case {
    int blocks, lost;
    std::vector<int16_t> made;  // block counts of the new definitions
  };
  // `lost` counts from 0, and -1 loses nothing. With four blocks and block 2 lost, blocks 0 and 1
  // form a definition of two and block 3 one of its own, hence {2, 1}. A single block that loses
  // its chain leaves no definition.
  const Case cases[] = {{2, 1, {1}}, {4, 2, {2, 1}}, {4, -1, {4}}, {1, 0, {}}};
  float base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blocks << " blocks, block " << c.lost << " lost");
    // Definitions of earlier cases, both sources and results, are still in the drawing and must
    // not be counted again.
    const std::vector<int16_t> before = OfKind(notches::kNotchDefKind);
    notches::NotchDefBlock blocks[notches::kNotchBlocksMax];
    std::vector<int16_t> copied;
    for (int k = 0; k < c.blocks; ++k) {
      // Blocks are 3 apart, so four of them span 9 and stay clear of the next case, which starts
      // 20 higher.
      const float y = base + 3.0f * k;
      const int16_t edge = Line({0, y}, {10, y});
      const int16_t mark = Line({5, y - 0.5f}, {5, y + 0.5f});
      // The owner code is what makes CopyOf treat this line as a notch mark and not as a plain
      // line.
      seams::EntryOwnerWrite(mark, notches::kOwnerCodeNotch, -1, -1);
      blocks[k].blockCount = static_cast<int16_t>(c.blocks);
      blocks[k].blockNumber = static_cast<int16_t>(k + 1);
      blocks[k].chainCount = 1;
      blocks[k].chain[0] = edge;
      blocks[k].direction[0] = 1;
      blocks[k].forwardCount = 1;
      blocks[k].forward[0] = mark;
      blocks[k].subtype = 1;
      // The mark of the lost block is copied all the same, so the split can only come from the
      // missing chain element.
      if (k != c.lost) copied.push_back(edge);
      copied.push_back(mark);
    }
    const int16_t def = notches::NotchDefStore(notches::kNotchStoreCreate,
                                               static_cast<int16_t>(c.blocks), 0, blocks);
    ASSERT_GT(def, 0);
    const Copied made = Copy(copied, {def});
    std::vector<int16_t> counts;
    base += 20;
    for (int16_t n : OfKind(notches::kNotchDefKind)) {
      if (n == def || std::find(before.begin(), before.end(), n) != before.end()) continue;
      notches::NotchRecord r;
      ASSERT_TRUE(notches::NotchRecordRead(n, r));
      counts.push_back(r.blockCount);
      for (int k = 0; k < r.blockCount; ++k) {
        EXPECT_EQ(r.blocks[k].chainCount, 1);
        EXPECT_NE(std::find(made.made.begin(), made.made.end(), r.blocks[k].chain[0]),
                  made.made.end())
            << "the new definition stands on copies";
      }
    }
    // The order counts too: the definition of the blocks before the gap has to come first.
    EXPECT_EQ(counts, c.made);
  }
}

// Edit sync: picked graded copies take their masters' places in records of
// their size and become masters; the last entry's fit follows too; a record
// already of the current size is left alone.
TEST_F(SeamCarryTest, EditSyncCopiesTheRecordsIntoTheCurrentSize) {
  const seamtest::Piece leader = Rectangle(0, 0, {1, 2});
  const seamtest::Piece follower = Rectangle(20, 0, {1, 2});
  // Entry 3 is the last of the four on both sides, so a relinking loop that stops one short would
  // show.
  Fit(follower.record, 3, leader.record, 3);
  // Clears the count, so that the value checked below comes from the sync alone.
  macros::VarApplyAllReset();
  store::ValueHandle picks = store::ValueEmpty();
  for (int16_t e : Cat({leader.edges.at(2), leader.seamLines.at(2), follower.edges.at(2),
                        follower.seamLines.at(2)}))
    picks = store::ValueListAppend(picks, Ref(e));
  // Nothing is copied here: the picked graded elements themselves enter the new records of size 2.
  EXPECT_EQ(notches::SeamRecordsEditSync(2, picks), 0);
  const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
  ASSERT_EQ(records.size(), 4u);
  const SeamAllowanceRecord a = Record(records[2]), b = Record(records[3]);
  EXPECT_EQ(a.size, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.edge[i], leader.edges.at(2)[i]) << i;
    EXPECT_EQ(Master(leader.edges.at(2)[i]), leader.edges.at(2)[i]) << i;
    EXPECT_EQ(a.seamLine[i], leader.seamLines.at(2)[i]) << i;
    EXPECT_EQ(b.edge[i], follower.edges.at(2)[i]) << i;
  }
  EXPECT_EQ(a.corner[3].partnerRecord, records[3]) << "the last entry is relinked too";
  EXPECT_EQ(b.corner[3].partnerRecord, records[2]);
  // Two records were made but the count is 1, so the sync applies once for the whole call and not
  // for each record.
  EXPECT_EQ(macros::VarApplyAllCount(), 1);

  // Picks of the size the records already have: nothing new.
  store::ValueHandle base = store::ValueEmpty();
  // These edges are of size 1, which their record already has, so the sync succeeds without adding
  // to the four records.
  for (int16_t e : leader.edges.at(1)) base = store::ValueListAppend(base, Ref(e));
  EXPECT_EQ(notches::SeamRecordsEditSync(1, base), 0);
  EXPECT_EQ(OfKind(seams::kSeamRecordKind).size(), 4u);
  // An empty pick list gives 1, unlike picks that merely need no new record, which give 0.
  EXPECT_EQ(notches::SeamRecordsEditSync(1, store::ValueEmpty()), 1);
}

}  // namespace
