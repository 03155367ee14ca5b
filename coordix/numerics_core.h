// Library-internal entry to the SVD core on 0-based row-major buffers, for
// the classes that would otherwise copy through the 1-based arrays.
#pragma once

// A (m x n) becomes U, w (n) the singular values, V (n x n) so that the
// input is U diag(w) V^T; false when work memory cannot be had.
bool CoordixSvdCore(double* A, int m, int n, double* w, double* V, bool sort);
