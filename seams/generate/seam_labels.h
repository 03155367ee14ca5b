// The width labels of a seam entry: one or two texts between the pattern
// edge and its seam line that write the entry's width on the pattern, made
// for an entry and moved when the seam changed. A label keeps the placing
// parameter it was made with, so that a move places it by the same rule.
#pragma once

#include <cstdint>
#include <string>

namespace seams {

enum SeamLabelsMode : int16_t {
  kLabelsMove = 0,  // the existing labels get their new anchor and angle; the text stays
  kLabelsMake = 1,  // new labels
};

// Makes (or moves) the width labels of entry `entry` in `size`: one in the
// middle of the edge when both widths agree within 0.001, else one at a
// quarter with the start width and one at three quarters with the end
// width. `p` is the placing parameter of new labels (0: by the width);
// `suffix` follows the width in their text. Always 0.
int16_t SeamWidthLabelsMake(int16_t mode, int16_t size, int16_t entry, float p,
                            const std::string& suffix);

// The text a width label carries beside its number (its characters other
// than signs, points and digits, at most kLabelSuffixMax) and its placing
// parameter. false when `label` is no width label.
inline constexpr size_t kLabelSuffixMax = 10;
bool SeamWidthLabelRead(int16_t label, std::string& suffix, float& placing);

// The text of a width: "%6.2f" without its leading blanks and without a
// last "0" (1.5 gives "1.5", 12.25 "12.25").
std::string SeamWidthText(float width);

// Where the label's values are kept in the text element's floats.
inline constexpr int kLabelFloatHeight = 2;  // and the two after it
inline constexpr int kLabelFloatPlacing = 5;
inline constexpr int kLabelFloatAngle = 7;

}  // namespace seams
