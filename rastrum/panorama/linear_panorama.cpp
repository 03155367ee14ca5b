/*
 * Turns matched image points into camera rotations and focal lengths, then projects the pictures
 * through those cameras onto one plane and blends them. In CalcParam, shared point counts choose
 * which image pair to try next, a homography supplies the pair's starting values, and Marquardt
 * refines first the single pairs and then the whole linked set. Rotations turn panorama directions
 * into camera directions, so going from a pixel back to the plane uses the transposed matrix.
 * m_meanFocalLength joins the two stages: CalcParam sets it and Create refuses to run unless it is
 * positive. The progress callback can stop either stage by returning false.
 */
#include "rastrum/panorama/linear_panorama.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "coordix/homography.h"

namespace {

// The stage names callers of the photo family compare against, in their
// Shift-JIS (CP932) bytes: "カメラ位置を算出" and "パノラマ画像を生成".
const std::string kCameraStage = "\x83\x4A\x83\x81\x83\x89\x88\xCA\x92\x75\x82\xF0\x8E\x5A\x8F\x6F";
const std::string kImageStage =
    "\x83\x70\x83\x6D\x83\x89\x83\x7D\x89\xE6\x91\x9C\x82\xF0\x90\xB6\x90\xAC";

// A fitted rotation must stay under a 30-degree turn from the mean view
// (pi taken as 3.1415).
constexpr double kMaxRotation = 3.1415 * 60 / 360;

// Zero is a valid coordinate, so a point on the first column or row takes part; one negative
// coordinate is enough to drop it.
bool Seen(const C2DCoordinate& p) { return p.GetData(0) >= 0 && p.GetData(1) >= 0; }

// The vector's direction is the turn axis and its length the angle in radians: (0, 0.1, 0) is a
// turn of 0.1 about y.
CRotateMatrix RotationOf(double rx, double ry, double rz) {
  return CRotateMatrix(CRotateVector(C3DVector(rx, ry, rz)));
}

}  // namespace

// The callback is copied too, so a copy reports its progress to the same function.
CLinearPanorama::CLinearPanorama(const CLinearPanorama& other)
    : CPanorama(other), m_meanFocalLength(other.m_meanFocalLength), m_progress(other.m_progress) {}

CLinearPanorama& CLinearPanorama::operator=(const CLinearPanorama& other) {
  CPanorama::operator=(other);
  m_meanFocalLength = other.m_meanFocalLength;
  m_progress = other.m_progress;
  return *this;
}

// The limit is about 0.5236 radians: (0.3, 0.4, 0) has length 0.5 and passes, (0.4, 0.4, 0) has
// length 0.566 and is too large. Negating the less-than makes a NaN count as too large.
bool CLinearPanorama::IsRotationTooLarge(double rx, double ry, double rz) {
  return !(std::sqrt(rx * rx + ry * ry + rz * rz) < kMaxRotation);
}

// The outputs stay untouched on false. The centre is not rounded: a width of 801 gives cx = 400.5.
bool CLinearPanorama::GetCameraParam(double& focalLength, double& cx, double& cy) const {
  if (!(m_meanFocalLength > 0) || GetWidth() < 1 || GetHeight() < 1) return false;
  focalLength = m_meanFocalLength;
  cx = GetWidth() / 2.0;
  cy = GetHeight() / 2.0;
  return true;
}

// The result is an nImages x nImages table stored by rows with a zero diagonal. It stays empty
// below two images or four points, and GetLinkImageIDVec answers such a table with no pairs.
std::vector<int> CLinearPanorama::GetCorrespondingPointNumList(
    long nImages, long nPoints, const C1DArray<C2DCoordinate>& points) const {
  std::vector<int> counts;
  if (nImages < 2 || nPoints < 4) return counts;
  counts.assign(static_cast<std::size_t>(nImages) * nImages, 0);
  // The link count asks y > 0, unlike the rest of the fit.
  const auto seen = [&](long i, long k) {
    const C2DCoordinate& p = points[static_cast<int>(nPoints * i + k)];
    return p.GetData(0) >= 0 && p.GetData(1) > 0;
  };
  for (long p = 0; p < nImages; ++p)
    for (long q = p + 1; q < nImages; ++q) {
      int c = 0;
      for (long k = 0; k < nPoints; ++k)
        if (seen(p, k) && seen(q, k)) ++c;
      // Both halves are filled because the link search reads the row of the linked image, which
      // may have the higher index of the two.
      counts[nImages * p + q] = counts[nImages * q + p] = c;
    }
  return counts;
}

// Returns a flat list p0, q0, p1, q1, ... of a linked and an unlinked image, by falling point
// count. Nothing is linked here, so an unlinked image can appear with several partners. With only
// image 0 linked and counts of 40, 12 and 4 to images 1, 2 and 3, the list is 0, 1, 0, 2.
std::vector<int> CLinearPanorama::GetLinkImageIDVec(const std::vector<int>& counts,
                                                    const std::vector<bool>& linked) const {
  std::vector<int> pairs;
  const int n = static_cast<int>(linked.size());
  if (counts.size() != static_cast<std::size_t>(n) * n) return pairs;
  const auto listed = [&](int p, int q) {
    for (std::size_t e = 0; e + 1 < pairs.size(); e += 2)
      if (pairs[e] == p && pairs[e + 1] == q) return true;
    return false;
  };
  for (;;) {
    // Starting at 4 with a strict comparison asks for at least five shared points. On equal counts
    // the lower p wins, then the lower q.
    int best = 4, bp = -1, bq = -1;
    for (int p = 0; p < n; ++p) {
      if (!linked[p]) continue;
      for (int q = 0; q < n; ++q) {
        const int c = counts[static_cast<std::size_t>(n) * p + q];
        if (c > best && !linked[q] && !listed(p, q)) {
          best = c;
          bp = p;
          bq = q;
        }
      }
    }
    if (bp < 0) return pairs;
    pairs.push_back(bp);
    pairs.push_back(bq);
  }
}

// Gives starting values for a pair: the rotation turns directions of camera j into camera i, and
// focal holds i's and j's focal lengths. Both outputs are written after the last check, so on
// false the caller's own defaults stand.
bool CLinearPanorama::CalcCameraParamFromH(long nImages, long nPoints,
                                           const C1DArray<C2DCoordinate>& points,
                                           const C1DArray<CCameraParam>& cameras, int i, int j,
                                           CRotateMatrix& rotation, double focal[2]) const {
  if (cameras.GetSize() != nImages || points.GetSize() != nImages * nPoints || i < 0 ||
      i >= nImages || j < 0 || j >= nImages)
    return false;
  const CIntrinsicParam& ki = cameras[i].GetIntrinsicParam();
  const CIntrinsicParam& kj = cameras[j].GetIntrinsicParam();
  const double fi = ki.GetFocalLength(), fj = kj.GetFocalLength();
  const C2DCoordinate& ppi = ki.GetPrincipalPoint();
  const C2DCoordinate& ppj = kj.GetPrincipalPoint();
  C1DArray<C2DCoordinate> I, J;
  for (long k = 0; k < nPoints; ++k) {
    const C2DCoordinate& a = points[static_cast<int>(nPoints * i + k)];
    const C2DCoordinate& b = points[static_cast<int>(nPoints * j + k)];
    if (!Seen(a) || !Seen(b)) continue;
    const int e = I.GetSize();
    // The arrays grow by one entry per shared point, which relies on SetSize keeping the entries
    // already stored.
    if (!I.SetSize(e + 1) || !J.SetSize(e + 1)) return false;
    I[e] = C2DCoordinate((a.GetData(0) - ppi.GetData(0)) / fi, (a.GetData(1) - ppi.GetData(1)) / fi,
                         ECS_NORMALIZED);
    J[e] = C2DCoordinate((b.GetData(0) - ppj.GetData(0)) / fj, (b.GetData(1) - ppj.GetData(1)) / fj,
                         ECS_NORMALIZED);
  }
  CHomographyMatrix H;
  double residual = 0;
  if (!H.Create(I, J, residual)) return false;
  // A homography is known only up to a factor, sign included. A positive last element suits views
  // less than 90 degrees apart; with the opposite sign, U Vᵀ below would be a reflection instead
  // of a rotation.
  if (H.GetData(2, 2) < 0) H *= -1.0;
  const auto h = [&](int r, int c) { return H.GetData(r - 1, c - 1); };
  // H with its first two columns scaled by sj should have rows that are orthogonal, the first two
  // equally long. Each of M, N, P and Q is the factor of sj squared in one of these four
  // conditions.
  const double M = h(1, 1) * h(1, 1) + h(1, 2) * h(1, 2) - h(2, 1) * h(2, 1) - h(2, 2) * h(2, 2);
  const double N = h(1, 1) * h(2, 1) + h(1, 2) * h(2, 2);
  const double P = h(1, 1) * h(3, 1) + h(1, 2) * h(3, 2);
  const double Q = h(2, 1) * h(3, 1) + h(2, 2) * h(3, 2);
  // The four conditions are linear in sj squared, and this is their least-squares solution. The
  // absolute value keeps the root real when noise makes the quotient negative.
  double sj =
      std::sqrt(std::fabs(-((h(1, 3) * h(1, 3) - h(2, 3) * h(2, 3)) * M + h(1, 3) * h(2, 3) * N +
                            h(1, 3) * h(3, 3) * P + h(2, 3) * h(3, 3) * Q)) /
                (M * M + N * N + P * P + Q * Q));
  // Once sj is applied, rows 1 and 3 differ in length by the factor si, so si squared is the ratio
  // of their squared lengths.
  double si =
      std::sqrt(std::fabs((sj * sj * (h(1, 1) * h(1, 1) + h(1, 2) * h(1, 2)) + h(1, 3) * h(1, 3)) /
                          (sj * sj * (h(3, 1) * h(3, 1) + h(3, 2) * h(3, 2)) + h(3, 3) * h(3, 3))));
  // The scales are relative to the nominal focal lengths, so 1 returns a fixed camera's own value
  // unchanged.
  if (ki.IsFixedIntrinsicParam()) si = 1;
  if (kj.IsFixedIntrinsicParam()) sj = 1;
  focal[0] = si * fi;
  focal[1] = sj * fj;
  C33Matrix A;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      A.GetData(r, c) = H.GetData(r, c) * (r < 2 ? 1 / si : 1.0) * (c < 2 ? sj : 1.0);
  // Dropping the singular values and keeping U Vᵀ removes the common factor of A and any stretch
  // due to noise, leaving the nearest rotation.
  C33Matrix U, S, V;
  A.GetSingularValueDecomposition(U, S, V, true);
  rotation = CRotateMatrix(U * V.GetTransposedMatrix());
  return true;
}

// Refines one pair with image i as the reference, so the returned rotation turns directions of
// camera i into camera j, the opposite sense to CalcCameraParamFromH. CalcParam multiplies these
// rotations in that sense.
bool CLinearPanorama::CalcCameraParamOfTwoImage(long nImages, long nPoints,
                                                const C1DArray<C2DCoordinate>& points,
                                                const C1DArray<CCameraParam>& cameras,
                                                const int pair[2], CRotateMatrix& rotation,
                                                double focal[2]) const {
  const int i = pair[0], j = pair[1];
  if (cameras.GetSize() != nImages || points.GetSize() != nImages * nPoints || i < 0 ||
      i >= nImages || j < 0 || j >= nImages)
    return false;
  // Without a homography the fit starts from the identity and the nominal
  // focal lengths.
  CRotateMatrix R0;
  focal[0] = cameras[i].GetIntrinsicParam().GetFocalLength();
  focal[1] = cameras[j].GetIntrinsicParam().GetFocalLength();
  CalcCameraParamFromH(nImages, nPoints, points, cameras, i, j, R0, focal);

  const CRotateVector r1(CRotateMatrix(R0.GetTransposedMatrix()));
  // Camera 0 gets practically no rotation; 1e-8 keeps its vector longer than the 1e-10 below which
  // the fit leaves the rotation derivatives at zero. The transposed matrix above turns the
  // homography's j-to-i rotation into camera j's own.
  std::vector<double> cams = {1e-8,          0,       0, focal[0], r1.GetData(0), r1.GetData(1),
                              r1.GetData(2), focal[1]};
  C1DArray<C2DCoordinate> obs;
  if (!obs.SetSize(static_cast<int>(2 * nPoints))) return false;
  for (long k = 0; k < nPoints; ++k) {
    obs[static_cast<int>(k)] = points[static_cast<int>(nPoints * i + k)];
    obs[static_cast<int>(nPoints + k)] = points[static_cast<int>(nPoints * j + k)];
  }
  C1DArray<CCameraParam> pairCams;
  if (!pairCams.SetSize(2)) return false;
  // Order matters: Marquardt holds the rotation of camera 0, so the reference image i must come
  // first, matching both obs and cams.
  pairCams[0] = cameras[i];
  pairCams[1] = cameras[j];
  const C2DCoordinate& ppi = cameras[i].GetIntrinsicParam().GetPrincipalPoint();
  std::vector<double> pts(3 * static_cast<std::size_t>(nPoints));
  for (long k = 0; k < nPoints; ++k) {
    const C2DCoordinate& a = obs[static_cast<int>(k)];
    const C2DCoordinate& b = obs[static_cast<int>(nPoints + k)];
    if (Seen(a) && Seen(b)) {
      // The point is placed on image i's own plane at Z = focal[0], so its starting projection
      // falls exactly on the observation in i and the initial error lies in image j.
      pts[3 * k] = a.GetData(0) - ppi.GetData(0);
      pts[3 * k + 1] = a.GetData(1) - ppi.GetData(1);
      pts[3 * k + 2] = focal[0];
    } else {
      pts[3 * k + 2] = -1;  // left out of the fit
    }
  }
  // On failure rotation is untouched but focal already holds the starting values, so the caller
  // must not use it.
  if (!Marquardt(static_cast<int>(nPoints), 2, obs, pairCams, pts, cams)) return false;
  rotation = RotationOf(cams[4], cams[5], cams[6]);
  focal[0] = cams[3];
  focal[1] = cams[7];
  return true;
}

// Until the final stage, a cancelled run leaves cameras and errors as they were passed in. The
// errors array may be longer than nImages; the extra records are not touched.
bool CLinearPanorama::CalcParam(long nImages, long nPoints, const C1DArray<C2DCoordinate>& points,
                                C1DArray<CCameraParam>& cameras,
                                C1DArray<CLinearPanoramaError>& errors) {
  // Arrays of other counts would be read or written past their ends.
  if (nImages < 0 || nPoints < 0 || nImages > INT_MAX || nPoints > INT_MAX ||
      nImages * nPoints > INT_MAX || cameras.GetSize() != nImages ||
      points.GetSize() != nImages * nPoints || errors.GetSize() < nImages)
    return false;
  const int nI = static_cast<int>(nImages);
  const int nP = static_cast<int>(nPoints);
  const auto report = [&](double percent) {
    return m_progress == nullptr || m_progress(kCameraStage, percent);
  };
  const auto failAll = [&](int u) {
    errors[u].failed = true;
    errors[u].notLinked = true;
  };

  const std::vector<int> counts = GetCorrespondingPointNumList(nImages, nPoints, points);
  std::vector<bool> linked(nI, false);
  if (nI > 0) linked[0] = true;
  int start = 0;
  std::vector<std::pair<int, int>> links;
  std::vector<CRotateMatrix> pairRotations;
  std::vector<std::array<double, 2>> pairFocals;
  if (!report(0)) return false;

  if (nI > 0) {
    for (;;) {
      // The list is rebuilt after each accepted link because the new image opens new pairs. A pair
      // whose fit failed stays unlinked and can be tried again in the next round.
      const std::vector<int> candidates = GetLinkImageIDVec(counts, linked);
      bool accepted = false;
      for (std::size_t e = 0; e + 1 < candidates.size(); e += 2) {
        const int pair[2] = {candidates[e], candidates[e + 1]};
        CRotateMatrix R;
        double focal[2];
        if (!CalcCameraParamOfTwoImage(nImages, nPoints, points, cameras, pair, R, focal)) continue;
        pairRotations.push_back(R);
        pairFocals.push_back({focal[0], focal[1]});
        linked[pair[1]] = true;
        links.emplace_back(pair[0], pair[1]);
        if (!report(100.0 * static_cast<double>(links.size()) / nI)) return false;
        accepted = true;
        break;
      }
      if (accepted) continue;
      // Once a link exists the start image must stay, since the chain is measured from it. Before
      // that, linked holds a single image, and a start that links to nothing is replaced by the
      // next one: 0, then 1, up to the last.
      if (!links.empty()) break;
      int u = -1;
      for (int v = 0; v < nI; ++v)
        if (linked[v] && v != nI - 1) {
          u = v;
          break;
        }
      if (u < 0) break;
      linked[u] = false;
      linked[u + 1] = true;
      start = u + 1;
    }
  }

  if (links.empty()) {
    for (int u = 0; u < nI; ++u) failAll(u);
    report(100);
    return false;
  }

  // Chain the pair rotations from the start image.
  std::vector<double> table(4 * static_cast<std::size_t>(nI), 0.0);
  table[4 * start] = 1e-8;
  // Only the start image was linked when the first pair was accepted, so that pair's first focal
  // length belongs to it.
  table[4 * start + 3] = pairFocals[0][0];
  for (std::size_t e = 0; e < links.size(); ++e) {
    const int p = links[e].first, q = links[e].second;
    // Links are stored in the order they were made, so p's row is filled before it is read.
    // Start-to-p followed by p-to-q gives start-to-q; swapping the factors would break the chain.
    const CRotateMatrix Rq(pairRotations[e] *
                           RotationOf(table[4 * p], table[4 * p + 1], table[4 * p + 2]));
    const CRotateVector rq(Rq);
    for (int c = 0; c < 3; ++c) table[4 * q + c] = rq.GetData(c);
    table[4 * q + 3] = pairFocals[e][1];
  }

  // Re-centre on the mean rotation: the panorama looks along the mean view.
  std::vector<int> used;
  // From here cameras are numbered by position in used, in ascending image order. Camera 0, whose
  // rotation the bundle fit holds, is therefore the lowest linked image and not necessarily the
  // start.
  for (int u = 0; u < nI; ++u)
    if (linked[u]) used.push_back(u);
  const int nCams = static_cast<int>(used.size());
  double mean[4] = {0, 0, 0, 0};
  for (int u : used)
    for (int c = 0; c < 4; ++c) mean[c] += table[4 * u + c];
  for (double& m : mean) m /= nCams;
  // This average comes from the pair fits and is set before the bundle fit, so it does not follow
  // the focal lengths refined there.
  m_meanFocalLength = mean[3];
  const double F = mean[3];
  const C33Matrix meanT = RotationOf(mean[0], mean[1], mean[2]).GetTransposedMatrix();
  std::vector<double> cams(4 * static_cast<std::size_t>(nCams));
  std::vector<CRotateMatrix> Rm(nCams);
  for (int m = 0; m < nCams; ++m) {
    const int u = used[m];
    // Multiplying by the transposed mean on the right makes the mean view the new zero: turns of 0
    // and 0.2 about y have the mean 0.1 and become -0.1 and 0.1.
    Rm[m] = CRotateMatrix(RotationOf(table[4 * u], table[4 * u + 1], table[4 * u + 2]) * meanT);
    const CRotateVector r(Rm[m]);
    for (int c = 0; c < 3; ++c) cams[4 * m + c] = r.GetData(c);
    cams[4 * m + 3] = table[4 * u + 3];
  }

  C1DArray<C2DCoordinate> obs;
  C1DArray<CCameraParam> fitCams;
  if (!obs.SetSize(nCams * nP) || !fitCams.SetSize(nCams)) return false;
  for (int m = 0; m < nCams; ++m) {
    for (int k = 0; k < nP; ++k) obs[nP * m + k] = points[nP * used[m] + k];
    fitCams[m] = cameras[used[m]];
  }
  std::vector<double> pts(3 * static_cast<std::size_t>(nP), 0.0);
  for (int k = 0; k < nP; ++k) {
    double sx = 0, sy = 0;
    int count = 0;
    for (int m = 0; m < nCams; ++m) {
      const C2DCoordinate& o = obs[nP * m + k];
      if (!Seen(o)) continue;
      const C2DCoordinate& pp = cameras[used[m]].GetIntrinsicParam().GetPrincipalPoint();
      // The observed ray is turned back into the panorama frame, then stretched to meet the plane
      // Z = F. The start point is the average over the images that see it: hits at x = 100 and 104
      // give 102.
      const C3DVector d =
          Rm[m].GetTransposedMatrix() *
          C3DVector(o.GetData(0) - pp.GetData(0), o.GetData(1) - pp.GetData(1), cams[4 * m + 3]);
      sx += d.GetData(0) * F / d.GetData(2);
      sy += d.GetData(1) * F / d.GetData(2);
      ++count;
    }
    // A point that no linked image sees keeps Z = 0, which makes Marquardt hold it instead of
    // fitting it.
    if (count > 0) {
      pts[3 * k] = sx / count;
      pts[3 * k + 1] = sy / count;
      pts[3 * k + 2] = F;
    }
  }

  bool result = true;
  // Unlinked images are recorded before the fit, so their marks do not depend on its outcome.
  for (int u = 0; u < nI; ++u)
    if (!linked[u]) {
      failAll(u);
      result = false;
    }

  if (Marquardt(nP, nCams, obs, fitCams, pts, cams)) {
    for (int m = 0; m < nCams; ++m) {
      const int u = used[m];
      errors[u] = CLinearPanoramaError();
      const double* r = &cams[4 * m];
      // An image turned too far keeps the camera it came with, while the others still receive
      // their fitted values. Result false therefore does not mean that no camera changed.
      if (!IsRotationTooLarge(r[0], r[1], r[2])) {
        cameras[u].GetExtrinsicParam().SetRotateMatrix(RotationOf(r[0], r[1], r[2]));
        cameras[u].GetIntrinsicParam().SetFocalLength(r[3]);
      } else {
        errors[u].failed = true;
        errors[u].rotationTooLarge = true;
        result = false;
      }
    }
  } else {
    result = false;
  }
  if (!report(100)) return false;
  return result;
}

// Works in two passes: the picture corners are projected onto the plane to get the size, then each
// output pixel is projected back into the pictures that may cover it. Rotations and focal lengths
// are taken from cameras, which must match images one to one.
bool CLinearPanorama::Create(const C1DArray<CPixelArray>& images,
                             const C1DArray<CCameraParam>& cameras, long, long) {
  const int n = images.GetSize();
  const double F = m_meanFocalLength;
  if (!(F > 0) || cameras.GetSize() != n || n < 1) return false;

  struct View {
    double R[9];
    double f, ppx, ppy, w, h;
    double minX, minY, maxX, maxY;
  };
  std::vector<View> views(n);
  double gMinX = 0, gMaxX = 0, gMinY = 0, gMaxY = 0;
  for (int i = 0; i < n; ++i) {
    View& s = views[i];
    const C33Matrix& R = cameras[i].GetExtrinsicParam().GetRotateMatrix();
    for (int e = 0; e < 9; ++e) s.R[e] = R.GetData(e / 3, e % 3);
    s.f = cameras[i].GetIntrinsicParam().GetFocalLength();
    s.ppx = cameras[i].GetIntrinsicParam().GetPrincipalPoint().GetData(0);
    s.ppy = cameras[i].GetIntrinsicParam().GetPrincipalPoint().GetData(1);
    s.w = images[i].GetWidth();
    s.h = images[i].GetHeight();
    const double corners[4][2] = {
        {-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {-s.w / 2, s.h / 2}, {s.w / 2, s.h / 2}};
    for (int c = 0; c < 4; ++c) {
      const double x = corners[c][0], y = corners[c][1], z = s.f;
      // Rᵀ · (x, y, f)
      const double rx = s.R[0] * x + s.R[3] * y + s.R[6] * z;
      const double ry = s.R[1] * x + s.R[4] * y + s.R[7] * z;
      const double rz = s.R[2] * x + s.R[5] * y + s.R[8] * z;
      // A corner turned away from the plane gives no footprint that bounds
      // the picture.
      if (!(rz > 0)) return false;
      const double px = rx * F / rz, py = ry * F / rz;
      // Rejects NaN and keeps the conversions to long in range; the width and height, below 2e9,
      // then also fit an int.
      if (!(std::fabs(px) < 1e9 && std::fabs(py) < 1e9)) return false;
      if (c == 0) {
        s.minX = s.maxX = px;
        s.minY = s.maxY = py;
      } else {
        s.minX = std::min(s.minX, px);
        s.maxX = std::max(s.maxX, px);
        s.minY = std::min(s.minY, py);
        s.maxY = std::max(s.maxY, py);
      }
      // Bounds are cut toward zero while the comparison uses the exact value: corners from -100.7
      // to 250.9 give minX = -100 and a width of 350.
      const double tx = static_cast<long>(px), ty = static_cast<long>(py);
      if (i == 0 && c == 0) {
        gMinX = gMaxX = tx;
        gMinY = gMaxY = ty;
      } else {
        if (gMinX > px) gMinX = tx;
        if (gMaxX < px) gMaxX = tx;
        if (gMinY > py) gMinY = ty;
        if (gMaxY < py) gMaxY = ty;
      }
    }
  }
  const long minX = static_cast<long>(gMinX), minY = static_cast<long>(gMinY);
  const long width = static_cast<long>(gMaxX) - minX, height = static_cast<long>(gMaxY) - minY;
  if (!rastrum::PanoramaSizeOk(width, height)) return false;
  if (!Resize(static_cast<int>(width), static_cast<int>(height))) return false;

  // The pointer runs through the whole image at 3 bytes a pixel, so rows must follow each other
  // without padding.
  unsigned char* out = GetPixelPtr();
  for (long y = 0; y < height; ++y) {
    const double Y = static_cast<double>(minY + y);
    for (long x = 0; x < width; ++x, out += 3) {
      const double X = static_cast<double>(minX + x);
      double S0 = 0, S1 = 0, S2 = 0, W = 0;
      for (int i = 0; i < n; ++i) {
        const View& s = views[i];
        // The bounding box is a cheap first test that spares the projection for pictures far from
        // this pixel; the exact test on u and v follows.
        if (!(s.minX < X && X < s.maxX && s.minY < Y && Y < s.maxY)) continue;
        const double dx = s.R[0] * X + s.R[1] * Y + s.R[2] * F;
        const double dy = s.R[3] * X + s.R[4] * Y + s.R[5] * F;
        const double dz = s.R[6] * X + s.R[7] * Y + s.R[8] * F;
        const double u = s.ppx + s.f * dx / dz;
        const double v = s.ppy + s.f * dy / dz;
        // The strict upper limits keep the truncated column and row inside the picture, and a NaN
        // fails the test as well.
        if (!(0 < u && u < s.w && 0 < v && v < s.h)) continue;
        // The weight falls off linearly from the principal point; for a
        // principal point off the centre a factor would turn negative on the
        // far side, so it stops at 0 there.
        const double weight = std::max(0.0, s.ppx - std::fabs(u - s.ppx) + 1) *
                              std::max(0.0, s.ppy - std::fabs(v - s.ppy) + 1);
        // With the principal point at (320, 240), a sample there weighs 321 * 241 = 77361, while u
        // = 620, v = 240 weighs 21 * 241 = 5061. Pictures thus fade out toward their edges and
        // seams stay soft.
        if (weight == 0) continue;
        // The sample is the pixel containing (u, v), without interpolation: u = 10.9 reads column
        // 10.
        const unsigned char* p =
            images[i].GetPixelPtr() +
            (static_cast<std::size_t>(v) * images[i].GetWidth() + static_cast<std::size_t>(u)) * 3;
        S0 += weight * p[2];
        S1 += weight * p[1];
        S2 += weight * p[0];
        W += weight;
      }
      // Dividing by the weight sum keeps brightness independent of how many pictures overlap. A
      // pixel that no picture covers has no sum to divide by and turns black.
      if (W > 0) {
        out[2] = static_cast<unsigned char>(std::clamp(static_cast<int>(S0 / W), 0, 255));
        out[1] = static_cast<unsigned char>(std::clamp(static_cast<int>(S1 / W), 0, 255));
        out[0] = static_cast<unsigned char>(std::clamp(static_cast<int>(S2 / W), 0, 255));
      } else {
        out[0] = out[1] = out[2] = 0;
      }
    }
    // Stopping here leaves the image at its new size with only the rows so far rendered. The last
    // row still reports less than 100, so the final 100 is sent after the loop.
    if (m_progress != nullptr &&
        !m_progress(kImageStage, 100.0 * static_cast<double>(y) / static_cast<double>(height)))
      return false;
  }
  if (m_progress != nullptr && !m_progress(kImageStage, 100)) return false;
  return true;
}
