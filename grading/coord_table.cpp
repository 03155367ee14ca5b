// The coordinate table shown as editable text; see the header.
#include "grading/coord_table.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace grading {

namespace {

// Longest text the table dialog takes: a title and a line per size for
// each of up to ten rows.
constexpr int kTextMax = 32000;

// Strips carriage returns as well as blanks, because getline splits at the newline only and would
// leave one at the end of each line of CRLF text. A line of nothing but such characters comes back
// empty.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Three decimals are kept, so a value goes through the text rounded: 1.23456 is shown as 1.235 and
// read back as 1.235.
std::string Pair(int size, float x, float y) {
  char line[80];
  std::snprintf(line, sizeof line, "%d: %.3f %.3f", size, static_cast<double>(x),
                static_cast<double>(y));
  return line;
}

}  // namespace

std::string CoordTableText(const CoordTable& table) {
  std::string out;
  for (const CoordRow& row : table.rows) {
    out += row.title + "\n";
    for (int s = 1; s <= kCoordSizes; ++s) {
      if (!table.sizeUsed[static_cast<size_t>(s - 1)]) continue;
      const std::string pair = Pair(s, row.values[static_cast<size_t>(2 * (s - 1))],
                                    row.values[static_cast<size_t>(2 * (s - 1) + 1)]);
      out += (row.editable ? pair : "(" + pair + ")") + "\n";
    }
  }
  return out;
}

// Works on a copy and keeps a current row, which each title line switches; value lines belong to
// the title last seen.
bool CoordTableTextRead(const std::string& text, CoordTable& table) {
  CoordTable edited = table;
  CoordRow* row = nullptr;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty()) continue;
    bool isTitle = false;
    for (CoordRow& r : edited.rows) {
      if (r.title != line) continue;
      row = &r;
      isTitle = true;
    }
    // Lines ahead of the first title have no row to go to and are skipped, as are parenthesised
    // lines even under an editable row.
    if (isTitle || row == nullptr || !row->editable || line.front() == '(') continue;
    int size = 0;
    double x = 0.0, y = 0.0;
    char rest = 0;
    // The trailing %c catches leftovers: "3: 1.5 2 x" converts four items instead of three and is
    // refused. The range test on size comes before it indexes sizeUsed.
    if (std::sscanf(line.c_str(), "%d : %lf %lf %c", &size, &x, &y, &rest) != 3 || size < 1 ||
        size > kCoordSizes || !edited.sizeUsed[static_cast<size_t>(size - 1)] ||
        !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return false;
    // Size 3 fills values 4 and 5.
    row->values[static_cast<size_t>(2 * (size - 1))] = static_cast<float>(x);
    row->values[static_cast<size_t>(2 * (size - 1) + 1)] = static_cast<float>(y);
  }
  // Reached only when no line was refused, so a bad line late in the text discards the earlier
  // edits too.
  table = edited;
  return true;
}

int16_t CoordTableShow(int16_t, CoordTable& table) {
  platform::ui::TextDialogSpec spec;
  spec.caption = messages::MessageTextGet(messages::kCategoryViews, "qcoordtab1");
  spec.label = messages::MessageTextGet(messages::kCategoryViews, "qcoordtab2");
  spec.text = CoordTableText(table);
  spec.maxBytes = kTextMax;
  std::string text;
  int chosen = -1;
  // Anything but OK leaves before the text is parsed, so the table stays as it was.
  if (platform::ui::TextDialogRun(store::ScreenWindow(), spec, &text, &chosen) !=
      platform::ui::IDOK)
    return 0;
  if (!CoordTableTextRead(text, table)) {
    platform::ui::MessageBoxShow(store::ScreenWindow(),
                                 messages::MessageTextGet(messages::kCategoryViews, "qcoordtab3"),
                                 spec.caption, platform::ui::MB_OK);
    return -1;
  }
  return 1;
}

}  // namespace grading
