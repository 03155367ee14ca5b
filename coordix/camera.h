// Camera parameters of the photo digitizer family: the intrinsic part
// (principal point, focal length in pixels, fixed flag), the extrinsic part
// (rotation and translation from the object frame into the camera frame)
// and their union CCameraParam with the pinhole reprojection.
#pragma once

#include "coordix/general_matrix.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

class CIntrinsicParam {
 public:
  CIntrinsicParam() = default;
  CIntrinsicParam(const C2DCoordinate& pp, double f) : m_pp(pp), m_f(f) {}
  CIntrinsicParam(const CIntrinsicParam&) = default;
  virtual ~CIntrinsicParam() = default;
  CIntrinsicParam& operator=(const CIntrinsicParam&) = default;

  const C2DCoordinate& GetPrincipalPoint() const { return m_pp; }
  void SetPrincipalPoint(const C2DCoordinate& pp) { m_pp = pp; }
  double GetFocalLength() const { return m_f; }
  void SetFocalLength(double f) { m_f = f; }
  double GetFocalLengthCovar() const { return m_fCovar; }
  void SetFocalLengthCovar(double c) { m_fCovar = c; }
  bool IsFixedIntrinsicParam() const { return m_fixed; }
  void SetFixedIntrinsicParam(bool fixed) { m_fixed = fixed; }
  C33Matrix GetIntrinsicMatrix() const;
  operator C33Matrix() const { return GetIntrinsicMatrix(); }

 private:
  C2DCoordinate m_pp;
  double m_f = 0.0;
  double m_fCovar = 0.0;
  bool m_fixed = false;
};

class CExtrinsicParam {
 public:
  CExtrinsicParam() = default;
  CExtrinsicParam(const CRotateMatrix& R, const C3DVector& t) : m_R(R), m_t(t) {}
  // A copy starts with zero covariance vectors; assignment copies them.
  CExtrinsicParam(const CExtrinsicParam& src) : m_R(src.m_R), m_t(src.m_t) {}
  // Moving relocates the object whole (an array that grows moves its
  // elements), so the covariance vectors go along.
  CExtrinsicParam(CExtrinsicParam&&) noexcept = default;
  virtual ~CExtrinsicParam() = default;
  CExtrinsicParam& operator=(const CExtrinsicParam&) = default;
  CExtrinsicParam& operator=(CExtrinsicParam&&) noexcept = default;

  const CRotateMatrix& GetRotateMatrix() const { return m_R; }
  void SetRotateMatrix(const CRotateMatrix& R) { m_R = R; }
  const C3DVector& GetTranslateVector() const { return m_t; }
  void SetTranslateVector(const C3DVector& t) { m_t = t; }
  const C3DVector& GetRotateCovarVector() const { return m_rCovar; }
  void SetRotateCovarVector(const C3DVector& c) { m_rCovar = c; }
  const C3DVector& GetTranslateCovarVector() const { return m_tCovar; }
  void SetTranslateCovarVector(const C3DVector& c) { m_tCovar = c; }
  CMNMatrix GetExtrinsicMatrix() const;
  operator CMNMatrix() const { return GetExtrinsicMatrix(); }
  // R X + t, untagged.
  C3DCoordinate Apply(const C3DCoordinate& X) const;
  // The motion from b's camera frame into a's: R = Ra Rb^T, t = ta - R tb.
  void SetDifferenceTwoExtrinsicParams(const CExtrinsicParam& a, const CExtrinsicParam& b);

 private:
  CRotateMatrix m_R;
  C3DVector m_t;
  C3DVector m_rCovar;
  C3DVector m_tCovar;
};

class CCameraParam {
 public:
  CCameraParam() = default;
  CCameraParam(const CCameraParam& src) : m_in(src.m_in), m_ex(src.m_ex) {}
  CCameraParam(const CIntrinsicParam& in, const CExtrinsicParam& ex) : m_in(in), m_ex(ex) {}
  CCameraParam(CCameraParam&&) noexcept = default;
  virtual ~CCameraParam() = default;
  CCameraParam& operator=(const CCameraParam&) = default;
  CCameraParam& operator=(CCameraParam&&) noexcept = default;

  CIntrinsicParam& GetIntrinsicParam() { return m_in; }
  const CIntrinsicParam& GetIntrinsicParam() const { return m_in; }
  CExtrinsicParam& GetExtrinsicParam() { return m_ex; }
  const CExtrinsicParam& GetExtrinsicParam() const { return m_ex; }
  void SetIntrinsicParam(const CIntrinsicParam& in) { m_in = in; }
  void SetExtrinsicParam(const CExtrinsicParam& ex) { m_ex = ex; }

  // Projects X into the image; false (p untouched) when X lies in the
  // plane of the camera centre.
  bool GetReprojectionPoint(const C3DCoordinate& X, C2DCoordinate& p) const;
  bool CalcReprojectionErrorNorm(const C3DCoordinate& X, const C2DCoordinate& q, double& e) const;

 private:
  CIntrinsicParam m_in;
  CExtrinsicParam m_ex;
};
