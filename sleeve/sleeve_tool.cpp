// The armhole and sleeve tool as a whole (items 1 and 2 of the armhole and sleeve command).
#include "sleeve/sleeve_tool.h"

#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_measure.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "sleeve/settings/stored_settings.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

enum ChoiceButton : int16_t {
  kButtonNew = 1,
  kButtonChangeItem = 2,
  kButtonWithSettings = 3,
  kButtonSizeExpansion = 4,
  kButtonCallUp = 5,
  kButtonCancel = 6,
};
enum ItemButton : int16_t { kItemRead = 1, kItemDone = 2, kItemCancel = 3 };
enum ChoicePanel : int16_t { kChoiceLabels = 1, kChoiceButtons = 2, kItemText = 3 };
constexpr int16_t kItemNameChars = 30;
constexpr int16_t kPointOne = 1;

void Place(SleeveText title, int16_t columns, int16_t rows) {
  PanelDialogPlace(SleeveTextGet(title), columns, rows);
}

void Buttons(int16_t panel) {
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}

// The item panel: 0 when an item was read or the name confirmed, 1 back to
// the creation choice.
int16_t ItemPanelRun(SleeveToolState& state, ItemFileNames& names) {
  ItemParameters& item = state.item;
  for (;;) {
    Place(SleeveText::kItemTitle, 34, 5);
    PanelCellAdd(kChoiceLabels, 1, 1, 10, SleeveTextGet(SleeveText::kItemName), 0);
    std::string name(item.itemName, strnlen(item.itemName, kItemNameChars));
    name.resize(kItemNameChars, ' ');
    PanelCellAdd(kItemText, 2, 1, kItemNameChars, name);
    display::PanelTextsDefine(kItemText, -1, kItemNameChars, nullptr);
    PanelCellAdd(kChoiceButtons, 3, 1, 10, SleeveTextGet(SleeveText::kReadFile));
    PanelCellAdd(kChoiceButtons, 4, 1, 10, SleeveTextGet(SleeveText::kSettingDone));
    PanelCellAdd(kChoiceButtons, 4, 12, 10, SleeveTextGet(SleeveText::kCancel));
    Buttons(kChoiceButtons);
    display::PanelChoicesDefine(kChoiceLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, chosen = 0;
    PanelAnswerWait(panel, chosen);
    char typed[2 * kItemNameChars + 2] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kItemText, typed, &count, &changed) == 0 && count == 1) {
      size_t n = strnlen(typed, kItemNameChars);
      while (n > 0 && typed[n - 1] == ' ') --n;
      std::memset(item.itemName, 0, sizeof item.itemName);
      std::memcpy(item.itemName, typed, n);
    }
    if (panel != kChoiceButtons) continue;
    if (chosen == kItemRead) {
      if (ItemParamsFile(state, names, kItemOpen) == 0) return 0;
      return 1;
    }
    if (chosen == kItemDone) return 0;
    if (chosen == kItemCancel) return 1;
  }
}

// The stages past the armhole one: not built yet.
void StageNotBuilt() {
  store::Input().MessageBoxShow(SleeveTextGet(SleeveText::kStageNotBuilt),
                                SleeveTextGet(SleeveText::kCreationTitle), platform::ui::MB_OK);
}

}  // namespace

int16_t CreationChoiceRun(SleeveToolState& state, ItemFileNames& names) {
  for (;;) {
    Place(SleeveText::kCreationTitle, 32, 5);
    const SleeveText labels[6] = {
        SleeveText::kCreateNew,     SleeveText::kChangeItem, SleeveText::kCreateWithSettings,
        SleeveText::kSizeExpansion, SleeveText::kCallUp,     SleeveText::kCancel};
    for (int k = 0; k < 6; ++k)
      PanelCellAdd(kChoiceButtons, static_cast<int16_t>(1 + k / 2),
                   static_cast<int16_t>(1 + 15 * (k % 2)), 14, SleeveTextGet(labels[k]));
    Buttons(kChoiceButtons);
    int16_t panel = 0, chosen = 0;
    PanelAnswerWait(panel, chosen);
    if (panel != kChoiceButtons) continue;
    switch (chosen) {
      case kButtonNew: {
        ItemParamsFile(state, names, kItemReset);
        ItemParameters& item = state.item;
        std::memset(item.itemName, 0, sizeof item.itemName);
        TextCopy(item.itemName, SleeveTextGet(SleeveText::kNewItemName), sizeof item.itemName - 1);
        return kChoiceNew;
      }
      case kButtonChangeItem:
        if (ItemPanelRun(state, names) == 0) return kChoiceNew;
        continue;
      case kButtonCallUp: return kChoiceCallUp;
      case kButtonWithSettings: return kChoiceWithSettings;
      case kButtonSizeExpansion: return kChoiceSizeExpansion;
      case kButtonCancel: return kChoiceCancel;
      default: continue;
    }
  }
}

int16_t SleeveToolRun(int16_t item) {
  StoredCreation creation;
  ArmholeValues armhole;
  // The sleeve's construction and the laid-over outlines of a stored entry
  // live for this run: each stage builds, draws and edits them.
  SleeveConstruction frame;
  OverlayOutlines overlay;
  // The working list, undo file and item names of this run.
  SleeveSettingsFiles files;
  // The tool's working record: every screen, file and step of this run reads
  // and changes it.
  SleeveToolState state;
  ItemParamsFile(state, files.item, kItemLoadLast);
  const int16_t choice = CreationChoiceRun(state, files.item);
  if (choice == kChoiceCancel) return 1;
  SleeveSettingsFile(state, files, kSettingsReset, 0);
  SleeveUndo(state, files, kUndoCreate);
  SleeveToolLayout(state, kLayoutEnter);
  ValueHandle front, back, frontNotches, backNotches;
  ValueHandle origin = store::ValueEmpty();
  int16_t stage = 0;
  int16_t mode = kScreenFresh;
  if (choice == kChoiceWithSettings || choice == kChoiceSizeExpansion) {
    // The stored entry is taken whole; each stage then applies its part.
    creation.mode = static_cast<int16_t>(choice - 1);
    if (SleeveSettingsPlace(state, kPlaceFileTake, 1, armhole, overlay, files) != 0)
      creation.mode = kCreationOrdinary;
  }
  if (choice == kChoiceCallUp) {
    // A settings file's first entry placed at a digitised origin: its own
    // stage, worked from the record.
    stage = SleeveSettingsPlace(state, kPlaceFileAtPoint, 1, armhole, overlay, files);
    mode = kScreenAgain;
  } else if (choice == kChoiceNew || creation.mode != kCreationOrdinary) {
    const int16_t designated =
        ArmholeDesignate(state, item, front, back, frontNotches, backNotches);
    if (designated == kDesignated) {
      origin = store::Input().Point(SleeveTextGet(SleeveText::kOriginPrompt), kPointOne);
      if (store::ValueCount(origin) > 0) stage = item == kStageArmhole ? kStageArmhole : kStageEye;
      if (choice != kChoiceNew) mode = choice;
    } else if (designated == kDesignateCallUp) {
      StageNotBuilt();
    }
  }
  // Set when the sleeve stage ends normally: the closing macro is offered.
  bool macroOffer = false;
  while (stage >= kStageArmhole) {
    if (stage == kStageArmhole) {
      if (mode == kScreenAgain) {
        // Back from a later stage or a placed entry: the armholes as the
        // record keeps them.
        front = CurveOfPoints(state.frontArmholeCurve, state.armholeCurveCount[0]);
        back = CurveOfPoints(state.backArmholeCurve, state.armholeCurveCount[1]);
        origin = geometry::PointValueMake(state.frontArmholeLow[0], state.frontArmholeLow[1]);
      }
      stage = ArmholeScreenRun(state, mode, armhole, front, back, frontNotches, backNotches, origin,
                               creation, frame, overlay, files);
    } else if (stage == kStageEye) {
      stage = EyeStageRun(state, mode == kScreenFresh ? kEyeFirstEntry : kEyeReEntry, front, back,
                          origin, creation, armhole, frame, overlay, files);
    } else {
      stage = SleeveStageRun(state, mode == kScreenFresh ? kEnterFresh : kEnterAgain, creation,
                             armhole, frame, overlay, files);
      // " Create " ends the tool with the sleeve written.
      macroOffer = stage == 0;
    }
    mode = kScreenAgain;
  }
  SleeveToolLayout(state, kLayoutExit);
  SleeveSettingsFile(state, files, kSettingsKeep, 0);
  SleeveSettingsFile(state, files, kSettingsClose, 0);
  SleeveUndo(state, files, kUndoClose);
  if (macroOffer) SleeveMacroOffer();
  return 1;
}

}  // namespace sleeve
