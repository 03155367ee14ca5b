// celmacro's message table and error texts.
#include "celmacro/messages.h"

#include <cerrno>

namespace celmacro {

const char* MessageText(MessageId id) {
  switch (id) {
    case MessageId::DataNotCorrect: return "The data is not correct.";
    case MessageId::NoOpener:
      // main looks for "%s" and replaces it with the path, so the text must keep it: without it
      // the replace would throw.
      return "The workbook %s was written, but no program to open it was found.";
  }
  return "";
}

ConversionError FileErrorOf(int errnum, const std::string& path) {
  // Errors that mean the same to the user share a number: a read-only file system (EROFS) gives
  // 70, like a refused access.
  switch (errnum) {
    case ENOENT: return {53, "File not found: " + path};
    case ENOTDIR: return {76, "Path not found: " + path};
    case EACCES:
    case EPERM:
    case EROFS: return {70, "Permission denied: " + path};
    case ENOSPC:
    case EDQUOT: return {61, "Disk full: " + path};
    default: return {75, "Path/File access error: " + path};
  }
}

std::string ErrorBeforeStartText(const ConversionError& error) {
  return std::to_string(error.number) + " " + error.description;
}

// Differs from ErrorBeforeStartText only in the " - " between number and description.
std::string StartErrorText(const ConversionError& error) {
  return std::to_string(error.number) + " - " + error.description;
}

}  // namespace celmacro
