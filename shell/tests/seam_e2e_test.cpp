// End-to-end runs of the seam-allowance commands of the tools page: a
// pattern with a rectangle and an L-shaped piece in size 1, each graded
// into sizes 2 and 3 (scaled about its first corner and set 25 units lower
// per size), is opened from the command line; the scripts of
// seams/tests/e2e give their points typed ("ax..,ay.."), pick at measured
// pixels (the pattern's view: about 5.28 pixels a unit, x = 78.6 + 5.28 X,
// y = 596.8 - 5.28 Y) and quit without saving. The work file left behind is
// read with the store library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_table.h"
#include "shell/tests/pattern_make.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/files/work_file.h"

namespace shell {
namespace seam_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kSeams =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "seams" / "tests";

const std::vector<PointF> kRect = {{10, 55}, {30, 55}, {30, 67}, {10, 67}};
const std::vector<PointF> kL = {{45, 55}, {60, 55}, {60, 61}, {51, 61}, {51, 72}, {45, 72}};

PointF InSize(const std::vector<PointF>& piece, size_t i, int size) {
  const float f = 1.0f + 0.05f * static_cast<float>(size - 1);
  return PointF{piece[0].x + f * (piece[i].x - piece[0].x),
                piece[0].y + f * (piece[i].y - piece[0].y) - 25.0f * static_cast<float>(size - 1)};
}

struct Element {
  int16_t number = 0, kind = 0, size = 0, colour = 0, ownerCode = 0, owner = 0, master = 0;
  std::vector<float> rec;
  seams::SeamAllowanceRecord record;
};

class SeamEndToEnd : public programrun::ProgramRunTest {
 protected:
  SeamEndToEnd() : ProgramRunTest("seam") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    runtime_ = folders_.runtime;
    PatternMake();
  }

  // home/patterns/pieces.pan; `moved` shifts the rectangle's right edge
  // (base size) by that much to the right, `slant` its top right corner in
  // every size; `crossing` adds a line across the rectangle's right edge
  // at y = 61 (x 28 to 34) with its graded copies.
  void PatternMake(float moved = 0, float slant = 0, bool crossing = false) {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    auto line = [](PointF a, PointF b, int16_t size, int16_t master) {
      store::ElementScratchBuffers sc;
      sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
      const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      if (master != 0)
        store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
      return n;
    };
    std::vector<PointF> rect = kRect;
    rect[2].x += slant;
    const std::vector<PointF>* pieces[] = {&rect, &kL};
    for (const std::vector<PointF>* piece : pieces) {
      std::vector<int16_t> base;
      for (int size = 1; size <= 3; ++size) {
        const size_t n = piece->size();
        for (size_t i = 0; i < n; ++i) {
          PointF a = InSize(*piece, i, size), b = InSize(*piece, (i + 1) % n, size);
          if (piece == &rect && size == 1 && moved != 0) {
            if (i == 0 || i == 1) b.x += moved;
            if (i == 1 || i == 2) a.x += moved;
          }
          const int16_t e =
              line(a, b, static_cast<int16_t>(size), size == 1 ? int16_t{0} : base[i]);
          if (size == 1) base.push_back(e);
        }
      }
    }
    if (crossing) {
      int16_t base = 0;
      for (int size = 1; size <= 3; ++size) {
        const std::vector<PointF> across = {{28, 61}, {34, 61}};
        const std::vector<PointF> ends = {InSize({kRect[0], across[0]}, 1, size),
                                          InSize({kRect[0], across[1]}, 1, size)};
        const int16_t e = line(ends[0], ends[1], static_cast<int16_t>(size), base);
        if (size == 1) base = e;
      }
    }
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    PatternSaveAndLeave();
  }

  // Saves the pattern made or changed in process as home/patterns/pieces.pan
  // and leaves the in-process work file.
  void PatternSaveAndLeave() { patterntest::InProcessPatternSave(home_, "pieces", previous_); }

  // The corner-mark settings the creation reads: marks on, stroke length 1.
  void MarkSettingsWrite() {
    fs::create_directories(programrun::SettingsFolderOf(home_));
    fs::current_path(programrun::SettingsFolderOf(home_));
    int16_t sw[2] = {0, 2};
    ASSERT_EQ(store::ParFileReadWrite(2, "$$noch1.par", nullptr, 0, nullptr, 0, 0, sw, 2), 0);
    float f[3] = {1.0f, 0.2f, 0};
    int16_t s[2] = {1, 1};
    ASSERT_EQ(store::ParFileReadWrite(2, "$$noch.par", f, 3, nullptr, 0, 0, s, 2), 0);
    fs::current_path(previous_);
  }

  // Loads the saved pattern, hands each end point of every pattern edge (a
  // line that is no seam element) to `edit` with the edge's size, rewrites
  // the edges it changed and saves the pattern again; the count of edges
  // changed.
  template <class Edit>
  int SavedEdgesEdit(Edit edit) {
    int changedEdges = 0;
    EXPECT_TRUE(patterntest::InProcessPatternBegin(home_ + "/move", home_));
    EXPECT_EQ(files::PatternFileLoad(1, (home_ + "/patterns").c_str(), "pieces"), 0);
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      if (kind != store::kKindLine) continue;
      int16_t owner = 0;
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
      if (owner == seams::kOwnerCodeSeam) continue;
      bool changed = false;
      for (int k : {0, 2}) changed = edit(sc.attrs[store::kAttrSize], &sc.rec[k]) || changed;
      if (!changed) continue;
      int16_t number = n;
      EXPECT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux), 0);
      ++changedEdges;
    }
    PatternSaveAndLeave();
    return changedEdges;
  }

  // Runs the script (with `before` put in front of its text, `after` behind).
  programrun::RunOutput Run(const std::string& script, const std::string& before = "",
                            const std::string& after = "") {
    const std::string text = programrun::ScriptTextRead(kSeams / "e2e" / script);
    return ScriptTextRun(script, before + text + after, {home_ + "/patterns/pieces.pan"}, 120);
  }

  // Runs the script after the fixed-width seam allowances, with its first
  // `placeholder` replaced by `value`.
  programrun::RunOutput RunFilled(const std::string& script, const std::string& placeholder,
                                  const std::string& value) {
    std::ifstream in(kSeams / "e2e" / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find(placeholder);
    EXPECT_NE(at, std::string::npos) << script;
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    std::ifstream front(kSeams / "e2e" / "code13.txt");
    const std::string path = home_ + "/filled.txt";
    std::ofstream(path) << std::string((std::istreambuf_iterator<char>(front)), {}) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(home_, runtime_, path, {home_ + "/patterns/pieces.pan"}, 120);
    if (out.exitCode != 0)
      ADD_FAILURE() << script << " exit " << out.exitCode << "\n" << out.errors << out.log;
    return out;
  }

  std::vector<Element> WorkElements() {
    std::vector<Element> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Element e;
      e.number = n;
      e.kind = kind;
      e.size = sc.attrs[store::kAttrSize];
      e.colour = sc.attrs[store::kAttrColour];
      e.rec.assign(sc.rec, sc.rec + 16);
      if (kind == seams::kSeamRecordKind)
        seams::SeamRecordDecode(reinterpret_cast<const uint8_t*>(sc.rec), e.record);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &e.master);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.ownerCode);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwner, &e.owner);
      out.push_back(e);
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  static std::vector<Element> Records(const std::vector<Element>& all) {
    std::vector<Element> out;
    for (const Element& e : all)
      if (e.kind == seams::kSeamRecordKind) out.push_back(e);
    return out;
  }
  // The generated elements (owner code 21) by size.
  static std::map<int16_t, int> GeneratedBySize(const std::vector<Element>& all) {
    std::map<int16_t, int> out;
    for (const Element& e : all)
      if (e.ownerCode == seams::kOwnerCodeSeam && e.kind != seams::kSeamRecordKind) ++out[e.size];
    return out;
  }

  std::string home_, runtime_;
};

// The script of a test, with the fixed-width seam allowances of code13.txt
// (without its end) in front.
std::string Prefixed() {
  std::ifstream in(kSeams / "e2e" / "code13.txt");
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The record on the rectangle's edges (the first one made).
// Returned by value: callers pass a temporary list.
std::optional<Element> RectRecord(const std::vector<Element>& records) {
  for (const Element& r : records)
    if (r.record.count == 4) return r;
  return std::nullopt;
}

TEST_F(SeamEndToEnd, Code1MakesWidthsCornersAndMarksInEverySize) {
  MarkSettingsWrite();
  const programrun::RunOutput out = Run("code1.txt");
  ASSERT_EQ(out.exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 1u);
  const seams::SeamAllowanceRecord& r = records[0].record;
  ASSERT_EQ(r.count, 4);
  EXPECT_EQ(records[0].size, 1);
  // The chain runs from (10,55) up the left edge: the bottom edge is last
  // and tapers from 1 to 1.5.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r.width[i][0], 1) << i;
    EXPECT_FLOAT_EQ(r.width[i][1], 1) << i;
  }
  EXPECT_FLOAT_EQ(r.width[3][0], 1);
  EXPECT_FLOAT_EQ(r.width[3][1], 1.5f);
  EXPECT_EQ(r.corner[3].cornerCode, 3);
  EXPECT_EQ(r.corner[1].cornerCode, 12);
  EXPECT_EQ(r.corner[0].cornerCode, 1);
  EXPECT_EQ(r.corner[2].cornerCode, 1);
  EXPECT_EQ(r.corner[3].markState, 2);
  EXPECT_EQ(r.corner[1].markState, 2);
  EXPECT_NE(r.cornerMark[3], 0);
  EXPECT_NE(r.cornerMark[1], 0);
  EXPECT_FLOAT_EQ(r.corner[3].angle, 90.0f);
  // Seam lines and marks in all three sizes; the copies name the base.
  const std::map<int16_t, int> made = GeneratedBySize(all);
  for (int16_t size : {1, 2, 3}) EXPECT_GE(made.count(size) ? made.at(size) : 0, 6) << size;
  for (int i = 0; i < 4; ++i) {
    int copies = 0;
    for (const Element& e : all)
      if (e.master == r.seamLine[i] && e.number != r.seamLine[i]) ++copies;
    EXPECT_EQ(copies, 2) << i;
  }
  // The picture: seam lines, the two corners, marks and width labels.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/seams.png");
  const picturetest::Pixels area = picturetest::Crop(shot, platform::ui::Rect{110, 220, 270, 330});
  EXPECT_GT(picturetest::Drawn(area), 600);
  const fs::path reference = kSeams / "seam_code1.bmp";
  if (std::getenv("QUELMAR_UPDATE_REFERENCE") == nullptr) {
    const picturetest::Pixels expected = picturetest::Load(reference.string());
    ASSERT_EQ(expected.width, area.width) << "no reference picture " << reference;
    int differing = 0;
    for (size_t i = 0; i < area.at.size(); ++i) differing += area.at[i] != expected.at[i];
    EXPECT_LE(differing, 150);
  } else {
    fs::copy_file(programrun::WorkFolderOf(home_) + "/seams.png", home_ + "/whole.png",
                  fs::copy_options::overwrite_existing);
    const platform::ui::Hdc dc = platform::ui::MemoryDcCreate();
    const platform::ui::Hgdi bitmap = platform::ui::BitmapCreate(area.width, area.height);
    const platform::ui::Hgdi old = platform::ui::ObjectSelect(dc, bitmap);
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x)
        platform::ui::PixelSet(dc, x, y, area.at[static_cast<size_t>(y * area.width + x)]);
    platform::ui::ObjectSelect(dc, old);
    ASSERT_EQ(platform::ui::BitmapSave(bitmap, reference.string()), 0);
    platform::ui::ObjectDelete(bitmap);
    platform::ui::DcDelete(dc);
  }
}

TEST_F(SeamEndToEnd, Code13AndCode2MakeTheirRecords) {
  ASSERT_EQ(Run("code13.txt", "", "close\nbox NO\n").exitCode, 0);
  {
    const std::vector<Element> records = Records(WorkElements());
    ASSERT_EQ(records.size(), 2u);
    for (const Element& rec : records) {
      const seams::SeamAllowanceRecord& r = rec.record;
      for (int i = 0; i < r.count; ++i) {
        EXPECT_FLOAT_EQ(r.width[i][0], 1);
        EXPECT_EQ(r.corner[i].cornerCode, 1);
        EXPECT_NE(r.seamLine[i], 0);
      }
    }
    EXPECT_EQ(records[0].record.count + records[1].record.count, 10);
  }
  PatternMake();
  ASSERT_EQ(Run("code2.txt").exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 1u);
  const seams::SeamAllowanceRecord& r = records[0].record;
  ASSERT_EQ(r.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(r.width[i][1], 0.5f) << i;
  const std::map<int16_t, int> made = GeneratedBySize(all);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(made.count(size) ? made.at(size) : 0, 6) << size;
}

// A graded copy's seam line deletes that size only; the base one the
// whole seam allowance.
TEST_F(SeamEndToEnd, DeleteTakesOneSizeOrTheWhole) {
  ASSERT_EQ(Run("delete_copy.txt", Prefixed()).exitCode, 0);
  {
    const std::vector<Element> all = WorkElements();
    const std::map<int16_t, int> made = GeneratedBySize(all);
    EXPECT_EQ(made.count(2) ? made.at(2) : 0, 6);  // the L's only
    EXPECT_EQ(made.at(1), 10);
    EXPECT_EQ(made.at(3), 10);
    EXPECT_EQ(Records(all).size(), 2u);
  }
  ASSERT_EQ(Run("delete_base.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].record.count, 6);
  const std::map<int16_t, int> made = GeneratedBySize(all);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(made.at(size), 6) << size;
}

TEST_F(SeamEndToEnd, WidthLabelsAreStoredInEverySize) {
  ASSERT_EQ(Run("labels.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  int entry = -1;
  for (int i = 0; i < 4; ++i)
    if (rect->record.widthLabel[i][0] != 0) entry = i;
  ASSERT_GE(entry, 0);
  std::map<int16_t, int> labels;
  for (const Element& e : all)
    if (e.kind == seams::kSeamLabelKind && e.ownerCode == seams::kOwnerCodeSeam) ++labels[e.size];
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(labels[size], 1) << size;
}

TEST_F(SeamEndToEnd, HoldSetsAndClearsTheFirstCorner) {
  ASSERT_EQ(Run("hold.txt", Prefixed()).exitCode, 0);
  {
    const std::optional<Element> rect = RectRecord(Records(WorkElements()));
    ASSERT_TRUE(rect.has_value());
    int held = 0;
    for (int i = 0; i < 4; ++i) held += rect->record.corner[i].hold;
    EXPECT_EQ(held, 1);
    EXPECT_EQ(rect->record.corner[0].hold, 1);
  }
  ASSERT_EQ(Run("hold_off.txt", Prefixed()).exitCode, 0);
  const std::optional<Element> rect = RectRecord(Records(WorkElements()));
  ASSERT_TRUE(rect.has_value());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rect->record.corner[i].hold, 0) << i;
}

// Release: the seam line and its copies become plain lines and its entry
// keeps no edge; the relink afterwards records no corner line where the
// seam lines meet directly.
TEST_F(SeamEndToEnd, ReleaseAndRelink) {
  ASSERT_EQ(Run("release.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  int cleared = 0;
  for (int i = 0; i < 4; ++i) {
    if (rect->record.seamLine[i] == 0) {
      ++cleared;
      EXPECT_EQ(rect->record.edge[i], 0);
    }
    EXPECT_EQ(rect->record.cornerLine[i], 0) << i;
  }
  EXPECT_EQ(cleared, 1);
  std::map<int16_t, int> made = GeneratedBySize(all);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(made.at(size), 9) << size;
}

TEST_F(SeamEndToEnd, EndSegmentReplacedOnYesAndKeptOnNo) {
  for (const char* answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    PatternMake();
    std::ifstream in(kSeams / "e2e" / "end_segment.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text.replace(text.find("chars ANSWER"), 12, std::string("chars ") + answer);
    const std::string path = home_ + "/end.txt";
    std::ofstream(path) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(home_, runtime_, path, {home_ + "/patterns/pieces.pan"}, 120);
    ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
    int lines = 0;
    bool cut = false, made = false;
    for (const Element& e : WorkElements()) {
      if (e.kind != store::kKindLine || e.size != 1) continue;
      ++lines;
      const PointF a{e.rec[0], e.rec[1]}, b{e.rec[2], e.rec[3]};
      // F, the foot of C's pick on A, lies near x = 51 (the pick's pixel).
      auto at = [](PointF p, float x, float y) {
        return std::fabs(p.x - x) < (x == 51 ? 0.5f : 1e-3f) && std::fabs(p.y - y) < 1e-3f;
      };
      // A keeps its part away from its pick: from F to (60,55).
      if ((at(a, 51, 55) && at(b, 60, 55)) || (at(b, 51, 55) && at(a, 60, 55))) cut = true;
      if ((at(a, 60, 61) && at(b, 51, 55)) || (at(b, 60, 61) && at(a, 51, 55))) made = true;
    }
    if (answer[0] == 'y') {
      EXPECT_TRUE(cut);
      EXPECT_TRUE(made);
      EXPECT_EQ(lines, 10);  // the right edge gone, the new line added
    } else {
      EXPECT_FALSE(cut);
      EXPECT_FALSE(made);
      EXPECT_EQ(lines, 10);
    }
  }
}

// Code 56: the copies traced size by size are linked to the base edges and
// the seam allowance is generated in every chosen size.
TEST_F(SeamEndToEnd, Code56LinksTheCopiesAndGeneratesInEverySize) {
  ASSERT_EQ(Run("code56.txt").exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 1u);
  const seams::SeamAllowanceRecord& r = records[0].record;
  ASSERT_EQ(r.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(r.width[i][0], 1);
    int copies = 0;
    for (const Element& e : all)
      if (e.master == r.seamLine[i] && e.number != r.seamLine[i]) ++copies;
    EXPECT_EQ(copies, 2) << i;
  }
  const std::map<int16_t, int> made = GeneratedBySize(all);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(made.count(size) ? made.at(size) : 0, 4) << size;
}

// Update (16) after the right edge moved in the saved pattern: the corner
// held at (30,55) stays held and is fitted between its seam lines, the
// rest follows the edge.
TEST_F(SeamEndToEnd, UpdateFollowsAMovedEdgeAndKeepsTheHeldCorner) {
  ASSERT_EQ(Run("update_hold.txt", Prefixed()).exitCode, 0);
  // Move the rectangle's right edge (size 1) to x = 32 in the saved file.
  const int moved = SavedEdgesEdit([](int16_t size, float* end) {
    if (size != 1 || std::fabs(end[0] - 30) >= 1e-3f || end[1] < 54.9f || end[1] > 67.1f)
      return false;
    end[0] = 32;
    return true;
  });
  ASSERT_EQ(moved, 3);  // the right edge and the two edges ending on it

  ASSERT_EQ(Run("update.txt").exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  EXPECT_EQ(r.corner[3].hold, 1);
  auto line = [&](int16_t n) {
    for (const Element& e : all)
      if (e.number == n) return e;
    return Element{};
  };
  // The right seam line follows the edge to x = 33.
  const Element right = line(r.seamLine[2]);
  EXPECT_NEAR(right.rec[0], 33, 1e-3);
  EXPECT_NEAR(right.rec[2], 33, 1e-3);
  // The held corner is fitted, not rebuilt: with no corner lines of its
  // own its two seam lines are cut to their crossing (33,54); the far side
  // of the piece stays where it was.
  const Element bottom = line(r.seamLine[3]);
  EXPECT_NEAR(std::max(bottom.rec[0], bottom.rec[2]), 33, 1e-3);
  EXPECT_NEAR(std::min(right.rec[1], right.rec[3]), 54, 1e-3);
  const Element left = line(r.seamLine[0]);
  EXPECT_NEAR(left.rec[0], 9, 1e-3);
  EXPECT_NEAR(left.rec[2], 9, 1e-3);
}

// The colour commands: every record, then the picked L's only; the picked
// variant with nothing picked changes nothing.
TEST_F(SeamEndToEnd, ColoursByRecordInEverySize) {
  ASSERT_EQ(Run("colours.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 2u);
  for (const Element& r : records) EXPECT_EQ(r.record.colour, r.record.count == 6 ? 4 : 3);
  std::map<int16_t, int> lines;
  for (const Element& e : all) {
    if (e.ownerCode != seams::kOwnerCodeSeam || e.kind == seams::kSeamRecordKind) continue;
    // The L lies right of x = 40, the rectangle left of it.
    const bool onL = e.rec[0] > 40;
    EXPECT_EQ(e.colour, onL ? 4 : 3) << "element " << e.number << " size " << e.size;
    ++lines[e.size];
  }
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(lines[size], 10) << size;
}

// The generated elements of `size` whose master is `master`.
int CopiesIn(const std::vector<Element>& all, int16_t size, int16_t master) {
  int n = 0;
  for (const Element& e : all)
    if (master != 0 && e.size == size && e.master == master && e.kind != seams::kSeamRecordKind)
      ++n;
  return n;
}

// The copy of `master` in `size` (a line), or null.
const Element* CopyIn(const std::vector<Element>& all, int16_t size, int16_t master) {
  for (const Element& e : all)
    if (master != 0 && e.size == size && e.master == master) return &e;
  return nullptr;
}

// The y of a stored line at x.
float LineYAt(const Element& e, float x) {
  return e.rec[1] + (e.rec[3] - e.rec[1]) * (x - e.rec[0]) / (e.rec[2] - e.rec[0]);
}

// Corner code 3 near the end of the right seam line changes the next
// corner (30,55); code 1 near the end of the last entry changes corner 0
// and leaves it without corner line.
TEST_F(SeamEndToEnd, ChangeCornerCodeInEverySize) {
  ASSERT_EQ(Run("modify_corner.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  EXPECT_EQ(r.corner[3].cornerCode, 3);
  EXPECT_EQ(r.corner[3].side, 0);
  EXPECT_EQ(r.corner[2].cornerCode, 1);
  ASSERT_NE(r.cornerLine[3], 0);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerLine[3]), 1) << size;
  EXPECT_EQ(r.corner[0].cornerCode, 1);
  EXPECT_EQ(r.cornerLine[0], 0);
}

// Widths 2 and 3 on the bottom entry with the point near its start (the
// entry runs from (30,55) to (10,55)): 2 at x = 30, 3 at x = 10, in every
// size; the left entry without a point takes 2 at both ends.
TEST_F(SeamEndToEnd, ChangeWidthsOfOneEntryInEverySize) {
  ASSERT_EQ(Run("modify_widths.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  EXPECT_FLOAT_EQ(std::fabs(r.width[3][0]), 2);
  EXPECT_FLOAT_EQ(std::fabs(r.width[3][1]), 3);
  EXPECT_FLOAT_EQ(std::fabs(r.width[0][0]), 2);
  EXPECT_FLOAT_EQ(std::fabs(r.width[0][1]), 2);
  EXPECT_FLOAT_EQ(std::fabs(r.width[1][0]), 1);
  for (int16_t size : {1, 2, 3}) {
    const Element* bottom = CopyIn(all, size, r.seamLine[3]);
    ASSERT_NE(bottom, nullptr) << size;
    const PointF from = InSize(kRect, 1, size), to = InSize(kRect, 0, size);
    EXPECT_NEAR(LineYAt(*bottom, from.x), from.y - 2, 1e-3) << size;
    EXPECT_NEAR(LineYAt(*bottom, to.x), to.y - 3, 1e-3) << size;
    const Element* left = CopyIn(all, size, r.seamLine[0]);
    ASSERT_NE(left, nullptr) << size;
    EXPECT_NEAR(left->rec[0], InSize(kRect, 0, size).x - 2, 1e-3) << size;
    EXPECT_NEAR(left->rec[2], InSize(kRect, 0, size).x - 2, 1e-3) << size;
  }
}

// One width for the top and right entries: their shared corner is rebuilt
// once, the two seam lines meeting half a unit out of the corner (30,67)
// in every size.
TEST_F(SeamEndToEnd, OneWidthForManyEntriesInEverySize) {
  ASSERT_EQ(Run("width_many.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  for (int e : {1, 2})
    for (int k : {0, 1}) EXPECT_FLOAT_EQ(std::fabs(r.width[e][k]), 0.5f) << e << k;
  EXPECT_FLOAT_EQ(std::fabs(r.width[0][0]), 1);
  for (int16_t size : {1, 2, 3}) {
    const PointF c = InSize(kRect, 2, size);
    const Element* right = CopyIn(all, size, r.seamLine[2]);
    const Element* top = CopyIn(all, size, r.seamLine[1]);
    ASSERT_TRUE(right != nullptr && top != nullptr) << size;
    EXPECT_NEAR(right->rec[0], c.x + 0.5f, 1e-3) << size;
    EXPECT_NEAR(right->rec[1], c.y + 0.5f, 1e-3) << size;
    EXPECT_NEAR(top->rec[2], c.x + 0.5f, 1e-3) << size;
    EXPECT_NEAR(top->rec[3], c.y + 0.5f, 1e-3) << size;
  }
}

// Round (18) at (30,55) and hem on both ends of the left entry (14), from
// the corner form.
TEST_F(SeamEndToEnd, CornerTypesFromTheModifyForm) {
  ASSERT_EQ(Run("corner_types.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  EXPECT_EQ(r.corner[3].cornerCode, 18);
  EXPECT_FLOAT_EQ(r.corner[3].param3, 1.0f);
  ASSERT_NE(r.cornerLine[3], 0);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerLine[3]), 1) << size;
  for (int c : {0, 1}) {
    EXPECT_EQ(r.corner[c].cornerCode, 14) << c;
    if (r.cornerLine[c] == 0) continue;
    for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerLine[c]), 1) << size;
  }
}

// Cut off (17) at (30,67) in each of its four modes, the mode clicked in
// the type's form.
TEST_F(SeamEndToEnd, CutOffCornerInItsFourModes) {
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    if (mode > 1) PatternMake();
    ASSERT_EQ(
        RunFilled("corner_cut_off.txt", "MODE_X", std::to_string(352 + 60 * (mode - 1))).exitCode,
        0);
    const std::vector<Element> all = WorkElements();
    const std::optional<Element> rect = RectRecord(Records(all));
    ASSERT_TRUE(rect.has_value());
    const seams::SeamAllowanceRecord& r = rect->record;
    EXPECT_EQ(r.corner[2].cornerCode, 17);
    EXPECT_EQ(r.corner[2].code17Mode, mode);
    if (r.cornerLine[2] != 0) {
      for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerLine[2]), 1) << size;
    }
  }
}

// An end cut (12) at (30,55) of a rectangle leaning out to (34,67),
// shifted by 0.5 toward one side and then, in a fresh run, toward the
// other: opposite shifts, the corner line kept in every size.
TEST_F(SeamEndToEnd, ShiftAnEndCutFromEitherSide) {
  float shifts[2] = {0, 0};
  const char* points[2] = {"ax40,ay50", "ax20,ay60"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(points[k]);
    PatternMake(0, 4);
    ASSERT_EQ(RunFilled("shift.txt", "POINT", points[k]).exitCode, 0);
    const std::vector<Element> all = WorkElements();
    const std::optional<Element> rect = RectRecord(Records(all));
    ASSERT_TRUE(rect.has_value());
    const seams::SeamAllowanceRecord& r = rect->record;
    EXPECT_EQ(r.corner[3].cornerCode, 12);
    ASSERT_NE(r.cornerLine[3], 0);
    for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerLine[3]), 1) << size;
    shifts[k] = r.corner[3].param3;
    EXPECT_NEAR(std::fabs(shifts[k]), 0.5f, 1e-5f);
  }
  EXPECT_LT(shifts[0] * shifts[1], 0);
}

// A corner mark at (30,67), then a notch where the crossing line meets
// the right seam line, made twice: one mark of each in every size.
TEST_F(SeamEndToEnd, CornerAndNotchMarksOnTheSeamLine) {
  PatternMake(0, 0, true);
  MarkSettingsWrite();
  ASSERT_EQ(Run("line_notch.txt", Prefixed()).exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  ASSERT_NE(r.cornerMark[2], 0);
  EXPECT_EQ(r.corner[2].markState, seams::kMarkStateMade);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, r.cornerMark[2]), 1) << size;
  std::vector<int16_t> notches;
  for (int16_t m : r.notchMark)
    if (m != 0) notches.push_back(m);
  ASSERT_EQ(notches.size(), 1u);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(all, size, notches[0]), 1) << size;
  for (const Element& e : all) {
    if (e.number != notches[0]) continue;
    seams::SeamMarkBlock b;
    seams::SeamMarkBlockFromFloats(e.rec.data(), b);
    EXPECT_EQ(b.markType, seams::kMarkTypeNotch);
    EXPECT_EQ(b.entry, 2);
  }
}

// Type 24 links the rectangle's corner at (30,55) to the L's at (60,55)
// and builds the shape in every size; releasing the leading corner then
// releases its follower too.
TEST_F(SeamEndToEnd, RunOutFitThenReleaseOfTheLeader) {
  std::ifstream in(kSeams / "e2e" / "fit24.txt");
  const std::string fit((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(Run("fit_release.txt", Prefixed() + fit, "").exitCode, 0);
  const std::vector<Element> records = Records(WorkElements());
  ASSERT_EQ(records.size(), 2u);
  const seams::SeamCornerItem* lead = nullptr;
  const seams::SeamCornerItem* follow = nullptr;
  for (const Element& r : records)
    for (int i = 0; i < r.record.count; ++i) {
      const seams::SeamCornerItem& item = r.record.corner[i];
      if (item.shape != 2) continue;
      (item.linkRole == 0 ? lead : follow) = &item;
    }
  ASSERT_NE(lead, nullptr);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(lead->shapeFlag, seams::kShapeReleased);
  EXPECT_EQ(follow->shapeFlag, seams::kShapeReleased);
  EXPECT_FLOAT_EQ(lead->referenceLength, 0.5f);
  EXPECT_FLOAT_EQ(follow->referenceLength, 0.5f);
}

// The text of a script of seams/tests/e2e.
std::string ScriptText(const std::string& name) {
  std::ifstream in(kSeams / "e2e" / name);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The geometry of the generated elements (seam lines, corner lines, marks)
// in each size, to tell a size whose corners were rebuilt.
std::map<int16_t, std::multiset<std::vector<float>>> GeneratedGeometry(
    const std::vector<Element>& all) {
  std::map<int16_t, std::multiset<std::vector<float>>> out;
  for (const Element& e : all)
    if (e.ownerCode == seams::kOwnerCodeSeam && e.kind != seams::kSeamRecordKind)
      out[e.size].insert(std::vector<float>(e.rec.begin(), e.rec.begin() + 8));
  return out;
}

// Each fit corner type on the rectangle's corner (30,55) (leading, picked
// on its right seam line near its lower end) and the L's corner (60,55)
// (following, likewise), and the seam fit of that corner with the L's
// corner (45,55), their corners side by side: both items written as the
// fits write them, and the shape built in every size: each size's
// generated elements differ from a run that only set the corner codes.
TEST_F(SeamEndToEnd, FitsLinkBothItemsAndBuildInEverySize) {
  struct Fit {
    const char* codes;  // the corner codes set first ("" none)
    const char* fit;
    int16_t shape;
    float reference;   // +36
    float runOut;      // +40
    const char* shot;  // the preview's screenshot, compared with its reference
    bool seen = true;  // the built shape changes the generated elements
  } fits[] = {
      {"", "fit24.txt", 2, 0.5f, 1.0f, "fit24_preview"},
      {"fit_codes_both2.txt", "fit25.txt", 3, 0.5f, 0.0f, nullptr},
      // The cut copy of the square corner onto the L's equal corner cuts
      // its seam lines where they already end.
      {"fit_codes_rect3_l1.txt", "fit26.txt", 4, 0.5f, 0.0f, nullptr, false},
      {"fit_codes_l3.txt", "fit27.txt", 5, 0.5f, 1.0f, nullptr},
      {"fit_codes_l3.txt", "fit28.txt", 6, 0.5f, 0.0f, nullptr},
      {"fit_codes_rect3.txt", "fit29.txt", 7, 1.0f, 1.0f, "fit29_preview"},
      {"fit_codes_seam.txt", "seam_fit.txt", 1, 1.0f, 0.0f, "seam_fit_preview"},
  };
  const std::string end = "close\nbox NO\n";
  std::map<std::string, std::map<int16_t, std::multiset<std::vector<float>>>> baselines;
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.fit);
    const std::string codes = f.codes[0] != 0 ? ScriptText(f.codes) : "";
    if (baselines.count(f.codes) == 0) {
      ASSERT_EQ(
          (codes.empty() ? Run("code13.txt", "", end) : Run(f.codes, Prefixed(), end)).exitCode, 0);
      baselines[f.codes] = GeneratedGeometry(WorkElements());
    }
    ASSERT_EQ(Run(f.fit, Prefixed() + codes, end).exitCode, 0);
    const std::vector<Element> all = WorkElements();
    const std::vector<Element> records = Records(all);
    ASSERT_EQ(records.size(), 2u);
    const Element& rect = records[0].record.count == 4 ? records[0] : records[1];
    const Element& l = records[0].record.count == 4 ? records[1] : records[0];
    ASSERT_EQ(l.record.count, 6);
    // The corner at the start of each record's entry after its right edge.
    int leadAt = -1, followAt = -1;
    for (int i = 0; i < rect.record.count; ++i)
      if (rect.record.corner[i].shapeFlag == seams::kShapeJoined) leadAt = i;
    for (int i = 0; i < l.record.count; ++i)
      if (l.record.corner[i].shapeFlag == seams::kShapeJoined) followAt = i;
    ASSERT_GE(leadAt, 0);
    ASSERT_GE(followAt, 0);
    const seams::SeamCornerItem& lead = rect.record.corner[leadAt];
    const seams::SeamCornerItem& follow = l.record.corner[followAt];
    struct Row {
      const char* field;
      float leading, following, gotLeading, gotFollowing;
    } rows[] = {
        {"+26 shape", float(f.shape), float(f.shape), float(lead.shape), float(follow.shape)},
        {"+28 partner record", float(l.number), float(rect.number), float(lead.partnerRecord),
         float(follow.partnerRecord)},
        {"+30 partner corner", float(followAt), float(leadAt), float(lead.partnerEntry),
         float(follow.partnerEntry)},
        {"+32 partner side", float(follow.ownSide), 0, float(lead.partnerSide),
         float(follow.partnerSide)},
        {"+34 own side", 0, float(lead.partnerSide), float(lead.ownSide), float(follow.ownSide)},
        {"+36", f.reference, f.reference, lead.referenceLength, follow.referenceLength},
        {"+40", f.runOut, f.runOut, lead.runOutLength, follow.runOutLength},
        {"+44 link role", 0, 1, float(lead.linkRole), float(follow.linkRole)},
    };
    for (const Row& r : rows) {
      EXPECT_FLOAT_EQ(r.gotLeading, r.leading) << r.field;
      EXPECT_FLOAT_EQ(r.gotFollowing, r.following) << r.field;
    }
    if (f.shot != nullptr) {
      // The preview above the L's corners and the top of its form, with
      // the measured number in its first field.
      const picturetest::Pixels shot =
          picturetest::Load(programrun::WorkFolderOf(home_) + "/" + f.shot + ".png");
      const picturetest::Pixels area =
          picturetest::Crop(shot, platform::ui::Rect{300, 200, 480, 365});
      EXPECT_GT(picturetest::Drawn(area), 200);
      picturetest::ExpectLikeReference(area, (kSeams / (std::string(f.shot) + ".bmp")).string(),
                                       100);
    }
    const auto built = GeneratedGeometry(all);
    for (int16_t size : {1, 2, 3}) {
      if (!f.seen) break;
      EXPECT_NE(built.count(size) ? built.at(size) : std::multiset<std::vector<float>>{},
                baselines[f.codes][size])
          << "nothing rebuilt in size " << size;
    }
  }
  std::error_code ec;
  EXPECT_EQ(fs::file_size(programrun::SettingsFolderOf(home_) + "/$$nufit.par", ec), 4u)
      << "the seam fit's distance file";
}

}  // namespace
}  // namespace seam_e2e_cases
}  // namespace shell

namespace shell {
namespace seam_e2e_cases {
namespace {

// The check (14) on a record whose right edge was replaced by a new line in
// all three sizes (the old edge deleted, so the saved record lost it):
// relinked to the new edge and its old seam line, then regenerated in
// every size from the new edge and its graded copies.
TEST_F(SeamEndToEnd, CheckRelinksAReplacedEdgeAndRegenerates) {
  ASSERT_EQ(Run("code13.txt", "", "close\nbox YES\n").exitCode, 0);
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/replace", home_));
  ASSERT_EQ(files::PatternFileLoad(1, (home_ + "/patterns").c_str(), "pieces"), 0);
  auto ends = [](int size) {
    return std::pair<PointF, PointF>{InSize(kRect, 1, size), InSize(kRect, 2, size)};
  };
  auto near = [](PointF a, float x, float y) {
    return std::fabs(a.x - x) < 1e-3f && std::fabs(a.y - y) < 1e-3f;
  };
  std::vector<int16_t> doomed;
  int16_t rightSeam = 0;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind == seams::kSeamRecordKind) {
      seams::SeamAllowanceRecord r;
      seams::SeamRecordDecode(reinterpret_cast<const uint8_t*>(sc.rec), r);
      if (r.count == 4) rightSeam = r.seamLine[2];
      continue;
    }
    if (kind != store::kKindLine) continue;
    int16_t owner = 0;
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
    const auto [a, b] = ends(sc.attrs[store::kAttrSize]);
    const PointF p{sc.rec[0], sc.rec[1]}, q{sc.rec[2], sc.rec[3]};
    if (owner != seams::kOwnerCodeSeam && near(p, a.x, a.y) && near(q, b.x, b.y))
      doomed.push_back(n);
  }
  ASSERT_EQ(doomed.size(), 3u) << "the right edge in every size";
  ASSERT_NE(rightSeam, 0);
  for (int16_t n : doomed) ASSERT_EQ(store::ElementDelete(1, n), 0);
  int16_t base = 0;
  for (int16_t size = 1; size <= 3; ++size) {
    const auto [a, b] = ends(size);
    sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    int16_t master = size == 1 ? n : base;
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
    if (size == 1) base = n;
  }
  ASSERT_NO_FATAL_FAILURE(PatternSaveAndLeave());

  ASSERT_EQ(Run("check.txt").exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::optional<Element> rect = RectRecord(Records(all));
  ASSERT_TRUE(rect.has_value());
  const seams::SeamAllowanceRecord& r = rect->record;
  auto element = [&](int16_t n) {
    for (const Element& e : all)
      if (e.number == n) return e;
    return Element{};
  };
  const Element edge = element(r.edge[2]);
  ASSERT_EQ(edge.kind, store::kKindLine) << "the entry names the new edge";
  EXPECT_NE(edge.ownerCode, seams::kOwnerCodeSeam);
  EXPECT_NEAR(edge.rec[0], 30, 1e-3);
  EXPECT_NEAR(edge.rec[2], 30, 1e-3);
  const Element line = element(r.seamLine[2]);
  ASSERT_EQ(line.ownerCode, seams::kOwnerCodeSeam);
  EXPECT_NEAR(line.rec[0], 31, 1e-3);
  EXPECT_NEAR(line.rec[2], 31, 1e-3);
  EXPECT_FLOAT_EQ(r.width[2][0], 1);
  // The regenerated copies: one in each other size, one unit outside the
  // new edge's copy there, still the seam line's.
  std::map<int16_t, int> copies;
  for (const Element& e : all) {
    if (e.master != line.number || e.number == line.number) continue;
    ++copies[e.size];
    EXPECT_EQ(e.ownerCode, seams::kOwnerCodeSeam);
    const float x = InSize(kRect, 1, e.size).x + 1;
    EXPECT_NEAR(std::min(e.rec[0], e.rec[2]), x, 0.05) << e.size;
  }
  EXPECT_EQ(copies, (std::map<int16_t, int>{{2, 1}, {3, 1}}));
  // The new edge's copies still follow it.
  int edgeCopies = 0;
  for (const Element& e : all)
    if (e.master == edge.number && e.number != edge.number && e.kind == store::kKindLine)
      ++edgeCopies;
  EXPECT_EQ(edgeCopies, 2);
}

// The run-out of type 24 links the rectangle's corner at (30,55) to the L's
// at (60,55) in every size, and the pattern is saved. The rectangle's top
// right corner is then moved 3 to the right in every size of the saved
// file, so its right edge leans and the leading corner's gap (from the
// corner's foot on the bottom seam line to that line's end) shrinks from 1
// to 1/cos a - tan a, a the lean. "Update seam line" on the rectangle's
// right seam line then rebuilds the follower on the L in every size: the
// L's right seam line ends that gap past its corner's foot, and the L's
// bottom seam line, a curve still, runs out to that end.
TEST_F(SeamEndToEnd, UpdateAfterAnEdgeMovedRebuildsTheFollowerInEverySize) {
  std::ifstream in(kSeams / "e2e" / "fit24.txt");
  const std::string fit((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(Run("shape_save.txt", Prefixed() + fit).exitCode, 0);
  const int moved = SavedEdgesEdit([](int16_t size, float* end) {
    const float f = 1.0f + 0.05f * static_cast<float>(size - 1);
    const PointF top = InSize(kRect, 2, size);
    if (std::fabs(end[0] - top.x) >= 1e-3f || std::fabs(end[1] - top.y) >= 1e-3f) return false;
    end[0] += 3 * f;
    return true;
  });
  ASSERT_EQ(moved, 6);  // the right and top edges in three sizes

  ASSERT_EQ(Run("shape_update.txt").exitCode, 0);
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = Records(all);
  ASSERT_EQ(records.size(), 2u);
  const Element* follower = nullptr;
  int entry = -1;
  for (const Element& r : records)
    for (int i = 0; i < r.record.count; ++i)
      if (r.record.corner[i].shape == 2 && r.record.corner[i].linkRole == seams::kLinkFollows) {
        follower = &r;
        entry = i;
      }
  ASSERT_NE(follower, nullptr);
  const seams::SeamAllowanceRecord& r = follower->record;
  const int previous = entry == 0 ? r.count - 1 : entry - 1;
  const bool sideZero = r.corner[entry].ownSide == 0;
  const int16_t shaped = r.seamLine[sideZero ? entry : previous];
  const int16_t adjacent = r.seamLine[sideZero ? previous : entry];
  const double lean = std::atan2(3.0, 12.0);
  const double gap = 1.0 / std::cos(lean) - std::tan(lean);
  for (int16_t size : {1, 2, 3}) {
    SCOPED_TRACE(size);
    const PointF corner = InSize(kL, 1, size);
    const Element* side = size == 1 ? nullptr : CopyIn(all, size, adjacent);
    const Element* run = size == 1 ? nullptr : CopyIn(all, size, shaped);
    for (const Element& e : all) {
      if (size == 1 && e.number == adjacent) side = &e;
      if (size == 1 && e.number == shaped) run = &e;
    }
    ASSERT_NE(side, nullptr);
    ASSERT_NE(run, nullptr);
    // Both corners measure their gap along the seam line of the right
    // edge: the L's ends that gap above its corner's foot (61, y - 1 in
    // the base size) and the run-out of its bottom seam line ends there.
    const PointF g{static_cast<float>(corner.x + 1), static_cast<float>(corner.y - gap)};
    ASSERT_EQ(side->kind, store::kKindLine);
    const bool startNearer = side->rec[1] < side->rec[3];
    EXPECT_NEAR(side->rec[startNearer ? 0 : 2], g.x, 2e-3) << "the leader's gap";
    EXPECT_NEAR(side->rec[startNearer ? 1 : 3], g.y, 2e-3);
    ASSERT_EQ(run->kind, store::kKindCurve) << "run out, under its number";
    EXPECT_NEAR(run->rec[0], g.x, 2e-3) << "the run-out ends on it";
    EXPECT_NEAR(run->rec[1], g.y, 2e-3);
  }
}

}  // namespace
}  // namespace seam_e2e_cases
}  // namespace shell
