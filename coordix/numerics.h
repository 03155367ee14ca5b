// The dense linear-algebra kernel of Coordix: 1-based work arrays, singular
// value decomposition (one-sided Jacobi), symmetric eigenproblems
// (Householder tridiagonalisation and implicit-shift QL), Crout LU with
// implicit partial pivoting, inverses and determinants, plain-array
// products and the rotation-matrix-to-vector conversion.
//
// Allocation failures are reported: the allocators return null after
// passing their message to NrErrorHook, and every routine that needs work
// memory answers false (or its documented fallback) instead of going on.
#pragma once

class CMNMatrix;
class CNDVector;

// Receives the allocators' failure messages; this library does nothing
// with them (a host may want to log them some day).
void NrErrorHook(const char* message);

double* NrDoubleVectorAlloc(int nl, int nh);
int* NrIntVectorAlloc(int nl, int nh);
double** NrDoubleMatrixAlloc(int nrl, int nrh, int ncl, int nch);
void NrDoubleVectorFree(double* v, int nl, int nh);
void NrIntVectorFree(int* v, int nl);
void NrDoubleMatrixFree(double** m, int nrl, int nrh, int ncl, int nch);
double** RowArrayAlloc(int count, int cols);
void RowArrayFree(int count, double** rows);

// dst (rows x cols) = transpose of src (cols x rows), both row-major.
void NrMatrixTranspose(double* dst, const double* src, int rows, int cols);
// out (l x n) = a (l x m) * b (m x n), row-major, sums in long double.
void NrMatrixMultiply(double* out, const double* a, const double* b, int l, int m, int n);

// 1-based: a (n x n, symmetric) becomes the orthogonal transformation;
// d the diagonal, e the sub-diagonal with e[1] = 0.
void NrTridiagonalize(double** a, int n, double* d, double* e);
// 1-based: eigenvalues of the tridiagonal (d, e) into d, eigenvectors
// accumulated into the columns of z. Gives up quietly after 30 iterations
// on one eigenvalue.
void NrTridiagonalQl(double* d, double* e, int n, double** z);
double NrPythag(double a, double b);

// 1-based: a (m x n) becomes U (m x n), w (n) the singular values, v (n x n)
// V, so that the input is U * diag(w) * V^T. With sort set the values
// descend. Answers false when work memory cannot be had (a untouched).
bool NrSvdDecompose(double** a, int m, int n, double* w, double** v, bool sort);
bool NrSvdDecomposeSorted(double** a, int m, int n, double* w, double** v);

bool NrLuDecompose(double** a, int n, int* indx, double* d);
void NrLuBackSubstitute(double** a, int n, const int* indx, double* b);

// 0-based row-major: eigenvalues by ascending absolute value, eigenvector k
// in column k of vectors (n x n). False when work memory cannot be had.
bool NrSymmetricEigen(const double* a, int n, double* values, double* vectors);
// The eigenvectors of the two smallest absolute eigenvalues (first,
// second, n elements each) and optionally all sorted eigenvalues. Refuses
// n < 2 and n > 199, and answers false when work memory cannot be had.
bool NrSymmetricEigenTwoSmallest(const double* a, int n, double* first, double* second,
                                 double* values, bool wantValues);

// a (m x n) becomes U; w must have dimension n and v shape n x n already.
bool MatrixSvdSorted(CMNMatrix& a, CNDVector& w, CMNMatrix& v, bool sort);
bool NrMatrixInverse(const CMNMatrix& a, CMNMatrix& inv);
// Determinant of the n x n matrix given as 0-based rows: cofactor expansion
// up to 4 x 4, LU with partial pivoting beyond (the expansion costs n!).
double CofactorDeterminant(double** rows, int n);
CNDVector RotationMatrixToVector(CMNMatrix r);
// The same on a plain rotation matrix (nine doubles, row order) into a
// plain vector of three doubles.
void RotationMatrixToVector(const double* r, double* out);
