// Helpers of the data-model tests: a byte builder for expected archive
// records, archives written by a lambda, small picture files, a fresh data
// manager apart from the process's one, and the run of the independent
// archive reader in Python.
#pragma once

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive.h"
#include "data/data_manager.h"
#include "img/tests/img_fixtures.h"
#include "platform/tests/test_support.h"

namespace data_test {

using platform_test::TestFolder;

// Expected archive bytes, little-endian, built field by field.
class Bytes {
 public:
  Bytes& Byte(uint8_t v) {
    m_bytes.push_back(v);
    return *this;
  }
  Bytes& Word(uint16_t v) { return Put(v, 2); }
  Bytes& Dword(uint32_t v) { return Put(v, 4); }
  Bytes& Int(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
  Bytes& Real(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Put(bits, 8);
  }
  Bytes& Raw(std::string_view text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  // A narrow text with its length prefix.
  Bytes& Text(std::string_view text) {
    if (text.size() < 255) {
      Byte(static_cast<uint8_t>(text.size()));
    } else if (text.size() < 0xFFFE) {
      Byte(0xFF).Word(static_cast<uint16_t>(text.size()));
    } else {
      Byte(0xFF).Word(0xFFFF).Dword(static_cast<uint32_t>(text.size()));
    }
    return Raw(text);
  }
  // The new-class tag with schema 1 and the name.
  Bytes& NewClass(std::string_view name) {
    return Word(0xFFFF).Word(1).Word(static_cast<uint16_t>(name.size())).Raw(name);
  }
  Bytes& Frame(int32_t code) { return Int(100).Int(code); }
  Bytes& Coordinate2(double x, double y, int32_t frame) {
    return Int(100).Real(x).Real(y).Frame(frame).Int(100);
  }
  Bytes& Append(const std::vector<uint8_t>& more) {
    m_bytes.insert(m_bytes.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }
  operator const std::vector<uint8_t>&() const { return m_bytes; }

 private:
  Bytes& Put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> m_bytes;
};

// A copy of an archive's bytes.
inline std::vector<uint8_t> Vec(std::span<const uint8_t> bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The bytes a storing archive holds after `write`.
template <class Write>
std::vector<uint8_t> Stored(Write&& write) {
  CArchive ar;
  write(ar);
  return Vec(ar.GetBuffer());
}

// A small picture file (lossless BMP) in the folder; its path.
inline std::string WritePicture(const TestFolder& folder, const std::string& name, int width,
                                int height, int seed = 0) {
  const std::string path = folder / name;
  img_test::SaveArray(img_test::Pattern(width, height, seed), path);
  return path;
}

// A data manager of its own, so that tests leave the process's one alone.
inline std::unique_ptr<CDataManager> NewDataManager() {
  return std::unique_ptr<CDataManager>(static_cast<CDataManager*>(CDataManager::CreateObject()));
}

// The output of the archive reader on a file, and its exit status.
struct ReaderRun {
  bool skipped = false;  // no python3 at /usr/bin
  int status = -1;
  std::string out;
};

inline ReaderRun RunArchiveReader(const std::string& archivePath) {
  ReaderRun run;
  if (access("/usr/bin/python3", X_OK) != 0) {
    run.skipped = true;
    return run;
  }
  const std::string command =
      std::string("/usr/bin/python3 ") + DATA_ARCHIVE_READER + " '" + archivePath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace data_test
