// The parts list.
#include "shell/screens/parts_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "display/views/areas.h"
#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/views/layers.h"
#include "display/panels/panel_dialog.h"
#include "files/pattern_info.h"
#include "files/search_settings.h"
#include "files/sheet_script.h"
#include "files/size_settings.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/picture_png.h"
#include "shell/areas/area_commands.h"
#include "shell/main_window.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/files/work_file.h"
#include "store/files/par_file_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/views/layer_file_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;
using namespace files;

// Width of one message slot in bytes. A text that fills its slot may have no terminator, so
// lengths are taken with strnlen up to this width.
constexpr int kLineWidth = 40;
// Added on each of the four sides of a piece's box, so even a piece made of a single point gets a
// box 6 wide and 6 high and its width-to-height ratio stays defined.
constexpr float kMargin = 3.0f;
constexpr int16_t kOptionsOk = 21;  // the OK command of "sys$pexl"

// Refilled by PartsListCollect, reordered by PartsListSort and read by PartsListSheetWrite, so the
// three must run in that order.
std::vector<PartsListEntry> g_entries;

// One message's lines held in fixed slots. The index is not checked and must be 0 to 7; a slot
// left at its zeros reads as an empty string.
struct Lines {
  char slots[8][kLineWidth] = {};
  std::string operator[](int i) const {
    return std::string(slots[i], strnlen(slots[i], kLineWidth));
  }
};
Lines LinesOf(int16_t category, const char* key) {
  Lines l;
  messages::MessageLinesGet(category, key, l.slots, kLineWidth);
  return l;
}

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return ui::MessageBoxShow(MainWindowHandle(), text, title, flags);
}

// Trailing blanks cut without splitting a double-byte character.
std::string TrimRight(const char* text, size_t width) {
  // keep marks the end of the last character that is not a blank, so "AB  " gives 2 and blanks
  // inside the text survive. A lead byte in the last position has no partner and is stepped over
  // as a single byte.
  const size_t n = strnlen(text, width);
  size_t keep = 0, i = 0;
  while (i < n) {
    const size_t step =
        platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
    if (step == 2 || text[i] != ' ') keep = i + step;
    i += step;
  }
  return std::string(text, keep);
}

// Only the value 2 switches an item off. The heading items sit at options 5 to 11, in the order of
// the items table in HeadingWrite.
bool HeadingItemOn(const int16_t* o, int i) { return o[i] != 2; }

// The offset of a block's last row, not its number of rows: with 4 a block covers row to row + 4,
// and the next one starts at row + 5. The picture row goes away only when options 12 and 13 are
// both 2; with 12 alone at 2 it stays, empty.
int16_t BlockHeight(const int16_t* o) { return o[12] == 2 && o[13] == 2 ? 3 : 4; }

std::string ParsPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$pexl", ".par", path);
  return path;
}

// The options are taken by plain reference because the same call, with another mode, fills these
// buffers when PartsListOptionsRead reads them.
void OptionsWrite(PartsListOptions& o) {
  float reals[2] = {o.rowsPerPage, o.piecesPerRow};
  store::ParFileReadWrite(store::kParWrite, ParsPath().c_str(), reals, 2, o.title, 1, 80, o.options,
                          kPartsListOptions);
}

// An element of work file 1 with its box: a point a box of no size, a line
// the box of its ends, any other element its extent.
struct Boxed {
  int16_t number = 0;
  int16_t size = 0;
  float box[4] = {};
};

// Every live element of work file 1, read once per export: the pieces and
// their pictures pick from this list instead of reading the pattern again
// for every area.
std::vector<Boxed> ElementBoxes() {
  std::vector<Boxed> out;
  // With no work file open the list is empty, and PartsListCollect then finds no piece in any
  // area.
  if (!store::WorkFileIsOpen(1)) return out;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
        kind >= store::kKindRetired)
      continue;
    Boxed b;
    b.number = n;
    b.size = sc.attrs[store::kAttrSize];
    // e is the pair of corners still to be put in order. A point sets its box directly and clears
    // e to skip that step.
    const float* e = sc.extent;
    if (kind == store::kKindPoint) {
      b.box[0] = b.box[2] = sc.rec[0];
      b.box[1] = b.box[3] = sc.rec[1];
      e = nullptr;
    } else if (kind == store::kKindLine) {
      e = sc.rec;
    }
    if (e != nullptr) {
      // The ends of a line can come in any order, so the smaller value goes first; Touches relies
      // on min x, min y, max x, max y.
      b.box[0] = std::min(e[0], e[2]);
      b.box[2] = std::max(e[0], e[2]);
      b.box[1] = std::min(e[1], e[3]);
      b.box[3] = std::max(e[1], e[3]);
    }
    out.push_back(b);
  }
  return out;
}

// Boxes that merely share an edge count as touching: 0 to 10 touches 10 to 20. This also lets
// boxes of no width or height, such as points, be found.
bool Touches(const float* e, const float* box) {
  return !(e[2] < box[0] || e[0] > box[2] || e[3] < box[1] || e[1] > box[3]);
}

int16_t PictureDraw(const std::string& folder, const std::string& name, float cellW, float cellH,
                    const float box[4], bool common, float widest, float tallest,
                    const std::vector<Boxed>& elements);

// ---- the heading and the blocks ----------------------------------------------

struct Sheet {
  int16_t b = 0;  // pieces per row
  // Borrowed from the caller of PartsListSheetWrite, so the options array must outlive the sheet.
  const int16_t* o = nullptr;
  Lines labels;  // "ecxlpar1"
  std::string title, patternText, sizes;
  float pictureHeight = 0;
};

// Leaves the enclosing function with 1 at the first script call that fails. It expands to a bare
// if, so an else written after it would bind to that hidden if.
#define TRY(call) \
  if ((call) != 0) return 1

// Takes the page's first row in *row and moves it past the heading. The title is on that row, and
// the items start two rows below it as pairs of a label cell with its value underneath.
int16_t HeadingWrite(const Sheet& s, int16_t* row) {
  const int16_t y0 = *row;
  TRY(ScriptCellText(1, y0, s.title.c_str(), 0));
  TRY(ScriptFontSize(1, y0, 1, y0, 18));
  TRY(ScriptHAlign(1, y0, 1, y0, 1));
  const PatternInfoRecord& info = PatternInfo().current;
  const SearchSettings& search = SearchSettingsCurrent();
  std::string attributes;
  // The names of the set bits are joined with a slash: flags1 of 5 gives the names for bits 0 and
  // 2.
  for (int bit = 0; bit < 4; ++bit) {
    if ((info.flags1 & (1u << bit)) == 0) continue;
    if (!attributes.empty()) attributes += "/";
    attributes += TrimRight(search.flagNames[bit], 8);
  }
  char date[40];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  // Entry i is switched by option 5 + i, so reordering this table changes which option controls
  // which item. Search name 3 comes before name 2 here.
  const std::string items[7][2] = {
      {s.labels[0], date},
      {s.labels[1], s.patternText},
      {s.labels[2], s.sizes},
      {TrimRight(search.itemNames[0], 20), TrimRight(info.text1, 20)},
      {TrimRight(search.itemNames[1], 20), TrimRight(info.text2, 30)},
      {TrimRight(search.itemNames[3], 20), attributes},
      {TrimRight(search.itemNames[2], 20), TrimRight(info.text7, 54)},
  };
  int16_t r = static_cast<int16_t>(y0 + 2), c = 1, count = 0;
  // The label column and the piece columns together: with 3 pieces per row a heading line holds 4
  // items, so seven items take a line of 4 and a line of 3.
  const int16_t perLine = static_cast<int16_t>(s.b + 1);
  for (int i = 0; i < 7; ++i) {
    if (!HeadingItemOn(s.o, 5 + i)) continue;
    if (count > 0 && count % perLine == 0) {
      c = 1;
      r = static_cast<int16_t>(r + 2);
    }
    TRY(ScriptCellText(c, r, items[i][0].c_str(), 0));
    TRY(ScriptPatternRgb(c, r, c, r, 7));
    TRY(ScriptCellText(c, static_cast<int16_t>(r + 1), items[i][1].c_str(), 0));
    TRY(ScriptFitText(c, static_cast<int16_t>(r + 1), c, static_cast<int16_t>(r + 1), 1));
    ++c;
    ++count;
  }
  if (count == 0) {
    *row = static_cast<int16_t>(y0 + 3);
    return 0;
  }
  // The full lines get one border and a shorter last line its own, so no empty cells are framed.
  // With y0 = 1, 4 items per line and 7 items, the first covers rows 3 to 4, columns 1 to 4, and
  // the second rows 5 to 6, columns 1 to 3.
  const int16_t full = static_cast<int16_t>(count / perLine);
  if (full >= 1)
    TRY(ScriptBorderAll(1, static_cast<int16_t>(y0 + 2), perLine,
                        static_cast<int16_t>(y0 + 2 * full + 1), 1, 2));
  if (count % perLine > 0)
    TRY(ScriptBorderAll(1, static_cast<int16_t>(y0 + 2 + 2 * full), static_cast<int16_t>(c - 1),
                        static_cast<int16_t>(y0 + 3 + 2 * full), 1, 2));
  *row = static_cast<int16_t>(r + 2);
  return 0;
}

// Fills one column of a block from the top: name, layer name, number, kind and, when pictures are
// on, the picture. The rows must match the labels of RowLabelsWrite.
int16_t PieceWrite(const Sheet& s, int16_t x, int16_t y, const PartsListEntry& e) {
  const int16_t m = BlockHeight(s.o);
  // In a spreadsheet a leading apostrophe marks the cell as text, so a name such as 0012 keeps its
  // zeros.
  TRY(ScriptCellText(x, y, ("'" + e.name).c_str(), 0));
  // Layers count from 1 here and from 0 in the name table. Layer 0 stands for an area name without
  // a valid layer letter and leaves the cell empty.
  if (e.layer >= 1 && e.layer <= 10) {
    const std::string layer =
        TrimRight(display::Layers().names[e.layer - 1], display::kLayerNameLength);
    if (!layer.empty()) TRY(ScriptCellText(x, static_cast<int16_t>(y + 1), layer.c_str(), 0));
  }
  TRY(ScriptCellInt(x, static_cast<int16_t>(y + 2), e.number));
  TRY(ScriptCellText(x, static_cast<int16_t>(y + 3), e.kind.c_str(), 0));
  // A picture that could not be written leaves its cell empty.
  if (s.o[12] != 2 && !e.picture.empty())
    TRY(ScriptPicture(x, static_cast<int16_t>(y + 4), e.picture.c_str(), 0.75f, 0.75f));
  return ScriptBorderAll(x, y, x, static_cast<int16_t>(y + m), 3, 2);
}

// Writes column 1 of a block: labels 3 to 6 beside the four text rows and label 7 beside the
// picture row, if there is one. It also sets the picture row's height for the whole block.
int16_t RowLabelsWrite(const Sheet& s, int16_t row) {
  const int16_t m = BlockHeight(s.o);
  for (int16_t i = 0; i < 4; ++i)
    TRY(ScriptCellText(1, static_cast<int16_t>(row + i), s.labels[3 + i].c_str(), 0));
  if (m == 4) {
    const int16_t p = static_cast<int16_t>(row + 4);
    TRY(ScriptRowHeight(p, s.pictureHeight));
    TRY(ScriptVAlign(1, p, static_cast<int16_t>(s.b + 2), p, 2));
    TRY(ScriptCellText(1, p, s.labels[7].c_str(), 0));
  }
  const int16_t last = static_cast<int16_t>(row + m);
  TRY(ScriptBorderAll(1, static_cast<int16_t>(row + 1), 1, static_cast<int16_t>(row + m - 1), 3,
                      2));
  TRY(ScriptBorderRight(1, row, 1, last, 1, 3));
  TRY(ScriptBorderLeft(1, row, 1, last, 1, 3));
  return ScriptPatternRgb(1, row, 1, last, 7);
}

// Draws the outer frame once the last piece is known. lastColumn is the last filled column, so a
// row cut short by a layer change or by the end of the list is framed at its real width.
int16_t RowClose(const Sheet& s, int16_t row, int16_t lastColumn) {
  const int16_t last = static_cast<int16_t>(row + BlockHeight(s.o));
  TRY(ScriptBorderTop(1, row, lastColumn, row, 1, 3));
  TRY(ScriptBorderRight(lastColumn, row, lastColumn, last, 1, 3));
  return ScriptBorderBottom(1, last, lastColumn, last, 1, 3);
}

// The sizes in use shown in the current view, by name (a size without a
// name by its number).
std::string SizesInUse(const int16_t* flags) {
  const SizeCodeTable& t = SizeCodeTableCurrent();
  int16_t first = t.first, last = t.last;
  // A range that is reversed or outside the table is replaced by the whole table, which keeps the
  // s - 1 index below within bounds.
  if (last < first || first < 1 || last > kSizeCount) {
    first = 1;
    last = kSizeCount;
  }
  std::string out;
  for (int16_t s = first; s <= last; ++s) {
    if (flags[s - 1] == 0 || display::ViewSizeVisible(display::kSizeShownInView, 0, s) != 1)
      continue;
    // Names are up to six bytes and may lack a terminator. The name ends at its first blank, so
    // one that starts with a blank comes out empty and is replaced by the size's number.
    std::string name(t.names[s - 1], strnlen(t.names[s - 1], 6));
    name = name.substr(0, name.find(' '));
    if (name.empty()) name = std::to_string(s);
    if (!out.empty()) out += ", ";
    out += name;
    // The list is cut to what a script line holds.
    if (out.size() > kScriptLineMax) break;
  }
  return out;
}

}  // namespace

// The reference stays valid, but the next collect or sort changes what it shows.
const std::vector<PartsListEntry>& PartsListEntries() { return g_entries; }

void PartsListOptionsRead(PartsListOptions& o) {
  o = PartsListOptions{};
  float reals[2] = {0, 0};
  if (store::ParFileReadWrite(store::kParRead, ParsPath().c_str(), reals, 2, o.title, 1, 80,
                              o.options, kPartsListOptions) != 0) {
    // Reset again, since a failed read may already have filled part of the buffers.
    o = PartsListOptions{};
    // The title is a fixed field padded with blanks, without a terminator. A longer default text
    // is cut to the field.
    std::memset(o.title, ' ', sizeof o.title);
    const std::string title = LinesOf(messages::kCategoryViews, "ecxldlg1")[0];
    std::memcpy(o.title, title.data(), std::min(title.size(), sizeof o.title));
    // Saving the defaults gives the next read a file to find.
    OptionsWrite(o);
  } else {
    o.rowsPerPage = reals[0];
    o.piecesPerRow = reals[1];
  }
  // Any value outside an option's choices falls back to 1, so later code can test for 2 or 3
  // alone. Option 2 is the one with three choices.
  for (int i = 0; i < kPartsListOptions; ++i) {
    int16_t& v = o.options[i];
    if (i == 2)
      v = v == 2 || v == 3 ? v : 1;
    else
      v = v == 2 ? 2 : 1;
  }
}

// Shows the panel until both numbers are in range, then returns 0 with the options saved if the OK
// command ended it, or 1 without saving.
int16_t PartsListOptionsRun(PartsListOptions& o) {
  PartsListOptionsRead(o);
  for (;;) {
    char texts[80];
    std::memcpy(texts, o.title, sizeof texts);
    float numbers[2] = {o.rowsPerPage, o.piecesPerRow};
    // Options start at slot 1, so option i travels in choices[i + 1] both ways.
    int16_t choices[kPartsListOptions + 1] = {};
    for (int i = 0; i < kPartsListOptions; ++i) choices[i + 1] = o.options[i];
    const int16_t answer =
        display::PanelDialogRun("sys$pexl", 0, 1, texts, 2, numbers, 2, choices,
                                {1, 2, static_cast<int16_t>(kPartsListOptions + 1)});
    std::memcpy(o.title, texts, sizeof texts);
    for (int i = 0; i < kPartsListOptions; ++i) o.options[i] = choices[i + 1];
    o.rowsPerPage = numbers[0];
    o.piecesPerRow = numbers[1];
    bool again = false;
    const struct {
      float* value;
      int lo, hi;
      const char* key;
    } checks[] = {{&o.rowsPerPage, 2, 10, "ecxldlg2"}, {&o.piecesPerRow, 2, 20, "ecxldlg3"}};
    for (const auto& c : checks) {
      if (*c.value >= static_cast<float>(c.lo) && *c.value <= static_cast<float>(c.hi)) continue;
      const Lines l = LinesOf(messages::kCategoryViews, c.key);
      char text[120];
      const std::string format = l[0];
      messages::MessageFormat(text, sizeof text, format.c_str(), "dd", c.lo, c.hi);
      Box(text, l[1], ui::MB_OK | ui::MB_ICONINFORMATION);
      *c.value = static_cast<float>(*c.value < static_cast<float>(c.lo) ? c.lo : c.hi);
      again = true;
    }
    if (again) continue;
    if (answer != kOptionsOk) return 1;
    // Fractions are dropped after the range check, so 3.7 becomes 3 and the result cannot fall
    // below the lower limit of 2.
    o.rowsPerPage = std::trunc(o.rowsPerPage);
    o.piecesPerRow = std::trunc(o.piecesPerRow);
    // Zeros left in the title become blanks, so that it is saved in its padded form and TrimRight
    // does not stop early at one.
    for (char& ch : o.title)
      if (ch == 0) ch = ' ';
    OptionsWrite(o);
    return 0;
  }
}

// Gives the column width and picture row height that make the chosen pieces and rows fill a page.
// In portrait with 3 pieces, 4 rows and all seven heading items, the width is ((696 - 72) / 3 - 2)
// * 4 / 3, about 274.7, and the height ((979 - 108) / 4 - 72) * 3 / 4 - 1, about 108.3.
void PartsListCellSize(int16_t piecesPerRow, int16_t rowsPerPage, const int16_t* options,
                       float size[2]) {
  const bool landscape = options[0] == 2;
  const float pageW = landscape ? 1052.0f : 696.0f;
  const float pageH = landscape ? 652.0f : 1007.0f;
  int k = 0;
  for (int i = 5; i <= 11; ++i) k += HeadingItemOn(options, i) ? 1 : 0;
  const int b = piecesPerRow;
  // One more than the heading lines needed, and at least 2. Seven items at 4 per line give (7 + 3)
  // / 4 + 1 = 3; no items at all still give 2.
  const int u = k <= b + 1 ? 2 : (k + b) / (b + 1) + 1;
  size[0] = ((pageW - 72.0f) / static_cast<float>(b) - 2.0f) * 4.0f / 3.0f;
  size[1] = (((pageH - 28.0f) - 36.0f * static_cast<float>(u)) / static_cast<float>(rowsPerPage) -
             72.0f) *
                3.0f / 4.0f -
            1.0f;
}

// Returns the longer side of a picture of an r by t box fitted into the cell, or 0 for a box
// without width or height.
float PartsListPictureSide(float cellW, float cellH, float r, float t, bool common, float widest,
                           float tallest) {
  if (r <= 0 || t <= 0) return 0;
  const float ratio = r / t;
  if (common) {
    // One scale for the whole list, set by whichever of the widest and the tallest piece is
    // tighter, so pieces keep their relative sizes. In a 100 by 50 cell with widest 20 and tallest
    // 10 the scale is 5, and a 4 by 2 piece gets 20.
    const float s =
        std::min(widest > 0 ? cellW / widest : 0.0f, tallest > 0 ? cellH / tallest : 0.0f);
    return ratio > 1 ? s * r : s * t;
  }
  // Where the cell is relatively wider than the piece, the height limits it: in a 100 by 50 cell a
  // 3 by 2 piece gets 75 by 50. Otherwise the width does: a 4 by 1 piece gets 100 by 25.
  if (cellW / cellH >= ratio) return ratio > 1 ? cellH * ratio : cellH;
  return ratio > 1 ? cellW : cellW / ratio;
}

namespace {

// Draws the elements touching the box into a bitmap and saves it as PNG, returning 0 when the file
// was written and 1 otherwise. An empty folder means that name is the whole path.
int16_t PictureDraw(const std::string& folder, const std::string& name, float cellW, float cellH,
                    const float box[4], bool common, float widest, float tallest,
                    const std::vector<Boxed>& elements) {
  std::error_code ec;
  if (name.empty() || (!folder.empty() && !fs::is_directory(folder, ec))) return 1;
  const float r = box[2] - box[0], t = box[3] - box[1];
  const float side = PartsListPictureSide(cellW, cellH, r, t, common, widest, tallest);
  // The picture's longer side in pixels, as the metafile export sizes it.
  // It is drawn as a metafile is (the device drawing's metafile kind) but
  // straight into a bitmap: recording and playing back cost more than the
  // drawing itself.
  const float pixels = std::clamp(side * 10.0f / 7.5f * 0.99f, 1.0f, 4000.0f);
  // The same scale serves both axes, so the shape is kept. The limits below hold a very thin piece
  // to at least one pixel.
  const float scale = pixels / std::max(r, t);
  const int w = std::max(1, static_cast<int>(std::lround(r * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(t * scale)));
  const ui::Hdc dc = ui::PictureDcCreate(ui::Rect{0, 0, w, h});
  if (dc == 0) return 1;
  display::DevDrawContext c;
  c.dc = dc;
  c.kind = display::kDevMetafile;
  c.scaleX = c.scaleY = scale;
  // Shifts the box's minimum corner to the origin, so the scaled box fills the bitmap from 0 to w
  // and 0 to h.
  c.worldOffsetX = -box[0];
  c.worldOffsetY = -box[1];
  c.mirrorHeight = h;
  c.clip = display::DevRect{0, 0, w, h};
  c.area = c.clip;
  store::ElementScratchBuffers sc;
  for (const Boxed& b : elements) {
    int16_t kind = 0;
    // The stored box is tested first, so elements away from this piece are not read again.
    if (!Touches(b.box, box) ||
        store::ElementGet(1, b.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
      continue;
    display::DevDrawElement(c, kind, sc.attrs, sc.aux, sc.rec);
  }
  const ui::Hgdi picture = ui::PictureDcClose(dc);
  if (picture == 0) return 1;
  const std::string path = folder.empty() ? name : folder + "/" + name;
  // The result is kept until the bitmap is deleted, so it is released whether or not the save
  // worked.
  const int saved = ui::PicturePngSave(picture, path);
  ui::ObjectDelete(picture);
  return saved == 0 ? 0 : 1;
}

}  // namespace

// Reads the elements afresh at each call. PartsListCollect passes its own list to PictureDraw
// instead, as it draws many pictures.
int16_t PartsListPictureWrite(const std::string& folder, const std::string& name, float cellW,
                              float cellH, const float box[4], bool common, float widest,
                              float tallest) {
  return PictureDraw(folder, name, cellW, cellH, box, common, widest, tallest, ElementBoxes());
}

// Returns the number of entries, which can be 0, or -1 when there is no area to list or no folder
// for the pictures. sizeFlags needs 100 slots zeroed by the caller, because flags are set here and
// not cleared.
int16_t PartsListCollect(int16_t piecesPerRow, int16_t rowsPerPage, std::string* patternText,
                         const int16_t* options, int16_t* sizeFlags) {
  g_entries.clear();
  const store::AreaTable& areas = store::AreaTableMain();
  int16_t listed = 0;
  for (int16_t i = 0; i < areas.count && i < display::kAreaMax; ++i)
    if (!display::AreaIsPrevious(areas.names[i])) ++listed;
  if (listed == 0) return -1;
  const std::string folder =
      platform::NativePath(WorkFolder().empty() ? "." : WorkFolder()) + "/$$Temp";
  std::error_code ec;
  // The error code keeps a failure from throwing. The test that follows decides, so a folder that
  // already exists is fine.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    const Lines l = LinesOf(messages::kCategoryViews, "ecxlint1");
    Box(l[0], l[2], ui::MB_OK | ui::MB_ICONSTOP);
    return -1;
  }
  const std::string name = TrimRight(store::CurrentPatternName(), 256);
  *patternText = name.empty() || name == LinesOf(messages::kCategoryFiles, "vinit1")[0]
                     ? LinesOf(messages::kCategoryFiles, "vinit1")[0]
                     : name;
  const Lines kinds = LinesOf(messages::kCategoryFiles, "ryname1");
  const std::vector<Boxed> elements = ElementBoxes();
  float widest = 0, tallest = 0;
  for (int16_t i = 0; i < areas.count && i < display::kAreaMax; ++i) {
    const char* areaName = areas.names[i];
    if (display::AreaIsPrevious(areaName)) continue;
    char name12[display::kAreaNameBytes + 1] = {};
    std::memcpy(name12, areaName, display::kAreaNameBytes);
    display::AreaNameParts parts;
    display::AreaNameSplit(name12, &parts);
    const bool suffix = parts.suffix == 3;
    // With option 1 at 2, areas whose names lack the full three-letter suffix are left out.
    if (!suffix && options[1] == 2) continue;
    PartsListEntry e;
    e.name = suffix ? std::string(name12, static_cast<size_t>(parts.part))
                    : TrimRight(name12, display::kAreaNameBytes);
    if (suffix) {
      const char l = parts.letters[0];
      // Letters A to J become layers 1 to 10: C is 67, and 67 - 64 = 3. Anything else gives 0, and
      // so does a second letter that is not a digit.
      e.layer = l >= 'A' && l <= 'J' ? static_cast<int16_t>(l - 64) : 0;
      const char d = parts.letters[1];
      e.number = d >= '0' && d <= '9' ? static_cast<int16_t>(d - '0') : 0;
      // The third letter is compared with the first character of each kind line, and the whole
      // matching line becomes the kind. Without a match it stays empty.
      for (int k = 0; k < 3; ++k) {
        const std::string line = kinds[k];
        if (!line.empty() && line[0] == parts.letters[2]) {
          e.kind = line;
          break;
        }
      }
    }
    float areaBox[4];
    display::AreaBoxNormalised(areas.boxes[i], areaBox);
    // The area just selects elements; the piece's box is the union of their full boxes. An element
    // crossing the area's edge can therefore carry the piece beyond the area.
    bool any = false;
    float piece[4] = {0, 0, 0, 0};
    for (const Boxed& element : elements) {
      if (!Touches(element.box, areaBox)) continue;
      const float* b = element.box;
      // The first box is copied rather than merged, as merging with the zeros would stretch the
      // piece to the origin.
      if (!any) {
        std::copy(b, b + 4, piece);
        any = true;
      } else {
        piece[0] = std::min(piece[0], b[0]);
        piece[1] = std::min(piece[1], b[1]);
        piece[2] = std::max(piece[2], b[2]);
        piece[3] = std::max(piece[3], b[3]);
      }
      if (element.size >= 1 && element.size <= 100) sizeFlags[element.size - 1] = 1;
    }
    // An area that touches no element gives no entry, so the count can be lower than the number of
    // areas.
    if (!any) continue;
    e.box[0] = piece[0] - kMargin;
    e.box[1] = piece[1] - kMargin;
    e.box[2] = piece[2] + kMargin;
    e.box[3] = piece[3] + kMargin;
    e.width = e.box[2] - e.box[0];
    e.height = e.box[3] - e.box[1];
    e.area = e.width * e.height;
    widest = std::max(widest, e.width);
    tallest = std::max(tallest, e.height);
    g_entries.push_back(e);
  }
  // Pictures wait for this second pass because the common scale needs the widest and tallest of
  // all the pieces.
  if (options[12] != 2) {
    float cell[2];
    PartsListCellSize(piecesPerRow, rowsPerPage, options, cell);
    // Undoes the unit factors of PartsListCellSize: a column width of 274.7 becomes 206 again, and
    // a row height of 108.3 becomes about 144.4.
    const float w = cell[0] * 3.0f / 4.0f, h = cell[1] * 4.0f / 3.0f;
    for (size_t n = 0; n < g_entries.size(); ++n) {
      PartsListEntry& e = g_entries[n];
      // Files are numbered in collecting order. The path is kept in the entry, so it stays with
      // its piece through the sort.
      const std::string file = "$$" + std::to_string(n) + ".png";
      // A picture that could not be written is not named in the script.
      if (PictureDraw(folder, file, w, h, e.box, options[4] != 2, widest, tallest, elements) == 0)
        e.picture = folder + "/" + file;
    }
  }
  return static_cast<int16_t>(g_entries.size());
}

void PartsListSort(int16_t count, int16_t order) {
  // The count is held between 0 and the number of entries, so the end of the sorted range stays
  // inside the list.
  const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(count, 0)), g_entries.size());
  std::stable_sort(g_entries.begin(), g_entries.begin() + static_cast<ptrdiff_t>(n),
                   [order](const PartsListEntry& a, const PartsListEntry& b) {
                     // Layer comes first so that each layer forms one run, which
                     // PartsListSheetWrite needs to break rows or pages. Within a layer, order 2
                     // sorts by name and then larger area first; other orders go by area alone,
                     // and ties keep their collecting order.
                     if (a.layer != b.layer) return a.layer < b.layer;
                     if (order == 2 && a.name != b.name) return a.name < b.name;
                     return a.area > b.area;
                   });
}

// Writes the entries to the script, which must already be open, as blocks of pieces under a
// heading on each page. The counts and options should be those given to PartsListCollect, since
// the pictures were sized from them.
int16_t PartsListSheetWrite(int16_t count, int16_t piecesPerRow, int16_t rowsPerPage,
                            const std::string& title, const std::string& patternText,
                            const int16_t* options, const int16_t* sizeFlags) {
  Sheet s;
  s.b = piecesPerRow;
  s.o = options;
  s.labels = LinesOf(messages::kCategoryViews, "ecxlpar1");
  s.title = title;
  s.patternText = patternText;
  s.sizes = SizesInUse(sizeFlags);
  float cell[2];
  PartsListCellSize(piecesPerRow, rowsPerPage, options, cell);
  s.pictureHeight = cell[1];
  const int16_t b = piecesPerRow;
  const int16_t m = BlockHeight(options);

  TRY(ScriptWorkbook("PartsList.xls"));
  SearchItemNamesRun(1);
  // The comma makes the load run before the test, so the second read happens only if the first
  // layer name is still empty.
  if (display::LayerFileIo(display::kLayerLoad), display::Layers().names[0][0] == 0)
    display::LayerFileIo(display::kLayerReadKept);
  TRY(ScriptWorksheet("PartsList", options[0] == 2 ? 2 : 1, 1, 1, -1));
  TRY(ScriptEchalign(1, 2));
  for (int16_t c = 2; c <= b + 1; ++c) {
    TRY(ScriptEchalign(c, 2));
    TRY(ScriptColumnPointWidth(c, cell[0]));
  }
  // row is the top of the current block, column the next free one, and pieceRow the block's place
  // on its page, from 1 to rowsPerPage.
  int16_t row = 1, column = 1, page = 1, pieceRow = 1;
  bool newPage = true, newRow = true;
  const int16_t n = std::min<int16_t>(count, static_cast<int16_t>(g_entries.size()));
  for (int16_t i = 0; i < n; ++i) {
    // Headings and row labels are put off until a piece is there to follow them, so the list never
    // ends with an empty page or block.
    if (newPage) {
      const std::string pageText = "page " + std::to_string(page);
      const int16_t c = static_cast<int16_t>(b + 1);
      TRY(ScriptCellText(c, row, pageText.c_str(), 0));
      TRY(ScriptHAlign(c, row, c, row, 3));
      TRY(ScriptVAlign(c, row, c, row, 1));
      TRY(HeadingWrite(s, &row));
      ++row;
      newPage = false;
    }
    if (newRow) {
      TRY(RowLabelsWrite(s, row));
      column = 2;
      newRow = false;
    }
    TRY(PieceWrite(s, column, row, g_entries[static_cast<size_t>(i)]));
    ++column;
    // The last piece closes its row and leaves here, so the look at entry i + 1 below stays inside
    // the list.
    if (i == n - 1) {
      TRY(RowClose(s, row, static_cast<int16_t>(column - 1)));
      break;
    }
    int16_t skipped = 0;
    if (column > b + 1) {
      newRow = true;
    } else if (g_entries[static_cast<size_t>(i) + 1].layer !=
               g_entries[static_cast<size_t>(i)].layer) {
      if (options[2] == 2) {
        newRow = true;
      } else if (options[2] == 3) {
        // The rest of the page stays empty: its picture rows keep their height.
        for (int16_t p = static_cast<int16_t>(pieceRow + 1); p <= rowsPerPage; ++p) {
          skipped = static_cast<int16_t>(skipped + m + 1);
          TRY(ScriptRowHeight(static_cast<int16_t>(row + skipped + m), s.pictureHeight));
        }
        pieceRow = rowsPerPage;
        newRow = true;
      }
    }
    if (newRow) {
      // The frame needs the old row and column, so it is drawn before both move on.
      TRY(RowClose(s, row, static_cast<int16_t>(column - 1)));
      ++pieceRow;
      column = 1;
      row = static_cast<int16_t>(row + skipped + m + 1);
      if (pieceRow > rowsPerPage) {
        newPage = true;
        ++page;
        pieceRow = 1;
      }
    }
  }
  return ScriptSelect(1, 1, 1, 1);
}

#undef TRY

// Runs the whole export: options, collecting, sorting, script and converter. It returns 0 once the
// converter has started and 1 if the user declines or a step fails.
int16_t PartsListExport() {
  const store::AreaTable& areas = store::AreaTableMain();
  int16_t listed = 0;
  for (int16_t i = 0; i < areas.count && i < display::kAreaMax; ++i)
    if (!display::AreaIsPrevious(areas.names[i])) ++listed;
  if (listed == 0) {
    const Lines l = LinesOf(messages::kCategoryViews, "ecplist1");
    if (Box(l[1], l[0], ui::MB_YESNO | ui::MB_ICONSTOP) != ui::IDYES) return 1;
    // The result is not tested here; if there is still no area, PartsListCollect returns -1 and
    // the export ends after the options panel.
    AreaAutoBuild(1);
  }
  PartsListOptions o;
  if (PartsListOptionsRun(o) != 0) return 1;
  int16_t sizeFlags[100] = {};
  std::string patternText;
  const int16_t b = static_cast<int16_t>(o.piecesPerRow);
  const int16_t rows = static_cast<int16_t>(o.rowsPerPage);
  const int16_t count = PartsListCollect(b, rows, &patternText, o.options, sizeFlags);
  if (count < 1) return 1;
  PartsListSort(count, o.options[3]);
  if (ScriptFileOpen(1, kPartsListScript) != 0) return 1;
  const std::string title = TrimRight(o.title, sizeof o.title);
  const int16_t written =
      PartsListSheetWrite(count, b, rows, title, patternText, o.options, sizeFlags);
  // The script is closed even after a failed write, and both results count, so the converter
  // starts only on a script that was fully written and closed.
  const int16_t closed = ScriptFileOpen(-1, kPartsListScript);
  if (written != 0 || closed != 0) {
    const Lines l = LinesOf(messages::kCategoryViews, "ecplist3");
    Box(l[0], l[1], ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  if (SheetConverterStart(kPartsListScript) != 0) {
    const Lines l = LinesOf(messages::kCategoryViews, "ecplist2");
    Box(l[0], l[1], ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  return 0;
}

}  // namespace shell
