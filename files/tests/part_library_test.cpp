// The shape-part library: the ".pbu" bytes written for picked elements, a
// part read back and placed as a new group, damaged parts refused, the
// browser's pages, and the save and place commands through hooks of the
// test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/part_library.h"
#include "files/tests/device_folder_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "store/files/le_codec.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
namespace fs = std::filesystem;

// Gives each test a work file in slot 1, a part folder and the helpers that move elements between
// them. Store and its short forms put elements into the slot, Refs wraps their numbers as a picked
// list, and Save writes that list as a part and returns the file's bytes. Tests then compare those
// bytes, decode them or place the part again, and Live shows what the slot holds afterwards.
class PartLibraryTest : public storetest::WorkValueTest {
 protected:
  // The base set-up has to come first: parts_ is built from the inherited folder_, and the system
  // folder is then pointed at the same place.
  void SetUp() override {
    WorkValueTest::SetUp();
    parts_ = folder_ + "/parts";
    fs::create_directories(parts_);
    filestest::DeviceFolderPoint(files::kSystemFolder, folder_);
  }
  // Closes a part that a test left open and clears the hooks before the base tears down. The hooks
  // of the command tests capture the fixture, so they must not outlive it.
  void TearDown() override {
    files::PartFileOpenClose(-1, nullptr, nullptr);
    files::PartLibraryHooksSet({});
    filestest::DeviceFolderPoint(files::kSystemFolder, "");
    WorkValueTest::TearDown();
  }

  // Stores one element in slot 1 with fixed attributes apart from the pen kind, and returns its
  // number. The number stays 0 if the store fails, which the expectation reports without ending
  // the test.
  static int16_t Store(int16_t kind, std::vector<float> rec, std::vector<int16_t> aux,
                       int16_t penKind = 1) {
    int16_t attrs[store::kAttrCount] = {43, 3, penKind, 1, 0, 5};
    // Both vectors are widened to the full record size because only bare pointers are passed on; a
    // short vector could be read past its end.
    rec.resize(store::kElementRecFloats, 0.0f);
    aux.resize(store::kElementAuxShorts, 0);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &n), 0);
    return n;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    return Store(store::kKindLine, {x1, y1, x2, y2}, {});
  }
  static int16_t Text(float x, float y, const std::string& text) {
    // Five header words come first, the fifth holding the length in bytes. The text follows packed
    // two bytes to a word and rounded up, so "POCKET" takes 3 more words and "X" takes 1, its
    // spare byte staying zero.
    std::vector<int16_t> aux = {0, 0, 1, 2, int16_t(text.size())};
    aux.resize(5 + (text.size() + 1) / 2, 0);
    std::memcpy(aux.data() + 5, text.data(), text.size());
    return Store(store::kKindText, {x, y, 2, 2, 2.5f, 3, 0, 0, 0}, aux);
  }
  // Keeps the order of the numbers given, and the part is written in that order rather than by
  // element number: the damaged-part test picks a curve stored last ahead of the text and finds it
  // second.
  static store::ValueHandle Refs(const std::vector<int16_t>& numbers) {
    store::ValueHandle list;
    for (int16_t n : numbers)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, 0, 0));
    return list;
  }
  std::vector<uint8_t> Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the picked elements as the part "name" of the part folder.
  std::vector<uint8_t> Save(const std::string& name, store::ValueHandle picked, PointF base) {
    // Mode 1 opens the part for writing and -1 closes it. The close must precede Bytes, which
    // reads the file through a stream of its own.
    EXPECT_EQ(files::PartFileOpenClose(1, parts_.c_str(), name.c_str()), 0);
    EXPECT_EQ(files::PartFileWrite(picked, geometry::PointValueMake(base.x, base.y)), 0);
    EXPECT_EQ(files::PartFileOpenClose(-1, nullptr, nullptr), 0);
    return Bytes(parts_ + "/" + name + ".pbu");
  }
  // The live elements of the work file: (kind, group).
  static std::vector<std::pair<int16_t, int16_t>> Live() {
    std::vector<std::pair<int16_t, int16_t>> out;
    // Element numbers start at 1 and the last one equals the count, hence the inclusive bound.
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      // Kind starts at 0 for each element, so an entry for which no kind is delivered is left out,
      // as is one with a kind of 100 or more.
      if (kind > 0 && kind < 100) out.emplace_back(kind, sc.attrs[store::kAttrGroup]);
    }
    return out;
  }

  std::string parts_;
};

// The polyline is picked between the two lines, yet the expected bytes have no trace of it: the
// count says 3 and the second line follows the first directly.
TEST_F(PartLibraryTest, TwoLinesATextAndAPolylineAreWrittenByteForByte) {
  const int16_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 5);
  const int16_t poly = Store(store::kKindPolyline, {0, 0, 1, 1, 2, 0}, {3});
  const int16_t t = Text(1, 1, "POCKET");
  const std::vector<uint8_t> got = Save("pocket", Refs({a, poly, b, t}), PointF{5, 5});

  storetest::Golden g;
  // Ten bytes of header: the number of blocks actually written, then the base point as two floats.
  g.S(3).F(5).F(5);
  const float lines[2][4] = {{0, 0, 10, 0}, {10, 0, 10, 5}};
  for (const auto& line : lines) {
    // Eight words open a block: kind, count, then the six attributes in the order Store sets them.
    // A line counts its 2 points, and its four coordinates bring the block to 32 bytes.
    g.S(2).S(2).S(43).S(3).S(1).S(1).S(0).S(5);
    for (float f : line) g.F(f);
  }
  // For a text the count word holds the length in bytes, here 6, and nine floats follow in place
  // of coordinates.
  g.S(32).S(6).S(43).S(3).S(1).S(1).S(0).S(5);
  for (float f : {1.0f, 1.0f, 2.0f, 2.0f, 2.5f, 3.0f, 0.0f, 0.0f, 0.0f}) g.F(f);
  // The text record: five fields, the text, padded to (6 + 10) div 2 + 1 words.
  g.S(0).S(0).S(1).S(2).S(6).B({'P', 'O', 'C', 'K', 'E', 'T', 0, 0});
  EXPECT_EQ(got, g.bytes);
}

// A point is saved behind each text because a wrongly padded text would make the reader look for
// the point's kind at the wrong byte.
TEST_F(PartLibraryTest, TextRecordsOfOddAndEvenLengthsKeepTheNextBlockInStep) {
  for (const std::string& text :
       {std::string(""), std::string("A"), std::string("AB"), std::string("ABCDEFGHI")}) {
    SCOPED_TRACE(text);
    const int16_t t = Text(0, 0, text), p = Store(store::kKindPoint, {3, 4}, {});
    const std::vector<uint8_t> bytes = Save("t", Refs({t, p}), PointF{0, 0});
    // 16 bytes of block head, 36 of floats, then the padded record. The integer division makes
    // lengths 0 and 1 share 12 bytes, while 2 gives 14 and 9 gives 20.
    const size_t textBlock = 16 + 36 + size_t(((text.size() + 10) / 2 + 1) * 2);
    // 10 is the file header; 16 + 8 is the point block, a head and two floats.
    ASSERT_EQ(bytes.size(), 10 + textBlock + 16 + 8);
    PointF base;
    std::vector<files::PartElement> read;
    ASSERT_TRUE(files::PartBytesDecode(bytes.data(), bytes.size(), base, read));
    ASSERT_EQ(read.size(), 2u);
    // The characters begin behind the five header words of the record. The length is passed
    // explicitly, so the padding is not compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read[0].aux.data() + 5), text.size()),
              text);
    EXPECT_EQ(read[1].kind, store::kKindPoint);
    EXPECT_FLOAT_EQ(read[1].rec[1], 4.0f);
  }
}

// 12 is the highest shape that survives and 15 falls back to 1. The limit is checked on both
// sides, in the written bytes and in the decoder.
TEST_F(PartLibraryTest, APointsMarkShapeAboveTwelveIsKeptAsOne) {
  for (int16_t shape : {12, 15}) {
    const int16_t p = Store(store::kKindPoint, {1, 2}, {}, shape);
    const std::vector<uint8_t> bytes = Save("mark", Refs({p}), PointF{0, 0});
    ASSERT_GE(bytes.size(), 18u);
    // The block starts at byte 10, and the pen kind lies 8 bytes into it, behind kind, count and
    // two attributes.
    EXPECT_EQ(store::LeShortGet(bytes.data() + 10 + 8), shape > 12 ? 1 : shape);
    // A file written elsewhere with 15 is read as 1 as well.
    std::vector<uint8_t> foreign = bytes;
    // Byte 18 is the same pen kind word. Patching it by hand puts a value in the file that the
    // writer would have replaced, so the decoder has to correct it by itself.
    store::LeShortPut(foreign.data() + 18, 15);
    PointF base;
    std::vector<files::PartElement> read;
    ASSERT_TRUE(files::PartBytesDecode(foreign.data(), foreign.size(), base, read));
    EXPECT_EQ(read[0].attrs[store::kAttrPenKind], 1);
  }
}

// Status 1 stands for two different refusals: a pick with only a polyline in it, and a line that
// could be stored but comes with an empty base point.
TEST_F(PartLibraryTest, NothingStorablePickedWritesNothing) {
  const int16_t poly = Store(store::kKindPolyline, {0, 0, 1, 1}, {2});
  EXPECT_EQ(files::PartStorableCount(Refs({poly})), 0);
  // The part stays open through both writes, and TearDown closes it.
  ASSERT_EQ(files::PartFileOpenClose(1, parts_.c_str(), "none"), 0);
  EXPECT_EQ(files::PartFileWrite(Refs({poly}), geometry::PointValueMake(0, 0)), 1);
  EXPECT_EQ(files::PartFileWrite(Refs({Line(0, 0, 1, 0)}), store::ValueEmpty()), 1)
      << "no base point";
}

TEST_F(PartLibraryTest, DamagedPartsAreRefusedWithoutReadingPastTheirEnd) {
  const int16_t a = Line(0, 0, 10, 0), t = Text(1, 1, "LABEL");
  const int16_t c = Store(store::kKindCurve, {0, 0, 5, 5, 10, 0, 0, 0}, {3});
  const std::vector<uint8_t> good = Save("good", Refs({a, c, t}), PointF{0, 0});
  PointF base;
  std::vector<files::PartElement> read;
  ASSERT_TRUE(files::PartBytesDecode(good.data(), good.size(), base, read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].aux[0], 3);

  // Offsets follow from the block sizes: 10 for the header, 32 for the line, 48 for the curve (16
  // of head and eight floats). The count is the second word of a block, hence the extra 2, giving
  // 44 for the curve and 92 for the text.
  const size_t curveCount = 10 + 32 + 2;  // the curve block's count word
  const size_t textCount = 10 + 32 + 48 + 2;
  struct Case {
    const char* what;
    size_t at;  // word to overwrite (SIZE_MAX: cut the file instead)
    int16_t value;
    // Bytes to keep, read only when the file is cut. Keeping 60 ends inside the curve block, which
    // spans bytes 42 to 89.
    size_t keep;
  } cases[] = {
      {"N of zero", 0, 0, 0},
      {"N beyond the data", 0, 30000, 0},
      {"negative N", 0, -3, 0},
      {"unknown kind", 10, 9, 0},
      {"curve of 0 points", curveCount, 0, 0},
      {"curve beyond the point limit", curveCount, 200, 0},
      {"text longer than 255", textCount, 4000, 0},
      {"negative text length", textCount, -1, 0},
      {"cut inside the curve", SIZE_MAX, 0, 60},
      {"cut inside the text", SIZE_MAX, 0, good.size() - 4},
      {"header only", SIZE_MAX, 0, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from the undamaged bytes, so a refusal is due to that one change alone.
    std::vector<uint8_t> bad = good;
    // Shrinking a vector keeps its old allocation, so a read past the cut would still land in
    // owned memory. That is why the bytes are copied once more below.
    if (k.at == SIZE_MAX)
      bad.resize(k.keep);
    else
      store::LeShortPut(bad.data() + k.at, k.value);
    // A copy of exactly its own size: a sanitizer sees any read past it.
    std::vector<uint8_t> exact(bad.begin(), bad.end());
    EXPECT_FALSE(files::PartBytesDecode(exact.data(), exact.size(), base, read));
  }
}

TEST_F(PartLibraryTest, APlacedPartMovesByItsBasePointAndTakesANewGroupEachTime) {
  const int16_t a = Line(0, 0, 10, 0), t = Text(2, 1, "X");
  Save("p", Refs({a, t}), PointF{10, 0});
  // The current group is 7, so the first placement is expected in group 8 and the second in 9.
  store::DrawAttrsCurrent().group = 7;
  ASSERT_EQ(files::PartFileOpenClose(0, parts_.c_str(), "p"), 0);
  float box[4] = {};
  PointF base;
  // Mode 1 delivers the part's box and its saved base point without placing anything; mode 3 below
  // places it.
  ASSERT_EQ(files::PartFileRead(1, box, base), 0);
  EXPECT_FLOAT_EQ(base.x, 10.0f);
  // Only bounds are checked: the box must take in the line from 0 to 10, but the text beside it
  // may make it wider.
  EXPECT_LE(box[0], 0.0f);
  EXPECT_GE(box[2], 10.0f);
  const int before = store::WorkFileSlot(1).elementCount;
  PointF at{100, 50};
  // One opening serves both placements, so the second must find the part's data again from the
  // start.
  ASSERT_EQ(files::PartFileRead(3, nullptr, at), 0);
  ASSERT_EQ(files::PartFileRead(3, nullptr, at), 0);
  files::PartFileOpenClose(-1, nullptr, nullptr);
  const auto live = Live();
  ASSERT_EQ(int(live.size()), before + 4);
  // Live counts from 0, so index before is the first placed element. Each placement adds two, the
  // line and the text: the first pair shares group 8, and the next element is already in 9.
  EXPECT_EQ(live[size_t(before)].second, 8);
  EXPECT_EQ(live[size_t(before) + 1].second, 8);
  EXPECT_EQ(live[size_t(before) + 2].second, 9);
  // The line moved by (90, 50).
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  // Element numbers start at 1, so before + 1 is the first placed element, the line.
  store::ElementGet(1, int16_t(before + 1), &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
  ASSERT_EQ(kind, store::kKindLine);
  EXPECT_FLOAT_EQ(sc.rec[0], 90.0f);
  EXPECT_FLOAT_EQ(sc.rec[1], 50.0f);
  EXPECT_FLOAT_EQ(sc.rec[2], 100.0f);
  store::ElementGet(1, int16_t(before + 2), &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
  ASSERT_EQ(kind, store::kKindText);
  // The text moves by the same offset as the line, 100 - 10 = 90, so its x goes from 2 to 92. Its
  // length word must come through unchanged.
  EXPECT_FLOAT_EQ(sc.rec[0], 92.0f);
  EXPECT_EQ(sc.aux[4], 1);
}

TEST_F(PartLibraryTest, FortyPartsMakePagesOfEighteenEighteenAndFour) {
  const int16_t a = Line(0, 0, 1, 0);
  for (int k = 0; k < 40; ++k) {
    char name[16];
    // Two digits with a leading zero make alphabetical order the same as numeric order, so "p00"
    // is expected at the front of the list.
    std::snprintf(name, sizeof name, "p%02d", k);
    Save(name, Refs({a}), PointF{0, 0});
  }
  const std::vector<std::string> all = files::PartFolderList(parts_.c_str());
  ASSERT_EQ(all.size(), 40u);
  EXPECT_EQ(all.front(), "p00");
  int32_t first = 1;
  std::vector<int32_t> firsts = {first};
  // A page holds 18: from 1 the next starts at 19, then 37. A further step would give 55, beyond
  // the 40 parts, so 37 is kept.
  for (int k = 0; k < 3; ++k) firsts.push_back(first = files::PartPageTurn(first, 40, 1));
  EXPECT_EQ(firsts, (std::vector<int32_t>{1, 19, 37, 37})) << "next on the last page stays";
  EXPECT_EQ(40 - 37 + 1, 4);
  EXPECT_EQ(files::PartPageTurn(37, 40, -1), 19);
  // Going back from 5 would give -13, which is held at 1.
  EXPECT_EQ(files::PartPageTurn(5, 40, -1), 1);
}

// The name is joined to the folder to form the path, so a separator, a drive colon or a parent
// step would lead elsewhere. An empty name is refused too, while a blank inside a name is allowed.
TEST_F(PartLibraryTest, PartNamesCannotLeaveTheFolder) {
  for (const char* bad : {"", "../x", "a/b", "a\\b", "c:x"})
    EXPECT_FALSE(files::PartNameSafe(bad)) << bad;
  EXPECT_TRUE(files::PartNameSafe("pocket 2"));
}

// The commands through hooks: a save with nothing storable tells the user
// and leaves no file; a save that cannot create its file likewise; a
// "bfmain3" answered Cancel stores nothing and goes back to the browser.
class PartCommandTest : public PartLibraryTest {
 protected:
  void SetUp() override {
    PartLibraryTest::SetUp();
    files::PartLibraryHooks h;
    // Stands in for every form: it notes the form's name, then hands out the next prepared answer.
    // With none left it returns 0, which closes the browser, so a command that shows forms in a
    // loop still ends.
    h.formRun = [this](const char* form, char* texts, int16_t, int16_t*, int16_t,
                       const std::function<void(int16_t, int16_t)>&) -> int16_t {
      forms_.push_back(form);
      if (answers_.empty()) return 0;
      const auto [name, answer] = answers_.front();
      answers_.erase(answers_.begin());
      // This form returns two texts in one buffer of 160 bytes, the part name at 0 and the folder
      // at 80. Clearing it first leaves both terminated.
      if (std::string(form) == "sys$gnb2") {
        std::memset(texts, 0, 160);
        std::memcpy(texts, name.data(), name.size());
        std::memcpy(texts + 80, folder.data(), folder.size());
      }
      return answer;
    };
    h.viewsRedraw = [this] { ++redraws_; };
    files::PartLibraryHooksSet(h);
    input_.point = [this](const char*, int16_t) {
      // Gives the point (50, 50) as often as points_ says, then the empty value.
      return points_-- > 0 ? geometry::PointValueMake(50, 50) : store::ValueEmpty();
    };
    input_.Install();
    platform::ui::ScriptReset();
    platform::ui::ScriptAppend("");
  }
  void TearDown() override {
    input_.Uninstall();
    PartLibraryTest::TearDown();
  }
  storetest::InputDouble input_;
  // Read when the form is answered, not when the hook is set, so a test may fill it in after
  // SetUp.
  std::string folder;
  // Form answers in the order they are used: the name typed and the code returned. The name
  // matters only to "sys$gnb2".
  std::vector<std::pair<std::string, int16_t>> answers_;
  std::vector<std::string> forms_;
  int points_ = 0;
  int redraws_ = 0;
};

TEST_F(PartCommandTest, SavingNothingStorableTellsTheUserAndLeavesNoFile) {
  folder = parts_;
  const int16_t poly = Store(store::kKindPolyline, {0, 0, 1, 1}, {2});
  answers_ = {{"empty", 2}};
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PartLibraryRun(1, Refs({poly}), geometry::PointValueMake(0, 0)), 0);
  EXPECT_FALSE(fs::exists(parts_ + "/empty.pbu"));
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text.find("saved"), std::string::npos) << log[0].text;
  EXPECT_NE(log[0].text.find("Nothing picked"), std::string::npos) << log[0].text;
}

// The part folder exists but "missing" inside it does not, so creating the file fails. The last
// check makes sure the folder was not created along the way.
TEST_F(PartCommandTest, AFileThatCannotBeCreatedIsToldNotSaved) {
  folder = parts_ + "/missing";
  answers_ = {{"p", 2}};
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PartLibraryRun(1, Refs({Line(0, 0, 1, 0)}), geometry::PointValueMake(0, 0)), 0);
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("cannot be written"), std::string::npos) << log[0].text;
  EXPECT_FALSE(fs::exists(parts_ + "/missing"));
}

TEST_F(PartCommandTest, SavedPartIsToldWithItsPathAndAnExistingOneIsAskedAbout) {
  folder = parts_;
  const store::ValueHandle picked = Refs({Line(0, 0, 1, 0)});
  answers_ = {{"p", 2}};
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PartLibraryRun(1, picked, geometry::PointValueMake(0, 0)), 0);
  ASSERT_TRUE(fs::exists(parts_ + "/p.pbu"));
  auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("p.pbu"), std::string::npos) << log[0].text;
  // Again: the question's Cancel (1) ends without writing.
  const auto before = Bytes(parts_ + "/p.pbu");
  // The name form is answered with 2 as before, and the question that follows with 1.
  answers_ = {{"p", 2}, {"", 1}};
  // A different line is picked this time: with the first one again, an overwrite would leave
  // identical bytes and go unnoticed.
  EXPECT_EQ(files::PartLibraryRun(1, Refs({Line(5, 5, 9, 9)}), geometry::PointValueMake(0, 0)), 0);
  EXPECT_EQ(forms_.back(), "sys$fund");
  EXPECT_EQ(Bytes(parts_ + "/p.pbu"), before);
}

TEST_F(PartCommandTest, CancellingThePlacementLeavesThePatternAndReturnsToTheBrowser) {
  folder = parts_;
  Save("p", Refs({Line(0, 0, 1, 0)}), PointF{0, 0});
  // Sets the folder the browser shows; no form supplies it in this command.
  files::PartFolderWrite(2, parts_);
  const int before = int(Live().size());
  // Browser: cell 1; point; Cancel; browser again: closed.
  answers_ = {{"", 1}, {"", 0}};
  points_ = 1;
  platform::ui::ScriptAppend("box CANCEL");
  EXPECT_EQ(files::PartLibraryRun(2, {}, {}), 1);
  EXPECT_EQ(int(Live().size()), before);
  // Two runs of the browser form prove the return: one for the choice of the cell, one after the
  // cancelled placement.
  EXPECT_EQ(forms_, (std::vector<std::string>{"sys$bdsp", "sys$bdsp"}));
  EXPECT_GE(redraws_, 1);
  // And OK places it.
  answers_ = {{"", 1}, {"", 0}};
  points_ = 1;
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PartLibraryRun(2, {}, {}), 1);
  EXPECT_EQ(int(Live().size()), before + 1);
}

}  // namespace
