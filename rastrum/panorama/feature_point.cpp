#include "rastrum/panorama/feature_point.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <new>
#include <string>

namespace {

// The out-of-memory message names this source file and the line of the
// allocation that failed.
constexpr const char* kSourceName = "FeaturePoint";

void PrintOutOfMemory(int line, bool flush) {
  std::cout << "out of memory\n\tfile:" << kSourceName << "line:" << line << '\n';
  if (flush) std::cout.flush();
}

// Reads one whole line (without its line break), however long.  False when
// the end of the file came before any character: that read stands for one
// more empty line.  A last line without its line break is read like the
// others.
bool ReadLine(std::istream& in, std::string& line) {
  return static_cast<bool>(std::getline(in, line));
}

// The line up to its first character that is neither a blank, a digit nor
// '-'.
std::string CutPointLine(const std::string& line) {
  std::string::size_type n = 0;
  while (n < line.size() &&
         (line[n] == ' ' || line[n] == '-' || (line[n] >= '0' && line[n] <= '9')))
    ++n;
  return line.substr(0, n);
}

// Converts the next "%d" of text at pos into value; false when none
// converts or it lies outside 32 bits.
bool ParseInt(const std::string& text, std::string::size_type& pos, std::int32_t& value) {
  const char* begin = text.c_str() + pos;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  pos += static_cast<std::string::size_type>(end - begin);
  return true;
}

}  // namespace

CFeaturePointTable::CFeaturePointTable(const char* path) {
  if (!Load(path)) std::cout << "\n\n\tError" << std::endl;
}

CFeaturePointTable::CFeaturePointTable(const CFeaturePointTable& src) { CopyFrom(src, false); }

CFeaturePointTable& CFeaturePointTable::operator=(const CFeaturePointTable& src) {
  if (this != &src) {
    Release();
    CopyFrom(src, true);
  }
  return *this;
}

CFeaturePointTable::~CFeaturePointTable() { Release(); }

void CFeaturePointTable::Release() {
  delete[] m_points;
  m_points = nullptr;
}

bool CFeaturePointTable::CopyFrom(const CFeaturePointTable& src, bool flush) {
  m_nPicture = src.m_nPicture;
  m_nPoint = src.m_nPoint;
  u0 = src.u0;
  v0 = src.v0;
  focus = src.focus;
  if (src.m_points == nullptr || src.m_nPicture < 0) {
    m_nPicture = src.m_points == nullptr ? src.m_nPicture : -1;
    return true;
  }
  const std::int64_t n = static_cast<std::int64_t>(src.m_nPicture) * src.m_nPoint;
  m_points = new (std::nothrow) Entry[static_cast<std::size_t>(n)];
  if (m_points == nullptr) {
    PrintOutOfMemory(__LINE__ - 2, flush);
    m_nPicture = -1;
    return false;
  }
  for (std::int64_t k = 0; k < n; ++k) m_points[k] = src.m_points[k];
  return true;
}

bool CFeaturePointTable::Load(const char* path) {
  m_nPicture = -1;
  Release();
  std::ifstream in(path != nullptr ? path : "");
  if (!in) {
    std::cout << "cannot open data file" << (path != nullptr ? path : "") << std::endl;
    return false;
  }

  // The header: u0, v0 and the focal length, and its line break.
  std::string line;
  const bool gotHeader = ReadLine(in, line);
  // A header without its line break leaves no file after it to read.
  const bool headerEnded = gotHeader && !in.eof();
  bool headerOk = false;
  if (gotHeader) {
    std::string::size_type pos = 0;
    std::int32_t u = 0, v = 0;
    if (ParseInt(line, pos, u)) {
      u0 = u;
      if (ParseInt(line, pos, v)) {
        v0 = v;
        const char* begin = line.c_str() + pos;
        char* end = nullptr;
        const double f = std::strtod(begin, &end);
        if (end != begin) focus = f;
        // A focal length that is not a positive number would poison every
        // fit that divides by it.
        headerOk = headerEnded && end != begin && std::isfinite(f) && f > 0;
      }
    }
  }
  if (!headerOk) {
    std::cout << "Data file format error\n\t"
              << "u0=" << u0 << "v0" << v0 << "focus" << focus << std::endl;
    return false;
  }

  // Count the first block's lines (the points) and the blocks (pictures);
  // the end of the file ends the last block.
  long long lines = 0;
  bool atEnd = false;
  for (;;) {
    ++lines;
    if (!ReadLine(in, line)) {
      atEnd = true;
      break;
    }
    if (CutPointLine(line).empty()) break;
  }
  const long long nPoint = lines - 1;
  long long nPicture = 1;
  while (!atEnd) {
    if (!ReadLine(in, line)) {
      ++nPicture;
      break;
    }
    if (CutPointLine(line).empty()) ++nPicture;
  }
  if (nPoint > INT32_MAX || nPicture > INT32_MAX || nPicture * nPoint > kMaxEntries) {
    std::cout << "Data file format error\n\ttoo many feature points: " << nPicture << " pictures x "
              << nPoint << " points (at most " << kMaxEntries << " entries)" << std::endl;
    return false;
  }

  in.clear();
  in.seekg(0);
  ReadLine(in, line);
  const std::int64_t count = nPicture * nPoint;
  m_points = new (std::nothrow) Entry[static_cast<std::size_t>(count)];
  if (m_points == nullptr) {
    PrintOutOfMemory(__LINE__ - 2, true);
    return false;
  }
  const auto blockError = [&](long long i, long long j, const std::string& buffer) {
    std::cout << "Data file format error\nfile=\"" << path << "\"\tPic No.=" << i
              << "\tFeature Point No.=" << j << "\nbuffer=\"" << buffer << "\"" << std::endl;
    Release();
    return false;
  };
  long long i = 0, j = 0;
  while (i < nPicture) {
    const bool got = ReadLine(in, line);
    const std::string cut = got ? CutPointLine(line) : std::string();
    if (cut.empty()) {
      if (j != nPoint) return blockError(i, j, cut);
      ++i;
      j = 0;
      continue;
    }
    // Lines past the point count are counted, not stored: the block check
    // at the block's end refuses them.
    if (j < nPoint) {
      std::string::size_type pos = 0;
      Entry e{};
      if (!ParseInt(cut, pos, e.x) || !ParseInt(cut, pos, e.y)) return blockError(i, j, cut);
      m_points[i * nPoint + j] = e;
    }
    ++j;
  }
  m_nPicture = static_cast<std::int32_t>(nPicture);
  m_nPoint = static_cast<std::int32_t>(nPoint);
  Print();
  return true;
}

void CFeaturePointTable::Print() const {
  if (m_points == nullptr || m_nPicture < 0) return;
  for (int i = 0; i < m_nPicture; ++i)
    for (int j = 0; j < m_nPoint; ++j)
      std::cout << "m[" << i << "][" << std::setw(3) << j << "] = (" << std::setw(4) << At(i, j).x
                << ", " << At(i, j).y << ")" << std::endl;
}

double CFeaturePointTable::GetPointWeight(long j) const {
  if (m_points == nullptr || j < 0 || j >= m_nPoint) return 0.0;
  long s = 0;
  for (int i = 0; i < m_nPicture; ++i)
    if (At(i, static_cast<int>(j)).x != -1) ++s;
  if (s < 2) return 0.0;
  return 1.0 / (static_cast<double>(s) * static_cast<double>(s - 1));
}

bool CFeaturePointTable::SetSize(long nPicture, long nPoint) {
  if (nPicture < 1 || nPoint < 1 || nPicture > INT32_MAX || nPoint > INT32_MAX ||
      static_cast<long long>(nPicture) * nPoint > kMaxEntries)
    return false;
  Release();
  m_nPicture = static_cast<std::int32_t>(nPicture);
  m_nPoint = static_cast<std::int32_t>(nPoint);
  m_points = new (std::nothrow) Entry[static_cast<std::size_t>(nPicture * nPoint)];
  if (m_points == nullptr) {
    PrintOutOfMemory(__LINE__ - 2, true);
    m_nPicture = -1;
    return false;
  }
  return true;
}

bool CFeaturePointTable::SetPoint(long picture, long point, double x, double y) {
  if (m_points == nullptr || picture < 0 || picture >= m_nPicture || point < 0 || point >= m_nPoint)
    return false;
  // Truncation of a value outside 32 bits (or not a number) is undefined.
  if (!(std::fabs(x) < 2147483648.0) || !(std::fabs(y) < 2147483648.0)) return false;
  At(static_cast<int>(picture), static_cast<int>(point)) = {static_cast<std::int32_t>(x),
                                                            static_cast<std::int32_t>(y)};
  return true;
}
