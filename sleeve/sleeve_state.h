// The armhole and sleeve tool's whole working state: one record of 6,460
// bytes that is also the entry of a settings file, a step of the undo file
// and, in its last 418 bytes, an item parameter file. Stored records must
// reproduce the tool's screens exactly, so every field keeps its offset and
// width, and the stretches the tool never reads are carried byte for byte.
//
// The record is described once, by SleeveStateFields below: reader and
// writer walk the same list of offsets and widths. Coordinates are in the
// drawing unit of the pattern, side 0 is the front and side 1 the back, and
// ease zones run upper, middle, lower.
#pragma once

#include <cstdint>

#include "store/files/le_codec.h"

namespace sleeve {

// Holds the tool's record as ordinary members and ties each of them to a fixed little-endian
// offset. SleeveStateFields passes every member to a codec, which either fills it from the bytes
// or writes it to them, and hands the tail of the record to ItemParameterFields through a codec
// shifted to that block. The same item list therefore serves the block inside the record and the
// separate item file. The listed stretches follow one another without gap or overlap, so a new or
// resized member must take its bytes from a reserved stretch. SizeExpansionCarry relies on the
// same offsets through its own byte ranges.
inline constexpr int kStateBytes = 6460;
// The block must stay last, since its size is taken as whatever remains of the record after this
// offset.
inline constexpr int kItemBlockAt = 6042;
inline constexpr int kItemBlockBytes = kStateBytes - kItemBlockAt;  // 418
// Curves are stored at full size whatever their point count: 20 points x 2 coordinates x 4 bytes =
// 160 bytes. Another value here would move the offsets that follow each curve.
inline constexpr int kCurvePointsMax = 20;
inline constexpr int kFrameFloats = 12;  // six points of a curve's control frame

// Screens a record belongs to (ToolStage).
enum ToolStage : int16_t {
  // The numbers are stored in toolStage, so existing records depend on them.
  kStageArmhole = 1,
  kStageEye = 2,
  kStageSleeve = 3,
};

// The item parameters: the starting values of one item (".apr" file).
struct ItemParameters {
  // The members from here through armholeLengthSet fill the block's first 24 bytes, record bytes
  // 6042 to 6065, which SizeExpansionCarry takes from the earlier record. The rest of the block
  // stays as loaded.
  float armholeLengthCopy[2] = {};
  float frontAdjustTotal = 0;
  float backAdjustTotal = 0;
  float armholeLengthSet[2] = {};
  // First member that SizeExpansionCarry leaves as loaded.
  float bottomToSp[2] = {};
  float provisionalToSp[2] = {};
  float frontBottomWidth = 0;
  float frontBottomHeight = 0;
  float backBottomWidth = 0;
  float backBottomHeight = 0;
  float frontTrimHeight = 0;
  float backTrimHeight = 0;
  int16_t trimSwitch = 0;  // written only (2 by the defaults, 1 by a trim)
  int16_t frameAdjustOn = 0;
  int16_t trimMode = 0;  // 1 by height, otherwise by percent
  // Follows three shorts and so sits at offset 70, which is not a multiple of 4. A compiler may
  // pad in front of such a float, so the struct must go through the field list and not be copied
  // as raw memory.
  float frontTrimPercent = 0;
  float backTrimPercent = 0;
  int16_t armholeNotchMode = 0;  // 1 notches picked, 2 notch line heights
  float frontZoneAdjust[3] = {};
  float backZoneAdjust[3] = {};
  uint8_t reserved104[4] = {};
  float capTopOffset = 0;
  float sleeveBottomOffset = 0;
  float upperNotchLine[2] = {};
  float lowerNotchLine[2] = {};
  float upperLineDiff = 0;
  float lowerLineDiff = 0;
  float frontCapOffsetX = 0;
  float frontCapOffsetY = 0;
  float frontCapCentreOffsetY = 0;
  float backCapOffsetX = 0;
  float backCapOffsetY = 0;
  float backCapCentreOffsetY = 0;
  int16_t eyeScreenOpened = 0;
  // Indexed by side, then zone, and stored row by row: the back's upper zone, [1][0], lies three
  // floats after offset 166, at 178. The two arrays below have the same layout.
  float easeAmount[2][3] = {};
  float easePercent[2][3] = {};
  float easeShortfall[2][3] = {};
  // Separate from sleeveWidth in the state record. The codec moves both and does not make them
  // agree.
  float sleeveWidthAtBuild = 0;
  float sleeveLength = 0;
  float cuffWidth = 0;
  float resetMark = 0;  // written only (2 x the unit factor by a reset)
  float elbowWidthAtBuild = 0;
  float capOffsetsSaved[4] = {};  // front x, front y, back x, back y
  uint8_t reserved274[24] = {};
  int16_t sleeveKind = 0;  // 1 two-piece, 2 one-piece
  // SleeveElementTags accepts 0 to 3 and uses the number to choose the positions of the one-piece
  // outline's names.
  int16_t onePieceDarts = 0;
  int16_t cuffShape = 0;
  int16_t seamLineMode = 0;
  int16_t cuffSlopeMode = 0;
  int16_t frontSeamKind = 0;
  int16_t backSeamKind = 0;
  int16_t notchPlacement = 0;
  float eyeRotation = 0;
  float turnBacks[4] = {};
  float elbowDrop = 0;
  float cuffSwing = 0;
  float elbowShape[2] = {};
  // Stored apart from the state's cuffSlopeAmount: this one is at record offset 6042 + 350 = 6392,
  // the other at 5986. Reading or writing a record does not bring them into step.
  float cuffSlopeAmountCopy = 0;
  // SleeveElementTags expects an extra vent line in the two-piece outline when this is above
  // 0.001.
  float ventLength = 0;
  float elbowDartPosition = 0;
  float frontNotches[2] = {};
  float backNotches[2] = {};
  uint8_t reserved378[4] = {};
  // Moved as 32 raw bytes. A name that fills them all has no ending zero, so a reader of the text
  // must limit its length.
  char itemName[32] = {};
  uint8_t reserved414[4] = {};
};

// Offsets are those of the ".apr" file (record offset - 6042).
template <typename Io, typename P>
void ItemParameterFields(Io&& io, P& p) {
  // P is deduced as const when encoding, so one list serves both directions. A changed offset or
  // count alters reading and writing together and stops older files from loading correctly.
  io.Floats(0, p.armholeLengthCopy, 2);
  io.Float(8, p.frontAdjustTotal);
  io.Float(12, p.backAdjustTotal);
  io.Floats(16, p.armholeLengthSet, 2);
  io.Floats(24, p.bottomToSp, 2);
  io.Floats(32, p.provisionalToSp, 2);
  io.Float(40, p.frontBottomWidth);
  io.Float(44, p.frontBottomHeight);
  io.Float(48, p.backBottomWidth);
  io.Float(52, p.backBottomHeight);
  io.Float(56, p.frontTrimHeight);
  io.Float(60, p.backTrimHeight);
  io.Short(64, p.trimSwitch);
  io.Short(66, p.frameAdjustOn);
  io.Short(68, p.trimMode);
  io.Float(70, p.frontTrimPercent);
  io.Float(74, p.backTrimPercent);
  io.Short(78, p.armholeNotchMode);
  io.Floats(80, p.frontZoneAdjust, 3);
  io.Floats(92, p.backZoneAdjust, 3);
  io.Bytes(104, p.reserved104, 4);
  io.Float(108, p.capTopOffset);
  io.Float(112, p.sleeveBottomOffset);
  io.Floats(116, p.upperNotchLine, 2);
  io.Floats(124, p.lowerNotchLine, 2);
  io.Float(132, p.upperLineDiff);
  io.Float(136, p.lowerLineDiff);
  io.Float(140, p.frontCapOffsetX);
  io.Float(144, p.frontCapOffsetY);
  io.Float(148, p.frontCapCentreOffsetY);
  io.Float(152, p.backCapOffsetX);
  io.Float(156, p.backCapOffsetY);
  io.Float(160, p.backCapCentreOffsetY);
  io.Short(164, p.eyeScreenOpened);
  // The address of the first float with a count of 6 moves the whole two by three array, which
  // lies contiguous in memory.
  io.Floats(166, &p.easeAmount[0][0], 6);
  io.Floats(190, &p.easePercent[0][0], 6);
  io.Floats(214, &p.easeShortfall[0][0], 6);
  io.Float(238, p.sleeveWidthAtBuild);
  io.Float(242, p.sleeveLength);
  io.Float(246, p.cuffWidth);
  io.Float(250, p.resetMark);
  io.Float(254, p.elbowWidthAtBuild);
  io.Floats(258, p.capOffsetsSaved, 4);
  io.Bytes(274, p.reserved274, 24);
  io.Short(298, p.sleeveKind);
  io.Short(300, p.onePieceDarts);
  io.Short(302, p.cuffShape);
  io.Short(304, p.seamLineMode);
  io.Short(306, p.cuffSlopeMode);
  io.Short(308, p.frontSeamKind);
  io.Short(310, p.backSeamKind);
  io.Short(312, p.notchPlacement);
  io.Float(314, p.eyeRotation);
  io.Floats(318, p.turnBacks, 4);
  io.Float(334, p.elbowDrop);
  io.Float(338, p.cuffSwing);
  io.Floats(342, p.elbowShape, 2);
  io.Float(350, p.cuffSlopeAmountCopy);
  io.Float(354, p.ventLength);
  io.Float(358, p.elbowDartPosition);
  io.Floats(362, p.frontNotches, 2);
  io.Floats(370, p.backNotches, 2);
  io.Bytes(378, p.reserved378, 4);
  // Text goes through Bytes and so is neither converted nor ended with a zero here.
  io.Bytes(382, p.itemName, 32);
  io.Bytes(414, p.reserved414, 4);
}

struct SleeveToolState {
  // Holds a ToolStage number as a plain short, so a value outside the enum survives a read and
  // write unchanged.
  int16_t toolStage = 0;
  int16_t bodyOrientation = 0;
  // The first range of SizeExpansionCarry starts here at byte 4 and runs through photoLineColour
  // at 1628, so the counts travel together with the points they describe.
  int16_t armholeElementCount[2] = {};
  // Indexed by side, element, point and coordinate. Side 1, element 2, point 3 starts at 8 + (1 x
  // 5 + 2) x 160 + 3 x 8 = 1152.
  float armholeElementPoints[2][5][kCurvePointsMax][2] = {};
  // One count for each curve above. All 20 point slots are stored, so the count is needed to tell
  // the used ones from leftovers.
  int16_t armholeElementPointCount[2][5] = {};
  int16_t photoLineColour = 0;
  uint8_t reserved1630[18] = {};
  // The second carried range covers bytes 1648 to 2143, from this curve through
  // armholeNotchZoneLength.
  float frontArmholeCurve[kCurvePointsMax][2] = {};
  float backArmholeCurve[kCurvePointsMax][2] = {};
  int16_t armholeCurveCount[2] = {};
  float provisionalSp[2] = {};
  float frontArmholeLow[2] = {};
  float apexGuides[8][2] = {};
  float frontArmholeLength = 0;
  float backArmholeLength = 0;
  float armholeBox[4] = {};
  float trimPoints[2][2] = {};
  float frontArmholeDepth = 0;
  float backArmholeDepth = 0;
  float lowerPartLength[2] = {};
  float armholeTotalLength = 0;
  float armholeBoxWidth = 0;
  float armholeBoxHeight = 0;
  float armholeNotchZoneLength[2][3] = {};
  uint8_t reserved2144[8] = {};
  // Lies outside the carried ranges, so after SizeExpansionCarry this flag is the loaded record's,
  // while the armhole curves above are the earlier record's.
  int16_t armholeDone = 0;
  // These eye curves are stored separately from the armhole curves above and are not carried by
  // SizeExpansionCarry.
  float frontEyeArmholeCurve[kCurvePointsMax][2] = {};
  float backEyeArmholeCurve[kCurvePointsMax][2] = {};
  int16_t eyeArmholeCurveCount[2] = {};
  // Four curves of 160 bytes: the back's lower one, [1][1], starts at 2478 + 3 x 160 = 2958. The
  // counts, frames and lengths below use the same two indexes.
  float armholeSideCurves[2][2][kCurvePointsMax][2] = {};  // [side][upper, lower]
  int16_t armholeSideCurveCount[2][2] = {};
  float armholeSideFrame[2][2][kFrameFloats] = {};
  float armholeSideLength[2][2] = {};
  // The third carried range starts here at 3334 and ends with armholeZoneLength at 3573. The side
  // curves just above stay as loaded.
  float shoulderPoint[2] = {};
  float armholeBottomPoint[2] = {};
  float trimEnds[2][2] = {};
  float armholeBasePoints[4] = {};
  float shoulderVertical[4] = {};
  float bottomVertical[4] = {};
  float armholeSideLines[2][12] = {};
  float targetTotalLength = 0;
  float eyeArmholeLength[2] = {};
  float armholeLengthDiff[2] = {};
  float lengthDiffTotal = 0;
  float eyeArmholeTotalLength = 0;
  float armholeWidth = 0;
  float armholeHeight = 0;
  float capBaseLevel = 0;
  float armholeZoneLength[2][3] = {};
  int16_t photoShown = 0;
  // Folder, name and comment are fixed raw fields, so a text that fills its field has no ending
  // zero.
  char photoFolder[64] = {};
  char photoName[64] = {};
  float photoRefDigitised[2][2] = {};
  float photoRefDistanceDigitised = 0;
  float photoFrame[4] = {};
  float photoRefFitted[2][2] = {};
  float photoRefDistance = 0;
  // Its 30 bytes put the next float at 3790, again not a multiple of 4.
  char photoComment[30] = {};
  float photoSizeDifference = 0;
  float photoWidthFactor = 0;
  uint8_t reserved3798[20] = {};
  int16_t capBuilt = 0;
  // Three curves a side, each with 20 point slots. The back's first curve starts at 3820 + 3 x 160
  // = 4300. Counts, frames and lengths follow in the same order and must be changed with their
  // curve.
  float capCurvePoints[2][3][kCurvePointsMax][2] = {};
  int16_t capCurveCount[2][3] = {};
  float capCurveFrame[2][3][kFrameFloats] = {};
  float capCurveLength[2][3] = {};
  float capTopPoint[2] = {};
  float sleeveBottomPoint[2] = {};
  float sleeveBottomBaseX = 0;
  float sleeveBottomBaseY = 0;
  float capSidePoint[2][2] = {};
  float movedPoints[2][2] = {};  // only moved with the record
  float eyeFrame[4][2] = {};
  float eyeLines[2][12] = {};  // per side: the centre line, then two zone guides
  uint8_t reserved5288[128] = {};
  float eyeCentreLevel = 0;
  float capZoneLength[2][3] = {};
  float capHeight = 0;
  float capWidth = 0;
  float capTotalLength = 0;
  float totalEase = 0;
  float actualEase[2][3] = {};
  float centreLineDiff = 0;
  int16_t eyeShowReversed = 0;
  int16_t sleeveWidthLock = 0;
  int16_t eyeShowUnderarm = 0;
  int16_t eyeShowPAh = 0;
  int16_t easeZoneSelected = 0;
  int16_t eyeShowOverlap = 0;
  uint8_t reserved5500[18] = {};
  int16_t sleeveBuilt = 0;
  float sleeveBox[4] = {};
  float capSideOffsets[2] = {};
  uint8_t reserved5544[8] = {};
  int16_t showArmholeEye = 0;
  int16_t showPhAh = 0;
  int16_t showSleeveEye = 0;
  int16_t showReversed = 0;
  int16_t fifthSwitch = 0;  // kept, set with the four above during a drag
  // Two full curves of 160 bytes: the first starts at 5562, the second at 5722. Their point counts
  // follow separately at 5882.
  float seamCurvePoints[2][kCurvePointsMax][2] = {};
  int16_t seamCurveCounts[2] = {};
  float elbowPoints[2][2] = {};
  uint8_t reserved5902[48] = {};
  int16_t seamStored[2] = {};
  float frontSeamStretch = 0;
  float backSeamEase = 0;
  float widthPoints[2][2] = {};
  float sleeveWidth = 0;
  float elbowWidth = 0;
  float cuffSlopeAmount = 0;
  float capMirrorLine[2][4] = {};
  int16_t overlayShow = 0;
  uint8_t reserved6024[18] = {};
  // Kept as a struct of its own so that the item codec can read or write it without the rest of
  // the record.
  ItemParameters item;
};

template <typename Io, typename S>
void SleeveStateFields(Io&& io, S& s) {
  // 40 floats, so an array of k curves is passed as k x n floats.
  constexpr int n = kCurvePointsMax * 2;  // floats of one 20-point curve
  io.Short(0, s.toolStage);
  io.Short(2, s.bodyOrientation);
  io.Shorts(4, s.armholeElementCount, 2);
  // Two sides x five elements = 10 curves: 10 x 40 floats x 4 bytes = 1,600 bytes, which ends at
  // 1608, where the counts begin.
  io.Floats(8, &s.armholeElementPoints[0][0][0][0], 10 * n);
  io.Shorts(1608, &s.armholeElementPointCount[0][0], 10);
  io.Short(1628, s.photoLineColour);
  io.Bytes(1630, s.reserved1630, 18);
  io.Floats(1648, &s.frontArmholeCurve[0][0], n);
  io.Floats(1808, &s.backArmholeCurve[0][0], n);
  io.Shorts(1968, s.armholeCurveCount, 2);
  io.Floats(1972, s.provisionalSp, 2);
  io.Floats(1980, s.frontArmholeLow, 2);
  io.Floats(1988, &s.apexGuides[0][0], 16);
  io.Float(2052, s.frontArmholeLength);
  io.Float(2056, s.backArmholeLength);
  io.Floats(2060, s.armholeBox, 4);
  io.Floats(2076, &s.trimPoints[0][0], 4);
  io.Float(2092, s.frontArmholeDepth);
  io.Float(2096, s.backArmholeDepth);
  io.Floats(2100, s.lowerPartLength, 2);
  io.Float(2108, s.armholeTotalLength);
  io.Float(2112, s.armholeBoxWidth);
  io.Float(2116, s.armholeBoxHeight);
  io.Floats(2120, &s.armholeNotchZoneLength[0][0], 6);
  io.Bytes(2144, s.reserved2144, 8);
  io.Short(2152, s.armholeDone);
  io.Floats(2154, &s.frontEyeArmholeCurve[0][0], n);
  io.Floats(2314, &s.backEyeArmholeCurve[0][0], n);
  io.Shorts(2474, s.eyeArmholeCurveCount, 2);
  io.Floats(2478, &s.armholeSideCurves[0][0][0][0], 4 * n);
  io.Shorts(3118, &s.armholeSideCurveCount[0][0], 4);
  // Four frames of 12 floats take 192 bytes and end at 3318.
  io.Floats(3126, &s.armholeSideFrame[0][0][0], 4 * kFrameFloats);
  io.Floats(3318, &s.armholeSideLength[0][0], 4);
  io.Floats(3334, s.shoulderPoint, 2);
  io.Floats(3342, s.armholeBottomPoint, 2);
  io.Floats(3350, &s.trimEnds[0][0], 4);
  io.Floats(3366, s.armholeBasePoints, 4);
  io.Floats(3382, s.shoulderVertical, 4);
  io.Floats(3398, s.bottomVertical, 4);
  io.Floats(3414, &s.armholeSideLines[0][0], 24);
  io.Float(3510, s.targetTotalLength);
  io.Floats(3514, s.eyeArmholeLength, 2);
  io.Floats(3522, s.armholeLengthDiff, 2);
  io.Float(3530, s.lengthDiffTotal);
  io.Float(3534, s.eyeArmholeTotalLength);
  io.Float(3538, s.armholeWidth);
  io.Float(3542, s.armholeHeight);
  io.Float(3546, s.capBaseLevel);
  io.Floats(3550, &s.armholeZoneLength[0][0], 6);
  io.Short(3574, s.photoShown);
  io.Bytes(3576, s.photoFolder, 64);
  io.Bytes(3640, s.photoName, 64);
  io.Floats(3704, &s.photoRefDigitised[0][0], 4);
  io.Float(3720, s.photoRefDistanceDigitised);
  io.Floats(3724, s.photoFrame, 4);
  io.Floats(3740, &s.photoRefFitted[0][0], 4);
  io.Float(3756, s.photoRefDistance);
  io.Bytes(3760, s.photoComment, 30);
  io.Float(3790, s.photoSizeDifference);
  io.Float(3794, s.photoWidthFactor);
  io.Bytes(3798, s.reserved3798, 20);
  io.Short(3818, s.capBuilt);
  // Six curves take 960 bytes, so the counts begin at 4780.
  io.Floats(3820, &s.capCurvePoints[0][0][0][0], 6 * n);
  io.Shorts(4780, &s.capCurveCount[0][0], 6);
  io.Floats(4792, &s.capCurveFrame[0][0][0], 6 * kFrameFloats);
  io.Floats(5080, &s.capCurveLength[0][0], 6);
  io.Floats(5104, s.capTopPoint, 2);
  io.Floats(5112, s.sleeveBottomPoint, 2);
  io.Float(5120, s.sleeveBottomBaseX);
  io.Float(5124, s.sleeveBottomBaseY);
  io.Floats(5128, &s.capSidePoint[0][0], 4);
  io.Floats(5144, &s.movedPoints[0][0], 4);
  io.Floats(5160, &s.eyeFrame[0][0], 8);
  io.Floats(5192, &s.eyeLines[0][0], 24);
  io.Bytes(5288, s.reserved5288, 128);
  io.Float(5416, s.eyeCentreLevel);
  io.Floats(5420, &s.capZoneLength[0][0], 6);
  io.Float(5444, s.capHeight);
  io.Float(5448, s.capWidth);
  io.Float(5452, s.capTotalLength);
  io.Float(5456, s.totalEase);
  io.Floats(5460, &s.actualEase[0][0], 6);
  io.Float(5484, s.centreLineDiff);
  io.Short(5488, s.eyeShowReversed);
  io.Short(5490, s.sleeveWidthLock);
  io.Short(5492, s.eyeShowUnderarm);
  io.Short(5494, s.eyeShowPAh);
  io.Short(5496, s.easeZoneSelected);
  io.Short(5498, s.eyeShowOverlap);
  io.Bytes(5500, s.reserved5500, 18);
  io.Short(5518, s.sleeveBuilt);
  io.Floats(5520, s.sleeveBox, 4);
  io.Floats(5536, s.capSideOffsets, 2);
  io.Bytes(5544, s.reserved5544, 8);
  io.Short(5552, s.showArmholeEye);
  io.Short(5554, s.showPhAh);
  io.Short(5556, s.showSleeveEye);
  io.Short(5558, s.showReversed);
  io.Short(5560, s.fifthSwitch);
  io.Floats(5562, &s.seamCurvePoints[0][0][0], 2 * n);
  io.Shorts(5882, s.seamCurveCounts, 2);
  io.Floats(5886, &s.elbowPoints[0][0], 4);
  io.Bytes(5902, s.reserved5902, 48);
  io.Shorts(5950, s.seamStored, 2);
  io.Float(5954, s.frontSeamStretch);
  io.Float(5958, s.backSeamEase);
  io.Floats(5962, &s.widthPoints[0][0], 4);
  io.Float(5978, s.sleeveWidth);
  io.Float(5982, s.elbowWidth);
  io.Float(5986, s.cuffSlopeAmount);
  io.Floats(5990, &s.capMirrorLine[0][0], 8);
  io.Short(6022, s.overlayShow);
  io.Bytes(6024, s.reserved6024, 18);
  // The shifted codec adds 6042 to the item offsets: sleeveLength at 242 is read from or written
  // to record byte 6284.
  ItemParameterFields(io.At(kItemBlockAt), s.item);
}

// The source must hold all 6,460 bytes, as no length is passed or checked. Every member of s is
// overwritten.
void SleeveStateDecode(const uint8_t* bytes, SleeveToolState& s);
// Needs room for 6,460 bytes. The field list leaves no gaps, so every byte is written and the
// buffer need not be cleared first.
void SleeveStateEncode(const SleeveToolState& s, uint8_t* bytes);
// Takes a pointer to the 418-byte block itself, with offsets from 0, not to the start of a whole
// record.
void ItemParametersDecode(const uint8_t* bytes, ItemParameters& p);
// Writes exactly the 418 bytes of the block.
void ItemParametersEncode(const ItemParameters& p, uint8_t* bytes);

// The record kept before a size expansion carries the current body's
// armhole over the record loaded in its place: these stretches of `before`
// are written over `loaded`, every other byte comes from `loaded`.
void SizeExpansionCarry(const SleeveToolState& before, SleeveToolState& loaded);

}  // namespace sleeve
