// Small command tables and message files written by the tests themselves,
// in a fresh folder that becomes the current folder for the test (the
// program opens "zive-venq" and "$$env1.par" from the current folder).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"

namespace shell::testing {

// Makes a temporary folder current for the life of the object.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quelmar-resdata-XXXXXX";
    path_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds a table record by record; chains are linked by the test itself.
class TableBuilder {
 public:
  TableBuilder() { messages_.emplace_back(); }

  // Appends a record and returns its number; lines go to the message file.
  int16_t Add(int16_t level, const std::string& key, std::vector<std::string> lines = {},
              int16_t next = 0) {
    CommandTableRecord r;
    r.level = level;
    r.next = next;
    std::memset(r.key, ' ', sizeof r.key);
    size_t n = key.size() < sizeof r.key ? key.size() : sizeof r.key;
    std::memcpy(r.key, key.data(), n);
    r.keyLength = static_cast<int16_t>(n);
    if (!lines.empty()) {
      r.firstMessage = static_cast<int16_t>(messages_.size());
      r.messageCount = static_cast<int16_t>(lines.size());
      for (const std::string& line : lines) {
        MessageRecord m;
        m.length = static_cast<int16_t>(line.size());
        std::memcpy(m.text, line.data(), line.size() < 42 ? line.size() : 42);
        messages_.push_back(m);
      }
    }
    records_.push_back(r);
    return static_cast<int16_t>(records_.size());
  }
  // The keys fetched when the table opens (so that opening shows no box).
  std::vector<int16_t> AddStartupKeys() {
    return {Add(5, "cmdig", {"pt", "pd"}),      Add(5, "dslay", {"Cmd["}),
            Add(5, "sscom", {"List"}),          Add(5, "qe6ver", {"PNT"}),
            Add(5, "vdslay1", {"Status text"}), Add(5, "qtype1", {"[G1]", "[G2]"})};
  }
  CommandTableRecord& Record(int16_t n) { return records_[n - 1]; }
  MessageRecord& Message(int16_t n) { return messages_[n]; }
  void Head(int16_t chain, int16_t record) { head_.heads[chain - 1] = record; }
  // Links records in the given order into a chain starting at the head.
  void Chain(int16_t chain, std::vector<int16_t> numbers) {
    Head(chain, numbers.empty() ? 0 : numbers[0]);
    for (size_t i = 0; i + 1 < numbers.size(); ++i) Record(numbers[i]).next = numbers[i + 1];
    if (!numbers.empty()) Record(numbers.back()).next = 0;
  }

  void Write(const std::string& folder, bool withMessages = true) const {
    std::vector<uint8_t> table((records_.size() + 1) * kCommandRecordSize);
    CommandHeadEncode(head_, table.data());
    for (size_t i = 0; i < records_.size(); ++i)
      CommandRecordEncode(records_[i], table.data() + (i + 1) * kCommandRecordSize);
    WriteBytes(folder + "/zive-venq.tbl", table);
    if (!withMessages) return;
    std::vector<uint8_t> mes(messages_.size() * kMessageRecordSize);
    for (size_t i = 1; i < messages_.size(); ++i)
      MessageRecordEncode(messages_[i], mes.data() + i * kMessageRecordSize);
    WriteBytes(folder + "/zive-venq.mes", mes);
  }

 private:
  CommandTableHeadRecord head_;
  std::vector<CommandTableRecord> records_;
  std::vector<MessageRecord> messages_;
};

// Opens the table in the current folder; the status of mode 0.
inline int16_t TableOpen() {
  int16_t status = 1;
  CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  return status;
}

}  // namespace shell::testing
