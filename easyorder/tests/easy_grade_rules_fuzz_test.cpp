// Random rule lines and seeded mutations of good ones on a small pattern:
// every line answers 0 or 1 and nothing reaches a point that is not finite.
// The seed is printed; EORULE_FUZZ_SEED replays one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/tests/easy_grade_fixture.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;

// Starting lines for the mutations: point rules, value rules, plain expressions and statements.
// The two check lines switch how a missing point is treated for the lines after them, so a result
// can depend on the lines run before it.
const char* const kGood[] = {
    "P4 = P3, 0.5, 0",
    "P12 = DSH(P12, P7, B2)",
    "B2 = B2 + 2",
    "P2 = PMV(P2, P1, P3, 1)",
    "P3 = AIJ(P5, P6, P1, P3, 2)",
    "ONC(P5, P1, P2)",
    "ONPL(P1, P2, 1.5)",
    "ONPL(P1, P2, 999)",
    "GLEN(P1, P3) + LEN(P3, P1)",
    "P7 = INT(P2, P1, 1, P3, 2)",
    "P6 = WDT(P6, P1, P3, 1, 0, 1)",
    "ISE(P1, P2, P2, P3, 1)",
    "P5 = ILL(P1, P3, P5, P6)",
    "P5 = NAE(P5, P1, 3)",
    "LNP(P5, P1, P3)",
    "P9001 = P1, 1, 1",
    "check(1)",
    "check(0)",
    "MAX(1, SIN(30), ATAN(1, 2)) ^ 0.5",
    "P6 = PRO(P6, P1, P3, P1, P7)",
    "NAG(P1, P3, 2)",
};
const char kAlphabet[] = "P0123456789.,()=+-*/^; ABDEINSX";

class RuleFuzz : public EasyGradeTest {};

TEST_F(RuleFuzz, EveryLineAnswersAndNoPointGoesNonFinite) {
  const int16_t a = Line(0, 0, 10, 0), b = Line(10, 0, 20, 1), c = Line(0, 0, 0, 10);
  const int16_t d = Line(5, -5, 5, 5), e = Line(20, 1, 25, 8);
  // The five lines have ten ends but only seven distinct positions, which matches the seven
  // numbers given out below.
  for (const int16_t n : {a, b, c, d, e}) ASSERT_EQ(Register(n, 1), 0);
  const int16_t numbers[] = {1, 2, 3, 7, 5, 6, 12};
  for (int16_t i = 1; i <= EasyGradeStateGet().storedCount && i <= 7; ++i) {
    EasyGradePointArgs n;
    n.index = i;
    n.number[0] = numbers[i - 1];
    ASSERT_EQ(EasyGradePointSet(kPointNumberSet, n), 0);
  }
  EasyGradeMeasuresLoad(1);
  const char* replay = std::getenv("EORULE_FUZZ_SEED");
  const unsigned seed = replay != nullptr ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                                          : static_cast<unsigned>(std::random_device{}());
  std::printf("EORULE_FUZZ_SEED=%u\n", seed);
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(seed);
  // n must be at least 1: for 0 the upper bound n - 1 would wrap around to the largest size_t.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int lines = 0;
  // The loop runs for two seconds and for at least 200 lines, whichever takes longer. A seed
  // therefore repeats the sequence of lines, but not how far it gets.
  while (std::chrono::steady_clock::now() < until || lines < 200) {
    std::string line;
    if (pick(3) == 0) {
      const size_t length = pick(60);
      for (size_t k = 0; k < length; ++k) line += kAlphabet[pick(sizeof kAlphabet - 1)];
    } else {
      line = kGood[pick(std::size(kGood))];
      const size_t edits = 1 + pick(4);
      // An erase can empty the line, and pick must not be called with a size of 0.
      for (size_t k = 0; k < edits && !line.empty(); ++k) {
        const size_t at = pick(line.size());
        switch (pick(4)) {
          case 0: line.erase(at, 1); break;
          case 1: line.insert(at, 1, kAlphabet[pick(sizeof kAlphabet - 1)]); break;
          case 2: line[at] = kAlphabet[pick(sizeof kAlphabet - 1)]; break;
          // Copies one to eight characters from a random place to another. substr makes its own
          // copy, so the line is not read while it changes, and a count past the end is cut short.
          default: line.insert(at, line.substr(pick(line.size())), 0, 1 + pick(8)); break;
        }
      }
    }
    // About one line in fifty becomes 300 open brackets, to try very deep nesting.
    if (pick(50) == 0) line.assign(300, '(');
    const int16_t status = EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size()));
    ASSERT_TRUE(status == 0 || status == 1) << "seed " << seed << ": " << line;
    // All points are checked after every line, so a failure names the line that caused it and not
    // a later one.
    for (const EasyGradePoint& p : EasyGradeStateGet().working)
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "seed " << seed << ": " << line;
    for (const float v : EasyGradeStateGet().ruleValues)
      ASSERT_TRUE(std::isfinite(v)) << "seed " << seed << ": " << line;
    ++lines;
  }
}

}  // namespace
}  // namespace easyorder
