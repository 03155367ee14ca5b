// Element-wise comparison of 3 x 3 matrices for the tests.
#pragma once

#include <cmath>

#include "coordix/small_matrices.h"

inline bool MatricesNear(const C33Matrix& a, const C33Matrix& b, double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a.GetData(i, j) - b.GetData(i, j)) > tol) return false;
  return true;
}
