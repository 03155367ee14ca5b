// The import dialog's parameter record; see the header.
#include "dexlan/dxf_import_info.h"

#include "dexlan/byte_codec.h"

namespace dexlan {

namespace {

template <class Io>
bool Text16(Io& io, std::string& text) {
  uint16_t length = static_cast<uint16_t>(text.size());
  return io.U16(length) && io.Text(text, length, kImportTextLimit);
}

bool Entries(ByteReader& io, std::vector<ImportEntry>& list) {
  uint32_t count = 0;
  if (!io.U32(count)) return false;
  // Each entry takes at least its flag and length: a count the file cannot
  // hold is damage, found before anything is made for it.
  if (count > io.Left() / 6) {
    io.Fail();
    return false;
  }
  list.clear();
  for (uint32_t i = 0; i < count; ++i) {
    ImportEntry e;
    if (!io.U32(e.flag) || !Text16(io, e.name)) return false;
    list.push_back(std::move(e));
  }
  return true;
}

bool Entries(ByteWriter& io, std::vector<ImportEntry>& list) {
  uint32_t count = static_cast<uint32_t>(list.size());
  io.U32(count);
  for (ImportEntry& e : list)
    if (!io.U32(e.flag) || !Text16(io, e.name)) return false;
  return true;
}

// The record's fields in order, for both directions.
template <class Io>
bool Fields(Io& io, DxfImportInfo& r, bool withTexts) {
  bool ok = io.U16(r.unit) && io.U16(r.fileType) && io.U16(r.masterSize) &&
            io.U16(r.masterPosition) && Entries(io, r.dxfPieces) && Entries(io, r.dxfLayers) &&
            io.U32(r.unnamedPieces) && Entries(io, r.pieces) && Entries(io, r.fileSizes) &&
            io.U32(r.unnamedFabrics) && Entries(io, r.fabrics);
  if (!withTexts) return ok;
  for (std::string& t : r.texts) ok = ok && Text16(io, t);
  return ok;
}

}  // namespace

bool DxfImportInfoRead(const std::vector<uint8_t>& bytes, DxfImportInfo* info) {
  ByteReader in(bytes.data(), bytes.size());
  return Fields(in, *info, true);
}

std::vector<uint8_t> DxfImportInfoHead(const DxfImportInfo& info) {
  ByteWriter out;
  DxfImportInfo copy = info;
  Fields(out, copy, false);
  return out.Bytes();
}

std::vector<uint8_t> DxfImportInfoBytes(const DxfImportInfo& info) {
  ByteWriter out;
  DxfImportInfo copy = info;
  Fields(out, copy, true);
  return out.Bytes();
}

}  // namespace dexlan
