// Macro files (".mac"): the head line with the macro's name and title, the
// numbered command lines, and the names and comments of the symbols with the
// values of the commented scalars. The temporary macro "$$temp.mac" is the
// same format, rewritten whole while a macro is recorded so that an
// interrupted recording can be continued.
#pragma once

#include <cstdint>
#include <string>

namespace macros {

inline constexpr const char* kMacroTempName = "$$temp";

enum MacroFileWriteMode : int16_t {
  kMacroFileCreate = 1,  // folder/name.mac written afresh
  kMacroFileTemp = 2,    // the open temporary file rewritten
};
// 0, or 1 when the file cannot be opened (or no temporary file is open).
int16_t MacroFileWrite(int16_t mode, const char* folder, const char* name);
// Appends the lines and symbols of folder/name.mac to the current level.
// Reads only after MacroFileLoadArm (the load commands); 1 when the file
// cannot be opened.
int16_t MacroFileRead(const char* folder, const char* name);
void MacroFileLoadArm(bool armed);

// The temporary file: opened (created empty) at folder/$$temp.mac, closed.
int16_t MacroTempFileOpen(const char* folder);
void MacroTempFileClose();
bool MacroTempFileIsOpen();

// folder/name.mac.
std::string MacroFilePath(const char* folder, const char* name);

// The formatted value of a scalar as written: "%5.3f" cut to 8 characters,
// unless its whole-number part alone is longer (then it is written whole).
std::string MacroScalarText(float value);

// The macro text a file would hold, as one string with "\r\n" line ends.
std::string MacroFileText(const char* name);

}  // namespace macros
