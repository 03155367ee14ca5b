// The linear-algebra and rotation routines of the camera fit, in the manner
// of Numerical Recipes: 1-based vectors and matrices (allocated by Coordix's
// NrDoubleVectorAlloc / NrDoubleMatrixAlloc), and plain 0-based row-major
// matrices for the inverse, transpose and symmetric eigenvector.  The matrix
// product, LU back-substitution, Householder tridiagonalisation, the
// allocators and the rotation-matrix-to-vector conversion are Coordix's.
//
// A routine that cannot finish (no convergence, a failed allocation, a
// singular matrix) writes its message to the standard streams and answers
// false: one bad photograph must never end the whole batch.
#pragma once

#include "coordix/numerics.h"

namespace photrace {

// Writes the run-time error banner and the message to standard error.
// Answers false so that callers can `return NrErrorExit(...)`.
bool NrErrorExit(const char* message);

// Crout LU with implicit partial pivoting of the 1-based n x n matrix a.
// Each row of zeros writes "Singular matrix in routine ludcmp" to standard
// output and answers false without decomposing.
bool NrLuDecompose(double** a, int n, int* indx, double* d);

// Inverse of the 0-based n x n matrix a into inv.  False when the matrix
// is singular or the inverse holds a non-finite value.
bool NrMatrixInverse(const double* a, int n, double* inv);

// The transpose and the overflow-free hypotenuse are Coordix's own.
using ::NrMatrixTranspose;
using ::NrPythag;

// Eigenvalues (into d) and eigenvectors (columns of z) of the symmetric
// tridiagonal matrix (d, e) by QL with implicit shifts.  False after 30
// iterations on one eigenvalue (message on standard output).
bool NrTridiagonalQl(double* d, double* e, int n, double** z);

// The eigenvector of the 0-based n x n symmetric matrix a whose eigenvalue
// is smallest in magnitude (lower index on ties) into result (n values).
bool NrSymmetricEigen(const double* a, int n, double* result);

// Singular-value decomposition of the 1-based m x n matrix a: a becomes U,
// w the singular values, v the n x n matrix V.  The first three values are
// put in descending order with their columns.  False without convergence
// or for a non-finite input.
bool NrSvdDecompose(double** a, int m, int n, double* w, double** v);

// Gauss-Jordan elimination with full pivoting of the 1-based n x n matrix
// a (replaced by its inverse) and n x m right-hand sides b (replaced by the
// solutions).  False for a singular matrix or one without a usable pivot.
bool NrGaussJordan(double** a, int n, double** b, int m);

// Spreads the covariance of the mfit fitted parameters (listed in `list`,
// 1-based) over all ma parameters; unfitted rows and columns become 0.
bool NrCovarianceSort(double** covar, int ma, const int* list, int mfit);

// Rotation matrix (row order) of the rotation vector (axis times angle).
void RotationVectorToMatrix(const double v[3], double r[9]);

}  // namespace photrace
