// The rule and information templates of the button bar.
#include "easyorder/rules/easy_grade_rule_templates.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "easyorder/windows/easy_grade_buttons.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "geometry/values/value_access.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

using geometry::PointF;

// Turns numbered template texts into rule text at the editor's caret, asking for a point or a
// number wherever the text holds a marker. The two Run functions choose a text and its prompt
// list, and the shared Fill walks the text character by character, writing as it goes. Point
// numbers gathered on the way are handed back through the numbers array, from which the last rule
// templates preview their new auxiliary point. The repeat flag in the shared state decides whether
// a rule template starts another line, and abandoning an input clears it. A rule template's number
// input can itself run an information template, so Fill may be entered a second time from within.
constexpr int16_t kInputModePoint = 1;
// Markers carry one digit, 1 to 9. Arrays indexed by marker therefore have ten slots, with slot 0
// left unused.
constexpr int kMarkers = 9;
// The templates that start again after each line while the repeat flag
// stays set; from this one on a template writes one line.
constexpr int16_t kFirstSingle = 20;
// The templates whose new auxiliary point is shown where it will stand.
constexpr int16_t kFirstPreview = 26;

// Where a template's prompt lines come from: its key, and whether the key's
// lines start at line 1 of the list (else line 1 is "egrule1" and the key's
// lines follow from line 2).
struct TemplateEntry {
  const char* text;
  // Null when the template needs no lines beyond "egrule1", as the first rule template does.
  const char* key;
  bool fromFirst;
};

// Template n is entry n - 1, and the order matters: kFirstSingle, kFirstPreview and the case
// numbers in PreviewAt all refer to these positions. The doubled backslash is one character in the
// text. With p5 and p7 picked and 10 typed, "?1=dsh(\\1,&2,#3)" is written as "p5=dsh(p5,p7,10)".
const std::array<TemplateEntry, kRuleTemplates> kRules = {{
    {"?1=0,0", nullptr, false},
    {"?1=#2,#3", "egrule2", false},
    {"?1=&2,#3,#4", "egrule3", false},
    {"?1=&2", "egrule4", false},
    {"?1=dsh(\\1,&2,#3)", "egrule5", false},
    {"?1=dsv(\\1,&2,#3)", "egrule5", false},
    {"?1=dse(\\1,&2,&3,#4)", "egrule6", false},
    {"?1=plh(\\1,&2)", "egrule7", false},
    {"?1=plv(\\1,&2)", "egrule7", false},
    {"?1=ple(\\1,&2,&3,&4)", "egrule8", false},
    {"?1=pmv(\\1,&2,&3,#4)", "egrule9", false},
    {"?1=phi(\\1,&2,&3,#4)", "egrule9", false},
    {"?1=int(\\1,&2,#3,&4,#5)", "egrule10", false},
    {"?1=vec(\\1,&2,&3,#4)", "egrule11", false},
    {"?1=per(\\1,&2,&3,#4)", "egrule11", false},
    {"?1=pro(\\1,&2,&3,&4,&5)", "egrule13", false},
    {"?1=rot(\\1,&2,#3)", "egrule14", false},
    {"?1=aij(\\1,?2,&3,&4,#5)", "egrule24", true},
    {"?1=air(\\1,?2,&3,&4,#5)", "egrule24", true},
    {"?1=wdt(\\1,&2,&3,#4,#5,#6)", "egrule15", false},
    {"onc(&2,&3,&4)", "egrule16", false},
    {"?1=pcc(\\1,&2,#3,&4,#5)", "egrule25", false},
    {"?1=nae(\\1,&2,#3)", "egrule26", false},
    {"?1=ptr(\\1,&2,&3,&4)", "egrule27", false},
    {"onpl(&2,&3,#4)", "egrule28", false},
    {"!1=ill(&2,&3,&4,&5)", "egrule17", false},
    {"!1=onl(&2,&3,&4)", "egrule18", false},
    {"!1=eln(&2,&3,#4)", "egrule19", false},
    {"!1=dir(&2,&3,&4,#5)", "egrule20", false},
}};

const std::array<TemplateEntry, kInfoTemplates> kInfos = {{
    {"x(&1)", "eginfo1", true},
    {"y(&1)", "eginfo2", true},
    {"dis(&1,&2)", "eginfo3", true},
    {"gdis(&1,&2)", "eginfo3", true},
    {"len(&1,&2)", "eginfo4", true},
    {"glen(&1,&2)", "eginfo4", true},
    {"xds(&1,&2)", "eginfo3", true},
    {"yds(&1,&2)", "eginfo3", true},
    {"ang(&1,&2)", "eginfo5", true},
    {"lnp(&1,&2,&3)", "eginfo6", true},
    {"ise(&1,&2,&3,&4,#5)", "eginfo7", true},
    {"win(#1)", "eginfo8", true},
    {"nag(&1,&2,#3)", "eginfo10", true},
    {"rat(#1,#2,#3)", "eginfo11", true},
    {"sxds(&1,&2)", "eginfo3", true},
    {"syds(&1,&2)", "eginfo3", true},
}};

EasyGradePrompts PromptsOf(const TemplateEntry& e, bool rule) {
  EasyGradePrompts lines;
  if (rule && !e.fromFirst) lines.push_back(EasyGradeLine("egrule1", 1));
  if (e.key != nullptr)
    for (int k = 1; k <= kMarkers; ++k) {
      const std::string line = EasyGradeLine(e.key, k);
      // The first empty line ends the list, so a gap in the message text also leaves the later
      // markers without a prompt, and Fill then answers kTemplateBroken.
      if (line.empty()) break;
      lines.push_back(line);
    }
  return lines;
}

std::string PromptOf(const EasyGradePrompts& prompts, int m) {
  if (m < 1 || m > static_cast<int>(prompts.size())) return {};
  return prompts[static_cast<size_t>(m - 1)];
}

void PromptClear() { store::Input().PromptShow(nullptr, 0, 0); }

void PromptSet(const std::string& text) {
  store::Input().PromptShow(text.c_str(), static_cast<int16_t>(text.size()), store::kPromptColour);
}

// An input abandoned or its point refused: the template does not start
// again and its button comes up.
int16_t Abandoned() {
  // EasyGradeRuleTemplateRun reads this flag after each line, so clearing it here is what ends its
  // loop.
  EasyGradeStateGet().templateRepeat = 0;
  EasyGradeButtonsRelease();
  return kTemplateAbandoned;
}

// Accepts the bytes 0x20 to 0x7E. Control characters, DEL and bytes from 0x80 up are kept out of
// the rule text.
bool Printable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7F;
}

// A number typed for a "#" marker, its characters written into the editor
// as they come; a rule template's number takes the information buttons,
// whose expression is written at the caret before the typing goes on.
void NumberTyped(const std::string& prompt, bool infoButtons) {
  // Mode and prompt are set again on each turn, because an information template run in between
  // shows its own prompts and clears them.
  for (;;) {
    store::Input().InputModeSet(kInputModePoint);
    PromptClear();
    PromptSet(prompt);
    // The hand-over is on just for the one read and is switched off again before any of the exits
    // below can be taken.
    EasyGradeEditorKeyHandOver(1);
    const store::KeyInput k = store::Input().KeyRead();
    EasyGradeEditorKeyHandOver(0);
    // Takes commands 30101 to 30199, so 30103 runs information template 3. Numbers above the last
    // information template are turned down by EasyGradeInfoTemplateRun itself.
    if (infoButtons && k.kind == store::kKeyEnd && k.command > kInfoButtonBase &&
        k.command <= kInfoButtonBase + 99) {
      // The nested fill runs with rule false, so its own number inputs do not take the information
      // buttons and the nesting stays one level deep. Its result is not looked at: typing goes on
      // either way. An input abandoned inside it clears the repeat flag, though, so the rule
      // template finishes this line and does not begin another.
      EasyGradeInfoTemplateRun(static_cast<int16_t>(k.command - kInfoButtonBase));
      continue;
    }
    // Space and Enter end the number; another character goes on it (the
    // control keys are passed over), any other end leaves the marker.
    if (k.kind != store::kKeyChar || k.code == 1 || k.code == 2 || k.code < 0) return;
    if (k.code == 0 && Printable(k.character)) EasyGradeEditorInsert(std::string(1, k.character));
  }
}

// Plain characters go to the editor at once and markers are resolved in text order. A broken or
// abandoned template therefore leaves in the editor whatever was written before it stopped.
int16_t Fill(const std::string& text, const EasyGradePrompts& prompts, int16_t numbers[10],
             bool rule) {
  // Holds the label written for each marker, so that a later backslash marker can repeat it. A
  // repeat has to stand behind the marker it refers to, otherwise it inserts an empty string.
  std::array<std::string, kMarkers + 1> written;
  for (size_t i = 0; i < text.size(); ++i) {
    PromptClear();
    const char c = text[i];
    const bool marker =
        c == '?' || c == '&' || c == '%' || c == '#' || c == '\\' || (rule && c == '!');
    if (!marker) {
      EasyGradeEditorInsert(std::string(1, c));
      continue;
    }
    if (i + 1 >= text.size()) return kTemplateBroken;
    const char digit = text[++i];
    if (digit < '1' || digit > '9') return kTemplateBroken;
    const int m = digit - '0';
    const std::string prompt = PromptOf(prompts, m);
    // The prompt is required for every marker, including the repeats, which show none. They pass
    // because they share the digit of a marker that has one.
    if (prompt.empty()) return kTemplateBroken;
    switch (c) {
      case '?':
      case '&':
      case '%': {
        if (c == '%') {
          // A point given and nothing written.
          store::Input().InputModeSet(kInputModePoint);
          PointF at;
          if (!geometry::ValuePointGet(store::Input().Point(prompt.c_str(), 1), at))
            return Abandoned();
          break;
        }
        std::string shown;
        int16_t number = numbers[m];
        // "?" stands for the point a rule defines, so a point without a number is given one. "&"
        // stands for a point referred to, which must already have its number.
        const int16_t mode = c == '?' ? kPickNumberUnnumbered : kPickRefuseUnnumbered;
        if (!rule && c == '?') {
          // An information template reads the point and writes nothing.
          store::Input().InputModeSet(kInputModePoint);
          PointF at;
          if (!geometry::ValuePointGet(store::Input().Point(prompt.c_str(), 1), at))
            return Abandoned();
          break;
        }
        // A refused unnumbered point also answers 0. Then shown is empty, number keeps its old
        // value, and the fill goes on with the next marker.
        if (EasyGradePointPickText(mode, prompt, shown, number) != 0) return Abandoned();
        written[static_cast<size_t>(m)] = shown;
        numbers[m] = number;
        break;
      }
      // Typing reports no status and leaves numbers[m] alone, so the typed value exists only as
      // text in the editor.
      case '#': NumberTyped(prompt, rule); break;
      case '\\': EasyGradeEditorInsert(written[static_cast<size_t>(m)]); break;
      case '!': {
        EasyGradePointArgs a;
        a.number[0] = 0;
        if (EasyGradePointSet(kPointAuxiliary, a) != 0) return Abandoned();
        char label[16];
        EasyGradeLabelNumberText("p", static_cast<float>(std::abs(a.number[0])), label,
                                 sizeof label);
        written[static_cast<size_t>(m)] = label;
        EasyGradeEditorInsert(label);
        // Kept under the marker's digit so that Preview can later place this same auxiliary point.
        numbers[m] = static_cast<int16_t>(std::abs(a.number[0]));
        break;
      }
      default: break;
    }
  }
  return kTemplateDone;
}

// ---- previews of the new auxiliary point --------------------------------------

bool BaseOf(int16_t number, PointF& at) {
  // A number of 0 means that the marker took no point, and an index still 0 after the call counts
  // as not found.
  EasyGradePointArgs a;
  a.number[0] = number;
  if (number == 0 || EasyGradePointSet(kPointMainOf, a) != 0 || a.index == 0) return false;
  at = a.points[0];
  return true;
}

bool BaseOutline(int16_t a, int16_t b, EasyGradeShape& path, PointF ends[2]) {
  return EasyGradeOutlinePath(kOutlineBase, a, b, path, ends) != kOutlineUnresolved &&
         !EasyGradeShapePoints(path).empty();
}

PointF Middle(PointF a, PointF b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

// Where the auxiliary point of template n stands on the pattern as drawn;
// false when a point or outline it needs is missing.
bool PreviewAt(int16_t n, const int16_t numbers[10], PointF& out) {
  EasyGradeShape first, second;
  PointF e1[2], e2[2];
  // The cases are template numbers counted from 1, and numbers[] is indexed by marker digit, so
  // numbers[2] is the point picked for "&2".
  switch (n) {
    case 26:
      if (!BaseOutline(numbers[2], numbers[3], first, e1) ||
          !BaseOutline(numbers[4], numbers[5], second, e2))
        return false;
      // The point handed over is the mean of the four outline ends. Ends (0,0), (10,0) and (0,10),
      // (10,10) give the middles (5,0) and (5,10), and from them (5,5).
      return EasyGradeCrossing(first, second, Middle(Middle(e1[0], e1[1]), Middle(e2[0], e2[1])),
                               out);
    case 27: {
      PointF p;
      if (!BaseOf(numbers[2], p) || !BaseOutline(numbers[3], numbers[4], first, e1)) return false;
      double along = 0;
      out = EasyGradeFoot(first, p, &along);
      return true;
    }
    case 28:
      if (!BaseOutline(numbers[2], numbers[3], first, e1)) return false;
      // The typed distance is only in the editor's text, so the preview uses a third of the
      // outline's length instead: 10 for a length of 30.
      out = EasyGradePointAlong(first, EasyGradeShapeLength(first) / 3.0, e1[0]);
      return true;
    case 29: {
      PointF a, b, c;
      if (!BaseOf(numbers[2], a) || !BaseOf(numbers[3], b) || !BaseOf(numbers[4], c)) return false;
      const double dx = c.x - b.x, dy = c.y - b.y;
      const double d = std::hypot(dx, dy);
      // When the second and third points coincide there is no direction to follow and the preview
      // would land on the first point. Otherwise, with a (1,1), b (0,0) and c (3,6), the result is
      // (2,3).
      if (d < 0.0001) return false;
      // A third of the distance from the second to the third point, along
      // their direction.
      out = {static_cast<float>(a.x + dx / 3.0), static_cast<float>(a.y + dy / 3.0)};
      return true;
    }
    default: return false;
  }
}

void Preview(int16_t n, const int16_t numbers[10]) {
  PointF at;
  if (!PreviewAt(n, numbers, at)) return;
  EasyGradePointArgs a;
  a.number[0] = numbers[1];
  a.points[0] = at;
  if (EasyGradePointSet(kPointPlace, a) != 0) return;
  EasyGradePointMarkDraw(kMarksCurrent, 0, 1);
}

}  // namespace

std::string EasyGradeRuleTemplateText(int16_t n) {
  // The range is tested before the cast to size_t, which would turn a number below 1 into a huge
  // index.
  return n >= 1 && n <= kRuleTemplates ? kRules[static_cast<size_t>(n - 1)].text : "";
}

std::string EasyGradeInfoTemplateText(int16_t n) {
  return n >= 1 && n <= kInfoTemplates ? kInfos[static_cast<size_t>(n - 1)].text : "";
}

EasyGradePrompts EasyGradeRuleTemplatePrompts(int16_t n) {
  if (n < 1 || n > kRuleTemplates) return {};
  return PromptsOf(kRules[static_cast<size_t>(n - 1)], true);
}

EasyGradePrompts EasyGradeInfoTemplatePrompts(int16_t n) {
  if (n < 1 || n > kInfoTemplates) return {};
  return PromptsOf(kInfos[static_cast<size_t>(n - 1)], false);
}

int16_t EasyGradePointPickText(int16_t mode, const std::string& prompt, std::string& text,
                               int16_t& number) {
  store::Input().InputModeSet(kInputModePoint);
  PointF at;
  if (!geometry::ValuePointGet(store::Input().Point(prompt.c_str(), 1), at)) return 1;
  EasyGradePointArgs near;
  near.points[0] = at;
  if (EasyGradePointSet(kPointNear, near) != 0) return 1;
  int16_t stored = near.number[0];
  // Leaves before anything is numbered or written. The answer is still 0, with text emptied and
  // number untouched, so a caller tells a refusal by the empty text.
  if (stored == 0 && mode == kPickRefuseUnnumbered) {
    EasyGradeMessageBox("egnoset1", 1, 3, ui::MB_OKCANCEL);
    text.clear();
    return 0;
  }
  EasyGradePointArgs a;
  // The index found by the search identifies the point when it has no number to be addressed by. A
  // numbered point is addressed by its number instead.
  a.index = near.index;
  if (stored == 0) {
    if (EasyGradePointSet(kPointNewMain, a) != 0) return 1;
    stored = a.number[0];
  } else {
    a.number[0] = stored;
    EasyGradePointSet(kPointMakeMain, a);
  }
  // A stored number may be negative, while the reference and the number handed back use its
  // magnitude: -12 becomes 12.
  const int absolute = std::abs(static_cast<int>(stored));
  // "p" and up to five digits: every number a point can carry fits.
  char label[16];
  EasyGradeLabelNumberText("p", static_cast<float>(absolute), label, sizeof label);
  text = label;
  EasyGradeEditorInsert(text);
  number = static_cast<int16_t>(absolute);
  return 0;
}

int16_t EasyGradeRuleTemplateFill(const std::string& text, const EasyGradePrompts& prompts,
                                  int16_t numbers[10]) {
  const int16_t status = Fill(text, prompts, numbers, true);
  if (status != kTemplateDone) return status;
  // The line break is written only for a completed template, since a stopped one returns above.
  EasyGradeEditorInsert("\r\n");
  // The template number comes from the shared state, not from the arguments, so it must be set
  // before this call, as EasyGradeRuleTemplateRun does.
  if (EasyGradeStateGet().ruleTemplate >= kFirstSingle) EasyGradeButtonsRelease();
  return kTemplateDone;
}

int16_t EasyGradeInfoTemplateFill(const std::string& text, const EasyGradePrompts& prompts) {
  int16_t numbers[10] = {};
  const int16_t status = Fill(text, prompts, numbers, false);
  if (status != kTemplateDone) return status;
  EasyGradeButtonsRelease();
  return kTemplateDone;
}

int16_t EasyGradeRuleTemplateRun(int16_t n) {
  if (n < 1 || n > kRuleTemplates) {
    EasyGradeButtonsRelease();
    return 0;
  }
  EasyGradeStateGet().ruleTemplate = n;
  const std::string text = EasyGradeRuleTemplateText(n);
  const EasyGradePrompts prompts = EasyGradeRuleTemplatePrompts(n);
  for (;;) {
    // Fresh on each pass, so a point picked for the previous line cannot reach the next line's
    // preview.
    int16_t numbers[10] = {};
    const int16_t status = EasyGradeRuleTemplateFill(text, prompts, numbers);
    if (status == kTemplateDone && n >= kFirstPreview) Preview(n, numbers);
    if (status == kTemplateBroken) {
      // A template whose prompt is missing would start again for ever: it
      // ends here, with a beep.
      EasyGradeStateGet().templateRepeat = 0;
      ui::BeepSound();
    }
    // The flag is read after each line because it can be cleared while the line is being filled.
    // Templates from kFirstSingle on stop here whatever it says.
    if (n >= kFirstSingle || EasyGradeStateGet().templateRepeat == 0) break;
  }
  PromptClear();
  // Templates 1 to 19 that complete a line with the flag off have not released their button in the
  // fill, so it comes up here.
  EasyGradeButtonsRelease();
  return 0;
}

int16_t EasyGradeInfoTemplateRun(int16_t n) {
  if (n < 1 || n > kInfoTemplates) {
    EasyGradeButtonsRelease();
    return 0;
  }
  const int16_t status =
      EasyGradeInfoTemplateFill(EasyGradeInfoTemplateText(n), EasyGradeInfoTemplatePrompts(n));
  // Broken and abandoned templates both end in a beep, and the caller gets 0 in either case.
  if (status != kTemplateDone) ui::BeepSound();
  return 0;
}

}  // namespace easyorder
