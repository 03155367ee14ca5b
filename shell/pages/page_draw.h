// The drawing page (menu page 1): points, lines, arcs, circles, curves,
// texts and memos, offsets, point marks, pictures, outlines, hatchings and
// printing of an area.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Runs one pass of the current page-1 command. 1 when the command is
// finished, 0 when the dispatcher runs another pass from its repeat step.
int16_t PageDrawRun();

// Working copies of pictures. The name a picture opened from `name` (a plain
// file name) takes in the system folder, as the drawing page forms it; empty
// when the name is not a plain base name.
std::string PictureWorkingName(const std::string& name);
// The working name under which `source` is kept in `folder`: `wanted` when
// no file has it or it holds the same bytes as the source, else the first of
// wanted's stem followed by "_1" .. "_998" that is free or holds the same
// picture. Empty when every one holds another picture.
std::string PictureWorkingNameFree(const std::string& folder, const std::string& wanted,
                                   const std::string& source);
// "$temp_clip<n><extension>" for the first n from 0 to 998 that no file in
// the folder bears; empty when all are taken.
std::string PictureClipName(const std::string& folder, const char* extension);

}  // namespace shell
