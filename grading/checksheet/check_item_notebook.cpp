// Item notebooks.
#include "grading/checksheet/check_item_notebook.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/grading_settings.h"
#include "platform/ui/dialogs.h"
#include "store/files/file_io.h"
#include "store/files/file_open_modes.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"

namespace grading {

namespace {

// Opens, edits, reorders and closes small notebook files of names and tags. CheckSheetNotebook is
// the entry point and hands each mode to a helper that works on the caller's open-file object.
// Records are read and written straight in the file, while counts, titles and the current page
// change only in the header in memory. That header is written when a notebook is created and again
// at the close, so edits need the close to take lasting effect. The open must come first, since
// the other modes fail without a handle.
constexpr const char* kSlotNames[kNotebookSlots] = {
    "input", "entity", "dist",  "form",  "modify", "aijirs", "nuisro", "",       "",
    "",      "",       "vleng", "vdist", "vwide",  "vhigt",  "vdef",   "vawase", "vform"};

// How long an open waits for another program that holds the notebook.
constexpr int kLockedTries = 10;
constexpr int16_t kLockedWaitMs = 1000;

using Header = CheckSheetNotebookHeader;
using Open = CheckSheetNotebookFile;

// One field list serves both directions: a LeFieldReader fills h from bytes and a LeFieldWriter
// turns h into bytes, so the two layouts cannot drift apart.
template <typename Io, typename H>
void HeaderFields(Io&& io, H& h) {
  io.Short(0, h.pageCount);
  io.Short(2, h.currentPage);
  io.Short(4, h.firstRow);
  io.Shorts(20, h.recordCounts, kNotebookPagesMax);
  io.Bytes(60, &h.titles[0][0], sizeof h.titles);
}

struct Record {
  char name[kCheckNameBytes] = {};
  char tag[kCheckTagBytes] = {};
};

template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  io.Bytes(0, r.name, sizeof r.name);
  io.Bytes(kCheckNameBytes, r.tag, sizeof r.tag);
}

// Page and number count from 1 and must be checked by the caller. Page 2, record 3 gives 300 + 600
// + 40 = 940; the last record, 30 on page 20, starts at 12,280.
int32_t RecordOffset(int page, int number) {
  return kNotebookHeaderBytes + kNotebookPageBytes * (page - 1) +
         kNotebookRecordBytes * (number - 1);
}

// The offsets stay below 12,300 bytes, so one 16-bit extra carries them.
void Read(const Open& b, int32_t offset, int count, uint8_t* bytes) {
  // Bytes that the read does not fill stay zero.
  std::memset(bytes, 0, static_cast<size_t>(count));
  int16_t status = 0;
  store::FileReadRecord(b.handle, 0, static_cast<int16_t>(offset), 0, static_cast<int16_t>(count),
                        bytes, &status);
}

void Write(const Open& b, int32_t offset, int count, const uint8_t* bytes) {
  int16_t status = 0;
  store::FileWriteRecord(b.handle, 0, static_cast<int16_t>(offset), 0, static_cast<int16_t>(count),
                         bytes, &status);
}

Record RecordRead(const Open& b, int page, int number) {
  uint8_t bytes[kNotebookRecordBytes];
  Read(b, RecordOffset(page, number), kNotebookRecordBytes, bytes);
  Record r;
  RecordFields(store::LeFieldReader{bytes}, r);
  return r;
}

void RecordWrite(const Open& b, int page, int number, const Record& r) {
  uint8_t bytes[kNotebookRecordBytes] = {};
  RecordFields(store::LeFieldWriter{bytes}, r);
  Write(b, RecordOffset(page, number), kNotebookRecordBytes, bytes);
}

void HeaderWrite(const Open& b) {
  // Zeroing the buffer puts the zeros into bytes 6 to 19, which HeaderFields does not touch.
  uint8_t bytes[kNotebookHeaderBytes] = {};
  HeaderFields(store::LeFieldWriter{bytes}, b.header);
  Write(b, 0, kNotebookHeaderBytes, bytes);
}

// A header is outside input: its counts and its current page are bounded
// before anything is read or written through them.
void HeaderBound(Header& h) {
  h.pageCount = std::clamp<int16_t>(h.pageCount, 0, kNotebookPagesMax);
  for (int g = 0; g < kNotebookPagesMax; ++g)
    h.recordCounts[g] =
        g < h.pageCount ? std::clamp<int16_t>(h.recordCounts[g], 0, kNotebookRecordsMax) : 0;
  // A current page of 0 is kept as the valid "none". With 3 pages, a stored 7 becomes 1 and a
  // stored 0 stays 0.
  if (h.currentPage < 0 || h.currentPage > h.pageCount) h.currentPage = h.pageCount > 0 ? 1 : 0;
  h.firstRow = std::clamp<int16_t>(h.firstRow, 0, kNotebookRecordsMax);
}

bool PageValid(const Open& b) {
  const Header& h = b.header;
  return h.currentPage >= 1 && h.currentPage <= h.pageCount;
}

// A null target means that the caller does not want the field, and a null source blanks it.
// Exactly n bytes are copied with no terminator, so both buffers must be n bytes long.
void Copy(char* to, const char* from, int n) {
  if (to == nullptr) return;
  if (from == nullptr)
    std::memset(to, ' ', static_cast<size_t>(n));
  else
    std::memcpy(to, from, static_cast<size_t>(n));
}

void TitleOut(const Open& b, char* title) {
  const Header& h = b.header;
  if (PageValid(b))
    Copy(title, h.titles[h.currentPage - 1], kNotebookTitleBytes);
  else
    Copy(title, nullptr, kNotebookTitleBytes);
}

void Box(const char* key) {
  const std::vector<std::string> box = SheetLines(key, 42);
  store::Input().MessageBoxShow(box[0].c_str(), box[1].c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

int16_t OpenBook(Open& b, int16_t slot, char* title) {
  // A handle still held is closed first, so the object does not carry two. Only the close mode
  // writes the header.
  if (b.handle != store::kNoFile) {
    int16_t status = 0;
    store::FileClose(b.handle, &status);
    b.handle = store::kNoFile;
  }
  b.header = Header{};
  const char* base = CheckSheetSlotName(slot);
  if (*base == '\0') return kNotebookFailed;
  char path[store::kPathMax] = {};
  store::PathBuild(base, GradingSheetFolder().c_str(), ".ntb", path);
  int16_t error = 0;
  for (int attempt = 0;; ++attempt) {
    store::FileOpen(path, store::kOpenReadWrite, &b.handle, &error);
    // Only a sharing violation is tried again; success and other errors leave at once. Ten tries
    // have nine waits of 1,000 ms between them.
    if (error != store::kErrSharingViolation || attempt + 1 >= kLockedTries) break;
    store::WaitPump(kLockedWaitMs);
  }
  if (b.handle == store::kNoFile) {
    // Creation is tried for a missing file alone, so a notebook that exists but cannot be opened
    // is not replaced.
    if (error == store::kErrFileNotFound) {
      store::FileCreate(path, 0, &b.handle, &error);
      if (b.handle != store::kNoFile) {
        HeaderWrite(b);
        Copy(title, nullptr, kNotebookTitleBytes);
        return kNotebookCreated;
      }
    }
    Box(error == store::kErrSharingViolation ? "ckhio3" : "ckhio2");
    b.handle = store::kNoFile;
    return kNotebookFailed;
  }
  uint8_t bytes[kNotebookHeaderBytes];
  Read(b, 0, kNotebookHeaderBytes, bytes);
  HeaderFields(store::LeFieldReader{bytes}, b.header);
  HeaderBound(b.header);
  TitleOut(b, title);
  return 0;
}

int16_t Get(const Open& b, int16_t view, int16_t number, char* name, char* tag, char* title) {
  const Header& h = b.header;
  if (view == kNotebookRecords) {
    if (!PageValid(b)) return kNotebookNoPage;
    // After a delete the file may still hold old bytes past the last record, so the count decides
    // what exists.
    if (number < 1 || number > h.recordCounts[h.currentPage - 1]) return kNotebookMissing;
    const Record r = RecordRead(b, h.currentPage, number);
    Copy(name, r.name, kCheckNameBytes);
    Copy(tag, r.tag, kCheckTagBytes);
    return 0;
  }
  if (number < 1 || number > h.pageCount) return kNotebookMissing;
  Copy(title, h.titles[number - 1], kNotebookTitleBytes);
  return 0;
}

int16_t Add(Open& b, int16_t view, const char* name, const char* tag, const char* title) {
  Header& h = b.header;
  if (view == kNotebookRecords) {
    if (!PageValid(b)) return kNotebookNoPage;
    int16_t& count = h.recordCounts[h.currentPage - 1];
    if (count >= kNotebookRecordsMax) {
      Box("ckhio1");
      return kNotebookFull;
    }
    Record r;
    Copy(r.name, name, kCheckNameBytes);
    Copy(r.tag, tag, kCheckTagBytes);
    // count refers into the header, and raising it first yields the new record's number: with 4
    // records the new one is number 5.
    ++count;
    RecordWrite(b, h.currentPage, count, r);
    return 0;
  }
  if (h.pageCount >= kNotebookPagesMax) {
    Box("ckhio1");
    return kNotebookFull;
  }
  ++h.pageCount;
  // A deleted page may have left records in this area of the file; the count of 0 hides them.
  h.recordCounts[h.pageCount - 1] = 0;
  Copy(h.titles[h.pageCount - 1], title, kNotebookTitleBytes);
  h.currentPage = h.pageCount;
  return 0;
}

// Rows count from 1 while marks starts at index 0. Without a marks array nothing counts as marked.
bool Marked(const int16_t* marks, int row) { return marks != nullptr && marks[row - 1] != 0; }

int16_t Delete(Open& b, int16_t view, const int16_t* marks) {
  Header& h = b.header;
  if (view == kNotebookRecords) {
    if (!PageValid(b)) return kNotebookNoPage;
    int16_t& count = h.recordCounts[h.currentPage - 1];
    int16_t kept = 0;
    // Compacts in place: kept never passes n, so each record is read before its place is reused.
    // With record 2 of 4 marked, 3 moves to 2, 4 moves to 3 and the count becomes 3.
    for (int n = 1; n <= count; ++n) {
      if (Marked(marks, n)) continue;
      ++kept;
      if (kept != n) RecordWrite(b, h.currentPage, kept, RecordRead(b, h.currentPage, n));
    }
    count = kept;
    return 0;
  }
  int16_t kept = 0;
  std::vector<uint8_t> block(kNotebookPageBytes);
  for (int g = 1; g <= h.pageCount; ++g) {
    if (Marked(marks, g)) continue;
    ++kept;
    if (kept == g) continue;
    // The whole 600-byte area moves to a lower page, whose own records were already moved or
    // dropped. Count and title live in the header and must follow it.
    Read(b, RecordOffset(g, 1), kNotebookPageBytes, block.data());
    Write(b, RecordOffset(kept, 1), kNotebookPageBytes, block.data());
    h.recordCounts[kept - 1] = h.recordCounts[g - 1];
    std::memcpy(h.titles[kept - 1], h.titles[g - 1], kNotebookTitleBytes);
  }
  for (int g = kept; g < kNotebookPagesMax; ++g) {
    h.recordCounts[g] = 0;
    std::memset(h.titles[g], 0, kNotebookTitleBytes);
  }
  h.pageCount = kept;
  h.currentPage = kept;
  return 0;
}

int16_t Move(const Open& b, int16_t number, const int16_t* marks) {
  const Header& h = b.header;
  if (!PageValid(b)) return kNotebookNoPage;
  const int count = h.recordCounts[h.currentPage - 1];
  std::vector<Record> records;
  // All records are held in memory before the first write, because the new order can move a record
  // either way.
  for (int n = 1; n <= count; ++n) records.push_back(RecordRead(b, h.currentPage, n));
  const int picked = number >= 1 && number <= count ? number : 0;
  std::vector<int> order, marked;
  // The picked record is left out even when it is marked, or it would be placed twice.
  for (int n = 1; n <= count; ++n)
    if (n != picked && Marked(marks, n)) marked.push_back(n);
  std::stable_sort(marked.begin(), marked.end(),
                   [&](int a, int b) { return marks[a - 1] < marks[b - 1]; });
  // A number past the last record changes nothing; only numbers below 1 put the marked records
  // first.
  if (picked == 0 && number >= 1) return static_cast<int16_t>(count);
  if (picked != 0)
    for (int n = 1; n < picked; ++n)
      if (!Marked(marks, n)) order.push_back(n);
  if (picked != 0) order.push_back(picked);
  order.insert(order.end(), marked.begin(), marked.end());
  // With picked 0 this starts at record 1. For five records, number 3 and marks of 2 on record 1
  // and 1 on record 5, the order becomes 2, 3, 5, 1, 4.
  for (int n = picked + 1; n <= count; ++n)
    if (!Marked(marks, n)) order.push_back(n);
  for (int k = 0; k < count; ++k)
    RecordWrite(b, h.currentPage, k + 1,
                records[static_cast<size_t>(order[static_cast<size_t>(k)] - 1)]);
  return static_cast<int16_t>(count);
}

}  // namespace

const char* CheckSheetSlotName(int16_t slot) {
  return slot >= 0 && slot < kNotebookSlots ? kSlotNames[slot] : "";
}

int16_t CheckSheetNotebookCount(const CheckSheetNotebookFile& b, int16_t view) {
  if (b.handle == store::kNoFile) return 0;
  if (view != kNotebookRecords) return b.header.pageCount;
  return PageValid(b) ? b.header.recordCounts[b.header.currentPage - 1] : int16_t{0};
}

int16_t CheckSheetNotebook(CheckSheetNotebookFile& b, int16_t mode, int16_t which, int16_t number,
                           char* name, char* tag, char* title, int16_t* marks) {
  // The open runs ahead of the handle check because it is the one mode that may start without a
  // handle.
  if (mode == kNotebookOpen) return OpenBook(b, which, title);
  if (b.handle == store::kNoFile) return kNotebookFailed;
  switch (mode) {
    case kNotebookClose: {
      // The header needs the handle, so it is written before the file is closed.
      HeaderWrite(b);
      int16_t status = 0;
      store::FileClose(b.handle, &status);
      b.handle = store::kNoFile;
      return 0;
    }
    case kNotebookGet: return Get(b, which, number, name, tag, title);
    case kNotebookAdd: return Add(b, which, name, tag, title);
    case kNotebookDeleteMarked: return Delete(b, which, marks);
    case kNotebookMoveMarked: return Move(b, number, marks);
    case kNotebookSelectPage:
      if (number < 1 || number > b.header.pageCount) return kNotebookNoPage;
      b.header.currentPage = number;
      TitleOut(b, title);
      return 0;
    default: return 0;
  }
}

}  // namespace grading
