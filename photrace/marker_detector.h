// Finds the markers of the reference sheet's checkerboard band in a
// photograph (the crossing points of two dark squares) and assigns them to
// the rows and columns of the sheet's lattice.
//
// A run: set the colour planes, the image size and the lattice size, then
// MarkerDetectorRun.  The steps are public so that tests can drive them one
// by one; every work plane and list the run creates is released before it
// returns.
#pragma once

#include <cstdint>
#include <vector>

namespace photrace {

// The position of a candidate without a usable centre.
inline constexpr int kNoPoint = 100000;
inline constexpr double kNoPointValue = 100000.0;
inline constexpr int kMaxCandidates = 3000;
inline constexpr int kMaxRefined = 1000;

class MarkerDetector {
 public:
  MarkerDetector() = default;
  virtual ~MarkerDetector() = default;

  // Planes of W x H bytes, row after row; not owned.
  void SetColourPlanes(const unsigned char* red, const unsigned char* green,
                       const unsigned char* blue);
  void SetImageSize(int width, int height);
  // Also sets the expected marker count (rows + 2) * (columns + 2) - 2.
  void SetLatticeSize(int columns, int rows);

  // Runs the whole detection into `result` (2 * rows * columns + 4 floats):
  // entry 1 = columns * rows, 2 = W / 2, 3 = H / 2, then one (x, y) per
  // lattice point from the last row up, (-1, -1) where no marker was placed.
  // True when the lattice assignment succeeded.
  bool MarkerDetectorRun(float* result, int imageNumber);

  // ---- the steps of a run ----
  // Grey plane, darkness threshold and the candidate list; answers T.
  int MarkerThresholdSelect();
  void MarkerPlaneBinarize(int threshold);
  void MarkerCandidatesFilter();
  // Refines candidate i to the crossing of its two edge lines.
  void MarkerCentreRefine(int i, int halfSize);
  bool MarkerLatticeAssign(float* result);

  // True when the candidate at (x, y) is NOT usable as a marker.
  bool MarkerNeighbourhoodCheck(int x, int y, int a) const;
  double MarkerWindowCorrelate(int x1, int y1, int x2, int y2, int k) const;
  bool MarkerLineDistanceCheck(int q, int s, double tolerance) const;

  // Size rules by image width.
  static int SuppressionHalfSize(int width);
  static int MergeRadius(int width);
  // The neighbour search's line tolerance (W / 80) and correlation test
  // (neighbouring corners look inverted).
  static int NeighbourTolerance(int width);
  static bool NeighbourCorrelates(double correlation);
  // The crossing of y = m1 x + q1 and y = m2 x + q2; false when there is
  // none (parallel lines) or it lies beyond the "no point" value.
  static bool LineCrossing(double m1, double q1, double m2, double q2, double& x, double& y);
  // Total-least-squares line y = m x + q through the points.
  static void LineFit(const std::vector<int>& xs, const std::vector<int>& ys, double& m, double& q);

  // ---- state, readable by tests ----
  const unsigned char* planes[3] = {nullptr, nullptr, nullptr};  // red, green, blue
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
  int expected = 0;
  int imageNumber = 1;
  std::vector<unsigned char> grey;
  std::vector<unsigned char> binary;
  std::vector<unsigned char> label;
  std::vector<int> candX, candY;
  std::vector<unsigned char> removed;
  std::vector<double> centreX, centreY;
  std::vector<double> slope1, intercept1, slope2, intercept2;
  // Filled by MarkerLatticeAssign for tests: whether the sheet lay turned.
  bool turned = false;

 private:
  struct Neighbours {
    int count = 0;
    int index[4] = {-1, -1, -1, -1};
    double angle[4] = {0, 0, 0, 0};
  };
  Neighbours NeighbourSearch(int q, int k, const std::vector<unsigned char>& usable) const;
  double NeighbourAngle(int q, int s) const;
  bool RunSteps(float* result);
  void ReleaseWork();
};

}  // namespace photrace
