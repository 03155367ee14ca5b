// What the pattern-file commands show and ask on the screen. The commands
// (the file utility, opening and saving patterns, the disk-space check) sit
// in the files module, below the display and the shell that own the screen;
// the shell registers their screen side here at start-up
// (shell/file_screen_side.cpp). Each call states what happens without it.
#pragma once

#include <cstdint>
#include <functional>

namespace files {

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
};
void FileCommandScreenSet(FileCommandScreen screen);
const FileCommandScreen& FileScreen();

}  // namespace files
