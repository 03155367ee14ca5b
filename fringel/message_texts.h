// The texts of the library's dialogs and prompts by section and key, with
// built-in prompts that "KEPRIL.EDT" (current folder first, then the program
// folder) can replace.
#pragma once

#include <cstdint>
#include <string>

#include "fringel/call_utility.h"

namespace fringel {

inline constexpr const char* kMessageFileName = "KEPRIL.EDT";
inline constexpr size_t kSectionNameMax = 38;
inline constexpr size_t kKeyNameMax = 39;
inline constexpr size_t kTextMax = 127;

// Section numbers: the prompts of the pattern editor, then one per dialog.
enum MessageSection : int32_t {
  kSectionPrompts = 1,
  kSectionPatternEditor = 101,
  kSectionRegister = 102,
  kSectionFringeSelect = 103,
  kSectionHatchEditor = 104,
  kSectionHatchSelect = 105,
  kSectionLineAdd = 106,
};

class MessageTexts {
 public:
  // The built-in texts, then the message file when one is found.
  MessageTexts();
  // Reads one message file's bytes over the texts.
  void Parse(const std::string& bytes);
  // The text of a section and key; false (buffer untouched) when none.
  bool Get(int32_t section, int32_t key, std::string* text) const;

 private:
  struct Row {
    int32_t section = 0;
    int32_t key = 0;
    std::string text;
  };
  void Put(int32_t section, int32_t key, const std::string& text);
  GlobalArray<Row> texts_;
};

}  // namespace fringel
