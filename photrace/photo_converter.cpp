/*
 * Takes one photograph from file to a saved true-scale image in four steps, each fed by the one
 * before: marker pairs, camera model, rectified pixels, output file. Marker detection splits the
 * pixels into colour planes, runs the detector and turns its result array into pairs of sheet and
 * image points, both measured from the centre. Failures and cancels come back as a plain false,
 * and the stored result changes once the last step has succeeded.
 */
#include "photrace/photo_converter.h"

#include <vector>

#include "img/image.h"
#include "photrace/marker_detector.h"
#include "photrace/rectify.h"
#include "photrace/sheet_camera_fit.h"

namespace photrace {

bool MarkerPointsFromResult(const float* result, int W, int H, const LatticeGeometry& lattice,
                            MarkerPointList& points) {
  points.Release();
  const int Nc = lattice.columns, Nr = lattice.rows;
  const double cw = lattice.cellWidth, ch = lattice.cellHeight;
  const double OW = lattice.outputWidth, OH = lattice.outputHeight;
  std::vector<double> sheet, image;
  int counting = 0;
  for (int i = 0; i < Nr; ++i)
    for (int j = 0; j < Nc; ++j) {
      // The result runs from the last lattice row up.
      const float* pair = result + 4 + 2 * ((Nr - 1 - i) * Nc + j);
      // Four floats precede the pairs. With 17 columns and 16 rows, row 0, column 0 is read at
      // index 4 + 2 * 15 * 17 = 514, and row 15, column 0 at index 4.
      double x = pair[0], y = pair[1];
      // The comparisons are strict and fail for NaN, so an entry left at the buffer's initial 0 is
      // dropped as well.
      if (x == -1.0 || !(0 < x && x < W && 0 < y && y < H)) continue;
      ++counting;
      double sx = j * cw + cw / 2 - OW / 2, sy = i * ch + ch / 2 - OH / 2;
      // Only the band along the top, right and bottom carries the fit.
      bool band =
          sx > (Nc - 2) * cw - OW / 2 || sy < 3 * ch - OH / 2 || sy > (Nr - 2) * ch - OH / 2;
      // With 17 columns and 16 rows this keeps columns 15 and 16 and rows 0 to 2, 14 and 15. At a
      // cell width of 100 and an output width of 1700 the column limit is 650: column 14 is
      // centred at 600, column 15 at 700.
      if (!band) continue;
      sheet.insert(sheet.end(), {sx, sy});
      image.insert(image.end(), {x - W / 2.0, y - H / 2.0});
    }
  // Four markers anywhere on the lattice are required, while one of them inside the band is
  // enough.
  if (counting <= 3 || sheet.empty()) return false;
  points.Fill(std::move(sheet), std::move(image));
  return true;
}

bool MarkerPointsDetectPixels(const CPixelArray& pixels, const LatticeGeometry& lattice,
                              MarkerPointList& points) {
  points.Release();
  const int W = pixels.GetWidth(), H = pixels.GetHeight();
  const int Nc = lattice.columns, Nr = lattice.rows;
  if (W <= 0 || H <= 0 || Nc <= 0 || Nr <= 0 || Nc > 255 || Nr > 255) return false;
  const unsigned char* bgr = pixels.GetPixelPtr();
  if (bgr == nullptr) return false;
  const size_t N = static_cast<size_t>(W) * H;
  std::vector<unsigned char> red, green, blue;
  try {
    red.resize(N);
    green.resize(N);
    blue.resize(N);
  } catch (...) {
    return false;
  }
  for (size_t i = 0; i < N; ++i) {
    // Rows are read as packed triples with no padding between them.
    blue[i] = bgr[i * 3];
    green[i] = bgr[i * 3 + 1];
    red[i] = bgr[i * 3 + 2];
  }
  MarkerDetector detector;
  detector.SetColourPlanes(red.data(), green.data(), blue.data());
  detector.SetImageSize(W, H);
  detector.SetLatticeSize(Nc, Nr);
  std::vector<float> result(2 * static_cast<size_t>(Nr) * Nc + 4, 0.0f);
  if (!detector.MarkerDetectorRun(result.data(), 1)) return false;
  return MarkerPointsFromResult(result.data(), W, H, lattice, points);
}

bool MarkerPointsDetect(const CImage& photograph, const LatticeGeometry& lattice,
                        MarkerPointList& points) {
  CPixelArray pixels;
  if (photograph.GetWidth() <= 0 || photograph.GetHeight() <= 0 || !photograph.GetPixel(pixels)) {
    points.Release();
    return false;
  }
  return MarkerPointsDetectPixels(pixels, lattice, points);
}

bool PhotoConverter::PhotoConvert(const std::string& inputPath, const std::string& outputPath,
                                  const LatticeGeometry& lattice,
                                  ConversionProgressDialog& progress) {
  CImage photograph;
  // The size limit is held from the file's header, before any pixel is
  // decoded.
  CLoadOption headerOnly;
  headerOnly.SetLoadOnlyHeader(true);
  if (photograph.Load(inputPath.c_str(), headerOnly) == 1 &&
      static_cast<long long>(photograph.GetWidth()) * photograph.GetHeight() > kPhotoPixelLimit)
    return false;
  photograph.Load(inputPath.c_str());
  // Tested again because a header load that did not answer 1 skips the first test. The long long
  // product cannot overflow as an int product could: 3000 x 2000 passes, 3000 x 2100 is refused.
  if (static_cast<long long>(photograph.GetWidth()) * photograph.GetHeight() > kPhotoPixelLimit)
    return false;

  progress.ProgressPositionSet(20);
  MarkerPointList points;
  // Setting the position lets a waiting cancel raise its flag, but the flag is read after the
  // step, so the step in hand still runs to its end.
  if (!MarkerPointsDetect(photograph, lattice, points) || progress.ProgressCancelGet())
    return false;

  progress.ProgressPositionSet(40);
  SheetCameraModel model;
  if (!SheetCameraFit(photograph, points, model) || progress.ProgressCancelGet()) return false;

  progress.ProgressPositionSet(60);
  RectifiedImage rectified;
  if (!ImageRectify(rectified, photograph, lattice, model) || progress.ProgressCancelGet())
    return false;

  progress.ProgressPositionSet(80);
  if (!RectifiedImageSave(rectified, outputPath) || progress.ProgressCancelGet()) return false;

  progress.ProgressPositionSet(100);
  m_outputPath = outputPath;
  m_dpi = lattice.dpi;
  m_width = lattice.outputWidth;
  m_height = lattice.outputHeight;
  return true;
}

PhotoScanResult PhotoConverter::PhotoConverterResultGet() const {
  return PhotoScanResult{m_outputPath, m_dpi, m_width, m_height};
}

}  // namespace photrace
