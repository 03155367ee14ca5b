// The list form, the report page and the target check (see the header).
#include "files/file_lists.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "files/detail_form.h"
#include "files/disk_space.h"
#include "files/file_index.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/pattern_preview.h"
#include "files/search_settings.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/files/file_io.h"
#include "files/list_page_modes.h"
#include "files/file_index_modes.h"
#include "store/files/file_open_modes.h"

namespace files {

namespace {

namespace ui = platform::ui;

// Runs the file utility's list dialogue on top of the shared file index and the screen hooks.
// FileListRun alternates between choosing a filter, which refills the index, and showing the index
// 18 entries at a time, until an entry is picked, the marks are accepted or the user leaves. For a
// move or copy it calls TargetFreeSpaceCheck, which walks the marked entries, reports through
// ListPageOutput and clears the marks that are declined or do not fit. The page's current row is
// kept here between calls, and the marks reach the caller through the index.
constexpr int16_t kPageRows = 17;
constexpr int kListRows = 18;
constexpr int kSlot = 80;
constexpr int16_t kRowAnswer = 20;   // a row of the list form answers 21 to 38
constexpr int16_t kFsrcCancel = 99;  // "sys$fsrc": cancel

// The row last written on the page, 1 to kPageRows; 0 means that nothing has been written since
// the page was placed.
struct ListPageState {
  int16_t row = 0;
};
ListPageState g_page;

int16_t ColourOf(int16_t code) { return code == 8 ? -1 : code == 6 ? 0 : code; }

void PagePlace() {
  const ListPageScreen& s = FileScreen().listPage;
  if (s.place) s.place(FileMessageLine("ufline4", 1));
}

// The answer is the number of the button, counted from 1. Without a buttons hook the first button
// is taken, and an answer below 1 from the hook counts as the last button.
int16_t PageButtons(const std::vector<std::string>& labels) {
  const ListPageScreen& s = FileScreen().listPage;
  if (!s.buttons) return 1;
  const int16_t chosen = s.buttons(labels);
  return chosen >= 1 ? chosen : static_cast<int16_t>(labels.size());
}

void Beep() {
  if (FileScreen().beep) FileScreen().beep();
}

std::string Joined(const char* key) {
  const char* t = messages::MessageTextGet(messages::kCategoryFiles, key);
  std::string s(t != nullptr ? t : "");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Line2(const char* key, const char* a, const char* b) {
  char out[400] = {};
  const std::string format = FileMessageLine(key, 2);
  if (b == nullptr)
    messages::MessageFormat(out, sizeof out, format.c_str(), "s", a);
  else
    messages::MessageFormat(out, sizeof out, format.c_str(), "ss", a, b);
  return out;
}

std::string Bytes(int64_t n) {
  char out[32] = {};
  std::snprintf(out, sizeof out, "%" PRId64, n);
  return out;
}

// The entry picked goes out: its name and extension, and its date for the
// information form.
void HandOut(const FileIndexEntry& e, char* nameOut, char* extensionOut) {
  if (nameOut != nullptr) {
    // nameOut must hold 21 bytes and extensionOut 5. Clearing the extra byte first closes a name
    // that fills all 20.
    std::memset(nameOut, 0, kIndexNameBytes + 1);
    std::memcpy(nameOut, e.name, kIndexNameBytes);
  }
  if (extensionOut != nullptr) std::memcpy(extensionOut, e.extension, 5);
  DetailFormEntryDate(e.year, e.month, e.day);
}

std::string EntryName(const FileIndexEntry& e) {
  return std::string(e.name, strnlen(e.name, kIndexNameBytes));
}

}  // namespace

std::string FileMessageLine(const char* key, int n) {
  constexpr int kWidth = 80;
  char lines[10][kWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, &lines[0][0], kWidth + 1, 10);
  if (n < 1 || n > 10) return {};
  std::string s(lines[n - 1], strnlen(lines[n - 1], kWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The meaning of colour depends on the mode. With text it is a colour code, but in mode 3 it picks
// the buttons: 1 and 2 give two, 3 gives one, and other values give none and the answer 0.
int16_t ListPageOutput(int16_t mode, int16_t column, const std::string& text, int16_t colour) {
  const ListPageScreen& s = FileScreen().listPage;
  switch (mode) {
    case 0:
      PagePlace();
      g_page.row = 0;
      return 0;
    case 1:
    case 6:
      // After row 17 the next line starts a new page and becomes its row 1. Mode 1 first beeps and
      // waits for a button, so that the full page can be read; mode 6 goes on without a pause.
      if (g_page.row >= kPageRows) {
        if (mode == 1) {
          Beep();
          PageButtons({FileMessageLine("ufline1", 1)});
        }
        PagePlace();
        g_page.row = 0;
      }
      ++g_page.row;
      if (s.text) s.text(g_page.row, column, ColourOf(colour), text);
      return 0;
    case 2:
      if (s.text) s.text(g_page.row, column, ColourOf(colour), text);
      return 0;
    case 3: {
      if (!text.empty()) ListPageOutput(kListPageNextLine, column, text, 6);
      std::vector<std::string> labels;
      if (colour == 1) labels = {FileMessageLine("ufline2", 1), FileMessageLine("ufline2", 2)};
      if (colour == 2) labels = {FileMessageLine("ufline3", 1), FileMessageLine("ufline3", 2)};
      if (colour == 3) labels = {FileMessageLine("ufline1", 1)};
      const int16_t chosen = labels.empty() ? 0 : PageButtons(labels);
      // A full page is replaced once the buttons are answered, which leaves the row at 0. A caller
      // that then erases a row has none to erase, hence the row tests in modes 4 and 5.
      if (g_page.row >= kPageRows) {
        if (colour == 2 && s.restore) s.restore();
        PagePlace();
        g_page.row = 0;
      }
      return chosen;
    }
    case 4:
      if (g_page.row < 1) return 0;
      if (s.erase) s.erase(g_page.row, 0);
      --g_page.row;
      return 0;
    case 5:
      if (g_page.row >= 1 && s.erase) s.erase(g_page.row, column);
      return 0;
    default: return 0;
  }
}

int16_t ListPageRow() { return g_page.row; }

// Takes the room each marked entry needs off the target's free space and asks about names already
// there. Returns 0 when the marks fit, 1 when the space ran out, and 2 when the closing question
// gets its second button, whatever came before.
int16_t TargetFreeSpaceCheck(int16_t kind, const char* source, const char* target,
                             const char* extension) {
  const bool twoForm = TwoFormList(extension);
  int64_t total = 0, free = 0;
  DiskSpaceQuery(0, target, &total, &free);
  // Captured by reference, so the closing report shows the use with the planned files counted in.
  // 250 free of 1000 gives 75.0; a total of 0 gives 0.0 instead of a division by zero.
  const auto used = [&] {
    return total > 0 ? static_cast<double>(total - free) / total * 100.0 : 0.0;
  };
  const char* key = kind == 1 ? "ufschk1" : "ufschk5";
  ListPageOutput(kListPageOpen, 0, "", 6);
  ListPageOutput(kListPageNextLine, 5, FileMessageLine(key, 1), 6);
  ListPageOutput(kListPageNextLine, 5, Line2(key, source, target), 6);
  {
    char out[200] = {};
    messages::MessageFormat(out, sizeof out, FileMessageLine(key, 3).c_str(), "ssf",
                            Bytes(free).c_str(), Bytes(total).c_str(), used());
    ListPageOutput(kListPageNextLine, 5, out, 6);
  }
  ListPageOutput(kListPageNextLine, 5, "", 6);
  int16_t result = 0;
  for (int32_t n = 1;; ++n) {
    FileIndexEntry e;
    if (FileIndexAccess(kIndexEntryRead, &n, &e) != 0) break;
    if (e.mark == 0) continue;
    // The sizes are signed 32-bit fields; going through uint32_t keeps a file of 2 GB or more from
    // counting as negative.
    int64_t bytes = static_cast<int64_t>(static_cast<uint32_t>(e.size)) +
                    static_cast<uint32_t>(e.companionSize);
    int64_t space = 0;
    int64_t size = bytes;
    // Mode 1 turns the size into whole clusters: with clusters of 4096 bytes, 10000 bytes take (2
    // + 1) * 4096 = 12288.
    DiskSpaceQuery(1, target, &size, &space);
    const std::string name = EntryName(e);
    char line[120] = {};
    std::snprintf(line, sizeof line, "No.%3d : %s (%s)", static_cast<int>(n), name.c_str(),
                  ShownExtension(e.extension).c_str());
    ListPageOutput(kListPageNextLine, 5, line, 6);
    // "[%10d ]" at column 40; written as the bracket and the number at its
    // place, since the page draws a text only up to a run of blanks.
    std::snprintf(line, sizeof line, "%" PRId64 " ]", bytes);
    ListPageOutput(kListPageText, 40, "[", 6);
    // Right-aligns the number: "12345 ]" has 7 characters and starts at column 41 + 5 = 46, so a
    // text of up to 12 characters ends in column 52.
    ListPageOutput(kListPageText,
                   static_cast<int16_t>(41 + std::max<int>(0, 12 - static_cast<int>(strlen(line)))),
                   line, 6);
    bool exists = false;
    if (twoForm) {
      exists = PatternFileProbe(target, name.c_str(), e.extension) > 0;
    } else {
      int16_t handle = store::kNoFile, error = 0, status = 0;
      store::FileOpen(FilePathMake(target, name.c_str(), e.extension).c_str(), store::kOpenReadOnly,
                      &handle, &error);
      exists = error == 0 && handle != store::kNoFile;
      if (exists) store::FileClose(handle, &status);
    }
    if (exists) {
      Beep();
      ListPageOutput(kListPageText, 50, Joined("ufschk2"), 1);
      // The first button keeps the entry and charges its space. The other clears its mark in the
      // index, leaves the free space alone and takes its line off the page.
      if (ListPageOutput(kListPageFinish, 30, "", 1) == 1) {
        free -= space;
        ListPageOutput(kListPageEraseRow, 50, "", 6);
      } else {
        e.mark = 0;
        FileIndexAccess(kIndexMarkSet, &n, &e);
        ListPageOutput(kListPageEraseLast, 0, "", 6);
      }
    } else {
      free -= space;
    }
    if (free < 0) {
      ListPageOutput(kListPageText, 45, Joined("ufschk3"), 3);
      ListPageOutput(kListPageFinish, 30, "", 3);
      // The entry that does not fit loses its mark and gets its space back, so the closing report
      // covers only what fits. Entries after it are not looked at and keep their marks.
      e.mark = 0;
      FileIndexAccess(kIndexMarkSet, &n, &e);
      result = 1;
      free += space;
      break;
    }
  }
  ListPageOutput(kListPageNextLine, 5, FileMessageLine("ufschk4", 1), 6);
  {
    char out[200] = {};
    messages::MessageFormat(out, sizeof out, FileMessageLine("ufschk4", 2).c_str(), "ssf",
                            Bytes(free).c_str(), Bytes(total).c_str(), used());
    ListPageOutput(kListPageNextLine, 5, out, 6);
  }
  if (ListPageOutput(kListPageFinish, 30, "", 2) == 2) result = 2;
  if (FileScreen().viewsRedraw) FileScreen().viewsRedraw();
  return result;
}

// Returns 0 with an entry handed out or the marks accepted, and 1 when the user leaves or the
// folder cannot be entered. Each turn of the outer loop filters and then shows the list;
// kListAgain skips the filter and shows the index as it stands.
int16_t FileListRun(int16_t type, const char* folder, const char* secondFolder,
                    const char* extension, char* nameOut, char* extensionOut, int32_t* count) {
  const bool twoForm = TwoFormList(extension);
  const FileCommandScreen& screen = FileScreen();
  SearchSettings& s = SearchSettingsCurrent();
  bool checked = false;
  for (;;) {
    // The filter.
    if (type != kListAgain) {
      int16_t mode = kFilterAll;
      if (type != kListPickSave && type != kListPlain) {
        if (twoForm) {
          mode = FileSearchRun();
          if (mode == 7) return 1;
        } else {
          for (;;) {
            FormValues none;
            const int16_t answer = screen.form ? screen.form("sys$fsrc", none) : 0;
            if (answer <= 0) return 1;
            if (answer >= kFsrcCancel) return 1;
            if (answer >= 2 && answer <= 4) {
              // The names beginning with, holding, or matching the text.
              static constexpr const char* kForms[3] = {"sys$fnm3", "sys$fbrd", "sys$fptn"};
              char texts[kSlot] = {};
              FormValues v;
              v.texts = texts;
              v.textCount = 1;
              const int16_t r = screen.form(kForms[answer - 2], v);
              if (r == 1) return 1;
              if (r <= 0) continue;
              std::string typed(texts, strnlen(texts, 30));
              const size_t blank = typed.find(' ');
              if (blank != std::string::npos) typed.resize(blank);
              if (typed.empty()) {
                mode = kFilterAll;
                break;
              }
              // "AB" becomes "AB*" for names beginning with it and "*AB*" for names holding it;
              // for answer 4 the typed text is itself the pattern.
              if (answer == 2) typed += "*";
              if (answer == 3) typed = "*" + typed + "*";
              std::memset(s.namePattern, 0, sizeof s.namePattern);
              std::memcpy(s.namePattern, typed.data(), std::min<size_t>(typed.size(), 30));
              mode = kFilterName;
              break;
            }
            if (answer == 5 || answer == 6) {
              int16_t today[3] = {}, weekday = 0;
              DateTodayGet(&today[0], &today[1], &today[2], &weekday);
              float numbers[3] = {static_cast<float>(today[0]), static_cast<float>(today[1]),
                                  static_cast<float>(today[2])};
              FormValues v;
              v.numbers = numbers;
              v.numberCount = 3;
              const int16_t r = screen.form("sys$fdat", v);
              if (r == 1) return 1;
              if (r <= 0) continue;
              // Answers 5 and 6 equal kFilterUpTo and kFilterFrom, so the answer doubles as the
              // filter mode. The date goes into the shared settings, where FileListFilter reads
              // it.
              int16_t* date = answer == 5 ? s.toDate : s.fromDate;
              for (int i = 0; i < 3; ++i) date[i] = static_cast<int16_t>(numbers[i]);
              mode = answer;
              break;
            }
            mode = answer;
            break;
          }
        }
      }
      int32_t found = 0;
      if (FileListFilter(mode, folder, extension, &found) != 0) return 1;
      if (FileIndexFull())
        ui::MessageBoxShow(ui::ActiveWindowGet(),
                           "More than 5,000 files match: only the first 5,000 are listed.",
                           "File list", ui::MB_OK | ui::MB_ICONINFORMATION);
      if (count != nullptr) *count = found;
      // A single match leaves nothing to choose when a file is picked for opening, so it is handed
      // out without showing the list.
      if (type == kListPickOpen && found == 1) {
        FileIndexEntry e;
        int32_t one = 1;
        FileIndexAccess(kIndexEntryRead, &one, &e);
        HandOut(e, nameOut, extensionOut);
        return 0;
      }
    }
    // The list form.
    const char* form = type == kListPickSave || type == kListPickOpen || type == kListAgain
                           ? (twoForm ? "sys$pls1" : "sys$fls1")
                           : (twoForm ? "sys$pls2" : "sys$fls2");
    const int32_t total = FileIndexCount();
    if (count != nullptr) *count = total;
    int32_t first = 1;
    bool refilter = false;
    while (!refilter) {
      char texts[(kListRows + 2) * kSlot] = {};
      int16_t marks[kListRows + 2] = {};
      for (int r = 0; r < kListRows; ++r) {
        int32_t n = first + r;
        FileIndexEntry e;
        char* slot = texts + r * kSlot;
        if (FileIndexAccess(kIndexEntryRead, &n, &e) != 0) {
          std::memcpy(slot, "$$ ", 3);
          continue;
        }
        const std::string line = FileListLine(n, e, folder, extension);
        std::memcpy(slot, line.data(), std::min<size_t>(line.size(), kSlot - 1));
        marks[r] = e.mark;
      }
      std::memcpy(texts + kListRows * kSlot, s.itemNames[1], 20);
      std::memcpy(texts + (kListRows + 1) * kSlot, s.itemNames[2], 20);
      FormValues v;
      v.texts = texts;
      v.textCount = kListRows + 2;
      v.choices = marks;
      v.choiceCount = kListRows + 2;
      v.pageKeys = true;
      const int16_t answer = screen.form ? screen.form(form, v) : 6;
      // The marks are stored before the answer is acted on, so those set on this page survive a
      // page turn. Rows past the last entry are refused by FileIndexAccess and change nothing.
      for (int r = 0; r < kListRows; ++r) {
        int32_t n = first + r;
        FileIndexEntry e;
        e.mark = marks[r] != 0 ? 1 : 0;
        FileIndexAccess(kIndexMarkSet, &n, &e);
      }
      // Rows answer kRowAnswer + 1 to kRowAnswer + 18, the buttons 1 to 13.
      if (answer > kRowAnswer && answer <= kRowAnswer + kListRows) {
        // With first = 19, answer 23 is the third row: 19 + 23 - 20 - 1 = 21.
        int32_t n = first + answer - kRowAnswer - 1;
        FileIndexEntry e;
        if (FileIndexAccess(kIndexEntryRead, &n, &e) != 0) continue;
        HandOut(e, nameOut, extensionOut);
        return 0;
      }
      int32_t mark = -1;
      switch (answer) {
        case 1:
        case -12:
          // Moves on only if the next page has entries: with 40 entries first goes 1, 19, 37 and
          // then stays.
          if (first + kListRows <= total) first += kListRows;
          break;
        case 2:
        case -11:
          if (first > 1) first = std::max<int32_t>(1, first - kListRows);
          break;
        case 3: first = 1; break;
        // Fills the page with the last 18 entries: 40 entries give first = 40 - 17 = 23. Shorter
        // lists start at 1.
        case 4: first = std::max<int32_t>(1, total - kPageRows); break;
        case 5:
          // Without this change the outer loop would skip the filter again.
          if (type == kListAgain) type = kListPickOpen;
          refilter = true;
          break;
        case 0:
        case 6: return 1;
        case 7:
          if ((type == kListMove || type == kListCopy) && !checked) {
            const int16_t c =
                TargetFreeSpaceCheck(type == kListMove ? 1 : 2, folder, secondFolder, extension);
            if (c == 2) return 1;
            if (c == 1) break;
          }
          return 0;
        case 8:
        case 10:
          mark = answer == 8 ? 1 : 0;
          for (int32_t n = 1; n <= total; ++n) {
            FileIndexEntry e;
            e.mark = static_cast<int16_t>(mark);
            FileIndexAccess(kIndexMarkSet, &n, &e);
          }
          break;
        case 9:
        case 11:
          mark = answer == 9 ? 1 : 0;
          // Covers only the page shown, while answers 8 and 10 go through the whole index. Numbers
          // past the end are refused.
          for (int32_t n = first; n < first + kListRows; ++n) {
            FileIndexEntry e;
            e.mark = static_cast<int16_t>(mark);
            FileIndexAccess(kIndexMarkSet, &n, &e);
          }
          break;
        case 12:
          if (type == kListMove || type == kListCopy) {
            if (TargetFreeSpaceCheck(type == kListMove ? 1 : 2, folder, secondFolder, extension) ==
                2)
              return 1;
            checked = true;
          }
          break;
        case 13: {
          if (!twoForm) break;
          int16_t picked = 0;
          // The grid gets first by address, so it can move the list's page, and picked counts from
          // 1 starting there. Answer 1 leaves the list, 0 means that an entry was picked, and
          // others return to the list.
          const int16_t g = PatternThumbnailGrid(&first, 0, folder, &picked);
          if (g == 1) return 1;
          if (g == 0) {
            int32_t n = first + picked - 1;
            FileIndexEntry e;
            if (FileIndexAccess(kIndexEntryRead, &n, &e) != 0) break;
            HandOut(e, nameOut, extensionOut);
            return 0;
          }
          break;
        }
        default: break;
      }
    }
  }
}

}  // namespace files
