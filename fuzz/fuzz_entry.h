// The fuzz entries: one per reader of outside files, each a function of the
// shape libFuzzer calls (`int (const uint8_t* data, size_t size)`) that puts
// the bytes where the reader expects a file and calls the reader as the
// program does. The reader must end, with its error or with success: a
// crash, a hang or an overrun is the finding. An entry registers itself
// with QUELMAR_FUZZ_ENTRY; fuzz_main.cpp runs it on mutated seeds
// (fuzz/seeds/<entry>/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct Entry {
  const char* name;
  // Once before the first input, in the fresh folder the run works in
  // (the current folder): what the reader's callers have in place.
  void (*start)();
  // One input; the answer is not looked at (libFuzzer's convention: 0).
  int (*one)(const uint8_t* data, size_t size);
};

int EntryRegister(const Entry& entry);
const std::vector<Entry>& Entries();
const Entry* EntryFind(const std::string& name);

// A seed besides those of the entry's seed folder, given by its start: the
// files the build makes (the message files) are not kept twice in the tree.
void SeedAdd(Bytes seed);

// The folder of this run (fresh, private to the user, removed at the end).
const std::string& RunFolder();
// RunFolder() + "/" + name.
std::string RunPath(const std::string& name);
void FileWrite(const std::string& path, const uint8_t* data, size_t size);
Bytes FileRead(const std::string& path);

// Answers for every message box the next reads may bring (OK), and the
// record of them dropped: a reader that shows a box ends with it, as a
// user would press OK. Further answers (a dialog's file) go before.
void BoxesAnswer(const std::string& before = "");

// With --verbose, after each input: what the reader showed (boxes,
// dialogs), so that a run can be checked to reach past the first refusal.
void InputShown(long round, size_t size);

// An invariant of the reader's answer broken: told, and the run stops as a
// crash does, so the input is kept.
[[noreturn]] void Broken(const char* entry, const std::string& what);

}  // namespace fuzz

#define QUELMAR_FUZZ_CONCAT2(a, b) a##b
#define QUELMAR_FUZZ_CONCAT(a, b) QUELMAR_FUZZ_CONCAT2(a, b)
// QUELMAR_FUZZ_ENTRY("name", start, one) at namespace scope of an entry file.
#define QUELMAR_FUZZ_ENTRY(name, start, one)                                    \
  [[maybe_unused]] static const int QUELMAR_FUZZ_CONCAT(kFuzzEntry, __LINE__) = \
      ::fuzz::EntryRegister(::fuzz::Entry{name, start, one})
