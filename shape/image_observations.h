// What a calibrated photograph says about a shape in space: one observed
// image point or image segment together with the camera of the image. The
// reconstructions of space_lines.h take arrays of them, built and owned by
// the caller.
#pragma once

#include "coordix/camera.h"
#include "coordix/vectors.h"
#include "shape/plane_lines.h"

// One observation of a point.
struct SImagePoint {
  CCameraParam camera;  // the camera of the image
  C2DCoordinate point;  // the observed point, digital pixels
};

// One observation of a line: its line parameters and both end points are
// used.
struct SImageLine {
  CCameraParam camera;  // the camera of the image
  C2DLineSegment line;  // the observed segment, digital pixels
};
