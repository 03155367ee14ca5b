// Stereo matching along epipolar lines (kept inside the library): for points
// of a first photograph, the corresponding points of a second one are
// searched only where the two views allow, along each point's epipolar line
// (from the pair's fundamental matrix, p1^T F p2 = 0), optionally only near
// an expected place on it, or at the projections of known space points.
// The similarity is the colour-window correlation of
// CCorrespondingPointGroup; this class chooses the candidates and keeps the
// results by image pair and by image.  Its lists only grow.
#pragma once

#include <vector>

#include "coordix/array_1d.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"
#include "img/image.h"
#include "rastrum/analysis/corresponding_point.h"
#include "shape/plane_lines.h"

// One image's matched points and, for each, the index of the input point it
// belongs to.
struct SImagePoints {
  int imageID = 0;
  C1DArray<C2DCoordinate> points;
  C1DArray<int> indices;
};

class CEpipolarPointGroup {
 public:
  CEpipolarPointGroup() = default;
  CEpipolarPointGroup(const CEpipolarPointGroup&) = default;
  CEpipolarPointGroup& operator=(const CEpipolarPointGroup&) = default;
  virtual ~CEpipolarPointGroup() = default;

  // Matches each point of the first image (ids a, b: 0 and 1, either order)
  // against the pixels of its epipolar line in the second image that lie
  // more than 5 px inside it; correlation threshold 0.7.  A point closer
  // than 5 px to the first image's border has no match.  True when a match
  // was accepted: one pair record (a, b) and the two image records are then
  // appended.  Every call appends one line per point, also when it fails;
  // refused identifiers change nothing.
  bool TemplateMatchingOnEpipolarLine(const CImage& first, int a, const CImage& second, int b,
                                      const C1DArray<C2DCoordinate>& points, C33Matrix F);
  // As above, scanning only the 41 rows (steep lines) or columns centred on
  // the point moved by the expected displacement (dx, dy).
  bool TemplateMatchingOnEpipolarSegment(const CImage& first, int a, const CImage& second, int b,
                                         const C1DArray<C2DCoordinate>& points, double dx,
                                         double dy, C33Matrix F);
  // For each space point seen more than 5 px inside both images: the corner
  // of the first image near its projection (at most 20 in a 40 px window)
  // that best matches the window at its projection in the second image.
  // True when one was found: one image record (a) is appended.
  bool TemplateMatchingByProjection(const CImage& first, int a, const CImage& second, int b,
                                    const C1DArray<C3DVector>& points, C33Matrix R1, C3DVector t1,
                                    C33Matrix R2, C3DVector t2, double f1, C2DVector c1, double f2,
                                    C2DVector c2);
  // Appends f (x / z, y / z) + c of R X + t for each point; true when out
  // then holds a point.
  bool ProjectPoints(const C1DArray<C3DVector>& points, C33Matrix R, C3DVector t, double f,
                     C2DVector c, C1DArray<C2DCoordinate>& out);
  // The matches of the first pair record (a, b), in that order, into out;
  // whether out then holds a point (out unchanged when there is no record).
  bool GetMatchedPoints(int a, int b, C1DArray<CCorrespondingPoint>& out) const;
  // The first image record of the identifier; false when there is none.
  bool GetImagePoints(int id, SImagePoints& out) const;
  // Every epipolar line computed so far, in call order.
  const std::vector<CEpipolarLine>& GetEpipolarLines() const { return m_lines; }

 private:
  // The candidates along a line; `segment` limits the scan to 41 rows or
  // columns around `centre`.
  bool MatchOnLines(const CImage& first, int a, const CImage& second, int b,
                    const C1DArray<C2DCoordinate>& points, const C33Matrix& F, bool segment,
                    double dx, double dy);

  std::vector<CEpipolarLine> m_lines;
  std::vector<SImagePoints> m_images;
  std::vector<SImageCnv> m_pairs;
};
