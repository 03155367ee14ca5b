// The MIME writer of the mail library: one multipart/mixed message, CRLF line
// ends, every text that came from the user or a file name encoded so that it
// can neither end a header nor start another one.
#include <cstdint>
#include <string>

#include "corvel/mail.h"

namespace corvel {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr std::size_t kBase64LineChars = 76;

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Base64 cut into lines for a body part.
std::string Base64Lines(const std::string& bytes) {
  const std::string flat = Base64(bytes);
  std::string out;
  for (std::size_t at = 0; at < flat.size(); at += kBase64LineChars)
    out += flat.substr(at, kBase64LineChars) + kCrLf;
  return out;
}

std::string WithoutControls(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

// A header text as one encoded word when it is not plain printable ASCII.
std::string HeaderText(const std::string& utf8) {
  const std::string text = WithoutControls(utf8);
  bool plain = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x7F || c == '"' || c == '=' || c == '?') plain = false;
  if (plain) return text;
  return "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string AddressHeader(const Address& a) {
  if (a.name.empty()) return a.address;
  return HeaderText(a.name).find("=?") == 0 ? HeaderText(a.name) + " <" + a.address + ">"
                                            : "\"" + HeaderText(a.name) + "\" <" + a.address + ">";
}

std::string AddressList(const std::vector<Address>& list) {
  std::string out;
  for (const Address& a : list) out += (out.empty() ? "" : ", ") + AddressHeader(a);
  return out;
}

// A parameter value as RFC 2231 writes it: charset, empty language, and
// every byte outside the attribute characters percent-encoded.
std::string Rfc2231(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "UTF-8''";
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                      c == '.' || c == '-' || c == '_' || c == '!' || c == '~' || c == '+' ||
                      c == '&' || c == '#' || c == '$' || c == '^' || c == '`' || c == '{' ||
                      c == '}' || c == '|';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace

std::string MimeMessageWrite(const MessageParts& parts) {
  // "=_" never occurs in base64, and every part is base64.
  const std::string boundary = parts.boundary.empty() ? "=_quelmar_mail_part" : parts.boundary;
  std::string m;
  if (!parts.from.address.empty()) m += "From: " + AddressHeader(parts.from) + kCrLf;
  m += "To: " + AddressList(parts.to) + kCrLf;
  if (!parts.cc.empty()) m += "Cc: " + AddressList(parts.cc) + kCrLf;
  if (!parts.subject.empty()) m += "Subject: " + HeaderText(parts.subject) + kCrLf;
  m += std::string("MIME-Version: 1.0") + kCrLf;
  m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf;
  m += kCrLf;
  std::string body;
  for (const std::string& line : parts.body) body += line + kCrLf;
  m += "--" + boundary + kCrLf;
  m += std::string("Content-Type: text/plain; charset=UTF-8") + kCrLf;
  m += std::string("Content-Transfer-Encoding: base64") + kCrLf + kCrLf;
  m += Base64Lines(body);
  for (const Attachment& a : parts.attachments) {
    const std::string name = Rfc2231(a.fileName);
    m += "--" + boundary + kCrLf;
    m += "Content-Type: application/octet-stream; name*=" + name + kCrLf;
    m += "Content-Disposition: attachment; filename*=" + name + kCrLf;
    m += std::string("Content-Transfer-Encoding: base64") + kCrLf + kCrLf;
    m += Base64Lines(a.bytes);
  }
  m += "--" + boundary + "--" + kCrLf;
  return m;
}

}  // namespace corvel
