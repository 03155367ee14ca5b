// The pieces marked on the pattern: the piece pick with its panel, the
// registration of the picked elements, the overlap check of a new box and
// the areas rebuilt from the pieces of the rules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/views/view.h"
#include "easyorder/easy_grade_commands.h"
#include "easyorder/windows/easy_grade_panel.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "files/work_folder.h"
#include "easyorder/easy_grade_text.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "notch_records/notch_def_block.h"
#include "notch_records/notch_groups.h"
#include "platform/ui/dialogs.h"
#include "seams/records/seam_colours.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Lets the user box pattern elements into numbered pieces and registers those elements as grading
// links and points. A pick yields a piece number and an element list; the list first feeds the
// seam and notch side lists, then the point registration, which takes the piece number along. The
// same steps run without the user when areas are rebuilt from the template pieces of a rule file.
// All of it works on the one shared EasyGradeState, where a piece is known by its 1-based place in
// the piece table.
constexpr int16_t kShown = 10;
constexpr int kNotchCapacity = 250;  // what the collection may hand back at once
constexpr int16_t kInputModeBox = 0;
constexpr int16_t kRedrawAll = 1;  // ViewRedraw: every window as it is

// Boxes are stored with their corners as clicked, in whichever order, so both sides of a
// comparison pass through here first.
EasyGradeBox Normalised(const EasyGradeBox& b) {
  return EasyGradeBox{std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2),
                      std::max(b.y1, b.y2)};
}

// The overlap check over every piece but `skip` (1-based; 0 none).
int16_t Overlap(int16_t mode, const EasyGradeBox& box, int16_t skip) {
  const EasyGradeBox b = Normalised(box);
  // Only the centre of the new box is tested, and it must lie strictly inside a frame. A box from
  // 0 to 10 has its centre at 5, so a frame starting at 5 is not hit, while one from 4 to 20 is,
  // provided the other axis agrees.
  const float cx = b.x1 + (b.x2 - b.x1) / 2, cy = b.y1 + (b.y2 - b.y1) / 2;
  for (size_t i = 0; i < EasyGradeStateGet().pieces.size(); ++i) {
    if (static_cast<int16_t>(i + 1) == skip) continue;
    const EasyGradeBox f = Normalised(EasyGradeStateGet().pieces[i].frame);
    if (f.x1 < cx && cx < f.x2 && f.y1 < cy && cy < f.y2) {
      const int caption = mode == kOverlapAreas ? 1 : mode == kOverlapPieces ? 2 : 3;
      EasyGradeMessageBox("areascan", 4, caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 1;
    }
  }
  return 0;
}

// The two points of a box step (input mode 0); false unless two came (the
// right button ends the step before the second corner).
bool TwoPoints(const char* prompt, geometry::PointF out[2]) {
  constexpr int16_t kCornersOrEnd = -2;
  store::Input().InputModeSet(kInputModeBox);
  const store::ValueHandle v = store::Input().Point(prompt, kCornersOrEnd);
  const std::vector<store::ValueHandle> items = store::ValueListHandles(v);
  if (items.size() != 2) return false;
  for (int k = 0; k < 2; ++k)
    if (!geometry::ValuePointGet(items[static_cast<size_t>(k)], out[k])) return false;
  return true;
}

// Erasing moves every later piece down by one number. The pick only removes the piece it has just
// appended, which is the last, so no other number changes.
void PieceRemove(int16_t piece) {
  if (piece >= 1 && static_cast<size_t>(piece) <= EasyGradeStateGet().pieces.size())
    EasyGradeStateGet().pieces.erase(EasyGradeStateGet().pieces.begin() + (piece - 1));
}

// Appends to a side list of at most kSideListMax entries; false when full.
bool SideAppend(std::vector<int16_t>& list, int16_t value) {
  if (static_cast<int>(list.size()) >= kSideListMax) return false;
  list.push_back(value);
  return true;
}

}  // namespace

// Fills the side lists in two passes, seam records first and then notch records. The field picks
// what is kept for a notch mark: its master or its owner. False means that a list was full; what
// was added before that stays in.
bool EasyGradeSideListsAppend(store::ValueHandle elements, int16_t field) {
  bool kept = true;
  std::vector<int16_t> records, flags;
  seams::SeamRecordsOfEdges(elements, records, flags);
  for (size_t k = 0; k < records.size(); ++k) {
    if (static_cast<int>(EasyGradeStateGet().seamRecords.size()) >= kSideListMax) {
      kept = false;
      break;
    }
    // Records and flags are pushed together so that one index serves both lists, which is why the
    // size of the first stands for both. A record without a flag gets 0.
    EasyGradeStateGet().seamRecords.push_back(records[k]);
    EasyGradeStateGet().seamFlags.push_back(k < flags.size() ? flags[k] : int16_t{0});
  }
  std::vector<store::ValueHandle> seamLines(kNotchCapacity), marks(kNotchCapacity);
  notches::ListNotchGroupsCollect(elements, seamLines.data(), kNotchCapacity, marks.data(),
                                  kNotchCapacity);
  // The array has a fixed size, so the first empty handle marks the end of what was collected.
  for (const store::ValueHandle& m : marks) {
    if (store::ValueIsEmpty(m)) break;
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(m, file, element) != 0 || element == 0) continue;
    int16_t value = 0;
    store::ElementInfoIo(file, store::kInfoRead, element, field, &value);
    // A mark's master is a mark, not its notch definition: the rebuild in
    // each size reads the definition, so the master's owner record is kept.
    if (field == store::kInfoMaster && value != 0) {
      int16_t code = 0, owner = 0;
      store::ElementInfoIo(file, store::kInfoRead, value, store::kInfoOwnerCode, &code);
      store::ElementInfoIo(file, store::kInfoRead, value, store::kInfoOwner, &owner);
      if (code == notches::kOwnerCodeNotch) value = owner;
    }
    if (value == 0) continue;
    if (!EasyGradeStateGet().notchRecords.empty() &&
        EasyGradeStateGet().notchRecords.front() == value)
      continue;
    if (!SideAppend(EasyGradeStateGet().notchRecords, value)) kept = false;
  }
  return kept;
}

namespace {

bool SideListsAppend(store::ValueHandle elements, int16_t field) {
  return EasyGradeSideListsAppend(elements, field);
}

void ListsFullTell() {
  EasyGradeMessageBox("eglistfull", 1, 2, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// Stops at the first element refused and answers 1; those before it remain registered. One set of
// scratch buffers serves the whole list.
int16_t RegisterAll(store::ValueHandle elements, int16_t piece) {
  store::ElementScratchBuffers sc;
  for (const store::ValueHandle& e : store::ValueListHandles(elements)) {
    EasyGradePointArgs a;
    a.handle = e;
    a.piece = piece;
    if (EasyGradePointRegister(a, sc) != 0) return 1;
  }
  return 0;
}

}  // namespace

// The answer goes out through found, while the return value is 0 in either case. No piece is
// skipped, so the box is held against the whole table.
int16_t EasyGradeAreaOverlapCheck(int16_t mode, const EasyGradeBox& box, int16_t* found) {
  const int16_t hit = Overlap(mode, box, 0);
  if (found != nullptr) *found = hit;
  return 0;
}

// Answers 0 with the picked elements, or 1 when the user ends the panel or the box step. Piece
// number 0 with a successful return means that the elements belong to no piece, which happens
// outside the panel mode and on the panel's kOther answer.
int16_t EasyGradePiecePick(int16_t mode, int16_t* piece, store::ValueHandle* elements) {
  if (piece != nullptr) *piece = 0;
  if (elements != nullptr) *elements = store::ValueEmpty();
  if (mode == kPickClear) {
    EasyGradeStateGet().pieces.clear();
    return 0;
  }
  int16_t firstShown = 1;
  // Opens on the last ten pieces: with 14 in the table the first shown is 14 - 9 = 5.
  if (EasyGradeStateGet().pieces.size() > static_cast<size_t>(kShown))
    firstShown = static_cast<int16_t>(EasyGradeStateGet().pieces.size() - (kShown - 1));
  bool clearName = false;
  for (;;) {
    int16_t chosen = 0;
    bool created = false;
    if (mode == kPickWithPiece) {
      const PiecePanelAnswer a = PiecePanelRun(firstShown, clearName);
      clearName = false;
      const int16_t count = static_cast<int16_t>(EasyGradeStateGet().pieces.size());
      switch (a.kind) {
        case PiecePanelAnswer::kCancel: return 1;
        case PiecePanelAnswer::kItem:
          // The item is a 1-based place on the page: with 5 shown first, item 3 is piece 7. A
          // place past the last piece runs the panel again.
          if (firstShown + a.item - 1 > count || a.item < 1) continue;
          chosen = static_cast<int16_t>(firstShown + a.item - 1);
          break;
        case PiecePanelAnswer::kPrevious:
          firstShown = static_cast<int16_t>(std::max(1, firstShown - kShown));
          continue;
        case PiecePanelAnswer::kNext:
          // A step that would start past the last piece is taken back. With 14 pieces, 1 goes on
          // to 11, but from 11 the step to 21 returns to 11.
          firstShown = static_cast<int16_t>(std::min(kPiecesMax - kShown, firstShown + kShown));
          if (firstShown > count)
            firstShown = static_cast<int16_t>(std::max(1, firstShown - kShown));
          continue;
        case PiecePanelAnswer::kAdd: {
          if (a.name.find_first_not_of(' ') == std::string::npos) continue;
          if (count >= kPiecesMax) return 1;
          EasyGradePiece p;
          std::memcpy(p.name, a.name.data(), std::min<size_t>(a.name.size(), kPieceNameTyped));
          // The piece enters the table before its box is known, so each way out without a box has
          // to take it back; created tells those paths that it is new.
          EasyGradeStateGet().pieces.push_back(p);
          chosen = static_cast<int16_t>(EasyGradeStateGet().pieces.size());
          created = true;
          clearName = true;
          break;
        }
        case PiecePanelAnswer::kAgain: continue;
        case PiecePanelAnswer::kOther: break;
      }
    }
    char prompt[160];
    if (chosen != 0) {
      const EasyGradePiece& p = EasyGradeStateGet().pieces[static_cast<size_t>(chosen - 1)];
      // The precision bounds the read, so a name that fills its whole field needs no terminator.
      std::snprintf(prompt, sizeof prompt, "[ %.*s ] %s", kPieceNameBytes, p.name,
                    EasyGradeLine("egetpart3", 2).c_str());
    } else {
      std::snprintf(prompt, sizeof prompt, "%s", EasyGradeLine("egetpart3", 1).c_str());
    }
    geometry::PointF corners[2];
    if (!TwoPoints(prompt, corners)) {
      if (created) PieceRemove(chosen);
      return 1;
    }
    const store::ValueHandle list = store::Input().BoxPick(
        store::kBoxInsideOrCrossing, geometry::PointValueMake(corners[0].x, corners[0].y),
        geometry::PointValueMake(corners[1].x, corners[1].y));
    if (elements != nullptr) *elements = list;
    if (chosen == 0) return 0;
    const EasyGradeBox box{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // The chosen piece is skipped, so that it can be boxed anew over its own old frame.
    if (Overlap(kOverlapPick, box, chosen) != 0) {
      if (created) PieceRemove(chosen);
      if (elements != nullptr) *elements = store::ValueEmpty();
      if (mode == kPickWithPiece) continue;
      return 1;
    }
    EasyGradePiece& p = EasyGradeStateGet().pieces[static_cast<size_t>(chosen - 1)];
    p.pick = box;
    p.frame = box;
    if (piece != nullptr) *piece = chosen;
    return 0;
  }
}

// Repeats pick and registration until the pick is ended, nothing lies in the box or an element is
// refused. Each of these returns 1, so callers never see 0.
int16_t EasyGradePiecesRegister(int16_t mode) {
  for (;;) {
    int16_t piece = 0;
    store::ValueHandle elements;
    if (EasyGradePiecePick(mode, &piece, &elements) != 0) return 1;
    if (store::ValueCount(elements) == 0) return 1;
    // A full side list is only reported; the elements are registered all the same.
    if (!SideListsAppend(elements, store::kInfoMaster)) ListsFullTell();
    // The redraw draws the marks of the new points (a refused element
    // included: the points before it stay registered).
    int16_t refused = 0;
    {
      // The inner braces end the life of held before the redraw below runs.
      const EasyGradeMarksHeld held;
      refused = RegisterAll(elements, piece);
    }
    display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
    if (refused != 0) return 1;
  }
}

// Needs a nonzero resume and at least one template piece after the rule file is read. A return of
// 1 from within the loop leaves the areas finished so far in the table.
int16_t EasyGradeAreasFromPieces() {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.resume == 0) return 1;
  EasyGradeRestart();
  EasyGradeRuleFileIo(kRuleFileRead, files::WorkFolder().c_str(), "$$temp");
  s.auxCount = 0;
  // Cuts the table to the stored points, in step with the auxiliary count set to 0. The working
  // list is only ever shortened, never grown.
  s.points.resize(static_cast<size_t>(s.storedCount));
  s.working.resize(std::min(s.working.size(), static_cast<size_t>(s.storedCount)));
  if (s.templatePieces.empty()) {
    EasyGradeMessageBox("egpnoset5", 1, 3, ui::MB_OKCANCEL);
    return 1;
  }
  // Runs over a copy, so the loop does not depend on the state's own list staying unchanged during
  // the calls below.
  for (const EasyGradePiece& t : std::vector<EasyGradePiece>(s.templatePieces)) {
    const EasyGradeBox box{t.frame.x1, t.frame.y1, t.frame.x2, t.frame.y2};
    const store::ValueHandle list = store::Input().BoxPick(
        store::kBoxInsideOrCrossing, geometry::PointValueMake(box.x1, box.y1),
        geometry::PointValueMake(box.x2, box.y2));
    if (store::ValueCount(list) == 0) return 1;
    if (!SideListsAppend(list, store::kInfoOwner)) ListsFullTell();
    store::ValueHeapControl(store::kHeapBaseClear);
    // Areas made earlier in this loop are compared by their final frames, which are already
    // reduced to their grading points and may be smaller than their template boxes.
    if (Overlap(kOverlapAreas, box, 0) != 0) return 1;
    if (static_cast<int>(s.pieces.size()) >= kPiecesMax) return 1;
    ++s.areasMade;
    // The new area takes both boxes; the areas made before keep theirs.
    EasyGradePiece area;
    std::memcpy(area.name, t.name, sizeof area.name);
    area.pick = box;
    area.frame = box;
    s.pieces.push_back(area);
    const int16_t number = static_cast<int16_t>(s.pieces.size());
    if (RegisterAll(list, number) != 0) return 1;
    // The frame drawn round the area is the box of its grading points.
    bool any = false;
    EasyGradeBox points{};
    for (int16_t i = 1; i <= s.storedCount; ++i) {
      const EasyGradePoint& p = s.points[static_cast<size_t>(i - 1)];
      if (p.piece != number) continue;
      // The first point found starts the box; starting from zeros would pull the origin in. Points
      // (3,4) and (7,2) give 3,2 to 7,4.
      if (!any) points = EasyGradeBox{p.x, p.y, p.x, p.y};
      points.x1 = std::min(points.x1, p.x);
      points.y1 = std::min(points.y1, p.y);
      points.x2 = std::max(points.x2, p.x);
      points.y2 = std::max(points.y2, p.y);
      any = true;
    }
    // An area to which no stored point belongs keeps the template box as its frame.
    if (any) s.pieces.back().frame = points;
    store::ValueHeapControl(store::kHeapBasePin);
  }
  return 0;
}

}  // namespace easyorder
