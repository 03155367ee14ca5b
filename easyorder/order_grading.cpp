// The easy-order link.
#include "easyorder/order_grading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "files/device_settings.h"
#include "files/interface_file.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/files/le_codec.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "store/files/par_file_modes.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Runs easy-order grading from an interface file without the user marking points. A run loads the
// named rules, reads the sizes and then the value table from the same line stream, collects the
// numbered elements of the master size as points, and works through the rule lines once for each
// size to make. Each step starts only if the one before succeeded. Sizes and points stay in one
// file-wide record between the steps, while rules, links and the error state live in the shared
// grading record, which is cleared at the end of the run.
constexpr int kListRecords = 10;
constexpr int kListRecordBytes = 50;
constexpr int kSetFolderBytes = 128;
constexpr int kSetShortBytes = kListRecords * kListRecordBytes + 2;
// The short layout is 10 * 50 + 2 = 502 bytes and the long one 10 * 178 + 2 = 1782, so the length
// alone tells them apart.
constexpr int kSetLongBytes = kListRecords * (kSetFolderBytes + kListRecordBytes) + 2;

// An element with its two grading-point numbers, and the indices of its
// two end points in the point table.
struct Point {
  int16_t element = 0;
  int32_t first = 0, second = 0;
  // Both stay 0 until a link for the element is found, which is how elements without end points
  // are recognised.
  int16_t start = 0, end = 0;
};

struct Run {
  OrderSizes sizes;
  std::vector<Point> points;
};
// This outlives the closing of a run, so the sizes can still be asked for afterwards.
Run g;

void Warn(const char* key, const char* title) {
  ui::MessageBoxShow(0, messages::MessageTextGet(messages::kCategoryGeneral, key), title,
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// A blank-padded field up to its first blank.
std::string UpToBlank(const char* field, size_t width) {
  std::string s(field, strnlen(field, width));
  // Without a blank the find gives npos and the whole field is kept.
  return s.substr(0, s.find(' '));
}

// The folder of the rule files: "$rulesv.par", else the data folder.
std::string RuleFolder() {
  const std::string folder = RuleFolderRead();
  return folder.empty() ? files::DataFolder() : folder;
}

bool IsNumber(const char* word) {
  if (word == nullptr || *word == 0) return false;
  char* end = nullptr;
  std::strtod(word, &end);
  // The number must use up the whole word, so "12.5" passes and "12.5x" does not.
  return end != word && *end == 0;
}

}  // namespace

const OrderSizes& OrderGradingSizes() { return g.sizes; }

namespace {

// A rule set file of the data folder in either of its layouts, told apart
// by length: ten 50-byte names and the count (the folder of the rules is
// "$rulesv.par"'s), or ten entries of a 128-byte folder and a 50-byte name
// and the count. Each rule with its folder; false when it cannot be read.
bool RuleSetRead(const std::string& path, std::vector<std::pair<std::string, std::string>>* rules) {
  std::vector<uint8_t> bytes;
  // An empty answer from the loader means the bytes were read.
  if (!RuleFileBytesLoad(platform::NativePath(path), kSetLongBytes, &bytes).empty()) return false;
  int width = 0, folderBytes = 0;
  if (bytes.size() == static_cast<size_t>(kSetShortBytes)) {
    width = kListRecordBytes;
  } else if (bytes.size() == static_cast<size_t>(kSetLongBytes)) {
    width = kSetFolderBytes + kListRecordBytes;
    folderBytes = kSetFolderBytes;
  } else {
    return false;
  }
  // The count stands behind the ten records, at byte 500 or 1780.
  const int16_t used = store::LeShortGet(bytes.data() + kListRecords * width);
  const std::string shared = folderBytes == 0 ? RuleFolder() : "";
  // The count from the file is capped at the ten records there are; zero or less gives no rules
  // but is still a successful read.
  for (int i = 0; i < used && i < kListRecords; ++i) {
    const char* record = reinterpret_cast<const char*>(bytes.data()) + i * width;
    const std::string rule = UpToBlank(record + folderBytes, kListRecordBytes);
    std::string folder = folderBytes == 0 ? shared : UpToBlank(record, folderBytes);
    // A long entry may leave its folder blank and then uses the common one.
    if (folder.empty()) folder = RuleFolder();
    if (!rule.empty()) rules->emplace_back(folder, rule);
  }
  return true;
}

}  // namespace

int16_t OrderGradingRuleLoad(const char* name) {
  const std::string given = name != nullptr ? name : "";
  std::vector<std::pair<std::string, std::string>> rules;
  // A name holding ".egp" is a list of rules; any other name is taken as one rule in the common
  // folder.
  if (given.find(".egp") != std::string::npos) {
    char path[store::kPathMax] = {};
    store::PathBuild(given.c_str(), files::DataFolder().c_str(), ".egp", path);
    if (!RuleSetRead(path, &rules)) {
      char text[200];
      messages::MessageFormat(text, sizeof text, "The rules cannot be found [ %s ]", "s",
                              given.c_str());
      ui::MessageBoxShow(0, text, "EASY_ORDER_GRADING", ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 1;
    }
    // The list's name is the rules' source, cut to its slot.
    std::string source = UpToBlank(given.c_str(), given.size());
    if (source.size() > kRuleSourceBytes - 1) source.resize(kRuleSourceBytes - 1);
    for (const auto& rule : rules) EasyGradeRuleAdd(rule.second.c_str(), source.c_str());
  } else {
    rules.emplace_back(RuleFolder(), given);
    EasyGradeRuleAdd(given.c_str(), "");
  }
  // This reset keeps the rule set, so the names just added survive, while templates, variables and
  // rule lines of earlier rules are gone before the files are read.
  EasyGradeReset(kResetKeepWork);
  int16_t number = 0;
  for (const auto& rule : rules) {
    // The number is set before each read and counts from 1 in list order, so that it stands for
    // the file being read.
    EasyGradeStateGet().ruleFileNumber = ++number;
    EasyGradeRuleFileIo(kRuleFileRead, rule.first.c_str(), rule.second.c_str());
  }
  return 0;
}

int16_t OrderGradingSizesRead() {
  g.sizes = OrderSizes{};
  while (files::InterfaceLineRead() == 0) {
    const char* key = files::InterfaceWord(0);
    // The end mark and the end of the file both lead to the checks below, so a section cut short
    // passes if it named a master and a size.
    if (files::InterfaceWordEqual(key, "[END") == 0) break;
    if (files::InterfaceWordEqual(key, "OUTPUT") == 0) {
      g.sizes.output = true;
      continue;
    }
    const bool master = files::InterfaceWordEqual(key, "MSIZE") == 0;
    const bool make = files::InterfaceWordEqual(key, "GSIZE") == 0;
    if (!master && !make) continue;
    // The limit is tested before the size is looked up, so a GSIZE line beyond it is refused
    // whatever it names.
    if (make && g.sizes.count >= kOrderSizesMax) {
      Warn("siegsize3", "INTERF");
      return 1;
    }
    const int16_t size = files::InterfaceSizeFind(files::InterfaceWord(1));
    // An unknown size is passed over without a message; if it was the only master, the check after
    // the loop reports it.
    if (size == 0) continue;
    if (master) {
      // With several MSIZE lines the last known size wins.
      g.sizes.master = size;
    } else {
      g.sizes.make[size] = true;
      ++g.sizes.count;
    }
  }
  if (g.sizes.master == 0) {
    Warn("siegsize1", "INTERF");
    return 1;
  }
  if (g.sizes.count == 0) {
    Warn("siegsize2", "INTERF");
    return 1;
  }
  return 0;
}

int16_t OrderGradingTableRead() {
  while (files::InterfaceLineRead() == 0) {
    if (files::InterfaceWordEqual(files::InterfaceWord(0), "[END") == 0) return 0;
    // Every value line is checked, whether or not an item takes it: a
    // partner's mistake shows even before the items exist.
    const int16_t size = files::InterfaceSizeFind(files::InterfaceWord(0));
    if (size == 0) {
      // A bad line stops the whole table, as the caller then skips collecting and computing.
      Warn("siegtbl1", "INTERF");
      return 1;
    }
    if (!IsNumber(files::InterfaceWord(2))) {
      Warn("siegtbl2", "INTERF");
      return 1;
    }
    const float value = static_cast<float>(std::atof(files::InterfaceWord(2)));
    const std::string item = files::InterfaceWord(1);
    // The loop does not stop at the first match, so items sharing a name all take the value.
    for (int16_t i = 0; i < EasyGradeItemCount(); ++i)
      if (UpToBlank(EasyGradeItemName(i).c_str(), 12) == item) EasyGradeValueSet(i, size, value);
  }
  // Reaching this point means the lines ran out before the end mark, which counts as a failure
  // even if all values were good.
  Warn("siegtbl3", "INTERF");
  return 1;
}

int16_t OrderGradingPointsCollect() {
  g.points.clear();
  // With no work file open the count is 0, and the run ends with the warning about missing points.
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    // Only elements of the master size become points; the other sizes are built from them later.
    if (kind < 1 || kind > 89 || sc.attrs[store::kAttrSize] != g.sizes.master) continue;
    int16_t numbers[2] = {0, 0};
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoFourBytes, numbers);
    // A first number of 0 marks an element that takes no part, whatever its second number is.
    if (numbers[0] == 0) continue;
    EasyGradePointArgs a;
    a.handle = geometry::ElementRefValueMake(1, 0, n, 0, 0);
    if (EasyGradePointRegister(a, sc) != 0) return 1;
    Point p{n, numbers[0], numbers[1]};
    // Registering must come first, since it is from the links that the element's two point indices
    // are taken.
    for (const EasyGradeLink& l : EasyGradeStateGet().links)
      if (l.element == n) p.start = l.start, p.end = l.end;
    if (p.start == 0) continue;  // a kind without end points
    // The interface run numbers points whatever they carry.
    for (const auto& [index, number] : {std::pair{p.start, p.first}, std::pair{p.end, p.second}}) {
      EasyGradePointArgs give;
      give.index = index;
      give.number[0] = static_cast<int16_t>(number);
      EasyGradePointSet(kPointNumber, give);
    }
    g.points.push_back(p);
  }
  if (g.points.empty()) {
    Warn("siegplst1", "INTERFACE");
  } else {
    EasyGradePointMarkDraw(kMarksCurrent, 0, 1);
  }
  return static_cast<int16_t>(g.points.size());
}

int16_t OrderGradingCompute() {
  EasyGradeWindowsShow(kWindowsShowSome);
  EasyGradeRun& run = EasyGradeStateGet().run;
  run.error = 0;
  run.failedLine = 0;
  // Refused before any size is touched, so the caller can read a result of 1 as having no lines to
  // run.
  if (EasyGradeEditorField() == 0 || EasyGradeEditorLineCount() <= 0) return 1;
  for (int16_t s = 1; s <= kOrderSizesMax; ++s) {
    if (!g.sizes.make[s]) continue;
    // The drawing size is switched before the measures are loaded and the lines run, and put back
    // to the master at the end of each turn.
    store::DrawSizeSet(s);
    EasyGradeMeasuresLoadSize(s);
    for (int line = 0; line < EasyGradeEditorLineCount(); ++line) {
      std::string text;
      EasyGradeEditorLineGet(line, text);
      if (text.empty()) continue;
      // A failing line does not stop the size; later lines and sizes still run, and only the flag
      // and the first failure are kept.
      if (EasyGradeRuleLineRun(text.data(), static_cast<int16_t>(text.size())) == 0) continue;
      run.error = 1;
      // Lines count from 1 for the user, so index 4 is reported as 5. The first failure over all
      // sizes stays.
      if (run.failedLine == 0) run.failedLine = static_cast<int16_t>(line + 1);
    }
    EasyGradeMeasuresStoreSize(s);
    // For the master size the lines run and the measures are stored, but nothing is built, since
    // its elements are the source.
    if (s != g.sizes.master) {
      // A failed build sets the flag without a line, so the message can name step 0.
      if (EasyGradeSizesBuild() != 0) run.error = 1;
      EasyGradeSeamsNotchesRebuildInSize(s);
    }
    store::DrawSizeSet(g.sizes.master);
  }
  return 0;
}

int16_t OrderGradingSizesApply() {
  if (files::Interface().mode == 0) return 1;
  for (Point& p : g.points) {
    EasyGradePointArgs a;
    a.index = p.start;
    // If a point cannot be read, the number collected earlier is written back unchanged.
    if (EasyGradePointSet(kPointRead, a) == 0) p.first = a.number[0];
    a.index = p.end;
    if (EasyGradePointSet(kPointRead, a) == 0) p.second = a.number[0];
    int16_t numbers[2] = {static_cast<int16_t>(p.first), static_cast<int16_t>(p.second)};
    store::ElementInfoIo(1, store::kInfoWrite, p.element, store::kInfoFourBytes, numbers);
  }
  return 0;
}

int16_t OrderGradingRun() {
  if (files::Interface().mode != 1) return 1;
  // Cleared here because a failing rule load would skip the size reading that resets it.
  g.sizes.output = false;
  EasyGradeReset(kResetAll);
  char name[256] = {};
  int16_t length = 0, kind = 0, code = 0, button = 0;
  files::InterfaceFileRun(&code, name, &length, &kind, &button);
  int16_t status = OrderGradingRuleLoad(name);
  // Sizes come before the table because both take their lines from the same stream in file order.
  if (status == 0) status = OrderGradingSizesRead();
  if (status == 0) status = OrderGradingTableRead();
  if (status == 0) {
    // The master must be the drawing size before points are collected and rules run.
    store::DrawSizeSet(g.sizes.master);
    if (files::Interface().checkSwitch != 0) {
      EasyGradeWindowsShow(kWindowsHide);
      EasyGradeSizeList();
      EasyGradeWindowsShow(kWindowsShow);
    }
    if (OrderGradingPointsCollect() <= 0) {
      status = kOrderNoPoints;
    } else {
      // Failing lines leave the status at 0; they show only in the run's error flag, so both are
      // tested below.
      status = OrderGradingCompute();
      // The partner's run goes on without a dialog; what failed is told,
      // as a rule run from the menu tells it, so that no size is taken for
      // graded when it is not.
      const EasyGradeRun& run = EasyGradeStateGet().run;
      if (status != 0) {
        ui::MessageBoxShow(0, "The rules hold no line to run.", "EASY_ORDER_GRADING",
                           ui::MB_OK | ui::MB_ICONEXCLAMATION);
      } else if (run.error != 0) {
        char text[40];
        std::snprintf(text, sizeof text, " Error Step = %d ", static_cast<int>(run.failedLine));
        ui::MessageBoxShow(0, text, EasyGradeLine("egproc6", 2).c_str(),
                           ui::MB_OK | ui::MB_ICONEXCLAMATION);
      }
    }
  }
  // Closing happens on every path past the mode check, and only after the messages, because it
  // clears the run record they read.
  EasyGradeClose();
  return status;
}

}  // namespace easyorder
