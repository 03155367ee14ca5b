// What the plot tests share: a line of a grading size stored in a work file,
// and the texts of the message boxes a run showed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/script.h"
#include "plot/output/plot_buffer.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace plottest {

inline int16_t LineStore(float x1, float y1, float x2, float y2, int16_t size, int16_t colour = 7,
                         int16_t slot = 1, int16_t lineKind = 1) {
  const int16_t attrs[store::kAttrCount] = {size, colour, 1, lineKind, 0, 0};
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  sc.aux[0] = 0;
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(slot, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

// A page rasterised by pdftoppm into grey levels (a "P5" grey map), row by
// row; a pixel darker than half is ink.
struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> at;
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           at[static_cast<size_t>(y * width + x)] < 128;
  }
};

inline Grey GreyRead(const std::string& path) {
  Grey g;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  in >> magic >> g.width >> g.height >> depth;
  if (!in || magic != "P5" || g.width <= 0 || g.height <= 0 || g.width > 20000 || g.height > 20000)
    return Grey{};
  in.get();
  g.at.resize(static_cast<size_t>(g.width * g.height));
  in.read(reinterpret_cast<char*>(g.at.data()), static_cast<std::streamsize>(g.at.size()));
  return g;
}

inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") out.push_back(e.text);
  return out;
}

// Job j of buffer n read back as the spooler reads it: its lines without the
// length bytes, up to the length 0; with bare, the line ends taken off too.
inline std::vector<std::string> JobLines(int16_t n, int j, bool bare) {
  plot::PlotBufferHeader h;
  EXPECT_EQ(plot::PlotBufferHeaderRead(n, h), 0);
  std::string name = plot::PlotBufferName(n);
  EXPECT_EQ(plot::PlotBufferFile(plot::kBufferOpen, name.data(), 0), 0);
  plot::PlotBufferRecord() = h.firstRecords[j - 1];
  plot::PlotBufferCursorReset();
  EXPECT_EQ(plot::PlotBufferFile(plot::kBufferReadRecord, nullptr, 0), 0);
  std::vector<std::string> lines;
  for (;;) {
    uint8_t len = 0;
    if (plot::PlotBufferFile(plot::kBufferRead, &len, 1) != 0 || len == 0) break;
    std::string line(len, '\0');
    EXPECT_EQ(plot::PlotBufferFile(plot::kBufferRead, line.data(), len), 0);
    while (bare && !line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  plot::PlotBufferFile(plot::kBufferClose, nullptr, 0);
  return lines;
}

}  // namespace plottest
