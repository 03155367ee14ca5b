// The notch command of the tools page: one command with subcommands, each
// checked for the input it needs and handed to its routine.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// Shows the warning box of a category-9 message key (first line as text,
// third as caption). Tests put a recorder in its place; nullptr restores
// the box.
using NotchWarningHandler = void (*)(const char* key);
void NotchWarningHandlerSet(NotchWarningHandler handler);
// Shows the warning of the key (through the test's recorder when set).
void NotchWarningShow(const char* key);
// The same for a message whose second line is the caption.
void NotchWarningShowTitled(const char* key);

// The subcommand of a tools-page item of the notch group; 0 for another item.
int16_t NotchSubcommandOfItem(int16_t item);

// Runs subcommand `code` with the values of the command's input steps
// (values[0..3]). The routine's result (0 done); 1 when a needed value is
// missing or refused; 0 for a code outside 1 to 18.
int16_t NotchCommandRun(int16_t code, const store::ValueHandle* values);

}  // namespace notches
