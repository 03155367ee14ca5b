// The plotter's serial ports COM1 to COM9: opened with the line parameters
// the model needs and kept open, with a room test on the output queue,
// bounded writes and reads, and the two block protocols some plotters need:
// blocks under an ENQ/ACK handshake and frames between STX and ETX.
#pragma once

#include <cstdint>

namespace plot {

inline constexpr int16_t kSerialPorts = 9;

// Results of SerialPortOpen.
enum SerialOpenStatus : int16_t {
  kSerialOpened = 0,
  kSerialUnavailable = 1,  // the device cannot be opened ("rsint1")
  kSerialRefused = 2,      // the line state was refused or the modem lines are down
};

// Results of SerialPortWrite.
enum SerialWriteStatus : int16_t {
  kSerialWritten = 0,
  kSerialTooLong = 1,  // more than the output queue holds
  kSerialNoRoom = 2,   // the queue is full or has too little room
  kSerialFailed = 3,   // the port cannot be had any more (unplugged, gone)
  kSerialBreak = 4,
  kSerialPending = 5,  // the line took nothing more for 5 seconds
};

// Handshake codes of SerialPortOpen.
enum SerialHandshake : int16_t {
  kHandshakeHardware = 0,  // RTS/CTS
  kHandshakeXonXoff = 1,
  kHandshakeNone = 2,  // the block protocols pace the line themselves
};

// Operations of SerialBlockSend and SerialFrameSend.
enum SerialBlockOp : int16_t {
  kBlockEnd = -1,    // send the partly filled block, then end the transfer
  kBlockClear = 0,   // clear the block buffer (blocks: and drop waiting input)
  kBlockAppend = 2,  // append bytes, sending each full block
};

// Control bytes of the block protocols.
enum SerialControl : uint8_t {
  kStx = 2,
  kEtx = 3,
  kEot = 4,
  kEnq = 5,
  kAck = 6,
  kNak = 21,
  kSyn = 22,
};

// Opens the device of port (1-9) through the device map: whether it could
// be opened.
bool SerialPortDeviceOpen(int16_t port);

// Opens (or reconfigures an open) port with the codes of the plot spooler:
// baud 0-10 (7: 9600, 8: 19200, 9: 38400, 10: 57600), data bits 0-3 (3: 8),
// parity flag and kind, stop bits (1 one, 3 two) and the handshake. The
// queue sizes follow the plotter model and variant of the plot settings.
void SerialPortOpen(int16_t port, int16_t baud, int16_t dataBits, int16_t parityFlag,
                    int16_t parityKind, int16_t stopBits, int16_t handshake, int16_t* status);

// Drops DTR and RTS and closes the port (port 4 is never closed): 0, or 1
// when the close failed.
int16_t SerialPortClose(int16_t port);
bool SerialPortIsOpen(int16_t port);
// Whether the open port is still there (not unplugged, not hung up).
bool SerialPortAlive(int16_t port);

// Direction 0: 1 when n bytes fit the output queue now (and the line is not
// held); direction 1: 2 when n bytes fit the input queue; else 0.
int16_t SerialPortRoomTest(int16_t port, int16_t direction, int16_t n);

// Writes n bytes; *written says how many went out, also when the status is
// not 0, so that a caller never sends a byte twice.
void SerialPortWrite(int16_t port, const uint8_t* data, int16_t n, int16_t* written,
                     int16_t* status);

// Reads every byte waiting (at most size): status 0, or 4 when the read failed.
void SerialPortRead(int16_t port, uint8_t* buffer, int16_t size, int16_t* count, int16_t* status);

// The block protocols on one shared block buffer; 1 when a send failed, else 0.
int16_t SerialBlockSend(int16_t op, int16_t port, int16_t blockLength, const uint8_t* data,
                        int16_t n);
int16_t SerialFrameSend(int16_t op, int16_t port, int16_t blockLength, const uint8_t* data,
                        int16_t n);
// A frame or the closing EOT that went out is pending until the spooler
// clears it here.
void SerialFramePendingClear();

// The queue size set by the last open (output and input limit).
int16_t SerialQueueSize();

// Closes every port and forgets the state (tests, shut-down).
void SerialPortsReset();

}  // namespace plot
