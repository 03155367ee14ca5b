// Template pieces on the current pattern: laid out beside one another by
// their rule files' view boxes with their numbers on the nearest points,
// and fitted onto a boxed piece, scaled to its box (only shifted across a
// box narrower than 0.01), numbering the unnumbered points under them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "store/files/work_file.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;

class Templates : public EasyGradeTest {
 protected:
  // A rule file of one piece: a line from (x + inset, 0) to (x + w, 0) with
  // its ends numbered n and n + 1, the view box (x, 0)-(x + w, 10).
  static void RuleRead(const char* name, float x, float w, int16_t n, int16_t file,
                       float inset = 0) {
    RuleFileContent c;
    EasyGradePiece p;
    std::strcpy(p.name, name);
    p.pick = p.frame = {x, 0, x + w, 10};
    c.pieces = {p};
    c.elementCounts = {1};
    RuleFileElement line;
    line.kind = 2;
    line.rec = {x + inset, 0, x + w, 0};
    c.elements = {line};
    c.points = {{n, x + inset, 0, 1}, {static_cast<int16_t>(n + 1), x + w, 0, 1}};
    c.viewBox = {x, 0, x + w, 10};
    const std::vector<uint8_t> bytes = RuleFileBytes(c);
    std::ofstream(std::string(name) + ".eru", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EasyGradeStateGet().ruleFileNumber = file;
    ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", name), 0);
  }
  static int16_t Elements() { return store::WorkFileSlot(1).elementCount; }
};

TEST_F(Templates, TwoFilesAreLaidOutSideBySideByTheFirstsViewBox) {
  RuleRead("front", 50, 20, 1, 1);
  RuleRead("back", -5, 30, 11, 2, 5);
  PointAnswers({{{100, 200}}});
  ASSERT_EQ(EasyGradeTemplatesLayOut(), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_EQ(s.pieces[0].frame.x1, 100) << "the first at the point given";
  EXPECT_EQ(s.pieces[0].frame.y1, 200);
  EXPECT_EQ(s.pieces[1].frame.x1, 120) << "the second right of it by the first's width, 20";
  EXPECT_EQ(s.pieces[1].frame.x2, 150);
  EXPECT_EQ(Elements(), 2) << "one new element a template element";
  ASSERT_EQ(s.storedCount, 4);
  EXPECT_EQ(std::abs(Point(1).number), 1);
  EXPECT_EQ(std::abs(Point(2).number), 2);
  EXPECT_EQ(Point(3).x, 125);
  EXPECT_EQ(std::abs(Point(3).number), 11);
  EXPECT_EQ(Point(4).x, 150);
  EXPECT_EQ(std::abs(Point(4).number), 12);
  EXPECT_EQ(s.templateRanges[1].first, 2) << "the element ranges stay";

  PointAnswers({{}});
  EXPECT_EQ(EasyGradeTemplatesLayOut(), 1) << "no point given";
  EasyGradeReset(kResetAll);
  EXPECT_EQ(EasyGradeTemplatesLayOut(), 1);
  EXPECT_EQ(boxes_,
            std::vector<std::string>{"Easy order: There is no template to take pieces from."});
}

TEST_F(Templates, FittingScalesToThePiecesBoxAndOnlyShiftsANarrowSide) {
  RuleRead("front", 0, 10, 1, 1);
  // The pattern's piece: a line twice as long, 5 higher.
  const int16_t line = Line(100, 5, 120, 5);
  PointAnswers({{{99, 4}, {121, 6}}});
  input_.boxPick = [line](int16_t, store::ValueHandle, store::ValueHandle) {
    return store::ValueListAppend(store::ValueEmpty(), Ref(line));
  };
  ASSERT_EQ(EasyGradeTemplatesFit(11), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_EQ(std::string(s.pieces[0].name), "front");
  EXPECT_EQ(s.templatePoints[1].x, 120) << "x scaled from 0..10 to 100..120";
  EXPECT_EQ(s.templatePoints[1].y, 5) << "y only shifted: the template is flat";
  EXPECT_EQ(s.templateShown[0], 1);
  EXPECT_EQ(std::abs(Point(1).number), 1) << "the pattern points under the template numbered";
  EXPECT_EQ(std::abs(Point(2).number), 2);
}

}  // namespace
}  // namespace easyorder
