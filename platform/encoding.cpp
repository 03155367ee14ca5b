// Shift-JIS (CP932) <-> UTF-8 through iconv, and the lead-byte test.
// Owns one pair of conversion descriptors per thread, opened on first use.
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace platform {
namespace {

// UTF-8 of U+FFFD, the mark for a Shift-JIS byte that means nothing.
constexpr char kUtf8Replacement[] = "\xEF\xBF\xBD";

struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

iconv_t ToUtf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c.cd;
}

iconv_t ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c.cd;
}

// The length of the UTF-8 sequence a byte starts (1 for a byte that starts
// none), so that an unconvertible character is skipped whole.
size_t Utf8SequenceLength(unsigned char b) {
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC2) return 2;
  return 1;
}

// Runs the conversion; at each byte it cannot take, skipFor says how many
// input bytes to drop and the replacement text goes out instead.
int Convert(iconv_t cd, std::string_view in, std::string* out, const char* replacement,
            size_t (*skipFor)(std::string_view rest)) {
  out->clear();
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out->assign(in.size(), '?');
    return 1;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  int replaced = 0;
  char chunk[1024];
  size_t pos = 0;
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data() + pos);
    size_t srcLeft = in.size() - pos;
    char* dst = chunk;
    size_t dstLeft = sizeof chunk;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    int err = errno;
    out->append(chunk, static_cast<size_t>(dst - chunk));
    pos = in.size() - srcLeft;
    if (r != static_cast<size_t>(-1)) continue;
    if (err == E2BIG) continue;
    // EILSEQ (a byte or character it cannot take) or EINVAL (cut short at
    // the end): replace and go on after it.
    size_t skip = err == EINVAL ? srcLeft : skipFor(in.substr(pos));
    if (skip == 0) skip = 1;
    if (skip > srcLeft) skip = srcLeft;
    pos += skip;
    out->append(replacement);
    replaced = 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return replaced;
}

}  // namespace

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int Cp932ToUtf8(std::string_view cp932, std::string* utf8) {
  return Convert(ToUtf8(), cp932, utf8, kUtf8Replacement,
                 [](std::string_view) -> size_t { return 1; });
}

int Utf8ToCp932(std::string_view utf8, std::string* cp932) {
  return Convert(ToCp932(), utf8, cp932, "?", [](std::string_view rest) -> size_t {
    size_t n = Utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    // A broken sequence drops only its first byte, so the next character
    // still converts.
    for (size_t i = 1; i < n; ++i)
      if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
    return n;
  });
}

}  // namespace platform
