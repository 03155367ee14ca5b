// The list of installed font families, the current face and the font change
// dialog (see font_list.h).
//
// The dialog's texts ("fntchg1") come from the message lookups.
#include "display/draw/font_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/draw/screen_palette.h"
#include "platform/ui/dialogs.h"
#include "messages/message_text.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"

namespace display {
inline namespace core {

namespace {

namespace ui = platform::ui;

constexpr int kDialogLineBytes = 40;
constexpr int kDialogLines = 4;

// The capacity is counted here by hand, apart from the vector's own, and decides when FontListAdd
// grows the list. FontFaceSelect overwrites the working font on each call, while the default stays
// as FontListBegin left it.
struct FontListState {
  std::vector<LogFont> entries;
  size_t capacity = 0;
  LogFont fallback;  // the default font
  LogFont working;
  std::string current;
};

FontListState& FontList() {
  static FontListState state;
  return state;
}

// The whole field is cleared first and at most 31 bytes are copied, so the name always ends in a
// zero; a 40-byte face keeps its first 31 bytes.
void FaceCopy(char* out, const std::string& face) {
  std::memset(out, 0, kFaceBytes);
  std::memcpy(out, face.data(), std::min<size_t>(face.size(), kFaceBytes - 1));
}

// The length is bounded by the field, so a name without a terminator is not read past its 32
// bytes.
std::string FaceOf(const LogFont& font) {
  return std::string(font.faceName, strnlen(font.faceName, kFaceBytes));
}

// Fields not set here, such as orientation and strikeOut, keep LogFont's defaults.
LogFont FromSpec(const ui::FontSpec& spec) {
  LogFont f;
  f.height = spec.height;
  f.width = spec.width;
  f.escapement = spec.escapement;
  f.weight = spec.weight;
  f.italic = spec.italic ? 1 : 0;
  f.underline = spec.underline ? 1 : 0;
  f.charSet = static_cast<uint8_t>(spec.charset);
  FaceCopy(f.faceName, spec.face);
  return f;
}

}  // namespace

int16_t FontListBegin() {
  FontListState& s = FontList();
  s.entries.clear();
  s.capacity = kFontListStep;
  s.entries.reserve(s.capacity);
  for (const ui::FontFamily& family : ui::FontFamiliesEnum()) FontEnumProc(family);
  // The first enumerated font, or a plain LogFont when there is none, stands in if the screen font
  // cannot be read below.
  s.fallback = s.entries.empty() ? LogFont{} : s.entries.front();
  ui::FontSpec screen;
  if (ui::FontSpecGet(ScreenFontHandle(0), &screen)) s.fallback = FromSpec(screen);
  FontCurrentFaceSet(FaceOf(s.fallback));
  return 0;
}

// Only the entries go: the default, the working font and the current face remain usable.
int16_t FontListEnd() {
  FontListState& s = FontList();
  s.entries.clear();
  s.entries.shrink_to_fit();
  s.capacity = 0;
  return 0;
}

int16_t FontListAdd(const LogFont& font) {
  FontListState& s = FontList();
  // Room is made one entry early: at capacity 100 the 100th font raises it to 200. After
  // FontListEnd the capacity is 0, so the first font added raises it to 100.
  if (s.entries.size() + 1 >= s.capacity) {
    s.capacity += kFontListStep;
    s.entries.reserve(s.capacity);
  }
  s.entries.push_back(font);
  return 0;
}

int FontEnumProc(const ui::FontFamily& family) {
  if (family.raster || family.face.empty() || family.face[0] == '@') return 1;
  LogFont f;
  FaceCopy(f.faceName, family.face);
  FontListAdd(f);
  return 1;
}

// The match is exact, byte for byte, and the first entry wins; an empty or unknown name leaves the
// default in place.
int16_t FontFaceSelect(const std::string& wanted) {
  FontListState& s = FontList();
  s.working = s.fallback;
  for (const LogFont& f : s.entries) {
    if (!wanted.empty() && FaceOf(f) == wanted) {
      s.working = f;
      break;
    }
  }
  return 0;
}

int FontListCount() { return static_cast<int>(FontList().entries.size()); }
const LogFont& FontListEntry(int i) { return FontList().entries.at(static_cast<size_t>(i)); }
const std::string& FontCurrentFace() { return FontList().current; }
const LogFont& FontWorking() { return FontList().working; }

void FontCurrentFaceSet(const std::string& face) {
  std::string& current = FontList().current;
  // Cut to the same 31 bytes as a list entry's face, so that the two can compare equal in the
  // dialog.
  current = face.substr(0, kFaceBytes - 1);
  // New texts carry the current face.
  geometry::TextDefaultSecondSet(current.data(), static_cast<int>(current.size()));
}

int16_t FontFaceValue(store::ValueHandle* out) {
  const std::string& face = FontCurrentFace();
  *out = face.empty() ? store::ValueEmpty()
                      : store::ValueStringMake(face.data(), static_cast<int>(face.size()));
  return 0;
}

int16_t FontChangeDialog(store::ValueHandle* out) {
  *out = store::ValueEmpty();
  char lines[kDialogLines][kDialogLineBytes] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "fntchg1", lines, kDialogLineBytes);
  // The buffer starts zeroed, so a line the lookup leaves empty takes the English text given here.
  auto line = [&](int i, const char* fallback) {
    const std::string text(lines[i], strnlen(lines[i], kDialogLineBytes));
    return text.empty() ? std::string(fallback) : text;
  };
  ui::ListDialogSpec spec;
  spec.caption = line(0, "Font Change");
  spec.label = line(1, "FONT");
  spec.okText = line(2, "OK");
  spec.cancelText = line(3, "CANCEL");
  spec.sorted = true;
  const FontListState& s = FontList();
  for (const LogFont& f : s.entries) {
    spec.entries.push_back(FaceOf(f));
    // If several entries share the current face, the last one is preselected.
    if (spec.entries.back() == s.current) spec.selected = static_cast<int>(spec.entries.size()) - 1;
  }
  int chosen = -1;
  const int answer = ui::ListDialogRun(store::ScreenWindow(), spec, &chosen);
  if (answer != ui::IDOK) return 0;
  // OK without a selection leaves chosen at -1: the current face is kept and, unless empty,
  // returned with 1.
  if (chosen >= 0) FontCurrentFaceSet(spec.entries[static_cast<size_t>(chosen)]);
  const std::string& face = FontCurrentFace();
  if (face.empty()) return 0;
  *out = store::ValueStringMake(face.data(), static_cast<int>(face.size()));
  return 1;
}

// The height comes from the caller, not from the font, and the escapement is not carried over; a
// weight of 0 becomes 400.
ui::FontSpec FontSpecOf(const LogFont& font, int height) {
  ui::FontSpec spec;
  spec.height = height;
  spec.width = 0;
  spec.weight = font.weight == 0 ? 400 : font.weight;
  spec.italic = font.italic != 0;
  spec.underline = font.underline != 0;
  spec.charset = font.charSet;
  spec.face = FaceOf(font);
  return spec;
}

// The face already handed to the text defaults is not reset with the list.
void FontListReset() { FontList() = FontListState{}; }

}  // namespace core
}  // namespace display
