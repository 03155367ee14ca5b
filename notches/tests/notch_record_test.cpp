// Notch definition records: storing one and two blocks and updating them,
// damaged records, compaction, deleting a group through a master or a
// graded copy, detaching a mark.
#include "notches/notch_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "notch_records/ref_index.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"
#include "notches/tests/notch_fixture.h"

namespace notchtest {
namespace {

// These cases exercise the stored notch record from creation to deletion, mostly on blocks built
// by hand from chain elements and marks. A block is stored as a record, and the checks then read
// back the record, the element entries (owner code, owner, master) and the index of which records
// use an element, since those three have to agree after each change. Marks and lines must exist
// before the block that names them, because a block holds just their numbers. Later cases derive
// from or reuse the same helpers to follow copies of a master across sizes, with and without a
// copy index.
class NotchRecordTest : public NotchTest {
 protected:
  // A mark element with its body at x (no links yet).
  static int16_t Mark(float x) {
    notches::NotchMarkBody body;
    body.endA = {x, 1};
    body.endB = {x, -1};
    body.seam = {x, 0};
    return notches::NotchMarkStore(body);
  }
  // Fills each slot with a value that tells it apart from its neighbours, so a number that moves
  // without its data shows up. Three forward marks get spacings 1, 2, 3 and extras 0.1, 0.2, 0.3,
  // backward spacings start at 10, and chain directions alternate 1, -1. The lists must fit the
  // block's arrays, as nothing here checks their length. Block count and number keep their
  // defaults unless the caller sets them.
  static notches::NotchDefBlock Block(std::vector<int16_t> chain, std::vector<int16_t> forward,
                                      std::vector<int16_t> backward) {
    notches::NotchDefBlock b;
    b.subtype = 1;
    b.followMode = 2;
    b.chainCount = static_cast<int16_t>(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      b.chain[i] = chain[i];
      b.direction[i] = i % 2 == 0 ? 1 : -1;
    }
    b.forwardCount = static_cast<int16_t>(forward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
      b.forward[i] = forward[i];
      b.forwardSpacing[i] = static_cast<float>(i + 1);
      b.forwardExtra[i] = 0.1f * static_cast<float>(i + 1);
    }
    b.backwardCount = static_cast<int16_t>(backward.size());
    for (size_t i = 0; i < backward.size(); ++i) {
      b.backward[i] = backward[i];
      b.backwardSpacing[i] = static_cast<float>(10 + i);
    }
    return b;
  }
  // Returns the index rows of the records that use the element. The buffer has room for 20 rows
  // and is then cut to the count found, so an empty result means that no record names the element.
  static std::vector<notches::ElementRefEntry> Users(int16_t element) {
    std::vector<notches::ElementRefEntry> rows(20);
    int32_t count = 0;
    notches::RefIndexUsersFind(notches::kRefByNumber, element, store::ValueEmpty(), rows.data(), 20,
                               count);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }
};

TEST_F(NotchRecordTest, TwoBlocksAreStoredNumberedWithTheirElementsMarked) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0), c = Line({0, 5}, {10, 5}, 1, 0);
  const int16_t m1 = Mark(2), m2 = Mark(4), m3 = Mark(6);
  notches::NotchDefBlock blocks[2] = {Block({a}, {m1}, {m2}), Block({c}, {m3}, {})};
  // Both blocks carry the count of the whole record, while the block number tells them apart.
  blocks[0].blockCount = blocks[1].blockCount = 2;
  blocks[0].blockNumber = 1;
  blocks[1].blockNumber = 2;
  // The current drawing attributes are set to values that can be recognised in the record: colour
  // 5 is taken over, but group 9 is not, and the record reads back with group 0.
  store::DrawAttrsCurrent().colour = 5;
  store::DrawAttrsCurrent().group = 9;
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 2, 0, blocks);
  ASSERT_GT(record, 0);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  EXPECT_EQ(r.blockCount, 2);
  EXPECT_EQ(r.blocks[0].blockNumber, 1);
  EXPECT_EQ(r.blocks[1].blockNumber, 2);
  EXPECT_EQ(r.blocks[1].blockCount, 2);
  EXPECT_EQ(r.attrs[store::kAttrColour], 5);
  EXPECT_EQ(r.attrs[store::kAttrGroup], 0);
  // A chain element becomes its own master when the record is created; the marks below also get
  // the record as their owner.
  for (int16_t n : {a, c}) EXPECT_EQ(Entry(n).master, n);
  for (int16_t m : {m1, m2, m3}) {
    EXPECT_EQ(Entry(m).ownerCode, notches::kOwnerCodeNotch);
    EXPECT_EQ(Entry(m).owner, record);
    EXPECT_EQ(Entry(m).master, m);
  }
  ASSERT_EQ(Users(c).size(), 1u);
  EXPECT_EQ(Users(c)[0].record, record);

  // An update keeps the attributes and the count and leaves the marks'
  // entries alone; the index follows the new chain.
  const int16_t d = Line({0, 9}, {10, 9}, 1, 0);
  // One block is handed in for a record of two, so just the first is replaced: its chain becomes
  // d, while the second still names c and the record still counts 2.
  notches::NotchDefBlock changed = Block({d}, {m1}, {m2});
  // A colour other than the stored 5, so that an update taking over the current attributes would
  // be noticed.
  store::DrawAttrsCurrent().colour = 2;
  EXPECT_EQ(notches::NotchDefStore(0, 1, record, &changed), record);
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  EXPECT_EQ(r.blockCount, 2);
  EXPECT_EQ(r.attrs[store::kAttrColour], 5);
  EXPECT_EQ(r.blocks[0].chain[0], d);
  EXPECT_EQ(r.blocks[1].chain[0], c);
  EXPECT_TRUE(Users(a).empty());
  ASSERT_EQ(Users(d).size(), 1u);
  EXPECT_EQ(Entry(d).master, 0) << "an update marks no element";
}

TEST_F(NotchRecordTest, ARecordRefusedAtTheElementLimitMarksNothing) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  const int16_t m1 = Mark(2);
  notches::NotchDefBlock block = Block({a}, {m1}, {});
  // A reference, so setting the count below changes the open file itself; the true count is kept
  // aside to be put back.
  store::WorkFile& wf = store::WorkFileSlot(1);
  const int16_t count = wf.elementCount;
  const size_t rows = notches::RefIndex().rows.size();
  // The file full: the store refuses anything new (and tells the user).
  wf.elementCount = store::kStoreLimit;
  store::ElementStoreLimitReset();
  // Queues the answer to the message box that the refusal brings up, so the run does not wait for
  // a user.
  platform::ui::ScriptAppend("box OK");
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &block);
  // The true count goes back before any check, so that the entries are read, and the fixture
  // finishes, with the file in its real state.
  wf.elementCount = count;
  EXPECT_EQ(record, 0);
  EXPECT_EQ(Entry(a).master, 0) << "nothing names a record that does not exist";
  EXPECT_EQ(Entry(m1).ownerCode, 0);
  EXPECT_EQ(Entry(m1).owner, 0);
  EXPECT_EQ(notches::RefIndex().rows.size(), rows);
}

TEST_F(NotchRecordTest, BlockCountsOtherThanOneTwoFourChangeNothing) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  notches::NotchDefBlock blocks[4] = {Block({a}, {}, {}), Block({a}, {}, {}), Block({a}, {}, {}),
                                      Block({a}, {}, {})};
  const int16_t before = notches::NotchElementCount();
  // The array holds four blocks, so a count of 5 must be turned down before the blocks are read,
  // or the store would run past its end.
  for (int16_t count : {0, 3, 5, -1})
    EXPECT_EQ(notches::NotchDefStore(notches::kNotchStoreCreate, count, 0, blocks), 0) << count;
  EXPECT_EQ(notches::NotchElementCount(), before);
}

// Stored records are outside input: counts beyond their lists make a
// record that is never walked.
TEST_F(NotchRecordTest, DamagedRecordsAreNotRead) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  struct Damage {
    const char* what;
    int16_t blocks;
    void (*spoil)(notches::NotchDefBlock&);
  };
  // Each case breaks one thing. The first has sound blocks but a count of three; the others have a
  // single block with one list count out of range.
  const Damage cases[] = {
      {"three blocks", 3, [](notches::NotchDefBlock&) {}},
      {"chain 11", 1, [](notches::NotchDefBlock& b) { b.chainCount = 11; }},
      {"forward 10", 1, [](notches::NotchDefBlock& b) { b.forwardCount = 10; }},
      {"backward 11", 1, [](notches::NotchDefBlock& b) { b.backwardCount = 11; }},
      {"negative chain", 1, [](notches::NotchDefBlock& b) { b.chainCount = -2; }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> data(store::kElementRecBytes);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    for (int k = 0; k < c.blocks; ++k) {
      notches::NotchDefBlock b = Block({a}, {}, {});
      c.spoil(b);
      // The record is encoded by hand because the normal store refuses three blocks. Blocks lie
      // back to back, so block k starts at k times the block size, and the number of blocks goes
      // in the first aux value.
      notches::NotchDefBlockEncode(b, data.data() + k * notches::kNotchBlockBytes);
    }
    aux[0] = c.blocks;
    const int16_t attrs[store::kAttrCount] = {1, 3, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, notches::kNotchDefKind, attrs, data.data(), aux.data(), &n),
              0);
    notches::NotchRecord r;
    EXPECT_FALSE(notches::NotchRecordRead(n, r));
    // Detaching answers 1 for a record it cannot read, the same answer as for a mark the record
    // does not hold.
    EXPECT_EQ(notches::NotchMarkDetach(n, 1), 1);
  }
}

TEST_F(NotchRecordTest, CompactionDropsDeletedNumbersAndKeepsSpacingsWithTheirMarks) {
  // Which of the block's elements are deleted: 0, 1 the chain; 2, 3, 4 the
  // forward marks; 5 the backward mark.
  struct Case {
    const char* what;
    std::vector<int> gone;
    int16_t result;
  };
  // The expected result is 0 when nothing was deleted, 1 when the block was shortened, and -1 when
  // no chain element or no mark is left. For the last, the forward and backward marks must all be
  // gone, hence 2 to 5 together.
  const Case cases[] = {
      {"nothing gone", {}, 0},           {"seam gone", {0, 1}, -1},
      {"marks gone", {2, 3, 4, 5}, -1},  {"one mark gone", {2}, 1},
      {"one seam element gone", {0}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The order matters: the positions in this list are the numbers used in the cases' deletion
    // lists.
    const std::vector<int16_t> e{Line({0, 0}, {10, 0}, 1, 0),
                                 Line({10, 0}, {10, 5}, 1, 0),
                                 Mark(1),
                                 Mark(2),
                                 Mark(3),
                                 Mark(8)};
    for (int i : k.gone) store::ElementDelete(1, e[static_cast<size_t>(i)]);
    notches::NotchDefBlock blocks[1] = {Block({e[0], e[1]}, {e[2], e[3], e[4]}, {e[5]})};
    const notches::NotchDefBlock before = blocks[0];
    // Starts at 9, which is no expected result, so a call that leaves it unwritten fails.
    int16_t results[1] = {9};
    EXPECT_EQ(notches::NotchDefBlocksCompact(1, blocks, results), 0);
    EXPECT_EQ(results[0], k.result);
    if (k.result != 1) {
      // Compares the whole block, including the slots beyond the counts, for both the untouched
      // and the -1 results.
      EXPECT_EQ(std::memcmp(&blocks[0], &before, sizeof before), 0) << "block unchanged";
    }
    // The deleted mark had spacing 1 and extra 0.1. The second mark moves into slot 0 with its own
    // 2 and 0.2, the third follows, and the freed slot 2 is set to zero.
    if (std::string(k.what) == "one mark gone") {
      EXPECT_EQ(blocks[0].forwardCount, 2);
      EXPECT_EQ(blocks[0].forward[0], e[3]);
      EXPECT_FLOAT_EQ(blocks[0].forwardSpacing[0], 2);
      EXPECT_FLOAT_EQ(blocks[0].forwardExtra[0], 0.2f);
      EXPECT_EQ(blocks[0].forward[2], 0);
      EXPECT_EQ(blocks[0].backwardCount, 1);
    }
    if (std::string(k.what) == "one seam element gone") {
      EXPECT_EQ(blocks[0].chainCount, 1);
      EXPECT_EQ(blocks[0].chain[0], e[1]);
      // The remaining line was in slot 1 with direction -1 and brings that direction along to slot
      // 0.
      EXPECT_EQ(blocks[0].direction[0], -1);
    }
  }
}

// The parameter picks the way in: false deletes through a master mark, true through a graded copy.
class NotchGroupDeleteTest : public NotchRecordTest, public ::testing::WithParamInterface<bool> {};

// Through a master mark or a graded copy alike, no mark, copy or record of
// the group is left; other elements stay.
TEST_P(NotchGroupDeleteTest, TheWholeGroupGoes) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  const int16_t m1 = Mark(2), m2 = Mark(5);
  notches::NotchDefBlock block = Block({a}, {m1}, {m2});
  block.blockCount = 1;
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &block);
  ASSERT_GT(record, 0);
  std::vector<int16_t> copies;
  // Makes the copies in the order size 2 of m1, size 2 of m2, then the same for size 3. So
  // copies[1] belongs to m2, and deleting through it must still reach m1 and its copies by way of
  // the shared record.
  for (int16_t size : {2, 3})
    for (int16_t m : {m1, m2}) {
      store::DrawAttrsCurrent().size = size;
      const int16_t copy = Mark(2);
      // A copy names its master but has owner 0, so the record can be found just through the
      // master.
      notches::NotchEntryLinksWrite(copy, notches::kOwnerCodeNotch, 0, m);
      copies.push_back(copy);
    }
  const int16_t lone = Mark(9);
  EXPECT_EQ(notches::NotchGroupDelete(GetParam() ? copies[1] : m1), 0);
  for (int16_t n : copies) EXPECT_FALSE(Entry(n).Live()) << n;
  EXPECT_FALSE(Entry(m1).Live());
  EXPECT_FALSE(Entry(m2).Live());
  EXPECT_FALSE(Entry(record).Live());
  EXPECT_TRUE(Entry(a).Live());
  EXPECT_TRUE(Entry(lone).Live());
  EXPECT_TRUE(Users(a).empty());
  // A mark of no group goes alone.
  EXPECT_EQ(notches::NotchGroupDelete(lone), 0);
  EXPECT_FALSE(Entry(lone).Live());
}
INSTANTIATE_TEST_SUITE_P(MasterOrCopy, NotchGroupDeleteTest, ::testing::Bool());

TEST_F(NotchRecordTest, DetachingTheLastMarkDeletesTheRecord) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  const int16_t m1 = Mark(2), m2 = Mark(5);
  notches::NotchDefBlock block = Block({a}, {m1}, {m2});
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &block);
  // 77 is neither of the block's marks, so the call answers 1 and the record stays.
  EXPECT_EQ(notches::NotchMarkDetach(record, 77), 1);
  EXPECT_EQ(notches::NotchMarkDetach(record, m1), 0);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  EXPECT_EQ(r.blocks[0].forward[0], 0);
  EXPECT_EQ(r.blocks[0].forwardCount, 1) << "the zero stays until a compaction";
  EXPECT_EQ(notches::NotchMarkDetach(record, m2), 0);
  // With m1's slot already zero, detaching m2 leaves no mark in either list, and the record goes
  // with it.
  EXPECT_FALSE(Entry(record).Live());
}

// With a copy index, the copies of a master are what a walk over
// every entry finds, before and after entries change under the index: a
// copy moved to another size, a copy deleted, a copy linked anew.
TEST_F(NotchRecordTest, TheCopyIndexAnswersAsTheWalkWhileEntriesChange) {
  const Seam seam = MakeSeam({{0, 0}, {10, 0}, {10, 8}}, {1, 2, 3, 4});
  const int16_t master = seam.lines.at(1)[0];
  auto walk = [&](int16_t size) { return notches::NotchCopiesOf(master, size); };
  std::map<int16_t, std::vector<int16_t>> before;
  for (int16_t size : {0, 1, 2, 3, 4}) before[size] = walk(size);
  // Size 0 asks for every size. The seam exists in four sizes, so its size 1 line has three
  // copies.
  ASSERT_EQ(before[0].size(), 3u);
  notches::NotchCopyIndex index;
  // Checks one and the same index after every step against a plain walk over the live entries. The
  // vectors are compared in order, so the index must answer in ascending element number.
  auto same = [&](const char* step) {
    for (int16_t size : {0, 1, 2, 3, 4}) {
      std::vector<int16_t> answer = notches::NotchCopiesOf(master, size, &index);
      std::vector<int16_t> walked;
      for (int16_t n = 1; n <= notches::NotchElementCount(); ++n)
        if (Entry(n).Live() && Entry(n).master == master && (size == 0 || Entry(n).size == size))
          walked.push_back(n);
      EXPECT_EQ(answer, walked) << step << ", size " << size;
    }
  };
  same("unchanged");
  for (int16_t size : {0, 1, 2, 3, 4})
    EXPECT_EQ(notches::NotchCopiesOf(master, size, &index), before[size]);
  int16_t moved = seam.lines.at(3)[0];
  // Neither this update nor the deletion below is handed the index, so its answers have to follow
  // the entries as they stand now.
  ASSERT_EQ(store::ElementUpdate(store::kUpdateSize, 1, 0, &moved, 2, nullptr, nullptr), 0);
  same("a copy moved to size 2");
  ASSERT_EQ(store::ElementDelete(1, seam.lines.at(4)[0]), 0);
  same("a copy deleted");
  // Size 4 lost its copy in the step before; linking the second line of that size to the master
  // gives it one again, this time with the index passed along.
  notches::NotchEntryLinksWrite(seam.lines.at(4)[1], -1, -1, master, &index);
  same("an element linked as a copy");
}

// A record stored and a mark detached inside an operation that holds a copy
// index: the masters the store links (chain element and marks, each its own
// master) are found through the index handed to it, as a walk finds them.
TEST_F(NotchRecordTest, ARecordStoredWithTheOperationsIndexKeepsItUp) {
  const int16_t a = Line({0, 0}, {10, 0}, 1, 0);
  const int16_t m1 = Mark(2), m2 = Mark(5);
  notches::NotchCopyIndex index;
  // Asks the index before anything is linked, so the store below has to bring an index already in
  // use up to date.
  for (int16_t n : {a, m1, m2}) EXPECT_TRUE(notches::NotchCopiesOf(n, 0, &index).empty()) << n;
  notches::NotchDefBlock block = Block({a}, {m1}, {m2});
  block.blockCount = 1;
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &block, &index);
  ASSERT_GT(record, 0);
  for (int16_t n : {a, m1, m2}) {
    // Each element is its own master after the store, so a search for its copies gives the element
    // itself.
    EXPECT_EQ(notches::NotchCopiesOf(n, 0, &index), std::vector<int16_t>{n}) << n;
    EXPECT_EQ(notches::NotchCopiesOf(n, 0), std::vector<int16_t>{n}) << n;
  }
  EXPECT_EQ(notches::NotchMarkDetach(record, m1, &index), 0);
  EXPECT_EQ(notches::NotchCopiesOf(m2, 0, &index), std::vector<int16_t>{m2});
}

}  // namespace
}  // namespace notchtest
