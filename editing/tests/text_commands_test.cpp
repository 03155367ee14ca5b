// The text commands: text edits of picked texts and of the whole pattern,
// memos made at a point and broken into lines, text files and text blocks
// with their files, forms and placing, and the memo line counts against an
// independent decoder of the Shift-JIS texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "editing/text/memo_text.h"
#include "editing/text/text_block.h"
#include "editing/text/text_edit.h"
#include "editing/text/text_file.h"
#include "editing/edit_asks.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using store::ValueHandle;

// A text element as stored: anchor, sizes, alignments, text and face.
struct TextSpec {
  std::string text;
  std::string face;
  float x = 0, y = 0;
  int16_t faceLength = -1;  // as stored; -1: the face's length
};

// Plays the user for the text commands. Points and typed answers are queued before a command runs
// and used up in order, while prompts and the number of stored texts are recorded for the checks.
// Panels are answered from a separate script. A test that leaves a queue short gets empty input,
// not a failure.
class TextCommands : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    // The value heap has to exist before a test makes its first value. An ASSERT in SetUp keeps
    // the test body from running if this fails.
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    files::DeviceFolderSet(files::kSystemFolder, "");
    display::PanelDialogScriptReset();
    storetest::InputDouble& h = storetest::TestInputFresh();
    // Once the points run out an empty value is returned.
    h.point = [this](const char*, int16_t) {
      if (points_.empty()) return store::ValueEmpty();
      const ValueHandle v = points_.front();
      points_.pop_front();
      return v;
    };
    // Records the prompt even when no answer is left, so a test can count how often the user was
    // asked.
    h.text = [this](const char* prompt) {
      prompts_.emplace_back(prompt);
      const std::string a = answers_.empty() ? std::string() : answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      return store::ValueStringMake(a.data(), static_cast<int>(a.size()));
    };
    // Draws on the same queue as a plain point, so a test need not know which of the two ways a
    // command asks.
    h.pointFrom = [](float, float, const char* p) { return storetest::TestInput().Point(p, 1); };
    // Stores each item of the list as a text element of file 1 and counts it. The value returned
    // stays empty, so tests read the results by element number, starting at 1 in an empty store.
    h.elementsStore = [this](ValueHandle values) {
      ValueHandle stored = store::ValueEmpty();
      for (int16_t i = 1; i <= store::ValueCount(values); ++i) {
        const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(values, i, i));
        geometry::ValueGeom copy = g;
        const int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
        int16_t n = 0;
        EXPECT_EQ(store::ElementStore(1, store::kKindText, attrs, copy.coords.data(),
                                      copy.info.data(), &n),
                  0);
        ++stored_;
      }
      return stored;
    };
  }
  void TearDown() override {
    // The handlers hold a pointer to this fixture and make values, so they are removed before the
    // heap is closed.
    storetest::TestInputRemove();
    display::PanelDialogScriptReset();
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }

  // Stores a text with fixed sizes that the tests calculate from: height 1 in f[2], character
  // pitch 1.2 in f[4], line pitch 2 in f[5] and angle 0 in f[7].
  int16_t Store(const TextSpec& t) {
    store::ElementScratchBuffers sc;
    // Both buffers are cleared first, so that unused places hold zeros.
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    const float floats[9] = {t.x, t.y, 1, 1, 1.2f, 2, 0, 0, 0};
    std::copy(floats, floats + 9, sc.rec);
    sc.aux[2] = 1;
    sc.aux[3] = 1;
    editing::TextElementTextSet(sc.aux, t.text, t.face);
    // Has to come after the text is set, which writes the real face length. This is how a test
    // stores a damaged length.
    if (t.faceLength >= 0) sc.aux[1] = t.faceLength;
    const int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // A whole element record, with the text and face decoded from its shorts on request.
  struct Read {
    int16_t kind = 0;
    std::vector<float> f;
    std::vector<int16_t> s;
    std::string text() const { return editing::TextElementText(s.data()); }
    std::string face() const { return editing::TextElementFace(s.data()); }
  };
  // The buffers have the full record size because ElementGet fills them directly. The kind stays 0
  // if no element is read.
  static Read Get(int16_t n) {
    Read r;
    r.f.assign(store::kElementRecFloats, 0.0f);
    r.s.assign(store::kElementAuxShorts, 0);
    int16_t attrs[store::kAttrCount] = {};
    float extent[4] = {};
    store::ElementGet(1, n, &r.kind, attrs, extent, r.f.data(), r.s.data());
    return r;
  }

  static ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }
  // The first reference is wrapped into a list, so a single element also arrives as a list of one.
  static ValueHandle Refs(std::initializer_list<int16_t> ns) {
    ValueHandle list = store::ValueEmpty();
    for (int16_t n : ns)
      list = store::ValueIsEmpty(list) ? store::ValueListCombine(Ref(n))
                                       : store::ValueListAppend(list, Ref(n));
    return list;
  }
  static ValueHandle Str(const std::string& s) {
    return store::ValueStringMake(s.data(), static_cast<int>(s.size()));
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }

  std::deque<ValueHandle> points_;
  std::deque<std::string> answers_;
  std::vector<std::string> prompts_;
  int stored_ = 0;
};

TEST_F(TextCommands, ScalingTakesFactorsAboveAHundredthUpToAHundred) {
  const struct {
    float factor;
    int16_t status;
    float height;
  } cases[] = {{100.0f, 0, 100.0f}, {0.01f, 1, 1.0f}, {100.5f, 1, 1.0f}, {2.0f, 0, 2.0f}};
  // The two refused factors lie at and just beyond the limits: 0.01 itself is too small, while 100
  // is still allowed. After a refusal the height is still 1 and the line pitch 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    const int16_t n = Store({"AB", "Fx", 3, 4});
    const ValueHandle none[2] = {};
    EXPECT_EQ(editing::TextElementsEdit(editing::kTextScale, Refs({n}), none, c.factor,
                                        store::ValueEmpty()),
              c.status);
    const Read r = Get(n);
    EXPECT_FLOAT_EQ(r.f[2], c.height);
    EXPECT_FLOAT_EQ(r.f[5], 2.0f * c.height) << "the line pitch with it";
    EXPECT_FLOAT_EQ(r.f[0], 3.0f) << "the anchor stays";
    EXPECT_EQ(r.face(), "Fx");
  }
}

TEST_F(TextCommands, ReplacingChangesWholeTextsOnlyAndKeepsTheirFaces) {
  const int16_t ab = Store({"AB", "Gothic"});
  const int16_t abc = Store({"ABC", "Gothic"});
  const int16_t lower = Store({"ab", ""});
  const int16_t ab2 = Store({"AB", "Mincho"});
  const ValueHandle values[2] = {Str("AB"), Str("XYZ")};
  // An empty list of elements means the whole pattern. The match covers the full text and minds
  // the case, so "ABC" and "ab" stay.
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextReplace, store::ValueEmpty(), values, 0,
                                      store::ValueEmpty()),
            0);
  EXPECT_EQ(Get(ab).text(), "XYZ");
  EXPECT_EQ(Get(ab).face(), "Gothic") << "moved behind the longer text";
  EXPECT_EQ(Get(ab2).text(), "XYZ");
  EXPECT_EQ(Get(ab2).face(), "Mincho");
  EXPECT_EQ(Get(abc).text(), "ABC");
  EXPECT_EQ(Get(lower).text(), "ab");

  // Texts of 81 bytes and empty ones are refused.
  const std::string long81(81, 'x');
  // Searches for "XYZ", since that is what the texts say after the first replacement. Searching
  // for "AB" would find nothing and prove nothing.
  const ValueHandle tooLong[2] = {Str("XYZ"), Str(long81)};
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextReplace, store::ValueEmpty(), tooLong, 0,
                                      store::ValueEmpty()),
            1);
  const ValueHandle empty[2] = {Str("XYZ"), store::ValueEmpty()};
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextReplace, store::ValueEmpty(), empty, 0,
                                      store::ValueEmpty()),
            1);
  EXPECT_EQ(Get(ab).text(), "XYZ");
}

TEST_F(TextCommands, SettingTextsAndFacesKeepsOrGivesTheFace) {
  const int16_t plain = Store({"old", "Gothic"});
  // Claims a face length of 40 without a face, to see that setting a text does not carry the bad
  // length along.
  const int16_t damaged = Store({"old", "", 0, 0, 40});
  const ValueHandle newText[2] = {Str("new text")};
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextSet, Refs({plain, damaged}), newText, 0,
                                      store::ValueEmpty()),
            0);
  EXPECT_EQ(Get(plain).text(), "new text");
  EXPECT_EQ(Get(plain).face(), "Gothic");
  EXPECT_EQ(Get(damaged).text(), "new text");
  EXPECT_EQ(Get(damaged).s[1], 0) << "a face length of 40 is written as none";

  const ValueHandle none[2] = {};
  EXPECT_EQ(
      editing::TextElementsEdit(editing::kTextSet, Refs({plain}), none, 0, store::ValueEmpty()), 1)
      << "an empty text is refused";
  EXPECT_EQ(
      editing::TextElementsEdit(editing::kTextFont, Refs({plain}), none, 0, store::ValueEmpty()), 1)
      << "no face to give";
  // The face comes in the last argument, not in the values.
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextFont, Refs({plain}), none, 0, Str("Mincho")),
            0);
  EXPECT_EQ(Get(plain).face(), "Mincho");
  EXPECT_EQ(Get(plain).text(), "new text");
}

TEST_F(TextCommands, TurningFollowsEachDirectionUntilTheAnchorIsPointed) {
  const int16_t n = Store({"T", "", 10, 10});
  // Seen from the anchor (10, 10) the points give 90 degrees, then 180, then the anchor itself,
  // which ends the turn. The fourth point must remain in the queue.
  points_ = {Pt(10, 20), Pt(0, 10), Pt(10, 10), Pt(50, 50)};
  EXPECT_EQ(
      editing::TextElementsEdit(editing::kTextTurn, Refs({n}), nullptr, 0, store::ValueEmpty()), 0);
  EXPECT_NEAR(Get(n).f[7], 180.0f, 1e-3) << "the last direction before the anchor";
  EXPECT_EQ(points_.size(), 1u) << "pointing at the anchor ended the turn";
}

TEST_F(TextCommands, AMemoIsFittedIntoANewBoxInPlace) {
  const int16_t n = Store({"ab\ncd", "Fx", 1, 1});
  // The box is 10 wide and 2 high for two lines of two characters. A line gets 2 / 2 = 1 and a
  // character cell 10 / 2 = 5, and the smaller of the two becomes the height.
  const ValueHandle box[1] = {store::ValueListCombine(Pt(0, 0), Pt(10, 2))};
  EXPECT_EQ(editing::TextElementsEdit(editing::kTextRefit, Refs({n}), box, 0, store::ValueEmpty()),
            0);
  const Read r = Get(n);
  EXPECT_EQ(r.text(), "ab\ncd");
  EXPECT_FLOAT_EQ(r.f[2], 1.0f) << "line height 1 under the cell of 5";
  EXPECT_FLOAT_EQ(r.f[4], 5.0f);
  // One point does not make a box, so the command refuses.
  const ValueHandle onePoint[1] = {store::ValueListCombine(Pt(0, 0))};
  EXPECT_EQ(
      editing::TextElementsEdit(editing::kTextRefit, Refs({n}), onePoint, 0, store::ValueEmpty()),
      1);
}

TEST_F(TextCommands, AMemoAtOnePointTakesItsBoxFromTheCurrentSizes) {
  // Height 2, pitch 3, centred horizontally, vertically in the middle.
  float reals[7] = {2, 2, 3, 2.5f, 0, 0, 0};
  int16_t shorts[4] = {0, 0, 2, 2};
  display::TextSettingsAccess(store::kTextRealsSet, reals);
  display::TextSettingsAccess(store::kTextShortsSet, shorts);
  // Giving the same point twice means there is no box. The longer line has four characters at
  // pitch 3, so the box becomes 12 wide, from x = 94 to 106.
  const ValueHandle memo = editing::MemoElementMake(2, Pt(100, 50), Pt(100, 50), Str("abcd\nef"));
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(memo, 1, 1));
  ASSERT_EQ(g.kind, store::kKindText);
  EXPECT_FLOAT_EQ(g.coords[0], 100.0f) << "a box 4 x 3 wide centred on the point";
  EXPECT_FLOAT_EQ(g.coords[1], 50.0f);
  EXPECT_FLOAT_EQ(g.coords[2], 2.0f);
  EXPECT_FLOAT_EQ(g.coords[4], 3.0f);
  EXPECT_FLOAT_EQ(g.coords[5], 2.0f) << "the line pitch is the height";
}

TEST_F(TextCommands, AnAmpersandIsMeasuredAsTheSizeNameButStoredAsTyped) {
  // The current size is called "LL": "a&" measures three characters.
  const int16_t size = display::DrawAttrsCurrent().size;
  // Sizes count from 1, the table from 0.
  char* name = files::SizeCodeTableCurrent().names[size - 1];
  // The name lies in a table shared with the rest of the program and takes six bytes padded with
  // blanks, so exactly six are saved and put back.
  const std::string kept(name, 6);
  std::memcpy(name, "LL    ", 6);
  const ValueHandle memo = editing::MemoElementMake(1, Pt(0, 0), Pt(60, 2), Str("a&"));
  // Put back before the first check, because a failing ASSERT would leave the test with the
  // changed name still in the table.
  std::memcpy(name, kept.data(), 6);
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(memo, 1, 1));
  ASSERT_EQ(g.kind, store::kKindText);
  EXPECT_EQ(editing::TextElementText(g.info.data()), "a&");
  // The ampersand counts as the two letters of "LL", so a width of 60 is shared by three
  // characters.
  EXPECT_FLOAT_EQ(g.coords[4], 20.0f) << "the box over three characters";
}

TEST_F(TextCommands, ExplodingReplacesMemosOfTwoLinesOrMore) {
  const int16_t one = Store({"single", "F"});
  const int16_t three = Store({"a\nb\nc", "F"});
  EXPECT_EQ(editing::MemoElementsExplode(Refs({one, three})), 1);
  EXPECT_EQ(Get(one).text(), "single");
  EXPECT_NE(Get(three).kind, store::kKindText) << "the memo is gone";
  std::vector<std::string> lines;
  // The new texts are found by going through all the numbers. The order found is the order of
  // storing, which has to follow the lines of the memo.
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    const Read r = Get(n);
    if (r.kind == store::kKindText && r.text() != "single") lines.push_back(r.text());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextCommands, TextsAreCutOnAWholeCharacter) {
  std::string kanji;
  for (int i = 0; i < 130; ++i) kanji += "\x93\xfa";  // 260 bytes
  // The leading single byte leaves 254 bytes for 127 two-byte characters, so the cut fills all
  // 255. Without it, 255 would split the 128th character and the cut stops at 254.
  const std::string cut = editing::TextCutWhole("x" + kanji, 255);
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(editing::TextCutWhole(kanji, 255).size(), 254u) << "no half character";
}

// ---- text files ----

TEST_F(TextCommands, ATextFileIsWrittenAndReadByteForByte) {
  editing::TextFileSet set = editing::TextFileSetNew("labels");
  set.textSet(1, "FRONT");
  set.floats[0] = 2.5f;
  set.floats[31] = 4;
  set.shorts[44] = 3;
  ASSERT_EQ(editing::TextFileSetWrite("labels", set), 0);
  std::ifstream in("labels.moj", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // The file is 45 floats (180 bytes), 16 texts of 26 bytes (416) and 45 shorts (90), 686 bytes in
  // all. The texts therefore start at 180 and the shorts at 596, the offsets used below.
  ASSERT_EQ(bytes.size(), 686u);
  EXPECT_EQ(store::LeFloatGet(bytes.data()), 2.5f);
  EXPECT_EQ(store::LeFloatGet(bytes.data() + 4 * 31), 4.0f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 180, 6), "FRONT ");
  // The 16th text holds the name of the set. Fields are filled up with blanks.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 180 + 15 * 26, 7), "labels ");
  EXPECT_EQ(store::LeShortGet(bytes.data() + 596 + 2 * 14), 15) << "line 15 selected";
  EXPECT_EQ(store::LeShortGet(bytes.data() + 596 + 2 * 15), 2) << "new sets write across";
  EXPECT_EQ(store::LeShortGet(bytes.data() + 596 + 2 * 44), 3);
  editing::TextFileSet back;
  ASSERT_EQ(editing::TextFileSetRead("labels", back), 0);
  EXPECT_EQ(back.text(1), "FRONT");
  EXPECT_EQ(back.copies(2), 4);
  EXPECT_EQ(back.alignment(15), 3);
  // Writing the set that was read has to give the same bytes, so nothing is lost or altered on the
  // way.
  ASSERT_EQ(editing::TextFileSetWrite("again", back), 0);
  std::ifstream again("again.moj", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(again)), {}), bytes);
}

TEST_F(TextCommands, NamesThatWouldReachAnotherFolderAreRefused) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"notes", true},    {"a b", true},        {"../notes", false},
               {"..", false},      {"sub/notes", false}, {"sub\\notes", false},
               {"c:notes", false}, {"", false},          {"  ", false}};
  for (const auto& c : cases) EXPECT_EQ(editing::TextSetNameSafe(c.name), c.safe) << c.name;
  platform::ui::ScriptAppend("box OK");
  // Mode 2 edits and would start a new file for an unknown name, so the refusal has to come before
  // anything is written.
  EXPECT_EQ(editing::TextFileLinesPlace(2, Str("../x")), 1);
  EXPECT_FALSE(std::filesystem::exists("../x.moj"));
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(editing::KanaTextPlaceRun(Str("a/b")), 1);
}

TEST_F(TextCommands, ALineWithAQuestionIsAskedOnceAndPlacedInEveryCopy) {
  editing::TextFileSet set = editing::TextFileSetNew("n");
  set.textSet(1, "SIZE?");
  set.floats[30] = 3;  // three copies
  set.floats[0] = 2;   // height 2
  // The stored pitch of 1 is raised to 1.2 times the height, here 2.4, which is the value checked
  // below.
  set.floats[15] = 1;  // pitch 1: below 1.2 heights
  ASSERT_EQ(editing::TextFileSetWrite("n", set), 0);
  display::PanelDialogScriptPush({"sys$moj2", 1, {}, {}});
  display::PanelDialogScriptPush({"sys$moj2", 17, {}, {}});
  // The answer takes the place of the question mark: "SIZE?" becomes "SIZEM". One answer has to do
  // for all three copies.
  answers_ = {"M"};
  points_ = {store::ValueListCombine(Pt(1, 1)), store::ValueListCombine(Pt(2, 1)),
             store::ValueListCombine(Pt(3, 1))};
  EXPECT_EQ(editing::TextFileLinesPlace(1, Str("n")), 0);
  EXPECT_EQ(prompts_.size(), 1u);
  ASSERT_EQ(stored_, 3);
  for (int16_t n = 1; n <= 3; ++n) {
    const Read r = Get(n);
    EXPECT_EQ(r.text(), "SIZEM");
    EXPECT_FLOAT_EQ(r.f[0], static_cast<float>(n));
    EXPECT_FLOAT_EQ(r.f[2], 2.0f);
    EXPECT_FLOAT_EQ(r.f[4], 2.4f) << "characters 2.4 apart";
  }
  // A missing file is told with 1 for placing; editing starts a new one.
  EXPECT_EQ(editing::TextFileLinesPlace(1, Str("none")), 1);
}

TEST_F(TextCommands, ComposingTakesOneLineAndIgnoresAllLines) {
  editing::TextFileSet set = editing::TextFileSetNew("c");
  set.textSet(2, "??");
  ASSERT_EQ(editing::TextFileSetWrite("c", set), 0);
  display::PanelDialogScriptPush({"sys$moj2", 16, {}, {}});
  display::PanelDialogScriptPush({"sys$moj2", 2, {}, {}});
  std::string long200(200, 'x');
  answers_ = {long200, long200};
  char out[256] = {};
  int16_t length = -1;
  // Mode 3 returns the line in the buffer instead of placing it. Two question marks with 200 bytes
  // each would give 400, which is cut to 255 and fits the buffer of 256.
  EXPECT_EQ(editing::TextFileLinesPlace(3, Str("c"), out, &length), 0);
  EXPECT_EQ(length, 255) << "two answers cut at 255 bytes";
  EXPECT_EQ(stored_, 0) << "composing places nothing";
}

TEST_F(TextCommands, EditingANewSetSwitchesSelectionsAndSavesTheTexts) {
  // Line 3 switched off, then saved with its text field typed.
  display::PanelDialogScriptPush({"sys$moj1", 3, {}, {}});
  display::PanelDialogScriptPush({"sys$moj1", 16, {}, {{30, 5.0f}}});
  EXPECT_EQ(editing::TextFileLinesPlace(2, Str("fresh")), 0);
  editing::TextFileSet set;
  ASSERT_EQ(editing::TextFileSetRead("fresh", set), 0);
  EXPECT_EQ(set.selected(3), 0);
  EXPECT_EQ(set.selected(4), 4);
  EXPECT_EQ(set.copies(1), 5);
  EXPECT_EQ(set.text(16), "fresh");
}

// ---- text blocks ----

TEST_F(TextCommands, ABlockFileIsWrittenAndReadByteForByte) {
  editing::TextBlockSet set = editing::TextBlockDefaults();
  set.recordSet(1, "LOT ?");
  set.recordSet(9, "note");
  set.shorts[8] = 2;
  ASSERT_EQ(editing::TextBlockWrite("blk", set), 0);
  std::ifstream in("blk.kny", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // Nine floats (36 bytes), 16 records of 26 bytes (416) and nine shorts (18) make 470. Record 9
  // therefore starts at 36 + 8 * 26 and the last short at 452 + 16.
  ASSERT_EQ(bytes.size(), 470u);
  EXPECT_EQ(store::LeFloatGet(bytes.data() + 32), 0.2f) << "the gap";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 36, 5), "LOT ?");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 36 + 8 * 26, 4), "note");
  EXPECT_EQ(store::LeShortGet(bytes.data() + 452 + 16), 2);
  editing::TextBlockSet back;
  EXPECT_EQ(editing::TextBlockRead("blk", back), 0);
  EXPECT_EQ(back.record(1), "LOT ?");
  // A missing file returns 1 but still leaves a usable set, so the caller can go on with the
  // defaults.
  EXPECT_EQ(editing::TextBlockRead("missing", back), 1);
  EXPECT_FLOAT_EQ(back.gap(), 0.2f) << "the defaults";
  EXPECT_TRUE(back.on(5));
}

TEST_F(TextCommands, PlainBlockLinesStopAtABlankAndAtFourteenBytes) {
  const struct {
    const char* record;
    const char* placed;
  } cases[] = {{"FRONT PANEL", "FRONT"},
               {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMN"},
               {"ABCDEFGHIJKLM\x93\xfa", "ABCDEFGHIJKLM"},
               {" lead", ""}};
  // In the third case 13 bytes are used and the next character needs two. It is dropped whole, not
  // split at the limit of 14. A leading blank ends the line at once.
  for (const auto& c : cases) EXPECT_EQ(editing::TextBlockPlainLine(c.record), c.placed);
}

TEST_F(TextCommands, ABlockInABoxTakesOneSizeAndStepsByOnePointTwo) {
  editing::TextBlockSet set = editing::TextBlockDefaults();
  set.recordSet(1, "AB");
  set.recordSet(2, "CDEF");
  set.floats[1] = 3;  // the size of line 2 is not used in a box
  ASSERT_EQ(editing::TextBlockWrite("box", set), 0);
  display::PanelDialogScriptPush({"sys$moj3", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$moj3", 3, {}, {}});
  // Both corners arrive as one list from a single request for a point.
  points_ = {store::ValueListCombine(Pt(0, 0), Pt(8, 12))};
  EXPECT_EQ(editing::KanaTextPlaceRun(Str("box")), 1) << "no placement at the cursor";
  ASSERT_EQ(stored_, 2);
  const float size = std::min(8.0f / 4, 12.0f / (2 * 1.2f));
  EXPECT_FLOAT_EQ(Get(1).f[2], size);
  EXPECT_FLOAT_EQ(Get(2).f[2], size);
  EXPECT_FLOAT_EQ(Get(1).f[1], 12 - size / 2);
  EXPECT_FLOAT_EQ(Get(1).f[1] - Get(2).f[1], 1.2f * size);
}

TEST_F(TextCommands, AnEmptyBlockNameWritesNothing) {
  EXPECT_EQ(editing::KanaTextPlaceRun(Str("")), 1);
  EXPECT_EQ(editing::KanaTextPlaceRun(store::ValueEmpty()), 1);
  // A file with nothing but the ending would show that the empty name had been used.
  EXPECT_FALSE(std::filesystem::exists(".kny"));
}

// ---- memo counts against Python's cp932 codec ----

TEST(MemoCounts, AgreeWithAnIndependentShiftJisDecoder) {
  // Without a working python3 the test is skipped, since there is then no second decoder to
  // compare with.
  if (std::system("python3 -c 'import codecs' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // A fixed seed gives the same texts in every run, so a row that disagrees can be reproduced.
  std::mt19937 random(44);
  // Mixes single bytes, two-byte characters, one single-byte character above 0x7f and both forms
  // of line break. Every piece is complete, so a text never ends in half a character.
  const std::vector<std::string> pieces = {
      "a", "Z", "1", " ", "\x93\xfa", "\x82\xa0", "\x83\x41", "\x88\x9f", "\xb1", "\n", "\r\n"};
  char path[] = "/tmp/quelmar-memocount-XXXXXX";
  // Creates the file under a unique name. The descriptor is not needed, as the rows are written
  // through a stream opened on the path.
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::ofstream out(path);
  for (int t = 0; t < 300; ++t) {
    std::string text;
    // At least one piece, because an empty text would leave the first column of the row blank and
    // shift the others.
    const int n = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < n; ++k) text += pieces[random() % pieces.size()];
    int16_t lines = 0;
    int16_t counts[editing::kMemoLinesMax] = {};
    const int16_t longest = editing::MemoTextLinesSplit(
        text.data(), static_cast<int32_t>(text.size()), &lines, counts, editing::kMemoLinesMax);
    std::ostringstream line;
    // Two hex digits per byte, with a leading zero below 16, so that a line feed is written as 0a.
    // The output is set back to decimal before the counts.
    for (unsigned char c : text) line << std::hex << (c < 16 ? "0" : "") << int{c};
    line << std::dec << " " << longest << " " << lines;
    for (int k = 0; k < lines; ++k) line << " " << counts[k];
    out << line.str() << "\n";
  }
  // Closed before the script runs, so that all rows have reached the file.
  out.close();
  // Counts characters, not bytes, and treats both line breaks alike. The empty part after a final
  // break is dropped: "a" with a break is one line, and a break alone is one line of length 0. The
  // exit code is 1 if a row differs.
  const std::string check =
      "import sys\n"
      "bad = 0\n"
      "for row in open(sys.argv[1]):\n"
      "    f = row.split()\n"
      "    text = bytes.fromhex(f[0]).decode('cp932')\n"
      "    parts = text.replace('\\r', '').split('\\n')\n"
      "    if parts and parts[-1] == '': parts.pop()\n"
      "    counts = [len(p) for p in parts]\n"
      "    want = [max(counts) if counts else 0, len(counts)] + counts\n"
      "    if [int(x) for x in f[1:]] != want:\n"
      "        bad += 1; print(row.strip(), want)\n"
      "sys.exit(1 if bad else 0)\n";
  const std::string script = std::string(path) + ".py";
  // The unnamed stream is destroyed at the end of this statement, which closes the script before
  // it is run.
  std::ofstream(script) << check;
  const std::string command = "python3 " + script + " " + path;
  // An EXPECT, so that both temporary files are removed even when the counts disagree.
  EXPECT_EQ(std::system(command.c_str()), 0) << "the rows printed above disagree";
  std::remove(path);
  std::remove(script.c_str());
}

}  // namespace
