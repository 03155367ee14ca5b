// The menu-screen editor and the macro pick symbols, held here until the
// macros are built. The editor tells the user that it is not available yet
// and answers 1; no pick symbol is registered.
#pragma once

#include <cstdint>

namespace macros {

int16_t MenuScreenEdit(int16_t mode);

}  // namespace macros
