// Writing the sheet model as an .xlsx workbook through libxlsxwriter.
//
// Formats: one workbook format per distinct cell format of the model that a
// cell or column uses (the plain format needs none).  docs/celmacro.md has
// the tables from the script's codes to the formats written here.
#include "celmacro/workbook_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <set>
#include <vector>

#include "celmacro/script_values.h"
#include "platform/files.h"

namespace celmacro {

namespace {

// The workbook format's border style of a weight and a line.  Heavier
// dashed lines become their medium form, and a line that comes in one
// weight only keeps it whatever the weight (docs/celmacro.md).
uint8_t BorderStyleOf(const BorderSide& side) {
  if (!side.present) return LXW_BORDER_NONE;
  const bool heavy = side.weight == BorderWeight::Medium || side.weight == BorderWeight::Thick;
  switch (side.line) {
    case BorderLine::Continuous:
      switch (side.weight) {
        case BorderWeight::Hairline: return LXW_BORDER_HAIR;
        case BorderWeight::Thin: return LXW_BORDER_THIN;
        case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
        case BorderWeight::Thick: return LXW_BORDER_THICK;
      }
      break;
    case BorderLine::Dot: return LXW_BORDER_DOTTED;
    case BorderLine::Dash: return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case BorderLine::DashDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case BorderLine::DashDotDot:
      return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case BorderLine::Double: return LXW_BORDER_DOUBLE;
    case BorderLine::SlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
  }
  return LXW_BORDER_THIN;
}

// Fills the workbook format from a cell format of the model.
void FormatFill(lxw_format* f, const CellStyle& s) {
  if (!s.fontName.empty()) format_set_font_name(f, s.fontName.c_str());
  if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
  if (s.bold) format_set_bold(f);
  if (s.italic) format_set_italic(f);
  if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (s.fontColour != kColourAutomatic)
    format_set_font_color(f, static_cast<lxw_color_t>(s.fontColour));
  switch (s.hAlign) {
    case HAlign::General: break;
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
  }
  switch (s.vAlign) {
    case VAlign::Bottom: break;
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
  }
  if (s.wrapText) format_set_text_wrap(f);
  if (s.shrinkToFit) format_set_shrink(f);

  // The fill: the fill colour is the cell's background; a pattern other
  // than solid is drawn over it in the automatic (black) colour.
  FillPattern pattern = s.pattern;
  if (pattern == FillPattern::Automatic)
    pattern = s.fillColour != kColourAutomatic ? FillPattern::Solid : FillPattern::None;
  if (pattern == FillPattern::Solid) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    // A solid fill without a colour of its own is the default cell white.
    format_set_fg_color(
        f, static_cast<lxw_color_t>(s.fillColour != kColourAutomatic ? s.fillColour : 0xFFFFFF));
  } else if (pattern != FillPattern::None) {
    format_set_pattern(f, static_cast<uint8_t>(pattern));
    if (s.fillColour != kColourAutomatic)
      format_set_bg_color(f, static_cast<lxw_color_t>(s.fillColour));
  }

  const BorderSide* b = s.borders;
  if (b[static_cast<int>(BorderEdge::Left)].present)
    format_set_left(f, BorderStyleOf(b[static_cast<int>(BorderEdge::Left)]));
  if (b[static_cast<int>(BorderEdge::Top)].present)
    format_set_top(f, BorderStyleOf(b[static_cast<int>(BorderEdge::Top)]));
  if (b[static_cast<int>(BorderEdge::Bottom)].present)
    format_set_bottom(f, BorderStyleOf(b[static_cast<int>(BorderEdge::Bottom)]));
  if (b[static_cast<int>(BorderEdge::Right)].present)
    format_set_right(f, BorderStyleOf(b[static_cast<int>(BorderEdge::Right)]));

  if (!s.numberFormat.empty()) format_set_num_format(f, s.numberFormat.c_str());
}

// The cell under a point `px` pixels from the first column's left edge,
// walking from `col`, which starts `start` pixels from there; *offset is
// left with the pixels from that cell's edge.
template <typename SizeOf>
int CellUnder(long long px, int first, long long start, int last, SizeOf sizeOf, int32_t* offset) {
  int at = first;
  long long edge = start;
  while (px < edge && at > 1) edge -= sizeOf(--at);
  if (px < edge) px = edge;  // nothing lies before the sheet's first cell
  for (;;) {
    const int size = sizeOf(at);
    if (px < edge + size || at == last) break;
    edge += size;
    ++at;
  }
  *offset = static_cast<int32_t>(std::min<long long>(px - edge, INT32_MAX));
  return at;
}

// The conversion error of a failed rename over the reserved name.
ConversionError CommitErrorOf(int code, const std::string& path) {
  switch (code) {
    case platform::kErrorAccessDenied: return FileErrorOf(EACCES, path);
    case platform::kErrorDiskFull: return FileErrorOf(ENOSPC, path);
    case platform::kErrorPathNotFound: return FileErrorOf(ENOTDIR, path);
    default: return FileErrorOf(EIO, path);
  }
}

}  // namespace

std::string WorkbookPathOf(const std::string& folder, std::string_view name) {
  std::string path;
  if (name.find_first_of("\\/") == std::string_view::npos) {
    path = folder + "/" + std::string(name);
  } else {
    path = NativePathOf(std::string(name));
    if (path.empty()) return "";
    if (path[0] != '/') path = folder + "/" + path;
  }
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > slash + 1) path.erase(dot);
  return path + ".xlsx";
}

bool WorkbookNameReserve(const std::string& wanted, std::string* chosen, ConversionError* error) {
  const std::string stem = wanted.substr(0, wanted.size() - 5);  // without ".xlsx"
  for (int n = 1; n <= kMaxFreeNameTries; ++n) {
    const std::string path = n == 1 ? wanted : stem + " (" + std::to_string(n) + ").xlsx";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      *chosen = path;
      return true;
    }
    if (errno == EEXIST) continue;
    // A missing folder is a path not found, not a file not found.
    *error = FileErrorOf(errno == ENOENT ? ENOTDIR : errno, path);
    return false;
  }
  *error = ConversionError{58, "File already exists: " + wanted + " and its free names are taken"};
  return false;
}

bool WorkbookWrite(const SheetModel& sheet, const std::string& path, ConversionError* error) {
  // The workbook is written beside its name and renamed over it once whole,
  // so that the program waiting for it (or a user opening it) never reads a
  // cut zip.
  const std::string temporary = platform::WholeFileTemporary(path);
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.use_zip64 = LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
  if (book == nullptr) {
    unlink(path.c_str());
    *error = ConversionError{LXW_ERROR_MEMORY_MALLOC_FAILED,
                             lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)};
    return false;
  }
  lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
  if (ws == nullptr) {
    lxw_workbook_free(book);
    unlink(path.c_str());
    *error = ConversionError{LXW_ERROR_PARAMETER_VALIDATION,
                             "The sheet name cannot be used: " + sheet.name};
    return false;
  }
  lxw_error first = LXW_NO_ERROR;
  auto note = [&first](lxw_error e) {
    if (first == LXW_NO_ERROR) first = e;
  };

  std::vector<lxw_format*> formats(sheet.StyleCount(), nullptr);
  auto formatOf = [&](uint32_t index) -> lxw_format* {
    if (index == 0) return nullptr;
    if (formats[index] == nullptr) {
      formats[index] = workbook_add_format(book);
      if (formats[index] != nullptr) FormatFill(formats[index], sheet.Style(index));
    }
    return formats[index];
  };

  std::set<int> columns;
  for (const auto& [c, w] : sheet.ColumnWidths()) columns.insert(c);
  for (const auto& [c, s] : sheet.ColumnStyles()) columns.insert(c);
  for (int c : columns) {
    const auto style = sheet.ColumnStyles().find(c);
    lxw_format* f = style != sheet.ColumnStyles().end() ? formatOf(style->second) : nullptr;
    note(worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                              sheet.ColumnWidth(c), f));
  }
  for (const auto& [r, h] : sheet.RowHeights())
    note(worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), h, nullptr));

  sheet.CellsVisit([&](int row, int col, const Cell& cell) {
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(col - 1);
    lxw_format* f = formatOf(cell.style);
    switch (cell.kind) {
      case CellKind::Number: note(worksheet_write_number(ws, r, c, cell.number, f)); break;
      case CellKind::Text: note(worksheet_write_string(ws, r, c, cell.text.c_str(), f)); break;
      case CellKind::Empty:
        if (f != nullptr) note(worksheet_write_blank(ws, r, c, f));
        break;
    }
  });

  if (sheet.page.landscape)
    worksheet_set_landscape(ws);
  else
    worksheet_set_portrait(ws);
  if (!sheet.page.zoom)
    worksheet_fit_to_pages(ws, static_cast<uint16_t>(sheet.page.fitWide),
                           static_cast<uint16_t>(sheet.page.fitTall));

  auto columnPx = [&sheet](int c) { return SheetModel::ColumnPixelsOf(sheet.ColumnWidth(c)); };
  auto rowPx = [&sheet](int r) { return SheetModel::RowPixelsOf(sheet.RowHeight(r)); };
  for (const Picture& p : sheet.pictures) {
    const long long x = sheet.ColumnsPixels(1, p.col - 1);
    const long long y = sheet.RowsPixels(1, p.row - 1);
    lxw_image_options o{};
    const int col = CellUnder(x + std::llround(p.left * 4.0 / 3.0), p.col, x, kMaxColumns, columnPx,
                              &o.x_offset);
    const int row =
        CellUnder(y + std::llround(p.top * 4.0 / 3.0), p.row, y, kMaxRows, rowPx, &o.y_offset);
    o.x_scale = p.scaleX;
    o.y_scale = p.scaleY;
    o.object_position = p.moveAndSize ? LXW_OBJECT_MOVE_AND_SIZE : LXW_OBJECT_MOVE_DONT_SIZE;
    std::string description = p.name;
    o.description = description.data();
    note(worksheet_insert_image_opt(ws, static_cast<lxw_row_t>(row - 1),
                                    static_cast<lxw_col_t>(col - 1), p.pngPath.c_str(), &o));
  }
  if (sheet.selection) {
    const CellRange& s = *sheet.selection;
    worksheet_set_selection(ws, static_cast<lxw_row_t>(s.row1 - 1),
                            static_cast<lxw_col_t>(s.col1 - 1), static_cast<lxw_row_t>(s.row2 - 1),
                            static_cast<lxw_col_t>(s.col2 - 1));
  }

  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR || first != LXW_NO_ERROR) {
    const lxw_error e = closed != LXW_NO_ERROR ? closed : first;
    unlink(temporary.c_str());
    unlink(path.c_str());
    *error = ConversionError{static_cast<int>(e), std::string(lxw_strerror(e)) + ": " + path};
    return false;
  }
  const int committed = platform::WholeFileCommit(temporary, path);
  if (committed != 0) {
    unlink(path.c_str());
    *error = CommitErrorOf(committed, path);
    return false;
  }
  return true;
}

}  // namespace celmacro
