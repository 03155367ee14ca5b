// The file information form ("sys$fdtl") that opening and saving a pattern
// show: the file name, the seven texts of the information record, its date
// and number, and its switches, with the names the user gave the items and
// flags, and the history lists of three of the texts.
#pragma once

#include <cstdint>

namespace files {

// Shows the form for the shared information record (PatternInfo().shared)
// of the file name.extension. *answer: 1 cancel, 2 accept (the form's
// values are written back into the record), 3 choose another file, other
// values up to 10 end the form without writing back. The form's switches 2
// and 3 come back as the two options. Without a screen side the record is
// accepted as it stands (answer 2, options 0).
void PatternDetailForm(int16_t* answer, int16_t* option1, int16_t* option2, const char* name,
                       const char* extension);

// The date the form proposes, kept from the entry the file list handed out
// last (all zero: today's date). Cleared with the file index.
void DetailFormEntryDate(int16_t year, int16_t month, int16_t day);

}  // namespace files
