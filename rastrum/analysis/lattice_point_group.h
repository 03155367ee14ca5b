// Lattice-marker sheets: CLatticePointGroup turns the candidate marker
// centres found in a photograph of a printed reference sheet (a regular
// lattice of nLong x nShort markers) into the sheet's lattice, one image
// point per lattice position in a fixed row-by-row order.
//
// The pipeline (ElectTruePoints):
//   1. centre search: every candidate is tried as the lattice origin (0, 0);
//      its four nearest neighbours must form two straight pairs through it,
//      they fix the lattice axes (100 lattice units a pitch), and a
//      homography between image and lattice, refreshed as points join,
//      assigns every other candidate that lies close enough to a lattice
//      node.  Of the centres that explain most candidates the one with the
//      widest four-neighbour spacing wins;
//   2. sheet check: lattice lines holding too few points to lie on the sheet
//      are dropped (clutter caught beside the sheet);
//   3. ordering (SortMarker, virtual): rows of nLong points from the top of
//      the image to the bottom, points left to right, (-1, -1) where no
//      marker was found.  The long side is expected to run across the image.
//
// CLatticePointGroupForVoidCorner orders a sheet with one empty corner by
// that corner instead, so every photograph of one sheet gives one order.
//
// Use: construct, SetMember, optionally SetThreshold, ElectTruePoints, then
// GetRightPoint.
#pragma once

#include <vector>

#include "coordix/array_1d.h"
#include "coordix/homography.h"
#include "coordix/vectors.h"

class CLatticePointGroup {
 public:
  // The result of ElectTruePoints.
  enum EErrorCode {
    SUCCESS = 0,               // the working list holds the ordered lattice
    NO_CANDIDATE = 1,          // no candidates were given
    NO_CENTER = 2,             // no candidate qualifies as the lattice centre
                               // (also: fewer than nine candidates, or none
                               // left after the sheet check)
    TOO_MANY_POINTS = 3,       // more correspondences than lattice points
    BAD_LATTICE_SIZE = 4,      // lattice size below 1 (empty-corner ordering:
                               // also more correspondences than lattice points)
    OUTSIDE_LATTICE = 5,       // a correspondence falls outside the lattice
    SEVERAL_VOID_CORNERS = 6,  // more than one empty corner
    NO_VOID_CORNER = 7,        // no empty corner
  };

  // One entry of the working list: a candidate's image position (pixels)
  // and its lattice coordinate, (-1, -1) until one is assigned.
  struct SCorrespondPoint {
    C2DVector image{-1.0, -1.0};
    C2DVector lattice{-1.0, -1.0};
  };

  CLatticePointGroup() = default;
  CLatticePointGroup(const CLatticePointGroup&) = default;
  CLatticePointGroup& operator=(const CLatticePointGroup&) = default;
  virtual ~CLatticePointGroup() = default;

  // Stores the image size and the two lattice counts and appends every point
  // to the working list as a candidate (the list is not cleared first).
  void SetMember(int imageWidth, int imageHeight, int longCount, int shortCount,
                 const C1DArray<C2DVector>& points);
  // Replaces the limits: the mean residual, in lattice units, of the centre's
  // five-point homography (default 2.0); the largest per-axis distance in
  // pixels between a point and its lattice node's image (30.0); the largest
  // 1 - cos^2 that still counts as a straight line (0.05); the largest tilt
  // of the sheet in radians (1.0); and how many points a line of fixed v and
  // a line of fixed u may lack before they are dropped (2 and 2).
  void SetThreshold(double nearResidual, double acceptDistance, double collinearity,
                    double tiltLimit, int vLineTolerance, int uLineTolerance);
  // Runs the pipeline; see EErrorCode.
  EErrorCode ElectTruePoints();
  // Clears `points` and appends the image point of every working-list entry
  // in list order: after success one point per lattice position, (-1, -1)
  // where none was found; before ElectTruePoints the candidates.
  void GetRightPoint(C1DArray<C2DVector>& points) const;

 protected:
  // Lattice bounds of the working list and how the image orients them.
  struct SOrientation {
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
    double uRange = 0.0, vRange = 0.0;
    bool uReversed = false, vReversed = false;
  };
  // Orders the working list into the lattice; called by ElectTruePoints.
  virtual EErrorCode SortMarker();
  // Extremes of the lattice coordinates (each with the first entry reaching
  // it) and the axis reversals read from those entries' image positions.
  // The working list must not be empty.
  SOrientation GetOrientation() const;
  // Brings one lattice component to the nearest multiple of the pitch (100),
  // a remainder of exactly 50 going toward zero: 150.7 gives 100, 151.2
  // gives 200, -150.9 gives -100.  False for a value that is no number or
  // lies beyond int (a point near the horizon of the sheet's plane).
  static bool SnapToLattice(double value, double& snapped);
  // Steps of a lattice line from the lower bound, or from the upper one when
  // the axis is reversed.
  static double LineStep(double value, double min, double max, bool reversed) {
    return reversed ? (max - value) / 100.0 : (value - min) / 100.0;
  }

  std::vector<SCorrespondPoint> m_points;  // the working list
  int m_longCount = 0;
  int m_shortCount = 0;
  int m_latticeSize = 0;

 private:
  EErrorCode CheckPointByHomography();
  bool CheckOnPatternSheet();
  static void AddCorrespondPointInfo(std::vector<SCorrespondPoint>& list, double x, double y,
                                     double u, double v);
  void SetCenterPoint(const C2DVector& point);
  double MakeNearPointType(const C2DVector& w1, const C2DVector& w2, const C2DVector& w3,
                           const C2DVector& w4);
  double MakeNearPointType5(const C2DVector& p1, const C2DVector& p2, const C2DVector& p3,
                            const C2DVector& p4);
  double CreateHomography();
  bool AddPointForH(const C2DCoordinate& p);
  bool IsLine(const C2DVector& p1, const C2DVector& p2) const;
  double GetRotAngle() const;
  C2DVector MakeOffSet(const C2DCoordinate& p) const;
  // The candidates other than `centre` (indices into `all`), nearest first.
  static std::vector<int> SortByDistance(const std::vector<C2DCoordinate>& all, int centre,
                                         double* fourNearest);
  // Offers sorted[from] .. sorted[end - 1], refreshing the homography at the
  // k-th accepted multiple of 4k from position 8 on.
  void OfferRest(const std::vector<C2DCoordinate>& all, const std::vector<int>& sorted);

  CHomographyMatrix m_imageToLattice;
  CHomographyMatrix m_latticeToImage;
  double m_nearResidual = 2.0;
  double m_acceptDistance = 30.0;
  double m_collinearity = 0.05;
  double m_tiltLimit = 1.0;
  int m_uLineTolerance = 2;
  int m_vLineTolerance = 2;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
};

// The lattice of a sheet with one empty corner, ordered by that corner:
// nShort lines of nLong points along the long side, the corner diagonally
// opposite the empty one first and the empty corner, (-1, -1), last, for
// every view of the sheet (turned, or upside down).
class CLatticePointGroupForVoidCorner : public CLatticePointGroup {
 public:
  CLatticePointGroupForVoidCorner() = default;
  CLatticePointGroupForVoidCorner(const CLatticePointGroupForVoidCorner&) = default;
  CLatticePointGroupForVoidCorner& operator=(const CLatticePointGroupForVoidCorner&) = default;
  ~CLatticePointGroupForVoidCorner() override = default;

 protected:
  EErrorCode SortMarker() override;
};
