#include "photrace/scan_settings.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "platform/paths.h"

namespace photrace {
namespace {

constexpr const char* kMarker = "/KVX-Photrace-Option";
constexpr const char* kEnd = "/END";
constexpr const char* kNone = "NONE";
constexpr const char* kCrLf = "\r\n";
// No line of the file is longer than a path; a longer one is cut there.
constexpr std::size_t kLineLimit = 4096;

// The next line without its line break (LF or CR LF); false at the end of
// the file.  At most kLineLimit bytes are kept.
bool LineRead(std::istream& in, std::string& line) {
  line.clear();
  if (in.peek() == std::char_traits<char>::eof()) return false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof() && c != '\n';)
    if (line.size() < kLineLimit) line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::size_t BlanksSkipped(const std::string& text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The leading integer of a line (blanks and a sign allowed before it), as
// "%d" reads it; false when there is none or it does not fit an int.
bool LeadingInt(const std::string& text, int& value) {
  std::size_t at = BlanksSkipped(text, 0);
  if (at < text.size() && text[at] == '+') ++at;
  long long v = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), v);
  if (error != std::errc() || end == text.data() + at) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

// A number with a decimal point whatever the process's locale, as "%lf"
// reads it from `at` on; `at` moves past it.
bool NumberRead(const std::string& text, std::size_t& at, double& value) {
  at = BlanksSkipped(text, at);
  if (at < text.size() && text[at] == '+') ++at;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + at) return false;
  at = static_cast<std::size_t>(end - text.data());
  return true;
}

// "%lf" with a decimal point whatever the process's locale.
std::string NumberText(double value) {
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

// A folder read from the file: a Windows path ("C:\photos\") becomes the
// native one; a native path stays as written.
std::string FolderFromFile(const std::string& text) {
  const bool windows = text.find('\\') != std::string::npos ||
                       (text.size() >= 2 && text[1] == ':' &&
                        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')));
  if (!windows) return text;
  std::string native = platform::NativePath(text);
  if (native.empty()) return text;
  if (text.back() == '\\' && native.back() != '/') native.push_back('/');
  return native;
}

std::string TextOrNone(const std::string& text) { return text.empty() ? kNone : text; }

// Writes `contents` to `path` through a temporary file beside it, so that a
// failed write leaves the old file as it was.
bool FileReplace(const std::string& path, const std::string& contents) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

void PhotoScanSettings::OutputDpiSet(int dpi) {
  if (dpi > 0) outputDpi = dpi;
}

void PhotoScanSettings::SheetWidthSet(double mm) {
  sheetWidth = mm > 0 && std::isfinite(mm) ? mm : kSheetWidthDefault;
}

void PhotoScanSettings::SheetHeightSet(double mm) {
  sheetHeight = mm > 0 && std::isfinite(mm) ? mm : kSheetHeightDefault;
}

void PhotoScanSettingsSetDefault(PhotoScanSettings& settings) { settings = PhotoScanSettings(); }

bool PhotoScanSettingsLoad(PhotoScanSettings& settings, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!LineRead(in, line) || line != kMarker) return false;
  // Always eight lines; one missing at the end of the file reads as empty.
  std::string lines[8];
  for (std::string& l : lines)
    if (!LineRead(in, l)) l.clear();
  // "NONE" stands for an empty text, as the file is written.
  const auto text = [](const std::string& l, std::string& field, bool folder) {
    if (l == kNone)
      field.clear();
    else if (l != kEnd)
      field = folder ? FolderFromFile(l) : l;
  };
  text(lines[0], settings.outputFolder, true);
  text(lines[1], settings.nameAffix, false);
  int value = 0;
  if (lines[2] != kEnd && LeadingInt(lines[2], value)) settings.affixPosition = value;
  if (lines[3] != kEnd && LeadingInt(lines[3], value)) settings.OutputDpiSet(value);
  if (lines[4] != kEnd && LeadingInt(lines[4], value)) settings.outputFormat = value;
  if (lines[5] != kEnd && LeadingInt(lines[5], value)) settings.inputDisposal = value;
  text(lines[6], settings.lastInputFolder, true);
  if (lines[7] != kEnd) {
    std::size_t at = 0;
    double width = 0, height = 0;
    if (NumberRead(lines[7], at, width) && NumberRead(lines[7], at, height)) {
      settings.SheetWidthSet(width);
      settings.SheetHeightSet(height);
    }
  }
  return true;
}

bool PhotoScanSettingsSave(const PhotoScanSettings& settings, const std::string& path) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + kCrLf; };
  line(kMarker);
  line(TextOrNone(settings.outputFolder));
  line(TextOrNone(settings.nameAffix));
  line(std::to_string(settings.affixPosition));
  line(std::to_string(settings.outputDpi));
  line(std::to_string(settings.outputFormat));
  line(std::to_string(settings.inputDisposal));
  line(TextOrNone(settings.lastInputFolder));
  line(NumberText(settings.sheetWidth) + " " + NumberText(settings.sheetHeight));
  line(kEnd);
  return FileReplace(path, out);
}

std::string PathFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PathNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OutputFolderPrepare(const PhotoScanSettings& settings, const std::string& inputPath,
                         std::string& outputFolder) {
  std::string folder = settings.outputFolder;
  if (folder.empty()) folder = PathFolderOf(inputPath) + "OutData/";
  if (folder.back() != '/') folder.push_back('/');
  const std::string bare = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  if (platform::PathKindGet(bare) == platform::PathKind::Missing &&
      platform::FolderCreate(bare) != 0)
    return false;
  outputFolder = folder;
  return true;
}

std::string OutputPathBuild(const PhotoScanSettings& settings, const std::string& outputFolder,
                            const std::string& inputPath) {
  const std::string name = PathNameOf(inputPath);
  const std::size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? std::string() : name.substr(0, dot);
  std::string file;
  if (settings.affixPosition == 0) file = settings.nameAffix + base;
  if (settings.affixPosition == 1) file = base + settings.nameAffix;
  static const char* const kExtensions[] = {".jpg", ".bmp", ".tiff"};
  if (settings.outputFormat >= 0 && settings.outputFormat <= 2)
    file += kExtensions[settings.outputFormat];
  return outputFolder + file;
}

bool InputPhotoDispose(const PhotoScanSettings& settings, const std::string& inputPath) {
  if (platform::PathKindGet(inputPath) == platform::PathKind::Missing) return false;
  switch (settings.inputDisposal) {
    case 0: return true;
    case 1: {
      const std::string renamed = PathFolderOf(inputPath) + "SCN_" + PathNameOf(inputPath);
      // A plain rename would replace a file already of that name.
      if (renameat2(AT_FDCWD, inputPath.c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) !=
              0 &&
          (errno == EINVAL || errno == ENOSYS) &&
          platform::PathKindGet(renamed) == platform::PathKind::Missing)
        std::rename(inputPath.c_str(), renamed.c_str());
      return true;
    }
    case 2: std::remove(inputPath.c_str()); return true;
    default: return false;
  }
}

bool PhotoScanOutputListWrite(const std::string& outputFolder,
                              const std::vector<PhotoScanResult>& results) {
  std::string out;
  for (const PhotoScanResult& r : results) {
    out += std::string("/IMAGE") + kCrLf;
    out += r.outputPath + kCrLf;
    out += std::to_string(r.dpi) + " " + std::to_string(r.width) + " " + std::to_string(r.height) +
           kCrLf;
    out += kCrLf;
  }
  out += kEnd;
  std::ofstream file(outputFolder + kOutputListFileName, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << out;
  file.flush();
  return static_cast<bool>(file);
}

}  // namespace photrace
