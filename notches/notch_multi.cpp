// Notch groups of two seams sewn together (two blocks) or of two such pairs (four blocks).
#include "notches/notch_multi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_group_parts.h"
#include "notches/notch_mark.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr int16_t kAccept = 1;
constexpr int16_t kCancel = 2;
// The form's numbers are shown and copied back, not filled in turn first.
constexpr int16_t kNumbersBack = 2;
constexpr int16_t kRecompute = 3;
constexpr int16_t kClear = 4;
constexpr int16_t kReload = 5;

std::string ParPath(const char* name) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return path;
}

const char* FileName(int16_t blocks, bool handOver) {
  if (blocks == 4) return handOver ? "ctemajs30" : "ctemajs3";
  return handOver ? "ctemajsn0" : "ctemajsn";
}

bool Given(ValueHandle v) { return !store::ValueIsEmpty(v); }

float LengthOf(ValueHandle chain) {
  float l = 0;
  if (Given(chain)) geometry::ChainLengthGet(chain, l);
  return l;
}

// The form: number field k is float k - 1, field 51 the mark code; choice
// panels 1 head size, 2 head shape (code + 1), 3 and 4 the side codes, 5
// follow mode, 6 seam-allowance option, 7 kind of stroke.
int16_t FormRun(int16_t blocks, NotchMultiValues& v) {
  float numbers[51];
  for (int i = 0; i < 50; ++i) numbers[i] = v.floats[i];
  numbers[50] = v.shorts[6];
  int16_t choices[8] = {v.shorts[0], static_cast<int16_t>(v.shorts[3] + 1),
                        v.shorts[1], v.shorts[2],
                        v.shorts[5], v.shorts[7],
                        v.shorts[8], 0};
  const int16_t answer =
      display::PanelDialogRun(blocks == 4 ? "sys$ajr3" : "sys$ajrn", 0, 1, nullptr, 0, numbers,
                              kNumbersBack, choices, {0, 51, 8});
  for (int i = 0; i < 50; ++i)
    if (std::isfinite(numbers[i])) v.floats[i] = numbers[i];
  if (choices[0] >= 1 && choices[0] <= 3) v.shorts[0] = choices[0];
  if (choices[1] >= 1 && choices[1] <= 5) v.shorts[3] = static_cast<int16_t>(choices[1] - 1);
  const int16_t sides = blocks == 4 ? 2 : 4;
  if (choices[2] >= 1 && choices[2] <= sides) v.shorts[1] = choices[2];
  if (choices[3] >= 1 && choices[3] <= sides) v.shorts[2] = choices[3];
  if (choices[4] == 1 || choices[4] == 2) v.shorts[5] = choices[4];
  if (choices[5] == 1 || choices[5] == 2) v.shorts[7] = choices[5];
  if (choices[6] >= 1 && choices[6] <= 3) v.shorts[8] = choices[6];
  if (std::isfinite(numbers[50]) && std::fabs(numbers[50]) < 32768)
    v.shorts[6] = static_cast<int16_t>(std::lround(numbers[50]));
  // Escape cancels the form; the right button (0) goes on.
  return answer == 0 && display::PanelDialogEndedByEscape() ? kCancel : answer;
}

PointF PickOf(ValueHandle chain) {
  PointF p{};
  geometry::ValuePointGet(geometry::ValuePickPoint(store::ValueListItems(chain, 1, 1)), p);
  return p;
}

// The side point of a new block from its side code, seen from the pick of
// its chain's first element.
ValueHandle SidePoint(ValueHandle chain, int16_t code, bool four) {
  const PointF p = PickOf(chain);
  if (four) {
    const float dx = code == 1 ? -500.0f : (code == 2 ? 500.0f : 0.0f);
    return geometry::PointValueMake(p.x + dx, p.y);
  }
  const float d = std::min(50.0f, LengthOf(chain) / 2);
  switch (code) {
    case 1: return geometry::PointValueMake(p.x - d, p.y);
    case 2: return geometry::PointValueMake(p.x + d, p.y);
    case 3: return geometry::PointValueMake(p.x, p.y + d);
    default: return geometry::PointValueMake(p.x, p.y - d);
  }
}

// Would the spacings change how many forward or backward marks the block has?
bool CountsChange(const NotchDefBlock& b, const float spacings[5]) {
  const NotchRuns runs = NotchRunsOf(spacings);
  return static_cast<int>(runs.forward.size()) != b.forwardCount ||
         static_cast<int>(runs.backward.size()) != b.backwardCount;
}

void QuickDefaultsSave(int16_t blocks, const NotchMultiValues& v) {
  float f[2] = {v.floats[48], v.floats[49]};
  int16_t s[7] = {v.shorts[3], v.shorts[0], v.shorts[5], v.shorts[6],
                  v.shorts[1], v.shorts[2], v.shorts[7]};
  store::ParFileReadWrite(store::kParWrite, ParPath(blocks == 4 ? "ctaij3st" : "ctaijnst").c_str(),
                          f, 2, nullptr, 0, 0, s, 7);
}

}  // namespace

int16_t NotchMultiFormRead(int16_t blocks, bool handOver, NotchMultiValues& v) {
  v = NotchMultiValues{};
  const int16_t status =
      store::ParFileReadWrite(store::kParRead, ParPath(FileName(blocks, handOver)).c_str(),
                              v.floats, 50, nullptr, 0, 0, v.shorts, 9);
  if (status != 0) {
    v = NotchMultiValues{};
    for (int16_t& s : v.shorts) s = 1;
    v.shorts[0] = 2;
    v.floats[48] = 1.0f;
    v.floats[49] = 0.3f;
    return 1;
  }
  for (float& f : v.floats)
    if (!std::isfinite(f)) f = 0;
  for (int i : {3, 5, 6, 7})
    if (v.shorts[i] == 0) v.shorts[i] = 1;
  if (v.shorts[8] < 1 || v.shorts[8] > 5) v.shorts[8] = 1;
  // Codes a damaged file could hold are never used as they stand.
  if (v.shorts[0] < 1 || v.shorts[0] > 3) v.shorts[0] = 2;
  if (v.shorts[3] < 0 || v.shorts[3] > 4) v.shorts[3] = 1;
  for (int i : {1, 2})
    if (v.shorts[i] < 1 || v.shorts[i] > 4) v.shorts[i] = 1;
  for (int i : {5, 7})
    if (v.shorts[i] != 2) v.shorts[i] = 1;
  return 0;
}

void NotchMultiFormWrite(int16_t blocks, bool handOver, const NotchMultiValues& v) {
  NotchMultiValues copy = v;
  const std::string path = ParPath(FileName(blocks, handOver));
  // Every placement hands its values on, mostly the ones the file already
  // holds: reading them back costs far less than writing the file again.
  NotchMultiValues held;
  if (store::ParFileReadWrite(store::kParRead, path.c_str(), held.floats, 50, nullptr, 0, 0,
                              held.shorts, 9) == 0 &&
      std::memcmp(held.floats, copy.floats, sizeof copy.floats) == 0 &&
      std::memcmp(held.shorts, copy.shorts, sizeof copy.shorts) == 0)
    return;
  store::ParFileReadWrite(store::kParWrite, path.c_str(), copy.floats, 50, nullptr, 0, 0,
                          copy.shorts, 9);
}

void NotchMultiSumsCompute(NotchMultiValues& v) {
  for (int row = 0; row < 6; ++row) {
    float* r = v.floats + row * 8;
    const bool ease = row == 2 || row == 5;
    float sum = 0;
    for (int i = 1; i <= 5; ++i)
      if (ease || r[i] >= 0.01f) sum += r[i];
    r[6] = sum;
    r[7] = r[0] - sum;
  }
}

int16_t NotchMultiSeamRun(int16_t mode, int16_t masterFlag, int16_t record,
                          const ValueHandle chains[4], const std::vector<int16_t> existing[4],
                          const NotchEaseTableType& ease, int16_t base, NotchCopyIndex* copies) {
  const bool four = Given(chains[2]) && Given(chains[3]);
  const int16_t blocks = four ? 4 : 2;
  NotchMultiValues v;
  NotchMultiFormRead(blocks, mode == 1 || mode == 2, v);
  if (Given(chains[2]) && !Given(chains[3])) {
    // Three seams make no group.
    NotchMultiFormWrite(blocks, false, v);
    return 0;
  }
  auto lengths = [&] {
    for (int q = 0; q < blocks; ++q) v.floats[kMultiRowOfBlock[q] * 8] = LengthOf(chains[q]);
    v.floats[16] = v.floats[8] - v.floats[0];
    if (four) v.floats[40] = v.floats[32] - v.floats[24];
  };
  lengths();
  NotchRecord stored;
  const bool editing = record != 0 && NotchRecordRead(record, stored);
  if (masterFlag == 1 && mode <= 0) {
    // Whether the form came back with the notice that the strokes are 0.
    bool strokesTold = false;
    for (;;) {
      v.shorts[4] = 0;
      const int16_t answer = FormRun(blocks, v);
      // The form is answered: the notice it came back with has been seen.
      if (strokesTold) store::NoticeTell("");
      strokesTold = false;
      if (answer == kCancel || answer == -2) {
        display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
        return 0;
      }
      if (answer == kReload) {
        NotchMultiFormRead(blocks, true, v);
        lengths();
        continue;
      }
      if (answer == kClear) {
        for (float& f : v.floats) f = 0;
        continue;
      }
      if (answer == kRecompute) {
        NotchMultiSumsCompute(v);
        continue;
      }
      // The right button (0) accepts like OK while a new group is made; on
      // a group being edited it leaves the form without storing.
      const bool goesOn = answer == kAccept || answer == -1 || (answer == 0 && !editing);
      if (!goesOn) {
        NotchMultiFormWrite(blocks, false, v);
        return 0;
      }
      if (std::fabs(v.floats[48] + v.floats[49]) >= 0.001f) break;
      store::NoticeTell(messages::MessageTextGet(messages::kCategoryNotches, "aijstk1"));
      strokesTold = true;
    }
  }

  // The spacings of each block: the second seam of a pair takes its own
  // spacings plus the ease where it has a mark.
  float spacings[4][5] = {};
  for (int q = 0; q < blocks; ++q) {
    const float* row = v.floats + kMultiRowOfBlock[q] * 8;
    const float* ease = q % 2 == 1 ? row + 8 : nullptr;
    for (int i = 0; i < 5; ++i)
      spacings[q][i] = row[1 + i] + (ease != nullptr && row[1 + i] >= 0.001f ? ease[1 + i] : 0.0f);
  }
  bool create = !editing;
  for (int q = 0; q < blocks && !create; ++q)
    create = q >= stored.blockCount || CountsChange(stored.blocks[q], spacings[q]);

  ValueHandle references[4];
  for (int q = 0; q < blocks; ++q) {
    references[q] = store::ValueEmpty();
    if (editing && mode == 1 && q < stored.blockCount) {
      int16_t mark = 0;
      NotchMarkBody body;
      bool backward = false;
      if (NotchBlockFirstMark(stored.blocks[q], mark, body, backward))
        references[q] = four ? geometry::PointValueMake(body.endA.x, body.endA.y)
                             : NotchStrokePoint(body, std::min(50.0f, LengthOf(chains[q]) / 2));
    }
    if (!store::ValueIsEmpty(references[q])) continue;
    if (!four)
      references[q] = SidePoint(chains[q], q == 0 ? v.shorts[1] : v.shorts[2], false);
    else if (q % 2 == 0)
      references[q] = SidePoint(chains[q], q == 0 ? v.shorts[1] : v.shorts[2], true);
    else {
      const PointF p = PickOf(chains[1]);
      references[q] = geometry::PointValueMake(p.x, p.y - 100.0f);
    }
  }

  NotchDefBlock made[4];
  const uint64_t writes = NotchWriteCount();
  const float strokes[2] = {v.floats[48], v.floats[49]};
  const float* easeRow = NotchEaseRow(ease, base);
  for (int q = 0; q < blocks; ++q) {
    NotchDefBlock b = create ? NotchDefBlock{} : stored.blocks[q];
    b.markCode = v.shorts[6];
    b.seamOption = v.shorts[7];
    b.subtype = v.shorts[8] >= 1 && v.shorts[8] <= 3 ? v.shorts[8] : int16_t{1};
    NotchPositionsCompute(b, create ? kNotchCreate : kNotchRewrite, 2, chains[q],
                          create ? std::vector<int16_t>{} : existing[q], references[q], v.shorts[0],
                          v.shorts[3], strokes, spacings[q], easeRow + q * 5,
                          static_cast<int16_t>(q + 1), NotchAngleCarryTables{}, copies);
    const float* row = v.floats + kMultiRowOfBlock[q] * 8;
    const bool second = q % 2 == 1;
    for (int i = 0; i < std::min<int>(b.forwardCount, 5); ++i) {
      if (second) b.forwardSpacing[i] = row[1 + i];
      b.forwardExtra[i] = second ? row[9 + i] : 0.0f;
    }
    for (int i = 0; i < std::min<int>(b.backwardCount, 5); ++i) {
      if (second) b.backwardSpacing[i] = row[5 - i];
      b.backwardExtra[i] = second ? row[13 - i] : 0.0f;
    }
    b.blockCount = blocks;
    b.blockNumber = static_cast<int16_t>(q + 1);
    b.followMode = v.shorts[5];
    made[q] = b;
  }
  const int16_t result = NotchDefStore(create ? kNotchStoreCreate : int16_t{0}, blocks,
                                       create ? 0 : record, made, copies);
  if (result == 0 && create) {
    // No record owns the marks just made: they go again.
    for (int q = 0; q < blocks; ++q)
      for (int16_t mark : NotchBlockMarks(made[q])) store::ElementDelete(1, mark);
  }
  if (result != 0 && create && masterFlag == 1 && record == 0) {
    NotchEntry first;
    NotchEntryRead(made[0].chain[0], first);
    NotchGroupSizesPlace(kNotchCreate, result, first.size, ease, copies);
  }
  // A group placed again where it lies (no form shown, nothing written)
  // leaves the picture as it is.
  if (mode < 1 || NotchWriteCount() != writes)
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  NotchMultiSumsCompute(v);
  NotchMultiFormWrite(blocks, false, v);
  if (mode < 0) QuickDefaultsSave(blocks, v);
  return result;
}

}  // namespace notches
