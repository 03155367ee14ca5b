// The check-sheet tables and their data-set files.
#include "grading/checksheet/check_sheet.h"
#include "grading/grading_input.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/block_file_cache.h"
#include "formula/formula_lookups.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"

namespace grading {

namespace {

CheckSheetTable& Table(int16_t which) {
  static CheckSheetTable tables[2];
  return tables[which == kEasyOrderSheet ? 1 : 0];
}

// One direction of the stream: each field takes the next `n` bytes at the
// running position through the page cache, laid out little-endian by the
// store's field accessors (the writer before the cache takes the bytes, the
// reader after it hands them over).
struct StreamIo {
  formula::BlockCache& cache;  // the walk's page cache
  formula::BlockFileCacheMode mode;
  formula::BlockFilePos pos{};
  bool failed = false;
  std::vector<uint8_t> image{};
  template <class Put>
  void Field(int n, Put&& put) {
    if (failed || n <= 0) return;
    image.assign(static_cast<size_t>(n), 0);
    const bool writing = mode == formula::kBlockCacheWrite;
    if (writing) put(store::LeFieldWriter{image.data()});
    if (formula::BlockFileCache(cache, mode, image.data(), static_cast<int16_t>(n), &pos, &pos) !=
        0) {
      failed = true;
      return;
    }
    if (!writing) put(store::LeFieldReader{image.data()});
  }
  template <class Byte>
  void Bytes(Byte* p, int n) {
    Field(n, [&](auto io) { io.Bytes(0, p, static_cast<size_t>(n)); });
  }
  void Short(int16_t& v) {
    Field(2, [&](auto io) { io.Short(0, v); });
  }
  void Shorts(int16_t* v, int n) {
    Field(2 * n, [&](auto io) { io.Shorts(0, v, n); });
  }
  void Floats(float* v, int n) {
    Field(4 * n, [&](auto io) { io.Floats(0, v, n); });
  }
};

// The counts that govern the rest of the stream: a reader stops at counts
// beyond the table.
bool CountsFit(const CheckSheetTable& t) {
  return t.itemCount >= 0 && t.itemCount <= kCheckItemsMax && t.sizeCount >= 0 &&
         t.sizeCount <= kCheckSizesMax;
}

// The data set as one field list for both directions.
bool SheetStream(StreamIo& io, CheckSheetTable& t, CheckSheetItems& items, int16_t& groups) {
  io.Short(t.formatFlag);
  io.Bytes(t.title, kCheckTitleBytes);
  io.Short(t.itemCount);
  io.Short(t.sizeCount);
  io.Short(t.reserved);
  if (!CountsFit(t)) return false;
  const int n = t.itemCount, m = t.sizeCount;
  io.Shorts(t.sizeFlags, m);
  io.Shorts(t.kinds, n);
  io.Shorts(t.computeFlags, n);
  io.Bytes(reinterpret_cast<char*>(t.names), kCheckNameBytes * n);
  io.Bytes(reinterpret_cast<char*>(t.tags), kCheckTagBytes * n);
  io.Floats(t.pitchBases, n);
  io.Floats(t.pitchSteps, n);
  for (int r = 0; r < n; ++r) {
    io.Floats(t.values[r], m);
    io.Bytes(items.records[r], CheckSheetHeadBytes(t.kinds[r]));
  }
  io.Short(groups);
  return !io.failed;
}

// Bytes of the stream of a table (without the page padding).
int32_t StreamBytes(const CheckSheetTable& t) {
  int32_t bytes = 20 + 2 * t.sizeCount + 32 * t.itemCount + 2;
  for (int r = 0; r < t.itemCount; ++r) bytes += 4 * t.sizeCount + CheckSheetHeadBytes(t.kinds[r]);
  return bytes;
}

void PathOf(int16_t kind, const char* folder, const char* name, char* path) {
  store::PathBuild(name, folder, CheckSheetExtension(kind), path);
}

}  // namespace

CheckSheetTable& CheckSheet(int16_t which) { return Table(which); }

CheckSheetItems& CheckSheetItemRecords() {
  static CheckSheetItems items;
  return items;
}

void CheckSheetClear(int16_t which) {
  Table(which) = CheckSheetTable{};
  CheckSheetItemRecords() = CheckSheetItems{};
}

int CheckSheetHeadBytes(int16_t kind) {
  switch (kind) {
    case 2: return 22;
    case 3: return 42;
    case 4: return 32;
    case 5: return 138;
    case 6: return kCheckItemBytes;
    default: return 0;
  }
}

const char* CheckSheetExtension(int16_t kind) {
  switch (kind) {
    case kSheetCheck: return ".chk";
    case kSheetGrading: return ".grn";
    case kSheetPitch: return ".gpt";
    case kSheetEasyOrder: return ".tan";
    default: return "";
  }
}

int16_t CheckSheetFileIo(int16_t mode, int16_t kind, const char* folder, const char* name,
                         int16_t which) {
  char path[store::kPathMax] = {};
  PathOf(kind, folder, name, path);
  int16_t handle = store::kNoFile, error = 0, status = 0;
  if (mode == kSheetTest || mode == kSheetRead) {
    store::FileOpen(path, kOpenReadWrite, &handle, &error);
    if (handle == store::kNoFile) return 1;
    if (mode == kSheetTest) {
      store::FileClose(handle, &status);
      return 0;
    }
    // Read into scratch records: a refused file leaves the tables as they are.
    auto table = std::make_unique<CheckSheetTable>();
    auto items = std::make_unique<CheckSheetItems>();
    int16_t groups = 0;
    formula::BlockCache cache{handle};
    formula::BlockFileCache(cache, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr);
    StreamIo io{cache, formula::kBlockCacheRead};
    const bool read = SheetStream(io, *table, *items, groups);
    store::FileClose(handle, &status);
    if (!read || StreamBytes(*table) > store::FileSizeGet(path)) return 1;
    Table(which) = *table;
    CheckSheetItemRecords() = *items;
    return 0;
  }
  if (mode != kSheetWrite) return 0;
  const std::string temporary = platform::WholeFileTemporary(path);
  if (CheckSheetWriteTo(temporary.c_str(), which) != 0) {
    store::FileDelete(temporary.c_str(), &status);
    return 1;
  }
  return platform::WholeFileCommit(platform::NativePath(temporary), platform::NativePath(path)) == 0
             ? 0
             : 1;
}

int16_t CheckSheetWriteTo(const char* path, int16_t which) {
  int16_t handle = store::kNoFile, error = 0, status = 0;
  store::FileCreate(path, 0, &handle, &error);
  if (handle == store::kNoFile) return 1;
  CheckSheetTable& t = Table(which);
  t.formatFlag = 1;
  int16_t groups = 0;
  formula::BlockCache cache{handle};
  formula::BlockFileCache(cache, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr);
  StreamIo io{cache, formula::kBlockCacheWrite};
  // The counts never exceed the table; a table changed beyond them is
  // written as empty rather than past its arrays.
  if (!CountsFit(t)) t.itemCount = t.sizeCount = 0;
  bool written = SheetStream(io, t, CheckSheetItemRecords(), groups);
  written = formula::BlockFileCache(cache, formula::kBlockCacheFlush, nullptr, 0, &io.pos,
                                    &io.pos) == 0 &&
            written;
  store::FileClose(handle, &status);
  return written && status == 0 ? 0 : 1;
}

namespace {

constexpr int kItemKindLast = 3;
constexpr size_t kCodeBytes = 8;

// The first row of each tag (upper case, up to its first blank) among the
// rows of kinds 0 to 3, while a computation runs.
struct ItemIndex {
  bool on = false;
  std::unordered_map<std::string, int16_t> rows;
};
ItemIndex& Index() {
  static ItemIndex index;
  return index;
}

}  // namespace

void CheckSheetItemIndexUse(bool on) {
  ItemIndex& index = Index();
  index.rows.clear();
  index.on = on;
  if (!on) return;
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  for (int r = 0; r < t.itemCount && r < kCheckItemsMax; ++r) {
    if (t.kinds[r] < 0 || t.kinds[r] > kItemKindLast) continue;
    std::string code;
    for (size_t i = 0; i < kCodeBytes && t.tags[r][i] != ' ' && t.tags[r][i] != '\0'; ++i) {
      char c = t.tags[r][i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      code.push_back(c);
    }
    index.rows.emplace(std::move(code), static_cast<int16_t>(r + 1));
  }
}

void CheckSheetLookupRegister(bool on) {
  if (!on) {
    formula::CheckSheetLookupSet({});
    return;
  }
  formula::CheckSheetLookup lookup;
  lookup.itemCount = [] { return CheckSheet(kGradingSheet).itemCount; };
  lookup.itemFind = [](const char* name, int16_t* mark) -> int16_t {
    const CheckSheetTable& t = CheckSheet(kGradingSheet);
    // A name longer than a tag may still match a full tag: it is compared.
    if (Index().on && strnlen(name, kCodeBytes + 1) <= kCodeBytes) {
      const auto found = Index().rows.find(name);
      if (found == Index().rows.end()) return 0;
      *mark = t.computeFlags[found->second - 1];
      return found->second;
    }
    for (int r = 0; r < t.itemCount && r < kCheckItemsMax; ++r) {
      if (t.kinds[r] < 0 || t.kinds[r] > 3) continue;
      if (!formula::CheckSheetCodeMatches(t.tags[r], name)) continue;
      *mark = t.computeFlags[r];
      return static_cast<int16_t>(r + 1);
    }
    return 0;
  };
  lookup.itemValue = [](int16_t item, int16_t size) -> float {
    if (item < 1 || item > kCheckItemsMax || size < 1 || size > kCheckSizesMax) return 0.0f;
    return CheckSheet(kGradingSheet).values[item - 1][size - 1];
  };
  formula::CheckSheetLookupSet(std::move(lookup));
}

}  // namespace grading
