// Named mutexes and the single-instance lock file.
//
// Both live as files in the per-user runtime folder (RuntimeFolder): a named
// mutex exists while any process (or any handle in this process) keeps its
// file locked; the instance lock is an exclusive flock that the system drops
// when the holder ends, so a crashed copy never blocks the next start.
#pragma once

#include <string>

namespace platform {

// The per-user runtime folder: $XDG_RUNTIME_DIR/quelmar when XDG_RUNTIME_DIR
// names a folder, else /tmp/quelmar-<uid> (made with mode 0700 and refused
// when it is not a real folder owned by this user).  "" when neither can be
// made.
std::string RuntimeFolder();
// Uses this folder instead (tests); "" returns to the rule above.
void RuntimeFolderSet(const std::string& nativeFolder);

// A named-mutex handle: positive; 0 is none.
using MutexHandle = int;

// Creates the mutex, or opens it when it exists.  Returns 0 with the handle,
// *existed telling whether it was there before (may be null); or an error
// code: 87 for an empty name or one longer than 200 bytes, 5 when the runtime
// folder cannot be used.
int NamedMutexCreate(const std::string& name, MutexHandle* handle, bool* existed);
// True when a mutex of that name exists (held by this or another process);
// creates nothing.
bool NamedMutexExists(const std::string& name);
// Closes the handle; the mutex ends with its last handle.  0, or 6.
int NamedMutexRelease(MutexHandle handle);

enum class InstanceLockResult {
  Acquired,       // this process now holds the lock
  HeldElsewhere,  // another running copy holds it
  CannotCreate,   // the lock file cannot be made or opened
};
// A lock-file handle: positive; 0 is none.
using InstanceLockHandle = int;

// Takes the exclusive lock on the file of that name in the runtime folder.
// *handle is set only on Acquired.  A name with '/' or "..", an empty one or
// one over 200 bytes is CannotCreate.
InstanceLockResult InstanceLockAcquire(const std::string& name, InstanceLockHandle* handle);
// Drops the lock and closes the file: 0, or 6.
int InstanceLockRelease(InstanceLockHandle handle);

// Closes every mutex and lock handle and forgets the runtime folder (tests).
void SyncReset();

}  // namespace platform
