// What the pattern-file commands show and ask on the screen. The commands
// (the file utility, opening and saving patterns, the disk-space check) sit
// in the files module, below the display and the shell that own the screen;
// the shell registers their screen side here at start-up
// (shell/file_screen_side.cpp). Each call states what happens without it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace files {

struct SearchSettings;

// The answer of an in-window panel: the panel and the item chosen; panel 0
// when nothing was chosen (the window was left), a negative panel for the
// page keys (-11 page up, -12 page down).
struct PanelAnswer {
  int16_t panel = 0;
  int16_t item = 0;
};

// A form run from its definition file with the caller's values: texts in
// 80-byte slots, numbers, one short per choice panel (all in and out).
struct FormValues {
  char* texts = nullptr;
  int16_t textCount = 0;
  float* numbers = nullptr;
  int16_t numberCount = 0;
  int16_t* choices = nullptr;
  int16_t choiceCount = 0;
  // Page keys and the wheel end the form as -11 and -12 (the file lists).
  bool pageKeys = false;
};

// What the list page (the file operations' report) draws: the page placed
// (cleared), a text at a row and column in a label colour, a row erased from
// a column, buttons at row 18 waited for (the number of the one chosen, 1 or
// more; 0 when the page was left), the screen under the page restored.
struct ListPageScreen {
  std::function<void(const std::string& title)> place;
  std::function<void(int16_t row, int16_t column, int16_t colour, const std::string& text)> text;
  std::function<void(int16_t row, int16_t column)> erase;
  std::function<int16_t(const std::vector<std::string>& labels)> buttons;
  std::function<void()> restore;
};

struct FileCommandScreen {
  // Every view redrawn after a file utility item. Without it: nothing.
  std::function<void()> viewsRedraw;
  // The pattern-variable panel hidden while a pattern-file command runs
  // (false) and shown again after it (true). Without it: nothing.
  std::function<void(bool shown)> variablePanel;
  // A pattern opened for its information only is shown: every size in every
  // view, redrawn. Without it: nothing.
  std::function<void()> informationShow;
  // The overwrite question of a save ("sys$fund"): below 2 cancelled, 2
  // another name, 3 and up overwrite; -99 asks again. Without it the save
  // is cancelled (answer 1) and the old file stays.
  std::function<int16_t()> overwriteAsk;
  // Status field n (1..3) with its label and number. Without it: nothing.
  std::function<void(int16_t field, const char* label, int16_t length, float number)> numberField;
  // The disk error box of a drive without room. Without it: nothing shown
  // (the save is still refused).
  std::function<void()> diskFullShow;
  // Elements of the grading size in the work file (the size usage). Without
  // it: 0 for every size.
  std::function<int32_t(int16_t workFile, int16_t size)> sizeUsage;
  // Entry n of the size list of the current command (the display's). Without
  // it: -1.
  std::function<int16_t(int16_t n)> sizeListEntry;

  // ---- the file utility's lists and forms ----
  // A form from its definition file ("sys$fknd", "sys$fdtl", the file
  // lists). The item that closed it; 0 or less when cancelled, -11/-12 for
  // the page keys. Without it: cancelled (0).
  std::function<int16_t(const char* name, FormValues& values)> form;
  // The list page. Without it nothing is shown and every wait answers 1.
  ListPageScreen listPage;
  // The save-name panel: the name (16 characters, edited in place, typing
  // going on after the name shown), the formats offered (empty for a fixed
  // format) with the current one first, first 1 on the first showing. The
  // answer:
  // panel 3 items 1 (file list), 2 (save), 3 (cancel), or another panel (the
  // name field's Enter); the list entry chosen goes to *format (1 first).
  // Without it: cancelled.
  std::function<PanelAnswer(char* name, const std::vector<std::string>& formats, int16_t first,
                            int16_t* format)>
      nameAsk;
  // The search panel over the settings (edited in place). Without it:
  // cancelled.
  std::function<PanelAnswer(SearchSettings& settings)> searchPanel;
  // The form naming the items and flags (edited in place): 1 keep, 2
  // cancel. Without it: cancelled.
  std::function<int16_t(SearchSettings& settings)> itemNamesForm;
  // The history window: texts (newest first) from the first row shown, one
  // mark per text (edited in place). Panel 1 item n picks text n; panel 3
  // items 1, 2 page; panel 4 items 1 to front, 2 drop, 3 cancel. Without it:
  // left at once.
  std::function<PanelAnswer(const std::string& title, const std::vector<std::string>& texts,
                            int16_t first, std::vector<int16_t>& marks)>
      historyWindow;
  // The preview grid of the listed files from entry *first (updated as the
  // user pages): 0 a file picked (*picked its position on the page), 1
  // cancelled, 2 back to the list. Without it: back to the list (2).
  std::function<int16_t(int32_t* first, int16_t allSizes, const char* folder, int16_t* picked)>
      thumbnailGrid;
  // One beep.
  std::function<void()> beep;
  // A notice on the prompt line (what a save left out). Without it: not
  // shown.
  std::function<void(const std::string& text)> notice;
};
void FileCommandScreenSet(FileCommandScreen screen);
const FileCommandScreen& FileScreen();

}  // namespace files
