// Damaged files fed to every reader of outside files: the pattern loader,
// the settings reader, the form reader, the message and command-table
// readers and the stroke-font reader. Each file is refused with a message
// or read within bounds; a refused pattern leaves the drawing worked on as
// it was. The corpus under data/damaged holds one file per kind of damage
// (cut short, counts of 0, 32767, 65535 and below zero, lengths and
// positions past the end, NaN and infinite floats, hostile names); the
// mutation test runs the same readers on seeded random damage to good
// files for a few seconds and prints its seed when something fails
// (QUELMAR_MUTATION_SEED replays one). QUELMAR_CORPUS_WRITE=<folder>
// writes the corpus afresh from the good files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/draw/stroke_font.h"
#include "files/file_ops.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/ui/script.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/skin.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// This is the size of the buffer that receives the encoded settings block. The damage offsets used
// further down, up to 9820 plus four bytes, must stay below it, because Short, Long and Float drop
// writes that do not fit.
constexpr int kEnvironmentBytes = 10352;
// After a successful load each extent value must be at most this far from zero. NaN fails the
// comparison too, so it needs no separate test.
constexpr float kDrawingLimit = 100000.0f;

// A missing file gives the same empty result as an empty one. SetUp asserts that no good file is
// empty, so an absent one stops the test there.
Bytes ReadAll(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A write that would cross the end is dropped whole: with 10 bytes and at = 9, 9 + 2 > 10, so
// nothing changes. Callers can therefore pass any position without checking it.
void Short(Bytes& b, size_t at, int16_t v) {
  if (at + 2 <= b.size()) store::LeShortPut(b.data() + at, v);
}
void Long(Bytes& b, size_t at, int32_t v) {
  if (at + 4 <= b.size()) store::LeLongPut(b.data() + at, v);
}
void Float(Bytes& b, size_t at, float v) {
  if (at + 4 <= b.size()) store::LeFloatPut(b.data() + at, v);
}
// Asking for more than there is gives the whole file. That also covers lengths such as size() - 40
// on a shorter file, where the unsigned result wraps to a huge number.
Bytes Cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

// The bytes with the last occurrence of `what` replaced through `change`.
Bytes AtLast(Bytes b, const Bytes& what, const std::function<void(Bytes&, size_t)>& change) {
  // When the bytes are not found, the file comes back unchanged and the case replays the good
  // file.
  auto at = std::find_end(b.begin(), b.end(), what.begin(), what.end());
  if (at != b.end()) change(b, static_cast<size_t>(at - b.begin()));
  return b;
}

// Gives the float in the byte order the files use, so that AtLast can search a saved file for it.
Bytes FloatBytes(float v) {
  Bytes b(4);
  store::LeFloatPut(b.data(), v);
  return b;
}

// Fixture that holds one good copy of each file kind, derives damaged variants from them and has
// one replay method per reader. The readers keep process-wide state, so each replay resets or
// reopens what it uses, and a pattern replay must leave the two-line drawing for the next one.
class DamagedFiles : public filestest::PatternFileTest {
 protected:
  // The order matters. GoodPattern closes and recreates work file 1, so it must run before the two
  // lines are stored, and the snapshot must come after both.
  void SetUp() override {
    PatternFileTest::SetUp();
    fs::create_directories(Path("data"));
    filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
    files::WorkFolder() = folder_;
    // The skin the forms' buttons are drawn with.
    fs::create_directory_symlink(fs::path(QUELMAR_BIN_DIR) / "g_bmp", Path("g_bmp"));
    shell::SkinReset();
    ASSERT_EQ(shell::SkinLoad(), 0);
    for (const char* name : {"zive-venq.mes", "zive-venq.tbl", "qkindx.dat", "qkanji.dat"})
      good_[name] = ReadAll(fs::path(QUELMAR_BIN_DIR) / name);
    good_["form"] = ReadAll(fs::path(QUELMAR_BIN_DIR) / "sys$envt.ptn");
    shell::EnvironmentBlock block;
    shell::EnvironmentDefaults(block);
    // The encoder writes through a bare pointer, so the buffer needs its full size first.
    good_["settings"].resize(kEnvironmentBytes);
    shell::EnvironmentBlockEncode(block, good_["settings"].data());
    good_["pattern"] = GoodPattern();
    for (const auto& [name, bytes] : good_) ASSERT_FALSE(bytes.empty()) << name;
    // The drawing a refused load must leave as it was.
    StoreLine(1, 1, 2, 30, 40);
    StoreLine(1, 5, 5, 25, 7);
    before_ = Snapshot();
  }
  // Clears the state the readers share across tests, and runs the base teardown last, the reverse
  // of SetUp.
  void TearDown() override {
    platform::ui::ScriptReset();
    shell::CommandTableReset();
    display::StrokeFontReset();
    shell::SkinFree();
    shell::SkinReset();
    // The damaged settings read last must not reach the next test.
    shell::EnvironmentReset();
    display::PanelsReset(-1);
    PatternFileTest::TearDown();
  }

  // A saved pattern of lines, a picture in the attached archive, and a
  // marker coordinate (1234.5) the damage can find.
  Bytes GoodPattern() {
    StoreLine(1, 0, 0, 10, 10);
    // The marker's x lies in a line of its own, and 1234.5 has an exact float form, so a
    // byte-for-byte search can match it.
    StoreLine(1, 1234.5f, 0, 1240, 5);
    // The contents are 300 equal bytes, not a real bitmap; the save only has to find a file of
    // that name to attach.
    FileWrite(Path("data/p.bmp"), Bytes(300, 'p'));
    const std::string picture = "p.bmp";
    Store(store::kKindPictureBmp, {1, 1, 21, 11}, {0, 0, 0, 0, 5}, picture.data(), 5, 10);
    EXPECT_EQ(files::PatternFileSave(folder_.c_str(), "good"), 0);
    Bytes bytes = FileBytes(Path("good.pan"));
    fs::remove(Path("good.pan"));
    fs::remove(Path("data/p.bmp"));
    // Starts an empty work file again, so the pattern's own elements do not end up in the drawing
    // that SetUp snapshots next.
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    store::WorkFilesReset();
    EXPECT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    return bytes;
  }

  // Reduces the drawing to the kind and first four record values of each live element, numbered
  // from 1. Unreadable and retired elements are skipped, so two snapshots compare equal when the
  // live elements match in order and exact value.
  std::vector<std::vector<float>> Snapshot() const {
    std::vector<std::vector<float>> out;
    store::ElementScratchBuffers sc;
    for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
      int16_t kind = 0;
      if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      if (kind <= 0 || kind >= store::kKindRetired) continue;
      out.push_back({static_cast<float>(kind), sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    }
    return out;
  }

  // Answers for the boxes a damaged file may bring; what is left goes.
  static void Answers() {
    platform::ui::ScriptReset();
    std::string many;
    for (int i = 0; i < 40; ++i) many += "box OK\n";
    platform::ui::ScriptAppend(many);
    // Takes the log now, so that BoxesShown counts only the boxes of the reader run next.
    platform::ui::ScriptLogTake();
  }
  static int BoxesShown() {
    int boxes = 0;
    for (const auto& e : platform::ui::ScriptLogTake()) boxes += e.kind == "box";
    return boxes;
  }

  // ---- the readers ----

  void PatternReplay(const Bytes& bytes) {
    FileWrite(Path("hostile.pan"), bytes);
    files::CurrentFileForm() = files::kFormSingle;
    Answers();
    const int16_t status = files::PatternFileLoad(1, folder_.c_str(), "hostile");
    const int boxes = BoxesShown();
    if (status != 0) {
      EXPECT_GE(boxes, 1) << "refused without a word";
      EXPECT_EQ(Snapshot(), before_) << "the drawing worked on has changed";
    } else {
      store::ElementScratchBuffers sc;
      for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
        int16_t kind = 0;
        if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
        if (kind <= 0 || kind >= store::kKindRetired) continue;
        for (float c : sc.extent) EXPECT_TRUE(std::fabs(c) <= kDrawingLimit) << i << ": " << c;
      }
      // The next case starts from the drawing worked on before.
      store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
      store::WorkFilesReset();
      ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
      StoreLine(1, 1, 2, 30, 40);
      StoreLine(1, 5, 5, 25, 7);
    }
    // A pattern carries attached files, and the data folder is the system folder here. None of
    // these program files may turn up in it after a load.
    for (const char* own : {"sys$envt.ptn", "zive-venq.mes", "$$env1.par"})
      EXPECT_FALSE(fs::exists(Path(std::string("data/") + own))) << own;
    // This runs after both outcomes. After a successful load it sees the extent of the rebuilt
    // drawing, not that of the loaded pattern.
    const float* e = store::DrawingExtent(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(e[i]));
  }

  // No refusal is demanded here: whatever the file held, the settings in force afterwards must lie
  // in their ranges. A NaN scale or tolerance fails both comparisons and so is caught as well.
  void SettingsReplay(const Bytes& bytes) {
    FileWrite(Path("$$env1.par"), bytes);
    Answers();
    shell::EnvironmentRun(0);
    const shell::EnvironmentBlock& b = shell::Environment();
    EXPECT_TRUE(b.interfaceScale > 0.001f && b.interfaceScale <= 3.0f) << b.interfaceScale;
    EXPECT_TRUE(b.joinTolerance >= 0.00001f && b.joinTolerance <= 1.0f) << b.joinTolerance;
    EXPECT_TRUE(b.languageMode >= 0 && b.languageMode <= 4);
    EXPECT_TRUE(b.unitSystem >= 0 && b.unitSystem <= 2);
    EXPECT_TRUE(b.panelPositionCount >= 0 && b.panelPositionCount <= shell::kPanelPositionMax);
    EXPECT_TRUE(b.topMenusPerBar >= 1 && b.topMenusPerBar <= 100);
  }

  // A form may be refused, but then with a box. If it opens, its header and items are read into
  // storage of a fixed size, as a calling command would do.
  void FormReplay(const Bytes& bytes) {
    FileWrite(Path("dmgform.ptn"), bytes);
    Answers();
    display::PanelsReset(0);
    if (display::PanelDefOpen(folder_.c_str(), "dmgform") != 0) {
      EXPECT_GE(BoxesShown(), 1) << "refused without a word";
      return;
    }
    int16_t left = 0, top = 0, right = 0, bottom = 0, length = 0, h = 0, v = 0;
    // One byte more than the longest title, which leaves room for a closing zero.
    char title[display::kPanelDefTextBytes + 1] = {};
    display::PanelDefHeaderRead(&left, &top, &right, &bottom, title, &length, &h, &v);
    EXPECT_TRUE(length >= 0 && length <= display::kPanelDefTextBytes);
    display::PanelsReset(1);
    // The caller's storage: 2 texts of 80 characters, 7 numbers and 14 choices. The capacity
    // passed below must state the same counts, since it is what tells the builder where these
    // arrays end.
    struct {
      char texts[2 * 80];
      float numbers[7];
      int16_t choices[14];
    } held{};
    std::memset(held.texts, ' ', sizeof held.texts);
    const display::PanelCapacity capacity{2, 7, 14};
    display::PanelDefItemsBuild(held.texts, 80, held.numbers, held.choices, &capacity);
    EXPECT_LE(display::PanelCountGet(display::kPanelNumbers), 7);
    EXPECT_LE(display::PanelCountGet(display::kPanelTexts), 2);
    BoxesShown();
  }

  // The two files are read as a pair, so the caller passes one damaged file with the good copy of
  // the other.
  void MessagesReplay(const Bytes& messages, const Bytes& table) {
    FileWrite(Path("zive-venq.mes"), messages);
    FileWrite(Path("zive-venq.tbl"), table);
    shell::CommandTableReset();
    Answers();
    // The status is not checked, since a damaged table may be refused. The lookups below must stay
    // within bounds either way.
    int16_t opened = 1;
    shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &opened, nullptr);
    char lines[3][40];
    for (const char* key : {"qfload4", "aijinit", "qfload2", "gafile1", "no-such-key"}) {
      std::memset(lines, 'x', sizeof lines);
      messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, 40);
      const char* text = messages::MessageTextGet(messages::kCategoryGeneral, key);
      if (text != nullptr) {
        // The length limit catches a text that runs on without its closing zero.
        EXPECT_LT(std::strlen(text), 4096u);
      }
    }
    char formatted[200];
    messages::MessageLinesGet(messages::kCategoryNotches, "aijinit", lines, 40);
    // Closes the line before it serves as a format string, as it may fill all 40 characters or
    // still hold the filler. Damage can turn a %d into %s, so the call also names the argument's
    // type, "d", beside the value 3.
    lines[0][39] = 0;
    shell::MessageFormat(formatted, sizeof formatted, lines[0], "d", 3);
    const int32_t records = shell::CommandTableRecordCount();
    EXPECT_GE(records, 0);
    shell::CommandTableRecord record;
    // Goes two records past the reported count to try numbers out of range: with 10 records, n
    // runs from 0 to 11. The cap of 3000 keeps a huge damaged count from stretching the run and
    // keeps n within int16_t.
    for (int32_t n = 0; n < std::min<int32_t>(records + 2, 3000); ++n)
      shell::CommandRecordRead(static_cast<int16_t>(n), record);
    for (int16_t chain = 0; chain <= shell::kCommandChainCount + 1; ++chain)
      shell::CommandTableHead(chain);
    char key[40] = "Line";
    int16_t keyLength = 4, found = 0, level = 0;
    // The record buffer has 92 bytes, the same record length that Corpus steps by when it damages
    // the table.
    uint8_t recordOut[92], linesOut[440];
    shell::CommandTableAccess(1, 0, key, &keyLength, 1, recordOut, linesOut, &found, &level);
    BoxesShown();
    // Puts the good pair back and opens it again, so that the next replay, of whatever reader,
    // does not work with damaged messages.
    FileWrite(Path("zive-venq.mes"), good_["zive-venq.mes"]);
    FileWrite(Path("zive-venq.tbl"), good_["zive-venq.tbl"]);
    shell::CommandTableReset();
    shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &opened, nullptr);
  }

  void FontReplay(const Bytes& index, const Bytes& data) {
    FileWrite(Path("qkindx.dat"), index);
    FileWrite(Path("qkanji.dat"), data);
    display::StrokeFontReset();
    // Refusing the font is an accepted outcome, and no box is asked for, unlike with patterns and
    // forms.
    if (display::StrokeFontGlyphIo(0) != 0) return;
    uint8_t strokes[display::kStrokeGlyphMax + 16];
    // Besides ordinary two-byte codes, the list holds 0, -1 and the largest int32_t, which must
    // not lead to an index outside the table.
    for (int32_t code : {0x2121, 0x2330, 0x2441, 0x3021, 0x4F21, 0x7E7E, 0, -1, 0x7FFFFFFF}) {
      // Starting at -1 makes the range check fail if the reader leaves the count unset.
      int16_t count = -1;
      std::memset(strokes, 0, sizeof strokes);
      display::StrokeFontGlyphIo(1, code, strokes, &count);
      EXPECT_TRUE(count >= 0 && count <= display::kStrokeGlyphMax) << code << ": " << count;
    }
    display::StrokeFontGlyphIo(-2);
  }

  // One file of the corpus, by the reader its name says.
  void Replay(const std::string& name, const Bytes& bytes) {
    SCOPED_TRACE(name);
    // With start position 0, rfind can match only at the very beginning, so this is a plain prefix
    // test.
    if (name.rfind("pattern-", 0) == 0) {
      PatternReplay(bytes);
    } else if (name.rfind("settings-", 0) == 0) {
      SettingsReplay(bytes);
    } else if (name.rfind("form-", 0) == 0) {
      FormReplay(bytes);
    } else if (name.rfind("messages-", 0) == 0) {
      MessagesReplay(bytes, good_["zive-venq.tbl"]);
    } else if (name.rfind("table-", 0) == 0) {
      MessagesReplay(good_["zive-venq.mes"], bytes);
    } else if (name.rfind("fontindex-", 0) == 0) {
      FontReplay(bytes, good_["qkanji.dat"]);
    } else if (name.rfind("fontdata-", 0) == 0) {
      FontReplay(good_["qkindx.dat"], bytes);
    } else {
      // A file with an unknown prefix fails the test instead of being passed over.
      ADD_FAILURE() << "no reader for " << name;
    }
  }

  // ---- the corpus ----

  std::map<std::string, Bytes> Corpus() {
    std::map<std::string, Bytes> c;
    const Bytes& p = good_["pattern"];
    c["pattern-cut-in-header.pan"] = Cut(p, 20);
    // The index entries damaged below start at 2048, so this cut leaves only their first 52 bytes.
    c["pattern-cut-in-index.pan"] = Cut(p, 2100);
    c["pattern-cut-half.pan"] = Cut(p, p.size() / 2);
    c["pattern-cut-in-archive.pan"] = Cut(p, p.size() - 40);
    for (auto [what, v] : std::vector<std::pair<const char*, int16_t>>{
             {"0", 0}, {"32767", 32767}, {"65535", -1}, {"negative", -100}}) {
      Bytes b = p;
      // The value -1 is stored as the bytes FF FF, which a reader taking the field as unsigned
      // sees as 65535; hence the case name.
      Short(b, 8, v);
      c[std::string("pattern-count-") + what + ".pan"] = b;
    }
    {
      Bytes b = p;
      Short(b, 0, 32767);
      c["pattern-index-page-32767.pan"] = b;
      // Each block starts again from the good bytes; without this the damage would pile up from
      // file to file.
      b = p;
      Short(b, 4, -1);
      c["pattern-data-page-65535.pan"] = b;
      b = p;
      Short(b, 6, -5);
      c["pattern-data-offset-negative.pan"] = b;
      b = p;
      Short(b, 10, 32767);
      c["pattern-version-32767.pan"] = b;
      b = p;
      Short(b, 10, 0);
      c["pattern-version-0.pan"] = b;
      b = p;
      Float(b, 14, NAN);
      Float(b, 22, INFINITY);
      c["pattern-extent-nan-infinite.pan"] = b;
      b = p;
      for (size_t i = 2048 + 6; i < 2048 + 10; ++i) b[i] = 0xFF;
      c["pattern-entry-past-the-end.pan"] = b;
      b = p;
      Short(b, 2048 + 16, 32767);
      c["pattern-entry-length-32767.pan"] = b;
    }
    for (auto [what, v] : std::vector<std::pair<const char*, float>>{
             {"3e38", 3e38f}, {"nan", NAN}, {"infinite", -INFINITY}}) {
      c[std::string("pattern-coordinate-") + what + ".pan"] =
          AtLast(p, FloatBytes(1234.5f), [v = v](Bytes& b, size_t at) { Float(b, at, v); });
    }
    const Bytes method = {'-', 'l', 'h'};
    for (auto [what, v] : std::vector<std::pair<const char*, int32_t>>{
             {"huge", 0x7FFFFFFF}, {"negative", -1}, {"past-the-end", 5000}}) {
      // The method name stands two bytes into the archive member's header. The four bytes at at -
      // 6 therefore end just where that header begins, and hold the length in front of it.
      c[std::string("pattern-archive-length-") + what + ".pan"] =
          AtLast(p, method, [v = v](Bytes& b, size_t at) { Long(b, at - 6, v); });
    }
    c["pattern-archive-method-unknown.pan"] =
        AtLast(p, method, [](Bytes& b, size_t at) { b[at + 3] = 'x'; });
    c["pattern-archive-sizes-65535.pan"] = AtLast(p, method, [](Bytes& b, size_t at) {
      // The method name takes five bytes, as in "-lh5-", so the packed size follows at + 5 and the
      // unpacked size at + 9.
      Long(b, at + 5, 0xFFFF);
      Long(b, at + 9, 0x7FFFFFFF);
    });
    c["pattern-archive-member-sys-form.pan"] =
        AtLast(p, Bytes{'p', '.', 'b', 'm', 'p'}, [](Bytes& b, size_t at) {
          // "p.bmp" becomes "x.ptn", a form's name; the checksum follows.
          const Bytes to = {'x', '.', 'p', 't', 'n'};
          std::copy(to.begin(), to.end(), b.begin() + static_cast<ptrdiff_t>(at));
          // The file name begins 22 bytes into the member's header, whose first byte is the header
          // length and whose second is the checksum. The new name also has five characters, so the
          // length stays right.
          const size_t head = at - 22;
          uint32_t sum = 0;
          for (size_t i = head + 2; i < head + 2 + b[head]; ++i) sum += b[i];
          // The checksum is the low byte of the sum: 0x1234 is stored as 0x34. Without the new
          // value a reader could refuse the member for its checksum and never look at the name.
          b[head + 1] = static_cast<uint8_t>(sum);
        });
    c["pattern-empty.pan"] = {};

    const Bytes& s = good_["settings"];
    c["settings-empty.par"] = {};
    c["settings-cut-half.par"] = Cut(s, s.size() / 2);
    for (auto [what, at, v] :
         std::vector<std::tuple<const char*, size_t, float>>{{"scale-nan", 9814, NAN},
                                                             {"scale-infinite", 9814, INFINITY},
                                                             {"scale-negative", 9814, -3.0f},
                                                             {"tolerance-nan", 9820, NAN}}) {
      Bytes b = s;
      // Offset 9814 is the interface scale and 9820 the join tolerance; SettingsReplay checks the
      // range of both.
      Float(b, at, v);
      c[std::string("settings-") + what + ".par"] = b;
    }
    for (auto [what, at, v] :
         std::vector<std::tuple<const char*, size_t, int16_t>>{{"positions-32767", 9786, 32767},
                                                               {"positions-negative", 9786, -1},
                                                               {"language-32767", 0, 32767},
                                                               {"menus-per-bar-0", 184, 0}}) {
      Bytes b = s;
      Short(b, at, v);
      c[std::string("settings-") + what + ".par"] = b;
    }
    {
      Bytes b = s;
      // The long sets four bytes to FF, so the shorts at 174 and at 176 both read as 65535 when
      // taken as unsigned.
      Long(b, 174, -1);
      c["settings-font-size-65535.par"] = b;
    }

    const Bytes& f = good_["form"];
    c["form-empty.ptn"] = {};
    c["form-cut-half.ptn"] = Cut(f, f.size() / 2);
    c["form-cut-in-header.ptn"] = Cut(f, display::kPanelDefPage + 40);
    for (auto [what, v] :
         std::vector<std::pair<const char*, int16_t>>{{"32767", 32767}, {"65535", -1}, {"0", 0}}) {
      Bytes b = f;
      // The decoder reads through a bare pointer, so the whole header must be present. A shorter
      // form goes into the corpus unchanged.
      if (b.size() >= display::kPanelDefPage + display::kPanelDefHeaderBytes) {
        display::PanelDefHeader header;
        display::PanelDefHeaderDecode(b.data() + display::kPanelDefPage, header);
        for (int16_t& count : header.counts) count = v;
        display::PanelDefHeaderEncode(header, b.data() + display::kPanelDefPage);
      }
      c[std::string("form-counts-") + what + ".ptn"] = b;
    }
    {
      Bytes b = f;
      if (b.size() >= display::kPanelDefPage + display::kPanelDefHeaderBytes) {
        display::PanelDefHeader header;
        display::PanelDefHeaderDecode(b.data() + display::kPanelDefPage, header);
        for (int16_t& page : header.pages) page = 32767;
        for (int16_t& offset : header.offsets) offset = -1;
        display::PanelDefHeaderEncode(header, b.data() + display::kPanelDefPage);
      }
      c["form-positions-past-the-end.ptn"] = b;
    }
    {
      // Categories count from 1 and the array from 0, hence the - 1 in the indexes below. For the
      // same reason kDefFirstChoice + 40 is the 42nd choice panel, far past the 14 that FormReplay
      // holds.
      std::vector<display::PanelDefRecord> records[display::kPanelDefCategories - 1];
      auto item = [](int16_t index) {
        display::PanelDefRecord r;
        r.index = index;
        r.rect[2] = 100;
        r.rect[3] = 26;
        // The text length is far more than the record brings, so the builder must limit it by
        // itself.
        r.textLength = 32767;
        return r;
      };
      // FormReplay has room for 7 numbers and 2 texts, so 8 and 3 are just past the end; the
      // others try the extremes of int16_t, zero and a negative index.
      records[display::kDefNumberFields - 1] = {item(8), item(32767), item(-32768), item(0)};
      records[display::kDefTextFields - 1] = {item(3), item(-400)};
      records[display::kDefFirstChoice + 40] = {item(1)};  // choice panel 42
      c["form-fields-beyond-the-caller.ptn"] = display::PanelDefFileBuild(records, {});
    }

    const Bytes& m = good_["zive-venq.mes"];
    c["messages-empty.mes"] = {};
    c["messages-cut-mid-record.mes"] = Cut(m, m.size() - 17);
    // The pattern has nine characters, and index 8 is the d, so "%d" becomes "%s" while the length
    // stays the same.
    c["messages-conversions.mes"] = AtLast(m, Bytes{'r', 'e', 's', 'e', 't', ':', ' ', '%', 'd'},
                                           [](Bytes& b, size_t at) { b[at + 8] = 's'; });
    {
      Bytes b = m;
      // Records are 44 bytes long and begin with their length; the first eight, at 0 to 308, are
      // changed.
      for (size_t i = 0; i < std::min<size_t>(b.size(), 44 * 8); i += 44) Short(b, i, 32767);
      c["messages-lengths-32767.mes"] = b;
      b = m;
      for (size_t i = 0; i < std::min<size_t>(b.size(), 44 * 8); i += 44) Short(b, i, -1);
      c["messages-lengths-negative.mes"] = b;
    }
    const Bytes& t = good_["zive-venq.tbl"];
    c["table-empty.tbl"] = {};
    c["table-cut-mid-record.tbl"] = Cut(t, t.size() - 50);
    for (auto [what, v] :
         std::vector<std::pair<const char*, int16_t>>{{"32767", 32767}, {"65535", -1}}) {
      Bytes b = t;
      // Overwrites the sixteen shorts at 2 to 32 in the first record, which come before the
      // command records proper.
      for (size_t at = 2; at < 34; at += 2) Short(b, at, v);
      // Starts at the second record and stops before the fortieth step, so records 1 to 39 get bad
      // links, as far as the file holds them whole.
      for (size_t r = 92; r + 92 <= b.size() && r < 92 * 40; r += 92) {
        Short(b, r, v);       // next
        Short(b, r + 4, v);   // key length
        Short(b, r + 88, v);  // first message
        Short(b, r + 90, v);  // message count
      }
      c[std::string("table-links-") + what + ".tbl"] = b;
    }

    const Bytes& x = good_["qkindx.dat"];
    c["fontindex-empty.dat"] = {};
    // Six bytes keep the long at offset 2 but lose the one at offset 6; both are damaged in the
    // next case.
    c["fontindex-cut-in-header.dat"] = Cut(x, 6);
    c["fontindex-cut-in-entries.dat"] = Cut(x, display::kStrokeFontPage + 30);
    {
      Bytes b = x;
      Long(b, 2, 0x7FFFFFFF);
      Long(b, 6, -1);
      c["fontindex-highest-huge.dat"] = b;
      b = x;
      for (size_t at = display::kStrokeFontPage; at + 4 <= b.size(); at += 4) Long(b, at, -1);
      c["fontindex-entries-65535.dat"] = b;
      b = x;
      for (size_t at = display::kStrokeFontPage; at + 4 <= b.size(); at += 4)
        Long(b, at, 0x7FFFFF00);
      c["fontindex-entries-past-the-end.dat"] = b;
    }
    const Bytes& d = good_["qkanji.dat"];
    c["fontdata-empty.dat"] = {};
    c["fontdata-cut-short.dat"] = Cut(d, 2000);
    // One value repeated throughout offers no end mark, so only the size limit can stop the
    // reading of a glyph.
    c["fontdata-no-pen-up.dat"] = Bytes(4096, 7);
    return c;
  }

  // Filled in SetUp, under the file name or under "form", "settings" and "pattern". Looking up
  // another key with [] would add an empty entry instead of failing.
  std::map<std::string, Bytes> good_;
  std::vector<std::vector<float>> before_;
};

// The files on disk are replayed, not the variants in memory. Writing comes first, so when the
// write folder is the corpus folder, the same run already reads the new files; files under names
// no longer built are left there.
TEST_F(DamagedFiles, TheCorpusIsRefusedOrReadWithinBounds) {
  const char* write = std::getenv("QUELMAR_CORPUS_WRITE");
  if (write != nullptr && write[0] != 0) {
    fs::create_directories(write);
    for (const auto& [name, bytes] : Corpus()) {
      std::ofstream out(fs::path(write) / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
  }
  const fs::path corpus = fs::path(QUELMAR_TEST_DATA) / "damaged";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(corpus)) paths.push_back(entry.path());
  // A directory is listed in no fixed order; sorting makes the replay order the same everywhere.
  std::sort(paths.begin(), paths.end());
  // The lower limit keeps an empty or half-copied corpus folder from passing unnoticed.
  EXPECT_GE(paths.size(), 30u);
  for (const fs::path& path : paths) Replay(path.filename().string(), ReadAll(path));
}

// Seeded random damage to good files, for a few seconds.
TEST_F(DamagedFiles, MutatedGoodFilesAreRefusedOrReadWithinBounds) {
  const char* given = std::getenv("QUELMAR_MUTATION_SEED");
  const uint64_t seed =
      given != nullptr && given[0] != 0
          ? std::strtoull(given, nullptr, 10)
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  // This one generator feeds all damage in turn, so a seed repeats the same sequence only with the
  // same good files and the same order of readers, since positions are taken modulo the file size.
  std::mt19937_64 random(seed);
  auto mutate = [&random](Bytes b) {
    if (b.empty()) return b;
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < changes; ++k) {
      // The position is drawn from the present size, because an earlier change may have cut the
      // file. The loop ends once nothing is left, as a modulo by zero would follow.
      const size_t at = random() % b.size();
      switch (random() % 6) {
        case 0: b[at] = static_cast<uint8_t>(random()); break;
        case 1: Short(b, at, 32767); break;
        case 2: Short(b, at, -1); break;
        // The unsigned negation wraps, and the cast brings it back to a value from -1 to -1000.
        case 3: Short(b, at, static_cast<int16_t>(-(1 + random() % 1000))); break;
        // Rounds the position down to a multiple of four, so 4099 becomes 4096 and the float
        // covers one aligned field.
        case 4: Float(b, at & ~size_t{3}, (random() & 1) ? NAN : 3e38f); break;
        default: b.resize(at); break;
      }
      if (b.empty()) break;
    }
    return b;
  };
  // The first part picks the reader in Replay, the second the good file in good_; the two must
  // belong together.
  const std::vector<std::pair<std::string, std::string>> readers = {
      {"pattern-", "pattern"},        {"settings-", "settings"},   {"form-", "form"},
      {"messages-", "zive-venq.mes"}, {"table-", "zive-venq.tbl"}, {"fontindex-", "qkindx.dat"},
      {"fontdata-", "qkanji.dat"}};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0;
  // The clock is read only between rounds, so a round started in time goes through all readers.
  // Stopping at the first failure keeps its trace the last thing reported.
  while (std::chrono::steady_clock::now() < end && !HasFailure()) {
    for (const auto& [prefix, good] : readers) {
      Replay(prefix + "mutated-" + std::to_string(rounds), mutate(good_[good]));
      if (HasFailure()) break;
    }
    ++rounds;
  }
  // Guards against a pass in which the time ran out before a single round.
  EXPECT_GT(rounds, 0);
}

}  // namespace
