// The armhole and sleeve tool as a whole (items 1 and 2 of the armhole and
// sleeve command): the creation choice, the armholes asked, the origin,
// the stages one after another, and the tool's files made on entry and
// cleared on leaving.
#pragma once

#include <cstdint>

namespace sleeve {

struct ItemFileNames;
struct SleeveToolState;

enum CreationChoice : int16_t {
  kChoiceCancel = -1,
  kChoiceNew = 0,  // a new item or a changed item
  kChoiceWithSettings = 2,
  kChoiceSizeExpansion = 3,
  kChoiceCallUp = 4,
};

// 1 (the command is finished).
int16_t SleeveToolRun(int16_t item);

// The creation choice panel: a CreationChoice.
int16_t CreationChoiceRun(SleeveToolState& state, ItemFileNames& names);

}  // namespace sleeve
