// Applying the page and cell options of the script to the sheet model.
#include "celmacro/sheet_options.h"

#include <cmath>

#include "celmacro/script_values.h"

namespace celmacro {

namespace {

// The largest column width in characters, row height and font size in
// points the workbook program accepts.
constexpr double kMaxColumnWidth = 255;
constexpr double kMaxRowHeight = 409;
// This minimum keeps 0 out of CellStyle::fontSize, where it stands for the standard size.
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 409;
// Font names are at most 31 characters; the workbook writer also holds at
// most 127 bytes of a font name or number format.
constexpr size_t kMaxFontChars = 31;
constexpr size_t kMaxFormatBytes = 127;
// The largest side of a scaled picture, in pixels.
constexpr double kMaxScaledPixels = 100000;

using Change = std::function<void(CellStyle&)>;

bool Is(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

HAlign HAlignOf(std::string_view v) {
  if (Is(v, "LEFT")) return HAlign::Left;
  if (Is(v, "CENTER")) return HAlign::Center;
  if (Is(v, "RIGHT")) return HAlign::Right;
  // Any other word gives the general alignment rather than refusing the option.
  return HAlign::General;
}

VAlign VAlignOf(std::string_view v) {
  if (Is(v, "TOP")) return VAlign::Top;
  if (Is(v, "BOTTOM")) return VAlign::Bottom;
  // An unknown word centres the cell, which differs from the Bottom a new cell starts with.
  return VAlign::Center;
}

bool FontNameValid(std::string_view name) {
  // Both limits are checked: the bytes here and the characters below. 31 characters of four bytes
  // take 124 bytes, so the byte limit leaves room for any well-formed name of allowed length.
  if (name.empty() || name.size() > kMaxFormatBytes) return false;
  size_t chars = 0;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    chars += (c & 0xC0) != 0x80;
  }
  return chars <= kMaxFontChars;
}

// A width, height or size within [low, high].
bool NumberIn(std::string_view value, double low, double high, double* out) {
  float f = 0;
  if (!NumberValue(value, &f) || f < low || f > high) return false;
  *out = f;
  return true;
}

// Sets one side of the cells along one edge of the range, or of every cell.
bool BordersSet(SheetModel& sheet, const CellRange& range, int edge,
                const std::function<void(BorderSide&)>& set) {
  // The range is narrowed to the cells along the edge: for B2:D5 the bottom edge is B5:D5. Cells
  // elsewhere in the range are neither changed nor made.
  CellRange target = range;
  switch (edge) {
    case static_cast<int>(BorderEdge::Left): target.col2 = range.col1; break;
    case static_cast<int>(BorderEdge::Top): target.row2 = range.row1; break;
    case static_cast<int>(BorderEdge::Bottom): target.row1 = range.row2; break;
    case static_cast<int>(BorderEdge::Right): target.col1 = range.col2; break;
    default: break;  // every side of every cell
  }
  // CellsFormat runs this once for each distinct format, not once for each cell, so `set` must
  // depend on nothing but the side it is given.
  return sheet.CellsFormat(target, [&](CellStyle& s) {
    if (edge >= 0 && edge < kBorderEdges) {
      set(s.borders[edge]);
    } else {
      // An edge outside 0 to 3 reaches here, with the range left whole, and sets all four sides of
      // the cells, inner lines included.
      for (BorderSide& b : s.borders) set(b);
    }
  });
}

// Sets the weight (weight true) or the line of a code on the sides of the
// range that `edge` names.
bool BorderCodeSet(SheetModel& sheet, const CellRange& range, int edge, std::string_view value,
                   bool weight) {
  int16_t code = 0;
  if (!IntegerValue(value, &code)) return false;
  return BordersSet(sheet, range, edge, [weight, code](BorderSide& b) {
    // Setting either property draws the side, and the other property keeps its value: weight code
    // 4 on a bare side gives a thick continuous line.
    b.present = true;
    if (weight) {
      b.weight = BorderWeightOfCode(code);
    } else {
      b.line = BorderLineOfCode(code);
    }
  });
}

// Scales the selected picture by the factors, relative to its present size.
bool PictureScale(Picture& p, double fx, double fy) {
  // Written as !(fx > 0) so that a NaN is refused along with zero and negative factors.
  if (!(fx > 0) || !(fy > 0) || !std::isfinite(fx) || !std::isfinite(fy)) return false;
  // The limit is on the size after scaling: 200 pixels at scale 2 with a factor of 300 would be
  // 120,000 and is refused. Both sides are checked before either scale changes.
  if (p.pixelWidth * p.scaleX * fx > kMaxScaledPixels ||
      p.pixelHeight * p.scaleY * fy > kMaxScaledPixels)
    return false;
  p.scaleX *= fx;
  p.scaleY *= fy;
  return true;
}

// Reads the number alone; its sign and size are judged by PictureScale.
bool FactorRead(std::string_view value, double* out) {
  float f = 0;
  if (!NumberValue(value, &f)) return false;
  *out = f;
  return true;
}

// Fits ("AUTO") or scales the selected picture, then centres it on the range
// and lets it move and size with the cells.
bool PictureFit(SheetModel& sheet, const CellRange& range, std::string_view value) {
  if (sheet.selectedPicture < 0) return false;
  Picture& p = sheet.pictures[static_cast<size_t>(sheet.selectedPicture)];
  // Pixels become points at 72 / 96 = 0.75, so three columns of default width, 192 pixels, are 144
  // points.
  const double w = static_cast<double>(sheet.ColumnsPixels(range.col1, range.col2)) * 0.75;
  const double h = static_cast<double>(sheet.RowsPixels(range.row1, range.row2)) * 0.75;
  if (Is(value, "AUTO")) {
    // The sizes are read before any scaling, as the factors must come from the present size.
    const double pw = p.WidthPoints(), ph = p.HeightPoints();
    // Width and height are fitted separately, so the picture fills the range and may lose its
    // proportions. A range without width or height gives a factor of 0, and a picture without size
    // gives one that is not finite; PictureScale refuses both.
    if (!PictureScale(p, w / pw, 1) || !PictureScale(p, 1, h / ph)) return false;
  } else {
    double f = 0;
    if (!FactorRead(value, &f) || !PictureScale(p, f, 1) || !PictureScale(p, 1, f)) return false;
  }
  // Uses the size after scaling. In a range 144 points wide, a picture 100 points wide gains (144
  // - 100) / 2 = 22 points on the left; one larger than the range gets a negative amount.
  p.top += (h - p.HeightPoints()) / 2;
  p.left += (w - p.WidthPoints()) / 2;
  p.moveAndSize = true;
  return true;
}

}  // namespace

BorderWeight BorderWeightOfCode(int code) {
  switch (code) {
    case 1: return BorderWeight::Hairline;
    case 3: return BorderWeight::Medium;
    case 4: return BorderWeight::Thick;
    default: return BorderWeight::Thin;
  }
}

BorderLine BorderLineOfCode(int code) {
  switch (code) {
    case 2: return BorderLine::Dot;
    case 3: return BorderLine::Dash;
    case 4: return BorderLine::DashDot;
    case 5: return BorderLine::DashDotDot;
    case 6: return BorderLine::Double;
    case 7: return BorderLine::SlantDashDot;
    default: return BorderLine::Continuous;
  }
}

// The table is indexed by the script's code, which is not the enum's own number: code 1 is
// DarkGrid, numbered 9 in FillPattern. An entry put in the middle would shift the codes after it.
FillPattern FillPatternOfCode(int code) {
  // Code: the pattern it names.
  static constexpr FillPattern kByCode[] = {
      FillPattern::None,             // 0 none
      FillPattern::DarkGrid,         // 1 checker
      FillPattern::LightTrellis,     // 2 criss-cross
      FillPattern::DarkDown,         // 3 diagonal down
      FillPattern::Gray125,          // 4 16 % grey
      FillPattern::LightGray,        // 5 25 % grey
      FillPattern::MediumGray,       // 6 50 % grey
      FillPattern::DarkGray,         // 7 75 % grey
      FillPattern::Gray0625,         // 8 8 % grey
      FillPattern::LightGrid,        // 9 grid
      FillPattern::DarkHorizontal,   // 10 horizontal
      FillPattern::LightDown,        // 11 light diagonal down
      FillPattern::LightHorizontal,  // 12 light horizontal
      FillPattern::LightUp,          // 13 light diagonal up
      FillPattern::LightVertical,    // 14 light vertical
      FillPattern::DarkTrellis,      // 15 semi-grey 75 %
      FillPattern::Solid,            // 16 solid
      FillPattern::DarkUp,           // 17 diagonal up
      FillPattern::DarkVertical,     // 18 vertical
  };
  // The table has 19 entries, so 18 is the last code looked up; negative codes and those from 19
  // up are automatic.
  if (code < 0 || code >= static_cast<int>(std::size(kByCode))) return FillPattern::Automatic;
  return kByCode[code];
}

// Scans the text once, remembering whether it is inside quotes or brackets. An empty format passes
// and means General.
bool NumberFormatValid(std::string_view format) {
  if (format.size() > kMaxFormatBytes) return false;
  bool quoted = false, bracket = false;
  int sections = 1;
  for (size_t i = 0; i < format.size(); ++i) {
    const auto c = static_cast<unsigned char>(format[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // Inside quotes only the closing quote counts, so a semicolon there starts no section and a
    // backslash escapes nothing.
    if (quoted) {
      quoted = c != '"';
    } else if (bracket) {
      // Brackets do not nest, so a second opening one is refused.
      if (c == '[') return false;
      bracket = c != ']';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracket = true;
    } else if (c == ']') {
      return false;
    } else if (c == '\\') {
      // The extra step skips the escaped character, so an escaped quote opens no quoted text and
      // an escaped semicolon starts no section.
      if (++i == format.size()) return false;  // an escape with nothing to escape
    } else if (c == ';' && ++sections > 4) {
      return false;
    }
  }
  return !quoted && !bracket;
}

// Sets a field of the page setup. An unknown name changes nothing and still returns true, so the
// line goes on.
bool SheetOptionApply(SheetModel& sheet, const ScriptOption& option) {
  const std::string& n = option.name;
  const std::string& v = option.value;
  PageSetup& page = sheet.page;
  int16_t i = 0;
  if (Is(n, "ORIENT")) {
    if (!IntegerValue(v, &i)) return false;
    // 2 is landscape; any other number is portrait.
    page.landscape = i == 2;
  } else if (Is(n, "PZOOM")) {
    page.zoom = SwitchValue(v);
  } else if (Is(n, "FPWIDE")) {
    if (!IntegerValue(v, &i)) return false;
    // Anything below 1 becomes 0, which PageSetup reads as no fitting in that direction. The zoom
    // switch is not touched.
    page.fitWide = i >= 1 ? i : 0;
  } else if (Is(n, "FPTALL")) {
    if (!IntegerValue(v, &i)) return false;
    page.fitTall = i >= 1 ? i : 0;
  }
  return true;
}

// Finds the option by name and acts on the range. Most formats go through CellsFormat, which makes
// missing cells and can refuse for lack of room; sizes and column formats make no cells.
bool CellOptionApply(SheetModel& sheet, const CellRange& range, const ScriptOption& option,
                     PictureFolder& pictures) {
  const std::string& n = option.name;
  const std::string& v = option.value;
  auto format = [&](const Change& change) { return sheet.CellsFormat(range, change); };
  double number = 0;
  int32_t colour = 0;
  int16_t code = 0;

  if (Is(n, "WIDTH") || Is(n, "PNTWID")) {
    float f = 0;
    if (!NumberValue(v, &f)) return false;
    // PNTWID gives the width in points: 110 / 11 = 10 characters.
    const double width = Is(n, "PNTWID") ? f / kStandardFontSize : f;
    // The limit is checked after the conversion, so PNTWID may go up to 255 * 11 = 2805 points.
    if (width < 0 || width > kMaxColumnWidth) return false;
    // A width belongs to whole columns, so the rows of the range play no part.
    sheet.ColumnWidthSet(range.col1, range.col2, width);
    return true;
  }
  if (Is(n, "HEIGHT")) {
    if (!NumberIn(v, 0, kMaxRowHeight, &number)) return false;
    sheet.RowHeightSet(range.row1, range.row2, number);
    return true;
  }
  if (Is(n, "HALIGN")) return format([a = HAlignOf(v)](CellStyle& s) { s.hAlign = a; });
  if (Is(n, "ECHALIGN")) {
    // Reaches the whole columns, cells outside the range's rows included, and leaves its setting
    // for cells made later. It makes no cells, so there is no limit to refuse it.
    sheet.ColumnsFormat(range.col1, range.col2, [a = HAlignOf(v)](CellStyle& s) { s.hAlign = a; });
    return true;
  }
  if (Is(n, "VALIGN")) return format([a = VAlignOf(v)](CellStyle& s) { s.vAlign = a; });
  if (Is(n, "FONT")) {
    const std::string name = Unquote(v);
    if (!FontNameValid(name)) return false;
    // The name may be captured by reference because CellsFormat runs the change before it returns.
    return format([&name](CellStyle& s) { s.fontName = name; });
  }
  if (Is(n, "FSIZE")) {
    if (!DecimalRead(v, &number) || number < kMinFontSize || number > kMaxFontSize) return false;
    return format([number](CellStyle& s) { s.fontSize = number; });
  }
  if (Is(n, "BOLD")) return format([on = SwitchValue(v)](CellStyle& s) { s.bold = on; });
  if (Is(n, "ITALIC")) return format([on = SwitchValue(v)](CellStyle& s) { s.italic = on; });
  if (Is(n, "ULINE")) return format([on = SwitchValue(v)](CellStyle& s) { s.underline = on; });
  if (Is(n, "WRAPT")) return format([on = SwitchValue(v)](CellStyle& s) { s.wrapText = on; });
  if (Is(n, "FITXT")) return format([on = SwitchValue(v)](CellStyle& s) { s.shrinkToFit = on; });
  if (Is(n, "COLOR")) {
    if (!ColourValue(v, &colour)) return false;
    return format([colour](CellStyle& s) { s.fontColour = colour; });
  }
  // -1 names no edge, so BordersSet takes all sides of the cells.
  if (Is(n, "BLWHT")) return BorderCodeSet(sheet, range, -1, v, true);
  if (Is(n, "BLTYP")) return BorderCodeSet(sheet, range, -1, v, false);
  static constexpr struct {
    const char* weight;
    const char* line;
    BorderEdge edge;
  } kEdges[] = {
      {"TPWEIGHT", "TPSTYLE", BorderEdge::Top},
      {"LTWEIGHT", "LTSTYLE", BorderEdge::Left},
      {"RTWEIGHT", "RTSTYLE", BorderEdge::Right},
      {"BMWEIGHT", "BMSTYLE", BorderEdge::Bottom},
  };
  // Each entry pairs the two option names of one edge; the last argument tells BorderCodeSet
  // whether the code is a weight or a line.
  for (const auto& e : kEdges) {
    if (Is(n, e.weight)) return BorderCodeSet(sheet, range, static_cast<int>(e.edge), v, true);
    if (Is(n, e.line)) return BorderCodeSet(sheet, range, static_cast<int>(e.edge), v, false);
  }
  if (Is(n, "PATRN")) {
    if (!IntegerValue(v, &code)) return false;
    return format([pattern = FillPatternOfCode(code)](CellStyle& s) {
      s.pattern = pattern;
      // No pattern takes the fill colour away with it.
      if (pattern == FillPattern::None) s.fillColour = kColourAutomatic;
    });
  }
  if (Is(n, "PATRGB")) {
    if (!ColourValue(v, &colour)) return false;
    // A pattern chosen earlier is kept: code 9 followed by a colour gives a coloured grid, while a
    // colour alone gives a solid fill.
    return format([colour](CellStyle& s) {
      s.fillColour = colour;
      // A colour given to a cell without a fill fills it solid.
      if (s.pattern == FillPattern::None) s.pattern = FillPattern::Solid;
    });
  }
  if (Is(n, "NFRMAT")) {
    const std::string text = Unquote(v);
    if (!NumberFormatValid(text)) return false;
    return format([&text](CellStyle& s) { s.numberFormat = text; });
  }
  if (Is(n, "PICT")) {
    const std::string path = NativePathOf(Unquote(v));
    Picture picture;
    sheet.selection = range;
    // Deselected before the import, so that after a failed PICT the scaling options refuse instead
    // of changing an earlier picture.
    sheet.selectedPicture = -1;
    if (path.empty() || !pictures.Import(path, &picture)) return false;
    picture.row = range.row1;
    picture.col = range.col1;
    sheet.pictures.push_back(std::move(picture));
    // The picture is remembered by its index, since a later push_back may move the pictures in
    // memory.
    sheet.selectedPicture = static_cast<int>(sheet.pictures.size()) - 1;
    return true;
  }
  if (Is(n, "PSCALE")) return PictureFit(sheet, range, v);
  if (Is(n, "PSCALH") || Is(n, "PSCALV")) {
    // The scaling options need a selected picture, so they must follow PICT with no SELECT in
    // between.
    if (sheet.selectedPicture < 0 || !FactorRead(v, &number)) return false;
    Picture& p = sheet.pictures[static_cast<size_t>(sheet.selectedPicture)];
    // The other side gets the factor 1 and keeps its scale. Factors multiply, so 0.5 given twice
    // leaves a quarter. Unlike PSCALE, this neither centres the picture nor sets moveAndSize.
    return Is(n, "PSCALH") ? PictureScale(p, number, 1) : PictureScale(p, 1, number);
  }
  if (Is(n, "SELECT")) {
    sheet.selection = range;
    // Selecting cells drops the picture, so a later PSCALE is refused until another is inserted.
    sheet.selectedPicture = -1;
  }
  // Unknown names end here too and count as applied.
  return true;
}

}  // namespace celmacro
