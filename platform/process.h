// Child programs and the shell's "open".
//
// A program is started from an argument vector, never through a shell, so no
// text of a file name or setting can become a command.  Starts and shell opens
// are reported to the event observer first (trace.h), which may carry them out
// itself in headless runs.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A process handle: positive; 0 is none.
using ProcessHandle = int;

// Windows codes for the outcomes the callers tell apart.
inline constexpr int kWaitTimeout = 258;        // the program still runs
inline constexpr int kShellNoAssociation = 31;  // nothing opened the document

// Starts argv[0] with the arguments argv[1..] in the native folder (empty: the
// current one).  argv[0] without '/' is looked for on PATH.  Returns 0 with the
// handle, or: 2 the program does not exist, 5 it may not be run, 3 the folder
// does not exist, 87 an empty argv.
int ProcessStart(const std::vector<std::string>& argv, const std::string& folder,
                 ProcessHandle* handle);
// Starts argv[0] (as ProcessStart, in the current folder), hands it `input`
// as its whole standard input and waits for it to end.  Returns 0 with its
// exit code (a program that stopped reading before the end counts as failed
// when it exits 0 anyway), or ProcessStart's codes when it did not start.
int ProcessRunInput(const std::vector<std::string>& argv, const std::string& input, int* exitCode);
// Waits for the program to end, at most timeoutMs milliseconds (negative: no
// limit).  Returns 0 with *exitCode (may be null) when it ended, kWaitTimeout
// when it still runs, 6 for an unknown handle.  A program ended by a signal
// gives exit code 128 + the signal number.
int ProcessWait(ProcessHandle handle, int timeoutMs, int* exitCode);
// Forgets the handle; a running program goes on and is reaped when it ends.
int ProcessClose(ProcessHandle handle);

// Whether a program of this user runs whose file is named one of the names
// (its process name, or the last part of the path it was started by).
bool ProcessRunningNamed(const std::vector<std::string>& names);

// Splits a Windows command line into its argument vector by the rules of the
// Windows C run-time: blanks and tabs separate, double quotes group,
// backslashes are literal except before a double quote.
std::vector<std::string> CommandLineSplit(const std::string& commandLine);

// Opens a document or folder (native path) with the desktop's program for it,
// through xdg-open.  Returns 0 when it was handed over, 2/3 when the path does
// not exist, kShellNoAssociation when xdg-open is missing or reports failure.
int ShellOpen(const std::string& nativePath);

// Whether a program this process started is still running (an ended one not
// yet waited for counts as ended; nothing is reaped here).
bool ProcessesRunning();

// Forgets every handle (tests); running programs are left to end on their own.
void ProcessesReset();

}  // namespace platform
