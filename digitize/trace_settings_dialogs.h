// The settings dialogs of the trace screen, as templates held as data that
// the platform builds: display colours (164), line size (160), picture
// information and calibration (162), layout (161) and the automatic area
// (165). Each is opened by its bitmap button; every caption comes from the
// message file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/template_dialog.h"

namespace digitize {

// Identifiers of the dialogs' controls.
enum TraceDialogControl : int {
  kTdOk = 1,
  kTdCancel = 2,
  // 164
  kTdMakeLabel = 1163,
  kTdEditLineLabel = 1164,
  kTdEditCurveLabel = 1165,
  kTdEditingLabel = 1166,
  kTdMakeSwatch = 1133,
  kTdEditLineSwatch = 1134,
  kTdEditCurveSwatch = 1135,
  kTdEditingSwatch = 1136,
  // 160
  kTdSizeLabel = 1085,
  kTdSizeEdit = 1086,
  kTdSizeUnit = 1116,
  // 162
  kTdPictureOpen = 1117,
  kTdFileLabel = 1100,
  kTdHorizontal = 1101,
  kTdVertical = 1102,
  kTdDpiLabelX = 1103,
  kTdDotsLabelX = 1104,
  kTdLengthLabelX = 1105,
  kTdUnitX = 1106,
  kTdDotsLabelY = 1107,
  kTdDpiLabelY = 1108,
  kTdLengthLabelY = 1109,
  kTdUnitY = 1110,
  kTdXChange = 1118,
  kTdYChange = 1119,
  kTdCurveDistanceLabel = 1132,
  kTdFileName = 1090,
  kTdPixelsX = 1091,
  kTdPixelsY = 1092,
  kTdDpiX = 1093,
  kTdDpiY = 1094,
  kTdWorldX = 1095,
  kTdWorldY = 1096,
  kTdXBefore = 1120,
  kTdXAfter = 1121,
  kTdYBefore = 1122,
  kTdYAfter = 1123,
  kTdCurveDistance = 1131,
  kTdOnLine = 1126,
  kTdHoldScroll = 1167,
  kTdSpeeding = 1127,
  // 161
  kTdRowLabel = 1111,
  kTdDxLabel = 1112,
  kTdDyLabel = 1113,
  kTdDxUnit = 1114,
  kTdDyUnit = 1115,
  kTdPiecesRow = 1087,
  kTdDx = 1088,
  kTdDy = 1089,
  // 165
  kTdMakeParts = 1149,
  kTdAreaLabel = 1150,
  kTdTraceInside = 1141,
  kTdAllPoints = 1137,
  kTdCurveAuto = 1136,
  kTdChoice = 1140,  // the drop-down list of the three part types
  kTdWidthLabel = 1151,
  kTdRadiusLabel = 1152,
  kTdCrossLabel = 1153,
  kTdWidth = 1143,
  kTdRadius = 1142,
  kTdCross = 1144,
  kTdCommandLabel = 1154,
  kTdUndo = 1162,
  kTdAddPoint = 1155,
  kTdChangeCurve = 1156,
  kTdDeletePoint = 1157,
  kTdChangeLine = 1158,
  kTdMovePoint = 1159,
  kTdChangeArc = 1161,
};

// The templates (layout ours, identifiers and kinds as the program uses them).
const platform::ui::DialogTemplate& TraceColourTemplate();
const platform::ui::DialogTemplate& TraceLineSizeTemplate();
const platform::ui::DialogTemplate& TracePictureTemplate();
const platform::ui::DialogTemplate& TraceLayoutTemplate();
const platform::ui::DialogTemplate& TraceAreaTemplate();

// The dialogs, run from their buttons.
void TraceColourDialogRun();
void TraceLineSizeDialogRun();
void TracePictureDialogRun();
void TraceLayoutDialogRun();
void TraceAreaDialogRun();

// What the fields take: a whole number in the range, a real number; false
// leaves the old value.
bool TraceFieldInt(const std::string& text, int low, int high, int* value);
bool TraceFieldFloat(const std::string& text, float* value);

}  // namespace digitize
