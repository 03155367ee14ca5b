// The reference photograph of the armhole screens: a JPEG file laid behind
// the construction, scaled so that two points digitised on it (the armhole
// bottom and the shoulder point) lie a set distance apart, stretched across
// by the width change a size difference makes, and moved onto the armhole
// bottom. Only the file's folder and name and the fit live in the state
// record; the named distance settings live in "asjpgparam.par".
#pragma once

#include <cstdint>
#include <string>

namespace sleeve {

struct SleeveToolState;

inline constexpr int kPhotoEntriesMax = 100;
inline constexpr int kPhotoCommentBytes = 30;
inline constexpr int kPhotoListRecordBytes = 3402;
inline constexpr int kPhotoPathPartBytes = 64;  // folder and name in the state record
inline constexpr int16_t kPhotoPageRows = 5;

// "asjpgparam.par": the distance (block 1), the entries (block 2, one
// record) and the page's first entry and the chosen entry (block 3).
struct PhotoList {
  float distance = 16.0f;
  int16_t count = 0;
  char comments[kPhotoEntriesMax][kPhotoCommentBytes] = {};  // blank-padded
  float sizeDifference[kPhotoEntriesMax] = {};
  int16_t firstShown = 1;
  int16_t chosen = 0;  // 0 none
};

// The list record (block 2), read and written by the same field list.
template <typename Io, typename L>
void PhotoListRecordFields(Io&& io, L& l) {
  io.Short(0, l.count);
  io.Bytes(2, &l.comments[0][0], kPhotoEntriesMax * kPhotoCommentBytes);
  io.Floats(3002, l.sizeDifference, kPhotoEntriesMax);
}

// The list as stored, bounded as it enters: a count outside 0..100 and
// page and chosen numbers outside the entries are brought within them; the
// defaults when the file is missing.
PhotoList PhotoListRead();
// 0 written, 1 failed.
int16_t PhotoListWrite(const PhotoList& list);

// Modes of PhotoCommand.
enum PhotoCommandMode : int16_t {
  kPhotoPaint = 0,  // paint the picture when it is shown
  kPhotoPlace = 1,  // choose a file, digitise its two points and fit it
  kPhotoFit = 2,    // change the fit through the list dialog
  kPhotoShow = 3,
  kPhotoHide = 4,
};
// kPhotoPlace: 0 when both points were given and the fit done, else 1.
// kPhotoFit: 0. The others: 0.
int16_t PhotoCommand(SleeveToolState& state, int16_t mode);

// The picture into its frame (unless marksOnly) and its two reference
// points marked.
void PhotoDraw(SleeveToolState& state, bool marksOnly);

// The picture's frame from its pixel size: 30 units high at width factor
// f; with fit, scaled to the set distance and moved onto the armhole
// bottom. 1 when the picture's size cannot be read.
int16_t PhotoFrameCompute(SleeveToolState& state, bool fit, float f);

// Modes of PhotoListDialog.
enum PhotoListMode : int16_t { kPhotoListTake = 0, kPhotoListRun = 1 };
// kPhotoListTake: the chosen entry into the state (0). kPhotoListRun: the
// dialog; 0 when it ended with "Set" and an entry chosen, 1 with "End".
int16_t PhotoListDialog(SleeveToolState& state, int16_t mode);

// Paints the picture file into the world rectangle (x0, y0, x1, y1) of the
// current view: nothing when it lies outside the view or would be more than
// 100 times (or less than a hundredth of) the view.
void PhotoPaint(const float rect[4], const char* path);

// The picture's path from the state record (folder, name, ".jpg").
std::string PhotoPath(const SleeveToolState& state);

}  // namespace sleeve
