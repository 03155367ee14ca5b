/*
 * Converts numbers and text, does plane geometry in device coordinates, splits paths and reads or
 * replaces small files. Nothing is remembered between calls: results come back as return values or
 * through pointers, and failure shows as false, an empty text, 0 or -1. The geometry builds on
 * itself, the segment distance being put together from the unit direction, the rotation and the
 * line intersection.
 */
#include "fringel/call_utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/folders.h"

namespace fringel {

namespace fs = std::filesystem;

// Asks the platform first and reads the /proc/self/exe link only when that answer is empty. The
// result is empty if both fail, so a caller can't count on a trailing "/".
std::string ExeFolderGet() {
  std::string folder = platform::ProgramFolder();
  if (folder.empty()) {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::string();
    folder = exe.parent_path().string();
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

int ExeFolderFill(char* folder, size_t bytes) {
  if (folder == nullptr || bytes == 0) return 0;
  size_t length = 0;
  while (length < bytes && folder[length] != '\0') ++length;
  // A text of 3 bytes or more stays as it is, so "C:\" is kept while "C:" is replaced. Without a
  // terminator the length returned equals bytes.
  if (length >= 3) return static_cast<int>(length);
  const std::string exe = ExeFolderGet();
  const size_t n = std::min(exe.size(), bytes - 1);
  exe.copy(folder, n);
  folder[n] = '\0';
  return static_cast<int>(n);
}

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string RealToText(double value) {
  char buffer[64];
  // General format with precision 6 gives "0.5" for 0.5 and "1.23457e+06" for 1234567, whatever
  // the locale.
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, r.ptr);
}

namespace {

// The number part of a text as the "C" scanners take it: blanks, a sign.
std::string_view NumberStart(std::string_view text, bool* negative) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  *negative = false;
  // from_chars accepts no "+", so the sign is taken off here and applied by the caller.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    *negative = text[i] == '-';
    ++i;
  }
  return text.substr(i);
}

}  // namespace

int32_t TextToInt(std::string_view text) {
  bool negative = false;
  const std::string_view digits = NumberStart(text, &negative);
  int64_t value = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // On overflow from_chars leaves value at 0. The largest value is put in instead; it can still be
  // negated, and the clamp then gives the 32-bit limit of the right sign.
  if (r.ec == std::errc::result_out_of_range) value = INT64_MAX;
  if (r.ec == std::errc::invalid_argument) return 0;
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double TextToReal(std::string_view text) {
  bool negative = false;
  const std::string_view digits = NumberStart(text, &negative);
  double value = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Unlike TextToInt, a number out of range gives 0 here and not the nearest limit; so do "inf"
  // and "nan", which from_chars accepts.
  if (r.ec != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

void AngleToDirection(double degrees, double* dx, double* dy) {
  const double a = degrees * std::acos(-1.0) / 180.0;
  *dx = std::cos(a);
  *dy = -std::sin(a);
}

void PointRotate(double cx, double cy, double* x, double* y, double degrees) {
  const double a = degrees * std::acos(-1.0) / 180.0;
  // Both offsets are taken before *x is overwritten, since the new y needs the old x. With y down,
  // (1, 0) turned by 90 about the origin becomes (0, -1), which is upwards on the screen.
  const double dx = *x - cx, dy = *y - cy;
  *x = cx + std::cos(a) * dx + std::sin(a) * dy;
  *y = cy + std::cos(a) * dy - std::sin(a) * dx;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

double UnitDirection(double x1, double y1, double x2, double y2, double* ux, double* uy) {
  const double d = PointDistance(x1, y1, x2, y2);
  // For coinciding points ux and uy stay untouched, so a caller that reads them regardless must
  // set them beforehand.
  if (d > 0) {
    *ux = (x2 - x1) / d;
    *uy = (y2 - y1) / d;
  }
  return d;
}

bool LineIntersect(double px, double py, double dx, double dy, double qx, double qy, double ex,
                   double ey, double* x, double* y) {
  const double det = (dx == ex && dy == ey) ? 0.0 : ex * dy - dx * ey;
  // The limit is absolute, so it depends on the lengths of d and e; for unit vectors det is the
  // sine of the angle between them.
  if (det > -0.00001 && det < 0.00001) return false;
  // u is the way along e from q. With p (0,0), d (1,0), q (5,3) and e (0,1), det is -1 and u is
  // -3, so the lines meet at (5,0).
  const double u = (dy * (px - qx) - dx * (py - qy)) / det;
  *x = qx + u * ex;
  *y = qy + u * ey;
  return true;
}

double PointSegmentDistance(double ax, double ay, double bx, double by, double qx, double qy) {
  double ux = 0, uy = 0;
  double length = UnitDirection(ax, ay, bx, by, &ux, &uy);
  if (length < 0.1) return -1;
  // Below 1 the length counts as 1, which lets the foot lie slightly beyond the ends of a very
  // short segment.
  if (length < 1) length = 1;
  // A point 100 along the segment is turned by 90 degrees about a; the direction from a to it is
  // the perpendicular through q.
  double px = ax + 100 * ux, py = ay + 100 * uy;
  PointRotate(ax, ay, &px, &py, 90);
  double nx = 0, ny = 0;
  UnitDirection(ax, ay, px, py, &nx, &ny);
  double fx = 0, fy = 0;
  if (!LineIntersect(ax, ay, ux, uy, qx, qy, nx, ny, &fx, &fy)) return -1;
  // The foot is on the segment when it is no further from either end than the length: for a
  // segment from 0 to 10, a foot at 12 is 12 from a and is refused.
  if (PointDistance(ax, ay, fx, fy) > length || PointDistance(bx, by, fx, fy) > length) return -1;
  return PointDistance(qx, qy, fx, fy);
}

bool BracketNameRead(const std::string& bytes, size_t* at, size_t max, bool dropLineEnds,
                     std::string* name) {
  name->clear();
  size_t& i = *at;
  while (i < bytes.size()) {
    const char c = bytes[i++];
    if (c == ']') return true;
    if (dropLineEnds && (c == '\r' || c == '\n')) continue;
    // Bytes beyond max are dropped but still read, so *at gets past the bracket even for an
    // overlong name.
    if (name->size() < max) *name += c;
  }
  return false;
}

std::string BoundedText(const char* text, size_t bytes) {
  if (text == nullptr) return std::string();
  size_t n = 0;
  while (n < bytes && text[n] != '\0') ++n;
  return std::string(text, n);
}

void PathSplit(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) cut = path.find_last_of(':');
  if (cut == std::string::npos) {
    *folder = std::string();
    *name = path;
    return;
  }
  *folder = path.substr(0, cut + 1);
  *name = path.substr(cut + 1);
}

PathPieces PathToPieces(const std::string& path) {
  PathPieces p;
  std::string name;
  PathSplit(path, &p.folder, &name);
  // Only the name is searched, so the dot in "a.b/c" makes no extension. A name such as ".x" has
  // an empty base.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) {
    p.base = name;
  } else {
    p.base = name.substr(0, dot);
    p.extension = name.substr(dot);
  }
  return p;
}

std::vector<std::string> FolderScan(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder.empty() ? "." : folder, error);
  if (error) return names;
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = "." + upper(extension);
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    // The name must be longer than the extension, so a file called just ".x" is not listed.
    if (name.size() > wanted.size() && upper(name.substr(name.size() - wanted.size())) == wanted)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool FileReadAll(const std::string& path, std::string* bytes) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const uintmax_t size = fs::file_size(path, error);
  if (error || size > kTextFileMax) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(static_cast<size_t>(size), '\0');
  in.read(bytes->data(), static_cast<std::streamsize>(size));
  // If the file shrank after its size was taken, only the bytes really read are kept.
  bytes->resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool FileReplace(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings write errors out now, before the rename can put an incomplete file in place
    // of the old one.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, path, error);
  if (error) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool FileDeleteIfAny(const std::string& path) {
  std::error_code error;
  // Removing a missing file is no error for fs::remove, so it counts as success.
  fs::remove(path, error);
  return !error && !fs::exists(path, error);
}

}  // namespace fringel
