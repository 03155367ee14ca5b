/*
 * Copies each camera and its picture's size into one plain record, so that the projection loops
 * read bare numbers.
 */
#include "rastrum/panorama/panorama.h"

namespace rastrum {

C1DArray<PanoramaView> MakePanoramaViews(const C1DArray<CPixelArray>& images,
                                         const C1DArray<CCameraParam>& cameras) {
  C1DArray<PanoramaView> views;
  const int n = images.GetSize();
  // The caller detects a failed allocation by comparing the view count with n.
  if (!views.SetSize(n)) return views;
  for (int k = 0; k < n; ++k) {
    PanoramaView& s = views[k];
    const C33Matrix& R = cameras[k].GetExtrinsicParam().GetRotateMatrix();
    for (int e = 0; e < 9; ++e) s.R[e] = R.GetData(e / 3, e % 3);
    const CIntrinsicParam& in = cameras[k].GetIntrinsicParam();
    s.f = in.GetFocalLength();
    s.cx = in.GetPrincipalPoint().GetData(0);
    s.cy = in.GetPrincipalPoint().GetData(1);
    s.w = images[k].GetWidth();
    s.h = images[k].GetHeight();
    // Only the address is kept, so images must outlive the views.
    s.image = &images[k];
  }
  return views;
}

}  // namespace rastrum
