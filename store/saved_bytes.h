// A saved pattern or marker file read whole into memory, decoded without
// opening it as a work file: its header, its element entries and records.
// Readers that only look at a saved file (the file utility's preview cells)
// use these instead of the paged work-file path.
#pragma once

#include <cstdint>

#include "store/work_file.h"

namespace store {

// A header is possible when its count fits the index and both append
// positions agree with it; anything else is a damaged or foreign file.
bool WorkFileHeaderPossible(const WorkFileHeader& header);

// The fields of a 32-byte entry image as ElementEntryLocate reads them: the
// kind, the attribute block, and where its record lies (page, offset as
// stored).
void ElementEntryDecode(const uint8_t* entry, int16_t* kind, int16_t* attrs, int16_t* dataPage,
                        int16_t* dataOffset, int16_t* dataSize);

// Reads the record of `kind` that begins at byte `at` of a saved file's data
// part held whole in memory (`size` bytes), in the record layout of format
// `version`, as ElementRecordDecode reads it from slot 2. Kind 0 copies
// aux[0] bytes into rec. 0, or kRecordDamaged when a count does not fit the
// buffers or the record runs past the bytes.
int16_t ElementRecordFromBytes(int16_t version, int16_t kind, const uint8_t* bytes, int32_t size,
                               int32_t at, float* extent, void* rec, int16_t* aux);

}  // namespace store
