// Finding and opening saved patterns (see pattern_source.h).
// The "qsrcpa1" texts come from the message lookups.
#include "files/pattern_source.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/files/le_codec.h"
#include "store/files/file_io.h"
#include "store/files/work_file.h"
#include "store/files/file_open_modes.h"

namespace files {

namespace {

// Finds a saved pattern or marker by trying to open it, then opens, closes or deletes the file
// behind work-file slot 2. PatternSourceFind stores the form it settles on in SavedFileForm and
// CurrentFileForm, and PatternFilesOpenClose reads these later, so a find decides how a following
// create or open works. The other half deals with two-part pairs: one random stamp goes into both
// parts, TornPairMoves compares stamps to work out which renames are still due, and TornPairFinish
// carries them out.
constexpr int kLineWidth = 40;
char g_extension[5] = ".pan";

// The length is bounded by the field width, so a text that fills all 40 characters without a
// terminator is still read within its field.
std::string Line(const char (&lines)[2][kLineWidth], int i) {
  std::string s(lines[i], strnlen(lines[i], kLineWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A file that exists but cannot be opened for reading counts as absent.
bool Opens(const std::string& path) {
  int16_t handle = store::kNoFile;
  int16_t error = 0;
  store::FileOpen(path.c_str(), store::kOpenReadOnly, &handle, &error);
  if (error != 0 || handle == store::kNoFile) return false;
  int16_t status = 0;
  store::FileClose(handle, &status);
  return true;
}

// Each stamp fills the last 16 bytes of its page: 2032 + 16 = 2048 and 4080 + 16 = 4096.
constexpr int64_t kIndexStampAt = 2032;  // in the 2,048-byte header page
constexpr int64_t kDataStampAt = 4080;   // in the 4,096-byte first data page
constexpr size_t kStampBytes = 16;
constexpr char kStampMark[4] = {'Q', 'P', 'S', '1'};

// The 16-byte stamp record: the mark, the stamp's low and high words, four
// zero bytes.
struct StampRecord {
  char mark[4] = {};
  uint32_t low = 0;
  uint32_t high = 0;
};

// Reading and writing share this one field list, so their offsets cannot drift apart. Bytes 12 to
// 15 are not touched here and stay zero from the writer's cleared buffer.
template <typename Io, typename R>
void StampFields(Io&& io, R& r) {
  io.Bytes(0, r.mark, 4);
  io.Long(4, r.low);
  io.Long(8, r.high);
}

// The stamp a part carries; 0 for none (no mark, a short file).
uint64_t StampRead(const std::string& nativePath, int64_t at) {
  platform::FileHandle h = platform::kNoFileHandle;
  if (platform::FileOpenShared(nativePath, platform::FileAccess::Read,
                               platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &h) != 0)
    return 0;
  uint8_t bytes[kStampBytes] = {};
  size_t done = 0;
  const int error = platform::FileReadAt(h, at, bytes, sizeof bytes, &done);
  platform::FileCloseHandle(h);
  if (error != 0 || done != sizeof bytes) return 0;
  StampRecord r;
  StampFields(store::LeFieldReader{bytes}, r);
  if (std::memcmp(r.mark, kStampMark, 4) != 0) return 0;
  return uint64_t{r.low} | uint64_t{r.high} << 32;
}

bool StampWrite(const std::string& nativePath, int64_t at, uint64_t stamp) {
  StampRecord r;
  std::memcpy(r.mark, kStampMark, 4);
  r.low = static_cast<uint32_t>(stamp);
  r.high = static_cast<uint32_t>(stamp >> 32);
  uint8_t bytes[kStampBytes] = {};
  StampFields(store::LeFieldWriter{bytes}, r);
  platform::FileHandle h = platform::kNoFileHandle;
  // OpenExisting keeps a missing part from being created as a file holding nothing but a stamp.
  if (platform::FileOpenShared(nativePath, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &h) != 0)
    return false;
  size_t done = 0;
  const bool written = platform::FileWriteAt(h, at, bytes, sizeof bytes, &done) == 0;
  // The close stands first so that it also runs after a failed write; a failed close counts as a
  // failure too.
  return platform::FileCloseHandle(h) == 0 && written;
}

}  // namespace

int16_t PairStampWrite(const std::string& indexPath, const std::string& dataPath) {
  std::random_device device;
  uint64_t stamp = 0;
  while (stamp == 0) stamp = static_cast<uint64_t>(device()) << 32 ^ device();
  return StampWrite(indexPath, kIndexStampAt, stamp) && StampWrite(dataPath, kDataStampAt, stamp)
             ? 0
             : 1;
}

bool PairStampsAgree(const char* folder, const char* name) {
  const uint64_t index =
      StampRead(platform::NativePath(FilePathMake(folder, name, ".pa1")), kIndexStampAt);
  const uint64_t data =
      StampRead(platform::NativePath(FilePathMake(folder, name, ".pa2")), kDataStampAt);
  // Two zeros agree, which also covers parts that cannot be opened; a stamped part beside an
  // unstamped one does not.
  return index == data;
}

std::vector<PartMove> TornPairMoves(const char* folder, const char* name) {
  if (PairStampsAgree(folder, name)) return {};
  const std::string temporary = std::string(kSaveTemporaryPrefix) + name;
  const auto path = [&](const std::string& stem, const char* ext) {
    return platform::NativePath(FilePathMake(folder, stem.c_str(), ext));
  };
  const std::string index = path(name, ".pa1"), data = path(name, ".pa2");
  const std::string tempIndex = path(temporary, ".pa1"), tempData = path(temporary, ".pa2");
  const uint64_t inPlace[2] = {StampRead(index, kIndexStampAt), StampRead(data, kDataStampAt)};
  const uint64_t left[2] = {StampRead(tempIndex, kIndexStampAt), StampRead(tempData, kDataStampAt)};
  // With stamps 7 on the index in place, 5 on the data in place and 7 on the temporary data, only
  // the index was renamed, so the data move is still due. The test against zero keeps two
  // unstamped parts from passing as a match.
  if (inPlace[0] != 0 && inPlace[0] == left[1]) return {{tempData, data}};
  if (inPlace[1] != 0 && inPlace[1] == left[0]) return {{tempIndex, index}};
  if (left[0] != 0 && left[0] == left[1]) return {{tempIndex, index}, {tempData, data}};
  return {};
}

int16_t TornPairFinish(const std::vector<PartMove>& moves) {
  // The first failure ends the loop and leaves earlier moves done. If the index moved and the data
  // did not, TornPairMoves finds the remaining move through its first case.
  for (const PartMove& m : moves)
    if (std::rename(m.from.c_str(), m.to.c_str()) != 0) return 1;
  if (!moves.empty()) {
    // All moves of one pair stay in one folder, so flushing the first target's folder covers them.
    // The slash is kept so that a file directly under the root yields "/" and not an empty path.
    const size_t slash = moves.front().to.find_last_of('/');
    platform::FolderFlush(slash == std::string::npos ? std::string(".")
                                                     : moves.front().to.substr(0, slash + 1));
  }
  return 0;
}

const char* CurrentExtension() { return g_extension; }

int16_t PatternSourceFind(int16_t kind, const char* folder, const char* name, char* extension) {
  if (extension != nullptr) std::memset(extension, 0, 5);
  // Only the first character is tested, so a name with a leading blank is refused as well.
  if (name == nullptr || name[0] == '\0' || name[0] == ' ') {
    char lines[2][kLineWidth] = {};
    messages::MessageLinesGet(messages::kCategoryGeneral, "qsrcpa1", lines, kLineWidth);
    platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), Line(lines, 0), Line(lines, 1),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    return -1;
  }
  const int16_t k = kind == kFileMarker ? kFileMarker : kFilePattern;
  int16_t found = 0;
  for (int16_t form : {kFormSingle, kFormTwoPart}) {
    // Only the index part is tried; a two-part result says nothing about the data part.
    if (Opens(FilePathMake(folder, name, WorkFileExtension(k, form, kPartIndex)))) {
      found = form;
      break;
    }
  }
  const int16_t form = found != 0 ? found : kFormSingle;
  SavedFileForm() = form;
  CurrentFileForm() = form;
  std::memcpy(g_extension, WorkFileExtension(k, form, kPartIndex), 5);
  if (extension != nullptr) std::memcpy(extension, g_extension, 5);
  return found;
}

int16_t PatternFilesOpenClose(int16_t code, const char* folder, const char* name,
                              const char* extension) {
  switch (code) {
    case kPatternCreate:
    case kPatternOpen: {
      if (store::WorkFileIsOpen(2)) store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
      // An open falls back to the saved form while no current form is set (0).
      const int16_t form =
          code == kPatternCreate || CurrentFileForm() == 0 ? SavedFileForm() : CurrentFileForm();
      store::SecondFileKindIo(form);
      if (code == kPatternOpen) store::WorkFileLayoutRecord(form);
      return store::WorkFileOpenClose(2, code, folder, name) == 0 ? 0 : 1;
    }
    case kPatternDelete: {
      std::string ext = extension != nullptr ? extension : "";
      // Lower case lets ".PA1" match the comparison below and find its second part. The cast is
      // needed because tolower is undefined for negative char values.
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      int16_t deleted = 0;
      store::FileDelete(FilePathMake(folder, name, ext.c_str()).c_str(), &deleted);
      const char* second = ext == ".pa1" ? ".pa2" : ext == ".mk1" ? ".mk2" : nullptr;
      if (second != nullptr) {
        int16_t also = 0;
        store::FileDelete(FilePathMake(folder, name, second).c_str(), &also);
      }
      // The result depends on the named file alone; the outcome for the second part is not
      // reported.
      return deleted == 1 ? 0 : 1;
    }
    case kPatternClose:
      // Closing a slot that is not open succeeds, so callers need not check first.
      if (store::WorkFileIsOpen(2))
        return store::WorkFileOpenClose(2, store::kWorkFileClose, "", "") == 0 ? 0 : 1;
      return 0;
    default: return 1;
  }
}

}  // namespace files
