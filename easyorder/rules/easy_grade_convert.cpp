// Easy-grading data of the two older layouts (".egd", versions 5 and 6) converted into the loaded
// rules, and the renumbering of point names in rule lines.
#include "easyorder/rules/easy_grade_convert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rule_set.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/easy_grade_text.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "grading/checksheet/check_sheet.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Two bytes of version plus seven block positions of four bytes each make 30, so EgdParse accepts
// no block that starts inside the header.
constexpr int kHeaderBytes = 30;
constexpr int kPieceNameField = 40;
// The file counts its items in groups of this many: a stored 2 means 30 items.
constexpr int kItemGroup = 15;
constexpr int kItemNameField = 12;
// Slack added on each side of a piece's box, so that a point lying on the edge or just outside
// still counts as inside.
constexpr float kBoxWiden = 0.1f;
constexpr int16_t kAuxFirst = 9001;

bool Within(int v, int low, int high) { return v >= low && v <= high; }

struct Limits {
  int pieces, sizes, lineWidth;
};
// Any version but 5 gets the wider limits, so EgdParse turns away everything except 5 and 6 before
// it calls this.
Limits LimitsOf(int16_t version) { return version == 5 ? Limits{5, 9, 26} : Limits{20, 100, 32}; }

// A bounded walk over the file's bytes.
struct Walk {
  // A reference, so the byte vector has to outlive the walk.
  const std::vector<uint8_t>& b;
  size_t at = 0;
  // Once set it stays set, and later reads return zero or empty text without moving. EgdParse can
  // therefore read a whole block and test this once at its end.
  bool failed = false;
  // Checks that n bytes are left but does not step over them; the caller advances the position
  // after copying.
  bool Take(size_t n) {
    if (failed || at + n > b.size()) failed = true;
    return !failed;
  }
  int16_t Short() {
    if (!Take(2)) return 0;
    const int16_t v = store::LeShortGet(b.data() + at);
    at += 2;
    return v;
  }
  float Float() {
    if (!Take(4)) return 0;
    const float v = store::LeFloatGet(b.data() + at);
    at += 4;
    return v;
  }
  std::string Text(size_t n) {
    if (!Take(n)) return {};
    std::string s(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    return s;
  }
  // Four separate statements fix the order in which the corners are taken from the file.
  EasyGradeBox Box() {
    EasyGradeBox box;
    box.x1 = Float();
    box.y1 = Float();
    box.x2 = Float();
    box.y2 = Float();
    return box;
  }
};

// The two ranges of Shift-JIS lead bytes; the byte after one of them belongs to the same
// character.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The auxiliary name (p or P, 9, three digits) at i, not inside a longer
// number.
bool AuxNameAt(const std::string& line, size_t i) {
  // Five characters must be left, which keeps the indexing below inside the line. "p9012" passes,
  // while "p90123" and "xp9012" fail on the tests of their neighbours.
  if (i + 5 > line.size()) return false;
  if (line[i] != 'p' && line[i] != 'P') return false;
  if (line[i + 1] != '9') return false;
  for (size_t k = 2; k < 5; ++k)
    if (!IsDigit(line[i + k])) return false;
  if (i + 5 < line.size() && IsDigit(line[i + 5])) return false;
  return i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]));
}

}  // namespace

// ---- lines ----------------------------------------------------------------------------

std::vector<std::string> EgdLinesJoin(const std::vector<std::string>& stored) {
  std::vector<std::string> lines;
  for (const std::string& raw : stored) {
    // A stored line has a fixed width, and its text ends at the first zero byte if it has one.
    std::string line(raw.c_str(), strnlen(raw.c_str(), raw.size()));
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\0')) {
      // A blank behind a double-byte lead byte is the character's second half.
      if (end >= 2 && line[end - 1] == ' ' && IsLead(static_cast<unsigned char>(line[end - 2]))) {
        size_t leads = 0;
        // The walk starts at the front and steps over whole characters, because a second byte can
        // itself fall in the lead range. Looking at the preceding byte alone could not tell
        // whether it opens a character or closes one.
        for (size_t k = 0; k + 1 < end; ++k) {
          if (IsLead(static_cast<unsigned char>(line[k]))) {
            if (k + 1 == end - 1) leads = 1;
            ++k;
          }
        }
        if (leads == 1) break;
      }
      --end;
    }
    lines.push_back(line.substr(0, end));
  }
  // The next line still free to be pulled in. It is shared by all lines and does not go back, so
  // no line is joined twice.
  size_t next = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    next = std::max(next, i + 1);
    // The appended text may hold its own "&", so the search starts again each time: "a&", "b&",
    // "c" gives "ab&" and then "abc". Whatever stood behind the "&" is dropped. With no line left
    // to pull in, the "&" stays.
    for (size_t amp = lines[i].find('&'); amp != std::string::npos && next < lines.size();
         amp = lines[i].find('&')) {
      lines[i] = lines[i].substr(0, amp) + lines[next];
      if (lines[i].size() > static_cast<size_t>(kRuleLineBytes)) lines[i].resize(kRuleLineBytes);
      lines[next].clear();
      ++next;
    }
  }
  // Lines emptied by joining become one blank, because a slot whose first byte is zero ends the
  // loaded rule lines and would hide those after it.
  for (std::string& line : lines)
    if (line.empty()) line = " ";
  return lines;
}

// Gives each condition point a name from p9001 upward. "p1=ill(p2,p3)" becomes "p9001=ill(p2,p3)",
// and a later "p4=onl(p1,p2)" becomes "p9002=onl(p9001,p2)". Returns 1 when names run out or a
// line grows too long.
int16_t EasyGradeConditionPointsRenameLines(std::vector<std::string>& lines) {
  static const char* const kKeywords[] = {"ill(", "onl(", "eln(", "dir("};
  // All changes go into a copy that replaces the caller's lines at the very end, so a return of 1
  // leaves them as they were.
  std::vector<std::string> out = lines;
  int counter = 9000;
  for (size_t n = 0; n < out.size(); ++n) {
    // Every line with a keyword behind its target is looked at, however
    // short: "p1=ill(p2,p3)" names a condition point as well as a longer one.
    for (size_t j = 2; j + 7 <= out[n].size(); ++j) {
      for (const char* keyword : kKeywords) {
        std::string& line = out[n];
        if (j + 4 > line.size() || Lower(line.substr(j, 4)) != keyword) continue;
        // The target: the last name started by a "p" before the "=".
        size_t start = std::string::npos, length = 0;
        // Each "p" starts the target afresh, and digits count only while they follow it without a
        // gap. A bare "p" ends with length 1 and is passed over below.
        for (size_t i = 0; i < line.size() && line[i] != '='; ++i) {
          if (line[i] == 'p' || line[i] == 'P') {
            start = i;
            length = 1;
          } else if (start != std::string::npos && i == start + length && IsDigit(line[i])) {
            ++length;
          }
        }
        if (start == std::string::npos || length < 2) continue;
        const std::string old = line.substr(start, length);
        // This also stops a second renaming of the same line. Putting "p9001" for "p1" moves the
        // keyword three places right, where the loop over j meets it again.
        if (length == 5 && old[1] == '9') continue;  // already auxiliary
        if (++counter > 9999) return 1;
        const std::string name = "p" + std::to_string(counter);
        line.replace(start, length, name);
        // Every later use of the old name, not inside a longer number.
        for (size_t m = n; m < out.size(); ++m) {
          std::string& other = out[m];
          const std::string lower = Lower(old);
          for (size_t i = 0; i + old.size() <= other.size();) {
            if (Lower(other.substr(i, old.size())) == lower &&
                (i + old.size() == other.size() || !IsDigit(other[i + old.size()]))) {
              other.replace(i, old.size(), name);
              // Continues behind the inserted name, so the new text is not searched again.
              i += name.size();
            } else {
              ++i;
            }
          }
          // Replacing "p1" by "p9001" adds three bytes at each use, so every line from here on is
          // measured again after a renaming.
          if (other.size() > static_cast<size_t>(kRuleLineBytes)) return 1;
        }
      }
    }
  }
  lines = std::move(out);
  return 0;
}

// Closes gaps in the auxiliary names in two passes: the first lists them by first appearance, the
// second replaces them. With a counter of 0, "p9050" followed by "p9003" become "p9001" and
// "p9002". Collecting first keeps a new name from being mistaken for an old one.
int16_t EasyGradePointNamesRenumberLines(std::vector<std::string>& lines, int16_t* counter) {
  std::vector<std::string> names;  // lower case, in order of first appearance
  for (const std::string& line : lines) {
    if (line.size() <= 7) continue;
    // Text from the ";" on is neither searched nor changed. Without a ";" the find gives npos, and
    // the minimum falls back to the line's length.
    const size_t end = std::min(line.find(';'), line.size());
    for (size_t i = 0; i + 5 <= end; ++i) {
      if (!AuxNameAt(line, i)) continue;
      // Lower case makes "P9050" and "p9050" one name with one number.
      const std::string name = Lower(line.substr(i, 5));
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  if (names.empty()) return 0;
  // Tested before any line is touched, so a refusal leaves both the lines and the counter
  // unchanged.
  if (*counter + static_cast<int>(names.size()) > kAuxLast - kAuxBase) return 1;
  for (std::string& line : lines) {
    if (line.size() <= 7) continue;
    const size_t end = std::min(line.find(';'), line.size());
    for (size_t i = 0; i + 5 <= end; ++i) {
      if (!AuxNameAt(line, i)) continue;
      // The second pass must skip the same lines and stop at the same ";" as the first; that is
      // why each name it meets is in the list.
      const auto it = std::find(names.begin(), names.end(), Lower(line.substr(i, 5)));
      const int number = kAuxFirst + *counter + static_cast<int>(it - names.begin());
      line.replace(i, 5, "p" + std::to_string(number));
      // Together with the loop's own step this moves past the five characters just written.
      i += 4;
    }
  }
  *counter = static_cast<int16_t>(*counter + names.size());
  return 0;
}

namespace {

// Copies the loaded lines from the given slot up to the first empty one; a negative start counts
// as 0.
std::vector<std::string> LoadedLines(int first) {
  std::vector<std::string> lines;
  const auto& slots = EasyGradeStateGet().ruleLines;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < slots.size() && slots[i][0] != '\0';
       ++i)
    lines.emplace_back(slots[i].data(), strnlen(slots[i].data(), kRuleLineBytes));
  return lines;
}

void LoadedLinesPut(int first, const std::vector<std::string>& lines) {
  auto& slots = EasyGradeStateGet().ruleLines;
  for (size_t i = 0; i < lines.size() && first + i < slots.size(); ++i) {
    auto& slot = slots[static_cast<size_t>(first) + i];
    // Clearing the slot first removes the tail of a longer text that stood there before.
    slot.fill('\0');
    std::memcpy(slot.data(), lines[i].data(), std::min<size_t>(lines[i].size(), kRuleLineBytes));
  }
}

void Told(const char* text) {
  store::Input().MessageBoxShow(text, "Easy order", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

// Runs the renaming over all loaded lines and writes them back only if it succeeds. On failure the
// user gets a message and the loaded rules stay as they are.
int16_t EasyGradeConditionPointsRename() {
  std::vector<std::string> lines = LoadedLines(0);
  if (EasyGradeConditionPointsRenameLines(lines) != 0) {
    Told(
        "The condition points cannot be renamed: a line would pass 128 characters or a name "
        "p9999.");
    return 1;
  }
  LoadedLinesPut(0, lines);
  return 0;
}

// Numbers from p9001 again within the lines from firstLine on; earlier lines are neither read nor
// changed. A failure is reported by the return value alone, with no message.
int16_t EasyGradePointNamesRenumber(int firstLine) {
  std::vector<std::string> lines = LoadedLines(firstLine);
  int16_t counter = 0;
  if (EasyGradePointNamesRenumberLines(lines, &counter) != 0) return 1;
  LoadedLinesPut(firstLine, lines);
  return 0;
}

// ---- the data file ------------------------------------------------------------------------

std::string EgdParse(const std::vector<uint8_t>& bytes, EgdContent* content) {
  // Everything is gathered here and moved to the caller in the last step, so a damaged file leaves
  // *content untouched. The returned phrase completes Refusal's sentence; an empty one means
  // success.
  EgdContent c;
  Walk w{bytes};
  c.version = w.Short();
  if (w.failed) return "the file is shorter than its header";
  if (c.version != 5 && c.version != 6) return "only versions 5 and 6 can be converted";
  const Limits lim = LimitsOf(c.version);
  size_t at[7] = {};
  for (size_t& a : at) {
    const int16_t page = w.Short(), byte = w.Short();
    if (w.failed || page < 1 || !Within(byte, 1, 512)) return "a block position lies outside it";
    // Page and byte both count from 1, with 512 bytes to a page. Page 2, byte 31 gives 512 + 30 =
    // 542; page 1, byte 31 gives 30, the first place behind the header.
    a = static_cast<size_t>(page - 1) * 512 + static_cast<size_t>(byte - 1);
  }
  for (int i = 1; i < 7; ++i)
    if (at[i] < kHeaderBytes || at[i] >= bytes.size()) return "a block lies past its end";
  w.at = at[1];
  // A title cut off by the end of the file is not reported here: the failed flag stays set and
  // comes out with the piece check below.
  const std::string title = w.Text(12);
  std::memcpy(c.title, title.data(), std::min<size_t>(title.size(), 12));

  w.at = at[2];
  // A failed read yields 0, which passes the range test, so the flag still has to be checked after
  // the names.
  const int16_t n = w.Short();
  if (!Within(n, 0, lim.pieces)) return "its piece count is out of range";
  for (int i = 0; i < n; ++i) c.pieceNames.push_back(w.Text(kPieceNameField));
  if (w.failed) return "its pieces run past its end";

  w.at = at[3];
  const int16_t m = w.Short();
  if (!Within(m, 0, kRuleLinesMax)) return "its rule-line count is out of range";
  for (int i = 0; i < m; ++i) c.lines.push_back(w.Text(static_cast<size_t>(lim.lineWidth)));
  if (w.failed) return "its rule lines run past its end";

  w.at = at[4];
  // The count stands in this block, but the records themselves follow the points in the next one,
  // so it is kept until then.
  const int16_t t = w.Short();
  if (t < 0) return "its record count is negative";
  // The table has a slot for every possible piece, 5 or 20, whatever n says. All of them must be
  // read, or the boxes behind them would be taken from the wrong place.
  for (int i = 0; i < lim.pieces; ++i) {
    c.pointCounts.push_back(w.Short());
    w.Short();
  }
  c.viewBox = w.Box();
  for (int i = 0; i < lim.pieces; ++i) c.pieceBoxes.push_back(w.Box());
  if (w.failed) return "its geometry runs past its end";
  int total = 0;
  // Slots past the n real pieces do not count toward the elements stored in the file.
  for (int i = 0; i < n; ++i) {
    if (c.pointCounts[static_cast<size_t>(i)] < 0) return "a piece has a negative count";
    total += c.pointCounts[static_cast<size_t>(i)];
  }
  if (total > kTemplateElementsMax) return "it holds more elements than can be loaded";
  c.elements.resize(static_cast<size_t>(total));
  // The element reader moves w.at itself and reports damage by its return value, not through the
  // walk's failed flag.
  for (RuleFileElement& e : c.elements)
    if (!RuleFileElementRead(bytes, &w.at, &e, false))
      return "an element of its geometry is damaged";

  w.at = at[5];
  const int16_t q = w.Short();
  if (!Within(q, 0, kTemplatePointsMax)) return "its point count is out of range";
  for (int i = 0; i < q; ++i) {
    const float x = w.Float();
    c.points.push_back({x, w.Float()});
  }
  for (int i = 0; i < t; ++i) {
    // The six bytes are kept as they stand, undecoded. If the file ends early the records stay
    // zero, and the check after the point numbers refuses the file.
    std::array<uint8_t, 6> record{};
    if (w.Take(6)) std::memcpy(record.data(), bytes.data() + w.at, 6);
    w.at += w.failed ? 0 : 6;
    c.records.push_back(record);
  }
  const int16_t r = w.Short();
  if (!Within(r, 0, kTemplatePointsMax)) return "its point-number count is out of range";
  for (int i = 0; i < r; ++i) c.numbers.push_back(w.Short());
  if (w.failed) return "its points run past its end";

  w.at = at[6];
  const int16_t g = w.Short();
  // The product is tested as an int, before it is used as the number of names, value rows and
  // pairs.
  if (!Within(g * kItemGroup, 0, kItemsMax)) return "its item count is out of range";
  const int items = g * kItemGroup;
  for (int i = 0; i < items; ++i) c.itemNames.push_back(w.Text(kItemNameField));
  c.sizeShort = w.Short();
  // The block holds all names first, then the sizes, then one row of values per item, then the
  // pairs. Version 5 has 9 sizes and version 6 has 100, so a wrong limit would shift everything
  // that follows.
  for (int i = 0; i < lim.sizes; ++i) c.sizes.push_back(w.Short());
  for (int i = 0; i < items; ++i) {
    std::vector<float> row;
    for (int k = 0; k < lim.sizes; ++k) row.push_back(w.Float());
    c.values.push_back(std::move(row));
  }
  for (int i = 0; i < items; ++i) {
    const float a = w.Float();
    c.pairs.push_back({a, w.Float()});
  }
  if (w.failed) return "its measurements run past its end";
  *content = std::move(c);
  return "";
}

// Appends parsed content to the loaded rules. Both refusals, for a failed renaming and for lack of
// room, come before the first write to the loaded state, so a return of 1 changes nothing; a new
// check belongs up there too. On success *current holds the new current size.
int16_t EgdContentAdd(const EgdContent& c, int16_t mode, int16_t* current, RuleFileCounts* counts) {
  EasyGradeState& s = EasyGradeStateGet();
  std::vector<std::string> lines;
  // Other modes leave the list empty, so they bring in everything except the rule lines.
  if (mode == 1) {
    lines = EgdLinesJoin(c.lines);
    if (EasyGradeConditionPointsRenameLines(lines) != 0) return 1;
  }
  int firstLine = 0;
  // The first empty slot is where the new lines go, behind those already loaded.
  while (firstLine < static_cast<int>(s.ruleLines.size()) &&
         s.ruleLines[static_cast<size_t>(firstLine)][0] != '\0')
    ++firstLine;
  if (s.templatePieces.size() + c.pieceNames.size() > static_cast<size_t>(kPiecesMax) ||
      s.templateElements.size() + c.elements.size() > static_cast<size_t>(kTemplateElementsMax) ||
      s.templatePoints.size() + c.points.size() > static_cast<size_t>(kTemplatePointsMax) ||
      firstLine + lines.size() > s.ruleLines.size())
    return 1;
  RuleFileCounts added;
  grading::CheckSheetTable& sheet = grading::CheckSheet(grading::kEasyOrderSheet);
  grading::CheckSheetTable& mirror = EasyGradeMirror();
  for (grading::CheckSheetTable* t : {&sheet, &mirror}) std::memcpy(t->title, c.title, 12);
  // Pieces: both boxes the piece's box.
  const int16_t base = static_cast<int16_t>(s.templatePieces.size());
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(c.pieceNames.size());
  for (size_t i = 0; i < c.pieceNames.size(); ++i) {
    EasyGradePiece p;
    // Copies at most one byte less than the field holds, so a name of full width does not reach
    // its last byte.
    std::memcpy(p.name, c.pieceNames[i].data(),
                std::min<size_t>(c.pieceNames[i].size(), kPieceNameBytes - 1));
    p.pick = p.frame = c.pieceBoxes[i];
    s.templatePieces.push_back(p);
  }
  LoadedLinesPut(firstLine, lines);
  if (!lines.empty()) EasyGradeEditorRefresh();
  // Geometry.
  const size_t firstElement = s.templateElements.size();
  // Passes the counts of the n real pieces alone, because pointCounts also has the table's spare
  // slots and those have no elements.
  const std::vector<std::array<geometry::PointF, 2>> ends = TemplateRangesAdd(
      c.elements, std::vector<int16_t>(c.pointCounts.begin(), c.pointCounts.begin() + n),
      c.viewBox);
  // Points: each in the last piece whose widened box holds it.
  const size_t firstPoint = s.templatePoints.size();
  for (const geometry::PointF& at : c.points) {
    EasyGradePoint p;
    p.x = at.x;
    p.y = at.y;
    for (size_t k = 0; k < c.pieceNames.size(); ++k) {
      const EasyGradeBox& b = c.pieceBoxes[k];
      // The corners may be stored in either order, hence the minimum and maximum on each axis.
      if (at.x >= std::min(b.x1, b.x2) - kBoxWiden && at.x <= std::max(b.x1, b.x2) + kBoxWiden &&
          at.y >= std::min(b.y1, b.y2) - kBoxWiden && at.y <= std::max(b.y1, b.y2) + kBoxWiden)
        p.piece = static_cast<int16_t>(base + k + 1);
    }
    s.templatePoints.push_back(p);
  }
  // Entry v names a point of this file, counted from 1, and that point gets the negative of v + 1.
  // If the fifth entry is 2, the file's second point gets -5. Zero and numbers past the last point
  // are skipped.
  for (size_t v = 0; v < c.numbers.size(); ++v) {
    const int w = c.numbers[v];
    if (w > 0 && static_cast<size_t>(w) <= c.points.size())
      s.templatePoints[firstPoint + static_cast<size_t>(w) - 1].number =
          static_cast<int16_t>(-(static_cast<int>(v) + 1));
  }
  // Has to follow both loops above, since it works on the points appended from firstPoint on and
  // on the elements from firstElement on.
  TemplateEndsPair(firstElement, firstPoint, ends);
  // Measurements: items named "s1", "s2", ... up to the first empty name.
  const int items = static_cast<int>(c.itemNames.size());
  int named = 0;
  for (grading::CheckSheetTable* t : {&sheet, &mirror}) {
    // Counted afresh for each table, so that the second does not start from the first one's total.
    named = 0;
    for (int i = 0; i < items; ++i) {
      std::string name = c.itemNames[static_cast<size_t>(i)];
      // In version 6 an empty name does not end the list. Names "A", "", "C" count as three items
      // there, but as one in version 5.
      if (c.version == 6 && name[0] == '\0') name[0] = ' ';
      std::memcpy(t->names[i], name.data(), kItemNameField);
      t->pitchBases[i] = c.pairs[static_cast<size_t>(i)][0];
      t->pitchSteps[i] = c.pairs[static_cast<size_t>(i)][1];
      // The two stay equal until the first empty name. After that named lags behind i, so later
      // items keep their copied name and pair but get no tag.
      if (named == i && name[0] != '\0') {
        std::memset(t->tags[i], 0, kRuleItemTagBytes);
        const std::string code = "s" + std::to_string(i + 1);
        std::memcpy(t->tags[i], code.data(), code.size());
        t->kinds[i] = 0;
        t->computeFlags[i] = 1;
        ++named;
      }
    }
    t->itemCount = static_cast<int16_t>(named);
    t->sizeCount = kRuleSizes;
  }
  // Sizes.
  float table[kItemsMax][kRuleSizes] = {};
  // Starting from the sheet's present values lets version 5 replace its nine columns and keep the
  // others.
  for (int i = 0; i < items; ++i)
    std::copy(sheet.values[i], sheet.values[i] + kRuleSizes, table[i]);
  if (c.version == 5) {
    s.sizeList.fill(0);
    // Version 5 fills the group of ten around the current size. With current 23, b is 21 and the
    // file's sizes go to 21 to 29; a sizeShort of 3 then makes 23 current. b must be worked out
    // before *current is overwritten.
    const int b = (*current / 10) * 10 + 1;
    *current = static_cast<int16_t>(b + c.sizeShort - 1);
    // The second condition keeps a group near the upper end from writing past the last size
    // column.
    for (int k = 0; k < 9 && b + k <= kRuleSizes; ++k) {
      s.sizeList[static_cast<size_t>(b + k - 1)] = c.sizes[static_cast<size_t>(k)];
      for (int i = 0; i < items; ++i)
        table[i][b + k - 1] = c.values[static_cast<size_t>(i)][static_cast<size_t>(k)];
    }
  } else {
    *current = c.sizeShort;
    // Copies all 100 sizes, and the rows below 100 values each, so kRuleSizes must not be smaller
    // than the version 6 limit in LimitsOf.
    std::copy(c.sizes.begin(), c.sizes.end(), s.sizeList.begin());
    for (int i = 0; i < items; ++i)
      std::copy(c.values[static_cast<size_t>(i)].begin(), c.values[static_cast<size_t>(i)].end(),
                table[i]);
  }
  for (grading::CheckSheetTable* t : {&sheet, &mirror}) {
    for (int i = 0; i < items; ++i) std::copy(table[i], table[i] + kRuleSizes, t->values[i]);
    // A size is marked as in use when its entry in the size list is not zero.
    for (int k = 0; k < kRuleSizes; ++k)
      t->sizeFlags[k] = s.sizeList[static_cast<size_t>(k)] != 0 ? 1 : 0;
  }
  // Comes after both tables are filled, so that it works from the new items and values.
  EasyGradeVariablesFromItems();
  EasyGradeTableRefresh();
  added.pieces = static_cast<int>(c.pieceNames.size());
  // Taken from the growth of the list, so it tells what was really added and not what the file
  // held.
  added.elements = static_cast<int>(s.templateElements.size() - firstElement);
  added.points = static_cast<int>(c.points.size());
  added.lines = static_cast<int>(lines.size());
  added.items = named;
  if (counts != nullptr) *counts = added;
  return 0;
}

namespace {

std::string Refusal(const std::string& path, const std::string& why) {
  return "The data file " + path + " cannot be converted: " + why + ".";
}

}  // namespace

int16_t EasyGradeEgdRead(int16_t mode, const char* folder, const char* name) {
  if (name == nullptr || name[0] == '\0') return 1;
  const std::string path =
      files::FilePathMake(folder != nullptr && folder[0] ? folder : " ", name, ".egd");
  std::vector<uint8_t> bytes;
  const std::string why = RuleFileBytesLoad(platform::NativePath(path), kRuleFileBytesMax, &bytes);
  // A missing file returns 1 without a message; other load errors go on to the refusal below.
  if (why == "missing") return 1;
  EgdContent content;
  std::string damage = why.empty() ? EgdParse(bytes, &content) : why;
  int16_t current = store::DrawAttrsCurrent().size;
  // Runs only when the parse found no damage, since content is otherwise empty.
  if (damage.empty() && EgdContentAdd(content, mode, &current) != 0)
    damage = "the loaded rules cannot take it, or a renamed line would pass 128 characters";
  if (!damage.empty()) {
    Told(Refusal(path, damage).c_str());
    return 1;
  }
  // A stored size can lead outside the valid range; the drawing then keeps its current size
  // although the rules have been loaded.
  if (current >= 1 && current <= kRuleSizes) store::DrawAttrsCurrent().size = current;
  return 0;
}

int16_t EasyGradeConvertCommand() {
  // The reset comes before the choice, so it has taken place even when the user cancels.
  EasyGradeReset(kResetKeepWork);
  std::string name, folder;
  if (EasyGradeEgdChoose(kChooseFromList, &name, &folder) != 0 || name.empty()) return 0;
  if (!files::FileNamePlain(name)) {
    Told("That file name cannot be used: type a plain name of the folder.");
    return 0;
  }
  store::ValueHeapControl(store::kHeapBaseClear);
  EasyGradeEgdRead(kEgdWithLines, folder.empty() ? " " : folder.c_str(), name.c_str());
  // Runs after a refused file as well, so each clearing above is matched by a pin.
  store::ValueHeapControl(store::kHeapBasePin);
  return 0;
}

// Loads either layout, chosen by the file's ending, and returns the reason for a failure instead
// of showing it. An empty string means success.
std::string EasyGradeRuleDataLoad(const std::string& nativePath, RuleFileCounts& counts) {
  std::vector<uint8_t> bytes;
  const std::string why = RuleFileBytesLoad(nativePath, kRuleFileBytesMax, &bytes);
  if (!why.empty()) return why == "missing" ? "it cannot be opened" : why;
  // The ending is compared in lower case, and something must stand before it: ".egd" alone goes to
  // the other parser.
  const bool egd =
      nativePath.size() > 4 && Lower(nativePath.substr(nativePath.size() - 4)) == ".egd";
  if (egd) {
    EgdContent content;
    const std::string damage = EgdParse(bytes, &content);
    if (!damage.empty()) return damage;
    // A local copy: version 5 needs it to choose its group of ten, but the resulting size is not
    // written back to the drawing, unlike in EasyGradeEgdRead.
    int16_t current = store::DrawAttrsCurrent().size;
    if (EgdContentAdd(content, kEgdWithLines, &current, &counts) != 0)
      return "the loaded rules cannot take it";
    return "";
  }
  RuleFileContent content;
  const std::string damage = RuleFileParse(bytes, &content);
  if (!damage.empty()) return damage;
  const size_t slash = nativePath.find_last_of('/');
  // Tests the first character of the bare file name: "/a/$b" counts as work, "/$a/b" does not. A
  // path without a slash is tested from its start.
  const bool work = nativePath[slash == std::string::npos ? 0 : slash + 1] == '$';
  if (RuleFileContentAdd(content, work, &counts) != 0) return "the loaded rules cannot take it";
  return "";
}

}  // namespace easyorder
