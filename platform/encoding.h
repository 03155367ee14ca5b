// Shift-JIS (code page 932) and UTF-8.  Texts stay Shift-JIS inside the program
// and its files; they become UTF-8 where the desktop shows them or a native
// path needs them.  The conversion uses iconv's "CP932", which keeps '\' as a
// backslash and knows the NEC and IBM extensions.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a two-byte Shift-JIS character
// (0x81 to 0x9F and 0xE0 to 0xFC).
bool IsLeadByte(unsigned char byte);

// Converts the bytes; what cannot be converted becomes U+FFFD (to UTF-8) or
// '?' (to Shift-JIS) and the rest goes on.  Returns 0 when everything
// converted, 1 when something was replaced.  A NUL byte is kept as it is.
int Cp932ToUtf8(std::string_view cp932, std::string* utf8);
int Utf8ToCp932(std::string_view utf8, std::string* cp932);

}  // namespace platform
