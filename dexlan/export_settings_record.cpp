// The export settings records and files; see the header.
#include "dexlan/export_settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "dexlan/byte_codec.h"
#include "dexlan/numeric_edit.h"
#include "platform/profile.h"

namespace dexlan {

namespace {

// The record's fields in order, for both directions.
template <class Io>
bool Fields(Io& io, DxfExportSetting& s) {
  // This order is the file layout: four floats take 16 bytes, the texts 60 and 20, and the twenty
  // 16-bit values 40, which makes 136. Reading and writing share the list, so a field moved here
  // moves in both directions, and files already written would be read wrongly. The chain stops at
  // the first field that fails.
  return io.F32(s.notchLen) && io.F32(s.notchCheck) && io.F32(s.innerCheck) &&
         io.F32(s.reservedF) && io.Text(s.prefix, kPrefixBytes, kPrefixBytes) &&
         io.Text(s.commentKey, kCommentKeyBytes, kCommentKeyBytes) && io.I16(s.handling) &&
         io.I16(s.notchPos) && io.I16(s.inner) && io.I16(s.curve) && io.I16(s.notchShape) &&
         io.I16(s.partName) && io.I16(s.category) && io.I16(s.unit) && io.I16(s.textsOrMaker) &&
         io.I16(s.placeOrTexts) && io.I16(s.aamaPurple) && io.I16(s.gradePoint) &&
         io.I16(s.tiipPurple) && io.I16(s.force) && io.I16(s.angle) && io.I16(s.prefixAdd) &&
         io.I16(s.comment) && io.I16(s.reservedS[0]) && io.I16(s.reservedS[1]) &&
         io.I16(s.reservedS[2]);
}

// A text cut to leave room for its zero byte, padded with zeros.
std::string Padded(const std::string& text, size_t bytes) {
  // One byte is held back for the terminator, so a 60-byte field carries at most 59 bytes of text.
  std::string out = FieldText(text, bytes - 1);
  out.resize(bytes, '\0');
  return out;
}

// Replaces rather than clamps: with range 1 to 2 and replacement 2, a handling of 0 becomes 2, not
// the nearer bound 1.
void InRange(int16_t& v, int16_t low, int16_t high, int16_t replacement) {
  if (v < low || v > high) v = replacement;
}

void LengthInRange(float& v, float replacement) {
  // The test is written as a negated "inside the range" so that NaN, which fails both comparisons,
  // is replaced too.
  if (!(v >= 0.0001f && v <= 10000.0f)) v = replacement;
}

// Room for a label or a number text; longer values are cut.
constexpr int kValueRoom = 256;

std::string ProfileText(const char* section, const char* key, const char* fallback,
                        const std::string& path) {
  char buffer[kValueRoom] = {};
  platform::ProfileStringGet(section, key, fallback, buffer, kValueRoom, path);
  return buffer;
}

}  // namespace

std::string FieldText(const std::string& field, size_t limit) {
  return field.substr(0, std::min(strnlen(field.c_str(), field.size()), limit));
}

bool DxfExportSettingRead(const std::vector<uint8_t>& bytes, DxfExportSetting* setting) {
  // Longer input is accepted; only its first 136 bytes are read.
  if (bytes.size() < kExportSettingBytes) return false;
  DxfExportSetting s;
  ByteReader in(bytes.data(), kExportSettingBytes);
  if (!Fields(in, s)) return false;
  *setting = s;
  return true;
}

std::vector<uint8_t> DxfExportSettingBytes(const DxfExportSetting& setting) {
  // Fields takes a changeable record and the texts must have their full field width, so a padded
  // copy is written and the caller's record stays as it is.
  DxfExportSetting copy = setting;
  copy.prefix = Padded(setting.prefix, kPrefixBytes);
  copy.commentKey = Padded(setting.commentKey, kCommentKeyBytes);
  ByteWriter out;
  Fields(out, copy);
  return out.Bytes();
}

void TargetRecordCheck(DxfExportSetting& s, ExportVariant variant) {
  LengthInRange(s.notchLen, 0.5f);
  LengthInRange(s.notchCheck, 0.1f);
  InRange(s.handling, 1, 2, 2);
  InRange(s.notchPos, 1, 3, 1);
  InRange(s.inner, 1, 2, 1);
  InRange(s.curve, 1, 2, 1);
  InRange(s.notchShape, 1, 2, 1);
  InRange(s.partName, 1, 3, 1);
  InRange(s.category, 1, 3, 3);
  InRange(s.unit, 1, 2, 1);
  InRange(s.force, 1, 2, 2);
  InRange(s.prefixAdd, 1, 2, 2);
  // Unlike the 1/2 fields, this one is 1 or 0, so a 2 here counts as no.
  if (s.comment != 1) s.comment = 0;
  // textsOrMaker and placeOrTexts mean different things in the two variants, so they can only be
  // checked once the variant is known: a 3 is a valid maker for AAMA but becomes 1 for TIIP.
  if (variant == kExportTiip) {
    InRange(s.textsOrMaker, 1, 2, 1);
    InRange(s.placeOrTexts, 1, 2, 1);
    InRange(s.tiipPurple, 1, 2, 1);
    s.angle = 1;
  } else {
    InRange(s.textsOrMaker, kMakerOther, kMakerOpti, kMakerOther);
    InRange(s.placeOrTexts, 1, 2, 2);
    InRange(s.aamaPurple, 1, 2, 1);
    // Only the Gerber maker may keep angle 2. This must follow the check of textsOrMaker, since it
    // relies on the corrected maker.
    if (s.textsOrMaker != kMakerGerber || (s.angle != 1 && s.angle != 2)) s.angle = 1;
  }
}

GerberLabels GerberLabelsRead(const std::string& path) {
  GerberLabels g;
  for (int i = 0; i < kGerberColours; ++i)
    g.labels[static_cast<size_t>(i)] =
        ProfileText("Label", kGerberColourKeys[i], kGerberDefaultLabel, path);
  // The empty fallback makes a missing distance recognisable, so that g.dist keeps its initial
  // value.
  const std::string dist = ProfileText("Noch", "dist", "", path);
  double v = 0;
  // A missing key or a text that is not a number keeps the default.
  if (!dist.empty() && NumberParse(dist, &v) && std::isfinite(v)) g.dist = v;
  return g;
}

int ExportTypeRead(const std::string& path) {
  const int type = platform::ProfileIntGet("DXF_EXP", "Type", 0, path);
  return type == kExportAama ? kExportAama : kExportTiip;
}

// After a successful Commit the list is empty and nothing is removed; otherwise the temporaries go
// and the target files are not touched.
StagedFiles::~StagedFiles() {
  std::error_code ec;
  for (const Staged& s : m_staged) std::filesystem::remove(s.temporary, ec);
}

bool StagedFiles::Bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".~new";
  // Listed before the write, so that the destructor also removes a partly written temporary.
  m_staged.push_back({path, temporary});
  if (!FileBytesWrite(temporary, bytes, true)) {
    m_failed = path;
    return false;
  }
  return true;
}

bool StagedFiles::Profile(const std::string& path, const std::vector<Key>& keys) {
  const std::string temporary = path + ".~new";
  m_staged.push_back({path, temporary});
  std::error_code ec;
  // A temporary left by an earlier run must go first: copy_file without an overwrite option fails
  // on an existing target, and without an original the old keys would end up in the new file.
  std::filesystem::remove(temporary, ec);
  // The file's other sections go along: the keys are written into a copy.
  if (std::filesystem::is_regular_file(path, ec) &&
      !std::filesystem::copy_file(path, temporary, ec)) {
    m_failed = path;
    return false;
  }
  for (const Key& k : keys) {
    if (platform::ProfileStringWrite(k.section.c_str(), k.key.c_str(), k.value.c_str(),
                                     temporary) != 0) {
      m_failed = path;
      return false;
    }
  }
  return true;
}

bool StagedFiles::Commit() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The files as they were, to go back to when one cannot be put in place.
  std::vector<bool> existed;
  // All backups are made before the first file is replaced, so a failure here only needs the
  // backups removed.
  for (const Staged& s : m_staged) {
    const bool exists = fs::is_regular_file(s.path, ec);
    existed.push_back(exists);
    if (exists &&
        !fs::copy_file(s.path, s.path + ".~old", fs::copy_options::overwrite_existing, ec)) {
      m_failed = s.path;
      for (const Staged& b : m_staged) fs::remove(b.path + ".~old", ec);
      return false;
    }
  }
  size_t done = 0;
  for (; done < m_staged.size(); ++done) {
    fs::rename(m_staged[done].temporary, m_staged[done].path, ec);
    if (ec) break;
  }
  const bool ok = done == m_staged.size();
  if (!ok) {
    m_failed = m_staged[done].path;
    // Undoes just the files already replaced. If the second of three renames fails, done is 1:
    // file 0 gets its backup back, or is removed when it did not exist before, and files 1 and 2
    // were never changed.
    for (size_t i = 0; i < done; ++i) {
      if (existed[i])
        fs::rename(m_staged[i].path + ".~old", m_staged[i].path, ec);
      else
        fs::remove(m_staged[i].path, ec);
    }
  }
  for (const Staged& s : m_staged) fs::remove(s.path + ".~old", ec);
  // After a failure the list is kept, so the destructor still finds the temporaries that were not
  // moved.
  if (ok) m_staged.clear();
  return ok;
}

}  // namespace dexlan
