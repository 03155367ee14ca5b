// A pattern maker's week with the program installed read-only (a copy of
// build/bin without write permission; run as "nobody" when the tests run as
// root) and fresh per-user folders, in two scripted runs from the window
// (shell/tests/e2e/week-*.txt). Monday names the sizes, drafts a bodice and
// a skirt with darts, notches, seam allowances and grain lines, saves and
// quits. Tuesday reopens, grades into the five named sizes, exports as
// AAMA, as TIIP and through the DXF export in both its forms into the
// export folder the forms offer, plots every size to files, saves over
// Monday's file, imports the AAMA file into a new pattern and saves that.
// The patterns are read back with the pattern-file library, the
// exports with ezdxf (exchange/tests/data/*_check.py), the plot files with
// hp2xx.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/pattern_load.h"
#include "shell/tests/program_run.h"
#include "shell/tests/readonly_program.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace working_week_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";
const fs::path kCheckers =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests/data";

constexpr int16_t kBase = 43;
// The sizes the week grades into, with the names Monday gives them in the
// size table and the grading amounts Tuesday types (x, y).
struct NamedSize {
  int16_t number;
  const char* name;
  float dx, dy;
};
constexpr NamedSize kSizes[] = {{41, "XS", -2, -1},
                                {42, "S", -1, -0.5f},
                                {43, "M", 0, 0},
                                {44, "L", 1, 0.5f},
                                {45, "XL", 2, 1}};

struct Point {
  float x, y;
};
// The outlines as drafted (typed points, the darts' legs in place): the
// seam lines of the pieces.
const std::vector<Point> kBodice = {{0, 0},   {9, 0},   {10.5f, 12}, {12, 0}, {22, 0},
                                    {24, 22}, {18, 30}, {7, 34},     {0, 28}};
const std::vector<Point> kSkirt = {{40, 0},     {62, 0},  {60, 56}, {51, 56},
                                   {49.5f, 44}, {48, 56}, {40, 56}};

// The notches, given on the side seams by their distance from the seam's
// upper end (the seam chains run from the armhole and from the waist).
Point Along(Point from, Point to, float distance) {
  const float length = std::hypot(to.x - from.x, to.y - from.y);
  return {from.x + (to.x - from.x) * distance / length,
          from.y + (to.y - from.y) * distance / length};
}
const Point kBodiceNotch = Along({24, 22}, {22, 0}, 11);
const Point kSkirtNotch = Along({60, 56}, {62, 0}, 20);

// An outline with one more point.
std::vector<Point> With(std::vector<Point> outline, Point p) {
  outline.push_back(p);
  return outline;
}

// The two pieces as the exports number them (the skirt first), with their
// drafted seam lines, notches and grain lines.
struct PieceDraft {
  const char* block;
  const std::vector<Point>& outline;
  Point notch, grainFrom, grainTo;
};
const PieceDraft kPieces[] = {{"BLK_1_", kSkirt, kSkirtNotch, {50, 8}, {50, 40}},
                              {"BLK_2_", kBodice, kBodiceNotch, {11, 6}, {11, 26}}};

// A written grain line (x1 y1 x2 y2, millimetres) lies where the drafted
// one lies from the drafted seam line's lower left corner, measured from
// the written seam line's.
void ExpectGrainPlaced(const std::string& block, const std::vector<float>& grain,
                       const std::vector<Point>& seam, const PieceDraft& piece) {
  ASSERT_EQ(grain.size(), 4u) << block;
  ASSERT_FALSE(seam.empty()) << block;
  float seamX = seam[0].x, seamY = seam[0].y, draftX = piece.outline[0].x,
        draftY = piece.outline[0].y;
  for (const Point& p : seam) seamX = std::min(seamX, p.x), seamY = std::min(seamY, p.y);
  for (const Point& p : piece.outline)
    draftX = std::min(draftX, p.x), draftY = std::min(draftY, p.y);
  const auto at = [&](Point drafted) {
    return Point{seamX + (drafted.x - draftX) * 10, seamY + (drafted.y - draftY) * 10};
  };
  const Point a = at(piece.grainFrom), b = at(piece.grainTo);
  const auto near = [](float u, float v) { return std::fabs(u - v) < 0.01f; };
  const bool same =
      near(grain[0], a.x) && near(grain[1], a.y) && near(grain[2], b.x) && near(grain[3], b.y);
  const bool turned =
      near(grain[0], b.x) && near(grain[1], b.y) && near(grain[2], a.x) && near(grain[3], a.y);
  EXPECT_TRUE(same || turned) << block << ": (" << grain[0] << "," << grain[1] << ")-(" << grain[2]
                              << "," << grain[3] << "), not (" << a.x << "," << a.y << ")-(" << b.x
                              << "," << b.y << ")";
}

struct Element {
  int16_t number, kind, size, owner;
  float rec[4];
  // The box round the first four reals, the two ends of a line or of a
  // notch mark's first stroke.
  float box[4];
};

// What an ezdxf checker says of a file: its lines split into words.
std::vector<std::vector<std::string>> Facts(const std::string& checker, const std::string& path) {
  std::vector<std::vector<std::string>> out;
  const std::string command = "/usr/bin/python3 '" + (kCheckers / checker).string() + "' '" + path +
                              "' > '" + path + ".facts'";
  if (std::system(command.c_str()) != 0) return out;
  std::ifstream in(path + ".facts");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

// The points of a list moved so that their smallest x and y are 0, scaled,
// rounded to tenths and sorted: a shape without its place.
std::set<std::pair<long, long>> Shape(const std::vector<Point>& points, float scale) {
  float minX = points.at(0).x, minY = points.at(0).y;
  for (const Point& p : points) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
  std::set<std::pair<long, long>> out;
  for (const Point& p : points)
    out.insert({std::lround((p.x - minX) * scale * 10), std::lround((p.y - minY) * scale * 10)});
  return out;
}

// The lengths of the LINE entities of a DXF file that hp2xx wrote.
std::vector<double> Hp2xxLineLengths(const std::string& dxf) {
  std::ifstream in(dxf);
  std::vector<std::string> groups;
  for (std::string l; std::getline(in, l);) {
    const size_t first = l.find_first_not_of(" \r");
    const size_t last = l.find_last_not_of(" \r");
    groups.push_back(first == std::string::npos ? "" : l.substr(first, last - first + 1));
  }
  std::vector<double> out;
  for (size_t i = 0; i + 1 < groups.size(); i += 2) {
    if (groups[i] != "0" || groups[i + 1] != "LINE") continue;
    std::map<std::string, double> at;
    for (size_t k = i + 2; k + 1 < groups.size() && groups[k] != "0"; k += 2)
      at[groups[k]] = std::atof(groups[k + 1].c_str());
    out.push_back(std::hypot(at["11"] - at["10"], at["21"] - at["20"]));
  }
  return out;
}

class WorkingWeek : public programrun::ReadOnlyProgramTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    RootMake("week");
    fs::create_directories(program_);
    programrun::ProgramFolderFill(program_, true);
    ProgramLock();
  }

  // Runs a script of the week with "@EXPORTS@" standing for the native
  // folder of drive a: (the folder the exports and the plot offer); a run
  // that does not end well, writes into the program folder or says
  // something on its output is a test failure.
  programrun::RunOutput Run(const std::string& script) {
    std::string text = programrun::ScriptTextRead(kScripts / script);
    const std::string field = "@EXPORTS@";
    for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at))
      text.replace(at, field.size(), Exports());
    programrun::RunOutput out = ScriptRun(script, text, 300);
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    // Nothing on standard output or error but the off-screen platform's
    // note on window size hints.
    std::istringstream errors(out.errors);
    for (std::string line; std::getline(errors, line);)
      EXPECT_EQ(line, "This plugin does not support propagateSizeHints()") << script;
    return out;
  }

  // The native folders of device 1 ("c:\\klov3") and of drive a:, where
  // the exports and plot files go unless told otherwise.
  std::string Patterns() const { return programrun::DefaultDataFolderOf(user_ + "/data"); }
  std::string Exports() const { return user_ + "/data/quelmar/drives/a"; }

  // Every live element of a saved pattern, loaded with the library.
  std::vector<Element> Saved(const std::string& name) {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    EXPECT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    std::vector<Element> out;
    if (files::PatternFileLoad(1, Patterns().c_str(), name.c_str()) != 0) {
      ADD_FAILURE() << name << " cannot be loaded";
      return out;
    }
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
          kind >= store::kKindRetired)
        continue;
      Element e{n, kind, sc.attrs[store::kAttrSize], 0, {}, {}};
      std::copy(sc.rec, sc.rec + 4, e.rec);
      e.box[0] = std::min(sc.rec[0], sc.rec[2]);
      e.box[1] = std::min(sc.rec[1], sc.rec[3]);
      e.box[2] = std::max(sc.rec[0], sc.rec[2]);
      e.box[3] = std::max(sc.rec[1], sc.rec[3]);
      store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.owner);
      out.push_back(e);
    }
    return out;
  }
};

// Whether an element is part of a piece's drawing: the pieces of the week
// are drawn with lines only.
bool Drawn(const Element& e) { return e.kind == store::kKindLine; }

bool HasLine(const std::vector<Element>& all, int16_t size, Point a, Point b) {
  const auto near = [](float u, float v) { return std::fabs(u - v) < 0.01f; };
  for (const Element& e : all) {
    if (e.kind != store::kKindLine || e.size != size) continue;
    const bool same =
        near(e.rec[0], a.x) && near(e.rec[1], a.y) && near(e.rec[2], b.x) && near(e.rec[3], b.y);
    const bool turned =
        near(e.rec[0], b.x) && near(e.rec[1], b.y) && near(e.rec[2], a.x) && near(e.rec[3], a.y);
    if (same || turned) return true;
  }
  return false;
}

// The box round the drawn elements of one size that lie left of x = split
// (or right of it): one piece.
std::vector<float> PieceBox(const std::vector<Element>& all, int16_t size, float split, bool left) {
  std::vector<float> box = {1e9f, 1e9f, -1e9f, -1e9f};
  for (const Element& e : all) {
    if (e.size != size) continue;
    if (!Drawn(e)) continue;
    if ((e.box[0] < split) != left) continue;
    box[0] = std::min(box[0], e.box[0]);
    box[1] = std::min(box[1], e.box[1]);
    box[2] = std::max(box[2], e.box[2]);
    box[3] = std::max(box[3], e.box[3]);
  }
  return box;
}

// The notch marks of size s on the side seams, where the drafted notches
// lie moved by the size's amounts; and the seam allowance of 1: the boxes
// round the pieces reach 1 past the straight centre fronts and the waist
// or hem.
void ExpectNotchesAndAllowances(const std::vector<Element>& all, const NamedSize& s) {
  for (const Point& notch : {kBodiceNotch, kSkirtNotch}) {
    const Point at{notch.x + s.dx, notch.y + s.dy};
    const auto on = [&at](float x, float y) {
      return std::fabs(x - at.x) < 0.01f && std::fabs(y - at.y) < 0.01f;
    };
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [&](const Element& e) {
                              return e.size == s.number &&
                                     (e.kind == store::kKindNotchMark ||
                                      e.kind == store::kKindCompositeMark) &&
                                     (on(e.rec[0], e.rec[1]) || on(e.rec[2], e.rec[3]));
                            }))
        << s.name << ": no notch at (" << at.x << "," << at.y << ")";
  }
  const std::vector<float> bodice = PieceBox(all, s.number, 31 + s.dx, true);
  const std::vector<float> skirt = PieceBox(all, s.number, 31 + s.dx, false);
  EXPECT_NEAR(bodice[0], -1 + s.dx, 0.01) << s.name;
  EXPECT_NEAR(bodice[1], -1 + s.dy, 0.01) << s.name;
  EXPECT_NEAR(skirt[0], 39 + s.dx, 0.01) << s.name;
  EXPECT_NEAR(skirt[1], -1 + s.dy, 0.01) << s.name;
  EXPECT_NEAR(skirt[3], 57 + s.dy, 0.01) << s.name;
}

// The seam lines of a piece in size s: the drafted outline moved by the
// size's amounts, each leg from one point to the next round the piece
// (the dart's legs included; the waist between them is cut away).
void ExpectOutline(const std::vector<Element>& all, const std::vector<Point>& outline,
                   const NamedSize& s) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const Point a = outline[i], b = outline[(i + 1) % outline.size()];
    const Point ma{a.x + s.dx, a.y + s.dy}, mb{b.x + s.dx, b.y + s.dy};
    EXPECT_TRUE(HasLine(all, s.number, ma, mb))
        << s.name << ": (" << ma.x << "," << ma.y << ")-(" << mb.x << "," << mb.y << ")";
  }
}

TEST_F(WorkingWeek, DraftGradeSaveOverExportImportAndPlot) {
  // Monday.
  const programrun::RunOutput monday = Run("week-monday.txt");
  ASSERT_EQ(monday.exitCode, 0);
  const std::vector<Element> drafted = Saved("week");
  ASSERT_FALSE(drafted.empty());
  for (const Element& e : drafted) EXPECT_EQ(e.size, kBase) << "element " << e.number;
  ExpectOutline(drafted, kBodice, kSizes[2]);
  ExpectOutline(drafted, kSkirt, kSizes[2]);
  // The grain lines where they were typed (each with its two arrow
  // strokes).
  int grains = 0;
  for (const Element& e : drafted) grains += e.owner == 4 && e.kind == store::kKindLine;
  EXPECT_EQ(grains, 6);
  EXPECT_TRUE(HasLine(drafted, kBase, {11, 6}, {11, 26}));
  EXPECT_TRUE(HasLine(drafted, kBase, {50, 8}, {50, 40}));
  ExpectNotchesAndAllowances(drafted, kSizes[2]);
  // The size names, typed into the size table: 6 bytes a size after a
  // 6-byte head.
  std::ifstream table(Patterns() + "/$$size1.par", std::ios::binary);
  const std::string names((std::istreambuf_iterator<char>(table)), {});
  ASSERT_GE(names.size(), 6u + 6 * 45);
  for (const NamedSize& s : kSizes)
    EXPECT_EQ(names.substr(6 + 6 * (s.number - 1), 6),
              (std::string(s.name) + "      ").substr(0, 6));

  // Tuesday.
  const programrun::RunOutput tuesday = Run("week-tuesday.txt");
  ASSERT_EQ(tuesday.exitCode, 0);
  const std::string log = tuesday.log;
  // The exports are told by their native paths, not the drive form kept in
  // the export settings.
  const std::string to = " " + Exports() + "/";
  for (const std::string& said :
       {std::string("box\tSPOOL\tThe plot has been written.\tOK"),
        "box\tExport file\t<< AAMA >> written to" + to + "week.dxf\tOK",
        "box\tExport file\t<< TIIP >> written to" + to + "weekti.dxf\tOK",
        "box\tExport file\t<< TIIP >> written to" + to + "weekdx.dxf\tOK",
        std::string("Pieces imported: 10."),
        "box\tExport file\t<< AAMA >> written to" + to + "weekda.dxf\tOK"})
    EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;

  // "week" saved over: graded into every size, each piece with its notch
  // and seam allowance moved by the size's amounts.
  const std::vector<Element> graded = Saved("week");
  for (const NamedSize& s : kSizes) {
    ExpectOutline(graded, kBodice, s);
    ExpectOutline(graded, kSkirt, s);
    ExpectNotchesAndAllowances(graded, s);
  }

  // The AAMA files, of the AAMA export and of the DXF export in its AAMA
  // form: a block per piece and size, named by the size names, M the sample
  // size; in every block the seam line (the AAMA export's inner contour on
  // layer 8, the DXF export's sewing line on layer 14) runs through the
  // drafted points, in millimetres, and in the AAMA export's file also
  // through the notch. Both draw each size's grain line where it lies on
  // that size's piece (the grading moves the sizes apart).
  const struct {
    const char* file;
    const char* style;
    const char* seamLayer;
    bool aamaExport;
  } aamaFiles[] = {{"week.dxf", "week", "8", true}, {"weekda.dxf", "weekda", "14", false}};
  for (const auto& a : aamaFiles) {
    const auto facts = Facts("aama_check.py", Exports() + "/" + a.file);
    ASSERT_FALSE(facts.empty()) << a.file;
    std::vector<std::string> blocks, headers;
    std::map<std::string, std::vector<Point>> seam;
    std::map<std::string, std::vector<float>> grain;
    for (const auto& f : facts) {
      if (f[0] == "loaded") {
        EXPECT_EQ(f[1], "1") << a.file;
      }
      if (f[0] == "audit_errors") {
        EXPECT_EQ(f[1], "0") << a.file;
      }
      if (f[0] == "block") blocks.push_back(f[1]);
      if (f[0] == "header_text") {
        std::string text = f[1];
        for (size_t w = 2; w < f.size(); ++w) text += " " + f[w];
        headers.push_back(text);
      }
      if (f[0] == "vertex" && f[2] == a.seamLayer)
        seam[f[1]].push_back({std::stof(f[4]), std::stof(f[5])});
      if (f[0] == "line" && f[2] == "7")
        grain[f[1]] = {std::stof(f[3]), std::stof(f[4]), std::stof(f[5]), std::stof(f[6])};
    }
    std::vector<std::string> want;
    for (const PieceDraft& piece : kPieces)
      for (const NamedSize& s : kSizes) want.push_back(piece.block + std::string(s.name));
    EXPECT_EQ(blocks, want) << a.file;
    EXPECT_NE(std::find(headers.begin(), headers.end(), "SAMPLE SIZE: M"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "STYLE NAME: " + std::string(a.style)),
              headers.end());
    for (const NamedSize& s : kSizes)
      for (const PieceDraft& piece : kPieces) {
        const std::string block = piece.block + std::string(s.name);
        const auto got = Shape(seam[block], 1);
        ExpectGrainPlaced(block, grain[block], seam[block], piece);
        if (a.aamaExport) {
          EXPECT_EQ(got, Shape(With(piece.outline, piece.notch), 10)) << a.file << " " << block;
          continue;
        }
        const auto drafted = Shape(piece.outline, 10);
        EXPECT_TRUE(std::includes(got.begin(), got.end(), drafted.begin(), drafted.end()))
            << a.file << " " << block;
      }
  }

  // The TIIP files, written by the TIIP export and by the DXF export: the
  // same blocks; the finish line (the second polyline of a block) runs
  // through the drafted seam line's points, and in the TIIP export's file
  // also through the notch; each size's grain line (role 3) lies on its
  // piece.
  for (const char* file : {"weekti.dxf", "weekdx.dxf"}) {
    const auto facts = Facts("tiip_check.py", Exports() + "/" + file);
    ASSERT_FALSE(facts.empty()) << file;
    std::vector<std::string> blocks;
    std::map<std::string, std::vector<Point>> finish;
    std::map<std::string, std::vector<float>> grain;
    for (const auto& f : facts) {
      if (f[0] == "loaded") {
        EXPECT_EQ(f[1], "1") << file;
      }
      if (f[0] == "audit_errors") {
        EXPECT_EQ(f[1], "0") << file;
      }
      if (f[0] == "block") blocks.push_back(f[1]);
      if (f[0] == "vertex" && f[2] == "2")
        finish[f[1]].push_back({std::stof(f[4]), std::stof(f[5])});
      if (f[0] == "line" && f.size() > 6 && f[6].substr(0, f[6].find(',')) == "3")
        grain[f[1]] = {std::stof(f[2]), std::stof(f[3]), std::stof(f[4]), std::stof(f[5])};
    }
    EXPECT_EQ(blocks.size(), 10u) << file;
    const bool notched = std::string(file) == "weekti.dxf";
    for (const NamedSize& s : kSizes)
      for (const PieceDraft& piece : kPieces) {
        const std::string block = piece.block + std::string(s.name);
        const auto got = Shape(finish[block], 1);
        ExpectGrainPlaced(std::string(file) + " " + block, grain[block], finish[block], piece);
        if (notched) {
          EXPECT_EQ(got, Shape(With(piece.outline, piece.notch), 10)) << file << " " << s.name;
        } else {
          const auto drafted = Shape(piece.outline, 10);
          EXPECT_TRUE(std::includes(got.begin(), got.end(), drafted.begin(), drafted.end()))
              << file << " " << piece.block << s.name;
        }
      }
  }

  // The AAMA file imported into a new pattern: in every size two pieces,
  // each as large as the piece it came from, with a line ending at every
  // point of the drafted seam line where it lies on that piece.
  {
    const std::vector<Element> imported = Saved("weekin");
    ASSERT_FALSE(imported.empty());
    for (const NamedSize& s : kSizes) {
      // The two imported pieces lie side by side: the gap between them.
      std::vector<std::pair<float, float>> spans;
      for (const Element& e : imported)
        if (e.size == s.number && Drawn(e)) spans.push_back({e.box[0], e.box[2]});
      ASSERT_FALSE(spans.empty()) << s.name << ": nothing imported";
      std::sort(spans.begin(), spans.end());
      float split = 1e9f;
      float reach = spans.front().second;
      for (const auto& [a, b] : spans) {
        if (a > reach + 0.5f) {
          split = a - 0.25f;
          break;
        }
        reach = std::max(reach, b);
      }
      ASSERT_LT(split, 1e9f) << s.name << ": the imported pieces are not apart";
      const std::vector<float> got[2] = {PieceBox(imported, s.number, split, true),
                                         PieceBox(imported, s.number, split, false)};
      for (const PieceDraft& piece : kPieces) {
        const bool bodice = &piece.outline == &kBodice;
        const std::vector<float> from = PieceBox(graded, s.number, 31 + s.dx, bodice);
        const auto like = [&from](const std::vector<float>& b) {
          return std::fabs((b[2] - b[0]) - (from[2] - from[0])) < 0.05f &&
                 std::fabs((b[3] - b[1]) - (from[3] - from[1])) < 0.05f;
        };
        const int k = like(got[0]) ? 0 : like(got[1]) ? 1 : -1;
        ASSERT_GE(k, 0) << s.name << " " << piece.block << ": no imported piece of its size";
        for (const Point& p : piece.outline) {
          const Point at{got[k][0] + p.x + s.dx - from[0], got[k][1] + p.y + s.dy - from[1]};
          EXPECT_TRUE(std::any_of(imported.begin(), imported.end(),
                                  [&](const Element& e) {
                                    const auto on = [&at](float x, float y) {
                                      return std::fabs(x - at.x) < 0.01f &&
                                             std::fabs(y - at.y) < 0.01f;
                                    };
                                    return e.size == s.number && Drawn(e) &&
                                           (on(e.rec[0], e.rec[1]) || on(e.rec[2], e.rec[3]));
                                  }))
              << s.name << " " << piece.block << ": no line ends at (" << at.x << "," << at.y
              << ")";
        }
      }
    }
  }

  // The plot files under the name WEEK, one a job (a page): hp2xx reads
  // each in true size (millimetres). Every size of both pieces is plotted
  // once: the skirt's centre front (56 cm, 58 cm with the allowances), the
  // bodice's (28 cm) and the grain lines (32 and 20 cm) come five times.
  std::vector<fs::path> plots;
  for (const auto& e : fs::directory_iterator(Exports()))
    if (e.path().stem() == "WEEK") plots.push_back(e.path());
  std::sort(plots.begin(), plots.end());
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(plots[0].filename(), "WEEK.p01");
  EXPECT_EQ(plots[1].filename(), "WEEK.p02");
  if (access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  std::map<long, int> lengths;
  for (const fs::path& plot : plots) {
    const std::string dxf = root_ + "/" + plot.filename().string() + ".dxf";
    const std::string command =
        "/usr/bin/hp2xx -q -t -m dxf -f '" + dxf + "' '" + plot.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << plot;
    for (const double length : Hp2xxLineLengths(dxf)) ++lengths[std::lround(length * 10)];
  }
  for (const long tenths : {5800L, 5600L, 2800L, 3200L, 2000L})
    EXPECT_EQ(lengths[tenths], 5) << tenths / 10.0 << " mm";
}

}  // namespace
}  // namespace working_week_e2e_cases
}  // namespace shell
