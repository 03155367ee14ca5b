// Text blocks and the help text. A text block is up to five lines kept
// under a name in "<name>.kny" in the data folder, placed at the cursor
// (dragged into place, as many copies as wanted) or fitted into a box. A
// line holds fixed text, "?" where the user types text at placing time, or
// "!set" for a line chosen from the text file "set.moj".
//
// "<name>.kny" is a parameter file of three blocks (470 bytes):
//   9 floats           character size of lines 1..5, three unused, the gap
//                      between lines
//   16 records of 26   texts of lines 1..5; records 9..13 five further 8-byte
//                      texts the form shows; the others unused
//   9 shorts           switches of lines 1..5 (1 on), three unused, the
//                      horizontal alignment (2 centred)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kTextBlockLines = 5;
inline constexpr int kTextBlockPlainMax = 14;  // bytes of a plain line placed
inline constexpr int kTextBlockBytes = 9 * 4 + 16 * 26 + 9 * 2;

struct TextBlockSet {
  std::array<float, 9> floats{};
  std::array<std::array<char, 26>, 16> records{};
  std::array<int16_t, 9> shorts{};

  float size(int line) const { return floats[static_cast<size_t>(line - 1)]; }
  float gap() const { return floats[8]; }
  bool on(int line) const { return shorts[static_cast<size_t>(line - 1)] == 1; }
  int16_t alignment() const { return shorts[8]; }
  // Record 1..16 up to its first zero byte (blanks kept).
  std::string record(int i) const;
  void recordSet(int i, const std::string& text);
};

// Every size 1.0, gap 0.2, empty texts, every short 1.
TextBlockSet TextBlockDefaults();
// Reads "<name>.kny" of the data folder (the defaults when it cannot be
// read: 1) and writes it (1 when it cannot be written).
int16_t TextBlockRead(const std::string& name, TextBlockSet& set);
int16_t TextBlockWrite(const std::string& name, const TextBlockSet& set);

// The text a plain line places: up to its first blank or zero byte, at most
// 14 bytes (whole characters).
std::string TextBlockPlainLine(const std::string& record);

// The block command of the tools page: name a string value. 0 once a
// placement at the cursor was started, else 1 (also for an empty or a
// refused name).
int16_t KanaTextPlaceRun(store::ValueHandle name);

// Opens the help text "zor.hlp" of the program folder in a text viewer,
// started without a shell; a viewer that cannot be started is told to the
// user. 1.
int16_t HelpShow();

}  // namespace editing
