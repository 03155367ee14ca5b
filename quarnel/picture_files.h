// The picture half of Quarnel that the drawing page uses besides painting:
// the open and save dialogs with their folder and name buffers, writing an
// area of a window as a BMP or JPEG file or onto the clipboard, and writing
// the clipboard's picture into a file. Every answer is 1 when done and 0 on
// failure or cancel.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

inline constexpr int kDlgBufferBytes = 256;  // each of the folder and name buffers

// Clipboard types of DllImgClipboardConvert.
inline constexpr int16_t kClipEmf = 1;
inline constexpr int16_t kClipBmp = 2;
inline constexpr int16_t kClipJpg = 3;
inline constexpr int16_t kClipWmf = 4;

// filter: label, a zero byte, the pattern, two zero bytes. On 1 the chosen
// folder and file name are in the two buffers (kDlgBufferBytes each, always
// terminated); a path that does not fit counts as cancelled. The save
// dialog proposes the name the name buffer holds when it is called.
int16_t DllDlgOpenDlg(platform::ui::Hwnd window, const char* filter, const char* folder,
                      const char* extension, char* folderOut, char* nameOut);
int16_t DllDlgSaveDlg(platform::ui::Hwnd window, const char* filter, const char* folder,
                      const char* extension, char* folderOut, char* nameOut);

// The area of the device context as a file (the format follows the path's
// extension) or on the clipboard.
int16_t DllImgBmpCreate2(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                         platform::ui::Rect area, int16_t bits);
int16_t DllImgJpgCreate2(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                         platform::ui::Rect area, int16_t quality);
int16_t DllImgClipboardPutBmp2(platform::ui::Hwnd window, platform::ui::Hdc dc,
                               platform::ui::Rect area, int16_t bits);
int16_t DllImgClipboardPutJpg2(platform::ui::Hwnd window, platform::ui::Hdc dc,
                               platform::ui::Rect area);

// Writes the clipboard's picture to path as the given type. Metafiles cannot
// be written here (0).
int16_t DllImgClipboardConvert(platform::ui::Hwnd window, int16_t type, int16_t quality,
                               platform::ui::Rect area, const char* path);

}  // namespace quarnel
