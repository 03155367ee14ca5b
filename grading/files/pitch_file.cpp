// Pitch files.
#include "grading/files/pitch_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "files/device_settings.h"
#include "files/file_ops.h"
#include "grading/grading_input.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"

namespace grading {

namespace {

// Kept in lower case because NameUsable lowers the typed name before comparing it with this one.
constexpr const char* kTempName = "$gptemp";
constexpr const char* kExtension = ".gpt";
constexpr int16_t kFormat = 1;
constexpr int16_t kReadOnly = 1;  // FileOpen

// Records are addressed by number with a fixed length, record 0 being the header. The answer is
// true only when the status comes back as 0.
bool ReadBytes(int16_t handle, int16_t record, uint8_t* bytes, int count) {
  int16_t status = 0;
  store::FileReadRecord(handle, record, 0, kPitchRecordBytes, static_cast<int16_t>(count), bytes,
                        &status);
  return status == 0;
}
bool WriteBytes(int16_t handle, int16_t record, const uint8_t* bytes, int count) {
  int16_t status = 0;
  store::FileWriteRecord(handle, record, 0, kPitchRecordBytes, static_cast<int16_t>(count), bytes,
                         &status);
  return status == 0;
}

// A record as read: lengths beyond the field and unknown kinds are cut back,
// so that nothing downstream reads past a text.
PitchRecord Decode(const uint8_t* bytes) {
  // The kind decides which payload is read, so an unknown kind has brought no payload in and the
  // record is simply reset to an empty one. A formula length of 60 becomes 40 and one of -3
  // becomes 0.
  PitchRecord r;
  PitchRecordFields(store::LeFieldReader{bytes}, r);
  if (r.kind < kPitchEmpty || r.kind > kPitchFormulasKind) r = PitchRecord{};
  r.xLength = std::clamp<int16_t>(r.xLength, 0, kPitchFormulaBytes);
  r.yLength = std::clamp<int16_t>(r.yLength, 0, kPitchFormulaBytes);
  return r;
}

// Writes the header in memory to record 0 of the open temporary file. The whole 804 bytes go out,
// so what follows the header's fields is zero.
bool HeaderWrite() {
  uint8_t bytes[kPitchRecordBytes] = {};
  PitchHeaderFields(store::LeFieldWriter{bytes}, PitchTemp().header);
  return WriteBytes(PitchTemp().handle, 0, bytes, kPitchRecordBytes);
}

// Leaves h as it was when the read fails. The values are taken as they stand; Open and
// PitchFileSound check the last used number themselves.
bool HeaderRead(int16_t handle, PitchFileHeader& h) {
  uint8_t bytes[kPitchRecordBytes] = {};
  if (!ReadBytes(handle, 0, bytes, kPitchRecordBytes)) return false;
  PitchHeaderFields(store::LeFieldReader{bytes}, h);
  return true;
}

// Starts at record 1 so that the header stays. Writing all 500 records also gives a new file its
// full length of 804 x 501 = 402804 bytes, which Open demands the next time. A failure stops the
// loop with the earlier records already emptied.
bool EmptyRecordsWrite() {
  static const uint8_t zero[kPitchRecordBytes] = {};
  for (int16_t n = 1; n <= kPitchRecordsMax; ++n)
    if (!WriteBytes(PitchTemp().handle, n, zero, kPitchRecordBytes)) return false;
  return true;
}

// A record that cannot be read counts as empty, so PitchListBuild leaves it out of the list.
int16_t RecordKind(int16_t n) {
  uint8_t bytes[kPitchRecordBytes] = {};
  if (!ReadBytes(PitchTemp().handle, n, bytes, kPitchRecordBytes)) return kPitchEmpty;
  return Decode(bytes).kind;
}

// Whether the file at path holds a whole pitch file: its length, a last
// used record within the capacity and records of known kinds whose texts
// fit their fields.
bool PitchFileSound(const std::string& path) {
  // The size is asked for before the file is opened, for the same reason as in Open.
  if (store::FileSizeGet(path.c_str()) < kPitchFileBytes) return false;
  int16_t handle = store::kNoFile, error = 0, status = 0;
  store::FileOpen(path.c_str(), kReadOnly, &handle, &error);
  if (handle == store::kNoFile) return false;
  PitchFileHeader h;
  bool sound = HeaderRead(handle, h) && h.lastUsed >= 0 && h.lastUsed <= kPitchRecordsMax;
  uint8_t bytes[kPitchRecordBytes] = {};
  for (int16_t n = 1; sound && n <= kPitchRecordsMax; ++n) {
    sound = ReadBytes(handle, n, bytes, kPitchRecordBytes);
    PitchRecord r;
    // The fields are read raw and not through Decode, which would cut bad lengths and kinds back
    // to good ones and so hide the damage looked for here.
    PitchRecordFields(store::LeFieldReader{bytes}, r);
    sound = sound && r.kind >= kPitchEmpty && r.kind <= kPitchFormulasKind &&
            (r.kind != kPitchFormulasKind || (r.xLength >= 0 && r.xLength <= kPitchFormulaBytes &&
                                              r.yLength >= 0 && r.yLength <= kPitchFormulaBytes));
  }
  store::FileClose(handle, &status);
  return sound;
}

// Refuses the temporary file's own name in any mix of cases, such as "$GPTemp", since saving or
// loading under it would copy the file onto itself.
bool NameUsable(const char* name) {
  if (name == nullptr) return false;
  const std::string typed(name, strnlen(name, 64));
  if (!files::FileNamePlain(typed)) return false;
  std::string lower;
  for (const char c : typed)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower != kTempName;
}

// An open file answers 0 at once without reading its header again, so changes made to the header
// in memory are kept.
int16_t Open() {
  PitchTempFile& s = PitchTemp();
  if (s.handle != store::kNoFile) return 0;
  const std::string path = PitchTempPath();
  int16_t error = 0, status = 0;
  // The size is taken before the file is opened: an open file shows none.
  const int32_t bytes = store::FileSizeGet(path.c_str());
  store::FileOpen(path.c_str(), kOpenReadWrite, &s.handle, &error);
  if (s.handle != store::kNoFile) {
    PitchFileHeader h;
    // A file that is too short or whose last used number lies outside 0 to 500 is closed again and
    // left on the disk as it is; no new file takes its place.
    if (bytes < kPitchFileBytes || !HeaderRead(s.handle, h) || h.lastUsed < 0 ||
        h.lastUsed > kPitchRecordsMax) {
      store::FileClose(s.handle, &status);
      s.handle = store::kNoFile;
      return kPitchFailed;
    }
    // Only the lower bound is set here; the upper one depends on how many records are used and is
    // set by Relist in the pitch screen.
    h.firstListed = std::max<int16_t>(h.firstListed, 1);
    s.header = h;
    return 0;
  }
  // Only a missing file leads on to creating one. After another error a file may well exist, and
  // it must not be replaced by an empty one.
  if (error != store::kErrFileNotFound) return kPitchFailed;
  store::FileCreate(path.c_str(), 0, &s.handle, &error);
  if (s.handle == store::kNoFile) return kPitchFailed;
  PitchFileHeader h;
  h.format = kFormat;
  // A title in memory that begins with '$' is carried into the new file; otherwise the standard
  // text is used, cut to 12 bytes or filled up with blanks.
  if (s.header.title[0] == '$') {
    std::memcpy(h.title, s.header.title, kPitchTitleBytes);
  } else {
    const std::string title = GradingLine("grpio1", 1);
    std::memset(h.title, ' ', kPitchTitleBytes);
    std::memcpy(h.title, title.data(), std::min<size_t>(title.size(), kPitchTitleBytes));
  }
  h.capacity = kPitchRecordsMax;
  h.lastUsed = 0;
  h.firstListed = 1;
  // Must come before HeaderWrite, which takes its values from this shared header.
  s.header = h;
  if (!HeaderWrite() || !EmptyRecordsWrite()) {
    store::FileClose(s.handle, &status);
    s.handle = store::kNoFile;
    // A half-written file is removed, since the next Open would find it too short and fail instead
    // of creating a new one.
    store::FileDelete(path.c_str(), &status);
    return kPitchFailed;
  }
  return 0;
}

// Brings the title and the first listed line, which the screen changes only in memory, to the
// disk. The handle is given up even when the write or the close fails, and a file that is not open
// answers 0.
int16_t Close() {
  PitchTempFile& s = PitchTemp();
  if (s.handle == store::kNoFile) return 0;
  const bool written = HeaderWrite();
  int16_t status = 0;
  store::FileClose(s.handle, &status);
  s.handle = store::kNoFile;
  return written && status == 0 ? 0 : kPitchFailed;
}

// The temporary file closed while another file is copied over or from it,
// and opened again after.
template <typename Copy>
int16_t WithTempClosed(Copy copy) {
  // When closing fails nothing is copied, but the file is opened again so that the caller can go
  // on with it.
  if (Close() != 0) {
    Open();
    return kPitchFailed;
  }
  const bool copied = copy();
  // Reopens whether or not the copy worked. Open reads the header from the disk, so after a load
  // the title and last used number in memory are those of the loaded file.
  const int16_t reopened = Open();
  return copied && reopened == 0 ? 0 : kPitchFailed;
}

}  // namespace

std::string PitchTempPath() {
  return files::FilePathMake(files::DataFolder().c_str(), kTempName, kExtension);
}

PitchTempFile& PitchTemp() {
  static PitchTempFile file;
  return file;
}

// Unlike Close this does not write the header: changes held only in memory are dropped and the
// header goes back to its defaults.
void PitchFileReset() {
  PitchTempFile& s = PitchTemp();
  if (s.handle != store::kNoFile) {
    int16_t status = 0;
    store::FileClose(s.handle, &status);
  }
  s = PitchTempFile{};
}

int16_t PitchFileIo(int16_t mode, const char* folder, const char* name, int16_t n,
                    PitchRecord* record) {
  PitchTempFile& s = PitchTemp();
  if (mode == kPitchOpen) return Open();
  if (mode == kPitchClose) return Close();
  // Opening and closing are dealt with above because they alone make sense without an open file.
  if (s.handle == store::kNoFile) return kPitchFailed;
  switch (mode) {
    case kPitchRead: {
      if (n < 1 || n > s.header.lastUsed) return kPitchBeyond;
      uint8_t bytes[kPitchRecordBytes] = {};
      if (!ReadBytes(s.handle, n, bytes, kPitchRecordBytes)) return kPitchFailed;
      if (record != nullptr) *record = Decode(bytes);
      return 0;
    }
    case kPitchWrite: {
      if (n < 1 || n > kPitchRecordsMax || record == nullptr) return kPitchRefused;
      uint8_t bytes[kPitchRecordBytes] = {};
      PitchRecordFields(store::LeFieldWriter{bytes}, *record);
      if (!WriteBytes(s.handle, n, bytes, kPitchRecordBytes)) return kPitchFailed;
      // The last used number only grows here; PitchMarkedDelete lowers it. The header is written
      // straight away, so the file on disk covers the new record before it is closed.
      if (n > s.header.lastUsed) s.header.lastUsed = n;
      return HeaderWrite() ? 0 : kPitchFailed;
    }
    case kPitchClearAll: {
      bool written = EmptyRecordsWrite();
      s.header.lastUsed = 0;
      s.header.firstListed = 1;
      // HeaderWrite stands first so that the header is written even when emptying the records
      // failed. The title survives.
      written = HeaderWrite() && written;
      return written ? 0 : kPitchFailed;
    }
    case kPitchSaveAs: {
      if (!NameUsable(name)) return kPitchRefused;
      if (!HeaderWrite()) return kPitchFailed;
      const std::string to = files::FilePathMake(folder, name, kExtension);
      return WithTempClosed(
          [&] { return files::FileCopyChecked(PitchTempPath(), to) == files::kCopyDone; });
    }
    case kPitchLoad: {
      if (!NameUsable(name)) return kPitchRefused;
      const std::string from = files::FilePathMake(folder, name, kExtension);
      // Tested before the temporary file is closed or overwritten, so a damaged file costs the
      // user nothing of the present list.
      if (!PitchFileSound(from)) return kPitchFailed;
      return WithTempClosed(
          [&] { return files::FileCopyChecked(from, PitchTempPath()) == files::kCopyDone; });
    }
    // Mode 3 (the marked records) is PitchMarkedDelete's: it needs the list.
    default: return kPitchRefused;
  }
}

int16_t PitchMarkedDelete(const PitchList& list) {
  PitchTempFile& s = PitchTemp();
  if (s.handle == store::kNoFile) return kPitchFailed;
  static const uint8_t zero[kPitchRecordBytes] = {};
  bool written = true;
  for (size_t i = 0; i < list.listed.size() && i < list.marks.size(); ++i)
    if (list.marks[i] == 1)
      written = WriteBytes(s.handle, list.listed[i], zero, kPitchRecordBytes) && written;
  s.header.firstListed = 1;
  // Walks down to the highest record still in use: with 7 as the last used and records 6 and 7
  // emptied, a used record 5 makes it 5.
  for (int16_t k = s.header.lastUsed; k >= 1; --k)
    if (RecordKind(k) != kPitchEmpty) {
      s.header.lastUsed = k;
      break;
    }
  written = HeaderWrite() && written;
  return written ? 0 : kPitchFailed;
}

// The ascending order matters: PitchFirstFree and the binary searches of the pitch screen rely on
// it.
PitchList PitchListBuild() {
  const PitchTempFile& s = PitchTemp();
  PitchList list;
  for (int16_t n = 1; n <= s.header.lastUsed; ++n)
    if (RecordKind(n) != kPitchEmpty) list.listed.push_back(n);
  list.marks.assign(list.listed.size(), 0);
  return list;
}

// Compares the list with the count 1, 2, 3 and stops at the first gap: 1, 2, 4 gives 3 and an
// empty list gives 1. The 501 of a full file is refused by PitchRecordStore.
int16_t PitchFirstFree(const PitchList& list) {
  int16_t n = 1;
  for (const int16_t used : list.listed) {
    if (used != n) break;
    ++n;
  }
  return n;
}

namespace {

// The text ends at its first blank or zero byte, so "AB C" has length 2. A text filling all 40
// bytes has no end mark, hence the limit.
int16_t FormulaLength(const char* text) {
  int16_t length = 0;
  while (length < kPitchFormulaBytes && text[length] != ' ' && text[length] != '\0') ++length;
  return length;
}

}  // namespace

int16_t PitchRecordStore(int16_t mode, int16_t n, const float* amounts, const char* texts,
                         const int16_t* flags) {
  if (n > kPitchRecordsMax) {
    GradingBox("grpspc1", 2, 1);
    return 1;
  }
  // Remembered so that a store made while the pitch screen holds the file open does not close it
  // under that screen.
  const bool wasOpen = PitchTemp().handle != store::kNoFile;
  if (mode == kPitchStoreNew && PitchFileIo(kPitchOpen, nullptr, nullptr, 0, nullptr) != 0) {
    store::NoticeBoxShow("The pitch file of the work folder cannot be opened; nothing was stored.",
                         "Grading");
    return 1;
  }
  auto done = [&](int16_t answer) {
    if (mode == kPitchStoreNew && !wasOpen) PitchFileIo(kPitchClose, nullptr, nullptr, 0, nullptr);
    return answer;
  };
  PitchRecord r;
  // The answer is not needed: a number above the last used one leaves r as the empty record it
  // started as, which is just what a free number should look like.
  PitchFileIo(kPitchRead, nullptr, nullptr, n, &r);
  if (mode == kPitchStoreNew && r.kind != kPitchEmpty) {
    GradingBox("grpspc1", 3, 1);
    return done(1);
  }
  // Clears what was read, so that nothing of an overwritten record's other kind is carried along.
  r = PitchRecord{};
  r.kind = static_cast<int16_t>(flags[0] + 1);
  r.size = store::DrawAttrsCurrent().size;
  if (r.kind == kPitchAmountsKind) {
    std::copy(amounts, amounts + kPitchAmounts, r.amounts);
  } else {
    // The y text begins at byte 40 of texts, right behind the full x field, so callers must fill
    // both fields with blanks rather than end them early.
    std::memcpy(r.x, texts, kPitchFormulaBytes);
    std::memcpy(r.y, texts + kPitchFormulaBytes, kPitchFormulaBytes);
    r.xLength = FormulaLength(r.x);
    r.yLength = FormulaLength(r.y);
  }
  const int16_t written = PitchFileIo(kPitchWrite, nullptr, nullptr, n, &r);
  if (written == kPitchFailed)
    store::NoticeBoxShow("The pitch record could not be written; the pitch file is as it was.",
                         "Grading");
  return done(written == 0 ? 0 : 1);
}

}  // namespace grading
