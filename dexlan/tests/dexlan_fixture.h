// Shared by the library's tests: a scratch folder that is the current folder
// while a test runs (the forms read and write their files there), the size
// tables and parameter files written from their byte layouts by the test
// itself, and the run log of the scripted forms.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/ui/script.h"

namespace dexlan_test {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes, written field by field as the layouts give them.
struct Le {
  Bytes b;
  Le& u16(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
    return *this;
  }
  Le& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i) & 0xFF));
    return *this;
  }
  Le& f32(float f) {
    uint32_t u = 0;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, 4);
    return u32(u);
  }
  Le& raw(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // A text entry: flag, length, text.
  Le& entry(uint32_t flag, const std::string& s) {
    return u32(flag).u16(static_cast<uint32_t>(s.size())).raw(s);
  }
  // A list: count, then the entries.
  Le& list(const std::vector<std::pair<uint32_t, std::string>>& entries) {
    u32(static_cast<uint32_t>(entries.size()));
    for (const auto& [flag, name] : entries) entry(flag, name);
    return *this;
  }
  Le& text(const std::string& s) { return u16(static_cast<uint32_t>(s.size())).raw(s); }
  Le& add(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

class DexlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_ = cwd;
    std::string pattern = ::testing::TempDir() + "dexlan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    platform::ui::ScriptReset();
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    platform::FoldersReset();
    EXPECT_EQ(chdir(saved_.c_str()), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  static void WriteText(const std::string& name, const std::string& text) {
    Write(name, Bytes(text.begin(), text.end()));
  }
  static Bytes Read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  // "$$size.par" naming table n, and the table: first and last size number,
  // one unused short, 100 names of 6 bytes ("S" and the size number).
  static void SizeTablesWrite(int n, int first, int last, const std::string& folder = ".") {
    Write(folder + "/$$size.par", Le().u16(static_cast<uint32_t>(n)).b);
    Le t;
    t.u16(static_cast<uint32_t>(first)).u16(static_cast<uint32_t>(last)).u16(0);
    for (int s = 1; s <= 100; ++s) {
      std::string name = "S" + std::to_string(s);
      name.resize(6, ' ');
      t.raw(name);
    }
    const std::string code = n <= 9 ? std::to_string(n) : std::string(1, static_cast<char>(n + 55));
    Write(folder + "/$$size" + code + ".par", t.b);
  }

  // The form records the run log holds: "control: description".
  static std::vector<std::string> FormReads() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "form" && e.title.find('.') != std::string::npos)
        out.push_back(e.title.substr(e.title.find('.') + 1) + ": " + e.text);
    return out;
  }

  // Takes the run log of a scripted form run: its form records into reads_,
  // the boxes it showed counted in boxes_.
  void RunLogTake() {
    reads_.clear();
    boxes_ = 0;
    for (const auto& e : platform::ui::ScriptLogTake()) {
      if (e.kind == "box") ++boxes_;
      if (e.kind == "form" && e.title.find('.') != std::string::npos)
        reads_.push_back(e.title.substr(e.title.find('.') + 1) + ": " + e.text);
    }
  }
  // The last read of a control in the run log taken.
  std::string Shown(const std::string& control) const {
    std::string found;
    for (const std::string& r : reads_)
      if (r.rfind(control + ": ", 0) == 0) found = r.substr(control.size() + 2);
    return found;
  }

  std::string dir_;
  std::vector<std::string> reads_;
  int boxes_ = 0;

 private:
  std::string saved_;
};

}  // namespace dexlan_test
