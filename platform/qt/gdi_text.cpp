// Fonts and text: Windows face names mapped to the installed IPA fonts, fonts
// by height, width, weight, angle and charset, text out and extents of CP932
// bytes with alignment and background, and paths (text outlines and lines
// captured between PathBegin and PathEnd, then filled or stroked).
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/qt/gdi_private.h"
#include "platform/ui/gdi.h"

namespace platform::ui {
namespace detail {
namespace {

// The one table from the face names the program's data uses to the fonts we
// ship.  Keys are compared after NFKC folding (full-width letters become
// ASCII), with blanks removed and in lower case.
struct FaceMapping {
  const char* key;  // UTF-8
  const char* face;
};
constexpr FaceMapping kFaceTable[] = {
    {"msgothic", "IPAGothic"},   {"msゴシック", "IPAGothic"},     {"ｍｓゴシック", "IPAGothic"},
    {"mspgothic", "IPAPGothic"}, {"mspゴシック", "IPAPGothic"},   {"msuigothic", "IPAPGothic"},
    {"msmincho", "IPAMincho"},   {"ms明朝", "IPAMincho"},         {"mspmincho", "IPAPMincho"},
    {"msp明朝", "IPAPMincho"},   {"ipagothic", "IPAGothic"},      {"ipapgothic", "IPAPGothic"},
    {"ipamincho", "IPAMincho"},  {"ipapmincho", "IPAPMincho"},    {"ipaゴシック", "IPAGothic"},
    {"ipa明朝", "IPAMincho"},    {"ipapゴシック", "IPAPGothic"},  {"ipap明朝", "IPAPMincho"},
    {"couriernew", "IPAGothic"}, {"courier", "IPAGothic"},        {"fixedsys", "IPAGothic"},
    {"terminal", "IPAGothic"},   {"timesnewroman", "IPAPMincho"}, {"century", "IPAPMincho"},
};

QString FaceKey(const QString& face) {
  QString k = face.normalized(QString::NormalizationForm_KC);
  if (k.startsWith(QLatin1Char('@'))) k.remove(0, 1);  // vertical-writing variant
  k.remove(QLatin1Char(' '));
  k.remove(QChar(0x3000));
  return k.toLower();
}

QString MappedFace(const QString& face) {
  const QString key = FaceKey(face);
  for (const FaceMapping& m : kFaceTable) {
    if (key == QString::fromUtf8(m.key)) return QString::fromLatin1(m.face);
  }
  // Anything else: Mincho-like names to Mincho, the rest to the proportional
  // Gothic, so that every text renders with the fonts we ship.
  if (key.contains(QString::fromUtf8("明朝")) || key.contains(QLatin1String("mincho"))) {
    return QStringLiteral("IPAMincho");
  }
  if (key.contains(QString::fromUtf8("ゴシック")) || key.contains(QLatin1String("gothic"))) {
    return QStringLiteral("IPAGothic");
  }
  return QStringLiteral("IPAPGothic");
}

// Fonts made so far, by their FontSpec: texts drawn one by one make the same few
// fonts over and over, and finding the installed face and measuring the
// font costs more than drawing with it.
struct BuiltFont {
  QFont font;
  QFontMetrics metrics;
};
constexpr size_t kFontCacheMax = 256;

std::string FontKey(const FontSpec& spec) {
  return std::to_string(spec.height) + '|' + std::to_string(spec.width) + '|' +
         std::to_string(spec.escapement) + '|' + std::to_string(spec.weight) + '|' +
         (spec.italic ? "i" : "") + (spec.underline ? "u" : "") + '|' +
         std::to_string(spec.charset) + '|' + spec.face;
}

std::map<std::string, BuiltFont>& FontCache() {
  // Never destroyed: the exit hook's UiShutdown empties it, and it may run
  // after the destructors of statics made later than the hook.
  static auto& cache = *new std::map<std::string, BuiltFont>;
  return cache;
}

QFont FontMake(const FontSpec& spec);

}  // namespace

void FontCacheClear() { FontCache().clear(); }

namespace {

void FontBuild(GdiObject& o) {
  EnsureApp();
  std::map<std::string, BuiltFont>& cache = FontCache();
  const std::string key = FontKey(o.fontSpec);
  auto found = cache.find(key);
  if (found == cache.end()) {
    if (cache.size() >= kFontCacheMax) cache.clear();
    const QFont f = FontMake(o.fontSpec);
    found = cache.emplace(key, BuiltFont{f, QFontMetrics(f)}).first;
  }
  o.font = found->second.font;
  o.metrics.emplace(found->second.metrics);
  o.fontBuilt = true;
}

QFont FontMake(const FontSpec& spec) {
  QFont f(MappedFace(FromCp932(spec.face)));
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setKerning(false);
  // Sizes are kept to what a screen can show before any arithmetic on them.
  int px = spec.height == 0
               ? 16
               : static_cast<int>(std::min<int64_t>(std::llabs(int64_t{spec.height}), 2000));
  if (spec.height > 0) {
    // A positive height is the cell (ascent + descent); find the em size that gives it.
    f.setPixelSize(100);
    const int cell100 = QFontMetrics(f).height();
    if (cell100 > 0)
      px = static_cast<int>(std::clamp(std::round(px * 100.0 / cell100), 1.0, 2000.0));
  }
  f.setPixelSize(std::clamp(px, 1, 2000));
  f.setWeight(
      static_cast<QFont::Weight>(std::clamp(spec.weight == 0 ? 400 : spec.weight, 100, 900)));
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  if (spec.width > 0) {
    const int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(spec.width * 100 / natural, 1, 4000));
  }
  return f;
}

double AngleOf(const DcRec& dc) {
  const GdiObject* o = ObjectFind(dc.font);
  return o == nullptr ? 0.0 : o->fontSpec.escapement / 10.0;
}

// Offset from the reference point to the text's baseline start, by alignment.
QPoint AlignOffset(const DcRec& dc, const QFontMetrics& fm, int width) {
  int dx = 0;
  if ((dc.align & TA_CENTER) == TA_CENTER) {
    dx = -width / 2;
  } else if (dc.align & TA_RIGHT) {
    dx = -width;
  }
  int dy = fm.ascent();
  if ((dc.align & TA_BASELINE) == TA_BASELINE) {
    dy = 0;
  } else if (dc.align & TA_BOTTOM) {
    dy = -fm.descent();
  }
  return QPoint(dx, dy);
}

}  // namespace

namespace {
GdiObject& FontObjectOf(const DcRec& dc) {
  GdiObject* o = ObjectFind(dc.font);
  if (o == nullptr) o = ObjectFind(StockObjectGet(StockObject::SystemFont));
  if (!o->fontBuilt) FontBuild(*o);
  return *o;
}
}  // namespace

const QFont& FontOf(const DcRec& dc) { return FontObjectOf(dc).font; }

const QFontMetrics& FontMetricsOf(const DcRec& dc) { return *FontObjectOf(dc).metrics; }

}  // namespace detail

using namespace detail;

Hgdi FontCreate(const FontSpec& spec) {
  GdiObject o;
  o.kind = ObjKind::Font;
  o.fontSpec = spec;
  if (o.fontSpec.face.size() > 64)
    o.fontSpec.face.resize(64);  // a LOGFONT face holds 32 characters
  FontBuild(o);
  return ObjectAdd(std::move(o));
}

bool FontSpecGet(Hgdi font, FontSpec* spec) {
  const GdiObject* o = ObjectFind(font);
  if (o == nullptr || o->kind != ObjKind::Font || spec == nullptr) return false;
  *spec = o->fontSpec;
  return true;
}

std::string FontFaceMap(const std::string& face) {
  EnsureApp();
  return MappedFace(FromCp932(face)).toStdString();
}

std::vector<std::string> FontFamiliesList() {
  EnsureApp();
  std::vector<std::string> out;
  for (const QString& f : QFontDatabase::families()) out.push_back(ToCp932(f));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<FontFamily> FontFamiliesEnum() {
  EnsureApp();
  std::vector<FontFamily> out;
  for (const QString& f : QFontDatabase::families()) {
    out.push_back(FontFamily{ToCp932(f), !QFontDatabase::isScalable(f)});
  }
  std::sort(out.begin(), out.end(),
            [](const FontFamily& a, const FontFamily& b) { return a.face < b.face; });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const FontFamily& a, const FontFamily& b) { return a.face == b.face; }),
            out.end());
  return out;
}

int TextOut(Hdc dc, int x, int y, const std::string& text) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (text.empty()) return 0;
  if (!d->pathOpen && RecordCall(*d, DrawKind::Text, {Point{x, y}}, text)) return 0;
  const QString s = FromCp932(text);
  const QFont& font = FontOf(*d);
  const QFontMetrics& fm = FontMetricsOf(*d);
  const bool opaque = d->bkMode == BkMode::Opaque;
  // The width is needed only to align, to fill the background, to capture
  // the outline or to bound an XOR; plain left-aligned text skips measuring.
  const bool needWidth =
      opaque || d->pathOpen || d->rop != Rop2::CopyPen || (d->align & (TA_CENTER | TA_RIGHT)) != 0;
  const int width = needWidth ? fm.horizontalAdvance(s) : 0;
  const QPoint off = AlignOffset(*d, fm, width);
  const double angle = AngleOf(*d);
  QTransform t;
  t.translate(x, y);
  if (angle != 0.0) t.rotate(-angle);
  if (d->pathOpen) {
    QPainterPath tp;
    tp.addText(off, font, s);
    d->path.addPath(t.map(tp));
    return 0;
  }
  const QRect box(off.x(), off.y() - fm.ascent(), width, fm.height());
  const QRect bounds = t.mapRect(box);
  const bool mono = TargetOf(*d).mono;
  const QColor textColour = MonoColour(d->textColor, mono);
  const QColor back = MonoColour(d->bkColor, mono);
  ShapeDrawWith(*d, bounds, QPen(textColour), QBrush(Qt::NoBrush), [&](QPainter& p) {
    if (p.font() != font) p.setFont(font);
    if (angle == 0.0) {
      // Unturned text needs no transform (a printed page would carry one
      // for every text).
      const QPoint at(x + off.x(), y + off.y());
      if (opaque) p.fillRect(box.translated(x, y), back);
      p.drawText(at, s);
      return;
    }
    const QTransform keep = p.transform();
    p.setTransform(t, true);
    if (opaque) p.fillRect(box, back);
    p.drawText(off, s);
    p.setTransform(keep);
  });
  return 0;
}

Size TextExtentGet(Hdc dc, const std::string& text) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return Size{};
  const QFontMetrics& fm = FontMetricsOf(*d);
  return Size{fm.horizontalAdvance(FromCp932(text)), fm.height()};
}

TextMetrics TextMetricsGet(Hdc dc) {
  TextMetrics m;
  DcRec* d = DcFind(dc);
  if (d == nullptr) return m;
  const QFontMetrics& fm = FontMetricsOf(*d);
  m.height = fm.height();
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.aveCharWidth = fm.averageCharWidth();
  m.maxCharWidth = fm.maxWidth();
  return m;
}

int PathBegin(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  d->path = QPainterPath();
  d->path.setFillRule(Qt::OddEvenFill);
  d->pathOpen = true;
  d->pathReady = false;
  return 0;
}

int PathEnd(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || !d->pathOpen) return 1;
  d->pathOpen = false;
  d->pathReady = true;
  return 0;
}

namespace {
int PathUse(Hdc dc, bool fill, bool stroke) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || !d->pathReady) return 1;
  const QPainterPath path = d->path;
  d->path = QPainterPath();
  d->pathReady = false;
  if (RecordCall(*d, fill ? DrawKind::PathFill : DrawKind::PathStroke, {})) return 0;
  const bool mono = TargetOf(*d).mono;
  const QPen pen = stroke ? PenOf(*d, mono) : QPen(Qt::NoPen);
  const QBrush brush = fill ? BrushOf(*d, mono) : QBrush(Qt::NoBrush);
  ShapeDrawWith(*d, path.boundingRect().toAlignedRect(), pen, brush,
                [&](QPainter& p) { p.drawPath(path); });
  return 0;
}
}  // namespace

int PathFill(Hdc dc) { return PathUse(dc, true, false); }
int PathStroke(Hdc dc) { return PathUse(dc, false, true); }
int PathStrokeAndFill(Hdc dc) { return PathUse(dc, true, true); }

int PathFigureClose(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || !d->pathOpen) return 1;
  d->path.closeSubpath();
  return 0;
}

int PolyBezierTo(Hdc dc, const Point* points, int count) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || count < 3 || count % 3 != 0) return 1;
  if (d->pathOpen) {
    if (d->path.elementCount() == 0) d->path.moveTo(d->pos.x, d->pos.y);
    for (int i = 0; i < count; i += 3) {
      d->path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                      points[i + 2].y);
    }
    d->pos = points[count - 1];
    return 0;
  }
  QPainterPath curve;
  curve.moveTo(d->pos.x, d->pos.y);
  std::vector<Point> all{d->pos};
  for (int i = 0; i < count; i += 3) {
    curve.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                  points[i + 2].y);
  }
  all.insert(all.end(), points, points + count);
  d->pos = points[count - 1];
  if (RecordCall(*d, DrawKind::Bezier, std::move(all))) return 0;
  ShapeDraw(*d, curve.boundingRect().toAlignedRect(), false,
            [&](QPainter& p) { p.drawPath(curve); });
  return 0;
}

int PathPointsGet(Hdc dc, std::vector<Point>* points, std::vector<std::uint8_t>* kinds) {
  DcRec* d = DcFind(dc);
  if (points != nullptr) points->clear();
  if (kinds != nullptr) kinds->clear();
  if (d == nullptr || points == nullptr || kinds == nullptr || !(d->pathOpen || d->pathReady))
    return 0;
  const QPainterPath& path = d->path;
  const int n = path.elementCount();
  points->reserve(static_cast<size_t>(n));
  kinds->reserve(static_cast<size_t>(n));
  // A figure is closed when it ends where it began (the toolkit closes a
  // figure with a line back to its start); its last point then carries the
  // closing flag, as the program's path walkers expect.
  size_t figureStart = 0;
  auto figureEnd = [&]() {
    if (points->size() >= figureStart + 2 && points->back() == (*points)[figureStart])
      kinds->back() = static_cast<std::uint8_t>(kinds->back() | PT_CLOSEFIGURE);
  };
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const Point p{static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y))};
    std::uint8_t kind = PT_LINETO;
    if (e.type == QPainterPath::MoveToElement) {
      figureEnd();
      figureStart = points->size();
      kind = PT_MOVETO;
    } else if (e.type == QPainterPath::CurveToElement ||
               e.type == QPainterPath::CurveToDataElement) {
      kind = PT_BEZIERTO;
    }
    points->push_back(p);
    kinds->push_back(kind);
  }
  figureEnd();
  return static_cast<int>(points->size());
}

int PathAbort(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  d->path = QPainterPath();
  d->pathOpen = false;
  d->pathReady = false;
  return 0;
}

}  // namespace platform::ui
