// The file index and the folder scan that fills it (see the header).
#include "files/file_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/file_ops.h"
#include "files/search_settings.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "store/files/file_io.h"
#include "files/file_index_modes.h"

namespace files {

namespace {

// Keeps the listed files of one folder in a shared vector and fills it from a folder scan.
// FileListFilter empties it, checks that the folder can be entered, runs one search pass per
// extension, drops names and dates that fail the filter, and has Insert put each remaining entry
// at its sorted place. Callers then reach the entries by number, counted from 1, through
// FileIndexAccess, and FileListLine turns an entry into display text. The full flag belongs to the
// same scan as the entries, so the two are cleared together.
struct IndexState {
  std::vector<FileIndexEntry> entries;
  bool full = false;
};
IndexState g_index;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first 16 characters of two names compared with letters folded to
// upper case.
int NameCompare(const char* a, const char* b) {
  // Only 16 of the 20 stored characters decide the order, so two names that differ later compare
  // equal and Insert leaves them in the order they were found.
  for (int i = 0; i < 16; ++i) {
    const unsigned char x = static_cast<unsigned char>(Upper(i < kIndexNameBytes ? a[i] : 0));
    const unsigned char y = static_cast<unsigned char>(Upper(i < kIndexNameBytes ? b[i] : 0));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Names the lists never show: program and work files, hidden names.
bool Excluded(const std::string& fileName, bool allFiles) {
  if (fileName.find('.') == std::string::npos || fileName[0] == '.') return true;
  const std::string lower = Lower(fileName);
  for (const char* p : {"sys$", "$$-", "mac$", "mrk$", "zive-"})
    if (StartsWith(lower, p)) return true;
  if (lower == "qkanji.dat" || lower == "qkindx.dat") return true;
  const std::string tail = lower.size() >= 4 ? lower.substr(lower.size() - 4) : lower;
  for (const char* e : {".exe", ".dll", ".edt", ".ini"})
    if (tail == e) return true;
  if (allFiles)
    for (const char* e : {".mkp", ".hlp", ".pdf", ".pan", ".pa1", ".pa2", ".mkn", ".mk1", ".mk2"})
      if (tail == e) return true;
  return false;
}

// The date is packed in the DOS way: years since 1980 in the upper seven bits, the month in the
// next four, the day in the low five. 0x5a21 gives 45 + 1980 = 2025, month 1, day 1.
void DateOf(uint16_t dos, FileIndexEntry* e) {
  e->year = static_cast<int16_t>((dos >> 9) + 1980);
  e->month = static_cast<int16_t>((dos >> 5) & 0x0f);
  e->day = static_cast<int16_t>(dos & 0x1f);
}

}  // namespace

// The file form is a global, set from the entry's pass just for this call. The form and the
// pattern state are both put back before the status is returned, after a failed read too.
int16_t FileIndexEntryInfoRead(const char* folder, const FileIndexEntry& e,
                               PatternInfoRecord* record) {
  const PatternInfoState keep = PatternInfo();
  const int16_t form = CurrentFileForm();
  CurrentFileForm() = e.pass == 1 ? kFormTwoPart : kFormSingle;
  // A 20-character name fills its field with no closing NUL, so it is copied to a buffer one byte
  // longer.
  char name[kIndexNameBytes + 1] = {};
  std::memcpy(name, e.name, kIndexNameBytes);
  const int16_t status = PatternInfoAccess(kInfoReadRecord, folder, name, record);
  CurrentFileForm() = form;
  PatternInfo() = keep;
  return status;
}

namespace {

// Tests an entry against the criteria switched on, all of which must hold. With none switched on
// the answer is false, so the entry is left out.
bool Criteria(const SearchSettings& s, const char* folder, const FileIndexEntry& e) {
  bool applied = false;
  bool pass = true;
  PatternInfoRecord r;
  const bool texts = s.anyMode != 0 || s.criteria[0] != 0 || s.criteria[1] != 0 ||
                     s.criteria[2] != 0 || s.criteria[3] != 0;
  // The record is read only when a text or flag criterion needs it; a filter by date alone works
  // on the scan's data. An unreadable record counts as a default one, so the entry can still match
  // by its name.
  if (texts || s.criteria[4] != 0) {
    if (FileIndexEntryInfoRead(folder, e, &r) != 0) r = PatternInfoRecord{};
  }
  char name[17] = {};
  std::memcpy(name, e.name, 16);
  // In this mode the fourth keyword text is looked for in the name and three record texts, and one
  // hit is enough. Otherwise each field has its own keywords and one miss rejects the entry.
  if (s.anyMode != 0) {
    applied = true;
    const char* k = s.keywords[3];
    pass = KeywordListMatch(k, name, 16) != 0 || KeywordListMatch(k, r.text1, 20) != 0 ||
           KeywordListMatch(k, r.text2, 10) != 0 || KeywordListMatch(k, r.text7, 54) != 0;
  } else {
    const struct {
      const char* text;
      int length;
    } fields[4] = {{name, 16}, {r.text1, 20}, {r.text2, 10}, {r.text7, 54}};
    for (int i = 0; i < 4; ++i)
      if (s.criteria[i] != 0) {
        applied = true;
        if (KeywordListMatch(s.keywords[i], fields[i].text, fields[i].length) == 0) pass = false;
      }
  }
  if (s.criteria[4] != 0) {
    applied = true;
    // Bits 1 to 4 of flags1 are compared with flagValues 0 to 3. With flags1 = 6, bits 1 and 2 are
    // set, so only the values on, on, off, off pass.
    for (int i = 0; i < 4; ++i)
      if (((r.flags1 >> (i + 1)) & 1) != (s.flagValues[i] != 0 ? 1 : 0)) pass = false;
  }
  const int16_t date[3] = {e.year, e.month, e.day};
  if (s.criteria[5] != 0) {
    applied = true;
    if (DateCompare(s.fromDate, date) < 0) pass = false;
  }
  if (s.criteria[6] != 0) {
    applied = true;
    if (DateCompare(s.toDate, date) > 0) pass = false;
  }
  return applied && pass;
}

// Inserts behind every entry that sorts equal (the order found is kept).
void Insert(const FileIndexEntry& e, bool byDate) {
  std::vector<FileIndexEntry>& v = g_index.entries;
  // upper_bound needs a vector already sorted by the same key. That holds because the index is
  // emptied before a scan and byDate stays the same throughout it.
  auto at = byDate ? std::upper_bound(v.begin(), v.end(), e,
                                      [](const FileIndexEntry& a, const FileIndexEntry& b) {
                                        const int16_t da[3] = {a.year, a.month, a.day};
                                        const int16_t db[3] = {b.year, b.month, b.day};
                                        return DateCompare(db, da) > 0;  // a newer than b
                                      })
                   : std::upper_bound(v.begin(), v.end(), e,
                                      [](const FileIndexEntry& a, const FileIndexEntry& b) {
                                        return NameCompare(a.name, b.name) < 0;
                                      });
  v.insert(at, e);
}

std::string Padded(const char* text, size_t width) {
  std::string s;
  for (size_t i = 0; i < width; ++i)
    if (text[i] != 0) s += text[i];
  return s;
}

// Ten bytes of text field 2 as five two-byte characters: a double-byte
// character is never cut in two.
std::string TenBytes(const char* t) {
  if (t[0] == 0 && t[1] == 0) return std::string(10, ' ');
  std::string s;
  // The result is ten characters in each case: a character followed by NUL gets a blank, and a
  // pair that starts with NUL becomes two blanks even when its second byte is set.
  for (int i = 0; i < 10; i += 2) {
    if (t[i] != 0 && t[i + 1] != 0) {
      s += t[i];
      s += t[i + 1];
    } else if (t[i] != 0) {
      s += t[i];
      s += ' ';
    } else {
      s += "  ";
    }
  }
  return s;
}

}  // namespace

int16_t FileIndexAccess(int16_t mode, int32_t* n, FileIndexEntry* entry) {
  std::vector<FileIndexEntry>& v = g_index.entries;
  switch (mode) {
    case 0:
      v.clear();
      v.reserve(kFileIndexMax);
      g_index.full = false;
      return 0;
    case -1:
      v.clear();
      v.shrink_to_fit();
      g_index.full = false;
      return 0;
    case 1:
    case 4:
    case 5: {
      // Entry numbers run from 1 to the count; any other number, or a missing pointer, is refused
      // with 1. Callers walk the index until that 1 comes back.
      if (n == nullptr || *n < 1 || *n > static_cast<int32_t>(v.size()) || entry == nullptr)
        return 1;
      FileIndexEntry& e = v[static_cast<size_t>(*n - 1)];
      if (mode == 1)
        *entry = e;
      else if (mode == 4)
        entry->mark = e.mark;
      else
        e.mark = entry->mark;
      return 0;
    }
    case 2:
      if (n == nullptr || entry == nullptr || *n < 1 || *n > kFileIndexMax) return 1;
      // Writing past the end grows the index with default entries: writing entry 5 to an index of
      // 2 leaves 3 and 4 blank. Nothing is sorted again.
      if (*n > static_cast<int32_t>(v.size())) v.resize(static_cast<size_t>(*n));
      v[static_cast<size_t>(*n - 1)] = *entry;
      return 0;
    case 3:
      if (n != nullptr) *n = static_cast<int32_t>(v.size());
      return 0;
    default: return 0;
  }
}

int32_t FileIndexCount() { return static_cast<int32_t>(g_index.entries.size()); }
bool FileIndexFull() { return g_index.full; }

// The sign is that of second minus first: 2024/3/5 against 2024/4/1 differ first in the month and
// give 4 - 3 = 1, so a positive result means that second is later.
int DateCompare(const int16_t first[3], const int16_t second[3]) {
  for (int i = 0; i < 3; ++i)
    if (first[i] != second[i]) return second[i] - first[i];
  return 0;
}

// Words match as substrings, with case respected. "ab,cd x" is cut at the blank to "ab,cd", and a
// text holding either "ab" or "cd" matches. At least length bytes of text must be readable, since
// a NUL does not end the copy.
int16_t KeywordListMatch(const char* keywords, const char* text, int length) {
  const size_t n = strnlen(keywords, 20);
  std::string k(keywords, n);
  const size_t blank = k.find(' ');
  if (blank != std::string::npos) k.resize(blank);
  const std::string hay(text, static_cast<size_t>(std::max(length, 0)));
  size_t start = 0;
  while (start <= k.size()) {
    size_t comma = k.find(',', start);
    if (comma == std::string::npos) comma = k.size();
    const std::string word = k.substr(start, comma - start);
    // Empty words, as in "ab,,cd", are skipped, since find would report an empty string in every
    // text.
    if (!word.empty() && hay.find(word) != std::string::npos) return 1;
    start = comma + 1;
  }
  return 0;
}

bool TwoFormList(const char* extension) {
  const std::string e = Lower(extension != nullptr ? extension : "");
  return e == ".pan" || e == ".mkn";
}

std::string ShownExtension(const char* extension) {
  const std::string e =
      Lower(extension != nullptr ? std::string(extension, strnlen(extension, 5)) : "");
  if (e == ".pa1") return ".pa1/.pa2";
  if (e == ".mk1") return ".mk1/.mk2";
  return e;
}

int16_t FileListFilter(int16_t mode, const char* folder, const char* extension, int32_t* count) {
  // The index is emptied before anything can fail, so a folder that cannot be entered leaves no
  // entries and a count of 0.
  FileIndexAccess(kIndexNew, nullptr, nullptr);
  if (count != nullptr) *count = 0;
  const std::string wanted = Lower(extension != nullptr ? extension : "");
  const bool twoForm = TwoFormList(wanted.c_str());
  std::vector<std::string> passes;
  if (wanted == ".pan")
    passes = {".pa1", ".pan"};
  else if (wanted == ".mkn")
    passes = {".mk1", ".mkn"};
  else
    passes = {wanted};
  const bool allFiles = wanted.empty() || StartsWith(wanted, ".*");

  char where[kFolderPathMax + 1] = {};
  std::strncpy(where, folder != nullptr ? folder : "", kFolderPathMax);
  char inside[kFolderPathMax + 1] = {};
  // Entering the folder asks for a drive that is not ready and tells a
  // folder that cannot be entered; the scan itself names the folder, and
  // the folder the program was in is entered again.
  FolderPair here;
  WorkFolderSwitch(1, here.drive, here.folder);
  const int16_t entered = WorkFolderSwitch(2, where, inside);
  WorkFolderSwitch(2, here.drive, here.folder);
  if (entered != 0) return 1;

  SearchSettings& s = SearchSettingsCurrent();
  if (mode == kFilterCriteria) SearchDatesToday(s);
  const bool byDate =
      mode >= 5 || (mode == kFilterCriteria && (s.criteria[5] != 0 || s.criteria[6] != 0));
  std::string stem = "*";
  if (mode == kFilterName) {
    std::string typed(s.namePattern, strnlen(s.namePattern, 30));
    const size_t blank = typed.find(' ');
    if (blank != std::string::npos) typed.resize(blank);
    if (!typed.empty()) stem = typed;
  }

  for (size_t p = 0; p < passes.size() && !g_index.full; ++p) {
    const std::string pattern = FilePathMake(
        folder, (stem + (allFiles ? std::string(".*") : passes[p].substr(0, 4))).c_str(), "");
    char found[262] = {};
    int16_t attributes = 0, end = 0;
    uint16_t time = 0, date = 0;
    int32_t size = 0;
    for (DirSearchNext(0, pattern.c_str(), found, &attributes, &time, &date, &size, &end); end == 0;
         DirSearchNext(27, nullptr, found, &attributes, &time, &date, &size, &end)) {
      if ((attributes & 0x10) != 0) continue;
      const std::string fileName(found, strnlen(found, sizeof found));
      if (Excluded(fileName, allFiles)) continue;
      const size_t dot = fileName.find('.');
      const std::string base = fileName.substr(0, dot);
      const std::string rest = Lower(fileName.substr(dot));
      // An entry must name its file again: a name the index cannot hold,
      // or one whose extension is not the listed one, would make a marked
      // entry reach another file.
      if (base.size() > static_cast<size_t>(kIndexNameBytes) || rest.size() > 4) continue;
      if (!allFiles && rest != passes[p].substr(0, 4)) continue;
      FileIndexEntry e;
      std::memcpy(e.name, base.data(), base.size());
      DateOf(date, &e);
      e.size = size;
      // In a two-form list the first pass finds the two-part files and the second the single ones;
      // FileIndexEntryInfoRead later picks the file form by this number.
      e.pass = static_cast<int16_t>(twoForm ? p + 1 : 1);
      std::memcpy(e.extension, rest.data(), rest.size());
      const int16_t d[3] = {e.year, e.month, e.day};
      if (mode == kFilterCriteria && !Criteria(s, folder, e)) continue;
      if (mode == kFilterUpTo && DateCompare(s.toDate, d) > 0) continue;
      if (mode == kFilterFrom && DateCompare(s.fromDate, d) < 0) continue;
      // Tested after the filters, so the flag means that a further match exists: exactly 5000
      // matches leave it false. The search is reset because it is left before its end.
      if (static_cast<int>(g_index.entries.size()) >= kFileIndexMax) {
        g_index.full = true;
        DirSearchReset();
        break;
      }
      Insert(e, byDate);
    }
  }
  // The scan gave the size of the first part only; the second part is looked up here by name.
  if (twoForm)
    for (FileIndexEntry& e : g_index.entries) {
      if (e.pass != 1) continue;
      char name[kIndexNameBytes + 1] = {};
      std::memcpy(name, e.name, kIndexNameBytes);
      e.companionSize = store::FileSizeGet(
          FilePathMake(folder, name, wanted == ".pan" ? ".pa2" : ".mk2").c_str());
    }
  if (count != nullptr) *count = FileIndexCount();
  return 0;
}

std::string FileListLine(int32_t n, const FileIndexEntry& e, const char* folder,
                         const char* listExtension) {
  char name[kIndexNameBytes + 1] = {};
  std::memcpy(name, e.name, kIndexNameBytes);
  char line[256] = {};
  if (!TwoFormList(listExtension)) {
    std::snprintf(line, sizeof line, "%4d %-16.16s%-4.4s  %4d/%02d/%02d", n, name, e.extension,
                  e.year, e.month, e.day);
    return line;
  }
  if (StartsWith(name, "$$")) {
    std::snprintf(line, sizeof line, "%4d %-16.16s%-4.4s  %4d/%02d/%02d               %-27.27s", n,
                  name, e.extension, e.year, e.month, e.day,
                  messages::MessageTextGet(messages::kCategoryFiles, "uflist3"));
    return line;
  }
  PatternInfoRecord r;
  const int16_t status = FileIndexEntryInfoRead(folder, e, &r);
  // A file that is held open elsewhere still gets a line made from the scan's data, while any
  // other failed read gives an empty one.
  if (status == store::kErrSharingViolation) {
    messages::MessageFormat(line, sizeof line,
                            messages::MessageTextGet(messages::kCategoryFiles, "uflist2"), "dsddd",
                            static_cast<int>(n), name, static_cast<int>(e.year),
                            static_cast<int>(e.month), static_cast<int>(e.day));
    return line;
  }
  if (status != 0) return "";
  // The widths add up to 79 characters for entry numbers of up to four digits; the cut below
  // covers wider values.
  std::snprintf(line, sizeof line, "%4d %-16.16s%-4.4s  %4d/%02d/%02d  %-10.10s   %-27.27s", n,
                name, e.extension, e.year, e.month, e.day, TenBytes(r.text2).c_str(),
                Padded(r.text7, 24).c_str());
  std::string out(line);
  if (out.size() > 80) out.resize(80);
  return out;
}

void FileIndexReset() { g_index = IndexState{}; }

}  // namespace files
