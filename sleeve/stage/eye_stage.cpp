// The sleeve-eye stage's loop (EyeStageRun, see eye_screen.h): the eye
// placed and computed on entry, then the panel's answers carried out until
// the user leaves the stage.
#include <cstring>

#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/cap/ease_adjust.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/info_output.h"
#include "sleeve/settings/save_list.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_measure.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "sleeve/settings/stored_settings.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"

namespace sleeve {
namespace {

// Enters the sleeve-eye stage by one of several routes, then shows the panel, carries out its
// answer and redraws until an answer returns the next stage, or 0 to leave the tool. The curve
// values in one heap slot are the shared base: they are saved when an eye is placed and restored
// before operations that rework them. Inside the loop, an answer that ends in break is recorded as
// an undo step at the bottom, while one that ends in continue skips that record.
constexpr int16_t kEyeSlot = 12;

void SlotSave() { store::ValueHeapSlot(store::kHeapSlotSave, kEyeSlot); }
void SlotRestore() { store::ValueHeapSlot(store::kHeapSlotRestore, kEyeSlot); }
void StepRecord(SleeveToolState& state, SleeveSettingsFiles& files) {
  SleeveUndo(state, files, kUndoRecord);
}

// "$ahslbwdt.par": the front cap offsets as the stage was left.
void OffsetsWrite(SleeveToolState& state) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$ahslbwdt", ".par", path);
  float offsets[2] = {state.item.frontCapOffsetX, state.item.frontCapOffsetY};
  store::ParFileReadWrite(store::kParWrite, path, offsets, 2, nullptr, 0, 0, nullptr, 0);
}

void Tell(SleeveText text, SleeveText title) {
  store::Input().MessageBoxShow(SleeveTextGet(text), SleeveTextGet(title), platform::ui::MB_OK);
}

// Starts from the saved curve values, so repeated calls do not build on each other's results. The
// loop then runs each compute step from the moved top to the armhole and results in ascending
// order, which ties it to the order of those constants.
void Recompute(SleeveToolState& state) {
  SlotRestore();
  for (int16_t k = kEyeTopMoved; k <= kEyeArmholeAndResults; ++k) SleeveEyeCompute(state, k);
}

}  // namespace

int16_t EyeStageRun(SleeveToolState& state, int16_t mode, store::ValueHandle front,
                    store::ValueHandle back, store::ValueHandle origin, StoredCreation& creation,
                    ArmholeValues& armhole, SleeveConstruction& frame, OverlayOutlines& overlay,
                    SleeveSettingsFiles& files) {
  // The destructor takes the panel down on every return below, including the early ones where the
  // armhole could not be placed, so no return path has to do it by hand.
  struct Down {
    ~Down() { EyeScreenDown(); }
  } down;
  state.toolStage = kStageEye;
  if (mode == kEyeFirstEntry) {
    if (ArmholePlace(state, kPlacePicked, front, back, origin) != 0) return 0;
    SlotSave();
    SleeveEyeCompute(state, kEyeBuild);
  } else if (creation.mode != kCreationOrdinary) {
    // Here the stored creation supplies the eye, so neither placing nor building is done in this
    // branch. It is tested before capBuilt, so stored settings take precedence over a cap that
    // already exists.
    StoredSettingsApply(state, kStageEye, creation, armhole, frame, overlay, files);
  } else if (state.capBuilt == 0) {
    if (ArmholePlace(state, kPlaceStored, front, back, origin) != 0) return 0;
    SlotSave();
    SleeveEyeCompute(state, kEyeBuild);
  } else {
    SlotSave();
  }
  if (state.sleeveBuilt == 0) {
    // The sleeve stage's outlines and the frame made once, so that the
    // frame shows under the eye from the start.
    SleeveStageEnter(state, frame, kEnterFresh);
    // Saved a second time because the entry step and the frame work on the state after the first
    // save; a later restore goes back to this point.
    SlotSave();
    BodyFrameBuild(state, frame, 0, 1, 0);
    state.sleeveBuilt = 1;
  }
  EyeLayoutSet(state, kLayoutEye);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 1);
  // Entered by an undo or redo step the state already is that step:
  // recording it again would drop the steps after it.
  if (!files.undoStepShown) StepRecord(state, files);
  for (;;) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 1);
    int16_t item = 0;
    const int16_t r = EyeScreen(state, frame, overlay, files, kEyeShow, item);
    switch (r) {
      case kEyeSideDrag:
        EyePositionDrag(state, frame, overlay, files, kEyeDragSide, item);
        continue;
      case kEyePositionDrag:
        EyePositionDrag(state, frame, overlay, files, kEyeDragPositions, item);
        continue;
      case kEyeRecompute:
      case kEyeRecomputeToo: Recompute(state); break;
      case kEyeCurvePoint:
        SlotRestore();
        CapCurvePointMove(state, frame, overlay, files, item);
        continue;
      case kEyeReset:
        // Colour 0 erases, and this must come before the parameters change, since afterwards the
        // state no longer describes what is on the screen. The armhole is then placed again, the
        // seams are reset, and the eye is built from the restored values.
        EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 0);
        ItemParamsFile(state, files.item, kItemEyeReset);
        ArmholePlace(state, kPlaceStored, front, back, origin);
        // The sleeve's seams are made from the frame again.
        SideCurveReplace(state, frame, overlay, kResetCurves);
        SlotRestore();
        SleeveEyeCompute(state, kEyeBuild);
        break;
      case kEyeFile:
        if (item == 1) {
          SleeveSettingsFile(state, files, kSettingsRegister, 0);
          continue;
        }
        if (item == 7) {
          EyeInfoOutput(state, kEyeInfoShow);
          continue;
        }
        // Nothing is carried out for these two items here, but break still redraws and records an
        // undo step.
        if (item == 4 || item == 6) break;
        if (item == 2) {
          SlotRestore();
          // A nonzero answer ends this stage, and the next one is read from toolStage, not from
          // the answer itself.
          if (SleeveSettingsPlace(state, kPlaceFileAtPoint, 1, armhole, overlay, files) != 0)
            return state.toolStage;
          continue;
        }
        if (item == 5) {
          const int16_t stage = SleeveSaveListDialog(state, armhole, frame, overlay, files);
          if (stage != 0) return stage;
          continue;
        }
        if (item == 3) {
          SlotRestore();
          // With 0 the settings were taken, and they are applied at once as a creation with
          // settings. Any other answer leaves the creation mode alone. Both ways reach the break
          // and record a step.
          if (SleeveSettingsPlace(state, kPlaceFileTake, 1, armhole, overlay, files) == 0) {
            creation.mode = kCreationWithSettings;
            StoredSettingsApply(state, kStageEye, creation, armhole, frame, overlay, files);
          }
        }
        break;
      case kEyeUndo:
        // A nonzero answer changes nothing more here. Otherwise the step taken may belong to
        // another stage, so toolStage is tested before the overlay is placed again for this one.
        if (SleeveUndo(state, files, item == 1 ? kUndoBack : kUndoForward) != 0) continue;
        if (state.toolStage != kStageEye) return state.toolStage;
        SleeveSettingsPlace(state, kPlaceOverlay, files.current, armhole, overlay, files);
        continue;
      case kEyeCreate:
        EyeScreenDraw(state, frame, overlay, kEyeWriteArmhole, 1);
        EyeScreenDraw(state, frame, overlay, kEyeWriteEye, 1);
        EyeInfoOutput(state, kEyeInfoAfterCreate);
        OffsetsWrite(state);
        return 0;
      case kEyeLeave: OffsetsWrite(state); return 0;
      case kEyeToArmhole:
        SlotRestore();
        // Refused while the armhole is not done: the user is told and stays in the loop, and no
        // step is recorded. Otherwise the step is recorded before the return, because the record
        // at the loop's end is not reached.
        if (state.armholeDone == 0) {
          Tell(SleeveText::kArmholeNotDone, SleeveText::kFinishToArmhole);
          continue;
        }
        StepRecord(state, files);
        return kStageArmhole;
      case kEyeToSleeve:
        SlotRestore();
        OffsetsWrite(state);
        StepRecord(state, files);
        return kStageSleeve;
      case kEyeAdjust:
        SlotRestore();
        if (item == 1)
          EaseAdjustFree(state);
        else
          EaseAdjustFixedWidth(state);
        // Restored again after the adjustment, so that the compute step for the moved top starts
        // from the saved curve values and not from what the adjustment left in the heap.
        SlotRestore();
        SleeveEyeCompute(state, kEyeTopMoved);
        break;
      case kEyeLayout: EyeLayoutSet(state, item == 1 ? kLayoutEye : kLayoutWhole); continue;
      case kEyeMeasure: MeasureRun(state, frame, overlay); continue;
      case kEyeReferencePoint:
        ReferencePointMove(state, item, armhole, overlay);
        // The curve values made again from the moved record stay.
        SlotSave();
        break;
      case kEyeNothing: continue;
      default: break;
    }
    StepRecord(state, files);
  }
}

}  // namespace sleeve
