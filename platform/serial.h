// Serial lines on POSIX termios, for the tablet (and any other device on a
// COM port).
//
// A port is named as the program names it ("COM1" to "COM9", "AUX", "PRN");
// the per-user device map turns the name into a native device path. The map
// is the section [devices] of the drive map file (DriveMapPath, folders.h),
// one key per name, "com3=/dev/ttyUSB0"; a name without an entry maps to its
// default (COMn: /dev/ttyS(n-1), AUX: /dev/ttyS0, PRN: /dev/lp0).
//
// Reads never block: they wait at most the slice they are given, so that the
// caller can keep its window alive between slices.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The native path of a device name ("COM3", "aux", ...), "" for a name that
// is not one of them.
std::string SerialDevicePath(const std::string& name);

// Parity of a line.
enum class SerialParity { kNone, kOdd, kEven };

// Output flow control of a line. The hardware handshake is RTS/CTS: a
// termios line has no flow control by DSR.
enum class SerialFlow { kHardware, kXonXoff, kNone };

struct SerialLine {
  int baud = 9600;   // 75 to 57600 (other values give 9600)
  int dataBits = 8;  // 5 to 8
  SerialParity parity = SerialParity::kNone;
  int stopBits = 1;  // 1 or 2
  SerialFlow flow = SerialFlow::kHardware;
  bool xonAtStart = true;  // XON sent once the line is set
};

// A port handle: positive; 0 is none.
using SerialHandle = int;

// Opens the device for reading and writing, exclusively (no other program
// may open it while it is held). 0 with the handle, else 1.
int SerialOpen(const std::string& nativePath, SerialHandle* handle);
// Raw binary line with the given settings: no parity check on input, output
// flow as the line asks (by CTS, by XON/XOFF in both directions, or none), no
// line discipline; then DTR and RTS raised and (unless the line says not) XON
// sent. 0, or 1 when the
// settings cannot be read or applied.
int SerialConfigure(SerialHandle handle, const SerialLine& line);
// The modem lines: 0 with clear-to-send and data-set-ready, 1 when they
// cannot be read (a pseudo-terminal has none).
int SerialModemLines(SerialHandle handle, bool* cts, bool* dsr);
// Whether the device is still there (its settings can be read).
bool SerialAlive(SerialHandle handle);
// Reads what is there, waiting at most waitMs for the first byte: 0 with
// *got bytes (0 when nothing came in time), 1 when the port cannot be read
// any more (hung up, gone).
int SerialRead(SerialHandle handle, char* buffer, size_t size, int waitMs, size_t* got);
// Writes all bytes: 0, or 1.
int SerialWrite(SerialHandle handle, const char* data, size_t size);
// Writes what the line takes within waitMs, never blocking longer: 0 with
// *written bytes (0 when the line took nothing in time: flow held, queue
// full), 1 when the port cannot be written any more (hung up, gone).
int SerialWriteSome(SerialHandle handle, const char* data, size_t size, int waitMs,
                    size_t* written);
// The bytes waiting to go out and waiting to be read: 0, or 1 when the
// queues cannot be read.
int SerialQueues(SerialHandle handle, size_t* outWaiting, size_t* inWaiting);
// Whether the line would take a byte now (output not held by flow control
// and the queue not full).
bool SerialWritable(SerialHandle handle);
// Drops DTR and RTS and closes: 0, or 1 for an unknown handle.
int SerialClose(SerialHandle handle);

}  // namespace platform
