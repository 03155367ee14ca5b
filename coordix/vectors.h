// Plane and space vectors and points of the Coordix library, each carrying
// the frame tag of ECoordinateSystem. Plain values: nothing here allocates.
#pragma once

#include "coordix/coordix_common.h"

// Declares value types for plane and space vectors, and point types derived from them that add
// tagged constructors and frame changes but no data. Components and tag live in the vector bases,
// so a point can be used as a vector without losing its tag. Arithmetic returns the vector types;
// to get a point back, the caller constructs one and names the tag. The matrix, camera and space
// classes are only declared ahead, so plane-vector members that need their definitions have their
// bodies elsewhere.
class C3DVector;
class C3DCoordinate;
class C22Matrix;
class C33Matrix;
class CIntrinsicParam;

// A default vector is (0, 0) with ECS_NONE. The tag describes the frame but is not enforced:
// operands with different tags combine without complaint.
class C2DVector {
 public:
  C2DVector() = default;
  C2DVector(const C2DVector&) = default;
  // Leaves the tag at ECS_NONE; outside code adds one with SetCoordinateSystem or by building a
  // C2DCoordinate.
  C2DVector(double x, double y) : m_x(x), m_y(y) {}
  explicit C2DVector(const C3DVector& v);
  // p must point to at least two doubles; there is no null check. It is explicit so that a pointer
  // does not turn into a vector unnoticed.
  explicit C2DVector(const double* p) : m_x(p[0]), m_y(p[1]) {}
  virtual ~C2DVector() = default;

  // Any index but 0 means y, so -1 and 5 both reach m_y. The reference is writable, so an
  // assignment through a wrong index changes y.
  double& GetData(int i) { return i == 0 ? m_x : m_y; }
  const double& GetData(int i) const { return i == 0 ? m_x : m_y; }
  void GetVector(double& x, double& y) const {
    x = m_x;
    y = m_y;
  }
  void GetVector(double* p) const {
    p[0] = m_x;
    p[1] = m_y;
  }
  void SetData(int i, double v);
  // The setters replace components only; m_cs keeps its value even if the new numbers belong to
  // another frame.
  void SetVector(double x, double y) {
    m_x = x;
    m_y = y;
  }
  void SetVector(const double* p) {
    m_x = p[0];
    m_y = p[1];
  }
  void SetVector(const C3DVector& v);
  ECoordinateSystem GetCoordinateSystem() const { return m_cs; }
  void SetCoordinateSystem(ECoordinateSystem t) { m_cs = t; }

  double GetSquaredNorm() const { return m_x * m_x + m_y * m_y; }
  double GetNorm() const;
  // The bool result is the only sign of a zero vector; the other two normalising forms give the
  // vector back unchanged in that case.
  bool GetNormalizedVector(C2DVector& out) const;
  C2DVector GetNormalizedVector() const;
  const C2DVector& Normalize();

  C2DVector operator-() const { return C2DVector(-m_x, -m_y, m_cs); }
  C2DVector operator*(double s) const { return C2DVector(m_x * s, m_y * s, m_cs); }
  C2DVector operator/(double s) const;
  C2DVector& operator*=(double s);
  C2DVector& operator/=(double s);
  C2DVector operator+(const C2DVector& v) const {
    return C2DVector(m_x + v.m_x, m_y + v.m_y, m_cs);
  }
  // Reuses operator+, which takes the tag from this object, so the tag of the negated v has no
  // effect.
  C2DVector operator-(const C2DVector& v) const { return *this + (-v); }
  C2DVector& operator+=(const C2DVector& v);
  C2DVector& operator-=(const C2DVector& v);
  C2DVector& operator=(const C2DVector& v);
  bool operator==(const C2DVector& v) const;
  // Defined as the negation of ==, so both share one tolerance and a vector holding NaN is unequal
  // to itself.
  bool operator!=(const C2DVector& v) const { return !(*this == v); }

  double GetDotProduct(const C2DVector& v) const { return m_x * v.m_x + m_y * v.m_y; }
  // A signed scalar, the z component of the space product: (1, 2) with (3, 4) gives 1 * 4 - 2 * 3
  // = -2. Swapping the operands flips the sign.
  double GetCrossProduct(const C2DVector& v) const { return m_x * v.m_y - m_y * v.m_x; }
  C22Matrix GetOuterProduct(const C2DVector& v) const;
  // Replaces this vector by s * M * v + t, where v is its old value, and clears the tag; the space
  // version keeps it.
  bool Transform(const C22Matrix& M, const C2DVector& t, double s);

 protected:
  // Lets the operators hand their tag on to a result. It is protected, so outside code cannot call
  // it directly.
  C2DVector(double x, double y, ECoordinateSystem t) : m_x(x), m_y(y), m_cs(t) {}

  double m_x = 0.0;
  double m_y = 0.0;
  ECoordinateSystem m_cs = ECS_NONE;

  friend class C22Matrix;
};

C2DVector operator*(double s, const C2DVector& v);

// A point whose constructors name its frame. It adds no members, and a plain C2DVector does not
// convert to it implicitly, which forces the caller to state the tag.
class C2DCoordinate : public C2DVector {
 public:
  // Serves as the default constructor too. It is not explicit, so a bare tag converts to a point
  // at the origin of that frame.
  C2DCoordinate(ECoordinateSystem t = ECS_NONE) : C2DVector(0.0, 0.0, t) {}
  C2DCoordinate(const C2DCoordinate&) = default;
  // Only the components of v are used; its own tag is replaced by t without any conversion of the
  // numbers.
  C2DCoordinate(const C2DVector& v, ECoordinateSystem t)
      : C2DVector(v.GetData(0), v.GetData(1), t) {}
  C2DCoordinate(double x, double y, ECoordinateSystem t) : C2DVector(x, y, t) {}
  C2DCoordinate(const C3DCoordinate& p, ECoordinateSystem t);
  C2DCoordinate(const double* p, ECoordinateSystem t) : C2DVector(p[0], p[1], t) {}
  ~C2DCoordinate() override = default;

  C2DCoordinate& operator=(const C2DCoordinate& p);

  C2DCoordinate TransformDigitalToCentered(const C2DCoordinate& pp) const;
  C2DCoordinate TransformCenteredToDigital(const C2DCoordinate& pp) const;
  // Check the tag of the result: with f equal to 0 it is ECS_CENTERED instead of ECS_NORMALIZED.
  C2DCoordinate TransformDigitalToNormalized(const C2DCoordinate& pp, double f) const;
  C2DCoordinate TransformNormalizedToDigital(const C2DCoordinate& pp, double f) const;
  C2DCoordinate TransformDigitalToNormalized(const CIntrinsicParam& k) const;
  C2DCoordinate TransformNormalizedToDigital(const CIntrinsicParam& k) const;
};

// Follows the same tag and tolerance rules as C2DVector, with a third component.
class C3DVector {
 public:
  C3DVector() = default;
  C3DVector(const C3DVector&) = default;
  C3DVector(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
  // Lifts a plane vector to space and takes its tag over, so (1, 2) tagged ECS_DIGITAL with z = 5
  // becomes (1, 2, 5) in the same frame.
  C3DVector(const C2DVector& v, double z)
      : m_x(v.GetData(0)), m_y(v.GetData(1)), m_z(z), m_cs(v.GetCoordinateSystem()) {}
  explicit C3DVector(const double* p) : m_x(p[0]), m_y(p[1]), m_z(p[2]) {}
  virtual ~C3DVector() = default;

  // Indices other than 0 and 1 all reach z, and a write through the reference then changes m_z.
  double& GetData(int i) { return i == 0 ? m_x : (i == 1 ? m_y : m_z); }
  const double& GetData(int i) const { return i == 0 ? m_x : (i == 1 ? m_y : m_z); }
  void GetVector(double& x, double& y, double& z) const {
    x = m_x;
    y = m_y;
    z = m_z;
  }
  void GetVector(double* p) const {
    p[0] = m_x;
    p[1] = m_y;
    p[2] = m_z;
  }
  void SetData(int i, double v);
  void SetVector(double x, double y, double z) {
    m_x = x;
    m_y = y;
    m_z = z;
  }
  void SetVector(const double* p) {
    m_x = p[0];
    m_y = p[1];
    m_z = p[2];
  }
  // Unlike the constructor with the same arguments, this does not take over the tag of v.
  void SetVector(const C2DVector& v, double z) {
    m_x = v.GetData(0);
    m_y = v.GetData(1);
    m_z = z;
  }
  ECoordinateSystem GetCoordinateSystem() const { return m_cs; }
  void SetCoordinateSystem(ECoordinateSystem t) { m_cs = t; }

  double GetSquaredNorm() const { return m_x * m_x + m_y * m_y + m_z * m_z; }
  double GetNorm() const;
  bool GetNormalizedVector(C3DVector& out) const;
  C3DVector GetNormalizedVector() const;
  const C3DVector& Normalize();

  C3DVector operator-() const { return C3DVector(-m_x, -m_y, -m_z, m_cs); }
  C3DVector operator*(double s) const { return C3DVector(m_x * s, m_y * s, m_z * s, m_cs); }
  C3DVector operator/(double s) const;
  C3DVector& operator*=(double s);
  C3DVector& operator/=(double s);
  C3DVector operator+(const C3DVector& v) const {
    return C3DVector(m_x + v.m_x, m_y + v.m_y, m_z + v.m_z, m_cs);
  }
  C3DVector operator-(const C3DVector& v) const { return *this + (-v); }
  C3DVector& operator+=(const C3DVector& v);
  C3DVector& operator-=(const C3DVector& v);
  C3DVector& operator=(const C3DVector& v);
  bool operator==(const C3DVector& v) const;
  bool operator!=(const C3DVector& v) const { return !(*this == v); }

  double GetDotProduct(const C3DVector& v) const { return m_x * v.m_x + m_y * v.m_y + m_z * v.m_z; }
  // Returns an untagged vector, so a caller that needs a frame has to set it on the result.
  C3DVector GetCrossProduct(const C3DVector& v) const;
  C33Matrix GetOuterProduct(const C3DVector& v) const;
  bool Transform(const C33Matrix& M, const C3DVector& t, double s);

 protected:
  C3DVector(double x, double y, double z, ECoordinateSystem t) : m_x(x), m_y(y), m_z(z), m_cs(t) {}

  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  ECoordinateSystem m_cs = ECS_NONE;

  friend class C33Matrix;
};

// Needed for the scalar on the left, which a member operator cannot accept; the tag of v is kept.
C3DVector operator*(double s, const C3DVector& v);

class C3DCoordinate : public C3DVector {
 public:
  C3DCoordinate(ECoordinateSystem t = ECS_NONE) : C3DVector(0.0, 0.0, 0.0, t) {}
  C3DCoordinate(const C3DCoordinate&) = default;
  C3DCoordinate(const C3DVector& v, ECoordinateSystem t)
      : C3DVector(v.GetData(0), v.GetData(1), v.GetData(2), t) {}
  C3DCoordinate(double x, double y, double z, ECoordinateSystem t) : C3DVector(x, y, z, t) {}
  // Uses only the coordinates of p; the tag comes from t even when p carries a different one.
  C3DCoordinate(const C2DCoordinate& p, double z, ECoordinateSystem t)
      : C3DVector(p.GetData(0), p.GetData(1), z, t) {}
  C3DCoordinate(const double* p, ECoordinateSystem t) : C3DVector(p[0], p[1], p[2], t) {}
  ~C3DCoordinate() override = default;

  // Hides the base assignment, so a plain C3DVector result cannot be assigned to a point without
  // constructing one with a tag.
  C3DCoordinate& operator=(const C3DCoordinate& p);
};
