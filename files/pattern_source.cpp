// Finding and opening saved patterns (see pattern_source.h).
// The "qsrcpa1" texts come from the message lookups.
#include "files/pattern_source.h"

#include <cctype>
#include <cstring>
#include <string>

#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/file_io.h"
#include "store/work_file.h"

namespace files {

namespace {

constexpr int kLineWidth = 40;
char g_extension[5] = ".pan";

std::string Line(const char (&lines)[2][kLineWidth], int i) {
  std::string s(lines[i], strnlen(lines[i], kLineWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool Opens(const std::string& path) {
  int16_t handle = store::kNoFile;
  int16_t error = 0;
  store::FileOpen(path.c_str(), 1, &handle, &error);
  if (error != 0 || handle == store::kNoFile) return false;
  int16_t status = 0;
  store::FileClose(handle, &status);
  return true;
}

}  // namespace

const char* CurrentExtension() { return g_extension; }

int16_t PatternSourceFind(int16_t kind, const char* folder, const char* name, char* extension) {
  if (extension != nullptr) std::memset(extension, 0, 5);
  if (name == nullptr || name[0] == '\0' || name[0] == ' ') {
    char lines[2][kLineWidth] = {};
    messages::MessageLinesGet(messages::kCategoryGeneral, "qsrcpa1", lines, kLineWidth);
    platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), Line(lines, 0), Line(lines, 1),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    return -1;
  }
  const int16_t k = kind == kFileMarker ? kFileMarker : kFilePattern;
  int16_t found = 0;
  for (int16_t form : {kFormSingle, kFormTwoPart}) {
    if (Opens(FilePathMake(folder, name, WorkFileExtension(k, form, kPartIndex)))) {
      found = form;
      break;
    }
  }
  const int16_t form = found != 0 ? found : kFormSingle;
  SavedFileForm() = form;
  CurrentFileForm() = form;
  std::memcpy(g_extension, WorkFileExtension(k, form, kPartIndex), 5);
  if (extension != nullptr) std::memcpy(extension, g_extension, 5);
  return found;
}

int16_t PatternFilesOpenClose(int16_t code, const char* folder, const char* name,
                              const char* extension) {
  switch (code) {
    case kPatternCreate:
    case kPatternOpen: {
      if (store::WorkFileIsOpen(2)) store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
      const int16_t form =
          code == kPatternCreate || CurrentFileForm() == 0 ? SavedFileForm() : CurrentFileForm();
      store::SecondFileKindIo(form);
      if (code == kPatternOpen) store::WorkFileLayoutRecord(form);
      return store::WorkFileOpenClose(2, code, folder, name) == 0 ? 0 : 1;
    }
    case kPatternDelete: {
      std::string ext = extension != nullptr ? extension : "";
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      int16_t deleted = 0;
      store::FileDelete(FilePathMake(folder, name, ext.c_str()).c_str(), &deleted);
      const char* second = ext == ".pa1" ? ".pa2" : ext == ".mk1" ? ".mk2" : nullptr;
      if (second != nullptr) {
        int16_t also = 0;
        store::FileDelete(FilePathMake(folder, name, second).c_str(), &also);
      }
      return deleted == 1 ? 0 : 1;
    }
    case kPatternClose:
      if (store::WorkFileIsOpen(2))
        return store::WorkFileOpenClose(2, store::kWorkFileClose, "", "") == 0 ? 0 : 1;
      return 0;
    default: return 1;
  }
}

}  // namespace files
