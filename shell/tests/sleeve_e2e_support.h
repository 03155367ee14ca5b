// Shared by the sleeve tool's end-to-end runs (sleeve_e2e_test.cpp and
// sleeve_edits_e2e_test.cpp): where the scripts lie and what reads the files
// a run leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "platform/ui/bgr_picture.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell::sleeve_e2e_cases {

namespace fs = std::filesystem;

inline const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "sleeve/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;
using programrun::ScriptCase;

// The pixels drawn (not black) inside the rectangle of a shot a run left in
// its work folder; -1 when there is no such shot.
inline long ShotDrawn(const std::string& home, const std::string& shot, platform::ui::Rect within) {
  const picturetest::Pixels p = picturetest::Load(programrun::WorkFolderOf(home) + "/" + shot);
  if (p.width <= 0) return -1;
  return static_cast<long>(picturetest::Drawn(picturetest::Crop(p, within)));
}

// The bytes of the one file of that name a run left under its home.
inline std::vector<char> LeftFileBytes(const std::string& home, const std::string& name) {
  for (const auto& f : fs::recursive_directory_iterator(home))
    if (f.path().filename() == name) {
      std::ifstream in(f.path(), std::ios::binary);
      return {std::istreambuf_iterator<char>(in), {}};
    }
  return {};
}

// Reads the live elements of the work file a run left open into `run`
// (and, with `texts`, each text's characters, "" for other kinds); false
// when the run left none open.
inline bool WorkLeftRead(const std::string& home, WorkRun& run,
                         std::vector<std::string>* texts = nullptr) {
  if (!programrun::WorkFileLeftOpen(home)) return false;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    run.all.push_back(programrun::LeftElementRead(n, kind, sc));
    if (texts == nullptr) return;
    // A text's characters follow ten bytes of its extra shorts.
    const char* bytes = reinterpret_cast<const char*>(sc.aux);
    texts->push_back(kind == store::kKindText ? std::string(bytes + 10, size_t(sc.aux[4])) : "");
  });
  programrun::WorkFileLeftClose(home);
  return true;
}

// The elements a run of the script leaves in the given folders, its slots
// ("@EDIT@\n" and the like, each once) filled with script lines.
// `texts`, when given, takes each element's text (empty but for texts).
inline WorkRun SlotScriptRun(const programrun::TestFolders& folders, const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& slots,
                             std::vector<std::string>* texts = nullptr) {
  std::string text = programrun::ScriptTextRead(kScripts / name);
  for (const auto& [slot, lines] : slots) text.replace(text.find(slot), slot.size(), lines);
  const std::string script = folders.home + "/" + name;
  std::ofstream(script) << text;
  const programrun::RunOutput out =
      programrun::ProgramRun(folders.home, folders.runtime, script, {}, 90);
  EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
  WorkRun run;
  WorkLeftRead(folders.home, run, texts);
  return run;
}

inline float FloatAt(const std::vector<char>& b, size_t at) {
  float v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Entry 1 of a kept working list: its item block's offset.
inline constexpr size_t kEntryItems = 6460 + 6042;

}  // namespace shell::sleeve_e2e_cases
