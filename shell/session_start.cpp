// The start of a session (see startup.h): the handlers through which the
// modules below the shell reach it and one another (the store's
// announcements and questions, the screen sides of the files and the
// display, what the operations ask of the user: shell/input/operation_input.cpp),
// registered before the modules' start-up resets, and its end.
#include <any>
#include <cstring>
#include <algorithm>
#include <string>

#include "display/draw/element_draw.h"
#include "display/draw/font_list.h"
#include "display/handlers_register.h"
#include "display/input/input_state.h"
#include "display/input/input_wait.h"
#include "display/input/menu_choices.h"
#include "display/draw/segment_batch.h"
#include "display/draw/stroke_font.h"
#include "files/pattern_archive.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "plot/output/plot_stream.h"
#include "plot/output/serial_port.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_update.h"
#include "notches/notch_graded.h"
#include "shell/areas/area_commands.h"
#include "geometry/values/value_measure.h"
#include "store/values/value_lists.h"
#include "shell/commands/menus.h"
#include "shell/input/standard_prompts.h"
#include "shell/commands/toolbar.h"
#include "store/files/par_file.h"
#include "display/views/ruler.h"
#include "easyorder/easy_grade_commands.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/easy_grade_state.h"
#include "files/device_settings.h"
#include "files/port_settings.h"
#include "files/work_folder.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_actions.h"
#include "grading/checksheet/check_sheet_command.h"
#include "grading/points/coord_grade.h"
#include "grading/run/grading_correction.h"
#include "grading/run/grading_run.h"
#include "grading/handlers_register.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_element_names.h"
#include "macros/commands/macro_jump.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_play.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_work.h"
#include "shell/commands/command_reader.h"
#include "shell/screens/view_settings.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"
#include "display/draw_attrs.h"
#include "display/input/entry_box.h"
#include "display/input/joint_neighbours.h"
#include "display/views/layers.h"
#include "display/input/operation_services.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/views/size_table_form.h"
#include "display/views/store_listener.h"
#include "display/draw/text_element.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "drafting/corner_shape.h"
#include "drafting/handlers_register.h"
#include "editing/graded/check_sheet_notch.h"
#include "editing/graded/check_sheet_seam.h"
#include "editing/graded/check_sheet_modify.h"
#include "editing/graded/graded_checks.h"
#include "editing/graded/graded_edit.h"
#include "editing/group_links.h"
#include "editing/text/memo_lines.h"
#include "editing/transform/temporary_placement.h"
#include "files/file_screen.h"
#include "files/interface_file.h"
#include "files/pattern_info.h"
#include "files/size_settings.h"
#include "geometry/handlers_register.h"
#include "geometry/values/value_joints.h"
#include "macros/record/element_listener.h"
#include "macros/record/macro_answers.h"
#include "macros/commands/macro_cmd_set.h"
#include "macros/record/macro_pane.h"
#include "macros/commands/macro_text.h"
#include "macros/dialogs/macro_user_dialog.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_calc.h"
#include "notches/handlers_register.h"
#include "notches/mark_display.h"
#include "notches/notch_create.h"
#include "notches/notch_display.h"
#include "notch_records/ref_index.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/seam_followups_register.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/decor/decor_line.h"
#include "plot/decor/outline_draw.h"
#include "seams/seam_command.h"
#include "seams/seam_pair_pick.h"
#include "shell/commands/command_run.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/hooks/digitizer_hooks.h"
#include "shell/hooks/grading_check_hooks.h"
#include "shell/hooks/grading_run_hooks.h"
#include "shell/hooks/sleeve_hooks.h"
#include "shell/hooks/exchange_hooks.h"
#include "shell/screens/file_utility_screen.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/input/operation_input.h"
#include "shell/input/pick_box.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/skin.h"
#include "shell/startup.h"
#include "shell/screens/tool_files_screen.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/pick_grid.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "display/draw/redraw_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/views/layer_file_modes.h"
#include "display/views/save_under_modes.h"

namespace shell {

namespace {
// The text drawing of the display reaches the memo line rules, the macro
// display switch and the plot state through these.
void TextDrawServicesRegister() {
  display::TextDrawServices services;
  services.linesSplit = editing::MemoTextLinesSplit;
  services.parenthesisTextsShown = macros::MacroDisplaySwitch;
  services.plotOutputActive = [] { return plot::PlotStream().active; };
  display::TextDrawServicesSet(services);
}

// The seam code's refusals: text and title lines of a category-14 key in
// an OK box with the exclamation icon (the seam code beeps itself).
void SeamMessageShow(const char* key) {
  char lines[2][40] = {};
  MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  platform::ui::MessageBoxShow(0, std::string(lines[0], strnlen(lines[0], 40)),
                               std::string(lines[1], strnlen(lines[1], 40)),
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}
}  // namespace

// ---- the handlers of the lower modules ----------------------------------------

void HandlersRegister() {
  // What the store announces, in listener order: the counts, the screen, the
  // pattern variables, the reference index, the size bar.
  // The modules that register their own: the geometry kernel (an element's
  // box), the display (its listener, the windows' work files and view
  // states, the measured text lines, the neighbours at a joint), the notches
  // (their listener and the seam follow-ups).
  geometry::HandlersRegister();
  display::HandlersRegister();
  notches::HandlersRegister();
  store::ElementEventHandlerSet(store::ElementListener::SizeUsage, SizeUsageEventCount);
  store::ElementEventHandlerSet(store::ElementListener::Macros, macros::StoreEventHandle);
  store::ElementEventHandlerSet(store::ElementListener::Shell, [](const store::ElementEvent& e) {
    using Kind = store::ElementEventKind;
    if (e.kind == Kind::DrawingLoaded) ViewSizeBarRun(e.slot == 2 ? 22 : 21, 0);
    // Temporary placements name elements of the drawing they were made in.
    // So do the plot frames.
    if (e.kind == Kind::DrawingLoaded || e.kind == Kind::DrawingCleared) {
      editing::TemporaryPlacementRun(0);
      plot::PlotWorkReset();
      // So does the variant block of grading correction.
      if (e.slot == 1) grading::GradingModifyEnd();
      // The registered end points belong to the drawing they were taken from.
      int16_t index = 0, number = 0;
      grading::CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr);
    }
  });
  plot::PlotBoxPickerSet([](store::ValueHandle first, store::ValueHandle second) {
    return PickListInBox(1, first, second);
  });

  // The store's questions the shell answers: the running command, the
  // result stage.
  store::UndoCommandSourceSet([] {
    const CommandTriple c = CurrentCommandTriple();
    return store::UndoCommand{c.page, c.group, c.item, CommandNestingDepth()};
  });
  store::ResultStageSet({HighlightListDraw, ListElementsDelete});

  // The display's calls into the shell and the operation modules.
  display::EntryBoxHandlersSet({EntryBoxRun, EntryBoxMode, EntryBoxText});
  display::CommandCodeActionsSet({
      [](int16_t event) { return PopupMenuRun(5, event); },
      [](int16_t n) {
        const store::ValueHandle number = CurrentNumberValue();
        if (n == 40)
          CommandRun(0, "v", 1);
        else
          CommandRun(n, "", 0);
        CurrentNumberValueSet(number);
      },
      [](store::ValueHandle list) { HighlightListDraw(list); },
      [](store::ValueHandle list, int16_t colour) { HighlightColourDraw(list, colour); },
  });
  display::MenuKeyPositionFindSet(MenuKeyPosition);
  display::OutlineDrawerSet(plot::OutlineElementDraw);
  display::DecorLineDrawerSet(plot::DecorLineDcDraw);
  display::PlotFramesDrawerSet(plot::PlotWorkWindowDraw);
  grading::HandlersRegister(true);
  grading::CheckSheetActionRunsSet(
      {editing::CheckSheetModifyRun, editing::CheckSheetNotchRun, editing::CheckSheetSeamRun});
  grading::GradingFollowUps gradingFollowUps;
  gradingFollowUps.areasAutoBuild = [] { return AreaAutoBuild(0); };  // plain numbers, no dialog
  gradingFollowUps.notchMarksPlace = [](int16_t definition, int16_t size, bool afresh) {
    constexpr int16_t kMarksReplaced = 0, kMarksMadeAfresh = 1;
    float ease[20] = {};
    if (afresh)
      notches::NotchMarksPlace(kMarksMadeAfresh, size, definition, ease);
    else if (notches::NotchPositionsMeasure(definition, size, ease) == 0)
      notches::NotchMarksPlace(kMarksReplaced, size, definition, ease);
  };
  gradingFollowUps.seamAllowanceUpdate = [](const std::vector<int16_t>& seamLines) {
    store::ValueHandle list{};
    for (int16_t n : seamLines)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 1, n, 0, 0));
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, list);
  };
  GradingRunSeamHooksAdd(gradingFollowUps);
  grading::GradingFollowUpsSet(std::move(gradingFollowUps));
  display::MacroAnswerServicesSet({macros::MacroLineEdit, macros::MacroPlaybackToken});

  // The screen side of the pattern-file commands.
  files::FileCommandScreen fileScreen;
  fileScreen.viewsRedraw = [] { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); };
  fileScreen.variablePanel = [](bool shown) { macros::VarPanelDraw(shown ? 12 : 11); };
  fileScreen.informationShow = [] {
    display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 199);
    display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  };
  fileScreen.overwriteAsk = [] {
    // The answer is the button pressed; the form builds its panel of Yes,
    // No and Cancel only with room to answer for it.
    int16_t buttons[1] = {};
    return display::PanelDialogRun("sys$fund", 0, 1, nullptr, 0, nullptr, 0, buttons, {0, 0, 1});
  };
  fileScreen.numberField = [](int16_t field, const char* label, int16_t length, float number) {
    PromptNumberField(field, label, length, number);
  };
  fileScreen.diskFullShow = [] { IoErrorShow(1); };
  fileScreen.notice = [](const std::string& text) { PromptNoticeSet(text.c_str()); };
  fileScreen.sizeUsage = SizeUsageGet;
  fileScreen.sizeListEntry = display::SizeListEntry;
  FileUtilityScreenAdd(fileScreen);
  files::FileCommandScreenSet(fileScreen);

  // The screen side of the partner programs' interface file.
  files::InterfaceScreen interfaceScreen;
  interfaceScreen.sizesShow = [](int16_t mode, int16_t first, int16_t last) {
    display::ViewSizesShow(mode, 0, first, last);
  };
  interfaceScreen.viewsRedraw = [] { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); };
  interfaceScreen.handOver = [] {
    const platform::ui::Size screen = platform::ui::ScreenSize();
    platform::ui::WindowMove(MainWindowHandle(), {0, 0, screen.cx, screen.cy});
    store::WaitPump(100);
    display::ViewLayoutArrange(1);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  };
  interfaceScreen.patternShown = [] {
    if (files::PatternInfo().layerFlag != 0) display::LayerFileIo(display::kLayerWrite);
    display::ViewLayoutArrange(1);
    display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  };
  interfaceScreen.macroPaneOpen = [] { return macros::MacroState().mode == 1; };
  files::InterfaceScreenSet(interfaceScreen);
}

namespace {
// The elements a changed variable moves take their notches and seam
// allowances along: a snapshot before the move, the follow-up after it.
store::ValueHandle ElementList(const int16_t* elements, int count) {
  store::ValueHandle list = store::ValueEmpty();
  for (int i = 0; i < count; ++i)
    list =
        store::ValueListAppend(list, geometry::ElementRefValueMake(1, 1, elements[i], 0.0f, 0.0f));
  return list;
}

macros::VarServices VariableServices() {
  macros::VarServices s;
  s.beforeMove = [](std::any& snapshot, const int16_t* elements, int count) {
    notches::EditSnapshotTake(snapshot.emplace<notches::EditSnapshot>(), 2, 0,
                              ElementList(elements, count));
  };
  s.afterMove = [](std::any& snapshot, const int16_t*, int) {
    auto* taken = std::any_cast<notches::EditSnapshot>(&snapshot);
    notches::EditSnapshot none;
    notches::EditFollowUpRun(taken != nullptr ? *taken : none, 0, store::ValueEmpty());
  };
  // A variable clicked while a number is asked for (or the entry box is
  // open) answers it: into the open box, else typed to the window.
  s.inputWaiting = [] { return InputStepKind() == 3 || EntryBoxMode() != 0; };
  s.inputType = [](const char* text) {
    char answer[64] = {};
    std::strncat(answer, text, sizeof answer - 1);
    int16_t length = static_cast<int16_t>(std::strlen(answer));
    EntryBoxRun(EntryBoxMode() != 0 ? 8 : 9, answer, &length);
  };
  s.nameNotebook = [](int16_t kind, char* name) { return grading::VarNameNotebook(kind, name); };
  s.panelCellsBusy = [] { return grading::GradingCorrectionMode() == 2; };
  // A corner variable is matched by the corner tool, in every graded size
  // when the size table asks for size 0.
  s.cornerShape = [](int16_t size, const store::ValueHandle values[4]) -> int16_t {
    if (size == 0) return editing::GradedCornerRun(values);
    int16_t count = 0;
    return drafting::CornerShapeRun(0, values[0], values[1], values[2], values[3], &count);
  };
  s.commandStateSwitch = [](int16_t mode) {
    // The prompt line goes back as it was before the measure.
    static std::string saved;
    if (mode == 1) {
      int16_t length = 0;
      const char* text = PromptLineTextGet(&length);
      saved.assign(text ? text : "", static_cast<size_t>(std::max<int16_t>(length, 0)));
      CommandStateSwitch(kCommandStateSave);
      return;
    }
    CommandStateSwitch(kCommandStateRestore);
    display::InputState& in = display::InputStateCurrent();
    in.eventCode = 0;
    in.keyClass = 0;
    in.keyCode = 0;
    in.typed = 0;
    PromptLineOut(0, saved.c_str(), static_cast<int16_t>(saved.size()), nullptr);
  };
  return s;
}

// A redraw of the view windows also redraws the status line and the prompt
// line, which a cleared drawing area may have covered.
void SurroundRedraw() {
  if (SkinBitmapCount() > 0) display::StatusLineDraw();
  PromptLineShow(kPromptRedraw);
  // The macro's labels, buttons, scroll bar and text, unless an operation
  // holds the pane's refresh back to draw it once itself.
  if (macros::MacroState().internalRun == 0) macros::MacroViewsRedrawn();
  // A user dialog opened beside the view is drawn again with it.
  if (macros::MacroUserDialogOpen())
    macros::MacroUserDialogControl(macros::kUserDialogDraw, nullptr, 0);
  // The recorded points keep their screen positions in the view just drawn.
  macros::MacroPointsRefresh();
  // The start picture stays until the user starts working.
  SplashRepaint();
}

// A command that reaches a part not built yet says so on the prompt line.
void NotAvailableShow() { PromptNoticeSet(MessageTextGet(kCategoryGeneral, "qnotyet")); }
void ReasonShow(const char* text) { PromptNoticeSet(text); }

// The settings commands of the file utility show their forms and follow a
// size-table change through these.
int16_t SettingsFormRun(const char* name, char* texts, int16_t textCount, int16_t textFlag,
                        int16_t* choices, int16_t choiceCount) {
  int16_t answer = display::PanelDialogRun(name, 0, 1, texts, textFlag, nullptr, 0, choices,
                                           {textCount, 0, choiceCount});
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return answer;
}

void SizeTableApplied() {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t size = display::DrawAttrsCurrent().size;
  if (size < t.first || size > t.last) {
    display::DrawSizeSet(t.first);
    display::ViewSizesShow(display::kSizesShowAlso, 0, t.first, t.first);
  }
  display::SizeListBuild(t.groupWidth);
  ViewSizeBarRun(21, 0);
}

void AllViewsRedrawn() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

files::SettingsServices SettingsServicesMake() {
  files::SettingsServices s;
  s.formRun = &SettingsFormRun;
  s.sizeForm = &display::SizeTableFormRun;
  s.sizeTableApplied = &SizeTableApplied;
  s.variablePanel = [](int16_t code) { macros::VarPanelDraw(code); };
  s.gradingSize = [] { return display::DrawAttrsCurrent().size; };
  s.viewsRedraw = &AllViewsRedrawn;
  return s;
}
}  // namespace

namespace {

// The group links travel with a saved pattern renumbered.
void GroupLinksSave(int16_t mode, const int16_t* map, int16_t count) {
  int16_t group = 0;
  editing::GroupFileAccess(mode, 0, &group, const_cast<int16_t*>(map), nullptr, count);
}

// The macros' pick of an edge and seam-line pair: the edge, its seam line,
// the neighbouring edge and its seam line as one list, or the empty value.
store::ValueHandle SeamPairsOfPick(store::ValueHandle picked, store::ValueHandle point) {
  seams::SeamPair pair;
  if (seams::SeamPairPick(picked, point, pair) != 0) return store::ValueEmpty();
  return store::ValueListCombine(pair.edgeValue, pair.seamLineValue, pair.nextEdgeValue,
                                 pair.nextSeamLineValue);
}

// The macros' scalar named by a check-sheet item's tag: the item's value in
// the current grading size.
bool SheetItemOfTag(const std::string& tag, float* value) {
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  const int16_t size = store::DrawAttrsCurrent().size;
  if (size < 1 || size > grading::kCheckSizesMax) return false;
  for (int r = 0; r < t.itemCount && r < grading::kCheckItemsMax; ++r) {
    std::string own(t.tags[r], strnlen(t.tags[r], grading::kCheckTagBytes));
    while (!own.empty() && own.back() == ' ') own.pop_back();
    if (own != tag) continue;
    *value = t.values[r][size - 1];
    return true;
  }
  return false;
}

}  // namespace

void ShellHandlersSet(bool on) {
  files::SettingsServicesSet(on ? SettingsServicesMake() : files::SettingsServices{});
  display::ViewSurroundRedrawSet(on ? &SurroundRedraw : nullptr);
  SizeBarHooksRegister(on);
  store::NotAvailableTellerSet(on ? &NotAvailableShow : nullptr);
  store::NoticeTellerSet(on ? &ReasonShow : nullptr);
  files::TextLineLayoutSet(
      on ? files::TextLineLayout{&editing::MemoTextLineCount, &editing::MemoTextLineLayout}
         : files::TextLineLayout{});
  // What every operation asks of the user, answered by the input steps.
  OperationInputRegister(on);
  drafting::HandlersRegister(on);
  notches::MarkDisplayRegister(on);
  easyorder::EasyGradeOverlayRegister(on);
  easyorder::EasyGradeMacroPaneRedrawSet(on ? &macros::MacroViewsRedrawn : nullptr);
  editing::CurrentListSetterSet(
      on ? +[](store::ValueHandle list) { RunningCommand().stepValueList = list; } : nullptr);
  files::SideFileSaveHookSet(on ? &GroupLinksSave : nullptr);
  ToolFilesHooksSet(on);
  ExchangeHooksRegister(on);
  DigitizerHooksRegister(on);
  SleeveHooksRegister(on);
  GradingCheckHooksRegister(on);
  // Formulas read and store the macro's scalars and read the pattern
  // variables; the variables' marks and panel follow the views.
  macros::MacroFormulaLookupRegister(on);
  macros::VarFormulaLookupRegister(on);
  macros::VarDisplayHooksRegister(on);
  macros::MacroPaneViewHooksRegister(on);
  macros::VarServicesSet(on ? VariableServices() : macros::VarServices{});
  macros::MacroMatchMarksSet(on ? macros::MacroMatchMarksHook(&notches::NotchMatchMarksPlace)
                                : macros::MacroMatchMarksHook{});
  macros::MacroSeamPairSet(on ? macros::MacroSeamPairHook(&SeamPairsOfPick)
                              : macros::MacroSeamPairHook{});
  macros::MacroSheetItemSet(on ? macros::MacroSheetItemHook(&SheetItemOfTag)
                               : macros::MacroSheetItemHook{});
  grading::CheckSheetVarPanelSet(on ? &macros::VarPanelDraw : nullptr);
  if (on) {
    TextDrawServicesRegister();
    seams::SeamMessageHandlerSet(SeamMessageShow);
  }
}

int16_t SessionStart() {
  HandlersRegister();
  if (SkinLoad() != 0) return 1;
  display::RubberPenSelect(0, 0, 0);
  display::RubberBandMode(display::kBatchDrop);
  files::PortSettingsRun(0);
  files::FolderPair& remembered = files::WorkFolderRemembered();
  remembered = files::FolderPair{};
  files::WorkFolderSwitch(1, remembered.drive, remembered.folder);
  ShellHandlersSet(true);
  if (store::ValueHeapControl(store::kHeapCreate) != 0) return 1;
  CommandStateSwitch(0);
  int16_t status = 1;
  const int16_t table =
      CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  if (table != 0) return table;
  files::DeviceSettingsRun(0, nullptr, nullptr);
  CommandReaderState(0);
  PendingClickFlagSet(0);
  if (store::DrawingStateInit(0) != 0) return 1;
  editing::TemporaryPlacementRun(0);
  display::RulerCommand(0);
  display::LayerFileIo(display::kLayerReadKept);
  display::LayerFileIo(display::kLayerWrite);
  // The mark level, the size colours and the size-difference settings.
  grading::GradingStart();
  macros::MacroState().mode = 0;
  macros::MacroTextSlotCommands(0, nullptr, 0);
  plot::PlotLayoutFileAccess(-2);
  plot::PlotWorkReset();
  int16_t origin[2] = {0, 0};
  display::PanelOrigin(display::kOriginSet, origin);
  display::PanelsReset(display::kPanelsCreate);
  display::PanelDragBitmaps(0);
  files::SizeSettingsRun(0, 0);
  display::ViewPageScrollEnable(1);
  easyorder::EasyGradeReset(easyorder::kResetInactive);
  grading::GradingModifyStateReset();
  display::FontListBegin();
  display::DrawFontSettingLoad();
  display::ValueCommandCode(0, store::ValueHandle{});
  editing::GradedCheckNotice(0, 0);
  macros::VarTablesReset();
  macros::VarCalcRun(0, 0, 0);
  notches::RefIndexRebuild();
  notches::MarkDisplayModeCycle(0);
  seams::SeamWidthLabelsShow(0);
  store::UndoJournalOpen();
  RealScaleRun(0, 0.0f, store::ValueEmpty(), nullptr);
  ViewSizeBarSet(0);
  return 0;
}

int16_t SessionEnd() {
  ShellHandlersSet(false);
  PendingClickFlagSet(0);
  store::WorkFileEnvironmentIo(1, store::kEnvRewrite);
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  files::PatternFilesOpenClose(files::kPatternClose, "", "", "");
  store::ValueHeapControl(store::kHeapClose);
  SerialPortsClose();
  if (macros::MacroState().mode == 1) macros::MacroBuffersFree();
  // The easy-order side windows and the button bar's pictures go with the
  // session.
  easyorder::EasyGradeWindowsShow(easyorder::kWindowsDestroy);
  display::RubberPenSelect(-1, 0, 0);
  display::StrokeFontGlyphIo(-2);
  plot::PlotLayoutFileAccess(-1);
  plot::PlotWorkFileAccess(-1);
  plot::PlotWorkPointerAccess(-1);
  plot::PlotPageListAccess(-1);
  MenuBarBuild(-1);
  PopupMenuRun(-1, 0);
  ToolbarRun(-1, 0, 0);
  SkinFree();
  display::PanelDragBitmaps(-1);
  display::PanelSaveUnder(display::kSaveUnderFreeAll, 0, 0, 0, 0, 0);
  display::TempPicturesDelete();
  display::FontListEnd();
  store::UndoJournalClose();
  return 0;
}

}  // namespace shell
