// End-to-end runs of the check-sheet commands of the editing page on a
// pattern of three sizes with named elements and a ".chk" data set written
// here. The scripts of grading/tests/e2e/sheet-*.txt click at measured
// pixels of the value screen and the file list. After each run the working
// copy "$$temp.chk" is read back by Python's struct from the offsets as
// written down (grading/tests/oracle/records_reader.py); lengths are checked
// against shapely's lengths of the elements' point lists, element names
// through the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "display/draw/screen_palette.h"
#include "files/device_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/tests/check_item_test_support.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace check_sheet_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";
constexpr float kPi = 3.14159265358979f;

// One row of the working copy as the Python reader prints it.
struct SheetRow {
  int kind = 0, compute = 0;
  std::string tag;  // trailing blanks cut
  std::vector<double> values;
};
struct Sheet {
  long length = 0, stream = 0;
  int count = 0, sizes = 0;
  std::vector<SheetRow> rows;
  std::string title;
};

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
  return out;
}

std::vector<std::string> Python(const std::string& args) {
  const std::string command =
      "/usr/bin/python3 " + (kGrading / "oracle" / "records_reader.py").string() + " " + args;
  return itemtest::CommandLines(command);
}

Sheet SheetRead(const std::string& path) {
  Sheet s;
  for (const std::string& line : Python("sheetexact '" + path + "'")) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "length") in >> s.length;
    if (word == "stream") in >> s.stream;
    if (word == "head") {
      int flag = 0, reserved = 0;
      std::string title;
      in >> flag >> title >> s.count >> s.sizes >> reserved;
      s.title = Unhex(title);
    }
    if (word == "row") {
      SheetRow r;
      int number = 0;
      std::string name, tag, values;
      double base = 0, step = 0;
      in >> number >> r.kind >> r.compute >> name >> tag >> base >> step >> values;
      r.tag = Unhex(tag);
      std::istringstream v(values);
      for (std::string one; std::getline(v, one, ',');) r.values.push_back(std::stod(one));
      s.rows.push_back(r);
    }
  }
  return s;
}

class CheckSheetEndToEnd : public programrun::ProgramRunTest {
 protected:
  CheckSheetEndToEnd() : ProgramRunTest("chksheet") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    data_ = programrun::DefaultDataFolderOf(programrun::DataHomeOf(home_));
    fs::create_directories(data_);
    PatternMake();
    SheetWrite("start", "Jacket");
  }

  static int16_t Stored(int16_t kind, const std::vector<float>& rec, int16_t size, const char* name,
                        int16_t aux0 = 0) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = aux0;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    char six[8] = {};
    std::memset(six, ' ', 6);
    std::memcpy(six, name, std::strlen(name));
    int16_t count = 0;
    display::ElementNameQuery(2, six, &n, 0, &count);
    return n;
  }

  // In size k: "AB" a line (10,10)-(10+6k,10+8k) 10k long, "AR" a quarter
  // circle of radius 5+k about (60,20), "PL" a polyline of three legs, "CU"
  // a curve through four points on one line, "ZZ" in sizes 1 and 3 only.
  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    for (int16_t s = 1; s <= 3; ++s) {
      const float k = s;
      Stored(store::kKindLine, {10, 10, 10 + 6 * k, 10 + 8 * k}, s, "AB");
      Stored(store::kKindArc, {60, 20, 5 + k, 0, 90}, s, "AR");
      pl_[s] = {{80, 10}, {90 + k, 10}, {90 + k, 20 + k}, {100, 30}};
      std::vector<float> p;
      for (const PointF& q : pl_[s]) p.insert(p.end(), {q.x, q.y});
      Stored(store::kKindPolyline, p, s, "PL", 4);
      cu_[s] = {{10, 50}, {15, 50 + k}, {20, 50 + 2 * k}, {25, 50 + 3 * k}};
      p.clear();
      for (const PointF& q : cu_[s]) p.insert(p.end(), {q.x, q.y});
      Stored(store::kKindCurve, p, s, "CU", 4);
      if (s != 2) Stored(store::kKindLine, {0, 0, 1, 0}, s, "ZZ");
    }
    store::DrawAttrsCurrent().size = 2;
    patterntest::StartViewSet(-5, -5, 126, 84);
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "sheet", previous_);
  }

  // A data set of the rows input "IN", entity "AB", "AR", "PL", "CU", dist
  // "DI" (straight, AB's top end to AR's right end, factor 1), "DV"
  // (vertical, AB's top end to PL's bottom end) and form "FO"
  // ("AB+AR"), sizes 1 to 3 in use.
  void SheetWrite(const char* name, const char* title) {
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    std::memset(t.title, ' ', 12);
    std::memcpy(t.title, title, std::strlen(title));
    t.sizeCount = 3;
    for (int s = 0; s < 3; ++s) t.sizeFlags[s] = 1;
    auto row = [&](int16_t kind, const char* tag, const std::vector<uint8_t>& rec) {
      const int r = t.itemCount++;
      t.kinds[r] = kind;
      t.computeFlags[r] = 1;
      std::memset(t.names[r], ' ', 12);
      std::memcpy(t.names[r], tag, std::strlen(tag));
      std::memset(t.tags[r], ' ', 8);
      std::memcpy(t.tags[r], tag, std::strlen(tag));
      if (!rec.empty())
        std::memcpy(grading::CheckSheetItemRecords().records[r], rec.data(), rec.size());
    };
    auto dist = [](int16_t mode, const char* a, int16_t ea, const char* b, int16_t eb) {
      std::vector<uint8_t> rec(grading::kCheckItemBytes, 0);
      grading::DistItem d;
      d.mode = mode;
      std::memset(d.first, ' ', 6);
      std::memcpy(d.first, a, std::strlen(a));
      std::memset(d.second, ' ', 6);
      std::memcpy(d.second, b, std::strlen(b));
      d.firstEnd = ea;
      d.secondEnd = eb;
      d.factor = 1.0f;
      grading::DistItemPut(d, rec.data());
      return rec;
    };
    std::vector<uint8_t> form(grading::kCheckItemBytes, 0);
    grading::FormItem f;
    std::memset(f.formula, ' ', sizeof f.formula);
    std::memcpy(f.formula, "AB+AR", 5);
    grading::FormItemPut(f, form.data());
    row(grading::kItemInput, "IN", {});
    for (int s = 0; s < 3; ++s) t.values[0][s] = 40.0f + 2 * s;
    for (const char* e : {"AB", "AR", "PL", "CU"}) row(grading::kItemEntity, e, {});
    row(grading::kItemDist, "DI", dist(0, "AB", grading::kEndTop, "AR", grading::kEndRight));
    row(grading::kItemDist, "DV", dist(2, "AB", grading::kEndTop, "PL", grading::kEndBottom));
    row(grading::kItemForm, "FO", form);
    ASSERT_EQ(
        grading::CheckSheetFileIo(grading::kSheetWrite, grading::kSheetCheck, data_.c_str(), name),
        0);
    grading::CheckSheetClear(grading::kGradingSheet);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/sheet.pan"}, 120);
  }
  Sheet Work() { return SheetRead(data_ + "/$$temp.chk"); }

  std::string home_, data_;
  std::map<int, std::vector<PointF>> pl_, cu_;
};

// shapely's length of a point list.
double Shapely(const std::vector<PointF>& points) {
  std::string coords;
  for (const PointF& p : points)
    coords += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "),";
  const std::string command =
      "/usr/bin/python3 -c 'from shapely.geometry import LineString; print(\"%.9f\" % "
      "LineString([" +
      coords + "]).length)'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buf[64] = {};
  const size_t got = fread(buf, 1, sizeof buf - 1, pipe);
  pclose(pipe);
  return got > 0 ? std::stod(buf) : -1;
}

const SheetRow* Row(const Sheet& s, const std::string& tag) {
  for (const SheetRow& r : s.rows)
    if (r.tag == tag) return &r;
  return nullptr;
}

std::vector<std::string> Tags(const Sheet& s) {
  std::vector<std::string> out;
  for (const SheetRow& r : s.rows) out.push_back(r.tag);
  return out;
}

std::vector<std::string> Boxes(const programrun::RunOutput& out) {
  std::vector<std::string> boxes;
  std::istringstream in(out.log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("box\t", 0) == 0 && line.find("Save pattern") == std::string::npos)
      boxes.push_back(line);
  return boxes;
}

// Open, compute, a typed value, differences, mark and sort, delete, compute
// flag off and on, cancel after a written action: the working copy after
// each run.
TEST_F(CheckSheetEndToEnd, TheValueLoopKeepsEveryActionInTheWorkingCopy) {
  Run("sheet-open.txt");
  Sheet s = Work();
  ASSERT_EQ(s.count, 8);
  EXPECT_EQ(s.title, "Jacket");
  EXPECT_EQ(s.length % 512, 0);
  EXPECT_GE(s.length, s.stream);
  for (int k = 1; k <= 3; ++k) {
    const size_t z = static_cast<size_t>(k - 1);
    const double kk = k;
    const SheetRow *ab = Row(s, "AB"), *ar = Row(s, "AR"), *pl = Row(s, "PL"), *cu = Row(s, "CU"),
                   *di = Row(s, "DI"), *dv = Row(s, "DV"), *fo = Row(s, "FO"), *in = Row(s, "IN");
    ASSERT_TRUE(ab && ar && pl && cu && di && dv && fo && in);
    EXPECT_NEAR(
        ab->values[z],
        Shapely({{10, 10}, {10 + 6 * static_cast<float>(k), 10 + 8 * static_cast<float>(k)}}), 1e-4)
        << k;
    EXPECT_NEAR(pl->values[z], Shapely(pl_[k]), 1e-4) << k;
    EXPECT_NEAR(cu->values[z], Shapely(cu_[k]), 1e-4) << k;
    EXPECT_NEAR(ar->values[z], (5 + kk) * kPi / 2, 1e-4) << "r theta " << k;
    // AB's top end (10+6k, 10+8k) to AR's right end (65+k, 20).
    EXPECT_NEAR(di->values[z], std::hypot(55 - 5 * kk, 10 - 8 * kk), 1e-4) << k;
    // AB's top end to PL's bottom end (80, 10), vertically.
    EXPECT_NEAR(dv->values[z], 8 * kk, 1e-4) << k;
    EXPECT_NEAR(fo->values[z], ab->values[z] + ar->values[z], 1e-4) << k;
    EXPECT_EQ(in->values[z], 40 + 2 * (k - 1)) << "typed values untouched";
  }

  Run("sheet-value.txt");
  s = Work();
  ASSERT_NE(Row(s, "IN"), nullptr);
  // 55 typed in size 1; 5 typed as the difference of size 3 to size 2.
  EXPECT_EQ(Row(s, "IN")->values[0], 55);
  EXPECT_EQ(Row(s, "IN")->values[1], 42);
  EXPECT_EQ(Row(s, "IN")->values[2], 47);
  {
    const picturetest::Pixels whole =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/sheet-differences.png");
    const picturetest::Pixels screen =
        picturetest::Crop(whole, platform::ui::Rect{0, 220, 800, 770});
    picturetest::ExpectLikeReference(screen, "check_sheet_differences.png", 400);
    // Each kind's rows in its own colour: entity, dist and form rows.
    for (const int16_t colour : {14, 12, 13})
      EXPECT_GT(std::count(screen.at.begin(), screen.at.end(), display::PaletteColour(colour)), 100)
          << "colour " << colour;
  }

  Run("sheet-sort.txt");
  s = Work();
  EXPECT_EQ(Tags(s), (std::vector<std::string>{"IN", "AR", "AB", "PL", "DI", "DV", "FO"}));

  Run("sheet-compute-flag.txt");
  s = Work();
  ASSERT_NE(Row(s, "DV"), nullptr);
  EXPECT_EQ(Row(s, "DV")->compute, 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Row(s, "DV")->values[static_cast<size_t>(k)], 0) << k;
  EXPECT_NEAR(Row(s, "DI")->values[0], std::hypot(50.0, 2.0), 1e-4);
  EXPECT_EQ(Row(s, "IN")->values[0], 55);

  Run("sheet-compute-on.txt");
  s = Work();
  EXPECT_EQ(Row(s, "DV")->compute, 1);
  EXPECT_NEAR(Row(s, "DV")->values[1], 16, 1e-4);
  // 77 was written by the computation before the cancel; 88 was not.
  EXPECT_EQ(Row(s, "IN")->values[1], 77);
  EXPECT_EQ(Row(s, "IN")->values[2], 47);
}

// Save as (6) under a new name and over an existing one, new (5), and
// the file list's paging and hidden working copies.
TEST_F(CheckSheetEndToEnd, SheetsAreSavedOpenedAndStartedAnew) {
  Run("sheet-open.txt");
  const programrun::RunOutput saved = Run("sheet-save-as.txt");
  EXPECT_TRUE(Boxes(saved).empty()) << saved.log;
  const std::vector<uint8_t> coat = [&] {
    std::ifstream in(data_ + "/coat.chk", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  const Sheet c = SheetRead(data_ + "/coat.chk"), w = Work();
  EXPECT_EQ(c.title, "Coat");
  EXPECT_EQ(c.count, 8);
  ASSERT_GT(coat.size(), 0u);
  EXPECT_EQ(coat.size() % 512, 0u);
  EXPECT_EQ(static_cast<long>(coat.size()), (c.stream + 511) / 512 * 512);
  EXPECT_EQ(Tags(c), Tags(w));
  for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(c.rows[r].values, w.rows[r].values) << r;

  const programrun::RunOutput over = Run("sheet-save-over.txt");
  const std::vector<std::string> boxes = Boxes(over);
  ASSERT_EQ(boxes.size(), 3u) << over.log;
  EXPECT_NE(boxes[0].find("A file name only"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("That check sheet exists. Replace it?"), std::string::npos);
  EXPECT_NE(boxes[1].find("CANCEL"), std::string::npos);
  EXPECT_NE(boxes[2].find("OK"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(data_).parent_path() / "x.chk"));
  const Sheet start = SheetRead(data_ + "/start.chk");
  EXPECT_EQ(start.title, "Trousers");
  EXPECT_EQ(start.count, 8);
  EXPECT_NEAR(start.rows[1].values[0], 10, 1e-4) << "the computed sheet, not the old file";

  Run("sheet-new.txt");
  const Sheet fresh = Work();
  EXPECT_EQ(fresh.count, 0);
  EXPECT_EQ(fresh.title, "Sheet");

  // Eleven more sheets and a hidden one: with "coat" first, "f10" and
  // "f11" are on the second page.
  for (int i = 1; i <= 11; ++i) {
    const std::string n = std::string("f") + (i < 10 ? "0" : "") + std::to_string(i);
    std::string t = "F" + n.substr(1);
    SheetWrite(n.c_str(), t.c_str());
  }
  SheetWrite("$hidden", "Hidden");
  Run("sheet-page.txt");
  const Sheet paged = Work();
  EXPECT_EQ(paged.title, "F11");
  EXPECT_EQ(paged.count, 8);
}

// Element names on and off (8, 9) and an element named from the command
// line (10): the name moves from the element of the current size that bore
// it.
TEST_F(CheckSheetEndToEnd, AnElementIsNamedAndTheOldBearerOfTheNameLetsItGo) {
  Run("sheet-names.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::map<std::string, std::vector<int>> named;  // name -> sizes
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    char name[8] = {};
    int16_t number = n, count = 0;
    display::ElementNameQuery(1, name, &number, 0, &count);
    std::string text(name, strnlen(name, 6));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty())
      named[text + (kind == store::kKindCurve ? "/curve" : "")].push_back(
          sc.attrs[store::kAttrSize]);
  });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(named["AB"], (std::vector<int>{1, 3}));
  EXPECT_EQ(named["AB/curve"], (std::vector<int>{3}));
  EXPECT_EQ(named["CU/curve"], (std::vector<int>{1, 2}));
}

// The notebook lines Python's struct reads from the notebook's layout.
std::vector<std::string> Notebook(const std::string& path) {
  return Python("notebook '" + path + "'");
}

// A new "dist" item from the window: the notebook made on the first visit
// with its page and records, the picked record, an element from the
// chooser's list and an entity item added from it.
TEST_F(CheckSheetEndToEnd, ANewDistanceItemTakesItsNameFromTheNotebook) {
  const programrun::RunOutput out = Run("items-dist.txt");
  EXPECT_NE(out.log.find("No item has this tag. Add an entity item?"), std::string::npos)
      << out.log;
  const std::vector<std::string> book = Notebook(data_ + "/dist.ntb");
  const std::vector<std::string> expected = {
      "length 360",
      "head 1 1 1 zero 1",
      "page 1 3 " + itemtest::Hex("Skirt", 12),
      "record 1 1 " + itemtest::Hex("Waist", 12) + " " + itemtest::Hex("W", 8),
      "record 1 2 " + itemtest::Hex("Hip", 12) + " " + itemtest::Hex("H", 8),
      "record 1 3 " + itemtest::Hex("Chest", 12) + " " + itemtest::Hex("C", 8)};
  EXPECT_EQ(book, expected);
  const Sheet s = Work();
  const SheetRow* hip = Row(s, "H");
  ASSERT_NE(hip, nullptr);
  EXPECT_EQ(hip->kind, grading::kItemDist);
  const SheetRow* zz = Row(s, "ZZ");
  ASSERT_NE(zz, nullptr);
  EXPECT_EQ(zz->kind, grading::kItemEntity);
  EXPECT_EQ(zz->compute, 1);
  // The dist record: mode 1, "AB", "ZZ", ends 1 and 1, factor 1.
  std::string record;
  for (const std::string& line : Python("sheetexact '" + data_ + "/$$temp.chk'"))
    if (line.find(" " + itemtest::Hex("H", 8) + " ") != std::string::npos)
      record = line.substr(line.rfind(' ') + 1);
  EXPECT_EQ(record, "0100" + itemtest::Hex("AB", 6) + itemtest::Hex("ZZ", 6) + "010001000000803f");
}

// Names typed with a blank inside keep it: the notebook's page title and
// record, and the item taken into the grading check sheet.
TEST_F(CheckSheetEndToEnd, NotebookNamesKeepTheirBlanks) {
  Run("items-blanks.txt");
  const std::vector<std::string> book = Notebook(data_ + "/input.ntb");
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[2], "page 1 1 " + itemtest::Hex("Hem line", 12));
  EXPECT_EQ(book[3], "record 1 1 " + itemtest::Hex("Hem width", 12) + " " + itemtest::Hex("HW", 8));
  std::vector<std::string> rows;
  for (const std::string& line : Python("sheetexact '" + data_ + "/$$temp.grn'"))
    if (line.rfind("row ", 0) == 0) rows.push_back(line);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find(" " + itemtest::Hex("Hem width", 12) + " " + itemtest::Hex("HW", 8) + " "),
            std::string::npos)
      << rows[0];
}

// Tools code 23 on the grading check sheet: an item ended into the working
// copy, then one added and cancelled.
TEST_F(CheckSheetEndToEnd, TheGradingCheckSheetKeepsWhatWasEndedNotWhatWasCancelled) {
  Run("items-grading.txt");
  const Sheet s = SheetRead(data_ + "/$$temp.grn");
  EXPECT_EQ(Tags(s), std::vector<std::string>{"W"});
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].kind, grading::kItemInput);
  const std::vector<std::string> book = Notebook(data_ + "/input.ntb");
  ASSERT_GE(book.size(), 3u);
  EXPECT_EQ(book[2], "page 1 0 " + itemtest::Hex("Std", 12));
}

// The spreadsheet export from the value screen's "Export" button: the
// shown input rows go into "ZOR2EXCL.PRM", the converter starts beside the
// run and makes the workbook in the work folder; openpyxl and LibreOffice
// read it back: the row number, name and tag, the three sizes' values with
// three decimals, the heading row bold.
TEST_F(CheckSheetEndToEnd, TheShownRowsAreExportedToAWorkbook) {
  Run("items-export.txt");
  const std::string work = programrun::WorkFolderOf(home_);
  ASSERT_TRUE(fs::exists(work + "/ZOR2EXCL.PRM"));
  // The converter runs on after the program ends: wait for its workbook,
  // which it renames into place only once whole.
  ASSERT_TRUE(programrun::WorkbookAwait(work + "/ZORDAL3.xlsx"))
      << "the converter made no workbook";
  std::map<std::string, std::string> facts;
  for (const std::string& line : itemtest::CommandLines(
           "/usr/bin/python3 '" + (kGrading / "oracle" / "workbook_reader.py").string() + "' '" +
           work + "/ZORDAL3.xlsx' '" + home_ + "/scratch'")) {
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    facts[line.substr(0, b)] = line.substr(b + 1);
  }
  const std::map<std::string, std::string> expected = {
      {"cell A3", "1"},    {"cell B3", "IN"},  {"cell C3", "IN"},    {"cell D3", "40"},
      {"cell E3", "42"},   {"cell F3", "44"},  {"csv D3", "40.000"}, {"csv F3", "44.000"},
      {"cell B2", "Name"}, {"cell C2", "Tag"}, {"bold B2", "1"},     {"bold D2", "1"}};
  for (const auto& [fact, value] : expected) EXPECT_EQ(facts[fact], value) << fact;
  // Only the input row is shown, so only it goes out; no fourth size.
  EXPECT_EQ(facts.count("cell B4"), 0u);
  EXPECT_EQ(facts.count("cell G2"), 0u);
}

// Pitches from the value screen ("Pitch", "Pitch screen"): the input item
// IN with the base 80 and the step 2 in the current size 2 of sizes 1 to
// 3 becomes 78, 80 and 82 in the working copy.
TEST_F(CheckSheetEndToEnd, APitchAppliedGradesTheInputItemAboutTheCurrentSize) {
  Run("items-pitch.txt");
  const Sheet s = Work();
  const SheetRow* in = Row(s, "IN");
  ASSERT_NE(in, nullptr);
  ASSERT_GE(in->values.size(), 3u);
  EXPECT_NEAR(in->values[0], 78.0, 1e-4);
  EXPECT_NEAR(in->values[1], 80.0, 1e-4);
  EXPECT_NEAR(in->values[2], 82.0, 1e-4);
}

// Element tagging from the value screen ("Tagging"): "Clear names" takes
// the names of AB and AR in size 1 (sizes 2 and 3 passed with the right
// button and the click of "cktag3"); "Name unnamed" then asks for AB and
// AR in size 1 only: the line named ZZ is picked for AB, "ckerr5" answered
// No (asked again), picked again and answered Yes; PL picked for AR and
// answered Cancel (AR stays unnamed). The names are read back through the
// store library.
TEST_F(CheckSheetEndToEnd, TaggingClearsAndNamesWithTheAlreadyNamedQuestion) {
  const programrun::RunOutput out = Run("items-tagging.txt");
  EXPECT_EQ(Boxes(out).size(), 3u) << out.log;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::map<std::string, std::vector<int>> named;  // name -> sizes
  float abFirst = -1.0f;
  programrun::LiveElementsVisit([&](int16_t n, int16_t, store::ElementScratchBuffers& sc) {
    char name[8] = {};
    int16_t number = n, count = 0;
    display::ElementNameQuery(1, name, &number, 0, &count);
    std::string text(name, strnlen(name, 6));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return;
    named[text].push_back(sc.attrs[store::kAttrSize]);
    if (text == "AB" && sc.attrs[store::kAttrSize] == 1) abFirst = sc.rec[2];
  });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(named["AB"], (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(abFirst, 1.0f) << "size 1's AB is the line (0,0)-(1,0) that was ZZ";
  EXPECT_EQ(named["ZZ"], (std::vector<int>{3}));
  EXPECT_EQ(named["AR"], (std::vector<int>{2, 3}));
  EXPECT_EQ(named["PL"], (std::vector<int>{1, 2, 3}));
}

// "Clear all names" (tagging mode 5) answered OK: no element keeps a name.
TEST_F(CheckSheetEndToEnd, ClearAllNamesTakesEveryName) {
  const programrun::RunOutput out = Run("items-tagging-all.txt");
  EXPECT_EQ(Boxes(out).size(), 1u) << out.log;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int named = 0, elements = 0;
  programrun::LiveElementsVisit([&](int16_t n, int16_t, store::ElementScratchBuffers&) {
    char name[8] = {};
    int16_t number = n, count = 0;
    display::ElementNameQuery(1, name, &number, 0, &count);
    ++elements;
    named += name[0] != 0 && name[0] != ' ' ? 1 : 0;
  });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(elements, 14);
  EXPECT_EQ(named, 0);
}

// The sizes in which each element name is found, through the store library.
std::map<std::string, std::vector<int>> NamedSizes(const std::string& home) {
  std::map<std::string, std::vector<int>> named;
  if (!programrun::WorkFileLeftOpen(home)) return named;
  programrun::LiveElementsVisit([&](int16_t n, int16_t, store::ElementScratchBuffers& sc) {
    char name[8] = {};
    int16_t number = n, count = 0;
    display::ElementNameQuery(1, name, &number, 0, &count);
    std::string text(name, strnlen(name, 6));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) named[text].push_back(sc.attrs[store::kAttrSize]);
  });
  programrun::WorkFileLeftClose(home);
  return named;
}

// "Name marked" (tagging mode 2) with row AR marked: in size 1 the line
// named ZZ is picked and takes the name AR without the already-named
// question; the right button in size 2 ends the tagging there.
TEST_F(CheckSheetEndToEnd, TaggingTheMarkedRowsNamesWithoutAQuestion) {
  const programrun::RunOutput out = Run("items-tagging-marked.txt");
  EXPECT_EQ(Boxes(out).size(), 0u) << out.log;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::string lineName;  // the size-1 line (0,0)-(1,0), ZZ before
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind != store::kKindLine || sc.attrs[store::kAttrSize] != 1 || sc.rec[2] != 1.0f) return;
    char name[8] = {};
    int16_t number = n, count = 0;
    display::ElementNameQuery(1, name, &number, 0, &count);
    lineName.assign(name, strnlen(name, 6));
  });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(lineName.substr(0, 2), "AR");
  const std::map<std::string, std::vector<int>> named = NamedSizes(home_);
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named.at("ZZ"), (std::vector<int>{3}));
  EXPECT_EQ(named.at("AB"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(named.at("PL"), (std::vector<int>{1, 2, 3}));
}

// "Show names" (tagging mode 3) shows each size alone, waiting for a click
// in each: the line ZZ of sizes 1 and 3 stands in their pictures and not
// in size 2's; no name changes.
TEST_F(CheckSheetEndToEnd, ShowNamesShowsEachSizeInTurn) {
  const programrun::RunOutput out = Run("items-tagging-review.txt");
  EXPECT_EQ(Boxes(out).size(), 0u) << out.log;
  const std::string work = programrun::WorkFolderOf(home_) + "/";
  // ZZ, (0,0)-(1,0), lies from pixel (78, 598) to (83, 598).
  const platform::ui::Rect zz{79, 594, 84, 602};
  std::vector<int> drawn;
  for (const char* shot : {"review1.png", "review2.png", "review3.png"}) {
    const picturetest::Pixels p = picturetest::Load(work + shot);
    ASSERT_GT(p.width, 0) << shot;
    drawn.push_back(picturetest::Drawn(picturetest::Crop(p, zz)));
  }
  EXPECT_GT(drawn[0], 0);
  EXPECT_EQ(drawn[1], 0);
  EXPECT_GT(drawn[2], 0);
  const std::map<std::string, std::vector<int>> named = NamedSizes(home_);
  ASSERT_FALSE(named.empty());
  for (const char* name : {"AB", "AR", "PL", "CU"})
    EXPECT_EQ(named.at(name), (std::vector<int>{1, 2, 3})) << name;
  EXPECT_EQ(named.at("ZZ"), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace check_sheet_e2e_cases
}  // namespace shell
