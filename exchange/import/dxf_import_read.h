// The generic DXF import's reading of a file: its own tokenizer over the
// file's lines, the tables the file is read into (layers, blocks with their
// entity records, the ENTITIES list, the names of pieces, sizes and fabrics
// that the piece texts mention, the header texts) and the readers of the
// HEADER, TABLES, BLOCKS and ENTITIES sections.
//
// The file is outside input, bounded where it enters: a code line is kept
// to 256 bytes and must hold one to five characters of a decimal number; a
// value line is kept to 2,048 bytes (the rest of a longer line is passed
// over, so the stream never gets out of step); names and texts of the
// records are cut to 259 bytes; a real value that no float holds (or
// "nan", "inf") is refused with its line; groups of codes the import does
// not use are passed over, whatever their class; a file that ends in the middle of a section
// or holds anything but groups between sections fails with the section's
// message, and only a file that ends after a complete section (or at "EOF")
// is read successfully. Records are kept at their own size, so memory grows
// with the file, not with fixed arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_reader.h"

namespace exchange {

// The kind of an imported file.
enum DxfInKind : int16_t { kDxfInPlain = 0, kDxfInTiip = 1, kDxfInAama = 2 };

// Units of the file.
enum DxfInUnit : int16_t { kDxfInMm = 1, kDxfInCm = 2, kDxfInInch = 3 };

// Value classes of a group.
enum DxfInValueClass : int32_t {
  kDxfInText = 0,
  kDxfInInteger = 1,
  kDxfInReal = 2,
  kDxfInHandle = 3,
  kDxfInBinary = 4,
  kDxfInNoClass = -1,
};

inline constexpr size_t kDxfInValueMax = 2048;   // bytes of a value line kept
inline constexpr size_t kDxfInCodeMax = 256;     // bytes of a code line kept
inline constexpr size_t kDxfInNameMax = 259;     // bytes of a name or record text
inline constexpr size_t kDxfInCompareMax = 511;  // bytes of a value keywords compare

struct DxfInGroup {
  int32_t valueClass = kDxfInText;
  std::string text;
  int32_t integer = 0;
  double real = 0.0;
};

// The value class of a group code; kDxfInNoClass when it has none.
int32_t DxfInValueClassOf(int code);

// Entity kinds: the place of the name in the reader's list.
enum DxfInEntityKind : int32_t {
  kEntNone = -1,
  kEntEndblk = 0,
  kEntEndsec = 1,
  kEntSeqend = 2,
  kEntVertex = 3,
  kEntArc = 4,
  kEntCircle = 5,
  kEntInsert = 6,
  kEntLine = 7,
  kEntPoint = 8,
  kEntPolyline = 9,
  kEntText = 10,
};

// A point's kind when no direction is given.
inline constexpr double kDxfInNoDirection = -720.0;

struct DxfInPoint {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
  int32_t kind = 0;  // TIIP/AAMA 1 turn, 0 curve; plain 1 with a bulge; -1 dropped
  int32_t notch = 0;
  double notchLength = 0.0;
  double notchSecond = 0.0;
  double notchDirection = 0.0;
  int32_t gradeRule = 0;
  int32_t vertexFlags = 0;
};

struct DxfInEntity {
  int32_t kind = kEntNone;
  int32_t tiipType = 0;
  int32_t colour = 0;
  int32_t lineWeight = 0;
  int32_t flags = 0;      // POLYLINE 70; TEXT horizontal justification + 1
  int32_t alignment = 0;  // TEXT 73
  double size = 0.0;      // radius, text height, INSERT rotation, POINT elevation
  double angle1 = 0.0;
  double angle2 = 0.0;
  std::string layer;
  std::string lineType;
  std::string text;  // TEXT 1, or INSERT block name
  std::string style;
  int32_t notchPending = 0;
  std::vector<DxfInPoint> points;
};

struct DxfInEntityList {
  std::vector<DxfInEntity> records;
  int32_t piece = -1;
  int32_t size = -1;
  int32_t fabric = -1;
  int32_t quantity = 0;
};

struct DxfInLayer {
  std::string name;
  std::string lineType;
  int32_t colour = 7;
  int32_t lineWeight = -3;
  int32_t size = 0;  // system size for a plain file's entities; 0 not imported
};

struct DxfInBlock {
  std::string name;
  DxfInEntityList list;
  int32_t selected = 0;
  bool boxSet = false;
  double box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
};

struct DxfInNameItem {
  int32_t value = 1;  // chosen (pieces, fabrics) or system size (sizes)
  std::string name;
};

struct DxfInNameList {
  std::vector<DxfInNameItem> items;
  int32_t noName = 0;
};

struct DxfInHeader {
  int16_t masterSize = 0;
  float version = 0.0f;
  std::string design, master, units, author, product, versionText, date, time, gradeRules;
};

// What the analysis counted of what the import leaves out.
struct DxfInLeftOut {
  std::vector<std::pair<std::string, int64_t>> kinds;  // unread entity kinds, file order
  int64_t unlistedLayerZero = 0;  // plain entities on a layer "0" no LAYER entry lists
  int64_t insertsCut = 0;         // INSERTs cut off at the nesting limit or in a cycle
};

// Everything one run reads and works on: the import's entry makes it and
// hands it to the analysis, the dialog and the making.
struct DxfInTables {
  int16_t kind = kDxfInPlain;
  int16_t unit = 0;
  DxfInHeader header;
  std::vector<DxfInLayer> layers;
  std::vector<DxfInBlock> blocks;
  DxfInEntityList entities;
  DxfInNameList pieces, sizes, fabrics;
  bool turnPoints = false, curvePoints = false, notches = false, splineFit = false;
  DxfInLeftOut leftOut;
  DxfValueMark largest;  // the largest real value of the file and its line
};

// Index of the layer (exact name) in the tables or -1.
int DxfInLayerFind(const std::string& name, const DxfInTables& t);
// Index of the name (exact) or -1; DxfInNameAdd appends it with 1 when absent.
int DxfInNameFind(const std::string& name, const DxfInNameList& list);
int DxfInNameAdd(const std::string& name, DxfInNameList& list);

// Modes of DxfInKeywordFind besides a count of first characters.
enum DxfInKeywordMode : int { kKeywordWhole = 0, kKeywordOwnLength = -1 };

// Index of the first matching keyword or -1. Mode 0: whole text; n > 0 the
// first n characters; -1 each keyword's own length as a prefix. ASCII
// letters without case; at most 511 bytes of the value compared.
int DxfInKeywordFind(int mode, const std::vector<const char*>& table, const std::string& value);

// The analysis of the file at path into the tables: 0, or -1 after a
// failure whose message has been shown (nothing is left open).
int DxfInFileAnalyse(const std::string& path, DxfInTables& t);

// The text of the plain message naming what the import leaves out; empty
// when it leaves out nothing.
std::string DxfInLeftOutText(const DxfInTables& t);

// Entities from texts (tests and the reader): the group stream of a whole
// file in memory instead of a path.
int DxfInTextAnalyse(const std::string& bytes, DxfInTables& t);

}  // namespace exchange
