// The live elements of the work file a scripted run left, as the notch
// end-to-end tests read them: entry fields, the first sixteen floats of the
// record, and the blocks of a notch definition.
// Beside them, what those tests share in making their patterns and running
// their scripts.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"

namespace notchwork {

struct Element {
  int16_t number = 0, kind = 0, size = 0, ownerCode = 0, owner = 0, master = 0;
  std::vector<float> rec;
  std::vector<uint8_t> data;  // the record of a notch definition
  int16_t blocks = 0;
};

// Empty when the run left no work file.
inline std::vector<Element> WorkElements(const std::string& home) {
  std::vector<Element> out;
  if (!programrun::WorkFileLeftOpen(home)) return out;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    Element e;
    e.number = n;
    e.kind = kind;
    e.size = sc.attrs[store::kAttrSize];
    e.rec.assign(sc.rec, sc.rec + 16);
    if (kind == notches::kNotchDefKind) {
      e.blocks = sc.aux[0];
      const uint8_t* b = reinterpret_cast<const uint8_t*>(sc.rec);
      e.data.assign(b, b + notches::kNotchBlockBytes * e.blocks);
    }
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &e.master);
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.ownerCode);
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwner, &e.owner);
    out.push_back(e);
  });
  programrun::WorkFileLeftClose(home);
  return out;
}

inline notches::NotchMarkBody Body(const Element& e) {
  return notches::NotchMarkDecode(reinterpret_cast<const uint8_t*>(e.rec.data()));
}

inline std::vector<Element> OfKind(const std::vector<Element>& all, int16_t kind) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.kind == kind) out.push_back(e);
  return out;
}

inline notches::NotchDefBlock Block(const Element& record, int q) {
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(record.data.data() + q * notches::kNotchBlockBytes, b);
  return b;
}

inline const Element* Find(const std::vector<Element>& all, int16_t n) {
  for (const Element& e : all)
    if (e.number == n) return &e;
  return nullptr;
}

// The graded copy of a master in a size.
inline const Element* CopyIn(const std::vector<Element>& all, int16_t master, int16_t size) {
  for (const Element& e : all)
    if (e.master == master && e.size == size && e.number != master) return &e;
  return nullptr;
}

// The notch fixtures lay each size out beside the last, shifted along x.
struct SeamLine {
  geometry::PointF a, b;
};

// Distance along the line (in the size's place, `shift` apart) of the mark's
// seam point; -1 when the mark is missing or off the line.
inline double Along(const Element* mark, const SeamLine& l, int16_t size, float shift) {
  if (mark == nullptr) return -1;
  const geometry::PointF s = Body(*mark).seam;
  const float dx = shift * static_cast<float>(size - 1);
  const double ux = l.b.x - l.a.x, uy = l.b.y - l.a.y, len = std::hypot(ux, uy);
  const double px = s.x - (l.a.x + dx), py = s.y - l.a.y;
  if (std::fabs(px * uy - py * ux) / len > 1e-3) return -1;
  return (px * ux + py * uy) / len;
}

// The graded pieces of the cut fixtures: size s is scaled by 1 + 0.1 (s - 1)
// about (5,10) and set 40 units to the right per size.
inline geometry::PointF InSize(geometry::PointF p, int size) {
  const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
  return geometry::PointF{5 + f * (p.x - 5) + 40.0f * static_cast<float>(size - 1),
                          10 + f * (p.y - 10)};
}

// Stores a line of the size in work file 1 (colour 7, plain); its number.
inline int16_t SizeLineStore(geometry::PointF a, geometry::PointF b, int16_t size) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

// Stores a line of the size; a graded copy names its base line as master
// (0: the line is its own master).
inline int16_t GradedLineStore(geometry::PointF a, geometry::PointF b, int16_t size,
                               int16_t master) {
  const int16_t n = SizeLineStore(a, b, size);
  seams::EntryOwnerWrite(n, -1, -1, master == 0 ? n : master);
  return n;
}

// Stores a line of the size; a graded copy names its base line as master in
// its entry (0: nothing written).
inline int16_t MasterLineStore(geometry::PointF a, geometry::PointF b, int16_t size,
                               int16_t master) {
  const int16_t n = SizeLineStore(a, b, size);
  if (master != 0) store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
  return n;
}

// The line in size 1 and its copies in sizes 2 to `last`, each `shift`
// further along x; the base line's number.
inline int16_t LineInSizesStore(const SeamLine& l, float shift, int16_t last) {
  const int16_t base = MasterLineStore(l.a, l.b, 1, 0);
  for (int16_t size = 2; size <= last; ++size) {
    const float dx = shift * static_cast<float>(size - 1);
    MasterLineStore({l.a.x + dx, l.a.y}, {l.b.x + dx, l.b.y}, size, base);
  }
  return base;
}

// A one-block group made on the line `seam` in `size` (its chain picked at
// `pick`, the marks' side at `side`): `marks` forward marks 5 apart from
// 10, strokes 2 below and 3 above, the follow mode; the record's number.
// ForwardGroupMake picks at (6, 35) with the side at (10, 38) in size 1.
inline int16_t ForwardGroupMakeAt(int16_t seam, int marks, int16_t follow, geometry::PointF pick,
                                  geometry::PointF side, int16_t size) {
  notches::NotchFormValues v;
  v.floats[1] = 10;
  for (int i = 1; i < marks; ++i) v.floats[1 + i] = 5;
  v.floats[8] = 2;
  v.floats[9] = 3;
  v.shorts[0] = 2;
  v.shorts[1] = 0;
  v.shorts[3] = follow;
  v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
  // The group is defined in the size where its seam lies.
  store::DrawAttrsCurrent().size = size;
  const store::ValueHandle chain = geometry::ElementRefValueMake(1, 0, seam, pick.x, pick.y);
  return notches::NotchSeamGroupMake(chain, geometry::PointValueMake(side.x, side.y), v);
}

inline int16_t ForwardGroupMake(int16_t seam, int marks, int16_t follow) {
  return ForwardGroupMakeAt(seam, marks, follow, {6, 35}, {10, 38}, 1);
}

// Begins the in-process pattern a fixture is made in, with an empty value
// heap, curve store, seam work record and reference index.
inline void FixturePatternBegin(const std::string& work, const std::string& home) {
  ASSERT_TRUE(patterntest::InProcessPatternBegin(work, home));
  ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
  geometry::CurveReset();
  seams::SeamWorkReset();
  notches::RefIndexReset();
}

// The scripts of the notch commands' end-to-end runs.
inline const std::filesystem::path kNotchScripts =
    std::filesystem::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "notches" /
    "tests" / "e2e";

// An end-to-end test of the notch commands: a pattern made in process and
// saved as home/patterns/<pattern>.pan, then scripts run on it.
class NotchScriptTest : public programrun::ProgramRunTest {
 protected:
  NotchScriptTest(std::string tag, std::string pattern)
      : ProgramRunTest(std::move(tag)), pattern_(std::move(pattern)) {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    runtime_ = folders_.runtime;
  }

  // Saves the pattern made in process, shown in the box from (x0, y0) to
  // (x1, y1) of view 1, and leaves it.
  void PatternSave(float x0, float y0, float x1, float y1) {
    patterntest::StartViewSet(x0, y0, x1, y1);
    patterntest::InProcessPatternSave(home_, pattern_.c_str(), previous_);
  }

  // Runs the script text (saved into the home folder as `name`) on the
  // pattern; the exit code, the run's log kept in log_.
  int TextRun(const std::string& name, const std::string& text, int timeoutSeconds = 90) {
    const programrun::RunOutput out =
        ScriptTextRun(name, text, {home_ + "/patterns/" + pattern_ + ".pan"}, timeoutSeconds);
    log_ = out.log;
    return out.exitCode;
  }
  // Runs a script of kNotchScripts on the pattern.
  int Run(const std::string& script) {
    return TextRun(script, programrun::ScriptTextRead(kNotchScripts / script));
  }

  std::string home_, runtime_, log_;

 private:
  std::string pattern_;
};

}  // namespace notchwork
