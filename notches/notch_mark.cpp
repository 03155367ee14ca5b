// The notch mark body and its element.
#include "notches/notch_mark.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"

namespace notches {

namespace {

// An element's record and aux as the store reads and writes them, on the
// stack of each read or write.
struct MarkBuffers {
  std::array<float, store::kElementRecFloats> rec;
  std::array<int16_t, store::kElementAuxShorts> aux;
};

// Shared by the whole process and never reset, so callers compare two readings rather than use the
// value itself.
uint64_t gWrites = 0;

// The body's bytes are copied unconverted into the first ten floats of the record. Floats 7 and 8
// then each hold two shorts (offsets 28 to 35) and mean nothing as numbers.
void ToRec(const NotchMarkBody& body, float* rec) {
  uint8_t bytes[kNotchMarkBytes];
  NotchMarkEncode(body, bytes);
  std::memcpy(rec, bytes, kNotchMarkBytes);
}

}  // namespace

namespace {

// The notch mark's 40-byte body: three points, the angle, four shorts and the
// ease.
template <typename Io, typename B>
void BodyFields(Io&& io, B& b) {
  // Encoding and decoding share this one list of offsets, so they cannot drift apart. The fields
  // leave no gaps: four shorts fill 28 to 35 and the ease ends at 40, so an encode sets the whole
  // buffer.
  io.Float(0, b.endA.x);
  io.Float(4, b.endA.y);
  io.Float(8, b.endB.x);
  io.Float(12, b.endB.y);
  io.Float(16, b.seam.x);
  io.Float(20, b.seam.y);
  io.Float(24, b.angle);
  io.Short(28, b.headShape);
  io.Short(30, b.headSize);
  io.Short(32, b.markCode);
  io.Short(34, b.block);
  io.Float(36, b.ease);
}

}  // namespace

void NotchMarkEncode(const NotchMarkBody& b, uint8_t* p) { BodyFields(store::LeFieldWriter{p}, b); }

NotchMarkBody NotchMarkDecode(const uint8_t* p) {
  NotchMarkBody b;
  BodyFields(store::LeFieldReader{p}, b);
  return b;
}

store::ValueHandle NotchMarkValueMake(const NotchMarkBody& body) {
  uint8_t bytes[kNotchMarkBytes];
  NotchMarkEncode(body, bytes);
  return store::ValueAppend(store::kValueNotchMark, 0, 5, bytes, 5);
}

bool NotchMarkRead(int16_t element, NotchMarkBody& out) {
  MarkBuffers b;  // filled by the read
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  // The kind is tested last because ElementGet fills it. On any failure the caller's body stays
  // untouched.
  if (element < 1 ||
      store::ElementGet(1, element, &kind, attrs, extent, b.rec.data(), b.aux.data()) != 0 ||
      kind != kNotchMarkKind)
    return false;
  out = NotchMarkDecode(reinterpret_cast<const uint8_t*>(b.rec.data()));
  return true;
}

int16_t NotchMarkStore(const NotchMarkBody& body) {
  // Zeroed because ToRec sets only the first 40 bytes and nothing here sets aux.
  MarkBuffers b{};
  ToRec(body, b.rec.data());
  const store::DrawAttrs& now = store::DrawAttrsCurrent();
  int16_t attrs[store::kAttrCount] = {now.size,      now.colour, now.penKind,
                                      now.lineStyle, now.width,  now.group};
  int16_t number = 0;
  // Counted before the store answers, so a refused mark raises the count too.
  ++gWrites;
  if (store::ElementStore(1, kNotchMarkKind, attrs, b.rec.data(), b.aux.data(), &number) != 0)
    return 0;
  return number;
}

uint64_t NotchWriteCount() { return gWrites; }
void NotchWriteCounted() { ++gWrites; }

// Compares the encoded forms, so equality means identical stored bytes, not nearly equal
// coordinates.
bool NotchMarkSame(const NotchMarkBody& a, const NotchMarkBody& b) {
  uint8_t x[kNotchMarkBytes], y[kNotchMarkBytes];
  NotchMarkEncode(a, x);
  NotchMarkEncode(b, y);
  return std::memcmp(x, y, kNotchMarkBytes) == 0;
}

// Success is 0 here, whereas NotchMarkStore returns 0 for failure. The body is written without
// comparing it to the stored one; callers wanting to skip an unchanged mark use NotchMarkSame
// first.
int16_t NotchMarkRewrite(int16_t element, const NotchMarkBody& body) {
  MarkBuffers b{};
  ToRec(body, b.rec.data());
  int16_t number = element;
  ++gWrites;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, b.rec.data(),
                              b.aux.data()) != 0
             ? int16_t{1}
             : int16_t{0};
}

}  // namespace notches
