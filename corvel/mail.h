// The mail library: mails files, in practice the saved pattern, to the support
// address as attachments.  The message is written as MIME and handed to the
// sendmail-compatible program named in "Quarnel.dat" (section "Mail", key
// "Program"; /usr/sbin/sendmail by default), started from an argument vector,
// never through a shell.  Before sending, a compose window shows the message
// and lets the user send or cancel it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvel {

// Results of SendAttachedMail.
inline constexpr int kMailSent = 0;
inline constexpr int kMailNotSent = 1;  // a box has said why (or there was nothing to send)

inline constexpr char kMailSettingsFile[] = "Quarnel.dat";
inline constexpr char kMailSection[] = "Mail";
inline constexpr char kMailProgramKey[] = "Program";
inline constexpr char kDefaultMailProgram[] = "/usr/sbin/sendmail";

// One recipient text split into its display name and address.
struct Address {
  std::string name;
  std::string address;
};

// "Name, addr" gives both parts; "addr" the address only; the text is
// trimmed first, the address after the first comma is kept as it stands.
Address AddressSplit(const std::string& text);

// True when the address can go into a header as it stands: not empty, holds
// "@", and no control character, blank-free at both ends.
bool AddressUsable(const std::string& address);

// The message and how it goes out.  Texts are the program's Shift-JIS; the
// files are program paths.
struct MapiMail {
  std::uint32_t handle = 0;  // owner window of the compose window
  std::vector<std::string> toAddr;
  std::vector<std::string> ccAddr;
  std::vector<std::string> bccAddr;
  std::string fromAddr;
  std::string subject;
  std::vector<std::string> body;
  std::vector<std::string> files;
  bool isShowDialog = true;

  // True when the mail program accepted the message: false with no usable
  // To recipient, an unreadable attachment, a cancelled compose window or a
  // program that failed or is missing.
  bool Send();
};

// One attachment ready for the message: its file name (UTF-8) and bytes.
struct Attachment {
  std::string fileName;
  std::string bytes;
};

// The recipients of a message after AddressSplit and the usable check.
struct MessageParts {
  std::vector<Address> to;
  std::vector<Address> cc;
  Address from;
  std::string subject;            // UTF-8
  std::vector<std::string> body;  // UTF-8 lines
  std::vector<Attachment> attachments;
  std::string boundary;  // empty: one is made from the contents
};

// The whole message, CRLF line ends: multipart/mixed with a UTF-8 text body
// and each attachment in base64 with its file name as RFC 2231 encodes it.
// Names and texts never break a header: non-ASCII or unsafe header texts are
// encoded words, control characters are dropped from them.
std::string MimeMessageWrite(const MessageParts& parts);

// Sends fileCount files (program paths) to the support address of
// "Quarnel.edt", over the owner window.  kMailSent only when the mail program
// accepted the message; kMailNotSent otherwise, after its box (none for a
// count below 1).
int SendAttachedMail(std::uint32_t owner, int fileCount, const char* const* paths);

}  // namespace corvel
