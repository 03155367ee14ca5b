// Hostile formulas for a few seconds: random byte strings and seeded
// mutations of good formulas, in all three name modes with every lookup
// registered. Each evaluation answers 0 or 1 with a finite result, and the
// name lister's walk with the tokenizer reaches its end, every token moving
// on. Run under the sanitizers as well; QUELMAR_MUTATION_SEED replays a seed.
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "formula/tests/formula_fixture.h"
#include "platform/tests/seeded_mutation.h"

namespace {

using formulatest::FormulaTest;

const std::vector<std::string> kGoodFormulas = {
    "(WAIST-$WAIST)/2+1.5",
    "SQRT(A^2+B^2)",
    "SIDE=MAX(A,B,C)",
    "2^3^2-8/2/2*(-3)",
    "ATAN(W,HIP)+ASIN(1,2)-ACOS(1,2)+TAN(45)",
    "@LEN=MIN(@A,@B,100000)*COS(60)",
    "\x83\x5E*2+len/SIN(30) ; rest",
    "   -5 + 1 000 + .5 + 5.",
    "((((1+2)*3)-4)/5)^2",
};

class FormulaFuzzTest : public FormulaTest {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    SheetRegister({{"W", 0, 1, std::vector<float>(100, 70.0f)},
                   {"HIP", 3, 1, std::vector<float>(100, 95.0f)},
                   {"OFF", 0, 0, std::vector<float>(100, 1.0f)}});
    formula::MacroScalarLookupSet(formula::MacroScalarLookup{
        [](const char*, int16_t first, int16_t last, int16_t*, float* real) {
          *real = static_cast<float>(last - first + 1);
          return int16_t{0};
        },
        [](const char*, int16_t, float) { return int16_t{0}; }});
    formula::VarNameLookupSet([](const char* name, int16_t length, float* real) -> int16_t {
      if (length < 1 || (name[0] & 1) == 0) return 0;
      *real = 2.5f;
      return 1001;
    });
  }

  // One text in every mode; the tokenizer's walk as the name lister does it.
  static void Round(const mutationtest::Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    const auto length = static_cast<int16_t>(text.size());
    for (int16_t mode : {formula::kFormulaNamesCheckSheet, formula::kFormulaNamesMacro,
                         formula::kFormulaNamesVariables}) {
      formulatest::BoxAnswersReset();
      float result = NAN;
      const int16_t status = formula::FormulaEvaluate(text.data(), length, &result, {mode});
      ASSERT_TRUE(status == 0 || status == 1) << status;
      ASSERT_TRUE(std::isfinite(result));

      int16_t position = 1;
      for (int walked = 0;; ++walked) {
        ASSERT_LE(walked, length + 1) << "the walk does not end";
        formula::FormulaToken token;
        const int16_t before = position;
        const int16_t got = formula::FormulaTokenNext(text.data(), length, mode, &position, &token);
        ASSERT_TRUE(got == 0 || got == 1);
        if (got == 1) break;
        if (token.kind == formula::kTokenOperator && token.code == formula::kOpEnd) break;
        ASSERT_GT(position, before);
        ASSERT_LE(position, length + 1);
      }
    }
  }
};

TEST_F(FormulaFuzzTest, MutatedGoodFormulasAnswerZeroOrOne) {
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  int rounds = 0;
  for (size_t i = 0; i < kGoodFormulas.size(); ++i) {
    const mutationtest::Bytes good(kGoodFormulas[i].begin(), kGoodFormulas[i].end());
    rounds += mutationtest::ForSeconds(
        0.25, seed + i, good, [](const mutationtest::Bytes& b) { Round(b); },
        [] { return ::testing::Test::HasFatalFailure(); });
  }
  EXPECT_GT(rounds, 0);
}

TEST_F(FormulaFuzzTest, RandomByteStringsAnswerZeroOrOne) {
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);
  // Bytes drawn mostly from what formulas are made of, with any byte now
  // and then; lengths up to a few hundred, and now and then past the
  // 32,766 bytes a formula may have.
  const std::string alphabet = "0123456789.^*/+-(),=;$@_ ABCPWXSINQRTMAXabc\x83\x5E\x81";
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < end && !HasFatalFailure()) {
    const size_t length = random() % 64 == 0 ? 32760 + random() % 8 : random() % 300;
    mutationtest::Bytes bytes(length);
    for (auto& b : bytes)
      b = random() % 8 == 0 ? static_cast<uint8_t>(random())
                            : static_cast<uint8_t>(alphabet[random() % alphabet.size()]);
    Round(bytes);
    ++rounds;
  }
  EXPECT_GT(rounds, 0);
}

}  // namespace
