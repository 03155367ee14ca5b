// Eigen's decompositions as the independent oracle of the numerical kernels'
// tests. Each decomposition costs a test file more compile time than all its
// cases together, so they are built once here, in a small library the tests
// link, and the test files keep only Eigen's cheap matrix arithmetic.
#pragma once

#include <Eigen/Core>
#include <random>

namespace eigenoracle {

// A rows x cols matrix of values drawn evenly from [-1, 1), row by row.
Eigen::MatrixXd UniformMatrix(int rows, int cols, std::mt19937& rng);

// Eigen::JacobiSVD with its default preconditioner: the singular values in
// descending order and, when `vectors` is set, the thin U and V.
struct Svd {
  Eigen::VectorXd values;
  Eigen::MatrixXd u, v;
};
Svd JacobiSvd(const Eigen::MatrixXd& a, bool vectors);

// Eigen::SelfAdjointEigenSolver: eigenvalues ascending, eigenvectors in the
// matching columns.
struct SymmetricEigen {
  Eigen::VectorXd values;
  Eigen::MatrixXd vectors;
};
SymmetricEigen SelfAdjointEigen(const Eigen::MatrixXd& a);

// The inverse and the determinant by partial pivoting, as a.inverse() and
// a.determinant() give them for matrices of run-time size.
Eigen::MatrixXd Inverse(const Eigen::MatrixXd& a);
double Determinant(const Eigen::MatrixXd& a);

// By full pivoting (Eigen::FullPivLU): the inverse, the solution of a x = b
// and the rank.
Eigen::MatrixXd FullPivInverse(const Eigen::MatrixXd& a);
Eigen::MatrixXd FullPivSolve(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b);
Eigen::Index FullPivRank(const Eigen::MatrixXd& a);

// A random orthogonal matrix: the factor Q of Eigen::HouseholderQR of an
// n x n UniformMatrix.
Eigen::MatrixXd RandomOrthogonal(int n, std::mt19937& rng);

}  // namespace eigenoracle
