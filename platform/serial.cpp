// Serial lines on termios (see serial.h).
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/folders.h"
#include "platform/profile.h"

namespace platform {

namespace {

// Maps DOS-style port names to device paths and drives the opened devices through termios, poll
// and ioctl. A handle is the file descriptor plus one, so that descriptor 0 still gives a positive
// handle, and the calls subtract one again before they reach the system. SerialOpen gives a
// non-blocking, locked descriptor, SerialConfigure then sets the line, and the read and write
// calls move bytes until SerialClose. Nothing is remembered here between calls: the settings and
// queues live in the kernel, behind the descriptor.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// termios takes its own speed constants, not plain numbers. 9600 has no case of its own and shares
// the default.
speed_t Speed(int baud) {
  switch (baud) {
    case 75: return B75;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B9600;
  }
}

// The result is a bit pattern that SerialConfigure ORs in, so the CSIZE bits must be cleared
// first.
tcflag_t Size(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// A pseudo-terminal's slave end (Unix98 majors 136 to 143): it carries bytes
// without line framing, and the kernel refuses parity settings on it.
bool PseudoTerminal(int fd) {
  // The device number means something only for a device node, hence the S_ISCHR test before the
  // majors are compared.
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
         major(st.st_rdev) <= 143;
}

}  // namespace

// The name is matched whole and in upper case: "com3" gives '3' - '1' = 2, so /dev/ttyS2, while
// "COM0" and "COM10" give an empty path without a look at the map.
std::string SerialDevicePath(const std::string& name) {
  const std::string n = Upper(name);
  std::string fallback;
  if (n.size() == 4 && n.compare(0, 3, "COM") == 0 && n[3] >= '1' && n[3] <= '9') {
    fallback = "/dev/ttyS" + std::to_string(n[3] - '1');
  } else if (n == "AUX") {
    fallback = "/dev/ttyS0";
  } else if (n == "PRN") {
    fallback = "/dev/lp0";
  } else {
    return std::string();
  }
  const std::string mapped = ProfileStringGet("devices", n.c_str(), "", DriveMapPath());
  // An entry that is not an absolute path counts as no entry.
  return mapped.empty() || mapped[0] != '/' ? fallback : mapped;
}

int SerialOpen(const std::string& nativePath, SerialHandle* handle) {
  if (handle != nullptr) *handle = 0;
  if (nativePath.empty() || handle == nullptr) return 1;
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
  // becoming the program's controlling terminal.
  const int fd = ::open(nativePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 1;
  // Not shared: a second program (or a second open here) is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
    ::close(fd);
    return 1;
  }
  ::ioctl(fd, TIOCEXCL);
  *handle = fd + 1;
  return 0;
}

int SerialConfigure(SerialHandle handle, const SerialLine& line) {
  const int fd = handle - 1;
  termios t{};
  if (handle <= 0 || ::tcgetattr(fd, &t) != 0) return 1;
  // cfmakeraw itself sets eight bits and no parity, so the line's own framing has to come after
  // it.
  cfmakeraw(&t);
  cfsetispeed(&t, Speed(line.baud));
  cfsetospeed(&t, Speed(line.baud));
  // The size is a field of several bits: ORing CS7 onto the CS8 left by cfmakeraw would still read
  // as eight bits.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= Size(line.dataBits) | CREAD | CLOCAL;
  // PARENB alone means even parity; PARODD turns it into odd.
  if (line.parity != SerialParity::kNone) t.c_cflag |= PARENB;
  if (line.parity == SerialParity::kOdd) t.c_cflag |= PARODD;
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  // Received bytes are taken as they come, parity or not.
  t.c_iflag &= ~(INPCK | ISTRIP | IXON | IXOFF | IXANY);
  t.c_cflag &= ~CRTSCTS;
  if (line.flow == SerialFlow::kHardware) t.c_cflag |= CRTSCTS;
  if (line.flow == SerialFlow::kXonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = 17;
  t.c_cc[VSTOP] = 19;
  // With both at zero a read returns at once; the waiting is done by poll in SerialRead.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    // Framing means nothing on a pseudo-terminal: it takes the bytes raw.
    if (!PseudoTerminal(fd)) return 1;
    // Only the framing is given up for the second try; speed and flow control stay as asked.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= CS8;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return 1;
  }
  int bits = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &bits);  // a pseudo-terminal has no such lines
  // TCION sends the start character, so it has to follow the tcsetattr that sets VSTART.
  if (line.xonAtStart) ::tcflow(fd, TCION);
  return 0;
}

int SerialModemLines(SerialHandle handle, bool* cts, bool* dsr) {
  int bits = 0;
  if (handle <= 0 || ::ioctl(handle - 1, TIOCMGET, &bits) != 0) return 1;
  if (cts != nullptr) *cts = (bits & TIOCM_CTS) != 0;
  if (dsr != nullptr) *dsr = (bits & TIOCM_DSR) != 0;
  return 0;
}

bool SerialAlive(SerialHandle handle) {
  termios t{};
  return handle > 0 && ::tcgetattr(handle - 1, &t) == 0;
}

int SerialRead(SerialHandle handle, char* buffer, size_t size, int waitMs, size_t* got) {
  if (got != nullptr) *got = 0;
  if (handle <= 0 || buffer == nullptr || size == 0) return 1;
  pollfd p{handle - 1, POLLIN, 0};
  // poll takes a negative timeout as "wait forever", so a negative wait becomes none.
  const int ready = ::poll(&p, 1, waitMs < 0 ? 0 : waitMs);
  if (ready < 0) return errno == EINTR ? 0 : 1;
  if (ready == 0) return 0;
  // POLLIN is tested rather than the hang-up flag, so bytes that arrived before a hang-up are
  // still delivered.
  if ((p.revents & POLLIN) == 0) return 1;  // hung up or failed, nothing left
  const ssize_t n = ::read(handle - 1, buffer, size);
  if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : 1;
  // poll had announced input, so zero bytes here mean the end of the line and not a quiet one.
  if (n == 0) return 1;
  if (got != nullptr) *got = static_cast<size_t>(n);
  return 0;
}

int SerialWrite(SerialHandle handle, const char* data, size_t size) {
  size_t done = 0;
  while (handle > 0 && done < size) {
    const ssize_t n = ::write(handle - 1, data + done, size - done);
    // A full queue is waited for and the same remainder tried again; done moves only by what was
    // really taken.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{handle - 1, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  return done == size ? 0 : 1;
}

int SerialWriteSome(SerialHandle handle, const char* data, size_t size, int waitMs,
                    size_t* written) {
  if (written != nullptr) *written = 0;
  if (handle <= 0) return 1;
  if (size == 0) return 0;
  pollfd p{handle - 1, POLLOUT, 0};
  const int ready = ::poll(&p, 1, waitMs < 0 ? 0 : waitMs);
  if (ready < 0) return errno == EINTR ? 0 : 1;
  // poll reports these flags without being asked. They are tested before the write, so a dead line
  // is an error and not a full queue.
  if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return 1;
  if (ready == 0) return 0;
  const ssize_t n = ::write(handle - 1, data, size);
  if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : 1;
  // This may be less than size; the caller sends the rest.
  if (written != nullptr) *written = static_cast<size_t>(n);
  return 0;
}

int SerialQueues(SerialHandle handle, size_t* outWaiting, size_t* inWaiting) {
  int out = 0, in = 0;
  if (handle <= 0 || ::ioctl(handle - 1, TIOCOUTQ, &out) != 0 ||
      ::ioctl(handle - 1, FIONREAD, &in) != 0)
    return 1;
  // Both queues are read before either result is stored, so a failure leaves the caller's values
  // alone.
  if (outWaiting != nullptr) *outWaiting = static_cast<size_t>(out < 0 ? 0 : out);
  if (inWaiting != nullptr) *inWaiting = static_cast<size_t>(in < 0 ? 0 : in);
  return 0;
}

bool SerialWritable(SerialHandle handle) {
  if (handle <= 0) return false;
  pollfd p{handle - 1, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0 &&
         (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

int SerialClose(SerialHandle handle) {
  if (handle <= 0) return 1;
  int bits = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(handle - 1, TIOCMBIC, &bits);
  // The flock taken in SerialOpen goes with the descriptor.
  return ::close(handle - 1) == 0 ? 0 : 1;
}

}  // namespace platform
