// The photo digitizer's start and the reader of its output list.
#include "digitize/photo_handover.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "digitize/trace_pictures.h"
#include "messages/message_text.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace digitize {

namespace {

#define PHOTRACE_TOKEN(word) constexpr const char* kLaunchToken = word;
#define PHOTRACE_TEXT(number, text)
#include "resources/photrace_texts.inc"
#undef PHOTRACE_TOKEN
#undef PHOTRACE_TEXT

constexpr size_t kLineKept = 259;
constexpr int kLineWidth = 80;

// The reader's states.
enum ListState { kOutside, kPathNext, kNumbersNext };

// One line at a time: ends at CR or LF, empty lines skipped, at most 259
// bytes kept. False at the end of the file.
bool LineRead(std::istream& in, std::string* line) {
  line->clear();
  int c = 0;
  bool any = false;
  while ((c = in.get()) != EOF) {
    if (c == '\r' || c == '\n') {
      if (any) return true;
      continue;
    }
    any = true;
    if (line->size() < kLineKept) line->push_back(static_cast<char>(c));
  }
  return any;
}

bool StartsWith(const std::string& line, const char* word) {
  const size_t n = std::strlen(word);
  return line.size() >= n && strncasecmp(line.c_str(), word, n) == 0;
}

// Splits a listed path into folder and name: at the last separator, or after
// a drive's colon; false when neither is there.
bool PathSplit(const std::string& path, std::string* folder, std::string* name) {
  const size_t sep = path.find_last_of("\\/");
  if (sep != std::string::npos) {
    *folder = path.substr(0, sep);
    *name = path.substr(sep + 1);
    if (folder->empty()) *folder = path.substr(0, 1);  // a file at a native root
    return true;
  }
  const size_t colon = path.find(':');
  if (colon == std::string::npos) return false;
  *folder = path.substr(0, colon + 1);
  *name = path.substr(colon + 1);
  return true;
}

void Tell(int16_t category, const char* key, bool secondLineIsText, const char* title) {
  char lines[3][kLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kLineWidth);
  const char* text = secondLineIsText ? lines[1] : lines[0];
  store::Input().MessageBoxShow(text, title != nullptr ? title : lines[0], platform::ui::MB_OK);
}

}  // namespace

std::string PhotoOutputListPath() {
  return platform::WorkFolder() + "/lumetra/OutData/PTOutputImgInfo.txt";
}

int PhotoOutputListRead(const std::string& listPath) {
  std::ifstream in(listPath, std::ios::binary);
  if (!in) {
    Tell(messages::kCategoryGeneral, "vopcls1", false, "FILE OPEN");
    return 0;
  }
  TracePictureList& list = TracePictures();
  const TraceSettings& settings = TraceSettingsCurrent();
  int added = 0;
  ListState state = kOutside;
  std::string line;
  while (LineRead(in, &line)) {
    if (state == kOutside) {
      if (StartsWith(line, "/IMAGE"))
        state = kPathNext;
      else if (StartsWith(line, "/END"))
        break;
      continue;
    }
    if (state == kPathNext) {
      state = kOutside;
      // A Windows path goes through the drive mapping; a native one stays.
      const std::string native = platform::NativePath(line);
      std::string folder, name;
      if (native.empty() || !std::filesystem::is_regular_file(native) ||
          !PathSplit(line, &folder, &name))
        continue;
      if (folder.size() >= size_t(kTraceFolderBytes) || name.size() >= size_t(kTraceFolderBytes))
        continue;
      if (TracePictureRegister(folder.c_str(), name.c_str()) == 1) state = kNumbersNext;
      continue;
    }
    // The numbers line: a line that does not give all three keeps the
    // resolution in use and no size, rather than the previous record's.
    int dpi = 0, width = 0, height = 0;
    TracePictureSlot& slot = list.slots[list.count];
    if (std::sscanf(line.c_str(), "%d %d %d", &dpi, &width, &height) == 3) {
      if (dpi < 10 || dpi > 1000) dpi = 60;
      slot.dpiX = slot.dpiY = dpi;
      slot.width = width;
      slot.height = height;
    } else {
      slot.dpiX = settings.dpiX;
      slot.dpiY = settings.dpiY;
    }
    ++list.count;
    ++added;
    state = kOutside;
  }
  if (added == 0) Tell(messages::kCategoryExchange, "dgtrc91", true, nullptr);
  return added;
}

int PhotoDigitizerHandOver() {
  // An old list must not come back as new pictures when the program fails
  // to start or writes its list elsewhere.
  const std::string listPath = PhotoOutputListPath();
  std::error_code error;
  std::filesystem::remove(listPath, error);
  platform::ProcessHandle handle = 0;
  const int status = platform::ProcessStart({platform::ProgramRunPath("photrace"), kLaunchToken},
                                            std::string(), &handle);
  if (status != 0) {
    Tell(messages::kCategoryExchange, "dgtrc92", true, nullptr);
    return 0;
  }
  platform::ProcessWait(handle, -1, nullptr);
  platform::ProcessClose(handle);
  return PhotoOutputListRead(listPath);
}

}  // namespace digitize
