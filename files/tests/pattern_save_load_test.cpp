// Saving the work pattern and loading it back: renumbering, validity rules,
// attribute clamping, and the failures that must not cost the user a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tests/device_folder_support.h"
#include "store/environment/drawing_attributes.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/pattern_word.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "files/tests/pattern_file_fixture.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;

struct Element {
  int16_t kind;
  int16_t attrs[store::kAttrCount];
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

// The lines of a text element's text: split at line feeds, carriage returns
// left out, a last empty line dropped.
std::vector<std::string> TextLines(const int16_t* shorts) {
  const int length = std::clamp<int>(shorts[4], 0, 255);
  const char* text = reinterpret_cast<const char*>(shorts + 5);
  std::vector<std::string> lines(1);
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\n')
      lines.emplace_back();
    else if (text[i] != '\r')
      lines.back() += text[i];
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// A plain line layout for the writer of the old layout, in place of the
// memo rules the program hands over (their own tests check them): an
// upright text's line n (1-based) one line pitch (float 5) below line
// n - 1, the block placed by its vertical alignment (short 3).
int16_t TestLineCount(const int16_t* shorts) {
  return static_cast<int16_t>(TextLines(shorts).size());
}
int16_t TestLineLayout(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                       int16_t* outShorts) {
  const std::vector<std::string> lines = TextLines(shorts);
  std::copy(floats, floats + 9, outFloats);
  std::copy(shorts, shorts + 5, outShorts);
  const std::string& line = lines.at(static_cast<size_t>(n - 1));
  outShorts[1] = 0;  // no face name
  outShorts[4] = static_cast<int16_t>(line.size());
  std::memcpy(outShorts + 5, line.data(), line.size());
  const double pitch = floats[5];
  const double first = (3.0 - shorts[3]) * (static_cast<double>(lines.size()) - 1) * pitch * 0.5;
  outFloats[1] = static_cast<float>(floats[1] + first - (n - 1) * pitch);
  return outShorts[4];
}

class PatternSaveLoad : public filestest::PatternFileTest {
 protected:
  static int16_t Store(int16_t kind, std::vector<float> rec, std::vector<int16_t> aux,
                       int16_t size = 1, int16_t colour = 7) {
    int16_t attrs[store::kAttrCount] = {size, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::copy(rec.begin(), rec.end(), sc.rec);
    std::copy(aux.begin(), aux.end(), sc.aux);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0) << kind;
    return n;
  }

  // A notch definition of one block naming element target, owned by owner.
  static int16_t StoreNotchDef(int16_t target, int16_t owner) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    uint8_t* block = reinterpret_cast<uint8_t*>(sc.rec);
    store::LeShortPut(block + 4, 1);
    store::LeShortPut(block + 6, target);
    sc.aux[0] = 1;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindNotchDef, attrs, sc.rec, sc.aux, &n), 0);
    EXPECT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, owner, store::kInfoOwner, &n), 0);
    return n;
  }

  // A seam-allowance record of one entry naming element target, owned by owner.
  static int16_t StoreSeam(int16_t target, int16_t owner) {
    return StoreSeamWith(owner, [target](uint8_t* rec) {
      store::LeShortPut(rec + 4, 1);
      store::LeShortPut(rec + 6, target);
      store::LeShortPut(rec + 9206, target);
    });
  }

  // A seam-allowance record whose bytes fill writes, owned by owner.
  template <typename Fill>
  static int16_t StoreSeamWith(int16_t owner, Fill fill) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    fill(reinterpret_cast<uint8_t*>(sc.rec));
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindSeamRecord, attrs, sc.rec, sc.aux, &n), 0);
    int16_t seamOwner = n;
    EXPECT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, owner, store::kInfoOwner, &seamOwner),
              0);
    return n;
  }

  static std::vector<Element> Live() {
    std::vector<Element> out;
    store::ElementScratchBuffers sc;
    for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
      Element e{};
      if (store::ElementGet(1, i, &e.kind, e.attrs, sc.extent, sc.rec, sc.aux) != 0 || e.kind <= 0)
        continue;
      e.rec.assign(sc.rec,
                   sc.rec + (e.kind == store::kKindSeamRecord ? store::kSeamRecordBytes / 4 : 16));
      e.aux.assign(sc.aux, sc.aux + 8);
      out.push_back(e);
    }
    return out;
  }

  std::string Path(const char* name) const { return folder_ + "/" + name; }
};

TEST_F(PatternSaveLoad, RoundTripRenumbersAndKeepsEveryKind) {
  Store(store::kKindPoint, {10, 20}, {});
  StoreLine(1, 0, 0, 100, 0);
  const int16_t gone = StoreLine(1, 0, 0, 0, 50);
  const int16_t kept = StoreLine(1, 0, 50, 100, 50);
  Store(store::kKindArc, {50, 50, 20, 0, 90}, {});
  Store(store::kKindCurve, {0, 0, 10, 5, 20, 0}, {3});
  Store(store::kKindPolyline, {0, 0, 10, 10}, {2});
  StoreNotchDef(kept, kept);
  const int16_t edge = StoreLine(1, 100, 0, 100, 50);
  StoreSeam(kept, edge);
  ASSERT_EQ(store::ElementDelete(1, gone), 0);
  const std::vector<Element> before = Live();

  const struct {
    int16_t form;
    std::vector<const char*> written;
  } forms[] = {{2, {"coat.pan"}}, {1, {"coat.pa1", "coat.pa2"}}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    for (const char* ext : {".pan", ".pa1", ".pa2"})
      fs::remove(Path((std::string("coat") + ext).c_str()));
    files::SavedFileForm() = f.form;
    ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
    for (const char* w : f.written) EXPECT_TRUE(fs::exists(Path(w))) << w;
    for (const auto& entry : fs::directory_iterator(folder_))
      EXPECT_EQ(entry.path().filename().string().rfind("$$sv-", 0), std::string::npos)
          << entry.path();

    StoreLine(1, 1, 1, 2, 2);  // changes after the save must vanish on loading
    char ext[5];
    ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "coat", ext), f.form);
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
    const std::vector<Element> after = Live();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(store::WorkFileSlot(1).elementCount, static_cast<int16_t>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].kind, before[i].kind) << i;
      if (after[i].kind == store::kKindNotchDef) {
        // The line was element 4 before the deleted one was dropped.
        const uint8_t* block = reinterpret_cast<const uint8_t*>(after[i].rec.data());
        EXPECT_EQ(store::LeShortGet(block + 6), 3);
      } else if (after[i].kind == store::kKindSeamRecord) {
        const uint8_t* rec = reinterpret_cast<const uint8_t*>(after[i].rec.data());
        EXPECT_EQ(store::LeShortGet(rec + 4), 1);
        EXPECT_EQ(store::LeShortGet(rec + 6), 3);
        EXPECT_EQ(store::LeShortGet(rec + 9206), 3);
      } else {
        EXPECT_EQ(after[i].rec, before[i].rec) << i;
      }
    }
    int16_t owner = 0;
    ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoRead, 3, store::kInfoOwner, &owner), 0);
    EXPECT_EQ(owner, 7);  // the notch definition, renumbered from 8
    ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoRead, 8, store::kInfoOwner, &owner), 0);
    EXPECT_EQ(owner, 9);  // the seam-allowance record, renumbered from 10
  }
}

// The 68-byte corner items of a seam-allowance record (from byte 2406) name
// the record a corner is linked with at their byte 28: the save renumbers
// that short, and only that one, of every item.
TEST_F(PatternSaveLoad, SeamCornerItemsFollowTheRenumberingItemByItem) {
  StoreLine(1, 0, 0, 10, 0);
  const int16_t gone = StoreLine(1, 0, 0, 0, 5);
  const int16_t edge = StoreLine(1, 0, 5, 10, 5);
  const int16_t partner = StoreLine(1, 10, 0, 10, 5);  // becomes element 3
  const int16_t owner = StoreLine(1, 0, 10, 10, 10);
  ASSERT_EQ(partner, 4);
  constexpr int kItems = 2406, kItemSize = 68;
  std::vector<uint8_t> items;
  StoreSeamWith(owner, [&](uint8_t* rec) {
    store::LeShortPut(rec + 4, 2);
    store::LeShortPut(rec + 6, edge);
    store::LeShortPut(rec + 8, edge);
    for (int e = 0; e < 2; ++e) {
      uint8_t* item = rec + kItems + kItemSize * e;
      for (int b = 0; b < kItemSize; ++b) item[b] = static_cast<uint8_t>(0x40 + b + e);
      store::LeShortPut(item + 28, partner);
      store::LeShortPut(item + 56, partner);  // another field that holds the same value
    }
    items.assign(rec + kItems, rec + kItems + 2 * kItemSize);
  });
  ASSERT_EQ(store::ElementDelete(1, gone), 0);

  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "corners"), 0);
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "corners"), 0);
  bool found = false;
  for (const Element& e : Live()) {
    if (e.kind != store::kKindSeamRecord) continue;
    found = true;
    const uint8_t* back = reinterpret_cast<const uint8_t*>(e.rec.data()) + kItems;
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "corner item " << i);
      std::vector<uint8_t> expected(items.begin() + i * kItemSize,
                                    items.begin() + (i + 1) * kItemSize);
      store::LeShortPut(expected.data() + 28, static_cast<int16_t>(partner - 1));
      EXPECT_EQ(std::vector<uint8_t>(back + i * kItemSize, back + (i + 1) * kItemSize), expected);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(PatternSaveLoad, ImpossibleElementsAreLeftOutAndAttributesClamped) {
  const struct {
    const char* what;
    int16_t kind;
    std::vector<float> rec;
    std::vector<int16_t> aux;
    bool saved;
  } cases[] = {
      {"point inside the limit", store::kKindPoint, {9999, 0}, {}, true},
      {"point beyond the limit", store::kKindPoint, {15000, 0}, {}, false},
      {"arc of zero radius", store::kKindArc, {0, 0, 0, 0, 90}, {}, false},
      {"arc with a wild angle", store::kKindArc, {0, 0, 5, 0, 800}, {}, false},
      {"line of zero length", store::kKindLine, {3, 3, 3, 3}, {}, false},
      {"line far out", store::kKindLine, {0, 0, 20000, 0}, {}, false},
  };
  for (const auto& c : cases) {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    store::WorkFilesReset();
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    StoreLine(1, 0, 0, 10, 10);
    Store(c.kind, c.rec, c.aux);
    ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "rule"), 0) << c.what;
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "rule"), 0) << c.what;
    EXPECT_EQ(Live().size(), c.saved ? 2u : 1u) << c.what;
  }
}

TEST_F(PatternSaveLoad, LoadClampsColourPenAndLineStyle) {
  // Written straight into a saved file: the work file would not accept them.
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "odd"), 0);
  std::vector<uint8_t> bytes = FileBytes(Path("odd.pan"));
  ASSERT_GT(bytes.size(), 2048u + store::kEntrySize);
  bytes[2048 + 3] = 0;   // colour
  bytes[2048 + 4] = 25;  // pen kind
  bytes[2048 + 5] = 5;   // line style
  FileWrite(Path("odd.pan"), bytes);

  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "odd"), 0);
  const std::vector<Element> after = Live();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].attrs[store::kAttrColour], 7);
  EXPECT_EQ(after[0].attrs[store::kAttrPenKind], 1);
  EXPECT_EQ(after[0].attrs[store::kAttrLineKind], 1);
}

TEST_F(PatternSaveLoad, FailuresLeaveTheOldFilesAlone) {
  StoreLine(1, 0, 0, 10, 10);
  StoreLine(1, 0, 0, 20, 10);
  // A source that does not open leaves the work pattern as it was.
  platform::ui::ScriptAppend("box OK");
  EXPECT_NE(files::PatternFileLoad(1, folder_.c_str(), "missing"), 0);
  EXPECT_EQ(Live().size(), 2u);
  // A save into a folder that does not exist reports it and leaves nothing:
  // the disk-space check cannot ask about it (-1), and a scratch save
  // ("$$-3", which skips the check) fails to create the file (1).
  const std::string nowhere = folder_ + "/nowhere";
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PatternFileSave(nowhere.c_str(), "coat"), -1);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PatternFileSave(nowhere.c_str(), "$$-3coat"), 1);
  EXPECT_FALSE(fs::exists(nowhere));
  // A folder that cannot hold the file (here a file of that name: the test
  // may run with the rights to write anywhere): the box names the file the
  // user chose, not the temporary one the save writes first.
  BoxTexts();  // the boxes above
  FileWrite(Path("plain"), {1});
  const std::string blocked = Path("plain");
  platform::ui::ScriptAppend("box OK");
  // (A scratch name: the disk-space check would refuse a folder that is a file.)
  EXPECT_NE(files::PatternFileSave(blocked.c_str(), "$$-3coat"), 0);
  const std::vector<std::string> told = BoxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("File[" + blocked + "/$$-3coat.pan]"), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find("$$sv-"), std::string::npos) << told[0];
  // Saving over an existing file replaces it whole.
  FileWrite(Path("coat.pan"), {1, 2, 3});
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  EXPECT_GT(fs::file_size(Path("coat.pan")), 4096u);
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(Live().size(), 2u);
}

// A file that is missing, no pattern file, or damaged is not loaded: the
// load says why, naming the file, and the pattern worked on stays as it
// was, changes and all.
TEST_F(PatternSaveLoad, BadFilesAreToldAndTheWorkStays) {
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "good"), 0);
  std::vector<uint8_t> good = FileBytes(Path("good.pan"));
  ASSERT_GT(good.size(), 4096u);
  std::vector<uint8_t> random(5000);
  uint32_t seed = 12345;
  for (uint8_t& b : random) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  const struct {
    const char* what;
    const char* name;
    std::vector<uint8_t> bytes;
    bool exists;
    const char* told;
  } cases[] = {
      {"missing", "missing", {}, false, "does not exist or cannot be read"},
      {"empty", "empty", {}, true, "is no pattern file or is damaged"},
      {"random bytes", "random", random, true, "is no pattern file or is damaged"},
      {"cut after its header", "cut", std::vector<uint8_t>(good.begin(), good.begin() + 4100), true,
       "is no pattern file or is damaged"},
  };
  StoreLine(1, 0, 0, 20, 10);  // not saved: the work has changed
  const std::vector<Element> before = Live();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.exists) FileWrite(Path((std::string(c.name) + ".pan").c_str()), c.bytes);
    files::CurrentFileForm() = 2;
    platform::ui::ScriptAppend("box OK");
    EXPECT_NE(files::PatternFileLoad(1, folder_.c_str(), c.name), 0);
    const std::vector<std::string> told = BoxTexts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.back().find(Path((std::string(c.name) + ".pan").c_str())), std::string::npos)
        << told.back();
    EXPECT_NE(told.back().find(c.told), std::string::npos) << told.back();
    const std::vector<Element> after = Live();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].rec, before[i].rec);
    EXPECT_EQ(store::WorkFileModifiedFlag(2), 1) << "still changed, still to be saved";
    EXPECT_FALSE(fs::exists(Path("$$-4.pa1"))) << "no copy left behind";
  }
}

TEST_F(PatternSaveLoad, ModifiedPatternIsKeptByALoadAndReopened) {
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "one"), 0);
  StoreLine(1, 0, 0, 20, 10);
  StoreLine(1, 0, 0, 30, 10);
  ASSERT_EQ(store::WorkFileModifiedFlag(2), 1);

  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "one"), 0);
  EXPECT_EQ(Live().size(), 1u);
  EXPECT_EQ(store::WorkFileModifiedFlag(2), 0);
  EXPECT_TRUE(fs::exists(Path("$$-2.pa1")));

  EXPECT_EQ(files::PatternWorkReopen(-2), 1);
  EXPECT_EQ(Live().size(), 3u);
}

// A text at the origin, characters one unit wide and high.
int16_t StoreText(const std::string& text) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
  std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
  const float settings[9] = {0, 0, 1, 1, 1, 1.2f, 0, 0, 0};
  std::copy(std::begin(settings), std::end(settings), sc.rec);
  sc.aux[2] = 1;
  sc.aux[3] = 1;
  sc.aux[4] = static_cast<int16_t>(text.size());
  std::memcpy(sc.aux + 5, text.data(), text.size());
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

TEST_F(PatternSaveLoad, EachWriterWritesItsVersionAndLimits) {
  using Writer = int16_t (*)(const char*, const char*);
  const struct {
    const char* what;
    Writer writer;
    int16_t version;
    bool farPoint;  // a point at x = 50000
    bool longText;  // a text of 81 characters
  } cases[] = {
      {"current", files::PatternFileSave, 10010, false, true},
      {"10009", files::PatternExportAltB, 10009, true, true},
      {"10008", files::PatternExportAltA, 10008, true, false},
  };
  StoreLine(1, 0, 0, 10, 10);
  Store(store::kKindPoint, {50000, 0}, {});
  StoreText(std::string(81, 'a'));
  StoreText("short");
  for (const auto& c : cases) {
    files::SavedFileForm() = 2;
    ASSERT_EQ(c.writer(folder_.c_str(), c.what), 0) << c.what;
    const std::vector<uint8_t> bytes = FileBytes(Path((std::string(c.what) + ".pan").c_str()));
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(store::LeShortGet(bytes.data() + 10), c.version) << c.what;
  }
  for (const auto& c : cases) {
    files::CurrentFileForm() = 2;
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), c.what), 0) << c.what;
    const std::vector<Element> after = Live();
    size_t points = 0, texts = 0;
    for (const Element& e : after) {
      points += e.kind == store::kKindPoint;
      texts += e.kind == store::kKindText;
    }
    EXPECT_EQ(points, c.farPoint ? 1u : 0u) << c.what;
    EXPECT_EQ(texts, c.longText ? 2u : 1u) << c.what;
  }
}

// Starts "old", a version-10003 two-part file in the folder, in slot 2.
void OldFileBegin(const std::string& folder) {
  const int16_t program = store::WorkFileNewVersion();
  store::WorkFileNewVersionSet(10003);
  store::SecondFileKindIo(store::kLayoutTwoFiles);
  ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileCreate, folder.c_str(), "old"), 0);
  store::WorkFileNewVersionSet(program);
  ASSERT_EQ(store::WorkFileEnvironmentIo(2, store::kEnvAppend), 0);
}

// Appends one element with the given owner code to the file open in slot 2.
void AppendOld(int16_t kind, std::vector<float> rec, int16_t ownerCode, int16_t size) {
  store::ElementScratchBuffers sc;
  std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
  std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
  std::copy(rec.begin(), rec.end(), sc.rec);
  float extent[4] = {0, 0, 1, 1};
  int16_t page = 0, offset = 0, bytes = 0;
  ASSERT_EQ(store::ElementRecordDecode(2, store::kRecordAppend, &page, &offset, &bytes, kind,
                                       extent, sc.rec, sc.aux),
            0);
  int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t k = kind, number = 0;
  ASSERT_EQ(
      store::ElementEntryLocate(2, store::kEntryAppend, &k, attrs, &page, &offset, &bytes, &number),
      0);
  ++store::WorkFileSlot(2).elementCount;
  uint8_t links[18] = {};
  store::LeShortPut(links, ownerCode);
  store::LeShortPut(links + 2, 1);
  store::LeShortPut(links + 4, 77);
  ASSERT_EQ(store::ElementInfoFieldIo(2, store::kInfoWrite, number, store::kInfoLinks, links), 0);
}

TEST_F(PatternSaveLoad, Version10003FileIsConverted) {
  OldFileBegin(folder_);
  AppendOld(store::kKindLine, {0, 0, 10, 0}, 3, 1);    // a match mark stored as a line
  AppendOld(store::kKindArc, {0, 0, 5, 0, 90}, 3, 1);  // dropped
  AppendOld(store::kKindLine, {0, 5, 10, 5}, 1, 2);    // a sewing line, another size
  ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileClose, "", ""), 0);

  char ext[5];
  ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "old", ext), 1);
  platform::ui::ScriptAppend("box OK");
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(4, folder_.c_str(), "old"), 0);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Match marks reset: 1"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("Sewing lines reset: 1"), std::string::npos) << texts[1];
  const std::vector<Element> after = Live();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].kind, store::kKindNotchMark);
  EXPECT_EQ(std::vector<float>(after[0].rec.begin(), after[0].rec.begin() + 6),
            (std::vector<float>{0, 0, 10, 0, 5, 0}));
  EXPECT_EQ(after[1].kind, store::kKindLine);
  EXPECT_EQ(files::LoadMatchMarksReset(), 1);  // the dropped arc is not counted
  EXPECT_EQ(files::LoadSewingLinesReset(), 1);
  for (int16_t n : {1, 2}) {
    uint8_t links[18] = {};
    ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoLinks, links), 0);
    EXPECT_EQ(store::LeShortGet(links + 2), 0) << n;  // owner record cleared
    EXPECT_EQ(store::LeShortGet(links + 4), 0) << n;  // graded file: byte 18 cleared
  }
}

// A message file is outside input: a text that carries a conversion the
// program does not pass ("%s" where a count goes) is shown as it stands,
// never used as a format.
TEST_F(PatternSaveLoad, AMessageTextWithAConversionIsShownAsPlainText) {
  std::vector<uint8_t> messages = FileBytes(Path("zive-venq.mes"));
  const std::string was = "Match marks reset: %d";
  auto at = std::search(messages.begin(), messages.end(), was.begin(), was.end());
  ASSERT_NE(at, messages.end());
  *(at + static_cast<ptrdiff_t>(was.size()) - 1) = 's';
  FileWrite(Path("zive-venq.mes"), messages);
  messages::MessageTextReset();
  ASSERT_EQ(
      messages::MessageFilesOpen(Path("zive-venq.tbl").c_str(), Path("zive-venq.mes").c_str()), 0);

  OldFileBegin(folder_);
  AppendOld(store::kKindLine, {0, 0, 10, 0}, 3, 1);  // a match mark stored as a line
  ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileClose, "", ""), 0);
  char ext[5];
  ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "old", ext), 1);
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(4, folder_.c_str(), "old"), 0);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Match marks reset: %s");
  messages::MessageFilesClose();
  messages::MessageTextReset();
}

TEST_F(PatternSaveLoad, AttachedSideFileTravelsWithThePattern) {
  fs::create_directories(Path("data"));
  filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
  files::WorkFolder() = folder_;
  FileWrite(Path("data/$$temp.chk"), {'c', 'h', 'e', 'c', 'k'});
  files::SideFileFlags()[0] = 1;
  StoreLine(1, 0, 0, 10, 10);
  StoreLine(1, 0, 0, 20, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "sheet"), 0);
  fs::remove(Path("data/$$temp.chk"));

  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "sheet"), 0);
  EXPECT_EQ(Live().size(), 2u);
  EXPECT_EQ(FileBytes(Path("data/$$temp.chk")), (std::vector<uint8_t>{'c', 'h', 'e', 'c', 'k'}));
}

// The side-file hook runs around the packing of the archive: what mode 4
// leaves travels in the saved pattern, mode 5 puts the work file back.
std::vector<std::vector<int16_t>> g_sideHookCalls;
std::string g_sideHookFile;

TEST_F(PatternSaveLoad, SideFileHookRunsAroundThePacking) {
  fs::create_directories(Path("data"));
  filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
  files::WorkFolder() = folder_;
  g_sideHookFile = Path("data/$$temp.gbk");
  g_sideHookCalls.clear();
  FileWrite(g_sideHookFile, {'w', 'o', 'r', 'k'});
  files::SideFileFlags()[3] = 1;
  StoreLine(1, 0, 0, 10, 10);
  StoreLine(1, 0, 0, 20, 10);
  files::SideFileSaveHookSet([](int16_t mode, const int16_t* map, int16_t count) {
    std::vector<int16_t> call{mode};
    for (int i = 0; i < count; ++i) call.push_back(map[i]);
    g_sideHookCalls.push_back(call);
    std::ofstream out(g_sideHookFile, std::ios::binary | std::ios::trunc);
    out << (mode == 4 ? "saved" : "work");
  });
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "links"), 0);
  files::SideFileSaveHookSet(nullptr);
  EXPECT_EQ(g_sideHookCalls, (std::vector<std::vector<int16_t>>{{4, 1, 2}, {5}}));
  EXPECT_EQ(FileBytes(g_sideHookFile), (std::vector<uint8_t>{'w', 'o', 'r', 'k'}));
  fs::remove(g_sideHookFile);
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "links"), 0);
  EXPECT_EQ(FileBytes(g_sideHookFile), (std::vector<uint8_t>{'s', 'a', 'v', 'e', 'd'}));
  files::SideFileFlags()[3] = 0;
}

TEST_F(PatternSaveLoad, NewerFileIsAnnouncedAndLoaded) {
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "new"), 0);
  std::vector<uint8_t> bytes = FileBytes(Path("new.pan"));
  store::LeShortPut(bytes.data() + 10, 10011);
  FileWrite(Path("new.pan"), bytes);
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "new"), 0);
  EXPECT_EQ(BoxTitles(), (std::vector<std::string>{"Load pattern"}));
  EXPECT_EQ(Live().size(), 1u);
}

TEST_F(PatternSaveLoad, Version10008SaveTellsOfLineBreaks) {
  StoreText("two\r\nlines");
  ASSERT_EQ(files::PatternExportAltB(folder_.c_str(), "b"), 0);
  EXPECT_TRUE(BoxTexts().empty());
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternExportAltA(folder_.c_str(), "a"), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"A text with line breaks was saved."}));
}

TEST_F(PatternSaveLoad, AreasBeyondAnyDrawingAreDroppedOnLoading) {
  store::AreaTable& t = store::AreaTableMain();
  const float boxes[3][4] = {{0, 0, 10, 10}, {0, 0, 60000, 10}, {-5, -5, 5, 5}};
  t.count = 3;
  for (int i = 0; i < 3; ++i) {
    std::memcpy(t.boxes[i], boxes[i], sizeof boxes[i]);
    std::snprintf(t.names[i], sizeof t.names[i], "area%c", static_cast<char>('0' + i));
  }
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "areas"), 0);
  t = store::AreaTable{};
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "areas"), 0);
  ASSERT_EQ(store::AreaTableMain().count, 2);
  EXPECT_STREQ(store::AreaTableMain().names[0], "area0");
  EXPECT_STREQ(store::AreaTableMain().names[1], "area2");
  EXPECT_EQ(store::AreaTableMain().boxes[1][0], -5.0f);
}

TEST_F(PatternSaveLoad, SavedFileLaysOutHeaderEntryRecordAndArchiveLength) {
  StoreLine(1, 1, 2, 3, 4, 5);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "bytes"), 0);
  const std::vector<uint8_t> b = FileBytes(Path("bytes.pan"));
  ASSERT_GE(b.size(), 4096u);
  auto shortAt = [&](size_t at) { return store::LeShortGet(b.data() + at); };
  EXPECT_EQ(shortAt(8), 1);       // element count
  EXPECT_EQ(shortAt(10), 10010);  // version
  EXPECT_EQ(shortAt(2), 1 + 32);  // index append position: behind entry 1
  // Entry 1 at the start of index page 1.
  const size_t entry = 2048;
  EXPECT_EQ(b[entry], store::kKindLine);
  EXPECT_EQ(b[entry + 3], 5);  // colour
  const int16_t page = shortAt(entry + 12);
  const int16_t stored = shortAt(entry + 14);
  const int16_t offset = files::PatternWordTransform(2, stored);
  EXPECT_NE(stored, offset);  // the offset word is not stored plainly
  EXPECT_GT(page, 1);         // behind the environment, which starts at data page 1
  const size_t record = static_cast<size_t>(page) * 4096 + static_cast<size_t>(offset) - 1;
  ASSERT_GE(b.size(), record + 20);
  storetest::Golden line;
  line.F(1).F(2).F(3).F(4);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(record),
                                 b.begin() + static_cast<long>(record) + 16),
            line.bytes);
  // No pictures and no side files: the archive length behind the record is 0.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(record) + 16,
                                 b.begin() + static_cast<long>(record) + 20),
            (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The version-10003 layout knows lines and texts of one line: notch marks
// come back as notch marks (through their line), composite marks as the
// lines they are drawn with, menu-screen items as they are, and a text of
// two lines as two texts, each where its line lies.
TEST_F(PatternSaveLoad, Version10003SaveComesBackThroughTheLoader) {
  files::TextLineLayoutSet({&TestLineCount, &TestLineLayout});
  StoreLine(1, 0, 0, 10, 10);
  Store(store::kKindNotchMark, {0, 0, 4, 0, 2, 0}, {});
  StoreText("two\r\nlines");
  // The first part a rectangle 2 wide around (20,0)-(30,0), the second the stroke
  // (20,5)-(30,5); types at byte 32, the width at byte 52.
  std::vector<float> composite = {20, 0, 30, 0, 20, 5, 30, 5, 0, 0, 0, 0, 0, 2, 0, 0};
  store::LeShortPut(reinterpret_cast<uint8_t*>(composite.data()) + 32, 3);
  store::LeShortPut(reinterpret_cast<uint8_t*>(composite.data()) + 34, 1);
  Store(store::kKindCompositeMark, composite, {});
  std::vector<int16_t> menu = {0, 0, 0, 0, 0, 3};  // a 4-byte text
  menu.resize(8);
  std::memcpy(menu.data() + 6, "MENU", 4);
  Store(store::kKindMenuItem, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}, menu);
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "old"), 0);
  const std::vector<uint8_t> index = FileBytes(Path("old.pa1"));
  ASSERT_GE(index.size(), 12u);
  EXPECT_EQ(store::LeShortGet(index.data() + 10), 10003);
  EXPECT_TRUE(fs::exists(Path("old.pa2")));
  EXPECT_EQ(files::SavedFileForm(), 2);

  char ext[5];
  ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "old", ext), 1);
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "old"), 0);
  const std::vector<Element> after = Live();
  ASSERT_EQ(after.size(), 10u);
  EXPECT_EQ(after[0].kind, store::kKindLine);
  EXPECT_EQ(after[1].kind, store::kKindNotchMark);
  EXPECT_EQ(std::vector<float>(after[1].rec.begin(), after[1].rec.begin() + 6),
            (std::vector<float>{0, 0, 4, 0, 2, 0}));
  // The two lines of the text, the first one line pitch above the second
  // (bottom alignment: the last line at the anchor).
  const struct {
    const char* text;
    float y;
  } lines[] = {{"two", 1.2f}, {"lines", 0.0f}};
  for (int k = 0; k < 2; ++k) {
    const Element& e = after[static_cast<size_t>(2 + k)];
    ASSERT_EQ(e.kind, store::kKindText) << k;
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(e.aux.data() + 5), static_cast<size_t>(e.aux[4])),
        lines[k].text);
    EXPECT_NEAR(e.rec[0], 0.0f, 1e-4);
    EXPECT_NEAR(e.rec[1], lines[k].y, 1e-4);
  }
  // The composite mark: its rectangle's four sides, then its stroke.
  const std::vector<std::vector<float>> sides = {
      {20, 1, 20, -1}, {20, -1, 30, -1}, {30, -1, 30, 1}, {30, 1, 20, 1}, {20, 5, 30, 5}};
  for (size_t k = 0; k < sides.size(); ++k) {
    const Element& e = after[4 + k];
    ASSERT_EQ(e.kind, store::kKindLine) << k;
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(e.rec[c], sides[k][c], 1e-4) << k << " " << c;
  }
  ASSERT_EQ(after[9].kind, store::kKindMenuItem);
  EXPECT_EQ(std::vector<float>(after[9].rec.begin(), after[9].rec.begin() + 2),
            (std::vector<float>{40, 41}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after[9].aux.data() + 6), 4), "MENU");
  // The work pattern keeps its text of two lines.
  files::TextLineLayoutSet({});
}

}  // namespace
