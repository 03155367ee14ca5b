// Notch symbols and mark release. A notch symbol is a set of plain lines and
// arcs told apart by the owner code and part flag of their entries (part
// flag 0 the symbol's main element, 1 its other parts); the notch check
// turns selections into symbols or notch marks and strips them again, and
// a notch mark can be released from its group into a plain line.
#pragma once

#include <cstdint>
#include <vector>

#include "notches/notch_mark.h"
#include "store/values/value_heap.h"

namespace notches {

// Owner codes of the notch symbols, by the check's filter 2 to 5.
inline constexpr int16_t kSymbolSegment = 4;  // one or three lines
inline constexpr int16_t kSymbolPoint = 9;    // two lines and two arcs
inline constexpr int16_t kSymbolCode10 = 10;  // two lines and an arc
inline constexpr int16_t kSymbolCode11 = 11;  // three or more lines

inline constexpr int16_t kSymbolSet = 1;
inline constexpr int16_t kSymbolClear = 2;

// Type 1 writes the symbol shape of the filter (1 to 5) onto the selection
// (a list of element references), size by size; filter 1 turns the lines
// (and curves, as the line between their ends) into notch marks. Types 2
// and 3 clear: notch marks are released, other elements whose owner code
// the filter recognises (any under filter 0) lose owner code and part flag.
// 0; 1 for type 1 with filter 0 ("akigumod1" shown). A size whose
// selection does not fit the shape shows "akigumod2" and is left as it is.
int16_t NotchSymbolAttributesSet(int16_t type, int16_t filter, store::ValueHandle selection);

// Releases a notch mark (master or graded copy) and every copy of its
// master into plain lines; the mark's master leaves its block, the mark
// after it taking over both spacings so that it keeps its place, and a
// record left without marks goes. The new lines (the master's first, as
// the others' master); empty when the element is no notch mark.
std::vector<int16_t> NotchMarksRelease(int16_t mode, int16_t element);

// Stores the line of a notch mark's stroke (end A to end B) with the mark's
// attributes; its number, 0 when the element is no notch mark or the store
// refused the line. The mark stays.
int16_t NotchMarkToLine(int16_t element);

// Stores a new notch mark with the given element attributes (size, colour,
// pen kind, line style, width, group); its number, 0 when refused.
int16_t NotchMarkStoreWith(const NotchMarkBody& body, const int16_t* attrs);

}  // namespace notches
