// The message boxes of plotting: a key of the plot texts (category 14)
// shows its first line as the text and its second as the caption.
#pragma once

#include <cstdint>

namespace plot {

// The box of key with the exclamation icon; a first line that is a printf
// format takes the one whole number n ("%d").
void PlotMessageShow(const char* key);
void PlotMessageShow(const char* key, int n);
// The same box with an OK button and no icon.
void PlotNoticeShow(const char* key);

}  // namespace plot
