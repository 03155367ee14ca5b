// The item forms of the menu-screen editor: the generator (item 12) makes
// menu-screen items kind by kind through the form "sys$gamn", the modifier
// (item 13) changes picked items through the same form, and the arranger
// (item 19) lines items up on the character-cell grid, moves them and
// changes their order in the drawing through the form "sys$gpos". Their
// form settings stay in "cgamen.par" and "cgapos.par".
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace macros {

// The kinds of the generator form (its first switch).
enum MenuScreenItemKind : int16_t {
  kItemKindTitledPanel = 1,
  kItemKindOpen = 2,  // has no group: makes nothing
  kItemKindSeparatorH = 3,
  kItemKindSeparatorV = 4,
  kItemKindFrame = 5,
  kItemKindBitmap = 6,
  kItemKindButton = 7,
  kItemKindTextField = 8,
  kItemKindNumberField = 9,
  kItemKindMessage = 10,
};

// The answers of the item form that are not changes.
enum ItemFormAnswer : int16_t {
  kItemFormAccept = 1,
  kItemFormEnd = 2,
  kItemFormPreview = 10,
};

// The answers of the arrange form, and the actions of MenuScreenItemArrange.
enum ArrangeAction : int16_t {
  kArrangeForm = 0,
  kArrangeRows = 1,
  kArrangeColumns = 2,
  kArrangeOneRow = 3,
  kArrangeSpreadRows = 4,
  kArrangeSpreadColumns = 5,
  kArrangeMove = 6,
  kArrangeToEnd = 7,
  kArrangeToFront = 8,
  kArrangeEnd = 9,
};

// Item 12: items are made until the form's End, or until a placement is not
// given. 1.
int16_t MenuScreenItemGenerate();
// Item 13: picked items are changed until an empty pick or the form's End. 1.
int16_t MenuScreenItemModify();
// Item 19 (action 0, through the form, until its End), or one action
// applied at once to the listed elements (no form, no ordering). 1.
int16_t MenuScreenItemArrange(int16_t action, store::ValueHandle list);

// The character cells of the in-window interface over the current view:
// mode 1 the cell of a world point, 2 the world point of the centre of
// cell (row, column), 3 a world point snapped to the centre of its cell.
enum CellPointMode : int16_t { kCellOfPoint = 1, kCellCentre = 2, kCellSnap = 3 };
void MenuScreenCellPoint(int16_t mode, geometry::PointF& point, int16_t& row, int16_t& column);

// The group an item of form kind `kind` gets (flagGroup for a button);
// false for the kind that has none.
bool MenuScreenKindGroup(int16_t kind, float flagGroup, int16_t& group);
// The style of a variant of a form kind; false when the variant is not made
// for that kind.
bool MenuScreenVariantStyle(int16_t kind, int16_t variant, int16_t& style);

}  // namespace macros
