// LZH packing and unpacking: the coder round-trips every kind of input, the
// archives we write are accepted by Debian's lhasa, archives written by jlha
// (every header level and method) unpack here, and damaged or hostile
// archives are refused without writing outside the target folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "quarnel/lzh.h"

namespace fs = std::filesystem;

namespace {

// Tests LZH packing on three levels: the bare coder, archives held in memory, and archives on
// disk. Seeded generators supply noise that hardly shrinks and wordy text that packs well. The
// coder tests pass Lh5Encode's output to LhDecode, and the archive tests pass LzhArchiveBuild's
// output to LzhArchiveParse. The disk tests give our archives to lhasa and jlha's archives to
// DllFileExpand, so both programs must be installed. Each disk test works in a temporary folder of
// its own.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

// Text-like data: words drawn from a small vocabulary, so matches are common.
std::vector<uint8_t> WordySample(size_t n, uint32_t seed) {
  static const char* words[] = {
      "collar ",         "sleeve ",     "hem ",        "dart ",      "notch ",
      "seam allowance ", "grain line ", "size 43\r\n", "back yoke ", "cuff "};
  std::mt19937 gen(seed);
  std::vector<uint8_t> v;
  while (v.size() < n) {
    // The 10 must equal the number of words in the table above; a larger value would read past its
    // end.
    const char* w = words[gen() % 10];
    v.insert(v.end(), w, w + std::char_traits<char>::length(w));
  }
  // The last word usually runs past n, so the sample is cut to the exact size asked for.
  v.resize(n);
  return v;
}

// A file that cannot be opened reads as empty, so comparing contents alone cannot tell a missing
// file from an empty one.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::vector<uint8_t>& data) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Gives 0 only when the command ran and succeeded. Its output is thrown away, so a failing test
// shows the status but not the tool's message.
int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

class LzhFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("lzh_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was broken off may have left a folder of the same name, and its files would spoil
    // the checks for files that must not exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "in");
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The list block the pattern save hands over: 260 bytes per path.
  static std::vector<char> List(const std::vector<fs::path>& paths) {
    // The zero fill also terminates each path, so a path may have at most 259 bytes; the copy does
    // not check this. The third path, for example, starts at byte 520.
    std::vector<char> list(paths.size() * 260, '\0');
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string s = paths[i].string();
      std::copy(s.begin(), s.end(), list.begin() + static_cast<std::ptrdiff_t>(i * 260));
    }
    return list;
  }

  fs::path dir_;
};

TEST(LzhCodec, RoundTripsEveryShapeOfInput) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> oneByteRepeated(70000, 'A');
  std::vector<uint8_t> farRepeat = RandomBytes(8191, 7);
  farRepeat.insert(farRepeat.end(), farRepeat.begin(),
                   farRepeat.end());  // match at the window's edge
  const std::vector<Case> cases = {
      {"one byte", {0x42}},
      {"two bytes", {0x00, 0xFF}},
      {"one symbol repeated (single-symbol codes)", oneByteRepeated},
      {"random, incompressible", RandomBytes(20000, 1)},
      {"text over several blocks", WordySample(300000, 2)},
      {"repeat at the largest distance", farRepeat},
      {"all byte values",
       [] {
         std::vector<uint8_t> v;
         // The first round counts through 0 to 255, so every byte value occurs. Later rounds step
         // by 2, 3 and so on, which changes the order and mix of values; the 40 rounds make 10240
         // bytes.
         for (int r = 0; r < 40; ++r)
           for (int i = 0; i < 256; ++i) v.push_back(static_cast<uint8_t>(i * (r + 1)));
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> packed = quarnel::Lh5Encode(c.data.data(), c.data.size());
    std::vector<uint8_t> back;
    // The decoder is told the unpacked size. The 13 is the window size in bits for lh5: 2^13 =
    // 8192 bytes.
    ASSERT_EQ(quarnel::LhDecode(13, packed.data(), packed.size(), c.data.size(), back),
              quarnel::kLzhOk);
    EXPECT_EQ(back, c.data);
  }
  // Even at one bit for each byte the 70000 bytes would need 8750, so staying under 200 shows that
  // the long run is really exploited. The round trip alone would also pass with poor packing.
  EXPECT_LT(quarnel::Lh5Encode(oneByteRepeated.data(), oneByteRepeated.size()).size(), 200u);
}

TEST(LzhCodec, CrcMatchesTheArcCheckValue) {
  const char* text = "123456789";
  // These nine digits are the customary check input for CRCs. A fixed expected value is needed
  // because a wrong CRC used by both packing and unpacking would still agree with itself.
  EXPECT_EQ(quarnel::LzhCrc16(reinterpret_cast<const uint8_t*>(text), 9), 0xBB3D);
}

TEST(LzhCodec, DamagedStreamsAreRefused) {
  const std::vector<uint8_t> data = WordySample(5000, 3);
  const std::vector<uint8_t> packed = quarnel::Lh5Encode(data.data(), data.size());
  std::vector<uint8_t> back;
  // Cut short: the decoder runs out of input before the promised size.
  EXPECT_EQ(quarnel::LhDecode(13, packed.data(), packed.size() / 3, data.size(), back),
            quarnel::kLzhCorrupt);
  // A block count of zero cannot start a block.
  const std::vector<uint8_t> zeros(64, 0);
  EXPECT_EQ(quarnel::LhDecode(13, zeros.data(), zeros.size(), 10, back), quarnel::kLzhCorrupt);
  // Random garbage never crashes, whatever it decodes to.
  for (uint32_t seed = 0; seed < 200; ++seed) {
    const std::vector<uint8_t> junk = RandomBytes(300, seed);
    // The return value is ignored because junk may happen to decode. What must hold is that the
    // output never grows past the promised 4000 bytes; the fixed seeds make a failure repeatable.
    quarnel::LhDecode(13, junk.data(), junk.size(), 4000, back);
    EXPECT_LE(back.size(), 4000u);
  }
}

TEST(LzhArchive, BuildIsDeterministicAndParsesBack) {
  std::vector<quarnel::LzhMember> members(3);
  // The three times differ by one unit, so times swapped between members would be noticed in the
  // comparison below.
  members[0] = {"front.bmp", 0x5A8D, 0x6000, WordySample(9000, 4)};
  members[1] = {"$$temp.grn", 0x5A8D, 0x6001, RandomBytes(500, 5)};  // stored: does not shrink
  members[2] = {"empty.chk", 0x5A8D, 0x6002, {}};
  const std::vector<uint8_t> a = quarnel::LzhArchiveBuild(members);
  EXPECT_EQ(a, quarnel::LzhArchiveBuild(members));
  // An LZH header carries its method name in bytes 2 to 6, after the header size and the checksum.
  EXPECT_EQ(std::string(a.begin() + 2, a.begin() + 7), "-lh5-");
  // A zero byte where the next header would begin marks the end of the archive.
  EXPECT_EQ(a.back(), 0);
  std::vector<quarnel::LzhMember> back;
  ASSERT_EQ(quarnel::LzhArchiveParse(a.data(), a.size(), back), quarnel::kLzhOk);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, members[i].name);
    EXPECT_EQ(back[i].data, members[i].data);
    EXPECT_EQ(back[i].dosDate, members[i].dosDate);
    EXPECT_EQ(back[i].dosTime, members[i].dosTime);
  }
}

TEST(LzhArchive, DamagedArchivesAreRefused) {
  std::vector<quarnel::LzhMember> members(1);
  members[0] = {"a.txt", 0x5A8D, 0, WordySample(3000, 6)};
  const std::vector<uint8_t> good = quarnel::LzhArchiveBuild(members);
  struct Case {
    const char* what;
    // With good.size() / 2 and cut set, the first half is kept; with 1 and cut not set, byte 1,
    // the header checksum, is altered.
    size_t offset;  // byte changed (or the length kept when cut)
    bool cut;
  };
  const Case cases[] = {
      {"header checksum wrong", 1, false},
      {"packed data changed (CRC)", good.size() - 40, false},
      {"cut inside the header", 10, true},
      {"cut inside the data", good.size() / 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    if (c.cut)
      bad.resize(c.offset);
    else
      bad[c.offset] ^= 0x55;
    // XOR with 0x55 flips four bits, so the byte is sure to differ from the good one whatever it
    // held.
    std::vector<quarnel::LzhMember> back;
    EXPECT_EQ(quarnel::LzhArchiveParse(bad.data(), bad.size(), back), quarnel::kLzhCorrupt);
  }
}

TEST(LzhArchive, OnlyPlainBaseNamesAreAccepted) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"front.bmp", true}, {"\x95\x5c.bmp", true},  // Shift-JIS whose trail byte is '\'
      {"", false},         {".", false},           {"..", false},
      {"../x.bmp", false}, {"..\\x.bmp", false},   {"sub/x.bmp", false},
      {"C:x.bmp", false},  {"/etc/passwd", false}, {"a\x01.bmp", false},
  };
  // Separators of both kinds, a drive colon, a control character and the dot names must all be
  // refused. A backslash byte that is the second half of a Shift-JIS character must pass, so the
  // check cannot simply search for that byte.
  for (const auto& c : cases) EXPECT_EQ(quarnel::LzhPlainName(c.name), c.plain) << c.name;
}

TEST_F(LzhFiles, LhasaTestsAndExtractsWhatWePack) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"front.bmp", WordySample(120000, 8)},
      {"noise.jpg", RandomBytes(7000, 9)},
      {"$$temp.chk", WordySample(10, 10)},
      {"empty.eru", {}},
  };
  std::vector<fs::path> paths;
  for (const auto& [name, data] : files) {
    paths.push_back(dir_ / "in" / name);
    WriteFile(paths.back(), data);
    // The time is set after writing, since writing would change it again. A fixed time gives the
    // check after extraction a known value and lets the second packing produce identical bytes.
    const struct utimbuf t = {1700000000, 1700000000};
    utime(paths.back().c_str(), &t);
  }
  paths.push_back(dir_ / "in" / "missing.bmp");  // left out, the rest still packed
  const std::vector<char> list = List(paths);
  const fs::path archive = dir_ / "t.lzh";
  // The count covers all five list entries, including the missing file, and the call must still
  // report success.
  ASSERT_EQ(
      quarnel::DllFileCompress(0, archive.c_str(), static_cast<int16_t>(paths.size()), list.data()),
      quarnel::kLzhOk);
  EXPECT_EQ(Shell("/usr/bin/lhasa t " + archive.string()), 0);
  ASSERT_EQ(Shell("cd " + (dir_ / "out").string() + " && /usr/bin/lhasa x " + archive.string()), 0);
  for (const auto& [name, data] : files) {
    EXPECT_EQ(ReadFile(dir_ / "out" / name), data) << name;
    struct stat st {};
    // This also proves that the file exists, which matters for empty.eru, whose contents would
    // compare equal even if it had not been extracted.
    ASSERT_EQ(stat((dir_ / "out" / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1700000000) << name;  // DOS time has 2-second steps; this one is even
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "missing.bmp"));

  // Packing the same files again gives the same bytes.
  const std::vector<uint8_t> first = ReadFile(archive);
  ASSERT_EQ(
      quarnel::DllFileCompress(0, archive.c_str(), static_cast<int16_t>(paths.size()), list.data()),
      quarnel::kLzhOk);
  EXPECT_EQ(ReadFile(archive), first);
}

TEST_F(LzhFiles, UnpacksWhatJlhaWritesAtEveryLevelAndMethod) {
  const std::vector<uint8_t> text = WordySample(60000, 11);
  const std::vector<uint8_t> noise = RandomBytes(3000, 12);
  WriteFile(dir_ / "in" / "a.txt", text);
  WriteFile(dir_ / "in" / "b.bin", noise);
  const char* variants[] = {"a0", "a1", "a2", "ao5", "ao6", "ao7", "az"};
  for (const char* v : variants) {
    SCOPED_TRACE(v);
    // The variant serves as jlha's command and also names the archive and the output folder, so no
    // round can pass on files left by an earlier one.
    const fs::path archive = dir_ / (std::string(v) + ".lzh");
    ASSERT_EQ(Shell("cd " + (dir_ / "in").string() + " && jlha " + v + " " + archive.string() +
                    " a.txt b.bin"),
              0);
    const fs::path out = dir_ / "out" / v;
    fs::create_directories(out);
    // The target is handed over with a trailing backslash, which must act as a separator and not
    // become part of a file name.
    EXPECT_EQ(quarnel::DllFileExpand(0, archive.c_str(), (out.string() + "\\").c_str()),
              quarnel::kLzhOk);
    EXPECT_EQ(ReadFile(out / "a.txt"), text);
    EXPECT_EQ(ReadFile(out / "b.bin"), noise);
  }
}

TEST_F(LzhFiles, HostileMemberNamesNeverLeaveTheTargetFolder) {
  std::vector<quarnel::LzhMember> members(4);
  members[0] = {"../escape.txt", 0x5A8D, 0, {'x'}};
  members[1] = {"..\\escape2.txt", 0x5A8D, 0, {'y'}};
  members[2] = {"/tmp/escape3.txt", 0x5A8D, 0, {'z'}};
  // The acceptable member comes last, so finding it unpacked shows that refused names are skipped
  // and do not stop the rest.
  members[3] = {"kept.txt", 0x5A8D, 0, {'k'}};
  const fs::path archive = dir_ / "bad.lzh";
  WriteFile(archive, quarnel::LzhArchiveBuild(members));
  // The target lies one level below "out", so a member that climbed up with "../" would land where
  // the checks below look for it.
  const fs::path out = dir_ / "out" / "deep";
  fs::create_directories(out);
  EXPECT_EQ(quarnel::DllFileExpand(0, archive.c_str(), out.c_str()), quarnel::kLzhBadName);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "escape.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "escape2.txt"));
  // On Linux a backslash is an ordinary character in a file name, so the member could also end up
  // inside the target under its literal name.
  EXPECT_FALSE(fs::exists(out / "..\\escape2.txt"));
  EXPECT_FALSE(fs::exists("/tmp/escape3.txt"));
  EXPECT_EQ(ReadFile(out / "kept.txt"), std::vector<uint8_t>{'k'});
  // Exactly one entry may be there, which also catches refused members stored under some altered
  // name.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(LzhFiles, MissingArchiveOrUnwritableTarget) {
  EXPECT_EQ(quarnel::DllFileExpand(0, (dir_ / "none.lzh").c_str(), dir_.c_str()),
            quarnel::kLzhIoError);
  WriteFile(dir_ / "in" / "a.txt", {'a'});
  const std::vector<char> list = List({dir_ / "in" / "a.txt"});
  // The source file exists and only the archive's folder is missing, so the error must come from
  // writing the archive.
  EXPECT_EQ(quarnel::DllFileCompress(0, (dir_ / "no" / "such" / "t.lzh").c_str(), 1, list.data()),
            quarnel::kLzhIoError);
}

}  // namespace
