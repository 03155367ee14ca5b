// CImageObject: one photograph of a project: its picture (a CImage, often
// with only the header read), the camera parameters of the shot, the
// calibration assigned to it, its rotation angle and the IDs of the
// features seen in it. Image objects are nodes of the image manager's
// connection graph (CConnection) and are owned by that manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coordix/camera.h"
#include "data/connection.h"
#include "img/image.h"

class CImageManager;

class CImageObject : public CConnection {
  DATA_DECLARE_SERIAL(CImageObject)

  // No links, an empty picture, default camera parameters, empty texts and
  // ID lists, no calibration (-1), flags off, angle 0.
  explicit CImageObject(int32_t id = -1, CImageManager* manager = nullptr);
  ~CImageObject() override = default;

  // Loads the picture at `path`, its header alone when headerOnly is set.
  // On success the path is recorded, the name taken from it (empty for a
  // path that ends with a separator) and the principal point set to the
  // picture's centre, untagged; false for a null or empty path and when the
  // picture cannot be read (then path, name and camera stay as they were).
  bool LoadImageA(const char* path, bool headerOnly);
  // Loads the pixels when only the header is held (false when that fails;
  // the corrections stay recorded) and applies the recorded corrections
  // again. True.
  bool ReloadImage();
  // Frees the pixels; the path stays.
  void UnloadImage();

  CImage& GetImage() { return m_image; }
  const CImage& GetImage() const { return m_image; }
  // Takes a copy of the picture; the path becomes the picture's file path
  // and the name the part after its last "/" or "\" (the whole path when
  // there is none or when it ends with one). The camera stays.
  void SetImage(const CImage& image);
  // The image file's path and name; empty texts when unset.
  const char* GetImagePath() const { return m_imagePath.c_str(); }
  const char* GetImageName() const { return m_imageName.c_str(); }

  const CCameraParam& GetCameraParamCRef() const { return m_cameraParam; }
  void SetCameraParam(const CCameraParam& camera) { m_cameraParam = camera; }

  // The key the manager stores this image under.
  int32_t GetID() const { return m_id; }
  CImageManager* GetImageManagerPtr() const { return m_pImageManager; }
  // True when the image has a manager whose root image it is.
  bool IsRoot() const;

  // Whether the camera parameters were optimised; the feature computations
  // use only the images that are.
  bool IsOptimized() const { return m_optimized; }
  void SetOptimizedFlg(bool optimized) { m_optimized = optimized; }

  // Degrees the picture is turned by.
  double GetRotationAngle() const { return m_rotationAngle; }
  // Records the angle (one from 0 up to 360; any other is ignored) and
  // turns the current principal point with the picture: by the angle about
  // the origin, then back into the turned picture (by its width for 90 up
  // to 270 degrees, by its height for 180 up to 360). A caller that applies
  // an angle again resets the principal point first.
  void SetRotationAngle(double degrees);

  // Assigns a calibration: its ID, and its intrinsic parameters, marked
  // fixed, as the camera's, with the principal point turned by the angle.
  void SetCalibrationParam(int32_t calibrationID, const CIntrinsicParam& intrinsic);
  // -1 when no calibration is assigned.
  int32_t GetCalibrationID() const { return m_calibrationID; }
  // Drops the calibration: ID -1, principal point back to the picture's
  // centre (untagged, then turned by the angle), intrinsic parameters no
  // longer fixed; the focal length stays.
  void ClearCalibrationID();

  // The IDs of the points, lines, cylinders and projected curves seen in
  // the image, set and read as wholes.
  const std::vector<int32_t>& GetPointIDCVec() const { return m_pointIDs; }
  const std::vector<int32_t>& GetLineIDCVec() const { return m_lineIDs; }
  const std::vector<int32_t>& GetCylinderIDCVec() const { return m_cylinderIDs; }
  const std::vector<int32_t>& GetProjectIDCVec() const { return m_projectIDs; }
  void SetPointID(const std::vector<int32_t>& ids) { m_pointIDs = ids; }
  void SetLineID(const std::vector<int32_t>& ids) { m_lineIDs = ids; }
  void SetCylinderID(const std::vector<int32_t>& ids) { m_cylinderIDs = ids; }
  void SetProjectID(const std::vector<int32_t>& ids) { m_projectIDs = ids; }

  // Back to a new object's state, except the camera parameters and the
  // links, which stay.
  void Initialize();
  // Makes `target` a copy: its Initialize, then the picture, camera, path,
  // name, ID, calibration ID, flags, angle and manager. Its links and ID
  // lists stay as Initialize left them. Nothing when target is this object.
  void Copy(CImageObject& target) const;

  // The CConnection record, 100, the picture, the camera, path, name, ID,
  // calibration ID, optimised flag, angle, a further flag, the manager (an
  // object of class CImageManager), and the four ID lists.
  void Serialize(CArchive& ar) override;

 private:
  friend class CImageManager;

  CImage m_image;
  CCameraParam m_cameraParam;
  std::string m_imagePath;
  std::string m_imageName;
  int32_t m_id = -1;
  int32_t m_calibrationID = -1;
  bool m_optimized = false;
  double m_rotationAngle = 0.0;
  bool m_furtherFlag = false;  // set by nothing in this library; copied and archived
  CImageManager* m_pImageManager = nullptr;
  std::vector<int32_t> m_pointIDs;
  std::vector<int32_t> m_lineIDs;
  std::vector<int32_t> m_cylinderIDs;
  std::vector<int32_t> m_projectIDs;
};

namespace data {
// The name of an image file: the part of the path after its last "/" or
// "\"; the whole path when it has none; for a path that ends with one, the
// whole path when wholeWhenTrailing is set and an empty text otherwise.
std::string ImageNameOf(const std::string& path, bool wholeWhenTrailing);
}  // namespace data
