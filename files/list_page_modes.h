// The modes of ListPageOutput, the page a file list is written on.
#pragma once

#include <cstdint>

namespace files {

// The columns of a row of the list page.
inline constexpr int16_t kListPageColumns = 76;

enum ListPageMode : int16_t {
  kListPageOpen = 0,             // opens the page
  kListPageNextLine = 1,         // next line; a full page waits for its button first
  kListPageText = 2,             // text on the current row
  kListPageFinish = 3,           // the closing buttons; the number of the one chosen
  kListPageEraseLast = 4,        // erases the last line
  kListPageEraseRow = 5,         // erases the current row from the column on
  kListPageNextLineCleared = 6,  // next line; a full page is cleared at once
};

}  // namespace files
