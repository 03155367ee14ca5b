// Private-profile (INI) files with the Windows read and write rules.
//
// Sections and keys are found without regard to ASCII case (the second byte of
// a two-byte Shift-JIS character is never folded); the first of two equal
// sections or keys counts.  Values lose their surrounding blanks and one pair
// of matching quotes.  Lines beginning with ';' are comments.  Writing keeps
// every other line of the file as it was, writes "key=value", and replaces the
// file in one step so that a failed write leaves the old file.  Texts are bytes
// (Shift-JIS) and are not converted.  Paths are native.
#pragma once

#include <string>

namespace platform {

// Reads a value, or a list:
//   section null: the names of all sections;
//   key null:     the names of the keys of the section;
// each name ends with a NUL and the list with a second NUL.
// A missing file, section or key gives the default (null: ""), without its
// trailing blanks.  The result is the number of bytes placed before the
// terminating NUL.  When a value does not fit, size - 1 bytes are placed and
// size - 1 is returned; when a list does not fit, it is cut, ends with two
// NULs and size - 2 is returned.  Nothing is written for size 0.
int ProfileStringGet(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size, const std::string& path);
// The same without a size limit: the value, or the list as each name followed
// by its NUL (without the closing second NUL).
std::string ProfileStringGet(const char* section, const char* key, const char* defaultValue,
                             const std::string& path);

// Reads a whole number: the default when the key is missing or its value is
// empty; otherwise the number the value begins with (decimal with an optional
// sign, or hex after "0x"), 0 when it begins with none.
int ProfileIntGet(const char* section, const char* key, int defaultValue, const std::string& path);

// Writes a value, creating the file and the section when they are missing:
//   value null: deletes the key;  key null: deletes the section.
// All three null only flushes, which has nothing to do here.  Returns 0; 87
// for a null section with a key, an empty name, a line break in any text, ']'
// in a section name or '=' in a key (each would turn into other lines or keys
// when read back); or the file error code (3, 5, 112, ...), the old file then
// being left as it was.
int ProfileStringWrite(const char* section, const char* key, const char* value,
                       const std::string& path);

}  // namespace platform
