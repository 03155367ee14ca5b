// E of the plane-scene optimiser as Eigen's Levenberg-Marquardt sees it:
// the residuals of every ordered pair of pictures and point both see,
// weighted by the square root of the point weight, so that half their
// squared norm is E; the Jacobian from the optimiser's own.
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "rastrum/panorama/marquardt.h"

namespace plane_residuals {

struct PlaneResiduals {
  using Scalar = double;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  CMarquardt* m;
  struct Term {
    int a, b, j;
    double sw;
  };
  std::vector<Term> terms;
  explicit PlaneResiduals(CMarquardt* model) : m(model) {
    const CFeaturePointTable& t = m->GetTable();
    for (int j = 0; j < t.m_nPoint; ++j)
      for (int a = 0; a < t.m_nPicture; ++a)
        for (int b = 0; b < t.m_nPicture; ++b)
          if (a != b && t.At(a, j).x != -1 && t.At(b, j).x != -1)
            terms.push_back({a, b, j, std::sqrt(t.GetPointWeight(j))});
  }
  int inputs() const { return m->GetParamCount(); }
  int values() const { return 2 * static_cast<int>(terms.size()); }
  void Set(const Eigen::VectorXd& x) const {
    for (int k = 0; k < inputs(); ++k) m->GetParam()[k] = x[k];
  }
  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    Set(x);
    for (std::size_t s = 0; s < terms.size(); ++s) {
      double rx, ry;
      m->CalcResidual(terms[s].a, terms[s].b, terms[s].j, rx, ry);
      f[2 * s] = terms[s].sw * rx;
      f[2 * s + 1] = terms[s].sw * ry;
    }
    return 0;
  }
  int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    Set(x);
    std::vector<double> jx(inputs()), jy(inputs());
    for (std::size_t s = 0; s < terms.size(); ++s) {
      m->CalcJacobian(terms[s].a, terms[s].b, terms[s].j, jx.data(), jy.data());
      for (int k = 0; k < inputs(); ++k) {
        J(2 * s, k) = terms[s].sw * jx[k];
        J(2 * s + 1, k) = terms[s].sw * jy[k];
      }
    }
    return 0;
  }
};

}  // namespace plane_residuals
