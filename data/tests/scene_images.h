// An image manager over a seeded scene: pictures of 640 x 480 whose
// cameras (focal length 500, principal point at the centre) stand around
// the origin and look at it, each optimised or not.
#pragma once

#include <string>
#include <vector>

#include "data/image_manager.h"
#include "data/tests/data_test_support.h"
#include "shape/tests/scene.h"

namespace data_test {

inline constexpr int kSceneWidth = 640;
inline constexpr int kSceneHeight = 480;

// Cameras 10 units in front of the origin, spread sideways and up and down.
inline std::vector<CCameraParam> SceneCameras() {
  std::vector<CCameraParam> cams;
  const double at[5][2] = {{-3, -4}, {3, -4}, {-3, 4}, {3.5, 4.5}, {0.5, 0}};
  for (const auto& p : at)
    cams.push_back(scene::LookingAt(C3DVector(p[0], p[1], -10), C3DVector(0, 0, 0), 500,
                                    kSceneWidth / 2.0, kSceneHeight / 2.0));
  return cams;
}

// Images 1 .. n with the scene's cameras 0 .. n-1; image i is optimised
// when optimised[i - 1] is set.
struct SceneImages {
  explicit SceneImages(const std::vector<bool>& optimised, CImageManager* into = nullptr)
      : manager(into != nullptr ? *into : own), cams(SceneCameras()) {
    const std::string path = WritePicture(folder, "scene.bmp", kSceneWidth, kSceneHeight);
    for (size_t i = 0; i < optimised.size(); ++i) {
      const std::string copy = folder / (std::to_string(i + 1) + ".bmp");
      std::filesystem::copy_file(path, copy);
      const int32_t id = manager.Add(copy.c_str(), static_cast<int32_t>(i + 1));
      EXPECT_EQ(id, static_cast<int32_t>(i + 1));
      CImageObject* image = manager.GetImageObjectPtr(id);
      image->SetCameraParam(cams[i]);
      image->SetOptimizedFlg(optimised[i]);
    }
  }
  // The image of X in image id (1-based).
  C2DCoordinate See(int32_t id, const C3DCoordinate& X) const {
    return scene::Project(cams[static_cast<size_t>(id - 1)], X);
  }

  TestFolder folder;
  CImageManager own;
  CImageManager& manager;
  std::vector<CCameraParam> cams;
};

}  // namespace data_test
