// The one exchange state that every exchange command shares: the variant in
// force, the header texts, the block table and the piece
// frame table of the AAMA and TIIP variants, the size names of the file
// being imported with their system sizes, and the working import options.
// Only one exchange command runs at a time; DxfExchangeReset starts each
// afresh.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace exchange {

// The variant a command runs as, handed to what it calls: it chooses the
// import parameter file and the file dialog's folder; any other value means
// the generic reader.
enum ExchangeVariant : int16_t {
  kVariantGeneric = 0,
  kVariantTiip = 1,
  kVariantAama = 2,
  kVariantConverter = 3,  // TIIP through the converter program
};

// Unit codes of a file's units text.
enum DxfUnitCode : int16_t {
  kUnitUnknown = 0,
  kUnitMetric = 1,
  kUnitInch = 2,
  kUnitEnglish = 3,
};

// Table sizes.
inline constexpr int kDxfBlockMax = 470;
inline constexpr int kDxfFrameMax = 470;
inline constexpr int kDxfFileSizeMax = 100;
inline constexpr int kDxfFileSizeNameBytes = 20;  // a file's size name: 19 characters
inline constexpr int kDxfHeaderTextCount = 7;
inline constexpr int kDxfShortText = 30;
inline constexpr int kDxfLongText = 80;
// The empty box: no geometry extended it yet.
inline constexpr float kDxfBoxEmpty = 99999.9f;

// The header texts, in their order.
enum DxfHeaderText : int {
  kHeaderStyle = 0,
  kHeaderCreation = 1,
  kHeaderAuthor = 2,
  kHeaderSampleSize = 3,
  kHeaderUnits = 4,
  kHeaderVersion = 5,
  kHeaderGradeRule = 6,
};

// One block of an AAMA or TIIP file: one piece in one size.
struct DxfBlockRecord {
  char blockName[kDxfShortText + 1] = {};
  char pieceName[kDxfShortText + 1] = {};
  char category[kDxfShortText + 1] = {};  // the fabric in TIIP files
  char quantity[kDxfShortText + 1] = {};
  char annotation[kDxfLongText + 1] = {};  // the comment in TIIP files
  char sizeName[kDxfShortText + 1] = {};
  float insertion[2] = {};
  int64_t bodyPosition = 0;  // read position just after the group "BLOCK"
  float box[4] = {kDxfBoxEmpty, kDxfBoxEmpty, -kDxfBoxEmpty, -kDxfBoxEmpty};
  int16_t firstPoint = 0;
  int16_t lastPoint = 0;
  float mirrorLine[4] = {};
  int16_t mirrorFlag = 0;
  int16_t grainLine = 0;
  float textHeight = 0.0f;
  int16_t frame = 0;  // 1-based piece frame
};

// One piece frame: the layout box of all sizes of one piece.
struct DxfPieceFrame {
  float box[4] = {kDxfBoxEmpty, kDxfBoxEmpty, -kDxfBoxEmpty, -kDxfBoxEmpty};
  char name[kDxfShortText + 1] = {};
  char sizeName[kDxfShortText + 1] = {};
  float offset[2] = {};
  float reference[4] = {9999.0f, 9999.0f, 9999.0f, 9999.0f};
  char texts[4][kDxfLongText + 1] = {};
  int16_t mark = 0;
  int32_t area = 0;
};

// The import parameters of the AAMA and TIIP imports: the record of
// "$$ti_imp.par", "$$am_imp.par", "$$sc_imp.par" (and the fallback
// "$$import.par"; offsets in the field list of import_params.cpp), which the
// import parameter screen edits. The exchange state holds the copy the
// importers work with.
struct DxfImportParams {
  int16_t passes = 1;           // 1 both creation passes, 2 the second only
  int16_t notchLengthMode = 2;  // 2: every notch mark gets the fixed length
  int16_t curveOption = 1;      // 1: plain corners sorted into corners, curve and dropped points
  float tolerance = 0.005f;
  float segmentMax = 5.0f;
  float notchLength = 1.0f;  // the fixed notch length
  float drillSize = 1.0f;
  char folder[kDxfShortText] = {'a', ':', '\\'};
  int16_t mirrorOption = 2;  // 2: no mirrored copies
  int16_t tiipOption = 2;
  int16_t pieceTexts = 2;  // 1: piece texts as text elements
  int16_t designText = 2;
  int16_t quantityText = 2;
  int16_t fabricText = 2;
  int16_t sizeText = 2;
  int16_t pieceNameText = 2;
  int16_t keywordText = 2;
  float pieceTextHeight = 1.0f;
  int16_t fileTexts = 2;
  float fileTextFactor = 1.0f;
  char converter3[kDxfShortText] = {};  // the converter's output name
  char converter1[kDxfShortText] = {};  // the converter program
};

struct ExchangeState {
  char header[kDxfHeaderTextCount][kDxfLongText + 1] = {};
  std::array<DxfBlockRecord, kDxfBlockMax + 1> blocks{};  // used from 1
  int16_t blockCount = 0;
  std::array<DxfPieceFrame, kDxfFrameMax + 1> frames{};  // used from 1
  int16_t frameCount = 0;
  DxfImportParams options;  // the working copy
};
ExchangeState& Exchange();

// The TIIP version of the last TIIP file whose information panel was shown
// (1.0, 1.1, ...; 0 before any). It outlives the exchange reset: the import
// of the converter's output shows no panel and keeps the version of the
// import before it.
float& TiipVersionNumber();

// Mode 0 resets everything; any other mode only what one import run uses
// (the created-element list, the point table and the notch options).
// Returns 0.
inline constexpr int16_t kResetAll = 0;
inline constexpr int16_t kResetRun = 1;
int16_t DxfExchangeReset(int16_t mode);

// ---- the size names of an imported file ------------------------------------

enum DxfSizeListMode : int16_t {
  kSizeListEmpty = 0,   // empty the list and the base size
  kSizeListFind = 1,    // the number of a stored name (0 none)
  kSizeListAdd = 2,     // add a name (its number, or 0 when no system size matches)
  kSizeListNumber = 3,  // number the names, hand them to the size table
  kSizeListBase = 4,    // find the base size
};
// By mode, a size number or a status (mode 3: 1 for an empty list, 0 when
// the size table was kept, 2 when it was replaced, -1 when it could not be
// written).
int16_t DxfFileSizeList(int16_t mode, const char* name);
// The base size (the file's sample or master size): name (kDxfFileSizeNameBytes)
// and number.
char* DxfBaseSizeName();
int16_t DxfBaseSizeNumber();
int16_t DxfFileSizeCount();
// The size that the blocks of a file without size names go to: 0 until
// DxfUnnamedSizeChoose chose it for the file being imported.
int16_t DxfUnnamedSize();
// Chooses that size: the current drawing size when the size table in force
// holds it, else the table's first size, or size 1 when no table is set.
// Returns it; the file size list keeps it until it is emptied.
int16_t DxfUnnamedSizeChoose();
// Tells on the prompt line (and in a scripted run's prompt list) that the
// file names no sizes and which size its pieces went to.
void DxfUnnamedSizeTell(int16_t size);
// The size's 6-character name from the size table up to its first blank,
// zero-terminated (text: 7 bytes).
void DxfSizeNameGet(int16_t size, char* text);

// The lines of an exchange message as one text, a line break between lines.
std::string ExchangeText(const char* key);
// Line n (from 1) of an exchange message; empty when it has none.
std::string ExchangeLine(const char* key, int n);

// Copies a zero-terminated text into a field of size bytes, cut to size - 1.
void DxfTextCopy(char* field, int size, const char* text);
template <std::size_t N>
void DxfTextCopy(char (&field)[N], const char* text) {
  DxfTextCopy(field, static_cast<int>(N), text);
}

}  // namespace exchange
