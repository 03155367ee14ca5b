// The progress, file and colour dialogs of the image tracing, on the
// platform's dialogs.
#include "digitize/trace_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/paths.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

// Wraps the platform's dialogs for the tracing: one progress window, a picker for several files
// and a colour chooser. The progress handle is the only state kept between calls, and 0 means that
// no window is open. The two choosers treat a non-zero platform result as nothing chosen.
platform::ui::Hwnd progress = 0;

// Cuts the text to fit and always terminates it, except that a size of 0 writes nothing: 8 bytes
// hold seven characters.
void CopyTerminated(char* out, size_t bytes, const std::string& text) {
  if (bytes == 0) return;
  const size_t n = std::min(text.size(), bytes - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int16_t ProgressDialogOpen(platform::ui::Hwnd owner, const std::string& caption, int16_t low,
                           int16_t high) {
  // Only one handle is kept, so an open window is destroyed before its handle is overwritten.
  if (progress != 0) ProgressDialogClose();
  progress = platform::ui::ProgressDialogCreate(owner, caption, low, high);
  return 1;
}

int16_t ProgressDialogSet(int16_t position) {
  if (progress != 0) platform::ui::ProgressDialogPosSet(progress, position);
  return 1;
}

int16_t ProgressDialogClose() {
  if (progress != 0) platform::ui::WindowDestroy(progress);
  progress = 0;
  return 1;
}

bool ProgressDialogIsOpen() { return progress != 0; }

int FileOpenDialogMulti(const std::vector<platform::ui::FileFilter>& filters, int filterIndex,
                        const std::string& initialFolder, const std::string& defaultExtension,
                        char* folder, size_t folderBytes, char* names, size_t slotWidth,
                        int maxCount) {
  (void)defaultExtension;  // the platform's dialog shows the filter's files only
  // The selected filter is offered first.
  std::vector<platform::ui::FileFilter> ordered = filters;
  // The index counts from 1. Index 3 turns A, B, C, D into C, A, B, D; an index out of range keeps
  // the order.
  if (filterIndex >= 1 && filterIndex <= int(ordered.size()))
    std::rotate(ordered.begin(), ordered.begin() + (filterIndex - 1),
                ordered.begin() + filterIndex);
  std::vector<std::string> paths;
  const std::string start = initialFolder.empty() ? "" : platform::NativePath(initialFolder);
  if (platform::ui::FileOpenDialogMulti(store::ScreenWindow(), "", start, ordered, &paths) != 0 ||
      paths.empty() || maxCount < 1)
    return 0;
  // Every chosen file lies in one folder: the first one's.
  const std::string& first = paths.front();
  const std::string native = std::filesystem::path(first).parent_path().string();
  CopyTerminated(folder, folderBytes,
                 native.empty() ? std::string() : platform::ProgramPathOf(native));
  int count = 0;
  for (const std::string& p : paths) {
    if (count >= maxCount) break;
    const std::string name = std::filesystem::path(p).filename().string();
    if (name.empty()) break;
    // Names lie in slots of fixed width, so the buffer needs slotWidth * maxCount bytes; longer
    // names are cut.
    CopyTerminated(names + slotWidth * size_t(count), slotWidth, name);
    ++count;
  }
  return count;
}

platform::ui::ColorRef ColourChooseDialog(platform::ui::Hwnd owner,
                                          platform::ui::ColorRef initial) {
  platform::ui::ColorRef colour = initial;
  // Returns the initial colour, whatever the dialog left in the local copy.
  if (platform::ui::ColourDialog(owner, &colour) != 0) return initial;
  return colour;
}

}  // namespace digitize
