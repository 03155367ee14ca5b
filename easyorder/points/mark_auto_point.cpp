// Automatic mark points.
#include "easyorder/points/mark_auto_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Four floats of four bytes each. Loading accepts a file of exactly this length and treats any
// other as unreadable.
constexpr int kSettingsBytes = 16;
// The angle is measured with this value of pi, as the matching has always
// done; a segment shorter than this has no angle.
constexpr double kPi = 3.1415925;
constexpr double kNoLength = 0.0001;
constexpr double kBestStart = 99999.9;
constexpr double kNearestStart = 99999.0;
constexpr int16_t kRedrawAll = 1;
// kFormDefaults resets the settings and shows the form again; kFormKeep takes over the three
// tolerances and writes them.
enum : int16_t { kFormDefaults = 1, kFormKeep = 2 };
enum : int16_t { kChoiceOn = 1, kChoiceOff = 2 };

// The path is built afresh on each call, so loading and saving follow a change of the work folder.
// With no work folder set, a single blank is passed in its place.
std::string SettingsPath() {
  return platform::NativePath(files::FilePathMake(
      files::WorkFolder().empty() ? " " : files::WorkFolder().c_str(), "markautopoint", ".par"));
}

// Angle to the x axis, folded into 0 to 90 degrees: with dy -5 and length 10 the result is 30, the
// same as for dy 5. Swapping the ends of a segment therefore leaves its angle unchanged. The min
// keeps a ratio rounded just above 1 from making asin return no number.
double AngleOf(double dy, double length) {
  if (length < kNoLength) return 0;
  return std::asin(std::min(1.0, std::fabs(dy) / length)) * 180.0 / kPi;
}

double Distance(const EasyGradePoint& a, const EasyGradePoint& b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

}  // namespace

// The one instance shared by loading, saving, the form and the match; a change through the
// reference is seen by all of them at once.
MarkAutoPointSettings& MarkAutoPointSettingsGet() {
  static MarkAutoPointSettings settings;
  return settings;
}

// The four values are checked together before one is taken over, so a damaged file cannot leave a
// mix of old and new settings.
int16_t MarkAutoPointSettingsLoad() {
  MarkAutoPointSettings& m = MarkAutoPointSettingsGet();
  std::vector<uint8_t> bytes;
  const bool read = RuleFileBytesLoad(SettingsPath(), kSettingsBytes, &bytes).empty() &&
                    bytes.size() == static_cast<size_t>(kSettingsBytes);
  float v[4] = {};
  // After a failed read the loop does nothing, since the buffer may hold fewer than 16 bytes.
  for (int i = 0; read && i < 4; ++i) v[i] = store::LeFloatGet(bytes.data() + 4 * i);
  // A value that is no number, or a tolerance below 0, is no setting.
  const bool sound = read && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
                     std::isfinite(v[3]) && v[1] >= 0 && v[2] >= 0 && v[3] >= 0;
  if (!sound) {
    m = MarkAutoPointSettings{};
    MarkAutoPointSettingsSave();
  } else {
    m.on = v[0] != 0.0f ? 1 : 0;
    m.endDistance = v[1];
    m.lengthPercent = v[2];
    m.angleDegrees = v[3];
  }
  // The state keeps its own copy of the switch, so it has to be set again whenever the settings
  // are loaded or edited.
  EasyGradeStateGet().autoNumbering = m.on;
  return sound ? 0 : 1;
}

int16_t MarkAutoPointSettingsSave() {
  const MarkAutoPointSettings& m = MarkAutoPointSettingsGet();
  std::vector<uint8_t> bytes(kSettingsBytes);
  const float v[4] = {m.on != 0 ? 1.0f : 0.0f, m.endDistance, m.lengthPercent, m.angleDegrees};
  for (int i = 0; i < 4; ++i) store::LeFloatPut(bytes.data() + 4 * i, v[i]);
  if (RuleFileBytesStore(SettingsPath(), bytes).empty()) return 0;
  store::Input().MessageBoxShow("The automatic mark settings cannot be written.",
                                "Automatic mark points", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 1;
}

int16_t MarkAutoPointSettingsForm() {
  // The form starts from the file; changes made to the settings in memory and not saved are
  // dropped here.
  MarkAutoPointSettingsLoad();
  MarkAutoPointSettings& m = MarkAutoPointSettingsGet();
  for (;;) {
    float numbers[3] = {m.endDistance, m.lengthPercent, m.angleDegrees};
    int16_t choices[2] = {0, static_cast<int16_t>(m.on != 0 ? kChoiceOn : kChoiceOff)};
    int16_t answer = 0;
    // Shown again while it answers nothing, unless Escape left it.
    do {
      // The last argument gives the sizes of the arrays handed over: no texts, three numbers, two
      // choices.
      answer =
          display::PanelDialogRun("sys$point", 0, 1, nullptr, 0, numbers, 1, choices, {0, 3, 2});
    } while (answer == 0 && !display::PanelDialogEndedByEscape());
    m.on = choices[1] == kChoiceOff ? 0 : 1;
    if (answer == kFormDefaults) {
      // Back to the defaults (on, 20, 10, 8), written at once; the loop then shows them in the
      // form for further editing.
      m = MarkAutoPointSettings{};
      MarkAutoPointSettingsSave();
      continue;
    }
    if (answer == kFormKeep) {
      // A tolerance is a size: below 0 it would match nothing.
      m.endDistance = std::max(0.0f, numbers[0]);
      m.lengthPercent = std::max(0.0f, numbers[1]);
      m.angleDegrees = std::max(0.0f, numbers[2]);
      MarkAutoPointSettingsSave();
    }
    EasyGradeStateGet().autoNumbering = m.on;
    return 0;
  }
}

// Measures the reference segments, clears the old numbers, then goes through the pieces one by
// one. Within a piece the best connected and longest segments choose first; each takes one free
// link and hands the numbers of its reference points to the ends of that link.
int16_t MarkAutoPointsRun() {
  EasyGradeState& s = EasyGradeStateGet();
  const MarkAutoPointSettings& m = MarkAutoPointSettingsGet();
  const auto& refs = s.templatePoints;
  struct Segment {
    int16_t start, end, piece;
    double length, angle;
    int cls;
  };
  std::vector<Segment> segments;
  for (const EasyGradeState::TemplateElement& t : s.templateElements) {
    // A segment whose ends name no reference point is passed over.
    if (t.start < 1 || t.end < 1 || static_cast<size_t>(t.start) > refs.size() ||
        static_cast<size_t>(t.end) > refs.size())
      continue;
    const EasyGradePoint& p1 = refs[static_cast<size_t>(t.start - 1)];
    const EasyGradePoint& p2 = refs[static_cast<size_t>(t.end - 1)];
    const double length = Distance(p1, p2);
    segments.push_back(
        {t.start, t.end, t.piece, length, AngleOf(static_cast<double>(p2.y) - p1.y, length), 0});
  }
  // This test comes before the clearing below, so a run with nothing to match leaves the existing
  // numbers in place.
  if (segments.empty() || refs.empty() || s.links.empty()) return 1;
  // Every number starts again from 0: a point that matches nothing this time
  // must not keep a number the run may give to another point.
  for (int16_t k = 1; k <= AllCount(); ++k) {
    if (s.points[static_cast<size_t>(k - 1)].number == 0) continue;
    EasyGradePointArgs a;
    a.index = k;
    // number[0] is still 0 from the initialiser, which takes the number off. kPointNumberSet is
    // needed because kPointNumber refuses a point that already has one.
    EasyGradePointSet(kPointNumberSet, a);
  }
  // Classes and order, per piece.
  std::vector<int16_t> pieces;
  for (const Segment& g : segments)
    if (std::find(pieces.begin(), pieces.end(), g.piece) == pieces.end()) pieces.push_back(g.piece);
  // One flag per link, kept across all pieces: a link given to one segment is not offered to a
  // later one.
  std::vector<char> used(s.links.size(), 0);
  for (int16_t piece : pieces) {
    std::vector<Segment> own;
    for (const Segment& g : segments)
      if (g.piece == piece) own.push_back(g);
    for (Segment& g : own) {
      if (g.start == g.end) {
        g.cls = 1;
        continue;
      }
      if (own.size() == 1) continue;
      int shared = 0;
      // Each end counts once, however many neighbours meet there, so shared is 0 to 2 and the
      // class 2 to 4. A middle segment of a chain gets 4, the last one of an open chain 3. The
      // test by address needs g to be a reference into own, not a copy.
      for (int16_t end : {g.start, g.end}) {
        for (const Segment& h : own)
          if (&h != &g && (h.start == end || h.end == end)) {
            ++shared;
            break;
          }
      }
      g.cls = 2 + shared;
    }
    // Class goes before length: a segment of class 4 and length 50 chooses before one of class 3
    // and length 200. Equal ones keep the order of the template.
    std::stable_sort(own.begin(), own.end(), [](const Segment& a, const Segment& b) {
      return a.cls != b.cls ? a.cls > b.cls : a.length > b.length;
    });
    for (const Segment& g : own) {
      const EasyGradePoint& p1 = refs[static_cast<size_t>(g.start - 1)];
      const EasyGradePoint& p2 = refs[static_cast<size_t>(g.end - 1)];
      int best = -1;
      bool bestStraight = true;
      if (g.cls >= 2) {
        double bestAngle = kBestStart, bestLength = kBestStart, bestEnd = kBestStart;
        for (size_t k = 0; k < s.links.size(); ++k) {
          const EasyGradeLink& link = s.links[k];
          if (used[k] != 0 || link.piece != piece || link.start == link.end) continue;
          const EasyGradePoint& a = s.points[static_cast<size_t>(link.start - 1)];
          const EasyGradePoint& b = s.points[static_cast<size_t>(link.end - 1)];
          const double length = Distance(a, b);
          const double angle = AngleOf(static_cast<double>(b.y) - a.y, length);
          const double straight1 = Distance(a, p1), straight2 = Distance(b, p2);
          const double crossed1 = Distance(a, p2), crossed2 = Distance(b, p1);
          // A link may run against its reference segment, so both pairings of the ends are
          // measured and the smaller sum wins. If a lies on p2 and b on p1, 100 apart, the sums
          // are 200 straight and 0 crossed, and crossed is used.
          const bool straight = straight1 + straight2 < crossed1 + crossed2;
          const double e = straight ? std::max(straight1, straight2) : std::max(crossed1, crossed2);
          const double lengthDiff = std::fabs(length - g.length);
          const double angleDiff = std::fabs(angle - g.angle);
          // The worse of the two ends must be within the end distance. The length tolerance is a
          // share of the reference length: at 10 percent a reference of 200 accepts 180 to 220.
          if (e > m.endDistance || lengthDiff > g.length * m.lengthPercent / 100.0 ||
              angleDiff > m.angleDegrees)
            continue;
          // A later link replaces the best one when it is no worse in angle and length and
          // strictly nearer at its ends. After differences of 2 degrees, 1 in length and 5 at the
          // ends, a link with 3, 0 and 1 is passed over, so the order of the links matters.
          if (angleDiff <= bestAngle && lengthDiff <= bestLength && e < bestEnd) {
            bestAngle = angleDiff;
            bestLength = lengthDiff;
            bestEnd = e;
            best = static_cast<int>(k);
            bestStraight = straight;
          }
        }
      } else {
        // Here links that start and end at the same point are compared by their distance to the
        // reference start alone; the three tolerances play no part.
        double nearest = kNearestStart;
        for (size_t k = 0; k < s.links.size(); ++k) {
          const EasyGradeLink& link = s.links[k];
          if (used[k] != 0 || link.piece != piece || link.start != link.end) continue;
          const double d = Distance(s.points[static_cast<size_t>(link.start - 1)], p1);
          if (d < nearest) {
            nearest = d;
            best = static_cast<int>(k);
          }
        }
      }
      if (best < 0) continue;
      used[static_cast<size_t>(best)] = 1;
      const EasyGradeLink& link = s.links[static_cast<size_t>(best)];
      // Points of the pattern paired with reference points. In the crossed case the start of the
      // link takes the number of the segment's end.
      const std::array<std::pair<int16_t, int16_t>, 2> pairs = {
          std::pair<int16_t, int16_t>{link.start, bestStraight ? g.start : g.end},
          std::pair<int16_t, int16_t>{link.end, bestStraight ? g.end : g.start}};
      for (const auto& [point, ref] : pairs) {
        const int16_t number = refs[static_cast<size_t>(ref - 1)].number;
        if (number == 0) continue;  // an unnumbered reference point gives no number
        EasyGradePointArgs a;
        a.index = point;
        a.number[0] = number;
        // Set unconditionally, so a point where two matched links meet keeps the number given
        // last.
        EasyGradePointSet(kPointNumberSet, a);
        if (g.cls < 2) break;
      }
    }
  }
  // One full redraw after all numbers are in.
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace easyorder
