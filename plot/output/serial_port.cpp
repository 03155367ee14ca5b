// The plotter's serial ports COM1 to COM9.
#include "plot/output/serial_port.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"
#include "plot/plot_message.h"
#include "plot/plot_settings.h"
#include "files/port_settings.h"
#include "store/screen_services.h"

namespace plot {

namespace {

// Port 4 stays open across SerialPortClose, and SerialPortRoomTest answers 1 for it without asking
// the device. SerialPortsReset does close it.
constexpr int16_t kPortNeverClosed = 4;
constexpr int16_t kQueueSmall = 32;
constexpr int16_t kQueueLarge = 4096;
constexpr int kWriteStepMs = 1000;
constexpr int kWriteBoundMs = 5000;  // a write the line keeps pending ends here
constexpr int16_t kNoRoomWaitMs = 500;
constexpr int16_t kHandshakeWaitMs = 50;
// Each round makes 5 reads after pauses of 50 ms, so the pauses of 240 rounds add up to 60 s for a
// block, and those of 120 rounds to 30 s for ending a transfer.
constexpr int kBlockRounds = 240;
constexpr int kEndRounds = 120;
constexpr int kAnswerReads = 5;
constexpr int kFrameAckTries = 100;
constexpr int16_t kModemCheckOff = 2;

struct PortState {
  // Port p sits at index p - 1; 0 marks a closed port.
  platform::SerialHandle handles[kSerialPorts] = {};
  // One size serves all ports: the latest SerialPortOpen sets it, whichever port it was for.
  int16_t queueSize = kQueueSmall;
  // Bytes from blockFill on stay 0, which is what pads a partly filled last block. Both protocols
  // share this buffer.
  std::vector<uint8_t> block;
  int blockFill = 0;  // bytes in the block buffer
  int16_t framePending = 0;
};

PortState& State() {
  static PortState s;
  return s;
}

bool Valid(int16_t port) { return port >= 1 && port <= kSerialPorts; }
platform::SerialHandle Handle(int16_t port) { return Valid(port) ? State().handles[port - 1] : 0; }

// Codes outside 0 to 10 fall back to 9600.
int BaudOf(int16_t code) {
  static constexpr int kBauds[] = {75, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600};
  return code >= 0 && code <= 10 ? kBauds[code] : 9600;
}

int16_t QueueSizeOf(int16_t model, int16_t variant) {
  if (model == 17 || model == 24 || model == 35) return kQueueLarge;
  // Every block model sends whole blocks (and a frame's STX and ETX) in one
  // write, so its queue is the block length + 2, 1024-byte blocks included.
  if (model == 28) return static_cast<int16_t>((variant == 1 ? 256 : 1024) + 2);
  if (model == 14 && (variant == 2 || variant == 4)) return 256 + 2;
  return kQueueSmall;
}

// Needs a valid port, as the index is not checked here. The result of the close is ignored.
void Drop(int16_t port) {
  platform::SerialClose(State().handles[port - 1]);
  State().handles[port - 1] = 0;
}

// Reads what waits, after the protocol's short pause.
int ReadAnswer(int16_t port, uint8_t* out, int16_t size) {
  store::WaitBusy(kHandshakeWaitMs);
  int16_t count = 0, status = 0;
  SerialPortRead(port, out, size, &count, &status);
  // A failed read looks the same as silence, so callers need another way to notice a lost port.
  return status == 0 ? count : 0;
}

int16_t WriteAll(int16_t port, const uint8_t* data, int16_t n) {
  int16_t written = 0, status = 0;
  SerialPortWrite(port, data, n, &written, &status);
  // A partial write counts as a failure too, and the caller does not learn how much went out.
  return status == 0 && written == n ? 0 : 1;
}

enum HandshakeMode { kSendBlock, kEndTransfer };

// ENQ until the plotter answers: ACK takes the block, EOT ends the
// transfer; NAK or SYN refuse it.
int16_t BlockHandshake(HandshakeMode mode, int16_t port, const uint8_t* block, int16_t n) {
  const uint8_t enq = kEnq;
  const int rounds = mode == kSendBlock ? kBlockRounds : kEndRounds;
  for (int r = 0; r < rounds; ++r) {
    if (WriteAll(port, &enq, 1) != 0) return 1;
    // One ENQ is given five reads before it is repeated, so a slow answer does not draw a second
    // ENQ at once.
    for (int k = 0; k < kAnswerReads; ++k) {
      uint8_t answer[64];
      const int got = ReadAnswer(port, answer, sizeof answer);
      for (int i = 0; i < got; ++i) {
        // Bytes are taken in the order they arrived and the first decisive one settles the call;
        // the rest of the answer is dropped. Bytes that mean nothing in this mode, such as an EOT
        // while sending a block, are skipped.
        if (answer[i] == kNak || answer[i] == kSyn) return 1;
        if (mode == kSendBlock && answer[i] == kAck) return WriteAll(port, block, n);
        if (mode == kEndTransfer && answer[i] == kEot) return 0;
      }
    }
    // Silence and a failed read both give no bytes, so this test is what ends the wait early when
    // the port is gone.
    if (!platform::SerialAlive(Handle(port))) return 1;
  }
  return 1;
}

// Waits for the ACK of the frame before, then sends STX block ETX, or EOT.
int16_t FrameHandshake(HandshakeMode mode, int16_t port, const uint8_t* block, int16_t n) {
  PortState& s = State();
  // The first frame goes out without waiting; each later one first needs the ACK of its
  // predecessor. 100 reads with pauses of 50 ms give the plotter about 5 s.
  if (s.framePending != 0) {
    bool acked = false;
    for (int k = 0; k < kFrameAckTries && !acked; ++k) {
      uint8_t answer[64];
      const int got = ReadAnswer(port, answer, sizeof answer);
      for (int i = 0; i < got && !acked; ++i) {
        if (answer[i] == kNak || answer[i] == kEot) return 1;
        acked = answer[i] == kAck;
      }
    }
    if (!acked) return 1;
  }
  std::vector<uint8_t> frame;
  if (mode == kSendBlock) {
    frame.push_back(kStx);
    frame.insert(frame.end(), block, block + n);
    frame.push_back(kEtx);
  } else {
    frame.push_back(kEot);
  }
  // Set before the write, so it stays 1 even when the write fails. The EOT sets it as well. It is
  // not reset on an ACK, because the next frame follows at once.
  s.framePending = 1;
  return WriteAll(port, frame.data(), static_cast<int16_t>(frame.size()));
}

using Handshake = int16_t (*)(HandshakeMode, int16_t, const uint8_t*, int16_t);

int16_t BufferedSend(Handshake shake, int16_t op, int16_t port, int16_t length, const uint8_t* data,
                     int16_t n) {
  PortState& s = State();
  length = std::max<int16_t>(length, 1);
  // A changed block length discards whatever was still buffered. At the same length the fill
  // carries over from call to call.
  if (static_cast<int>(s.block.size()) != length) {
    s.block.assign(static_cast<size_t>(length), 0);
    s.blockFill = 0;
  }
  auto clear = [&] {
    std::fill(s.block.begin(), s.block.end(), uint8_t{0});
    s.blockFill = 0;
  };
  if (op == kBlockClear) {
    clear();
    return 0;
  }
  if (op == kBlockAppend) {
    for (int16_t i = 0; i < n; ++i) {
      s.block[static_cast<size_t>(s.blockFill++)] = data[i];
      // With length 256, appending 300 bytes to an empty buffer sends one block and leaves 44
      // bytes waiting for the next call.
      if (s.blockFill == length) {
        const int16_t r = shake(kSendBlock, port, s.block.data(), length);
        // The buffer is emptied even when the send failed, so the block is lost, and the return
        // below also leaves the rest of data unread.
        clear();
        if (r != 0) return 1;
      }
    }
    return 0;
  }
  if (op == kBlockEnd) {
    int16_t r = 0;
    // The whole length is sent, not just the fill: 44 bytes in a 256-byte block go out followed by
    // 212 zeros. The transfer is ended only if this block got through.
    if (s.blockFill > 0) r = shake(kSendBlock, port, s.block.data(), length);
    if (r == 0) r = shake(kEndTransfer, port, nullptr, 0);
    clear();
    return r;
  }
  return 0;
}

}  // namespace

bool SerialPortDeviceOpen(int16_t port) {
  if (!Valid(port)) return false;
  const std::string path = platform::SerialDevicePath("COM" + std::to_string(port));
  platform::SerialHandle h = 0;
  if (platform::SerialOpen(path, &h) != 0) return false;
  // Overwrites the slot without closing what it held, so an earlier handle has to be dropped
  // first, as SerialPortOpen does.
  State().handles[port - 1] = h;
  return true;
}

void SerialPortOpen(int16_t port, int16_t baud, int16_t dataBits, int16_t parityFlag,
                    int16_t parityKind, int16_t stopBits, int16_t handshake, int16_t* status) {
  *status = kSerialUnavailable;
  PortState& s = State();
  // Taken before the port is checked, so even a failed open changes the queue size.
  s.queueSize = QueueSizeOf(PlotterModel(), PlotterVariant());
  if (!Valid(port)) {
    PlotMessageShow("rsint1", port);
    return;
  }
  platform::SerialLine line;
  line.baud = BaudOf(baud);
  // Codes 0, 1 and 2 give 5, 6 and 7 data bits; any other code gives 8.
  line.dataBits = dataBits >= 0 && dataBits <= 2 ? 5 + dataBits : 8;
  line.parity = parityFlag == 0   ? platform::SerialParity::kNone
                : parityKind == 0 ? platform::SerialParity::kOdd
                : parityKind == 1 ? platform::SerialParity::kEven
                                  : platform::SerialParity::kNone;
  // One and a half stop bits do not exist on termios: they count as one.
  line.stopBits = stopBits == 3 ? 2 : 1;
  line.flow = handshake == kHandshakeXonXoff ? platform::SerialFlow::kXonXoff
              : handshake == kHandshakeNone  ? platform::SerialFlow::kNone
                                             : platform::SerialFlow::kHardware;
  line.xonAtStart = handshake == kHandshakeXonXoff;
  // A live handle is kept and only reconfigured below. A dead one is closed before the device is
  // opened again.
  if (!platform::SerialAlive(Handle(port))) {
    if (Handle(port) != 0) Drop(port);
    if (!SerialPortDeviceOpen(port)) {
      PlotMessageShow("rsint1", port);
      return;
    }
  }
  if (platform::SerialConfigure(Handle(port), line) != 0) {
    Drop(port);
    *status = kSerialRefused;
    return;
  }
  // Any setting but 2 demands both CTS and DSR; if either is down, the port is closed again, even
  // if it was open before this call.
  if (files::PortSettings().serialSwitch != kModemCheckOff) {
    bool cts = false, dsr = false;
    if (platform::SerialModemLines(Handle(port), &cts, &dsr) != 0 || !cts || !dsr) {
      Drop(port);
      *status = kSerialRefused;
      PlotMessageShow("rsint2", port);
      return;
    }
  }
  *status = kSerialOpened;
}

int16_t SerialPortClose(int16_t port) {
  if (port == kPortNeverClosed || !Valid(port) || Handle(port) == 0) return 0;
  const int r = platform::SerialClose(Handle(port));
  // The slot is cleared even when the close failed, so the port counts as closed either way.
  State().handles[port - 1] = 0;
  return r == 0 ? 0 : 1;
}

bool SerialPortIsOpen(int16_t port) { return Handle(port) != 0; }
bool SerialPortAlive(int16_t port) { return platform::SerialAlive(Handle(port)); }

int16_t SerialPortRoomTest(int16_t port, int16_t direction, int16_t n) {
  if (port == kPortNeverClosed) return 1;
  size_t out = 0, in = 0;
  if (platform::SerialQueues(Handle(port), &out, &in) != 0) return 0;
  // Both comparisons are strict: with a queue of 32 and 10 bytes waiting, 21 bytes pass and 22 do
  // not, though SerialPortWrite would accept 22.
  const long size = State().queueSize;
  if (direction == 0)
    return n < size - static_cast<long>(out) && platform::SerialWritable(Handle(port)) ? 1 : 0;
  if (direction == 1) return n < size - static_cast<long>(in) ? 2 : 0;
  return 0;
}

void SerialPortWrite(int16_t port, const uint8_t* data, int16_t n, int16_t* written,
                     int16_t* status) {
  *written = 0;
  const platform::SerialHandle h = Handle(port);
  size_t out = 0;
  if (h == 0 || !platform::SerialAlive(h) || platform::SerialQueues(h, &out, nullptr) != 0) {
    *status = kSerialFailed;
    return;
  }
  const long size = State().queueSize;
  if (n > size) {
    *status = kSerialTooLong;
    return;
  }
  if (size - static_cast<long>(out) < n) {
    *status = kSerialNoRoom;
    // Nothing is sent here. The pause gives the queue time to drain before a caller tries again.
    store::WaitBusy(kNoRoomWaitMs);
    return;
  }
  *status = kSerialWritten;
  // The write is waited for in steps, but never past the bound: a plotter
  // that holds the flow stopped must not freeze the program.
  const uint32_t start = platform::TickCount();
  size_t done = 0;
  while (done < static_cast<size_t>(n)) {
    size_t took = 0;
    const char* from = reinterpret_cast<const char*>(data) + done;
    if (platform::SerialWriteSome(h, from, static_cast<size_t>(n) - done, kWriteStepMs, &took) !=
        0) {
      *status = kSerialFailed;
      break;
    }
    // A step that took nothing is no error; the loop goes on until the bound. The bound is tested
    // only between steps, so a write can overrun it by one step. The unsigned subtraction stays
    // right when the tick count wraps.
    done += took;
    if (done < static_cast<size_t>(n) &&
        platform::TickCount() - start >= static_cast<uint32_t>(kWriteBoundMs)) {
      *status = kSerialPending;
      break;
    }
  }
  *written = static_cast<int16_t>(done);
}

void SerialPortRead(int16_t port, uint8_t* buffer, int16_t size, int16_t* count, int16_t* status) {
  *count = 0;
  *status = 0;
  const platform::SerialHandle h = Handle(port);
  size_t in = 0;
  if (h == 0 || platform::SerialQueues(h, nullptr, &in) != 0) {
    *status = 4;
    return;
  }
  // Nothing waiting is a success with count 0, distinct from status 4.
  if (in == 0 || size <= 0) return;
  size_t got = 0;
  const size_t want = std::min(in, static_cast<size_t>(size));
  if (platform::SerialRead(h, reinterpret_cast<char*>(buffer), want, 0, &got) != 0) {
    *status = 4;
    return;
  }
  *count = static_cast<int16_t>(got);
}

int16_t SerialBlockSend(int16_t op, int16_t port, int16_t blockLength, const uint8_t* data,
                        int16_t n) {
  // Stale input is drained before the transfer starts; otherwise an old ACK or NAK could be taken
  // as the answer to the first ENQ.
  if (op == kBlockClear) {
    uint8_t drop[256];
    int16_t count = 0, status = 0;
    do SerialPortRead(port, drop, sizeof drop, &count, &status);
    while (status == 0 && count > 0);
  }
  return BufferedSend(BlockHandshake, op, port, blockLength, data, n);
}

int16_t SerialFrameSend(int16_t op, int16_t port, int16_t blockLength, const uint8_t* data,
                        int16_t n) {
  return BufferedSend(FrameHandshake, op, port, blockLength, data, n);
}

// Without this call, the first frame of the next transfer would wait for an ACK of the last EOT
// and fail if none came.
void SerialFramePendingClear() { State().framePending = 0; }
int16_t SerialQueueSize() { return State().queueSize; }

void SerialPortsReset() {
  PortState& s = State();
  for (int16_t p = 1; p <= kSerialPorts; ++p)
    if (s.handles[p - 1] != 0) Drop(p);
  // Must follow the closing loop, since it zeroes the handles. It also restores the queue size of
  // 32, empties the block buffer and clears the pending frame.
  s = PortState{};
}

}  // namespace plot
