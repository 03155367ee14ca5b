// The debug-trace sink, the beep and the event observer.
// Owns the sink (its kind and open file) and the registered observer.
#include "platform/trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/files.h"

namespace platform {
namespace {

// Keeps one process-wide state behind one mutex for two services: writing trace text to a chosen
// sink, and asking a registered observer about platform events. Writing or querying the sink first
// settles it from the environment, unless that has happened or a caller has set one. The functions
// ending in Locked expect the caller to hold the mutex, which is not recursive. A beep asks the
// observer first and reaches the terminal only on Perform.
struct TraceState {
  std::mutex lock;
  TraceSink sink = TraceSink::Off;
  FILE* file = nullptr;
  bool environmentRead = false;
  EventObserver observer;
};

TraceState& State() {
  static TraceState state;
  return state;
}

void CloseFileLocked(TraceState& s) {
  if (s.file != nullptr) fclose(s.file);
  s.file = nullptr;
}

// Drops the old sink before opening the new one, so a failed open leaves tracing off, not on the
// former sink.
int OpenSinkLocked(TraceState& s, TraceSink sink, const std::string& path) {
  CloseFileLocked(s);
  s.sink = TraceSink::Off;
  if (sink == TraceSink::File) {
    s.file = fopen(path.c_str(), "ae");
    if (s.file == nullptr) return errno == ENOENT ? kErrorPathNotFound : kErrorAccessDenied;
  }
  s.sink = sink;
  return 0;
}

// QUELMAR_TRACE chooses the sink once, unless a caller chose one before.
void ReadEnvironmentLocked(TraceState& s) {
  if (s.environmentRead) return;
  // Set before the open, so a path that fails is not tried again at every write.
  s.environmentRead = true;
  const char* value = getenv("QUELMAR_TRACE");
  if (value == nullptr || *value == '\0') return;
  if (std::string(value) == "-")
    OpenSinkLocked(s, TraceSink::Stderr, "");
  else
    OpenSinkLocked(s, TraceSink::File, value);
}

}  // namespace

int TraceSinkSet(TraceSink sink, const std::string& nativePath) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // An explicit choice, even Off, keeps the environment from overriding it later.
  s.environmentRead = true;
  return OpenSinkLocked(s, sink, nativePath);
}

TraceSink TraceSinkGet() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentLocked(s);
  return s.sink;
}

void TraceWrite(const std::string& text) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentLocked(s);
  FILE* out = s.sink == TraceSink::Stderr ? stderr : s.sink == TraceSink::File ? s.file : nullptr;
  if (out == nullptr) return;
  fwrite(text.data(), 1, text.size(), out);
  // Flushed per call, so the text does not sit in the stdio buffer if the process dies.
  fflush(out);
}

void EventObserverSet(EventObserver observer) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.observer = std::move(observer);
}

EventAction EventNotify(const PlatformEvent& event) {
  EventObserver observer;
  {
    TraceState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The copy stays callable even if another thread replaces the observer meanwhile.
    observer = s.observer;
  }
  // Called outside the lock: an observer may trace or register another.
  return observer ? observer(event) : EventAction::Perform;
}

void Beep() {
  PlatformEvent event;
  event.kind = PlatformEventKind::Beep;
  if (EventNotify(event) != EventAction::Perform) return;
  // Keeps the BEL byte out of a redirected stderr.
  if (isatty(STDERR_FILENO)) {
    const char bel = '\a';
    ssize_t ignored = write(STDERR_FILENO, &bel, 1);
    (void)ignored;
  }
}

void TraceReset() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  CloseFileLocked(s);
  s.sink = TraceSink::Off;
  s.environmentRead = false;  // as at start: QUELMAR_TRACE is read again
  s.observer = nullptr;
}

}  // namespace platform
