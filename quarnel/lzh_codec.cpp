// The -lh5- coder: LZ77 matching over an 8 KB window and block-wise static
// Huffman coding of literals/lengths and of position classes, with the code
// lengths sent in the compact form LZH readers expect; and the matching
// decoder, which also reads the -lh4-, -lh6- and -lh7- variants.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <queue>

#include "quarnel/lzh.h"

namespace quarnel {

namespace {

constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;                          // shortest match worth a code
constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold;  // literal and length symbols
constexpr int kNT = 19;                                // symbols of the length-of-lengths code
constexpr int kTBit = 5;
constexpr int kCBit = 9;
constexpr int kMaxCodeLen = 16;
constexpr int kEncodeDictBits = 13;
constexpr int kEncodeNP = kEncodeDictBits + 1;
constexpr int kEncodePBit = 4;
constexpr int kMaxDistance = (1 << kEncodeDictBits) - 1;
constexpr int kMaxChain = 96;        // match candidates tried per position
constexpr int kBlockTokens = 32768;  // codes per Huffman block (fits 16 bits)
constexpr int kHashBits = 15;

// ---- bit output, most significant bit first ---------------------------------

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Appends the low `bits` bits of value (at most 32), highest bit first.
  // Whole bytes leave the accumulator as soon as they are complete, so it
  // never holds more than 7 + 32 bits.
  void Put(int bits, uint32_t value) {
    if (bits <= 0) return;
    const uint64_t mask = bits >= 32 ? 0xFFFFFFFFull : ((uint64_t{1} << bits) - 1);
    acc_ = (acc_ << bits) | (value & mask);
    count_ += bits;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> count_));
    }
    acc_ &= (uint64_t{1} << count_) - 1;
  }
  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    acc_ = 0;
    count_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// ---- Huffman code lengths and canonical codes --------------------------------

// Code lengths of at most kMaxCodeLen for the frequencies. Fewer than two used
// symbols give all lengths 0 (the caller sends such a code as a single symbol).
void HuffmanLengths(const uint32_t* freqIn, int n, uint8_t* len) {
  std::fill(len, len + n, 0);
  std::vector<uint32_t> freq(freqIn, freqIn + n);
  int used = 0;
  for (int i = 0; i < n; ++i) used += freq[i] != 0;
  if (used < 2) return;
  for (;;) {
    // Nodes 0..n-1 are leaves; parents are appended. Ties go to the lower
    // node number so the same input always gives the same code.
    std::vector<uint64_t> weight(freq.begin(), freq.end());
    std::vector<int> parent(n, -1);
    using Item = std::pair<uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (int i = 0; i < n; ++i)
      if (freq[i] != 0) heap.push({freq[i], i});
    while (heap.size() > 1) {
      const Item a = heap.top();
      heap.pop();
      const Item b = heap.top();
      heap.pop();
      const int node = static_cast<int>(weight.size());
      weight.push_back(a.first + b.first);
      parent.push_back(-1);
      parent[a.second] = node;
      parent[b.second] = node;
      heap.push({a.first + b.first, node});
    }
    std::vector<int> depth(parent.size(), 0);
    for (int i = static_cast<int>(parent.size()) - 1; i >= 0; --i)
      if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
    int longest = 0;
    for (int i = 0; i < n; ++i)
      if (freq[i] != 0) longest = std::max(longest, depth[i]);
    if (longest <= kMaxCodeLen) {
      for (int i = 0; i < n; ++i) len[i] = freq[i] != 0 ? static_cast<uint8_t>(depth[i]) : 0;
      return;
    }
    // Too deep: flatten the distribution and build again.
    for (auto& f : freq)
      if (f != 0) f = (f >> 1) | 1u;
  }
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
void CanonicalCodes(const uint8_t* len, int n, uint16_t* code) {
  uint32_t count[kMaxCodeLen + 2] = {};
  for (int i = 0; i < n; ++i) count[len[i]]++;
  count[0] = 0;
  uint32_t next[kMaxCodeLen + 2] = {};
  uint32_t c = 0;
  for (int l = 1; l <= kMaxCodeLen; ++l) {
    c = (c + count[l - 1]) << 1;
    next[l] = c;
  }
  for (int i = 0; i < n; ++i) code[i] = len[i] != 0 ? static_cast<uint16_t>(next[len[i]]++) : 0;
}

int SingleSymbol(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i)
    if (freq[i] != 0) return i;
  return 0;
}

int UsedSymbols(const uint32_t* freq, int n) {
  int used = 0;
  for (int i = 0; i < n; ++i) used += freq[i] != 0;
  return used;
}

// Lengths of the T and P codes: 3 bits up to 6, longer ones as runs of ones.
void WritePtLen(BitWriter& bw, const uint8_t* len, int nn, int nbit, int special) {
  int n = nn;
  while (n > 0 && len[n - 1] == 0) --n;
  bw.Put(nbit, static_cast<uint32_t>(n));
  int i = 0;
  while (i < n) {
    const int k = len[i++];
    if (k <= 6)
      bw.Put(3, static_cast<uint32_t>(k));
    else
      bw.Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && len[i] == 0) ++i;
      bw.Put(2, static_cast<uint32_t>((i - 3) & 3));
    }
  }
}

struct Token {
  uint16_t c;  // literal byte, or 256 + length - 3
  uint16_t p;  // distance - 1 for a match
};

int BitLength(uint32_t v) {
  int b = 0;
  while (v != 0) {
    v >>= 1;
    ++b;
  }
  return b;
}

void SendBlock(BitWriter& bw, const std::vector<Token>& tokens) {
  uint32_t cFreq[kNC] = {};
  uint32_t pFreq[kEncodeNP] = {};
  for (const Token& t : tokens) {
    cFreq[t.c]++;
    if (t.c >= 256) pFreq[BitLength(t.p)]++;
  }
  uint8_t cLen[kNC];
  uint16_t cCode[kNC];
  HuffmanLengths(cFreq, kNC, cLen);
  CanonicalCodes(cLen, kNC, cCode);

  bw.Put(16, static_cast<uint32_t>(tokens.size()));
  if (UsedSymbols(cFreq, kNC) >= 2) {
    // The C lengths are themselves coded with the T code.
    int n = kNC;
    while (n > 0 && cLen[n - 1] == 0) --n;
    uint32_t tFreq[kNT] = {};
    for (int i = 0; i < n;) {
      const int k = cLen[i++];
      if (k == 0) {
        int run = 1;
        while (i < n && cLen[i] == 0) {
          ++i;
          ++run;
        }
        if (run <= 2)
          tFreq[0] += static_cast<uint32_t>(run);
        else if (run <= 18)
          tFreq[1]++;
        else if (run == 19) {
          tFreq[0]++;
          tFreq[1]++;
        } else
          tFreq[2]++;
      } else {
        tFreq[k + 2]++;
      }
    }
    uint8_t tLen[kNT];
    uint16_t tCode[kNT];
    HuffmanLengths(tFreq, kNT, tLen);
    CanonicalCodes(tLen, kNT, tCode);
    if (UsedSymbols(tFreq, kNT) >= 2) {
      WritePtLen(bw, tLen, kNT, kTBit, 3);
    } else {
      bw.Put(kTBit, 0);
      bw.Put(kTBit, static_cast<uint32_t>(SingleSymbol(tFreq, kNT)));
    }
    bw.Put(kCBit, static_cast<uint32_t>(n));
    for (int i = 0; i < n;) {
      const int k = cLen[i++];
      if (k == 0) {
        int run = 1;
        while (i < n && cLen[i] == 0) {
          ++i;
          ++run;
        }
        if (run <= 2) {
          for (int r = 0; r < run; ++r) bw.Put(tLen[0], tCode[0]);
        } else if (run <= 18) {
          bw.Put(tLen[1], tCode[1]);
          bw.Put(4, static_cast<uint32_t>(run - 3));
        } else if (run == 19) {
          bw.Put(tLen[0], tCode[0]);
          bw.Put(tLen[1], tCode[1]);
          bw.Put(4, 15);
        } else {
          bw.Put(tLen[2], tCode[2]);
          bw.Put(kCBit, static_cast<uint32_t>(run - 20));
        }
      } else {
        bw.Put(tLen[k + 2], tCode[k + 2]);
      }
    }
  } else {
    bw.Put(kTBit, 0);
    bw.Put(kTBit, 0);
    bw.Put(kCBit, 0);
    bw.Put(kCBit, static_cast<uint32_t>(SingleSymbol(cFreq, kNC)));
  }
  uint8_t pLen[kEncodeNP];
  uint16_t pCode[kEncodeNP];
  HuffmanLengths(pFreq, kEncodeNP, pLen);
  CanonicalCodes(pLen, kEncodeNP, pCode);
  if (UsedSymbols(pFreq, kEncodeNP) >= 2) {
    WritePtLen(bw, pLen, kEncodeNP, kEncodePBit, -1);
  } else {
    bw.Put(kEncodePBit, 0);
    bw.Put(kEncodePBit, static_cast<uint32_t>(SingleSymbol(pFreq, kEncodeNP)));
  }
  for (const Token& t : tokens) {
    bw.Put(cLen[t.c], cCode[t.c]);
    if (t.c >= 256) {
      const int j = BitLength(t.p);
      bw.Put(pLen[j], pCode[j]);
      if (j > 1) bw.Put(j - 1, t.p & ((1u << (j - 1)) - 1));
    }
  }
}

uint32_t Hash3(const uint8_t* d) {
  return ((static_cast<uint32_t>(d[0]) << 10) ^ (static_cast<uint32_t>(d[1]) << 5) ^ d[2]) &
         ((1u << kHashBits) - 1);
}

// How many of the first `limit` bytes of a and b agree. Eight bytes a step:
// the search compares up to 96 candidates at every position of a picture of
// megabytes.
int MatchLength(const uint8_t* a, const uint8_t* b, int limit) {
  int l = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; l + 8 <= limit; l += 8) {
      uint64_t x = 0, y = 0;
      std::memcpy(&x, a + l, 8);
      std::memcpy(&y, b + l, 8);
      if (x != y) return l + std::countr_zero(x ^ y) / 8;
    }
  }
  while (l < limit && a[l] == b[l]) ++l;
  return l;
}

}  // namespace

uint16_t LzhCrc16(const uint8_t* data, size_t count, uint16_t crc) {
  // Eight tables, so that eight bytes take eight lookups and no loop-carried
  // shift per byte (attachments of megabytes are summed on every save).
  static const auto tables = [] {
    std::vector<std::array<uint16_t, 256>> t(8);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i;
      for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
      t[0][i] = static_cast<uint16_t>(r);
    }
    for (size_t k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i)
        t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
  }();
  const auto& t = tables;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* d = data + i;
    crc = static_cast<uint16_t>(t[7][d[0] ^ (crc & 0xFF)] ^ t[6][d[1] ^ (crc >> 8)] ^ t[5][d[2]] ^
                                t[4][d[3]] ^ t[3][d[4]] ^ t[2][d[5]] ^ t[1][d[6]] ^ t[0][d[7]]);
  }
  for (; i < count; ++i) crc = static_cast<uint16_t>(t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

std::vector<uint8_t> Lh5Encode(const uint8_t* data, size_t count) {
  std::vector<uint8_t> out;
  if (count == 0) return out;
  BitWriter bw(out);
  std::vector<int32_t> head(size_t{1} << kHashBits, -1);
  std::vector<int32_t> prev(count, -1);
  const auto insert = [&](size_t pos) {
    if (pos + kThreshold > count) return;
    const uint32_t h = Hash3(data + pos);
    prev[pos] = head[h];
    head[h] = static_cast<int32_t>(pos);
  };
  std::vector<Token> tokens;
  tokens.reserve(kBlockTokens);
  size_t pos = 0;
  while (pos < count) {
    int bestLen = 0;
    int bestDist = 0;
    if (pos + kThreshold <= count) {
      const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, count - pos));
      int32_t cand = head[Hash3(data + pos)];
      for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain, cand = prev[cand]) {
        const int dist = static_cast<int>(pos - static_cast<size_t>(cand));
        if (dist > kMaxDistance) break;
        if (data[cand + bestLen] != data[pos + bestLen]) continue;
        const int l = MatchLength(data + cand, data + pos, limit);
        if (l > bestLen) {
          bestLen = l;
          bestDist = dist;
          if (l == limit) break;
        }
      }
    }
    if (bestLen >= kThreshold) {
      tokens.push_back(
          {static_cast<uint16_t>(256 + bestLen - kThreshold), static_cast<uint16_t>(bestDist - 1)});
      for (int k = 0; k < bestLen; ++k) insert(pos + static_cast<size_t>(k));
      pos += static_cast<size_t>(bestLen);
    } else {
      tokens.push_back({data[pos], 0});
      insert(pos);
      ++pos;
    }
    if (tokens.size() == kBlockTokens) {
      SendBlock(bw, tokens);
      tokens.clear();
    }
  }
  if (!tokens.empty()) SendBlock(bw, tokens);
  bw.Flush();
  return out;
}

// ---- decoding ----------------------------------------------------------------

namespace {

class BitReader {
 public:
  BitReader(const uint8_t* in, size_t count) : in_(in), count_(count) { Fill(); }
  // The next 16 bits without consuming them (zeros past the end).
  uint32_t Peek16() const { return static_cast<uint32_t>(buf_ >> 48); }
  void Skip(int bits) {
    buf_ <<= bits;
    have_ -= bits;
    used_ += static_cast<uint64_t>(bits);
    Fill();
  }
  uint32_t Get(int bits) {
    if (bits == 0) return 0;
    const uint32_t v = static_cast<uint32_t>(buf_ >> (64 - bits));
    Skip(bits);
    return v;
  }
  bool Overrun() const { return used_ > static_cast<uint64_t>(count_) * 8; }

 private:
  void Fill() {
    while (have_ <= 56) {
      const uint64_t byte = pos_ < count_ ? in_[pos_] : 0;
      ++pos_;
      buf_ |= byte << (56 - have_);
      have_ += 8;
    }
  }
  const uint8_t* in_;
  size_t count_;
  size_t pos_ = 0;
  uint64_t buf_ = 0;
  int have_ = 0;
  uint64_t used_ = 0;
};

constexpr uint16_t kNoSymbol = 0xFFFF;

// A prefix code decoded through a table indexed by the next 16 bits.
class PrefixCode {
 public:
  PrefixCode() : table_(size_t{1} << 16, kNoSymbol) {}
  void SetSingle(int symbol) {
    single_ = true;
    symbol_ = symbol;
  }
  // False when the lengths over-subscribe the code space.
  bool Build(const uint8_t* len, int n) {
    single_ = false;
    n_ = n;
    std::copy(len, len + n, len_);
    uint64_t space = 0;
    for (int i = 0; i < n; ++i)
      if (len[i] != 0) space += uint64_t{1} << (16 - len[i]);
    if (space > (uint64_t{1} << 16)) return false;
    uint16_t code[kNC];
    CanonicalCodes(len, n, code);
    std::fill(table_.begin(), table_.end(), kNoSymbol);
    for (int i = 0; i < n; ++i) {
      if (len[i] == 0) continue;
      const uint32_t first = static_cast<uint32_t>(code[i]) << (16 - len[i]);
      const uint32_t last = first + (1u << (16 - len[i]));
      for (uint32_t k = first; k < last; ++k) table_[k] = static_cast<uint16_t>(i);
    }
    return true;
  }
  // The next symbol, or -1 for a bit pattern no symbol has.
  int Decode(BitReader& br) const {
    if (single_) return symbol_;
    const uint16_t s = table_[br.Peek16()];
    if (s == kNoSymbol) return -1;
    br.Skip(len_[s]);
    return s;
  }

 private:
  std::vector<uint16_t> table_;
  uint8_t len_[kNC] = {};
  int n_ = 0;
  bool single_ = false;
  int symbol_ = 0;
};

bool ReadPtLen(BitReader& br, PrefixCode& code, int nn, int nbit, int special) {
  const int n = static_cast<int>(br.Get(nbit));
  if (n == 0) {
    const int c = static_cast<int>(br.Get(nbit));
    if (c >= nn) return false;
    code.SetSingle(c);
    return true;
  }
  if (n > nn) return false;
  uint8_t len[32] = {};
  int i = 0;
  while (i < n) {
    int c = static_cast<int>(br.Get(3));
    if (c == 7) {
      while (br.Get(1) == 1) {
        if (++c > kMaxCodeLen) return false;
      }
    }
    len[i++] = static_cast<uint8_t>(c);
    if (i == special) {
      int zeros = static_cast<int>(br.Get(2));
      if (i + zeros > nn) return false;
      while (zeros-- > 0) len[i++] = 0;
    }
  }
  return code.Build(len, nn);
}

bool ReadCLen(BitReader& br, const PrefixCode& tCode, PrefixCode& cCode) {
  const int n = static_cast<int>(br.Get(kCBit));
  if (n == 0) {
    const int c = static_cast<int>(br.Get(kCBit));
    if (c >= kNC) return false;
    cCode.SetSingle(c);
    return true;
  }
  if (n > kNC) return false;
  uint8_t len[kNC] = {};
  int i = 0;
  while (i < n) {
    int c = tCode.Decode(br);
    if (c < 0) return false;
    if (c <= 2) {
      int run = c == 0   ? 1
                : c == 1 ? static_cast<int>(br.Get(4)) + 3
                         : static_cast<int>(br.Get(kCBit)) + 20;
      if (i + run > kNC) return false;
      while (run-- > 0) len[i++] = 0;
    } else {
      len[i++] = static_cast<uint8_t>(c - 2);
    }
  }
  return cCode.Build(len, kNC);
}

}  // namespace

int16_t LhDecode(int dictBits, const uint8_t* in, size_t count, size_t originalSize,
                 std::vector<uint8_t>& out) {
  out.clear();
  if (dictBits < 12 || dictBits > 16) return kLzhUnsupported;
  out.reserve(originalSize);
  const int np = dictBits + 1;
  const int pbit = dictBits <= 13 ? 4 : 5;
  BitReader br(in, count);
  PrefixCode tCode, cCode, pCode;
  uint32_t blockLeft = 0;
  while (out.size() < originalSize) {
    if (blockLeft == 0) {
      blockLeft = br.Get(16);
      if (blockLeft == 0 || br.Overrun()) return kLzhCorrupt;
      if (!ReadPtLen(br, tCode, kNT, kTBit, 3) || !ReadCLen(br, tCode, cCode) ||
          !ReadPtLen(br, pCode, np, pbit, -1))
        return kLzhCorrupt;
    }
    --blockLeft;
    const int c = cCode.Decode(br);
    if (c < 0) return kLzhCorrupt;
    if (c < 256) {
      out.push_back(static_cast<uint8_t>(c));
    } else {
      const int j = pCode.Decode(br);
      if (j < 0) return kLzhCorrupt;
      const uint32_t p = j == 0 ? 0 : (1u << (j - 1)) + br.Get(j - 1);
      size_t len = static_cast<size_t>(c - 256 + kThreshold);
      len = std::min(len, originalSize - out.size());
      // Positions before the start read as blanks, as the dictionary of every
      // LZH unpacker starts filled with them.
      int64_t src = static_cast<int64_t>(out.size()) - static_cast<int64_t>(p) - 1;
      for (size_t k = 0; k < len; ++k, ++src)
        out.push_back(src >= 0 ? out[static_cast<size_t>(src)] : 0x20);
    }
    if (br.Overrun()) return kLzhCorrupt;
  }
  return kLzhOk;
}

}  // namespace quarnel
