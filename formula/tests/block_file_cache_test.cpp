// The block file cache as its users drive it: a file opened or created,
// its handle put into the cache, reset, fields walked from (1, 1), flushed
// and closed. The files it leaves are read back with Python's struct
// (tests/oracle/cache_reader.py, Debian's python3), which knows nothing of
// the program's readers.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula/block_file_cache.h"
#include "store/files/file_io.h"

namespace {

using formula::BlockFileCache;
using formula::BlockFilePos;
using Bytes = std::vector<uint8_t>;

// The lines cache_reader.py prints for the file and field lists.
std::vector<std::string> PythonRead(const std::string& path,
                                    const std::vector<std::string>& specs) {
  // The path goes into the shell command unquoted, so the folder and file names used here must
  // hold no blanks or shell characters.
  std::string command =
      std::string("/usr/bin/python3 ") + FORMULA_ORACLE_DIR + "/cache_reader.py " + path;
  // Each spec needs its quotes: in "0:<h" the shell would otherwise take "<" as a redirection of
  // input.
  for (const auto& s : specs) command += " '" + s + "'";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty list fails the caller's comparison, since each expected list holds at least the
  // "length" line.
  if (pipe == nullptr) return lines;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int raw = pclose(pipe);
  // pclose gives a wait status, so WIFEXITED has to hold before WEXITSTATUS means anything. The
  // check does not stop the function: the lines read so far are still returned and compared.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Low byte first, whatever the host's byte order. The shift works on the unsigned value, so -2
// gives FE FF.
Bytes ShortLe(int16_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)};
}
// The values 0, step, 2 * step and so on as 32-bit reals, 4 bytes each with the low byte first.
// The bits are copied into an integer and shifted out, so the host's byte order does not matter:
// 1.0 is 0x3F800000 and becomes 00 00 80 3F.
Bytes FloatsLe(int count, float step) {
  Bytes b;
  for (int i = 0; i < count; ++i) {
    const float f = step * i;
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(u >> (8 * k)));
  }
  return b;
}
// The bytes wrap after 255, so offsets 510 and 511 (from 0) hold FE FF, which "<H" reads as 65534.
Bytes Counting(int count) {
  Bytes b(count);
  for (int i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}
std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) s += {digits[c >> 4], digits[c & 15]};
  return s;
}

bool Same(const BlockFilePos& a, const BlockFilePos& b) {
  return a.page == b.page && a.offset == b.offset;
}

// One temporary folder and at most one open file for each test. The helpers are public because the
// case functions reach them through a BlockFileCacheTest reference, which protected members would
// not allow from the derived test class.
class BlockFileCacheTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and not
  // a string constant.
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-blockcache-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  // The file is closed before its folder goes. With the error_code overload a failed removal does
  // not throw out of the teardown.
  void TearDown() override {
    Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 public:
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Opens (mode 1 read-only, 2 read/write) or creates (0) the file, puts
  // its handle into the cache and resets the cache, as the cache's users do.
  void Open(const std::string& name, int16_t mode) {
    // Closing does not flush: a changed page still in the cache is lost here, so a case that needs
    // it on disk calls Flush before the next Open.
    Close();
    int16_t handle = store::kNoFile, error = 0;
    if (mode == 0) {
      store::FileCreate(Path(name).c_str(), 0, &handle, &error);
    } else {
      store::FileOpen(Path(name).c_str(), mode, &handle, &error);
    }
    ASSERT_EQ(error, 0) << name;
    // Stored after the check, so a failed open leaves kNoFile and Close has nothing to do.
    handle_ = handle;
    // A whole new cache replaces the old one, so neither the page nor the dirty mark of the file
    // before carries over.
    cache_ = formula::BlockCache{handle};
    ASSERT_EQ(BlockFileCache(cache_, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr), 0);
  }
  // May be called repeatedly: the handle is forgotten after the first call. cache_ keeps its own
  // copy of the handle, which the last case of the table relies on.
  void Close() {
    if (handle_ == store::kNoFile) return;
    int16_t status = 0;
    store::FileClose(handle_, &status);
    handle_ = store::kNoFile;
  }

  // One field at the running position; the status.
  int16_t Write(const Bytes& field, BlockFilePos& at) {
    // One entry point serves both directions and takes a writable buffer, hence the const_cast.
    // The same position is start and result, so successive calls walk through the file. The count
    // is 16 bits wide, so a field can have at most 32,767 bytes.
    return BlockFileCache(cache_, formula::kBlockCacheWrite, const_cast<uint8_t*>(field.data()),
                          static_cast<int16_t>(field.size()), &at, &at);
  }
  // The size of the field is the number of bytes asked for, so the caller sizes it before the
  // call.
  int16_t Read(Bytes& field, BlockFilePos& at) {
    return BlockFileCache(cache_, formula::kBlockCacheRead, field.data(),
                          static_cast<int16_t>(field.size()), &at, &at);
  }
  int16_t Flush() {
    return BlockFileCache(cache_, formula::kBlockCacheFlush, nullptr, 0, nullptr, nullptr);
  }

  std::string folder_;
  int16_t handle_ = store::kNoFile;
  // The walk's cache, made for each file opened as the cache's users do.
  formula::BlockCache cache_;
};

TEST_F(BlockFileCacheTest, FieldsCutAtPageBordersAndReadBackByStruct) {
  // 0x1234 is 4660 in decimal, the first value struct shows for three.tan.
  const Bytes code = ShortLe(0x1234);
  const Bytes name = {'W', 'A', 'I', 'S', 'T', ' ', 'L', 'I', 'N', 'E', '1', '2'};
  const Bytes column = FloatsLe(150, 0.5f);  // 600 bytes: 0, 0.5, ... 74.5
  // Built with the stream's default format, which drops trailing zeros ("0 0.5 1 1.5"), to match
  // the text the reader prints for the 150 reals.
  std::string columnShown;
  for (int i = 0; i < 150; ++i) {
    std::ostringstream v;
    v << 0.5 * i;
    columnShown += (i ? " " : "") + v.str();
  }
  // A run on the fixture, then the file it left as Python sees it. A spec is a byte offset from 0,
  // a colon and a struct format; the first expected line is the length of the file, also when
  // there are no specs.
  struct Case {
    const char* what;
    std::function<void(BlockFileCacheTest&)> run;
    const char* file;
    std::vector<std::string> specs;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"fields of 2, 12 and 600 bytes: the third spans pages 1 and 2",
       [&](BlockFileCacheTest& t) {
         t.Open("three.tan", 0);
         // A new position is (1, 1): the 2 bytes written below move it to (1, 3), the 12 after
         // them to (1, 15).
         BlockFilePos at;
         EXPECT_EQ(t.Write(code, at), 0);
         EXPECT_TRUE(Same(at, {1, 3}));
         EXPECT_EQ(t.Write(name, at), 0);
         EXPECT_TRUE(Same(at, {1, 15}));
         EXPECT_EQ(t.Write(column, at), 0);
         EXPECT_TRUE(Same(at, {2, 103}));  // 614 bytes: page 2, offset 614 - 512 + 1
         // The walk ends inside page 2, whose bytes are still in the cache. The flush writes the
         // page whole, so the file has 1024 bytes and not 614.
         EXPECT_EQ(Flush(), 0);
         // Read back through the cache, as the loaders do.
         t.Open("three.tan", 2);
         Bytes c(2), n(12), v(600);
         at = {};
         EXPECT_EQ(t.Read(c, at), 0);
         EXPECT_EQ(t.Read(n, at), 0);
         EXPECT_EQ(t.Read(v, at), 0);
         EXPECT_EQ(c, code);
         EXPECT_EQ(n, name);
         EXPECT_EQ(v, column);
         EXPECT_TRUE(Same(at, {2, 103}));
       },
       "three.tan",
       {"0:<h12s150f"},
       {"length 1024", "4660 " + Hex(name) + " " + columnShown}},
      {"exactly 512 bytes leave (2, 1); the flush writes nothing more",
       [&](BlockFileCacheTest& t) {
         t.Open("page.chk", 0);
         BlockFilePos at;
         EXPECT_EQ(t.Write(Counting(512), at), 0);
         EXPECT_TRUE(Same(at, {2, 1}));
         // Filling the last byte of page 1 already moves the cache on: page 1 is written and page
         // 2 is current and unchanged, so the flush has nothing to write and the length stays 512.
         EXPECT_EQ(t.cache_.page, 2);
         EXPECT_EQ(t.cache_.dirty, 0);
         EXPECT_EQ(Flush(), 0);
       },
       "page.chk",
       {"510:<H"},
       {"length 512", "65534"}},
      {"1,024 bytes in one call write both pages and load page 3",
       [&](BlockFileCacheTest& t) {
         t.Open("two.grn", 0);
         BlockFilePos at;
         // No flush follows, because both pages are full and go out on the way. Bytes 0 and 1 are
         // 00 01, read as 256; bytes 1022 and 1023 are FE FF, read as 65534.
         EXPECT_EQ(t.Write(Counting(1024), at), 0);
         EXPECT_TRUE(Same(at, {3, 1}));
         EXPECT_EQ(t.cache_.page, 3);
       },
       "two.grn",
       {"0:<H", "1022:<H"},
       {"length 1024", "256", "65534"}},
      {"0 bytes at (5, 1) write the changed page back and load page 5",
       [&](BlockFileCacheTest& t) {
         t.Open("five.gpt", 0);
         BlockFilePos at;
         EXPECT_EQ(t.Write(ShortLe(7), at), 0);
         EXPECT_EQ(t.cache_.dirty, 1);
         Bytes none;
         at = {5, 1};
         // A count of 0 moves no bytes but still changes the page. Page 5 lies beyond the end of
         // the file, and loading it does not lengthen the file: it keeps the 512 bytes of page 1.
         EXPECT_EQ(t.Read(none, at), 0);
         EXPECT_TRUE(Same(at, {5, 1}));
         EXPECT_EQ(t.cache_.page, 5);
         EXPECT_EQ(t.cache_.dirty, 0);
       },
       "five.gpt",
       {"0:<h"},
       {"length 512", "7"}},
      {"mode 0 between two files: the second reads its own page 1",
       [&](BlockFileCacheTest& t) {
         std::ofstream(t.Path("second.eru"), std::ios::binary) << std::string(600, 'B');
         t.Open("first.eru", 0);
         BlockFilePos at;
         // Page 1 of the first file is in the cache when the second is opened. Without the reset
         // the read at (1, 1) could be answered with these A's.
         EXPECT_EQ(t.Write(Bytes(100, 'A'), at), 0);
         EXPECT_EQ(Flush(), 0);
         t.Open("second.eru", 2);
         Bytes four(4);
         at = {};
         EXPECT_EQ(t.Read(four, at), 0);
         EXPECT_EQ(four, Bytes(4, 'B'));
       },
       "second.eru",
       {"0:4s"},
       {"length 600", "42424242"}},
      {"a new file after another gets zeros behind its field, not the other's bytes",
       [&](BlockFileCacheTest& t) {
         t.Open("old.chk", 0);
         BlockFilePos at;
         // A full page of A's, so that anything left over from it would show in the 510 bytes
         // behind the short in new.chk.
         EXPECT_EQ(t.Write(Bytes(512, 'A'), at), 0);
         EXPECT_EQ(Flush(), 0);
         t.Open("new.chk", 0);
         at = {};
         EXPECT_EQ(t.Write(ShortLe(-2), at), 0);
         EXPECT_EQ(Flush(), 0);
       },
       "new.chk",
       {"0:<h", "2:510s"},
       {"length 512", "-2", Hex(Bytes(510, 0))}},
      {"pages past 32,767 and offsets outside the page are refused",
       [&](BlockFileCacheTest& t) {
         t.Open("far.tan", 0);
         // In the first row one byte still fits at (32767, 512), but the second would need page
         // 32768, which 16 bits cannot hold. The last row shows that a bad position is refused
         // even for 0 bytes.
         struct Row {
           BlockFilePos at;
           int16_t count;
         } rows[] = {{{32767, 512}, 2}, {{0, 1}, 1},   {{-3, 1}, 1},
                     {{1, 0}, 1},       {{1, 513}, 1}, {{-32768, -32768}, 0}};
         for (const Row& r : rows) {
           BlockFilePos at = r.at;
           EXPECT_EQ(t.Write(Bytes(r.count, 9), at), 1) << r.at.page << "," << r.at.offset;
           // A refused call leaves the position as it was and writes nothing, not even the part
           // that would fit: the file ends with length 0.
           EXPECT_TRUE(Same(at, r.at));
         }
         // The last page itself is still there.
         BlockFilePos at = {32767, 1};
         Bytes none;
         EXPECT_EQ(t.Read(none, at), 0);
         EXPECT_EQ(t.cache_.page, 32767);
       },
       "far.tan",
       {},
       {"length 0"}},
      {"a failed write-back ends the call; a failed read does not stop it",
       [&](BlockFileCacheTest& t) {
         std::ofstream(t.Path("locked.chk"), std::ios::binary) << std::string(1024, 'L');
         t.Open("locked.chk", 1);  // read-only: the page cannot be written back
         BlockFilePos at;
         // Succeeds on a read-only file, since the bytes change in the cache alone. The error
         // comes when page 1 has to make room for page 2.
         EXPECT_EQ(t.Write(ShortLe(1), at), 0);
         at = {2, 1};
         EXPECT_EQ(t.Write(ShortLe(2), at), 1);
         EXPECT_TRUE(Same(at, {2, 1}));
         // The failed write-back keeps page 1 and its dirty mark, so the change is not dropped.
         EXPECT_EQ(t.cache_.page, 1);
         EXPECT_EQ(t.cache_.dirty, 1);
         // A handle that is no longer open: the read fails, the position moves on.
         t.Close();
         // The reset forgets the changed page; otherwise the next read would first try to write it
         // back.
         EXPECT_EQ(
             BlockFileCache(t.cache_, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr), 0);
         Bytes field(600);
         at = {};
         EXPECT_EQ(t.Read(field, at), 1);
         // 600 bytes from (1, 1) end at page 2, offset 600 - 512 + 1 = 89, although the status is
         // 1.
         EXPECT_TRUE(Same(at, {2, 89}));
         EXPECT_EQ(field, Bytes(600, 0));
       },
       "locked.chk",
       {"0:4s"},
       {"length 1024", "4c4c4c4c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run(*this);
    // The case's file is closed before another process reads it.
    Close();
    EXPECT_EQ(PythonRead(Path(c.file), c.specs), c.expected);
  }
}

TEST_F(BlockFileCacheTest, FlushTwiceWritesThePageTwiceAndChangesNothing) {
  Open("twice.tan", 0);
  BlockFilePos at;
  ASSERT_EQ(Write(ShortLe(5), at), 0);
  EXPECT_EQ(Flush(), 0);
  EXPECT_EQ(cache_.dirty, 1);  // the flush keeps the page as it is
  // Page 1 is still marked dirty, so it is written again to the same place: the length stays 512.
  EXPECT_EQ(Flush(), 0);
  Close();
  EXPECT_EQ(PythonRead(Path("twice.tan"), {"0:<h"}), (std::vector<std::string>{"length 512", "5"}));
}

}  // namespace
