// A tablet simulator for the tests: records of every model written from the
// tablets' record formats (not from the reader), the counts of a point, and
// a pseudo-terminal pair made with socat on which it plays the tablet.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace tabletsim {

// Counts per centimetre of each model (model 2 sends no coordinates).
inline double CountsPerCm(int model) {
  switch (model) {
    case 3:
    case 15: return 500;
    case 7:
    case 8:
    case 14:
    case 19: return 100;
    case 9:
    case 10:
    case 13:
    case 16:
    case 22: return 393.7;
    case 12: return 39.37;
    case 17: return 400;
    case 20: return 393.47;
    default: return 1000;
  }
}
// Models 5 and 11 send counts of a smaller unit: a centimetre is this many
// times fewer counts.
inline double AxisFactor(int model, bool yAxis) {
  if (model == 5) return yAxis ? 2.5016 : 2.502;
  if (model == 11) return yAxis ? 2.540973 : 2.541078;
  return 1;
}
// The count a tablet sends for a coordinate in centimetres.
inline long Count(int model, double cm, bool yAxis) {
  return std::lround(cm * CountsPerCm(model) / AxisFactor(model, yAxis));
}
// One count in centimetres on an axis (the tolerance of a decoded point).
inline double Resolution(int model, bool yAxis) {
  return AxisFactor(model, yAxis) / CountsPerCm(model);
}

inline std::string Format(const char* f, long a, long b, long c = 0, long d = 0) {
  char text[64];
  std::snprintf(text, sizeof text, f, a, b, c, d);
  return text;
}

// The record a tablet of the model sends for button 1..4 at the counts
// (x, y). Model 14 sends its full 14-character form here; Short14 gives its
// 13-character form.
inline std::string Record(int model, int button, long x, long y) {
  const char digit = static_cast<char>('0' + button - 1);
  switch (model) {
    case 1: return std::string(1, digit) + " " + Format("%06ld%06ld", x, y);
    case 2: return "  ";
    case 3: return std::string(1, digit) + Format("%06ld%06ld", x, y);
    case 4: return Format("%07ld,%06ld,%02ld", x, y, button);
    case 5:
    case 11: return std::string(1, digit) + " " + Format("%05ld%05ld", x, y);
    case 6: return Format("%07ld,%07ld,%02ld", x, y, button);
    case 7:
    case 19: return Format("%05ld,%05ld,%01ld", x, y, button);
    case 8:
      if (button == 1) return Format("X%05ld,%05ld ", x, y);
      return std::string(1, " INC"[button - 1]) + " " + Format("%05ld,%05ld", x, y);
    case 9: return std::string("AP") + digit + Format("%05ld%05ld", x, y);
    case 10: return Format("XY%05ld,%05ld,%02ld", x, y + 9450, button);
    case 15: return Format("XY%05ld,%05ld,%02ld", x, y, button);
    case 12: return std::string(1, " (@-"[button - 1]) + Format("%04ld%04ld", x, y);
    case 13: return std::string(1, digit) + Format("%05ld%+06ld", x, y);
    case 14: return std::string(1, digit) + " " + Format("%05ld,%05ld ", x, y);
    case 16:
    case 22: return std::string(1, static_cast<char>('0' + button)) + Format("%05ld%+06ld", x, y);
    case 17: return Format("%05ld,%05ld,", x, y) + std::string(1, "1248"[button - 1]);
    case 20: return Format("%05ld,%05ld,", x, y) + std::string(1, "123A"[button - 1]);
    case 18: return std::string(1, "012A"[button - 1]) + Format("%07ld%08ld", x, y);
    case 21: return std::string(1, "1248"[button - 1]) + Format("%07ld%08ld", x, y);
    default: return std::string();
  }
}
inline std::string Short14(long x, long y) { return " " + Format("%05ld,%05ld ", x, y); }

// The record of a point in centimetres.
inline std::string RecordAt(int model, int button, double xCm, double yCm) {
  return Record(model, button, Count(model, xCm, false), Count(model, yCm, true));
}

// The stream form: status, spare, X and Y in thousandths of a centimetre.
inline std::string Stream(char status, double xCm, double yCm) {
  return std::string(1, status) + " " +
         Format("%06ld%06ld", std::lround(xCm * 1000), std::lround(yCm * 1000));
}

// A pseudo-terminal pair joined by socat: the program opens devicePath, the
// simulator writes to (and reads from) tabletPath. Started and stopped by
// its process id.
class PtyPair {
 public:
  explicit PtyPair(const std::string& folder)
      : device_(folder + "/tablet-port"), tablet_(folder + "/tablet-end") {
    const std::string a = "pty,raw,echo=0,link=" + device_;
    const std::string b = "pty,raw,echo=0,link=" + tablet_;
    const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
    if (posix_spawnp(&pid_, "socat", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
      pid_ = 0;
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      if (std::filesystem::exists(device_) && std::filesystem::exists(tablet_)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fd_ = pid_ > 0 ? ::open(tablet_.c_str(), O_RDWR | O_NOCTTY) : -1;
  }
  ~PtyPair() { Stop(); }
  bool Ready() const { return fd_ >= 0; }
  const std::string& DevicePath() const { return device_; }
  // Writes bytes as the tablet sends them.
  void Send(const std::string& bytes) {
    if (fd_ >= 0 && !bytes.empty()) {
      ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      (void)done;
    }
  }
  // Waits until the program has opened the port: it sends XON (17) once
  // the line is set up. False after timeoutMs without it.
  bool AwaitXon(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      if (::read(fd_, &c, 1) == 1 && c == 17) return true;
    }
    return false;
  }
  // What arrives at the far end until stop is set and nothing more came for
  // a fifth of a second.
  std::string Receive(const std::atomic<bool>& stop) {
    std::string got;
    while (fd_ >= 0) {
      const bool last = stop.load();
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, last ? 200 : 50) <= 0) {
        if (last) break;
        continue;
      }
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<size_t>(n));
    }
    return got;
  }
  // The tablet hangs up: socat ends, both ends close.
  void Stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      // socat closes gracefully on SIGTERM, but a pseudo-terminal the
      // program still holds can keep it waiting: after two seconds it is
      // killed, so a test never hangs on its tablet.
      ::kill(pid_, SIGTERM);
      bool ended = false;
      for (int i = 0; i < 200 && !ended; ++i) {
        ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
      pid_ = 0;
    }
  }

 private:
  std::string device_, tablet_;
  pid_t pid_ = 0;
  int fd_ = -1;
};

}  // namespace tabletsim
