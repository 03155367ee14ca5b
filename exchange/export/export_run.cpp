// The generic DXF export command; see the header.
#include "exchange/export/export_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "exchange/aama/aama_export.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/export_write.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_params.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/size_settings.h"
#include "files/work_folder.h"
#include "geometry/outlines/piece_outline.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace exchange {

using geometry::PointF;
namespace ui = platform::ui;

namespace {

// Opened by bare name in the current folder, straight after the export dialog hook has returned 0;
// ExportInfoDecode gives the layout.
constexpr char kInfoFile[] = "$$dxfitf2.par";
// Three 16-bit values, one 32-bit float and one more 16-bit value: 6 + 4 + 2 = 12 bytes. A shorter
// file is not decoded.
constexpr size_t kInfoBytes = 12;
constexpr char kTempName[] = "dxftemp.tmp";
constexpr int kFolderBytes = 260;
constexpr int16_t kStyleWidth = 25;
// The number of sizes on one page of the dialog. It also sets the larger paging step, the height
// of the check table and the room of the answer arrays in ValuesRead, so these change together.
constexpr int16_t kColumns = 9;
// Frame colours for a run in progress and for the normal view. ExportPieceCheck also passes a
// piece's state directly as a colour, so the state values serve as colour numbers too.
constexpr int16_t kColourChosen = 7;
constexpr int16_t kColourNormal = 8;
constexpr int16_t kColourCurrent = 4;

// Modes of the display calls.
constexpr int16_t kRedrawAll = 1;
constexpr int16_t kRedrawFit = 3;
constexpr int16_t kItemAppend = 1;
constexpr int16_t kDialogStart = 0;
constexpr int16_t kInputPlain = 1;
constexpr int16_t kFolderBack = 2;

// The export folder, shared by the options dialog and ExportFileDeliver. Typed or browsed text
// lands here at once, before OK, but reaches the parameter file only when the dialog is accepted.
std::string g_folder;

const char* Label(int16_t flavour) { return flavour == kFlavourAama ? "<< AAMA >>" : "<< TIIP >>"; }

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return store::Input().MessageBoxShow(text.c_str(), title.c_str(), flags);
}

// Frames are held from index 1 up to and including frameCount; entry 0 is not a frame to draw.
void FramesDraw(int16_t colour) {
  const ExchangeState& s = Exchange();
  for (int16_t f = 1; f <= s.frameCount; ++f)
    display::AreaFrameDraw(0, static_cast<int16_t>(s.frames[static_cast<size_t>(f)].area), colour);
}

// Takes the zero-based index of the piece table, while the frames count from 1: piece 0 is drawn
// with frames[1]. A piece without a frame is ignored.
void FrameDraw(int piece, int16_t colour) {
  const ExchangeState& s = Exchange();
  if (piece < 0 || piece >= s.frameCount) return;
  display::AreaFrameDraw(0, static_cast<int16_t>(s.frames[static_cast<size_t>(piece + 1)].area),
                         colour);
}

std::string SizeName(int16_t size) {
  // Zeroed first, so the name reads as empty when nothing is written into it. ExportSizesCollect
  // uses an empty name as the sign of an unnamed size.
  char text[8] = {};
  DxfSizeNameGet(size, text);
  return text;
}

// A text counts as double-byte when its character count differs from its byte count. Empty text
// answers false without being counted.
bool DoubleByte(const char* text) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  return n > 0 && display::SjisTextCount(text, n) != n;
}

std::string FolderFileName(int16_t flavour) {
  return flavour == kFlavourAama ? "$$aama_dir.par" : "$$tiip_dir.par";
}

void FolderLoad(int16_t flavour) {
  char text[kFolderBytes] = {};
  // A failed read falls back to a fixed folder and writes it out at once, so the next load finds a
  // record. The buffer is cleared before that, because a partly finished read could leave bytes
  // behind the short path.
  if (store::ParFileReadWrite(store::kParRead, FolderFileName(flavour).c_str(), nullptr, 0, text, 1,
                              kFolderBytes, nullptr, 0) != 0) {
    std::memset(text, 0, sizeof text);
    std::strcpy(text, "A:\\");
    store::ParFileReadWrite(store::kParWrite, FolderFileName(flavour).c_str(), nullptr, 0, text, 1,
                            kFolderBytes, nullptr, 0);
  }
  // The record is a fixed 260 bytes and need not hold a terminator, so the last byte is forced to
  // zero before the text becomes a string.
  text[kFolderBytes - 1] = 0;
  g_folder = text;
}

void FolderSave(int16_t flavour) {
  char text[kFolderBytes] = {};
  // At most 259 bytes are copied into the zeroed buffer, which keeps the terminator and pads the
  // fixed-size record with zeros.
  std::memcpy(text, g_folder.data(), std::min<size_t>(g_folder.size(), kFolderBytes - 1));
  store::ParFileReadWrite(store::kParWrite, FolderFileName(flavour).c_str(), nullptr, 0, text, 1,
                          kFolderBytes, nullptr, 0);
}

// The text as a field of the width holds it: cut to the width, without
// trailing blanks.
std::string FieldText(std::string text, size_t width) {
  // The cut comes before the trimming, so blanks that the cut leaves at the end go too: "ab  cd"
  // at width 4 becomes "ab  " and then "ab".
  if (text.size() > width) text.resize(width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string ExportFolderShown(const std::string& kept) {
  return FolderFieldShown(kept, static_cast<size_t>(kExportFolderField));
}

std::string ExportFolderTyped(const std::string& typed, const std::string& kept) {
  const auto width = static_cast<size_t>(kExportFolderField);
  // With the text's own length as the width nothing is cut here; only trailing blanks, such as the
  // padding of the field, are dropped.
  const std::string text = FieldText(typed, typed.size());
  // An untouched field returns the kept path itself. The field holds the shown form, which can
  // differ from the path, so taking it literally would replace the real folder by its display
  // text. Both sides go through FieldText, so padding does not count as a change.
  if (text == FieldText(ExportFolderShown(kept), width)) return kept;
  return text;
}

// Cuts trailing blanks in place; the text must be zero-terminated, and an empty text stays empty.
void ExportBlanksCut(char* text) {
  const size_t n = std::strlen(text);
  // Where the last whole character ends: a blank that is the second byte
  // of a double-byte character stays.
  size_t guard = 0;
  for (size_t i = 0; i < n;) {
    // A lead byte takes the next byte with it, except at the very end of the text, where it counts
    // as a single byte so that the scan never passes the terminator.
    const size_t step =
        platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
    // The bytes "A", lead, blank, blank show the effect: the pair ends at 3, so the guard is 3,
    // the blank at index 3 is cut and the one at index 2 stays.
    if (step == 2) guard = i + 2;
    i += step;
  }
  size_t end = n;
  while (end > guard && text[end - 1] == ' ') --end;
  text[end] = 0;
}

// ---- sizes and the export information ----------------------------------------------

int16_t ExportSizesCollect(ExportRun& run, PresentSizes& present) {
  // The two arrays count differently: present starts at 0 for size 1, while sizeFlags is indexed
  // by the size itself. Size 36 is present[35] and sizeFlags[36].
  present.fill(0);
  auto& flags = run.sizeFlags;
  flags.fill(0);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    // An element that cannot be read is passed over and does not end the collection.
    if (store::ElementKindOf(n, &kind, &size, &master) != 0) continue;
    // Elements of kind 0, kind 42 or kind 90 and above do not make a size present. The range test
    // on the size also keeps both array indexes below within bounds.
    if (kind == 0 || kind == 42 || kind >= 90 || size < 1 || size > 100) continue;
    present[static_cast<size_t>(size - 1)] = 1;
    // Every size found starts out chosen for export; the toggles of the options dialog can then
    // switch it off.
    flags[static_cast<size_t>(size)] = 1;
  }
  run.baseSize = store::DrawAttrsCurrent().size;
  // Only a size that has elements and is visible in the view must have a name. The first one
  // without a name refuses the export, before any dialog or file.
  for (int16_t s = 1; s <= 100; ++s) {
    if (present[static_cast<size_t>(s - 1)] == 0 ||
        display::ViewSizeVisible(display::kSizeShownInView, 0, s) == 0)
      continue;
    if (SizeName(s).empty()) {
      // Said with where sizes are named, so that the refusal has a way out.
      Box(ExchangeLine("dxf_exp3", 1) + "\n" + ExchangeLine("dxf_exp3", 2),
          ExchangeLine("dxf_exp3", 3), ui::MB_OK | ui::MB_ICONSTOP);
      return -1;
    }
  }
  return 0;
}

// Returns false for a block that is too short and leaves info untouched. Otherwise it succeeds,
// and a field with an unexpected value falls back to a default of its own.
bool ExportInfoDecode(const uint8_t* b, size_t size, ExportInfo* info) {
  if (size < kInfoBytes) return false;
  auto i16 = [&](size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); };
  float scale = 0;
  // The float starts at byte 6, which is not aligned for it, and is stored low byte first. It is
  // therefore put together as an integer and its bits are copied over.
  const uint32_t bits = static_cast<uint32_t>(b[6]) | (static_cast<uint32_t>(b[7]) << 8) |
                        (static_cast<uint32_t>(b[8]) << 16) | (static_cast<uint32_t>(b[9]) << 24);
  std::memcpy(&scale, &bits, sizeof scale);
  // Only 1 selects AAMA; any other value gives TIIP.
  info->flavour = i16(0) == 1 ? kFlavourAama : kFlavourTiip;
  info->tiipVersion = i16(2) != 0 ? 1.1f : 1.0f;
  const int16_t parts = i16(4);
  info->partsType = parts >= 0 && parts <= 2 ? parts : int16_t{0};
  // Not-a-number, infinity, zero, negative values and scales outside 0.0001 to 10000 all become 1,
  // so later steps never meet an unusable scale.
  info->scale = std::isfinite(scale) && scale >= 0.0001f && scale <= 10000.0f ? scale : 1.0f;
  info->select = i16(10) == 1 ? 1 : 0;
  return true;
}

// Returns 0 when there is something to export, 1 when the information file is missing or too
// short, and -1 when the hook or the area selection ends the run. The caller abandons the export
// on both nonzero results.
int16_t ExportInfoLoad(ExportInfo* info) {
  const ExchangeHooks& hooks = ExchangeHooksGet();
  // A hook that is not set counts the same as a cancelled dialog. The hook must run first, because
  // the information file is read only after it has succeeded.
  if (!hooks.exportDialog || hooks.exportDialog() != 0) return -1;
  std::ifstream in(kInfoFile, std::ios::binary);
  if (!in) return 1;
  uint8_t bytes[kInfoBytes] = {};
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  // The count of bytes really read is passed on, so a truncated file is refused although the
  // zeroed buffer has its full length.
  if (!ExportInfoDecode(bytes, static_cast<size_t>(in.gcount()), info)) return 1;
  FramesDraw(kColourChosen);
  // Only a positive result goes on. In that case the frames keep the chosen colour, and
  // DxfExportRun sets them back at the end of the run; the failing path below does it here.
  if (DxfExportAreaRun(info->select == 1 ? 0 : 1, info->partsType) > 0) return 0;
  Box(ExchangeLine("dxf_exp1", 1), ExchangeLine("dxf_exp1", info->flavour == kFlavourAama ? 3 : 2),
      ui::MB_OK | ui::MB_ICONSTOP);
  FramesDraw(kColourNormal);
  return -1;
}

// ---- the piece check -------------------------------------------------------------

void ExportPieceCheck(ExportRun& run, ExportCheckCounts* out) {
  *out = ExportCheckCounts{};
  // All counts start again from zero, so the check can be repeated after the pieces have been
  // edited. It also sets each checked piece's state and recolours its frame.
  auto& c = out->counts;
  FramesDraw(kColourChosen);
  std::vector<DxfExportPiece>& table = run.pieces;
  auto& flags = run.textChecks;
  for (size_t k = 1; k < table.size(); ++k) {
    // An old mark is cleared before the piece is tested again, since an edit between two checks
    // may have removed the duplicate. This loop finishes before the counting below reads the
    // marks.
    table[k].duplicate = 0;
    ExportPieceDuplicateMark(table, k);
  }
  for (size_t k = 0; k < table.size(); ++k) {
    DxfExportPiece& p = table[k];
    // A piece without sizes enters none of the counts and keeps its state; ExportPieceInfoEdit
    // passes over it in the same way.
    if (p.sizes.empty()) continue;
    // These flags serve the whole table: one double-byte text is enough, and once a flag is set
    // the test is skipped for the other pieces.
    if (flags[kCheckPieceNames] == 0 && DoubleByte(p.name)) flags[kCheckPieceNames] = 1;
    if (flags[kCheckCategories] == 0 && DoubleByte(p.category)) flags[kCheckCategories] = 1;
    if (flags[kCheckComments] == 0 && DoubleByte(p.comment)) flags[kCheckComments] = 1;
    ++c[kCheckWithSizes];
    // A duplicate is unusable whatever its contours are like. Its size records are not examined,
    // so they are missing from the per-size rows and from the record totals.
    if (p.duplicate != 0) {
      ++c[kCheckUnusable];
      ++c[kCheckDuplicates];
      p.state = kPieceUnusable;
      FrameDraw(static_cast<int>(k), kPieceUnusable);
      continue;
    }
    p.state = kPieceUnset;
    // A piece's frame is one index further on, held to the last possible frame. A marked frame
    // exports only its outline, so faults of the inner contour are not counted for it.
    const bool outlineOnly = Exchange().frames[std::min<size_t>(k + 1, kDxfFrameMax)].mark != 0;
    auto warn = [&] {
      // A warning only replaces the unset state. An unusable piece therefore stays unusable,
      // whichever size the faults turn up in, while the outer contour test below overrides a
      // warning.
      if (p.state == kPieceUnset) p.state = kPieceWarning;
    };
    for (DxfExportSizeRecord& r : p.sizes) {
      if (flags[kCheckSizeNames] == 0 && DoubleByte(SizeName(r.size).c_str()))
        flags[kCheckSizeNames] = 1;
      // The clamp keeps the index within the table: a size of 120 would be counted in row 100.
      auto& row = out->perSize[static_cast<size_t>(std::clamp<int16_t>(r.size, 0, 100))];
      // Each fault is counted twice, once in the totals and once in the row of its size. Build
      // prints row[j] above the total at kCheckRecords + j, so the order of those counters must
      // match the row slots 0 to 6.
      ++c[kCheckRecords];
      ++row[0];
      // A contour or chain beyond the point table cannot be written: the
      // size counts as one without a closed outline.
      if (r.contours.outerStatus == 0 &&
          ExportRecordVertexMax(run.options, p, r) > kExportVertexMax)
        r.contours.outerStatus = 2;
      if (r.contours.outerStatus != 0) {
        ++c[kCheckNoOuter];
        ++row[1];
        p.state = kPieceUnusable;
      }
      if (r.outerMismatch != 0 || r.outerNotchMismatch != 0) {
        ++c[kCheckOuterMismatch];
        ++row[2];
        warn();
      }
      if (!outlineOnly) {
        if (r.contours.innerStatus != 0) {
          ++c[kCheckNoInner];
          ++row[3];
          warn();
        }
        if (r.innerMismatch != 0 || r.innerNotchMismatch != 0) {
          ++c[kCheckInnerMismatch];
          ++row[4];
          warn();
        }
      }
      // This mismatch has no counter or column of its own; it shows only in the piece's warning
      // state.
      if (r.otherMismatch != 0) warn();
      // Exactly one grain line is expected, so a size with none and a size with two are both
      // counted.
      if (r.grainLineCount != 1) {
        ++c[kCheckGrain];
        ++row[5];
        warn();
      }
      if (r.unpairedLineCount != 0) {
        ++c[kCheckUnpaired];
        ++row[6];
        warn();
      }
    }
    if (p.state == kPieceUnset) p.state = kPieceUsable;
    FrameDraw(static_cast<int>(k), p.state);
    // Each piece that gets here falls into exactly one of the three groups. Duplicates have left
    // the loop earlier with their own count as unusable.
    ++c[p.state == kPieceUnusable  ? kCheckUnusable
        : p.state == kPieceWarning ? kCheckWarnings
                                   : kCheckUsable];
  }
}

// ---- the dialog ----------------------------------------------------------------------

namespace {

// Panel numbers tie the items that Build adds to the answers that come back. Within a panel the
// items answer as 1, 2 and so on in the order they were added, so the order of the Item calls
// matters.
enum DialogPanel : int16_t {
  kPanelPage = 1,
  kPanelSizes = 2,
  kPanelBase = 3,
  kPanelFolder = 4,
  kPanelBrowse = 5,
  kPanelInfo = 6,
  kPanelStyle = 7,
  kPanelButtons = 8,
  kPanelExplain = 9,
  kPanelLabels = 30,
};

void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  // The position has to be set before the item is added, as the adding call takes none. Columns
  // given to Item are shifted by 2 here, so callers count from inside a margin.
  display::PanelLayoutSet(row, static_cast<int16_t>(column + 2), 0, style, 15, 7);
  display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

void Text(int16_t row, int16_t column, const std::string& text, int16_t style = 0) {
  // An empty message line adds no item, so a missing text leaves a gap and not an item of width
  // zero.
  if (!text.empty())
    Item(kPanelLabels, row, column, static_cast<int16_t>(text.size()), text, style);
}

void Field(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& value) {
  std::string s = value.substr(0, static_cast<size_t>(width));
  // The value is padded with blanks to the full field width. These blanks can come back on
  // reading, which is why the folder and the style are trimmed later.
  s.resize(static_cast<size_t>(width), ' ');
  Item(panel, row, column, width, s);
  display::PanelTextsDefine(panel, -1, width, nullptr);
}

std::string FieldRead(int16_t panel, size_t room) {
  char text[kFolderBytes * 2] = {};
  int16_t count = 0, changed = 0;
  // Anything but one successfully read value gives an empty string. The length is then limited
  // both by the caller's room and by the buffer.
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count != 1) return {};
  std::string s(text, strnlen(text, std::min(room, sizeof text - 1)));
  return s;
}

// Line n of a size-check text (the paging buttons).
std::string SizeCheckLine(const char* key, int n) {
  char lines[4][41] = {};
  messages::MessageLinesGet(messages::kCategorySizeCheck, key, &lines[0][0], 41, 4);
  return n >= 1 && n <= 4 ? std::string(lines[n - 1], strnlen(lines[n - 1], 40)) : std::string();
}

std::string Number(int value) {
  char text[16] = {};
  // Six right-aligned places, so that the figures line up and leave one cell free in table columns
  // that are 7 apart.
  std::snprintf(text, sizeof text, "%6d", value);
  return text;
}

// The dialog's rows and columns (character cells of the in-window dialogs).
constexpr int16_t kSizeColumn = 16;
// Four cells for the size name and one as a gap; Centred takes its width from this.
constexpr int16_t kSizeStep = 5;
constexpr int16_t kTableColumn = 8;
constexpr int16_t kTableStep = 7;

std::string Centred(const std::string& name) {
  const size_t w = kSizeStep - 1;
  std::string s = name.substr(0, w);
  // An odd blank goes to the right: "M" has (4 - 1) / 2 = 1 blank in front and becomes " M  ". A
  // name of five characters has already been cut to four.
  const size_t pad = (w - s.size()) / 2;
  s = std::string(pad, ' ') + s;
  s.resize(w, ' ');
  return s;
}

// What must outlast one pass of the dialog, since the panels are built anew each time. The style
// is a working copy; run.style changes only when the dialog is accepted.
struct DialogState {
  int16_t flavour = 1;
  int16_t mode = kDialogFull;
  int16_t first = 1;
  char style[kDxfLongText + 1] = {};
  ExportCheckCounts counts;
  bool explain = false;
};

// The sizes of the current page, at most nine and none above 100. Build and ValuesRead both call
// it and match answers to sizes by position, so d.first must not change between building the
// panels and reading them.
std::vector<int16_t> Shown(const DialogState& d) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  std::vector<int16_t> out;
  const int16_t last = std::min<int16_t>(t.last, 100);
  for (int16_t s = d.first; s <= last && out.size() < static_cast<size_t>(kColumns); ++s)
    out.push_back(s);
  return out;
}

void Build(const ExportRun& run, const DialogState& d) {
  // Every pass starts from empty panels and fills them from the run, the state and g_folder. In
  // target mode only the folder, style and button rows are built.
  display::PanelsReset(kDialogStart);
  const std::string title = ExchangeLine("de_param1", 1);
  const bool full = d.mode == kDialogFull;
  display::PanelPlace(1, 0, 20, 780, full ? 660 : 200, title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 2);
  int16_t none = 0;
  int16_t r = 2;
  if (full) {
    const auto& c = d.counts.counts;
    // The five piece counts, two to a row.
    for (int k = 0; k < 5; ++k) {
      // Two counts share a row: k = 3 goes to row r + 1 in column 30. The fifth stands alone on
      // row r + 2, which leaves room there for the two buttons.
      const auto row = static_cast<int16_t>(r + k / 2);
      const auto column = static_cast<int16_t>(k % 2 == 0 ? 1 : 30);
      Text(row, column, ExchangeLine("dxf_exdlg1", k + 1));
      Text(row, static_cast<int16_t>(column + 20), Number(c[static_cast<size_t>(k)]));
    }
    const std::string info = ExchangeLine("dxf_exdlg6", 3);
    Item(kPanelInfo, static_cast<int16_t>(r + 2), 44, static_cast<int16_t>(info.size()), info);
    display::PanelChoicesDefine(kPanelInfo, display::kPanelButton, -1, 0, nullptr, &none);
    if (d.explain) {
      const std::string b = ExchangeLine("dxf_exdlg6", 1);
      Item(kPanelExplain, static_cast<int16_t>(r + 2), 52, static_cast<int16_t>(b.size()), b);
      display::PanelChoicesDefine(kPanelExplain, display::kPanelButton, -1, 0, nullptr, &none);
    }
    r = static_cast<int16_t>(r + 4);
    // The order fixes the meaning in PageShift: the odd items go back and the even ones forward,
    // the first two by one size and the last two by a page.
    const std::string pageTexts[4] = {SizeCheckLine("cksize3", 2), SizeCheckLine("cksize3", 3),
                                      SizeCheckLine("ckfname4", 2), SizeCheckLine("ckfname4", 3)};
    for (int16_t k = 0; k < 4; ++k)
      Item(kPanelPage, r, static_cast<int16_t>(1 + 4 * k), 3, pageTexts[k]);
    display::PanelChoicesDefine(kPanelPage, display::kPanelButton, -1, 0, nullptr, &none);
    const std::vector<int16_t> shown = Shown(d);
    const int16_t current = store::DrawAttrsCurrent().size;
    for (size_t k = 0; k < shown.size(); ++k)
      Text(r, static_cast<int16_t>(kSizeColumn + kSizeStep * k), Centred(SizeName(shown[k])),
           shown[k] == current ? kColourCurrent : 0);
    Text(static_cast<int16_t>(r + 1), 1, ExchangeLine("de_param1", 2));
    std::vector<int16_t> on(shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      Item(kPanelSizes, static_cast<int16_t>(r + 1),
           static_cast<int16_t>(kSizeColumn + kSizeStep * k), kSizeStep - 1, " ");
      on[k] = run.sizeFlags[static_cast<size_t>(shown[k])] != 0 ? 1 : 0;
    }
    if (!shown.empty())
      display::PanelChoicesDefine(kPanelSizes, display::kPanelToggle, -1, 0, nullptr, on.data());
    Text(static_cast<int16_t>(r + 2), 1, ExchangeLine("de_param2", 1));
    // Stays 0 when the base size is on another page, so no radio button is set. ValuesRead ignores
    // an answer of 0, and the base size survives paging.
    int16_t base = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
      Item(kPanelBase, static_cast<int16_t>(r + 2),
           static_cast<int16_t>(kSizeColumn + kSizeStep * k), kSizeStep - 1, " ");
      if (shown[k] == run.baseSize) base = static_cast<int16_t>(k + 1);
    }
    if (!shown.empty())
      display::PanelChoicesDefine(kPanelBase, display::kPanelRadio, -1, 0, nullptr, &base);
    r = static_cast<int16_t>(r + 4);
    // The seventh column, the unpaired lines, appears for TIIP only; the check counts them for
    // both flavours.
    const int columns = d.flavour == kFlavourAama ? 6 : 7;
    for (int k = 0; k < columns; ++k)
      Text(r, static_cast<int16_t>(kTableColumn + kTableStep * k),
           ExchangeLine("dxf_exdlg2", k + 1));
    for (size_t k = 0; k < shown.size(); ++k) {
      const auto& row = d.counts.perSize[static_cast<size_t>(shown[k])];
      const auto y = static_cast<int16_t>(r + 1 + k);
      Text(y, 1, SizeName(shown[k]));
      for (int j = 0; j < columns; ++j)
        Text(y, static_cast<int16_t>(kTableColumn + kTableStep * j),
             Number(row[static_cast<size_t>(j)]));
    }
    // The totals stand below nine rows even when fewer sizes are shown, so the fields under the
    // table do not move between pages.
    const auto totals = static_cast<int16_t>(r + 1 + kColumns);
    Text(totals, 1, ExchangeLine("dxf_exdlg2", 8));
    for (int j = 0; j < columns; ++j)
      Text(totals, static_cast<int16_t>(kTableColumn + kTableStep * j),
           Number(c[static_cast<size_t>(kCheckRecords + j)]));
    r = static_cast<int16_t>(totals + 2);
  }
  Text(r, 1, ExchangeLine("de_param8", 5));
  Field(kPanelFolder, r, 12, kExportFolderField, ExportFolderShown(g_folder));
  const std::string browse = ExchangeLine("dxf_exdlg6", 2);
  Item(kPanelBrowse, r, 53, static_cast<int16_t>(browse.size()), browse);
  display::PanelChoicesDefine(kPanelBrowse, display::kPanelButton, -1, 0, nullptr, &none);
  Text(static_cast<int16_t>(r + 1), 1, ExchangeLine("de_param8", 3));
  Field(kPanelStyle, static_cast<int16_t>(r + 1), 12, kStyleWidth, d.style);
  Item(kPanelButtons, static_cast<int16_t>(r + 1), 39, 8, ExchangeLine("de_param9", 7));
  Item(kPanelButtons, static_cast<int16_t>(r + 1), 49, 8, ExchangeLine("de_param9", 8));
  display::PanelChoicesDefine(kPanelButtons, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kPanelLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

void ValuesRead(ExportRun& run, DialogState& d, const PresentSizes& present) {
  // Run after every answer, including paging and browsing, because the next Build would otherwise
  // discard what was typed or switched since the last one.
  g_folder = ExportFolderTyped(FieldRead(kPanelFolder, kFolderBytes - 1), g_folder);
  const std::string style = FieldRead(kPanelStyle, kStyleWidth);
  DxfTextCopy(d.style, style.c_str());
  // Target mode has no size panels, so there is nothing more to read and the choices made earlier
  // stay as they are.
  if (d.mode != kDialogFull) return;
  const std::vector<int16_t> shown = Shown(d);
  int16_t on[kColumns + 1] = {};
  int16_t n = 0, changed = 0;
  if (!shown.empty() && display::PanelValuesGet(kPanelSizes, on, &n, &changed) == 0)
    for (size_t k = 0; k < shown.size() && k < static_cast<size_t>(n); ++k)
      run.sizeFlags[static_cast<size_t>(shown[k])] = on[k] != 0 ? 1 : 0;
  int16_t base[kColumns + 1] = {};
  // The answer counts from 1 within the page: with sizes 10 to 18 shown, an answer of 3 makes 12
  // the base size. An answer outside the page leaves it unchanged.
  if (!shown.empty() && display::PanelValuesGet(kPanelBase, base, &n, &changed) == 0 &&
      base[0] >= 1 && base[0] <= static_cast<int16_t>(shown.size()))
    run.baseSize = shown[static_cast<size_t>(base[0] - 1)];
  // Only sizes with elements can be exported.
  for (const int16_t s : shown)
    if (present[static_cast<size_t>(s - 1)] == 0) run.sizeFlags[static_cast<size_t>(s)] = 0;
}

void Explain(const ExportRun& run) {
  static const int kLines[kTextCheckCount] = {3, 4, 5, 6, 7};
  std::string list;
  for (int k = 0; k < kTextCheckCount; ++k)
    if (run.textChecks[static_cast<size_t>(k)] != 0) {
      if (!list.empty()) list += ", ";
      list += ExchangeLine("dxf_exdlg7", kLines[k]);
    }
  const std::string text =
      ExchangeLine("dxf_exdlg7", 2) + "\n\n      " + list + "\n\n" + ExchangeLine("dxf_exdlg7", 8);
  Box(text, ExchangeLine("dxf_exdlg7", 1), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void PageShift(DialogState& d, int16_t item) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t first = std::max<int16_t>(t.first, 1);
  const int16_t last = std::min<int16_t>(t.last, 100);
  const int16_t step = item <= 2 ? int16_t{1} : kColumns;
  int16_t next =
      item % 2 == 1 ? static_cast<int16_t>(d.first - step) : static_cast<int16_t>(d.first + step);
  // The upper limit comes first and the lower one last, so the lower wins. With sizes 1 to 20, a
  // page forward from 10 gives 19, held to 12 so that nine sizes fit. With sizes 1 to 5 the limit
  // is -3, and the page starts at 1.
  next = std::min<int16_t>(next, static_cast<int16_t>(last - kColumns + 1));
  d.first = std::max(next, first);
}

bool TextsAnyDoubleByte(const ExportRun& run) {
  for (const int16_t f : run.textChecks)
    if (f != 0) return true;
  return false;
}

}  // namespace

int16_t ExportOptionsDialog(ExportRun& run, int16_t mode, int16_t flavour,
                            const PresentSizes& present) {
  // Returns 0 when the folder and the style are accepted and 1 when the export is to stop. Any
  // mode other than the target mode is treated as the full dialog.
  DialogState d;
  d.flavour = flavour;
  d.mode = mode == kDialogTarget ? kDialogTarget : kDialogFull;
  char* style = run.style;
  // The full dialog begins with the folder saved for this flavour. Target mode keeps the folder of
  // the running export and loads one only when there is none.
  if (mode == kDialogFull || g_folder.empty()) FolderLoad(flavour);
  // Without a style name the current pattern name is offered. The copy always takes kDxfLongText
  // bytes, so the source must have that many, and the extra byte of the buffer keeps the
  // terminator.
  if (style[0] == 0) {
    char pattern[kDxfLongText + 1] = {};
    std::memcpy(pattern, store::CurrentPatternName(), kDxfLongText);
    DxfTextCopy(style, kDxfLongText + 1, pattern);
    ExportBlanksCut(style);
  }
  DxfTextCopy(d.style, style);
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  d.first = std::max<int16_t>(t.first, 1);
  if (d.mode == kDialogFull) {
    // Must come before the first Build, which shows these counts; it also sets the text flags that
    // decide whether the explain button appears.
    ExportPieceCheck(run, &d.counts);
    if (d.counts.counts[kCheckWithSizes] == 0) {
      Box(ExchangeLine("dxf_exdlg3", 2), ExchangeLine("dxf_exdlg3", 1),
          ui::MB_OK | ui::MB_ICONSTOP);
      return 1;
    }
    if (flavour == kFlavourAama) {
      DxfExportGradeCheck& check = run.gradeCheck;
      const std::string ini = ExportProfilePath();
      const int parts = platform::ProfileIntGet("Nest", "parts", 0, ini);
      const int internal = platform::ProfileIntGet("Nest", "internal", 0, ini);
      check.partsOption = parts;
      check.innerLineOption = internal;
      // Only AAMA asks for the grade check, and a hook that is not set ends the dialog like a
      // refusal. The structure is handed over as a run of 32-bit integers, so its field order and
      // sizes are part of the agreement with the hook.
      const ExchangeHooks& hooks = ExchangeHooksGet();
      if (!hooks.exportGradeCheck ||
          hooks.exportGradeCheck(reinterpret_cast<int32_t*>(&check)) != 0)
        return 1;
      // The hook can change both options in the structure. Only a value that differs from the one
      // read is written back to the profile.
      if (check.partsOption != parts)
        platform::ProfileStringWrite("Nest", "parts", std::to_string(check.partsOption).c_str(),
                                     ini);
      if (check.innerLineOption != internal)
        platform::ProfileStringWrite("Nest", "internal",
                                     std::to_string(check.innerLineOption).c_str(), ini);
    }
  }
  // Each pass builds, waits and reads. Every refused or incomplete input goes round again with the
  // typed values kept, and the loop is left by break only when folder and style have passed all
  // tests.
  for (;;) {
    d.explain = TextsAnyDoubleByte(run);
    Build(run, d);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    ValuesRead(run, d, present);
    if (panel == kPanelPage && item >= 1 && item <= 4) {
      PageShift(d, item);
      continue;
    }
    if (panel == kPanelBrowse) {
      std::string chosen;
      const std::string title = ExchangeLine("de_param8", 5);
      if (quarnel::DllDlgFolderDlg(ui::ActiveWindowGet(), title.c_str(), g_folder.c_str(),
                                   &chosen) != 0 &&
          chosen.size() < static_cast<size_t>(kFolderBytes))
        g_folder = chosen;
      // Done whether or not a folder was chosen, since the export files are opened by bare names
      // and depend on the current folder.
      files::WorkFolderReturn();
      continue;
    }
    if (panel == kPanelExplain) {
      Explain(run);
      continue;
    }
    if (panel == kPanelInfo) {
      bool cancelled = false;
      // Goes through the pieces one by one. Only a result of 1 stops, and it cancels the whole
      // export, not just this piece; pieces that cannot be edited are passed over.
      for (size_t k = 0; k < run.pieces.size() && !cancelled; ++k)
        cancelled = ExportPieceInfoEdit(run, flavour, static_cast<int>(k)) == 1;
      if (cancelled) {
        display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
        return 1;
      }
      // Edited names and texts can change the duplicates and the counts, so both are worked out
      // again before the next Build.
      ExportPieceCheck(run, &d.counts);
      continue;
    }
    // An answer from the style or folder field counts as OK. Answers from the toggles and radio
    // buttons fall through to the next pass, their values having been read already.
    const bool ok =
        (panel == kPanelButtons && item == 1) || (panel == kPanelStyle) || (panel == kPanelFolder);
    if ((panel == kPanelButtons && item == 2) || (panel == 0 && item == 0) ||
        display::PanelsWaitEscaped(panel, item)) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      return 1;
    }
    if (!ok) continue;
    // The default export folder lies among the user's own folders: made
    // when first needed, so that a new user exports at once.
    files::OwnFolderMake(g_folder);
    if (g_folder.empty() || files::FolderExistsCheck(g_folder.c_str()) != 0) {
      Box(ExchangeLine("dxf_exdlg5", 1), ExchangeLine("dxf_exdlg5", 2),
          ui::MB_OK | ui::MB_ICONEXCLAMATION);
      continue;
    }
    // The tests run on a trimmed copy, so a refused name appears again just as it was typed.
    char cut[kDxfLongText + 1] = {};
    DxfTextCopy(cut, d.style);
    ExportBlanksCut(cut);
    if (cut[0] == 0 || std::strspn(cut, " ") == std::strlen(cut)) {
      Box(ExchangeLine("de_param11", 1), ExchangeLine("de_param11", 2),
          ui::MB_OK | ui::MB_ICONEXCLAMATION);
      continue;
    }
    // The style name names the file in the chosen folder: no folder parts.
    if (!DxfStyleNamePlain(cut)) {
      Box(ExchangeLine("de_param15", 1), ExchangeLine("de_param15", 2),
          ui::MB_OK | ui::MB_ICONEXCLAMATION);
      continue;
    }
    break;
  }
  // Refuses when every piece with sizes is unusable, for example 5 of 5. Target mode must be left
  // out: it runs no check, so both counts are 0 and would compare equal.
  if (d.mode == kDialogFull &&
      d.counts.counts[kCheckUnusable] == d.counts.counts[kCheckWithSizes]) {
    Box(ExchangeLine("dxf_exdlg4", 1), ExchangeLine("dxf_exdlg4", 2), ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  // ExportBlanksCut works in place on zero-terminated text, so the folder goes through a character
  // buffer and back.
  std::vector<char> folder(g_folder.begin(), g_folder.end());
  folder.push_back(0);
  ExportBlanksCut(folder.data());
  g_folder = folder.data();
  FolderSave(flavour);
  DxfTextCopy(style, kDxfLongText + 1, d.style);
  ExportBlanksCut(style);
  return 0;
}

// ---- piece information -----------------------------------------------------------------

namespace {

enum InfoPanel : int16_t {
  kInfoName = 1,
  kInfoCategory = 2,
  kInfoComment = 3,
  kInfoQuantity = 4,
  kInfoButtons = 5,
  kInfoDirection = 6,
  kInfoLabels = 30,
};

// The box holds the lower x, lower y, upper x and upper y in that order; points on the edge are
// inside.
bool InFrame(const DxfPieceFrame& f, PointF p) {
  return p.x >= f.box[0] && p.x <= f.box[2] && p.y >= f.box[1] && p.y <= f.box[3];
}

void DirectionAsk(int piece) {
  DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(piece + 1)];
  const std::string prompt = ExchangeLine("ae_binfo5", 1);
  for (;;) {
    store::Input().InputModeSet(kInputPlain);
    const store::ValueHandle v = store::Input().Point(prompt.c_str(), -2);
    // An empty answer ends the question and leaves the reference as it was.
    if (store::ValueIsEmpty(v)) return;
    std::vector<PointF> points;
    // One or two points are accepted. The second is optional, so the first item that is not a
    // point ends the list.
    for (int k = 1; k <= 2; ++k) {
      PointF p;
      if (!geometry::ValuePointGet(store::ValueListItems(v, k, k), p)) break;
      points.push_back(p);
    }
    if (points.empty()) return;
    bool outside = false;
    // One point outside the piece's frame rejects the whole input, and the question is asked again
    // before anything is stored.
    for (const PointF& p : points) outside = outside || !InFrame(f, p);
    if (outside) {
      const std::string text =
          ExchangeLine("dxf_exckpt1", 2) + " " + f.name + " " + ExchangeLine("dxf_exckpt1", 3);
      Box(text, ExchangeLine("dxf_exckpt1", 1), ui::MB_OK | ui::MB_ICONSTOP);
      continue;
    }
    f.reference[0] = points[0].x;
    f.reference[1] = points[0].y;
    // With a single point only the first pair is replaced; the second keeps its earlier values.
    if (points.size() > 1) {
      f.reference[2] = points[1].x;
      f.reference[3] = points[1].y;
    }
    return;
  }
}

}  // namespace

int16_t ExportPieceInfoEdit(ExportRun& run, int16_t flavour, int piece) {
  std::vector<DxfExportPiece>& table = run.pieces;
  // Returns -1 for an unknown flavour or a piece without a table entry or frame, 0 when the piece
  // is done or has no sizes, and 1 when the user cancels. The caller stops only on 1.
  if ((flavour != kFlavourTiip && flavour != kFlavourAama) || piece < 0 ||
      piece >= static_cast<int>(table.size()) || piece >= Exchange().frameCount)
    return -1;
  DxfExportPiece& p = table[static_cast<size_t>(piece)];
  if (p.sizes.empty()) return 0;
  FrameDraw(piece, p.state);
  for (;;) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 8; ++n) lines.push_back(ExchangeLine("te_binfo1", n));
    display::PanelsReset(kDialogStart);
    const std::string title = lines[0] + " " + lines[1];
    display::PanelPlace(1, 0, -26, 780, 150, title.c_str(), static_cast<int16_t>(title.size()), 2,
                        1);
    auto label = [&](int16_t row, int16_t column, const std::string& text) {
      display::PanelLayoutSet(row, column, 0, 0, 15, 7);
      display::PanelItemAdd(kItemAppend, kInfoLabels, 0, 0, 0, static_cast<int16_t>(text.size()),
                            text.c_str(), static_cast<int16_t>(text.size()));
    };
    auto field = [&](int16_t panel, int16_t row, int16_t column, int16_t width,
                     const std::string& value) {
      std::string s = value.substr(0, static_cast<size_t>(width));
      s.resize(static_cast<size_t>(width), ' ');
      display::PanelLayoutSet(row, column, 0, 1, 15, 7);
      display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, s.c_str(),
                            static_cast<int16_t>(s.size()));
      display::PanelTextsDefine(panel, -1, width, nullptr);
    };
    label(1, 1, lines[2]);
    field(kInfoName, 1, 12, 30, p.name);
    label(2, 1, lines[3]);
    field(kInfoCategory, 2, 12, 30, p.category);
    label(3, 1, lines[5]);
    field(kInfoComment, 3, 12, 20, p.comment);
    label(3, 40, lines[4]);
    display::PanelLayoutSet(3, 50, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kInfoQuantity, 0, 0, 0, 6, " ", 1);
    float quantity = static_cast<float>(p.quantity);
    display::PanelNumbersDefine(kInfoQuantity, -1, 6, &quantity);
    int16_t none = 0;
    display::PanelLayoutSet(4, 6, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kInfoButtons, 0, 0, 0, 10, lines[6].c_str(),
                          static_cast<int16_t>(lines[6].size()));
    display::PanelLayoutSet(4, 20, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kInfoButtons, 0, 0, 0, 10, lines[7].c_str(),
                          static_cast<int16_t>(lines[7].size()));
    display::PanelChoicesDefine(kInfoButtons, display::kPanelButton, -1, 0, nullptr, &none);
    const std::string direction = ExchangeLine("ae_binfo3", 1);
    display::PanelLayoutSet(4, 34, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kInfoDirection, 0, 0, 0,
                          static_cast<int16_t>(direction.size()), direction.c_str(),
                          static_cast<int16_t>(direction.size()));
    display::PanelChoicesDefine(kInfoDirection, display::kPanelButton, -1, 0, nullptr, &none);
    display::PanelChoicesDefine(kInfoLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    // Cancelling leaves before the typed fields are read, so they are dropped.
    if ((panel == kInfoButtons && item == 2) || (panel == 0 && item == 0) ||
        display::PanelsWaitEscaped(panel, item))
      return 1;
    const std::string name = FieldRead(kInfoName, 30), category = FieldRead(kInfoCategory, 30),
                      comment = FieldRead(kInfoComment, 20);
    float q[2] = {};
    int16_t count = 0, changed = 0;
    // An unreadable or non-finite number leaves the old quantity in place. The test is needed
    // before the conversion below, as not-a-number has no integer value.
    const bool number = display::PanelValuesGet(kInfoQuantity, q, &count, &changed) == 0 &&
                        count == 1 && std::isfinite(q[0]);
    if (panel == kInfoDirection) {
      // The texts are stored before the point is asked for, because the panels are then rebuilt
      // from the piece and would show the old ones.
      DxfTextCopy(p.name, name.c_str());
      DxfTextCopy(p.category, category.c_str());
      DxfTextCopy(p.comment, comment.c_str());
      DirectionAsk(piece);
      continue;
    }
    DxfTextCopy(p.name, name.c_str());
    DxfTextCopy(p.category, category.c_str());
    DxfTextCopy(p.comment, comment.c_str());
    ExportBlanksCut(p.name);
    ExportBlanksCut(p.category);
    ExportBlanksCut(p.comment);
    // Held to 0 to 9999 first and then cut to a whole number: 2.7 becomes 2, -3 becomes 0 and
    // 12000 becomes 9999.
    if (number) p.quantity = static_cast<int32_t>(std::clamp(q[0], 0.0f, 9999.0f));
    return 0;
  }
}

// ---- the file ------------------------------------------------------------------------

int16_t ExportFileDeliver(ExportRun& run, int16_t flavour, const PresentSizes& present) {
  const std::string temp = platform::NativePath(kTempName);
  // 1 means that no file was delivered because the user stopped, 0 that it was copied and -1 that
  // the copy failed. Only -1 leads to the error message at the end.
  int16_t result = 1;
  std::string target;
  for (;;) {
    // Made anew on each round, since the dialog below can change both the folder and the style
    // name.
    target = files::FilePathMake(g_folder.c_str(), run.style, ".dxf");
    const int answer = DxfReplaceAsk(target);
    if (answer == ui::IDNO) {
      // No leads back to the dialog for another folder or name. It must be target mode:
      // DxfExportRun has already freed the piece table, which the full dialog would check.
      if (ExportOptionsDialog(run, kDialogTarget, flavour, present) == 0) continue;
      break;
    }
    if (answer != ui::IDYES) break;
    result =
        files::FileCopyChecked(kTempName, target) == files::kCopyDone ? int16_t{0} : int16_t{-1};
    if (result == 0) {
      char text[1024] = {};
      messages::MessageFormat(text, sizeof text, ExchangeLine("de_file2", 1).c_str(), "ss",
                              Label(flavour), platform::PathShown(target).c_str());
      Box(text, ExchangeLine("de_file2", 2), ui::MB_OK | ui::MB_ICONINFORMATION);
    }
    break;
  }
  // The temporary file goes on every outcome, including a failed copy. This must wait until the
  // loop is over, because each new target is copied from it.
  platform::FileRemove(temp);
  if (result == -1) {
    char text[1024] = {};
    messages::MessageFormat(text, sizeof text, ExchangeLine("dxf_exfile1", 1).c_str(), "s",
                            platform::PathShown(target).c_str());
    Box(text, ExchangeLine("dxf_exfile1", 2), ui::MB_OK | ui::MB_ICONSTOP);
  }
  return result;
}

// ---- the command -----------------------------------------------------------------------

int16_t DxfExportRun() {
  // The tolerance refresh and the reset come before anything is collected. From there the order is
  // fixed: sizes, export information, settings and labels, piece table, options dialog, temporary
  // file and at last delivery. Each stage needs what the earlier ones put into the run.
  geometry::PieceJoinToleranceRefresh();
  DxfExchangeReset(kResetAll);
  // Collected, chosen, matched and written: the whole run travels in one
  // value from stage to stage.
  ExportRun run;
  PresentSizes present{};
  if (ExportSizesCollect(run, present) != 0) return kExportAbandoned;
  ExportInfo info;
  if (ExportInfoLoad(&info) != 0) return kExportAbandoned;
  const int16_t flavour = info.flavour;
  // Set before the settings are loaded, as that step and the building of the piece table both
  // receive the same options.
  run.options.exportScale = info.scale;
  run.options.tiipVersion = info.tiipVersion;
  ExportSettingsLoad(kSettingsQuiet, flavour, run.options);
  run.labels = ExportLabelsLoad();
  DxfExportPiecesBuild(run, flavour);
  if (ExportOptionsDialog(run, kDialogFull, flavour, present) != 0) {
    // From a successful ExportInfoLoad on, the frames carry the run's colours, so every later way
    // out has to restore them; those before delivery also free the piece table.
    FramesDraw(kColourNormal);
    ExportPieceTableFree(run);
    return kExportAbandoned;
  }
  const std::string temp = platform::NativePath(kTempName);
  // A work file that cannot be made ends the export before anything is
  // written through it.
  if (DxfWriterOpen(temp.c_str()) != 0) {
    ExportPieceTableFree(run);
    Box(ExchangeLine("dxf_exfile2", 1), ExchangeLine("dxf_exfile2", 2),
        ui::MB_OK | ui::MB_ICONSTOP);
    FramesDraw(kColourNormal);
    return kExportAbandoned;
  }
  // Has to be in place before the blocks and entities are written, because they are given the same
  // run.
  run.work.scale = run.options.outputDivisor;
  // Only AAMA output starts with a header and tables; for TIIP the blocks are the first thing
  // written here.
  if (flavour == kFlavourAama) {
    AamaHeaderWrite();
    AamaTablesWrite();
  }
  ExportBlocksWrite(run, flavour);
  ExportEntitiesWrite(run, flavour);
  DxfEofWrite();
  // The result is kept while the view is redrawn and the pieces are freed, which happens on
  // success and failure alike. It is tested only after that.
  const int16_t closed = DxfWriterClose();
  display::ViewRedraw(kRedrawFit, 0, nullptr, 0.0f);
  ExportPieceTableFree(run);
  if (closed != 0) {
    // A file that did not close properly is removed and never offered for delivery, so the user's
    // target file stays untouched.
    platform::FileRemove(temp);
    Box(ExchangeLine("dxf_exfile2", 1), ExchangeLine("dxf_exfile2", 2),
        ui::MB_OK | ui::MB_ICONSTOP);
    FramesDraw(kColourNormal);
    return kExportAbandoned;
  }
  ExportFileDeliver(run, flavour, present);
  FramesDraw(kColourNormal);
  return kExportWritten;
}

}  // namespace exchange
