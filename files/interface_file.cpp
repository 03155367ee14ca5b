// The interface file through which a partner program (the marker-making program, or a user's batch)
// drives this program.
#include "files/interface_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/size_settings.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"

namespace files {

namespace {

namespace ui = platform::ui;

// Turns the lines of an interface file into keyboard-like events and direct actions.
// InterfaceFileOpenClose opens the file and sets mode to 1; the host then calls InterfaceFileRun
// repeatedly, and each call hands out one word or function key, or carries out sections such as
// size display, pattern load or save and marker runs until it finds something to hand out. Every
// line passes through InterfaceLineRead and WordsCut, which refill the word slots in the one
// shared Runner, so words of an earlier line are gone after the next read. InterfaceSectionFind
// and InterfaceTableRead move the same file position.
struct Runner {
  InterfaceState state;
  std::FILE* file = nullptr;
  InterfaceScreen screen;
};
Runner g;

constexpr int kTextRoom = 255;
constexpr int kLineWidth = 40;

// The strnlen bound matters because a text may fill its 40 bytes without a closing zero. n must be
// 0 to 3.
std::string Line(int16_t category, const char* key, int n) {
  char lines[4][kLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kLineWidth);
  return std::string(lines[n], strnlen(lines[n], kLineWidth));
}

// The opening bracket is not a separator but the closing one is, which is why sections are
// compared as "[SIZE" without "]". "[SIZE]=12" gives the words "[SIZE" and "12".
bool Separator(char c) { return c == ',' || c == '=' || c == ']' || c == ' '; }

// Cuts the line into the word slots.
void WordsCut(const char* line) {
  InterfaceState& s = g.state;
  std::memset(s.words, 0, sizeof s.words);
  s.wordCount = 0;
  int used = 0;
  bool inWord = false;
  for (const char* p = line; *p != 0; ++p) {
    const char c = *p;
    // Line ends are skipped, not treated as separators; a word they follow is counted after the
    // loop.
    if (c == '\r' || c == '\n') continue;
    if (Separator(c)) {
      if (inWord) ++s.wordCount;
      inWord = false;
      // Stops once every slot is filled, so the slot index below stays in range; further words on
      // the line are dropped.
      if (s.wordCount == kInterfaceWords) break;
      continue;
    }
    if (!inWord) {
      inWord = true;
      used = 0;
    }
    char* word = s.words[s.wordCount];
    // A word longer than its slot keeps what fits, whole characters only.
    const bool lead = platform::IsLeadByte(static_cast<unsigned char>(c)) && p[1] != 0;
    const int need = lead ? 2 : 1;
    // One byte of the slot is kept for the closing zero, which the memset above has already put
    // there.
    if (used + need <= kInterfaceWordBytes - 1) {
      word[used++] = c;
      if (lead) word[used++] = p[1];
    } else {
      // Marking the slot full also keeps out a later single-byte character that would still fit
      // after a two-byte one was refused.
      used = kInterfaceWordBytes;  // full: the rest of the word is dropped
    }
    // The second byte of a two-byte character is consumed here, so it is never tested as a
    // separator even if it has the value of one.
    if (lead) ++p;
  }
  if (inWord && s.wordCount < kInterfaceWords) ++s.wordCount;
}

bool Is(const char* word, const char* name) { return InterfaceWordEqual(word, name) == 0; }

// Text beyond 255 bytes is cut, so a buffer passed as text needs 256 bytes. Either pointer may be
// null.
void TextOut(const char* word, char* text, int16_t* length) {
  const size_t n = std::min<size_t>(std::strlen(word), kTextRoom);
  if (text != nullptr) {
    std::memcpy(text, word, n);
    text[n] = 0;
  }
  if (length != nullptr) *length = static_cast<int16_t>(n);
}

void Redraw() {
  if (g.screen.viewsRedraw) g.screen.viewsRedraw();
}

void Show(int16_t mode, int16_t first, int16_t last) {
  if (g.screen.sizesShow) g.screen.sizesShow(mode, first, last);
}

// s is a size number from 1 up, as InterfaceSizeFind returns it. Only the "[SIZE", "[YSIZE" with
// groups and "[TSIZE" branches change the drawing size; the others change only what is shown.
void SizeSection(const char* section, int16_t s) {
  const SizeCodeTable& t = SizeCodeTableCurrent();
  const int16_t g0 = t.groupWidth;
  if (Is(section, "[SIZE")) {
    Show(1, s, s);
    store::DrawSizeSet(s);
  } else if (Is(section, "[ASIZE")) {
    Show(2, s, s);
  } else if (Is(section, "[ESIZE")) {
    Show(3, s, s);
  } else if (Is(section, "[YSIZE")) {
    if (g0 == 0) {
      Show(1, t.first, t.last);
    } else {
      store::DrawSizeSet(s);
      // First size of the group holding s: with a group width of 8 and s = 11, (10 / 8) * 8 + 1 =
      // 9, so sizes 9 to 16 are shown.
      const int16_t first = static_cast<int16_t>(((s - 1) / g0) * g0 + 1);
      Show(1, first, static_cast<int16_t>(first + g0 - 1));
    }
  } else {  // [TSIZE
    store::DrawSizeSet(s);
    if (g0 == 0) {
      Show(1, s, s);
    } else {
      // Position of s within its group, shown for every group: width 8 and s = 11 give 3, then 11,
      // 19 and so on up to 99.
      int16_t k = static_cast<int16_t>(s % g0);
      // The last size of a group leaves remainder 0 and stands at position g0, for example s = 16
      // with width 8 gives 8.
      if (k == 0) k = g0;
      Show(1, k, k);
      for (int16_t n = static_cast<int16_t>(k + g0); n <= 100; n = static_cast<int16_t>(n + g0))
        Show(2, n, n);
    }
  }
  Redraw();
}

// Runs the marker program on the interface file and waits for its end;
// one that cannot be started is told, and reading goes on.
void MarkerRun(const char* what) {
  const std::vector<std::string> argv = {platform::ProgramRunPath(kMarkerProgramName),
                                         g.state.fileName, "itf", what};
  platform::ProcessHandle handle = 0;
  if (platform::ProcessStart(argv, std::string(), &handle) != 0) {
    ui::MessageBoxShow(0, Line(messages::kCategoryGeneral, "qmarking2", 0),
                       Line(messages::kCategoryGeneral, "qmarking2", 1),
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  platform::ProcessWait(handle, -1, nullptr);
  platform::ProcessClose(handle);
}

// A pattern that is not found or does not load ends the call quietly, and reading of the interface
// file goes on.
void PatternCall(const char* name, const char* folder) {
  char extension[5] = {};
  if (PatternSourceFind(1, folder, name, extension) <= 0) return;
  PatternInfoState& info = PatternInfo();
  PatternInfoAccess(kInfoReadAll, folder, name, &info.shared);
  if (PatternFileLoad(1, folder, name) != 0) return;
  // The information becomes current only after the load succeeded; until then it sits in shared,
  // so a failed load leaves current as it was.
  info.current = info.shared;
  PatternWorkedOnSet(folder, name);
  SizeSettingsRun(2, info.sizeTableNumber);
  if (g.screen.patternShown) g.screen.patternShown();
}

// Saves over an old pattern of the name through the pattern save, which
// replaces it only when the new file is complete; the interface marks go
// into the information block of the same save.
void PatternSave(const char* name, const char* folder) {
  char extension[5] = {};
  SavedFileForm() = kFormSingle;
  // An existing pattern found as kind 1 is saved again in the two-part form; otherwise the single
  // form set above stands.
  if (PatternSourceFind(1, folder, name, extension) == 1) SavedFileForm() = kFormTwoPart;
  // The marks are made on a copy, which replaces the current information only once the save has
  // succeeded.
  PatternInfoRecord record = PatternInfo().current;
  std::memset(record.text1, 0, 14);
  std::memcpy(record.text1, "Orin-AndTavik", 13);
  std::memcpy(record.text2, "MasterSize", 10);
  const std::string mark = messages::MessageTextGet(messages::kCategoryGeneral, "sianal1");
  // Blanks first, so a mark shorter than 7 bytes leaves no remains of the old text.
  std::memset(record.text7, ' ', 7);
  std::memcpy(record.text7, mark.data(), std::min<size_t>(mark.size(), 7));
  SaveInfoBlockRequest(kInfoWrite, &record);
  if (PatternFileSave(folder, name) != 0) {
    // Withdraws the request made before the save, so the marked block does not stay pending after
    // a failure.
    SaveInfoBlockRequest(0, nullptr);
    ui::MessageBoxShow(0, std::string("The pattern ") + name + " could not be saved.", "INTERFACE",
                       ui::MB_OK | ui::MB_ICONSTOP);
    return;
  }
  PatternInfo().current = record;
  PatternWorkedOnSet(folder, name);
}

}  // namespace

const InterfaceState& Interface() { return g.state; }

void InterfaceScreenSet(const InterfaceScreen& screen) { g.screen = screen; }

// Mode 0 opens, any other mode closes. The file open before is closed in either case, so a failed
// open also ends the earlier run.
int16_t InterfaceFileOpenClose(int16_t mode, const char* path) {
  if (g.file != nullptr) std::fclose(g.file);
  g.file = nullptr;
  if (mode != 0) {
    g.state.mode = 0;
    return 0;
  }
  const std::string given = path != nullptr ? path : "";
  const std::string native = platform::NativePath(given);
  if (!native.empty()) g.file = std::fopen(native.c_str(), "rb");
  if (g.file == nullptr) {
    g.state.mode = 0;
    // Opened from the command line before the message file is read: the
    // text is the program's own.
    ui::MessageBoxShow(0, "The interface file " + given + " cannot be opened.", "Interface file",
                       ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  // A new file starts from default state: words, word position and the check switch of the
  // previous one are dropped.
  g.state = InterfaceState{};
  g.state.mode = 1;
  g.state.fileName = given;
  return 0;
}

// Tells only whether the file is held open; it stays open after InterfaceFileRun has reached the
// end and set mode to 0.
bool InterfaceFileIsOpen() { return g.file != nullptr; }

int16_t InterfaceLineRead() {
  if (g.file == nullptr) return 1;
  for (;;) {
    char line[kInterfaceLineMax + 1] = {};
    if (std::fgets(line, sizeof line, g.file) == nullptr) return 1;
    // A semicolon anywhere drops the whole line, not just the part after it.
    if (std::strchr(line, ';') != nullptr) continue;
    WordsCut(line);
    if (g.state.wordCount == 0) continue;
    // The check switch is handled here, so it takes effect for every reader, including a section
    // search that merely passes over the line.
    if (Is(g.state.words[0], "[CHECK")) {
      if (Is(g.state.words[1], "on")) g.state.checkSwitch = 1;
      if (Is(g.state.words[1], "off")) g.state.checkSwitch = 0;
      continue;
    }
    g.state.nextWord = 0;
    return 0;
  }
}

const char* InterfaceWord(int i) { return i >= 0 && i < g.state.wordCount ? g.state.words[i] : ""; }

int16_t InterfaceWordEqual(const char* a, const char* b) {
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0 ? 0 : 1;
}

// Searches from the start of the file and leaves the position just after the section line, ready
// for InterfaceTableRead. The search ends at "[EXIT", so sections behind it are not found.
int16_t InterfaceSectionFind(const char* name) {
  if (g.file == nullptr) return 1;
  std::rewind(g.file);
  while (InterfaceLineRead() == 0) {
    if (Is(g.state.words[0], name)) return 0;
    if (Is(g.state.words[0], "[EXIT")) return 1;
  }
  return 1;
}

// Returns 1 only when "[END" is reached; running out of lines returns 0 and also ends the run
// through mode. Rows that no line names keep their values, and a name given twice takes the later
// value.
int16_t InterfaceTableRead(const char* names, float* values, int16_t count) {
  if (g.state.mode != 1) return 0;
  for (;;) {
    if (InterfaceLineRead() != 0) {
      g.state.mode = 0;
      return 0;
    }
    const char* word = g.state.words[0];
    if (Is(word, "[END")) return 1;
    const char* open = std::strchr(word, '(');
    if (open == nullptr) continue;
    // The name is what stands in the parentheses: "A(W1)=3.5" is cut into "A(W1)" and "3.5", so
    // the row W1 gets 3.5.
    std::string name(open + 1);
    name = name.substr(0, name.find(')'));
    bool found = false;
    for (int16_t r = 0; r < count && !found; ++r) {
      const char* row = names + static_cast<ptrdiff_t>(r) * 160 + 1;
      if (std::string(row, strnlen(row, 159)) == name) {
        values[r] = static_cast<float>(std::atof(g.state.words[1]));
        found = true;
      }
    }
    if (!found) {
      char text[200];
      messages::MessageFormat(text, sizeof text,
                              messages::MessageTextGet(messages::kCategoryGeneral, "sivmctbl1"),
                              "s", word);
      ui::MessageBoxShow(0, text, "INTEFACE", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
  }
}

// Names are compared up to their first blank, and blank names never match. The lowest matching
// size wins; 0 means none.
int16_t InterfaceSizeFind(const char* word) {
  const SizeCodeTable& t = SizeCodeTableCurrent();
  for (int16_t s = std::max<int16_t>(t.first, 1); s <= std::min<int16_t>(t.last, kSizeCount); ++s) {
    const char* n = t.names[s - 1];
    std::string name(n, strnlen(n, 6));
    name = name.substr(0, name.find(' '));
    if (!name.empty() && name == word) return s;
  }
  return 0;
}

int16_t InterfaceFileRun(int16_t* code, char* text, int16_t* length, int16_t* eventKind,
                         int16_t* button) {
  InterfaceState& s = g.state;
  if (s.mode != 1 || g.file == nullptr) return 0;
  // Returns before any state changes, so the next call goes on at the same word.
  if (g.screen.macroPaneOpen && g.screen.macroPaneOpen()) return 0;
  if (code != nullptr) *code = 0;
  if (button != nullptr) *button = 1;  // a line ended with Enter, as typed
  // nextWord counts the words of the line already used. After "[COM a b" has handed out "a" it is
  // 2; the next call makes it 3 and hands out "b"; the one after passes wordCount and reads a new
  // line.
  if (s.nextWord != 0) {
    ++s.nextWord;
    if (s.nextWord <= s.wordCount) {
      TextOut(s.words[s.nextWord - 1], text, length);
      if (eventKind != nullptr) *eventKind = 3;
      return 1;
    }
    s.nextWord = 0;
  }
  for (;;) {
    if (InterfaceLineRead() != 0) {
      s.mode = 0;
      return 0;
    }
    const char* w = s.words[0];
    const char* handed = nullptr;
    int16_t kind = 3;
    int16_t next = 1;
    if (Is(w, "[VMC")) {
      handed = "\\go";
    } else if (Is(w, "[G-RULE")) {
      handed = "ego";
    } else if (Is(w, "[EXIT")) {
      handed = "exit";
      // Puts "y" in as the second word, so the call after "exit" hands it out whatever the line
      // itself held.
      std::memset(s.words[1], 0, kInterfaceWordBytes);
      s.words[1][0] = 'y';
      s.wordCount = 2;
    } else if (Is(w, "[ZOR")) {
      // With mode no longer 1, later calls return 0 at once until a file is opened again.
      s.mode = -1;
      s.nextWord = 0;
      if (g.screen.handOver) g.screen.handOver();
      return 0;
    } else if (Is(w, "[COM")) {
      if (s.wordCount < 2) continue;
      handed = s.words[1];
      next = 2;
    } else if (Is(w, "[FKEY")) {
      handed = s.words[0];
      kind = 2;
      next = 2;
      if (code != nullptr) *code = static_cast<int16_t>(std::atoi(s.words[1]));
    } else if (Is(w, "[MARK") || Is(w, "[MRK")) {
      MarkerRun("cam");
      continue;
    } else if (Is(w, "[MPLOT")) {
      MarkerRun("plot");
      continue;
    } else if (Is(w, "[SIZE") || Is(w, "[ASIZE") || Is(w, "[ESIZE") || Is(w, "[YSIZE") ||
               Is(w, "[TSIZE")) {
      const int16_t size = InterfaceSizeFind(s.words[1]);
      if (size != 0) SizeSection(w, size);
      continue;
    } else if (Is(w, "[ALLSIZE")) {
      Show(1, 1, 100);
      Redraw();
      continue;
    } else if (Is(w, "[CALL")) {
      // A missing folder word reads as an empty string, since WordsCut clears all slots.
      if (s.wordCount >= 2) PatternCall(s.words[1], s.words[2]);
      continue;
    } else if (Is(w, "[SAVE")) {
      if (s.wordCount >= 2) PatternSave(s.words[1], s.words[2]);
      continue;
    } else {
      continue;
    }
    TextOut(handed, text, length);
    if (eventKind != nullptr) *eventKind = kind;
    s.nextWord = next;
    return 1;
  }
}

// The screen callbacks stay set; only the file and the reading state are reset.
void InterfaceFileReset() {
  if (g.file != nullptr) std::fclose(g.file);
  g.file = nullptr;
  g.state = InterfaceState{};
}

}  // namespace files
