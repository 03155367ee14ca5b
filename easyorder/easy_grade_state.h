// The one record of easy-order grading for the whole run of the program: the
// pieces the user marks on the pattern, their grading points and the links
// of their elements, the numbering settings, the switches of the display and
// what was taken from the screen when easy-order grading started. Every
// easy-order operation works on it; reset and close put it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "seams/records/seam_colours.h"
#include "store/values/value_heap.h"

namespace easyorder {

// The message category of easy-order grading.
inline constexpr int16_t kCategoryEasyOrder = 16;

inline constexpr int kPiecesMax = 100;
inline constexpr int kPointSlotsMax = 30000;  // stored and auxiliary points together
inline constexpr int kLinksMax = 30000;
inline constexpr int kSideListMax = 100;  // the picked pieces' seam and notch lists
inline constexpr int kPieceNameTyped = 20;
inline constexpr int kPieceNameBytes = 40;
inline constexpr int16_t kDefaultSize = 43;

// Point numbers: 1 to 8999 the user's, 9001 to 9999 auxiliary points, 10000
// + k and 20000 + k the horizontal and vertical mirror points of k.
inline constexpr int16_t kUserNumberLast = 8999;
inline constexpr int16_t kAuxBase = 9000;
inline constexpr int16_t kAuxLast = 9999;
inline constexpr int16_t kMirrorH = 10000;
inline constexpr int16_t kMirrorV = 20000;

// The variable list of the rule language and the value table.
inline constexpr int kVariablesMax = 420;
inline constexpr int kVariableTagBytes = 8;
inline constexpr int kVariableNameBytes = 12;

struct EasyGradeBox {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One piece (74 bytes in a rule file).
struct EasyGradePiece {
  int16_t flag = 0;
  char name[kPieceNameBytes] = {};
  EasyGradeBox pick;
  EasyGradeBox frame;
};

// One grading point (12 bytes in a rule file). piece: 1-based, 0 none.
struct EasyGradePoint {
  int16_t number = 0;
  float x = 0, y = 0;
  int16_t piece = 0;
};

// One element link: the element and the 1-based indices of its two end
// points in the point table.
struct EasyGradeLink {
  int16_t element = 0;
  int16_t start = 0;
  int16_t end = 0;
  int16_t piece = 0;
};

// The modes of EasyGradeReset.
enum EasyGradeResetMode : int16_t {
  kResetInactive = -1,  // inactive, nothing else touched (start-up)
  kResetAll = 0,        // a fresh start (active)
  kResetKeepWork = 1,   // all but the current work (before rules are loaded)
};

// The rule set: each rule's name and the list it came from (up to 30),
// and its folder ("" the rule folder of "$rulesv.par").
struct EasyGradeWorkspace {
  std::vector<std::string> rules, sources;
  std::vector<std::string> folders;
};

// One entry of the variable list: its display name, its tag (zero bytes
// behind the text) and its value.
struct EasyGradeVariable {
  char name[kVariableNameBytes] = {};
  char tag[kVariableTagBytes] = {};
  char tag2[kVariableTagBytes] = {};
  float value = 0;
};

// The rule run's state (see EasyGradeState::run).
inline constexpr int kItemsMax = 300;
inline constexpr int kRunSizesMax = 100;
inline constexpr int kOutputsMax = 30000;
struct EasyGradeRun {
  int16_t position = 0;
  int16_t line = 0;
  int16_t lineCount = 0;
  int16_t error = 0;
  int16_t failedLine = 0;
  int16_t itemCount = 0;
  int16_t lineLimit = 0;
  std::array<int16_t, kRunSizesMax> chosen{};
  std::array<int16_t, kItemsMax> differences{};
  // The copies of the last run, and of every run since easy-order grading
  // started (what the end screen's undo takes back).
  std::vector<int16_t> outputs;
  std::vector<int16_t> madeSinceStart;
};

// A version no table made before has used: each new state starts its own
// count, so that lookups kept beside an earlier state's tables are not
// taken for the new ones.
inline int32_t EasyGradeVersionStart() {
  static int32_t next = 0;
  next += 1 << 20;
  return next;
}

struct EasyGradeState {
  // Work in progress.
  int16_t active = 0;
  int16_t sideWindows = 0;
  int16_t layout = 0;
  int16_t markDisplay = 1;  // template points and elements shown
  int16_t rulesLoaded = 0;
  int16_t resume = 0;
  int16_t savedColour = 0;
  int16_t savedMarkMode = 0;
  // The seam elements' colours from before the start, put back at the end.
  std::vector<seams::SeamColourRow> savedSeamColours;
  int16_t baseSize = kDefaultSize;
  int16_t fileBaseSize = 0;
  int16_t tableSize = kDefaultSize;
  int16_t registrationSize = kDefaultSize;
  int16_t nextNumber = 1;
  int16_t step = 1;
  int16_t pointCheck = 0;
  int16_t autoNumbering = 1;
  int16_t highlighted = 0;  // 1-based point index, 0 none
  // The rule template running last, and the repeat flag: set by the
  // command to the template, cleared when one of its inputs is abandoned.
  int16_t ruleTemplate = 0;
  int16_t templateRepeat = 0;
  std::string ruleFileName;

  // Current work: the pieces, the point table (the stored points, then the
  // auxiliary points: auxiliary point k is slot storedCount + k), its copy
  // for the size being run, the links and their marks.
  std::vector<EasyGradePiece> pieces;
  std::vector<EasyGradePoint> points;
  int16_t storedCount = 0;
  int16_t auxCount = 0;
  std::vector<EasyGradePoint> working;
  std::vector<EasyGradeLink> links;
  // Grow whenever a link is added or changed, or a point's number changes.
  int32_t linksVersion = EasyGradeVersionStart();
  int32_t numbersVersion = EasyGradeVersionStart();
  std::vector<int16_t> registered;  // element numbers in registration order
  // Per link: [0] the on-curve point, [1] the offset flag, [2] its side;
  // the offset widths beside them.
  std::vector<std::array<int16_t, 5>> linkMarks;
  std::vector<float> linkWidths;
  // Points the rules place for numbers the working table does not hold,
  // kept apart from the auxiliary slots behind the stored points.
  std::vector<EasyGradePoint> workingAppended;
  // The variable list and the rule values of the size being run.
  std::array<EasyGradeVariable, kVariablesMax> variables{};
  std::array<float, kVariablesMax> ruleValues{};
  // The size the links were last bound to (0 none).
  int16_t reboundSize = 0;
  // The picked pieces' seam-allowance records with their flags, and their
  // notch records.
  std::vector<int16_t> seamRecords, seamFlags, notchRecords;
  int16_t areasMade = 0;

  // Lookups kept beside the tables: the stored points by cell of a few join
  // distances (for the first points in gridCount), and each element's link
  // (1-based, 0 none) by element number.
  struct GridSlot {
    int64_t key = 0;   // the cell
    int32_t head = 0;  // the last point added to the cell, 0 empty
  };
  std::vector<GridSlot> gridSlots;
  std::vector<int32_t> gridNext;  // per point the one added before it to its cell
  size_t gridUsed = 0;
  int16_t gridCount = 0;
  float gridCell = 0;
  double gridInverse = 0;  // 1 / gridCell
  std::vector<int32_t> linkOfElement;

  // Loaded rules: template pieces with their shown flags and template points
  // (piece = 1-based template piece). Nothing loads them yet.
  std::vector<EasyGradePiece> templatePieces;
  std::vector<int16_t> templateShown;
  std::vector<EasyGradePoint> templatePoints;
  // Per template piece: its first template element (1-based) and element
  // count, the view box of its rule file and that file's number in the set.
  struct TemplateRange {
    int16_t first = 0;
    int16_t count = 0;
    EasyGradeBox source;
    int16_t ruleFile = 0;
  };
  std::vector<TemplateRange> templateRanges;
  // The template elements: graded values on the heap (kind = element kind +
  // 40) with their ordinal, 1-based end-point indices into the template
  // points and template piece.
  struct TemplateElement {
    store::ValueHandle value;
    int16_t ordinal = 0;
    int16_t start = 0;
    int16_t end = 0;
    int16_t piece = 0;
  };
  std::vector<TemplateElement> templateElements;
  // The number of the rule file being read within the rule set, the view
  // box of the last rule file read or written, and the running count of the
  // auxiliary names given to appended rule lines.
  int16_t ruleFileNumber = 0;
  EasyGradeBox ruleViewBox;
  int16_t auxRenamed = 0;
  // The size list an older data file brought: per list entry its size
  // number (0 none).
  std::array<int16_t, 100> sizeList{};

  EasyGradeWorkspace ruleSet;

  // The rule lines the rule editor loads (slots of 129 bytes, ending at the
  // first empty one) and the view box kept while the side windows are
  // hidden (first value -9999.9: none).
  std::vector<std::array<char, 129>> ruleLines = std::vector<std::array<char, 129>>(2000);
  std::array<float, 4> savedViewBox{-9999.9f, 0, 0, 0};

  // The rule run: its size-list position, the line it stands on and the
  // editor's line count, the error flag with the first failing line (0 when
  // only a size build failed), the sizes chosen on the run screen (by list
  // position), the lines run before stepping, the items' difference flags
  // and the copies the runs made since easy-order grading started.
  EasyGradeRun run;
};

// The one record (inline: the point table reaches it in every step).
inline EasyGradeState& EasyGradeStateGet() {
  static EasyGradeState state;
  return state;
}

// Mode kResetInactive marks easy-order grading inactive (the display back
// to its default) and touches nothing else; kResetAll clears everything and
// leaves it active with every table empty; kResetKeepWork clears the pieces
// and what rules brought in, keeping the point table, the rule set, the base
// size and the numbering. 0.
int16_t EasyGradeReset(int16_t mode);
// Clears everything, hides and destroys the side windows, drops the values
// kept on the heap and leaves easy-order grading inactive. 0.
int16_t EasyGradeClose();
// Adds a rule to the rule set: its name and the list file it came from (25
// bytes at most; "" for a rule named alone). 0, or 1 when the set is full.
int16_t EasyGradeRuleAdd(const char* name, const char* source);
const EasyGradeWorkspace& EasyGradeWorkspaceGet();

// The number of stored points and of all points.
inline int16_t StoredCount() { return EasyGradeStateGet().storedCount; }
inline int AllCount() { return static_cast<int>(EasyGradeStateGet().points.size()); }

}  // namespace easyorder
