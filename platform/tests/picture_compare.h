// Screenshots (of the end-to-end runs, of views drawn off-screen) compared
// with reviewed reference pictures in the including module's tests/data:
// the pixels of a picture file, a crop, the count of drawn pixels, and the
// comparison (QUELMAR_UPDATE_REFERENCE=1 writes the reference instead; look
// at it before keeping it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"

namespace picturetest {

namespace ui = platform::ui;

// The pixels of a picture file, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<ui::ColorRef> at;
};

inline Pixels Load(const std::string& path) {
  Pixels p;
  const ui::Hgdi picture = ui::PictureLoad(path);
  if (picture == 0) return p;
  const ui::Size size = ui::PictureSize(picture);
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(size.cx, size.cy);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  ui::PictureDraw(dc, picture, ui::Rect{0, 0, size.cx, size.cy});
  p.width = size.cx;
  p.height = size.cy;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) p.at.push_back(ui::PixelGet(dc, x, y));
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::ObjectDelete(picture);
  ui::DcDelete(dc);
  return p;
}

inline Pixels Crop(const Pixels& p, const ui::Rect& r) {
  Pixels out;
  out.width = r.Width();
  out.height = r.Height();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      out.at.push_back(x < p.width && y < p.height ? p.at[static_cast<size_t>(y * p.width + x)]
                                                   : 0);
  return out;
}

// Pixels of a crop of a view that are not its black background (the
// rulers' ticks along the view's edges count alike in every picture).
inline int Drawn(const Pixels& p) {
  return static_cast<int>(std::count_if(p.at.begin(), p.at.end(),
                                        [&](ui::ColorRef c) { return c != ui::Rgb(0, 0, 0); }));
}

// Compares a crop with its reviewed reference picture at `reference` (or
// writes the reference); at most `tolerance` pixels may differ.
inline void ExpectLikeReferenceAt(const Pixels& crop, const std::filesystem::path& reference,
                                  int tolerance) {
  const std::string name = reference.filename().string();
  if (std::getenv("QUELMAR_UPDATE_REFERENCE") != nullptr) {
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(crop.width, crop.height);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    for (int y = 0; y < crop.height; ++y)
      for (int x = 0; x < crop.width; ++x)
        ui::PixelSet(dc, x, y, crop.at[static_cast<size_t>(y * crop.width + x)]);
    ui::ObjectSelect(dc, old);
    ASSERT_EQ(ui::BitmapSave(bitmap, reference.string()), 0);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);
    return;
  }
  const Pixels expected = Load(reference.string());
  ASSERT_EQ(expected.width, crop.width) << "no reference picture " << reference;
  ASSERT_EQ(expected.height, crop.height);
  int differing = 0;
  for (size_t i = 0; i < crop.at.size(); ++i) differing += crop.at[i] != expected.at[i];
  EXPECT_LE(differing, tolerance) << name;
}

// The same with the reference `name` in the test data folder.
inline void ExpectLikeReference(const Pixels& crop, const std::string& name, int tolerance) {
  ExpectLikeReferenceAt(crop, std::filesystem::path(QUELMAR_TEST_DATA) / name, tolerance);
}

}  // namespace picturetest
