// What the AAMA and TIIP exports choose before they write: the pieces (the
// named areas, all or clicked, as piece frames laid out side by side) and
// the export parameters, one 94-byte record per variant edited on an
// in-window form together with the sizes, the base size and the style name
// that names the file.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/exchange_state.h"

namespace exchange {

inline constexpr int kExportParamsBytes = 94;
inline constexpr int kExportSizeMax = 100;
inline constexpr int kStyleNameMax = 16;

// Contours written (offset 0).
enum DxfContourOption : int16_t {
  kContoursOuterInner = 1,
  kContoursShared = 2,  // the outline serves as both
  kContoursOuter = 3,
  kContoursInner = 4,
};
// The contour that carries the grade points (offset 2).
enum DxfGradeContour : int16_t { kGradeOnOuter = 1, kGradeOnInner = 2 };
// Mismatch warnings (offset 4): 2 none, and no internal lines either.
inline constexpr int16_t kWarningsNone = 2;
// Unit codes of the export (offset 6).
enum DxfExportUnit : int16_t {
  kExportMetric = 1,
  kExportInch = 2,
  kExportEnglish = 3,
  kExportCentimetre = 4,
};
// Piece-name modes (offset 20).
enum DxfPieceNameMode : int16_t {
  kNameTyped = 1,
  kNamePrefixNumber = 2,
  kNamePrefixTyped = 3,
  kNameFromTexts = 4,
};
// Reference-point modes (offset 10).
enum DxfReferenceMode : int16_t { kReferenceOne = 1, kReferenceTwo = 2 };
// AAMA forms (offset 88).
enum DxfAamaForm : int16_t { kAamaForm1 = 1, kAamaForm2 = 2, kAamaForm3 = 3 };

// The record of "$$ti_exp.par", "$$am_exp.par" and "$$dxfexp.par" (offsets
// in the field list of export_params.cpp).
struct DxfExportParams {
  int16_t contours = kContoursOuterInner;
  int16_t gradeContour = kGradeOnInner;
  int16_t warnings = 1;
  int16_t unitCode = kExportMetric;
  int16_t finer = 1;  // 1: halved tolerance
  int16_t referenceMode = kReferenceOne;
  float notchLength = 0.5f;
  float notchReach = 0.3f;
  int16_t nameMode = kNamePrefixNumber;
  char prefix[kDxfShortText] = {'p', 'a', 'r', 't'};
  int16_t categoryFromName = 0;
  char folder[kDxfShortText] = {'a', ':', '\\'};
  int16_t commentTexts = 1;
  int16_t insertAtCorners = 1;
  int16_t aamaForm = kAamaForm1;
  int16_t fourthAttribute = 0;
  int16_t tiipVersion = 2;  // 1 = 1.0, else 1.1
};
void DxfExportParamsEncode(const DxfExportParams& p, uint8_t* bytes);
DxfExportParams DxfExportParamsDecode(const uint8_t* bytes);

// One export's working options, made by the command and handed to its
// steps: the record, the size flags (index 1..100), the base size and what
// the piece panel counted and was last answered.
struct DxfExportWork {
  int16_t variant = kVariantGeneric;  // the command's: AAMA or TIIP
  DxfExportParams params;
  int16_t sizeFlags[kExportSizeMax + 1] = {};
  int16_t baseSize = 0;
  int16_t nameCounter = 0;
  char pieceTexts[4][kDxfLongText + 1] = {};  // the piece panel's last answers
  // The export scale: the writers divide drawing lengths by it.
  float scale = 1.0f;
};

// The record for the variant: its file, else "$$dxfexp.par", else the
// defaults; a TIIP version other than 1 becomes 2.
DxfExportParams DxfExportParamsLoad(int16_t variant);
// Writes the record to the variant's file: 0, 1 when it failed.
int16_t DxfExportParamsSave(int16_t variant, const DxfExportParams& p);
// The record into the working options w, with their scale (0.1 for
// millimetres, 2.541 for inches, times the unit factor).
void DxfExportParamsApply(DxfExportWork& w, const DxfExportParams& p);
// The message key that refuses the form's values ("de_param10" contradicting
// contours, "de_param11" an empty style name, "de_param15" a style name that
// is no plain file name), or null when they pass. A cancelled form is
// checked for the contours only.
const char* DxfExportParamsRefusal(const DxfExportParams& p, const char* styleName, bool cancelled);
// True when the style name is a plain file name: no separator, "..", drive
// colon or control character.
bool DxfStyleNamePlain(const char* name);

// What a folder field of the width shows of a kept folder: its native
// path, or when that does not fit the field the kept form with '/'
// between the names ("a:/").
std::string FolderFieldShown(const std::string& kept, size_t width);
// What the form's folder field shows of the record's folder.
std::string DxfExportFolderShown(const char* kept);
// The export folder as the record keeps it (at most 29 bytes) from the text
// typed on the form and the record's folder before: unchanged text (as the
// record has it or as the field showed it) keeps
// the record's bytes; a text that fits is kept as typed; a longer one that
// names an existing folder is mapped onto a drive letter of its own (the
// per-user drive map). Empty when it cannot be kept: a longer folder that
// does not exist, or a text that fills the whole field and may be cut.
std::string DxfExportFolderFitting(const std::string& typed, const char* kept);

// The size flags of w for the sizes that have pattern elements, and the
// base size the current size.
void DxfExportSizesPreselect(DxfExportWork& w);

// The form: 0 when ended with the first button, 1 with the second. It
// applies the record into w and saves it either way and sets the exchange
// scale.
int16_t DxfExportParamScreen(DxfExportWork& w);

// The pieces: all = 1 every named area, 0 the areas the user clicks; with
// markMode 1 every piece chosen is marked, with 2 the user marks pieces
// after choosing them. The number chosen (0 none).
int16_t DxfExportAreaRun(int16_t all, int16_t markMode);
// The frames laid out along x in frame order, 15 drawing units apart.
void DxfFramesLayOut();
// A frame for area number `area` of the table with its box (corners in any
// order) and 12-byte name, marked when markMode is 1: its number, 0 when the
// table is full.
int16_t DxfFrameAdd(int16_t area, const float* corners, const char* name, int16_t markMode);

}  // namespace exchange
