// The HPGL import: a plot file written for a pen plotter is read command by
// command and its pen movements become elements of work file 1. Joined
// pen-down strokes are collected into outlines, cut at corners and long
// segments into lines and curves of at most 15 through-points (polylines
// for pen 8); circles, arcs and labels become circles, arcs and texts. The
// drawing is then turned by the set angle and placed with one corner of its
// box on the point the user clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"

namespace exchange {

// The bounds of what one command and one outline may hold.
inline constexpr int kHpglCommandMax = 3000;  // characters of one command
inline constexpr int kHpglFieldsMax = 500;    // fields of one command
inline constexpr int kHpglFieldChars = 79;    // characters of one field
inline constexpr int kHpglRunMax = 3000;      // points of a run or pending outline
inline constexpr int kHpglPensMax = 100;      // distinct pens remembered

// The class of a field: numbers, or any other printable text.
enum HpglFieldType : int16_t { kHpglFieldNumber = 1, kHpglFieldWord = 2 };

struct HpglFields {
  std::vector<std::string> texts;
  std::vector<int16_t> types;
};

// The whole import (exchange item 31). Always 1: the command ends.
int16_t HpglImportRun();

// A command's text split into its fields (at most 500 of at most 79
// characters); a label's text is the second field of LB as it stands.
HpglFields HpglFieldsSplit(const char* command, int length);

// A field read as a number ("%f"); 0 when it does not start with one.
double HpglNumber(const std::string& field);

// From point start on, the index at which the piece of an outline ends (a
// corner, a long segment or a sudden change of segment length). L the
// longest segment, smooth and corner the angles in radians.
int HpglPieceEnd(const geometry::PointF* points, int count, int start, float segmentMax,
                 float smooth, float corner);

// The through-points (3 to 15) a piece of three or more points is thinned
// to with the tolerance T (already times the unit factor).
std::vector<geometry::PointF> HpglCurveThin(const geometry::PointF* points, int count,
                                            float tolerance, float unit);

}  // namespace exchange
