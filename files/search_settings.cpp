// The search settings and the history lists (see the header). The panels that
// show them are the screen side's (file_screen.h); without it the search
// panel and the item-names form count as cancelled.
#include "files/search_settings.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/par_file_modes.h"
#include "store/files/file_open_modes.h"

namespace files {

namespace {

namespace ui = platform::ui;

// Keeps the file-search settings in one shared record and the earlier search texts in small record
// files. SearchItemNamesRun loads the record or fills in defaults and must run before the settings
// are used; FileSearchRun does this, then loops over the search panel and writes the record back
// on leaving. The panel's keyword buttons lead to SearchHistoryPick, which opens a history list,
// changes it and closes it within the same call. While a list is open its count lives in
// HistoryFile and reaches the file only through Close.
struct SearchState {
  SearchSettings settings;
};
SearchState g_search;

constexpr int kLineWidth = 60;

// Fetches up to eight lines of the message and returns line n, counted from 1; any other n gives
// an empty text.
std::string Line(const char* key, int n) {
  char lines[8][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, &lines[0][0], kLineWidth + 1, 8);
  if (n < 1 || n > 8) return {};
  return std::string(lines[n - 1], strnlen(lines[n - 1], kLineWidth));
}

// Fills the rest of the field with zeros and cuts a longer text. A text as long as the field
// leaves no terminator, so readers must limit the length themselves.
void Put(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

void SettingsPath(char* path) { store::SettingsPathBuild("$$fsrc", ".par", path); }

void Defaults(SearchSettings& s) {
  s = SearchSettings{};
  for (int i = 0; i < 4; ++i) {
    Put(s.itemNames[i], sizeof s.itemNames[i], Line("usrcitem1", i + 1));
    Put(s.flagNames[i], sizeof s.flagNames[i], Line("usrcitem1", i + 5));
  }
  int16_t weekday = 0;
  DateTodayGet(&s.fromDate[0], &s.fromDate[1], &s.fromDate[2], &weekday);
  std::copy(std::begin(s.fromDate), std::end(s.fromDate), s.toDate);
}

// The box of a key whose lines are text, caption (and button).
void KeyBox(const char* key) {
  ui::MessageBoxShow(ui::ActiveWindowGet(), Line(key, 1), Line(key, 2),
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// ---- history files ------------------------------------------------------

// A list's 4-byte header: the number of texts and the first text's slot.
template <typename Io>
void HistoryHeaderFields(Io&& io, int16_t& count, int16_t& first) {
  // The reader and the writer both pass through here, so the layout of the header is fixed in one
  // place for HistoryOpen and Close.
  io.Short(0, count);
  io.Short(2, first);
}

// One history list, open for one call. Record 0 holds the count and the
// first row shown at the last pick; records 1..count the texts; records from
// 501 on are scratch space while the list is reordered.
struct HistoryFile {
  // The handle is valid from a successful HistoryOpen until Close. The width is the record length
  // of this list; the smallest is 8, so the 4-byte header fits into record 0.
  int16_t handle = store::kNoFile;
  int width = 0;
  int16_t count = 0;
  int16_t first = 1;

  // Refuses numbers outside 1 to count and leaves the text alone on failure. The text ends at the
  // first zero or, when it fills the record, at the width.
  bool Read(int n, std::string* text) const {
    if (n < 1 || n > count) return false;
    std::vector<char> buffer(static_cast<size_t>(width), 0);
    int16_t status = 0;
    store::FileReadRecord(handle, static_cast<int16_t>(n), 0, static_cast<int16_t>(width),
                          static_cast<int16_t>(width), buffer.data(), &status);
    if (status != 0) return false;
    text->assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return true;
  }
  // Pads with zeros or cuts to the width. It neither checks n nor changes count, which is what
  // lets it write scratch records; a caller that appends must raise count itself.
  bool Write(int n, const std::string& text) const {
    std::vector<char> buffer(static_cast<size_t>(width), 0);
    std::memcpy(buffer.data(), text.data(), std::min(buffer.size(), text.size()));
    int16_t status = 0;
    store::FileWriteRecord(handle, static_cast<int16_t>(n), 0, static_cast<int16_t>(width),
                           static_cast<int16_t>(width), buffer.data(), &status);
    return status == 0;
  }
  // The marked records first (in the order of their marks), then the others.
  void MoveToFront(const std::vector<int16_t>& marks) {
    // All texts are read before anything is written, so a record that cannot be read leaves the
    // list unchanged.
    std::vector<std::string> texts;
    for (int n = 1; n <= count; ++n) {
      std::string t;
      if (!Read(n, &t)) return;
      texts.push_back(t);
    }
    // For A, B, C with only C marked, pass 0 writes C to record 501 and pass 1 writes A and B to
    // 502 and 503; the last loop copies them back as C, A, B. A mark is only tested for being
    // non-zero, so several marked texts keep their list order.
    int scratch = kHistoryMax + 1;
    for (int pass = 0; pass < 2; ++pass)
      for (int n = 1; n <= count; ++n) {
        // A marks vector shorter than the list is allowed; records beyond its end count as
        // unmarked.
        const bool marked = n - 1 < static_cast<int>(marks.size()) && marks[n - 1] != 0;
        if (marked == (pass == 0)) Write(scratch++, texts[n - 1]);
      }
    for (int n = 1; n <= count; ++n) {
      std::string t;
      if (!ReadScratch(kHistoryMax + n, &t)) return;
      Write(n, t);
    }
  }
  bool ReadScratch(int n, std::string* text) const {
    const int16_t keep = count;
    HistoryFile* self = const_cast<HistoryFile*>(this);
    // Read rejects numbers above count, so count is raised to 1001 for this one call and then
    // restored. The const_cast requires that the HistoryFile object itself is not declared const.
    self->count = static_cast<int16_t>(kHistoryMax * 2 + 1);
    const bool ok = Read(n, text);
    self->count = keep;
    return ok;
  }
  // Closes the gaps in place. The write position never passes the read position, so no unread text
  // is overwritten: with B marked in A, B, C, text C moves to record 2 and count becomes 2. The
  // old record 3 stays in the file but lies beyond count.
  void DropMarked(const std::vector<int16_t>& marks) {
    int16_t kept = 0;
    for (int n = 1; n <= count; ++n) {
      const bool marked = n - 1 < static_cast<int>(marks.size()) && marks[n - 1] != 0;
      if (marked) continue;
      std::string t;
      if (!Read(n, &t)) break;
      Write(++kept, t);
    }
    count = kept;
  }
  // The only place that writes the header. Without it, added or dropped texts and a new first row
  // would not be known at the next open.
  void Close() {
    uint8_t header[4] = {};
    HistoryHeaderFields(store::LeFieldWriter{header}, count, first);
    int16_t status = 0;
    store::FileWriteRecord(handle, 0, 0, 1, 4, header, &status);
    store::FileClose(handle, &status);
    handle = store::kNoFile;
  }
};

// Each list has its own file in the data folder; group 1, field 2 gives the stem "fsrc-12".
std::string HistoryPath(int group, int field) {
  char stem[16] = {};
  std::snprintf(stem, sizeof stem, "fsrc-%d%d", group, field);
  char path[store::kPathMax] = {};
  store::PathBuild(stem, DataFolder().c_str(), ".src", path);
  return path;
}

// Opens a list: 0 opened, 2 created (it did not exist), 1 unusable. A list
// another program holds is waited for a bounded time; a list that exists but
// cannot be opened is left as it is (never re-created empty). Either failure
// is told to the user.
int HistoryOpen(int group, int field, int lockWaitMs, HistoryFile* f) {
  // A width of 0 means there is no such list, so the call ends before any file is touched.
  f->width = HistoryWidth(group, field);
  if (f->width == 0) return 1;
  const std::string path = HistoryPath(group, field);
  int16_t error = 0;
  // The steady clock keeps the time limit right even if the system time is changed during the
  // wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
  for (;;) {
    store::FileOpen(path.c_str(), store::kOpenReadWrite, &f->handle, &error);
    // Only a sharing violation is tried again; success and other errors leave the loop at once.
    // The open comes before the time test, so a wait of 0 still makes one attempt.
    if (error != store::kErrSharingViolation) break;
    if (std::chrono::steady_clock::now() >= until) {
      ui::MessageBoxShow(
          ui::ActiveWindowGet(),
          "The list of earlier texts is in use by another program; the command goes on without it.",
          "Earlier texts", ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 1;
    }
    store::WaitPump(static_cast<int16_t>(std::min(lockWaitMs, 1000)));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(lockWaitMs, 50)));
  }
  if (error == 0 && f->handle != store::kNoFile) {
    uint8_t header[4] = {};
    int16_t status = 0;
    store::FileReadRecord(f->handle, 0, 0, 1, 4, header, &status);
    int16_t count = 0, first = 0;
    HistoryHeaderFields(store::LeFieldReader{header}, count, first);
    // The numbers come from the file, so they are limited here: a count of at most kHistoryMax
    // keeps the list clear of the scratch records, and the first row is at least 1.
    f->count = std::clamp<int16_t>(count, 0, kHistoryMax);
    f->first = std::max<int16_t>(1, first);
    return 0;
  }
  // Only a file that does not exist may go on to the create below; for other errors the existing
  // list must not be replaced.
  if (error != store::kErrFileNotFound) {
    ui::MessageBoxShow(ui::ActiveWindowGet(),
                       "The list of earlier texts cannot be opened; it is left as it is.",
                       "Earlier texts", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  store::FileCreate(path.c_str(), 0, &f->handle, &error);
  if (error != 0 || f->handle == store::kNoFile) {
    ui::MessageBoxShow(ui::ActiveWindowGet(), "The list of earlier texts cannot be made.",
                       "Earlier texts", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  // A new list has no header in its file yet; Close writes it.
  f->count = 0;
  f->first = 1;
  return 2;
}

// "AB CD" gives "AB". A text that starts with a blank gives an empty string, which
// SearchHistoryPick does not store.
std::string UpToBlank(const char* text, int width) {
  const size_t n = strnlen(text, static_cast<size_t>(width));
  std::string s(text, n);
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  return s;
}

}  // namespace

namespace {

// The 294-byte search settings record.
template <typename Io, typename S>
void SettingsFields(Io&& io, S& s) {
  // Each offset is the previous offset plus the previous size, such as 2 + 60 = 62 and 62 + 7 * 2
  // = 76, up to 292 + 2 = 294. Changing one size moves everything after it and makes saved files
  // unreadable. S is a template parameter so that the writer can take a const record and the
  // reader a changeable one.
  io.Short(0, s.listMode);
  io.Bytes(2, s.namePattern, 60);
  io.Shorts(62, s.criteria, 7);
  io.Bytes(76, &s.itemNames[0][0], 80);
  io.Bytes(156, &s.flagNames[0][0], 32);
  io.Shorts(188, s.flagValues, 4);
  io.Bytes(196, &s.keywords[0][0], 80);
  io.Shorts(276, s.fromDate, 3);
  io.Shorts(282, s.toDate, 3);
  io.Short(288, s.anyMode);
  io.Short(290, s.fromToday);
  io.Short(292, s.toToday);
}

}  // namespace

void SearchSettingsEncode(const SearchSettings& s, uint8_t out[kSearchSettingsBytes]) {
  std::memset(out, 0, kSearchSettingsBytes);
  SettingsFields(store::LeFieldWriter{out}, s);
}

void SearchSettingsDecode(const uint8_t in[kSearchSettingsBytes], SearchSettings& s) {
  SettingsFields(store::LeFieldReader{in}, s);
}

SearchSettings& SearchSettingsCurrent() { return g_search.settings; }

// Saves the record as it stands in memory and returns the status of the file write.
int16_t SearchSettingsWrite() {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[kSearchSettingsBytes];
  SearchSettingsEncode(g_search.settings, block);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, block, 1, kSearchSettingsBytes,
                                 nullptr, 0);
}

// Only a date whose switch is on is replaced; the other keeps the value the user entered.
void SearchDatesToday(SearchSettings& s) {
  int16_t today[3] = {}, weekday = 0;
  DateTodayGet(&today[0], &today[1], &today[2], &weekday);
  if (s.fromToday != 0) std::copy(std::begin(today), std::end(today), s.fromDate);
  if (s.toToday != 0) std::copy(std::begin(today), std::end(today), s.toDate);
}

// Loads the file in every mode, so changes in memory that were not written are lost. Without a
// readable file the defaults take their place.
int16_t SearchItemNamesRun(int16_t mode) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[kSearchSettingsBytes] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, block, 1, kSearchSettingsBytes,
                              nullptr, 0) == 0)
    SearchSettingsDecode(block, g_search.settings);
  else
    Defaults(g_search.settings);
  if (mode != 2) return 0;
  // The form works on a copy and only the names are taken from it, so other fields it may change
  // have no effect.
  SearchSettings edited = g_search.settings;
  const int16_t button = FileScreen().itemNamesForm ? FileScreen().itemNamesForm(edited) : 2;
  if (button != 2) {
    std::memcpy(g_search.settings.itemNames, edited.itemNames, sizeof edited.itemNames);
    std::memcpy(g_search.settings.flagNames, edited.flagNames, sizeof edited.flagNames);
  }
  // Written after a cancel too, which puts the defaults on disk when there was no readable file.
  SearchSettingsWrite();
  return 0;
}

int16_t FileSearchRun() {
  SearchItemNamesRun(1);
  SearchSettings& s = g_search.settings;
  // Blanks the first 30 of the 60 bytes, so the name pattern there does not carry over from the
  // last search.
  std::memset(s.namePattern, ' ', 30);
  for (;;) {
    // Done on each round, so a date switch turned on below shows today's date when the panel
    // appears again.
    SearchDatesToday(s);
    if (!FileScreen().searchPanel) {
      SearchSettingsWrite();
      return 7;
    }
    const PanelAnswer a = FileScreen().searchPanel(s);
    // Items 1 to 3 end the loop and become both the list mode and the result; 7 stands for a
    // cancel. Each way out writes the settings first.
    if (a.panel == 1 && a.item >= 1 && a.item <= 3) {
      s.listMode = a.item;
      SearchSettingsWrite();
      return a.item;
    }
    if (a.panel == 29 || a.panel < 0) {
      SearchSettingsWrite();
      return 7;
    }
    // Panel 26 stores keyword n in its history list and panel 27 picks one from it. The lists of
    // group 1 are 20 bytes wide, the same as a keyword field.
    if (a.panel == 26 && a.item >= 1 && a.item <= 4)
      SearchHistoryPick(2, 1, a.item, s.keywords[a.item - 1]);
    else if (a.panel == 27 && a.item >= 1 && a.item <= 4)
      SearchHistoryPick(1, 1, a.item, s.keywords[a.item - 1]);
    else if (a.panel == 30)
      s.fromToday = s.fromToday != 0 ? 0 : 1;
    else if (a.panel == 31)
      s.toToday = s.toToday != 0 ? 0 : 1;
  }
}

// The width is also the number of bytes SearchHistoryPick writes into the caller's text, so that
// buffer must be at least this large. 0 means no such list.
int HistoryWidth(int group, int field) {
  if (group == 1 && field >= 1 && field <= 4) return 20;
  if (group == 2) {
    static constexpr int kWidths[4] = {8, 20, 10, 54};
    if (field >= 1 && field <= 4) return kWidths[field - 1];
  }
  return 0;
}

int16_t SearchHistoryPick(int16_t mode, int16_t group, int16_t field, char* text, int lockWaitMs) {
  HistoryFile f;
  // Only 1 means failure; 0 and 2 both leave an open file that has to reach Close.
  if (HistoryOpen(group, field, lockWaitMs, &f) == 1) return 1;
  if (mode == 2) {
    const std::string t = UpToBlank(text, f.width);
    if (!t.empty()) {
      if (f.count >= kHistoryMax) {
        KeyBox("usrchio1");
      } else {
        // The text is first appended and then moved: with three texts it is written to record 4,
        // marked alone, and ends up as record 1. It is not compared with the others, so a repeated
        // text gets a second entry.
        f.Write(++f.count, t);
        std::vector<int16_t> marks(static_cast<size_t>(f.count), 0);
        marks.back() = 1;
        f.MoveToFront(marks);
      }
    }
    f.Close();
    return 0;
  }
  int16_t result = 0;
  // Apart from group 1, field 1, the title is an item name: field 3 takes name index 1, and the
  // clamp keeps field 1 of group 2 at index 0.
  const std::string title =
      group == 1 && field == 1
          ? Line("usrchelp1", 1)
          : std::string(
                SearchSettingsCurrent().itemNames[std::clamp(field - 2, 0, 3)],
                strnlen(SearchSettingsCurrent().itemNames[std::clamp(field - 2, 0, 3)], 20));
  std::vector<int16_t> marks;
  for (;;) {
    if (!FileScreen().historyWindow) break;
    std::vector<std::string> texts;
    for (int n = 1; n <= f.count; ++n) {
      std::string t;
      // A record that cannot be read still adds an empty text, so that row n of the window stays
      // record n of the file.
      f.Read(n, &t);
      texts.push_back(t);
    }
    // Existing marks survive the resize, so scrolling does not lose them.
    marks.resize(texts.size(), 0);
    const PanelAnswer a = FileScreen().historyWindow(title, texts, f.first, marks);
    if (a.panel == 1 && a.item >= 1 && a.item <= f.count) {
      // The whole field is cleared first so that nothing of a longer old text remains; a text of
      // full width has no terminator.
      std::memset(text, 0, static_cast<size_t>(f.width));
      std::memcpy(text, texts[a.item - 1].data(),
                  std::min<size_t>(texts[a.item - 1].size(), f.width));
      std::vector<int16_t> one(texts.size(), 0);
      one[a.item - 1] = 1;
      f.MoveToFront(one);
      break;
    }
    if ((a.panel == 3 && a.item == 1) || a.panel == -11) {
      f.first = static_cast<int16_t>(std::max(1, f.first - 10));
    } else if ((a.panel == 3 && a.item == 2) || a.panel == -12) {
      f.first = static_cast<int16_t>(f.first + 10);
    } else if (a.panel == 4 && a.item == 1) {
      f.MoveToFront(marks);
      // Marks belong to positions, and the reorder has just changed what stands at each position.
      std::fill(marks.begin(), marks.end(), int16_t{0});
      f.first = 1;
    } else if (a.panel == 4 && a.item == 2) {
      f.DropMarked(marks);
      marks.assign(static_cast<size_t>(f.count), 0);
    } else if (a.panel == 4 && a.item == 3) {
      // The only way out of the window that returns 1. Other unhandled answers return 0 with the
      // text unchanged, and changes already made to the list are kept in both cases.
      result = 1;
      break;
    } else {
      break;
    }
  }
  f.Close();
  return result;
}

// A failed open returns false and leaves the caller's vector as it was. Unreadable records are
// left out, so an index here need not match a record number. A list that does not exist is created
// empty.
bool SearchHistoryTexts(int group, int field, std::vector<std::string>* texts, int lockWaitMs) {
  HistoryFile f;
  if (HistoryOpen(group, field, lockWaitMs, &f) == 1) return false;
  texts->clear();
  for (int n = 1; n <= f.count; ++n) {
    std::string t;
    if (f.Read(n, &t)) texts->push_back(t);
  }
  f.Close();
  return true;
}

// Turns the result round: a path check of 1 means the folder is usable and gives 0; anything else
// shows the message and gives 1.
int16_t FolderAccessCheck(const char* path) {
  if (store::PathCheck(store::kPathKindFolder, path, "") == 1) return 0;
  KeyBox("ufckdir1");
  return 1;
}

// Clears only the record in memory; the settings file and the history lists stay.
void SearchSettingsReset() { g_search = SearchState{}; }

}  // namespace files
