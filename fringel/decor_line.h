// Decorative lines: the register file ("FGR") naming a start, a middle and
// an end pattern with a comment and a width in millimetres, and the drawing
// of a registered line along a polyline of device points, the path cut into
// equal cells and each pattern bent round the corners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fringel/decor_pattern.h"
#include "fringel/fringel.h"
#include "platform/ui/types.h"

namespace fringel {

// Which line of the pattern square runs along the path.
enum class FringeAlignment : int32_t { Centre = 0, TopEdge = 1, BottomEdge = 2 };
// The thousands digit of a line id: the start position chosen by the user.
enum class FringeStartPosition : int32_t { None = 0, Center = 1, Left = 2, Right = 3 };
FringeAlignment AlignmentOfLineId(int32_t lineId);

inline constexpr double kFringeWidthDefault = 20.0;
inline constexpr size_t kFringeCommentMax = 39;

class FringeRegisterFile {
 public:
  enum class Part { Start = 0, Middle = 1, End = 2 };
  FringeFileEntry entries[3];
  std::string comment;
  double width = kFringeWidthDefault;  // millimetres across the line

  void Reset() { *this = FringeRegisterFile{}; }
  bool AllSet() const { return entries[0].IsSet() && entries[1].IsSet() && entries[2].IsSet(); }
  // Reads register bytes as far as they are readable.
  void Parse(const std::string& bytes);
  // The five lines; false when a path or the comment holds a double
  // quotation mark (it could not be read back) or a path is too long.
  bool Text(std::string* bytes) const;
  // False (the object unchanged) when the file cannot be read.
  bool Load(const std::string& path);
  // Written under a temporary name that then replaces the file.
  bool Save(const std::string& path) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The device points of one decorative line and its cells.
struct FringePathVertex {
  double x = 0, y = 0;
  double length = 0;     // to the next vertex; 0 at the last
  double remaining = 0;  // of this segment not used by earlier cells
  double ux = 0, uy = 0;
  double nx = 0, ny = 0;
  double consumed = 0;
};

class FringeLineDrawer {
 public:
  // Prepares the path of the block's points; false (nothing to draw) with
  // fewer than 2 distinct points.
  bool Prepare(const int32_t* points, int32_t count);
  // Divides the path into cells of a width in millimetres; the block's sizes
  // are the cell sizes in pixels for a width of 200.
  void CellsSet(double width, int32_t sizeAlong, int32_t sizeAcross);
  int Cells() const { return cells_; }
  double CellLength() const { return cellLength_; }
  double CellHeight() const { return cellHeight_; }
  double Total() const { return total_; }
  // The vertices of the path not used up by earlier cells.
  size_t Left() const { return v_.size() - front_; }
  const FringePathVertex& At(size_t i) const { return v_[front_ + i]; }

  // Draws start, middle and end patterns of the register along the path.
  void Draw(platform::ui::Hdc dc, const FringeRegisterFile& reg, bool ok,
            platform::ui::ColorRef colour, FringeAlignment alignment, const int32_t* clipRect,
            const std::string& blockFolder);

  // One pattern in the cell at the front of the remaining path (pens made
  // by the drawer) and the step to the next cell; for the drawing's tests.
  void CellDraw(platform::ui::Hdc dc, const FringePattern& pattern);
  void Advance();
  void Begin(platform::ui::Hdc dc, platform::ui::ColorRef colour, FringeAlignment alignment,
             const int32_t* clipRect);
  void End();

 private:
  struct Image {
    bool found = false;
    double x = 0, y = 0;
  };
  double Across(double c) const;
  int SegmentOf(double a) const;
  double RemainingBefore(int k) const;
  Image Map(double x, double y) const;
  void PenStep(int width);
  void LineAlong(const FringeElement& e);
  void CurveAlong(const FringeElement& e);

  FringePathVertex& Mut(size_t i) { return v_[front_ + i]; }

  std::vector<FringePathVertex> v_;
  size_t front_ = 0;
  double total_ = 0;
  double cellLength_ = 0, cellHeight_ = 0;
  int cells_ = 0;
  platform::ui::Hdc dc_ = 0;
  platform::ui::ColorRef colour_ = 0;
  FringeAlignment alignment_ = FringeAlignment::Centre;
  const int32_t* clip_ = nullptr;
  int penWidth_ = -1;
  platform::ui::Hgdi pen_ = 0, oldPen_ = 0;
  bool penKept_ = false;
  platform::ui::Hgdi keptClip_ = 0;
};

// The register file a line id names: its path and the alignment; an empty
// path when the join does not fit a path.
struct FringeRegisterRef {
  std::string path;
  FringeAlignment alignment = FringeAlignment::Centre;
};
FringeRegisterRef RegisterOfLineId(int32_t lineId, const std::string& folder,
                                   const std::string& name);

// Draws the preview of a register: n start, n middle and n end patterns,
// each moved on by the step; the pattern carries origin, scale and colour.
void FringeRegisterPreview(platform::ui::Hdc dc, const FringeRegisterFile& reg,
                           FringePattern* pattern, int nStart, int nMiddle, int nEnd, int stepX,
                           int stepY);

}  // namespace fringel
