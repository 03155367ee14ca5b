// Plane-scene camera optimiser: fits, by Levenberg-Marquardt, the poses of n
// cameras that photographed one flat scene together with that plane, to
// integer image points matched between the photographs.  Each observed
// point is transferred from one picture to another through the plane; the
// fit minimises the weighted squared transfer errors in pixels.
//
// Parameters (radians; picture 0 is the reference, rotation 0 and
// translation 0, and has none):
//   p0, p1   polar and azimuth angle of the plane normal
//            n = (sin t cos p, sin t sin p, cos t)
//   p2       plane offset d: the plane is n . X = d in picture 0's frame
//   p3..p5   rotation vector of picture 1
//   p6, p7   direction of picture 1's translation (of length 1, the unit)
//   then per picture i >= 2: rotation vector p[6i-4..6i-2] and translation
//   p[6i-1..6i+1]
// A point X of picture 0's frame lies at R_i X + t_i in picture i's frame;
// all pictures share the table's focal length and principal point.
//
// Execute writes a progress trace to the standard output stream.
#pragma once

#include <memory>

#include "rastrum/panorama/feature_point.h"

class CMarquardt {
 public:
  // What makes a run fail: memory, or a damped matrix with a zero pivot.
  enum eERR_CHECK { eERR_MEMORY = 1, eERR_INVERSE = 2 };

  // The dense normal matrices are kept up to this many pictures (P = 2996,
  // four matrices of about 72 MB each).
  static constexpr int kMaxPictures = 500;

  // Every parameter starts at 10^power, the plane offset at 1.  Fewer than
  // two pictures (or an unusable table): "Invalid Feature Point Data", and
  // the object is unusable (P = -1).
  CMarquardt(int power, const CFeaturePointTable& table);
  // The same from the feature-point data file.
  CMarquardt(int power, const char* path);
  CMarquardt(const CMarquardt& src);
  CMarquardt& operator=(const CMarquardt&) = delete;
  virtual ~CMarquardt() = default;

  // Runs the fit from the damping 10^lambda.  The number of iterations done
  // (1001 at the iteration limit), or 0 after a failure; the parameters hold
  // the last accepted values.
  int Execute(int lambda);
  // The error E: half the weighted sum of squared transfer errors over every
  // ordered pair of pictures and point both see.  -1 when out of memory.
  double CalcError() const;
  // Half the weight of every term of E: the error at a weighted mean squared
  // transfer error of 1 pixel^2.
  double CalcTarget() const;
  // Writes the error and the parameters.
  void PrintParam() const;

  int GetParamCount() const { return m_P; }
  double* GetParam() { return m_p.get(); }
  const double* GetParam() const { return m_p.get(); }
  const CFeaturePointTable& GetTable() const { return m_table; }

  // The rotation matrix of the rotation vector r (row-major).
  static void CalcRotateMatrix(const double r[3], double R[9]);
  // dR[k][.]: the derivative of that matrix by r_k.
  static void CalcRotateMatrixDerivative(const double r[3], double dR[3][9]);
  // Derivatives of the residual of point j transferred from picture a to b:
  // jx[k], jy[k] by parameter k (P values each).  False when either picture
  // misses the point (or an index lies outside the table).
  bool CalcJacobian(int a, int b, int j, double* jx, double* jy) const;
  // The residual of point j transferred from a to b, in pixels.
  bool CalcResidual(int a, int b, int j, double& rx, double& ry) const;
  // Brings the angles into range and the rotation vectors under one turn.
  void NormalizeParam();
  // A^-1 by Gauss-Jordan with partial pivoting; false at a zero pivot.
  static bool InverseMatrix(const double* A, double* Ainv, int n);

 private:
  struct Pose {
    double r[3];
    double R[9];
    double t[3];
  };
  void Init(int power);
  // Whether picture i sees point j (false for indices outside the table or
  // an unusable object).
  bool Observed(int i, int j) const;
  Pose GetPose(int i) const;
  void PlaneNormal(double n[3]) const;
  // Picture a's point j through the plane into picture 0's frame (X) and
  // into picture b's frame (P).
  bool TransferPoint(int a, int b, int j, double X[3], double P[3]) const;
  bool CalcNormalEquation(double* beta, double* alpha) const;
  void PrintLine(const char* head, int k, double E, int lambda) const;

  std::unique_ptr<double[]> m_p;
  int m_P = -1;
  CFeaturePointTable m_table;
};
