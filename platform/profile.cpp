// Private-profile (INI) files: reading values and lists, writing and deleting
// keys and sections, with the Windows rules for defaults, quotes, case and
// buffer truncation.  Holds no state: each call reads the file afresh.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"

namespace platform {
namespace {

// A larger file is not a settings file; it reads as missing and is never
// rewritten.
constexpr int64_t kMaxProfileBytes = 8 * 1024 * 1024;

enum class LineKind { Blank, Comment, Section, Key };

struct Line {
  std::string raw;
  LineKind kind = LineKind::Blank;
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed and unquoted
};

struct Profile {
  std::vector<Line> lines;
  std::string eol = "\r\n";
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

Line Classify(const std::string& raw) {
  Line line;
  line.raw = raw;
  std::string t = Trim(raw);
  if (t.empty()) return line;
  if (t[0] == ';') {
    line.kind = LineKind::Comment;
  } else if (t[0] == '[') {
    line.kind = LineKind::Section;
    size_t close = t.find(']');
    line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else {
    line.kind = LineKind::Key;
    size_t eq = t.find('=');
    line.name = Trim(t.substr(0, eq));
    if (eq != std::string::npos) {
      std::string v = Trim(t.substr(eq + 1));
      if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
      line.value = v;
    }
  }
  return line;
}

// Equal without regard to ASCII case; a two-byte Shift-JIS character is
// compared as it is, since its second byte may fall among the letters.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (IsLeadByte(x)) {
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Reads the file: 0, 2 or 3 when it is missing (an empty profile), or another
// error code.
int Load(const std::string& path, Profile* profile) {
  FileHandle h = kNoFileHandle;
  int status = FileOpenShared(path, FileAccess::Read, FileShare::DenyNone,
                              FileDisposition::OpenExisting, &h);
  if (status != 0) return status;
  int64_t size = 0;
  status = FileSizeOf(h, &size);
  if (status == 0 && size > kMaxProfileBytes) status = kErrorInvalidParameter;
  std::string text;
  if (status == 0) {
    text.resize(static_cast<size_t>(size));
    size_t done = 0;
    status = FileReadAt(h, 0, text.data(), text.size(), &done);
    text.resize(done);
  }
  FileCloseHandle(h);
  if (status != 0) return status;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    bool cr = end > start && text[end - 1] == '\r';
    if (first && nl != std::string::npos) profile->eol = cr ? "\r\n" : "\n";
    first = false;
    profile->lines.push_back(Classify(text.substr(start, end - start - (cr ? 1 : 0))));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return 0;
}

bool Missing(int status) { return status == kErrorFileNotFound || status == kErrorPathNotFound; }

// The index of the first section of that name, or -1.
int FindSection(const Profile& p, const std::string& section) {
  for (size_t i = 0; i < p.lines.size(); ++i)
    if (p.lines[i].kind == LineKind::Section && SameName(p.lines[i].name, section))
      return static_cast<int>(i);
  return -1;
}

// One past the last line of the section that starts at index.
size_t SectionEnd(const Profile& p, int index) {
  size_t i = static_cast<size_t>(index) + 1;
  while (i < p.lines.size() && p.lines[i].kind != LineKind::Section) ++i;
  return i;
}

int FindKey(const Profile& p, int section, const std::string& key) {
  if (section < 0) return -1;
  size_t end = SectionEnd(p, section);
  for (size_t i = static_cast<size_t>(section) + 1; i < end; ++i)
    if (p.lines[i].kind == LineKind::Key && SameName(p.lines[i].name, key))
      return static_cast<int>(i);
  return -1;
}

// What a read gives: the value, or a list of names each ended by a NUL.
std::string Lookup(const char* section, const char* key, const char* defaultValue,
                   const std::string& path, bool* isList) {
  Profile p;
  int status = Load(path, &p);
  if (status != 0) p.lines.clear();
  *isList = section == nullptr || key == nullptr;
  std::string out;
  if (section == nullptr) {
    for (const Line& l : p.lines)
      if (l.kind == LineKind::Section) out.append(l.name).push_back('\0');
    return out;
  }
  int s = FindSection(p, section);
  if (key == nullptr) {
    if (s < 0) return out;
    size_t end = SectionEnd(p, s);
    for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i)
      if (p.lines[i].kind == LineKind::Key && !p.lines[i].name.empty())
        out.append(p.lines[i].name).push_back('\0');
    return out;
  }
  int k = FindKey(p, s, key);
  if (k >= 0) return p.lines[static_cast<size_t>(k)].value;
  std::string def = defaultValue == nullptr ? "" : defaultValue;
  while (!def.empty() && IsBlank(def.back())) def.pop_back();
  return def;
}

bool HasLineBreak(const char* text) { return text != nullptr && strpbrk(text, "\r\n") != nullptr; }

// Writes the profile to a new file beside the old one and puts it in the old
// one's place, keeping its permissions; a link is followed to its target.
int Save(const std::string& path, const Profile& p) {
  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr) return kErrorPathNotFound;
    target = real;
  }
  bool existed = stat(target.c_str(), &st) == 0;
  std::string text;
  for (const Line& l : p.lines) text += l.raw + p.eol;
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : kErrorAccessDenied;
  int status = 0;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = kErrorDiskFull;
      break;
    }
    done += static_cast<size_t>(n);
  }
  mode_t mode = existed ? (st.st_mode & 07777) : 0666;
  if (!existed) {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  if (status == 0 && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) status = kErrorDiskFull;
  if (close(fd) != 0 && status == 0) status = kErrorDiskFull;
  if (status == 0 && rename(temp.c_str(), target.c_str()) != 0) status = kErrorAccessDenied;
  if (status != 0) unlink(temp.c_str());
  return status;
}

}  // namespace

int ProfileStringGet(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size, const std::string& path) {
  if (buffer == nullptr || size <= 0) return 0;
  bool isList = false;
  std::string text = Lookup(section, key, defaultValue, path, &isList);
  size_t room = static_cast<size_t>(size);
  if (!isList) {
    size_t n = text.size() < room ? text.size() : room - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  if (text.size() + 1 <= room) {
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    if (text.empty() && room >= 2) buffer[1] = '\0';
    return static_cast<int>(text.size());
  }
  // A list that does not fit is cut and still ends with two NULs.
  if (room < 2) {
    buffer[0] = '\0';
    return 0;
  }
  memcpy(buffer, text.data(), room - 2);
  buffer[room - 2] = '\0';
  buffer[room - 1] = '\0';
  return size - 2;
}

std::string ProfileStringGet(const char* section, const char* key, const char* defaultValue,
                             const std::string& path) {
  bool isList = false;
  return Lookup(section, key, defaultValue, path, &isList);
}

int ProfileIntGet(const char* section, const char* key, int defaultValue, const std::string& path) {
  if (section == nullptr || key == nullptr) return defaultValue;
  std::string text = ProfileStringGet(section, key, "", path);
  if (text.empty()) return defaultValue;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Wraps like the 32-bit arithmetic of the program this replaces.
  uint32_t value = 0;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size() && isxdigit(static_cast<unsigned char>(text[i])); ++i) {
      char c = text[i];
      uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      value = value * 16 + digit;
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + (text[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int>(static_cast<int32_t>(value));
}

int ProfileStringWrite(const char* section, const char* key, const char* value,
                       const std::string& path) {
  if (section == nullptr) return key == nullptr && value == nullptr ? 0 : kErrorInvalidParameter;
  std::string sec = Trim(section);
  if (sec.empty() || HasLineBreak(section) || sec.find(']') != std::string::npos)
    return kErrorInvalidParameter;
  std::string k = key == nullptr ? "" : Trim(key);
  if (key != nullptr && (k.empty() || HasLineBreak(key) || k.find('=') != std::string::npos ||
                         k[0] == '[' || k[0] == ';'))
    return kErrorInvalidParameter;
  if (HasLineBreak(value)) return kErrorInvalidParameter;

  Profile p;
  int status = Load(path, &p);
  if (status != 0 && !Missing(status)) return status;
  int s = FindSection(p, sec);
  if (key == nullptr) {
    if (s < 0) return 0;
    p.lines.erase(p.lines.begin() + s, p.lines.begin() + static_cast<long>(SectionEnd(p, s)));
    return Save(path, p);
  }
  int found = FindKey(p, s, k);
  if (value == nullptr) {
    if (found < 0) return 0;
    p.lines.erase(p.lines.begin() + found);
    return Save(path, p);
  }
  if (found >= 0) {
    Line& l = p.lines[static_cast<size_t>(found)];
    l = Classify(l.name + "=" + value);
    return Save(path, p);
  }
  Line entry = Classify(k + "=" + value);
  if (s < 0) {
    if (!p.lines.empty() && p.lines.back().kind != LineKind::Blank) p.lines.push_back(Classify(""));
    p.lines.push_back(Classify("[" + sec + "]"));
    p.lines.push_back(entry);
    return Save(path, p);
  }
  // After the section's last line that is not blank, so that the blank lines
  // before the next section stay there.
  size_t at = SectionEnd(p, s);
  while (at > static_cast<size_t>(s) + 1 && p.lines[at - 1].kind == LineKind::Blank) --at;
  p.lines.insert(p.lines.begin() + static_cast<long>(at), entry);
  return Save(path, p);
}

}  // namespace platform
