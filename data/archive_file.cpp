// Archive files through the platform's file functions.
#include "data/archive_file.h"

#include <new>

#include "platform/files.h"

namespace data {

namespace {

// Moves whole archives between files and memory through the platform calls and turns a failing
// code into a sentence for the user. Once the file is open, `code` carries the first failure:
// later steps are skipped, but the handle is still closed before the function reports. Reading
// hands its bytes over only after everything succeeded; writing fills a second file and renames it
// onto the target as its last step.
std::string Reason(int code) {
  switch (code) {
    case platform::kErrorFileNotFound: return "it does not exist";
    case platform::kErrorPathNotFound: return "its folder does not exist";
    case platform::kErrorAccessDenied: return "access is denied";
    case platform::kErrorSharingViolation: return "another program is using it";
    case platform::kErrorDiskFull: return "the disk is full";
    case platform::kErrorNotEnoughMemory: return "there is not enough memory";
    default: return "error " + std::to_string(code);
  }
}

// The result is false in every case, so a failing path can set its text and leave in one
// statement.
bool Refuse(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool ArchiveFileRead(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
  platform::FileHandle file = platform::kNoFileHandle;
  int code =
      platform::FileOpenShared(path, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting, &file);
  if (code != platform::kErrorNone)
    return Refuse(error, "The archive " + path + " cannot be opened: " + Reason(code) + ".");
  int64_t size = 0;
  code = platform::FileSizeOf(file, &size);
  // A file of exactly 4294967295 bytes still passes; one byte more is refused before memory is
  // asked for.
  if (code == platform::kErrorNone &&
      (size < 0 || static_cast<uint64_t>(size) > kMaxArchiveFileBytes)) {
    platform::FileCloseHandle(file);
    return Refuse(error, "The file " + path + " is too large to be an archive.");
  }
  std::vector<uint8_t> read;
  if (code == platform::kErrorNone) {
    // Caught here rather than passed on, since an escaping exception would skip the close below.
    try {
      read.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      code = platform::kErrorNotEnoughMemory;
    }
  }
  size_t done = 0;
  if (code == platform::kErrorNone)
    code = platform::FileReadAt(file, 0, read.data(), read.size(), &done);
  platform::FileCloseHandle(file);
  // A read that reports success but brings 90 of 100 bytes counts as a failure, so a cut archive
  // is not passed on for decoding.
  if (code == platform::kErrorNone && done != read.size()) code = platform::kErrorGeneralFailure;
  if (code != platform::kErrorNone)
    return Refuse(error, "The archive " + path + " cannot be read: " + Reason(code) + ".");
  bytes = std::move(read);
  return true;
}

bool ArchiveFileWrite(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  // Being in the target's own folder keeps the rename within one volume.
  const std::string partial = path + ".partial";
  platform::FileHandle file = platform::kNoFileHandle;
  int code = platform::FileOpenShared(partial, platform::FileAccess::ReadWrite,
                                      platform::FileShare::DenyReadWrite,
                                      platform::FileDisposition::CreateAlways, &file);
  if (code != platform::kErrorNone)
    return Refuse(error, "The archive " + path + " cannot be written: " + Reason(code) + ".");
  size_t done = 0;
  code = platform::FileWriteAt(file, 0, bytes.data(), bytes.size(), &done);
  // Flushed before the rename, so the target's name is not given to bytes still waiting to be
  // written.
  if (code == platform::kErrorNone) code = platform::FileFlush(file);
  platform::FileCloseHandle(file);
  if (code == platform::kErrorNone) code = platform::FileRename(partial, path, true);
  if (code != platform::kErrorNone) {
    // Reached after a failed rename too. `code` is left alone, so the text names the failure that
    // came first.
    platform::FileRemove(partial);
    return Refuse(error, "The archive " + path + " cannot be written: " + Reason(code) + ".");
  }
  return true;
}

}  // namespace data
