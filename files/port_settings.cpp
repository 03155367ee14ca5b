// The port settings; see the header.
#include "files/port_settings.h"

#include <cstddef>
#include <cstring>

#include "files/settings_services.h"
#include "files/work_folder.h"
#include "store/files/par_file.h"

namespace files {

namespace {

constexpr int kSlot = 80;
constexpr int16_t kDefaults[kPortShorts] = {2, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1};

// The file's content, read and written by each run.
struct PortFileRecord {
  char program[kPortTextBytes] = {};  // folder of the communication program
  char output[kPortTextBytes] = {};   // device or file the plot output writes
  int16_t s[kPortShorts] = {};
};

PortSettingsRecord g_port;

int16_t PortFileIo(int16_t mode, PortFileRecord& r) {
  WorkFolderReturn();
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$port", ".par", path);
  // Block 2 is the two texts as two 42-byte records; they lie one after the
  // other in the record.
  static_assert(offsetof(PortFileRecord, output) == kPortTextBytes);
  return store::ParFileReadWrite(mode, path, nullptr, 0, r.program, 2, kPortTextBytes, r.s,
                                 kPortShorts);
}

int16_t InRange(int16_t v, int16_t lo, int16_t hi, int16_t otherwise) {
  return v >= lo && v <= hi ? v : otherwise;
}

// s9 and s10 are 2 or else 1; s8 1 or 2; s7 1 to 3.
void SwitchesCheck(int16_t* s) {
  s[7] = InRange(s[7], 1, 3, 1);
  s[8] = InRange(s[8], 1, 2, 1);
  s[9] = s[9] == 2 ? 2 : 1;
  s[10] = s[10] == 2 ? 2 : 1;
}

}  // namespace

PortSettingsRecord& PortSettings() { return g_port; }

int16_t PortSettingsRun(int16_t mode) {
  PortFileRecord r;
  if (PortFileIo(1, r) != 0) {
    r = PortFileRecord{};
    std::memset(r.program, ' ', kPortTextBytes);
    std::memset(r.output, ' ', kPortTextBytes);
    std::memcpy(r.s, kDefaults, sizeof r.s);
    PortFileIo(2, r);
  }
  int16_t* s = r.s;
  s[0] = InRange(s[0], 1, 9, 2);
  s[1] = InRange(s[1], 1, 9, 2);
  s[2] = InRange(s[2], 1, 9, 3);
  s[3] = InRange(s[3], 1, 9, 1);
  s[4] = InRange(s[4], 1, 9, 1);
  SwitchesCheck(s);
  if (mode == 1) {
    const SettingsServices& services = SettingsServicesGet();
    char texts[kSlot * 2];
    std::memset(texts, ' ', sizeof texts);
    std::memcpy(texts, r.program, kPortTextBytes);
    std::memcpy(texts + kSlot, r.output, kPortTextBytes);
    int16_t choices[64] = {};
    std::memcpy(choices, s, sizeof r.s);
    const int16_t answer =
        services.formRun != nullptr ? services.formRun("sys$port", texts, 2, 2, choices, 64) : 0;
    if (answer < 1 || answer == 2) return 0;
    std::memcpy(r.program, texts, kPortTextBytes);
    std::memcpy(r.output, texts + kSlot, kPortTextBytes);
    std::memcpy(s, choices, sizeof r.s);
    SwitchesCheck(s);
    PortFileIo(2, r);
  }
  SwitchesCheck(s);
  PortSettingsRecord& a = g_port;
  std::memcpy(a.program, r.program, kPortTextBytes);
  std::memcpy(a.output, r.output, kPortTextBytes);
  std::memcpy(a.serialLine, s, sizeof a.serialLine);
  a.plotOutputMode = s[7];
  a.digitizerMode = s[8];
  a.serialSwitch = s[9];
  a.digitizerSwitch = s[10];
  a.plotterPort = InRange(s[3], 1, 9, 1);
  a.digitizerPort = InRange(s[0], 1, 9, 1);
  a.digitizerThird = s[2];
  return 0;
}

void PortSettingsReset() { g_port = PortSettingsRecord{}; }

}  // namespace files
