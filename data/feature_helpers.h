// What the feature classes share beyond the feature template: the
// covariance values of lines and cylinders, and the observations a feature
// has in the optimised images of an image manager.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/image_manager.h"

namespace data {

// N covariance values, all 0 at first.
template <int N>
struct CovarianceValues {
  void Set(const double* v) { std::copy(v, v + N, values); }
  // Copies the values out; true when one of them is above 0.
  bool Get(double* v) const {
    std::copy(values, values + N, v);
    return std::any_of(values, values + N, [](double x) { return x > 0.0; });
  }
  void Clear() { std::fill(values, values + N, 0.0); }

  double values[N] = {};
};

// The optimised images of the manager in which the feature is observed,
// ascending by image ID, each with its observation.
template <class TFeature, class TObserved>
std::vector<std::pair<const CImageObject*, const TObserved*>> ObservedInOptimisedImages(
    const TFeature& feature, const CImageManager& images) {
  std::vector<std::pair<const CImageObject*, const TObserved*>> used;
  for (const auto& [imageID, image] : images.GetImageObjectMapCRef()) {
    if (image == nullptr || !image->IsOptimized()) continue;
    const TObserved* observed = feature.GetObservationPtr(imageID);
    if (observed != nullptr) used.emplace_back(image, observed);
  }
  return used;
}

}  // namespace data
