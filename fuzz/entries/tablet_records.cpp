// Records of a digitizing tablet: each line of the input decoded as the
// record reader decodes what the port's line reader gave (at most a line
// buffer's bytes, terminated), by every tablet model and in the stream
// form.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "digitize/tablet_port.h"
#include "digitize/tablet_records.h"
#include "fuzz/fuzz_entry.h"

namespace {

using namespace digitize;

int One(const uint8_t* data, size_t size) {
  size_t from = 0;
  int16_t remembered = 0;
  while (from <= size) {
    size_t end = from;
    while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
    char text[kLineBufferBytes + 1] = {};
    const int length = static_cast<int>(std::min<size_t>(end - from, kLineBufferBytes));
    if (length > 0) std::memcpy(text, data + from, static_cast<size_t>(length));
    for (int16_t model = 1; model <= kDigitizerModels + 1; ++model) {
      DigitizerRecord out;
      if (DigitizerRecordDecode(model, text, length, 1.0f, &remembered, &out) == kRecordAccepted &&
          out.hasPoint && (!std::isfinite(out.point.x) || !std::isfinite(out.point.y)))
        fuzz::Broken("tablet_records", "an accepted point is not finite");
    }
    DigitizerRecord stream;
    DigitizerStreamRecordDecode(text, length, 1.0f, &stream);
    from = end + 1;
  }
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("tablet_records", nullptr, One);
