// The output lattice of one run and the record of one converted photograph.
#pragma once

#include <string>

namespace photrace {

// The output image covers the sheet's 17 x 16 lattice cells at the run's dpi.
struct LatticeGeometry {
  int columns = 17;
  int rows = 16;
  double cellWidth = 0.0;   // output pixels per cell across
  double cellHeight = 0.0;  // output pixels per cell down
  int outputWidth = 0;
  int outputHeight = 0;
  int dpi = 0;
};

// Fills the lattice of a run from the dpi and the cell size in millimetres.
// False for a dpi below 1, cells of no size, or an output too large to hold.
bool LatticeGeometryFill(LatticeGeometry& lattice, int dpi, double cellMmAcross, double cellMmDown,
                         int columns = 17, int rows = 16);

// One converted photograph, as the output list names it.
struct PhotoScanResult {
  std::string outputPath;
  int dpi = 0;
  int width = 0;
  int height = 0;
};

}  // namespace photrace
