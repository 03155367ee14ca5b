// The ease form of a graded notch group.
#include "notches/notch_ease.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "notches/notch_display.h"
#include "notches/notch_record.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "quarnel/picture_files.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"

namespace notches {

namespace {

// Runs the ease dialog as a loop around the caller's ease table, which carries the edits from one
// round to the next. Each round picks four sizes for the page, fills the text and number buffers,
// shows the panel and, unless cancelled, copies the numbers back before acting on the answer.
// Paging, loading and saving then go round again, so the panel is refilled from the table. The
// file functions handle the whole table, not just the sizes on show.
constexpr int16_t kEaseApply = 1;
constexpr int16_t kEaseCancel = 2;
constexpr int16_t kEaseLoad = 3;
constexpr int16_t kEaseDown = 4;
constexpr int16_t kEaseUp = 5;
constexpr int16_t kEaseSave = 6;

constexpr int kShown = 4;
constexpr int kTextWidth = 80;

const char* FormName(int16_t blocks) {
  return blocks == 4 ? "sys$aje4" : (blocks == 2 ? "sys$aje2" : "sys$aje1");
}

// The size's name as the size table holds it, cut at its first blank.
std::string SizeName(int16_t size) {
  if (size < 1 || size > files::kSizeCount) return {};
  const char* n = files::SizeCodeTableCurrent().names[size - 1];
  // At most six characters are read, so a name that fills its field needs no closing zero.
  std::string out(n, strnlen(n, 6));
  const size_t blank = out.find(' ');
  if (blank != std::string::npos) out.resize(blank);
  // A size without a name shows its number, for example "7".
  return out.empty() ? std::to_string(size) : out;
}

// The dialog library's filter: label, zero, pattern, two zeros.
std::string Filter(int16_t blocks) {
  const std::string ext = blocks == 4 ? "ae4" : (blocks == 2 ? "ae2" : "ae1");
  std::string f = "Aij Ise File(*." + ext + ")";
  // The zeros belong to the text and are pushed singly, since appending a literal would stop at
  // its first zero.
  f.push_back('\0');
  f += "*." + ext;
  f.push_back('\0');
  f.push_back('\0');
  return f;
}

// The file the user chooses in the open or save dialog; empty when none.
std::string ChosenPath(bool save, int16_t blocks) {
  const std::string filter = Filter(blocks);
  const char* ext = blocks == 4 ? "ae4" : (blocks == 2 ? "ae2" : "ae1");
  const std::string start = platform::NativePath(files::DeviceFolder(files::kSystemFolder));
  char folder[quarnel::kDlgBufferBytes] = {};
  char name[quarnel::kDlgBufferBytes] = {};
  const int16_t ok = save ? quarnel::DllDlgSaveDlg(store::ScreenWindow(), filter.c_str(),
                                                   start.c_str(), ext, folder, name)
                          : quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(),
                                                   start.c_str(), ext, folder, name);
  if (ok != 1) return {};
  return std::string(folder) + "/" + name;
}

}  // namespace

// With base 10, page 10 starts at 8 and gives 8, 9, 11, 12; page 12 would start at the base, so it
// starts at 11 and gives 11 to 14.
void NotchEaseFormSizes(int16_t base, int16_t page, int16_t sizes[4]) {
  int start = page - 2 == base ? page - 1 : page - 2;
  // Four sizes other than the base size fit from at most 96 (97 when the
  // base size lies below).
  start = std::clamp(start, 1, base >= 97 ? 96 : 97);
  int n = 0;
  for (int s = start; s <= kEaseSizes && n < kShown; ++s)
    if (s != base) sizes[n++] = static_cast<int16_t>(s);
  for (int s = start - 1; s >= 1 && n < kShown; --s)
    if (s != base) sizes[n++] = static_cast<int16_t>(s);
  std::sort(sizes, sizes + n);
}

int16_t NotchEaseFormRun(int16_t blockCount, int16_t base, const float* rows,
                         NotchEaseTableType& table) {
  // Any count other than 4 or 2 runs as one block, matching FormName and Filter.
  const int blocks = blockCount == 4 ? 4 : (blockCount == 2 ? 2 : 1);
  const int rowFloats = blocks * 8;
  const int perSize = blocks * 5;
  // Spacing rows come first, then the four sizes' ease: two blocks make 16 + 4 * 10 = 56 numbers.
  const int numberCount = rowFloats + kShown * perSize;
  std::vector<float> numbers(static_cast<size_t>(numberCount));
  std::vector<char> texts(static_cast<size_t>((kShown + 1) * kTextWidth));
  int16_t page = base;
  // Sizes count from 1, blocks and slots from 0: size 3, block 1, slot 2 lies at 2 * kEaseRow + 7.
  // The reference serves both reading and writing.
  auto at = [&](int16_t size, int block, int slot) -> float& {
    return table[static_cast<size_t>((size - 1) * kEaseRow + block * 5 + slot)];
  };
  for (;;) {
    int16_t sizes[kShown] = {};
    NotchEaseFormSizes(base, page, sizes);
    // Cleared each round, so a shorter name leaves no tail of the previous page's longer one, and
    // every text ends in a zero.
    std::fill(texts.begin(), texts.end(), '\0');
    auto name = [&](int slot, int16_t size) {
      const std::string n = SizeName(size);
      std::memcpy(&texts[static_cast<size_t>(slot * kTextWidth)], n.c_str(),
                  std::min<size_t>(n.size(), kTextWidth - 1));
    };
    name(0, base);
    for (int i = 0; i < kShown; ++i) name(i + 1, sizes[i]);
    // The rows are filled in afresh each round and never read back, so changes to them in the
    // panel have no effect.
    for (int i = 0; i < rowFloats; ++i) numbers[static_cast<size_t>(i)] = rows[i];
    for (int i = 0; i < kShown; ++i)
      for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < 5; ++k) {
          float e = at(sizes[i], b, k);
          // The second seam of a pair shows its ease against the first.
          if (b % 2 == 1) e -= at(sizes[i], b - 1, k);
          numbers[static_cast<size_t>(rowFloats + i * perSize + b * 5 + k)] = e;
        }
    int16_t choices[1] = {0};
    const int16_t answer = display::PanelDialogRun(
        FormName(static_cast<int16_t>(blocks)), 0, 1, texts.data(), 0, numbers.data(), 1, choices,
        {static_cast<int16_t>(kShown + 1), static_cast<int16_t>(numberCount), 1});
    // Leaves before this page's numbers are copied back; values taken over in earlier rounds are
    // already in the table.
    if (answer == kEaseCancel || answer <= 0) return 0;
    // Copied back before the switch, so a save includes what was just typed and a page change does
    // not lose it.
    for (int i = 0; i < kShown; ++i)
      for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < 5; ++k) {
          float e = numbers[static_cast<size_t>(rowFloats + i * perSize + b * 5 + k)];
          // An entry that is not a finite number keeps the table's value.
          if (!std::isfinite(e)) continue;
          // Block b - 1 has already been stored, so the difference goes onto its new value: a
          // first seam changed from 1.5 to 1.8 with 0.5 shown for the second stores 2.3.
          if (b % 2 == 1) e += at(sizes[i], b - 1, k);
          at(sizes[i], b, k) = e;
        }
    switch (answer) {
      case kEaseApply: return 1;
      // The limits 3 and 99 match the first and last useful pages, which start at sizes 1 and 97
      // unless the base size shifts them.
      case kEaseDown: page = static_cast<int16_t>(std::max(3, page - 2)); break;
      case kEaseUp: page = static_cast<int16_t>(std::min(99, page + 2)); break;
      case kEaseLoad: {
        const std::string path = ChosenPath(false, static_cast<int16_t>(blocks));
        // After a refused file the table is unchanged, and the next round shows the same values
        // again.
        if (!path.empty() && NotchEaseFileLoad(path.c_str(), table) != 0) NotchNoticeBox("aijise1");
        break;
      }
      case kEaseSave: {
        const std::string path = ChosenPath(true, static_cast<int16_t>(blocks));
        if (!path.empty() && NotchEaseFileSave(path.c_str(), table) != 0) NotchNoticeBox("aijise2");
        break;
      }
      default: return 0;
    }
  }
}

int16_t NotchEaseFileLoad(const char* path, NotchEaseTableType& ease) {
  if (path == nullptr) return 1;
  std::ifstream in(path, std::ios::binary);
  // One byte more than a table is asked for, so that a longer file is seen.
  std::vector<uint8_t> bytes(static_cast<size_t>(kEaseFileBytes) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Asking for one byte too many makes even a good file end early, so the byte count decides and
  // not the stream's fail state. A file that did not open counts 0 bytes and is refused here too.
  if (!in.bad() && in.gcount() != kEaseFileBytes) return 1;
  if (in.bad()) return 1;
  // Read into a separate table first, so one bad value refuses the file without touching the
  // caller's ease.
  NotchEaseTableType loaded{};
  store::LeFieldReader{bytes.data()}.Floats(0, loaded.data(), static_cast<int>(loaded.size()));
  for (float v : loaded)
    if (!std::isfinite(v)) return 1;
  ease = loaded;
  return 0;
}

int16_t NotchEaseFileSave(const char* path, const NotchEaseTableType& ease) {
  if (path == nullptr) return 1;
  std::vector<uint8_t> bytes(static_cast<size_t>(kEaseFileBytes));
  store::LeFieldWriter{bytes.data()}.Floats(0, ease.data(), static_cast<int>(ease.size()));
  // Written whole or not at all: a failed save leaves the old table.
  return platform::WholeFileWrite(path, bytes.data(), bytes.size()) == 0 ? 0 : 1;
}

}  // namespace notches
