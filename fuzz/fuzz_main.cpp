// The fuzz driver. Without libFuzzer (the project builds with g++), each
// entry runs in-process on its seeds (fuzz/seeds/<entry>/) and then on
// mutations of them (fuzz_mutate.h) from a fixed generator seed, for a time
// or a number of inputs:
//
//   quelmar_fuzz ENTRY [--seconds S] [--runs N] [--seed K] [--seeds DIR]
//                      [--timeout S] [--artifacts DIR] [--verbose]
//   quelmar_fuzz ENTRY FILE...     runs the entry once on each file
//   quelmar_fuzz --list            the entries
//   quelmar_fuzz --check-seeds DIR every entry has seeds, every seed folder an entry
//
// The run works in a fresh folder under ${TMPDIR:-/tmp}/quelmar-fuzz-<uid>/
// (made private to the user), removed at the end. An input that crashes the
// reader (a sanitizer report, a signal) or runs past --timeout seconds is
// written to the artifacts folder (the current folder) as
// crash-<entry>-<n> or hang-<entry>-<n> before the run stops; giving that
// file back to the entry replays it.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_mutate.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define QUELMAR_FUZZ_SANITIZED 1
#endif

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The input being read and where it goes when the run dies on it: kept
// ready before each input, since a dying process may not build a path.
const uint8_t* g_input = nullptr;
size_t g_inputSize = 0;
char g_crashPath[4096] = {};
char g_hangPath[4096] = {};

void InputSave(const char* path) {
  if (path[0] == 0 || g_input == nullptr) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_inputSize) {
    const ssize_t n = ::write(fd, g_input + done, g_inputSize - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  const char said[] = "quelmar_fuzz: the input is kept in ";
  [[maybe_unused]] ssize_t ignored = ::write(2, said, sizeof said - 1);
  ignored = ::write(2, path, std::strlen(path));
  ignored = ::write(2, "\n", 1);
}

void Dying() { InputSave(g_crashPath); }

void OnAlarm(int) {
  const char said[] = "quelmar_fuzz: an input ran past the time limit\n";
  [[maybe_unused]] ssize_t ignored = ::write(2, said, sizeof said - 1);
  InputSave(g_hangPath);
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

#ifndef QUELMAR_FUZZ_SANITIZED
void OnSignal(int signal) {
  InputSave(g_crashPath);
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}
#endif

// A reader that ends the process itself (the scripted run's end when a box
// or dialog finds no answer) ends it in the middle of an input.
void ExitWhileReading() {
  if (g_input == nullptr) return;
  const char said[] = "quelmar_fuzz: the process ended while an input was read\n";
  [[maybe_unused]] ssize_t ignored = ::write(2, said, sizeof said - 1);
  InputSave(g_crashPath);
}

void DeathWatchStart() {
  std::atexit(ExitWhileReading);
#ifdef QUELMAR_FUZZ_SANITIZED
  __sanitizer_set_death_callback(Dying);
#else
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, OnSignal);
#endif
  std::signal(SIGALRM, OnAlarm);
}

std::string g_runFolder;
std::string g_entryName;
std::vector<Bytes> g_addedSeeds;

// A folder of this user's own: made 0700, and refused when it belongs to
// someone else or is not a plain folder (a shared /tmp).
std::string UserFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  const std::string folder = base + "/quelmar-fuzz-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    std::fprintf(stderr, "quelmar_fuzz: %s is not a private folder of this user\n", folder.c_str());
    std::exit(2);
  }
  return folder;
}

std::vector<Bytes> SeedsRead(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(folder, error))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<Bytes> seeds;
  for (const fs::path& f : files) seeds.push_back(FileRead(f.string()));
  return seeds;
}

struct Options {
  double seconds = 0;
  long runs = -1;
  uint64_t seed = 1;
  std::string seeds;
  std::string artifacts;
  unsigned timeout = 60;
  bool verbose = false;
  std::vector<std::string> files;
};

int Usage() {
  std::fprintf(stderr,
               "usage: quelmar_fuzz ENTRY [--seconds S] [--runs N] [--seed K] [--seeds DIR]\n"
               "                    [--timeout S] [--artifacts DIR] [--verbose] [FILE...]\n"
               "       quelmar_fuzz --list | --check-seeds DIR\n");
  return 2;
}

int SeedsCheck(const std::string& folder) {
  int wrong = 0;
  std::set<std::string> named;
  for (const Entry& e : Entries()) {
    named.insert(e.name);
    if (SeedsRead(folder + "/" + e.name).empty()) {
      std::fprintf(stderr, "entry %s has no seeds in %s\n", e.name, folder.c_str());
      ++wrong;
    }
  }
  std::error_code error;
  for (const auto& d : fs::directory_iterator(folder, error))
    if (d.is_directory() && named.count(d.path().filename().string()) == 0) {
      std::fprintf(stderr, "seed folder %s has no entry\n", d.path().string().c_str());
      ++wrong;
    }
  return wrong == 0 ? 0 : 1;
}

int Run(const Entry& entry, const Options& o) {
  const std::string artifacts = o.artifacts.empty() ? fs::current_path().string() : o.artifacts;
  // Replay files are read before the run leaves the current folder.
  std::vector<Bytes> replay;
  for (const std::string& f : o.files) {
    std::error_code error;
    if (!fs::is_regular_file(f, error)) {
      std::fprintf(stderr, "quelmar_fuzz: no file %s\n", f.c_str());
      return 2;
    }
    replay.push_back(FileRead(f));
  }
  std::vector<Bytes> seeds;
  if (replay.empty()) {
    seeds = SeedsRead(o.seeds + "/" + entry.name);
    if (seeds.empty()) {
      std::fprintf(stderr, "quelmar_fuzz: no seeds for %s in %s\n", entry.name, o.seeds.c_str());
      return 2;
    }
  }

  std::string pattern = UserFolder() + "/" + entry.name + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("quelmar_fuzz: mkdtemp");
    return 2;
  }
  g_runFolder = pattern;
  g_entryName = entry.name;
  fs::current_path(g_runFolder);
  DeathWatchStart();
  if (entry.start != nullptr) entry.start();
  for (Bytes& s : g_addedSeeds) seeds.push_back(std::move(s));
  g_addedSeeds.clear();

  long rounds = 0;
  auto one = [&](const Bytes& input) {
    g_input = input.data();
    g_inputSize = input.size();
    std::snprintf(g_crashPath, sizeof g_crashPath, "%s/crash-%s-%ld", artifacts.c_str(), entry.name,
                  rounds);
    std::snprintf(g_hangPath, sizeof g_hangPath, "%s/hang-%s-%ld", artifacts.c_str(), entry.name,
                  rounds);
    ::alarm(o.timeout);
    entry.one(input.data(), input.size());
    ::alarm(0);
    if (o.verbose) InputShown(rounds, input.size());
    g_input = nullptr;
    ++rounds;
  };

  const auto begin = std::chrono::steady_clock::now();
  if (!replay.empty()) {
    for (const Bytes& input : replay) one(input);
  } else {
    size_t largest = 0;
    for (const Bytes& s : seeds) largest = std::max(largest, s.size());
    const size_t maxSize = std::max<size_t>(largest * 2, 4096);
    for (const Bytes& s : seeds) one(s);
    Mutator mutator(o.seed);
    const auto end = begin + std::chrono::milliseconds(static_cast<int64_t>(o.seconds * 1000));
    const long runs = o.runs >= 0 ? o.runs : (o.seconds > 0 ? -1 : 1000);
    for (long n = 0;; ++n) {
      if (runs >= 0 && n >= runs) break;
      if (o.seconds > 0 && std::chrono::steady_clock::now() >= end) break;
      const Bytes& base = seeds[static_cast<size_t>(mutator.Next() % seeds.size())];
      one(mutator.Mutate(base, seeds, maxSize));
    }
  }
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%s: %ld inputs in %.1f s (seed %llu)\n", entry.name, rounds, took,
              static_cast<unsigned long long>(o.seed));
  std::fflush(stdout);
  std::error_code error;
  fs::current_path(artifacts, error);
  fs::remove_all(g_runFolder, error);
  return 0;
}

}  // namespace

int EntryRegister(const Entry& entry) {
  const_cast<std::vector<Entry>&>(Entries()).push_back(entry);
  return 0;
}

const std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

const Entry* EntryFind(const std::string& name) {
  for (const Entry& e : Entries())
    if (name == e.name) return &e;
  return nullptr;
}

void SeedAdd(Bytes seed) { g_addedSeeds.push_back(std::move(seed)); }

const std::string& RunFolder() { return g_runFolder; }

std::string RunPath(const std::string& name) { return g_runFolder + "/" + name; }

void FileWrite(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Broken(g_entryName.c_str(), "cannot write " + path);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) {
    std::fclose(f);
    Broken(g_entryName.c_str(), "cannot write " + path);
  }
  std::fclose(f);
}

Bytes FileRead(const std::string& path) {
  Bytes bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

void Broken(const char* entry, const std::string& what) {
  std::fprintf(stderr, "quelmar_fuzz: %s: %s\n", entry, what.c_str());
  Dying();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace fuzz

int main(int argc, char** argv) {
  using fuzz::Entries;
  if (argc < 2) return fuzz::Usage();
  const std::string first = argv[1];
  if (first == "--list") {
    for (const fuzz::Entry& e : Entries()) std::printf("%s\n", e.name);
    return 0;
  }
  if (first == "--check-seeds") return argc == 3 ? fuzz::SeedsCheck(argv[2]) : fuzz::Usage();
  const fuzz::Entry* entry = fuzz::EntryFind(first);
  if (entry == nullptr) {
    std::fprintf(stderr, "quelmar_fuzz: no entry %s (--list names them)\n", first.c_str());
    return 2;
  }
  fuzz::Options o;
  o.seeds = QUELMAR_FUZZ_SEEDS;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--seconds" && more) {
      o.seconds = std::atof(argv[++i]);
    } else if (a == "--runs" && more) {
      o.runs = std::atol(argv[++i]);
    } else if (a == "--seed" && more) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--seeds" && more) {
      o.seeds = argv[++i];
    } else if (a == "--timeout" && more) {
      o.timeout = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--artifacts" && more) {
      o.artifacts = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return fuzz::Usage();
    } else {
      o.files.push_back(std::filesystem::absolute(a).string());
    }
  }
  return fuzz::Run(*entry, o);
}
