// End-to-end run of easy-order grading from the window
// (easyorder/tests/e2e/easy_order.txt): two rectangles drawn with "Line",
// easy-order grading started from its menu, a piece named and boxed in the
// piece panel, a second piece refused because its box centre lies in the
// first, a box registered without a piece, the numbering and ten-key
// commands, the template marks off and on, and the end from the toolbar.
// The run's log holds the boxes and its prompt list the prompts; the pictures show the grading points
// marked over the pattern and the display given back as it was at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

class EasyOrderEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderEndToEnd() : ProgramRunTest("easyorder") {}

  // The script with "{P G I}" turned into the menu id of that entry.
  std::string Prepared(const std::string& name) {
    const std::string text =
        programrun::MenuIdsPut(folders_.home, programrun::ScriptTextRead(kScripts / name));
    fs::current_path(previous_);
    return text;
  }

  // The boxes of the run's log, in order, as "title: text".
  static std::vector<std::string> Boxes(const programrun::RunOutput& r) {
    return programrun::LogBoxes(r.log);
  }

  // The view of a picture the run saved.
  picturetest::Pixels View(const std::string& name) {
    return picturetest::Crop(
        picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name),
        platform::ui::Rect{20, 100, 780, 690});
  }
  static int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.at.size() && i < b.at.size(); ++i) n += a.at[i] != b.at[i];
    return n;
  }
};

TEST_F(EasyOrderEndToEnd, PiecesAreMarkedNumberedAndTheDisplayGivenBackAtTheEnd) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order.txt", Prepared("easy_order.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0);
  // The refused piece is the only box the commands show, and no step beeps
  // at an answer it does not take: every command ends where the script
  // ends it.
  EXPECT_EQ(Boxes(out),
            (std::vector<std::string>{"Piece box: The box's centre lies in another piece.",
                                      "Quit: The pattern has changed."}));
  EXPECT_EQ(out.log.find("beep\t"), std::string::npos);
  // The prompts, in the order the steps asked them: the piece boxes, each
  // numbering command's question and its picks, the ten-key numbers and
  // directions (the mirror prompt with the number it was switched at).
  std::vector<std::string> prompts;
  std::istringstream shown(out.prompts);
  for (std::string line; std::getline(shown, line);) prompts.push_back(line);
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         ">[l] Click the start and end points",
                         ">[ FRONT ] span the piece's box (2 corners)",
                         ">[ FRONTBACK ] span the piece's box (2 corners)",
                         ">Span a box round the elements (2 corners)",
                         ">Span a box round the elements (2 corners)",
                         ">Number for the points (right ends):",
                         ">Click the points (right button ends)",
                         ">Number for the points (right ends):",
                         "> p1  Click the points (right button ends)",
                         "> p2  Click the points (right button ends)",
                         ">Next automatic number:",
                         ">Step of the automatic numbers:",
                         ">Click the point to mirror across (H)",
                         ">Click its mirror points (right ends)",
                         ">Click the point to mirror across (H)",
                         ">Click the point to mirror across (V)",
                         ">Click its mirror points (right ends)",
                         ">Click the point to mirror across (V)",
                         ">Click the point to copy the number of",
                         ">Click points to number (right ends)",
                         ">Click points to number (right ends)",
                         ">Click the point to copy the number of",
                         ">Number for the points in a box:",
                         ">Two corners of the box (right: number)",
                         ">Two corners of the box (right: number)",
                         ">Number for the points in a box:",
                         ">Click points to unnumber (right ends)",
                         ">Click points to unnumber (right ends)",
                         ">Box of the numbers to clear (right ends)",
                         ">Box of the numbers to clear (right ends)",
                         ">Click the points to make main points",
                         ">Click the points to make main points",
                         ">Click the first point to number",
                         ">Number, Enter (e ends):",
                         ">Keypad direction to the next point:",
                         ">Number, Enter (e ends):",
                         ">Mirror -: number, Enter (e ends):12",
                         ">Keypad direction to the next point:",
                         ">Click the first point to number",
                         ">Number, Enter (e ends):",
                         ">Keypad direction to the next point:",
                         ">Keypad direction to the next point:",
                         ">Number, Enter (e ends):",
                         ">Keypad direction to the next point:",
                     }));

  const picturetest::Pixels start = View("start.png");
  const picturetest::Pixels marks = View("marks.png");
  ASSERT_GT(start.at.size(), 0u);
  ASSERT_EQ(marks.at.size(), start.at.size());
  // As reviewed: after the numbering commands the front's points carry 1
  // (typed, automatic and copied from a point) and 30 (by box), the back's
  // left points -1 (the two mirror points of 1); after the rest, the front
  // carries 9 and 3 (renumbered), the main point 1 in the main colour, the
  // back 7 and -12 (the ten-key numbers); the front's frame around it all.
  picturetest::ExpectLikeReference(View("numbered.png"), "easy_order_numbered.png", 40);
  picturetest::ExpectLikeReference(marks, "easy_order_marks.png", 40);
  // Without template points, the mark display switch hides nothing: the
  // redraw it makes draws the same marks, and the ten-key commands left no
  // mark in the highlight colour behind (a few pixels of the frame differ,
  // where an erased label had covered it).
  EXPECT_LE(Differing(View("off.png"), marks), 30);
  // The end gives the display back as it was before easy-order grading.
  EXPECT_EQ(Differing(View("end.png"), start), 0);
}

}  // namespace
}  // namespace easy_order_e2e_cases
}  // namespace shell
