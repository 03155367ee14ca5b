// The message boxes of the pattern variables: texts of category 13, the
// first line the text (a name formatted into it where the text takes one),
// the second line the title, or the third for the keys that leave a blank
// line between.
#pragma once

namespace macros {

// Shows the key's box with OK; `name` fills a text that takes one.
void VarMessageShow(const char* key, const char* name = nullptr);
// The box of "mvaproc2": 1 all three lists, 2 this list, 3 nothing.
int VarClearAsk();

}  // namespace macros
