/*
 * Turns hatch patterns into the bracketed key text of a table file and back, and copies their
 * fields to and from the parameter block. Load hands the file's bytes to Parse, which gathers keys
 * in one work record and appends it when the next bracket or the end comes; Save goes the other
 * way through Text. FolderSet decides where both look, so it comes first. Edits by index change
 * the rows in memory and reach the disk with Save.
 */
#include "fringel/hatch_table.h"

#include <algorithm>
#include <cctype>

namespace fringel {

namespace {

// The casts matter: toupper is undefined for a negative char, such as a byte above 127 where char
// is signed.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The eight keys of a row, each with the field it sets.
enum class HatchKey { Type, Width, Spacing, Angle };
struct KeyField {
  const char* text;
  bool yFamily;
  HatchKey key;
};
constexpr KeyField kKeys[] = {
    {"XLTYP=", false, HatchKey::Type},    {"XLSIZ=", false, HatchKey::Width},
    {"XKANK=", false, HatchKey::Spacing}, {"XLEAN=", false, HatchKey::Angle},
    {"YLTYP=", true, HatchKey::Type},     {"YLSIZ=", true, HatchKey::Width},
    {"YKANK=", true, HatchKey::Spacing},  {"YLEAN=", true, HatchKey::Angle},
};

// An overlong key is cut at 20 characters but still gets its '=', so it matches no entry of kKeys.
constexpr size_t kKeyMax = 20;
constexpr size_t kValueMax = 80;

}  // namespace

HatchRecord HatchRecordOfBlock(const FringelParamBlock& b) {
  HatchRecord r;
  // Filled by position, so the order must follow the members of HatchFamily. The name stays empty.
  r.x = HatchFamily{b.xType, b.xWidth, b.xSpacing, b.xSpacingReal, b.xAngle, b.xFactor};
  r.y = HatchFamily{b.yType, b.yWidth, b.ySpacing, b.ySpacingReal, b.yAngle, b.yFactor};
  return r;
}

void HatchRecordToBlock(const HatchRecord& r, FringelParamBlock* b) {
  b->xType = r.x.type;
  b->xWidth = r.x.width;
  b->xSpacing = r.x.spacing;
  b->xSpacingReal = r.x.spacingReal;
  b->xAngle = r.x.angle;
  b->xFactor = r.x.factor;
  b->yType = r.y.type;
  b->yWidth = r.y.width;
  b->ySpacing = r.y.spacing;
  b->ySpacingReal = r.y.spacingReal;
  b->yAngle = r.y.angle;
  b->yFactor = r.y.factor;
}

bool HatchTable::Load() {
  rows_.Clear();
  std::string bytes;
  if (!FileReadAll(Path(), &bytes)) return false;
  Parse(bytes);
  return true;
}

void HatchTable::Parse(const std::string& bytes) {
  rows_.Clear();
  // Not reset between rows: a key that a row leaves out keeps the value of the row before.
  HatchRecord work;
  size_t i = 0;
  const size_t n = bytes.size();
  auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  while (i < n) {
    while (i < n && byte(i) <= ' ') ++i;
    if (i >= n) break;
    if (bytes[i] == '[') {
      if (!work.name.empty()) rows_.Append(work);
      ++i;
      std::string name;
      const bool closed = BracketNameRead(bytes, &i, kHatchNameMax, false, &name);
      // The empty name keeps an unclosed row from being appended.
      work.name = closed ? name : std::string();
      continue;
    }
    std::string key;
    // A line end does not stop a key, so a line without '=' runs into the next one and the joined
    // key matches nothing.
    while (i < n) {
      const char c = bytes[i++];
      if (key.size() < kKeyMax || c == '=') key += c;
      if (c == '=') break;
    }
    std::string value;
    while (i < n && byte(i) >= ' ') {
      if (value.size() < kValueMax) value += bytes[i];
      ++i;
    }
    for (const KeyField& k : kKeys) {
      if (!SameText(key, k.text)) continue;
      HatchFamily& f = k.yFamily ? work.y : work.x;
      switch (k.key) {
        case HatchKey::Type: f.type = TextToInt(value); break;
        case HatchKey::Width: f.width = TextToInt(value); break;
        // Sets both forms: 7.9 gives spacingReal 7.9 and spacing 7.
        case HatchKey::Spacing: f.SpacingSet(TextToReal(value)); break;
        case HatchKey::Angle: f.angle = TextToReal(value); break;
      }
      break;
    }
  }
  if (!work.name.empty()) rows_.Append(work);
}

std::string HatchTable::Text() const {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  for (int i = 0; i < rows_.Count(); ++i) {
    const HatchRecord& r = *rows_.At(i);
    line("[" + r.name + "]");
    line("XLTYP=" + IntToText(r.x.type));
    line("XLSIZ=" + IntToText(r.x.width));
    // The real spacing is written and Parse derives the whole number again. The factor has no key,
    // so it comes back as 1.0.
    line("XKANK=" + RealToText(r.x.spacingReal));
    line("XLEAN=" + RealToText(r.x.angle));
    line("YLTYP=" + IntToText(r.y.type));
    line("YLSIZ=" + IntToText(r.y.width));
    line("YKANK=" + RealToText(r.y.spacingReal));
    line("YLEAN=" + RealToText(r.y.angle));
  }
  return out;
}

bool HatchTable::Save() const {
  if (rows_.Count() == 0) return FileDeleteIfAny(Path());
  return FileReplace(Path(), Text());
}

bool HatchTable::Read(int index, HatchRecord* out) const {
  const HatchRecord* r = rows_.At(index);
  if (r == nullptr) {
    out->name.clear();
    return false;
  }
  *out = *r;
  return true;
}

bool HatchTable::Replace(int index, const HatchRecord& row) {
  HatchRecord* r = rows_.At(index);
  if (r == nullptr) return false;
  *r = row;
  return true;
}

int HatchTable::Find(const std::string& name) const {
  // Append and Replace do not check names, so without this an empty name could match a nameless
  // row.
  if (name.empty()) return -1;
  for (int i = 0; i < rows_.Count(); ++i)
    if (SameText(rows_.At(i)->name, name)) return i;
  return -1;
}

}  // namespace fringel
