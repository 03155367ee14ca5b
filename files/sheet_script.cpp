// The spreadsheet command script.
#include "files/sheet_script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"

namespace files {

namespace {

namespace ui = platform::ui;

// The one open script; only one is written at a time.
std::FILE* g_script = nullptr;

// FirstLine uses this width both as the stride of its message buffer and as the limit for reading
// one line of it, so the two uses must stay the same number.
constexpr int kLineWidth = 40;

std::string FirstLine(int16_t category, const char* key) {
  char lines[4][kLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kLineWidth);
  // A message that fills all 40 bytes need not end in a zero; the bounded length stops it from
  // running on into the next slot.
  return std::string(lines[0], strnlen(lines[0], kLineWidth));
}

// The size is passed because cell texts are built as byte strings. An empty line has size 0, which
// ScriptLineWrite takes as "up to the zero", so it still comes out as a bare CR LF.
int16_t Write(const std::string& line) {
  return ScriptLineWrite(line.data(), static_cast<int32_t>(line.size()), 1);
}

bool InRange(int16_t column, int16_t row) {
  return column >= 1 && column <= kScriptColumnMax && row >= 1 && row <= kScriptRowMax;
}

std::string Format(const char* format, double value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A formatting line of a range: the prefix, then the fields; a line that
// would not fit its buffer is refused.
int16_t RangeLine(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                  const std::string& fields) {
  std::string line;
  // Each corner is checked on its own and their order is not, so a range given backwards is
  // written as it stands.
  if (ScriptRangePrefix(column1, row1, column2, row2, &line) != 0) return 1;
  // The fields bring their own leading comma, since the value between "=" and that comma stays
  // empty: corners (1,1) and (3,2) with ",HALIGN=CENTER" give "A1:C2=,HALIGN=CENTER".
  line += fields;
  if (line.size() > kScriptLineMax) return 1;
  return Write(line);
}

int16_t ColumnLine(int16_t column, const std::string& fields) {
  std::string line;
  // A column is addressed through its cell in row 1: width 12.5 for column 3 becomes
  // "C1=,WIDTH=12.500000".
  if (ScriptCellPrefix(column, 1, &line) != 0) return 1;
  return Write(line + fields);
}

// Null stands for a code outside 1 to 3; the callers turn it into 1 before anything reaches the
// script.
const char* Word(int16_t code, const char* a, const char* b, const char* c) {
  switch (code) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    default: return nullptr;
  }
}

std::string StyleFields(int16_t style, int16_t weight, const char* styleKey,
                        const char* weightKey) {
  std::string fields;
  // A value outside its range drops its field without refusing the line, so a caller can set the
  // style or the weight alone. With both outside, RangeLine still writes the bare range and "=".
  if (style >= 1 && style <= 7) fields += std::string(",") + styleKey + "=" + std::to_string(style);
  if (weight >= 1 && weight <= 4)
    fields += std::string(",") + weightKey + "=" + std::to_string(weight);
  return fields;
}

// The length of the first `limit` bytes of text that end on a whole
// character.
size_t WholeCharacters(const char* text, size_t limit) {
  size_t i = 0;
  while (i < limit) {
    const size_t step = platform::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // A double-byte character that would cross the limit is left out whole. With one single-byte
    // and two double-byte characters and limit 4, i goes 0, 1, 3 and stops, as 5 is too far. The
    // limit must not exceed the length of the text, because no zero is looked for here.
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

int16_t ScriptFileOpen(int16_t mode, const char* path) {
  if (mode == -1) {
    // Closing with no script open answers 1 but shows no message.
    if (g_script == nullptr) return 1;
    const int closed = std::fclose(g_script);
    // The stream is gone even when fclose fails, so the pointer is cleared before the result is
    // judged. That result matters to the exporter, as a last write error can surface here.
    g_script = nullptr;
    return closed == 0 ? 0 : 1;
  }
  // An unknown mode is turned away before the script now open is touched.
  if (mode != 0 && mode != 1) return 1;
  // Opening always ends an earlier script first, and the result of that close is not reported.
  if (g_script != nullptr) {
    std::fclose(g_script);
    g_script = nullptr;
  }
  // A null path counts as an empty one: the open is skipped and the call ends in the same message
  // as a failed open.
  const std::string native = platform::NativePath(path != nullptr ? path : "");
  if (!native.empty()) {
    if (mode == 1) std::remove(native.c_str());
    // Binary mode keeps the CR LF of ScriptLineWrite as it is; text mode on Windows would add a
    // second CR. Mode 0 uses "r+b", which needs an existing file and does not create one.
    g_script = std::fopen(native.c_str(), mode == 1 ? "w+b" : "r+b");
    // "r+b" starts at the first byte, so without this seek the new lines would overwrite the old
    // ones.
    if (g_script != nullptr && mode == 0 && std::fseek(g_script, 0, SEEK_END) != 0) {
      std::fclose(g_script);
      g_script = nullptr;
    }
  }
  if (g_script == nullptr) {
    ui::MessageBoxShow(0, messages::MessageTextGet(messages::kCategoryGeneral, "vopcls1"),
                       "FILE OPEN", ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  return 0;
}

int16_t ScriptLineWrite(const char* text, int32_t length, int16_t crlf) {
  // A length of 0 or less means the text runs up to its zero; null text writes no bytes, only the
  // line end if one is asked for.
  const size_t n = text == nullptr ? 0
                   : length > 0    ? static_cast<size_t>(length)
                                   : std::strlen(text);
  // The first step that fails skips the rest, so there is one message for a line, also when no
  // script is open. Part of a failed line may already be in the file.
  bool ok = g_script != nullptr;
  if (ok && n > 0) ok = std::fwrite(text, 1, n, g_script) == n;
  if (ok && crlf != 0) ok = std::fwrite("\r\n", 1, 2, g_script) == 2;
  // Flushing every line lets a write error show at the line that caused it, so the writers can
  // answer 1 in time for the exporter to stop.
  if (ok) ok = std::fflush(g_script) == 0;
  if (!ok) {
    ui::MessageBoxShow(0, FirstLine(messages::kCategoryExchange, "celvt2"), "ecstring",
                       ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  return 0;
}

int16_t ScriptCellRef(int16_t column, int16_t row, std::string* out) {
  out->clear();
  if (!InRange(column, row)) return 1;
  // Counted from zero, the column splits into two letters: 26 gives k 25 and "Z", 27 gives k 26
  // and "AA", 256 gives k 255, which is 9 and 21, so "IV". The first letter is left out while k is
  // below 26.
  const int k = column - 1;
  if (k / 26 >= 1) out->push_back(static_cast<char>(64 + k / 26));
  out->push_back(static_cast<char>(65 + k % 26));
  *out += std::to_string(row);
  return 0;
}

int16_t ScriptCellPrefix(int16_t column, int16_t row, std::string* out) {
  if (ScriptCellRef(column, row, out) != 0) return 1;
  *out += "=";
  return 0;
}

int16_t ScriptRangePrefix(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          std::string* out) {
  // Both references are built aside, so out stays empty unless both corners are in range.
  std::string first, second;
  out->clear();
  if (ScriptCellRef(column1, row1, &first) != 0 || ScriptCellRef(column2, row2, &second) != 0)
    return 1;
  *out = first + ":" + second + "=";
  return 0;
}

int16_t ScriptWorkbook(const char* file) {
  const std::string line = std::string("WORKBOOK=") + (file != nullptr ? file : "");
  // "WORKBOOK=" takes 9 bytes, so a file name of up to 250 bytes fits; a longer one is refused,
  // not cut.
  return line.size() > kScriptLineMax ? 1 : Write(line);
}

int16_t ScriptWorksheet(const char* name, int16_t orient, int16_t pzoom, int16_t fpwide,
                        int16_t fptall) {
  // Without a name nothing is written, yet the answer is 0, so an exporter goes on without a
  // worksheet line.
  if (name == nullptr || name[0] == 0) return 0;
  std::string line = std::string("WORKSHEET=") + name;
  if (orient == 1 || orient == 2) line += ",ORIENT=" + std::to_string(orient);
  // Zero is a real value for this field and the two below, which is why -1 has to be passed to
  // leave them out. Name "S" with 2, -1, 1, 0 gives "WORKSHEET=S,ORIENT=2,FPWIDE=1,FPTALL=0".
  if (pzoom == 0 || pzoom == 1) line += ",PZOOM=" + std::to_string(pzoom);
  if (fpwide >= 0) line += ",FPWIDE=" + std::to_string(fpwide);
  if (fptall >= 0) line += ",FPTALL=" + std::to_string(fptall);
  return line.size() > kScriptLineMax ? 1 : Write(line);
}

int16_t ScriptCellText(int16_t column, int16_t row, const char* text, int32_t length) {
  std::string line;
  if (ScriptCellPrefix(column, row, &line) != 0) return 1;
  const char* t = text != nullptr ? text : "";
  size_t n = std::strlen(t);
  // The length can only shorten the text. It does not replace the closing zero, which strlen has
  // already needed.
  if (length > 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
  // The quotes a comma needs come on top of the reference: what is left of
  // the line holds the text.
  const size_t room = kScriptLineMax - line.size() - 2;
  // For cell A1 the prefix takes 3 bytes and the quotes 2, so 254 bytes of text are left. The
  // quotes are reserved even when no comma turns up.
  n = WholeCharacters(t, n < room ? n : room);
  std::string value(t, n);
  for (size_t i = 0; i < value.size(); ++i) {
    // The second byte of a double-byte character is stepped over, so it is never taken for a quote
    // or for another lead byte.
    if (platform::IsLeadByte(static_cast<unsigned char>(value[i])) && i + 1 < value.size()) {
      ++i;
      continue;
    }
    // One byte replaces one byte, so the text still fits the room worked out above.
    if (value[i] == '"') value[i] = '\'';
  }
  // A bare comma would end the value and start a formatting field: the text 12,5 in A1 is written
  // as A1="12,5".
  if (value.find(',') != std::string::npos)
    line += "\"" + value + "\"";
  else
    line += value;
  return Write(line);
}

int16_t ScriptCellReal(int16_t column, int16_t row, float value, const char* format) {
  char text[80];
  // The format must take exactly one double. The result goes through ScriptCellText, so a format
  // that produces a comma gets its quotes there.
  std::snprintf(text, sizeof text, format != nullptr ? format : "%f", static_cast<double>(value));
  return ScriptCellText(column, row, text, 0);
}

int16_t ScriptCellInt(int16_t column, int16_t row, int16_t value) {
  return ScriptCellText(column, row, std::to_string(value).c_str(), 0);
}

int16_t ScriptRangeReals(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         const float* values, const char* format) {
  // Values are taken row by row: for B2 to C3 they go to B2, C2, B3, C3, so the array needs one
  // for every cell. The first failure stops the block and leaves the cells before it in the
  // script; a backwards range writes nothing and answers 0.
  int i = 0;
  for (int16_t r = row1; r <= row2; ++r)
    for (int16_t c = column1; c <= column2; ++c)
      if (const int16_t s = ScriptCellReal(c, r, values[i++], format); s != 0) return s;
  return 0;
}

int16_t ScriptRangeInts(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                        const int16_t* values) {
  int i = 0;
  for (int16_t r = row1; r <= row2; ++r)
    for (int16_t c = column1; c <= column2; ++c)
      if (const int16_t s = ScriptCellInt(c, r, values[i++]); s != 0) return s;
  return 0;
}

int16_t ScriptColumnWidth(int16_t column, float width) {
  return ColumnLine(column, ",WIDTH=" + Format("%f", width));
}

int16_t ScriptColumnPointWidth(int16_t column, float width) {
  return ColumnLine(column, ",PNTWID=" + Format("%f", width));
}

int16_t ScriptEchalign(int16_t column, int16_t code) {
  const char* word = Word(code, "LEFT", "CENTER", "RIGHT");
  return word == nullptr ? 1 : ColumnLine(column, std::string(",ECHALIGN=") + word);
}

int16_t ScriptRowHeight(int16_t row, float height) {
  std::string line;
  // A row is addressed through its cell in column A, as ColumnLine addresses a column through row
  // 1.
  if (ScriptCellPrefix(1, row, &line) != 0) return 1;
  return Write(line + ",HEIGHT=" + Format("%f", height));
}

int16_t ScriptHAlign(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t code) {
  const char* word = Word(code, "LEFT", "CENTER", "RIGHT");
  return word == nullptr ? 1
                         : RangeLine(column1, row1, column2, row2, std::string(",HALIGN=") + word);
}

int16_t ScriptVAlign(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t code) {
  const char* word = Word(code, "TOP", "CENTER", "BOTTOM");
  return word == nullptr ? 1
                         : RangeLine(column1, row1, column2, row2, std::string(",VALIGN=") + word);
}

int16_t ScriptFontSize(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                       int16_t points) {
  return RangeLine(column1, row1, column2, row2, ",FSIZE=" + std::to_string(points));
}

int16_t ScriptFont(int16_t column1, int16_t row1, int16_t column2, int16_t row2, const char* name) {
  return RangeLine(column1, row1, column2, row2, std::string(",FONT=") + (name ? name : ""));
}

int16_t ScriptFontStyle(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t bold,
                        int16_t italic, int16_t underline) {
  // With all three switches outside 0 and 1 the fields stay empty, and the range is still written
  // without any.
  std::string fields;
  if (bold == 0 || bold == 1) fields += ",BOLD=" + std::to_string(bold);
  if (italic == 0 || italic == 1) fields += ",ITALIC=" + std::to_string(italic);
  if (underline == 0 || underline == 1) fields += ",ULINE=" + std::to_string(underline);
  return RangeLine(column1, row1, column2, row2, fields);
}

int16_t ScriptWrapText(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t flag) {
  return RangeLine(column1, row1, column2, row2, ",WRAPT=" + std::to_string(flag));
}

int16_t ScriptFitText(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t flag) {
  return RangeLine(column1, row1, column2, row2, ",FITXT=" + std::to_string(flag));
}

int16_t ScriptBorderAll(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t style,
                        int16_t weight) {
  return RangeLine(column1, row1, column2, row2, StyleFields(style, weight, "BLTYP", "BLWHT"));
}

int16_t ScriptBorderEdge(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t style, int16_t weight, const char* styleKey,
                         const char* weightKey) {
  return RangeLine(column1, row1, column2, row2, StyleFields(style, weight, styleKey, weightKey));
}

int16_t ScriptFontColor(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                        int16_t colour) {
  return RangeLine(column1, row1, column2, row2, ",COLOR=" + std::to_string(colour));
}

int16_t ScriptFillPattern(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          int16_t pattern) {
  return RangeLine(column1, row1, column2, row2, ",PATRN=" + std::to_string(pattern));
}

int16_t ScriptPatternRgb(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t colour) {
  return RangeLine(column1, row1, column2, row2, ",PATRGB=" + std::to_string(colour));
}

int16_t ScriptNumberFormat(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                           int16_t integerDigits, int16_t decimals) {
  // Three integer digits and two decimals give "000.00_ " in quotes; without decimals the point
  // goes too. In a spreadsheet format "0" always shows a digit, and "_ " leaves a gap as wide as a
  // space.
  std::string format = "\"";
  if (integerDigits > 0) format.append(static_cast<size_t>(integerDigits), '0');
  if (decimals > 0) format += "." + std::string(static_cast<size_t>(decimals), '0');
  format += "_ \"";
  return RangeLine(column1, row1, column2, row2, ",NFRMAT=" + format);
}

int16_t ScriptPictureFit(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         const char* path) {
  return RangeLine(column1, row1, column2, row2,
                   std::string(",PICT=\"") + (path ? path : "") + "\",PSCALE=AUTO");
}

int16_t ScriptPicture(int16_t column, int16_t row, const char* path, float horizontal,
                      float vertical) {
  std::string line;
  if (ScriptCellPrefix(column, row, &line) != 0) return 1;
  line += std::string(",PICT=\"") + (path ? path : "") + "\"";
  bool uniform = false;
  if (horizontal > 0.00001f) {
    // Equal scales share one field: 0.5 and 0.5 give PSCALE=0.50, while 0.5 and 0.75 give
    // PSCALH=0.50 and PSCALV=0.75. A scale of zero or below is left out, so either direction can
    // be set alone.
    uniform = horizontal == vertical;
    line += (uniform ? ",PSCALE=" : ",PSCALH=") + Format("%.2f", horizontal);
  }
  if (!uniform && vertical > 0.00001f) line += ",PSCALV=" + Format("%.2f", vertical);
  return line.size() > kScriptLineMax ? 1 : Write(line);
}

int16_t ScriptSelect(int16_t column1, int16_t row1, int16_t column2, int16_t row2) {
  return RangeLine(column1, row1, column2, row2, ",SELECT=1");
}

int16_t ScriptBorderTop(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t style,
                        int16_t weight) {
  // Each row is its own range, so every row of the block gets a top line, not just the first. A
  // failure part way leaves the rows before it in the script.
  for (int16_t r = row1; r <= row2; ++r)
    if (ScriptBorderEdge(column1, r, column2, r, style, weight, "TPSTYLE", "TPWEIGHT") != 0)
      return 1;
  return 0;
}

int16_t ScriptBorderBottom(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                           int16_t style, int16_t weight) {
  for (int16_t r = row1; r <= row2; ++r)
    if (ScriptBorderEdge(column1, r, column2, r, style, weight, "BMSTYLE", "BMWEIGHT") != 0)
      return 1;
  return 0;
}

int16_t ScriptBorderLeft(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t style, int16_t weight) {
  // Here the block is cut into columns: A1 to C5 gives A1:A5, B1:B5 and C1:C5, each with its own
  // left line.
  for (int16_t c = column1; c <= column2; ++c)
    if (ScriptBorderEdge(c, row1, c, row2, style, weight, "LTSTYLE", "LTWEIGHT") != 0) return 1;
  return 0;
}

int16_t ScriptBorderRight(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          int16_t style, int16_t weight) {
  for (int16_t c = column1; c <= column2; ++c)
    if (ScriptBorderEdge(c, row1, c, row2, style, weight, "RTSTYLE", "RTWEIGHT") != 0) return 1;
  return 0;
}

int16_t SheetConverterStart(const char* scriptPath) {
  // The path goes as one argument, unchanged: no shell reads it.
  const std::vector<std::string> argv = {platform::ProgramRunPath(kSheetConverterFile), "/IPRO=1",
                                         std::string("/PRF=") + (scriptPath ? scriptPath : "")};
  platform::ProcessHandle handle = 0;
  // The empty second argument keeps the converter in the current folder, where it looks for a
  // script given by name alone.
  if (platform::ProcessStart(argv, std::string(), &handle) != 0) {
    ui::MessageBoxShow(0, FirstLine(messages::kCategoryExchange, "celvt1"), "CELVERT.EXE",
                       ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  // The handle is given up at once because nothing waits for the converter; 0 means that it
  // started, not that a workbook was made.
  platform::ProcessClose(handle);
  return 0;
}

void ScriptReset() {
  if (g_script != nullptr) std::fclose(g_script);
  g_script = nullptr;
}

}  // namespace files
