// Qt's raster engine fills and blends with 256-bit vector code, and some of
// it (the solid fill of a window's background among them) returns without
// clearing the upper halves of the vector registers. While they stay dirty
// the program's own SSE code runs at a fraction of its speed on processors
// that track that state: the pick and the picture that follow a redraw
// took up to twice their time. Each painting entry point of the backend
// clears them when it is done, and every message starts with them clear.
#pragma once

namespace platform::ui::detail {

// Clears the upper halves where the processor has them; nothing elsewhere.
void VectorUppersClear();

// Clears them when the scope ends.
class VectorUppersCleared {
 public:
  VectorUppersCleared() = default;
  ~VectorUppersCleared() { VectorUppersClear(); }
  VectorUppersCleared(const VectorUppersCleared&) = delete;
  VectorUppersCleared& operator=(const VectorUppersCleared&) = delete;
};

}  // namespace platform::ui::detail
