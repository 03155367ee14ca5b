// Element index entries (32 bytes each in the index part of a work file) and
// element data records (variable length in the data part): locating, reading
// and writing entries and single entry fields, and the codec that moves an
// element's record between the data part and the caller's buffers, kind by
// kind.
#pragma once

#include <cstdint>

namespace store {

// Element kinds (byte 0 of the entry); a retired element keeps kind + 100.
enum ElementKind : int16_t {
  kKindRaw = 0,  // not an element: a raw byte run (environment blocks)
  kKindPoint = 1,
  kKindLine = 2,
  kKindArc = 3,  // arc or circle
  kKindValueLabel = 4,
  kKindCurve = 7,  // curve through points
  kKindPolyline = 8,
  kKindPointText = 9,    // point list with a text and 14 further floats
  kKindPictureBmp = 10,  // picture frames: BMP, JPEG, EMF, WMF
  kKindPictureJpeg = 11,
  kKindPictureEmf = 12,
  kKindPictureWmf = 13,
  kKindNotchMark = 20,
  kKindCompositeMark = 22,
  kKindText = 32,
  kKindMenuItem = 33,
  kKindOutline = 40,  // combined outline
  kKindOutlineMerged = 41,
  kKindOutlineHatched = 42,
  kKindNotchDef = 91,
  kKindSeamRecord = 92,
  kKindRetired = 100,  // added to the kind of a retired element
};

// Caller buffers handed to the codec must be at least this large: the rec
// buffer holds 1,500 outline points or a whole seam-allowance record, the aux
// buffer the counts, heads and texts of every kind.
inline constexpr int kElementRecBytes = 12000;
inline constexpr int kElementRecFloats = kElementRecBytes / 4;
inline constexpr int kElementAuxShorts = 2048;
inline constexpr int kElementAuxBytes = kElementAuxShorts * 2;
inline constexpr int kSeamRecordBytes = 9606;
inline constexpr int16_t kCurveMaxPoints = 15;
inline constexpr int16_t kPolylineMaxPoints = 256;
inline constexpr int16_t kOutlineMaxPoints = 1500;
inline constexpr int16_t kOutlineMaxEntries = 270;

// Result of the codec for a record whose counts do not fit its buffers.
inline constexpr int16_t kRecordDamaged = 2;

// The attribute block: six shorts held in memory for entry bytes 2-6 and 8-9.
enum ElementAttr : int {
  kAttrSize = 0,
  kAttrColour = 1,
  kAttrPenKind = 2,
  kAttrLineKind = 3,
  kAttrLineWidth = 4,
  kAttrGroup = 5,
  kAttrCount = 6,
};

// Entry modes.
enum EntryMode : int16_t { kEntryRead = 1, kEntryWrite = 2, kEntryAppend = 3 };

// Mode 1 reads element n's entry into the outputs; 2 rewrites it; 3 appends a
// new entry and returns its number in *number. Writing zeroes bytes 7, 10-11
// and 18-31, or sets them from links (a buffer of the kInfoLinks field, as
// ElementInfoFieldIo writes it) when given, and stores the slot in byte 1.
// 0, 1 for a bad number, or the page cache's failure.
int16_t ElementEntryLocate(int16_t slot, int16_t mode, int16_t* kind, int16_t* attrs,
                           int16_t* dataPage, int16_t* dataOffset, int16_t* dataSize,
                           int16_t* number, const void* links = nullptr);

// What mode 1 of ElementEntryLocate gives, from a raw 32-byte entry already
// read (ElementEntriesRead): for walks that read many entries a page at a time.
void ElementEntryDecode(const uint8_t* entry, int16_t* kind, int16_t* attrs, int16_t* dataPage,
                        int16_t* dataOffset, int16_t* dataSize);

// The raw 32-byte entry: mode 1 reads (returns byte 0 in *kind), 2 puts *kind
// into byte 0 and writes (sets the modified flag). No journal.
int16_t ElementEntryRawIo(int16_t slot, int16_t mode, int16_t number, int16_t* kind,
                          uint8_t* entry);
// The kind bytes (entry byte 0) of entries first..first + count - 1 into
// kinds, a page of entries at a time: for the walks over every element that
// look for one kind. Entries past the slot's element count give 0. 0, or 1
// for a bad slot or when the page cache fails.
int16_t ElementKindsRead(int16_t slot, int16_t first, int16_t count, uint8_t* kinds);
// The raw entries first..first + count - 1 into entries (count x 32 bytes)
// in the same way: for the walks that read every element's links.
int16_t ElementEntriesRead(int16_t slot, int16_t first, int16_t count, uint8_t* entries);
// Hands the raw entries first..last (at most the slot's element count) to
// visit one by one, in place in a block of index pages read at once: for
// walks that look at every entry once and keep few. 0, or 1 for a bad slot
// or when the page cache fails.
using ElementEntryVisit = void (*)(void* context, int16_t number, const uint8_t* entry);
int16_t ElementEntriesVisit(int16_t slot, int16_t first, int16_t last, ElementEntryVisit visit,
                            void* context);
// The write count (PagedFileWriteStamp) of the latest write to the data
// pages that hold the record a raw entry points at (its data position and
// size), or of the data part's attaching when none was written since: a
// value worked out from that record, with the same entry, when the count
// stood at s still holds while this is at most s. Work file 1 only; any
// other slot, or an entry with no sound position, gives the largest count
// (never holds).
uint64_t ElementRecordWriteStamp(int16_t slot, const uint8_t* entry);
// As ElementEntryRawIo; a write to slot 1 is journalled before and after.
int16_t ElementEntryIo(int16_t slot, int16_t mode, int16_t number, int16_t* kind, uint8_t* entry);

// Entry fields (see the table in element_records.cpp).
enum ElementInfoField : int16_t {
  kInfoLinks = 0,       // owner code, owner, bytes 18-31: 18 bytes
  kInfoOwnerCode = 1,   // byte 7 as a short
  kInfoOwner = 2,       // bytes 10-11
  kInfoHundredths = 3,  // bytes 18-21 as two floats (stored x 100)
  kInfoName = 4,        // bytes 26-31
  kInfoFourBytes = 5,   // bytes 22-25
  kInfoMaster = 6,      // bytes 18-19
};
// The modes of ElementInfoFieldIo and ElementInfoIo.
enum ElementInfoMode : int16_t {
  kInfoRead = 1,   // the field into buffer
  kInfoWrite = 2,  // buffer into the field
};
int16_t ElementInfoFieldIo(int16_t slot, int16_t mode, int16_t number, int16_t field, void* buffer);
// As ElementInfoFieldIo; a write to slot 1 is journalled before and after.
int16_t ElementInfoIo(int16_t slot, int16_t mode, int16_t number, int16_t field, void* buffer);

// Codec modes.
enum RecordMode : int16_t {
  kRecordRead = 1,
  kRecordRewrite = 2,
  kRecordAppend = 3,
  kRecordWhere = 4
};

// Moves an element's record. rec is the geometry buffer (floats, or raw bytes
// for kinds 0, 91 and 92), aux the count block. Mode 1 reads at (page,
// offset) and leaves the position after it there; 2 rewrites in place; 3
// appends at the slot's data append position and returns its start and total
// length; 4 only returns the append position. Kind 0 moves aux[0] bytes of
// rec. 0, the page cache's failure (1), or kRecordDamaged when a count read
// from the file does not fit the buffers (nothing beyond them is touched).
int16_t ElementRecordDecode(int16_t slot, int16_t mode, int16_t* dataPage, int16_t* dataOffset,
                            int16_t* size, int16_t kind, float* extent, void* rec, int16_t* aux);

// Mode 1 of ElementRecordDecode for a point (two floats), a line (four) or a
// notch mark (ten, behind its extent, which is not read), whose records are
// alike in every layout, copied straight from the page cache at (page,
// offset): for walks that read many of them.
// 0, or the page cache's failure (1); 1 for any other kind.
int16_t ElementPointsRecordRead(int16_t slot, int16_t page, int16_t offset, int16_t kind,
                                float* rec);

// One record rewritten in place by ElementRecordsRewrite: where it lies, as
// mode 2 of ElementRecordDecode takes it, and what is written there.
struct RecordRewrite {
  int16_t page = 0;
  int16_t offset = 0;
  int16_t kind = 0;
  float* extent = nullptr;
  void* rec = nullptr;
  int16_t* aux = nullptr;
};
// Mode 2 of ElementRecordDecode for several records in turn: the same bytes
// written at the same places, but records that follow one another in the
// data part go to the page cache in one write. 0, or the first failure.
int16_t ElementRecordsRewrite(int16_t slot, const RecordRewrite* records, int count);

// ElementRecordDecode in the record layout of format version 10008, whatever
// the slot's version: a text is its count block (second short stored as 0)
// and one text of the length in the fifth short; a menu-screen item's text
// has the length in the count block's third short; a seam-allowance record
// is its whole 9,606 bytes. Outlines (40-42) and kinds above 92 write
// nothing. (ElementRecordDecode itself reads and writes a slot-2 file of
// version 10008 or below in that file's own layout, and the menu-screen item
// of a file of version 10003 or below with an 8-byte middle part.)
int16_t ElementRecordIo10008(int16_t slot, int16_t mode, int16_t* dataPage, int16_t* dataOffset,
                             int16_t* size, int16_t kind, float* extent, void* rec, int16_t* aux);

// The record size a new element of this kind needs (-1 for kinds that are
// always appended).
int32_t ElementRecordSize(int16_t kind, const void* rec, const int16_t* aux);

// The size of a new record and the reuse search: *mode 2 with (page, offset)
// and *number of the retired element whose space is taken, or *mode 3 when the
// record is to be appended (*number 0).
void ElementDataSize(int16_t kind, const void* rec, const int16_t* aux, int32_t* size,
                     int16_t* mode, int16_t* number, int16_t* dataPage, int16_t* dataOffset);

}  // namespace store
