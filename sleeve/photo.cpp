// The reference photograph of the armhole screens.
#include "sleeve/photo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "display/draw/draw_pass_modes.h"
#include "display/draw/element_draw.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/input/pick.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "files/work_folder.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "quarnel/image_bitmap.h"
#include "quarnel/picture_files.h"
#include "quarnel/picture_paint.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

namespace ui = platform::ui;
using geometry::PointF;

// The picture is first laid in a provisional frame, its lower left corner at (1000, 1000) and its
// height 30. The user's two points are coordinates in that frame, and PhotoFrameCompute later
// scales frame and points about the same corner, so changing either number would spoil points
// already held in a state.
constexpr float kProvisionalHeight = 30.0f;
constexpr float kProvisionalCorner = 1000.0f;
constexpr float kDefaultDistance = 15.0f;  // with no list entry chosen
// The distance between the two points divides the scale, so points closer than this are refused: a
// tiny distance would blow the picture up.
constexpr float kPointsApartMin = 1.0f;
constexpr int kPictureInset = 2;
constexpr double kPictureRatioMax = 100.0, kPictureRatioMin = 0.01;
// PhotoPaint takes the current drawing colour as its mode: 9 draws the outline, 0 clears the area,
// and other colours paint the picture.
constexpr int16_t kDragColour = 9;
constexpr int16_t kEraseColour = 0;
constexpr int16_t kMarkKind = 3, kMarkColour = 1, kMarkWidth = 2;
constexpr int16_t kPointOne = 1;
constexpr int kFolderSlot = 80;  // "$jpgdir.par"

const char* T(SleeveText t) { return SleeveTextGet(t); }

std::string ListPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("asjpgparam", ".par", path);
  return path;
}

std::string WorkFolderText() {
  const std::string w = files::WorkFolder();
  return w.empty() ? std::string(".") : w;
}

// The folder of the last choice, from one text record of 80 bytes. The buffer has one byte more,
// so a full record still ends in a zero. A failed read or a blank record falls back to the work
// folder.
std::string FolderRead() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$jpgdir", ".par", path);
  char folder[kFolderSlot + 1] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, folder, 1, kFolderSlot, nullptr,
                              0) != 0)
    return WorkFolderText();
  std::string f(folder, strnlen(folder, kFolderSlot));
  while (!f.empty() && f.back() == ' ') f.pop_back();
  return f.empty() ? WorkFolderText() : f;
}

// Zero filled and cut at 80 bytes; a folder that fills the slot has no closing zero, which
// FolderRead allows for.
void FolderWrite(const std::string& folder) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$jpgdir", ".par", path);
  char slot[kFolderSlot] = {};
  std::memcpy(slot, folder.data(), std::min(folder.size(), sizeof slot));
  store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, slot, 1, kFolderSlot, nullptr, 0);
}

void Tell(const std::string& text, SleeveText title) {
  store::Input().MessageBoxShow(text.c_str(), T(title), ui::MB_OK);
}

int16_t ViewWindow() { return display::ViewWindowOfCurrentSlot(); }

// The order is xmin, ymin, xmax, ymax, the same as in photoFrame, so a frame can serve as a view
// box unchanged.
struct WorldBox {
  float b[4];
};
WorldBox ViewBoxGet() {
  const display::ViewTable& t = display::ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax);
  const geometry::BoundBox& w = t.world[slot];
  return WorldBox{{w.xmin, w.ymin, w.xmax, w.ymax}};
}
void ViewBoxSet(WorldBox box) {
  display::ViewRedraw(display::kRedrawToBox, ViewWindow(), box.b, 0.0f);
}

// A point the user digitises on the picture; a command chosen meanwhile
// (a zoom, a wheel turn) has been carried out by the input step, so the
// picture is painted again and the question repeated. False when abandoned.
bool PointAsk(SleeveText prompt, float out[2]) {
  // Without a point, out keeps its former content, which PhotoCommand has set to zero.
  const store::ValueHandle at = store::Input().Point(T(prompt), kPointOne);
  PointF p{};
  if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), p)) return false;
  out[0] = p.x;
  out[1] = p.y;
  return true;
}

// Reads at most 30 bytes, so it takes a list slot that has no closing zero as well as shorter
// text. A blank slot gives an empty string.
std::string Comment(const char* bytes) {
  std::string c(bytes, strnlen(bytes, kPhotoCommentBytes));
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

// Blanks first, then the text over them: "Coat" becomes four letters and 26 blanks. Longer text is
// cut at 30 bytes and no closing zero is written, so slots must be read back through Comment.
void CommentSet(char* slot, const std::string& text) {
  std::memset(slot, ' ', kPhotoCommentBytes);
  std::memcpy(slot, text.data(), std::min<size_t>(text.size(), kPhotoCommentBytes));
}

// The fit again: the width factor of the chosen size difference, the frame,
// the picture and the armhole.
void Refit(SleeveToolState& state, WorldBox box) {
  float ratio = 1.0f;
  ArmholeFrameAdjust(state, kFrameEvaluate, state.photoSizeDifference, &ratio);
  // A ratio that is zero, negative or not finite would collapse the frame or spoil its
  // coordinates, so the width then stays unchanged.
  state.photoWidthFactor = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0f;
  // This needs the distance that PhotoListDialog puts into the state, and must come before
  // PhotoDraw, which uses the frame and the fitted points.
  PhotoFrameCompute(state, true, state.photoWidthFactor);
  ViewBoxSet(box);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  // The picture goes down before the armhole; painted afterwards it would cover the lines.
  PhotoDraw(state, false);
  ArmholeDraw(state, kDrawAll, true);
}

}  // namespace

PhotoList PhotoListRead() {
  PhotoList l;
  uint8_t record[kPhotoListRecordBytes] = {};
  int16_t shorts[2] = {1, 0};
  float distance = 16.0f;
  const std::string path = ListPath();
  if (store::ParFileReadWrite(store::kParRead, path.c_str(), &distance, 1, record, 1,
                              kPhotoListRecordBytes, shorts, 2) != 0)
    return l;
  PhotoListRecordFields(store::LeFieldReader{record}, l);
  l.distance = std::isfinite(distance) ? distance : 16.0f;
  // The count is bounded first because the next two limits use it: with 7 entries a stored page
  // start of 12 and a chosen 9 both become 7. An empty list still gets page start 1, and chosen 0.
  l.count = std::clamp<int16_t>(l.count, 0, kPhotoEntriesMax);
  l.firstShown = std::clamp<int16_t>(shorts[0], 1, static_cast<int16_t>(std::max<int>(1, l.count)));
  l.chosen = std::clamp<int16_t>(shorts[1], 0, l.count);
  for (float& v : l.sizeDifference)
    if (!std::isfinite(v)) v = 0;
  return l;
}

int16_t PhotoListWrite(const PhotoList& list) {
  // A copy, because the field list shared with reading takes its fields by non-const reference.
  PhotoList l = list;
  // A count of 2 bytes, 100 comments of 30 and 100 floats of 4 fill the 3402 bytes.
  uint8_t record[kPhotoListRecordBytes] = {};
  PhotoListRecordFields(store::LeFieldWriter{record}, l);
  int16_t shorts[2] = {l.firstShown, l.chosen};
  const std::string path = ListPath();
  return store::ParFileReadWrite(store::kParWrite, path.c_str(), &l.distance, 1, record, 1,
                                 kPhotoListRecordBytes, shorts, 2) == 0
             ? 0
             : 1;
}

std::string PhotoPath(const SleeveToolState& state) {
  std::string folder(state.photoFolder, strnlen(state.photoFolder, kPhotoPathPartBytes));
  std::string name(state.photoName, strnlen(state.photoName, kPhotoPathPartBytes));
  if (name.empty()) return std::string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::filesystem::path p = folder + name;
  // A name without an extension gets .jpg and a different extension is replaced: "coat" and
  // "coat.png" both give "coat.jpg".
  if (p.extension() != ".jpg" && p.extension() != ".JPG") p.replace_extension(".jpg");
  return p.string();
}

// The digitised points belong to the frame made with fit false and f 1. The fit therefore rebuilds
// that frame from the pixel size and gives points and frame the same scale and shift. When the
// size cannot be read the state is left as it was.
int16_t PhotoFrameCompute(SleeveToolState& state, bool fit, float f) {
  int w = 0, h = 0;
  const std::string path = PhotoPath(state);
  if (quarnel::DllImgJpgRect(store::ScreenWindow(), path.c_str(), &w, &h) == 0 || w <= 0 || h <= 0)
    return 1;
  const float height = kProvisionalHeight;
  // A picture of 800 by 600 pixels at f 1 is 30 * 800 / 600 = 40 wide, which gives the frame
  // (1000, 1000, 1040, 1030).
  const float width = kProvisionalHeight * static_cast<float>(w) / static_cast<float>(h) * f;
  const float c = kProvisionalCorner;
  state.photoFrame[0] = c;
  state.photoFrame[1] = c;
  state.photoFrame[2] = c + width;
  state.photoFrame[3] = c + height;
  if (!fit) return 0;
  // Set distance over digitised distance: 15 over 12 gives 1.25, and a frame of 40 by 30 becomes
  // 50 by 37.5. Without a digitised distance the scale stays 1.
  const float k = state.photoRefDistanceDigitised > 0
                      ? state.photoRefDistance / state.photoRefDistanceDigitised
                      : 1.0f;
  state.photoFrame[2] = c + width * k;
  state.photoFrame[3] = c + height * k;
  for (int i = 0; i < 2; ++i) {
    // The factor f is applied to x here because the point was taken at f 1, while width already
    // contains it. With k 1.25 and f 1 a point at (1010, 1002) goes to (1012.5, 1002.5).
    state.photoRefFitted[i][0] = c + (state.photoRefDigitised[i][0] - c) * k * f;
    state.photoRefFitted[i][1] = c + (state.photoRefDigitised[i][1] - c) * k;
  }
  // The shift that lays the first point on the armhole bottom. From (1012.5, 1002.5) to a bottom
  // at (5, 0) it is (-1007.5, -1002.5), so the frame's corner lands at (-7.5, -2.5). Frame and
  // points move together and keep their places relative to each other.
  const float dx = state.armholeBottomPoint[0] - state.photoRefFitted[0][0];
  const float dy = state.armholeBottomPoint[1] - state.photoRefFitted[0][1];
  for (int i = 0; i < 2; ++i) {
    state.photoFrame[2 * i] += dx;
    state.photoFrame[2 * i + 1] += dy;
    state.photoRefFitted[i][0] += dx;
    state.photoRefFitted[i][1] += dy;
  }
  return 0;
}

void PhotoPaint(const float rect[4], const char* path) {
  // The fifth corner repeats the first, so the four segments starting at successive corners close
  // the outline.
  const PointF corners[5] = {{rect[0], rect[1]},
                             {rect[0], rect[3]},
                             {rect[2], rect[3]},
                             {rect[2], rect[1]},
                             {rect[0], rect[1]}};
  auto outline = [&corners] {
    for (int i = 0; i < 4; ++i) display::SegmentDraw(&corners[i]);
  };
  const int16_t colour = store::DrawAttrsCurrent().colour;
  // The drag outline comes ahead of the view and size tests, so it is drawn even for a frame whose
  // picture would be skipped.
  if (colour == kDragColour) {
    outline();
    return;
  }
  const geometry::BoundBox view = display::DrawingBox();
  const float x0 = std::min(rect[0], rect[2]), x1 = std::max(rect[0], rect[2]);
  const float y0 = std::min(rect[1], rect[3]), y1 = std::max(rect[1], rect[3]);
  // The visible part of the picture; a lower edge beyond the upper one means that picture and view
  // do not meet.
  const float v[4] = {std::max(x0, view.xmin), std::max(y0, view.ymin), std::min(x1, view.xmax),
                      std::min(y1, view.ymax)};
  if (v[0] > v[2] || v[1] > v[3]) return;
  // The ratios of the world boxes are those of their pixel rectangles,
  // without the clamp of screen coordinates far outside the window.
  const double rw = (x1 - x0) / std::max(1e-9, double(view.xmax) - view.xmin);
  const double rh = (y1 - y0) / std::max(1e-9, double(view.ymax) - view.ymin);
  // A picture 1200 wide in a view 10 wide gives 120 and is skipped. Erasing stops here as well.
  if (rw > kPictureRatioMax || rw < kPictureRatioMin || rh > kPictureRatioMax ||
      rh < kPictureRatioMin)
    return;
  // Takes the upper left and then the lower right world corner: pixel rows grow downwards, so the
  // larger y must come first to give the top. The inset leaves 2 pixels free at each side.
  auto pixels = [](float ax, float ay, float bx, float by) {
    PointF a{ax, ay}, b{bx, by};
    int16_t pa[2] = {}, pb[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &a, pa);
    display::ViewWorldToScreen(display::kWorldToPixels, &b, pb);
    return ui::Rect{pa[0] + kPictureInset, pa[1] + kPictureInset, pb[0] - kPictureInset,
                    pb[1] - kPictureInset};
  };
  const ui::Rect clip = pixels(v[0], v[3], v[2], v[1]);
  // The whole picture's rectangle, visible or not, so that its scale does not depend on how much
  // of it the clip lets through.
  const ui::Rect dest = pixels(x0, y1, x1, y0);
  if (colour == kEraseColour) {
    outline();
    display::ScreenRectFill(static_cast<int16_t>(clip.left), static_cast<int16_t>(clip.top),
                            static_cast<int16_t>(clip.right), static_cast<int16_t>(clip.bottom), 0);
    return;
  }
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  // The context must be released again below; a return added in between would leak it.
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return;
  quarnel::DllImgJpgPaint(window, dc, path, &dest, 1, 1, clip);
  ui::WindowDcRelease(window, dc);
}

void PhotoDraw(SleeveToolState& state, bool marksOnly) {
  if (!marksOnly) {
    display::ViewSelect(1);
    display::DrawModeSet(display::kDrawIntoView);
    const std::string path = PhotoPath(state);
    // Painted with the colour in force at the call, since PhotoPaint chooses by it between
    // picture, outline and erasing. The attributes of the marks are set afterwards.
    PhotoPaint(state.photoFrame, path.c_str());
  }
  // Saved and put back around the marks, so that their pen and colour do not carry over into later
  // drawing. The pen width is handled apart and ends at 1, whatever it was before.
  int16_t saved[6];
  store::DrawAttrsSave(saved);
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  a.penKind = kMarkKind;
  a.colour = kMarkColour;
  store::ScreenPenWidthSet(kMarkWidth);
  // While the points are being digitised photoShown is 2 and the marks stand where the user
  // pointed; once it is 1 they follow the picture to the fitted places.
  const float(*points)[2] = state.photoShown == 1 ? state.photoRefFitted : state.photoRefDigitised;
  for (int i = 0; i < 2; ++i) display::PointMarkDraw(PointF{points[i][0], points[i][1]});
  store::ScreenPenWidthSet(1);
  store::DrawAttrsRestore(saved);
}

// In photoShown 1 means shown and 2 hidden. The short modes return from the switch; kPhotoPlace
// breaks out of it and goes on below through file choice, two points and fit.
int16_t PhotoCommand(SleeveToolState& state, int16_t mode) {
  switch (mode) {
    case kPhotoPaint:
      if (state.photoShown == 1) PhotoDraw(state, false);
      return 0;
    case kPhotoShow: {
      state.photoShown = 1;
      const std::string path = PhotoPath(state);
      // With an error code the file test answers false instead of throwing. A missing file hides
      // the picture again, but the command still returns 0.
      std::error_code ec;
      if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        Tell(SleeveTextWith(SleeveText::kPhotoMissing, path), SleeveText::kPhotoPasteTitle);
        state.photoShown = 2;
      }
      return 0;
    }
    case kPhotoHide: state.photoShown = 2; return 0;
    case kPhotoFit: {
      // The view is noted once, so each fit returns to the same section. The dialog's 0 fits again
      // and reopens it, its 1 ends the loop.
      const WorldBox box = ViewBoxGet();
      while (PhotoListDialog(state, kPhotoListRun) == 0) Refit(state, box);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      return 0;
    }
    case kPhotoPlace: break;
    default: return 0;
  }
  // The stored entry is taken first, because the first Refit needs its distance and size
  // difference and runs before the dialog opens.
  PhotoListDialog(state, kPhotoListTake);
  // The earlier placement ends here: if the file choice is given up below, the picture stays
  // hidden and its points stay zero.
  state.photoShown = 2;
  std::memset(state.photoRefDigitised, 0, sizeof state.photoRefDigitised);
  std::memset(state.photoRefFitted, 0, sizeof state.photoRefFitted);
  const std::string start = FolderRead();
  char folder[quarnel::kDlgBufferBytes] = {}, name[quarnel::kDlgBufferBytes] = {};
  // A label and a pattern, each closed by a zero, and one more zero to end the list. The zeros are
  // pushed singly because appending a literal would stop at its first zero.
  std::string filter = T(SleeveText::kPhotoFilter);
  filter.push_back('\0');
  filter += "*.jpg";
  filter.push_back('\0');
  filter.push_back('\0');
  if (quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(), start.c_str(), "jpg", folder,
                             name) == 0)
    return 1;
  // Remembered before the name is looked at, so the folder is the next starting place even if this
  // placement fails.
  FolderWrite(folder);
  std::error_code ec;
  std::filesystem::current_path(WorkFolderText(), ec);
  if (name[0] == 0) return 1;
  // The state keeps 64 bytes of each: a longer folder or name would not be
  // found again, so it is refused here.
  if (strnlen(folder, sizeof folder) >= kPhotoPathPartBytes ||
      strnlen(name, sizeof name) >= kPhotoPathPartBytes) {
    Tell(SleeveTextWith(SleeveText::kPhotoPathLong, std::string(folder) + "/" + name),
         SleeveText::kPhotoPasteTitle);
    return 1;
  }
  // Clearing first leaves no tail of a longer earlier name. The length test above keeps what is
  // copied to 63 bytes, which leaves room for a closing zero.
  std::memset(state.photoFolder, 0, sizeof state.photoFolder);
  std::memset(state.photoName, 0, sizeof state.photoName);
  std::memcpy(state.photoFolder, folder, strnlen(folder, kPhotoPathPartBytes));
  std::memcpy(state.photoName, name, strnlen(name, kPhotoPathPartBytes));
  const WorldBox box = ViewBoxGet();
  // Stays 1 when the file cannot be read, a point is not given or the points are too close; these
  // cases still reach the end, where the view is put back.
  int16_t status = 1;
  state.photoWidthFactor = 1.0f;
  // No fit and factor 1: the points must be taken on the unstretched frame that the later fit
  // starts from.
  if (PhotoFrameCompute(state, false, 1.0f) == 0) {
    const float frame[4] = {state.photoFrame[0], state.photoFrame[1], state.photoFrame[2],
                            state.photoFrame[3]};
    ViewBoxSet(WorldBox{{frame[0], frame[1], frame[2], frame[3]}});
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    PhotoDraw(state, false);
    if (PointAsk(SleeveText::kPhotoBottomPrompt, state.photoRefDigitised[0])) {
      // The marks alone, so the picture is not painted again.
      PhotoDraw(state, true);
      if (PointAsk(SleeveText::kPhotoSpPrompt, state.photoRefDigitised[1])) {
        PhotoDraw(state, true);
        state.photoRefDistanceDigitised =
            std::hypot(state.photoRefDigitised[1][0] - state.photoRefDigitised[0][0],
                       state.photoRefDigitised[1][1] - state.photoRefDigitised[0][1]);
        if (state.photoRefDistanceDigitised >= kPointsApartMin) {
          // Set before Refit, so that PhotoDraw marks the fitted points.
          state.photoShown = 1;
          status = 0;
          // One fit with the entry taken at the start, then another for each "Set" in the dialog.
          do {
            Refit(state, box);
          } while (PhotoListDialog(state, kPhotoListRun) == 0);
        }
      }
    }
  }
  ViewBoxSet(box);
  store::PromptTextShow(nullptr);
  return status;
}

namespace {

// Panel numbers of the list dialog. Items within a panel follow the order in which its cells are
// added, so the PanelCellAdd calls and the switch must be changed together.
enum ListPanel : int16_t {
  kListLabels = 1,
  kListComments = 2,
  kListPages = 3,
  kListEdits = 4,
  kListDistance = 5,
  kListColour = 6,
  kListEnd = 7,
};
enum SubPanel : int16_t { kSubLabels = 1, kSubComment = 2, kSubSize = 3, kSubButtons = 4 };

void DialogPlace(int16_t columns, int16_t rows) {
  PanelDialogPlace(T(SleeveText::kPhotoTitle), columns, rows);
}

void Statics(int16_t panel) {
  display::PanelChoicesDefine(panel, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// The entry's comment and size difference edited: true when stored.
bool EntryEdit(PhotoList& l, int entry, bool adding) {
  // Comment and size are edited as copies and stored on the first button, so Cancel leaves the
  // entry as it was.
  std::string comment = Comment(l.comments[entry - 1]);
  float size = l.sizeDifference[entry - 1];
  for (;;) {
    DialogPlace(40, 4);
    PanelCellAdd(kSubLabels, 1, 1, 8, T(SleeveText::kPhotoComment), 0);
    std::string shown = comment;
    shown.resize(kPhotoCommentBytes, ' ');
    PanelCellAdd(kSubComment, 1, 9, kPhotoCommentBytes, shown);
    display::PanelTextsDefine(kSubComment, -1, kPhotoCommentBytes, nullptr);
    PanelCellAdd(kSubLabels, 2, 1, 8, T(SleeveText::kPhotoSizeDiff), 0);
    PanelNumberRow(kSubSize, 2, {9}, 8, &size);
    PanelCellAdd(kSubButtons, 3, 1, 10,
                 T(adding ? SleeveText::kPhotoRegister : SleeveText::kPhotoChange));
    PanelCellAdd(kSubButtons, 3, 13, 10, T(SleeveText::kCancel));
    PanelButtonsDefine(kSubButtons);
    Statics(kSubLabels);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    // The fields are read before the answer is judged, so what was typed survives when the dialog
    // is built again.
    char typed[2 * kPhotoCommentBytes + 2] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kSubComment, typed, &count, &changed) == 0 && count == 1)
      comment = Comment(typed);
    PanelNumbersRead(kSubSize, &size, 1);
    if (panel != kSubButtons) continue;
    if (item != 1) return false;
    CommentSet(l.comments[entry - 1], comment);
    l.sizeDifference[entry - 1] = size;
    return true;
  }
}

}  // namespace

// Edits are made in l, a copy of the stored list, and reach the file when one of the two end
// buttons is pressed. The line colour is different: it goes straight into the state.
int16_t PhotoListDialog(SleeveToolState& state, int16_t mode) {
  PhotoList l = PhotoListRead();
  auto take = [&state, &l] {
    std::memset(state.photoComment, 0, sizeof state.photoComment);
    // Without a chosen entry the state gets fixed values, a size difference of 1 and a distance of
    // 15, and not the list's own distance.
    if (l.chosen < 1 || l.chosen > l.count) {
      TextCopy(state.photoComment, T(SleeveText::kPhotoNone), sizeof state.photoComment);
      state.photoSizeDifference = 1.0f;
      state.photoRefDistance = kDefaultDistance;
      return;
    }
    std::memcpy(state.photoComment, l.comments[l.chosen - 1], kPhotoCommentBytes);
    state.photoSizeDifference = l.sizeDifference[l.chosen - 1];
    state.photoRefDistance = l.distance;
  };
  if (mode == kPhotoListTake) {
    take();
    return 0;
  }
  for (;;) {
    DialogPlace(46, 11);
    PanelCellAdd(kListLabels, 1, 5, 9, T(SleeveText::kPhotoSizeDiff), 0);
    // The entries on this page: 12 entries with the page starting at 11 give 12 - 11 + 1 = 2, and
    // an empty list gives 0.
    const int rows = std::clamp(l.count - l.firstShown + 1, 0, int{kPhotoPageRows});
    if (rows > 0) PanelCellAdd(kListLabels, 1, 15, 9, T(SleeveText::kPhotoComment), 0);
    for (int r = 0; r < rows; ++r) {
      const int e = l.firstShown + r;
      char number[16], size[32];
      std::snprintf(number, sizeof number, "%s%3d", e == l.chosen ? ">" : " ", e);
      std::snprintf(size, sizeof size, "%5.2f", static_cast<double>(l.sizeDifference[e - 1]));
      // The headings take row 1, so five entries fill rows 2 to 6. The buttons stand on row 7, and
      // a longer page would run into them.
      const auto row = static_cast<int16_t>(2 + r);
      PanelCellAdd(kListLabels, row, 0, 4, number, 0);
      PanelCellAdd(kListLabels, row, 5, 9, size, 0);
      PanelCellAdd(kListComments, row, 15, kPhotoCommentBytes, Comment(l.comments[e - 1]));
    }
    char pages[2][41] = {};
    messages::MessageLinesGet(messages::kCategorySizeCheck, "ckfname4", pages, 40);
    PanelCellAdd(kListPages, 7, 1, 6, Comment(pages[0]).empty() ? "<" : pages[0]);
    PanelCellAdd(kListPages, 7, 8, 6, Comment(pages[1]).empty() ? ">" : pages[1]);
    PanelCellAdd(kListEdits, 7, 16, 8, T(SleeveText::kPhotoAdd));
    PanelCellAdd(kListEdits, 7, 25, 8, T(SleeveText::kPhotoChange));
    PanelCellAdd(kListEdits, 7, 34, 8, T(SleeveText::kPhotoDelete));
    PanelCellAdd(kListLabels, 8, 1, 28, T(SleeveText::kPhotoDistance), 0);
    PanelNumberRow(kListDistance, 8, {30}, 8, &l.distance);
    PanelCellAdd(kListLabels, 9, 1, 12, T(SleeveText::kPhotoLineColour), 0);
    PanelCellAdd(kListColour, 9, 14, 8, T(SleeveText::kPhotoWhite));
    PanelCellAdd(kListColour, 9, 23, 8, T(SleeveText::kPhotoBlack));
    // The radio counts from 1 while the state holds 0 for white and 1 for black, hence the
    // subtraction when it is read back.
    int16_t colour = static_cast<int16_t>(state.photoLineColour == 1 ? 2 : 1);
    display::PanelChoicesDefine(kListColour, display::kPanelRadio, -1, 0, nullptr, &colour);
    PanelCellAdd(kListEnd, 10, 1, 10, T(SleeveText::kPhotoDone));
    PanelCellAdd(kListEnd, 10, 13, 10, T(SleeveText::kPhotoEnd));
    PanelButtonsDefine(kListComments);
    PanelButtonsDefine(kListPages);
    PanelButtonsDefine(kListEdits);
    PanelButtonsDefine(kListEnd);
    Statics(kListLabels);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    float distance = l.distance;
    if (PanelNumbersRead(kListDistance, &distance, 1) == 1) l.distance = distance;
    int16_t radio[2] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kListColour, radio, &count, &changed) == 0 &&
        (radio[0] == 1 || radio[0] == 2))
      state.photoLineColour = static_cast<int16_t>(radio[0] - 1);
    switch (panel) {
      case kListComments:
        // Item 2 on a page that starts at 6 chooses entry 6 + 2 - 1 = 7.
        if (item >= 1 && item <= rows) l.chosen = static_cast<int16_t>(l.firstShown + item - 1);
        continue;
      case kListPages:
        // Forward from 6 with 7 entries gives 11, past the end, so the step is taken back; back
        // from 3 gives -2, which becomes 1.
        l.firstShown =
            static_cast<int16_t>(l.firstShown + (item == 1 ? -kPhotoPageRows : kPhotoPageRows));
        if (l.firstShown > l.count)
          l.firstShown = static_cast<int16_t>(l.firstShown - kPhotoPageRows);
        if (l.firstShown < 1) l.firstShown = 1;
        continue;
      case kListEdits:
        if (item == 1) {
          if (l.count >= kPhotoEntriesMax) {
            Tell(T(SleeveText::kPhotoListFull), SleeveText::kPhotoTitle);
            continue;
          }
          // The new entry is edited in the slot behind the last one and counted when registered,
          // so a cancelled one stays outside the list. Entry 12 then moves the page start to 8 and
          // shows on its last row.
          const int e = l.count + 1;
          CommentSet(l.comments[e - 1], "");
          l.sizeDifference[e - 1] = 0;
          if (EntryEdit(l, e, true)) {
            l.count = static_cast<int16_t>(e);
            l.firstShown = static_cast<int16_t>(std::max(1, e - kPhotoPageRows + 1));
          }
        } else if (item == 2) {
          if (l.chosen >= 1 && l.chosen <= l.count) EntryEdit(l, l.chosen, false);
        } else if (item == 3 && l.chosen >= 1 && l.chosen <= l.count) {
          // Closes the gap: deleting entry 3 of 5 copies 4 to 3 and 5 to 4. As e counts from 1,
          // index e is the entry after it.
          for (int e = l.chosen; e < l.count; ++e) {
            std::memcpy(l.comments[e - 1], l.comments[e], kPhotoCommentBytes);
            l.sizeDifference[e - 1] = l.sizeDifference[e];
          }
          --l.count;
          // The chosen number stays on the entry that took its place; past
          // the last entry it comes down to the new last one.
          if (l.chosen > l.count) l.chosen = l.count;
        }
        continue;
      case kListEnd:
        PhotoListWrite(l);
        if (item != 1) return 1;
        // The callers take 0 as an entry chosen, so "Set" without one keeps the dialog open; the
        // list has been saved by then.
        if (l.chosen < 1) continue;
        take();
        return 0;
      default: continue;
    }
  }
}

}  // namespace sleeve
