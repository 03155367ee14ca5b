// Stand-in of the interface-file runner's input (see the header).
#include "files/interface_file_run_standin.h"

#include <cstring>
#include <deque>
#include <string>

namespace files {

namespace {

// Keeps text inputs in a first-in, first-out queue: callers append them, the reader takes the
// oldest and reports it as an event of kind 3, and the reset drops the rest.
constexpr size_t kInputMax = 255;
std::deque<std::string> queued;

}  // namespace

int16_t InterfaceFileRun(int16_t* code, char* text, int16_t* length, int16_t* eventKind,
                         int16_t* button) {
  if (queued.empty() || text == nullptr || length == nullptr) return 0;
  const std::string next = queued.front();
  queued.pop_front();
  std::memcpy(text, next.data(), next.size());
  text[next.size()] = 0;
  *length = static_cast<int16_t>(next.size());
  if (code != nullptr) *code = 0;
  if (eventKind != nullptr) *eventKind = 3;
  if (button != nullptr) *button = 1;
  return 1;
}

void InterfaceFileRunQueue(const char* text) {
  std::string t = text != nullptr ? text : "";
  // Cut here so that the text and its terminating zero fit the reader's 256 bytes.
  if (t.size() > kInputMax) t.resize(kInputMax);
  queued.push_back(t);
}

void InterfaceFileRunReset() { queued.clear(); }

}  // namespace files
