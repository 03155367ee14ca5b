// Text files: up to 15 prepared text lines (notes, labels, standard
// instructions) kept under a set name with their size, writing direction,
// alignment and number of copies, placed as texts or memos at points the
// user gives. A "?" in a line is asked for when the line is placed.
//
// The file is the set name with the extension ".moj" in the current folder,
// a parameter file of three blocks (686 bytes):
//   45 floats          heights of lines 1..15, pitches of lines 1..15,
//                      numbers of copies of lines 1..15 (whole numbers)
//   16 records of 26   texts of lines 1..15 (blank-padded; a text ends at
//                      its first blank); record 16 the set's name
//   45 shorts          selection of lines 1..15 (the line number, 0 when not
//                      selected), writing direction (1 vertical, otherwise
//                      horizontal), alignment (1 left, 2 centre, 3 a memo in a
//                      box; other values are the horizontal alignment)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kTextFileLines = 15;
inline constexpr int kTextFileRecords = 16;
inline constexpr int kTextFileRecordBytes = 26;
inline constexpr int kTextFileBytes = 45 * 4 + kTextFileRecords * kTextFileRecordBytes + 45 * 2;

struct TextFileSet {
  std::array<float, 45> floats{};  // heights, pitches, copies
  std::array<std::array<char, kTextFileRecordBytes>, kTextFileRecords> records{};
  std::array<int16_t, 45> shorts{};  // selections, directions, alignments

  float height(int line) const { return floats[line - 1]; }
  float pitch(int line) const { return floats[kTextFileLines + line - 1]; }
  int copies(int line) const;
  int16_t selected(int line) const { return shorts[line - 1]; }
  int16_t direction(int line) const { return shorts[kTextFileLines + line - 1]; }
  int16_t alignment(int line) const { return shorts[2 * kTextFileLines + line - 1]; }
  // The text of line 1..16 up to its first blank or zero byte.
  std::string text(int line) const;
  // Record 1..16 blank-padded from text (cut on a whole character).
  void textSet(int line, const std::string& text);
};

// A new set: blank texts, the name in record 16, every float 1.0, line i
// selected as i, direction 2 and alignment 2.
TextFileSet TextFileSetNew(const std::string& name);

// A set name as the user typed it: false for a name that would reach
// another folder (a folder separator, "..", a drive) or is empty.
bool TextSetNameSafe(const std::string& name);

// Reads and writes "<name>.moj" in the current folder: 0, 1 when it cannot
// be read or written.
int16_t TextFileSetRead(const std::string& name, TextFileSet& set);
int16_t TextFileSetWrite(const std::string& name, const TextFileSet& set);

// Type 1 places lines of the set (form "sys$moj2"); type 2 edits the set
// (form "sys$moj1"); type 3 composes one chosen line into outText (at least
// 256 bytes) and its length into *outLength (0 when none) without placing
// it. name: a string value, the set's name. 0, or 1 when the file is missing
// (types 1 and 3) or the name is refused.
int16_t TextFileLinesPlace(int16_t type, store::ValueHandle name, char* outText = nullptr,
                           int16_t* outLength = nullptr);

}  // namespace editing
