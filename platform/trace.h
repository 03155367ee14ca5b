// The debug-trace sink, the beep and the event observer.
//
// The trace sink stands where a Windows program writes its debugger output:
// off by default, or stderr or a file.  The environment variable QUELMAR_TRACE
// sets it at the first write: "-" for stderr, any other text as a file path
// (appended to).
//
// The event observer sees every beep, program start and shell open before it
// happens.  The UI layer's scripted driver registers one so that headless runs
// log and test them instead of really beeping or opening; an observer may also
// sound the beep itself (the desktop's beep) and answer Skip.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class TraceSink {
  Off,     // trace texts are dropped
  Stderr,  // written to the standard error
  File,    // appended to a file
};
// Sets the sink.  File needs a native path; returns 0, or the open error code
// (the sink is then Off).
int TraceSinkSet(TraceSink sink, const std::string& nativePath);
TraceSink TraceSinkGet();
// Writes the text as it stands (no line feed added) when the sink is on.
void TraceWrite(const std::string& text);

enum class PlatformEventKind {
  Beep,          // one simple beep
  ProcessStart,  // a program start: args = argv, folder = working folder
  ShellOpen,     // a shell open: args = { native path }
};

struct PlatformEvent {
  PlatformEventKind kind = PlatformEventKind::Beep;
  std::vector<std::string> args;
  std::string folder;
};

// What the observer wants done with the event.
enum class EventAction {
  Perform,  // carry it out as usual
  Skip,     // treat it as done without doing it (a skipped program start gives
            // a handle whose program has ended with exit code 0)
  Fail,     // report it as failed (a program start as "not found", a shell
            // open as having no program for the document)
};

using EventObserver = std::function<EventAction(const PlatformEvent&)>;
// Registers the observer (an empty one removes it).
void EventObserverSet(EventObserver observer);

// Reports an event to the observer: its answer, or Perform when none is
// registered.  The platform's own beep, start and open call it.
EventAction EventNotify(const PlatformEvent& event);

// One simple beep: the observer decides; with no observer a BEL goes to the
// terminal when stderr is one.
void Beep();

// Removes the observer and turns the trace off; QUELMAR_TRACE is read again
// at the next write, as at start (tests).
void TraceReset();

}  // namespace platform
