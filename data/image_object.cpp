// CImageObject: loading and reloading the picture, the principal point as
// the picture turns, calibrations, copying and the archive record.
#include "data/image_object.h"

#include <cmath>

#include "data/archive_serialize.h"
#include "data/image_manager.h"

// Holds one photograph with its camera parameters and keeps the principal point in step with the
// picture's size, rotation and calibration. Loading places the point at the picture's centre;
// assigning or clearing a calibration first sets an unturned point and then lets SetRotationAngle
// turn it by the stored angle. Copy and Serialize carry the state over, the link to the manager
// included, which the manager then redirects to itself.
DATA_IMPLEMENT_SERIAL(CImageObject, CConnection);

namespace {

// Degrees to radians, to the precision the principal point has always been
// turned with.
constexpr double kRadiansPerDegree = 0.0174532925;
constexpr double kQuarterTurn = 90.0;
constexpr double kHalfTurn = 180.0;
constexpr double kThreeQuarterTurns = 270.0;
constexpr double kFullTurn = 360.0;

C2DCoordinate CentreOf(const CImage& image) {
  return C2DCoordinate(image.GetWidth() * 0.5, image.GetHeight() * 0.5, ECS_NONE);
}

}  // namespace

namespace data {

// "a/b.jpg" gives "b.jpg", and a path without a separator is its own name. For "a/b/", where
// nothing follows the separator, the flag chooses between the whole path and an empty name.
std::string ImageNameOf(const std::string& path, bool wholeWhenTrailing) {
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return path;
  if (separator + 1 == path.size()) return wholeWhenTrailing ? path : std::string();
  return path.substr(separator + 1);
}

}  // namespace data

CImageObject::CImageObject(int32_t id, CImageManager* manager)
    : m_id(id), m_pImageManager(manager) {}

bool CImageObject::LoadImageA(const char* path, bool headerOnly) {
  if (path == nullptr || *path == '\0') return false;
  CLoadOption option;
  option.SetLoadOnlyHeader(headerOnly);
  if (m_image.Load(path, option) < 0) return false;
  // Reached only after a successful load, so a failure keeps the former path, name and principal
  // point. A picture of 4000 by 3000 puts the point at (2000, 1500).
  m_imagePath = path;
  m_imageName = data::ImageNameOf(m_imagePath, false);
  m_cameraParam.GetIntrinsicParam().SetPrincipalPoint(CentreOf(m_image));
  return true;
}

bool CImageObject::ReloadImage() {
  // Taken before Load so that the correction can be put back if the file cannot be read.
  const CCorrectionParam saved = m_image.GetCorrectionParam();
  if (!m_image.IsLoad() && m_image.Load(m_imagePath.c_str(), CLoadOption()) < 0) {
    m_image.SetCorrectionParam(saved);
    return false;
  }
  if (!saved.IsInitialized()) {
    // Applied afresh from the file's pixels, so they are never doubled.
    m_image.SetCorrectionParam(CCorrectionParam());
    m_image.CorrectImage(saved);
  }
  return true;
}

void CImageObject::UnloadImage() { m_image.UnLoad(); }

// Takes the path from the picture itself and leaves the camera parameters, the principal point
// among them, as they were.
void CImageObject::SetImage(const CImage& image) {
  m_image = image;
  m_imagePath = image.GetFilePath();
  m_imageName = data::ImageNameOf(m_imagePath, true);
}

bool CImageObject::IsRoot() const {
  return m_pImageManager != nullptr && m_pImageManager->m_rootImageID == m_id;
}

void CImageObject::SetRotationAngle(double degrees) {
  // Written as a negated range so that NaN is refused too. 360 is outside the range; a full turn
  // is given as 0.
  if (!(degrees >= 0.0 && degrees < kFullTurn)) return;
  m_rotationAngle = degrees;
  const double t = degrees * kRadiansPerDegree;
  CIntrinsicParam& intrinsic = m_cameraParam.GetIntrinsicParam();
  // The point is turned from where it stands, not from a stored original, so SetCalibrationParam
  // and ClearCalibrationID put an unturned point in place before they call this.
  C2DCoordinate point = intrinsic.GetPrincipalPoint();
  const double x = point.GetData(0);
  const double y = point.GetData(1);
  double turnedX = std::cos(t) * x - std::sin(t) * y;
  double turnedY = std::sin(t) * x + std::cos(t) * y;
  // Back into the turned picture, whose corner the turn moved off the origin.
  const double width = m_image.GetWidth();
  const double height = m_image.GetHeight();
  // The turn is about the origin and can make coordinates negative; the size shifts them back. At
  // 180 degrees in a picture of 4000 by 3000, (1900, 1450) becomes about (-1900, -1450) and then
  // (2100, 1550). Below 90 degrees nothing is added.
  if (degrees >= kQuarterTurn && degrees < kHalfTurn) {
    turnedX += width;
  } else if (degrees >= kHalfTurn && degrees < kThreeQuarterTurns) {
    turnedX += width;
    turnedY += height;
  } else if (degrees >= kThreeQuarterTurns) {
    turnedY += height;
  }
  point.SetVector(turnedX, turnedY);
  intrinsic.SetPrincipalPoint(point);
}

void CImageObject::SetCalibrationParam(int32_t calibrationID, const CIntrinsicParam& intrinsic) {
  m_calibrationID = calibrationID;
  // The fixed mark goes on a copy, so the caller's parameters, such as the manager's table entry,
  // stay unmarked.
  CIntrinsicParam fixed = intrinsic;
  fixed.SetFixedIntrinsicParam(true);
  m_cameraParam.SetIntrinsicParam(fixed);
  SetRotationAngle(m_rotationAngle);
}

// Resets only the principal point and the fixed mark; the other intrinsic values remain as the
// calibration left them.
void CImageObject::ClearCalibrationID() {
  m_calibrationID = -1;
  CIntrinsicParam& intrinsic = m_cameraParam.GetIntrinsicParam();
  intrinsic.SetPrincipalPoint(CentreOf(m_image));
  intrinsic.SetFixedIntrinsicParam(false);
  SetRotationAngle(m_rotationAngle);
}

// The camera parameters and the links to other images are not reset. Without a manager, IsRoot is
// false until one is set again.
void CImageObject::Initialize() {
  m_image.Initialize();
  m_id = -1;
  m_calibrationID = -1;
  m_optimized = false;
  m_furtherFlag = false;
  m_rotationAngle = 0.0;
  m_imagePath.clear();
  m_imageName.clear();
  m_pointIDs.clear();
  m_lineIDs.clear();
  m_cylinderIDs.clear();
  m_projectIDs.clear();
  m_pImageManager = nullptr;
}

// The target's point, line, cylinder and project ID lists end up empty, and links are not copied.
// The manager pointer is the source's, so a caller that moves the copy to another manager must set
// it, as CImageManager::Clone does.
void CImageObject::Copy(CImageObject& target) const {
  if (&target == this) return;
  target.Initialize();
  target.m_image = m_image;
  target.m_cameraParam = m_cameraParam;
  target.m_imagePath = m_imagePath;
  target.m_imageName = m_imageName;
  target.m_id = m_id;
  target.m_calibrationID = m_calibrationID;
  target.m_optimized = m_optimized;
  target.m_rotationAngle = m_rotationAngle;
  target.m_furtherFlag = m_furtherFlag;
  target.m_pImageManager = m_pImageManager;
}

// One sequence serves storing and loading, so the order of these calls is the record's layout;
// moving one makes existing records unreadable.
void CImageObject::Serialize(CArchive& ar) {
  CConnection::Serialize(ar);
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_image);
  ArchiveSerialize(ar, m_cameraParam);
  ArchiveSerialize(ar, m_imagePath);
  ArchiveSerialize(ar, m_imageName);
  ArchiveSerialize(ar, m_id);
  ArchiveSerialize(ar, m_calibrationID);
  ArchiveSerialize(ar, m_optimized);
  ArchiveSerialize(ar, m_rotationAngle);
  ArchiveSerialize(ar, m_furtherFlag);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pImageManager);
  } else {
    CImageManager* manager = ar.ReadObjectOf<CImageManager>();
    if (!ar.IsFailed()) m_pImageManager = manager;
  }
  ArchiveSerialize(ar, m_pointIDs);
  ArchiveSerialize(ar, m_lineIDs);
  ArchiveSerialize(ar, m_cylinderIDs);
  ArchiveSerialize(ar, m_projectIDs);
}
