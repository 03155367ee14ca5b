// The text commands of the editing page: set the text of picked texts, fit a
// memo into a new box, scale texts, turn a text towards a pointed direction,
// replace one whole text by another throughout the pattern, and change the
// font name of picked texts. Texts are rewritten in place, so each keeps its
// number and whatever refers to it.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace editing {

// Types of TextElementsEdit.
enum TextEditType : int16_t {
  kTextSet = 1,      // values[0]: a string value with the new text
  kTextRefit = 2,    // values[0]: two points, the memo's new box
  kTextScale = 3,    // factor in (0.01, 100]
  kTextTurn = 4,     // asks for directions until none comes
  kTextReplace = 5,  // values[0] the text to find, values[1] its replacement
  kTextFont = 6,     // font: a string value with the face name
};

// list: element references (types 1 to 4 and 6); font: a string value or
// the empty value (the texts keep their own face). 0 done, 1 refused
// (nothing changed, except texts of types 1, 3 and 6 rewritten before the
// refusal).
int16_t TextElementsEdit(int16_t type, store::ValueHandle list, const store::ValueHandle* values,
                         float factor, store::ValueHandle font);

// The text and the face name of a text element's shorts (a face-name length
// above 31 counts as none).
std::string TextElementText(const int16_t* shorts);
std::string TextElementFace(const int16_t* shorts);
// Writes text and face behind the five leading shorts (the text padded to
// an even length); the text is cut to 255 bytes on a whole character, the
// face to 31 bytes.
void TextElementTextSet(int16_t* shorts, const std::string& text, const std::string& face);

// The text cut to at most max bytes without splitting a double-byte
// character.
std::string TextCutWhole(const std::string& text, int max);

// The bytes of a string value; empty for anything else.
std::string TextValueString(store::ValueHandle v);

// Keeps the current text settings (the four shorts and seven reals) and
// puts them back when it goes: the text commands set them for their own
// texts only.
class TextSettingsKeep {
 public:
  TextSettingsKeep();
  ~TextSettingsKeep();
  TextSettingsKeep(const TextSettingsKeep&) = delete;
  TextSettingsKeep& operator=(const TextSettingsKeep&) = delete;

 private:
  int16_t shorts_[4] = {};
  float reals_[7] = {};
};

}  // namespace editing
