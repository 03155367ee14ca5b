// A stored settings entry applied to a new body.
#include "sleeve/settings/stored_settings.h"

#include <cmath>

#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/armhole/armhole_trim.h"
#include "sleeve/armhole/armhole_zones.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/photo.h"
#include "sleeve/settings/pitch_table.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"

namespace sleeve {
namespace {

using geometry::PointF;

// SlotRestore reads back only the stage slot, so the last save made there is the point from which
// the ease passes and the armhole step start again. The entry slot is written separately in the
// eye part of a size expansion, so that save does not move this point.
constexpr int16_t kEntrySlot = 11, kStageSlot = 12;

void SlotSave(int16_t slot) { store::ValueHeapSlot(store::kHeapSlotSave, slot); }
void SlotRestore() { store::ValueHeapSlot(store::kHeapSlotRestore, kStageSlot); }

bool Turned(float rotation) { return std::fabs(rotation) > kStoredRotationMin; }

// The entry was registered for a body facing the other way: its shapes
// cannot be taken over.
bool OrientationRefused(int16_t stored, int16_t current) {
  // Equal orientations pass without a message. On a mismatch only the message is shown here; each
  // caller has to end the application itself by setting the mode back to ordinary.
  if (stored == current) return false;
  store::Input().MessageBoxShow(SleeveTextGet(SleeveText::kStoredOrientation),
                                SleeveTextGet(SleeveText::kStoredOrientationTitle),
                                platform::ui::MB_OK);
  return true;
}

// The switch is 1 for this one call, and the record's own value is put back afterwards, so
// applying an entry does not change the setting the work goes on with. A return added in between
// would leave it at 1.
void FrameAdjustForced(SleeveToolState& state) {
  ItemParameters& it = state.item;
  const int16_t kept = it.frameAdjustOn;
  it.frameAdjustOn = 1;
  ArmholeFrameAdjust(state, kFrameAdjust, 0, nullptr);
  it.frameAdjustOn = kept;
}

// The ease designated for the stored entry and, when confirmed, the cap
// fitted to it twice over.
void EaseFit(SleeveToolState& state, SleeveConstruction& frame, const OverlayOutlines& overlay,
             SleeveSettingsFiles& files, int16_t dialog) {
  // The eye is laid out and drawn before the dialog opens. The caller must have saved the stage
  // slot by then, because both passes below go back to it.
  EyeLayoutSet(state, kLayoutEye);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 1);
  int16_t none = 0;
  EyeScreen(state, frame, overlay, files, kEyeLayOut, none);
  // Any answer but 0 leaves here before the cap is fitted, and the caller carries on with the eye
  // as it was laid out.
  if (EaseDesignationDialog(state, files.loaded, dialog) != 0) return;
  // The slot is restored before the adjustment and again before the eye is computed, so each
  // starts from the same saved values. What they leave in `state` is not put back, so the second
  // pass builds on the figures of the first.
  for (int pass = 0; pass < 2; ++pass) {
    SlotRestore();
    EaseAdjustFree(state);
    SlotRestore();
    SleeveEyeCompute(state, kEyeTopMoved);
  }
}

// Clearing the mode is what ends the application: from then on StoredSettingsApply answers 0 for
// each stage.
int16_t End(StoredCreation& creation) {
  SlotSave(kStageSlot);
  creation.mode = kCreationOrdinary;
  return kStageSleeve;
}

// Takes single values from the entry while the record stays that of the new body. The armhole part
// returns on its own; the eye part runs on into the shared lines below it, which the sleeve stage
// also uses.
int16_t WithSettings(SleeveToolState& state, int16_t stage, StoredCreation& creation,
                     const ArmholeValues& armhole, SleeveConstruction& frame,
                     const OverlayOutlines& overlay, SleeveSettingsFiles& files,
                     store::ValueHandle frontNotches, store::ValueHandle backNotches) {
  // This is a reference and not a copy: a call that read another entry into `files.loaded` would
  // change `e` halfway through.
  const SleeveToolState& e = files.loaded;
  if (stage == kStageArmhole) {
    if (OrientationRefused(e.bodyOrientation, state.bodyOrientation)) {
      // Nothing of the entry fits this body: the work goes on as new.
      creation.mode = kCreationOrdinary;
      return 1;
    }
    state.armholeDone = 1;
    // The photo's points follow the armhole bottom: with the entry's at (10, 20) and this body's
    // at (110, 50) the shift is (100, 30). The cast reads the photo frame as two x, y pairs, so
    // its four floats must lie side by side.
    const PointF from{e.armholeBottomPoint[0], e.armholeBottomPoint[1]};
    const PointF to{state.armholeBottomPoint[0], state.armholeBottomPoint[1]};
    PointsTranslate(from, to, reinterpret_cast<float(*)[2]>(state.photoFrame), 2);
    PointsTranslate(from, to, state.photoRefFitted, 2);
    if (state.photoShown == 1) PhotoCommand(state, kPhotoShow);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ArmholeDraw(state, kDrawAll, true);
    ArmholeFrameFromValues(state);
    SpPositionRun(state, files.loaded);
    // The notch zones and the trim start from the saved stage slot, not from what the drawing and
    // position steps above left on the heap. The frame adjustment comes after the trim because it
    // works on the trimmed armhole.
    SlotRestore();
    ArmholeNotchZones(state, armhole, frontNotches, backNotches);
    ArmholeTrim(state, kTrimFromValues, armhole);
    FrameAdjustForced(state);
    return 1;
  }
  if (stage == kStageEye) {
    state.toolStage = kStageEye;
    state.seamStored[0] = state.seamStored[1] = 0;
    float offsets[4];
    StoredCapOffsets(e, offsets);
    state.item.frontCapOffsetX = offsets[0];
    state.item.frontCapOffsetY = offsets[1];
    state.item.backCapOffsetX = offsets[2];
    state.item.backCapOffsetY = offsets[3];
    ArmholePlace(state, kPlaceStored, store::ValueEmpty(), store::ValueEmpty(),
                 store::ValueEmpty());
    // Saved after the armhole is placed, so that each restore in EaseFit returns to the placed
    // armhole.
    SlotSave(kStageSlot);
    SleeveEyeCompute(state, kEyeBuild);
    EaseFit(state, frame, overlay, files, kEaseDialogSettings);
  }
  // Also reached from the eye part, after EaseFit, so the ease is fitted with the kind and
  // rotation the record had before the entry's are taken.
  state.item.sleeveKind = e.item.sleeveKind;
  state.item.eyeRotation = e.item.eyeRotation;
  if (stage < kStageSleeve) return kStageEye;
  state.toolStage = kStageSleeve;
  SleeveStageEnter(state, frame, kEnterAfterWidth);
  // Kind 2 and a real turn are written once more, so they hold whatever the stage entry left in
  // the record. Other values, such as a rotation of 0.005, stay as that call left them.
  if (e.item.sleeveKind == 2) state.item.sleeveKind = 2;
  if (Turned(e.item.eyeRotation)) state.item.eyeRotation = e.item.eyeRotation;
  SleeveViewSet(state, kViewSleeveStage);
  return End(creation);
}

// Works the other way round from WithSettings: the whole entry becomes the running record and is
// moved onto the body, and then chosen values of the body are carried back into it.
int16_t SizeExpansion(SleeveToolState& state, int16_t stage, StoredCreation& creation,
                      ArmholeValues& armhole, SleeveConstruction& frame, OverlayOutlines& overlay,
                      SleeveSettingsFiles& files) {
  const SleeveToolState& e = files.loaded;
  if (stage == kStageArmhole) {
    // This has to be a full copy, because the next line overwrites the record. The target point,
    // the body's orientation and the values carried back all come from it, while `e` still gives
    // the entry's unmoved bottom point.
    const SleeveToolState saved = state;
    state = e;
    SleeveStateTranslate(state, armhole, overlay,
                         PointF{e.armholeBottomPoint[0], e.armholeBottomPoint[1]},
                         PointF{saved.armholeBottomPoint[0], saved.armholeBottomPoint[1]});
    if (OrientationRefused(e.bodyOrientation, saved.bodyOrientation)) {
      creation.mode = kCreationOrdinary;
      return 1;
    }
    SizeExpansionCarry(saved, state);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ArmholeDraw(state, kDrawAll, true);
    ArmholeFrameFromValues(state);
    SpPositionRun(state, files.loaded);
    FrameAdjustForced(state);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ArmholeDraw(state, kDrawAll, true);
    // Each side's two trimmed parts joined and divided again: the armhole
    // the eye is placed on.
    ArmholeDraw(state, kDrawSideCurves, false);
    return 1;
  }
  if (stage == kStageEye) {
    // Kind and rotation are set aside before they are overwritten with 1 and 0. They go back into
    // the record once the ease is fitted, and stay in `creation` for the sleeve stage.
    creation.keptKind = state.item.sleeveKind;
    creation.keptRotation = state.item.eyeRotation;
    state.item.sleeveKind = 1;
    state.item.eyeRotation = 0;
    SlotSave(kEntrySlot);
    state.toolStage = kStageSleeve;
    SleeveStageEnter(state, frame, kEnterAfterWidth);
    // The restore below and both ease passes return to this point, which lies after the stage
    // entry but before the build and the placing of the armhole.
    SlotSave(kStageSlot);
    SleeveBuild(state, frame, overlay, kBuildDrawTwo);
    ArmholePlace(state, kPlaceStored, store::ValueEmpty(), store::ValueEmpty(),
                 store::ValueEmpty());
    float offsets[4];
    StoredCapOffsets(e, offsets);
    // Only the two y offsets are taken; the x offsets stay as the record holds them.
    state.item.frontCapOffsetY = offsets[1];
    state.item.backCapOffsetY = offsets[3];
    SlotRestore();
    // Runs each step between the two modes in enum order, both ends included, so a mode inserted
    // between them would run here too.
    for (int16_t k = kEyeTopMoved; k <= kEyeArmholeAndResults; ++k) SleeveEyeCompute(state, k);
    EaseFit(state, frame, overlay, files, kEaseDialogExpansion);
    state.item.sleeveKind = creation.keptKind;
    state.item.eyeRotation = creation.keptRotation;
    // The eye stage goes on with its own screen.
    state.toolStage = kStageEye;
    return kStageEye;
  }
  SleeveViewSet(state, kViewSleeveStage);
  int16_t none = 0;
  SleeveScreen(state, frame, overlay, kSleeveLayOut, none);
  // The pitch table comes before the stage entry and the build, so that both work with the graded
  // dimensions.
  PitchTableRun(state);
  state.toolStage = kStageSleeve;
  SleeveStageEnter(state, frame, kEnterAfterWidth);
  if (creation.keptKind == 2) state.item.sleeveKind = 2;
  SleeveBuild(state, frame, overlay, kBuildDrawTwo);
  // A second build is needed only for a real turn: a kept rotation of 0.005 gives one build, a
  // rotation of 5 gives two.
  if (Turned(creation.keptRotation)) {
    state.item.eyeRotation = creation.keptRotation;
    SleeveBuild(state, frame, overlay, kBuildDrawTwo);
  }
  return End(creation);
}

}  // namespace

void StoredCapOffsets(const SleeveToolState& entry, float out[4]) {
  const ItemParameters& it = entry.item;
  // The saved copies must be in the same order as `out`, since they are copied index by index.
  if (Turned(it.eyeRotation)) {
    for (int k = 0; k < 4; ++k) out[k] = it.capOffsetsSaved[k];
    return;
  }
  out[0] = it.frontCapOffsetX;
  out[1] = it.frontCapOffsetY;
  out[2] = it.backCapOffsetX;
  out[3] = it.backCapOffsetY;
}

int16_t StoredSettingsApply(SleeveToolState& state, int16_t stage, StoredCreation& creation,
                            ArmholeValues& armhole, SleeveConstruction& frame,
                            OverlayOutlines& overlay, SleeveSettingsFiles& files,
                            store::ValueHandle frontNotches, store::ValueHandle backNotches) {
  // The mode is read afresh for each stage, so a refusal at the armhole, which sets it to
  // ordinary, makes the later stages answer 0.
  switch (creation.mode) {
    case kCreationWithSettings:
      return WithSettings(state, stage, creation, armhole, frame, overlay, files, frontNotches,
                          backNotches);
    case kCreationSizeExpansion: {
      // The kept kind and rotation start as the entry's, for a size
      // expansion that enters the sleeve stage without passing the eye.
      if (stage == kStageArmhole) {
        creation.keptKind = files.loaded.item.sleeveKind;
        creation.keptRotation = files.loaded.item.eyeRotation;
      }
      return SizeExpansion(state, stage, creation, armhole, frame, overlay, files);
    }
    default: return 0;
  }
}

}  // namespace sleeve
