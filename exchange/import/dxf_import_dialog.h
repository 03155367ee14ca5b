// The generic DXF import's exchange with the import dialog and its options:
// the request written to "$$dxfitf.par" from the analysed tables, the
// dialog's reply applied back to them by position, and the options of the
// chosen kind loaded from "$$dxfimp2.par", both in the current folder.
//
// The request and the reply share one field list (little-endian; an entry
// is a u32 integer and a text of a u16 length and its bytes): unit, kind,
// current size, master size (u16 each), the blocks, the layers, the piece
// no-name flag, the pieces, the sizes, the fabric no-name flag, the fabrics
// and, in the request only, seven header texts. The reply is outside input:
// it is read only within the tables' counts, and one that ends early counts
// as a cancel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/import/dxf_import_read.h"

namespace exchange {

inline constexpr char kDxfInInfoFile[] = "$$dxfitf";
inline constexpr char kDxfInSettingFile[] = "$$dxfimp2";

struct DxfInOptions {
  float scale = 1.0f;
  float curveTolerance = 0.2f;
  float minLineLength = 10.0f;
  float textHeight = 1.0f;
  float notchLength = 1.0f;
  float judgeAngle = 20.0f;
  float drillDiameter = 1.0f;
  bool checkShapes = true;
  bool lineJoining = false;
  bool areas = true;
  bool mirror = true;
  bool grainExtend = false;
  bool boundaryCut = true;
  bool innerTexts = true;
  bool innerCut = false;
  bool fixedNotch = false;
  int16_t notchHead = 0;
  bool partInfo = false;
  bool titles = false;
  bool designLine = true, pieceLine = true, sizeLine = true, fabricLine = true, quantityLine = true;
  int16_t finishColour = 6;
  // The unit the last import ended with: the next import's dialog offers it.
  int16_t lastUnit = 0;
};

// The options of the run in progress.
DxfInOptions& DxfInOptionsGet();

// The request bytes for the tables (current size: of the drawing state).
std::vector<uint8_t> DxfInRequestBytes(const DxfInTables& t, uint16_t currentSize);
// Applies a reply to the tables: false (tables unchanged) when it ends early.
bool DxfInReplyApply(const std::vector<uint8_t>& bytes, DxfInTables* t);

// The options for the kind from the settings file's 32 reals and 64 shorts
// (a missing file: the defaults; out-of-range values: their fallbacks). u is
// the system unit factor. Kind 0 keeps the TIIP/AAMA options of `previous`.
DxfInOptions DxfInOptionsFrom(const float* reals, const int16_t* shorts, bool read, int16_t kind,
                              float u, const DxfInOptions& previous);

// The modes of DxfInSettingsRun.
enum DxfInSettingsMode : int16_t {
  kDxfInDialogRun = 4,     // request, dialog, reply, options; 0 on OK
  kDxfInReplyRead = 5,     // the reply into the tables; 1 when unreadable
  kDxfInSettingsForm = 6,  // the settings form alone
  kDxfInOptionsLoad = 7,   // the options of the run's kind
};
int16_t DxfInSettingsRun(int16_t mode, DxfInTables& t);

}  // namespace exchange
