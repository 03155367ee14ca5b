// Notches where two element lists meet: on a line crossing the seam, its
// strokes along that line (subtype 4), and at the corner where two lists
// cross, its strokes on the corner's bisector (subtype 5).
#pragma once

#include <cstdint>

#include "notches/notch_create.h"
#include "notches/notch_record.h"

namespace notches {

class NotchCopyIndex;

// The settings of the two forms ("ctemajnb.par" for subtype 4,
// "ctemajn2.par" for subtype 5: 10 floats, 7 shorts, laid out as the notch
// form's values). The read gives the defaults and 1 for a missing or
// unreadable file.
int16_t NotchCrossingFormRead(int16_t subtype, NotchFormValues& v);
void NotchCrossingFormWrite(int16_t subtype, const NotchFormValues& v);

// Mode 1 creates notches (record 0), asking for the two lists and the side
// of each in turn until the user gives none; modes 0 and -1 edit the given
// record with the form and a new side point; mode 2 places its mark again
// without form or question. ease: the ease table of the group's copies in
// the sizes, which an edit keeps (new marks carry none). copies: the copy
// index of a regeneration that edits, or none. 0.
int16_t CrossingLineNotchRun(int16_t mode, int16_t record, const NotchEaseTableType& ease,
                             NotchCopyIndex* copies = nullptr);
int16_t CornerNotchRun(int16_t mode, int16_t record, const NotchEaseTableType& ease,
                       NotchCopyIndex* copies = nullptr);

}  // namespace notches
