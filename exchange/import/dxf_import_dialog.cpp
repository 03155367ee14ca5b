// The generic DXF import's dialog exchange and options; see the header.
#include "exchange/import/dxf_import_dialog.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "exchange/exchange_command.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace exchange {

namespace ui = platform::ui;

namespace {

DxfInOptions g_options;

// The request and the reply are one field list over the store's field
// accessors. Its lists and texts make the record's length, so each field
// takes the next n bytes of an image through Field(n, put): the request
// grows for them, a reply that ends before them is refused.
class RequestImage {
 public:
  template <class Put>
  bool Field(size_t n, Put&& put) {
    bytes_.resize(at_ + n);
    put(store::LeFieldWriter{bytes_.data() + at_});
    at_ += n;
    return true;
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

class ReplyImage {
 public:
  explicit ReplyImage(const std::vector<uint8_t>& b) : b_(b) {}
  template <class Put>
  bool Field(size_t n, Put&& put) {
    if (n > b_.size() - at_) return false;
    put(store::LeFieldReader{b_.data() + at_});
    at_ += n;
    return true;
  }

 private:
  const std::vector<uint8_t>& b_;
  size_t at_ = 0;
};

template <class Image>
bool U16(Image& im, uint16_t& v) {
  return im.Field(2, [&](auto io) { io.Short(0, v); });
}
template <class Image>
bool U32(Image& im, uint32_t& v) {
  return im.Field(4, [&](auto io) { io.Long(0, v); });
}
// A text: its length (u16, at most 65535 bytes) and its bytes.
template <class Image>
bool Text(Image& im, std::string& s) {
  uint16_t n = static_cast<uint16_t>(std::min<size_t>(s.size(), 0xFFFF));
  if (!U16(im, n)) return false;
  s.resize(n);
  return n == 0 || im.Field(n, [&](auto io) { io.Bytes(0, s.data(), n); });
}

// One entry list of integers and names: its count, which a reply may not
// raise above the table's, then the table's item at each position. The
// names of a reply are read over.
template <class Image, class Item, class Get>
bool Entries(Image& im, std::vector<Item>& items, Get get) {
  const uint32_t table = static_cast<uint32_t>(items.size());
  uint32_t n = table;
  if (!U32(im, n) || n > table) return false;
  for (uint32_t i = 0; i < n; ++i) {
    auto [value, name] = get(items[i]);
    uint32_t v = static_cast<uint32_t>(*value);
    std::string text = *name;
    if (!U32(im, v) || !Text(im, text)) return false;
    *value = static_cast<int32_t>(v);
  }
  return true;
}

struct Head {
  uint16_t unit = 0, kind = 0, current = 0, master = 0;
};

// The field list of the request and of the reply (without the texts).
template <class Image>
bool InfoFields(Image& im, Head& h, DxfInTables& t, std::vector<int32_t>& blockFlags,
                std::vector<int32_t>& layerSizes) {
  if (!U16(im, h.unit) || !U16(im, h.kind) || !U16(im, h.current) || !U16(im, h.master))
    return false;
  std::vector<std::pair<int32_t*, std::string*>> blocks, layers;
  for (size_t i = 0; i < t.blocks.size(); ++i)
    blocks.emplace_back(&blockFlags[i], &t.blocks[i].name);
  for (size_t i = 0; i < t.layers.size(); ++i)
    layers.emplace_back(&layerSizes[i], &t.layers[i].name);
  auto same = [](std::pair<int32_t*, std::string*>& p) { return p; };
  auto item = [](DxfInNameItem& it) { return std::make_pair(&it.value, &it.name); };
  uint32_t pieceNoName = static_cast<uint32_t>(t.pieces.noName);
  uint32_t fabricNoName = static_cast<uint32_t>(t.fabrics.noName);
  const bool ok = Entries(im, blocks, same) && Entries(im, layers, same) && U32(im, pieceNoName) &&
                  Entries(im, t.pieces.items, item) && Entries(im, t.sizes.items, item) &&
                  U32(im, fabricNoName) && Entries(im, t.fabrics.items, item);
  t.pieces.noName = static_cast<int32_t>(pieceNoName);
  t.fabrics.noName = static_cast<int32_t>(fabricNoName);
  return ok;
}

// The files shared with the exchange-dialog library lie in the current
// folder, the work folder of the run, where the library looks for them.
std::string PathOf(const char* name) { return std::string(name) + ".par"; }

// The dialog offers the sizes of the size table in the data folder: a
// program that has run on its built-in table so far writes it there first.
void SizeTableEnsure() {
  const char table[] = {
      '$', '$', 's', 'i', 'z', 'e', files::SizeTableCode(files::SizeTableNumber()), 0};
  for (const char* name : {"$$size", table}) {
    char path[store::kPathMax] = {};
    store::PathBuild(name, files::DataFolder().c_str(), ".par", path);
    if (!std::ifstream(platform::NativePath(path), std::ios::binary)) {
      files::SizeTableReplace(files::SizeTableNumber(), files::SizeCodeTableCurrent());
      return;
    }
  }
}

int16_t ReplyRead(DxfInTables& t) {
  std::ifstream in(PathOf(kDxfInInfoFile), std::ios::binary);
  if (!in) return 1;
  // A reply is bounded by what the tables can take; more is damage.
  std::vector<uint8_t> bytes;
  bytes.reserve(4096);
  char c = 0;
  while (bytes.size() < (64u << 20) && in.get(c)) bytes.push_back(static_cast<uint8_t>(c));
  return DxfInReplyApply(bytes, &t) ? 0 : 1;
}

float Within(float v, float lo, float hi, float fallback) {
  return v >= lo && v <= hi ? v : fallback;
}
float Above(float v, float lo, float fallback) { return v > lo ? v : fallback; }

}  // namespace

DxfInOptions& DxfInOptionsGet() { return g_options; }

std::vector<uint8_t> DxfInRequestBytes(const DxfInTables& tables, uint16_t currentSize) {
  DxfInTables t = tables;
  Head h{static_cast<uint16_t>(t.unit), static_cast<uint16_t>(t.kind), currentSize,
         static_cast<uint16_t>(t.header.masterSize)};
  std::vector<int32_t> flags(t.blocks.size(), 0), sizes(t.layers.size(), 0);
  RequestImage out;
  InfoFields(out, h, t, flags, sizes);
  const DxfInHeader& hd = t.header;
  std::string texts[7] = {hd.design, hd.date + " " + hd.time, hd.master,    hd.units,
                          hd.author, hd.versionText,          hd.gradeRules};
  for (std::string& s : texts) Text(out, s);
  return out.bytes();
}

bool DxfInReplyApply(const std::vector<uint8_t>& bytes, DxfInTables* tables) {
  DxfInTables t = *tables;
  Head h;
  std::vector<int32_t> flags(t.blocks.size(), 0), sizes(t.layers.size(), 0);
  for (size_t i = 0; i < t.blocks.size(); ++i) flags[i] = t.blocks[i].selected;
  for (size_t i = 0; i < t.layers.size(); ++i) sizes[i] = t.layers[i].size;
  ReplyImage in(bytes);
  if (!InfoFields(in, h, t, flags, sizes)) return false;
  t.unit = h.unit >= 1 && h.unit <= 3 ? static_cast<int16_t>(h.unit) : int16_t{kDxfInMm};
  t.kind = h.kind <= 2 ? static_cast<int16_t>(h.kind) : int16_t{kDxfInPlain};
  for (size_t i = 0; i < t.blocks.size(); ++i) t.blocks[i].selected = flags[i];
  for (size_t i = 0; i < t.layers.size(); ++i) t.layers[i].size = sizes[i];
  *tables = std::move(t);
  return true;
}

DxfInOptions DxfInOptionsFrom(const float* r, const int16_t* s, bool read, int16_t kind, float u,
                              const DxfInOptions& previous) {
  DxfInOptions o = previous;
  const int t = kind == kDxfInTiip ? 0 : kind == kDxfInAama ? 1 : 2;
  const DxfInOptions d;
  if (!read) {
    // The defaults of a missing file (lengths in the system's unit).
    DxfInOptions fresh;
    fresh.curveTolerance = 0.2f * u;
    fresh.minLineLength = 10.0f * u;
    if (kind == kDxfInPlain) {
      o.scale = fresh.scale;
      o.curveTolerance = fresh.curveTolerance;
      o.minLineLength = fresh.minLineLength;
      o.checkShapes = fresh.checkShapes;
      o.lineJoining = fresh.lineJoining;
      o.judgeAngle = fresh.judgeAngle;
      return o;
    }
    return fresh;
  }
  o.scale = r[0] >= 0.0001f ? r[0] : 1.0f;
  o.curveTolerance = Within(r[1 + t], 0.001f * u, 50.0f * u, 0.2f * u);
  o.minLineLength = Within(r[4 + t], 0.1f * u, 1000.0f * u, 10.0f * u);
  o.checkShapes = s[1] == 1;
  o.lineJoining = s[2 + t] == 1;
  if (kind == kDxfInPlain) {
    o.judgeAngle = Within(r[11], 5.0f, 90.0f, d.judgeAngle);
    return o;
  }
  o.textHeight = Above(r[7 + t], 0.0001f, 1.0f);
  o.notchLength = Above(r[9 + t], 0.0001f, 1.0f);
  o.drillDiameter = Above(r[12 + t], 0.0001f, 1.0f);
  o.areas = s[5 + t] == 1;
  o.mirror = s[7 + t] == 1;
  o.grainExtend = s[9 + t] == 1;
  o.boundaryCut = s[11 + t] != 0;
  o.innerTexts = s[15 + t] == 1;
  o.innerCut = s[17 + t] != 0;
  o.fixedNotch = s[19 + t] == 1;
  o.notchHead = s[21 + t] >= 1 && s[21 + t] <= 3 ? s[21 + t] : int16_t{0};
  o.partInfo = s[23 + t] != 0;
  o.titles = s[25 + t] != 0;
  o.designLine = s[27 + t] != 0;
  o.pieceLine = s[29 + t] != 0;
  o.sizeLine = s[31 + t] != 0;
  o.fabricLine = s[33 + t] != 0;
  o.quantityLine = s[35 + t] != 0;
  o.finishColour = s[37 + t];
  return o;
}

int16_t DxfInSettingsRun(int16_t mode, DxfInTables& t) {
  const ExchangeHooks& hooks = ExchangeHooksGet();
  switch (mode) {
    case kDxfInDialogRun: {
      const std::string path = PathOf(kDxfInInfoFile);
      std::remove(path.c_str());
      const std::vector<uint8_t> bytes =
          DxfInRequestBytes(t, static_cast<uint16_t>(store::DrawAttrsCurrent().size));
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      out.close();
      // A request that could not be written would leave the dialog showing
      // the previous file's contents.
      if (!out) {
        ui::MessageBoxShow(store::ScreenWindow(), "The import request could not be written.",
                           "DXF import", ui::MB_OK | ui::MB_ICONSTOP);
        return 1;
      }
      if (!hooks.importDialog) {
        store::NotAvailableTell();
        return 1;
      }
      SizeTableEnsure();
      const int32_t result = hooks.importDialog(t);
      if (result != 0) return static_cast<int16_t>(result);
      if (DxfInSettingsRun(kDxfInReplyRead, t) != 0) return 1;
      return DxfInSettingsRun(kDxfInOptionsLoad, t);
    }
    case kDxfInReplyRead: return ReplyRead(t);
    case kDxfInSettingsForm:
      if (!hooks.importSettings) {
        store::NotAvailableTell();
        return 1;
      }
      return static_cast<int16_t>(hooks.importSettings(-1));
    case kDxfInOptionsLoad: {
      float reals[32] = {};
      int16_t shorts[64] = {};
      const std::string path = PathOf(kDxfInSettingFile);
      const bool read = store::ParFileReadWrite(store::kParRead, path.c_str(), reals, 32, nullptr,
                                                0, 0, shorts, 64) == 0;
      g_options = DxfInOptionsFrom(reals, shorts, read, t.kind, store::UnitScale(), g_options);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace exchange
