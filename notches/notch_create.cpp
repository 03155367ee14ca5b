// Single-seam notch creation.
#include "notches/notch_create.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "messages/message_text.h"
#include "geometry/outlines/chain.h"
#include "grading/run/graded_points.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_graded.h"
#include "notches/notch_input.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"

namespace notches {

using store::ValueHandle;

namespace {

// Turns form values into notch marks on a seam chain. The values come from a par file, are shown
// in a form, and go to NotchPositionsCompute, which fills a NotchDefBlock with the marks;
// NotchSeamGroupMake then stores the block as a record and lays marks in the chain's other sizes.
// The between-lines and matching routines stop once the marks are placed and store no record. The
// drawing's current size is shared state: NotchSeamCreateRun switches it to the size of the picked
// chain while it works and puts the old one back at the end.
constexpr const char* kSeamForm = "sys$ajr1";
constexpr const char* kBetweenForm = "sys$ajr2";

// Form answers.
constexpr int16_t kAnswerAccept = 1;
constexpr int16_t kAnswerCancel = 2;
constexpr int16_t kAnswerRecompute = 3;
constexpr int16_t kAnswerClear = 4;
constexpr int16_t kAnswerReload = 5;
constexpr int16_t kAnswerFromGroup = 6;

// The forms' numbers are shown and copied back; the user is not made to
// fill them one after the other first (that field input would take every
// click, key and typed command until each field had its turn).
constexpr int16_t kNumbersBack = 2;

std::string ParPath(const char* name) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return path;
}

}  // namespace

// Looks up the graded rows of the chain and takes from each row the copy in the picked size. The
// result has one item per row in the same order: an element without a copy in that size stays in
// as it was picked. When no rows are collected the chain itself comes back.
ValueHandle NotchChainInPickedSize(ValueHandle chain, int16_t& size) {
  std::vector<grading::GradedRow> rows;
  size = store::DrawAttrsCurrent().size;
  if (grading::GradedPointsCollect(chain, 0, rows, size) == 0) return chain;
  std::vector<ValueHandle> items;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Sizes count from 1 and columns from 0, so size 3 reads column 2; a size outside the table
    // falls through to the picked element.
    const ValueHandle copy = size >= 1 && size <= grading::kGradedSizes
                                 ? rows[i][static_cast<size_t>(size - 1)]
                                 : store::ValueEmpty();
    items.push_back(
        store::ValueIsEmpty(copy)
            ? store::ValueListItems(chain, static_cast<int>(i) + 1, static_cast<int>(i) + 1)
            : copy);
  }
  ValueHandle out = store::ValueEmpty();
  for (const ValueHandle& v : items) out = store::ValueListAppend(out, v);
  return out;
}

namespace {

float ChainLength(ValueHandle chain) {
  float length = 0;
  geometry::ChainLengthGet(chain, length);
  return length;
}

// Used when the record was refused, so it must run on the block as NotchPositionsCompute filled
// it.
void DeleteMarks(const NotchDefBlock& b) {
  for (int i = 0; i < b.forwardCount; ++i) store::ElementDelete(1, b.forward[i]);
  for (int i = 0; i < b.backwardCount; ++i) store::ElementDelete(1, b.backward[i]);
}

}  // namespace

// The form's choice panels and number fields: choices 1 head size (1..3),
// 2 head shape (code + 1), 3 follow mode, 4 seam-allowance option, 5
// subtype; numbers 1..10 the floats, 11 the mark code.
int16_t NotchSeamFormShow(NotchFormValues& v) {
  // The head shape is kept from 0 but the panel counts its choices from 1, hence the + 1 here and
  // the - 1 on the way back.
  int16_t choices[6] = {
      v.shorts[0], static_cast<int16_t>(v.shorts[1] + 1), v.shorts[3], v.shorts[5], v.shorts[6], 0};
  float numbers[11];
  for (int i = 0; i < 10; ++i) numbers[i] = v.floats[i];
  numbers[10] = v.shorts[4];
  const int16_t answer = display::PanelDialogRun(kSeamForm, 0, 1, nullptr, 0, numbers, kNumbersBack,
                                                 choices, {0, 11, 6});
  for (int i = 0; i < 10; ++i) v.floats[i] = numbers[i];
  // A choice outside its panel's range leaves the old value standing, so the form cannot bring in
  // a code the panel does not have.
  if (choices[0] >= 1 && choices[0] <= 3) v.shorts[0] = choices[0];
  if (choices[1] >= 1 && choices[1] <= 5) v.shorts[1] = static_cast<int16_t>(choices[1] - 1);
  if (choices[2] >= 1 && choices[2] <= 2) v.shorts[3] = choices[2];
  if (choices[3] >= 1 && choices[3] <= 2) v.shorts[5] = choices[3];
  if (choices[4] >= 1 && choices[4] <= 3) v.shorts[6] = choices[4];
  if (std::isfinite(numbers[10]) && std::fabs(numbers[10]) < 32768)
    v.shorts[4] = static_cast<int16_t>(std::lround(numbers[10]));
  // Escape cancels the form; the right button (0) goes on.
  const int16_t given = answer == 0 && display::PanelDialogEndedByEscape() ? kAnswerCancel : answer;
  // The answer is also kept with the values, so NotchSeamFormWrite saves it along with them.
  v.shorts[2] = given;
  return given;
}

int16_t NotchSeamFormRead(NotchFormValues& v) {
  v = NotchFormValues{};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("ctemajs1").c_str(),
                                                 v.floats, 10, nullptr, 0, 0, v.shorts, 7);
  if (status != 0) {
    // Starts again from a clean set, so nothing a failed read may have left behind is used. All
    // floats are then 0, the stroke halves among them, so NotchSeamCreateRun brings the form back
    // until a stroke is entered.
    v = NotchFormValues{};
    for (int i : {0, 1, 3, 4, 5, 6}) v.shorts[i] = 1;
    return status;
  }
  for (int i : {1, 3, 4, 5, 6})
    if (v.shorts[i] == 0) v.shorts[i] = 1;
  // Values a damaged file could hold are never used as they stand.
  for (float& f : v.floats)
    if (!std::isfinite(f)) f = 0;
  if (v.shorts[0] < 1 || v.shorts[0] > 3) v.shorts[0] = 1;
  if (v.shorts[1] < 0 || v.shorts[1] > 4) v.shorts[1] = 1;
  if (v.shorts[3] != 2) v.shorts[3] = 1;
  if (v.shorts[5] != 2) v.shorts[5] = 1;
  if (v.shorts[6] < 1 || v.shorts[6] > 3) v.shorts[6] = 1;
  return 0;
}

void NotchSeamFormWrite(const NotchFormValues& v) {
  // The par file call takes the same writable arrays for reading and writing, so it gets a copy of
  // the constant values.
  NotchFormValues copy = v;
  store::ParFileReadWrite(store::kParWrite, ParPath("ctemajs1").c_str(), copy.floats, 10, nullptr,
                          0, 0, copy.shorts, 7);
}

// Spacings under 0.01, negative ones included, count as not filled in. With a length of 50 and
// spacings 10, 10 and 0.005 the sum is 20 and the remainder 30; spacings longer than the chain
// give a negative remainder.
void NotchFormSumsCompute(NotchFormValues& v) {
  float sum = 0;
  for (int i = 1; i <= 5; ++i)
    if (v.floats[i] >= 0.01f) sum += v.floats[i];
  v.floats[6] = sum;
  v.floats[7] = v.floats[0] - sum;
}

int16_t NotchBetweenFormRead(NotchBetweenValues& v) {
  v = NotchBetweenValues{};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("ctemajr2").c_str(),
                                                 v.floats, 3, nullptr, 0, 0, v.shorts, 2);
  if (status != 0) {
    v = NotchBetweenValues{};
    return status;
  }
  for (float& f : v.floats)
    if (!std::isfinite(f)) f = 0;
  if (v.shorts[0] < 1 || v.shorts[0] > 3) v.shorts[0] = 1;
  if (v.shorts[1] != 1 && v.shorts[1] != 2) v.shorts[1] = 1;
  return 0;
}

void NotchBetweenFormWrite(const NotchBetweenValues& v) {
  NotchBetweenValues copy = v;
  store::ParFileReadWrite(store::kParWrite, ParPath("ctemajr2").c_str(), copy.floats, 3, nullptr, 0,
                          0, copy.shorts, 2);
}

// The one copy index goes through computing, storing and the search for the other sizes, so all
// these steps work on the same one. The five spacings are passed as floats 1 to 5, leaving out the
// chain length in float 0.
int16_t NotchSeamGroupMake(ValueHandle chain, ValueHandle reference, const NotchFormValues& v,
                           const std::vector<int16_t>* sizes) {
  NotchCopyIndex copies;
  NotchDefBlock b;
  b.markCode = v.shorts[4];
  b.seamOption = v.shorts[5];
  b.subtype = v.shorts[6];
  const float strokes[2] = {v.floats[8], v.floats[9]};
  NotchPositionsCompute(b, kNotchCreate, 2, chain, {}, reference, v.shorts[0], v.shorts[1], strokes,
                        v.floats + 1, nullptr, 1, NotchAngleCarryTables{}, &copies);
  b.blockCount = 1;
  b.followMode = v.shorts[3];
  b.blockNumber = 1;
  const NotchDefBlock block = b;
  const int16_t record = NotchDefStore(kNotchStoreCreate, 1, 0, &block, &copies);
  if (record == 0) {
    // No record: marks that no group owns are taken away again.
    DeleteMarks(block);
    return 0;
  }
  NotchEntry first;
  NotchEntryRead(block.chain[0], first);
  // The marks in the size of the first chain element exist already, so copies in that size are
  // skipped below. With copies in sizes 1, 2 and 3, base 2 and `sizes` holding 2 and 3, just size
  // 3 gets new marks.
  const int16_t base = first.size;
  for (int16_t copy : NotchCopiesOf(block.chain[0], 0, &copies)) {
    NotchEntry k;
    if (!NotchEntryRead(copy, k) || k.size == base) continue;
    if (sizes != nullptr && std::find(sizes->begin(), sizes->end(), k.size) == sizes->end())
      continue;
    // New marks carry no ease.
    NotchMarksPlace(kNotchCreate, k.size, record, nullptr, &copies);
  }
  return record;
}

// Repeats the form until it is accepted or cancelled. The ways out of the loop are breaks, so that
// the form values are saved and the remembered size is restored in every case; a return inside the
// loop would leave the drawing in the chain's size.
int16_t NotchSeamCreateRun(ValueHandle chainPicked, ValueHandle reference) {
  const int16_t remembered = store::DrawAttrsCurrent().size;
  int16_t size = remembered;
  const ValueHandle chain = NotchChainInPickedSize(chainPicked, size);
  store::DrawSizeSet(size);

  NotchFormValues v;
  int16_t result = 1;
  bool read = true;
  // Whether the form came back with the notice that the strokes are 0.
  bool strokesTold = false;
  for (;;) {
    // Runs on the first round and after a reload. The file holds the length of the chain it was
    // last saved for, so float 0 is measured anew.
    if (read) {
      NotchSeamFormRead(v);
      v.floats[0] = ChainLength(chain);
      ChainPickArrowsShow(chain, store::ValueEmpty());
      read = false;
    }
    v.shorts[2] = 0;
    const int16_t answer = NotchSeamFormShow(v);
    // The form is answered: the notice it came back with has been seen, and
    // must not stay on the prompt line after the marks are made.
    if (strokesTold) store::NoticeTell("");
    strokesTold = false;
    if (answer == kAnswerCancel || answer < -1) break;
    if (answer == kAnswerReload) {
      read = true;
      continue;
    }
    // Clears the ten floats, chain length and strokes included, but keeps the codes; a recompute
    // brings the length back.
    if (answer == kAnswerClear) {
      for (float& f : v.floats) f = 0;
      continue;
    }
    if (answer == kAnswerRecompute) {
      v.floats[0] = ChainLength(chain);
      NotchFormSumsCompute(v);
      continue;
    }
    if (answer == kAnswerFromGroup) {
      // The values of another group's notch form, for this chain; its ease
      // stays with it.
      const ValueHandle other = NotchPickAsk("aijirs0", 1);
      NotchEaseTableType otherEase{};
      if (!store::ValueIsEmpty(other)) NotchFormValuesRead(other, v, otherEase);
      v.floats[0] = ChainLength(chain);
      NotchFormSumsCompute(v);
      continue;
    }
    // OK, the right button (0) and an aborted field input (-1) all go on.
    if (answer != kAnswerAccept && answer != -1 && answer != 0) continue;
    // One stroke half is enough, since the sum is tested: 5 and 0 go on, 0 and 0 bring the form
    // back.
    if (std::fabs(v.floats[8] + v.floats[9]) < 0.001f) {
      // Marks without strokes cannot be drawn: the form comes back, and the
      // user is told why.
      store::NoticeTell(messages::MessageTextGet(messages::kCategoryNotches, "aijstk1"));
      strokesTold = true;
      continue;
    }

    if (NotchSeamGroupMake(chain, reference, v) == 0) break;
    result = 0;
    break;
  }
  // Saved after a cancel as well, so the next run opens with what was last entered.
  NotchSeamFormWrite(v);
  store::DrawSizeSet(remembered);
  return result;
}

// Places the mark on OK or -1; any other answer, the right button's 0 included, leaves the result
// at 1. The form values are saved either way.
int16_t NotchBetweenLinesRun(ValueHandle chain, ValueHandle lines, ValueHandle reference) {
  NotchBetweenValues v;
  NotchBetweenFormRead(v);
  int16_t choices[3] = {v.shorts[0], v.shorts[1], 0};
  float numbers[3] = {v.floats[0], v.floats[1], v.floats[2]};
  const int16_t answer = display::PanelDialogRun(kBetweenForm, 0, 1, nullptr, 0, numbers,
                                                 kNumbersBack, choices, {0, 3, 3});
  for (int i = 0; i < 3; ++i)
    if (std::isfinite(numbers[i])) v.floats[i] = numbers[i];
  if (choices[0] >= 1 && choices[0] <= 3) v.shorts[0] = choices[0];
  if (choices[1] == 1 || choices[1] == 2) v.shorts[1] = choices[1];
  int16_t result = 1;
  if (answer == kAnswerAccept || answer == -1) {
    float lengths[5] = {};
    int16_t count = 0, pairs[5][2] = {};
    if (NotchChainCrossings(1, chain, lines, lengths, count, pairs) == 0 && count >= 2) {
      // Takes the first two crossings found. Crossings at 100 and 140 with an offset of 5 put the
      // mark at (100 + 140) / 2 + 5 = 125 along the chain.
      const float spacings[5] = {(lengths[0] + lengths[1]) / 2 + v.floats[0], 0, 0, 0, 0};
      // A lone mark: plain codes.
      NotchDefBlock b;
      b.markCode = 1;
      b.seamOption = 1;
      b.subtype = 1;
      const float strokes[2] = {v.floats[1], v.floats[2]};
      if (NotchPositionsCompute(b, kNotchCreate, 1, chain, {}, reference, v.shorts[0], v.shorts[1],
                                strokes, spacings, nullptr, 1) == 0 &&
          b.forwardCount > 0)
        result = 0;
    }
  }
  NotchBetweenFormWrite(v);
  return result;
}

// Carries positions from one seam to another as lengths, so the two chains need not have the same
// shape. Nothing is created until the lengths have been turned into spacings and the first one has
// been checked.
int16_t NotchMatchMarksPlace(ValueHandle seam, ValueHandle crossing, ValueHandle chain, float added,
                             ValueHandle reference) {
  float lengths[5] = {};
  int16_t count = 0, pairs[5][2] = {};
  if (NotchChainCrossings(2, seam, crossing, lengths, count, pairs) != 0 || count == 0) return 1;
  // The crossings come in the order they were picked; the marks go along
  // the chain, so their spacings are taken in order along the seam.
  std::vector<float> along(lengths, lengths + std::clamp<int16_t>(count, 0, 5));
  std::sort(along.begin(), along.end());
  float spacings[5] = {};
  // Each spacing counts from the mark before it. Crossings at 30, 10 and 25 are sorted to 10, 25
  // and 30 and give spacings 10, 15 and 5.
  for (size_t i = 0; i < along.size(); ++i)
    spacings[i] = i == 0 ? along[0] : along[i] - along[i - 1];
  // Adding to the first spacing moves all marks, because the later ones follow from it: with
  // `added` 2 the marks above land at 12, 27 and 32. A negative `added` that takes the first mark
  // before the chain's start is refused.
  spacings[0] += added;
  if (!std::isfinite(spacings[0]) || spacings[0] < 0) return 1;
  NotchFormValues v;
  NotchSeamFormRead(v);
  NotchDefBlock b;
  b.markCode = v.shorts[4];
  b.seamOption = v.shorts[5];
  b.subtype = v.shorts[6];
  const float strokes[2] = {v.floats[8], v.floats[9]};
  if (NotchPositionsCompute(b, kNotchCreate, 2, chain, {}, reference, v.shorts[0], v.shorts[1],
                            strokes, spacings, nullptr, 1) != 0)
    return 1;
  // Marks may stand in either list of the block, so both counts decide whether anything was
  // placed.
  return b.forwardCount + b.backwardCount > 0 ? 0 : 1;
}

}  // namespace notches
