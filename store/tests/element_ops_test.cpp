// Element operations: store and get, the store limit, retiring, updates in
// place and by exchange, reuse of retired space, links and the kind queries.
#include "store/elements/element_ops.h"

#include <gtest/gtest.h>

#include "store/environment/pattern_word.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/undo_journal.h"

namespace storetest {
namespace {

using namespace store;

// Each test starts from the base fixture's store with DrawingStateInit(0) run on top. The helpers
// wrap the long argument lists: StoreCurve and StoreRecordOf put elements into slot 1, and Get
// reads an element back from whichever slot the test names. They return plain numbers, so a test
// can check the numbering and the kind directly.
class ElementOpsTest : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(DrawingStateInit(0), 0);
  }

  // The element's kind, its record read into sc.
  static int16_t Get(int16_t slot, int16_t n, ElementScratchBuffers& sc) {
    // Preset to -2, which is neither the 0 of a retired element nor the -1 of a refused number, so
    // a kind that ElementGet leaves unwritten shows up in the caller's check.
    int16_t kind = -2;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A retired element passes here too: ElementGet answers 0 for it and reports
    // kind 0.
    EXPECT_EQ(ElementGet(slot, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    return kind;
  }
  // For tests that need only the kind; the buffers are filled and dropped.
  static int16_t Get(int16_t slot, int16_t n) {
    ElementScratchBuffers sc;
    return Get(slot, n, sc);
  }

  // Takes x, y pairs and puts the trim pair right behind the last point. Three points fill rec[0]
  // to rec[5], give aux[0] = 3 and leave the trims at rec[6] and rec[7].
  static int16_t StoreCurve(std::initializer_list<float> xy) {
    float rec[kElementRecFloats] = {};
    int16_t aux[kElementAuxShorts] = {};
    int i = 0;
    for (float v : xy) rec[i++] = v;
    aux[0] = static_cast<int16_t>(i / 2);
    rec[i] = 0.25f;  // trim pair
    rec[i + 1] = 0.75f;
    int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = -1;
    int16_t rc = ElementStore(1, kKindCurve, attrs, rec, aux, &n);
    // A refusal comes back as a negative number, so the caller's check for a number above 0
    // catches it.
    return rc == 0 ? n : static_cast<int16_t>(-rc);
  }

  // A picture frame whose record takes exactly `bytes` bytes (34 + name).
  static int16_t StoreRecordOf(int16_t bytes) {
    float rec[kElementRecFloats] = {0, 0, 1, 1};
    int16_t aux[kElementAuxShorts] = {};
    // The name length sits in aux[4]. The 34 fixed bytes are the extent (16), four floats (16) and
    // the length itself (2), so 100 bytes mean a name of 66 bytes, left as zeros here.
    aux[4] = static_cast<int16_t>(bytes - 34);
    int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(ElementStore(1, kKindPictureBmp, attrs, rec, aux, &n), 0);
    return n;
  }
};

TEST_F(ElementOpsTest, StoredLineReadsBackAndRetiredOneReadsAsKindZero) {
  int16_t a = StoreLine(1, 1, 2, 3, 4, 5);
  int16_t b = StoreLine(1, 5, 6, 7, 8);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ElementScratchBuffers sc;
  EXPECT_EQ(Get(1, a, sc), kKindLine);
  EXPECT_EQ(sc.rec[3], 4.0f);
  EXPECT_EQ(sc.attrs[kAttrColour], 5);
  EXPECT_EQ(Announcements(ElementEventKind::Stored), 2);

  ASSERT_EQ(ElementDelete(1, a), 0);
  EXPECT_EQ(Get(1, a), 0);
  // Deleting moves the element from the live to the retired count; its number is not given away,
  // so b keeps number 2.
  EXPECT_EQ(WorkFileSlot(1).retiredCount, 1);
  EXPECT_EQ(WorkFileSlot(1).liveCount, 1);
  EXPECT_EQ(Announcements(ElementEventKind::Deleted), 1);
  EXPECT_EQ(Announced().back().size, 1);
  int16_t cells[2];
  // A retired element must also leave the pick grid, or it could still be picked: both its cells
  // read 0.
  ElementPickCellsGet(a, cells);
  EXPECT_EQ(cells[0], 0);
  EXPECT_EQ(cells[1], 0);

  // Starts at 0 so that the -1 must come from ElementGet. Number 0 lies below the first element
  // and 3 past the last one, and both are refused with result 1, unlike a retired number.
  int16_t kind = 0;
  EXPECT_EQ(ElementGet(1, 0, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 1);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(ElementGet(1, 3, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 1);
  EXPECT_EQ(kind, -1);
}

TEST_F(ElementOpsTest, DeletingWhatIsNotLiveChangesNothing) {
  int16_t a = StoreLine(1, 1, 2, 3, 4);
  ASSERT_EQ(ElementDelete(1, a), 0);
  // Three ways of not being live: a number below the range, one past the only element, and one
  // already retired.
  for (int16_t n : {int16_t(0), int16_t(2), a}) {
    EXPECT_EQ(ElementDelete(1, n), 1) << n;
  }
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  // The raw entry shows what ElementGet hides behind kind 0: the line's kind 2 stored as 102. A
  // second delete must not add the retired offset again or count the element twice.
  ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, a, &kind, raw), 0);
  EXPECT_EQ(kind, kKindLine + kKindRetired);
  EXPECT_EQ(WorkFileSlot(1).retiredCount, 1);
}

TEST_F(ElementOpsTest, TheStoreLimitRefusesOnceAndUpdatesStillSucceed) {
  UndoControl(store::kUndoLevelsSet, 1);  // updates then store a new copy
  for (int i = 0; i < kStoreLimit; ++i) ASSERT_GT(StoreLine(1, 0, 0, 1, 1), 0) << i;
  // Only one answer is scripted for the two refused stores that follow, since the message may
  // appear for the first one only.
  platform::ui::ScriptAppend("box OK");
  int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
  ElementScratchBuffers sc;
  // Preset to -1 so that the 0 checked after the refused store is known to be written by it.
  int16_t n = -1;
  EXPECT_EQ(ElementStore(1, kKindLine, attrs, sc.rec, sc.aux, &n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ElementStore(1, kKindLine, attrs, sc.rec, sc.aux, &n), 1);
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("30000"), std::string::npos);

  int16_t target = 17;
  // With undo on, the update stores a further version although the file is at the limit. The limit
  // therefore binds new elements only: the index grows to kStoreLimit + 1 while the element keeps
  // number 17.
  ASSERT_EQ(ElementUpdate(kUpdateColour, 1, 0, &target, 3, sc.rec, sc.aux), 0);
  EXPECT_EQ(target, 17);
  ElementScratchBuffers got;
  EXPECT_EQ(Get(1, 17, got), kKindLine);
  EXPECT_EQ(got.attrs[kAttrColour], 3);
  EXPECT_EQ(WorkFileSlot(1).elementCount, kStoreLimit + 1);

  // The reset only lets the message appear again. The file is as full as before, so the next store
  // is still refused, with one new box.
  ElementStoreLimitReset();
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(ElementStore(1, kKindLine, attrs, sc.rec, sc.aux, &n), 1);
  EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(ElementOpsTest, CurvesAreCompactedAndRefusedPastFifteenPoints) {
  // The second point lies only 0.005 from the first and is dropped. The count falls from 3 to 2,
  // and (1, 0) moves up to rec[2] and rec[3], with the trims moving along behind it.
  int16_t n = StoreCurve({0, 0, 0.005f, 0, 1, 0});
  ASSERT_GT(n, 0);
  ElementScratchBuffers sc;
  EXPECT_EQ(Get(1, n, sc), kKindCurve);
  EXPECT_EQ(sc.aux[0], 2);
  EXPECT_EQ(sc.rec[2], 1.0f);
  EXPECT_EQ(sc.rec[4], 0.25f);  // the trim pair follows the last point
  EXPECT_EQ(sc.rec[5], 0.75f);

  std::vector<float> sixteen;
  for (int i = 0; i < 16; ++i) {
    sixteen.push_back(static_cast<float>(i));
    sixteen.push_back(0);
  }
  float rec[kElementRecFloats] = {};
  int16_t aux[kElementAuxShorts] = {};
  std::copy(sixteen.begin(), sixteen.end(), rec);
  // One point more than a curve may hold. These points are spaced 1 apart, so compacting cannot
  // bring the count down to 15.
  aux[0] = 16;
  int16_t attrs[kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t m = -1;
  EXPECT_EQ(ElementStore(1, kKindCurve, attrs, rec, aux, &m), 1);
  EXPECT_EQ(m, 0);
  // Nor may an update turn a stored curve into another one.
  int16_t target = n;
  // The refused update must leave the stored record alone, so the curve still reads back with its
  // two points.
  EXPECT_EQ(ElementUpdate(kUpdateGeometry, 1, 0, &target, 0, rec, aux), 1);
  EXPECT_EQ(Get(1, n, sc), kKindCurve);
  EXPECT_EQ(sc.aux[0], 2);
}

TEST_F(ElementOpsTest, UpdatesInPlaceOrByExchange) {
  int16_t a = StoreLine(1, 0, 0, 1, 1, 7);
  ElementScratchBuffers sc;
  // Undo off: the geometry is rewritten at its old place.
  sc.rec[0] = 9;
  sc.rec[1] = 9;
  sc.rec[2] = 10;
  sc.rec[3] = 10;
  int16_t target = a;
  ASSERT_EQ(ElementUpdate(kUpdateGeometry, 1, 0, &target, 0, sc.rec, sc.aux), 0);
  // Still one entry: without undo no second version is kept.
  EXPECT_EQ(WorkFileSlot(1).elementCount, 1);
  EXPECT_EQ(Get(1, a, sc), kKindLine);
  EXPECT_EQ(sc.rec[0], 9.0f);

  // Undo on: a colour change keeps the number and retires the old version.
  UndoControl(store::kUndoLevelsSet, 1);
  // The new version is stored as a second entry and the two entries trade places. Number 1 then
  // holds colour 3, and number 2 holds the old version, retired.
  ASSERT_EQ(ElementUpdate(kUpdateColour, 1, 0, &target, 3, sc.rec, sc.aux), 0);
  EXPECT_EQ(target, a);
  EXPECT_EQ(Get(1, a, sc), kKindLine);
  EXPECT_EQ(sc.attrs[kAttrColour], 3);
  EXPECT_EQ(WorkFileSlot(1).elementCount, 2);
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, 2, &kind, raw), 0);
  EXPECT_EQ(kind, kKindLine + kKindRetired);
  // Byte 3 is the colour; the retired entry still holds the old 7, which is what undo needs to
  // bring back.
  EXPECT_EQ(raw[3], 7);
  EXPECT_EQ(WorkFileSlot(1).liveCount, 1);
  EXPECT_EQ(WorkFileSlot(1).retiredCount, 1);
  int16_t cells[2];
  // The pick cells must follow the exchange: the kept number stays pickable and the retired
  // version's number has none.
  ElementPickCellsGet(a, cells);
  EXPECT_NE(cells[0], 0);
  ElementPickCellsGet(2, cells);
  EXPECT_EQ(cells[0], 0);

  // An update of a retired element changes nothing and answers number 0.
  target = 2;
  // The result is 0 although nothing was updated, so a caller has to look at the number to notice
  // it.
  ASSERT_EQ(ElementUpdate(kUpdateColour, 1, 0, &target, 4, sc.rec, sc.aux), 0);
  EXPECT_EQ(target, 0);
}

TEST_F(ElementOpsTest, RetiredSpaceIsReusedByBestFitWithEarlyAccept) {
  struct Case {
    const char* what;
    // The new record takes 100 bytes, so the early accept applies below 150. 149 is taken at once
    // while 150 is only remembered; 120 wins over the closer 110 because it comes first. 99 is too
    // small, so even 300 is used, and with 99 and 98 the store appends.
    int32_t spaceOf1, spaceOf2;
    int16_t taken;
  } cases[] = {
      {"below 1.5 x taken at once", 150, 149, 2},     {"first below 1.5 x wins", 120, 110, 1},
      {"smallest remembered otherwise", 200, 150, 2}, {"too small is never taken", 99, 300, 2},
      {"nothing fits: appended", 99, 98, 0},
  };
  for (const Case& c : cases) {
    ResetAll();
    ASSERT_EQ(DrawingStateInit(1), 0);
    UndoControl(store::kUndoLevelsSet, -1);
    StoreRecordOf(100);
    StoreRecordOf(100);
    StoreLine(1, 0, 0, 1, 1);
    ASSERT_EQ(ElementDelete(1, 1), 0);
    ASSERT_EQ(ElementDelete(1, 2), 0);
    // Overrides the spaces noted by the deletes, so each case sets its own sizes whatever the two
    // records really took.
    RetiredSpaceSet(1, c.spaceOf1);
    RetiredSpaceSet(2, c.spaceOf2);
    int16_t n = StoreRecordOf(100);
    // Three elements exist already, so an appended one gets number 4.
    EXPECT_EQ(n, c.taken == 0 ? 4 : c.taken) << c.what;
    EXPECT_EQ(Get(1, n), kKindPictureBmp) << c.what;
    EXPECT_EQ(WorkFileSlot(1).retiredCount, c.taken == 0 ? 2 : 1) << c.what;
    if (c.taken != 0) {
      // A reused entry must drop out of the space table, or a later store could be given the same
      // place while it is live.
      EXPECT_EQ(RetiredSpaceGet(c.taken), 0) << c.what;
    }
  }
}

TEST_F(ElementOpsTest, RebuiltSpaceTableOffersRetiredSpace) {
  StoreRecordOf(100);
  StoreLine(1, 0, 0, 1, 1);
  ASSERT_EQ(ElementDelete(1, 1), 0);
  // Rebuilds the table from the stored entries: the retired record offers its 100 bytes, while the
  // live line must offer 0.
  ASSERT_EQ(RetiredSpaceTable(0, 0), 0);
  EXPECT_EQ(RetiredSpaceGet(1), 100);
  EXPECT_EQ(RetiredSpaceGet(2), 0);
  // 90 bytes fit into the 100 offered, so number 1 is taken again instead of growing the index.
  EXPECT_EQ(StoreRecordOf(90), 1);
}

// With retired elements about, a store first looks for a free entry. The
// store remembers where earlier searches found none: an entry freed after
// them (as an undone store frees one) must still take the next element,
// and the index grows again once it is taken.
TEST_F(ElementOpsTest, AnEntryFreedAfterEarlierStoresTakesTheNextElement) {
  for (int i = 0; i < 6; ++i) ASSERT_EQ(StoreLine(1, 0, 0, 1, float(i + 1)), i + 1);
  ASSERT_EQ(ElementDelete(1, 2), 0);
  // Element 2 is retired, not free: its entry still carries a kind, 102, so this search must pass
  // over it.
  ASSERT_EQ(StoreLine(1, 0, 0, 2, 2), 7) << "no free entry: the index grows";
  ASSERT_EQ(StoreLine(1, 0, 0, 2, 3), 8);
  // Entry 4 is freed first and then 1, so the second one lies below the place where the store last
  // found a free entry. A remembered start that only moves forward would miss it.
  for (int16_t freed : {4, 1}) {
    ASSERT_EQ(ElementDelete(1, freed), 0);
    uint8_t entry[kEntrySize];
    int16_t kind = 0;
    ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, freed, &kind, entry), 0);
    // Kind 0 in the entry is what makes it free; retiring alone does not.
    kind = 0;
    ASSERT_EQ(ElementEntryRawIo(1, kEntryWrite, freed, &kind, entry), 0);
    EXPECT_EQ(StoreLine(1, 0, 0, 3, 3), freed) << "the free entry takes the new element";
    EXPECT_EQ(Get(1, freed), kKindLine);
  }
  EXPECT_EQ(StoreLine(1, 0, 0, 4, 4), 9) << "none free again";
  // Three elements were deleted in all, but the two whose entries were freed and taken again must
  // no longer count.
  EXPECT_EQ(WorkFileSlot(1).retiredCount, 1) << "element 2 stays retired";
}
// A store with links writes them into the new entry: the owner code's low
// byte at 7, the owner at 10-11 and the raw bytes 18-31 (master first), on
// an appended entry and on a freed one taken again, and the element reads
// back as stored.
TEST_F(ElementOpsTest, AStoreWithLinksWritesThemIntoTheNewEntry) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(StoreLine(1, 0, 0, 1, float(i + 1)), i + 1);
  struct Case {
    bool freed;  // the entry of element 2 freed first and taken again
    // The owner code 0x133 does not fit into a byte, so the entry keeps 0x33. The owner -2 checks
    // that the sign survives.
    int16_t ownerCode, owner, master;
    int16_t expected;  // the element's number
  } cases[] = {{false, 21, 300, 1234, 4}, {true, 0x133, -2, 2, 2}, {false, 0, 0, 0, 5}};
  for (const Case& c : cases) {
    if (c.freed) {
      ASSERT_EQ(ElementDelete(1, 2), 0);
      uint8_t entry[kEntrySize];
      int16_t kind = 0;
      ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, 2, &kind, entry), 0);
      kind = 0;
      ASSERT_EQ(ElementEntryRawIo(1, kEntryWrite, 2, &kind, entry), 0);
    }
    // The 18 bytes hold the owner code (0-1), the owner (2-3) and then the 14 raw bytes for entry
    // bytes 18-31. Link byte i from 4 on therefore lands at entry byte i + 14.
    uint8_t links[18] = {};
    std::memcpy(links, &c.ownerCode, 2);
    std::memcpy(links + 2, &c.owner, 2);
    // The raw part is copied as bytes, so the master is laid out low byte first by hand: 1234
    // gives D2 04.
    links[4] = static_cast<uint8_t>(c.master & 0xFF);
    links[5] = static_cast<uint8_t>((c.master >> 8) & 0xFF);
    for (int i = 6; i < 18; ++i) links[i] = static_cast<uint8_t>(0x40 + i);
    float rec[kElementRecFloats] = {5, 6, 7, 8};
    int16_t aux[kElementAuxShorts] = {};
    int16_t attrs[kAttrCount] = {4, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(ElementStoreLinked(1, kKindLine, attrs, rec, aux, links, &n), 0);
    ASSERT_EQ(n, c.expected);
    uint8_t e[kEntrySize];
    int16_t kind = 0;
    ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, n, &kind, e), 0);
    EXPECT_EQ(kind, kKindLine);
    EXPECT_EQ(e[1], 1) << "the slot";
    EXPECT_EQ(e[2], 4) << "the size";
    EXPECT_EQ(e[7], c.ownerCode & 0xFF) << n;
    EXPECT_EQ(LeShortGet(e + 10), c.owner) << n;
    EXPECT_EQ(LeShortGet(e + 18), c.master) << n;
    // Entry byte 20 comes from link byte 6, which holds 0x46, and 0x40 + 20 - 14 gives the same
    // value.
    for (int i = 20; i < 32; ++i) EXPECT_EQ(e[i], 0x40 + i - 14) << n << " byte " << i;
    int16_t master = 0;
    ASSERT_EQ(ElementInfoIo(1, kInfoRead, n, kInfoMaster, &master), 0);
    EXPECT_EQ(master, c.master);
    ElementScratchBuffers sc;
    ASSERT_EQ(ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    EXPECT_EQ(sc.rec[0], 5.0f);
    EXPECT_EQ(sc.rec[3], 8.0f);
  }
}

TEST_F(ElementOpsTest, DeletingAPartnerClearsTheOtherSidesLink) {
  int16_t a = StoreLine(1, 0, 0, 1, 1);
  int16_t b = StoreLine(1, 1, 1, 2, 2);
  int16_t code = 1;
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, a, kInfoOwnerCode, &code), 0);
  // The link is written on both sides, as a and b each name the other as owner. Deleting a has to
  // follow its own link to find b and clear the way back.
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, a, kInfoOwner, &b), 0);
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoWrite, b, kInfoOwner, &a), 0);
  ASSERT_EQ(ElementDelete(1, a), 0);
  int16_t owner = -1;
  ASSERT_EQ(ElementInfoFieldIo(1, store::kInfoRead, b, kInfoOwner, &owner), 0);
  EXPECT_EQ(owner, 0);
}

TEST_F(ElementOpsTest, KindOfAndMarkCount) {
  StoreLine(1, 0, 0, 1, 1);
  StoreLine(1, 0, 0, 1, 2);
  StoreLine(1, 0, 0, 1, 3);
  ASSERT_EQ(ElementDelete(1, 2), 0);
  struct Case {
    int16_t number, result, kind, mark;
  } cases[] = {{1, 0, 2, 1}, {2, 1, 102, 0}, {3, 0, 2, 2}, {4, 1, -1, 0}, {0, 1, -1, 0}};
  for (const Case& c : cases) {
    int16_t kind = -1, size = 0, master = 0, mark = -1;
    EXPECT_EQ(ElementKindOf(c.number, &kind, &size, &master), c.result) << c.number;
    if (c.kind >= 0) {
      EXPECT_EQ(kind, c.kind) << c.number;
    }
    ElementMarkCount(c.number, &mark);
    EXPECT_EQ(mark, c.mark) << c.number;
  }
}

TEST_F(ElementOpsTest, LinkRenumberingPairsCopiedPartners) {
  int16_t a = StoreLine(1, 0, 0, 1, 1);
  int16_t b = StoreLine(1, 0, 0, 1, 2);
  int16_t code = 2;
  ElementInfoFieldIo(1, store::kInfoWrite, a, kInfoOwnerCode, &code);
  ElementInfoFieldIo(1, store::kInfoWrite, a, kInfoOwner, &b);
  ElementInfoFieldIo(1, store::kInfoWrite, b, kInfoOwnerCode, &code);
  ElementInfoFieldIo(1, store::kInfoWrite, b, kInfoOwner, &a);
  ElementInfoFieldIo(1, store::kInfoWrite, a, kInfoName, const_cast<char*>("NAMEA "));
  // Copies a -> 11 then b -> 12 within work file 1 (the copies' entries).
  for (int i = 0; i < 10; ++i) StoreLine(1, 0, 0, 2, 2);
  // The first argument is 1 for the first copy and 0 for the one after it. The partner has no copy
  // yet, so this call can only leave a marker.
  ASSERT_EQ(ElementLinkRenumber(1, 1, a, 1, 11), 0);
  int16_t owner = 0;
  ElementInfoFieldIo(1, store::kInfoRead, 11, kInfoOwner, &owner);
  EXPECT_EQ(owner, -a);  // the marker its partner's copy will find
  char name[6];
  ElementInfoFieldIo(1, store::kInfoRead, 11, kInfoName, name);
  EXPECT_EQ(std::string(name, 6), std::string(6, '\0'));
  // b's owner is a, so the call looks for the marker -a, finds it in entry 11 and links 11 and 12
  // to each other. The link then joins the two copies and not a copy with an original.
  ASSERT_EQ(ElementLinkRenumber(0, 1, b, 1, 12), 0);
  ElementInfoFieldIo(1, store::kInfoRead, 12, kInfoOwner, &owner);
  EXPECT_EQ(owner, 11);
  ElementInfoFieldIo(1, store::kInfoRead, 11, kInfoOwner, &owner);
  EXPECT_EQ(owner, 12);
}

TEST_F(ElementOpsTest, SavedFilesKeepTheirDataOffsetsTransformed) {
  // Mode 2 must undo mode 1 for each of the 65536 values, or some offsets would come back wrong.
  // The counter is an int because an int16_t could never pass 32767 and end the loop.
  for (int v = -32768; v <= 32767; ++v) {
    int16_t x = static_cast<int16_t>(v);
    ASSERT_EQ(store::PatternWordTransform(2, store::PatternWordTransform(1, x)), x) << v;
  }
  SecondFileKindIo(kLayoutTwoFiles);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "second"), 0);
  int16_t n = StoreLine(2, 1, 2, 3, 4);
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  ASSERT_EQ(ElementEntryRawIo(2, kEntryRead, n, &kind, raw), 0);
  // Bytes 14-15 of the entry hold the data offset. In this file they are stored transformed, and
  // mode 2 turns them back into 1, the place of the first record.
  EXPECT_EQ(store::PatternWordTransform(2, LeShortGet(raw + 14)), 1);
  EXPECT_EQ(raw[1], 2);  // the slot that wrote it
  ElementScratchBuffers sc;
  EXPECT_EQ(Get(2, n, sc), kKindLine);
  EXPECT_EQ(sc.rec[3], 4.0f);
}

TEST_F(ElementOpsTest, ADamagedDataOffsetAsksWhetherToReadOn) {
  int16_t n = StoreLine(1, 1, 2, 3, 4);
  int16_t kind = kKindLine, attrs[kAttrCount] = {1, 7, 1, 1, 0, 0}, page = 7, offset = 5000,
          size = 16;
  // Rewrites only the entry: it now points to page 7, offset 5000, while the record stays where it
  // was stored.
  ASSERT_EQ(ElementEntryLocate(1, kEntryWrite, &kind, attrs, &page, &offset, &size, &n), 0);
  struct Case {
    const char* answer;
    int16_t kind;
  } cases[] = {{"box OK", 0}, {"box CANCEL", -1}};
  for (const Case& c : cases) {
    platform::ui::ScriptAppend(c.answer);
    // ElementGet answers 0 in both cases and only the kind tells the choice: OK reads the element
    // like a retired one, CANCEL gives -1. The entry is not repaired, so the second read asks
    // again.
    EXPECT_EQ(Get(1, n), c.kind) << c.answer;
    EXPECT_EQ(BoxTitles().size(), 1u);
  }
}

}  // namespace
}  // namespace storetest
