// The size-table form, drawn as in-window panels: the 30 tables to choose
// from, the size range and group width, and the names and codes of the 100
// sizes in five blocks of twenty.
#pragma once

#include <cstdint>

#include "files/settings_services.h"
#include "files/size_settings.h"

namespace display {

// Shows the table (the current number marked), waits for one answer and reads
// every name, code and number back into the table.
files::SizeFormAnswer SizeTableFormRun(files::SizeCodeTable* table, int16_t tableNumber);

}  // namespace display
