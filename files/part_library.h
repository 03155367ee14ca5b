// The shape-part library: picked elements of the pattern kept with a base
// point as small ".pbu" files in a part folder, and placed again from a
// browser of previews, 18 to a page, each placement a new group.
//
// ".pbu" (16-bit words, little-endian; positions in words):
//
// | Position | Size    | Field                                        |
// |----------|---------|----------------------------------------------|
// | 0        | 1 word  | int16: element blocks N                      |
// | 1        | 4 words | base point x, y (4-byte reals)               |
// | 5        |         | N element blocks                             |
//
// An element block: int16 kind (1 point, 2 line, 3 arc, 7 curve, 32 text),
// int16 count (1, 2, 3, the curve's through-points, the text's length), the
// 12-byte attribute block, the geometry (point 8 bytes, line 16, arc 20,
// curve count x 8 + 8 with the trim pair, text the nine reals, 36), and for
// a text its record: the five shorts of its text fields, then the text,
// padded so that the next block starts (count + 10) div 2 + 1 words after
// the record's start. Other kinds are not stored. A point's mark shape (the
// third attribute) above 12 is kept as 1.
//
// "$partsv.par" keeps the save folder (one 80-byte record); "$partdir.par"
// the browser's folder (one 80-byte record) and its first file (one short).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"

namespace files {

inline constexpr int kPartCells = 18;
inline constexpr int kPartFolderBytes = 80;
inline constexpr int kPartFilesMax = 10000;
// A part file larger than this is not a part: it is refused unread.
inline constexpr int32_t kPartFileBytesMax = 4 * 1024 * 1024;

// One element of a part as the store hands it over.
struct PartElement {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;    // the geometry
  std::vector<int16_t> aux;  // a curve's count; a text's five fields and text
};

// The file bytes of a part.
std::vector<uint8_t> PartBytesEncode(geometry::PointF base,
                                     const std::vector<PartElement>& elements);
// Reads a part; false when the bytes are damaged (a count beyond the data
// present or the element limits, an unknown kind, N below 1): nothing is
// read past the end.
bool PartBytesDecode(const uint8_t* bytes, size_t size, geometry::PointF& base,
                     std::vector<PartElement>& elements);

// Mode 0 opens folder\name.pbu for reading (read whole), 1 creates it, -1
// closes the open one (nothing when none is open). 0, or 1 when the file
// cannot be opened, created or closed; other modes 0.
int16_t PartFileOpenClose(int16_t mode, const char* folder, const char* name);
// The storable elements (kinds 1, 2, 3, 7, 32) among the picked ones.
int PartStorableCount(store::ValueHandle picked);
// Writes the picked elements with the base point into the created file; 0,
// or 1 when nothing storable was picked, the base is not a point, no file
// was created or the write failed.
int16_t PartFileWrite(store::ValueHandle picked, store::ValueHandle base);
// The open part: mode 1 its extent into box (xmin, ymin, xmax, ymax) and
// its base point into target; 2 draws it moved from its base point onto
// target; 3 stores it so moved as a new group. 0, or 1 when no part is open
// or it is damaged.
int16_t PartFileRead(int16_t mode, float box[4], geometry::PointF& target);

// The part names (extension dropped, cut at the first blank) of the folder
// in name order, at most kPartFilesMax.
std::vector<std::string> PartFolderList(const char* folder);
// The first file of the page after paging back (-1) or on (+1): back stops
// at 1, on stays when no file lies beyond the page.
int32_t PartPageTurn(int32_t first, int32_t total, int direction);
// A part name the user typed: false when it could name another place.
bool PartNameSafe(const std::string& name);

// The settings files: the save folder (which 1) and the browser's folder
// (which 2, with its first file); the data folder when unreadable.
std::string PartFolderRead(int16_t which, int16_t* first = nullptr);
int16_t PartFolderWrite(int16_t which, const std::string& folder, int16_t first = 1);

// What the library asks of the screen, registered by the shell. Without
// them a form counts as closed and nothing is drawn.
struct PartLibraryHooks {
  // Runs a form: texts in 80-byte slots (in and out), choices one short per
  // choice panel; painted draws into the shown form at its origin. The item
  // that closed it, 0 when cancelled, -3 when the form cannot be opened.
  std::function<int16_t(const char* form, char* texts, int16_t textCount, int16_t* choices,
                        int16_t choiceCount,
                        const std::function<void(int16_t x, int16_t y)>& painted)>
      formRun;
  // Draws an element in the current view.
  std::function<void(int16_t kind, const float* rec, const int16_t* aux)> elementDraw;
  // The base point's mark (kind 12) in the colour.
  std::function<void(geometry::PointF at, int16_t colour)> baseMark;
  // Redraws every view.
  std::function<void()> viewsRedraw;
  // A temporary view window over the screen rectangle showing the world box
  // (at 0.8), cleared; draw runs inside it; the views are put back after.
  std::function<void(const int16_t rect[4], const float box[4], const std::function<void()>& draw)>
      preview;
  // A folder dialog: the chosen folder, or "" when cancelled.
  std::function<std::string(const char* title, const std::string& initial)> folderChoose;
};
void PartLibraryHooksSet(PartLibraryHooks hooks);

// The preview browser: 0 with a part chosen (folder and name out), 1 when
// closed, -3 when its form cannot be opened.
int16_t PartSelect(std::string& folder, std::string& name);

// The command (tools page): item 1 saves the picked elements with the base
// point (1 when either is missing), item 2 places parts (1 when the user
// stops); other items 0.
int16_t PartLibraryRun(int16_t item, store::ValueHandle picked, store::ValueHandle base);

}  // namespace files
