// wfdump: prints a work file (".pa1"/".pa2", ".mk1"/".mk2") or a saved
// pattern or marker file (".pan", ".mkn") as text: the header, every entry
// with its record decoded by kind, the environment directory and the state
// blocks. The file is opened read-only through the store's own reader, so
// what it prints is what the program would read.
//
// Saved files of version 10008 on store the data offsets of their entries
// encoded; the live work file "sys$data" and its kept copies "$$-1" and
// "$$-2" never do, so their offsets are read as they stand (--work-file
// says so for a work file under another name).
//   wfdump [--entries-only] [--work-file] FILE
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "files/pattern_word.h"
#include "macros/variables/pattern_variables.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace {

using namespace store;

// Turns a fixed-width text field into printable text. It stops at n bytes or at the first zero
// byte, whichever comes first, so a field that fills its width needs no terminator. A byte outside
// 32..126 becomes a dot, which keeps each entry on its own line, and trailing blanks are dropped:
// "AB" padded with four spaces gives "AB". A zero or negative n gives an empty string.
std::string Printable(const uint8_t* bytes, int n) {
  std::string s;
  for (int i = 0; i < n && bytes[i] != 0; ++i)
    s += (bytes[i] >= 32 && bytes[i] < 127) ? static_cast<char>(bytes[i]) : '.';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// p holds x and y interleaved, so n points take 2 * n floats; a count of zero or less prints
// nothing.
void PrintPoints(const float* p, int n) {
  for (int i = 0; i < n; ++i) std::printf(" (%g, %g)", p[2 * i], p[2 * i + 1]);
}

// Expects the kind without its retired hundred, and buffers filled by an ElementRecordDecode that
// returned 0: the counts in aux are used here as they stand, both to walk rec and to size the
// text. Which aux word is the count, and where the text begins behind the words, differs by kind.
void PrintRecord(int16_t kind, const float* extent, const float* rec, const int16_t* aux) {
  const uint8_t* auxBytes = reinterpret_cast<const uint8_t*>(aux);
  // Points and lines print their coordinates in full, so the extent is left out for them, as it is
  // for kinds from 90 up.
  if (kind != kKindPoint && kind != kKindLine && kind < 90)
    std::printf("    extent (%g, %g)-(%g, %g)\n", extent[0], extent[1], extent[2], extent[3]);
  std::printf("    ");
  switch (kind) {
    case kKindPoint:
      std::printf("point");
      PrintPoints(rec, 1);
      break;
    case kKindLine:
      std::printf("line");
      PrintPoints(rec, 2);
      break;
    case kKindArc:
      std::printf("arc centre (%g, %g) radius %g angles %g..%g", rec[0], rec[1], rec[2], rec[3],
                  rec[4]);
      break;
    case kKindValueLabel:
      std::printf("value label: %d points, %d parts", aux[0], aux[4]);
      PrintPoints(rec, aux[0]);
      break;
    case kKindCurve:
      std::printf("curve of %d points", aux[0]);
      PrintPoints(rec, aux[0]);
      // The two trim values lie directly behind the points: with 4 points the coordinates fill
      // rec[0] to rec[7] and the trims are rec[8] and rec[9].
      std::printf(" trims %g %g", rec[2 * aux[0]], rec[2 * aux[0] + 1]);
      break;
    case kKindPolyline:
      std::printf("polyline of %d points", aux[0]);
      PrintPoints(rec, aux[0]);
      break;
    case kKindPointText:
      // The text begins at byte 22, behind eleven 16-bit words, and its length is in aux[9]. The
      // kinds below that carry text keep fewer words before it, so offset and length index must be
      // changed together.
      std::printf("point list of %d points, text \"%s\"", aux[0],
                  Printable(auxBytes + 22, aux[9]).c_str());
      break;
    case 10:
    case 11:
    case 12:
    case 13:
      std::printf("picture frame");
      PrintPoints(rec, 2);
      std::printf(" file \"%s\"", Printable(auxBytes + 10, aux[4]).c_str());
      break;
    case kKindNotchMark:
      std::printf("notch mark");
      PrintPoints(rec, 5);
      break;
    case kKindCompositeMark:
      std::printf("composite mark");
      PrintPoints(rec, 8);
      break;
    case kKindText:
      std::printf("text at (%g, %g) \"%s\"", rec[0], rec[1],
                  Printable(auxBytes + 10, aux[4]).c_str());
      break;
    case kKindMenuItem:
      std::printf("menu item \"%s\"", Printable(auxBytes + 12, aux[5] + 1).c_str());
      break;
    case 40:
    case 41:
    case 42: std::printf("outline: %d points, %d entries", aux[0], aux[1]); break;
    case kKindNotchDef: std::printf("notch definition: %d blocks", aux[0]); break;
    case kKindSeamRecord:
      // This record is read as bytes, not floats: its entry count is a little-endian short at byte
      // 4 of rec.
      std::printf("seam-allowance record: %d entries",
                  LeShortGet(reinterpret_cast<const uint8_t*>(rec) + 4));
      break;
    default: std::printf("kind %d (no record)", kind); break;
  }
  std::printf("\n");
}

// Walks the entries by number, from 1 to elementCount. A free, unreadable or damaged entry gets
// its line and the loop goes on, so one bad entry does not hide those behind it.
void PrintEntries(int16_t slot, bool workFile) {
  WorkFile& wf = WorkFileSlot(slot);
  // One set of buffers serves every entry, so a record has to be printed before the next one is
  // decoded.
  ElementScratchBuffers sc;
  for (int16_t n = 1; n <= wf.elementCount; ++n) {
    uint8_t e[kEntrySize];
    int16_t kind = 0;
    if (ElementEntryRawIo(slot, kEntryRead, n, &kind, e) != 0) {
      std::printf("entry %d: unreadable\n", n);
      continue;
    }
    if (kind == 0) {
      std::printf("entry %d: free\n", n);
      continue;
    }
    int16_t page = LeShortGet(e + 12);
    int16_t offset = LeShortGet(e + 14);
    // Must come before the offset is printed, range-checked or used to read the record, as all
    // three need the plain value.
    if (!workFile && wf.version >= 10008) offset = files::PatternWordTransform(2, offset);
    // A kind above 100 is a retired entry of kind minus 100: 103 prints as "kind 3 retired". The
    // attribute bytes are unsigned, so a stored size of -99 arrives as 157 (256 - 99) and is
    // turned back for printing.
    std::printf(
        "entry %d: kind %d%s slot %d size %d colour %d pen %d line %d width %d owner-code %d group %d "
        "owner %d data (%d, %d) %d bytes master %d name \"%s\"\n",
        n, kind % 100, kind > 100 ? " retired" : "", e[1], e[2], e[3] == 157 ? -99 : e[3], e[4],
        e[5], e[6], e[7], LeShortGet(e + 8), LeShortGet(e + 10), page, offset, LeShortGet(e + 16),
        LeShortGet(e + 18), Printable(e + 26, 6).c_str());
    // Offsets within a data page count from 1, so 0 is damaged and kDataPageSize itself is still
    // accepted.
    if (offset < 1 || offset > kDataPageSize) {
      std::printf("    damaged data offset\n");
      continue;
    }
    int16_t size = 0;
    int16_t rc = ElementRecordDecode(slot, kRecordRead, &page, &offset, &size,
                                     static_cast<int16_t>(kind % 100), sc.extent, sc.rec, sc.aux);
    if (rc != 0) {
      std::printf("    record unreadable (%s)\n",
                  rc == kRecordDamaged ? "damaged counts" : "read failed");
      continue;
    }
    PrintRecord(static_cast<int16_t>(kind % 100), sc.extent, sc.rec, sc.aux);
  }
}

// Prints the directory as it stands in the file first, then loads the blocks into the program's
// own current tables and prints from those.
void PrintEnvironment(int16_t slot) {
  WorkFile& wf = WorkFileSlot(slot);
  uint8_t dir[kEnvDirectoryBytes];
  // Copies, because the decoder takes them by address; the header's own values stay as they are
  // for the line printed below.
  int16_t page = wf.envStartPage, offset = wf.envStartOffset, n = kEnvDirectoryBytes, size = 0;
  // For a raw record there is no extent, the bytes go straight into dir, and n passes the byte
  // count in the place where other kinds take aux.
  if (ElementRecordDecode(slot, kRecordRead, &page, &offset, &size, kKindRaw, nullptr, dir, &n) !=
      0) {
    std::printf("environment directory unreadable\n");
    return;
  }
  std::printf("environment at (%d, %d)\n", wf.envStartPage, wf.envStartOffset);
  // Each directory entry is three little-endian shorts, page, offset and length, so block 2 starts
  // at byte 12.
  for (int b = 0; b < kEnvBlockCount; ++b)
    std::printf("  block %d: (%d, %d) %d bytes\n", b, LeShortGet(dir + 6 * b),
                LeShortGet(dir + 6 * b + 2), LeShortGet(dir + 6 * b + 4));
  // Has to run before the lines below, which read the tables it fills. A failure is only reported:
  // the values that follow may then not all come from this file.
  if (WorkFileEnvironmentIo(slot, kEnvRead) != 0)
    std::printf("  (some blocks could not be read)\n");
  const float* e = DrawingExtent(1);
  std::printf("  extent (%g, %g)-(%g, %g)\n", e[0], e[1], e[2], e[3]);
  const display::ViewTable& v = display::ViewTableCurrent();
  std::printf("  views: current %d of %d, grid %d\n", v.currentSlot, v.viewCount,
              display::ViewStateKeptCurrent().gridSetting);
  const store::AreaTable& a = store::AreaTableMain();
  std::printf("  named areas: %d\n", a.count);
  for (int i = 0; i < a.count; ++i)
    std::printf("    \"%s\" (%g, %g)-(%g, %g)\n",
                Printable(reinterpret_cast<const uint8_t*>(a.names[i]), 12).c_str(), a.boxes[i][0],
                a.boxes[i][1], a.boxes[i][2], a.boxes[i][3]);
  const display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  std::printf("  drawing attributes: size %d colour %d pen %d line %d width %d group %d\n",
              attrs.size, attrs.colour, attrs.penKind, attrs.lineStyle, attrs.width, attrs.group);
  int flagged = 0;
  // Counts the flags that are not zero, whatever their value, rather than adding them up.
  for (int i = 0; i < 42; ++i) flagged += EnvironmentRecordFlags()[i] != 0;
  std::printf("  record table: %d records flagged\n", flagged);
  const macros::VarTables& vt = macros::VarTablesGet();
  std::printf("  pattern variables: %d, %d, %d\n", LeShortGet(vt.header + 16),
              LeShortGet(vt.header + 18), LeShortGet(vt.header + 20));
}

}  // namespace

// Returns 2 for a bad command line or extension, 1 when the file cannot be opened, and otherwise
// 0, even if some entries or blocks were reported unreadable.
int main(int argc, char** argv) {
  bool entriesOnly = false;
  bool workFile = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--entries-only") == 0) {
      entriesOnly = true;
    } else if (std::strcmp(argv[i], "--work-file") == 0) {
      workFile = true;
    } else {
      // Anything that is not one of the two options is taken as the file, and a later one replaces
      // an earlier one.
      path = argv[i];
    }
  }
  if (path == nullptr) {
    std::fprintf(stderr,
                 "usage: wfdump [--entries-only] [--work-file] FILE(.pan .mkn .pa1 .pa2 .mk1 "
                 ".mk2)\n");
    return 2;
  }
  std::string full(path);
  size_t dot = full.rfind('.');
  size_t slash = full.rfind('/');
  // A dot before the last slash belongs to a folder: "jobs.old/shirt" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    std::fprintf(stderr, "wfdump: %s has no work-file extension\n", path);
    return 2;
  }
  std::string ext = full.substr(dot);
  // Only the extension is lowered, so ".PAN" is accepted while the name keeps its case for
  // opening. The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool marker = ext == ".mkn" || ext == ".mk1" || ext == ".mk2";
  const bool single = ext == ".pan" || ext == ".mkn";
  if (!single && ext != ".pa1" && ext != ".pa2" && ext != ".mk1" && ext != ".mk2") {
    std::fprintf(stderr, "wfdump: %s has no work-file extension\n", path);
    return 2;
  }
  // A bare file name is one of the current folder.
  std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash);
  // The stem between slash and dot: for "jobs/shirt.pan" the slash is at 4 and the dot at 10, so 5
  // characters from position 5 give "shirt".
  std::string name = full.substr(slash == std::string::npos ? 0 : slash + 1,
                                 dot - (slash == std::string::npos ? 0 : slash + 1));
  // The name decides only for the two-file extensions; a ".pan" or ".mkn" counts as a work file
  // only through the option.
  workFile = workFile || (!single && (name == kSystemWorkStem || name == "$$-1" || name == "$$-2"));

  // A tool has no window: nothing to pump.
  WaitPumpEnable(false);
  // Recorded before the open, since the open call itself is not told which layout to expect.
  WorkFileLayoutRecord(single ? kLayoutOneFile : kLayoutTwoFiles);
  if (WorkFileOpenClose(2, marker ? 12 : kWorkFileOpen, folder.c_str(), name.c_str()) != 0) {
    std::fprintf(stderr, "wfdump: %s cannot be opened or its header is damaged\n", path);
    return 1;
  }
  WorkFile& wf = WorkFileSlot(2);
  std::printf("file %s: layout %d (%s)\n", path, wf.layout, single ? "one file" : "two files");
  std::printf(
      "header: index append (%d, %d) data append (%d, %d) elements %d version %d reserved %d\n",
      wf.indexAppendPage, wf.indexAppendOffset, wf.dataAppendPage, wf.dataAppendOffset,
      wf.elementCount, wf.version, wf.reserved);
  const float* e = DrawingExtent(2);
  std::printf("extent (%g, %g)-(%g, %g)\n", e[0], e[1], e[2], e[3]);
  std::printf("data offsets: %s\n", workFile ? "as stored (work file)" : "encoded from 10008");
  PrintEntries(2, workFile);
  if (!entriesOnly) PrintEnvironment(2);
  // Closes the same slot with the folder and name it was opened under.
  WorkFileOpenClose(2, kWorkFileClose, folder.c_str(), name.c_str());
  return 0;
}
