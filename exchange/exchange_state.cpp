// The shared exchange state and the size names of an imported file; see the
// header.
#include "exchange/exchange_state.h"

#include <algorithm>
#include <cstring>

#include "exchange/dxf/dxf_reader.h"
#include "exchange/import_geometry.h"
#include "files/size_settings.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/bytes.h"
#include "store/operation_input.h"
#include "platform/ui/script.h"

namespace exchange {

namespace {

// Holds the one exchange state and the list of size names a file brings, both at file scope and
// reached through the functions below. Names go in with kSizeListAdd, which looks each one up in
// the size table in force. kSizeListNumber then keeps that table or writes a new one and renumbers
// the list, so kSizeListBase has to come after it to give the final base number. DxfExchangeReset
// with kResetAll comes before a new file, or the names of the last one would still be found.
constexpr int kFileSizeNameBytes = kDxfFileSizeNameBytes;
// The size set an import with unknown size names writes ("$$sizeK.par").
constexpr int16_t kImportSizeTable = 20;
// The base size before a file names one.
constexpr int16_t kBaseSizeDefault = 43;

// names[i] and numbers[i] belong together for i below count; a number of 0 marks a name that no
// system size matched. The initial values double as the emptied state, since kSizeListEmpty
// assigns a fresh list.
struct FileSizeList {
  char names[kDxfFileSizeMax][kFileSizeNameBytes] = {};
  int16_t numbers[kDxfFileSizeMax] = {};
  int16_t count = 0;
  char baseName[kFileSizeNameBytes] = {};
  int16_t baseNumber = kBaseSizeDefault;
  int16_t unnamedNumber = 0;  // the size of blocks that name none
};

ExchangeState g_state;
FileSizeList g_sizes;

// Characters before the first blank or the end, at most limit.
size_t WordLength(const char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != 0 && text[n] != ' ') ++n;
  return n;
}

// Folds only the letters a to z and does not stop at a zero byte, so both texts must hold n
// characters; SystemSizeMatch compares the lengths first.
bool SameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto upper = [](unsigned char c) {
      return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    };
    if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int16_t StoredFind(const char* name) {
  for (int16_t i = 0; i < g_sizes.count; ++i)
    if (DxfKeywordMatch(0, name, {g_sizes.names[i]}) == 1) return i;
  return -1;
}

// The system size whose name matches, 0 when none does.
int16_t SystemSizeMatch(const char* name) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const size_t length = WordLength(name, kFileSizeNameBytes);
  if (length == 0) return 0;
  // Clipped to 1 up to kSizeCount because names is indexed with size - 1; a table whose last lies
  // below its first gives no turn and so no match.
  for (int16_t size = std::max<int16_t>(t.first, 1);
       size <= std::min<int16_t>(t.last, files::kSizeCount); ++size) {
    const char* system = t.names[size - 1];
    // The lengths must agree, so "S" does not match "SM". A table name counts at most 6
    // characters, so a longer file name finds no system size.
    if (WordLength(system, 6) == length && SameIgnoringCase(system, name, length)) return size;
  }
  return 0;
}

int16_t Renumber() {
  if (g_sizes.count == 0) return 1;
  // One unmatched name renumbers the whole list: numbers 12, 14 and 0 become 1, 2 and 3 in the
  // order the names were added.
  bool all = true;
  for (int16_t i = 0; i < g_sizes.count; ++i) all = all && g_sizes.numbers[i] != 0;
  if (all) return 0;  // the file's sizes are sizes of the table in force
  // Every byte of the table cleared before the file's sizes go in.
  files::SizeCodeTable table;
  std::memset(table.names, 0, sizeof table.names);
  std::memset(table.codes, 0, sizeof table.codes);
  table.groupWidth = 0;
  // An inverted range, so that the first number sets both ends; three names end with first 1 and
  // last 3.
  table.first = files::kSizeCount;
  table.last = 0;
  for (int16_t i = 0; i < g_sizes.count; ++i) {
    const int16_t number = static_cast<int16_t>(i + 1);
    g_sizes.numbers[i] = number;
    table.first = std::min(table.first, number);
    table.last = std::max(table.last, number);
    char* slot = table.names[number - 1];
    // A table name is 6 characters filled up with blanks and has no closing zero; a longer file
    // name is cut to its first 6.
    std::memset(slot, ' ', 6);
    std::memcpy(slot, g_sizes.names[i], std::min<size_t>(strnlen(g_sizes.names[i], 6), 6));
  }
  return files::SizeTableReplace(kImportSizeTable, table) == 0 ? 2 : -1;
}

}  // namespace

ExchangeState& Exchange() { return g_state; }

// The exchange texts stand with the general texts (category 8).
std::string ExchangeLine(const char* key, int n) {
  char lines[10][43] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, &lines[0][0], 43, 10);
  if (n < 1 || n > 10) return {};
  return std::string(lines[n - 1], strnlen(lines[n - 1], 42));
}

std::string ExchangeText(const char* key) {
  char lines[10][43] = {};
  const int count =
      messages::MessageLinesGet(messages::kCategoryGeneral, key, &lines[0][0], 43, 10);
  std::string text;
  // The count returned is not trusted beyond the ten lines the buffer has room for.
  for (int i = 0; i < count && i < 10; ++i) {
    if (i > 0) text += '\n';
    text.append(lines[i], strnlen(lines[i], 42));
  }
  return text;
}

void DxfTextCopy(char* field, int size, const char* text) {
  if (size <= 0) return;
  // Clearing the whole field first leaves zeros behind a short text, supplies the closing zero and
  // makes a null text an empty one. With size 5, "ABCDEF" is stored as "ABCD".
  std::memset(field, 0, static_cast<size_t>(size));
  if (text == nullptr) return;
  std::memcpy(field, text, strnlen(text, static_cast<size_t>(size - 1)));
}

int16_t DxfExchangeReset(int16_t mode) {
  ExchangeState& s = g_state;
  if (mode == kResetAll) {
    for (DxfPieceFrame& f : s.frames) f = DxfPieceFrame{};
    s.frameCount = 0;
    for (DxfBlockRecord& b : s.blocks) b = DxfBlockRecord{};
    s.blockCount = 0;
    DxfFileSizeList(kSizeListEmpty, nullptr);
    std::memset(s.header, 0, sizeof s.header);
  }
  DxfCreatedElements(kCreatedEmpty, 0);
  DxfImportPointTable(kPointsEmpty, 0, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0);
  // Both modes put these two notch options back; the other import options keep their values
  // through a reset.
  s.options.notchLength = 0.5f;
  s.options.notchLengthMode = 2;
  return 0;
}

float& TiipVersionNumber() {
  static float version = 0.0f;
  return version;
}

int16_t DxfFileSizeList(int16_t mode, const char* name) {
  switch (mode) {
    case kSizeListEmpty: g_sizes = FileSizeList{}; return 0;
    case kSizeListFind: {
      if (g_sizes.count == 0 || name == nullptr) return 0;
      const int16_t at = StoredFind(name);
      return at < 0 ? int16_t{0} : g_sizes.numbers[at];
    }
    case kSizeListAdd: {
      if (name == nullptr) return 0;
      // A repeated name is not stored twice but answers with the number it already has, which may
      // be 0.
      const int16_t at = StoredFind(name);
      if (at >= 0) return g_sizes.numbers[at];
      // A file of more sizes than the list holds keeps its first ones.
      if (g_sizes.count >= kDxfFileSizeMax) return 0;
      const int16_t number = SystemSizeMatch(name);
      DxfTextCopy(g_sizes.names[g_sizes.count], name);
      g_sizes.numbers[g_sizes.count] = number;
      ++g_sizes.count;
      return number;
    }
    case kSizeListNumber: return Renumber();
    case kSizeListBase:
      // Compares the names exactly, unlike the keyword match of find and add. Without a hit the
      // base number stays as it was, at first kBaseSizeDefault.
      for (int16_t i = 0; i < g_sizes.count; ++i)
        if (std::strcmp(g_sizes.names[i], g_sizes.baseName) == 0) {
          g_sizes.baseNumber = g_sizes.numbers[i];
          break;
        }
      return g_sizes.baseNumber;
    default: return 0;
  }
}

// Hands out the buffer itself, not a copy: what a caller writes here is what kSizeListBase looks
// for.
char* DxfBaseSizeName() { return g_sizes.baseName; }
int16_t DxfBaseSizeNumber() { return g_sizes.baseNumber; }
int16_t DxfFileSizeCount() { return g_sizes.count; }
int16_t DxfUnnamedSize() { return g_sizes.unnamedNumber; }

int16_t DxfUnnamedSizeChoose() {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t current = store::DrawAttrsCurrent().size;
  const bool tableSet = t.first >= 1 && t.last >= t.first && t.last <= files::kSizeCount;
  int16_t size = 1;
  // With a table from 36 to 50 a drawing size of 42 is kept, while 60 gives 36.
  if (tableSet) size = current >= t.first && current <= t.last ? current : t.first;
  g_sizes.unnamedNumber = size;
  return size;
}

void DxfUnnamedSizeTell(int16_t size) {
  char name[8] = {};
  DxfSizeNameGet(size, name);
  // A size with a blank table name is told by its number instead.
  const std::string shown = name[0] != 0 ? std::string(name) : std::to_string(size);
  char text[160] = {};
  messages::MessageFormat(text, sizeof text,
                          messages::MessageTextGet(messages::kCategoryGeneral, "ai_size1"), "s",
                          shown.c_str());
  store::PromptTextShow(text);
  if (platform::ui::ScriptActive()) platform::ui::ScriptPromptAdd(std::string(">") + text);
}

void DxfSizeNameGet(int16_t size, char* text) {
  text[0] = 0;
  if (size < 1 || size > files::kSizeCount) return;
  const char* name = files::SizeCodeTableCurrent().names[size - 1];
  const int16_t n = store::TextBlankLength(name, 6);
  std::memcpy(text, name, static_cast<size_t>(n));
  text[n] = 0;
}

}  // namespace exchange
