/*
 * Holds dialog and prompt texts under a section and key number and lets a message file override
 * them. The constructor appends the built-in prompts, then feeds the first readable file to Parse.
 * Parse follows the current section, turns section and key names into numbers through the two
 * tables, and passes known texts to Put. Get searches the same rows and reports a text that
 * neither source gave as absent, so a caller can keep its own default.
 */
#include "fringel/message_texts.h"

#include <cstring>
#include <iterator>

namespace fringel {

namespace {

struct SectionName {
  int32_t section;
  const char* name;
};
// Compared exactly, case included, with the bracketed names of the message file.
constexpr SectionName kSections[] = {
    {kSectionPrompts, "FRINGEL_PATERN_MAKE_MESSAGE"},
    {kSectionPatternEditor, "FRINGEL_PATERN_MAKE_DIALOG"},
    {kSectionRegister, "FRINGEL_REGISTER_DIALOG"},
    {kSectionLineAdd, "FRNGLN_LINEADD_DIALOG"},
    {kSectionFringeSelect, "FRINGEL_SELECT_DIALOG"},
    {kSectionHatchEditor, "HATCHING_MAKE_DIALOG"},
    {kSectionHatchSelect, "HATCHING_SELECT_DIALOG"},
};

// Links a name in the file to the number callers ask for. TITLE is 101 in one section and 102 in
// another, so a lookup needs the section as well as the name.
struct KeyName {
  int32_t section;
  int32_t key;
  const char* name;
};
// A dialog's title is stored under the section's own number. In section 101, keys such as 1115 and
// 1006 are also control numbers of the pattern editor.
constexpr KeyName kKeys[] = {
    {1, 0, "STARTP_CLICK"},
    {1, 1, "ENDP_CLICK"},
    {1, 2, "TAIKAKUP_CLICK"},
    {1, 3, "FLOATP1_CLICK"},
    {1, 4, "FLOATP2_CLICK"},
    {1, 5, "POINT_CLICK"},
    {1, 6, "ITEM_CLICK"},
    {1, 7, "DEL_YES_NO"},
    {1, 8, "DRAG_MOVE_POS"},
    {1, 9, "MOVE_FOR_ARROW"},
    {101, 101, "TITLE"},
    {101, 1115, "BUTTON_END"},
    {101, 1006, "BUTTON_CLICK"},
    {101, 1038, "BUTTON_NEWCLEAR"},
    {101, 1015, "BUTTON_FILEOPEN"},
    {101, 1037, "BUTTON_FILESAVE"},
    {101, 1016, "BUTTON_FILESAVEAS"},
    {101, 1012, "BUTTON_ADDITEM"},
    {101, 1011, "BUTTON_DELITEM"},
    {101, 1013, "BUTTON_MOVEITEM"},
    {101, 1014, "BUTTON_MOVEPNT"},
    {101, 1116, "STATIC_MAKEITEMTYPE"},
    {101, 1003, "RADIO_LINE"},
    {101, 1064, "RADIO_ARC4"},
    {101, 1065, "RADIO_ARC2"},
    {101, 1066, "RADIO_ARC0"},
    {101, 1004, "RADIO_BEZIER"},
    {101, 1063, "CHKBOX_GRID"},
    {101, 1117, "STATIC_LSIZE"},
    {102, 102, "TITLE"},
    {102, 1115, "BUTTON_END"},
    {102, 1039, "BUTTON_REGISTER"},
    {102, 1034, "BUTTON_FRONTPAGE"},
    {102, 1035, "BUTTON_NEXTPAGE"},
    {102, 1018, "CHKBOX_STARTPTN"},
    {102, 1020, "CHKBOX_MIDDLEPTN"},
    {102, 1022, "CHKBOX_ENDPTN"},
    {106, 106, "TITLE"},
    {106, 1119, "BUTTON_CANCEL"},
    {106, 1090, "BUTTON_ADD"},
    {106, 1092, "BUTTON_CHANGE"},
    {106, 1034, "BUTTON_FRONTPAGE"},
    {106, 1035, "BUTTON_NEXTPAGE"},
    {106, 1018, "CHKBOX_STARTPTN"},
    {106, 1020, "CHKBOX_MIDDLEPTN"},
    {106, 1022, "CHKBOX_ENDPTN"},
    {106, 1136, "STATIC_HABA"},
    {106, 1138, "STATIC_MIRI"},
    {106, 1139, "STATIC_COMENT"},
    {103, 103, "TITLE"},
    {103, 1118, "BUTTON_SELECT"},
    {103, 1119, "BUTTON_CANCEL"},
    {103, 1034, "BUTTON_FRONTPAGE"},
    {103, 1035, "BUTTON_NEXTPAGE"},
    {103, 1134, "BUTTON_PATERNMAKE"},
    {103, 1135, "BUTTON_FRNGLNADD"},
    {103, 1141, "BUTTON_FRNGLNCHG"},
    {103, 1143, "BUTTON_CHGFOLDER"},
    {103, 1144, "STATIC_ORGPOS"},
    {103, -101, "COMB_ORGPOS1"},
    {103, -102, "COMB_ORGPOS2"},
    {103, -103, "COMB_ORGPOS3"},
    {104, 104, "TITLE"},
    {104, 1120, "BUTTON_OK"},
    {104, 1119, "BUTTON_CANCEL"},
    {104, 1034, "BUTTON_FRONTPAGE"},
    {104, 1035, "BUTTON_NEXTPAGE"},
    {104, 1090, "BUTTON_ADD"},
    {104, 1091, "BUTTON_DEL"},
    {104, 1092, "BUTTON_CHANGE"},
    {104, 1121, "STATIC_NAME"},
    {104, 1122, "STATIC_HVEC"},
    {104, 1123, "STATIC_VVEC"},
    {104, 1124, "STATIC_LTYPE"},
    {104, 1125, "STATIC_LSIZE"},
    {104, 1126, "STATIC_DISTANCE"},
    {104, 1127, "STATIC_LEAN"},
    {104, 1143, "BUTTON_CHGFOLDER"},
    {105, 105, "TITLE"},
    {105, 1118, "BUTTON_SELECT"},
    {105, 1119, "BUTTON_CANCEL"},
    {105, 1034, "BUTTON_FRONTPAGE"},
    {105, 1035, "BUTTON_NEXTPAGE"},
    {105, 1132, "CHKBOX_BACKFILL"},
    {105, 1143, "BUTTON_CHGFOLDER"},
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kKeys) == 85);

// The prompts of the pattern editor until the message file replaces them.
constexpr const char* kBuiltInPrompts[] = {
    "Click the start point",     "Click the end point",
    "Click the opposite corner", "Click floating point 1",
    "Click floating point 2",    "Click a point",
    "Click an element",          "Delete it? (Yes = click, No = mode)",
    "Drag to the new position",  "Move with the arrow buttons",
};

// Negative, so Parse can tell an unrecognised section by its sign.
constexpr int32_t kUnknown = -1;

int32_t SectionOf(const std::string& name) {
  for (const SectionName& s : kSections)
    if (name == s.name) return s.section;
  return kUnknown;
}

// Success is told by the result and not by a special key value, because keys can be negative
// themselves: COMB_ORGPOS1 is -101.
bool KeyOf(int32_t section, const std::string& name, int32_t* key) {
  for (const KeyName& k : kKeys)
    if (k.section == section && name == k.name) {
      *key = k.key;
      return true;
    }
  return false;
}

}  // namespace

MessageTexts::MessageTexts() : texts_(10) {
  // A prompt's position is its key, so reordering kBuiltInPrompts would show the wrong prompt for
  // a step.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kBuiltInPrompts)); ++i)
    texts_.Append(Row{kSectionPrompts, i, kBuiltInPrompts[i]});
  std::string bytes;
  // The second path is tried only when the first cannot be read; the two files are not merged.
  if (FileReadAll(kMessageFileName, &bytes) ||
      FileReadAll(ExeFolderGet() + kMessageFileName, &bytes))
    Parse(bytes);
}

// Keeps one row per section and key, which lets Get stop at its first match. A key given twice in
// the file ends with the later text.
void MessageTexts::Put(int32_t section, int32_t key, const std::string& text) {
  for (int i = 0; i < texts_.Count(); ++i) {
    Row* r = texts_.At(i);
    if (r->section == section && r->key == key) {
      r->text = text;
      return;
    }
  }
  texts_.Append(Row{section, key, text});
}

void MessageTexts::Parse(const std::string& bytes) {
  const size_t n = bytes.size();
  size_t i = 0;
  int32_t section = kUnknown;
  auto lineSkip = [&] {
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
  };
  while (i < n) {
    while (i < n && static_cast<unsigned char>(bytes[i]) < '!') ++i;
    if (i >= n) break;
    const char first = bytes[i];
    if (first == ';') {
      lineSkip();
      continue;
    }
    if (first == '[') {
      ++i;
      std::string name;
      const bool closed = BracketNameRead(bytes, &i, kSectionNameMax, true, &name);
      // An unclosed bracket ends the parse; texts put before it stay.
      if (!closed) break;
      // An unrecognised section gives kUnknown, and its keys are passed over until the next
      // bracket.
      section = SectionOf(name);
      lineSkip();
      continue;
    }
    std::string name;
    bool equals = false;
    while (i < n) {
      const char c = bytes[i++];
      if (c == '=') {
        equals = true;
        break;
      }
      // Line ends are left out of the name but do not end it: "ABC" alone on a line before
      // "TITLE=x" reads as ABCTITLE, which is no known key.
      if (c != '\r' && c != '\n' && name.size() < kKeyNameMax) name += c;
    }
    if (!equals) break;
    int32_t key = 0;
    const bool known = section >= 0 && KeyOf(section, name, &key);
    if (known) {
      std::string text;
      while (i < n && bytes[i] != '\r' && bytes[i] != '\n') {
        // Text beyond 127 bytes is read and dropped. An empty text is stored too and blanks a
        // built-in prompt.
        if (text.size() < kTextMax) text += bytes[i];
        ++i;
      }
      Put(section, key, text);
    }
    lineSkip();
  }
}

bool MessageTexts::Get(int32_t section, int32_t key, std::string* text) const {
  for (int i = 0; i < texts_.Count(); ++i) {
    const Row* r = texts_.At(i);
    if (r->section == section && r->key == key) {
      *text = r->text;
      return true;
    }
  }
  return false;
}

}  // namespace fringel
