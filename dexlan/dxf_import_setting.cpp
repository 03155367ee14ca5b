// The import settings record; see the header.
#include "dexlan/dxf_import_setting.h"

#include <algorithm>

#include "dexlan/byte_codec.h"

namespace dexlan {

namespace {

// Stops at the first element the codec refuses. The element size picks the call: four-byte
// elements go through F32, the others through I16, so the same code serves the float and the short
// arrays.
template <class Io, class T, size_t N>
bool Many(Io& io, std::array<T, N>& values) {
  for (T& v : values) {
    if constexpr (sizeof(T) == 4) {
      if (!io.F32(v)) return false;
    } else {
      if (!io.I16(v)) return false;
    }
  }
  return true;
}

// The record's fields in order, for both directions.
template <class Io>
bool Fields(Io& io, DxfImportSetting& s) {
  // The order here is the file layout: 32 floats fill bytes 0 to 127 and 64 shorts bytes 128 to
  // 255. Swapping two entries moves both on disk.
  return io.F32(s.scale) && Many(io, s.curve) && Many(io, s.lineLen) && Many(io, s.textHeight) &&
         Many(io, s.notchFix) && io.F32(s.curveCheck) && Many(io, s.drill) &&
         Many(io, s.reservedF) && io.I16(s.lastVariant) && io.I16(s.checkShapes) &&
         Many(io, s.lineJoin) && Many(io, s.areas) && Many(io, s.mirror) && Many(io, s.grain) &&
         Many(io, s.outCut) && Many(io, s.gradeRel) && Many(io, s.innerText) && Many(io, s.inCut) &&
         Many(io, s.notchLen) && Many(io, s.notchHead) && Many(io, s.infoOut) &&
         Many(io, s.title) && Many(io, s.design) && Many(io, s.piece) && Many(io, s.size) &&
         Many(io, s.fabric) && Many(io, s.count) && Many(io, s.colour) && Many(io, s.reservedS);
}

}  // namespace

// Fields not set here, such as lineJoin, grain and inCut, keep the zeros of their initialisers.
DxfImportSetting DxfImportSettingDefaults() {
  DxfImportSetting s;
  s.scale = 1;
  s.curve.fill(0.05f);
  s.lineLen.fill(10);
  s.textHeight.fill(1);
  s.notchFix.fill(1);
  s.curveCheck = 15;
  s.drill.fill(1);
  s.lastVariant = kVariantTiip;
  s.checkShapes = 1;
  s.areas.fill(1);
  s.mirror.fill(1);
  s.outCut.fill(1);
  s.gradeRel.fill(1);
  s.innerText.fill(1);
  s.design.fill(1);
  s.piece.fill(1);
  s.size.fill(1);
  s.fabric.fill(1);
  s.count.fill(1);
  s.colour.fill(6);
  return s;
}

DxfImportSetting DxfImportSettingRead(const std::vector<uint8_t>& bytes) {
  DxfImportSetting s;
  // Bytes beyond the 256 of the record are left out.
  ByteReader in(bytes.data(), std::min(bytes.size(), kImportSettingBytes));
  // The result is dropped on purpose: a short read leaves the remaining fields at 0.
  Fields(in, s);
  return s;
}

std::vector<uint8_t> DxfImportSettingBytes(const DxfImportSetting& setting) {
  ByteWriter out;
  // Fields takes a mutable reference for both directions, so a const setting needs a copy.
  DxfImportSetting copy = setting;
  Fields(out, copy);
  return out.Bytes();
}

}  // namespace dexlan
