// eorule: runs easy-order rule lines, one a line of the standard input, for
// one size on a fixture, in one process (rule values, placed points and the
// point check carry over from line to line), and prints per line its status
// and value ("%.7g"): "0 v" for an expression or a rule value assigned,
// "0 x y" for a point placed, "0" for a line with no value, "1" for a line
// that failed. The boxes a line shows go to the standard error as
// `box "caption" text`.
//
//   eorule [--fixture FILE] [--program-folder DIR]
//   eorule --load FILE [--program-folder DIR]
//
//   eorule --save FILE [--fixture FILE] [--program-folder DIR]
//
// With --save, the fixture's points and elements become one piece
// "FIXTURE" (its frame the box of the points), the lines of the standard
// input its rule lines, and the work is written to FILE (".eru") through
// the program's own writer; a file that cannot be written exits with 1.
// With --load, the ".eru" rule file or ".egd" data file is read through the
// program's own readers into empty loaded rules, and one line tells what it
// added: template pieces, elements, points, rule lines and items. A refused
// file exits with 1 and says why on the standard error.
//
// The fixture (none given: an empty one) holds one entry a line:
//   point N X Y        a grading point numbered N (0 unnumbered) at (X, Y)
//   line N1 N2         a line element joining the points numbered N1 and N2
//   curve N1 N2 X Y... a curve element from N1 through the points to N2
//   link N1 N2         a link without element (enough for ONC and ONPL 999)
//   item TAG VALUE     a measurement item: a rule value named TAG
//   move N DX DY       point N moved in the size being run
//   check 0|1          the point check switch
// Blank lines and lines starting with "#" are skipped.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "easyorder/rules/easy_grade_convert.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/easy_grade_state.h"
#include "geometry/handlers_register.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_records.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"

namespace {

using easyorder::EasyGradeStateGet;

constexpr int kBoxesPerLine = 4;

int Usage(const char* why) {
  std::fprintf(stderr, "eorule: %s\n", why);
  std::fprintf(stderr, "usage: eorule [--fixture FILE] [--program-folder DIR]\n");
  return 2;
}

bool Short(long v) { return v >= -32768 && v <= 32767; }

// The slot (1-based) of the first stored point numbered n; 0 none.
int16_t SlotOf(long n) {
  const auto& points = EasyGradeStateGet().points;
  for (size_t i = 0; i < static_cast<size_t>(EasyGradeStateGet().storedCount); ++i)
    if (std::labs(points[i].number) == std::labs(n)) return static_cast<int16_t>(i + 1);
  return 0;
}

// The position of the first stored point numbered n.
geometry::PointF PositionOf(long n) {
  const easyorder::EasyGradePoint& p =
      EasyGradeStateGet().points[static_cast<size_t>(SlotOf(n) - 1)];
  return {p.x, p.y};
}

// Stores an element of work file 1 through the points and registers it.
std::string ElementAdd(int16_t kind, const std::vector<geometry::PointF>& through) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  const size_t n = through.size();
  if (kind == store::kKindCurve && (n < 2 || n > 255)) return "a curve has 2 to 255 points";
  for (size_t k = 0; k < n; ++k) {
    sc.rec[2 * k] = through[k].x;
    sc.rec[2 * k + 1] = through[k].y;
  }
  if (kind == store::kKindCurve) {
    sc.rec[2 * n] = sc.rec[2 * n + 1] = 0;
    sc.aux[0] = static_cast<int16_t>(n);
  }
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &number) != 0 || number == 0)
    return "the element store refused the element";
  easyorder::EasyGradePointArgs a;
  a.handle = geometry::ElementRefValueMake(1, 0, number, 0, 0);
  a.piece = 1;
  if (easyorder::EasyGradePointSet(easyorder::kPointRegister, a) != 0)
    return "the element was not registered";
  return "";
}

// Reads the fixture into the tables; an error text, "" when it read.
std::string FixtureRead(std::istream& in) {
  easyorder::EasyGradeState& s = EasyGradeStateGet();
  std::string line;
  int row = 0, items = 0;
  struct Move {
    long n;
    float dx, dy;
  };
  std::vector<Move> moves;
  while (std::getline(in, line)) {
    ++row;
    std::istringstream words(line);
    std::string what;
    if (!(words >> what) || what[0] == '#') continue;
    const std::string at = "fixture line " + std::to_string(row) + ": ";
    if (what == "point") {
      long n = 0;
      float x = 0, y = 0;
      if (!(words >> n >> x >> y) || !Short(n)) return at + "point N X Y";
      if (s.storedCount >= easyorder::kPointSlotsMax) return at + "too many points";
      s.points.insert(s.points.begin() + s.storedCount,
                      easyorder::EasyGradePoint{static_cast<int16_t>(n), x, y, 1});
      ++s.storedCount;
    } else if (what == "line" || what == "curve") {
      long a = 0, b = 0;
      if (!(words >> a >> b) || SlotOf(a) == 0 || SlotOf(b) == 0)
        return at + what + " N1 N2 of two points given before";
      std::vector<geometry::PointF> through{PositionOf(a)};
      float x = 0, y = 0;
      while (what == "curve" && words >> x >> y) through.push_back({x, y});
      through.push_back(PositionOf(b));
      const std::string error =
          ElementAdd(what == "line" ? store::kKindLine : store::kKindCurve, through);
      if (!error.empty()) return at + error;
    } else if (what == "link") {
      long a = 0, b = 0;
      if (!(words >> a >> b) || SlotOf(a) == 0 || SlotOf(b) == 0)
        return at + "link N1 N2 of two points given before";
      if (s.links.size() >= static_cast<size_t>(easyorder::kLinksMax)) return at + "too many links";
      s.links.push_back({static_cast<int16_t>(s.links.size() + 1), SlotOf(a), SlotOf(b), 1});
      s.linkMarks.push_back({});
      s.linkWidths.push_back(0);
    } else if (what == "item") {
      std::string tag;
      float v = 0;
      if (!(words >> tag >> v) || tag.size() > 8 || easyorder::EasyGradeTagTest(tag.c_str()) != 0)
        return at + "item TAG VALUE, the tag a value name of at most 8 characters";
      if (items == easyorder::kVariablesMax) return at + "too many items";
      easyorder::EasyGradeVariable& e = s.variables[static_cast<size_t>(items)];
      std::memcpy(e.tag, tag.data(), tag.size());
      std::memcpy(e.tag2, tag.data(), tag.size());
      e.value = v;
      s.ruleValues[static_cast<size_t>(items)] = v;
      ++items;
    } else if (what == "move") {
      Move m{};
      if (!(words >> m.n >> m.dx >> m.dy) || SlotOf(m.n) == 0)
        return at + "move N DX DY of a point given before";
      moves.push_back(m);
    } else if (what == "check") {
      long v = 0;
      if (!(words >> v) || (v != 0 && v != 1)) return at + "check 0 or 1";
      s.pointCheck = static_cast<int16_t>(v);
    } else {
      return at + "unknown entry " + what;
    }
  }
  easyorder::EasyGradeMeasuresLoad(1);
  for (const Move& m : moves)
    for (size_t i = 0; i < static_cast<size_t>(s.storedCount); ++i)
      if (std::labs(s.points[i].number) == std::labs(m.n)) {
        s.working[i].x += m.dx;
        s.working[i].y += m.dy;
      }
  return "";
}

// The fixture as one piece with the standard input's lines as its rules,
// written through the rule-file writer. 0, or 1 when not written.
int WorkSave(const std::string& path) {
  easyorder::EasyGradeState& s = EasyGradeStateGet();
  easyorder::EasyGradePiece piece;
  std::strcpy(piece.name, "FIXTURE");
  piece.frame = {1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < s.storedCount; ++i) {
    const easyorder::EasyGradePoint& p = s.points[static_cast<size_t>(i)];
    piece.frame = {std::min(piece.frame.x1, p.x), std::min(piece.frame.y1, p.y),
                   std::max(piece.frame.x2, p.x), std::max(piece.frame.y2, p.y)};
  }
  if (s.storedCount == 0) piece.frame = {};
  piece.pick = piece.frame;
  s.pieces.push_back(piece);
  std::string line;
  size_t n = 0;
  while (n < s.ruleLines.size() && std::getline(std::cin, line)) {
    s.ruleLines[n].fill('\0');
    std::memcpy(s.ruleLines[n].data(), line.data(), std::min<size_t>(line.size(), 128));
    ++n;
  }
  const std::filesystem::path target(path);
  const std::string where = target.parent_path().string();
  const std::string name = target.stem().string();
  easyorder::EasyGradeRuleFileCreated(where.c_str(), name.c_str());
  return easyorder::EasyGradeRuleFileIo(easyorder::kRuleFileWrite, where.c_str(), name.c_str()) == 0
             ? 0
             : 1;
}

void BoxesReport() {
  for (const auto& entry : platform::ui::ScriptLogTake())
    if (entry.kind == "box")
      std::fprintf(stderr, "box \"%s\" %s\n", entry.title.c_str(), entry.text.c_str());
  platform::ui::ScriptReset();
  std::string answers;
  for (int i = 0; i < kBoxesPerLine; ++i) answers += "box OK\n";
  platform::ui::ScriptAppend(answers);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = QUELMAR_BIN_DIR, fixture, load, save;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + arg).c_str());
    const char* value = argv[++i];
    if (arg == "--fixture")
      fixture = value;
    else if (arg == "--save")
      save = std::filesystem::absolute(value).string();
    else if (arg == "--load")
      load = std::filesystem::absolute(value).string();
    else if (arg == "--program-folder")
      folder = value;
    else
      return Usage(("unknown option " + arg).c_str());
  }
  std::ifstream in;
  if (!fixture.empty()) {
    in.open(fixture);
    if (!in) return Usage(("cannot open " + fixture).c_str());
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::ui::UiInit(argc, argv);
  if (messages::MessageFilesOpen((folder + "/zive-venq.tbl").c_str(),
                                 (folder + "/zive-venq.mes").c_str()) != 0) {
    std::fprintf(stderr, "eorule: no messages in %s\n", folder.c_str());
    platform::ui::UiShutdown();
    return 2;
  }
  // The pattern store in a folder of its own, removed at the end.
  char pattern[] = "/tmp/eorule-XXXXXX";
  const char* work = ::mkdtemp(pattern);
  if (work == nullptr) {
    std::fprintf(stderr, "eorule: no work folder\n");
    return 2;
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(work);
  store::WorkFilesReset();
  store::EnvironmentStateReset();
  store::DrawingRecordsReset();
  store::EnvironmentRecordsReset();
  geometry::HandlersRegister();
  store::DrawingStateInit(0);
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueListsReset();
  easyorder::EasyGradeStateGet() = easyorder::EasyGradeState{};
  const std::string error = fixture.empty() ? std::string() : FixtureRead(in);
  if (fixture.empty()) easyorder::EasyGradeMeasuresLoad(1);
  int code = 0;
  if (!error.empty()) {
    Usage(error.c_str());
    code = 2;
  }
  if (code == 0 && !load.empty()) {
    easyorder::RuleFileCounts c;
    const std::string why = easyorder::EasyGradeRuleDataLoad(load, c);
    if (why.empty()) {
      std::printf("%d %d %d %d %d\n", c.pieces, c.elements, c.points, c.lines, c.items);
    } else {
      std::fprintf(stderr, "eorule: %s is refused: %s\n", load.c_str(), why.c_str());
      code = 1;
    }
  }
  if (code == 0 && !save.empty()) code = WorkSave(save);
  BoxesReport();
  std::string line;
  while (code == 0 && load.empty() && save.empty() && std::getline(std::cin, line)) {
    const int16_t length = static_cast<int16_t>(
        line.size() > easyorder::kRuleLineMax ? easyorder::kRuleLineMax : line.size());
    easyorder::EasyGradeLineResult r;
    const int16_t status = easyorder::EasyGradeRuleLineRun(line.data(), length, r);
    BoxesReport();
    if (status != 0)
      std::printf("1\n");
    else if (r.kind == easyorder::kLineResultNumber)
      std::printf("0 %.7g\n", static_cast<double>(r.value));
    else if (r.kind == easyorder::kLineResultPoint)
      std::printf("0 %.7g %.7g\n", static_cast<double>(r.point.x), static_cast<double>(r.point.y));
    else
      std::printf("0\n");
    std::fflush(stdout);
  }
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  std::error_code ignored;
  std::filesystem::current_path(previous, ignored);
  std::filesystem::remove_all(work, ignored);
  messages::MessageFilesClose();
  platform::ui::UiShutdown();
  return code;
}
