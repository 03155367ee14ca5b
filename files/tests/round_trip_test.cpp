// One element of every kind, a notch definition and a seam-allowance record
// naming other elements, an attached file and every environment block, saved
// by each writer (10010 single and two-part, 10009, 10008), loaded back and
// compared element by element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "files/tests/device_folder_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "files/work_folder.h"
#include "files/pattern_load.h"
#include "files/pattern_source.h"
#include "files/tests/pattern_file_fixture.h"
#include "store/environment/environment_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"

namespace {

namespace fs = std::filesystem;
using RoundTrip = filestest::PatternFileTest;

// One element copied out of work file 1, so that the state before saving can be compared with the
// state after loading. The owner is kept apart because it is read through the element information
// and not with the record.
struct Got {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<uint8_t> rec;
  std::vector<int16_t> aux;
  int16_t owner = 0;
};

// The bytes of rec and the shorts of aux that each kind's record carries.
std::pair<size_t, size_t> Carried(int16_t kind) {
  // A kind whose sample elements get longer data needs larger numbers here, or the comparison will
  // miss the tail. 36 bytes are the nine floats stored for the text and 40 the ten of the menu
  // item.
  switch (kind) {
    case store::kKindNotchDef: return {256, 1};
    case store::kKindSeamRecord: return {store::kSeamRecordBytes, 0};
    // Five shorts come before the characters, and the five letters of "hello" take three more
    // shorts. The menu item has six in front and the same three for "MENU!".
    case store::kKindText: return {36, 5 + 3};
    case store::kKindMenuItem: return {40, 6 + 3};
    case 40:
    case 41:
    case 42: return {24, 4};
    // Nine shorts precede the text, which starts at byte 18; "abc" needs two shorts.
    case store::kKindValueLabel: return {24, 6 + 3 + 2};
    default: return {64, 6};
  }
}

std::vector<Got> Elements() {
  std::vector<Got> out;
  store::ElementScratchBuffers sc;
  for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
    Got g;
    // Many records are shorter than the 64 bytes taken by default. Without clearing, the rest
    // would be left over from the element before and the comparison would depend on the order of
    // reading.
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    // Numbers that cannot be read, or whose kind marks them as no longer in use, are passed over,
    // so the list holds live elements only.
    if (store::ElementGet(1, i, &g.kind, g.attrs, sc.extent, sc.rec, sc.aux) != 0 || g.kind <= 0 ||
        g.kind >= store::kKindRetired)
      continue;
    const auto [recBytes, auxShorts] = Carried(g.kind);
    const uint8_t* r = reinterpret_cast<const uint8_t*>(sc.rec);
    g.rec.assign(r, r + recBytes);
    g.aux.assign(sc.aux, sc.aux + auxShorts);
    store::ElementInfoFieldIo(1, store::kInfoRead, i, store::kInfoOwner, &g.owner);
    out.push_back(std::move(g));
  }
  return out;
}

TEST_F(RoundTrip, EveryKindAndBlockComesBackFromEveryWriter) {
  fs::create_directories(Path("data"));
  filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
  files::WorkFolder() = folder_;
  FileWrite(Path("data/pic.jpg"), std::vector<uint8_t>(500, 'j'));

  // Elements; number 3 is deleted, so everything behind it moves down one.
  Store(store::kKindPoint, {1, 2}, {});
  // Numbers are kept for the elements others refer to. This one is 2 and lies in front of the
  // deleted element, so it keeps its number; the curve is 6 and becomes 5.
  const int16_t edge = Store(store::kKindLine, {0, 0, 50, 0}, {});
  const int16_t gone = Store(store::kKindLine, {0, 0, 0, 9}, {});
  Store(store::kKindArc, {20, 20, 5, 10, 170}, {});
  Store(store::kKindValueLabel, {0, 0, 10, 0, 1.5f, 2.5f}, {2, 5, 0, 0, 1, 2, 7, 8, 3}, "abc", 3,
        18);
  const int16_t curve = Store(store::kKindCurve, {0, 0, 5, 5, 10, 0, 0.25f, 0.75f}, {3});
  Store(store::kKindPolyline, {0, 0, 10, 10}, {2});
  Store(11, {2, 2, 12, 8}, {0, 0, 0, 0, 7}, "pic.jpg", 7, 10);
  Store(store::kKindNotchMark, {0, 0, 4, 0, 2, 0, 1, 1, 3, 3}, {});
  std::vector<float> composite(16, 0.0f);
  const float points[8] = {0, 0, 10, 0, 0, 5, 10, 5};
  std::copy(points, points + 8, composite.begin());
  // Element 13 is byte 52 of the record. The short put at byte 62 shares the last float with bytes
  // 60 and 61, which is why it goes through a byte pointer.
  composite[13] = 0.5f;
  uint8_t* cb = reinterpret_cast<uint8_t*>(composite.data());
  store::LeShortPut(cb + 62, 1);
  Store(store::kKindCompositeMark, composite, {});
  Store(store::kKindText, {0, 0, 1, 1, 1, 1.2f, 0, 0, 0}, {0, 0, 1, 1, 5}, "hello", 5, 10);
  Store(store::kKindMenuItem, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 5, 0, 0, 4}, "MENU!", 5, 12);
  // The outlines name the edge, whose number does not change. The aux shorts are compared as they
  // were stored, so naming an element behind the deleted one would need a correction further down.
  for (int16_t kind : {40, 41, 42}) Store(kind, {0, 0, 10, 0, 10, 10}, {3, 1, edge, 0});
  std::vector<uint8_t> notch(256, 0);
  store::LeShortPut(notch.data() + 4, 1);
  // Bytes 6 and 7 hold the number of the curve. This reference has to follow the curve when the
  // elements are renumbered.
  store::LeShortPut(notch.data() + 6, curve);
  const int16_t notchDef = StoreRaw(store::kKindNotchDef, notch, 1);
  std::vector<uint8_t> seam(store::kSeamRecordBytes, 0);
  store::LeShortPut(seam.data() + 4, 1);
  store::LeShortPut(seam.data() + 6, curve);
  // The seam record names the curve in two places far apart, at 6 and at 9206, and both must be
  // renumbered.
  store::LeShortPut(seam.data() + 9206, curve);
  const int16_t seamRec = StoreRaw(store::kKindSeamRecord, seam, 0);
  // The owners can be set only now that both records have numbers, 16 and 17. They are set before
  // the deletion, so these references too have to move down, to 15 and 16.
  int16_t owners[2] = {notchDef, seamRec};
  ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, curve, store::kInfoOwner, &owners[0]),
            0);
  ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, edge, store::kInfoOwner, &owners[1]),
            0);
  ASSERT_EQ(store::ElementDelete(1, gone), 0);
  const std::vector<Got> before = Elements();
  // Seventeen elements were stored and one deleted.
  ASSERT_EQ(before.size(), 16u);

  // Every environment block holds something of its own.
  store::AreaTableMain().count = 1;
  std::memcpy(store::AreaTableMain().names[0], "back        ", 12);
  store::LastPointState()[3] = 0x33;
  store::CalculatorRegisters()[7] = 7.5f;
  store::EnvironmentRecordFlags()[0] = 1;
  store::EnvironmentRecord(1, 1)[119] = 0x11;
  store::VarTables& vars = store::VarTablesGet();
  store::LeShortPut(vars.header + 16, 1);
  vars.records[0][0][30] = 0x44;
  files::SideFileFlags()[3] = 1;  // ".gbk", no such file: only the flag travels

  const struct {
    const char* label;
    int16_t (*save)(const char*, const char*);
    int16_t form;
    std::vector<const char*> files;
    int16_t version;
  } writers[] = {
      {"10010 single", files::PatternFileSave, 2, {"rt.pan"}, 10010},
      {"10010 two-part", files::PatternFileSave, 1, {"rt.pa1", "rt.pa2"}, 10010},
      {"10009", files::PatternExportAltB, 2, {"rt.pan"}, 10009},
      {"10008", files::PatternExportAltA, 2, {"rt.pan"}, 10008},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.label);
    // Files of the writer before are removed, so the check that the files exist cannot be met by
    // old ones.
    for (const char* ext : {".pan", ".pa1", ".pa2"}) fs::remove(Path(std::string("rt") + ext));
    files::SavedFileForm() = w.form;
    // Box answers must be waiting before the code that shows a box runs; two are queued for each
    // writer.
    platform::ui::ScriptAppend("box OK");
    platform::ui::ScriptAppend("box OK");
    ASSERT_EQ(w.save(folder_.c_str(), "rt"), 0);
    for (const char* f : w.files) ASSERT_TRUE(fs::exists(Path(f))) << f;
    // Lets a separate program test the archive left in the work folder, so lhasa must be installed
    // at this path. The single quotes keep the shell from replacing $$ with its process number.
    EXPECT_EQ(
        std::system(("/usr/bin/lhasa t '" + Path("$$TEMPKELD.lzh") + "' >/dev/null 2>&1").c_str()),
        0);
    const std::vector<uint8_t> head = FileBytes(Path(w.files[0]));
    ASSERT_GE(head.size(), 12u);
    EXPECT_EQ(store::LeShortGet(head.data() + 10), w.version);

    // A changed environment must come back as saved.
    store::AreaTableMain().count = 0;
    store::LastPointState()[3] = 0;
    store::CalculatorRegisters()[7] = 0;
    store::EnvironmentRecord(1, 1)[119] = 0;
    vars.records[0][0][30] = 0;
    files::SideFileFlags()[3] = 0;
    char ext[5];
    // Called for its effect: it sets the current file form from the files it finds, so the load
    // that follows reads the form just written.
    files::PatternSourceFind(1, folder_.c_str(), "rt", ext);
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "rt"), 0);
    const std::vector<Got> after = Elements();

    // The older layout cannot carry outlines; the rest comes back in order,
    // renumbered without the deleted element.
    std::vector<Got> expected;
    for (const Got& g : before)
      if (!(w.version == 10008 && g.kind >= 40 && g.kind <= 42)) expected.push_back(g);
    ASSERT_EQ(after.size(), expected.size());
    // These hold for every writer: the outlines missing from 10008 lie behind both elements, so
    // dropping them does not move the curve or the edge.
    const int16_t newCurve = 5, newEdge = 2;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "element " << i + 1 << " kind " << expected[i].kind);
      EXPECT_EQ(after[i].kind, expected[i].kind);
      EXPECT_EQ(std::vector<int16_t>(after[i].attrs, after[i].attrs + 6),
                std::vector<int16_t>(expected[i].attrs, expected[i].attrs + 6));
      std::vector<uint8_t> rec = expected[i].rec;
      // The list was taken with the old number 6 in these records, so the expected bytes are
      // corrected to 5 before comparing.
      if (expected[i].kind == store::kKindNotchDef) store::LeShortPut(rec.data() + 6, newCurve);
      if (expected[i].kind == store::kKindSeamRecord) {
        store::LeShortPut(rec.data() + 6, newCurve);
        store::LeShortPut(rec.data() + 9206, newCurve);
      }
      EXPECT_EQ(after[i].rec, rec);
      EXPECT_EQ(after[i].aux, expected[i].aux);
    }
    // The owners of the two records, renumbered.
    const int16_t shift = w.version == 10008 ? 3 : 0;
    EXPECT_EQ(after[newCurve - 1].owner, static_cast<int16_t>(15 - shift));
    EXPECT_EQ(after[newEdge - 1].owner, static_cast<int16_t>(16 - shift));

    EXPECT_EQ(store::AreaTableMain().count, 1);
    EXPECT_EQ(store::LastPointState()[3], 0x33);
    EXPECT_EQ(store::CalculatorRegisters()[7], 7.5f);
    EXPECT_EQ(store::EnvironmentRecord(1, 1)[119], 0x11);
    // Variable lists and side-file flags are read from the current layout only.
    EXPECT_EQ(vars.records[0][0][30], w.version == 10010 ? 0x44 : 0);
    EXPECT_EQ(files::SideFileFlags()[3], w.version == 10010 ? 1 : 0);
    EXPECT_TRUE(fs::exists(Path("data/pic.jpg")));

    // Back to the saved state for the next writer.
    vars.records[0][0][30] = 0x44;
    store::LeShortPut(vars.header + 16, 1);
    files::SideFileFlags()[3] = 1;
    // Loading 10008 leaves the work file without its outlines, so it no longer matches the list
    // taken at the start. This writer has to stay last.
    if (w.version == 10008) break;
  }
}

}  // namespace
