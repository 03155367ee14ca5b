// The item generator and modifier of the menu-screen editor; see the header.
#include "macros/screens/menu_screen_forms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/screens/menu_screen_run.h"
#include "macros/screens/menu_screen_support.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

using geometry::PointF;
using store::ValueHandle;

// PanelDialogRun's answer, handed on by ItemFormRun, is compared with this in ChangesApply, where
// it adds no change to the list, so the picked items are written back just as they were read.
constexpr int16_t kFormUnopened = -3;
constexpr int16_t kPickMany = -500;
// Placement sets this mode for kinds that take two points and goes back to kOnePointMode as soon
// as the points are in, before it checks them, so a refused placement leaves no two-point mode
// behind.
constexpr int16_t kTwoPointMode = 0;
constexpr int16_t kOnePointMode = 1;
constexpr int kChoicePanels = 7;  // switches 1 to 6 and the closing buttons

// Lines of "ucomgen1": the refusals, then the placement prompts.
constexpr int kLineAlignment = 1;
constexpr int kLineText = 2;
constexpr int kLinePanelCorners = 3;
constexpr int kLineSeparatorH = 4;
constexpr int kLineSeparatorV = 5;
constexpr int kLineOnePoint = 6;

// The form's values: the text slot, numbers 1 to 3 and the switches.
int16_t ItemFormRun(MenuScreenGenSettings& s) {
  // The dialog works on local copies, which go back into s whatever the answer was. A caller
  // therefore sees the edited values even after End or a preview.
  char text[kMenuItemTextBytes];
  std::memcpy(text, s.text, sizeof text);
  float numbers[3] = {s.value, s.flagGroup, s.length};
  // One entry longer than s.switches: the last one starts at 0 for the closing buttons and is not
  // copied back, so s holds only the real switches.
  int16_t choices[kChoicePanels] = {};
  std::copy(s.switches, s.switches + kGenSwitches, choices);
  display::PanelCapacity capacity;
  capacity.texts = 1;
  capacity.numbers = 3;
  capacity.choices = kChoicePanels;
  const int16_t answer =
      display::PanelDialogRun("sys$gamn", 0, 1, text, 2, numbers, 2, choices, capacity);
  std::memcpy(s.text, text, sizeof text);
  // Numbers that are not finite become 0 here, which lets ShortOf clamp and cast them later. A NaN
  // would pass through std::clamp, and casting it to an integer is undefined.
  s.value = std::isfinite(numbers[0]) ? numbers[0] : 0.0f;
  s.flagGroup = std::isfinite(numbers[1]) ? numbers[1] : 0.0f;
  s.length = std::isfinite(numbers[2]) ? numbers[2] : 0.0f;
  std::copy(choices, choices + kGenSwitches, s.switches);
  // What the user left unchosen reads as the form's first choice, except
  // the alignment codes, where none is the refusal the generator tells.
  s.switches[kSwitchKind] = std::clamp<int16_t>(s.switches[kSwitchKind], 1, kGenKindMax);
  s.switches[kSwitchVariant] = std::clamp<int16_t>(s.switches[kSwitchVariant], 1, kGenVariantMax);
  s.switches[kSwitchFollowText] = std::clamp<int16_t>(s.switches[kSwitchFollowText], 1, 2);
  // The lower bound is 0, not 1, so that "none chosen" survives for the titled-panel checks in
  // GenerateOne and ChangeApply.
  s.switches[kSwitchHAlign] = std::clamp<int16_t>(s.switches[kSwitchHAlign], 0, kAlignCodeMax);
  s.switches[kSwitchVAlign] = std::clamp<int16_t>(s.switches[kSwitchVAlign], 0, kAlignCodeMax);
  return answer;
}

// The drawing compiled into a scratch screen and shown once, then "NEXT".
void Preview(const char* name) {
  // A negative result skips the showing, but the "NEXT" box still comes up, so the user gets an
  // answer to the preview either way.
  if (ScreenDefCompile(" ", name) >= 0) {
    ScreenValues v;
    ScreenValuesPreset(v);
    ScreenRunOnce(name, v);
  }
  store::Input().MessageBoxShow("NEXT", "", platform::ui::MB_OK);
}

// Looks at the full fixed width of the field and needs no terminator. Trailing blanks and zero
// bytes are dropped, inner blanks count: "A B" padded with blanks gives 3, an all-blank field
// gives 0.
int16_t TrimmedLength(const char* text) {
  int16_t n = kMenuItemTextBytes;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return n;
}

// Clamps before the cast, since a float outside the short range has no defined conversion. The
// cast then cuts toward zero: 12.9 gives 12, 40000 gives 32767. The value must not be NaN.
int16_t ShortOf(float v) { return static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f)); }

// Tests a range, so it depends on the numbering of MenuScreenItemKind: 6 to 10, that is bitmap,
// button, both fields and message. A new kind put between them would need text as well.
bool NeedsText(int16_t kind) { return kind >= kItemKindBitmap && kind <= kItemKindMessage; }
// For these kinds a new text sets the length itself, whatever the follow-text switch says.
bool LengthFollowsText(int16_t kind) {
  return kind == kItemKindTitledPanel || kind == kItemKindBitmap || kind == kItemKindMessage;
}

// The rectangle of an item from its placement points: false when fewer
// points were given than the kind asks.
bool Placement(int16_t kind, float rec[10]) {
  // Kinds without a case below, such as buttons, fields and messages, keep these defaults: one
  // point and the one-point prompt.
  int line = kLineOnePoint;
  int16_t count = 1;
  switch (kind) {
    case kItemKindTitledPanel:
    case kItemKindFrame:
    case kItemKindBitmap:
      line = kLinePanelCorners;
      count = 2;
      break;
    case kItemKindSeparatorH:
      line = kLineSeparatorH;
      count = 2;
      break;
    case kItemKindSeparatorV:
      line = kLineSeparatorV;
      count = 2;
      break;
    default: break;
  }
  store::Input().InputModeSet(count == 2 ? kTwoPointMode : kOnePointMode);
  const std::string prompt = ScreenMessageLine("ucomgen1", line);
  const ValueHandle points = store::Input().Point(prompt.c_str(), count);
  store::Input().InputModeSet(kOnePointMode);
  // All early returns come before rec is written, so a caller's old rectangle survives an
  // abandoned placement.
  if (store::ValueIsEmpty(points) || store::ValueCount(points) < count) return false;
  PointF p[2];
  for (int k = 0; k < count; ++k)
    if (!ScreenPointOf(ScreenValueItem(points, k + 1), p[k])) return false;
  // A one-point kind gets a rectangle of no size, with all five corners on the same point, so both
  // sorts share one record layout.
  if (count == 1) p[1] = p[0];
  const float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
  const float y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
  // A closed outline of five x, y pairs that starts and ends at the lowest corner, whichever way
  // the points were given. Points (5,2) and (1,6) give 1,2 1,6 5,6 5,2 1,2. Only the first ten
  // floats of rec are touched.
  const float corners[10] = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
  std::copy(corners, corners + 10, rec);
  return true;
}

// Keeps the text and its trimmed length in step; setting m.text on its own would leave textLength
// stale. It copies the whole field, so text must be kMenuItemTextBytes long.
void TextSet(MenuScreenItem& m, const char* text) {
  std::memcpy(m.text, text, kMenuItemTextBytes);
  m.textLength = TrimmedLength(text);
}

// The form kind of an item's group, as the modifier shows it.
int16_t KindOfGroup(int16_t group) {
  // The way back from MenuScreenKindGroup. All button groups fold into the one button kind, and
  // the exact group is kept for the form in flagGroup by PresetFrom.
  switch (group) {
    case kGroupTitledPanel: return kItemKindTitledPanel;
    case kGroupSeparatorH: return kItemKindSeparatorH;
    case kGroupSeparatorV: return kItemKindSeparatorV;
    case kGroupSkinFrame: return kItemKindFrame;
    case kGroupBitmap: return kItemKindBitmap;
    case kGroupTextField: return kItemKindTextField;
    case kGroupNumberField: return kItemKindNumberField;
    case kGroupMessage: return kItemKindMessage;
    default:
      // An unknown group shows as kItemKindOpen, a kind MenuScreenKindGroup refuses, so a group
      // change with that kind left chosen keeps the item's group as it is.
      return group >= kGroupButtonFirst && group <= kGroupButtonLast ? kItemKindButton
                                                                     : kItemKindOpen;
  }
}

// ---- the generator ----------------------------------------------------------

// One accepted form: 0 stored or refused with a box (the form again), 1
// when the placement was not given (the command ends).
int16_t GenerateOne(const MenuScreenGenSettings& s) {
  const int16_t kind = s.switches[kSwitchKind];
  const int16_t h = s.switches[kSwitchHAlign], v = s.switches[kSwitchVAlign];
  // Alignment, text and group are checked before Placement, so the user is not asked for points
  // for an item these checks would refuse.
  if (kind == kItemKindTitledPanel && (h == 0 || v == 0)) {
    ScreenFormBox(ScreenMessageLine("ucomgen1", kLineAlignment));
    return 0;
  }
  MenuScreenItem m;
  TextSet(m, s.text);
  if (NeedsText(kind) && m.textLength == 0) {
    ScreenFormBox(ScreenMessageLine("ucomgen1", kLineText));
    return 0;
  }
  if (!MenuScreenKindGroup(kind, s.flagGroup, m.group)) {
    // The kind without a group makes no item.
    ScreenFormBox(ScreenMessageLine("ucomgen3", 1));
    return 0;
  }
  // Zeroed over the whole record length, because Placement fills only the first ten floats and the
  // whole array is handed to the store.
  float rec[store::kElementRecFloats] = {};
  if (!Placement(kind, rec)) return 1;
  // This refusal comes after the points were given; they are dropped and the form comes up again.
  if (!MenuScreenVariantStyle(kind, s.switches[kSwitchVariant], m.style)) {
    ScreenFormBox(ScreenMessageLine("ucomgen2", 1));
    return 0;
  }
  m.value = ShortOf(s.value);
  // With the text "OK" and the follow switch at 1 the length is 2, whatever number the form holds.
  // With the switch at 2 a button takes the form's number instead.
  m.length = s.switches[kSwitchFollowText] == 1 || LengthFollowsText(kind) ? m.textLength
                                                                           : ShortOf(s.length);
  if (kind == kItemKindTitledPanel) {
    m.option[0] = static_cast<uint8_t>(h);
    m.option[1] = static_cast<uint8_t>(v);
  }
  // The item record is written as bytes into this array of shorts; what lies past the record stays
  // 0.
  int16_t aux[store::kElementAuxShorts] = {};
  MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
  int16_t attrs[6];
  ScreenAttrsCurrent(attrs);
  // The menu group travels inside the encoded item (m.group); the element's own group attribute is
  // stored as 0.
  attrs[store::kAttrGroup] = 0;
  ScreenElementStore(store::kKindMenuItem, attrs, rec, aux);
  return 0;
}

// ---- the modifier -----------------------------------------------------------

// The changes one answer makes, in the order they are made.
enum ItemChange : int16_t {
  // The values are the form's answers themselves: ChangesApply puts an answer into its list as it
  // comes. 10 is left out because it is kItemFormPreview, and 4 and 5 lead to the same change.
  kChangeGroup = 3,
  kChangeStyle = 4,
  kChangeStyleToo = 5,
  kChangeText = 6,
  kChangeValue = 7,
  kChangeFlagGroup = 8,
  kChangeLength = 9,
  kChangePlacement = 11,
  kChangeAlignment = 12,
};
// Text must come before length, which reads the new textLength, and before style, since a new text
// resets the style of some kinds. Group comes first and already takes flagGroup for buttons, so
// kChangeFlagGroup is not in the list.
constexpr int16_t kAllChanges[] = {kChangeGroup,  kChangeText,  kChangePlacement, kChangeValue,
                                   kChangeLength, kChangeStyle, kChangeAlignment};

// kRewrite lets the next change run and in the end stores the item. kSkip drops this item with all
// changes made to it so far and goes on to the next one. kStop does the same but ends the command.
enum class Outcome { kRewrite, kSkip, kStop };

// Changes only the copies m and rec; ChangesApply stores them once every change in its list has
// returned kRewrite. A refusal halfway therefore leaves the stored element untouched.
Outcome ChangeApply(int16_t change, const MenuScreenGenSettings& s, MenuScreenItem& m, float* rec) {
  const int16_t kind = s.switches[kSwitchKind];
  const int16_t h = s.switches[kSwitchHAlign], v = s.switches[kSwitchVAlign];
  const bool follow = s.switches[kSwitchFollowText] == 1;
  switch (change) {
    case kChangeGroup: {
      // A local copy, because the test for a new titled panel below still needs the old m.group.
      int16_t group = m.group;
      if (!MenuScreenKindGroup(kind, s.flagGroup, group)) return Outcome::kRewrite;
      if (kind == kItemKindTitledPanel) {
        if (h == 0 || v == 0) {
          ScreenFormBox(ScreenMessageLine("ucomgen1", kLineAlignment));
          return Outcome::kSkip;
        }
        m.option[0] = static_cast<uint8_t>(h);
        m.option[1] = static_cast<uint8_t>(v);
        // An item that becomes a titled panel needs two corners, which its old rectangle may not
        // have, so they are asked for. An item that already is one keeps its rectangle.
        if (m.group != kGroupTitledPanel && !Placement(kItemKindTitledPanel, rec))
          return Outcome::kStop;
      }
      m.group = group;
      return Outcome::kRewrite;
    }
    case kChangeText: {
      // Edits a copy, so a refused empty text leaves m as it was.
      MenuScreenItem changed = m;
      TextSet(changed, s.text);
      if (NeedsText(kind) && changed.textLength == 0) {
        ScreenFormBox(ScreenMessageLine("ucommod2", 1));
        return Outcome::kSkip;
      }
      if (LengthFollowsText(kind)) changed.style = 0;
      if (LengthFollowsText(kind) || follow) changed.length = changed.textLength;
      m = changed;
      return Outcome::kRewrite;
    }
    case kChangePlacement: return Placement(kind, rec) ? Outcome::kRewrite : Outcome::kStop;
    case kChangeValue: m.value = ShortOf(s.value); return Outcome::kRewrite;
    case kChangeFlagGroup:
      // Only groups the compiler writes: anything else would vanish from
      // the screen.
      m.group = std::clamp<int16_t>(ShortOf(s.flagGroup), kGroupTitledPanel, kGroupButtonLast);
      return Outcome::kRewrite;
    case kChangeLength:
      m.length = follow ? m.textLength : ShortOf(s.length);
      return Outcome::kRewrite;
    case kChangeStyle:
    case kChangeStyleToo: {
      int16_t style = 0;
      // Only kinds 7 to 9 (button, text field, number field) look at the variant; the others get
      // style 0.
      if (kind >= kItemKindButton && kind <= kItemKindNumberField &&
          !MenuScreenVariantStyle(kind, s.switches[kSwitchVariant], style)) {
        ScreenFormBox(ScreenMessageLine("ucomgen2", 1));
        return Outcome::kSkip;
      }
      m.style = style;
      return Outcome::kRewrite;
    }
    case kChangeAlignment:
      // Other kinds keep the option bytes they were read with.
      if (kind == kItemKindTitledPanel) {
        m.option[0] = static_cast<uint8_t>(h);
        m.option[1] = static_cast<uint8_t>(v);
      }
      return Outcome::kRewrite;
    default: return Outcome::kRewrite;
  }
}

// The form preset from the first picked item.
void PresetFrom(const MenuScreenItem& m, MenuScreenGenSettings& s) {
  const int16_t kind = KindOfGroup(m.group);
  s.switches[kSwitchKind] = kind;
  int16_t variant = 1;
  // Undoes MenuScreenVariantStyle so that an unchanged form gives the same style again: button
  // style 1 shows as variant 2, field style 1 as variant 4, and style 0 as variant 1 for both.
  if (kind == kItemKindButton && m.style > 0) variant = static_cast<int16_t>(m.style + 1);
  if ((kind == kItemKindTextField || kind == kItemKindNumberField) && m.style > 0)
    variant = static_cast<int16_t>(m.style + 3);
  s.switches[kSwitchVariant] = std::clamp<int16_t>(variant, 1, kGenVariantMax);
  // The item does not store the switch itself; it is read as "follow" when the length happens to
  // equal the text length.
  s.switches[kSwitchFollowText] = m.length == m.textLength ? 1 : 2;
  s.switches[kSwitchHAlign] = std::min<int16_t>(m.option[0], kAlignCodeMax);
  s.switches[kSwitchVAlign] = std::min<int16_t>(m.option[1], kAlignCodeMax);
  s.value = m.value;
  s.flagGroup = m.group > 0 ? m.group : 0;
  s.length = m.length;
  // The form field is padded with blanks and only the counted characters are laid over it.
  // textLength must lie within the field, which MenuScreenItemDecode sees to by clamping.
  std::memset(s.text, ' ', kMenuItemTextBytes);
  std::memcpy(s.text, m.text, static_cast<size_t>(m.textLength));
}

// Applies an answer to the picked items: false when a placement was not
// given (the command ends).
bool ChangesApply(int16_t answer, const MenuScreenGenSettings& s,
                  const std::vector<int16_t>& picked) {
  std::vector<int16_t> changes;
  bool firstOnly = false;
  // Accept applies the whole form, text and rectangle included, so only the first picked item gets
  // it. A single answer such as kChangeValue goes to every picked item.
  if (answer == kItemFormAccept) {
    changes.assign(std::begin(kAllChanges), std::end(kAllChanges));
    firstOnly = true;
  } else if (answer != kFormUnopened) {
    changes.push_back(answer);
    // Text and placement belong to one item; spreading them would give all picked items the same
    // words or the same spot.
    firstOnly = answer == kChangeText || answer == kChangePlacement;
  }
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  bool go = true;
  store::ElementScratchBuffers b;
  for (size_t k = 0; k < picked.size() && go; ++k) {
    if (firstOnly && k > 0) break;
    int16_t attrs[6];
    MenuScreenItem m;
    // Picked elements that cannot be read as menu items are passed over without a message.
    if (!ScreenItemRead(picked[k], attrs, m, b)) continue;
    // rec and aux outlive the loop round, so the parts an item uses are loaded afresh for each
    // one; the rest stays 0.
    std::copy(b.rec, b.rec + 10, rec.begin());
    std::copy(b.aux, b.aux + kMenuItemBytes / 2, aux.begin());
    Outcome outcome = Outcome::kRewrite;
    for (int16_t change : changes) {
      outcome = ChangeApply(change, s, m, rec.data());
      if (outcome != Outcome::kRewrite) break;
    }
    // Items already updated in earlier rounds keep their changes when a later one stops the
    // command.
    if (outcome == Outcome::kStop) go = false;
    if (outcome != Outcome::kRewrite) continue;
    MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux.data()));
    int16_t number = picked[k];
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec.data(), aux.data());
  }
  // Runs after a stop too, since some items may have been changed by then.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return go;
}

}  // namespace

// group is written only when the result is true; ChangeApply and GenerateOne stop using it
// otherwise. For a button the flag group is clamped as a float before the cast, and a value that
// is not finite counts as 1.
bool MenuScreenKindGroup(int16_t kind, float flagGroup, int16_t& group) {
  switch (kind) {
    case kItemKindTitledPanel: group = kGroupTitledPanel; return true;
    case kItemKindSeparatorH: group = kGroupSeparatorH; return true;
    case kItemKindSeparatorV: group = kGroupSeparatorV; return true;
    case kItemKindFrame: group = kGroupSkinFrame; return true;
    case kItemKindBitmap: group = kGroupBitmap; return true;
    case kItemKindButton:
      // A flag group the panel reader has no place for becomes the nearest.
      group = static_cast<int16_t>(std::clamp(std::isfinite(flagGroup) ? flagGroup : 1.0f,
                                              static_cast<float>(kGroupButtonFirst),
                                              static_cast<float>(kGroupButtonLast)));
      return true;
    case kItemKindTextField: group = kGroupTextField; return true;
    case kItemKindNumberField: group = kGroupNumberField; return true;
    case kItemKindMessage: group = kGroupMessage; return true;
    default: return false;
  }
}

// Buttons take variants 1 to 3 as styles 0 to 2. Fields refuse 2 and 3, take 1 as style 0 and
// count on from 4 as style 1. Any other kind accepts every variant with style 0.
bool MenuScreenVariantStyle(int16_t kind, int16_t variant, int16_t& style) {
  style = 0;
  if (kind == kItemKindButton) {
    if (variant < 1 || variant > 3) return false;
    style = static_cast<int16_t>(variant - 1);
    return true;
  }
  if (kind == kItemKindTextField || kind == kItemKindNumberField) {
    if (variant == 2 || variant == 3) return false;
    style = variant >= 4 ? static_cast<int16_t>(variant - 3) : int16_t{0};
    return true;
  }
  return true;
}

int16_t MenuScreenItemGenerate() {
  MenuScreenGenSettings s;
  // Read once; later rounds go on from the values the user last left in the form, apart from the
  // text, which is blanked each time.
  MenuScreenGenRead(s);
  for (;;) {
    store::UndoControl(store::kUndoCommandBegin, 0);
    std::memset(s.text, ' ', kMenuItemTextBytes);
    const int16_t answer = ItemFormRun(s);
    // Saved after every form, also on End or preview, so the next start of the generator offers
    // the last values.
    MenuScreenGenWrite(s);
    if (answer == kItemFormPreview) {
      Preview("$TEMP");
      continue;
    }
    if (answer == kItemFormEnd) return 1;
    // Answers from 3 up are the modifier's changes and only bring the form up again here. The
    // preview answer is 10, so it has to be tested before this line.
    if (answer >= 3) continue;
    if (GenerateOne(s) != 0) return 1;
  }
}

int16_t MenuScreenItemModify() {
  for (;;) {
    store::UndoControl(store::kUndoCommandBegin, 0);
    const std::string prompt = ScreenMessageLine("ucommod1", 1);
    const std::vector<int16_t> picked =
        ScreenElementsOf(store::Input().Pick(prompt.c_str(), kPickMany));
    if (picked.empty()) return 1;
    int16_t attrs[6];
    MenuScreenItem first;
    store::ElementScratchBuffers b;
    // The first pick fills the form, so it has to be a menu item; if it is not, the user picks
    // again.
    if (!ScreenItemRead(picked[0], attrs, first, b)) {
      ScreenFormBox("Not COM Data_ERRROR ");
      continue;
    }
    MenuScreenGenSettings s;
    // The form starts from the picked item, not from "cgamen.par", and nothing is written back
    // there, so modifying does not disturb the generator's settings.
    PresetFrom(first, s);
    const int16_t answer = ItemFormRun(s);
    if (answer == 0) continue;
    if (answer == kItemFormEnd) return 1;
    // A preview shows the drawing as stored. The values typed in the form are dropped, as the next
    // round starts with a new pick.
    if (answer == kItemFormPreview) {
      Preview("$$TEMP");
      continue;
    }
    if (!ChangesApply(answer, s, picked)) return 1;
  }
}

}  // namespace macros
