// formula_eval: works formulas out, one a line of the standard input, in one
// process (formula variables and the last assigned value carry over from line
// to line), and prints "status value" per line (value as "%.7g"). The boxes a
// formula shows go to the standard error as `box "caption" text`.
//
//   formula_eval [--mode 0|1|2] [--size N] [--grading-size N]
//                [--item CODE,KIND,MARK[,VALUE...]]... [--program-folder DIR]
//
// --mode       the name mode (0 check sheet and formula variables, 1 macro
//              scalars, 2 pattern variables); 0 by default
// --size       the size plain item names read (FormulaSize); 1 by default
// --grading-size  the current grading size, which "$" names read
// --item       one check-sheet item: its code, kind, mark and its values in
//              sizes 1, 2, ... (sizes not given hold 0); the items are kept in
//              the order given, at most 300
// --program-folder  the folder of the compiled messages (zive-venq.tbl and
//              .mes); the build's program folder by default
// Modes 1 and 2 have no scalars or variables here: their names are unknown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "messages/message_text.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"

namespace {

constexpr int kItemMax = 300;
constexpr int kSizeMax = 100;
// Boxes one formula may show: a lookup's while applying, one more when its
// result is read after a failure, and the formula's own.
constexpr int kBoxesPerFormula = 4;

struct Item {
  char code[8];
  int16_t kind = 0;
  int16_t mark = 1;
  float values[kSizeMax] = {};
};

int Usage(const char* why) {
  std::fprintf(stderr, "formula_eval: %s\n", why);
  std::fprintf(
      stderr,
      "usage: formula_eval [--mode 0|1|2] [--size N] [--grading-size N]\n"
      "                    [--item CODE,KIND,MARK[,VALUE...]]... [--program-folder DIR]\n");
  return 2;
}

bool IntegerRead(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// CODE,KIND,MARK[,VALUE...]: the code at most 8 characters, blank-padded.
bool ItemRead(const std::string& text, Item* item) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 3 || parts[0].empty() || parts[0].size() > 8) return false;
  if (parts.size() - 3 > static_cast<size_t>(kSizeMax)) return false;
  std::memset(item->code, ' ', sizeof item->code);
  std::memcpy(item->code, parts[0].data(), parts[0].size());
  long kind = 0, mark = 0;
  if (!IntegerRead(parts[1].c_str(), -32768, 32767, &kind) ||
      !IntegerRead(parts[2].c_str(), -32768, 32767, &mark))
    return false;
  item->kind = static_cast<int16_t>(kind);
  item->mark = static_cast<int16_t>(mark);
  for (size_t i = 3; i < parts.size(); ++i) {
    char* end = nullptr;
    item->values[i - 3] = std::strtof(parts[i].c_str(), &end);
    if (end == parts[i].c_str() || *end != '\0') return false;
  }
  return true;
}

// The boxes of the last formula to the standard error; fresh answers for the
// next one.
void BoxesReport() {
  for (const auto& entry : platform::ui::ScriptLogTake())
    if (entry.kind == "box")
      std::fprintf(stderr, "box \"%s\" %s\n", entry.title.c_str(), entry.text.c_str());
  platform::ui::ScriptReset();
  std::string answers;
  for (int i = 0; i < kBoxesPerFormula; ++i) answers += "box OK\n";
  platform::ui::ScriptAppend(answers);
}

}  // namespace

int main(int argc, char** argv) {
  int16_t mode = formula::kFormulaNamesCheckSheet;
  long size = 1;
  long gradingSize = 0;
  std::string folder = QUELMAR_BIN_DIR;
  std::vector<Item> items;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + arg).c_str());
    const char* value = argv[++i];
    long number = 0;
    if (arg == "--mode") {
      if (!IntegerRead(value, 0, 2, &number)) return Usage("the mode is 0, 1 or 2");
      mode = static_cast<int16_t>(number);
    } else if (arg == "--size") {
      if (!IntegerRead(value, -32768, 32767, &size)) return Usage("the size is a short");
    } else if (arg == "--grading-size") {
      if (!IntegerRead(value, 1, 255, &gradingSize)) return Usage("the grading size is 1 to 255");
    } else if (arg == "--item") {
      Item item;
      if (items.size() == static_cast<size_t>(kItemMax)) return Usage("at most 300 items");
      if (!ItemRead(value, &item)) return Usage(("a bad item: " + std::string(value)).c_str());
      items.push_back(item);
    } else if (arg == "--program-folder") {
      folder = value;
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::ui::UiInit(argc, argv);
  if (messages::MessageFilesOpen((folder + "/zive-venq.tbl").c_str(),
                                 (folder + "/zive-venq.mes").c_str()) != 0) {
    std::fprintf(stderr, "formula_eval: no messages in %s\n", folder.c_str());
    platform::ui::UiShutdown();
    return 2;
  }

  const formula::FormulaNames names{mode, static_cast<int16_t>(size)};
  if (gradingSize > 0) store::DrawSizeSet(static_cast<int16_t>(gradingSize));
  formula::CheckSheetLookupSet(formula::CheckSheetLookup{
      [&items] { return static_cast<int16_t>(items.size()); },
      [&items](const char* name, int16_t* mark) -> int16_t {
        for (size_t i = 0; i < items.size(); ++i) {
          if (items[i].kind < 0 || items[i].kind > 3) continue;
          if (!formula::CheckSheetCodeMatches(items[i].code, name)) continue;
          *mark = items[i].mark;
          return static_cast<int16_t>(i + 1);
        }
        return 0;
      },
      [&items](int16_t item, int16_t at) { return items[item - 1].values[at - 1]; }});

  BoxesReport();
  std::string line;
  long number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (line.size() > 32766) {
      std::fprintf(stderr, "formula_eval: line %ld is longer than 32,766 bytes\n", number);
      std::printf("1 0\n");
      std::fflush(stdout);
      continue;
    }
    float result = 0.0f;
    const int16_t status =
        formula::FormulaEvaluate(line.data(), static_cast<int16_t>(line.size()), &result, names);
    BoxesReport();
    // One line out for each line in, at once: a caller may feed the next
    // formula after reading the answer to the last.
    std::printf("%d %.7g\n", status, static_cast<double>(result));
    std::fflush(stdout);
  }
  std::fflush(stdout);
  messages::MessageFilesClose();
  platform::ui::UiShutdown();
  return 0;
}
