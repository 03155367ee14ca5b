// The rule and information templates filled into the rule editor: points
// picked and written as references (numbered on the way or refused), typed
// numbers, repeated references, information buttons during a number, the
// repetition of the templates, the auxiliary point of the crossing template
// and the prompt lines every marker needs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "easyorder/windows/easy_grade_buttons.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/rules/easy_grade_rule_templates.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "platform/ui/script.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/window.h"

namespace easyorder {
namespace {

namespace ui = platform::ui;
using easyordertest::EasyGradeTest;
using geometry::PointF;

store::KeyInput Char(char c) {
  store::KeyInput k;
  k.kind = store::kKeyChar;
  k.character = c;
  return k;
}
store::KeyInput Enter() {
  store::KeyInput k;
  k.kind = store::kKeyChar;
  k.character = store::kKeyEnter;
  k.code = 2;
  return k;
}
store::KeyInput Command(int16_t code) {
  store::KeyInput k;
  k.command = code;
  return k;
}

class RuleTemplates : public EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    static bool registered = false;
    if (!registered)
      registered = ui::WindowClassRegister("EgTemplateOwner", ui::WindowProcDefault) == 1;
    owner_ = ui::WindowCreate("EgTemplateOwner", "owner", ui::Rect{0, 0, 1024, 768});
    EasyGradeWindowsInit(owner_);
    std::memset(lines_, 0, sizeof lines_);
    ASSERT_EQ(EasyGradeEditorCreate("Rules", lines_, kRuleLinesMax, 0), 1);
    input_.keyRead = [this] {
      if (keys_.empty()) return store::KeyInput{};
      const store::KeyInput k = keys_.front();
      keys_.pop_front();
      return k;
    };
  }
  void TearDown() override {
    EasyGradeEditorDestroy();
    ui::WindowDestroy(owner_);
    ui::ScriptReset();
    EasyGradeTest::TearDown();
  }
  static std::string Text() { return ui::TextFieldTextGet(EasyGradeEditorField()); }
  // A line whose ends are registered and carry numbers a and b.
  void Edge(PointF from, PointF to, int16_t a, int16_t b) {
    const int16_t n = Line(from.x, from.y, to.x, to.y);
    ASSERT_EQ(Register(n, 1), 0);
    for (int16_t i = 1; i <= StoredCount(); ++i) {
      const EasyGradePoint& p = Point(i);
      const int16_t want = std::hypot(p.x - from.x, p.y - from.y) < 1e-3 ? a
                           : std::hypot(p.x - to.x, p.y - to.y) < 1e-3   ? b
                                                                         : int16_t{0};
      if (want == 0) continue;
      EasyGradePointArgs args;
      args.index = i;
      args.number[0] = static_cast<int16_t>(-want);
      ASSERT_EQ(EasyGradePointSet(kPointNumberSet, args), 0);
    }
  }
  // Where the stored points show number n (the auxiliary slot itself has
  // no place until a rule runs); far off when none does.
  static PointF Shown(int16_t n) {
    for (int16_t i = 1; i <= StoredCount(); ++i)
      if (std::abs(Point(i).number) == n) return {Point(i).x, Point(i).y};
    return {-1e9f, -1e9f};
  }
  static int16_t Run(int16_t n) {
    EasyGradeStateGet().templateRepeat = n;
    return EasyGradeRuleTemplateRun(n);
  }

  ui::Hwnd owner_ = 0;
  char lines_[kRuleLinesMax][kRuleSlotBytes];
  std::deque<store::KeyInput> keys_;
};

TEST_F(RuleTemplates, TemplateOneWritesTheReferenceAndStartsAgainUntilAPickIsAbandoned) {
  PointAdd(-5, 10, 10);
  PointAdd(-6, 50, 10);
  PointAnswers({{{10, 10}}, {{50, 10}}, {}});
  EXPECT_EQ(Run(1), 0);
  EXPECT_EQ(Text(), "p5=0,0\r\np6=0,0\r\n");
  EXPECT_EQ(EasyGradeStateGet().templateRepeat, 0);
  // Each line asked for its point with the first prompt line.
  EXPECT_EQ(pointPrompts_, std::vector<std::string>(3, "Click the point the rule places"));
}

TEST_F(RuleTemplates, ABackslashRepeatsTheFirstReferenceAndTypedCharactersGoIntoTheEditor) {
  PointAdd(-3, 10, 10);
  PointAdd(-7, 90, 10);
  PointAnswers({{{10, 10}}, {{90, 10}}, {}});
  keys_ = {Char('2'), Char('.'), Char('5'), Enter()};
  EXPECT_EQ(Run(5), 0);
  EXPECT_EQ(Text(), "p3=dsh(p3,p7,2.5)\r\n");
  EXPECT_EQ(pointPrompts_[1], "Click the point it keeps its distance to");
}

TEST_F(RuleTemplates, AnInformationButtonDuringANumberWritesItsExpressionAndTheNumberGoesOn) {
  PointAdd(-1, 10, 10);
  PointAdd(-2, 90, 10);
  PointAdd(-3, 10, 90);
  PointAdd(-4, 90, 90);
  // Template 5's two points, then information template 3's two points.
  PointAnswers({{{10, 10}}, {{90, 10}}, {{10, 90}}, {{90, 90}}, {}});
  keys_ = {Char('1'), Char('+'), Command(kInfoButtonBase + 3), Enter()};
  EXPECT_EQ(Run(5), 0);
  EXPECT_EQ(Text(), "p1=dsh(p1,p2,1+dis(p3,p4))\r\n");
}

TEST_F(RuleTemplates, AnAbandonedInformationTemplateStopsTheRuleTemplateAfterItsLine) {
  PointAdd(-1, 10, 10);
  PointAdd(-2, 90, 10);
  // The information template's first point is not given.
  PointAnswers({{{10, 10}}, {{90, 10}}, {}, {{10, 10}}});
  keys_ = {Command(kInfoButtonBase + 3), Char('4'), Enter()};
  EXPECT_EQ(Run(5), 0);
  EXPECT_EQ(Text(), "p1=dsh(p1,p2,dis(4)\r\n");
  EXPECT_EQ(EasyGradeStateGet().templateRepeat, 0);
  EXPECT_EQ(pointAnswers_.size(), 1u);  // no new line was started
}

TEST_F(RuleTemplates, PointsWithoutANumberAreNumberedOrRefused) {
  PointAdd(-4, 10, 10);
  PointAdd(0, 50, 50);
  // "?" gives the unnumbered point the next number; "&" refuses it with a
  // box, writes nothing and the template goes on.
  PointAnswers({{{50, 50}}, {}});
  EXPECT_EQ(Run(1), 0);
  EXPECT_EQ(Text(), "p5=0,0\r\n");
  EXPECT_EQ(Point(2).number, -5);

  PointAdd(0, 90, 90);
  boxes_.clear();
  PointAnswers({{{10, 10}}, {{90, 90}}, {}});
  EXPECT_EQ(Run(4), 0);
  EXPECT_EQ(Text(), "p5=0,0\r\np4=\r\n");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Easy order: There is no point of that number."});
  EXPECT_EQ(Point(3).number, 0);
}

TEST_F(RuleTemplates, APickFarFromEveryPointEndsTheTemplate) {
  PointAdd(-1, 10, 10);
  PointAnswers({{{10, 10}}, {{500, 500}}, {{10, 10}}});
  EXPECT_EQ(Run(4), 0);
  EXPECT_EQ(Text(), "p1=");  // what was written stays
  EXPECT_EQ(EasyGradeStateGet().templateRepeat, 0);
}

TEST_F(RuleTemplates, TheCrossingTemplateMakesItsAuxiliaryPointFirstAndShowsItAtTheCrossing) {
  Edge({0, 0}, {100, 100}, 1, 2);
  Edge({0, 100}, {100, 0}, 3, 4);
  PointAnswers({{{0, 0}}, {{100, 100}}, {{0, 100}}, {{100, 0}}, {}});
  EXPECT_EQ(Run(26), 0);
  EXPECT_EQ(Text(), "p9001=ill(p1,p2,p3,p4)\r\n");
  EXPECT_EQ(pointAnswers_.size(), 1u);  // written once, not repeated
  const PointF at = Shown(9001);
  EXPECT_NEAR(at.x, 50.0f, 1e-3);
  EXPECT_NEAR(at.y, 50.0f, 1e-3);
}

TEST_F(RuleTemplates, TheDirectionTemplateShowsItsPointAThirdOfTheWayAlong) {
  PointAdd(-1, 10, 10);
  PointAdd(-2, 0, 0);
  PointAdd(-3, 60, 30);
  PointAnswers({{{10, 10}}, {{0, 0}}, {{60, 30}}});
  keys_ = {Char('3'), Enter()};
  EXPECT_EQ(Run(29), 0);
  EXPECT_EQ(Text(), "p9001=dir(p1,p2,p3,3)\r\n");
  const PointF at = Shown(9001);
  EXPECT_NEAR(at.x, 30.0f, 1e-3);
  EXPECT_NEAR(at.y, 20.0f, 1e-3);
}

TEST_F(RuleTemplates, AnInformationTemplateContinuesTheLineWithoutABreak) {
  PointAdd(-3, 10, 10);
  PointAdd(-4, 90, 10);
  PointAnswers({{{10, 10}}, {{90, 10}}});
  EXPECT_EQ(EasyGradeInfoTemplateRun(3), 0);
  EXPECT_EQ(Text(), "dis(p3,p4)");
  EXPECT_EQ(pointPrompts_,
            (std::vector<std::string>{"Click the first point", "Click the second point"}));
  // Numbers outside the templates write nothing.
  EXPECT_EQ(EasyGradeInfoTemplateRun(0), 0);
  EXPECT_EQ(EasyGradeInfoTemplateRun(17), 0);
  EXPECT_EQ(EasyGradeRuleTemplateRun(0), 0);
  EXPECT_EQ(Text(), "dis(p3,p4)");
}

TEST_F(RuleTemplates, ABrokenTemplateTextEndsWithStatusFour) {
  int16_t numbers[10] = {};
  const EasyGradePrompts prompts = {"first", "second"};
  EXPECT_EQ(EasyGradeRuleTemplateFill("p1=#", prompts, numbers), kTemplateBroken);
  EXPECT_EQ(EasyGradeRuleTemplateFill("p1=#3", prompts, numbers), kTemplateBroken);
  EXPECT_EQ(EasyGradeInfoTemplateFill("x(&", prompts), kTemplateBroken);
}

TEST_F(RuleTemplates, EveryMarkerOfEveryTemplateHasItsPromptLine) {
  // Template 4 prompts with "egrule1" and then the whole of "egrule4";
  // template 18 takes "egrule24" from its first line.
  EXPECT_EQ(EasyGradeRuleTemplatePrompts(4),
            (EasyGradePrompts{"Click the point the rule places", "Click the point it goes to"}));
  EXPECT_EQ(EasyGradeRuleTemplatePrompts(18).front(), "Click the point the rule places");
  EXPECT_EQ(EasyGradeRuleTemplatePrompts(18)[1], "Click its partner across the outline");
  auto check = [](const std::string& text, const EasyGradePrompts& prompts, int n) {
    int markers = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (std::strchr("?&%#\\!", text[i]) == nullptr) continue;
      const int m = text[i + 1] - '0';
      ++markers;
      ASSERT_GE(m, 1) << text;
      ASSERT_LE(m, static_cast<int>(prompts.size())) << "template " << n << ": " << text;
      EXPECT_FALSE(prompts[static_cast<size_t>(m - 1)].empty()) << text;
      EXPECT_LE(prompts[static_cast<size_t>(m - 1)].size(), 40u) << text;
    }
    EXPECT_GT(markers, 0) << text;
  };
  for (int16_t n = 1; n <= kRuleTemplates; ++n)
    check(EasyGradeRuleTemplateText(n), EasyGradeRuleTemplatePrompts(n), n);
  for (int16_t n = 1; n <= kInfoTemplates; ++n)
    check(EasyGradeInfoTemplateText(n), EasyGradeInfoTemplatePrompts(n), n);
}

}  // namespace
}  // namespace easyorder
