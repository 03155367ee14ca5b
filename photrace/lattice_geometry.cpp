/*
 * Turns a run's dpi and cell size into pixel sizes, and leaves the lattice untouched unless the
 * checks pass.
 */
#include "photrace/lattice_geometry.h"

#include <cmath>
#include <limits>

namespace photrace {

bool LatticeGeometryFill(LatticeGeometry& lattice, int dpi, double cellMmAcross, double cellMmDown,
                         int columns, int rows) {
  // Written as !(x > 0) so that a NaN size is refused too.
  if (dpi < 1 || columns < 1 || rows < 1 || !(cellMmAcross > 0) || !(cellMmDown > 0)) return false;
  double across = dpi * cellMmAcross / 25.4, down = dpi * cellMmDown / 25.4;
  // At 100 dpi a 10 mm cell is 39.37 pixels, so 17 cells give 669.
  double width = std::trunc(columns * across), height = std::trunc(rows * down);
  if (!(width >= 1) || !(height >= 1) || width > std::numeric_limits<int>::max() ||
      height > std::numeric_limits<int>::max())
    return false;
  lattice.columns = columns;
  lattice.rows = rows;
  lattice.cellWidth = across;
  lattice.cellHeight = down;
  lattice.outputWidth = static_cast<int>(width);
  lattice.outputHeight = static_cast<int>(height);
  lattice.dpi = dpi;
  return true;
}

}  // namespace photrace
