// The archive of attached files that travels inside a saved pattern: the list
// of picture and side files a save collects, packing them into the temporary
// archive "$$TEMPKELD.lzh" in the work folder, appending it behind the last
// element record of the file in slot 2, and on loading copying it back out
// and unpacking it into the data folder. Packing and unpacking are
// quarnel's (quarnel/lzh.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

inline constexpr int kArchiveListMax = 266;    // paths the list holds
inline constexpr int kArchivePathBytes = 260;  // one list entry
inline constexpr int32_t kArchiveMaxBytes = 10000000;
inline constexpr int kSideFileFlagCount = 10;

// Modes of FileCompressRun.
enum ArchiveMode : int16_t {
  kArchiveStart = 1,    // delete the old temporary archive, start an empty list
  kArchiveAdd = 2,      // add the path given as text
  kArchivePack = 3,     // add the flagged side files, pack the list
  kArchiveAppend = 4,   // append the archive (or length 0) to slot 2, free the list
  kArchiveExtract = 5,  // read the archive at (page, offset) of slot 2 and unpack it
};

// Statuses: 0 done. Mode 2: 1 the path was left out (list full, or longer
// than 259 bytes). Mode 4: 1 an append to slot 2 failed. Mode 5: 1 no archive
// (length outside 1..10,000,000), 2 the archive could not be read or
// unpacked (ArchiveUnpackLast says what). Mode 1: 1 when no list could be
// started.
//
// Unpacking writes only into the data folder, and only members whose names
// AttachmentNameAllowed takes; nothing at all when the data folder is the
// program's or the settings folder. The side files are the work pattern's
// own and are replaced; any other existing file of the same name with other
// content is kept as it is.
int16_t FileCompressRun(int16_t mode, const char* text, int16_t page, int16_t offset);

// The temporary archive: work folder \ "$$TEMPKELD.lzh".
std::string ArchiveTempPath();

// The length field in front of a saved pattern's archive: the count of
// archive bytes behind it as a signed little-endian long, 0 for no archive.
inline constexpr int kArchiveLengthBytes = 4;
void ArchiveLengthEncode(int32_t length, uint8_t* bytes);
int32_t ArchiveLengthDecode(const uint8_t* bytes);
// Paths in the current list (tests and the save's diagnostics).
int16_t ArchiveListCount();

// The ten side-file flags kept with the environment: flag i set puts
// "$$temp" with extension i of ".chk", ".grn", ".eru", ".gbk" (5..10 none)
// from the data folder into the archive.
int16_t* SideFileFlags();

void PatternArchiveReset();

// Called by the pattern save around the packing of the archive: mode 4 with
// the element renumbering map (saved number - 1 -> work-file number) just
// before, mode 5 right after, so that side files can travel renumbered and
// be put back. Registered by the shell; nothing is called without it.
using SideFileSaveHook = void (*)(int16_t mode, const int16_t* map, int16_t count);
void SideFileSaveHookSet(SideFileSaveHook hook);

// Whether a file of that name may travel in a pattern's archive: a plain
// base name (no folder, drive, "." or ".."; at most 255 bytes, no control
// characters) that is not one the program reads itself (its forms, command
// table, messages, stroke font, settings and parameter files, work files,
// patterns and the temporary archive). The side files "$$temp" with the four
// side extensions are allowed.
bool AttachmentNameAllowed(const std::string& name);

// What the last unpacking (mode 5) did not do: members refused by their
// names, attachments kept because a file of that name with other content
// was there, and whether the archive was damaged or could not be written.
struct ArchiveUnpackReport {
  std::vector<std::string> refused;
  std::vector<std::string> kept;
  bool damaged = false;
};
const ArchiveUnpackReport& ArchiveUnpackLast();

}  // namespace files
