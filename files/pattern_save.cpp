// Saving the work pattern (see pattern_save.h).
// Uses store/ for elements and
// environment, files/pattern_archive.h for the attached-files archive,
// files/save_dispatch.h for the disk-space check; the side-file flags travel
// in the environment's 20-byte block (macros/variables/pattern_variables.h).
#include "files/pattern_save.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/owner_fields.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_source.h"
#include "files/pattern_word.h"
#include "files/save_dispatch.h"
#include "geometry/units.h"
#include "platform/files.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/environment_records.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/elements/entry_links.h"
#include "store/files/le_codec.h"
#include "store/store_messages.h"
#include "store/files/work_file.h"

namespace files {

namespace {

std::vector<int16_t> g_map;  // saved number - 1 -> work-file number

constexpr int kSeamEntriesMax = 100;
// The 68-byte corner items of a seam-allowance record start at byte 2406;
// the partner record a corner is linked with is the short at item byte 28.
constexpr int kCornerItems = 2406;
constexpr int kCornerItemSize = 68;
constexpr int kCornerPartner = 28;

float Diagonal(const float* e) { return std::hypot(e[2] - e[0], e[3] - e[1]); }

int16_t Remapped(int16_t x, bool zeroWhenMissing) {
  if (x == 0) return 0;
  for (size_t v = 0; v < g_map.size(); ++v)
    if (g_map[v] == x) return static_cast<int16_t>(v + 1);
  return zeroWhenMissing ? 0 : x;
}

// The element numbers the saved records hold, described as field lists
// that the renumbering reads, maps and writes back. Record images come as
// the element store's float buffers holding the stored bytes.

// One number standing alone (an owner link, a grading-group word, the
// reference element of a notch block).
template <typename Io, typename V>
void NumberField(Io&& io, V& v) {
  io.Short(0, v);
}

void RemapAt(uint8_t* p, bool zeroWhenMissing = false) {
  int16_t v = 0;
  NumberField(store::LeFieldReader{p}, v);
  v = Remapped(v, zeroWhenMissing);
  NumberField(store::LeFieldWriter{p}, v);
}

// A counted list of a notch-definition block: the count, then the numbers.
struct NumberList {
  int16_t count = 0;
  int16_t numbers[20] = {};
  int Entries() const { return std::clamp<int>(count, 0, 20); }
};

template <typename Io, typename L>
void NumberListFields(Io&& io, L& l, int countAt, int firstAt) {
  io.Short(countAt, l.count);
  io.Shorts(firstAt, l.numbers, l.Entries());
}

// Renumbers the list in place; the count stays as stored.
void RemapList(uint8_t* block, int countAt, int firstAt) {
  NumberList l;
  NumberListFields(store::LeFieldReader{block}, l, countAt, firstAt);
  for (int i = 0; i < l.Entries(); ++i) l.numbers[i] = Remapped(l.numbers[i], false);
  NumberListFields(store::LeFieldWriter{block}, l, countAt, firstAt);
}

// The counts of a notch-definition block: chain, forward and backward
// lists, and its subtype.
struct NotchBlockCounts {
  int16_t chain = 0;
  int16_t forward = 0;
  int16_t backward = 0;
  int16_t subtype = 0;
};

template <typename Io, typename C>
void NotchBlockCountFields(Io&& io, C& c) {
  io.Short(4, c.chain);
  io.Short(46, c.forward);
  io.Short(148, c.backward);
  io.Short(66, c.subtype);
}

NotchBlockCounts NotchBlockCountsDecode(const uint8_t* block) {
  NotchBlockCounts c;
  NotchBlockCountFields(store::LeFieldReader{block}, c);
  return c;
}

// The numbers of a seam-allowance record: per entry the edge (6), the seam
// line and the further generated elements (206, 406, 606, 806, 9406), the
// two width labels (1006, 1008) and the partner record of its corner item
// (byte 28 of the 68-byte item at 2406); and the whole notch-mark column.
constexpr int kSeamColumns = 5;
constexpr int kSeamColumnAt[kSeamColumns] = {206, 406, 606, 806, 9406};

struct SeamNumbers {
  int16_t count = 0;
  int16_t edge[kSeamEntriesMax] = {};
  int16_t column[kSeamColumns][kSeamEntriesMax] = {};
  int16_t label[kSeamEntriesMax][2] = {};
  int16_t partner[kSeamEntriesMax] = {};
  int16_t notchMark[kSeamEntriesMax] = {};
  int Entries() const { return std::clamp<int>(count, 0, kSeamEntriesMax); }
};

template <typename Io, typename N>
void SeamNumberFields(Io&& io, N& n) {
  io.Short(4, n.count);
  const int entries = n.Entries();
  io.Shorts(6, n.edge, entries);
  for (int c = 0; c < kSeamColumns; ++c) io.Shorts(kSeamColumnAt[c], n.column[c], entries);
  for (int e = 0; e < entries; ++e) {
    io.Shorts(1006 + 4 * e, n.label[e], 2);
    io.Short(kCornerItems + kCornerItemSize * e + kCornerPartner, n.partner[e]);
  }
  io.Shorts(9206, n.notchMark, kSeamEntriesMax);
}

SeamNumbers SeamNumbersDecode(const uint8_t* rec) {
  SeamNumbers n;
  SeamNumberFields(store::LeFieldReader{rec}, n);
  return n;
}

// A composite mark's two stroke forms (32, 34), the crossing element (38)
// and its type (62: 4 a notch mark).
struct MarkNumbers {
  int16_t forms[2] = {};
  int16_t element = 0;
  int16_t type = 0;
};

template <typename Io, typename M>
void MarkNumberFields(Io&& io, M& m) {
  io.Shorts(32, m.forms, 2);
  io.Short(38, m.element);
  io.Short(62, m.type);
}

MarkNumbers MarkNumbersDecode(const void* rec) {
  MarkNumbers m;
  MarkNumberFields(store::LeFieldReader{static_cast<const uint8_t*>(rec)}, m);
  return m;
}

bool SegmentsShort(const float* r, int16_t form) {
  const int segments = form == 1 ? 2 : 1;
  for (int s = 0; s < segments; ++s) {
    const float* p = r + 4 * s;
    if (std::hypot(p[2] - p[0], p[3] - p[1]) >= 0.001f) return false;
  }
  return true;
}

// What a writer of one format version accepts and writes.
struct SaveRules {
  int16_t version = store::kFormatVersionCurrent;
  float limit = 10000.0f;
  bool cornerTest = true;  // the extent's corners, not only its diagonal
  bool labelTest = true;   // value-label counts
  bool outlineCountTest = true;
  bool outlines = true;  // kinds 40..42 can be stored at all
  int16_t textMax = 255;
  bool variableLists = true;     // pattern-variable lists in the environment
  bool layout10003 = false;      // two-part, no archive, old element forms
  bool spaceCheckFor33 = false;  // the check runs even for the name "$$-3"
};

SaveRules g_rules;
bool g_notedLineBreak = false;
bool g_notedOutlines = false;
bool g_notedHatched = false;
// Picture names the archive could not take, for the box after the save.
std::vector<std::string> g_picturesLeftOut;
// The information block of the next save.
int16_t g_infoMode = 0;
PatternInfoRecord* g_infoRecord = nullptr;
SaveRenameHook g_renameHook = nullptr;
SaveStepHook g_stepHook = nullptr;
int g_step = 0;

// Tells the test hook that the save has reached its next step.
void StepReached() {
  if (g_stepHook) g_stepHook(++g_step);
}

}  // namespace

namespace {
bool RulesPass(const SaveRules& rules, int16_t kind, const float* extent, const float* rec,
               const int16_t* aux);
}  // namespace

const int16_t* ElementCopyMap() { return g_map.data(); }
int16_t ElementCopyCount() { return static_cast<int16_t>(g_map.size()); }

void PatternSaveReset() {
  g_map.clear();
  g_picturesLeftOut.clear();
  g_infoMode = 0;
  g_infoRecord = nullptr;
  g_renameHook = nullptr;
  g_stepHook = nullptr;
}

bool ElementSaveValid(int16_t kind, const float* extent, const float* rec, const int16_t* aux,
                      float limit) {
  SaveRules rules;
  rules.limit = limit;
  return RulesPass(rules, kind, extent, rec, aux);
}

namespace {

bool RulesPass(const SaveRules& rules, int16_t kind, const float* extent, const float* rec,
               const int16_t* aux) {
  const float limit = rules.limit;
  bool ownTest = true;
  switch (kind) {
    case store::kKindPoint:
      ownTest = std::fabs(rec[0]) <= limit && std::fabs(rec[1]) <= limit;
      break;
    case store::kKindLine:
    case store::kKindNotchMark:
    case store::kKindNotchDef:
    case store::kKindSeamRecord:
    case store::kKindMenuItem: break;
    case store::kKindArc:
      ownTest = rec[2] >= 0.001f && rec[2] <= limit && std::fabs(rec[3]) <= 720 &&
                std::fabs(rec[4]) <= 720;
      break;
    case store::kKindValueLabel:
      ownTest = !rules.labelTest || (aux[0] >= 0 && aux[0] <= 15 && aux[4] >= 0 && aux[4] <= 5 &&
                                     aux[5] >= 0 && aux[5] <= 100);
      break;
    case store::kKindCurve: ownTest = aux[0] >= 3 && aux[0] <= 15; break;
    case store::kKindPolyline: ownTest = aux[0] >= 2; break;
    case store::kKindCompositeMark: {
      const int16_t form = MarkNumbersDecode(rec).type;
      ownTest = form >= 1 && !SegmentsShort(rec, form);
      break;
    }
    case store::kKindText: ownTest = aux[4] >= 1 && aux[4] <= rules.textMax; break;
    case 40:
    case 41:
    case 42: ownTest = rules.outlines && (!rules.outlineCountTest || aux[1] >= 1); break;
    default:
      if (kind >= store::kKindPictureBmp && kind <= store::kKindPictureWmf)
        ownTest = aux[4] >= 1 && aux[4] <= 256;
      else
        return false;
  }
  if (!ownTest) return false;
  const bool exempt = kind == store::kKindPoint || kind == store::kKindNotchDef ||
                      kind == store::kKindSeamRecord || (kind >= 40 && kind <= 42) ||
                      (kind == store::kKindValueLabel && (aux[1] == 5 || !rules.labelTest));
  if (exempt) return true;
  // A line's record holds no extent of its own: its box is that of its points.
  float lineBox[4];
  if (kind == store::kKindLine) {
    lineBox[0] = std::min(rec[0], rec[2]);
    lineBox[1] = std::min(rec[1], rec[3]);
    lineBox[2] = std::max(rec[0], rec[2]);
    lineBox[3] = std::max(rec[1], rec[3]);
    extent = lineBox;
  }
  const float d = Diagonal(extent);
  if (!(d >= 0.001f && d <= limit)) return false;
  if (!rules.cornerTest) return true;
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(extent[i]) <= limit)) return false;
  return true;
}

// The coordinates an element's record holds as reals: its points (and an
// arc's radius and angles); records of other kinds hold bytes.
int CoordinateFloats(int16_t kind, const int16_t* aux) {
  switch (kind) {
    case store::kKindPoint: return 2;
    case store::kKindLine: return 4;
    case store::kKindArc: return 5;
    case store::kKindNotchMark: return 6;
    case store::kKindCompositeMark: return 8;
    case store::kKindValueLabel:
    case store::kKindCurve:
    case store::kKindPolyline: return std::clamp(2 * aux[0], 0, store::kElementRecFloats);
    default: return 0;
  }
}

// False when a coordinate of the element, or a corner of the extent the
// save tests, is not a finite number: no file layout holds it, and leaving
// the element out would lose it without a word.
bool CoordinatesFinite(int16_t kind, const float* extent, const float* rec, const int16_t* aux) {
  const int floats = CoordinateFloats(kind, aux);
  for (int i = 0; i < floats; ++i)
    if (!std::isfinite(rec[i])) return false;
  // A line's extent is the box of its points, tested above.
  const bool extentTested = kind == store::kKindArc || kind == store::kKindCurve ||
                            kind == store::kKindPolyline || kind == store::kKindNotchMark ||
                            kind == store::kKindCompositeMark;
  if (extentTested)
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(extent[i])) return false;
  return true;
}

}  // namespace

void ElementNumbersRemap(int16_t kind, void* recVoid, int16_t* aux) {
  uint8_t* rec = static_cast<uint8_t*>(recVoid);
  if (kind == store::kKindNotchDef) {
    const int blocks = aux[0] >= 0 && aux[0] <= 4 ? aux[0] : 0;
    for (int b = 0; b < blocks; ++b) {
      // In turn, as a list may reach the slots behind it.
      uint8_t* block = rec + 256 * b;
      RemapList(block, 4, 6);
      RemapList(block, 46, 48);
      RemapList(block, 148, 150);
      const int16_t subtype = NotchBlockCountsDecode(block).subtype;
      if (subtype == 4 || subtype == 5) RemapAt(block + 50);
    }
  } else if (kind == store::kKindSeamRecord) {
    SeamNumbers n = SeamNumbersDecode(rec);
    for (int e = 0; e < n.Entries(); ++e) {
      n.edge[e] = Remapped(n.edge[e], true);
      for (auto& column : n.column) column[e] = Remapped(column[e], false);
      for (int16_t& label : n.label[e]) label = Remapped(label, false);
      n.partner[e] = Remapped(n.partner[e], false);
    }
    for (int16_t& mark : n.notchMark) mark = Remapped(mark, false);
    SeamNumberFields(store::LeFieldWriter{rec}, n);
  } else if (kind == store::kKindCompositeMark) {
    MarkNumbers m = MarkNumbersDecode(rec);
    if (m.type == 4) {
      m.element = Remapped(m.element, false);
      MarkNumberFields(store::LeFieldWriter{rec}, m);
    }
  }
}

int16_t RecordOwnerSweep() {
  if (!store::WorkFileIsOpen(1)) return 0;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  std::vector<int16_t> owners(static_cast<size_t>(count) + 1, 0);
  std::vector<int16_t> kinds(static_cast<size_t>(count) + 1, 0);
  // One pass collects kinds and owners: the search is then linear.
  for (int16_t i = 1; i <= count; ++i) {
    int16_t kind = 0;
    uint8_t entry[store::kEntrySize];
    if (store::ElementEntryRawIo(1, store::kEntryRead, i, &kind, entry) != 0) continue;
    kinds[i] = kind;
    if (kind >= 1 && kind <= 90) {
      const int16_t owner = store::EntryLinksDecode(entry).owner;
      if (owner >= 1 && owner <= count) owners[owner] = 1;
    }
  }
  store::ElementScratchBuffers sc;
  for (int16_t i = 1; i <= count; ++i) {
    if (kinds[i] != store::kKindNotchDef && kinds[i] != store::kKindSeamRecord) continue;
    bool bad = owners[i] == 0;
    if (!bad) {
      int16_t kind = 0;
      if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind != kinds[i])
        continue;
      const uint8_t* rec = reinterpret_cast<const uint8_t*>(sc.rec);
      if (kind == store::kKindNotchDef) {
        const int16_t blocks = sc.aux[0];
        bad = !(blocks == 1 || blocks == 2 || blocks == 4);
        for (int b = 0; !bad && b < blocks; ++b) {
          const NotchBlockCounts c = NotchBlockCountsDecode(rec + 256 * b);
          bad = c.chain < 1 || c.chain > 10 || c.forward > 10 || c.backward > 10;
        }
      } else {
        const int16_t n = SeamNumbersDecode(rec).count;
        bad = n < 1 || n > 100;
      }
    }
    if (bad) store::ElementDelete(1, i);
  }
  return 0;
}

namespace {

// The first live element of work file 1 that no layout can hold (a
// coordinate that is not a finite number), as "element n"; empty when
// there is none, or when an element cannot be read (the passes tell that).
std::string UnwritableElementFind() {
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  // Every live element, whatever its pick cells: an infinite extent spoils
  // the pick grid's cells of every element, which the passes go by.
  for (int16_t i = 1; i <= count; ++i) {
    int16_t kind = 0;
    if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 0)
      return {};
    if (kind == 0 || kind >= store::kKindRetired) continue;
    if (!CoordinatesFinite(kind, sc.extent, sc.rec, sc.aux)) return "element " + std::to_string(i);
  }
  return {};
}

// The passes over the work file: collect the elements that pass into the
// copy map and the pictures into the archive list. false when an element
// cannot be read.
bool CollectElements(int* leftOut) {
  g_map.clear();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (int16_t i = 1; i <= count; ++i) {
    int16_t cells[2] = {0, 0};
    store::ElementPickCellsGet(i, cells);
    if (cells[0] == 0 && cells[1] == 0) continue;
    int16_t kind = 0;
    if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 0)
      return false;
    if (kind == 0 || kind >= store::kKindRetired) continue;
    store::ElementPointsCompact(kind, sc.rec, sc.aux);
    if (!RulesPass(g_rules, kind, sc.extent, sc.rec, sc.aux)) {
      if (!g_rules.outlines && kind >= store::kKindOutline && kind <= store::kKindOutlineHatched)
        (kind == store::kKindOutlineHatched ? g_notedHatched : g_notedOutlines) = true;
      else
        ++*leftOut;
      continue;
    }
    if (kind == store::kKindText && g_rules.textMax < 255) {
      const char* text = reinterpret_cast<const char*>(sc.aux + 5);
      if (std::memchr(text, '\r', static_cast<size_t>(sc.aux[4])) != nullptr)
        g_notedLineBreak = true;
    }
    g_map.push_back(i);
    if (kind >= store::kKindPictureBmp && kind <= store::kKindPictureWmf) {
      const char* nameBytes = reinterpret_cast<const char*>(sc.aux + 5);
      const size_t length = static_cast<size_t>(std::clamp<int16_t>(sc.aux[4], 0, 256));
      std::string picture(nameBytes, strnlen(nameBytes, length));
      // Only a picture of the data folder travels: a name with a folder in
      // it would pack some other file into the archive.
      if (!AttachmentNameAllowed(picture)) {
        if (std::find(g_picturesLeftOut.begin(), g_picturesLeftOut.end(), picture) ==
            g_picturesLeftOut.end())
          g_picturesLeftOut.push_back(picture);
        continue;
      }
      const std::string path = std::string(DataFolder().c_str()) + "\\" + picture;
      FileCompressRun(kArchiveAdd, path.c_str(), 0, 0);
    }
  }
  return true;
}

// Appends the entry of a record just written to slot 2, with grading size
// and colour as every reader takes them and the offset word in the file's
// form; the entry append leaves the counting to its caller. The new number,
// 0 on failure.
int16_t EntryAppend(int16_t kind, const int16_t* from, int16_t page, int16_t offset, int16_t size) {
  int16_t attrs[store::kAttrCount];
  std::memcpy(attrs, from, sizeof attrs);
  if (attrs[store::kAttrSize] < 1 || attrs[store::kAttrSize] > 255) attrs[store::kAttrSize] = 43;
  if (attrs[store::kAttrColour] < 1 || attrs[store::kAttrColour] > 7) attrs[store::kAttrColour] = 7;
  if (store::WorkFileSlot(2).version >= 10008) offset = PatternWordTransform(1, offset);
  int16_t k = kind, number = 0;
  if (store::ElementEntryLocate(2, store::kEntryAppend, &k, attrs, &page, &offset, &size,
                                &number) != 0 ||
      number < 1)
    return 0;
  ++store::WorkFileSlot(2).elementCount;
  ++store::WorkFileSlot(2).liveCount;
  return number;
}

bool WriteElements() {
  store::ElementScratchBuffers sc;
  for (size_t v = 0; v < g_map.size(); ++v) {
    const int16_t i = g_map[v];
    int16_t kind = 0;
    if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0)
      return false;
    store::ElementPointsCompact(kind, sc.rec, sc.aux);
    ElementNumbersRemap(kind, sc.rec, sc.aux);
    int16_t page = 0, offset = 0, size = 0;
    auto recordIo =
        g_rules.version == 10008 ? store::ElementRecordIo10008 : store::ElementRecordDecode;
    if (recordIo(2, store::kRecordAppend, &page, &offset, &size, kind, sc.extent, sc.rec, sc.aux) !=
        0)
      return false;
    const int16_t number = EntryAppend(kind, sc.attrs, page, offset, size);
    if (number < 1) return false;
    uint8_t links[kOwnerFieldsBytes] = {};
    if (store::ElementInfoIo(1, store::kInfoRead, i, store::kInfoLinks, links) != 0) return false;
    OwnerFields owner = OwnerFieldsDecode(links);
    if (owner.ownerCode >= 1 && owner.ownerCode <= 3) {
      int16_t marks = 0;
      store::ElementMarkCount(owner.owner, &marks);
      owner.owner = marks;
    }
    owner.owner = Remapped(owner.owner, false);
    owner.words[0] = Remapped(owner.words[0], false);  // the grading-group word
    OwnerFieldsEncode(owner, links);
    if (store::ElementInfoFieldIo(2, store::kInfoWrite, number, store::kInfoLinks, links) != 0)
      return false;
  }
  return true;
}

// One element in the version-10003 layout: the record as written kind, the
// entry with its attributes in range and the offset plain, and the owner
// fields of the work-file element with the links that layout cannot carry
// cleared. sc holds the work-file element as read (its attributes go into
// the entry).
bool OldElementWrite(store::ElementScratchBuffers& sc, int16_t number, int16_t tested,
                     int16_t written, float* rec, int16_t* aux) {
  int16_t page = 0, offset = 0, size = 0;
  if (store::ElementRecordDecode(2, store::kRecordAppend, &page, &offset, &size, written, sc.extent,
                                 rec, aux) != 0)
    return false;
  const int16_t added = EntryAppend(written, sc.attrs, page, offset, size);
  if (added < 1) return false;
  uint8_t links[kOwnerFieldsBytes] = {};
  if (store::ElementInfoIo(1, store::kInfoRead, number, store::kInfoLinks, links) != 0)
    return false;
  OwnerFields owner = OwnerFieldsDecode(links);
  const int16_t code = owner.ownerCode;
  if (tested == store::kKindNotchMark || tested == store::kKindCompositeMark || code == 1 ||
      code == 2 || code == 3 || code == 21) {
    owner.ownerCode = tested == store::kKindNotchMark ? 3 : 0;
    owner.owner = 0;
  }
  // Entry bytes 18 to 25.
  owner.words[0] = owner.words[1] = 0;
  std::fill(owner.rest, owner.rest + 4, 0);
  OwnerFieldsEncode(owner, links);
  return store::ElementInfoFieldIo(2, store::kInfoWrite, added, store::kInfoLinks, links) == 0;
}

constexpr int16_t kOldSaveMax = 12000;

TextLineLayout g_textLines;

// A composite mark as the lines of its two parts (type short of part i at
// byte 32 + 2i, its stroke from P at byte 16i to Q at byte 16i + 8, the
// width at byte 52): type 1 the stroke, type 2 a wedge from Q to the two
// points half the width to either side of P, type 3 the rectangle of that
// width around the stroke.
bool OldCompositeMarkWrite(store::ElementScratchBuffers& sc, int16_t number, const float* rec) {
  const MarkNumbers mark = MarkNumbersDecode(rec);
  const double h = static_cast<double>(rec[13]) / 2.0 * geometry::UnitFactor();
  for (int part = 0; part < 2; ++part) {
    const int16_t type = mark.forms[part];
    const double px = rec[4 * part], py = rec[4 * part + 1];
    const double qx = rec[4 * part + 2], qy = rec[4 * part + 3];
    const double length = std::hypot(qx - px, qy - py);
    if (type < 1 || type > 3 || length <= 0.0) continue;
    // Across the stroke, to its left (+90 degrees) at distance h.
    const double ax = -(qy - py) / length * h, ay = (qx - px) / length * h;
    const double corners[4][2] = {
        {px + ax, py + ay}, {px - ax, py - ay}, {qx - ax, qy - ay}, {qx + ax, qy + ay}};
    std::vector<std::array<double, 4>> lines;
    if (type == 1) lines = {{px, py, qx, qy}};
    if (type == 2)
      lines = {{qx, qy, corners[0][0], corners[0][1]},
               {corners[0][0], corners[0][1], corners[1][0], corners[1][1]},
               {corners[1][0], corners[1][1], qx, qy}};
    if (type == 3)
      for (int k = 0; k < 4; ++k)
        lines.push_back(
            {corners[k][0], corners[k][1], corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]});
    for (const auto& l : lines) {
      float line[4] = {static_cast<float>(l[0]), static_cast<float>(l[1]), static_cast<float>(l[2]),
                       static_cast<float>(l[3])};
      int16_t none[8] = {};
      if (!OldElementWrite(sc, number, store::kKindCompositeMark, store::kKindLine, line, none))
        return false;
    }
  }
  return true;
}

// A text without its line breaks and with no second text, as the layout
// has them.
bool OldTextWrite(store::ElementScratchBuffers& sc, int16_t number, float* rec, int16_t* aux) {
  aux[1] = 0;
  char* text = reinterpret_cast<char*>(aux + 5);
  int16_t kept = 0;
  for (int16_t c = 0; c < aux[4] && c < 255; ++c)
    if (text[c] != '\r' && text[c] != '\n') text[kept++] = text[c];
  aux[4] = kept;
  return OldElementWrite(sc, number, store::kKindText, store::kKindText, rec, aux);
}

// A text of several lines becomes one text per line, each where its line
// lies; the layout has no multi-line texts.
bool OldTextLinesWrite(store::ElementScratchBuffers& sc, int16_t number, const float* rec,
                       const int16_t* aux) {
  const int16_t lines = g_textLines.lineCount ? g_textLines.lineCount(aux) : 1;
  if (lines < 2) {
    float one[store::kElementRecFloats];
    int16_t shorts[store::kElementAuxShorts];
    std::copy(rec, rec + store::kElementRecFloats, one);
    std::copy(aux, aux + store::kElementAuxShorts, shorts);
    return OldTextWrite(sc, number, one, shorts);
  }
  for (int16_t n = 1; n <= lines; ++n) {
    float lineRec[store::kElementRecFloats] = {};
    int16_t lineAux[store::kElementAuxShorts] = {};
    if (g_textLines.lineLayout(rec, aux, n, lineRec, lineAux) < 1) continue;
    if (!OldTextWrite(sc, number, lineRec, lineAux)) return false;
  }
  return true;
}

}  // namespace

void TextLineLayoutSet(const TextLineLayout& layout) { g_textLines = layout; }
const TextLineLayout& TextLineLayoutCurrent() { return g_textLines; }

namespace {

bool WriteOldElements() {
  store::ElementScratchBuffers sc;
  const int16_t count = std::min<int16_t>(store::WorkFileSlot(1).elementCount, kOldSaveMax);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t kind = 0;
    if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 0)
      return false;
    if (kind == 0 || kind >= store::kKindRetired) continue;
    bool ok = true;
    switch (kind) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 7:
      case 8:
      case 9:
      case store::kKindMenuItem: ok = OldElementWrite(sc, i, kind, kind, sc.rec, sc.aux); break;
      case store::kKindNotchMark: {
        // The layout knows notch marks only as the line through their first two points.
        float line[4] = {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
        int16_t none[8] = {};
        ok = OldElementWrite(sc, i, kind, store::kKindLine, line, none);
        break;
      }
      case store::kKindCompositeMark: ok = OldCompositeMarkWrite(sc, i, sc.rec); break;
      case store::kKindText: {
        // The element's record is kept aside: writing refills the buffers.
        std::vector<float> rec(sc.rec, sc.rec + store::kElementRecFloats);
        std::vector<int16_t> aux(sc.aux, sc.aux + store::kElementAuxShorts);
        ok = OldTextLinesWrite(sc, i, rec.data(), aux.data());
        break;
      }
      default: break;  // the layout has no place for the other kinds
    }
    if (!ok) return false;
  }
  return true;
}

void FileRemove(const std::string& path) { std::remove(platform::NativePath(path).c_str()); }

// A program path as the user knows it.
std::string ShownAs(const std::string& path) {
  const std::string native = platform::NativePath(path);
  return native.empty() ? path : native;
}

std::string NativeFolderOf(const std::string& path) {
  const std::string native = ShownAs(path);
  const size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
}

// Writes the file's data through to the disk; false when it cannot.
bool FileFlushed(const std::string& path) {
  platform::FileHandle fh = platform::kNoFileHandle;
  if (platform::FileOpenShared(platform::NativePath(path), platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &fh) != 0)
    return false;
  const bool flushed = platform::FileFlush(fh) == 0;
  return platform::FileCloseHandle(fh) == 0 && flushed;
}

// The side-file flags are kept by the archive code and stored in the
// environment's 20-byte block.
void SideFlagsToEnvironment() {
  uint8_t* tail = store::VarTablesGet().tail;
  store::LeFieldWriter{tail}.Shorts(0, SideFileFlags(), kSideFileFlagCount);
}

int16_t EnvironmentAppend(int16_t version) {
  if (version == 10009) return store::EnvironmentIo10009(2, store::kEnvAppend);
  if (version == 10008) return store::EnvironmentIo10008(2, store::kEnvAppend);
  return store::WorkFileEnvironmentIo(2, store::kEnvAppend);
}

SideFileSaveHook g_sideFileHook = nullptr;

int16_t SaveRun(const char* folder, const char* name, const SaveRules& rules) {
  if (!store::WorkFileIsOpen(1)) return 1;
  // A name is a file of the folder: one with a folder in it would write
  // (and replace) a file somewhere else.
  if (!FileNamePlain(name)) {
    FileNameRefusedTell(name);
    return 1;
  }
  // An element that cannot be written stops the save before anything is
  // made: the old file stays, and the user is told which element it is.
  const std::string unwritable = UnwritableElementFind();
  if (!unwritable.empty()) {
    const int16_t shownForm = SavedFileForm() == 1 ? 1 : 2;
    FileMessageShow(
        "qfsave5",
        ShownAs(FilePathMake(folder, name, WorkFileExtension(kFilePattern, shownForm, kPartIndex))),
        {unwritable});
    return 1;
  }
  g_rules = rules;
  g_step = 0;
  g_notedLineBreak = g_notedOutlines = g_notedHatched = false;
  g_picturesLeftOut.clear();
  // The information block asked for is this save's only.
  const int16_t infoMode = g_infoMode;
  PatternInfoRecord* const infoRecord = g_infoRecord;
  g_infoMode = 0;
  g_infoRecord = nullptr;
  const bool archive = !rules.layout10003;
  // Elements the rules leave out (impossible geometry), told once the file
  // is written.
  int leftOut = 0;
  if (archive) {
    FileCompressRun(kArchiveStart, nullptr, 0, 0);
    RecordOwnerSweep();
    if (!CollectElements(&leftOut)) return 1;
    if (g_sideFileHook) g_sideFileHook(4, g_map.data(), ElementCopyCount());
    FileCompressRun(kArchivePack, nullptr, 0, 0);
    if (g_sideFileHook) g_sideFileHook(5, nullptr, 0);
  } else {
    FileRemove(ArchiveTempPath());
  }
  // Scratch saves under "$$-3" are left out of the check, except by the
  // writers that always run it.
  if ((rules.spaceCheckFor33 || std::strncmp(name, "$$-3", 4) != 0) &&
      SaveSpaceCheck(folder) != 0) {
    if (archive) FileCompressRun(kArchiveAppend, nullptr, 0, 0);  // frees the list
    return -1;
  }

  const int16_t form = SavedFileForm() == 1 ? 1 : 2;
  SavedFileForm() = form;
  // The new file is complete before it replaces the old one: a failure on
  // the way leaves the old file as it was.
  const std::string temporary = std::string(kSaveTemporaryPrefix) + name;
  std::vector<std::pair<std::string, std::string>> parts;
  for (int16_t part : {kPartIndex, kPartData}) {
    if (form == 2 && part == kPartData) break;
    const char* ext = WorkFileExtension(kFilePattern, form, part);
    parts.emplace_back(FilePathMake(folder, temporary.c_str(), ext),
                       FilePathMake(folder, name, ext));
  }
  // A two-part save of this name cut short between its renames is finished
  // first: should this save stop before its own renames, the pair under
  // the name is still a whole one.
  if (form == 1) TornPairFinish(TornPairMoves(folder, name));
  // What an earlier save of this name left when it was cut short goes, in
  // either form.
  for (int16_t f : {int16_t{1}, int16_t{2}})
    for (int16_t part : {kPartIndex, kPartData}) {
      if (f == 2 && part == kPartData) break;
      FileRemove(FilePathMake(folder, temporary.c_str(), WorkFileExtension(kFilePattern, f, part)));
    }
  store::WorkFileEntriesAnnounce(ElementCopyCount());
  const int16_t programVersion = store::WorkFileNewVersion();
  store::WorkFileNewVersionSet(rules.version);
  // A file that cannot be made is told by the name the user gave.
  store::StoreFileShownAs(parts.front().first, parts.front().second);
  const int16_t created = PatternFilesOpenClose(kPatternCreate, folder, temporary.c_str(), nullptr);
  store::StoreFileShownAs("", "");
  store::WorkFileNewVersionSet(programVersion);
  if (created != 0) {
    PatternFilesOpenClose(kPatternClose, folder, temporary.c_str(), nullptr);
    for (auto& p : parts) FileRemove(p.first);
    if (archive) FileCompressRun(kArchiveAppend, nullptr, 0, 0);
    return 1;
  }
  StepReached();
  bool ok = true;
  std::vector<int16_t> map1(g_map);
  // The lists are written renumbered and then put back as they were.
  store::VarTables keptLists;
  if (rules.variableLists) {
    store::LinkTableBackup(keptLists, 2, nullptr, 0);
    store::LinkTableBackup(keptLists, 1, map1.data(), ElementCopyCount());
  }
  SideFlagsToEnvironment();
  ok = EnvironmentAppend(rules.version) == 0;
  if (rules.variableLists) store::LinkTableBackup(keptLists, 1, nullptr, 0);
  StepReached();
  if (ok) ok = archive ? WriteElements() : WriteOldElements();
  StepReached();
  if (archive && FileCompressRun(kArchiveAppend, nullptr, 0, 0) != 0) ok = false;
  // The pattern's size table goes into the header's short at byte 12.
  store::WorkFileSlot(2).reserved = PatternInfo().sizeTableNumber;
  if (PatternFilesOpenClose(kPatternClose, folder, temporary.c_str(), nullptr) != 0) ok = false;
  StepReached();
  // The whole file, information block included, is on disk under the
  // temporary name before it takes the user's: a crash leaves either the
  // old file or the new one.
  if (ok && infoMode != 0 &&
      PatternInfoAccess(infoMode, folder, name, infoRecord, temporary.c_str()) != 0)
    ok = false;
  StepReached();
  // The two parts of a pair carry one stamp: a pair whose renames were cut
  // apart is then told on loading, and put together again from the part
  // left under the temporary name, instead of read as one pattern.
  if (ok && parts.size() == 2 &&
      PairStampWrite(platform::NativePath(parts[0].first), platform::NativePath(parts[1].first)) !=
          0)
    ok = false;
  StepReached();
  for (auto& p : parts) {
    if (ok && !FileFlushed(p.first)) ok = false;
    StepReached();
  }
  if (ok) {
    int renamed = 0;
    for (auto& p : parts) {
      if (std::rename(platform::NativePath(p.first).c_str(),
                      platform::NativePath(p.second).c_str()) != 0)
        ok = false;
      else if (g_renameHook && g_renameHook(++renamed))
        return 1;  // stopped where a killed program would stop: nothing cleaned up
      StepReached();
    }
  }
  if (ok) platform::FolderFlush(NativeFolderOf(parts.front().second));
  StepReached();
  if (!ok) {
    for (auto& p : parts) FileRemove(p.first);
    FileMessageShow("qfsave3", ShownAs(parts.front().second));
    return 1;
  }
  store::WorkFileModifiedFlag(0);
  if (leftOut > 0 && FileScreen().notice) {
    char text[200] = {};
    messages::MessageFormat(text, sizeof text,
                            messages::MessageTextGet(messages::kCategoryGeneral, "qfsave6"), "d",
                            leftOut);
    FileScreen().notice(text);
  }
  if (!g_picturesLeftOut.empty())
    FileMessageShow("qfsave4", ShownAs(parts.front().second), g_picturesLeftOut);
  return 0;
}

}  // namespace

void SaveInfoBlockRequest(int16_t mode, PatternInfoRecord* record) {
  g_infoMode = mode;
  g_infoRecord = record;
}

int16_t PatternFileSave(const char* folder, const char* name) {
  // The auxiliary-line mode is parked so that its colour is not saved as the
  // pattern's drawing colour, and comes back as it was.
  store::AuxColourModeSwitch(-1);
  const int16_t status = SaveRun(folder, name, SaveRules{});
  store::AuxColourModeSwitch(-2);
  return status;
}

namespace {

// The older single-file layouts take wider geometry and no variable lists.
SaveRules OldLayoutRules(int16_t version) {
  SaveRules rules;
  rules.version = version;
  rules.limit = 100000.0f;
  rules.cornerTest = false;
  rules.labelTest = false;
  rules.outlineCountTest = false;
  rules.variableLists = false;
  SavedFileForm() = 2;
  return rules;
}

}  // namespace

int16_t PatternSavePa1(const char* folder, const char* name) {
  if (store::WorkFileSlot(1).elementCount > kOldSaveMax) {
    constexpr int kWidth = 40;
    char lines[2][kWidth] = {};
    messages::MessageLinesGet(messages::kCategoryGeneral, "oqfsave1", lines, kWidth);
    platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(),
                                 std::string(lines[0], strnlen(lines[0], kWidth)),
                                 std::string(lines[1], strnlen(lines[1], kWidth)),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  }
  SaveRules rules;
  rules.version = 10003;
  rules.variableLists = false;
  rules.layout10003 = true;
  rules.spaceCheckFor33 = true;
  SavedFileForm() = 1;
  store::AuxColourModeSwitch(-1);
  const int16_t status = SaveRun(folder, name, rules);
  store::AuxColourModeSwitch(-2);
  SavedFileForm() = 2;
  return status;
}

// The exports leave the auxiliary-line mode without coming back to it.
int16_t PatternExportAltB(const char* folder, const char* name) {
  store::AuxColourModeSwitch(-1);
  return SaveRun(folder, name, OldLayoutRules(10009));
}

int16_t PatternExportAltA(const char* folder, const char* name) {
  store::AuxColourModeSwitch(-1);
  SaveRules rules = OldLayoutRules(10008);
  rules.spaceCheckFor33 = true;
  rules.outlines = false;
  rules.textMax = 80;
  const int16_t status = SaveRun(folder, name, rules);
  if (status != 0) return status;
  // What the older layout could not carry is told once the file is complete.
  constexpr int kWidth = 40;
  char lines[4][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "qfsave112", lines, kWidth);
  auto line = [&](int i) {
    std::string t(lines[i], strnlen(lines[i], kWidth));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  const bool noted[3] = {g_notedLineBreak, g_notedOutlines, g_notedHatched};
  for (int i = 0; i < 3; ++i)
    if (noted[i])
      platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), line(i), line(3),
                                   platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return 0;
}

void SaveNotices(bool* lineBreak, bool* outlines, bool* hatched) {
  *lineBreak = g_notedLineBreak;
  *outlines = g_notedOutlines;
  *hatched = g_notedHatched;
}

void SideFileSaveHookSet(SideFileSaveHook hook) { g_sideFileHook = hook; }
void SaveRenameHookSet(SaveRenameHook hook) { g_renameHook = hook; }
void SaveStepHookSet(SaveStepHook hook) { g_stepHook = hook; }

}  // namespace files
